/** @file ScenarioSupport.cpp The battle, cast, steps and checks the scenario suites share. */
#include "debug/suites/ScenarioSupport.h"

#include "app/CBrenmoor.h"
#include "app/GameParams.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/maths/Quaternion.h"
#include "debug/autotest/ObjectRepository.h"
#include "debug/autotest/TestHelpers.h"
#include "engine/command/AbstractCommand.h"
#include "units/commands/AICommand.h"
#include "engine/command/CallFunctionCommands.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/TankMoveCommands.h"
#include "units/vehicles/VehicleCVars.h"
#include "world/Landscape.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

namespace scenarios {

namespace {

/// A step's body held by the step: the call the queue makes.
class StepBody : public CallFuncLocalOuter {
public:
    // The callable is taken by value and moved in, so whatever the lambda captured lives exactly
    // as long as the step.
    explicit StepBody(std::function<bool()> b) : body(std::move(b)) {}
    bool call() override { return body(); }

private:
    std::function<bool()> body;
};

}  // namespace

// Looked up afresh at each call, so a change of level is seen at once. The cast also gives null
// when the application's current level is of another kind.
CTacticLevel* level()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    return app ? dynamic_cast<CTacticLevel*>(app->GetTacticLevel()) : nullptr;
}

TLCamera* camera()
{
    CTacticLevel* battle = level();
    return battle ? battle->getCamera() : nullptr;
}

// Gives 0 as well when the battle has no landscape.
float groundHeight(const Vector3& point)
{
    CTacticLevel* battle = level();
    CLandscape* land = battle ? battle->getLandscape() : nullptr;
    return land ? land->GetHeight(point) : 0.0f;
}

Vector3 onGround(Vector3 point)
{
    point.y = groundHeight(point);
    return point;
}

// The fallback stands in only for a null text. An entry that is there but empty comes back empty.
std::string castText(const std::string& key, const std::string& fallback)
{
    const char* text = GetGameParamString(GetGameParam("AutoTestCast", key));
    return text ? std::string(text) : fallback;
}

// A missing key arrives as an empty text and fails at the first read. All three numbers must be
// read: "850 120" fails at the third and gives the whole fallback, never a mix of the two. Text
// after the third number is ignored.
Vector3 castPoint(const std::string& key, const Vector3& fallback)
{
    std::istringstream in(castText(key, ""));
    Vector3 p;
    if (in >> p.x >> p.y >> p.z) return p;
    return fallback;
}

// Splits at white space, the fallback just like an entry of the table; an empty text gives an
// empty list.
std::vector<std::string> castWords(const std::string& key, const std::string& fallback)
{
    std::istringstream in(castText(key, fallback));
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

Vector3 cornerPoint()
{
    CTacticLevel* battle = level();
    CLandscape* land = battle ? battle->getLandscape() : nullptr;
    if (!land) return Vector3(50, 0, -50);
    const float tile = land->tileSize();
    // Half of what the map has beyond the play area is the border on one side. With 100 columns, a
    // play width of 80 and tiles of 10, the border is 10 cells or 100 units, so x is 150; with the
    // same figures for the rows z is -150, as the map extends towards negative z.
    const Vector3 p(float((land->cellColumns() - land->playWidth()) / 2) * tile + 50.0f, 0.0f,
                    -(float((land->cellRows() - land->playHeight()) / 2) * tile) - 50.0f);
    return onGround(p);
}

// The distance is left as it was; a caller wanting a certain one sets it afterwards.
void lookAt(const Vector3& point)
{
    if (TLCamera* cam = camera()) {
        cam->setMode(3);
        cam->setNearFar(3.0f, 2000.0f);
        cam->moveToPoint(point);
    }
}

Vector3 placeCamera(Vector3 point, bool relative, float distance) { return TestHelpers::placeCamera(point, relative, distance); }

TLBaseUnit* testUnit()
{
    TLBaseSquad* squad = ObjectRepository::instance().at<TLBaseSquad>(0);
    return squad ? squad->getUnit(0) : nullptr;
}

TLBaseUnit* testUnitOfType(int unitType)
{
    TLBaseUnit* unit = testUnit();
    return unit && unit->getUnitType() == unitType ? unit : nullptr;
}

TLBaseUnit* selectedUnit(int index)
{
    // Must come before the query, which finds units by their selected flag.
    autotests::SelectForLeaf();
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return nullptr;
    FILTER_UNITS_SQUADS filter;
    filter.allFlags = UF_SELECTED;
    PtrArray found;
    units->getUnits(filter, &found);
    // Fewer selected units than asked for is a normal case and gives null.
    return index < found.getCount() ? found.get<TLBaseUnit>(index) : nullptr;
}

std::string templateOf(const TLBaseSquad* squad) { return squad ? squad->getTemplateName() : std::string(); }

// Null without a unit manager too.
TLBaseSquad* makeSquad(const std::string& templateName, int player, bool empty)
{
    TLUnitManager* units = TLUnitManager::getInstance();
    return units ? units->createSquad(templateName, player, empty) : nullptr;
}

bool orderSquad(TLBaseSquad* squad, const Vector3& point, unsigned extraFlags)
{
    if (!squad) return false;
    TLTarget target;
    target.addFlag(extraFlags);
    target.setPoint(point);
    return squad->giveOrder(target);
}

bool orderUnit(TLBaseUnit* unit, const Vector3& point, unsigned extraFlags)
{
    if (!unit) return false;
    TLTarget target;
    target.addFlag(extraFlags);
    target.setPoint(point);
    return unit->giveOrder(target);
}

// The unit is set down directly, not ordered there, and the point's height is used as given: pass
// it through onGround first when it should stand on the terrain. A heading of 0 gives the identity
// rotation.
void putUnit(TLBaseUnit* unit, const Vector3& point, float headingAboutY)
{
    if (!unit) return;
    unit->removeFlag(UF_HOLD_POSITION);
    unit->setPosition(point);
    unit->setRotation(headingAboutY == 0.0f ? Quaternion::IDENTITY
                                            : MakeQuaternionFromAngleAxis(headingAboutY, Vector3(0, 1, 0)));
    if (AbstractCmdQueue* queue = unit->getMainQueue()) queue->clear(false, false);
}

// The body runs later, when the queue reaches the step, so it must capture by value or by shared
// pointer; locals of the caller are gone by then. OWNS_OBJECT hands the StepBody to the command.
AbstractCommand* once(std::function<void()> body)
{
    return new CmdCallFunctionGeneral0Ret<CallFuncLocalOuter>(
        &CallFuncLocalOuter::call, new StepBody([b = std::move(body)] {
            // The queue's call needs a bool, which the body does not give; true reports the step
            // as done.
            b();
            return true;
        }),
        CmdCallFunctionGeneral0Ret<CallFuncLocalOuter>::OWNS_OBJECT);
}

// Here the body's own answer is passed on, and a body that never answers true leaves the step
// unfinished.
AbstractCommand* until(std::function<bool()> body)
{
    return new CmdCallFunctionGeneral0Ret<CallFuncLocalOuter>(
        &CallFuncLocalOuter::call, new StepBody(std::move(body)),
        CmdCallFunctionGeneral0Ret<CallFuncLocalOuter>::OWNS_OBJECT | CmdCallFunctionGeneral0Ret<CallFuncLocalOuter>::REPEAT_UNTIL_TRUE);
}

AbstractCmdQueue* freshQueue(const std::string& name)
{
    CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance();
    if (!queues) return nullptr;
    // Removed first so that steps left from an earlier run of the same leaf cannot mix with the
    // new ones.
    queues->removeQueue(name);
    return queues->createQueue(name);
}

void dropQueue(const std::string& name)
{
    if (CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance()) queues->removeQueue(name);
}

void logMessage(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << text;
    OCC::LogStream::endl(log);
}

// Height is left out, so a slope does not count: (0, 50, 0) and (3, 0, 4) are 5 apart.
float planarDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

void probe(std::function<bool()> done, std::function<std::string()> verdict, std::vector<std::string> expectedErrors)
{
    autotests::SetLeafProbe({std::move(done), std::move(verdict), std::move(expectedErrors)});
}

const Vector3& ArrivalPlace::follow(const TLBaseUnit* unit)
{
    const AICommandsQueue* queue = unit ? unit->getMainQueue() : nullptr;
    // Without a unit or queue the place learnt earlier is kept.
    if (!queue) return m_place;
    // The last move of the queue is the one sent to the point: the way points before it have moves of their own.
    // Before its start it still holds the point it was given; its route is searched to the place it took.
    for (auto it = queue->commands.rbegin(); it != queue->commands.rend(); ++it)
        if (const auto* move = dynamic_cast<const AITankCommands::AICMoveToEx*>(*it)) {
            if (!move->getRoute().empty()) m_place = move->getTarget();
            // Stops at the last move even when it has not started; going on would take a way
            // point's move for the final one.
            break;
        }
    return m_place;
}

bool ArrivalPlace::onRings(float step) const
{
    // Without a positive step there are no rings, and the division below would be by zero; only
    // the point itself passes then.
    if (step <= 0.0f) return !moved();
    // Half a unit of slack absorbs rounding. With a step of 40, an offset of 80.3 is 0.3 from two
    // steps and passes, while 95 is 15 off and fails.
    const auto whole = [step](float offset) { return std::fabs(offset - step * std::round(offset / step)) < 0.5f; };
    return whole(m_place.x - m_target.x) && whole(m_place.z - m_target.z);
}

void probeArrival(const TLBaseUnit* unit, const Vector3& target, float tolerance, const std::string& what)
{
    if (!autotests::ProbeWanted()) return;
    const uint32_t number = unit ? unit->getUnikalNumber() : 0;
    // The unit may be deleted between two polls, so it is kept by number and looked up each time;
    // 0 stands for no unit.
    const auto live = [number]() -> TLBaseUnit* {
        TLUnitManager* units = TLUnitManager::getInstance();
        return units && number ? units->getUnitById(number) : nullptr;
    };
    // Shared by both callbacks, so the verdict still knows the place the polling read from a move
    // that has since left the queue.
    auto place = std::make_shared<ArrivalPlace>(target);
    // Also brings the place up to date, as follow is called on the way. -1 means the unit is
    // missing or dead, which no real distance can be.
    const auto distance = [live, place]() -> float {
        TLBaseUnit* u = live();
        return u && !u->isDead() ? planarDistance(u->getPosition(), place->follow(u)) : -1.0f;
    };
    probe(
        [distance, tolerance] {
            const float d = distance();
            // A lost unit ends the wait at once, and the verdict then reports it.
            return d < 0.0f || d <= tolerance;
        },
        [distance, live, place, tolerance, what]() -> std::string {
            // Measured before the place is read below, because measuring updates it.
            const float d = distance();
            if (d < 0.0f) return what + ": the unit is gone";
            char text[240];
            const Vector3& p = place->place();
            const Vector3& t = place->target();
            // Tested before the distance: a unit standing exactly on a place off the rings still
            // fails.
            if (!place->onRings(vehiclecvars::d_TankFreePointWidth->getFloat())) {
                std::snprintf(text, sizeof text, ": its place (%.0f, %.0f) is no free place around (%.0f, %.0f)", p.x, p.z, t.x, t.z);
                return what + text;
            }
            if (d > tolerance) {
                // The lookup cannot give null here, since a distance of 0 or more has just been
                // measured from the same unit.
                const Vector3 at = live()->getPosition();
                if (place->moved())
                    std::snprintf(text, sizeof text, ": at (%.0f, %.0f), %.0f from its place (%.0f, %.0f) near (%.0f, %.0f), more than %.0f",
                                  at.x, at.z, d, p.x, p.z, t.x, t.z, tolerance);
                else
                    std::snprintf(text, sizeof text, ": at (%.0f, %.0f), %.0f from (%.0f, %.0f), more than %.0f", at.x, at.z, d, t.x, t.z,
                                  tolerance);
                return what + text;
            }
            return {};
        });
}

}  // namespace scenarios
