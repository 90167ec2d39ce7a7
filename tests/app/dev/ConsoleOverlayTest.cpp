/** @file ConsoleOverlayTest.cpp The developer console in its overlay of the game's data: the list boxes, the text box, placement, typing and clicks. */
#include "app/dev/Console.h"
#include "app/dev/DebugOverlay.h"

#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "engine/script/ScriptManager.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/TextBoxGuiElement.h"
#include "gui/widgets/WidgetSupport.h"
#include "platform/Files.h"
#include "platform/keycodes.h"
#include "render/RenderTestDevice.h"

#include <gtest/gtest.h>

namespace {

std::string dataScript(const std::string& name)
{
    std::string text;
    plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/data/Interface/Overlays/" + name, text);
    return text;
}

/// The standard widgets on a 1024 x 768 device, the game's templates and console overlay, a script manager.
class ConsoleOverlayTest : public guitest::WidgetFixture {
protected:
    void SetUp() override
    {
        guitest::WidgetFixture::SetUp();
        savedShow = cvars::showConsole->getValueText();
        savedLog = cvars::consoleLogFName->getValueText();
        savedCmds = cvars::consoleCmdListFName->getValueText();
        cvars::showConsole->setFromText("true");
        cvars::consoleLogFName->setString("overlay_console_log.txt");
        cvars::consoleCmdListFName->setString("overlay_console_cmds.txt");
        overlays->parseScript(dataScript("00_templates.overlay"), "00_templates.overlay");
        overlays->parseScript(dataScript("console.overlay"), "console.overlay");
    }
    void TearDown() override
    {
        DestroyConsole();
        cvars::showConsole->setFromText(savedShow);
        cvars::consoleLogFName->setFromText(savedLog);
        cvars::consoleCmdListFName->setFromText(savedCmds);
        guitest::WidgetFixture::TearDown();
    }
    template <class T>
    T* element(const char* name)
    {
        return dynamic_cast<T*>(registry->getElement(name));
    }

    rendertest::RendererOnDevice device{1024, 768};
    ScriptMgr::ScriptManager scripts;
    std::string savedShow, savedLog, savedCmds;
};

}  // namespace

// The console used to keep its lines and its input to itself: it shows them in the elements the
// game's overlay script defines, placed by the back panel's share of the screen.
TEST_F(ConsoleOverlayTest, ShowsItsLinesAndInputInTheOverlaysElementsPlacedByTheBackPanel)
{
    ASSERT_TRUE(device) << "no OpenGL 3.3 core device";
    auto* output = element<gui_elements::CListBoxGuiElement>("GameConsole/ListBox");
    auto* hints = element<gui_elements::CListBoxGuiElement>("GameConsole/CmdsHint");
    auto* input = element<gui_elements::TextBoxGuiElement>("GameConsole/Message");
    ASSERT_TRUE(output && hints && input);
    CConsole* console = CreateConsole(false);
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->outputList().view(), output);
    EXPECT_EQ(console->hintList().view(), hints);
    EXPECT_EQ(console->inputView(), input);
    // The back panel takes the whole width and half the height of the 1024 x 768 viewport.
    EXPECT_FLOAT_EQ(input->getLeft(), 0.0f);
    EXPECT_FLOAT_EQ(input->getTop(), 384.0f - input->getHeight());
    EXPECT_FLOAT_EQ(input->getWidth(), 1024.0f);
    EXPECT_FLOAT_EQ(output->getWidth(), 1024.0f);
    EXPECT_FLOAT_EQ(output->getHeight(), 384.0f - 30.0f);
    EXPECT_FALSE(hints->isVisible());

    ConsolePrintW(L"first line");
    ConsolePrintW(L"second line");
    ASSERT_EQ(output->getItemCount(), 2);
    EXPECT_EQ(output->getItemCaption(1), L"second line");

    // Opened, the overlay shows and the input line has the key focus; what it types runs on Enter.
    ToggleConsole();
    ASSERT_NE(overlays->getOverlay("ConsoleOverlay"), nullptr);
    EXPECT_TRUE(overlays->getOverlay("ConsoleOverlay")->isVisible());
    EXPECT_EQ(overlays->getDispatcher().getKeyFocus(), static_cast<gui_elements::EventTarget*>(input));
    for (wchar_t c : std::wstring(L"typed_value = 42")) {
        KeyEvent press = key(GE_KEY_PRESSED, 0, int32_t(c));
        input->processEvent(press);
    }
    EXPECT_EQ(input->getCaption(), L"typed_value = 42");
    KeyEvent enter = key(GE_KEY_TYPED, DIK_RETURN);
    input->processEvent(enter);
    EXPECT_EQ(scripts.getGlobal("typed_value").getNumber(), 42);
    EXPECT_EQ(output->getItemCaption(output->getItemCount() - 1), L"typed_value = 42");
    EXPECT_EQ(input->getCaption(), L"");

    // A line chosen in the output list goes to the input line.
    output->selectItem(0);
    gui_elements::MouseEvent click(GE_MOUSE_CLICKED, 0);
    click.source = static_cast<gui_elements::MouseTarget*>(output);
    console->mouseClicked(click);
    EXPECT_EQ(input->getCaption(), L"first line");
    EXPECT_EQ(console->inputLine().text, L"first line");

    ToggleConsole();
    EXPECT_FALSE(overlays->getOverlay("ConsoleOverlay")->isVisible());
    EXPECT_FALSE(IsConsoleVisible());
}

// The open console's lines were drawn twice in a window, once by its list box and once more by the developer
// overlay over it: with its overlay's elements the overlay writes none of them.
TEST_F(ConsoleOverlayTest, TheDeveloperOverlayLeavesWhatTheElementsShowToThem)
{
    CConsole* console = CreateConsole(false);
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(console->outputList().view() && console->inputView());
    for (const wchar_t* line : {L"print(7)", L"7.000000"}) console->addLine(line, false);
    ToggleConsole();
    console->inputLine().text = L"pri";
    EXPECT_TRUE(devoverlay::BuildConsoleTexts(*console, 1024, 768, 0.5f).empty());
    // Without the overlay's elements (no overlay scripts) the developer overlay is where the console shows.
    console->outputList().bind(nullptr);
    console->hintList().bind(nullptr);
    const auto texts = devoverlay::BuildConsoleTexts(*console, 1024, 768, 0.5f);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts.front().text, L"print(7)");
    EXPECT_EQ(texts[1].text, L"7.000000");
}
