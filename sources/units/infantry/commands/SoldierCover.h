/** @file SoldierCover.h The soldier's commands in cover: the walk inside trenches, the attack from a house and the change of window. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "units/core/TLTarget.h"
#include "units/infantry/commands/SoldierMove.h"

#include <cstdint>
#include <vector>

class TLTrench;

namespace AISoldierCommands {

/** One point of a route inside the trenches: the trench piece it lies in and where. */
struct TrenchWaypoint {
    TLTrench* trench = nullptr;  ///< the house manager's
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 direction{0.0f, 0.0f, -1.0f};
};

/**
 * Walks a soldier along a route inside the trench network without leaving it: turned at once to
 * each waypoint, stepped forward at his speed with his height eased towards the trench floor,
 * with the walk (or run) animation looping. A waypoint counts as reached within sqrt(reachSq)
 * horizontally. Removing the walk leaves him a member of the trench of the waypoint he was
 * walking to (of the last one once past the end; with no waypoints his trench stays as it was).
 * The trench pieces are kept by their object numbers: a piece that is destroyed under the walk ends it,
 * and one the map has let go of (a battle loaded meanwhile) is simply no longer there.
 */
class AICMoveInTrench : public AICJustMove, public OCC::FlagObject<unsigned> {
public:
    AICMoveInTrench(const std::vector<TrenchWaypoint>& route = {}, bool run = false, float reachSq = 8.0f);
    ~AICMoveInTrench() override;
    const char* getType() const override { return "AICMoveInTrench"; }
    int onEvent(int event) override;
    int update() override;
    const std::vector<TrenchWaypoint>& getWaypoints() const { return m_waypoints; }
    int getWaypointIndex() const { return m_waypointIndex; }
    /// The route (its trench pieces by number) and how far along it he is; a loaded walk goes on.
    void savedFields(unitsave::Fields& fields) override;


private:
    /// The trench piece of the waypoint, looked up by its number; null when the map has none of it.
    TLTrench* trenchAt(size_t index) const;

    float m_reachSq;
    bool m_run;
    std::vector<TrenchWaypoint> m_waypoints;
    std::vector<int> m_trenchNumbers;  ///< of each waypoint's piece, −1 none
    int m_waypointIndex = 0;
};

/**
 * A soldier's attack from a house at one target unit: from a window that faces it he fires (six
 * times in ten) or throws a grenade at a target 200 to 500 away and fires when he throws none;
 * from a window that does not face it he moves to another. Ends when the target dies or nothing
 * is left to do. The target is held by its unique number.
 */
class AICInHouseAttack : public AIUnitCommand<TLManUnit>, public OCC::FlagObject<unsigned> {
public:
    explicit AICInHouseAttack(const TLTarget& order = TLTarget());
    const char* getType() const override { return "AICInHouseAttack"; }
    int onEvent(int event) override;
    int update() override;
    TLBaseUnit* getTargetUnit() const;
    /// The target and the order's marks; a loaded attack goes on with its steps.
    void savedFields(unitsave::Fields& fields) override;


private:
    bool fireFromWindow(TLManUnit& man, TLBaseUnit& target, int variant);
    bool grenadeFromHouse(TLManUnit& man, TLBaseUnit& target);

    TLTarget m_order;
    uint32_t m_targetUnit = 0;
};

/**
 * Moves a soldier in a house to a free window (one that faces the unit when given, up to eleven
 * picks), looks out of it when there is no unit to face, and waits there a while. Retries every
 * step while the house is destroyed or not shown, or an unseen soldier finds no window.
 */
class AICHouseChangeLocator : public AIUnitCommand<TLManUnit> {
public:
    explicit AICHouseChangeLocator(TLBaseUnit* faceUnit = nullptr);
    const char* getType() const override { return "AICHouseChangeLocator"; }
    int onEvent(int event) override;
    int update() override;
    /// One try; false: try again next step.
    bool changeLocator();
    /// The unit to face; a loaded change starts again.
    void savedFields(unitsave::Fields& fields) override;


private:
    uint32_t m_faceUnit = 0;
};

/// The shoot animations' variant at a locator: 1 at a window, 0 behind a wall.
int windowVariant(const class HouseLocator* locator);

}  // namespace AISoldierCommands
