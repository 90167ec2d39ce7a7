/** @file GuiEvents.h The GUI's event records: mouse, key, action and scroll events with their ids. */
#pragma once

#include <cstdint>
#include <string>

namespace gui_elements {
class EventTarget;
class MouseEvent;
}  // namespace gui_elements
class KeyEvent;
class ActionEvent;
class ScrollEvent;

/// Event ids. Scripts and saves never store them, but widgets compare against them.
enum GuiEventId : int32_t {
    GE_MOUSE_CLICKED = 500,
    GE_MOUSE_PRESSED = 501,
    GE_MOUSE_RELEASED = 502,
    GE_MOUSE_MOVED = 503,
    GE_MOUSE_WHEEL = 504,
    GE_MOUSE_ENTERED = 505,
    GE_MOUSE_EXITED = 506,
    GE_MOUSE_DRAGGED = 507,
    GE_MOUSE_DRAG_ENTERED = 508,
    GE_MOUSE_DRAG_EXITED = 509,
    GE_MOUSE_DRAGGED_OVER = 510,
    GE_MOUSE_DROPPED = 511,
    GE_MOUSE_FIRST = 500,  ///< the dispatcher's range of mouse ids
    GE_MOUSE_LAST = 520,
    GE_ACTION_PERFORMED = 1001,
    GE_SCROLL_CHANGED = 2001,
    GE_KEY_TYPED = 2500,
    GE_KEY_PRESSED = 2501,
    GE_KEY_RELEASED = 2502,
    GE_KEY_FIRST = 2500,  ///< the dispatcher's range of key ids
    GE_KEY_LAST = 2504,
};

/// Modifier bits of an event (the Lua constants ME_BTN_SHIFT, ME_BTN_CTRL, ME_BTN_ALT have these values).
enum GuiModifier : uint32_t {
    GM_SHIFT = 1,
    GM_CTRL = 2,
    GM_ALT = 8,
    GM_DRAG_TO_PRESSED = 16,  ///< added by the dispatcher to drags sent to the pressed element
};

/**
 * The part every event shares. Mouse and key positions are fractions of the screen
 * (the shell divides its pixel position before handing the event over). The as...()
 * queries answer the fuller record, or null when the event is not one.
 */
class GuiEvent {
public:
    explicit GuiEvent(int32_t id_ = 0) : id(id_) {}
    virtual ~GuiEvent() = default;
    GuiEvent(const GuiEvent&) = default;
    GuiEvent& operator=(const GuiEvent&) = default;

    gui_elements::MouseEvent* asMouse();
    KeyEvent* asKey();
    ActionEvent* asAction();
    ScrollEvent* asScroll();

    float position[3] = {0, 0, 0};
    float movement[3] = {0, 0, 0};  ///< mouse: accumulated relative x, y and wheel
    int32_t time = 0;               ///< key events: ms since that key's previous event
    uint32_t modifiers = 0;         ///< GuiModifier bits (action events: the causing button)
    gui_elements::EventTarget* source = nullptr;
    int32_t id = 0;
    bool consumed = false;
    int32_t parameter = 0;  ///< mouse: click count (-1 for motion and wheel); key: 1; action: click count
};

namespace gui_elements {

/// A mouse event: the button (0 left, 1 right, 2 middle, -1 none) and a text (hyper-text links).
class MouseEvent : public GuiEvent {
public:
    explicit MouseEvent(int32_t id_ = 0, int32_t button_ = -1) : GuiEvent(id_), button(button_) {}
    std::string text;
    int32_t button = -1;
};

}  // namespace gui_elements

/// A key event: the DirectInput scan code (0..255) and the character for the shift state.
class KeyEvent : public GuiEvent {
public:
    explicit KeyEvent(int32_t id_ = 0, int32_t keyCode_ = 0) : GuiEvent(id_), keyCode(keyCode_) {}
    int32_t keyCode = 0;
    int32_t character = 0;
};

/// An action: the command is the name of the element that fired it.
class ActionEvent : public GuiEvent {
public:
    explicit ActionEvent(int32_t id_ = GE_ACTION_PERFORMED) : GuiEvent(id_) {}
    std::string command;
};

/// A scroll change: position, page size and item count.
class ScrollEvent : public GuiEvent {
public:
    explicit ScrollEvent(int32_t id_ = GE_SCROLL_CHANGED) : GuiEvent(id_) {}
    int32_t scrollPosition = 0;
    int32_t pageSize = 0;
    int32_t itemCount = 0;
};

inline gui_elements::MouseEvent* GuiEvent::asMouse() { return dynamic_cast<gui_elements::MouseEvent*>(this); }
inline KeyEvent* GuiEvent::asKey() { return dynamic_cast<KeyEvent*>(this); }
inline ActionEvent* GuiEvent::asAction() { return dynamic_cast<ActionEvent*>(this); }
inline ScrollEvent* GuiEvent::asScroll() { return dynamic_cast<ScrollEvent*>(this); }
