/** @file WidgetScriptFuzz.cpp Overlay scripts from any bytes over the standard widgets, drawn, clicked and typed at. */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/io/DataChunk.h"
#include "gui/GuiManager.h"
#include "gui/HotkeysManager.h"
#include "gui/drawing/Font.h"
#include "gui/drawing/Material.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/WidgetFactories.h"

namespace {

// Builds overlays of the standard widgets from the input, draws them, sends each registered
// element a fixed round of mouse and key events, and draws again. The font and materials are set
// up before the script is parsed, so that its widgets can find them. The second drawing matters
// because the events may have changed text, selection or visibility since the first.
void pokeWidget(gui_elements::GuiElement* element)
{
    gui_elements::MouseEvent press(GE_MOUSE_PRESSED, 0);
    press.parameter = 1;
    element->processEvent(press);
    gui_elements::MouseEvent click(GE_MOUSE_CLICKED, 0);
    click.parameter = 1;
    element->processEvent(click);
    // Typing, deleting and Return, as a focused text box hears them.
    for (int32_t code : {0x1E, 14, 211, 203, 28}) {
        // Each code is sent as a press and then as a typed event. Only the press of 0x1E carries a
        // character, 'a'; the presses of 14, 211, 203 and 28 carry 0.
        KeyEvent down(GE_KEY_PRESSED, code);
        down.character = code == 0x1E ? 'a' : 0;
        element->processEvent(down);
        KeyEvent typed(GE_KEY_TYPED, code);
        element->processEvent(typed);
    }
    // Focus is taken away last, so the widget leaves its editing state after the keys have reached
    // it.
    element->keyFocusChanged(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // This vector owns the factories for the whole run; the registry of each input receives only
    // raw pointers to them.
    static std::vector<std::unique_ptr<gui_elements::GuiElementFactory>> factories =
        gui_elements::makeWidgetFactories();
    gui_elements::HotkeysManager hotkeys;
    gui_elements::GuiManager registry;
    for (auto& f : factories) registry.registerFactory(f.get());
    {
        gui_elements::OverlayManager overlays;
        gui_elements::MaterialManager materials;
        materials.init();
        gui_elements::FontManager fonts;
        // Gives the scripts one real font to name, Verdana10, on a page of 256.
        const std::string font = "Verdana10\n{\nname Verdana\nsize 10\ntexturesize 256\n}\n";
        DataChunk chunk(font.data(), static_cast<int>(font.size()));
        fonts.parseFontScript(chunk, "fuzz.font");
        overlays.parseScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.overlay");
        for (const auto& [key, overlay] : overlays.getOverlays()) overlay->show();
        gui_elements::GuiRenderQueue queue;
        overlays._queueOverlaysForRendering(640, 480, &queue);
        // The elements are collected before the first is poked, so the loop walks this vector and
        // not the registry's own storage.
        std::vector<gui_elements::GuiElement*> elements;
        registry.findElements("", elements);
        {
            // Held only while events are delivered; it ends before the overlays are queued again.
            gui_elements::GuiManager::HandlerScope scope;
            for (gui_elements::GuiElement* e : elements) pokeWidget(e);
        }
        // Drops the entries of the first pass, so the queue holds only what the widgets ask for
        // after the events.
        queue.clear();
        overlays._queueOverlaysForRendering(640, 480, &queue);
    }
    return 0;
}
