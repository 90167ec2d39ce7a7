/** @file EventDispatcher.h Turns the shell's mouse and key stream into element events: hover, clicks, drags, focus, key repeat. */
#pragma once

#include <cstdint>

#include "gui/EventListeners.h"

namespace gui_elements {

/**
 * Routes raw input events (positions in relative screen units) to GUI targets.
 *
 * Mouse: the target under the cursor hears entered and exited as it changes (only the
 * pressed one while a press is held); a press and a release on the same target make a
 * click, sent before the release; motion during a held press goes to the pressed target
 * as drags with modifier 16. Keys: a held key reaches the focus at once, then after
 * g_delayKeyRepeat ms, then every g_delayKey ms; the release never, the key-typed event
 * after it always. Time comes from the GUI host's clock.
 *
 * Holds no element alive: destroyed targets are forgotten by every live dispatcher.
 * Every dispatched event runs inside a registry handler scope, so elements destroyed by
 * handlers are deleted once routing has finished.
 */
class EventDispatcher {
public:
    explicit EventDispatcher(TargetManager* targetManager);
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// Routes one event; answers its consumed flag (false for ids that are neither mouse nor key ids).
    bool dispatchEvent(GuiEvent& event);
    /// Moves the key focus, telling the targets that lose it and those that gain it.
    void setKeyFocus(EventTarget* target);

    /// A copy of a mouse event addressed to target; marks the incoming one consumed.
    void deliverEvent(GuiEvent& event, EventTarget* target);
    /// A copy with another id and extra modifier bits; marks consumed only when asked.
    void sendDerivedEvent(GuiEvent& event, EventTarget* target, int32_t id, bool setConsumed, uint32_t extraModifiers);

    EventTarget* getPressedTarget() const { return m_pressed; }
    EventTarget* getKeyFocus() const { return m_keyFocus; }
    EventTarget* getMouseOverTarget() const { return m_mouseOver; }
    bool isPressHeld() const { return m_pressHeld; }

    /// Clears every reference to target held by this dispatcher.
    void forgetTarget(const EventTarget* target);
    /// Clears the references of every live dispatcher (a target is being destroyed).
    static void forgetTargetEverywhere(const EventTarget* target);

private:
    void processMouseEvent(GuiEvent& event);
    bool processKeyEvent(GuiEvent& event);
    void updateMouseOver(GuiEvent& event, EventTarget* target);

    TargetManager* m_targetManager;  ///< not owned
    EventTarget* m_pressed = nullptr;
    EventTarget* m_keyFocus = nullptr;
    EventTarget* m_mouseOver = nullptr;
    bool m_pressHeld = false;
    uint32_t m_keyTimes[256] = {};
    uint8_t m_keyStates[256] = {};  ///< 0 idle, 1 delivered once, 2 repeating
    bool m_keyTaken[256] = {};      ///< the focus consumed this key's last delivered press
};

}  // namespace gui_elements
