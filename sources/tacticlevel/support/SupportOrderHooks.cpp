/** @file SupportOrderHooks.cpp The mouse orders' support calls and arrange-mode moves. */
#include "tacticlevel/support/SupportOrderHooks.h"

#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/support/PlayerSupport.h"

void SupportOrderHooks::setSupportSign(TLPlayer& player, const Vector3& point)
{
    if (PlayerSupport* support = PlayerSupport::of(&player)) support->setSupportSign(point, false);
}

void SupportOrderHooks::callSupportAtCursor(TLPlayer& player, int type, const Vector3& point)
{
    if (PlayerSupport* support = PlayerSupport::of(&player)) support->callSupport(type, point, false);
}

void SupportOrderHooks::moveSelection(const Vector3& point)
{
    if (TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance()) areas->moveSelection(point);
}

void SupportOrderHooks::turnSelection(const Vector3& point)
{
    if (TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance()) areas->turnSelection(point);
}

void SupportOrderHooks::putSelectionInHouse(CHouse* house)
{
    if (TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance()) areas->putSelectionInHouse(house);
}
