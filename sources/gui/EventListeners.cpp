/** @file EventListeners.cpp Listener chains, the multicaster and the pressable. */
#include "gui/EventListeners.h"

#include <algorithm>

#include "gui/GuiElement.h"

namespace gui_elements {

namespace {

// Depth of multicaster forwarding calls now running, and the nodes taken out of chains
// meanwhile. Main thread only, like every GUI call.
int s_forwardDepth = 0;
std::vector<EventMulticaster*>& retiredNodes()
{
    static std::vector<EventMulticaster*> nodes;
    return nodes;
}

/// Keeps retired nodes alive until the outermost forwarding call has returned.
struct ForwardScope {
    ForwardScope() { ++s_forwardDepth; }
    ~ForwardScope()
    {
        if (--s_forwardDepth != 0) return;
        std::vector<EventMulticaster*> nodes;
        nodes.swap(retiredNodes());
        for (EventMulticaster* node : nodes) delete node;
    }
};

template <class L>
L* as(EventListener* listener)
{
    return listener ? dynamic_cast<L*>(listener) : nullptr;
}

void eraseOne(std::vector<EventTarget*>& targets, EventTarget* target)
{
    auto it = std::find(targets.begin(), targets.end(), target);
    if (it != targets.end()) targets.erase(it);
}

}  // namespace

EventListener::~EventListener()
{
    // Each target lets this listener go from all of its chains at once.
    while (!m_targets.empty()) {
        EventTarget* target = m_targets.back();
        target->forgetListener(this);
        m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), target), m_targets.end());
    }
}

// --- chains

ListenerChain::~ListenerChain() { EventMulticaster::deleteNodes(m_head); }

void ListenerChain::add(EventTarget* owner, EventListener* listener)
{
    if (!listener || contains(listener)) return;
    listener->m_targets.push_back(owner);
    m_head = EventMulticaster::add(m_head, listener);
}

void ListenerChain::remove(EventTarget* owner, EventListener* listener)
{
    if (!listener || !contains(listener)) return;
    eraseOne(listener->m_targets, owner);
    m_head = EventMulticaster::remove(m_head, listener);
}

bool ListenerChain::contains(const EventListener* listener) const
{
    return EventMulticaster::chainContains(m_head, listener);
}

std::vector<EventListener*> ListenerChain::releaseAll(EventTarget* owner)
{
    std::vector<EventListener*> listeners;
    EventMulticaster::collectListeners(m_head, listeners);
    for (EventListener* listener : listeners) eraseOne(listener->m_targets, owner);
    EventMulticaster::deleteNodes(m_head);
    m_head = nullptr;
    return listeners;
}

// --- multicaster

EventListener* EventMulticaster::add(EventListener* a, EventListener* b)
{
    if (!a) return b;
    if (!b) return a;
    EventMulticaster* aMulti = a->asMulticaster();
    EventMulticaster* bMulti = b->asMulticaster();
    if (bMulti && !aMulti && contains(bMulti, a)) return b;
    if (aMulti && !bMulti && contains(aMulti, b)) return a;
    if (!aMulti && !bMulti && a == b) return a;
    return new EventMulticaster(a, b);
}

bool EventMulticaster::contains(const EventMulticaster* m, const EventListener* l)
{
    if (!m || !l) return false;
    return chainContains(m->a, l) || chainContains(m->b, l);
}

bool EventMulticaster::chainContains(const EventListener* chain, const EventListener* l)
{
    if (!chain || !l) return false;
    if (chain == l) return true;
    const EventMulticaster* m = chain->asMulticaster();
    return m && contains(m, l);
}

EventListener* EventMulticaster::remove(EventListener* chain, EventListener* l)
{
    if (!chain || chain == l) return nullptr;
    EventMulticaster* m = chain->asMulticaster();
    if (!m) return chain;
    if (l == m->a) {
        EventListener* rest = m->b;
        retire(m, l);
        return rest;
    }
    if (l == m->b) {
        EventListener* rest = m->a;
        retire(m, l);
        return rest;
    }
    EventListener* a2 = remove(m->a, l);
    EventListener* b2 = remove(m->b, l);
    if (a2 == m->a && b2 == m->b) return m;
    retire(m, l);
    return add(a2, b2);
}

void EventMulticaster::retire(EventMulticaster* node, const EventListener* removed)
{
    if (s_forwardDepth == 0) {
        delete node;
        return;
    }
    // A forwarding call may be inside this node: it finishes without the removed listener.
    if (node->a == removed) node->a = nullptr;
    if (node->b == removed) node->b = nullptr;
    retiredNodes().push_back(node);
}

void EventMulticaster::deleteNodes(EventListener* chain)
{
    EventMulticaster* m = chain ? chain->asMulticaster() : nullptr;
    if (!m) return;
    EventListener* a = m->a;
    EventListener* b = m->b;
    if (s_forwardDepth == 0) {
        delete m;
    } else {
        m->a = m->b = nullptr;
        retiredNodes().push_back(m);
    }
    deleteNodes(a);
    deleteNodes(b);
}

void EventMulticaster::collectListeners(EventListener* chain, std::vector<EventListener*>& out)
{
    if (!chain) return;
    EventMulticaster* m = chain->asMulticaster();
    if (!m) {
        out.push_back(chain);
        return;
    }
    collectListeners(m->a, out);
    collectListeners(m->b, out);
}

// Each operation goes to a, then to b, re-reading b after a returns: a's handler may
// have taken b out of the chain.
#define TV_FORWARD(Listener, call)                                 \
    ForwardScope scope;                                            \
    if (auto* first = as<Listener>(a)) first->call;                \
    if (auto* second = as<Listener>(b)) second->call;

void EventMulticaster::mouseClicked(MouseEvent& e) { TV_FORWARD(MouseListener, mouseClicked(e)) }
void EventMulticaster::mouseEntered(MouseEvent& e) { TV_FORWARD(MouseListener, mouseEntered(e)) }
void EventMulticaster::mouseExited(MouseEvent& e) { TV_FORWARD(MouseListener, mouseExited(e)) }
void EventMulticaster::mousePressed(MouseEvent& e) { TV_FORWARD(MouseListener, mousePressed(e)) }
void EventMulticaster::mouseReleased(MouseEvent& e) { TV_FORWARD(MouseListener, mouseReleased(e)) }
void EventMulticaster::mouseMoved(MouseEvent& e) { TV_FORWARD(MouseMotionListener, mouseMoved(e)) }
void EventMulticaster::mouseDragged(MouseEvent& e) { TV_FORWARD(MouseMotionListener, mouseDragged(e)) }
void EventMulticaster::mouseDraggedOver(MouseEvent& e) { TV_FORWARD(MouseMotionListener, mouseDraggedOver(e)) }
void EventMulticaster::keyTyped(KeyEvent& e) { TV_FORWARD(KeyListener, keyTyped(e)) }
void EventMulticaster::keyPressed(KeyEvent& e) { TV_FORWARD(KeyListener, keyPressed(e)) }
void EventMulticaster::keyReleased(KeyEvent& e) { TV_FORWARD(KeyListener, keyReleased(e)) }
void EventMulticaster::actionPerformed(ActionEvent* e) { TV_FORWARD(ActionListener, actionPerformed(e)) }
void EventMulticaster::scrollChanged(ScrollEvent& e) { TV_FORWARD(ScrollListener, scrollChanged(e)) }

#undef TV_FORWARD

// --- routing helpers

void MouseMotionTarget::processMotionEvent(MouseMotionTarget& target, GuiEvent& event)
{
    auto* chain = as<MouseMotionListener>(target.m_motionListeners.head());
    if (!chain) return;
    if (MouseEvent* mouse = event.asMouse()) {
        switch (event.id) {
        case GE_MOUSE_MOVED:
        case GE_MOUSE_WHEEL: chain->mouseMoved(*mouse); break;
        case GE_MOUSE_DRAGGED: chain->mouseDragged(*mouse); break;
        case GE_MOUSE_DRAGGED_OVER: chain->mouseDraggedOver(*mouse); break;
        default: break;
        }
    }
    event.consumed = true;
}

void KeyTarget::processKeyEvent(KeyTarget& target, GuiEvent& event)
{
    auto* chain = as<KeyListener>(target.m_keyListeners.head());
    KeyEvent* key = event.asKey();
    if (!chain || !key) return;
    switch (event.id) {
    case GE_KEY_TYPED: chain->keyTyped(*key); break;
    case GE_KEY_PRESSED: chain->keyPressed(*key); break;
    case GE_KEY_RELEASED: chain->keyReleased(*key); break;
    default: break;
    }
}

// --- pressable

GuiPressable::GuiPressable(const std::string& name, GuiElement* element) : m_name(name), m_element(element)
{
    if (m_element) m_element->addListener(static_cast<MouseListener*>(this));
}

void GuiPressable::targetDestroyed(EventTarget* target)
{
    if (m_element && static_cast<EventTarget*>(m_element) == target) m_element = nullptr;
}

void GuiPressable::mouseClicked(MouseEvent& event) { fireAction(event.button, event.parameter); }

void GuiPressable::mousePressed(MouseEvent& event)
{
    setPressed(event.parameter == 1);
    // The second press of a double click fires at once, as a click would.
    if (event.parameter > 1) fireAction(event.button, event.parameter);
}

void GuiPressable::mouseReleased(MouseEvent& event) { setPressed(false); }

void GuiPressable::fireAction(int32_t button, int32_t clickCount)
{
    if (!m_element) return;
    ActionEvent action(GE_ACTION_PERFORMED);
    action.time = 0;
    action.modifiers = static_cast<uint32_t>(button);
    action.parameter = clickCount;
    action.command = m_name;
    action.source = static_cast<ActionTarget*>(m_element);
    m_element->processEvent(action);
}

}  // namespace gui_elements
