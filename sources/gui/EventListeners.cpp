/** @file EventListeners.cpp Listener chains, the multicaster and the pressable. */
#include "gui/EventListeners.h"

#include <algorithm>

#include "gui/GuiElement.h"

namespace gui_elements {

namespace {

// Depth of multicaster forwarding calls now running, and the nodes taken out of chains
// meanwhile. Main thread only, like every GUI call.
int s_forwardDepth = 0;
// The list is one for the whole program, not per chain: a handler of one chain may take nodes out
// of another, and both must wait for the same outermost call.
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
        // A handler may send another event and so start a nested forwarding call. The depth then
        // goes 1, 2, 1, 0, and nodes are deleted only at 0, since the outer walk may still have
        // them on its stack.
        if (--s_forwardDepth != 0) return;
        std::vector<EventMulticaster*> nodes;
        // The shared list is emptied before the first delete, so it never holds a pointer to a
        // deleted node.
        nodes.swap(retiredNodes());
        for (EventMulticaster* node : nodes) delete node;
    }
};

// Listener interfaces derive virtually from EventListener, and C++ allows no static_cast down from
// a virtual base, so this has to be a dynamic_cast. It answers null for null and for a listener of
// another kind; callers rely on both.
template <class L>
L* as(EventListener* listener)
{
    return listener ? dynamic_cast<L*>(listener) : nullptr;
}

// Erases a single entry, not all equal ones: a listener in two chains of one target lists that
// target twice, and leaving one chain must keep the entry of the other.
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
        // The derived parts of the listener are already destroyed here, so the removal this starts
        // may use it only as an address and through m_targets. ListenerChain::remove keeps to that
        // and makes no virtual call on the listener it removes.
        EventTarget* target = m_targets.back();
        target->forgetListener(this);
        // The entries of this target are normally gone by now, as each chain erased its own.
        // Clearing what is left makes the list shrink on every pass, so the loop ends.
        m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), target), m_targets.end());
    }
}

// --- chains

ListenerChain::~ListenerChain() { EventMulticaster::deleteNodes(m_head); }

// Adding L1, L2, L3 gives head = L1, then N1(L1, L2), then N2(N1, L3). Afterwards m_holder maps L2
// to N1 and L3 to N2, m_above maps N1 to N2, and m_lowest is N1. L1 has no holder entry; remove
// recognises the first listener by that.
void ListenerChain::add(EventTarget* owner, EventListener* listener)
{
    if (!listener || contains(listener)) return;
    if (EventMulticaster* chain = listener->asMulticaster()) {
        // A chain handed in is joined listener by listener: no node is shared between chains.
        std::vector<EventListener*> listeners;
        EventMulticaster::collectListeners(chain, listeners);
        // The collected listeners are plain, so this recursion goes one level deep. Those already
        // present are skipped one by one, and the nodes of the chain handed in are left as they
        // were.
        for (EventListener* l : listeners) add(owner, l);
        return;
    }
    listener->m_targets.push_back(owner);
    m_members.insert(listener);
    if (!m_head) {
        m_head = listener;
        return;
    }
    auto* node = new EventMulticaster(m_head, listener);
    if (EventMulticaster* below = m_head->asMulticaster())
        m_above[below] = node;
    else
        m_lowest = node;  // the first two listeners
    m_holder[listener] = node;
    m_head = node;
}

// With N2(N1(L1, L2), L3): removing L2 drops N1 and puts L1 in N2's first place; removing L1 drops
// N1 too, but moves L2 up; removing L3 drops N2 and makes N1 the head. The three lookup members
// must be brought in line each time, because they replace any search of the chain.
void ListenerChain::remove(EventTarget* owner, EventListener* listener)
{
    if (!listener || !contains(listener)) return;
    eraseOne(listener->m_targets, owner);
    m_members.erase(listener);
    if (m_head == listener) {  // the only one
        m_head = nullptr;
        return;
    }
    // The node that goes, and what takes its place under the node above it.
    EventMulticaster* node;
    EventListener* rest;
    const auto held = m_holder.find(listener);
    if (held != m_holder.end()) {
        node = held->second;
        rest = node->a;
        m_holder.erase(held);
    } else {  // the first listener: the lowest node goes, its second listener becomes the first
        node = m_lowest;
        rest = node->b;
        // The second listener is now the first, and the first must have no holder entry. A stale
        // one would point to the node that is about to go.
        m_holder.erase(rest);
    }
    EventMulticaster* above = nullptr;
    if (const auto up = m_above.find(node); up != m_above.end()) {
        above = up->second;
        m_above.erase(up);
    }
    if (above)
        above->a = rest;
    else
        m_head = rest;
    // What moves up is a multicaster only when the removed node was not the lowest. Its m_above
    // entry still names the removed node, so it is pointed at the node above, or erased when it
    // has become the head.
    if (EventMulticaster* below = rest->asMulticaster()) {
        if (above)
            m_above[below] = above;
        else
            m_above.erase(below);
    }
    // With two listeners there is no node above, so this becomes null, matching a head that is a
    // plain listener.
    if (node == m_lowest) m_lowest = above;  // the first listener now sits in the node above
    EventMulticaster::retire(node, listener);
}

// The listeners are collected first, because deleting the nodes loses the only record of their
// order. Nobody is notified here; the answer lets the caller do that once the chain is empty.
std::vector<EventListener*> ListenerChain::releaseAll(EventTarget* owner)
{
    std::vector<EventListener*> listeners;
    EventMulticaster::collectListeners(m_head, listeners);
    for (EventListener* listener : listeners) eraseOne(listener->m_targets, owner);
    EventMulticaster::deleteNodes(m_head);
    m_head = nullptr;
    m_members.clear();
    m_holder.clear();
    m_above.clear();
    m_lowest = nullptr;
    return listeners;
}

// --- multicaster (every walk keeps its own stack: a chain may be as long as it likes)

EventListener* EventMulticaster::add(EventListener* a, EventListener* b)
{
    if (!a) return b;
    if (!b) return a;
    EventMulticaster* aMulti = a->asMulticaster();
    EventMulticaster* bMulti = b->asMulticaster();
    // Duplicates are looked for only when at least one side is a plain listener; the side that
    // already holds the other is then answered unchanged, without a new node.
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

// Compares nodes as well as plain listeners, so l may itself be a multicaster. This visits the
// chain node by node, unlike ListenerChain::contains, which looks in a set.
bool EventMulticaster::chainContains(const EventListener* chain, const EventListener* l)
{
    if (!l) return false;
    std::vector<const EventListener*> stack;
    if (chain) stack.push_back(chain);
    while (!stack.empty()) {
        const EventListener* next = stack.back();
        stack.pop_back();
        if (next == l) return true;
        if (const EventMulticaster* m = next->asMulticaster()) {
            if (m->b) stack.push_back(m->b);
            if (m->a) stack.push_back(m->a);
        }
    }
    return false;
}

// The caller must go on with the answer, since the head can change: N1(L1, L2) without L2 is L1,
// and a chain that is just l becomes null. Only the links change; the listener's m_targets is not
// touched, which ListenerChain::remove does itself.
EventListener* EventMulticaster::remove(EventListener* chain, EventListener* l)
{
    if (!chain || chain == l) return nullptr;
    EventMulticaster* root = chain->asMulticaster();
    if (!root) return chain;
    // The node that holds the listener goes; what it held besides takes its place.
    std::vector<std::pair<EventMulticaster*, EventMulticaster*>> stack{{root, nullptr}};  // node, its parent
    while (!stack.empty()) {
        const auto [m, parent] = stack.back();
        stack.pop_back();
        if (m->a == l || m->b == l) {
            EventListener* rest = m->a == l ? m->b : m->a;
            // The parent may hold the node on either side, so the side is found by comparison
            // before it is overwritten.
            if (parent) (parent->a == m ? parent->a : parent->b) = rest;
            retire(m, l);
            return parent ? chain : rest;
        }
        if (EventMulticaster* b = m->b ? m->b->asMulticaster() : nullptr) stack.push_back({b, m});
        if (EventMulticaster* a = m->a ? m->a->asMulticaster() : nullptr) stack.push_back({a, m});
    }
    return chain;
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
    std::vector<EventMulticaster*> stack;
    if (EventMulticaster* m = chain ? chain->asMulticaster() : nullptr) stack.push_back(m);
    while (!stack.empty()) {
        EventMulticaster* m = stack.back();
        stack.pop_back();
        // Both links are read before the node is deleted or cleared, as the walk needs them to go
        // further down.
        EventListener* a = m->a;
        EventListener* b = m->b;
        if (s_forwardDepth == 0) {
            delete m;
        } else {
            // With both links null, a forwarding call that still has this node on its stack finds
            // nothing more to call in it.
            m->a = m->b = nullptr;
            retiredNodes().push_back(m);
        }
        if (EventMulticaster* ma = a ? a->asMulticaster() : nullptr) stack.push_back(ma);
        if (EventMulticaster* mb = b ? b->asMulticaster() : nullptr) stack.push_back(mb);
    }
}

void EventMulticaster::collectListeners(EventListener* chain, std::vector<EventListener*>& out)
{
    std::vector<EventListener*> stack;
    if (chain) stack.push_back(chain);
    while (!stack.empty()) {
        EventListener* next = stack.back();
        stack.pop_back();
        if (EventMulticaster* m = next->asMulticaster()) {
            // The stack hands back the last entry first, so b goes on before a. N2(N1(L1, L2), L3)
            // thus comes out as L1, L2, L3, the order in which listeners are called.
            if (m->b) stack.push_back(m->b);
            if (m->a) stack.push_back(m->a);
        } else {
            out.push_back(next);
        }
    }
}

// In a chain built by ListenerChain the walk first goes down to the lowest node, so every node is
// on the stack before the first handler runs. A listener added by a handler gets a new node above
// them and is not reached by this call.
template <class L, class Call>
void EventMulticaster::forward(Call call)
{
    ForwardScope scope;
    // Each node's a, then its b, read only once a is done: a's handler may have taken b out of
    // the chain. Nodes taken out meanwhile stay alive until the outermost call returns.
    std::vector<std::pair<EventMulticaster*, bool>> stack{{this, false}};  // node, a done
    while (!stack.empty()) {
        auto& [node, aDone] = stack.back();
        // The link is copied out because node and aDone refer into the stack: the pop below ends
        // them, and a later push may move the storage.
        EventListener* next;
        if (!aDone) {
            aDone = true;
            next = node->a;
        } else {
            next = node->b;
            stack.pop_back();
        }
        if (!next) continue;
        if (EventMulticaster* m = next->asMulticaster()) {
            stack.push_back({m, false});
            continue;
        }
        // Listeners of another kind are passed over without a call.
        if (L* listener = as<L>(next)) call(*listener);
    }
}

void EventMulticaster::mouseClicked(MouseEvent& e) { forward<MouseListener>([&](MouseListener& l) { l.mouseClicked(e); }); }
void EventMulticaster::mouseEntered(MouseEvent& e) { forward<MouseListener>([&](MouseListener& l) { l.mouseEntered(e); }); }
void EventMulticaster::mouseExited(MouseEvent& e) { forward<MouseListener>([&](MouseListener& l) { l.mouseExited(e); }); }
void EventMulticaster::mousePressed(MouseEvent& e) { forward<MouseListener>([&](MouseListener& l) { l.mousePressed(e); }); }
void EventMulticaster::mouseReleased(MouseEvent& e) { forward<MouseListener>([&](MouseListener& l) { l.mouseReleased(e); }); }
void EventMulticaster::mouseMoved(MouseEvent& e) { forward<MouseMotionListener>([&](MouseMotionListener& l) { l.mouseMoved(e); }); }
void EventMulticaster::mouseDragged(MouseEvent& e) { forward<MouseMotionListener>([&](MouseMotionListener& l) { l.mouseDragged(e); }); }
void EventMulticaster::mouseDraggedOver(MouseEvent& e)
{
    forward<MouseMotionListener>([&](MouseMotionListener& l) { l.mouseDraggedOver(e); });
}
void EventMulticaster::keyTyped(KeyEvent& e) { forward<KeyListener>([&](KeyListener& l) { l.keyTyped(e); }); }
void EventMulticaster::keyPressed(KeyEvent& e) { forward<KeyListener>([&](KeyListener& l) { l.keyPressed(e); }); }
void EventMulticaster::keyReleased(KeyEvent& e) { forward<KeyListener>([&](KeyListener& l) { l.keyReleased(e); }); }
// The event may be null here and is handed on as it is, so each listener has to check it.
void EventMulticaster::actionPerformed(ActionEvent* e) { forward<ActionListener>([&](ActionListener& l) { l.actionPerformed(e); }); }
void EventMulticaster::scrollChanged(ScrollEvent& e) { forward<ScrollListener>([&](ScrollListener& l) { l.scrollChanged(e); }); }

// --- routing helpers

void MouseMotionTarget::processMotionEvent(MouseMotionTarget& target, GuiEvent& event)
{
    // The head may be one plain listener or a multicaster. The multicaster implements every
    // listener interface, so the cast succeeds for both and the calls below need not tell them
    // apart.
    auto* chain = as<MouseMotionListener>(target.m_motionListeners.head());
    if (!chain) return;
    if (MouseEvent* mouse = event.asMouse()) {
        switch (event.id) {
        case GE_MOUSE_MOVED:
        // Listeners have no wheel operation of their own: a wheel event reaches them as
        // mouseMoved, and the event id tells the two apart.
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
    // Targets offer addListener for several listener kinds; the cast states which overload is
    // meant.
    if (m_element) m_element->addListener(static_cast<MouseListener*>(this));
}

void GuiPressable::targetDestroyed(EventTarget* target)
{
    // From here on fireAction returns without sending anything, instead of calling into a
    // destroyed element.
    if (m_element && static_cast<EventTarget*>(m_element) == target) m_element = nullptr;
}

void GuiPressable::mouseClicked(MouseEvent& event) { fireAction(event.button, event.parameter); }

void GuiPressable::mousePressed(MouseEvent& event)
{
    // The parameter is the click count. A count of 1 shows the pressed state and waits for the
    // click; a count of 2 clears that state and sends an action with parameter 2 straight away.
    setPressed(event.parameter == 1);
    // The second press of a double click fires at once, as a click would.
    if (event.parameter > 1) fireAction(event.button, event.parameter);
}

void GuiPressable::mouseReleased(MouseEvent& event) { setPressed(false); }

// The event lives on the stack, so listeners must not keep its address. No member is used after
// processEvent.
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
