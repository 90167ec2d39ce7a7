/** @file ScrollBarTest.cpp Scroll bars: thumb layout, arrows and auto repeat, dragging, paging, the range setters and the wheel. */
#include "WidgetSupport.h"

#include "gui/widgets/ButtonGuiElement.h"
#include "gui/widgets/ScrollBarGuiElement.h"

using namespace guitest;

namespace {

/// The widget managers with a clock the test sets.
class ClockedOverlays : public SizedTextureOverlays {
public:
    uint32_t nowMs() const override { return now; }
    uint32_t now = 1000;
};

/// Writes "position/page/count" for every scroll event.
class ScrollRecorder : public ScrollListener {
public:
    void scrollChanged(ScrollEvent& e) override
    {
        log.push_back(std::to_string(e.scrollPosition) + "/" + std::to_string(e.pageSize) + "/" +
                      std::to_string(e.itemCount));
    }
    std::vector<std::string> log;
};

/// Puts the process-wide thumb limit back when a test ends.
struct ThumbLimitScope {
    float saved = ScrollBarGuiElement::maxProportionalBitLength;
    ~ThumbLimitScope() { ScrollBarGuiElement::maxProportionalBitLength = saved; }
};

class ScrollBarTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // The same managers, with a clock of the test's.
        overlay = OCC::SmartPtr<Overlay>();
        overlays.reset();
        auto clocked = std::make_unique<ClockedOverlays>();
        clock = clocked.get();
        overlays = std::move(clocked);
        overlays->setViewportSize(800, 600);
        overlay = overlays->createOverlay("W");
        overlay->show();
        for (const char* name : {"ArrowT", "ArrowWideT"}) {
            auto* arrow = make<ButtonGuiElement>("Button", name, true);
            arrow->setMetricsMode(GMM_PIXELS);
            arrow->setDimensions(20, 20);
            arrow->setParameter("button_up_material", "grey");
        }
        auto* bit = make<PanelGuiElement>("Panel", "BitT", true);
        bit->setMetricsMode(GMM_PIXELS);
        bit->setDimensions(20, 20);
        bit->setMaterialName("blue");
    }
    ScrollBarGuiElement* bar(const std::string& name, float w, float h, bool withButtons = true)
    {
        auto* b = root<ScrollBarGuiElement>("ScrollBar", name, 0, 0, w, h);
        if (withButtons) {
            b->setParameter("up_button", "ArrowT");
            b->setParameter("down_button", "ArrowT");
        }
        b->setParameter("scroll_bit", "BitT");
        b->setMaterialName("grey");
        b->addListener(static_cast<ScrollListener*>(&scrolls));
        return b;
    }
    static void send(GuiElement* target, int32_t id, float x = 0, float y = 0, int32_t clicks = 1)
    {
        MouseEvent m(id, 0);
        m.parameter = clicks;
        m.position[0] = x;
        m.position[1] = y;
        m.source = static_cast<MouseTarget*>(target);
        target->processEvent(m);
    }
    ClockedOverlays* clock = nullptr;
    ScrollRecorder scrolls;
};

}  // namespace

TEST_F(ScrollBarTest, TheThumbIsPlacedByPositionPageAndSteps)
{
    ThumbLimitScope limit;
    const struct {
        const char* what;
        float w, h;
        float sizeX, sizeY, maxLength;
        uint32_t position, page, steps;
        float left, top, length;  ///< length along the bar
    } cases[] = {
        {"fixed, first position", 20, 200, -1, 20, -1, 0, 1, 10, 0, 20, 20},
        {"fixed, last position", 20, 200, -1, 20, -1, 9, 1, 10, 0, 160, 20},
        {"proportional", 20, 200, -1, -1, -1, 5, 5, 20, 0, 60, 40},
        {"proportional held to the limit", 20, 200, -1, -1, 100, 5, 15, 20, 0, 80, 100},
        {"no steps", 20, 200, -1, -1, -1, 0, 1, 0, 0, 20, 160},
        {"horizontal proportional, last position", 200, 20, -1, -1, -1, 15, 5, 20, 140, 0, 40},
        {"horizontal fixed", 200, 20, 20, -1, -1, 9, 1, 10, 160, 0, 20},
        {"page larger than the list", 20, 200, -1, -1, -1, 0, 8, 4, 0, 20, 320},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollBarGuiElement::maxProportionalBitLength = c.maxLength;
        ScrollBarGuiElement* b = bar("Bar" + std::to_string(n++), c.w, c.h);
        b->setScrollBitSizeX(c.sizeX);
        b->setScrollBitSizeY(c.sizeY);
        b->setScrollRange(c.position, c.page, c.steps);
        GuiElement* bit = b->getScrollBit();
        ASSERT_NE(bit, nullptr);
        EXPECT_FLOAT_EQ(bit->getLeft(), c.left);
        EXPECT_FLOAT_EQ(bit->getTop(), c.top);
        EXPECT_FLOAT_EQ(b->isHorizontal() ? bit->getWidth() : bit->getHeight(), c.length);
        if (!b->isHorizontal()) {
            EXPECT_FLOAT_EQ(b->getUpButton()->getTop(), 0);
            EXPECT_FLOAT_EQ(b->getDownButton()->getTop(), c.h - 20);
        } else {
            EXPECT_FLOAT_EQ(b->getDownButton()->getLeft(), c.w - 20);
        }
    }
    EXPECT_TRUE(scrolls.log.empty()) << "setting the range reports nothing";
}

TEST_F(ScrollBarTest, ArrowsStepOncePerClickAndStopAtTheEnds)
{
    ScrollBarGuiElement* b = bar("Bar", 20, 200);
    b->setScrollRange(0, 4, 6);
    const struct {
        const char* what;
        bool down;
        uint32_t position;
        std::vector<std::string> events;
    } steps[] = {
        {"up at the top", false, 0, {}},
        {"down", true, 1, {"1/4/6"}},
        {"down to the last page", true, 2, {"1/4/6", "2/4/6"}},
        {"down at the last page", true, 2, {"1/4/6", "2/4/6"}},
        {"up", false, 1, {"1/4/6", "2/4/6", "1/4/6"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        send(s.down ? b->getDownButton() : b->getUpButton(), GE_MOUSE_CLICKED);
        EXPECT_EQ(b->getScrollPosition(), s.position);
        EXPECT_EQ(scrolls.log, s.events);
    }
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsAtMostEveryHundredMilliseconds)
{
    ScrollBarGuiElement* b = bar("Bar", 20, 200);
    b->setScrollRange(5, 1, 10);
    b->update();
    send(b->getUpButton(), GE_MOUSE_PRESSED);
    const struct {
        uint32_t advance;
        uint32_t position;
    } frames[] = {{50, 5}, {50, 5}, {1, 4}, {100, 4}, {101, 3}, {101, 2}, {101, 1}, {101, 0}, {101, 0}, {500, 0}};
    for (const auto& f : frames) {
        clock->now += f.advance;
        b->update();
        EXPECT_EQ(b->getScrollPosition(), f.position) << "at " << clock->now;
    }
    EXPECT_EQ(scrolls.log, (std::vector<std::string>{"4/1/10", "3/1/10", "2/1/10", "1/1/10", "0/1/10"}));
    send(b->getUpButton(), GE_MOUSE_RELEASED);
    clock->now += 1000;
    b->update();
    EXPECT_EQ(scrolls.log.size(), 5u);
}

TEST_F(ScrollBarTest, DraggingTheThumbSetsThePositionWithinTheTrack)
{
    ScrollBarGuiElement* b = bar("Bar", 20, 200);
    b->setScrollBitSizeY(20);
    b->setScrollRange(0, 1, 10);
    GuiElement* bit = b->getScrollBit();
    // Track from 20 to 160 (200 less two buttons and the thumb); positions 0..9 over 140 px.
    const struct {
        const char* what;
        float dy;  ///< pixels from the press point
        float top;
        uint32_t position;
    } drags[] = {
        {"a little down", 14, 34, 0},
        {"to the middle", 70, 90, 4},
        {"past the end", 500, 160, 9},
        {"above the start", -300, 20, 0},
    };
    send(bit, GE_MOUSE_PRESSED, 0.01f, 30.0f / 600);
    EXPECT_TRUE(b->isDragging());
    for (const auto& d : drags) {
        SCOPED_TRACE(d.what);
        send(bit, GE_MOUSE_DRAGGED, 0.01f, (30.0f + d.dy) / 600);
        EXPECT_NEAR(bit->getTop(), d.top, 0.5f);
        EXPECT_EQ(b->getScrollPosition(), d.position);
        EXPECT_EQ(scrolls.log.back(), std::to_string(d.position) + "/1/10");
    }
    send(b, GE_MOUSE_RELEASED);
    EXPECT_FALSE(b->isDragging());
    const size_t events = scrolls.log.size();
    send(bit, GE_MOUSE_DRAGGED, 0.01f, 0.5f);
    EXPECT_EQ(scrolls.log.size(), events) << "no drag after the release";
}

TEST_F(ScrollBarTest, AClickIntoTheTrackPagesTowardTheClick)
{
    ScrollBarGuiElement* b = bar("Bar", 20, 200);
    b->setScrollBitSizeY(20);
    b->setScrollRange(0, 1, 15);
    ASSERT_NE(b->getTrack(), nullptr);
    EXPECT_EQ(b->getTrack()->getName(), "Bar_scrollline_0");
    b->update();
    EXPECT_FLOAT_EQ(b->getTrack()->getTop(), 20);
    EXPECT_FLOAT_EQ(b->getTrack()->getHeight(), 160);
    // Below the thumb: two thumb heights (40 px of 140) down.
    send(b->getTrack(), GE_MOUSE_PRESSED, 0.01f, 150.0f / 600);
    EXPECT_FLOAT_EQ(b->getScrollBit()->getTop(), 60);
    EXPECT_EQ(b->getScrollPosition(), 4u);
    // Above it: back up.
    send(b->getTrack(), GE_MOUSE_PRESSED, 0.01f, 25.0f / 600);
    EXPECT_FLOAT_EQ(b->getScrollBit()->getTop(), 20);
    EXPECT_EQ(b->getScrollPosition(), 0u);
    EXPECT_EQ(scrolls.log, (std::vector<std::string>{"4/1/15", "0/1/15"}));
}

TEST_F(ScrollBarTest, TheRangeSettersKeepTheirRules)
{
    ScrollBarGuiElement* b = bar("Bar", 20, 200);
    const struct {
        const char* what;
        uint32_t steps;
        int op;  ///< 0 setScrollPosition, 1 setStepCount, 2 scrollToItem
        uint32_t value;
        uint32_t position, page, count;
    } cases[] = {
        {"a position past the end is the last step", 100, 0, 500, 99, 1, 100},
        {"no steps: nothing", 0, 0, 5, 3, 1, 0},
        {"a step count not above the page is refused", 100, 1, 1, 3, 1, 100},
        {"a larger step count is taken", 100, 1, 200, 3, 1, 200},
        {"an item below the window scrolls to it", 100, 2, 40, 40, 1, 100},
        {"an item above the window scrolls to it", 100, 2, 1, 1, 1, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        b->setScrollRange(3, 1, c.steps);
        if (c.op == 0) b->setScrollPosition(c.value);
        if (c.op == 1) b->setStepCount(c.value);
        if (c.op == 2) b->scrollToItem(c.value);
        EXPECT_EQ(b->getScrollPosition(), c.position);
        EXPECT_EQ(b->getPageSize(), c.page);
        EXPECT_EQ(b->getStepCount(), c.count);
    }
}

TEST_F(ScrollBarTest, TheWheelOverAListeningElementReportsTheNextPosition)
{
    ScrollBarGuiElement* b = bar("Bar", 20, 200);
    auto* target = root<PanelGuiElement>("Panel", "Target", 40, 0, 100, 100);
    CScrollBarMotionListener wheel;
    wheel.setScrollBar(b);
    EXPECT_EQ(wheel.getScrollBarName(), "Bar");
    target->addMotionListener(&wheel);
    const struct {
        const char* what;
        uint32_t position, page, steps;
        float turn;
        const char* report;  ///< null: none
    } cases[] = {
        {"up at the top reports the top again", 0, 4, 10, 120, "0/4/10"},
        {"down", 0, 4, 10, -120, "1/4/10"},
        {"down at the last page", 6, 4, 10, -120, "6/4/10"},
        {"up", 6, 4, 10, 120, "5/4/10"},
        {"a page larger than the list stays at 0", 0, 12, 10, -120, "0/12/10"},
        {"no turn", 3, 4, 10, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        b->setScrollRange(c.position, c.page, c.steps);
        scrolls.log.clear();
        MouseEvent m(GE_MOUSE_WHEEL, -1);
        m.movement[2] = c.turn;
        target->processEvent(m);
        if (c.report) {
            EXPECT_EQ(scrolls.log, std::vector<std::string>{c.report});
        } else {
            EXPECT_TRUE(scrolls.log.empty());
        }
        EXPECT_EQ(b->getScrollPosition(), c.position) << "the bar waits for its listener";
    }
    b->hide();
    scrolls.log.clear();
    MouseEvent m(GE_MOUSE_WHEEL, -1);
    m.movement[2] = -120;
    target->processEvent(m);
    EXPECT_TRUE(scrolls.log.empty()) << "a hidden bar does not scroll";
    // The listener forgets a bar that goes away.
    registry->destroyElement(b);
    registry->flushPendingDeletes();
    EXPECT_EQ(wheel.getScrollBar(), nullptr);
    target->processEvent(m);
}

TEST_F(ScrollBarTest, ATemplateBarMakesItsPartsOnlyInItsInstances)
{
    auto* templ = make<ScrollBarGuiElement>("ScrollBar", "BarT", true);
    templ->setMetricsMode(GMM_PIXELS);
    templ->setDimensions(20, 200);
    templ->setParameter("up_button", "ArrowT");
    templ->setParameter("down_button", "ArrowT");
    templ->setParameter("scroll_bit", "BitT");
    templ->setParameter("scroll_bit_size_y", "20");
    templ->setMaterialName("grey");
    EXPECT_EQ(templ->getUpButton(), nullptr);
    EXPECT_EQ(templ->getScrollBit(), nullptr);
    EXPECT_EQ(templ->getTrack(), nullptr);
    EXPECT_EQ(templ->getChildCount(), 0u);
    EXPECT_EQ(templ->getParameter("scroll_bit_size"), "20");
    auto* live = dynamic_cast<ScrollBarGuiElement*>(registry->createElementFromTemplate("BarT", "", "Live", false));
    ASSERT_NE(live, nullptr);
    ASSERT_NE(live->getUpButton(), nullptr);
    EXPECT_EQ(live->getUpButton()->getName(), "Live/UpButton");
    EXPECT_EQ(live->getDownButton()->getName(), "Live/DownButton");
    EXPECT_EQ(live->getScrollBit()->getName(), "Live/ScrollBit");
    EXPECT_NE(live->getTrack(), nullptr);
    EXPECT_FLOAT_EQ(live->getScrollBitSizeY(), 20);
    live->setEnabled(false);
    EXPECT_FALSE(live->getUpButton()->isEnabled());
    EXPECT_FALSE(live->getScrollBit()->hasFlag(GEF_VISIBLE));
    live->setEnabled(true);
    EXPECT_TRUE(live->getScrollBit()->hasFlag(GEF_VISIBLE));
}
