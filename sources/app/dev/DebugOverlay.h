/** @file DebugOverlay.h The developer lines written over a drawn frame: speed, frame rate and the developer information. */
#pragma once

#include "core/maths/Vector.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CConsole;

namespace devoverlay {

/// One text of the overlay, at a fixed pixel position.
struct OverlayText {
    std::string font;
    int x = 0;
    int y = 0;
    std::wstring text;
    uint32_t colour = 0;
};

/// The figures of the tactic map under the cursor, which only the tactical level knows.
struct OverlayMapFacts {
    Vector3 groundPoint;          ///< the ground under the cursor
    bool hasHeightMap = false;
    float height = 0.0f;          ///< the landscape's height at the ground point
    int trees = 0;
    int grass = 0;
    int bodies = 0;               ///< of the physics world
    int shapes = 0;               ///< in the physics world's space
    int particles = 0;
    int nodes = 0;                ///< of the tactical scene
    int rayCasts = 0;             ///< the physics manager's casts since the last drawn overlay
    int tileX = 0;
    int tileZ = 0;
    std::array<int, 8> userMapPiece{};  ///< the landscape's values a to h for that tile
    bool houseFound = false;
    int houseNumber = 0;
    bool houseDead = false;
};

/// What the overlay shows, read from the running game once per drawn frame.
struct OverlayFacts {
    int clientWidth = 0;
    int clientHeight = 0;
    int appFlags = 0;
    bool showSpeedFps = false;
    bool mainMenuVisible = false;
    int gameSpeed = 1;
    int averageFps = 0;
    bool tacticLevelExists = false;
    int levelType = 0;
    Vector3 mouseBoxMin, mouseBoxMax, mousePosition, mousePosDelta;
    float mouseSpeed = 0.0f;
    std::wstring buildDate;
    bool hasLight = false;
    Vector3 lightAmbient, lightDiffuse, lightDirection, lightPosition;  ///< colours as r, g, b
    Vector3 cursorPosition;
    unsigned drawPrimitiveUpCalls = 0;
    unsigned drawPrimitiveCalls = 0;
    unsigned triangles = 0;
    Vector3 cameraEye;
    bool tacticMapExists = false;
    OverlayMapFacts map;  ///< only while a tactic map exists
};

/// The overlay's texts in drawing order.
std::vector<OverlayText> BuildOverlayTexts(const OverlayFacts& facts);

/**
 * Fills the map figures and gives true while a tactic map exists; false (and nothing filled) otherwise.
 * Reading them also sets the physics manager's ray-cast counter back to 0, so each drawn overlay counts
 * the casts since the one before.
 */
using MapFactsSource = std::function<bool(OverlayMapFacts&)>;
/// The tactical level installs its source; an empty one (the default) means no tactic map.
void SetMapFactsSource(MapFactsSource source);
/// Asks the installed source; false when there is none or no tactic map exists.
bool ReadMapFacts(OverlayMapFacts& out);
/**
 * The open console's texts over the top part of a screen of this size (heightShare of its height):
 * the output lines that fit, ending at the line the list shows last (the selected one in yellow),
 * the input line with its text cursor at the bottom, and the hint list on the right half. Each of
 * the three only while the console has no element of its overlay for it (those draw themselves).
 */
std::vector<OverlayText> BuildConsoleTexts(const CConsole& console, int width, int height, float heightShare);
/// Draws them with the interface's screen text.
void DrawOverlayTexts(const std::vector<OverlayText>& texts);

/**
 * The build date of the game's program file, "%02d/%02d/%d" (day, month, year) of its last write
 * in local time. Read once and kept; while the file cannot be read the text stays empty and the
 * next call tries again.
 */
class BuildDate {
public:
    explicit BuildDate(std::string path) : m_path(std::move(path)) {}
    const std::wstring& text();

private:
    std::string m_path;
    std::wstring m_text;
};

}  // namespace devoverlay
