/** @file DebugOverlay.cpp The developer overlay's lines and their drawing. */
#include "app/dev/DebugOverlay.h"

#include "app/dev/Console.h"
#include "app/ui/TextDrawing.h"
#include "core/attr/XmlValues.h"
#include "core/text/StringUtils.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

namespace devoverlay {

namespace {

// Composes the developer and console lines as lists of positioned, coloured texts, and draws such
// lists. The builders only read the facts or the console they are given; DrawOverlayTexts is the
// step that puts a list on the screen. Figures about the tactic map arrive through one installed
// callback, shared by SetMapFactsSource and ReadMapFacts. BuildDate stands apart and supplies the
// date text from a file's last write time.
constexpr uint32_t kOverlayWhite = 0xFFFFFFFFu;
constexpr uint32_t kOverlayRed = 0xFFFF0000u;
constexpr uint32_t kOverlayBlack = 0xFF000000u;
constexpr uint32_t kOverlayYellow = 0xFFFFFF00u;
constexpr uint32_t kOverlayTranslucentYellow = 0xA0FFFF00u;
constexpr uint32_t kOverlayTranslucentRed = 0xA0FF0000u;
constexpr uint32_t kOverlayTranslucentMagenta = 0xA0FF00FFu;
constexpr const char* kVerdana = "Verdana10";
constexpr const char* kArial = "ArialUnicodeMS10";

std::wstring floatText(float value)
{
    // "%f" writes six decimals. The longest finite float takes 39 digits, a sign, a point and the
    // decimals, 47 characters in all, so 64 bytes hold it with its end mark.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", double(value));
    return StringToWString(buffer);
}

std::wstring vectorText(const Vector3& v) { return StringToWString(Vector3ToString(v)); }

// The labels bring their own spaces and equal signs; nothing is put between the parts here.
std::wstring componentsText(const char* a, const char* b, const char* c, const Vector3& v)
{
    return StringToWString(a) + floatText(v.x) + StringToWString(b) + floatText(v.y) + StringToWString(c) +
           floatText(v.z);
}

MapFactsSource& mapFactsSource()
{
    // Built on first use, so a source can be installed even while other static objects are still
    // being initialised.
    static MapFactsSource source;
    return source;
}

std::wstring number(int value) { return std::to_wstring(value); }

/// The lines about the tactic map under the cursor, in their drawing order.
void addMapTexts(const OverlayFacts& facts, const std::function<void(int, int, std::wstring, uint32_t)>& add)
{
    const OverlayMapFacts& m = facts.map;
    const Vector3& p = m.groundPoint;
    // The map's y is the world's z with its sign turned, and the world's y is printed as z. A
    // ground point of (10, 2, -30) reads x=10.000000 y=30.000000 z=2.000000, with h between them
    // when there is a height map.
    std::wstring coords = L"Mouse map Coords: x=" + floatText(p.x) + L" y=" + floatText(-p.z);
    if (m.hasHeightMap) coords += L" h=" + floatText(m.height);
    add(10, 240, coords + L" z=" + floatText(p.y), kOverlayBlack);
    add(10, 225, componentsText("Mouse Coords: x=", " y=", " z=", facts.mousePosition), kOverlayBlack);
    add(10, 295, L"Visible patches: " + number(0) + L" Trees: " + number(m.trees) + L" Grass: " + number(m.grass),
        kOverlayTranslucentYellow);
    add(10, 250, L"Number of bodies: " + number(m.bodies), kOverlayRed);
    add(10, 265, L"Number of shapes: " + number(m.shapes), kOverlayRed);
    add(10, 280, L"Number of particles: " + number(m.particles), kOverlayRed);
    add(10, 305, L"Number of nodes: " + number(m.nodes), kOverlayYellow);
    add(10, 340, L"Number of rayCastings: " + number(m.rayCasts), kOverlayYellow);
    add(10, 380, L"MapTile: " + number(m.tileX) + L" " + number(m.tileZ), kOverlayYellow);
    const auto& v = m.userMapPiece;
    add(10, 420,
        L"UserMapPiece: (" + number(v[1]) + L", " + number(v[0]) + L"), (" + number(v[2]) + L", " + number(v[3]) +
            L") (" + number(v[4]) + L", " + number(v[5]) + L"), (" + number(v[6]) + L", " + number(v[7]) + L")",
        kOverlayYellow);
    // The number goes through floatText, so living house 12 reads "(12.000000, alive)"; with no
    // house the brackets hold a single space.
    std::wstring house = L"Houses in point: (";
    if (m.houseFound)
        house += floatText(float(m.houseNumber)) + (m.houseDead ? L", dead" : L", alive");
    else
        house += L" ";
    add(10, 470, house + L")", kOverlayYellow);
}

}  // namespace

// Replaces the source before it. Whatever the callable refers to must stay alive until another
// one, or an empty one, is installed.
void SetMapFactsSource(MapFactsSource source) { mapFactsSource() = std::move(source); }

bool ReadMapFacts(OverlayMapFacts& out)
{
    const MapFactsSource& source = mapFactsSource();
    // The first test matters: calling an empty std::function throws.
    return source && source(out);
}

std::vector<OverlayText> BuildOverlayTexts(const OverlayFacts& facts)
{
    std::vector<OverlayText> out;
    const int w = facts.clientWidth;
    auto add = [&out](const char* font, int x, int y, std::wstring text, uint32_t colour) {
        out.push_back({font, x, y, std::move(text), colour});
    };
    // Stands before the flag test below, so speed and frame rate can be shown without the rest of
    // the developer lines.
    if (facts.showSpeedFps) {
        // The main menu hides the speed but keeps the frame rate.
        if (!facts.mainMenuVisible) {
            add(kVerdana, w - 140, 65, L"Speed:", kOverlayWhite);
            add(kVerdana, w - 80, 65, std::to_wstring(facts.gameSpeed), kOverlayWhite);
        }
        add(kArial, w - 140, 50, L"FPS:", kOverlayWhite);
        add(kArial, w - 80, 50, std::to_wstring(facts.averageFps), kOverlayTranslucentRed);
    }
    // Bit 0 of the flags opens everything from here on; without it the list holds at most the
    // speed and frame-rate texts.
    if (!(facts.appFlags & 1)) return out;
    add(kVerdana, 30, 450,
        L"screen width = " + std::to_wstring(facts.clientWidth) + L" height = " + std::to_wstring(facts.clientHeight),
        kOverlayWhite);
    if (!facts.tacticLevelExists && facts.levelType != 3) {
        add(kArial, 10, 110, L"Mouse.PosRangeMin " + vectorText(facts.mouseBoxMin), kOverlayWhite);
        add(kArial, 10, 125, L"Mouse.PosRangeMax " + vectorText(facts.mouseBoxMax), kOverlayWhite);
        // The position is shown relative to the stored delta: a mouse at (120, 80, 0) with a delta
        // of (100, 80, 0) reads as (20, 0, 0). This makes it possible to measure from a chosen
        // point.
        add(kArial, 10, 140, L"Mouse.CurPos " + vectorText(facts.mousePosition - facts.mousePosDelta), kOverlayWhite);
    }
    add(kArial, 5, 80, L"Last build " + facts.buildDate, kOverlayTranslucentMagenta);
    if (facts.hasLight) {
        add(kArial, 10, 150, componentsText("CLight ambient: r=", " g=", " b=", facts.lightAmbient), kOverlayTranslucentYellow);
        add(kArial, 10, 165, componentsText("CLight diffuse: r=", " g=", " b=", facts.lightDiffuse), kOverlayTranslucentYellow);
        add(kArial, 10, 180, componentsText("CLight direction: x=", " y=", " z=", facts.lightDirection),
            kOverlayTranslucentYellow);
        add(kArial, 10, 195, componentsText("CLight position: x=", " y=", " z=", facts.lightPosition),
            kOverlayTranslucentYellow);
    }
    if (facts.mainMenuVisible) {
        add(kArial, 10, 280,
            L"Cursor coords: x=" + floatText(facts.cursorPosition.x) + L" y=" + floatText(facts.cursorPosition.y),
            kOverlayTranslucentYellow);
    }
    // The map figures are filled only while a tactic map exists, so they are not read otherwise.
    // The small wrapper fixes the font for all the map lines.
    if (facts.tacticMapExists)
        addMapTexts(facts, [&add](int x, int y, std::wstring text, uint32_t colour) { add(kArial, x, y, std::move(text), colour); });
    add(kArial, 10, 320, L"mouse speed = " + floatText(facts.mouseSpeed), kOverlayRed);
    add(kArial, 10, 390, L"DrawPrimitiveUp = " + std::to_wstring(facts.drawPrimitiveUpCalls), kOverlayRed);
    add(kArial, 10, 400, L"DrawPrimitive = " + std::to_wstring(facts.drawPrimitiveCalls), kOverlayRed);
    add(kArial, 10, 410, L"TrinaglesCnt = " + std::to_wstring(facts.triangles), kOverlayRed);
    add(kArial, 10, 600,
        L"Cam eye pos: " + floatText(facts.cameraEye.x) + L", " + floatText(facts.cameraEye.y) + L", " +
            floatText(facts.cameraEye.z),
        kOverlayWhite);
    return out;
}

std::vector<OverlayText> BuildConsoleTexts(const CConsole& console, int width, int height, float heightShare)
{
    constexpr int kLineHeight = 15;
    constexpr int kMargin = 5;
    std::vector<OverlayText> out;
    // With a height of 600 and a share of 0.5 the bottom is 300, which leaves (300 - 30) / 15 = 18
    // rows. The last row starts at 5 + 17 * 15 = 260 and the input line at 285, so the two stay
    // apart. A very small share gives 0 rows rather than a negative count.
    const int bottom = int(float(height) * heightShare);
    const int rows = std::max(0, (bottom - 2 * kLineHeight) / kLineHeight);
    // What the console's overlay shows in its own list and text boxes is not written over them a second time.
    const devconsole::ConsoleLineList& output = console.outputList();
    if (!output.view() && !output.empty() && rows > 0) {
        // A negative lastShown means the newest line; a value past the end is brought back to the
        // last index.
        const int last = output.lastShown() >= 0 ? std::min(output.lastShown(), int(output.size()) - 1) : int(output.size()) - 1;
        // With 18 rows and a last index of 40 the window is 23 to 40. A shorter list starts at 0
        // and fills from the top.
        const int first = std::max(0, last - rows + 1);
        for (int i = first; i <= last; ++i)
            out.push_back({kArial, kMargin, kMargin + (i - first) * kLineHeight, output.at(size_t(i)),
                           i == output.selected() ? kOverlayYellow : kOverlayWhite});
    }
    const devconsole::ConsoleInputLine& input = console.inputLine();
    // Does not depend on the row count, so the input line is there even when no output row fits.
    if (!console.inputView())
        out.push_back({kArial, kMargin, bottom - kLineHeight, L"> " + input.text + (input.cursorShown ? L"_" : L""),
                       kOverlayWhite});
    if (console.isHintShown() && !console.hintList().view()) {
        const devconsole::ConsoleLineList& hints = console.hintList();
        // Hints start at the first one and share the output's row limit, which keeps them above
        // the input line too.
        for (size_t i = 0; i < hints.size() && int(i) < rows; ++i)
            out.push_back({kArial, width / 2, kMargin + int(i) * kLineHeight, hints.at(i),
                           int(i) == hints.selected() ? kOverlayYellow : kOverlayTranslucentYellow});
    }
    return out;
}

void DrawOverlayTexts(const std::vector<OverlayText>& texts)
{
    for (const OverlayText& t : texts) show_text(t.font, 0, t.x, t.y, t.text, t.colour);
}

const std::wstring& BuildDate::text()
{
    // An empty text doubles as the mark for "not read yet", so every failure below returns it
    // unchanged and the next call starts over. The returned reference lasts as long as this
    // object.
    if (!m_text.empty()) return m_text;
    struct stat info{};
    if (::stat(plat::nativePath(m_path).c_str(), &info) != 0) return m_text;
    std::tm local{};
    const std::time_t written = info.st_mtime;
    if (!localtime_r(&written, &local)) return m_text;
    char buffer[32];
    // tm_mon counts from 0 and tm_year from 1900: a month of 2 prints as 03 and a year of 100 as
    // 2000.
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    m_text = StringToWString(buffer);
    return m_text;
}

}  // namespace devoverlay
