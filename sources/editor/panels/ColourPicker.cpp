/** @file ColourPicker.cpp The colour picker's swatches, preview and answer. */
#include "editor/panels/ColourPicker.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/ShellOverlays.h"
#include "core/maths/Colour.h"
#include "editor/panels/EditorPanel.h"
#include "gui/GuiElement.h"
#include "gui/GuiEvents.h"

namespace {

// Turns clicks on a palette into one colour and hands it to a stored callback. open() remembers
// the start colour and the callback and shows the overlay; swatch clicks then change the current
// colour and the preview. OK and Cancel both end in finish(), which differs just in the colour it
// is given. The stored callback doubles as the open flag: while it is empty, events are ignored.
constexpr const char* kPickerSwatchPrefix = "EditorColourPickerSwatch";
constexpr const char* kPickerPreview = "EditorColourPickerPreview";
constexpr const char* kPickerOk = "EditorColourPickerOk";
constexpr const char* kPickerCancel = "EditorColourPickerCancel";

Colour unpack(uint32_t argb)
{
    return Colour(float((argb >> 16) & 255) / 255.0f, float((argb >> 8) & 255) / 255.0f, float(argb & 255) / 255.0f, 1.0f);
}

uint32_t packColour(float r, float g, float b)
{
    // Clamped before scaling, so no channel spills into its neighbour's bits; 0.875 gives 223.125,
    // rounded to 223.
    auto channel = [](float v) { return uint32_t(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f)); };
    return 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

}  // namespace

uint32_t CColourPicker::swatchColour(int index)
{
    // Brings a negative index into 0..15 as well: -1 gives column 15.
    const int column = ((index % 16) + 16) % 16;
    if (index >= 16) {
        // Divided by 15, not 16, so that the last column reaches full white; index 20 is column 4,
        // 68 in each channel.
        const float grey = float(column) / 15.0f;
        return packColour(grey, grey, grey);
    }
    // The hue circle in 16 steps, as the palette picture draws it.
    const float hue = float(column) / 16.0f * 6.0f;
    // f rises and q falls within a sixth of the circle. Index 3 gives hue 1.125, q 0.875 and so
    // 0xFFDFFF00.
    const float f = hue - std::floor(hue), q = 1.0f - f;
    switch (int(hue) % 6) {
    case 0: return packColour(1, f, 0);
    case 1: return packColour(q, 1, 0);
    case 2: return packColour(0, 1, f);
    case 3: return packColour(0, q, 1);
    case 4: return packColour(f, 0, 1);
    default: return packColour(1, 0, q);
    }
}

CColourPicker::CColourPicker()
{
    for (int i = 0; i < kSwatches; ++i)
        if (gui_elements::GuiElement* swatch = EditorPanel::element(kPickerSwatchPrefix + std::to_string(i))) swatch->ActionTarget::addListener(this);
    for (const char* name : {kPickerOk, kPickerCancel})
        if (gui_elements::GuiElement* button = EditorPanel::element(name)) button->ActionTarget::addListener(this);
}

CColourPicker::~CColourPicker()
{
    // A picker closed with its panel leaves the colour as it was.
    if (pending) cancel();
}

void CColourPicker::open(uint32_t start, Answer answer)
{
    initial = current = start;
    pending = std::move(answer);
    if (gui_elements::GuiElement* preview = EditorPanel::element(kPickerPreview)) preview->setColour(unpack(current));
    show_overlay(kOverlay, true);
}

void CColourPicker::chooseSwatch(int index)
{
    if (index < 0 || index >= kSwatches) return;
    current = swatchColour(index);
    if (gui_elements::GuiElement* preview = EditorPanel::element(kPickerPreview)) preview->setColour(unpack(current));
}

void CColourPicker::finish(uint32_t argb)
{
    // The callback is taken out and the overlay hidden before the call, so the callback finds the
    // picker closed and may open it again.
    Answer answer = std::move(pending);
    pending = nullptr;
    hide_overlay(kOverlay);
    if (answer) answer(argb);
}

void CColourPicker::ok() { finish(current); }

void CColourPicker::cancel() { finish(initial); }

void CColourPicker::actionPerformed(ActionEvent* event)
{
    if (!EditorPanel::usable(event) || !pending) return;
    // While the picker is open it consumes each usable event that reaches it, even one whose
    // command it does not know.
    event->consumed = true;
    if (event->command == kPickerOk) return ok();
    if (event->command == kPickerCancel) return cancel();
    const std::string prefix = kPickerSwatchPrefix;
    if (event->command.compare(0, prefix.size(), prefix) == 0) chooseSwatch(std::atoi(event->command.c_str() + prefix.size()));
}
