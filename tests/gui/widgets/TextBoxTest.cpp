/** @file TextBoxTest.cpp Text boxes: the key table (caret moves, deleting, typing, paste), limits, Return and focus. */
#include "WidgetSupport.h"

#include "gui/widgets/TextAreaGuiElement.h"
#include "gui/widgets/TextBoxGuiElement.h"
#include "gui/GuiInput.h"

using namespace guitest;

namespace {

// Sends key events to text boxes and checks the text, the caret and whether the key was consumed.
// The fixture first makes a text area template and installs a clipboard reader; each box then gets
// its inner text area from that template. Most tests hand the event straight to the box, which
// needs no focus, while the last one goes through the dispatcher with a click before the key. The
// box and its text area both carry the selection and are compared with each other. The codes here
// are those the events carry as key code, apart from the character.
enum : int32_t { BACK = 14, RETURN = 28, V = 47, HOME = 199, LEFT = 203, RIGHT = 205, END = 207, INS = 210, DEL = 211 };

/// A key pressed in a box and the text and caret it leaves.
struct KeyStep {
    const char* what;
    int32_t code;
    // The character is separate from the key code; 0xFFFF is used for a key that has none.
    int32_t character;
    uint32_t modifiers;
    const wchar_t* text;
    int caret;
    // Rows may leave this out where the test does not compare it, as the table of first keys does.
    bool consumed = true;
};

// Held outside the fixture because the reader is installed as a plain function, which has no
// access to a test object. The bytes are UTF-8.
std::string g_clipboard;
std::string testClipboard() { return g_clipboard; }

class TextBoxTest : public WidgetFixture {
protected:
    // The template has to exist before a box names it in its text_area parameter, so it is made
    // here, after the base fixture is ready.
    void SetUp() override
    {
        WidgetFixture::SetUp();
        auto* t = make<TextAreaGuiElement>("TextArea", "BoxTextT", true);
        t->setMetricsMode(GMM_PIXELS);
        t->setParameter("font_name", "Test10");
        TextBoxGuiElement::setClipboardReader(&testClipboard);
    }
    void TearDown() override
    {
        // The reader is set on the class, not on one box, so it would stay in place for later
        // tests if it were not removed here.
        TextBoxGuiElement::setClipboardReader(nullptr);
        g_clipboard.clear();
        WidgetFixture::TearDown();
    }
    TextBoxGuiElement* box(const std::string& text = "", const std::string& name = "Box")
    {
        auto* b = root<TextBoxGuiElement>("TextBox", name, 0, 0, 200, 24);
        // The parameter holds the template name and, after a blank, the starting text: "BoxTextT
        // abc" gives the caption "abc". Without a text the name stands alone.
        b->setParameter("text_area", text.empty() ? "BoxTextT" : "BoxTextT " + text);
        return b;
    }
    // Returns the consumed flag the box left on the event, which tells whether it took the key,
    // not whether the text changed.
    static bool press(TextBoxGuiElement* b, int32_t code, int32_t character = 0, uint32_t modifiers = 0,
                      int32_t id = GE_KEY_PRESSED)
    {
        KeyEvent k = key(id, code, character, modifiers);
        b->processEvent(k);
        return k.consumed;
    }
};

}  // namespace

TEST_F(TextBoxTest, KeysMoveTheCaretAndEditTheText)
{
    TextBoxGuiElement* b = box("abc");
    ASSERT_NE(b->getTextArea(), nullptr);
    EXPECT_EQ(b->getTextArea()->getName(), "Box/textArea");
    EXPECT_EQ(b->getCaption(), L"abc");
    // A text given through the parameter leaves the caret at the start, which is why the first
    // backspace has nothing to remove.
    EXPECT_EQ(b->getCaretIndex(), 0);
    // One box runs through all rows, so each starts from the text and caret of the row before.
    // Typing x at 2 in "abc" gives "abxc" with the caret at 3; delete then removes the c and the
    // caret stays, and backspace removes the x and moves it to 2. Keys that find nothing to do at
    // either end are still consumed.
    const KeyStep steps[] = {
        {"backspace at the start keeps the text", BACK, 0, 0, L"abc", 0, true},
        {"end", END, 0, 0, L"abc", 3, true},
        {"delete at the end keeps the text", DEL, 0, 0, L"abc", 3, true},
        {"left", LEFT, 0, 0, L"abc", 2, true},
        {"type", 0x20, 'x', 0, L"abxc", 3, true},
        {"delete under the caret", DEL, 0, 0, L"abx", 3, true},
        {"backspace", BACK, 0, 0, L"ab", 2, true},
        {"home", HOME, 0, 0, L"ab", 0, true},
        {"left at the start", LEFT, 0, 0, L"ab", 0, true},
        {"right", RIGHT, 0, 0, L"ab", 1, true},
        {"a key without a character", 59, 0xFFFF, 0, L"ab", 1, false},
        {"control+delete empties", DEL, 0, GM_CTRL, L"", 0, true},
        {"right at the end", RIGHT, 0, 0, L"", 0, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(press(b, s.code, s.character, s.modifiers), s.consumed);
        EXPECT_EQ(b->getCaption(), s.text);
        EXPECT_EQ(b->getCaretIndex(), s.caret);
    }
}

// A text offered to be typed over: each first key after the selection, from the text "abc" selected.
TEST_F(TextBoxTest, ASelectedTextIsTypedOverOrKeptByTheFirstKey)
{
    const KeyStep firsts[] = {
        {"a typed character replaces it", 0x1E, 'x', 0, L"x", 1},
        {"backspace removes it", BACK, 0, 0, L"", 0},
        {"delete removes it", DEL, 0, 0, L"", 0},
        {"control+V pastes over it", V, 'v', GM_CTRL, L"pq", 2},
        {"home keeps it, the caret at the start", HOME, 0, 0, L"abc", 0},
        {"end keeps it", END, 0, 0, L"abc", 3},
        {"left keeps it, the caret at the start", LEFT, 0, 0, L"abc", 0},
        {"right keeps it, the caret at the end", RIGHT, 0, 0, L"abc", 3},
        {"a key without a character keeps it selected", 59, 0xFFFF, 0, L"abc", 3},
    };
    g_clipboard = "pq";
    int n = 0;
    for (const auto& f : firsts) {
        SCOPED_TRACE(f.what);
        // Each row needs a fresh box, since the first key normally ends the selection.
        TextBoxGuiElement* b = box("abc", "Box" + std::to_string(++n));
        b->selectAll();
        EXPECT_TRUE(b->isAllSelected());
        EXPECT_TRUE(b->getTextArea()->m_textSelected);
        // Selecting puts the caret at the end, so a key that leaves everything alone shows 3 here.
        EXPECT_EQ(b->getCaretIndex(), 3);
        press(b, f.code, f.character, f.modifiers);
        EXPECT_EQ(b->getCaption(), f.text);
        EXPECT_EQ(b->getCaretIndex(), f.caret);
        // The key without a character is the one row that keeps the selection.
        const bool kept = f.code == 59;
        EXPECT_EQ(b->isAllSelected(), kept);
        EXPECT_EQ(b->getTextArea()->m_textSelected, kept);
        // After the first key the box edits as before: a character goes in at the caret.
        press(b, 0x2C, 'z');
        // If the text is still selected, z replaces it whole. Otherwise z goes in at the caret:
        // after Home "abc" becomes "zabc", and after x was typed over it the result is "xz".
        EXPECT_EQ(b->getCaption(), kept ? std::wstring(L"z") : std::wstring(f.text).insert(size_t(f.caret), L"z"));
    }
    // Drawn in the selection's colour while selected; an empty text has nothing to select; a caption set from code
    // ends the selection.
    TextBoxGuiElement* b = box("ab");
    b->selectAll();
    // The argument false means the focus was gained; gaining it does not drop the selection.
    b->keyFocusChanged(false);
    EXPECT_EQ(b->getTextArea()->getTextRenderOp().lineColours.back(), TextAreaGuiElement::kSelectedTextColour);
    b->setCaption(L"cd");
    EXPECT_FALSE(b->isAllSelected());
    EXPECT_FALSE(b->getTextArea()->getTextRenderOp().lineColours.back() == TextAreaGuiElement::kSelectedTextColour);
    b->setCaption(L"");
    b->selectAll();
    EXPECT_FALSE(b->isAllSelected());
    // With only digits allowed, a letter is dropped and the selection stays.
    b->setCaption(L"12");
    b->setParameter("only_digits", "true");
    b->selectAll();
    // The refused letter must not delete the selected text first, or the box would end up empty.
    press(b, 0x1E, 'a');
    EXPECT_EQ(b->getCaption(), L"12");
    EXPECT_TRUE(b->isAllSelected());
}

TEST_F(TextBoxTest, PasteInsertsTheClipboardsWordCharacters)
{
    TextBoxGuiElement* b = box();
    g_clipboard = "12 34";
    EXPECT_TRUE(press(b, V, 'v', GM_CTRL));
    // The blank is dropped and the digits on both sides of it join up.
    EXPECT_EQ(b->getCaption(), L"1234");
    g_clipboard = "\xD0\x96\tz\n";  // Cyrillic Zhe, a tab, z, a line feed
    EXPECT_FALSE(press(b, INS, 0, GM_SHIFT)) << "shift+insert pastes but is not consumed";
    EXPECT_EQ(b->getCaption(), L"1234\u0416z");
    // The caret counts characters, not bytes: four digits, the two-byte Zhe and z make 6.
    EXPECT_EQ(b->getCaretIndex(), 6);
    // Without shift the insert key neither pastes nor is consumed.
    EXPECT_FALSE(press(b, INS));
    EXPECT_EQ(b->getCaption(), L"1234\u0416z");
}

TEST_F(TextBoxTest, LimitsDropCharactersAndCutLongTexts)
{
    TextBoxGuiElement* b = box();
    b->setParameter("max_symbols", "3");
    b->setCaption(L"abcdef");
    EXPECT_EQ(b->getCaption(), L"abc") << "a caption is cut at the limit";
    EXPECT_TRUE(press(b, 0x20, 'x'));
    EXPECT_EQ(b->getCaption(), L"abc");
    // Zero and a negative number both lift the limit, so one x goes in per pass.
    const char* unlimited[] = {"0", "-1"};
    for (const char* limit : unlimited) {
        b->setParameter("max_symbols", limit);
        EXPECT_TRUE(press(b, 0x20, 'x'));
    }
    // Both x stand behind "abc", so the caret was at the end of the text by then, unlike in a box
    // that got its text through text_area.
    EXPECT_EQ(b->getCaption(), L"abcxx");
    b->setParameter("only_digits", "true");
    EXPECT_TRUE(press(b, 0x1E, 'a')) << "a dropped character still counts as handled";
    EXPECT_TRUE(press(b, 0x03, '2'));
    // The digits rule filters what is typed; letters already in the text stay.
    EXPECT_EQ(b->getCaption(), L"abcxx2");
    EXPECT_EQ(b->getParameter("type"), "single");
    b->setParameter("type", "multi");
    // The value "multi" is not taken over and the parameter still reads "single".
    EXPECT_EQ(b->getParameter("type"), "single");
}

TEST_F(TextBoxTest, ReturnAnnouncesTheTextOnceWhenTheKeyIsLetGo)
{
    TextBoxGuiElement* b = box("go");
    std::vector<std::string> log;
    Recorder rec("rec", log);
    // The casts pick the listener kind, as the recorder is passed both as an action listener and
    // as a key listener.
    b->addListener(static_cast<ActionListener*>(&rec));
    b->KeyTarget::addListener(static_cast<KeyListener*>(&rec));
    // Three presses in a row stand for a key held down; if each announced the text, the count
    // below would be 3 or more.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(press(b, RETURN, 13));
    EXPECT_TRUE(press(b, RETURN, 13, 0, GE_KEY_TYPED));
    EXPECT_EQ(std::count(log.begin(), log.end(), "rec:action(Box,0)"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "rec:key@0"), 3) << "the key listeners hear every key";
    // Return carries character 13, which must not end up in the text.
    EXPECT_EQ(b->getCaption(), L"go");
}

TEST_F(TextBoxTest, TheCaretShowsWhileTheBoxHasTheFocus)
{
    TextBoxGuiElement* b = box("ab");
    EXPECT_TRUE(b->acceptsKeyFocus());
    // The argument tells whether the focus was lost: false shows the caret, true hides it.
    b->keyFocusChanged(false);
    EXPECT_TRUE(b->getTextArea()->m_caretVisible);
    EXPECT_EQ(b->getTextArea()->getTextRenderOp().lines.back(), L"|ab");
    b->keyFocusChanged(true);
    EXPECT_FALSE(b->getTextArea()->m_caretVisible);
}

TEST_F(TextBoxTest, ABoxWithoutATextAreaIgnoresKeys)
{
    auto* b = root<TextBoxGuiElement>("TextBox", "Empty", 0, 0, 100, 20);
    // With no such template the box has no inner text area, so keys pass through unconsumed, yet a
    // caption set from code is still kept and read back.
    b->setParameter("text_area", "NoSuchTemplate");
    EXPECT_EQ(b->getTextArea(), nullptr);
    EXPECT_FALSE(press(b, 0x20, 'x'));
    b->keyFocusChanged(false);
    b->setCaption(L"kept");
    EXPECT_EQ(b->getCaption(), L"kept");
    // Nothing is compared after these calls; they have to get through with the text area null.
    b->update();
    queued(b);
}

TEST_F(TextBoxTest, AClickGivesTheFocusAndTypedCharactersArriveThroughTheDispatcher)
{
    TextBoxGuiElement* b = box("ab");
    EventDispatcher& dispatcher = overlays->getDispatcher();
    // This record hides the fixture's press function within the test, so the key below also has to
    // go through the dispatcher.
    InputRecord press;
    press.id = GE_MOUSE_PRESSED;
    press.button = 0;
    press.clickCount = 1;
    // The point (50, 10) lies inside the box, which covers 200 by 24 from the origin.
    press.x = 50;
    press.y = 10;
    dispatchInput(dispatcher, press, 800, 600);
    InputRecord release = press;
    release.id = GE_MOUSE_RELEASED;
    dispatchInput(dispatcher, release, 800, 600);
    EXPECT_EQ(dispatcher.getKeyFocus(), static_cast<EventTarget*>(b));
    EXPECT_TRUE(b->getTextArea()->m_caretVisible);

    // The record is reused for the key, with the mouse fields left as they were.
    press.id = GE_KEY_PRESSED;
    press.keyCode = 0x2D;  // X
    press.character = 'X';
    EXPECT_TRUE(dispatchInput(dispatcher, press, 800, 600));
    // The X lands in front of "ab", so the click at 50 gave the focus without moving the caret
    // from 0.
    EXPECT_EQ(b->getCaption(), L"Xab");
    EXPECT_EQ(b->getTextArea()->getTextRenderOp().lines.back(), L"X|ab");
}
