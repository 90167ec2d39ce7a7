/** @file OrderHooks.h What the selection, the mouse orders and the battle keys ask of the parts of the battle built elsewhere. */
#pragma once

#include <string>

#include "core/maths/Vector.h"

class CHouse;
class TLBaseUnit;
class TLPlayer;

/**
 * The parts of the battle that the player's selection, mouse orders and keys drive but do not
 * build: the HUD's right orders panel, the unit debugger, the in-game menu, direct control of a
 * vehicle, the deployment (arrange) mode's placing, support calls, the random task, the fog of war
 * switch, the glow, the debug windows and the player's own order to his squads.
 *
 * Each subsystem installs one object that answers for it (the last installed wins; they install
 * a subclass that keeps the answers of those before it when they need to). With none installed
 * every answer is "not there": nothing happens, and the player's order goes the plain way (each
 * selected squad of the player is given the target, see TLLevelOrders::sendOrder).
 *
 * Methods added later keep a default body. Owns nothing. Main thread only.
 */
class OrderHooks {
public:
    virtual ~OrderHooks() = default;

    /// The installed hooks, or the "not there" ones.
    static OrderHooks& current();
    /// Installs hooks (null: none again).
    static void install(OrderHooks* hooks);

    // --- the HUD's right orders panel
    /// The panel shows its state for no selection (before each change of the selection).
    virtual void showEmptyRightPanel() {}
    /// A selection gesture ended.
    virtual void selectionChanged() {}

    // --- the unit debugger and the in-game test runner (developer windows); by default the
    // running level's debug part answers (LevelDebugPart)
    virtual void refreshSelectedList();
    /// F9 (mode 0) and Ctrl+F10 (mode 2): the unit debugger shown or hidden.
    virtual void toggleUnitDebugger(int mode);
    virtual void openTestRunner();

    // --- the front end
    virtual bool gameMenuShown() const { return false; }

    // --- direct control of a vehicle
    /// The unit the camera is attached to under direct control, or null.
    virtual TLBaseUnit* directControlUnit() const { return nullptr; }
    /// Starts direct control of the unit (null: it ends).
    virtual void setDirectControlUnit(TLBaseUnit* /*unit*/) {}
    /// The camera turns with the controlled vehicle, or stops turning with it.
    virtual void toggleTurnWithVehicle() {}

    // --- the deployment (arrange) mode
    virtual void moveSelection(const Vector3& /*point*/) {}
    virtual void turnSelection(const Vector3& /*point*/) {}
    /// The selection into the house (null: the one under the cursor).
    virtual void putSelectionInHouse(CHouse* /*house*/) {}

    // --- support calls
    /// The start of a bomber run at the point.
    virtual void setSupportSign(TLPlayer& /*player*/, const Vector3& /*point*/) {}
    /// Support of the type (0 bomber, 1 scout, 2 artillery, 4 none) onto the point.
    virtual void callSupportAtCursor(TLPlayer& /*player*/, int /*type*/, const Vector3& /*point*/) {}

    // --- the start of the battle after the deployment, and developer switches
    virtual void startRandomTask() {}
    virtual void toggleFogOfWar() {}
    virtual void toggleGlow() {}
    /// Ctrl+Alt+F7: the next of the test bombers onto the point.
    virtual void testBomber(const Vector3& /*point*/) {}

    /**
     * The player's order to his selection at the point with the modifier keys and the order
     * target's extra bits; true when handled here, false to let the plain order go.
     */
    virtual bool sendPlayerOrder(TLPlayer& /*player*/, const Vector3& /*point*/, bool /*append*/, bool /*alt*/,
                                 unsigned /*extraFlags*/)
    {
        return false;
    }
};
