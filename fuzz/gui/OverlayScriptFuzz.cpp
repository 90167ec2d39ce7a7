/** @file OverlayScriptFuzz.cpp Overlay scripts from any bytes over two small element types. */
#include <cstdint>
#include <string>

#include "gui/GuiContainer.h"
#include "gui/GuiManager.h"
#include "gui/HotkeysManager.h"
#include "gui/drawing/Material.h"
#include "gui/overlays/OverlayManager.h"

namespace {

// Parses the input as an overlay script against a registry that knows two element types, Panel and
// TextArea, then shows, queues and picks whatever came out. Both classes leave their geometry and
// initialise hooks empty, so the run exercises parsing, the element tree and queueing rather than
// drawing data. The factories are static and serve every input, while the registry, overlays and
// materials start afresh each time.
class FuzzPanel : public gui_elements::GuiContainer {
public:
    static inline const std::string TypeName = "Panel";
    explicit FuzzPanel(const std::string& name) : GuiContainer(name)
    {
        setTypeName(TypeName);
        if (createParamTable("FuzzPanel")) addBaseParameters();
    }
    void updatePositionGeometry() override {}
    void initialise() override {}
};

class FuzzText : public gui_elements::GuiElement {
public:
    static inline const std::string TypeName = "TextArea";
    explicit FuzzText(const std::string& name) : GuiElement(name)
    {
        setTypeName(TypeName);
        if (createParamTable("FuzzText")) addBaseParameters();
    }
    void updatePositionGeometry() override {}
    void initialise() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static because the registry is given bare addresses: the factories must outlive each
    // registry that holds them.
    static gui_elements::ElementFactory<FuzzPanel> panels;
    static gui_elements::ElementFactory<FuzzText> texts;
    gui_elements::HotkeysManager hotkeys;
    gui_elements::GuiManager registry;
    registry.registerFactory(&panels);
    registry.registerFactory(&texts);
    {
        // The inner block destroys the overlays and materials while the registry and hotkeys
        // declared outside it still exist.
        gui_elements::OverlayManager overlays;
        gui_elements::MaterialManager materials;
        materials.init();
        overlays.parseScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.overlay");
        // Everything the script made is shown, queued and picked once.
        for (const auto& [key, overlay] : overlays.getOverlays()) overlay->show();
        // Declared last in the block, so the queue is gone before the materials and overlays are.
        gui_elements::GuiRenderQueue queue;
        overlays._queueOverlaysForRendering(640, 480, &queue);
        (void)overlays.pickElementAt(0.5f, 0.5f, true);
    }
    return 0;
}
