/** @file EventListenersTest.cpp Listener chains and multicasters, removal while they run, and pressables. */
#include "GuiTestSupport.h"

using namespace guitest;

namespace {

class EventListenersTest : public GuiFixture {};

// Leaves the log as it is, so callers clear it themselves before the next round.
std::string joined(const std::vector<std::string>& log)
{
    std::string all;
    for (const auto& l : log) all += (all.empty() ? "" : " ") + l;
    return all;
}

// Hands the click straight to the element without a dispatcher, so no entered, pressed or released
// surrounds it in the log.
void click(GuiElement* e)
{
    MouseEvent m(GE_MOUSE_CLICKED, 0);
    m.parameter = 1;
    e->processEvent(m);
}

}  // namespace

TEST_F(EventListenersTest, ChainsKeepOrderAndIgnoreRepeats)
{
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log), c("c", log), stranger("x", log);
    // A chain holds a listener at most once. Adding a twice therefore keeps one entry, and a
    // single removal empties the chain. Removing one that was not added changes nothing.
    const struct {
        const char* what;
        std::vector<Recorder*> add;
        std::vector<Recorder*> remove;
        const char* heard;
    } cases[] = {
        {"one", {&a}, {}, "a:clicked"},
        {"added twice", {&a, &a}, {}, "a:clicked"},
        {"twice then removed once", {&a, &a}, {&a}, ""},
        {"three in order", {&a, &b, &c}, {}, "a:clicked b:clicked c:clicked"},
        {"middle removed", {&a, &b, &c}, {&b}, "a:clicked c:clicked"},
        {"first removed", {&a, &b, &c}, {&a}, "b:clicked c:clicked"},
        {"last removed", {&a, &b, &c}, {&c}, "a:clicked b:clicked"},
        {"stranger removed", {&a, &b}, {&stranger}, "a:clicked b:clicked"},
        {"all removed", {&a, &b, &c}, {&c, &a, &b}, ""},
        {"re-added after removal", {&a, &b}, {&a}, "b:clicked"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own element and so starts with an empty chain, while the four
        // recorders are shared by all rows.
        TestElement* e = element("e" + std::to_string(n++));
        for (Recorder* r : c.add) e->addListener(static_cast<MouseListener*>(r));
        for (Recorder* r : c.remove) e->removeListener(static_cast<MouseListener*>(r));
        log.clear();
        click(e);
        EXPECT_EQ(joined(log), c.heard);
        registry->destroyElement(e);
    }
    // Several rows destroy their element with listeners still attached. Once the pending deletes
    // have run, no recorder may list a target any more.
    registry->flushPendingDeletes();
    for (Recorder* r : {&a, &b, &c, &stranger}) EXPECT_TRUE(r->getTargets().empty());
}

TEST_F(EventListenersTest, MulticasterAddAndRemoveFollowTheChainRules)
{
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log), c("c", log);
    // With a null side, or the same listener on both, no node is made: the listener itself is the
    // whole chain.
    EXPECT_EQ(EventMulticaster::add(nullptr, &a), &a);
    EXPECT_EQ(EventMulticaster::add(&a, nullptr), &a);
    EXPECT_EQ(EventMulticaster::add(&a, &a), &a);
    EventListener* ab = EventMulticaster::add(&a, &b);
    ASSERT_TRUE(ab->isMulticaster());
    EXPECT_EQ(EventMulticaster::add(ab, &a), ab);
    // The order of the arguments does not matter here: b is already inside ab, so ab comes back as
    // it is.
    EXPECT_EQ(EventMulticaster::add(&b, ab), ab);
    EventListener* abc = EventMulticaster::add(ab, &c);
    EXPECT_TRUE(EventMulticaster::contains(abc->asMulticaster(), &a));
    EXPECT_TRUE(EventMulticaster::contains(abc->asMulticaster(), &c));
    EventListener* bc = EventMulticaster::remove(abc, &a);  // abc and ab are taken out and deleted
    ASSERT_NE(bc->asMulticaster(), nullptr);
    // Taking a out of the pair (a, b) leaves plain b, which is then joined with c. From here on ab
    // and abc must not be used.
    EXPECT_EQ(bc->asMulticaster()->a, &b);
    EXPECT_EQ(bc->asMulticaster()->b, &c);
    // This chain belongs to no element, so the test frees its node itself. The recorders are
    // locals and are not deleted with it.
    EventMulticaster::deleteNodes(bc);
    EventListener* left = EventMulticaster::add(&b, &c);
    EXPECT_EQ(EventMulticaster::remove(left, &a), left);  // absent: unchanged
    EXPECT_EQ(EventMulticaster::remove(&a, &a), nullptr);
    EXPECT_EQ(EventMulticaster::remove(&b, &a), &b);
    // Removing one half of a pair gives back the other listener itself, not a node around it, so
    // nothing is left to free.
    EventListener* rest = EventMulticaster::remove(left, &c);
    EXPECT_EQ(rest, &b);
}

TEST_F(EventListenersTest, MotionKeyAndActionChainsShareOneMulticaster)
{
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log);
    TestElement* e = element("e");
    e->addMotionListener(&a);
    e->addMotionListener(&b);
    e->addListener(static_cast<ActionListener*>(&a));
    e->addListener(static_cast<ActionListener*>(&b));
    MouseEvent moved(GE_MOUSE_MOVED), dragged(GE_MOUSE_DRAGGED);
    ActionEvent action;
    action.command = "go";
    e->processEvent(moved);
    e->processEvent(dragged);
    e->processEvent(action);
    EXPECT_EQ(joined(log), "a:moved b:moved a:dragged b:dragged a:action(go,0) b:action(go,0)");
    // A move that finds a motion chain is consumed. An action is not, although both listeners
    // heard it.
    EXPECT_TRUE(moved.consumed);
    EXPECT_FALSE(action.consumed);

    TestElement* quiet = element("quiet");
    MouseEvent unheard(GE_MOUSE_MOVED);
    quiet->processEvent(unheard);
    EXPECT_FALSE(unheard.consumed);  // no motion chain: dropped, not consumed
}

TEST_F(EventListenersTest, ListenersRemovedOrDestroyedWhileTheChainRunsAreSkippedSafely)
{
    // A victim later in the chain than the actor is already skipped in the running click. One that
    // has had its turn, the actor included, is missing only from the second click. In either case
    // the remaining listeners are still called.
    const struct {
        const char* what;
        int actor;      // whose handler acts
        int victim;     // who is removed or destroyed
        bool destroy;   // delete the victim instead of removing it
        const char* first;
        const char* second;
    } cases[] = {
        {"first removes the second", 0, 1, false, "0:clicked 2:clicked", "0:clicked 2:clicked"},
        {"first removes itself", 0, 0, false, "0:clicked 1:clicked 2:clicked", "1:clicked 2:clicked"},
        {"second destroys the third", 1, 2, true, "0:clicked 1:clicked", "0:clicked 1:clicked"},
        {"second destroys itself", 1, 1, true, "0:clicked 1:clicked 2:clicked", "0:clicked 2:clicked"},
        {"last removes the first", 2, 0, false, "0:clicked 1:clicked 2:clicked", "1:clicked 2:clicked"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        std::unique_ptr<Recorder> r[3];
        for (int i = 0; i < 3; ++i) r[i] = std::make_unique<Recorder>(std::to_string(i), log);
        TestElement* e = element("e" + std::to_string(n++));
        for (auto& l : r) e->addListener(static_cast<MouseListener*>(l.get()));
        bool done = false;
        r[c.actor]->hook = [&, victim = c.victim, destroy = c.destroy]() {
            if (done) return;
            // Set before the victim goes: when the second destroys itself, the reset deletes the
            // recorder whose hook is running, so nothing captured is used after it. The flag also
            // keeps the second click from acting again.
            done = true;
            if (destroy)
                r[victim].reset();
            else
                e->removeListener(static_cast<MouseListener*>(r[victim].get()));
        };
        click(e);
        EXPECT_EQ(joined(log), c.first);
        log.clear();
        click(e);
        EXPECT_EQ(joined(log), c.second);
        registry->destroyElement(e);
    }
}

TEST_F(EventListenersTest, PressablesTurnClicksIntoActions)
{
    std::vector<std::string> log;
    Recorder actions("act", log);
    TestElement* e = element("fire");
    GuiPressable pressable("fire", e);
    e->addListener(static_cast<ActionListener*>(&actions));

    // The press with click count 1 sets the pressed state. The one with count 2 fires an action at
    // once and leaves the state unset. Clicks fire too, also for button 1, which makes four
    // actions in all.
    const struct {
        int32_t id, button, clicks;
        bool pressedAfter;
    } doubleClick[] = {
        {GE_MOUSE_PRESSED, 0, 1, true},   {GE_MOUSE_RELEASED, 0, 1, false}, {GE_MOUSE_CLICKED, 0, 1, false},
        {GE_MOUSE_PRESSED, 0, 2, false},  {GE_MOUSE_RELEASED, 0, 2, false}, {GE_MOUSE_CLICKED, 0, 2, false},
        {GE_MOUSE_CLICKED, 1, 1, false},
    };
    for (const auto& s : doubleClick) {
        MouseEvent m(s.id, s.button);
        m.parameter = s.clicks;
        e->processEvent(m);
        EXPECT_EQ(pressable.isPressed(), s.pressedAfter) << s.id << " " << s.clicks;
    }
    EXPECT_EQ(joined(log), "act:action(fire,0) act:action(fire,0) act:action(fire,0) act:action(fire,1)");

    e->setEnabled(false);
    log.clear();
    // Called directly, so the silence cannot be put down to a disabled element ignoring mouse
    // events.
    pressable.fireAction(0, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventListenersTest, APressableOutlivingItsElementForgetsIt)
{
    TestElement* e = element("e");
    auto pressable = std::make_unique<GuiPressable>("e", e);
    registry->destroyElement(e);
    registry->flushPendingDeletes();
    EXPECT_EQ(pressable->getElement(), nullptr);
    // With its element gone the pressable has nothing to fire through. Both this call and the
    // destructor after it must manage with the null element.
    pressable->fireAction(0, 1);
    pressable.reset();
}

namespace {

/// Notes its number when clicked.
struct NumberedListener : MouseListener {
    int number = 0;
    std::vector<int>* heard = nullptr;
    // heard is used unchecked, so it must be set before the listener can be clicked.
    void mouseClicked(MouseEvent&) override { heard->push_back(number); }
    void mouseEntered(MouseEvent&) override {}
    void mouseExited(MouseEvent&) override {}
    void mousePressed(MouseEvent&) override {}
    void mouseReleased(MouseEvent&) override {}
};

}  // namespace

// Every check box joins the overlay manager's key chain, so a chain can be as long as the widgets
// of all overlays: calling, searching, collecting and deleting it used to recurse once per member.
TEST_F(EventListenersTest, ALongChainIsCalledInOrderAndShrinksAnywhereWithoutDeepeningTheStack)
{
    constexpr int kCount = 200000;
    // Sized once and not grown afterwards, because the chain keeps the addresses of these
    // elements.
    std::vector<NumberedListener> listeners(kCount);
    std::vector<int> heard;
    TestElement* e = element("long");
    for (int i = 0; i < kCount; ++i) {
        listeners[size_t(i)].number = i;
        listeners[size_t(i)].heard = &heard;
        e->addListener(&listeners[size_t(i)]);
    }
    e->addListener(&listeners[7]);  // a repeat changes nothing
    click(e);
    ASSERT_EQ(heard.size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(heard[size_t(i)], i);
    std::vector<EventListener*> collected;
    EventMulticaster::collectListeners(e->mouseListeners().head(), collected);
    EXPECT_EQ(collected.size(), size_t(kCount));
    EXPECT_TRUE(e->mouseListeners().contains(&listeners[0]));

    // The first, the last, and every third in between go; the rest keep their order.
    std::vector<int> kept;
    // Of 200000 listeners, 66667 have i % 3 == 1, the last one (199999) among them. With number 0
    // that removes 66668 and keeps 133332, beginning 2, 3, 5, 6.
    for (int i = 0; i < kCount; ++i) {
        if (i == 0 || i == kCount - 1 || i % 3 == 1)
            e->removeListener(&listeners[size_t(i)]);
        else
            kept.push_back(i);
    }
    EXPECT_FALSE(e->mouseListeners().contains(&listeners[0]));
    heard.clear();
    click(e);
    EXPECT_EQ(heard, kept);
    // Down to one listener and back.
    for (int i : kept)
        if (i != kept.back()) e->removeListener(&listeners[size_t(i)]);
    // A listener that returns joins at the end and does not regain its old place, so 0 is heard
    // after 199998.
    e->addListener(&listeners[0]);
    heard.clear();
    click(e);
    EXPECT_EQ(heard, (std::vector<int>{kept.back(), 0}));
    registry->destroyElement(e);
    registry->flushPendingDeletes();
    EXPECT_TRUE(listeners[0].getTargets().empty());
}
