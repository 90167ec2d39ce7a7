/** @file DebugOverlay.h The developer lines written over a drawn frame: speed, frame rate and the developer information. */
#pragma once

#include "core/maths/Vector.h"

#include <cstdint>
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
};

/// The overlay's texts in drawing order. The map lines belong to the tactical level and are not among them.
std::vector<OverlayText> BuildOverlayTexts(const OverlayFacts& facts);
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
