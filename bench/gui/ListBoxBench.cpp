/** @file ListBoxBench.cpp A list box of 10,000 rows: adding them, scrolling through them, one frame drawn. */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "DrawReplay.h"
#include "GuiRecordingDevice.h"
#include "SideBySide.h"
#include "GuiTestElements.h"
#include "app/ui/InterfaceAll.h"
#include "app/ui/TextDrawing.h"
#include "gui/GuiManager.h"
#include "gui/HotkeysManager.h"
#include "gui/drawing/Font.h"
#include "gui/drawing/Material.h"
#include "gui/drawing/MaterialSerializer.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "gui/widgets/WidgetFactories.h"

using namespace guitest;

namespace {

// Times three uses of a 10,000-row list box, filling it, stepping its scroll bar and painting a
// frame, each beside a plain reference run through bench::sideBySide. Every benchmark builds its
// own ListScreen, which installs a test host and a recording device as the current ones, loads
// materials, a font and templates, and hands out lists through list(). That host and device are
// global while a ListScreen lives, so two must not overlap.
constexpr int kListItems = 10000;

/// The standard widgets over the managers, a row and a scroll-bar template, and one shown overlay.
struct ListScreen {
    TestHost host;
    // Members are initialised in declaration order, so the test host is in place before the
    // managers below are built; the host it replaces is kept for the destructor to put back.
    GuiHost* previous = GuiHost::install(&host);
    std::unique_ptr<HotkeysManager> hotkeys = std::make_unique<HotkeysManager>();
    std::unique_ptr<GuiManager> registry = std::make_unique<GuiManager>();
    // The registry is given raw pointers to these. They are declared after it and would be
    // destroyed first, so the destructor has to reset the registry by hand while they still exist.
    std::vector<std::unique_ptr<GuiElementFactory>> factories = makeWidgetFactories();
    CTextureContainer textures;
    std::unique_ptr<OverlayManager> overlays = std::make_unique<OverlayManager>();
    std::unique_ptr<MaterialManager> materials = std::make_unique<MaterialManager>();
    std::unique_ptr<FontManager> fonts = std::make_unique<FontManager>();
    GuiRecordingDevice device;
    CInterfaceAll painter;
    OCC::SmartPtr<Overlay> overlay;
    // Numbers the lists, so each gets a name of its own (L0, L1, L2), even after earlier ones were
    // dropped.
    int made = 0;

    // Whatever is referred to by name is set up first: the material script before setMaterialName,
    // the font before the row's font_name, the arrow and bit templates before the scroll bar that
    // names them.
    ListScreen()
    {
        for (auto& f : factories) registry->registerFactory(f.get());
        materials->init();
        const std::string text =
            "material row\n{\ntechnique\n{\npass\n{\ndiffuse 0.2 0.2 0.3 1\ntexture_unit\n{\n}\n}\n}\n}\n"
            "material picked\n{\ntechnique\n{\npass\n{\ndiffuse 0.6 0.5 0.2 1\ntexture_unit\n{\n}\n}\n}\n}\n";
        DataChunk chunk(text.data(), int(text.size()));
        materials->serializer().parseScript(chunk, "bench.mat");
        Font* font = fonts->create("Verdana10").get();
        font->m_faceName = "Verdana";
        font->m_pointSize = 10;
        device.keepVertices = false;
        appui::GuiDevice::setCurrent(&device);
        overlays->setViewportSize(1024, 768);
        auto* row = registry->createElement("TextArea", "BenchRowT", true);
        row->setFlag(GEF_TEMPLATE, true);
        row->setMetricsMode(GMM_PIXELS);
        row->setDimensions(200, 18);
        row->setParameter("font_name", "Verdana10");
        for (const char* name : {"BenchArrowT", "BenchBitT"}) {
            // The sixth letter tells the two apart: BenchArrowT has an A there and becomes a
            // Button, BenchBitT has a B and becomes a Panel.
            auto* part = registry->createElement(name[5] == 'A' ? "Button" : "Panel", name, true);
            part->setFlag(GEF_TEMPLATE, true);
            part->setMetricsMode(GMM_PIXELS);
            part->setDimensions(16, 16);
            part->setMaterialName("row");
        }
        auto* bar = registry->createElement("ScrollBar", "BenchBarT", true);
        bar->setFlag(GEF_TEMPLATE, true);
        bar->setMetricsMode(GMM_PIXELS);
        bar->setDimensions(16, 400);
        bar->setParameter("up_button", "BenchArrowT");
        bar->setParameter("down_button", "BenchArrowT");
        bar->setParameter("scroll_bit", "BenchBitT");
        overlay = overlays->createOverlay("Lists");
        overlay->show();
    }
    // The device stops being current and the text batches go while the managers and fonts still
    // exist. The overlay reference is dropped before its manager, and the earlier host returns
    // last, so the test host serves the whole teardown.
    ~ListScreen()
    {
        appui::GuiDevice::setCurrent(nullptr);
        appui::releaseTextBatches();
        overlay = OCC::SmartPtr<Overlay>();
        overlays.reset();
        registry.reset();
        fonts.reset();
        materials.reset();
        GuiHost::install(previous);
    }
    /// A 240 × 400 list (22 rows) with a scroll bar, in the overlay, laid out once.
    CListBoxGuiElement* list(int items)
    {
        auto* l = static_cast<CListBoxGuiElement*>(registry->createElement("ListBox", "L" + std::to_string(made++), false));
        l->setMetricsMode(GMM_PIXELS);
        l->setDimensions(240, 400);
        l->setMaterialName("row");
        l->setParameter("item_element", "BenchRowT");
        l->setParameter("item_material", "row");
        l->setParameter("select_item_material", "picked");
        l->setParameter("scroll_bar", "BenchBarT");
        overlay->addElement(l);
        overlays->updateOverlayZOrder(overlay.get());
        overlay->show();
        for (int i = 0; i < items; ++i) l->addItem(L"Row number " + std::to_wstring(i));
        l->layoutChildren();
        return l;
    }
    void drop(CListBoxGuiElement* l)
    {
        registry->destroyElement(l);
        registry->flushPendingDeletes();
    }
};

/// Adding 10,000 items to an empty list, and the layout that follows (time per list).
void BM_ListBoxAddRows(benchmark::State& state)
{
    ListScreen screen;
    // Null until the setup callback at the end has made the first list, so that callback must run
    // before the measured one.
    CListBoxGuiElement* l = nullptr;
    // The reference: the rows' texts into a std::vector, each row's top worked out.
    struct Row {
        std::wstring text;
        float top;
    };
    std::vector<Row> rows;
    bench::sideBySide(
        state,
        [&] {
            for (int i = 0; i < kListItems; ++i) l->addItem(L"Row number " + std::to_wstring(i));
            l->layoutChildren();
            benchmark::DoNotOptimize(l->getItemCount());
        },
        [&] {
            // 18 is the height of BenchRowT, so row 10 has its top at 180 and the last row at
            // 179,982.
            for (int i = 0; i < kListItems; ++i) rows.push_back({L"Row number " + std::to_wstring(i), 18.0f * float(i)});
            benchmark::DoNotOptimize(rows.data());
        },
        1.0,
        [&] {
            if (l) screen.drop(l);
            l = screen.list(0);
            rows.clear();
            // Clearing alone keeps the capacity; this asks for it back, so that the reference pays
            // for its growth in each round.
            rows.shrink_to_fit();
        });
    if (l) screen.drop(l);
    state.SetItemsProcessed(int64_t(state.iterations()) * kListItems);
    state.SetLabel("10,000 rows into an empty list and its layout, against their texts into a std::vector with each top");
}
BENCHMARK(BM_ListBoxAddRows)->Unit(benchmark::kMicrosecond);

/// One step of the scroll bar through a list of 10,000 items (rows re-applied, the bar synchronised).
void BM_ListBoxScrollStep(benchmark::State& state)
{
    ListScreen screen;
    CListBoxGuiElement* l = screen.list(kListItems);
    ScrollBarGuiElement* bar = l->getScrollBar();
    int position = 0, plainPosition = 0;
    // The reference: the shown rows' texts copied from a std::vector into as many slots, the thumb placed.
    std::vector<std::wstring> texts, slots(size_t(l->getRowCount()));
    for (int i = 0; i < kListItems; ++i) texts.push_back(L"Row number " + std::to_wstring(i));
    bench::sideBySide(
        state,
        [&] {
            ScrollEvent e;
            // 22 is the number of whole 18-pixel rows in a 400-pixel list (400 / 18 = 22.2), so it
            // must follow any change of those sizes. The position runs from 1 up to 9,977 and then
            // wraps to 0.
            position = (position + 1) % (kListItems - 22);
            e.scrollPosition = position;
            e.pageSize = int(bar->getPageSize());
            e.itemCount = int(bar->getStepCount());
            l->scrollChanged(e);
            benchmark::DoNotOptimize(l->getTopIndex());
        },
        [&] {
            plainPosition = (plainPosition + 1) % (kListItems - 22);
            // With 22 slots the last position reads texts 9,977 to 9,998, inside the 10,000; the
            // second condition matters only for larger row counts.
            for (size_t r = 0; r < slots.size() && plainPosition + r < texts.size(); ++r) slots[r] = texts[plainPosition + r];
            float thumb = float(plainPosition) / float(kListItems - 22);
            benchmark::DoNotOptimize(thumb);
            benchmark::DoNotOptimize(slots.data());
        });
    state.counters["rows"] = double(l->getRowCount());
    state.SetLabel("a scroll step through 10,000 rows, against copying the shown rows' texts into their slots");
}
BENCHMARK(BM_ListBoxScrollStep)->Unit(benchmark::kMicrosecond);

/// One interface frame showing the list of 10,000 items, scrolled to its middle with an item selected.
void BM_ListBoxDraw(benchmark::State& state)
{
    ListScreen screen;
    CListBoxGuiElement* l = screen.list(kListItems);
    l->selectItem(kListItems / 2);
    l->layoutChildren();
    screen.painter.RepaintWindows(nullptr, false, nullptr);  // glyphs in place first
    // Built after one full paint, since the frame it replays is taken from what the device has
    // recorded.
    const guibench::DrawReplay replay(screen.device);
    bench::sideBySide(
        state,
        [&] {
            // Emptied before each paint, so that one frame's draws are not added to those of the
            // frame before.
            screen.device.draws.clear();
            screen.painter.RepaintWindows(nullptr, false, nullptr);
        },
        [&] { replay(screen.device); });
    state.counters["draw_calls"] = double(replay.frame.size());
    state.SetLabel("a list of 10,000 rows in its middle with one selected, against replaying the frame's draws on the device");
    state.counters["records"] = double(screen.painter.lastRenderList().size());
}
BENCHMARK(BM_ListBoxDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
