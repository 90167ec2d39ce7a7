/** @file ScenarioSupport.h What the scenario suites share: the battle they act on, their cast of templates and points, their steps and checks. */
#pragma once

#include "core/maths/Vector.h"
#include "debug/autotest/SuiteCommandLine.h"
#include "debug/autotest/TestSuiteEx.h"

#include <functional>
#include <string>
#include <vector>

class AbstractCmdQueue;
class AbstractCommand;
class CTacticLevel;
class TLBaseSquad;
class TLBaseUnit;
class TLCamera;

namespace scenarios {

/// The running battle, or null (every scenario then does nothing).
CTacticLevel* level();
/// The battle's camera, or null.
TLCamera* camera();
/// The ground's height under the point (0 without a battle).
float groundHeight(const Vector3& point);
/// The point with its height put on the ground.
Vector3 onGround(Vector3 point);

/**
 * The test-data table ("AutoTestCast" of the game parameters): the unit templates, nations, sound
 * and points of our own test maps that the scenarios use. A key the table lacks gives the fallback.
 */
std::string castText(const std::string& key, const std::string& fallback);
/// A point of the table ("x y z"); the fallback for a missing or unreadable entry.
Vector3 castPoint(const std::string& key, const Vector3& fallback);
/// The words of a text of the table.
std::vector<std::string> castWords(const std::string& key, const std::string& fallback);

/// The map corner the unit suites work at: 50 in from the play area's north-west corner, on the ground.
Vector3 cornerPoint();
/// The camera in its free mode over the point, with the near and far planes the tests look with.
void lookAt(const Vector3& point);
/**
 * Places the camera (TestHelpers::placeCamera): the point (from map-relative into world units when
 * relative) put on the ground, the free mode, near 3 and far 2000, centred there at the distance.
 */
Vector3 placeCamera(Vector3 point, bool relative, float distance);

/// The test unit: the first unit of the squad first in the repository's squads, or null.
TLBaseUnit* testUnit();
/// The test unit when it is of that unit type, else null.
TLBaseUnit* testUnitOfType(int unitType);
/// The first (index 0) or second (1) unit the local player has selected, or null (from the command line: made, see SelectForLeaf).
TLBaseUnit* selectedUnit(int index);
/// The template a squad was made from ("" for none).
std::string templateOf(const TLBaseSquad* squad);

/// A squad of the template for the player, with its units unless empty; null (with the manager's ERROR) when it cannot be made.
TLBaseSquad* makeSquad(const std::string& templateName, int player, bool empty);
/// A point order to the squad (target flags besides the point's as given).
bool orderSquad(TLBaseSquad* squad, const Vector3& point, unsigned extraFlags);
/// A point order to one unit.
bool orderUnit(TLBaseUnit* unit, const Vector3& point, unsigned extraFlags);
/// The unit at the point, facing as the rotation, with its own commands dropped and hold-position released.
void putUnit(TLBaseUnit* unit, const Vector3& point, float headingAboutY);

/// A step that runs the body once and finishes (the queue owns it).
AbstractCommand* once(std::function<void()> body);
/// A step that polls the body every update until it answers true (the queue owns it).
AbstractCommand* until(std::function<bool()> body);
/// The named queue, made anew (an older one of the name is deleted).
AbstractCmdQueue* freshQueue(const std::string& name);
/// Deletes the named queue when it is there.
void dropQueue(const std::string& name);

/// A "MESSAGE" line of the game's log.
void logMessage(const std::string& text);

/// The planar distance between two points.
float planarDistance(const Vector3& a, const Vector3& b);

/**
 * The probe of a leaf run from the command line (nothing otherwise): wait for `done`, then ask
 * `verdict` for the fault ("" when none); ERROR entries beginning with an expected text pass.
 */
void probe(std::function<bool()> done, std::function<std::string()> verdict, std::vector<std::string> expectedErrors = {});
/**
 * Where a unit sent to a point is to end up: the point itself, or for a tank the free place its move took
 * near the point when others stand there (the first free place on the rings around it; a tank does not
 * drive into the men on its point). The place is read from the tank's running move, once the move has
 * started, and kept after the move is over.
 */
class ArrivalPlace {
public:
    explicit ArrivalPlace(const Vector3& target) : m_target(target), m_place(target) {}
    /// Follows the last tank move of the unit's queue (the one sent to the point), if any; the place as it is now.
    const Vector3& follow(const TLBaseUnit* unit);
    const Vector3& place() const { return m_place; }
    const Vector3& target() const { return m_target; }
    /// The unit's move took another place than the point (on the ground plane).
    bool moved() const { return m_place.x != m_target.x || m_place.z != m_target.z; }
    /// The place is the point or a point of the free-place rings around it: whole steps from it along x and z.
    bool onRings(float step) const;

private:
    Vector3 m_target;
    Vector3 m_place;
};

/// The probe "the unit of the squad (kept by its number) reaches the place it was sent to (ArrivalPlace) within the tolerance".
void probeArrival(const TLBaseUnit* unit, const Vector3& target, float tolerance, const std::string& what);

/// Registers the suite class under its name; nested suites stay off the top level.
template <class S>
void registerSuite(const char* name, bool nested)
{
    TestSuiteRegistry::registerSuite(name, &CreateTestSuite<S>, nested);
}

}  // namespace scenarios

/// Registers every scenario suite (once, however often it is called), in the order the tree expects.
void RegisterScenarioSuites();
