#include "units/core/TLTarget.h"

#include "app/input/MouseCursor.h"
#include "units/core/UnitPoint.h"

TLTarget::TLTarget()
{
    if (CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance())
        if (CMouseCursor* cursor = cursors->getCurrentCursor()) cursorName = cursor->getCursorName();
}

TLTarget::TLTarget(const TLTarget& other) = default;
TLTarget& TLTarget::operator=(const TLTarget& other) = default;
TLTarget::~TLTarget() = default;

void TLTarget::setPoint(const Vector3& p)
{
    point = p;
    setFlag(TGT_POINT, !isZeroPoint(p));
}

void TLTarget::addUnit(TLBaseUnit* unit)
{
    setFlag(TGT_UNITS, true);
    units.add(unit);
}

void TLTarget::setNumber(int n)
{
    number = n;
    setFlag(TGT_NUMBER, n != 0);
}
