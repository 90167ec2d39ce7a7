/** @file TankMoveCommands.h A vehicle's moves: the route-level move with bridges and retries, and the single leg. */
#pragma once

#include "core/memory/Singleton.h"
#include "units/commands/AICommand.h"
#include "units/vehicles/TLTankUnit.h"
#include "units/vehicles/UnitRef.h"

#include <vector>

class CPolyLineRenderObject;
class TacticUnitHost;

namespace AITankCommands {

/**
 * One leg: the hull turns towards the point (the tank's look-at point) and drives at its Speed
 * parameter until it is within the radius (horizontally). Removed on a bridge deck, the vehicle
 * stops dead.
 */
class AICMoveTo : public AIUnitCommand<TLTankUnit> {
public:
    AICMoveTo(const Vector3& point = Vector3::ZERO, float radius = 25.0f) : m_point(point), m_radius(radius) {}
    const char* getType() const override { return "AICMoveTo"; }
    /// The point and the radius; a loaded leg turns and drives again when it starts.
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;
    int onEvent(int event) override;
    int update() override;
    /// "AICMoveTo, V3{x, y, z}".
    void getFullType(std::string& out) const override;
    const Vector3& getPoint() const { return m_point; }
    float getRadius() const { return m_radius; }
    bool isStarted() const { return m_started; }

private:
    Vector3 m_point;
    bool m_started = false;
    float m_radius;
};

/**
 * The move a vehicle's order becomes. Started, it takes a free place near its target (reserved
 * until the move goes), reverses when the target lies close behind, asks the path finder for a
 * route and turns it into legs in its own sub-queue: intermediate points within
 * d_TanksInternalEps, the last within the arrival radius, and at each end of a bridge a full stop,
 * a turn on the spot and a leg within d_TanksInternalEpsBridge. Within d_TankMoveDistToBridgeReserve
 * of the bridge it waits until the bridge is free and it is the waiting vehicle nearest to it,
 * takes the bridge, and lets it go d_timeToUnlockBridge after reaching the far end. A route that
 * ends short of the target is searched again, in series with pauses, before the move gives up.
 * The engine sound plays while it runs.
 *
 * Owns: its sub-queue and the debug drawing of its route. The bridge is kept by its number.
 */
class AICMoveToEx : public AIUnitCommand<TLTankUnit>, public OCC::FlagObject<unsigned> {
public:
    /// The move was made by the unit manager to push overlapping vehicles apart.
    static constexpr unsigned kOverlapMove = 0x1;

    AICMoveToEx(const Vector3& target = Vector3::ZERO, float arrivalRadius = 25.0f, int searchBudget = 10000,
                bool queued = true);
    ~AICMoveToEx() override;
    const char* getType() const override { return "AICMoveToEx"; }
    /// The target, the radius, the search budget, the order marks and the watched unit by number; not the legs.
    void save(const AttrHolder& attr) override;
    /// A loaded move takes a free place and finds its route and legs again when it starts; a watched unit that is gone is no longer watched.
    bool load(const AttrHolder& attr) override;
    void afterBattleLoaded() override;
    int onEvent(int event) override;
    int update() override;
    /// "AICMoveToEx <waypoint> V3{target}".
    void getFullType(std::string& out) const override;
    /// A fresh move to the same target, importance and order marks copied; this one is marked cloned.
    AICommand* clone() const override;

    /// Searches a route to the point (with its legs when asked); false without one.
    bool findRoute(const Vector3& point, bool withCommands);
    bool buildRoute(const Vector3& point, bool withCommands);
    /// The first two route points on bridge-end cells become the entry and the exit.
    void findBridgePoints();
    /// A route across a bridge deck that passes neither of the bridge's ends gets them before and after the deck.
    void addBridgeEnds(const TacticUnitHost& host);
    void setCurrentWaypoint(int index) { m_currentWaypoint = index; }
    /// Takes (or lets go of) the route's bridge unless another vehicle holds it; always true.
    bool holdBridge(bool hold);
    /// The route's bridge, or null (none, or gone).
    TLBridge* getBridge() const;

    const Vector3& getTarget() const { return m_target; }
    const std::vector<Vector3>& getRoute() const { return m_route; }
    int getBridgeEntryIndex() const { return m_bridgeEntryIndex; }
    int getBridgeExitIndex() const { return m_bridgeExitIndex; }
    int getCurrentWaypoint() const { return m_currentWaypoint; }
    int getRetryCount() const { return m_retryCount; }
    int getRetrySeries() const { return m_retrySeries; }
    bool isPaused() const { return m_paused; }
    bool isCloned() const { return m_cloned; }
    bool isGoAgain() const { return m_goAgain; }
    void setWatchTarget(TLBaseUnit* unit) { m_watchTarget.set(unit); }
    TLBaseUnit* getWatchTarget() const { return m_watchTarget.get(); }

    bool fromOrder = false;  ///< made by the tank's order handling
    bool forceBridgeCost = false;

private:
    int start();
    void drawRoute(bool show);
    void fadeEngineSound();

    CPolyLineRenderObject* m_debugRoute = nullptr;
    int m_bridgeEntryIndex = -1;
    int m_bridgeExitIndex = -1;
    int m_bridgeNumber = -1;  ///< the bridge piece's object number, −1 none
    int m_retryCount = 0;
    int m_retrySeries = 0;
    int m_currentWaypoint = 0;
    Vector3 m_target;
    UnitRef m_watchTarget;
    float m_arrivalRadius;
    int m_engineSound = -1;
    int m_searchBudget;
    int m_searchBudgetUsed = 0;  ///< the node budget of the search under way
    std::vector<Vector3> m_route;
    bool m_queued;
    bool m_paused = false;
    bool m_firstStart = true;
    bool m_reserved = false;
    mutable bool m_cloned = false;
    bool m_goAgain = false;
    uint32_t m_loadedWatch = 0;  ///< the watched unit's number in the saved battle, until the start
};

}  // namespace AITankCommands
