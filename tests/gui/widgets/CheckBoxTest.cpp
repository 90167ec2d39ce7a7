/** @file CheckBoxTest.cpp Pictures with text (part layout, listener forwarding) and check boxes (toggling by click and hot key, looks). */
#include "WidgetSupport.h"

#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/PictTextGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "core/text/StringUtils.h"

using namespace guitest;

namespace {

// Fixture for elements made of a picture part and a text part. SetUp() provides one template for
// each, pictText() builds an element of 200 × 20 from them, and expectRect() compares the place of
// a part. The check box tests build on the same parts, because a check box is such an element with
// a state.
class PictTextTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        auto* pic = make<PanelGuiElement>("Panel", "PicT", true);
        pic->setMetricsMode(GMM_PIXELS);
        auto* text = make<TextAreaGuiElement>("TextArea", "TxtT", true);
        text->setMetricsMode(GMM_PIXELS);
        text->setParameter("font_name", "Test10");
    }
    // The type decides which class is made, so "CheckBox" gives a check box with the same parts.
    // The text parameter is a template name followed by the caption.
    CPictTextGuiElement* pictText(const std::string& type = "PictText", const std::string& name = "PT")
    {
        auto* p = root<CPictTextGuiElement>(type, name, 0, 0, 200, 20);
        p->setParameter("text_element", "TxtT Label");
        p->setParameter("picture_element", "PicT");
        return p;
    }
    struct Rect {
        float l, t, w, h;
    };
    // A null element ends only this helper, not the calling test; the failure is still recorded.
    static void expectRect(GuiElement* e, Rect r)
    {
        ASSERT_NE(e, nullptr);
        EXPECT_FLOAT_EQ(e->getLeft(), r.l);
        EXPECT_FLOAT_EQ(e->getTop(), r.t);
        EXPECT_FLOAT_EQ(e->getWidth(), r.w);
        EXPECT_FLOAT_EQ(e->getHeight(), r.h);
    }
};

// Adds a box with a red off look and a green on look, whose actions go to a log that lives as long
// as the test.
class CheckBoxTest : public PictTextTest {
protected:
    CCheckBoxGuiElement* box()
    {
        // The cast holds because the type name passed here makes a check box.
        auto* b = static_cast<CCheckBoxGuiElement*>(pictText("CheckBox", "CB"));
        b->setParameter("on_state_material", "green");
        b->setParameter("off_state_material", "red");
        // Brings the picture up to date with the materials just set, so tests start from red.
        b->updateStateLook();
        b->addListener(static_cast<ActionListener*>(&rec));
        return b;
    }
    std::string picture(CCheckBoxGuiElement* b) { return b->getPicturePart()->getMaterialName(); }
    // Must stay above rec, which takes a reference to it: members are initialised in the order
    // they are declared.
    std::vector<std::string> log;
    Recorder rec{"rec", log};
};

}  // namespace

TEST_F(PictTextTest, PartsAreLaidOutByPictureMode)
{
    CPictTextGuiElement* p = pictText();
    EXPECT_EQ(p->getCaption(), L"Label");
    EXPECT_EQ(p->getParameter("text_element"), "TxtT Label");
    ASSERT_NE(p->getPicturePart(), nullptr);
    EXPECT_EQ(p->getPicturePart()->getName(), "PT/PicturePart");
    EXPECT_EQ(p->getChildAt(0), p->getTextPart()) << "the text is drawn above the picture";
    // −4096 stands for a value that is not set: the picture then takes the full width, which
    // leaves the text 0 wide at 200. With a width of 32 the text gets 200 − 32 = 168, and in mode
    // 2 the picture moves to 168.
    const struct {
        const char* what;
        const char* mode;
        const char* left;
        const char* width;
        Rect picture, text;
    } cases[] = {
        {"nothing set", "0", "-4096", "-4096", {0, 0, 200, 20}, {200, 0, 0, 20}},
        {"32 wide", "0", "-4096", "32", {0, 0, 32, 20}, {32, 0, 168, 20}},
        {"at the right", "2", "-4096", "32", {168, 0, 32, 20}, {0, 0, 200, 20}},
        {"text over all", "1", "10", "32", {10, 0, 32, 20}, {0, 0, 200, 20}},
        {"left reset", "0", "-4096", "32", {0, 0, 32, 20}, {32, 0, 168, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One element runs through all the cases, so each sets all three values; "left reset"
        // checks that an earlier left of 10 leaves no trace.
        p->setParameter("picture_width", c.width);
        p->setParameter("picture_left", c.left);
        p->setParameter("picture_mode", c.mode);
        expectRect(p->getPicturePart(), c.picture);
        expectRect(p->getTextPart(), c.text);
    }
}

TEST_F(PictTextTest, ListenersOfTheElementHearBothParts)
{
    CPictTextGuiElement* p = pictText();
    std::vector<std::string> log;
    Recorder rec("rec", log);
    p->addListener(static_cast<MouseListener*>(&rec));
    EXPECT_TRUE(p->getPicturePart()->mouseListeners().contains(&rec));
    EXPECT_TRUE(p->getTextPart()->mouseListeners().contains(&rec));
    MouseEvent click = mouse(GE_MOUSE_CLICKED);
    p->getPicturePart()->processEvent(click);
    // One click on a part is heard once, although the listener is registered on both parts.
    EXPECT_EQ(log, std::vector<std::string>{"rec:clicked"});
    // A new picture part gets them as well; removing takes them off every part.
    p->setParameter("picture_element", "PicT");
    EXPECT_TRUE(p->getPicturePart()->mouseListeners().contains(&rec));
    p->removeListener(static_cast<MouseListener*>(&rec));
    EXPECT_FALSE(p->getTextPart()->mouseListeners().contains(&rec));
    EXPECT_FALSE(p->getPicturePart()->mouseListeners().contains(&rec));
}

TEST_F(PictTextTest, TranslatingTheTextsKeepsTheLabelGivenToTheBox)
{
    // As the game's table: a key gives its text, anything else stays as it is.
    struct Marked : gui_types::StringInterface {
        // Unknown keys come back unchanged, so a text that is already translated survives a second
        // pass.
        std::wstring getLocalizedText(const std::wstring& key) override { return key == L"IDS_SOUND" ? L"Sound" : key; }
        std::wstring getLocalizedText(const std::string& key) override { return getLocalizedText(StringToWString(key)); }
        std::wstring getLocalizedTooltip(const std::wstring&) override { return {}; }
        std::wstring getLocalizedTooltip(const std::string&) override { return {}; }
    } table;
    CPictTextGuiElement* p = pictText("CheckBox", "Translated");
    // Replaces "Label", the caption that pictText() gave to the text part.
    p->setParameter("caption", "IDS_SOUND");
    overlays->setTranslator(&table);
    overlays->setLocalise(true);
    // The pass an overlay script ends with: the box, then its part.
    p->localizeTexts();
    // The order is that of the real pass. The part must not undo what the box has just translated.
    p->getTextPart()->localizeTexts();
    overlays->setLocalise(false);
    // The table is a local object, so the overlays must let go of it before the test ends.
    overlays->setTranslator(nullptr);
    EXPECT_EQ(p->getCaption(), L"Sound") << "the box's own caption is translated, not emptied";
}

TEST_F(PictTextTest, MissingTemplatesLeaveThePartsOut)
{
    auto* p = root<CPictTextGuiElement>("PictText", "Bare", 0, 0, 100, 20);
    p->setParameter("text_element", "NoSuchTemplate Hi");
    p->setParameter("picture_element", "NoSuchTemplate");
    // Blanks alone name no template, so this too makes no part.
    p->setParameter("text_element", " \t ");
    EXPECT_EQ(p->getTextPart(), nullptr);
    EXPECT_EQ(p->getPicturePart(), nullptr);
    // The caption lives in the text part; without one it is dropped and reads back empty.
    p->setCaption(L"ignored");
    EXPECT_EQ(p->getCaption(), L"");
    p->update();
    MouseEvent click = mouse(GE_MOUSE_CLICKED);
    p->processEvent(click);
    EXPECT_TRUE(queued(p).empty());
}

TEST_F(CheckBoxTest, AClickTogglesAndSendsOneActionNamedAfterTheBox)
{
    CCheckBoxGuiElement* b = box();
    EXPECT_EQ(picture(b), "red");
    MouseEvent click = mouse(GE_MOUSE_CLICKED);
    b->processEvent(click);
    EXPECT_TRUE(b->getState());
    EXPECT_EQ(picture(b), "green");
    // The click sends a single action, under the name of the box and not of a part.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "rec:action(CB,0)");
    // The second argument decides whether listeners are told; the picture changes either way.
    b->setState(false, false, nullptr);
    EXPECT_EQ(log.size(), 1u) << "no event without notify";
    EXPECT_EQ(picture(b), "red");
    b->setState(true, true, nullptr);
    EXPECT_EQ(log.size(), 2u);
    // The box is checked at this point, so the toggle has to clear it.
    MouseEvent doublePress = mouse(GE_MOUSE_PRESSED, 2);
    b->processEvent(doublePress);
    EXPECT_FALSE(b->getState()) << "the second press of a double click toggles";
}

TEST_F(CheckBoxTest, DisabledTogglingShowsTheOnLookAndIgnoresClicksAndKeys)
{
    auto* lightT = make<PanelGuiElement>("Panel", "LightT", true);
    lightT->setMetricsMode(GMM_PIXELS);
    CCheckBoxGuiElement* b = box();
    b->setParameter("hotkey", "g");
    b->setParameter("light_element_template", "LightT");
    b->setParameter("state_material_disable", "grey");
    // Only the look changes to the on material; the state itself stays off, as the check after the
    // click and the key confirms.
    b->setToggleEnabled(false);
    EXPECT_EQ(picture(b), "green");
    ASSERT_NE(b->getLightElement(), nullptr);
    EXPECT_EQ(b->getLightElement()->getMaterialName(), "grey");
    EXPECT_TRUE(b->getLightElement()->hasFlag(GEF_VISIBLE));
    MouseEvent click = mouse(GE_MOUSE_CLICKED);
    b->processEvent(click);
    KeyEvent typed = key(GE_KEY_TYPED, kHotkeyG);
    b->keyTyped(typed);
    EXPECT_FALSE(b->getState());
    EXPECT_FALSE(typed.consumed);
    EXPECT_TRUE(log.empty());
}

TEST_F(CheckBoxTest, HighlightedLooksFallBackAndOnlyTheShownStateFollowsItsMaterial)
{
    CCheckBoxGuiElement* b = box();
    MouseEvent enter = mouse(GE_MOUSE_ENTERED);
    b->processEvent(enter);
    EXPECT_EQ(picture(b), "red") << "no highlighted material: the normal one";
    // Set while the mouse is over the box, so the highlighted look applies as soon as the state
    // look is refreshed.
    b->setParameter("off_state_material_hl", "blue");
    b->updateStateLook();
    EXPECT_EQ(picture(b), "blue");
    MouseEvent exit = mouse(GE_MOUSE_EXITED);
    b->processEvent(exit);
    EXPECT_EQ(picture(b), "red");
    b->setParameter("on_state_material", "grey");
    EXPECT_EQ(picture(b), "red") << "the on material waits for the box to be checked";
    b->setParameter("highlight_material", "glow");
    EXPECT_EQ(b->getParameter("highlight_material"), "glow");
    // The parameter is kept and can be read back, but no lighting child is there.
    EXPECT_EQ(b->getLightingChild(), nullptr);
}

TEST_F(CheckBoxTest, AHotKeyTappedTwiceQuicklyTogglesAsADoubleClick)
{
    CCheckBoxGuiElement* b = box();
    b->setParameter("hotkey", "g");
    // A press 120 after the last key toggles at once, while one at 900 does not, so the limit lies
    // between them. The state runs off, on, off, on, on, off, and a key is consumed exactly when
    // it toggles.
    const struct {
        int32_t id;
        int32_t time;
        bool checked;
        bool consumed;
    } steps[] = {
        {GE_KEY_PRESSED, 5000, false, false},  // the first press: nothing yet
        {GE_KEY_TYPED, 0, true, true},         // released: toggles
        {GE_KEY_PRESSED, 120, false, true},    // pressed again soon: toggles once more
        {GE_KEY_TYPED, 0, true, true},         // and its release again
        {GE_KEY_PRESSED, 900, true, false},    // too late: only the release counts
        {GE_KEY_TYPED, 0, false, true},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        KeyEvent k = key(steps[i].id, kHotkeyG);
        k.time = steps[i].time;
        // The handlers are called directly, as the test is about their own timing.
        if (k.id == GE_KEY_TYPED)
            b->keyTyped(k);
        else
            b->keyPressed(k);
        EXPECT_EQ(b->getState(), steps[i].checked);
        EXPECT_EQ(k.consumed, steps[i].consumed);
    }
    // One action for each of the four toggles.
    EXPECT_EQ(log.size(), 4u);
}
