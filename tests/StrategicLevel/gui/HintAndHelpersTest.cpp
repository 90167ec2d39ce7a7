// The cursor hint's delay, placement and removal; the shared helpers; the scrolling table.
#include <gtest/gtest.h>

#include "HudSupport.h"
#include "StrategicLevel/gui/CBaseTable.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHintManager.h"
#include "gui/widgets/ScrollBarGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"

#include <cstring>

using namespace gui_elements;
using namespace slhud;

namespace {

// The Hints fixture drives a hint manager with a clock and a cursor element that the tests set by
// hand. A test moves the time or the cursor, asks for a text, calls update and then reads the
// manager's state and the hint element's place. The later tests use the plain HUD fixture, or none
// at all, for the text, layout, hotkey and naming helpers. The last ones run a table whose rows
// only remember their highlight and whose redraws are only counted, so scrolling and selection are
// checked without drawn rows.
class Hints : public HudFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first: it parses the HUD overlays from which the hint's elements
        // are fetched below.
        HudFixture::SetUp();
        showOverlay("SLGameHintOvl");
        cursor = root<GuiElement>("Panel", "test_cursor", 100, 300, 32, 32);
        cursor->setFlag(GEF_EVENT_TRANSPARENT, true);
        overlays->setCursorElement(cursor);
        // The manager reads the clock through this fixture, so a test moves time just by assigning
        // to now.
        hints = std::make_unique<SLHintManager>("SLGameHintOvl", "sl_game_hint_tmpl", [this] { return now; });
        hints->getHintElement()->setParameter("font_name", "Test10");
        if (auto* text = dynamic_cast<TextAreaGuiElement*>(el("SL/GameHint/Hint"))) text->setFontName("Test10");
    }
    void TearDown() override
    {
        // The manager and the cursor registration go while the overlays still stand; the base
        // fixture is torn down last.
        hints.reset();
        overlays->setCursorElement(nullptr);
        HudFixture::TearDown();
    }
    void moveCursor(float x, float y) { cursor->setPosition(x, y), cursor->update(); }
    GuiElement* hint() const { return el("SL/GameHint"); }

    uint32_t now = 1000;
    GuiElement* cursor = nullptr;
    std::unique_ptr<SLHintManager> hints;
};

}  // namespace

// The delay is 500 ticks: asked for at 1000, the hint is still pending at 1499 and shown at 1500.
// If repeating the same text restarted the delay, the request at 1499 would put the hint off until
// 1999.
TEST_F(Hints, AHintWaitsForTheDelayAndStaysWhileTheSameTextIsAsked)
{
    ASSERT_NE(hint(), nullptr);
    hints->update();
    hints->setHint(L"Harbour");
    for (uint32_t t : {1000u, 1200u, 1499u}) {
        now = t;
        hints->setHint(L"Harbour");  // the caller asks every frame: the delay runs on
        hints->update();
        EXPECT_EQ(hints->getState(), SLHintManager::Pending) << t;
        EXPECT_FALSE(hint()->isVisible()) << t;
    }
    now = 1500;
    hints->update();
    EXPECT_EQ(hints->getState(), SLHintManager::Shown);
    EXPECT_TRUE(hint()->isVisible());
    now = 3000;
    hints->setHint(L"Harbour");
    hints->update();
    EXPECT_TRUE(hint()->isVisible());
    // Above and to the right of the cursor.
    EXPECT_FLOAT_EQ(hint()->getLeft(), 100.0f);
    // The hint's bottom edge rests on the cursor's top at 300, so its own top lies one hint height
    // higher.
    EXPECT_FLOAT_EQ(hint()->getTop(), 300.0f - hint()->getHeight());
    // A new text starts the delay anew.
    hints->setHint(L"Fortress");
    // No update runs in between: setHint itself hides the old text and goes back to pending.
    EXPECT_EQ(hints->getState(), SLHintManager::Pending);
    EXPECT_FALSE(hint()->isVisible());
}

TEST_F(Hints, AnyCursorMovementHidesAShownHintAndDropsAPendingOne)
{
    hints->update();
    hints->setHint(L"Harbour");
    now += 600;
    hints->update();
    ASSERT_EQ(hints->getState(), SLHintManager::Shown);
    // A single pixel is enough to count as movement.
    moveCursor(101, 300);
    hints->update();
    EXPECT_EQ(hints->getState(), SLHintManager::Idle);
    EXPECT_FALSE(hint()->isVisible());
    hints->setHint(L"Harbour");
    moveCursor(101, 301);
    hints->update();
    EXPECT_EQ(hints->getState(), SLHintManager::Idle);
    // The wait is longer than the delay, but a dropped hint doesn't come back by itself; it has to
    // be asked for again.
    now += 600;
    hints->update();
    EXPECT_FALSE(hint()->isVisible());
}

TEST_F(Hints, NoHintOverAGuiElement)
{
    // The panel covers 90 to 130 across and 290 to 330 down, so the cursor's corner at (100, 300)
    // lies on it.
    root<GuiElement>("Panel", "under_cursor", 90, 290, 40, 40);
    hints->update();
    hints->setHint(L"Harbour");
    now += 600;
    hints->update();
    // Unlike a cursor movement, an element under the cursor doesn't drop the request: it stays
    // pending although the delay is over.
    EXPECT_EQ(hints->getState(), SLHintManager::Pending);
    EXPECT_FALSE(hint()->isVisible());
}

TEST_F(Hints, NearTheEdgesTheHintMovesLeftOfOrBelowTheCursor)
{
    const struct {
        const char* what;
        float x, y;
        bool leftOfCursor, belowCursor;
    } cases[] = {{"the middle", 300, 300, false, false}, {"the right edge", 790, 300, true, false}, {"the top edge", 300, 4, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        moveCursor(c.x, c.y);
        // This update takes in the cursor's move before the hint is asked for; otherwise the move
        // would drop the pending hint.
        hints->update();
        hints->setHint(std::wstring(L"Hint at ") + std::wstring(c.what, c.what + std::strlen(c.what)));
        now += 600;
        hints->update();
        ASSERT_TRUE(hint()->isVisible());
        const float w = hint()->getWidth(), h = hint()->getHeight();
        // On the left, the hint ends one cursor width before the cursor: at x = 790 its right edge
        // is at 758. Below, it starts one cursor height lower: at y = 4 its top is at 36.
        EXPECT_FLOAT_EQ(hint()->getLeft(), c.leftOfCursor ? c.x - 32 - w : c.x);
        EXPECT_FLOAT_EQ(hint()->getTop(), c.belowCursor ? c.y + 32 : c.y - h);
        hints->hide();
    }
}

TEST_F(Hints, ALongTextWrapsWithinThreeHundredPixels)
{
    std::wstring text;
    for (int i = 0; i < 40; ++i) text += L"longword ";
    // No update follows, so the size checked here is the one setHint gives the hint while it still
    // waits.
    hints->setHint(text);
    // The widest wrapped line, at most the 300 pixels, and the frame's 6 around it.
    EXPECT_LE(hint()->getWidth(), 306.0f);
    EXPECT_GT(hint()->getWidth(), 200.0f);
    EXPECT_FLOAT_EQ(el("SL/GameHint/Hint")->getWidth(), hint()->getWidth() - 3.0f);
    EXPECT_GT(hint()->getHeight(), 30.0f) << "several lines";
}

// ---- the helpers ----

TEST_F(HudFixture, FittedTextsUseTheFillersThatFit)
{
    auto* text = root<TextAreaGuiElement>("TextArea", "fit", 0, 0, 200, 20);
    ASSERT_NE(text, nullptr);
    text->setFontName("Test10");
    float dot = 0, h = 0, pair = 0;
    text->measureText(L".", dot, h);
    text->measureText(L"AB", pair, h);
    ASSERT_GT(dot, 0.0f);
    const struct {
        // The number of whole fillers there is room for, and the number expected: one fewer, and
        // none when there is no room.
        int fit;
        int fillers;
    } cases[] = {{1, 0}, {5, 4}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fit);
        // The extra half filler keeps rounding in the measured widths from changing how many fit:
        // for 5 the width has room for 5.5 dots, and four are set.
        text->setWidth(pair + dot * float(c.fit) + dot * 0.5f);
        ComposeFittedText(text, L"A", L"B", L".");
        EXPECT_EQ(text->getCaption(), L"A" + std::wstring(size_t(c.fillers), L'.') + L"B");
    }
    // FillWithPattern uses the whole room, unlike the pair above: 3.5 dots of space give three
    // dots.
    text->setWidth(pair + dot * 3.5f);
    text->setCaption(L"AB");
    FillWithPattern(text, L".");
    EXPECT_EQ(text->getCaption(), L"AB...");
    // An empty filler or pattern would fill without end: nothing is added.
    ComposeFittedText(text, L"A", L"B", L"");
    EXPECT_EQ(text->getCaption(), L"AB");
    FillWithPattern(text, L"");
    EXPECT_EQ(text->getCaption(), L"AB");
    // The same through a temporary element made from a template.
    auto* templ = make<TextAreaGuiElement>("TextArea", "fit_tmpl", true);
    ASSERT_NE(templ, nullptr);
    templ->setFontName("Test10");
    templ->setMetricsMode(GMM_PIXELS);
    // Room for 5.5 dots gives four, the same count as ComposeFittedText gives.
    EXPECT_EQ(JustifyTextPair(L"A", L"B", L".", pair + dot * 5.5f, "fit_tmpl"), L"A....B");
    EXPECT_EQ(el("SL/TempTA"), nullptr) << "the temporary element is gone";
    EXPECT_FLOAT_EQ(GetCaptionWidth(nullptr), 0.0f);
}

TEST_F(HudFixture, TheVisibleChildrenExtentCountsFromZero)
{
    auto* box = root<GuiContainer>("Panel", "extent", 0, 0, 200, 40);
    ASSERT_NE(box, nullptr);
    std::vector<GuiElement*> kids;
    for (int i = 0; i < 3; ++i) {
        GuiElement* k = make<GuiElement>("Panel", "extent/k" + std::to_string(i));
        box->addChild(k);
        k->setMetricsMode(GMM_PIXELS);
        k->setPosition(20.0f * float(i), 0);
        k->setDimensions(20, 20);
        kids.push_back(k);
    }
    // The children stand at 0, 20 and 40, each 20 wide, so the last one ends at 60.
    EXPECT_FLOAT_EQ(GetVisibleChildrenExtent(box), 60.0f);
    kids[2]->hide();
    EXPECT_FLOAT_EQ(GetVisibleChildrenExtent(box), 40.0f);
    // The first child now spans 10 to 30 and the second 20 to 40. Measured from the leftmost child
    // the result would be 30.
    kids[0]->setPosition(10, 0);
    EXPECT_FLOAT_EQ(GetVisibleChildrenExtent(box), 40.0f) << "measured from 0";
    EXPECT_FLOAT_EQ(GetVisibleChildrenExtent(nullptr), 0.0f);
}

TEST_F(HudFixture, HotkeysAreCopiedBeforeTheTargetsOwn)
{
    auto* source = button("source_btn");
    auto* target = button("target_btn", 50, 0);
    source->setHotkeys("F2");
    target->setHotkeys("F3");
    AddHotkeysFromGuiElement("target_btn", "source_btn");
    const std::string once = target->getHotkeysText();
    AddHotkeysFromGuiElement("target_btn", "source_btn");
    // The target's own key and one from each of the two calls make three, so the repeated F2 is
    // kept twice.
    EXPECT_EQ(target->getHotkeys().size(), 3u) << "concatenated, not merged: " << target->getHotkeysText() << " after " << once;
    AddHotkeysFromGuiElement("target_btn", "no_such_button");
    EXPECT_EQ(target->getHotkeys().size(), 3u);
}

TEST(SLGuiHelpers, PointsNamesAndIndexes)
{
    // The first two points are opposite corners and the third is the one tested; a point on the
    // border counts as inside.
    EXPECT_TRUE(PointInRect(Vector3(0, 0, 0), Vector3(10, 10, 0), Vector3(10, 0, 0)));
    EXPECT_FALSE(PointInRect(Vector3(0, 0, 0), Vector3(10, 10, 0), Vector3(10.5f, 5, 0)));
    const struct {
        const char* name;
        // The result is -1 when there is no underscore, when nothing follows it, or when what
        // follows isn't a number.
        int index;
    } cases[] = {{"bar/icon_7", 7}, {"sl_middle_build/icon_12", 12}, {"icon", -1}, {"icon_", -1}, {"icon_x1", -1}};
    for (const auto& c : cases) EXPECT_EQ(slgui::indexAfterLastUnderscore(c.name), c.index) << c.name;
    EXPECT_EQ(GetNationName("Nowhere"), L"IDS_NATION_Nowhere");
}

// ---- the table ----

namespace {

struct Row : CBaseTableRow {
    explicit Row(int i) : index(i) {}
    void applySelection(bool on) override { highlighted = on; }
    int index;
    bool highlighted = false;
};

struct Table : CBaseTable<Row> {
    // Calling the virtual reload here reaches this class's own version, with items and shows
    // already set. A new table has therefore counted one show.
    Table(int rows, int items) : CBaseTable<Row>("table_scroll", rows), items(items) { reload(); }
    void reload() override
    {
        total = items;
        // The number of scroll positions: 20 items in 17 rows give 4, from 0 to 3. With 5 items
        // the difference is -11, which is raised to 1 before the cast, as a negative value would
        // wrap to a huge unsigned one.
        if (scrollBar) scrollBar->setScrollRange(0, uint32_t(rowCount), uint32_t(std::max(items - rowCount + 1, 1)));
        showRows();
    }
    void showRows() override { ++shows; }
    int items;
    int shows = 0;
};

}  // namespace

TEST_F(HudFixture, TablesScrollOnlyWhileTheirRowsStayFilled)
{
    auto* bar = root<ScrollBarGuiElement>("ScrollBar", "table_scroll", 0, 0, 16, 200);
    ASSERT_NE(bar, nullptr);
    Table table(17, 20);
    for (int p : {0, 1, 2, 3}) {
        table.onScroll(p);
        EXPECT_EQ(table.getFirst(), p);
    }
    table.onScroll(4);
    EXPECT_EQ(table.getFirst(), 3) << "no later than total - rows";
    Table small(17, 5);
    // Construction has already counted a show, so the test compares with this value and not with
    // zero.
    const int shows = small.shows;
    small.onScroll(0);
    EXPECT_EQ(small.shows, shows) << "fewer items than rows: every scroll is ignored";
}

TEST_F(HudFixture, TableSelectionKeepsItsIndexAndLosesItsHighlightOnScroll)
{
    root<ScrollBarGuiElement>("ScrollBar", "table_scroll", 0, 0, 16, 200);
    Table table(5, 9);
    table.selectRow(2);
    EXPECT_TRUE(table.rowAt(2)->highlighted);
    // Five rows are numbered 0 to 4, so 5 is the first number past them.
    table.selectRow(5);  // past the rows: nothing
    EXPECT_EQ(table.getSelected(), 2);
    EXPECT_TRUE(table.rowAt(2)->highlighted);
    table.selectRow(-1);  // the highlight goes, the index stays
    EXPECT_FALSE(table.rowAt(2)->highlighted);
    EXPECT_EQ(table.getSelected(), 2);
    table.selectRow(3);
    // Nine items in five rows allow positions up to 4, so this scroll is carried out. The selected
    // number stays 3 although the view has moved on by one.
    table.onScroll(1);
    EXPECT_EQ(table.getSelected(), 3);
    EXPECT_FALSE(table.rowAt(3)->highlighted);
}
