/** @file EventDispatcher.cpp Mouse routing, key focus and key repeat. */
#include "gui/EventDispatcher.h"

#include <algorithm>
#include <vector>

#include "core/config/CoreCVars.h"
#include "gui/GuiHost.h"
#include "gui/GuiManager.h"

namespace gui_elements {

namespace {

std::vector<EventDispatcher*>& liveDispatchers()
{
    static std::vector<EventDispatcher*> list;
    return list;
}

// Targets forgotten while an event is being routed: local copies of a target pointer are
// checked against it before each further use. Main thread only.
std::vector<const EventTarget*>& goneTargets()
{
    static std::vector<const EventTarget*> list;
    return list;
}
int s_routingDepth = 0;

bool gone(const EventTarget* target)
{
    const auto& list = goneTargets();
    return std::find(list.begin(), list.end(), target) != list.end();
}

/// Marks one routing pass; the list of gone targets lives as long as the outermost pass.
struct RoutingScope {
    RoutingScope() { ++s_routingDepth; }
    ~RoutingScope()
    {
        if (--s_routingDepth == 0) goneTargets().clear();
    }
};

// Parent chains are short; the bound only protects against a cycle made by a bad target.
constexpr int kMaxChain = 4096;

int cvarInt(const CVar* v, int fallback) { return v ? v->getInt() : fallback; }

}  // namespace

EventDispatcher::EventDispatcher(TargetManager* targetManager) : m_targetManager(targetManager)
{
    liveDispatchers().push_back(this);
}

EventDispatcher::~EventDispatcher()
{
    auto& list = liveDispatchers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void EventDispatcher::forgetTarget(const EventTarget* target)
{
    if (!target) return;
    if (m_pressed == target) m_pressed = nullptr;
    if (m_keyFocus == target) m_keyFocus = nullptr;
    if (m_mouseOver == target) m_mouseOver = nullptr;
}

void EventDispatcher::forgetTargetEverywhere(const EventTarget* target)
{
    if (!target) return;
    for (EventDispatcher* d : liveDispatchers()) d->forgetTarget(target);
    if (s_routingDepth > 0) goneTargets().push_back(target);
}

bool EventDispatcher::dispatchEvent(GuiEvent& event)
{
    // Elements destroyed by handlers are deleted when the outermost event is done.
    GuiManager::HandlerScope handlers;
    RoutingScope scope;
    if (event.id >= GE_MOUSE_FIRST && event.id <= GE_MOUSE_LAST) {
        processMouseEvent(event);
        return event.consumed;
    }
    if (event.id >= GE_KEY_FIRST && event.id <= GE_KEY_LAST) return processKeyEvent(event);
    return false;
}

void EventDispatcher::sendDerivedEvent(GuiEvent& event, EventTarget* target, int32_t id, bool setConsumed,
                                       uint32_t extraModifiers)
{
    if (!target || gone(target)) return;
    const MouseEvent* mouse = event.asMouse();
    MouseEvent copy(id, mouse ? mouse->button : -1);
    std::copy(event.position, event.position + 3, copy.position);
    std::copy(event.movement, event.movement + 3, copy.movement);
    copy.time = event.time;
    copy.modifiers = event.modifiers | extraModifiers;
    copy.parameter = event.parameter;
    copy.source = target;
    target->processEvent(copy);
    if (setConsumed) event.consumed = true;
}

void EventDispatcher::deliverEvent(GuiEvent& event, EventTarget* target)
{
    sendDerivedEvent(event, target, event.id, true, 0);
    event.consumed = true;
}

void EventDispatcher::updateMouseOver(GuiEvent& event, EventTarget* target)
{
    if (target == m_mouseOver) return;
    if (m_mouseOver && (!m_pressHeld || m_mouseOver == m_pressed))
        sendDerivedEvent(event, m_mouseOver, GE_MOUSE_EXITED, false, 0);
    if (target && gone(target)) target = nullptr;
    if (target && (!m_pressHeld || target == m_pressed)) sendDerivedEvent(event, target, GE_MOUSE_ENTERED, false, 0);
    m_mouseOver = target && !gone(target) ? target : nullptr;
}

void EventDispatcher::processMouseEvent(GuiEvent& event)
{
    EventTarget* target = m_targetManager ? m_targetManager->getTargetAt(event.position[0], event.position[1], true)
                                          : nullptr;
    updateMouseOver(event, target);
    if (target && gone(target)) target = nullptr;
    switch (event.id) {
    case GE_MOUSE_PRESSED:
        m_pressHeld = event.parameter == 1;
        m_pressed = target;
        if (target) {
            deliverEvent(event, target);
            setKeyFocus(gone(target) ? nullptr : target);
        } else {
            setKeyFocus(nullptr);
        }
        break;
    case GE_MOUSE_RELEASED:
        if (target) {
            if (target == m_pressed)
                sendDerivedEvent(event, target, GE_MOUSE_CLICKED, false, 0);
            else
                sendDerivedEvent(event, target, GE_MOUSE_ENTERED, false, 0);
        }
        // A handler of the click may have destroyed the pressed target: forgetting clears it.
        if (m_pressed) deliverEvent(event, m_pressed);
        m_pressHeld = false;
        m_pressed = nullptr;
        break;
    case GE_MOUSE_MOVED:
    case GE_MOUSE_WHEEL:
    case GE_MOUSE_DRAGGED:
        if (m_pressHeld && target != m_pressed) {
            if (m_pressed) sendDerivedEvent(event, m_pressed, GE_MOUSE_DRAGGED, false, GM_DRAG_TO_PRESSED);
            event.consumed = true;
        } else if (target) {
            deliverEvent(event, target);
        }
        break;
    default: break;
    }
}

bool EventDispatcher::processKeyEvent(GuiEvent& event)
{
    const KeyEvent* key = event.asKey();
    // A code outside the table indexes nothing: such an event is not routed.
    if (!key || key->keyCode < 0 || key->keyCode > 255) return false;
    const int k = key->keyCode;
    const uint32_t now = GuiHost::current().nowMs();
    const int32_t elapsed = static_cast<int32_t>(now - m_keyTimes[k]);
    const int32_t repeatDelay = cvarInt(cvars::g_delayKeyRepeat, 400);
    const int32_t keyDelay = cvarInt(cvars::g_delayKey, 100);
    bool deliver = false;
    if (event.id != GE_KEY_RELEASED) {
        const uint8_t state = m_keyStates[k];
        deliver = state == 0 || (state == 1 && elapsed > repeatDelay) || (state == 2 && elapsed > keyDelay);
    }
    bool result = false;
    EventTarget* focus = m_keyFocus;
    const bool focused = focus && focus->acceptsKeyFocus();
    if (deliver) {
        if (focused) focus->processEvent(event);
        result = event.consumed;
        m_keyTimes[k] = now;
        m_keyStates[k] = m_keyStates[k] == 0 ? 1 : 2;
        if (event.id == GE_KEY_PRESSED) m_keyTaken[k] = focused && event.consumed;
    } else if (event.id == GE_KEY_TYPED && focused) {
        focus->processEvent(event);
    } else if (m_keyTaken[k] && focused) {
        // A key the focus took stays with it while held and when let go: the presses between its
        // repeats and its release reach nothing behind the interface (typing a name never pans the map).
        event.consumed = true;
    }
    if (event.id == GE_KEY_TYPED || event.id == GE_KEY_RELEASED) {
        m_keyStates[k] = 0;
        m_keyTaken[k] = false;
    }
    return result;
}

void EventDispatcher::setKeyFocus(EventTarget* target)
{
    if (target == m_keyFocus) return;
    // The keys the old focus took are not the new focus's.
    std::fill(std::begin(m_keyTaken), std::end(m_keyTaken), false);
    RoutingScope scope;
    std::vector<EventTarget*> oldChain;
    for (EventTarget* t = m_keyFocus; t && oldChain.size() < kMaxChain; t = t->getParentTarget()) oldChain.push_back(t);
    size_t ancestorIndex = oldChain.size();
    std::vector<EventTarget*> newChain;
    for (EventTarget* t = target; t && newChain.size() < kMaxChain; t = t->getParentTarget()) {
        auto it = std::find(oldChain.begin(), oldChain.end(), t);
        if (it != oldChain.end()) {
            ancestorIndex = static_cast<size_t>(it - oldChain.begin());
            break;
        }
        newChain.push_back(t);
    }
    // From next to the ancestor (or the root) down to the old focus.
    for (size_t i = ancestorIndex; i-- > 0;)
        if (!gone(oldChain[i])) oldChain[i]->keyFocusChanged(true);
    for (EventTarget* t : newChain)
        if (!gone(t)) t->keyFocusChanged(false);
    m_keyFocus = target && !gone(target) ? target : nullptr;
}

}  // namespace gui_elements
