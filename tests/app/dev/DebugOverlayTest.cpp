/** @file DebugOverlayTest.cpp Which developer lines the overlay writes, and the build date of the program file. */
#include "app/dev/DebugOverlay.h"

#include "app/dev/Console.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <regex>

namespace {

// Matches by prefix, so a line whose tail changes from run to run can be found by its label. A
// text shorter than start compares unequal instead of failing, and an empty start would match the
// first entry.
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
    // ASSERT stops the test here on a wrong count, because the checks below index up to texts[3].
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, L"Speed:");
    // The x position is counted back from the right edge, so it follows clientWidth: 1024 - 140 =
    // 884.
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
    // CurPos is the mouse position minus the delta: 100 - 10 = 90, 50 - 5 = 45 and 0 - 0 = 0.
    EXPECT_TRUE(hasTextStarting(texts, L"Mouse.CurPos 90 45 0"));
    // Only the label is compared, since the date after it depends on the program file.
    EXPECT_TRUE(hasTextStarting(texts, L"Last build "));
    EXPECT_TRUE(hasTextStarting(texts, L"TrinaglesCnt = 0"));
    EXPECT_FALSE(hasTextStarting(texts, L"Cursor coords"));
    facts.levelType = 3;  // the editor: no mouse-box lines
    texts = devoverlay::BuildOverlayTexts(facts);
    EXPECT_FALSE(hasTextStarting(texts, L"Mouse.Pos"));
    EXPECT_FALSE(hasTextStarting(texts, L"Mouse.CurPos"));
    // With no flag set and showSpeedFps left at its default, the list must be empty whatever the
    // level type is.
    facts.appFlags = 0;
    EXPECT_TRUE(devoverlay::BuildOverlayTexts(facts).empty());
}

TEST(DebugOverlay, BuildDateIsReadOnceTheFileIsThere)
{
    const std::string path = "devoverlay_program_file.bin";
    // A file left over from an interrupted run would make the first read succeed, so it is removed
    // before the missing-file checks.
    plat::deleteFile(path);
    devoverlay::BuildDate date(path);
    EXPECT_TRUE(date.text().empty());
    EXPECT_TRUE(date.text().empty());  // tried again, still missing
    ASSERT_TRUE(plat::writeFile(path, "x", 1));
    const std::wstring text = date.text();
    // The pattern checks the shape day/month/year for the years 2000 to 2099, not whether the date
    // exists. Narrowing character by character loses nothing, as a matching text holds only digits
    // and slashes.
    EXPECT_TRUE(std::regex_match(std::string(text.begin(), text.end()), std::regex("[0-3][0-9]/[01][0-9]/20[0-9][0-9]")));
    // With the file gone again, an unchanged text can only be one the object has kept since its
    // first successful read.
    plat::deleteFile(path);
    EXPECT_EQ(date.text(), text);  // kept
}

TEST(DebugOverlay, TheOpenConsoleShowsTheLinesThatFit)
{
    // The variable is shared with the other tests in the process, so its old text is saved here
    // and put back at the end.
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
    // The console covers 300 * 0.5 = 150 pixels and its input line stands at 135. The eight lines
    // above it are 23 to 30, which with the input line makes nine entries.
    ASSERT_EQ(texts.size(), 9u);
    EXPECT_EQ(texts.front().text, L"line 23");
    EXPECT_EQ(texts[7].text, L"line 30");
    EXPECT_EQ(texts[7].colour, 0xFFFFFF00u);  // the selected line
    // The prompt "> " and the trailing underscore are added while building the texts; the input
    // line itself holds just "abc".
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

namespace {

// The result points into the vector passed in, so it is valid only while that vector lives
// unchanged. Null means that no text has the prefix.
const devoverlay::OverlayText* textStarting(const std::vector<devoverlay::OverlayText>& texts, const std::wstring& start)
{
    for (const auto& t : texts)
        if (t.text.compare(0, start.size(), start) == 0) return &t;
    return nullptr;
}

}  // namespace

TEST(DebugOverlay, TheTacticMapLinesComeFromTheTacticalLevel)
{
    devoverlay::OverlayFacts facts;
    facts.appFlags = 1;
    facts.mousePosition = Vector3(320, 240, 0);
    // The vector is a temporary, so the returned pointer may be compared with null but must not be
    // read afterwards.
    EXPECT_EQ(textStarting(devoverlay::BuildOverlayTexts(facts), L"Number of bodies: "), nullptr);  // no tactic map

    facts.tacticMapExists = true;
    // A reference, so each later change through m reaches facts without being copied back.
    devoverlay::OverlayMapFacts& m = facts.map;
    // The printed coordinates swap axes: y is the negated z of this point (20) and z is its y (2).
    m.groundPoint = Vector3(10, 2, -20);
    m.trees = 7;
    m.grass = 3;
    m.bodies = 4;
    m.shapes = 9;
    m.particles = 11;
    m.nodes = 5;
    m.rayCasts = 6;
    m.tileX = 12;
    m.tileZ = 13;
    // Eight different numbers reveal the printing order: the first pair comes out swapped as (2,
    // 1), the other three as stored.
    m.userMapPiece = {1, 2, 3, 4, 5, 6, 7, 8};
    m.houseFound = true;
    m.houseNumber = 12;
    const struct {
        const wchar_t* text;
        int y;
        uint32_t colour;
    } lines[] = {
        {L"Mouse map Coords: x=10.000000 y=20.000000 z=2.000000", 240, 0xFF000000u},
        {L"Mouse Coords: x=320.000000 y=240.000000 z=0.000000", 225, 0xFF000000u},
        {L"Visible patches: 0 Trees: 7 Grass: 3", 295, 0xA0FFFF00u},
        {L"Number of bodies: 4", 250, 0xFFFF0000u},
        {L"Number of shapes: 9", 265, 0xFFFF0000u},
        {L"Number of particles: 11", 280, 0xFFFF0000u},
        {L"Number of nodes: 5", 305, 0xFFFFFF00u},
        {L"Number of rayCastings: 6", 340, 0xFFFFFF00u},
        {L"MapTile: 12 13", 380, 0xFFFFFF00u},
        {L"UserMapPiece: (2, 1), (3, 4) (5, 6), (7, 8)", 420, 0xFFFFFF00u},
        {L"Houses in point: (12.000000, alive)", 470, 0xFFFFFF00u},
    };
    auto texts = devoverlay::BuildOverlayTexts(facts);
    for (const auto& line : lines) {
        SCOPED_TRACE(std::string(line.text, line.text + std::wcslen(line.text)));
        const devoverlay::OverlayText* t = textStarting(texts, line.text);
        ASSERT_NE(t, nullptr);
        // The search matched only a prefix; this comparison also rules out extra text after it.
        EXPECT_EQ(t->text, line.text);
        EXPECT_EQ(t->x, 10);
        EXPECT_EQ(t->y, line.y);
        EXPECT_EQ(t->colour, line.colour);
        EXPECT_EQ(t->font, "ArialUnicodeMS10");
    }
    // The map lines stand between the menu's cursor line and the mouse speed.
    EXPECT_EQ(textStarting(texts, L"mouse speed = ") - textStarting(texts, L"Mouse map Coords: "), 11);

    // The h= part appears between y and z only when a height map is present.
    m.hasHeightMap = true;
    m.height = 1.5f;
    m.houseDead = true;
    texts = devoverlay::BuildOverlayTexts(facts);
    EXPECT_NE(textStarting(texts, L"Mouse map Coords: x=10.000000 y=20.000000 h=1.500000 z=2.000000"), nullptr);
    EXPECT_NE(textStarting(texts, L"Houses in point: (12.000000, dead)"), nullptr);
    // houseDead is still true here, but without a house neither number nor state is printed.
    m.houseFound = false;
    EXPECT_NE(textStarting(devoverlay::BuildOverlayTexts(facts), L"Houses in point: ( )"), nullptr);
}

TEST(DebugOverlay, MapFactsComeFromTheInstalledSourceOnly)
{
    devoverlay::OverlayMapFacts m;
    // The source is global state, so it is cleared first to make the failed read independent of
    // earlier tests.
    devoverlay::SetMapFactsSource(nullptr);
    EXPECT_FALSE(devoverlay::ReadMapFacts(m));
    // The lambda holds a reference to this local, so the source has to be removed before the test
    // returns. A count of 1 also shows that installing the source does not call it.
    int reads = 0;
    devoverlay::SetMapFactsSource([&reads](devoverlay::OverlayMapFacts& out) {
        out.rayCasts = ++reads;
        return true;
    });
    EXPECT_TRUE(devoverlay::ReadMapFacts(m));
    EXPECT_EQ(m.rayCasts, 1);
    devoverlay::SetMapFactsSource(nullptr);
}
