/** @file EventDispatcherTest.cpp Hover, press, click, drag, focus and key-repeat sequences through the dispatcher. */
#include "GuiTestSupport.h"

#include "core/config/CoreCVars.h"
#include "gui/GuiInput.h"

using namespace guitest;

namespace {

/// Two side-by-side elements A (left half) and B (right half) in a root panel.
class EventDispatcherTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        root = panel("root");
        a = panel("A");
        b = panel("B");
        root->addChild(a);
        root->addChild(b);
        place(root, 0, 0, 1, 1);
        place(a, 0, 0, 0.5f, 1);
        place(b, 0.5f, 0, 0.5f, 1);
        uint16_t counter = 0;
        root->assignZOrder(counter);
        targets.root = root;
        dispatcher = std::make_unique<EventDispatcher>(&targets);
        recA = std::make_unique<Recorder>("A", log);
        recB = std::make_unique<Recorder>("B", log);
        listen(a, recA.get());
        listen(b, recB.get());
    }
    void TearDown() override
    {
        // The dispatcher may still hold A or B as pressed, hovered or focused target when a test
        // ends, so it goes before the base fixture is taken down.
        dispatcher.reset();
        GuiFixture::TearDown();
    }
    static void listen(GuiElement* e, Recorder* r)
    {
        // The recorder joins two chains: the mouse chain brings entered, exited, pressed, clicked
        // and released, the motion chain brings moved and dragged. The cast picks one addListener
        // overload, as a Recorder is also an ActionListener.
        e->addListener(static_cast<MouseListener*>(r));
        e->addMotionListener(r);
    }
    /// Sends one mouse event at x (y is 0.5); answers the consumed flag.
    bool send(int32_t id, float x, int32_t clicks = 1)
    {
        // A plain move carries -1 as both button and parameter. Every other id is sent with button
        // 0 and the click count as parameter.
        MouseEvent e(id, id == GE_MOUSE_MOVED ? -1 : 0);
        e.position[0] = x;
        e.position[1] = 0.5f;
        e.parameter = id == GE_MOUSE_MOVED ? -1 : clicks;
        return dispatcher->dispatchEvent(e);
    }
    // Joins the entries with single spaces and empties the log, so each call answers only for what
    // was sent since the previous one.
    std::string heard()
    {
        std::string all;
        for (const auto& l : log) all += (all.empty() ? "" : " ") + l;
        log.clear();
        return all;
    }

    TestPanel* root = nullptr;
    TestPanel* a = nullptr;
    TestPanel* b = nullptr;
    TreeTargets targets;
    std::unique_ptr<EventDispatcher> dispatcher;
    // The recorders write into this vector. It is declared before them because members are
    // destroyed in reverse order, so it outlives both.
    std::vector<std::string> log;
    std::unique_ptr<Recorder> recA, recB;
};

// The middle of A (0 to 0.5), the middle of B (0.5 to 1), and a point beyond the root panel, which
// ends at 1.
const float kA = 0.25f, kB = 0.75f, kNowhere = 1.5f;

}  // namespace

TEST_F(EventDispatcherTest, MouseSequencesReachTheRightElementsInOrder)
{
    // A press or release also updates the hover, so rows without a move still begin with
    // A:entered. While a press on A is held, a move onto B becomes a drag for A, and B:entered
    // waits for the release. That release goes to A, the pressed element, and makes no click
    // because it happens over B.
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, float>> steps;
        const char* expected;
    } cases[] = {
        {"hover across", {{GE_MOUSE_MOVED, kA}, {GE_MOUSE_MOVED, kB}, {GE_MOUSE_MOVED, kNowhere}},
         "A:entered A:moved A:exited B:entered B:moved B:exited"},
        {"click on A", {{GE_MOUSE_PRESSED, kA}, {GE_MOUSE_RELEASED, kA}},
         "A:entered A:pressed A:clicked A:released"},
        {"press A, drag onto B, release on B",
         {{GE_MOUSE_PRESSED, kA}, {GE_MOUSE_MOVED, kB}, {GE_MOUSE_DRAGGED, kB}, {GE_MOUSE_RELEASED, kB}},
         "A:entered A:pressed A:exited A:dragged16 A:dragged16 B:entered A:released"},
        {"press on A, release nowhere", {{GE_MOUSE_PRESSED, kA}, {GE_MOUSE_RELEASED, kNowhere}},
         "A:entered A:pressed A:exited A:released"},
        {"press nowhere, release on A", {{GE_MOUSE_PRESSED, kNowhere}, {GE_MOUSE_RELEASED, kA}}, "A:entered"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Hover, press and focus live in the dispatcher, so each row needs a new one. "click on
        // A", for example, ends with A hovered, and the next row would then miss its leading
        // A:entered.
        dispatcher = std::make_unique<EventDispatcher>(&targets);
        log.clear();
        for (const auto& [id, x] : c.steps) send(id, x);
        EXPECT_EQ(heard(), c.expected);
    }
}

TEST_F(EventDispatcherTest, ASecondPressOfADoubleClickHoldsNoDrag)
{
    send(GE_MOUSE_PRESSED, kA, 2);
    EXPECT_FALSE(dispatcher->isPressHeld());
    // With no press held this is plain hovering: A is left, B is entered and hears the move at
    // once. After a press with click count 1 the same move would give A:exited A:dragged16
    // instead.
    send(GE_MOUSE_MOVED, kB);
    EXPECT_EQ(heard(), "A:entered A:pressed A:exited B:entered B:moved");
}

TEST_F(EventDispatcherTest, ConsumedFlagsTellTheShellWhatTheGuiTook)
{
    EXPECT_TRUE(send(GE_MOUSE_MOVED, kA));
    EXPECT_FALSE(send(GE_MOUSE_MOVED, kNowhere));
    EXPECT_FALSE(send(GE_MOUSE_PRESSED, kNowhere));
    EXPECT_FALSE(send(GE_MOUSE_RELEASED, kNowhere));
    // The move to kNowhere that follows is the one refused above. It now answers true because A
    // holds the press and receives it as a drag.
    EXPECT_TRUE(send(GE_MOUSE_PRESSED, kA));
    EXPECT_TRUE(send(GE_MOUSE_MOVED, kNowhere));  // a drag away from the pressed element
    GuiEvent other(GE_ACTION_PERFORMED);
    EXPECT_FALSE(dispatcher->dispatchEvent(other));
}

TEST_F(EventDispatcherTest, DestroyingThePressedElementInsideItsHandlerIsSafe)
{
    // The recorder logs its entry before it calls the hook, so log.back() names the callback that
    // is running. A is therefore destroyed in the middle of its own press and not already at
    // A:entered.
    recA->hook = [&]() {
        if (!log.empty() && log.back() == "A:pressed") registry->destroyElement(a);
    };
    send(GE_MOUSE_PRESSED, kA);
    EXPECT_EQ(dispatcher->getPressedTarget(), nullptr);
    EXPECT_EQ(dispatcher->getKeyFocus(), nullptr);
    EXPECT_EQ(dispatcher->getMouseOverTarget(), nullptr);
    EXPECT_EQ(registry->getPendingCount(), 0u);  // deleted once the event was done
    // The rest of the gesture must find no trace of A: it gets no exited, dragged or released. B
    // is entered but hears no move, since the button went down on A.
    send(GE_MOUSE_MOVED, kB);
    send(GE_MOUSE_RELEASED, kB);
    EXPECT_EQ(heard(), "A:entered A:pressed B:entered");
}

TEST_F(EventDispatcherTest, DestroyingAnElementBetweenEventsClearsTheDispatcher)
{
    send(GE_MOUSE_PRESSED, kA);
    ASSERT_EQ(dispatcher->getPressedTarget(), static_cast<EventTarget*>(a));
    // No flush follows here. The dispatcher's pointers must be null as soon as destroyElement
    // returns, and the release sent afterwards must cope with having no pressed element.
    registry->destroyElement(a);
    EXPECT_EQ(dispatcher->getPressedTarget(), nullptr);
    EXPECT_EQ(dispatcher->getMouseOverTarget(), nullptr);
    send(GE_MOUSE_RELEASED, kA);
}

namespace {

/// Accepts the key focus and records focus changes.
class FocusPanel : public TestPanel {
public:
    FocusPanel(const std::string& name, std::vector<std::string>& log) : TestPanel(name), m_log(log) {}
    bool acceptsKeyFocus() const override { return accepts; }
    void keyFocusChanged(bool lost) override { m_log.push_back(getName() + (lost ? ":lost" : ":gained")); }
    void processEvent(GuiEvent& event) override
    {
        // asKey() gives null for other events, which go straight to the base class. A key entry
        // reads name, id and time, as in "F:key2500@0" for a typed event whose time was left at 0.
        if (KeyEvent* k = event.asKey()) {
            m_log.push_back(getName() + ":key" + std::to_string(k->id) + "@" + std::to_string(event.time));
            event.consumed = takes;
        }
        TestPanel::processEvent(event);
    }
    // The dispatcher asks for this again when a key arrives: once it is false, keys are refused
    // even though the panel is still the focus.
    bool accepts = true;
    // The answer given in event.consumed for key events. The panel logs the key either way.
    bool takes = true;

private:
    std::vector<std::string>& m_log;
};

}  // namespace

TEST_F(EventDispatcherTest, FocusChangesNotifyOnlyBelowTheCommonAncestor)
{
    FocusPanel x("X", log), y("Y", log), inner("Y/inner", log);
    a->addChild(&x);
    a->addChild(&y);
    y.addChild(&inner);
    dispatcher->setKeyFocus(&x);
    EXPECT_EQ(heard(), "X:gained");
    // Losses are reported before gains, and gains climb from the new focus upwards: first Y/inner,
    // then Y.
    dispatcher->setKeyFocus(&inner);  // the common ancestor A hears nothing
    EXPECT_EQ(heard(), "X:lost Y/inner:gained Y:gained");
    // Setting the focus to its present holder is no change, so no lost and gained pair is sent.
    dispatcher->setKeyFocus(&inner);
    EXPECT_EQ(heard(), "");
    dispatcher->setKeyFocus(&x);  // from the ancestor down to the old focus
    EXPECT_EQ(heard(), "Y:lost Y/inner:lost X:gained");
    dispatcher->setKeyFocus(nullptr);
    EXPECT_EQ(heard(), "X:lost");  // the panels above it take no notice
    // X and Y are locals while A belongs to the fixture, so they are taken out of A by name before
    // they go out of scope.
    a->removeChild("X");
    a->removeChild("Y");
}

TEST_F(EventDispatcherTest, PressesMoveTheFocusAndEmptySpaceClearsIt)
{
    send(GE_MOUSE_PRESSED, kA);
    // The press itself moves the focus; no release or click has been sent yet.
    EXPECT_EQ(dispatcher->getKeyFocus(), static_cast<EventTarget*>(a));
    send(GE_MOUSE_RELEASED, kA);
    send(GE_MOUSE_PRESSED, kNowhere);
    EXPECT_EQ(dispatcher->getKeyFocus(), nullptr);
}

TEST_F(EventDispatcherTest, HeldKeysRepeatAfterTheDelaysAndTypedFollowsTheRelease)
{
    // The delivery times expected below follow from these two delays, so a changed default stops
    // the test here instead of failing later with puzzling numbers.
    ASSERT_EQ(cvars::g_delayKeyRepeat->getInt(), 400);
    ASSERT_EQ(cvars::g_delayKey->getInt(), 100);
    FocusPanel focus("F", log);
    dispatcher->setKeyFocus(&focus);
    log.clear();
    const uint32_t start = host.now;
    std::vector<uint32_t> deliveredAt;
    for (uint32_t t = 0; t <= 1000; t += 100) {
        // A delay must be exceeded, not just reached. At 400 the key has waited exactly 400 ms and
        // is held back, so the first repeat comes at 500. 600 is exactly 100 ms later and is held
        // back too, which leaves 700 and then 900.
        host.now = start + t;
        KeyEvent held(GE_KEY_PRESSED, 30);
        held.time = static_cast<int32_t>(t);
        if (dispatcher->dispatchEvent(held)) deliveredAt.push_back(t);
    }
    EXPECT_EQ(deliveredAt, (std::vector<uint32_t>{0, 500, 700, 900}));
    log.clear();
    KeyEvent released(GE_KEY_RELEASED, 30), typed(GE_KEY_TYPED, 30);
    // The release is not handed to the focus; F hears just the typed event. It does end the hold:
    // the clock still stands at 1000, only 100 ms after the last delivery, yet the next press of
    // key 30 goes through.
    EXPECT_FALSE(dispatcher->dispatchEvent(released));
    EXPECT_TRUE(dispatcher->dispatchEvent(typed));
    EXPECT_EQ(heard(), "F:key2500@0");
    KeyEvent again(GE_KEY_PRESSED, 30);  // a new press is delivered at once
    EXPECT_TRUE(dispatcher->dispatchEvent(again));

    focus.accepts = false;
    // Key 31 has not been held before, so no repeat delay is involved; it is refused because the
    // focus no longer accepts keys.
    KeyEvent other(GE_KEY_PRESSED, 31);
    EXPECT_FALSE(dispatcher->dispatchEvent(other));

    const int32_t badCodes[] = {-1, 256, 100000};
    for (int32_t code : badCodes) {
        KeyEvent bad(GE_KEY_PRESSED, code);
        EXPECT_FALSE(dispatcher->dispatchEvent(bad)) << code;
    }
    // The panel is a local and the dispatcher lives until TearDown, so the focus is given up
    // before the panel is destroyed.
    dispatcher->setKeyFocus(nullptr);
}

namespace {

InputRecord mouseRecord(int32_t id, float xPixels, int32_t clicks)
{
    InputRecord r;
    r.id = id;
    r.button = id == GE_MOUSE_MOVED || id == GE_MOUSE_WHEEL ? -1 : 0;
    r.x = xPixels;
    // The middle of the 768-pixel screen height used by the tests, which becomes 0.5.
    r.y = 384;
    r.clickCount = clicks;
    return r;
}

}  // namespace

TEST_F(EventDispatcherTest, TheShellsStreamMakesClicksDragsAndDoubleClicks)
{
    // A 1024 × 768 screen: A is x < 512, B beyond.
    MouseEvent m = makeMouseEvent(mouseRecord(GE_MOUSE_PRESSED, 256, 1), 1024, 768);
    EXPECT_FLOAT_EQ(m.position[0], 0.25f);
    EXPECT_FLOAT_EQ(m.position[1], 0.5f);
    EXPECT_EQ(m.button, 0);

    GuiPressable pressable("A", a);
    Recorder actions("act", log);
    a->addListener(static_cast<ActionListener*>(&actions));
    const struct {
        int32_t id;
        float x;
        int32_t clicks;
    } doubleClick[] = {
        {GE_MOUSE_MOVED, 256, -1},   {GE_MOUSE_PRESSED, 256, 1}, {GE_MOUSE_MOVED, 256, -1},
        {GE_MOUSE_RELEASED, 256, 1}, {GE_MOUSE_PRESSED, 256, 2}, {GE_MOUSE_RELEASED, 256, 2},
    };
    // A double click yields three actions: one from the first click, one from the second press
    // itself and one from the second click. A's recorder joined the chain in SetUp, ahead of the
    // pressable, so its entry precedes each action.
    for (const auto& s : doubleClick) dispatchInput(*dispatcher, mouseRecord(s.id, s.x, s.clicks), 1024, 768);
    EXPECT_EQ(heard(),
              "A:entered A:moved A:pressed A:moved A:clicked act:action(A,0) A:released "
              "A:pressed act:action(A,0) A:clicked act:action(A,0) A:released");

    // Held past the drag threshold the shell sends 507 frames; moved onto B they drag A.
    const struct {
        int32_t id;
        float x;
        int32_t clicks;
    } drag[] = {
        {GE_MOUSE_PRESSED, 256, 1}, {GE_MOUSE_MOVED, 300, -1},  {GE_MOUSE_DRAGGED, 600, -1},
        {GE_MOUSE_MOVED, 600, -1},  {GE_MOUSE_RELEASED, 600, 1},
    };
    // Pixel 300 is still on A, so that move is an ordinary one despite the held press; 600 lies on
    // B and drags. A is still hovered from the double click, hence no A:entered. No click comes of
    // it, so no action either.
    for (const auto& s : drag) dispatchInput(*dispatcher, mouseRecord(s.id, s.x, s.clicks), 1024, 768);
    EXPECT_EQ(heard(), "A:pressed A:moved A:exited A:dragged16 A:dragged16 B:entered A:released");
    // The release over B still reaches A, which is what lets the pressable come up again.
    EXPECT_FALSE(pressable.isPressed());
}

TEST_F(EventDispatcherTest, AKeyTheFocusTookStaysWithItBetweenRepeatsAndWhenLetGo)
{
    FocusPanel focus("F", log);
    dispatcher->setKeyFocus(&focus);
    const uint32_t start = host.now;
    // Per focus: whether it takes the key, and so whether the held frames and the release are
    // kept from what lies behind the interface (the map's camera pans on them).
    for (const bool takes : {true, false}) {
        focus.takes = takes;
        // The frames run from 0 to 198 ms, all below the 400 ms delay, so F is handed just the
        // first one. The later ones must repeat the consumed answer F gave to that first press.
        for (uint32_t t = 0; t <= 200; t += 33) {
            host.now = start + t;
            KeyEvent held(GE_KEY_PRESSED, 32);
            dispatcher->dispatchEvent(held);
            EXPECT_EQ(held.consumed, takes) << takes << " at " << t;
        }
        KeyEvent released(GE_KEY_RELEASED, 32);
        // The return value and the consumed flag are separate answers. With takes set, the release
        // returns false because F is not handed it, and still comes back consumed.
        EXPECT_FALSE(dispatcher->dispatchEvent(released));
        EXPECT_EQ(released.consumed, takes) << takes;
        KeyEvent typed(GE_KEY_TYPED, 32);
        dispatcher->dispatchEvent(typed);
        // Once let go the key is nobody's: a release with no press before it goes on.
        KeyEvent stray(GE_KEY_RELEASED, 32);
        dispatcher->dispatchEvent(stray);
        EXPECT_FALSE(stray.consumed) << takes;
    }
    // A press the old focus took is not kept by the next one.
    focus.takes = true;
    KeyEvent pressed(GE_KEY_PRESSED, 33);
    dispatcher->dispatchEvent(pressed);
    FocusPanel other("G", log);
    // G declines keys, so a consumed release could only stem from the press F took.
    other.takes = false;
    dispatcher->setKeyFocus(&other);
    KeyEvent released(GE_KEY_RELEASED, 33);
    dispatcher->dispatchEvent(released);
    EXPECT_FALSE(released.consumed);
    dispatcher->setKeyFocus(nullptr);
}

TEST_F(EventDispatcherTest, AKeyHeldOverFramesRepeatsAsTheShellStreamsIt)
{
    FocusPanel focus("F", log);
    dispatcher->setKeyFocus(&focus);
    log.clear();
    const uint32_t start = host.now;
    int delivered = 0;
    // 2501 every 33 ms frame for 600 ms, then the release and the typed event.
    for (uint32_t t = 0; t <= 600; t += 33) {
        host.now = start + t;
        InputRecord r;
        r.id = GE_KEY_PRESSED;
        r.keyCode = 57;
        r.time = t == 0 ? 0 : 33;
        // Repeats can fall only on frames. The first beyond 400 ms is 13 × 33 = 429; 528 is 99 ms
        // after it and too early, so 561 is next. The loop ends at 594, before another is due.
        delivered += dispatchInput(*dispatcher, r, 1024, 768) ? 1 : 0;
    }
    EXPECT_EQ(delivered, 3);  // at 0, past 400 ms (429) and past 100 ms more (561)
    InputRecord up;
    up.id = GE_KEY_RELEASED;
    up.keyCode = 57;
    EXPECT_FALSE(dispatchInput(*dispatcher, up, 1024, 768));
    up.id = GE_KEY_TYPED;
    EXPECT_TRUE(dispatchInput(*dispatcher, up, 1024, 768));
    InputRecord other;
    other.id = GE_ACTION_PERFORMED;
    EXPECT_FALSE(dispatchInput(*dispatcher, other, 1024, 768));
    dispatcher->setKeyFocus(nullptr);
}
