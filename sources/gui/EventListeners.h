/** @file EventListeners.h Listener and target interfaces of the GUI, and the chains that join them. */
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gui/GuiEvents.h"

namespace gui_elements {

class EventTarget;
class GuiElement;

/**
 * Base of every listener. It remembers the targets it was added to (one entry per
 * chain it sits in), and both sides keep that relation true: a listener's destruction
 * takes it out of every target's chains, a target's destruction takes itself out of
 * the set of every listener it holds. So neither ever calls the other once it is gone.
 *
 * All listener interfaces derive from it virtually, so an object that is several kinds
 * of listener has one identity in the chains.
 */
class EventListener {
public:
    EventListener() = default;
    EventListener(const EventListener&) {}  ///< a copy sits in no chain
    EventListener& operator=(const EventListener&) { return *this; }
    virtual ~EventListener();
    virtual bool isMulticaster() const { return false; }
    /// This listener as a multicaster, or null.
    virtual class EventMulticaster* asMulticaster() { return nullptr; }
    const EventMulticaster* asMulticaster() const { return const_cast<EventListener*>(this)->asMulticaster(); }
    /// Told after a target holding this listener was destroyed and has let it go.
    virtual void targetDestroyed(EventTarget* target) {}

    /// Targets in whose chains this listener sits (a target twice when in two of its chains).
    const std::vector<EventTarget*>& getTargets() const { return m_targets; }

private:
    friend class ListenerChain;
    std::vector<EventTarget*> m_targets;
};

class ActionListener : public virtual EventListener {
public:
    /// A list box calls its listeners with no event after each layout, so the event may be null.
    virtual void actionPerformed(ActionEvent* event) = 0;
};

class MouseListener : public virtual EventListener {
public:
    virtual void mouseClicked(MouseEvent& event) = 0;
    virtual void mouseEntered(MouseEvent& event) = 0;
    virtual void mouseExited(MouseEvent& event) = 0;
    virtual void mousePressed(MouseEvent& event) = 0;
    virtual void mouseReleased(MouseEvent& event) = 0;
    virtual void mouseDragEntered(MouseEvent& event) {}
    virtual void mouseDragExited(MouseEvent& event) {}
    virtual void mouseDropped(MouseEvent& event) {}
};

class MouseMotionListener : public virtual EventListener {
public:
    virtual void mouseMoved(MouseEvent& event) = 0;
    virtual void mouseDragged(MouseEvent& event) = 0;
    virtual void mouseDraggedOver(MouseEvent& event) {}
};

class KeyListener : public virtual EventListener {
public:
    virtual void keyTyped(KeyEvent& event) = 0;
    virtual void keyPressed(KeyEvent& event) = 0;
    virtual void keyReleased(KeyEvent& event) = 0;
};

class ScrollListener : public virtual EventListener {
public:
    virtual void scrollChanged(ScrollEvent& event) = 0;
};

/// Told which button closed a modal dialog.
class CDlgListener {
public:
    virtual ~CDlgListener() = default;
    virtual void onDialogClosed(const std::string& buttonName) = 0;
};

/// Lets an element show its own tool tip instead of the standard one.
class ToolTipListener {
public:
    virtual ~ToolTipListener() = default;
    /// The element to show for owner instead of the standard tool tip, or null.
    virtual GuiElement* getToolTipElement(GuiElement* owner) = 0;
    virtual void onToolTipHidden(GuiElement* owner, GuiElement* shownToolTip) = 0;
};

/// Called once per GUI frame with the tick count in seconds.
class FrameListener {
public:
    virtual ~FrameListener() = default;
    virtual void frameStarted(float timeSeconds) = 0;
};

/**
 * A chain of listeners of one kind: empty, one listener, or multicasters, each holding the chain
 * before it and the listener added after it (calls go in the order listeners were added).
 * Adding a listener twice has no effect; removing one that is absent changes nothing.
 * Every membership is mirrored in the listener's target set.
 *
 * A chain may hold any number of listeners (every check box of every overlay joins the overlay
 * manager's): adding, finding and removing one take constant time, and no walk of the chain
 * (calling it, collecting or deleting it) deepens the stack with its length.
 */
class EventMulticaster;

class ListenerChain {
public:
    ListenerChain() = default;
    ListenerChain(const ListenerChain&) = delete;
    ListenerChain& operator=(const ListenerChain&) = delete;
    ~ListenerChain();

    void add(EventTarget* owner, EventListener* listener);
    void remove(EventTarget* owner, EventListener* listener);
    bool contains(const EventListener* listener) const { return m_members.count(listener) != 0; }
    /// Lets every listener go (the owner is being destroyed) and answers them, each once.
    std::vector<EventListener*> releaseAll(EventTarget* owner);

    EventListener* head() const { return m_head; }
    bool empty() const { return m_head == nullptr; }
    size_t size() const { return m_members.size(); }

private:
    EventListener* m_head = nullptr;
    std::unordered_set<const EventListener*> m_members;
    /// For each listener but the first: the multicaster that holds it second.
    std::unordered_map<const EventListener*, EventMulticaster*> m_holder;
    /// For each multicaster but the head: the one that holds it first.
    std::unordered_map<const EventMulticaster*, EventMulticaster*> m_above;
    EventMulticaster* m_lowest = nullptr;  ///< the multicaster holding the first listener first
};

/**
 * Joins two chains of any listener kind and passes every operation to a, then to b
 * (the three drag operations of mouse listeners are not passed on).
 *
 * A listener may be removed, or destroyed, from inside a handler that a multicaster is
 * running: nodes taken out of a chain then wait until the outermost forwarding call
 * returns, and they forget the removed listener at once, so it is not called again.
 */
class EventMulticaster : public MouseListener,
                         public MouseMotionListener,
                         public KeyListener,
                         public ActionListener,
                         public ScrollListener {
public:
    EventMulticaster(EventListener* a_, EventListener* b_) : a(a_), b(b_) {}
    bool isMulticaster() const override { return true; }
    EventMulticaster* asMulticaster() override { return this; }

    static EventListener* add(EventListener* a, EventListener* b);
    /// The chain without listener; every node taken out is deleted (or retired while forwarding).
    static EventListener* remove(EventListener* chain, EventListener* listener);
    static bool contains(const EventMulticaster* multicaster, const EventListener* listener);
    /// True when the chain is the listener or holds it.
    static bool chainContains(const EventListener* chain, const EventListener* listener);
    /// Deletes every multicaster node of a chain (its listeners stay).
    static void deleteNodes(EventListener* chain);
    /// The plain listeners of a chain in calling order.
    static void collectListeners(EventListener* chain, std::vector<EventListener*>& out);

    void mouseClicked(MouseEvent& event) override;
    void mouseEntered(MouseEvent& event) override;
    void mouseExited(MouseEvent& event) override;
    void mousePressed(MouseEvent& event) override;
    void mouseReleased(MouseEvent& event) override;
    void mouseMoved(MouseEvent& event) override;
    void mouseDragged(MouseEvent& event) override;
    void mouseDraggedOver(MouseEvent& event) override;
    void keyTyped(KeyEvent& event) override;
    void keyPressed(KeyEvent& event) override;
    void keyReleased(KeyEvent& event) override;
    void actionPerformed(ActionEvent* event) override;
    void scrollChanged(ScrollEvent& event) override;

    EventListener* a;
    EventListener* b;

private:
    friend class ListenerChain;
    static void retire(EventMulticaster* node, const EventListener* removed);
    /// Calls every listener of kind L in the tree, a before b, reading b only once a is done.
    template <class L, class Call>
    void forward(Call call);
};

/**
 * Something events are addressed to. Listener chains live in the faces below; a face
 * lets a listener go through forgetListener. The key-focus operations answer "no" here.
 */
class EventTarget {
public:
    virtual ~EventTarget() = default;
    virtual void processEvent(GuiEvent& event) = 0;
    virtual EventTarget* getParentTarget() const { return nullptr; }
    virtual bool acceptsKeyFocus() const { return false; }
    /// lost = true when the focus leaves this target (or its subtree), false when it arrives.
    virtual void keyFocusChanged(bool lost) {}
    /// Takes the listener out of every chain of this target.
    virtual void forgetListener(EventListener* listener) = 0;
};

/// A target with a place on the screen.
class PositionTarget : public virtual EventTarget {
public:
    virtual float getTargetLeft() const = 0;
    virtual float getTargetTop() const = 0;
};

class MouseTarget : public virtual PositionTarget {
public:
    /// Virtual: widgets made of parts pass their listeners on to the parts.
    virtual void addListener(MouseListener* listener) { m_mouseListeners.add(this, listener); }
    virtual void removeListener(MouseListener* listener) { m_mouseListeners.remove(this, listener); }
    const ListenerChain& mouseListeners() const { return m_mouseListeners; }

protected:
    ListenerChain m_mouseListeners;
};

class MouseMotionTarget : public virtual PositionTarget {
public:
    void addMotionListener(MouseMotionListener* listener) { m_motionListeners.add(this, listener); }
    void removeMotionListener(MouseMotionListener* listener) { m_motionListeners.remove(this, listener); }
    const ListenerChain& motionListeners() const { return m_motionListeners; }
    /// Passes motion ids to the chain; with a chain the event is consumed whatever its id.
    static void processMotionEvent(MouseMotionTarget& target, GuiEvent& event);

protected:
    ListenerChain m_motionListeners;
};

class ActionTarget : public virtual EventTarget {
public:
    virtual void addListener(ActionListener* listener) { m_actionListeners.add(this, listener); }
    virtual void removeListener(ActionListener* listener) { m_actionListeners.remove(this, listener); }
    const ListenerChain& actionListeners() const { return m_actionListeners; }

protected:
    ListenerChain m_actionListeners;
};

class KeyTarget : public virtual EventTarget {
public:
    void addListener(KeyListener* listener) { m_keyListeners.add(this, listener); }
    void removeListener(KeyListener* listener) { m_keyListeners.remove(this, listener); }
    /// Passes key ids to the chain; consuming is left to the listeners.
    static void processKeyEvent(KeyTarget& target, GuiEvent& event);

protected:
    ListenerChain m_keyListeners;
};

class ScrollTarget : public virtual EventTarget {
public:
    void addListener(ScrollListener* listener) { m_scrollListeners.add(this, listener); }
    void removeListener(ScrollListener* listener) { m_scrollListeners.remove(this, listener); }

protected:
    ListenerChain m_scrollListeners;
};

/// Answers the target under a point (relative screen units); the overlay manager is one.
class TargetManager {
public:
    virtual ~TargetManager() = default;
    /// With respectTransparency, event-transparent overlays (and all but an open modal one) are left out.
    virtual EventTarget* getTargetAt(float x, float y, bool respectTransparency) = 0;
};

/**
 * Turns clicks on one element into action events named after the pressable.
 * Widgets override setPressed to show the pressed state.
 */
class GuiPressable : public MouseListener {
public:
    /// Listens to element's mouse events (element may be null: nothing fires then).
    GuiPressable(const std::string& name, GuiElement* element);

    void mouseClicked(MouseEvent& event) override;
    void mouseEntered(MouseEvent& event) override {}
    void mouseExited(MouseEvent& event) override {}
    void mousePressed(MouseEvent& event) override;
    void mouseReleased(MouseEvent& event) override;
    void targetDestroyed(EventTarget* target) override;

    virtual void setPressed(bool pressed) { m_pressed = pressed; }
    /// Sends action 1001 (modifiers = button, parameter = count) to the element's action listeners.
    void fireAction(int32_t button, int32_t clickCount);

    const std::string& getName() const { return m_name; }
    bool isPressed() const { return m_pressed; }
    GuiElement* getElement() const { return m_element; }

private:
    std::string m_name;
    bool m_pressed = false;
    GuiElement* m_element = nullptr;  ///< not owned; cleared when the element is destroyed
};

}  // namespace gui_elements
