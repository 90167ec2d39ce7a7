/** @file UnitHooks.h What the unit layer asks of the layers above it: path finding, formations, mission entities, unit types. */
#pragma once

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AbstractCommand;
class MovableNode;
class TLBaseSquad;
class TLBaseUnit;
class TLTarget;

/**
 * A unit's path request, the path finder's own object. The unit owns the one the host makes
 * for it and deletes it with itself; the unit layer never looks inside.
 */
class UnitPathRequest {
public:
    virtual ~UnitPathRequest() = default;
};

/**
 * A formation of several squads marching together (built by the tactical AI). The unit manager
 * keeps a pool of them: it asks the host for new ones and resets and reuses released ones.
 * Squads of a formation are updated by it, not by the manager.
 */
class SquadFormation {
public:
    virtual ~SquadFormation() = default;
    /// Updates every squad of the formation (each squad's own update).
    virtual void update() = 0;
    /// The formation's leader unit, or null.
    virtual TLBaseUnit* getLeader() = 0;
    /// The place of a unit's slot at `distance`; false when the formation has none for it.
    virtual bool getPosIn(TLBaseSquad* squad, TLBaseUnit* unit, float distance, Vector3& out) = 0;
    virtual void addSquad(TLBaseSquad* squad) = 0;
    /// Unlinks the squad (and forgets the leader when it was that squad's).
    virtual void removeSquad(TLBaseSquad* squad) = 0;
    /// Takes one squad out and returns it; null when empty.
    virtual TLBaseSquad* takeOutSquad() = 0;
    virtual int getSquadCount() const = 0;
    /// Back to an empty formation for reuse.
    virtual void reset() = 0;
    /// Forgets the cached leader, so the next question picks one again (a soldier squad got a new goal).
    virtual void forgetLeader() {}
    /// Whether the formation lays its squads out the new way (its own flag or the mission's switch).
    virtual bool isNewType() const { return false; }

    bool changed = false;  ///< the formation must re-plan its slots
};

/**
 * One visual effect (a particle system) a unit started: a muzzle flash, a flame, a burning body.
 * The holder places it, may hang it under a scene node, and stops it; dropping the handle leaves
 * an effect that has not been stopped to play out on its own.
 */
class UnitEffect {
public:
    virtual ~UnitEffect() = default;
    virtual void setTransform(const Vector3& position, const Quaternion& rotation) = 0;
    /// Follows the node from now on (null: stays where it is).
    virtual void attachTo(MovableNode* node) = 0;
    virtual void stop() = 0;
    /// Switches the emission of new particles on or off (those alive play out).
    virtual void setEmitting(bool on) {}
    /// The two size values of the effect's first particle stream (track marks: width and length).
    virtual void setFirstSizes(float first, float second) {}
};

/**
 * The running tactical level and its AI as the unit layer needs them beyond TacticHost: the
 * path map, the AI zones, the mission entities, the players' selections, direct control and the
 * makers of formations and path requests. The tactical level installs one while it lives;
 * with none installed every answer is the "no path map, no entities" one below, so the units
 * run on their own in tests and tools.
 *
 * Methods added later keep a default body. Owns: nothing.
 */
class TacticUnitHost {
public:
    virtual ~TacticUnitHost() = default;

    /// The installed host, or null.
    static TacticUnitHost* get();
    static void install(TacticUnitHost* host);

    /// The flag word of the path-map cell under the point (bits 0x0F000000: bridge); 0 without a map.
    virtual unsigned getPathCellBits(const Vector3& point) const { return 0; }
    /// Whether the cell under the point is passable for the unit's path agent; true without a map.
    virtual bool isPassable(const Vector3& point, const TLBaseUnit& unit) const { return true; }
    /// Whether every cell of the square of side `size` centred on the point is passable for the unit; true without a map.
    virtual bool isAreaPassable(const Vector3& point, float size, const TLBaseUnit& unit) const { return true; }
    /// Releases the obstacle squares a unit left around the point.
    virtual void releasePathObstacle(const Vector3& point) {}
    /// The index of the war AI's zone holding the point.
    virtual int getAIZoneIndex(const Vector3& point) const { return 0; }
    /// The centre of the mission zone of that name; false when there is no such zone.
    virtual bool findMissionZone(const std::string& name, Vector3& centre) const { return false; }
    /// The points of the mission path of that name; false when there is no such path.
    virtual bool findMissionPath(const std::string& name, std::vector<Vector3>& points) const { return false; }
    /// Takes the squad out of its player's selection.
    virtual void removeSquadFromSelection(int playerId, TLBaseSquad* squad) {}
    /// The unit under the local player's direct control, or null.
    virtual TLBaseUnit* getDirectControlUnit() const { return nullptr; }
    /// The point of the map object nearest to `from` (horizontally, at most `maxDistance`) that offers
    /// the bonus of that "BonusType" name; false when there is none.
    virtual bool findNearestBonus(const Vector3& from, const std::string& bonus, float maxDistance, Vector3& out) const
    {
        return false;
    }
    /// A path request for a new unit, owned by the unit; null without a path finder.
    virtual UnitPathRequest* makePathRequest(TLBaseUnit& unit) { return nullptr; }
    /// A new formation for the manager's pool; null without formations.
    virtual SquadFormation* makeFormation() { return nullptr; }

    /**
     * A route for the unit's own path request from where it stands to the goal, searched with
     * the arrival tolerance (cells) and budget (expanded nodes, 0: exact) given for this query
     * only. The points run from the unit towards the goal; a point with y −666 lies on a bridge
     * deck. False (and an empty route) without a path map or without a route.
     */
    virtual bool findUnitRoute(TLBaseUnit& unit, const Vector3& goal, int tolerance, int budget,
                               std::vector<Vector3>& route)
    {
        route.clear();
        return false;
    }
    /// The bridge whose end cell holds the point (an opaque handle), or null.
    virtual const void* getBridgeEndAt(const Vector3& point) const { return nullptr; }
    /// Marks a standing soldier on the path map, or lifts the mark again.
    virtual void addSoldierFootprint(const Vector3& point) {}
    virtual void removeSoldierFootprint(const Vector3& point) {}
    /// A new effect of that name (the level's effect container); null without effects.
    virtual std::unique_ptr<UnitEffect> createEffect(const std::string& name) { return nullptr; }

    // ---- field guns ----
    // A field gun's path request (made by makePathRequest for units of type ArtilleryUnit) searches
    // layer 1 with the blocking mask 0xFF7FFF and an arrival tolerance of 0 cells.
    /// Marks a standing gun on the path map, or lifts the mark again.
    virtual void addGunFootprint(const Vector3& point) {}
    virtual void removeGunFootprint(const Vector3& point) {}
    /// The interface stops showing the unit in its unit panel (a soldier leaving his squad to man a gun).
    virtual void clearPanelUnit(TLBaseUnit* unit) {}

    // ---- vehicles ----
    // A vehicle's path request (made by makePathRequest for units of type tank, supply and AAGun)
    // searches layer 2 with the blocking mask 0xFF7F00, 0xFFFFFF for a vehicle with a turning
    // radius (a non-zero RotateRadius parameter), and an arrival tolerance of 6 cells.
    /// Marks a standing vehicle on the path map, or lifts the mark again.
    virtual void addTankFootprint(const Vector3& point) {}
    virtual void removeTankFootprint(const Vector3& point) {}
    /// Hands the local player's direct control to the unit (null: nobody is driven any more).
    virtual void setDirectControlUnit(TLBaseUnit* unit) {}
    /// Shows or hides the HUD panels.
    virtual void setInterfaceVisible(bool show, bool second) {}
    /// Whether a camera flight runs (direct control pauses during one).
    virtual bool isCameraFlightActive() const { return false; }
    /// The driven unit turned by `angle` about the vertical: a camera that follows it turns with it.
    virtual void turnFollowingCamera(float angle) {}
};

/**
 * The houses as units ask about them (the map's house manager answers once it installs this):
 * a house near a point (the line-of-sight test makes it transparent while it casts), and the
 * house of a list that contains a point (the floor a unit stands on). Houses are opaque handles
 * here. With none installed there are no houses.
 */
class UnitHouseQuery {
public:
    virtual ~UnitHouseQuery() = default;
    static UnitHouseQuery* get();
    static void install(UnitHouseQuery* query);

    /// A house within `radius` of the point, or null.
    virtual void* findHouse(const Vector3& point, float radius) const { return nullptr; }
    /// A house of list `list` (0, 1 or 2) containing the point, or null.
    virtual void* findHouseContaining(const Vector3& point, int list) const { return nullptr; }
    /// Makes the house transparent to rays (or solid again).
    virtual void setIgnoreRays(void* house, bool ignore) {}
};

/**
 * The commands the unit base and the unit manager give but the unit types define: the
 * soldier's and the tank's move commands used to push units apart, and the soldier's gas mask.
 * The unit types install these at start-up; an empty maker means the step is skipped.
 */
struct UnitTypeHooks {
    /// The soldier move command (target, 1, 4.0, 4.0, 1); the manager marks it as a nudge.
    std::function<AbstractCommand*(const TLTarget& target)> makeSoldierMove;
    /// The tank move command (point, 1, arrival tolerance, 100, 0) with its overlap-move mark.
    std::function<AbstractCommand*(const Vector3& point, float tolerance)> makeTankMove;
    /// The soldier's gas-mask command (on or off).
    std::function<AbstractCommand*(bool on)> makeSoldierGasMask;
    /// The soldier's play-animation command (animation type, looping, keep a running one going).
    std::function<AbstractCommand*(int animationType, bool loop, bool keepIfPlaying)> makeSoldierAnimation;

    /// The process's one set of hooks.
    static UnitTypeHooks& instance();
};
