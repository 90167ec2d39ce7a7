/** @file TacticHost.h What the map objects and the units ask of the running tactical level. */
#pragma once

#include "core/maths/Vector.h"

#include <vector>

class CSceneManager;
class TacticPlayerFace;
class MapUnitFace;
class MapSquadFace;
class CHouseUnitsInsideHelper;
class HouseUnitsBar;

/**
 * The running tactical level as the layers below it see it.
 *
 * Map objects and units are built below the tactical level, yet they read its players, its
 * editor and arrange-mode flags, the cursor's ground point and the fog. The level installs one
 * host while it lives; with none installed every caller takes its "no tactical level" branch,
 * so tests of the lower layers run without a level.
 *
 * Methods added here later keep a default body, so hosts written earlier still compile.
 * Owns: nothing. Lifetime: installed by the level after it is built, removed before it dies.
 */
class TacticHost {
public:
    virtual ~TacticHost() = default;

    /// The installed host, or null when no tactical level runs.
    static TacticHost* get();
    static void install(TacticHost* host);

    /// The player of index `i`, or null when absent.
    virtual TacticPlayerFace* getPlayer(int i) const { return nullptr; }
    virtual int getPlayerCount() const { return 0; }
    virtual int getMyPlayerId() const { return 0; }
    /// The animals' player id, −1 when the map has none.
    virtual int getAnimalsPlayerId() const { return -1; }
    virtual bool isEditor() const { return false; }
    virtual bool isAIStopped() const { return false; }
    /// Everything shown regardless of fog (on in the map editor).
    virtual bool isRevealAll() const { return false; }
    /// The deployment (arrange) mode before the battle starts.
    virtual bool isArrangeMode() const { return false; }
    /// Whether the battle runs (false while it is being set up or has ended).
    virtual bool isLevelRunning() const { return true; }
    virtual CSceneManager* getSceneManager() const { return nullptr; }
    /// The ground point under the mouse cursor.
    virtual Vector3 getCursorGroundPoint() const { return Vector3(0, 0, 0); }
    /// True when the point lies in fog the local player has not seen.
    virtual bool isPointInFog(const Vector3& point) const { return false; }
    /// True when the interface is under the mouse.
    virtual bool isGuiUnderCursor() const { return false; }
    /// The bar of squad icons of a house (the HUD owns its look); the house's helper owns it. Null: none.
    virtual HouseUnitsBar* createHouseUnitsBar(CHouseUnitsInsideHelper* helper) { return nullptr; }
    /// Hides the HUD panel of the units in the selected house.
    virtual void hideHouseUnitsPanel() {}
    /// A unit of the player looks at the ground around the point (scouting planes lift the fog there).
    virtual void revealFog(int playerId, const Vector3& point, float radius) {}
};

/** The HUD bar of the squads inside a house, placed over the house's information point. */
class HouseUnitsBar {
public:
    virtual ~HouseUnitsBar() = default;
    virtual void fill(const std::vector<MapSquadFace*>& squads) {}
    virtual void setPlacement(float left, float top) {}
    virtual void show() {}
    virtual void hide() {}
};

/**
 * A tactical player as the units see it: its id, whether it is the local player, its parameter
 * modifiers (indexed by the "ParamsMod" enumeration) and its experience level.
 */
class TacticPlayerFace {
public:
    virtual ~TacticPlayerFace() = default;
    virtual int getId() const = 0;
    virtual bool isMyPlayer() const = 0;
    /// The modifier of "ParamsMod" index `index`; 1 when the player has none.
    virtual float getModifier(int index) const { return 1.0f; }
    virtual int getExperienceLevel() const { return 0; }
    virtual bool hasWarAI() const { return false; }
    /// True when the point lies in fog this player has not seen (no fog: false).
    virtual bool isPointInOwnFog(const Vector3& point) const { return false; }
    /// The player's flag word (bit 1: its squads may take cover in houses by themselves).
    virtual unsigned getFlags() const { return 0; }
    /// Planes of a support kind (0 bombers, 1 scouts and fighters) the player still has in reserve.
    virtual int getSupportReserve(int kind) const { return 0; }
    virtual void setSupportReserve(int kind, int count) {}
    /// Drops the first of the player's support target areas that contains the point.
    virtual void removeSupportArea(const Vector3& point) {}
};
