/** @file HudBattleFace.h What the battle HUD's panels read of the battle and ask of it: the selection, squads, camera, cursor. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/attr/Attr.h"
#include "core/maths/Vector.h"

struct MiniMapProjection;

/** What a panel shows of one squad, read afresh every frame. */
struct HudSquadInfo {
    uint32_t id = 0;            ///< the squad's number
    int unitType = -1;          ///< the first unit's UnitType; −1 for an empty squad
    int unitCount = 0;
    std::string templateName;
    float health = 0.0f;        ///< 0 to 1
    float experience = 0.0f;    ///< mean experience of the living units, 0 to 1
    Vector3 centre;
    bool holding = false;       ///< carries the hold-position flag
    int player = -1;            ///< the squad's player (its first id, else its second)
    unsigned flags = 0;         ///< the squad's flag word (UF_* of the unit layer)
    std::string iconName;       ///< the template's "IconName" material; empty when it has none
    std::string panelType;      ///< the template's "RightPanelType": the key of the orders panel's state
    std::string typeName;       ///< the template's "Type" ("officer", …)
    unsigned unitFlags = 0;     ///< the flag words of its living units, or'ed
    int ammoType = -1;          ///< gun squads: the AmmoDamageType their guns fire; −1 for others
    float rotateRadius = 0.0f;  ///< the template's "RotateRadius" (0 when it has none)
};

/** What a panel shows of the unit the player drives directly. */
struct HudDirectInfo {
    float health = 0.0f;
    float maxHealth = 1.0f;
    float fuel = 0.0f;          ///< 0 to 1; negative values mean none
    int primaryAmmo = 0;
    int secondaryAmmo = 0;
};

/** The battle's mini-map as the HUD places it: its pixel rectangle on the screen, shown or hidden. */
class MapSquadFace;
class CHouseUnitsInsideHelper;

class HudMiniMap {
public:
    virtual ~HudMiniMap() = default;
    /// The map's picture takes the rectangle (placement and screen origin at its corner).
    virtual void setScreenRect(float left, float top, int width, int height) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

/**
 * The battle as the HUD panels see it. The level's adapter (makeLevelHudBattle) reads the local
 * player, its selection, the unit manager and the camera; tests give their own. Every method has
 * a body that does nothing, so a battle without a local player is an empty selection.
 */
class HudBattleFace {
public:
    virtual ~HudBattleFace() = default;
    /// False when the level has no local player: panels then leave everything as it is.
    virtual bool hasLocalPlayer() const { return false; }
    /// False when the local player has no selection part.
    virtual bool hasSelection() const { return hasLocalPlayer(); }
    /// The selected squads that still exist, in the selection's order.
    virtual void selectedSquads(std::vector<HudSquadInfo>& /*out*/) const {}
    /// The selection becomes that squad alone.
    virtual void selectOnly(uint32_t /*squad*/) {}
    virtual void centreCamera(const Vector3& /*point*/) {}
    /// The squad's units drop their commands and user targets.
    virtual void stopSquad(uint32_t /*squad*/) {}
    /// Sets or clears the squad's hold-position flag (passed on to its units).
    virtual void setSquadHold(uint32_t /*squad*/, bool /*on*/) {}
    /// Sets or clears bits of the squad's flag word (passed on to its units).
    virtual void setSquadFlag(uint32_t /*squad*/, unsigned /*mask*/, bool /*on*/) {}
    /// The squad's gait: 1 run, 0 walk (its formation lays itself out again).
    virtual void setSquadGait(uint32_t /*squad*/, int /*gait*/) {}
    /// True when a selected squad's leader is on its way; out: where the first squad's leader goes.
    virtual bool selectionDestination(Vector3& /*out*/) const { return false; }
    /// The selection's move order given again to the point (a user order), so it goes on at a new gait.
    virtual void resendMove(const Vector3& /*point*/) {}
    /// A unit of the selection lies down.
    virtual bool selectionHasLyingUnit() const { return false; }
    /// The order said back: `kind` −1 lets the level choose the voice from the selection; otherwise the
    /// voice is the local player's nation, "_", the name and the kind's category ("soldier", "tank", …).
    virtual void sayOrder(const std::string& /*name*/, int /*kind*/) {}
    /// The selected officers' units start looking through their binoculars.
    virtual void officerBinocular() {}
    /// Every living selected balloon of the local player goes up, or down when it is up.
    virtual void moveBalloons() {}
    /// A gun squad's guns fire that AmmoDamageType from now on.
    virtual void setSquadAmmo(uint32_t /*squad*/, int /*type*/) {}
    /// An anti-aircraft truck squad's first unit drops its commands and fires into the air.
    virtual void squadAirFire(uint32_t /*squad*/) {}
    /// False when the campaign's technology withholds gas shells (a battle of its own always has them).
    virtual bool gasShellsAvailable() const { return true; }
    virtual std::string cursorName() const { return std::string(); }
    virtual void setCursor(const std::string& /*name*/) {}
    /// The directly driven unit, false when none.
    virtual bool directControl(HudDirectInfo& /*out*/) const { return false; }

    /// The battle's mini-map, null when there is none.
    virtual HudMiniMap* miniMap() const { return nullptr; }
    /// The landscape's tile grid for the mini-map; false without a landscape.
    virtual bool miniMapGrid(MiniMapProjection& /*out*/) const { return false; }
    /// The battle's AI stands still (deployment): the general's skills wait.
    virtual bool aiStopped() const { return false; }
    /// The game's skill table ("PersonSkills" of the game parameters); empty without one.
    virtual AttrHolder skillTable() const { return AttrHolder(); }
    /// The deployment mode is on: a right press on the mini-map moves the deployment selection.
    virtual bool arrangeMode() const { return false; }
    virtual void moveArrangeSelection(const Vector3& /*point*/) {}
    /// Ends the deployment and starts the battle, as the Enter key does.
    virtual void startDeployedBattle() {}
    /// The local player's selection moves to the point (running when asked).
    virtual void sendMoveOrder(const Vector3& /*point*/, bool /*run*/) {}
    /// The in-game menu opens (toggle false) or opens and closes in turn (toggle true).
    virtual void gameMenu(bool /*toggle*/) {}
    /// The developer console is open (it takes the keys and the screen's top; the menu button then waits).
    virtual bool consoleOpen() const { return false; }
    /// The pause switched; the game speed set to the level's speed of that index (1 play, 2 fast).
    virtual void togglePause() {}
    virtual void setSpeedIndex(int /*index*/) {}
    /// The local player's control groups 0 to 9, as the digit keys use them.
    virtual int groupCount(int /*group*/) const { return 0; }
    virtual bool isGroupSelected(int /*group*/) const { return false; }
    virtual void assignGroup(int /*group*/, bool /*clearFirst*/) {}
    virtual void selectGroup(int /*group*/, bool /*clearFirst*/) {}
    virtual void deselectGroup(int /*group*/) {}
    virtual void focusGroup(int /*group*/) {}
    virtual bool shiftHeld() const { return false; }
    virtual bool ctrlHeld() const { return false; }
    /// The mission's task list opens.
    virtual void showTaskList() {}
    /// The blinking of the task-list button, which the mission script starts, stops for good.
    virtual void stopTaskBlink() {}

    // ---- the squads inside houses ----
    virtual int localPlayerId() const { return -1; }
    /// What a house's bar shows of a squad inside it; false when it is not a squad of the battle.
    virtual bool houseSquad(const MapSquadFace* /*squad*/, HudSquadInfo& /*out*/) const { return false; }
    /// The point in front of the house's first door a squad leaving it walks to; false without a door.
    virtual bool houseExitPoint(CHouseUnitsInsideHelper* /*house*/, Vector3& /*out*/) const { return false; }
    /// The squad loses its hold-position flag and is ordered to the point (out of its house).
    virtual void squadLeavesHouse(uint32_t /*squad*/, const Vector3& /*point*/) {}
    /// In deployment: the squad is taken out of its house by the deployment areas.
    virtual void takeSquadOutOfHouse(uint32_t /*squad*/) {}
    /// The house selection is cleared (the house-units panel closes).
    virtual void clearHouseSelection() {}

    // ---- support calls (kinds 0 bomber, 1 scout, 2 artillery, 3 tank reinforcements) ----
    /// The local player's calls left, reload length (0: ready) and reload progress of a kind.
    virtual int supportCount(int /*kind*/) const { return 0; }
    virtual int supportDelay(int /*kind*/) const { return 0; }
    virtual int supportTimer(int /*kind*/) const { return 0; }
    /// The kind's support cursor is armed (the next click on the battlefield calls it).
    virtual void armSupport(int /*kind*/) {}
    /// The local player's reinforcements are called.
    virtual void callReinforcement() {}
};
