/** @file TextAreaTest.cpp Text areas: word tokens, wrapping, paragraph tabs, the line window, copies, caret, alignment, clipping. */
#include "WidgetSupport.h"

#include "gui/widgets/TextAreaGuiElement.h"
#include "platform/Text.h"

using namespace guitest;

namespace {

// Builds text areas with one fixed font and reads the laid-out lines, positions and colours back
// from their text render record. Expected widths and heights come from measuring that same font,
// so the cases do not depend on fixed glyph sizes. In the layout cases the settings go in before
// the caption, and the record is read after both. The word splitter is tested without the fixture,
// because it is a static function working on a plain string.
class TextAreaTest : public WidgetFixture {
protected:
    /// A pixel text area at (10, 20) with the test font.
    TextAreaGuiElement* area(float w, float h, const std::string& name = "Text")
    {
        // Elements are looked up by name, so a test that builds several areas passes a different
        // name for each; the default name serves one area per test.
        auto* t = root<TextAreaGuiElement>("TextArea", name, 10, 20, w, h);
        t->setParameter("font_name", "Test10");
        t->setDimensions(w, h);
        return t;
    }
    // Width in whole pixels as the font measures it, used to choose area widths that just hold or
    // just miss a word.
    float px(const std::wstring& text)
    {
        int w = 0, h = 0;
        fonts->getFont("Test10")->measureText(plat::wideToUtf16(text), w, h);
        return float(w);
    }
    float lineHeight()
    {
        int w = 0, h = 0;
        fonts->getFont("Test10")->measureText(u"A", w, h);
        return float(h);
    }
    // Returns a copy, so a list taken earlier keeps its lines when the area is laid out again.
    static std::vector<std::wstring> lines(TextAreaGuiElement* t) { return t->getTextRenderOp().lines; }
};

}  // namespace

TEST(TextAreaWords, ATokenIsARunOfWordCharactersAndTheSeparatorEndingIt)
{
    // The separator stays at the end of its token, so a second blank in a row becomes a token of
    // its own. Two cases go beyond that rule: the blank before a percent sign does not split "50
    // %", and the ideograph U+4E00 stands alone although no separator follows it.
    const struct {
        const wchar_t* text;
        std::vector<std::wstring> tokens;
    } cases[] = {
        {L"Hello world", {L"Hello ", L"world"}},
        {L"50 %", {L"50 %"}},
        {L"a  b", {L"a ", L" ", L"b"}},
        {L"x\ny", {L"x\n", L"y"}},
        {L"no\u00A0break", {L"no\u00A0", L"break"}},
        {L"\u0416\u0417 \u4E00z", {L"\u0416\u0417 ", L"\u4E00", L"z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::wideToUtf8(c.text));
        std::vector<std::wstring> got;
        const std::wstring text(c.text);
        // nextWord takes pos by reference and moves it past the token it returns; without that
        // advance this loop would not end.
        for (size_t pos = 0; pos < text.size();) got.push_back(TextAreaGuiElement::nextWord(text, pos));
        EXPECT_EQ(got, c.tokens);
    }
}

TEST_F(TextAreaTest, LinesBreakAtTheWrapWidthAndAtLineFeeds)
{
    // With 4 pixels to spare after "Hello ", the word "world" cannot fit on the first line and has
    // to wrap.
    const float helloWidth = px(L"Hello ");
    const struct {
        const char* what;
        const wchar_t* caption;
        bool wrap;
        float width;
        // An empty line between two line feeds comes back as a single blank, whereas an empty
        // caption gives one empty line, not an empty list.
        std::vector<std::wstring> want;
    } cases[] = {
        {"wrapped, the blank kept", L"Hello world", true, helloWidth + 4, {L"Hello ", L"world"}},
        {"fits", L"Hello world", true, 400, {L"Hello world"}},
        {"no wrap", L"Hello world", false, 400, {L"Hello world"}},
        {"empty lines are blanks", L"a\n\nb", false, 400, {L"a", L" ", L"b"}},
        {"empty caption", L"", false, 400, {L""}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* t = area(c.width, 200, "T" + std::to_string(n++));
        t->setWordWrap(c.wrap);
        t->setCaption(c.caption);
        EXPECT_EQ(lines(t), c.want);
    }
}

TEST_F(TextAreaTest, TheIndentionBreaksEarlierWithoutMovingTheText)
{
    // Both words fit with 10 pixels left over. An indention of 20 uses up more than that, so the
    // second word moves to a new line.
    const float width = px(L"Hello ") + px(L"world") + 10;
    auto* t = area(width, 200);
    t->setWordWrap(true);
    t->setCaption(L"Hello world");
    EXPECT_EQ(lines(t).size(), 1u);
    t->setIndention(20);
    // The same caption is given again so that the lines read next were laid out with the indention
    // in force.
    t->setCaption(L"Hello world");
    EXPECT_EQ(lines(t), (std::vector<std::wstring>{L"Hello ", L"world"}));
    // The line still starts at 10, the left edge of the area: the indention narrows the room for
    // text but does not shift it.
    EXPECT_FLOAT_EQ(t->getTextRenderOp().linePositions[0].first, 10.0f);
}

TEST_F(TextAreaTest, AParagraphTabOpensEveryParagraphOfMoreThanOneToken)
{
    const struct {
        const wchar_t* caption;
        // The tab of 4 becomes four leading blanks. A paragraph of a single token, such as "one",
        // gets none, and after a line feed the next paragraph is judged afresh.
        std::vector<std::wstring> want;
    } cases[] = {
        {L"one two", {L"    one two"}},
        {L"one", {L"one"}},
        {L"a b\nc d", {L"    a b", L"    c d"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::wideToUtf8(c.caption));
        auto* t = area(400, 200, "P" + std::to_string(n++));
        t->setParameter("paragraph_tab", "4");
        EXPECT_EQ(t->getParameter("paragraph_tab"), "4");
        t->setCaption(c.caption);
        EXPECT_EQ(lines(t), c.want);
    }
}

TEST_F(TextAreaTest, OnlyTheWindowOfLinesTheHeightHoldsIsEmitted)
{
    // Ten lines in room for four make 10 - 4 = 6 the last line that may come first.
    auto* t = area(400, 4 * lineHeight());
    t->setCaption(L"0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    EXPECT_EQ(t->getLineCount(), 10u);
    EXPECT_EQ(t->getMaxFirstLine(), 6u);
    EXPECT_EQ(lines(t), (std::vector<std::wstring>{L"0", L"1", L"2", L"3"}));
    t->setFirstVisibleLine(8);  // past the last window: refused
    // A first line out of range leaves the old value, here 0, and is not reduced to the maximum of
    // 6.
    EXPECT_EQ(t->getFirstVisibleLine(), 0u);
    t->setFirstVisibleLine(6);
    EXPECT_EQ(lines(t), (std::vector<std::wstring>{L"6", L"7", L"8", L"9"}));

    // Lower than 0.7 lines: nothing shows, but the counts and sizes are still known.
    auto* low = area(400, 0.5f * lineHeight(), "Low");
    low->setCaption(L"a\nb");
    EXPECT_TRUE(lines(low).empty());
    EXPECT_EQ(low->getLineCount(), 2u);
    float w = 0, h = 0;
    low->measureText(L"abc", w, h);
    EXPECT_FLOAT_EQ(w, px(L"abc"));
    EXPECT_NEAR(h, lineHeight(), 0.01);
}

TEST_F(TextAreaTest, ShadowAndOutlineAddCopiesAtOffsets)
{
    auto* t = area(400, 200);
    // Only the switch is given; the colour 0 0 0 0.7 and the offset 3 3 0 that read back are
    // defaults.
    t->setParameter("text_shadow", "true");
    t->setParameter("text_outline", "1 0 0 1*2");
    EXPECT_EQ(t->getParameter("text_shadow"), "true*0 0 0 0.7*3 3 0");
    EXPECT_EQ(t->getParameter("text_outline"), "1 0 0 1*2");
    t->setCaption(L"ab");
    const GuiRenderOp& op = t->getTextRenderOp();
    // Six entries for one line of text: one shadow, four outline corners and the text itself. The
    // size checks stop the test before the indexing below could run past the end.
    ASSERT_EQ(op.lines.size(), 6u);
    ASSERT_EQ(op.linePositions.size(), 6u);
    ASSERT_EQ(op.lineColours.size(), 6u);
    EXPECT_EQ(op.fontName, "Test10");
    const float x = 10, y = 20;
    // With the text at (10, 20), the shadow lies at (13, 23) and the outline of width 2 at (12,
    // 22), (12, 18), (8, 18) and (8, 22). The text comes last, so the back entry of these lists is
    // the text itself.
    const std::pair<float, float> want[6] = {{x + 3, y + 3}, {x + 2, y + 2}, {x + 2, y - 2},
                                             {x - 2, y - 2}, {x - 2, y + 2}, {x, y}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(op.linePositions[i].first, want[i].first, 1e-3) << i;
        EXPECT_NEAR(op.linePositions[i].second, want[i].second, 1e-3) << i;
    }
    EXPECT_FLOAT_EQ(op.lineColours[0].a, 0.7f);
    EXPECT_FLOAT_EQ(op.lineColours[1].r, 1.0f);
    EXPECT_FLOAT_EQ(op.lineColours[5].g, 1.0f);

    t->setParameter("text_outline", "1 1 1 1");  // no width: off
    EXPECT_EQ(t->getParameter("text_outline"), "0 0 0 0 * 0");
}

TEST_F(TextAreaTest, TheCaretIsDrawnAsABarInTheLastLine)
{
    auto* t = area(400, 200);
    t->m_caretVisible = true;
    const struct {
        int caret;
        const wchar_t* want;
    } cases[] = {{2, L"ab|c"}, {0, L"|abc"}, {3, L"abc|"}, {10, L"abc|"}, {-4, L"|abc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caret);
        t->m_caretIndex = c.caret;
        t->setCaption(L"abc");
        ASSERT_EQ(lines(t).size(), 1u);
        EXPECT_EQ(lines(t)[0], c.want);
    }
}

TEST_F(TextAreaTest, AlignmentPlacesLinesAndLongLinesAreCutToFit)
{
    auto* t = area(200, 100);
    t->setCaption(L"abc");
    const float w = px(L"abc"), h = lineHeight();
    // Either word for the centre is accepted, but it reads back as "center" across and "middle"
    // down. The row of unknown words follows the centred one on purpose of order: a result of left
    // and top shows a fall back to the defaults, not the previous setting kept.
    const struct {
        const char* align;
        const char* valign;
        const char* readsAlign;
        const char* readsVAlign;
        float x, y;
    } cases[] = {
        {"left", "top", "left", "top", 10, 20},
        {"right", "bottom", "right", "bottom", 10 + 200 - w, 20 + 100 - h},
        {"middle", "center", "center", "middle", 10 + (200 - w) / 2, 20 + (100 - h) / 2},
        {"sideways", "up", "left", "top", 10, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        t->setParameter("text_align", c.align);
        t->setParameter("text_valign", c.valign);
        EXPECT_EQ(t->getParameter("text_align"), c.readsAlign);
        EXPECT_EQ(t->getParameter("text_valign"), c.readsVAlign);
        t->setCaption(L"abc");
        ASSERT_EQ(t->getTextRenderOp().linePositions.size(), 1u);
        EXPECT_NEAR(t->getTextRenderOp().linePositions[0].first, c.x, 0.01);
        EXPECT_NEAR(t->getTextRenderOp().linePositions[0].second, c.y, 0.01);
    }

    // The width holds exactly four characters, so the fifth and later ones are dropped and no
    // second line is made.
    auto* narrow = area(px(L"abcd"), 100, "Narrow");
    narrow->setCaption(L"abcdefghij");
    ASSERT_EQ(lines(narrow).size(), 1u);
    EXPECT_EQ(lines(narrow)[0], L"abcd");
}

TEST_F(TextAreaTest, WithoutAFontNothingIsLaidOut)
{
    auto* t = root<TextAreaGuiElement>("TextArea", "NoFont", 0, 0, 100, 20);
    t->setParameter("font_name", "NoSuchFont");
    // An unknown font leaves the name empty, and the text is then not laid out at all, though the
    // area still queues one record.
    EXPECT_EQ(t->getParameter("font_name"), "");
    t->setCaption(L"text");
    t->update();
    EXPECT_TRUE(lines(t).empty());
    EXPECT_EQ(queued(t).size(), 1u) << "an empty text record";
}
