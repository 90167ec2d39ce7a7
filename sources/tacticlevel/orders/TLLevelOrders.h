/** @file TLLevelOrders.h The player's commands in a battle: selections, the mouse's gestures and orders, the battle keys. */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"

class CTacticLevel;
class CTLSelect;
class TLBaseSquad;
class TLBaseUnit;
class TLPlayer;
namespace input_events {
struct KeyEvent;
struct MouseEvent;
}

/// The control group of a digit key: keys 1 to 9 give groups 0 to 8, key 0 gives group 9; -1 for other keys.
int GroupOfDigitKey(int keyCode);

/**
 * What turns the local player's input into commands while a battle runs.
 *
 * The level hands it every mouse and key event the interface did not consume (and the mouse
 * events it did, so that a drag over a panel still ends). Mouse events become gestures: a left
 * press starts a selection at the picked point, a drag of 20 world units or more turns it into a
 * rectangle, the release ends it; with an order cursor armed ("move", "attack", "rotate",
 * "patrol") the left press gives that order instead, and a right press gives the free cursor's
 * order (attack over an enemy, else move) or cancels an armed cursor. Typed keys select, focus the
 * camera, change the speed, start the battle after the deployment and give the developer's test
 * orders; keys arrive after the key bindings, so a rebound key acts as the key it is bound to.
 *
 * It keeps one selection (CTLSelect) per player of the level, made when first asked for, and
 * the point under the mouse that the cursor and the orders read. While it lives it is the unit
 * layer's host for selections (a squad that dies or is deleted leaves every selection).
 *
 * Owns: the selections. The level owns this object and outlives it. Main thread only.
 */
class TLLevelOrders : public OCC::Singleton<TLLevelOrders> {
public:
    explicit TLLevelOrders(CTacticLevel& level);
    ~TLLevelOrders() override;
    TLLevelOrders(const TLLevelOrders&) = delete;
    TLLevelOrders& operator=(const TLLevelOrders&) = delete;

    /// The selection of the level's player of that id, made when first asked for; null without that player.
    CTLSelect* selectionOf(int playerId);
    /// The local player and his selection, or null.
    TLPlayer* localPlayer() const;
    CTLSelect* localSelection();
    /// Every selection lets go of the squad.
    void forgetSquad(const TLBaseSquad* squad);

    // --- the mouse
    void onMouseClick(input_events::MouseEvent& event);
    void onMousePressed(input_events::MouseEvent& event, bool replace);
    void onMouseDragged(input_events::MouseEvent& event, bool finish, bool replace);
    void onMouseReleased(input_events::MouseEvent& event, bool replace);
    /// The order, support and direct-control step of every mouse event.
    void applyCursorOrder(input_events::MouseEvent& event);
    /// Closes a pending selection drag (a press and a release at the zero point).
    void cancelMouseDrag();
    bool isDragging() const { return dragFlag; }
    const Vector3& getPressPoint() const { return pressPoint; }
    /**
     * The frame of the selection being dragged, in screen pixels: from where the drag started on the
     * ground to the cursor. False while no frame shows: no drag, a dialog open, or the ground under
     * the cursor less than 20 units (across the ground) from the start.
     */
    bool selectionFrame(Vector3& corner, Vector3& cursor) const;
    /// Draws that frame over the scene (the level's render pass, after the scene); whether it drew.
    bool drawSelectionRectangle() const;

    // --- the keys
    void onKey(input_events::KeyEvent& event);
    /// A digit key on the local player's control groups; whether the group is selected afterwards.
    bool selectGroup(input_events::KeyEvent& event);

    // --- orders and the point under the mouse
    /**
     * The local player's order at the point: refused in the arrange mode, under direct control
     * and while the cool-down (`tl_TimeDelaySendUnits`) runs; plays "Send" at the point and hands
     * the point, the player's Shift and Alt and the bits TF_USER_ORDER | `extraFlags` on.
     */
    void sendOrder(const Vector3& point, unsigned extraFlags);
    /**
     * The ground point under a screen point (the mouse without one): the pick ray from the
     * camera cast against the ground and the houses; false (the point unchanged) without a
     * landscape, when the ray misses the reference plane or hits nothing.
     */
    bool pickGroundPoint(Vector3& out, const Vector3* screen) const;
    const Vector3& getPickedPoint() const { return pickedPoint; }
    void setPickedPoint(const Vector3& point) { pickedPoint = point; }
    /// The enemy unit under the cursor that an attack order takes as its target (0: none).
    uint32_t attackTargetUnit = 0;
    /// 2 move, 3 attack, 0 none: the order voice the next order queues.
    int orderVoiceKey() const;
    void setOrderVoiceKey(int key);

    /// The cursor of this frame (the level's frame update): "attack_game" while Ctrl is held over a selection, else the selection's choice.
    void updateCursor();
    /// Sets the mouse cursor by name (the attack target is forgotten at every change).
    void setCursor(const std::string& name);
    std::string cursorName() const;
    /// The local player holds the modifier key (the input's per-player entries).
    bool localShift() const;
    bool localCtrl() const;
    bool localAlt() const;

    /// Leaves the deployment: the fog is painted again and the battle's random task starts (Enter, or the HUD's start button).
    void startBattleAfterDeployment();

private:
    void typedKey(input_events::KeyEvent& event);
    void showRangeRings(bool show);

    CTacticLevel& level;
    std::map<int, std::unique_ptr<CTLSelect>> selections;
    Vector3 pickedPoint{0, 0, 0};
    Vector3 pressPoint{0, 0, 0};
    Vector3 pressPosition{0, 0, 0};
    bool dragFlag = false;
    bool pickMissed = false;  ///< the last mouse event's ray met no ground: no order goes to the old point
    float sendCooldown = 0.0f;
    int lastGroupKey = -1;
    uint32_t lastGroupTick = 0;
    uint32_t lastCtrlA = 0;
    uint32_t lastCtrlE = 0;
    int rangeKey = -2;  ///< the range-ring key, resolved at the first key event (-1: none)
    struct Host;
    std::unique_ptr<Host> host;
    int unitGoneListener = 0;
};
