/** @file DebugOverlayTest.cpp Which developer lines the overlay writes, and the build date of the program file. */
#include "app/dev/DebugOverlay.h"

#include "app/dev/Console.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

bool hasTextStarting(const std::vector<devoverlay::OverlayText>& texts, const std::wstring& start)
{
    for (const auto& t : texts)
        if (t.text.compare(0, start.size(), start) == 0) return true;
    return false;
}

TEST(DebugOverlay, SpeedAndFrameRateLines)
{
    devoverlay::OverlayFacts facts;
    facts.clientWidth = 1024;
    facts.showSpeedFps = true;
    facts.gameSpeed = 3;
    facts.averageFps = 30;
    auto texts = devoverlay::BuildOverlayTexts(facts);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, L"Speed:");
    EXPECT_EQ(texts[0].x, 1024 - 140);
    EXPECT_EQ(texts[1].text, L"3");
    EXPECT_EQ(texts[3].colour, 0xA0FF0000u);
    facts.mainMenuVisible = true;  // in the main menu only the frame-rate pair
    texts = devoverlay::BuildOverlayTexts(facts);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, L"FPS:");
    EXPECT_EQ(texts[0].font, "ArialUnicodeMS10");
}

TEST(DebugOverlay, DeveloperInformationLines)
{
    devoverlay::OverlayFacts facts;
    facts.appFlags = 1;
    facts.clientWidth = 800;
    facts.clientHeight = 600;
    facts.mousePosition = Vector3(100, 50, 0);
    facts.mousePosDelta = Vector3(10, 5, 0);
    auto texts = devoverlay::BuildOverlayTexts(facts);
    EXPECT_EQ(texts.front().text, L"screen width = 800 height = 600");
    EXPECT_TRUE(hasTextStarting(texts, L"Mouse.CurPos 90 45 0"));
    EXPECT_TRUE(hasTextStarting(texts, L"Last build "));
    EXPECT_TRUE(hasTextStarting(texts, L"TrinaglesCnt = 0"));
    EXPECT_FALSE(hasTextStarting(texts, L"Cursor coords"));
    facts.levelType = 3;  // the editor: no mouse-box lines
    texts = devoverlay::BuildOverlayTexts(facts);
    EXPECT_FALSE(hasTextStarting(texts, L"Mouse.Pos"));
    EXPECT_FALSE(hasTextStarting(texts, L"Mouse.CurPos"));
    facts.appFlags = 0;
    EXPECT_TRUE(devoverlay::BuildOverlayTexts(facts).empty());
}

TEST(DebugOverlay, BuildDateIsReadOnceTheFileIsThere)
{
    const std::string path = "devoverlay_program_file.bin";
    plat::deleteFile(path);
    devoverlay::BuildDate date(path);
    EXPECT_TRUE(date.text().empty());
    EXPECT_TRUE(date.text().empty());  // tried again, still missing
    ASSERT_TRUE(plat::writeFile(path, "x", 1));
    const std::wstring text = date.text();
    EXPECT_TRUE(std::regex_match(std::string(text.begin(), text.end()), std::regex("[0-3][0-9]/[01][0-9]/20[0-9][0-9]")));
    plat::deleteFile(path);
    EXPECT_EQ(date.text(), text);  // kept
}

TEST(DebugOverlay, TheOpenConsoleShowsTheLinesThatFit)
{
    const std::string shown = cvars::showConsole->getValueText();
    cvars::showConsole->setFromText("true");
    CConsole* console = CreateConsole(false);
    ASSERT_NE(console, nullptr);
    for (int i = 1; i <= 30; ++i) console->addLine(L"line " + std::to_wstring(i), false);
    ToggleConsole();
    console->inputLine().text = L"abc";
    console->outputList().select(29);
    // 300 pixels, half of them the console's: room for eight lines above the input line.
    auto texts = devoverlay::BuildConsoleTexts(*console, 400, 300, 0.5f);
    ASSERT_EQ(texts.size(), 9u);
    EXPECT_EQ(texts.front().text, L"line 23");
    EXPECT_EQ(texts[7].text, L"line 30");
    EXPECT_EQ(texts[7].colour, 0xFFFFFF00u);  // the selected line
    EXPECT_EQ(texts.back().text, L"> abc_");
    EXPECT_EQ(texts.back().y, 150 - 15);
    console->outputList().showLine(9);  // scrolled back: the shown block ends at line 10
    texts = devoverlay::BuildConsoleTexts(*console, 400, 300, 0.5f);
    EXPECT_EQ(texts.front().text, L"line 3");
    EXPECT_EQ(texts[7].text, L"line 10");
    DestroyConsole();
    cvars::showConsole->setFromText(shown);
}

}  // namespace
