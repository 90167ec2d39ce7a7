/** @file ButtonTest.cpp Buttons: the look-state table with sounds, all-in-one strips, press offset, caption and light parts, hot keys. */
#include "WidgetSupport.h"

#include "gui/widgets/ButtonGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"

using namespace guitest;

namespace {

// Fixture for button tests. button() makes a 100 × 20 button with a different material for each
// state, so the material name alone tells which look is shown, and send() plays a mouse event into
// an element. Tests drive the states through events or setters and then read the material, the
// sounds played, the logged actions or the queued drawing.
class ButtonTest : public WidgetFixture {
protected:
    ButtonGuiElement* button(const std::string& name = "B")
    {
        auto* b = root<ButtonGuiElement>("Button", name, 10, 10, 100, 20);
        b->setParameter("button_down_material", "green");
        b->setParameter("button_hilite_up_material", "blue");
        b->setParameter("button_disabled_material", "grey");
        b->setParameter("button_up_material", "red");
        return b;
    }
    // Builds a new event on each call, so the consumed mark of one step cannot leak into the next.
    void send(GuiElement* e, int32_t id, int32_t clicks = 1)
    {
        MouseEvent m = mouse(id, clicks);
        e->processEvent(m);
    }
};

}  // namespace

TEST_F(ButtonTest, TheLookFollowsTheMouseAndTheSoundsPlay)
{
    ButtonGuiElement* b = button();
    std::vector<std::string> log;
    Recorder rec("rec", log);
    b->addListener(static_cast<ActionListener*>(&rec));
    EXPECT_EQ(b->getMaterialName(), "red");
    // The steps share one button and build on each other, so their order matters. Sounds and
    // actions are totals so far: the click adds an action but no sound, while the double press
    // adds both and keeps the look unpressed.
    const struct {
        const char* what;
        int32_t id;
        int32_t clicks;
        const char* material;
        bool pressedLook;
        std::vector<std::string> sounds;
        size_t actions;
    } steps[] = {
        {"enter", GE_MOUSE_ENTERED, 1, "blue", false, {"DefButtonEnter"}, 0},
        {"press", GE_MOUSE_PRESSED, 1, "green", true, {"DefButtonEnter", "DefButtonClick"}, 0},
        {"release", GE_MOUSE_RELEASED, 1, "blue", false, {"DefButtonEnter", "DefButtonClick"}, 0},
        {"click", GE_MOUSE_CLICKED, 1, "blue", false, {"DefButtonEnter", "DefButtonClick"}, 1},
        {"double press", GE_MOUSE_PRESSED, 2, "blue", false, {"DefButtonEnter", "DefButtonClick", "DefButtonClick"}, 2},
        {"exit", GE_MOUSE_EXITED, 1, "red", false, {"DefButtonEnter", "DefButtonClick", "DefButtonClick"}, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        send(b, s.id, s.clicks);
        EXPECT_EQ(b->getMaterialName(), s.material);
        EXPECT_EQ(b->looksPressed(), s.pressedLook);
        EXPECT_EQ(sounds.played, s.sounds);
        EXPECT_EQ(log.size(), s.actions);
    }
    // The action carries the name of the button.
    EXPECT_EQ(log.back(), "rec:action(B,0)");
    b->setEnabled(false);
    EXPECT_EQ(b->getMaterialName(), "grey");
    send(b, GE_MOUSE_CLICKED);
    EXPECT_EQ(log.size(), 2u) << "a disabled button sends nothing";
}

TEST_F(ButtonTest, MissingStateMaterialsFallBackToTheUpLook)
{
    // Made without button(), since only the up material may be set here.
    auto* b = root<ButtonGuiElement>("Button", "Up", 0, 0, 50, 20);
    b->setParameter("button_up_material", "red");
    send(b, GE_MOUSE_ENTERED);
    EXPECT_EQ(b->getMaterialName(), "red");
    send(b, GE_MOUSE_PRESSED);
    // The pressed state is kept even though no material shows it.
    EXPECT_TRUE(b->looksPressed());
    EXPECT_EQ(b->getMaterialName(), "red");
    b->setEnabled(false);
    EXPECT_EQ(b->getMaterialName(), "red");
}

TEST_F(ButtonTest, AllInOneShowsOneQuarterOfTheStripPerState)
{
    auto* b = root<ButtonGuiElement>("Button", "Strip", 0, 0, 64, 32);
    b->setMaterialName("red");
    b->setParameter("allinone", "true");
    // Switching the strip on copies the element's own material into the state parameters.
    EXPECT_EQ(b->getParameter("button_up_material"), "red");
    EXPECT_EQ(b->getParameter("button_disabled_material"), "red");
    // Gives the index of the quarter from the left edge of the drawn part: u = 0.5 is quarter 2.
    // With nothing queued it returns −1, which matches no state. The order in the strip is up,
    // pressed, highlighted, disabled.
    auto quarter = [&]() {
        const auto ops = queued(b);
        EXPECT_FALSE(ops.empty());
        return ops.empty() ? -1.0f : ops[0]->vertices[0].u / 0.25f;
    };
    b->updateStateLook(false);
    EXPECT_FLOAT_EQ(quarter(), 0);
    send(b, GE_MOUSE_ENTERED);
    EXPECT_FLOAT_EQ(quarter(), 2);
    send(b, GE_MOUSE_PRESSED);
    EXPECT_FLOAT_EQ(quarter(), 1);
    // Quarter 1 runs from u = 0.25 to 0.5, and the last vertex is its far corner, at the full
    // height of the strip.
    EXPECT_FLOAT_EQ(queued(b)[0]->vertices[3].u, 0.5f);
    EXPECT_FLOAT_EQ(queued(b)[0]->vertices[3].v, 1.0f);
    b->setEnabled(false);
    EXPECT_FLOAT_EQ(quarter(), 3);
    b->setParameter("allinone", "false");
    EXPECT_EQ(b->getParameter("allinone"), "false");
    // Switching the strip off leaves the copied materials in place.
    EXPECT_EQ(b->getParameter("button_down_material"), "red");
}

TEST_F(ButtonTest, DecorationsMoveOnePixelWhileThePressedLookShows)
{
    ButtonGuiElement* b = button();
    // With auto change off, setPressed() alone decides the look; no event has to bring the mouse
    // over the button first.
    b->setParameter("auto_change", "false");
    auto* deco = make<PanelGuiElement>("Panel", "B/deco");
    deco->setMetricsMode(GMM_PIXELS);
    deco->setPosition(5, 5);
    auto* frame = make<PanelGuiElement>("Panel", "B/AutoBorder");
    frame->setMetricsMode(GMM_PIXELS);
    b->addChild(deco);
    b->addChild(frame);
    // The child is recognised as the border by its name when it is added; it is then exempt from
    // the shift that moves deco from 5 to 6.
    EXPECT_EQ(b->getAutoBorderElement(), frame);
    b->setPressed(true);
    EXPECT_EQ(b->getMaterialName(), "green") << "without auto change the look needs no mouse";
    EXPECT_FLOAT_EQ(deco->getLeft(), 6);
    EXPECT_FLOAT_EQ(deco->getTop(), 6);
    EXPECT_FLOAT_EQ(frame->getLeft(), 0);
    b->setPressed(false);
    EXPECT_FLOAT_EQ(deco->getLeft(), 5);
    // update() stretches the border to the size of the button.
    b->update();
    EXPECT_FLOAT_EQ(frame->getWidth(), 100);
    EXPECT_FLOAT_EQ(frame->getHeight(), 20);
}

TEST_F(ButtonTest, TheCaptionParameterIsATemplateAndTheRestOfTheText)
{
    auto* capT = make<TextAreaGuiElement>("TextArea", "CapT", true);
    capT->setParameter("font_name", "Test10");
    ButtonGuiElement* b = button();
    // Set before any caption exists; the button has to remember the colour and give it to the
    // element made by the next line.
    b->setParameter("caption_colour", "0 1 0");
    b->setParameter("caption", "CapT Start  the game");
    ASSERT_NE(b->getCaptionElement(), nullptr);
    EXPECT_EQ(b->getCaptionElement()->getName(), "B/caption");
    // Only the first blank divides the template from the text, so the two blanks inside the text
    // survive.
    EXPECT_EQ(b->getCaption(), L"Start  the game");
    EXPECT_EQ(b->getParameter("caption"), "CapT Start  the game");
    EXPECT_FLOAT_EQ(b->getCaptionElement()->getColour().g, 1.0f);
    EXPECT_FLOAT_EQ(b->getCaptionElement()->getWidth(), 100);
    // A template name alone is valid and makes a caption with an empty text.
    b->setParameter("caption", "CapT");
    EXPECT_EQ(b->getCaption(), L"");
    EXPECT_EQ(b->getParameter("caption"), "CapT");
    // An unknown template removes the caption that was there, and the parameter reads back empty.
    // The events and the drawing below must then manage without that part.
    b->setParameter("caption", "NoSuchTemplate text");
    EXPECT_EQ(b->getCaptionElement(), nullptr);
    EXPECT_EQ(b->getParameter("caption"), "");
    send(b, GE_MOUSE_ENTERED);
    send(b, GE_MOUSE_CLICKED);
    EXPECT_FALSE(queued(b).empty());
}

TEST_F(ButtonTest, TheLightElementIsAHaloThatNeverTakesTheMouse)
{
    auto* lightT = make<PanelGuiElement>("Panel", "LightT", true);
    lightT->setMetricsMode(GMM_PIXELS);
    ButtonGuiElement* b = button();
    b->setParameter("button_up_material_light", "blue");
    b->setParameter("button_light_element_template", "LightT");
    // The size is a margin on each side: 100 + 2 × 3 = 106 wide, 20 + 2 × 3 = 26 high, placed at
    // −3. It takes effect although the element already exists.
    b->setParameter("button_light_size", "3");
    GuiElement* light = b->getLightElement();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getName(), "B/LightElement");
    EXPECT_FLOAT_EQ(light->getWidth(), 106);
    EXPECT_FLOAT_EQ(light->getHeight(), 26);
    EXPECT_FLOAT_EQ(light->getLeft(), -3);
    EXPECT_FLOAT_EQ(light->getTop(), -3);
    EXPECT_TRUE(light->isEventTransparent());
    b->updateStateLook(false);
    EXPECT_TRUE(light->hasFlag(GEF_VISIBLE));
    EXPECT_EQ(light->getMaterialName(), "blue");
    // A state without a light material hides the element; it is not removed.
    b->setParameter("button_up_material_light", "");
    b->updateStateLook(false);
    EXPECT_FALSE(light->hasFlag(GEF_VISIBLE));
}

TEST_F(ButtonTest, AHotKeyClicksTheButtonUnlessAnotherOverlayIsModal)
{
    ButtonGuiElement* b = button();
    b->setParameter("hotkey", "g");
    std::vector<std::string> log;
    Recorder rec("rec", log);
    b->addListener(static_cast<ActionListener*>(&rec));
    // Shown but not modal, so it does not stand in the way until the loop makes it the modal
    // overlay.
    OCC::SmartPtr<Overlay> dialog = overlays->createOverlay("Dialog");
    dialog->show();

    const struct {
        const char* what;
        Overlay* modal;
        int32_t code;
        uint32_t modifiers;
        bool consumed;
    } cases[] = {
        {"plain", nullptr, kHotkeyG, 0, true},
        {"with shift", nullptr, kHotkeyG, GM_SHIFT, false},
        {"another key", nullptr, kHotkeyG + 1, 0, false},
        {"another overlay modal", dialog.get(), kHotkeyG, 0, false},
        {"its own overlay modal", overlay.get(), kHotkeyG, 0, true},
    };
    size_t actions = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        overlays->setModalOverlay(c.modal);
        KeyEvent k = key(GE_KEY_TYPED, c.code, 0, c.modifiers);
        b->keyTyped(k);
        EXPECT_EQ(k.consumed, c.consumed);
        // Consuming the key and sending the action go together: a key that is not consumed must
        // leave the log as it was.
        if (c.consumed) ++actions;
        EXPECT_EQ(log.size(), actions);
    }
    // Cleared so that hiding the button is the only reason left for the last key to be ignored.
    overlays->setModalOverlay(nullptr);
    EXPECT_TRUE(sounds.played.empty()) << "a click from a key plays nothing";
    b->hide();
    KeyEvent k = key(GE_KEY_TYPED, kHotkeyG);
    b->keyTyped(k);
    EXPECT_FALSE(k.consumed);
}
