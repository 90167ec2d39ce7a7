/** @file HyperTextTest.cpp The hyper-text panel and its widgets: flow, content height, scrolling, links and records. */
#include "../widgets/WidgetSupport.h"

#include "core/text/ArgStringTable.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextPairs.h"
#include "gui/widgets/ScrollBarGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "support/LogCapture.h"

#include <tinyxml.h>

using namespace guitest;
using namespace gui_elements::ht_elem;

namespace {

/// One piece of content: a picture of a size, a tab of a width or a line break.
struct Piece {
    char kind;  // 'p' picture, 't' tab, 'n' line break
    // A tab uses only w, as its width; a line break ignores both.
    int w, h;
};

/// Keeps the texts of the mouse events the view passes to its listeners.
class LinkWatcher : public MouseListener {
public:
    void mouseClicked(MouseEvent&) override {}
    // The event's text is the reference of the link, not the word under the mouse: a link to
    // "manual" is kept as "over manual".
    void mouseEntered(MouseEvent& e) override { seen.push_back("over " + e.text); }
    void mouseExited(MouseEvent& e) override { seen.push_back("left " + e.text); }
    void mousePressed(MouseEvent&) override {}
    void mouseReleased(MouseEvent&) override {}
    // Kept in order of arrival, so one comparison checks both the texts and their sequence.
    std::vector<std::string> seen;
};

// Fixture for tests that go through the same steps: view() makes a panel, fill() or the view's own
// add calls put widgets in, updateLayout() flows them into lines, and the static helpers read the
// result back as plain vectors. The helpers report what the last layout left behind, so lines,
// heights and tops mean nothing before updateLayout() has run.
class HyperTextTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // Made before any view, because view() refers to it by this name when it sets scroll_bar.
        auto* bar = make<ScrollBarGuiElement>("ScrollBar", "HTBarT", true);
        bar->setMetricsMode(GMM_PIXELS);
        // The width of 16 enters expected numbers further down: 300 − 16 puts a bar at 284, and
        // (200 − 16 − 60) / 2 centres a picture at 62.
        bar->setDimensions(16, 100);
    }
    /// A pixel view at (0, 0) of the size, with the test scroll bar unless told otherwise.
    HyperTextGuiElement* view(float w, float h, bool withBar = true)
    {
        // The running number gives each view of a test its own name, HT0, HT1 and so on; tests
        // with a table make one view per case.
        auto* v = root<HyperTextGuiElement>("HyperTextPanel", "HT" + std::to_string(m_views++), 0, 0, w, h);
        // A view made with withBar false never gets the parameter, which is how a test obtains a
        // panel that has no bar to show or scroll.
        if (v && withBar) v->setParameter("scroll_bar", "HTBarT");
        return v;
    }
    static void fill(HyperTextGuiElement* v, const std::vector<Piece>& pieces)
    {
        // Any kind other than 'p' and 't' ends up as a line break. Nothing is laid out here; that
        // is left to the caller.
        for (const Piece& p : pieces) {
            if (p.kind == 'p') v->addPicture("", "green", "", p.w, p.h);
            else if (p.kind == 't') v->addTab(p.w);
            else v->addLineBreak();
        }
    }
    static std::vector<float> lineHeights(const HyperTextGuiElement* v)
    {
        std::vector<float> out;
        for (const HTLine& l : v->getLines()) out.push_back(l.height);
        return out;
    }
    // A line break counts as a widget of the line it opens, not of the one it ends: picture,
    // break, picture gives {1, 2}.
    static std::vector<size_t> lineSizes(const HyperTextGuiElement* v)
    {
        std::vector<size_t> out;
        for (const HTLine& l : v->getLines()) out.push_back(l.widgets.size());
        return out;
    }
    /// The shown elements' tops, in line order.
    static std::vector<float> shownTops(const HyperTextGuiElement* v)
    {
        // Hidden elements are left out without a gap, so the result can be shorter than the list
        // of lines and its index is not a line number.
        std::vector<float> out;
        for (const HTLine& l : v->getLines())
            for (const HTBaseWidget* w : l.widgets)
                if (w->element && w->element->hasFlag(GEF_VISIBLE)) out.push_back(w->element->getTop());
        return out;
    }
    // Before the layout a run is a single entry here; afterwards there is one entry per word.
    // Pictures, tabs and breaks fail the cast and drop out.
    static std::vector<HTTextWidget*> words(const HyperTextGuiElement* v)
    {
        std::vector<HTTextWidget*> out;
        for (HTBaseWidget* w : v->getWidgets())
            if (auto* t = dynamic_cast<HTTextWidget*>(w)) out.push_back(t);
        return out;
    }

    int m_views = 0;
};

}  // namespace

// The content height is the sum of the line heights plus the last one twice more: lines of 20 and
// 30 give 20 + 30 + 2 × 30 = 110. The view is 400 high, more than any content in the table, so the
// bar stays hidden in each case.
TEST_F(HyperTextTest, PiecesFlowIntoLinesAndTheLastLineCountsThreeTimes)
{
    const struct {
        const char* what;
        std::vector<Piece> pieces;
        std::vector<float> heights;
        std::vector<size_t> sizes;
        float content;
    } cases[] = {
        {"three fit, the fourth wraps", {{'p', 60, 20}, {'p', 60, 20}, {'p', 60, 20}, {'p', 60, 30}}, {20, 30}, {3, 1},
         110},
        {"total 90, last line 15", {{'p', 50, 75}, {'n', 0, 0}, {'p', 50, 15}}, {75, 15}, {1, 2}, 120},
        {"two breaks leave an empty line of 10", {{'p', 50, 20}, {'n', 0, 0}, {'n', 0, 0}, {'p', 50, 20}},
         {20, 10, 20}, {1, 1, 2}, 90},
        {"a piece wider than the view has a line of its own",
         {{'p', 50, 20}, {'p', 300, 25}, {'p', 50, 20}},
         {20, 25, 20},
         {1, 1, 1},
         105},
        {"a tab moves the next piece on", {{'t', 150, 0}, {'p', 40, 20}, {'p', 40, 20}}, {20, 20}, {2, 1}, 80},
        {"nothing at all", {}, {0}, {0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // At a width of 200, three pictures of 60 take 180 and a fourth would reach 240, so it
        // wraps. A tab of 150 and a picture of 40 take 190, which sends the second picture to the
        // next line.
        HyperTextGuiElement* v = view(200, 400);
        fill(v, c.pieces);
        v->updateLayout(true);
        // A view with no widgets still has one line, of height 0 and size 0.
        EXPECT_EQ(lineHeights(v), c.heights);
        EXPECT_EQ(lineSizes(v), c.sizes);
        EXPECT_FLOAT_EQ(v->contentHeight, c.content);
        EXPECT_FALSE(v->getScrollBar()->hasFlag(GEF_VISIBLE));
    }
}

TEST_F(HyperTextTest, RunsSplitIntoWordsThatKeepTheirBlank)
{
    HyperTextGuiElement* v = view(300, 100);
    v->addText("greeting", L"Hello world", "Test10", "", 0xFFFFFFFFu, 0, "");
    v->addText("", L"\u00a0x", "Test10", "", 0xFFFFFFFFu, 0, "");  // a no-break space ends a word too
    // The layout does the splitting. A blank closes the word before it and stays at its end, so
    // "Hello world" becomes "Hello " and "world"; a no-break space with nothing before it is a
    // word by itself.
    v->updateLayout(true);
    const std::vector<HTTextWidget*> w = words(v);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0]->text, L"Hello ");
    EXPECT_EQ(w[1]->text, L"world");
    EXPECT_EQ(w[2]->text, L"\u00a0");
    EXPECT_EQ(w[3]->text, L"x");
    // A split word is found under its exact text, blank included, so the name without the blank
    // matches nothing.
    EXPECT_EQ(v->findWidget("Hello"), nullptr);
    ASSERT_EQ(v->findWidget("Hello "), w[0]);
    // A loose bound, since the true widths depend on the glyphs of the font.
    EXPECT_GT(w[0]->width, w[1]->width * 0.5f);
    EXPECT_GT(w[0]->height, 0);

    // The third argument becomes the word's reference. The last one makes the widget lose its old
    // name once it is found, so the next search for "Hello " comes back empty.
    v->setWidgetText("Hello ", L"Goodbye ", "bye", true);
    EXPECT_EQ(w[0]->text, L"Goodbye ");
    // The element shows the new text at once, with no further layout.
    EXPECT_EQ(w[0]->element->getCaption(), L"Goodbye ");
    EXPECT_EQ(w[0]->getReference(), "bye");
    EXPECT_EQ(v->findWidget("Hello "), nullptr);
    v->setWidgetText("Hello ", L"Again ", "", true);  // found only once
    EXPECT_EQ(w[0]->text, L"Goodbye ");
}

// Names and values in turn fill the named widgets: commas and blanks alike separate them, in any mix; a text whose
// pieces do not pair up sets nothing; with clearLink each widget is found once, so a name repeated fills the next one.
TEST_F(HyperTextTest, PairsOfNamesAndValuesFillTheNamedWidgets)
{
    // "?" is the starting text, so in the table it means the widget was not touched. "nation,
    // Alvenia, amount" holds one full pair, yet even nation keeps its "?": the count is judged
    // before anything is set.
    const struct {
        const char* pairs;
        const wchar_t* nation;
        const wchar_t* amount;
    } cases[] = {
        {"nation, Alvenia, amount, 300", L"Alvenia", L"300"},
        {"nation Alvenia, amount 300", L"Alvenia", L"300"},
        {" nation,,Alvenia  amount , 300 ", L"Alvenia", L"300"},
        {"nation, Alvenia, amount", L"?", L"?"},
        {"nation Alvenia amount", L"?", L"?"},
        {"", L"?", L"?"},
    };
    for (const auto& c : cases) {
        // The narrow and the wide function have to agree on each text.
        for (const bool wide : {false, true}) {
            SCOPED_TRACE(std::string("\"") + c.pairs + "\"" + (wide ? " (wide)" : ""));
            HyperTextGuiElement* v = view(300, 100);
            // No layout runs in this test, so the widgets are still whole runs and answer to the
            // names given here.
            HTTextWidget* nation = v->addText("nation", L"?", "Test10", "", 0xFFFFFFFFu, 0, "");
            HTTextWidget* amount = v->addText("amount", L"?", "Test10", "", 0xFFFFFFFFu, 0, "");
            ASSERT_TRUE(nation && amount);
            // Widening one char at a time is enough because the table holds plain ASCII.
            if (wide) SetHyperTextPairsW(*v, std::wstring(c.pairs, c.pairs + std::char_traits<char>::length(c.pairs)));
            else SetHyperTextPairs(*v, c.pairs);
            EXPECT_EQ(nation->text, c.nation);
            EXPECT_EQ(amount->text, c.amount);
            EXPECT_TRUE(nation->getReference().empty()) << "no link";
        }
    }
    for (const bool clearLink : {false, true}) {
        SCOPED_TRACE(clearLink ? "found once" : "found every time");
        HyperTextGuiElement* v = view(300, 100);
        HTTextWidget* first = v->addText("city", L"?", "Test10", "", 0xFFFFFFFFu, 0, "");
        HTTextWidget* second = v->addText("city", L"?", "Test10", "", 0xFFFFFFFFu, 0, "");
        ASSERT_TRUE(first && second);
        // Without clearLink both values land in the first widget and the later one, Eastbrook,
        // stays. With it the first widget is no longer found after taking Midfield, so the second
        // value goes to the next widget.
        SetHyperTextPairs(*v, "city, Midfield, city, Eastbrook", clearLink);
        EXPECT_EQ(first->text, clearLink ? L"Midfield" : L"Eastbrook");
        EXPECT_EQ(second->text, clearLink ? L"Eastbrook" : L"?");
    }
}

TEST_F(HyperTextTest, AnIndentedRunStartsEveryLineAtItsIndent)
{
    // Measure one word, then make the view so narrow that each word takes a line.
    HyperTextGuiElement* probe = view(1000, 100);
    probe->addText("", L"wordy ", "Test10", "", 0xFFFFFFFFu, 0, "");
    probe->updateLayout(true);
    // Measured with its trailing blank, as the words of the run below end in one too.
    const float wordWidth = words(probe)[0]->width;
    // With a width of zero the view below would not force a wrap, and the line counts would prove
    // nothing.
    ASSERT_GT(wordWidth, 0);

    // Room for the indent and one and a half words: a single word fits behind the indent, while
    // two would need 12 + 2 × wordWidth.
    HyperTextGuiElement* v = view(12 + wordWidth * 1.5f, 300);
    v->addText("", L"wordy wordy wordy ", "Test10", "", 0xFFFFFFFFu, 12, "");
    v->updateLayout(true);
    const std::vector<HTTextWidget*> w = words(v);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(lineSizes(v), (std::vector<size_t>{1, 1, 1}));
    for (HTTextWidget* word : w) {
        EXPECT_FLOAT_EQ(word->element->getLeft(), 12);
        EXPECT_TRUE(word->element->hasFlag(GEF_VISIBLE));
    }
}

TEST_F(HyperTextTest, TallContentShowsTheScrollBarAndScrollsByTenUnitsAStep)
{
    // Thirteen pieces wider than the view less its bar: a first empty line, then one line
    // of 20 each, so the content is 13 × 20 + 2 × 20 = 300 high.
    HyperTextGuiElement* v = view(200, 100);
    std::vector<Piece> pieces(13, Piece{'p', 190, 20});
    fill(v, pieces);
    v->updateLayout(true);
    ScrollBarGuiElement* bar = v->getScrollBar();
    EXPECT_FLOAT_EQ(v->contentHeight, 300);
    EXPECT_TRUE(bar->hasFlag(GEF_VISIBLE));
    // The 300 − 100 = 200 units out of sight make 20 steps of 10, and the page size comes on top:
    // 20 + 100 = 120. The highest position is therefore 120 − 100 = 20.
    EXPECT_EQ(bar->getStepCount(), 120u);
    EXPECT_EQ(bar->getPageSize(), 100u);
    EXPECT_FLOAT_EQ(v->getWidth(), 200);  // the width is given back after the narrow flow
    // A fifth line would run from 80 to 100 and touch the lower edge; it is not shown.
    EXPECT_EQ(shownTops(v), (std::vector<float>{0, 20, 40, 60}));  // lines that fit whole

    ScrollEvent scroll;
    scroll.scrollPosition = 5;
    v->scrollChanged(scroll);
    // The view hands the position on to its bar, so the two agree even when the event did not come
    // from the bar.
    EXPECT_EQ(bar->getScrollPosition(), 5u);
    // Lines ending less than 50 below the content's top are hidden; the next ones move up.
    const std::vector<HTLine>& lines = v->getLines();
    EXPECT_FALSE(lines[2].widgets[0]->element->hasFlag(GEF_VISIBLE));
    EXPECT_TRUE(lines[3].widgets[0]->element->hasFlag(GEF_VISIBLE));
    // This line starts at 40 in the content, above the 50 scrolled, but is placed at 0: the first
    // shown line is aligned with the top and not cut.
    EXPECT_FLOAT_EQ(lines[3].widgets[0]->element->getTop(), 0);
    EXPECT_EQ(shownTops(v), (std::vector<float>{0, 20, 40, 60}));

    // The layout acts on this flag, so it has to be set before the call.
    v->scrollToEnd = true;
    v->updateLayout(true);
    EXPECT_EQ(bar->getScrollPosition(), 20u);
    EXPECT_TRUE(lines.back().widgets[0]->element->hasFlag(GEF_VISIBLE));
}

TEST_F(HyperTextTest, TheScrollBarStandsAtTheRightEdgeOfTheViewsOwnSize)
{
    // A view's own size read after its template's scroll bar (as an overlay gives it): the bar goes to the new edge.
    HyperTextGuiElement* v = view(200, 100);
    // The bar was attached at a width of 200, where its left edge belongs at 184. The layout has
    // to place it at 300 − 16 = 284 and stretch it to the new height.
    v->setDimensions(300, 120);
    // Two pieces of 190 do not fit side by side in 284, so there is still one per line, and the
    // content of 300 overflows 120.
    fill(v, std::vector<Piece>(13, Piece{'p', 190, 20}));
    v->updateLayout(true);
    ScrollBarGuiElement* bar = v->getScrollBar();
    ASSERT_TRUE(bar->hasFlag(GEF_VISIBLE));
    EXPECT_FLOAT_EQ(bar->getLeft(), 284);
    EXPECT_FLOAT_EQ(bar->getHeight(), 120);
    EXPECT_FLOAT_EQ(v->getWidth(), 300);
}

TEST_F(HyperTextTest, CentringUsesTheRoomLeftByTheScrollBar)
{
    HyperTextGuiElement* v = view(200, 100);
    v->setParameter("h_centering_enabled", "true");
    EXPECT_EQ(v->getParameter("h_centering_enabled"), "true");
    // The content is only 20 + 2 × 20 = 60 high and fits into 100, so without this flag no bar
    // would show.
    v->alwaysShowScrollBar = true;
    fill(v, {{'p', 60, 20}});
    v->updateLayout(true);
    ASSERT_TRUE(v->getScrollBar()->hasFlag(GEF_VISIBLE));
    // (200 − 16 − 60) / 2 = 62; centring in the full width would give 70.
    EXPECT_FLOAT_EQ(v->getWidgets()[0]->element->getLeft(), 62);

    // Not allowed a bar, a tall content is centred vertically: moved up by half the excess.
    HyperTextGuiElement* tall = view(200, 100);
    tall->setParameter("v_centering_enabled", "TRUE");  // only the exact text turns it on
    EXPECT_EQ(tall->getParameter("v_centering_enabled"), "false");
    tall->setParameter("v_centering_enabled", "true");
    fill(tall, std::vector<Piece>(13, Piece{'p', 190, 20}));
    tall->updateLayout(false);
    EXPECT_FALSE(tall->getScrollBar()->hasFlag(GEF_VISIBLE));
    // (100 − 300) / 2 = −100 is added to the tops 0, 20, 40 and 60.
    EXPECT_EQ(shownTops(tall), (std::vector<float>{-100, -80, -60, -40}));
}

TEST_F(HyperTextTest, ALinkHighlightsAllItsWordsAndReportsItsReference)
{
    HyperTextGuiElement* v = view(400, 100);
    v->addText("", L"Read ", "Test10", "", 0xFFFFFFFFu, 0, "");
    v->addText("", L"the manual", "Test10", "manual", 0xFFFFFFFFu, 0, "");
    v->updateLayout(true);
    std::vector<std::string> log;
    Recorder actions("view", log);
    // The qualified name and the cast select one overload: the view has addListener() from more
    // than one base, and Recorder can listen to more than one kind of event.
    v->ActionTarget::addListener(static_cast<ActionListener*>(&actions));
    LinkWatcher watcher;
    v->GuiElement::addListener(static_cast<MouseListener*>(&watcher));

    const std::vector<HTTextWidget*> w = words(v);
    ASSERT_EQ(w.size(), 3u);
    // Only words with a reference report their mouse events to the view.
    EXPECT_FALSE(w[0]->element->mouseListeners().contains(static_cast<MouseListener*>(v)));
    EXPECT_TRUE(w[1]->element->mouseListeners().contains(static_cast<MouseListener*>(v)));
    MouseEvent enter(GE_MOUSE_ENTERED, 0);
    // The mouse enters "manual", but the loop below checks "the " as well: the words of one link
    // change colour together, whichever of them is touched.
    enter.source = static_cast<MouseTarget*>(w[2]->element);
    v->mouseEntered(enter);
    EXPECT_TRUE(enter.consumed);
    for (int i : {1, 2}) {
        const Colour c = w[i]->element->getColour();
        EXPECT_FLOAT_EQ(c.r + c.g + c.b, 0) << i;  // white turned black
    }
    EXPECT_FLOAT_EQ(w[0]->element->getColour().r, 1);
    MouseEvent leave(GE_MOUSE_EXITED, 0);
    leave.source = enter.source;
    v->mouseExited(leave);
    EXPECT_FLOAT_EQ(w[1]->element->getColour().g, 1);
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"over manual", "left manual"}));

    MouseEvent press(GE_MOUSE_PRESSED, 0);
    press.source = enter.source;
    v->mousePressed(press);
    MouseEvent click(GE_MOUSE_CLICKED, 0);
    click.source = enter.source;
    v->mouseClicked(click);
    // The press and the click send one action each, named after the reference and not after the
    // view.
    EXPECT_EQ(log, (std::vector<std::string>{"view:action(manual,0)", "view:action(manual,0)"}));
    // Both listeners are locals of this test, so they are taken off the view while they still
    // exist.
    v->ActionTarget::removeListener(static_cast<ActionListener*>(&actions));
    v->GuiElement::removeListener(static_cast<MouseListener*>(&watcher));
}

TEST_F(HyperTextTest, ColourWordsAndShadowTexts)
{
    // The bytes are alpha, red, green, blue from the top; 0x80 is 128, and 128 / 255 gives
    // 0.50196.
    const Colour half = htColourFromARGB(0x80FF0000u);
    EXPECT_FLOAT_EQ(half.r, 1);
    EXPECT_FLOAT_EQ(half.g, 0);
    EXPECT_FLOAT_EQ(half.b, 0);
    EXPECT_NEAR(half.a, 0.50196f, 1e-5f);

    const struct {
        // Parts are divided by "|": the colour, then the offset, and a third part is ignored. A
        // colour of three numbers gets alpha 1. An unreadable one becomes opaque black with the
        // shadow still on; only an empty text turns it off.
        const char* shadow;
        bool on;
        float dx, dy;
        Colour colour;
    } cases[] = {
        {"0 0 0 1|2 2 0", true, 2, 2, Colour(0, 0, 0, 1)},
        {"1 0 0|1 3 0|ignored", true, 1, 3, Colour(1, 0, 0, 1)},
        {"0 0 1 0.5", true, 0, 0, Colour(0, 0, 1, 0.5f)},  // no offset part: no offset
        {"garbage|x", true, 0, 0, Colour(0, 0, 0, 1)},
        {"", false, 0, 0, Colour(1, 1, 1, 1)},
    };
    HyperTextGuiElement* v = view(400, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shadow);
        HTTextWidget* w = v->addText("", L"Shade", "Test10", "", 0xFFFFFFFFu, 0, c.shadow);
        ASSERT_NE(w, nullptr);
        auto* area = dynamic_cast<TextAreaGuiElement*>(w->element);
        ASSERT_NE(area, nullptr);
        // Read without a layout, since addText() already gives the element its shadow.
        EXPECT_EQ(area->hasTextShadow(), c.on);
        EXPECT_FLOAT_EQ(area->getShadowOffset()[0], c.dx);
        EXPECT_FLOAT_EQ(area->getShadowOffset()[1], c.dy);
        EXPECT_FLOAT_EQ(area->getShadowColour().b, c.colour.b);
        EXPECT_FLOAT_EQ(area->getShadowColour().a, c.colour.a);
    }
    EXPECT_EQ(v->addText("", L"", "Test10", "", 0, 0, ""), nullptr);  // an empty run adds nothing
}

TEST_F(HyperTextTest, ClearingKeepsTheWidgetsAndTheirElementsForTheNextFill)
{
    HyperTextGuiElement* v = view(300, 100);
    // The layout belongs to the lambda because the run is split there; both rounds must go through
    // the split for the pool counts to compare.
    const auto fillOnce = [&] {
        v->addText("", L"one two three", "Test10", "", 0xFFFFFFFFu, 0, "");
        v->addPicture("", "green", "", 10, 10);
        v->addTab(5);
        v->addLineBreak();
        v->updateLayout(true);
    };
    fillOnce();
    const size_t children = v->getChildCount();
    v->clear();
    EXPECT_TRUE(v->getWidgets().empty());
    EXPECT_EQ(v->getPoolSize(HTK_TEXT), 4u);  // three words and the run they came from
    EXPECT_EQ(v->getPoolSize(HTK_PICTURE), 1u);
    EXPECT_EQ(v->getPoolSize(HTK_TAB), 1u);
    EXPECT_EQ(v->getPoolSize(HTK_LINE_BREAK), 1u);
    fillOnce();
    EXPECT_EQ(v->getChildCount(), children);  // no element was made again
    // The pool held 4: the new run takes one and its words take three, which leaves 0, and then
    // the used-up run goes back.
    EXPECT_EQ(v->getPoolSize(HTK_TEXT), 1u);  // the run, after it was split again
    EXPECT_EQ(words(v).size(), 3u);
}

TEST_F(HyperTextTest, RecordsFillTheRealPanel)
{
    HyperTextGuiElement* v = view(600, 200);
    // {name} and {icon} are places in the markup, filled from attributes written as
    // name%key=[value]. Values under def% serve where a piece has none: "Ann" has its own green,
    // while "Hello " takes the default red. A picture key makes the piece a picture.
    FillHyperTextFromRecord(*v, HyperTextMarkup(L"Hello {name}!\n{icon}"),
                            HyperTextAttributes(L"def%font=[Test10]def%color=[1 0 0 1]def%ind=[3]"
                                                L"name%text=[Ann]name%color=[0 1 0 1]"
                                                L"icon%picture=[green]icon%picwidth=[16]icon%picheight=[12]"
                                                L"icon%shift_x=[2]icon%shift_y=[-1]"),
                            false, Colour(1, 1, 1, 1));
    ASSERT_NE(v->findWidget("name"), nullptr);
    auto* icon = dynamic_cast<HTPicWidget*>(v->findWidget("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->shiftX, 2);
    EXPECT_FLOAT_EQ(icon->shiftY, -1);
    v->updateLayout(true);
    const std::vector<HTTextWidget*> w = words(v);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0]->text, L"Hello ");
    EXPECT_EQ(w[1]->text, L"Ann");
    // The four numbers are red, green, blue, alpha and are packed with alpha first: 1 0 0 1
    // becomes 0xFFFF0000.
    EXPECT_EQ(w[0]->colour, 0xFFFF0000u);
    EXPECT_EQ(w[1]->colour, 0xFF00FF00u);
    EXPECT_EQ(w[0]->indent, 3);
    EXPECT_FLOAT_EQ(w[0]->element->getLeft(), 3);
    // Hello Ann! / the icon / the closing break: three lines, the icon shifted in its line.
    EXPECT_EQ(v->getLines().size(), 3u);
    // The line starts at 0 and shift_x adds 2; the default indent of 3 does not move the picture.
    EXPECT_FLOAT_EQ(icon->element->getLeft(), 2);
}

TEST_F(HyperTextTest, BadRecordsAndMissingPartsDoNotBreakTheView)
{
    std::wstring huge;
    // Eight characters each time make a record of 20000 characters with 2500 places to fill.
    for (int i = 0; i < 2500; ++i) huge += L"word{x} ";
    const struct {
        const char* what;
        std::wstring text;
    } cases[] = {
        {"markup that never closes", L"open {brace and more"},
        {"a closing brace alone", L"close} here {"},
        {"nested braces", L"{{a}}{}}{"},
        {"a huge record", huge},
        {"empty", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HyperTextGuiElement* v = view(300, 100);
        // Only x has a text here; other names in braces find no attributes of their own.
        FillHyperTextFromRecord(*v, HyperTextMarkup(c.text), HyperTextAttributes(L"def%font=[Test10]x%text=[X]"), false,
                                Colour(1, 1, 1, 1));
        v->updateLayout(true);
        EXPECT_GE(v->contentHeight, 0);
        // An empty record may come out with height 0, so only the others must exceed it.
        if (!c.text.empty()) {
            EXPECT_GT(v->contentHeight, 0);
        }
        ScrollEvent scroll;
        // Far past the end of the content. There is no value to compare; the call just has to
        // return.
        scroll.scrollPosition = 1000000;
        v->scrollChanged(scroll);
    }

    // A view without a scroll bar shows what fits and says once that the rest is hidden.
    HyperTextGuiElement* bare = view(200, 100, false);
    fill(bare, std::vector<Piece>(13, Piece{'p', 190, 20}));
    // Created after the fill, so only messages from the two layouts are counted, and the second
    // must not repeat the warning.
    LogCapture log;
    bare->updateLayout(true);
    bare->updateLayout(true);
    EXPECT_EQ(log.count("WARNING"), 1u);
    // Scrolling to the end, forcing the bar and moving to step 3 all need a bar. Without one they
    // leave the view at its top, as the unchanged tops below show.
    bare->scrollToEnd = true;
    bare->alwaysShowScrollBar = true;
    bare->updateLayout(true);
    ScrollEvent scroll;
    scroll.scrollPosition = 3;
    bare->scrollChanged(scroll);
    EXPECT_FLOAT_EQ(bare->contentHeight, 300);
    EXPECT_EQ(shownTops(bare), (std::vector<float>{0, 20, 40, 60}));
}

TEST_F(HyperTextTest, WidgetsLoadFromXmlAttributesAndAbsentOnesReadEmpty)
{
    HyperTextGuiElement* v = view(300, 100);
    TiXmlDocument doc;
    doc.Parse("<all><t value='Hi there' font='Test10' reference='r1' col='80FF0000'/><t/>"
              "<p w='16.9' h='8' mat='green' reference='r2'/><p/><tab offset='7.5'/></all>");
    // One pointer walks along the siblings, so the checks must keep to the order of the elements
    // in the text above.
    const TiXmlElement* e = doc.RootElement()->FirstChildElement();
    HTTextWidget text, bare;
    HTPicWidget pic, emptyPic;
    HTTabWidget tab;
    EXPECT_TRUE(text.load(e, v, v));
    EXPECT_EQ(text.text, L"Hi there");
    EXPECT_EQ(text.font, "Test10");
    EXPECT_EQ(text.getReference(), "r1");
    EXPECT_EQ(text.colour, 0x80FF0000u);
    // Loading already measures the text, before any layout.
    EXPECT_GT(text.width, 0);
    e = e->NextSiblingElement();
    // Absent attributes are no error: load() still returns true, with an empty text and colour 0.
    EXPECT_TRUE(bare.load(e, v, v));
    EXPECT_TRUE(bare.text.empty());
    EXPECT_EQ(bare.colour, 0u);
    e = e->NextSiblingElement();
    EXPECT_TRUE(pic.load(e, v, v));
    EXPECT_FLOAT_EQ(pic.width, 16);  // truncated toward zero
    EXPECT_FLOAT_EQ(pic.height, 8);
    EXPECT_EQ(pic.element->getMaterialName(), "green");
    EXPECT_TRUE(pic.element->mouseListeners().contains(static_cast<MouseListener*>(v)));
    e = e->NextSiblingElement();
    EXPECT_TRUE(emptyPic.load(e, v, v));
    EXPECT_FLOAT_EQ(emptyPic.width, 0);
    e = e->NextSiblingElement();
    EXPECT_TRUE(tab.load(e, v, v));
    // Unlike the size of a picture, the offset of a tab keeps its fraction, and it serves as the
    // width too.
    EXPECT_FLOAT_EQ(tab.width, 7.5f);
    EXPECT_FLOAT_EQ(tab.tabOffset, 7.5f);
}

TEST_F(HyperTextTest, TheWheelOverAWordScrollsTheView)
{
    HyperTextGuiElement* v = view(200, 100);
    for (int i = 0; i < 30; ++i) {
        v->addText("", L"line", "Test10", "", 0xFFFFFFFFu, 0, "");
        v->addLineBreak();
    }
    v->updateLayout(true);
    ScrollBarGuiElement* bar = v->getScrollBar();
    ASSERT_TRUE(bar->hasFlag(GEF_VISIBLE));
    // The difference between the two is the room to scroll; with none, the position could not
    // move.
    ASSERT_GT(bar->getStepCount(), bar->getPageSize());
    HTTextWidget* first = words(v)[0];
    for (uint32_t step : {1u, 2u}) {
        MouseEvent wheel(GE_MOUSE_WHEEL, -1);
        wheel.movement[2] = -120;
        // The event is handed to the word's element and not to the view, yet it has to move the
        // view's bar by one step.
        first->element->processEvent(wheel);
        EXPECT_TRUE(wheel.consumed);
        EXPECT_EQ(bar->getScrollPosition(), step);
    }
    // Two steps are 20 units: the first line, lower than that, has scrolled out.
    ASSERT_LT(v->getLines()[0].height, 20);
    EXPECT_FALSE(first->element->hasFlag(GEF_VISIBLE));
}
