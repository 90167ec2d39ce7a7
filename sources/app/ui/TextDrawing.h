/** @file TextDrawing.h Immediate text on the GUI's glyph-page fonts: screen text batched per page, and text in the 3-D scene. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/maths/Vector.h"

namespace gui_elements { class Font; }
namespace appui { class GuiStateCache; }

/// The GUI font of that name, or null.
gui_elements::Font* GetFont(const std::string& fontName);

/// Draws text in the named font at (x, y) in screen pixels (ARGB colour); nothing for an unknown font.
/// With a cache the states go through it (the interface repaint); without, a cache of the call's own.
void show_text(const std::string& fontName, int unused, int x, int y, const std::wstring& text, uint32_t colour,
               appui::GuiStateCache* cache = nullptr);
void show_number(const std::string& fontName, int unused, int x, int y, int number, uint32_t colour);

/**
 * Screen text with the first cell's top-left at (x, y): one draw call per glyph page the
 * text uses, whatever its length. The pen starts half a pixel up and left so texels fall on
 * pixels. Answers true (also for an empty text, which sets the states and draws nothing).
 */
bool draw_text(gui_elements::Font* font, float x, float y, uint32_t colour, const std::wstring& text,
               appui::GuiStateCache* cache = nullptr);

/**
 * Text laid out in the world from origin along the right and down directions, one fan per
 * character; colours[i] colours character i where the list reaches, the rest take colour.
 */
bool draw_text_3d(gui_elements::Font* font, const Vector3& origin, const Vector3& right, const Vector3& down,
                  uint32_t colour, const std::wstring& text, int unused, const std::vector<uint32_t>* colours,
                  float scaleX, float scaleY);

/// Text in the 3-D scene from the position along right and down (draw_text_3d in one colour).
bool DrawText3D(gui_elements::Font* font, const Vector3& position, const Vector3& right, const Vector3& down,
                uint32_t colour, const std::wstring& text, float scaleX, float scaleY);

/// The sum of the cell widths, truncated at every character (halved for a half-advance font).
int get_text_width(gui_elements::Font* font, const std::wstring& text);
/// The pixel height of the cell of "A".
int get_font_line_height(gui_elements::Font* font);

namespace appui {
/// Draw calls made by screen text since the process started (tests and statistics).
uint64_t textDrawCalls();
/// Sprite labels in the scene are drawn with DrawText3D in their GUI font at scale 1 × 1.
void installSceneLabelDrawer();
/// Lets the per-page vertex lists go with their page references (shut-down, tests).
void releaseTextBatches();
}  // namespace appui
