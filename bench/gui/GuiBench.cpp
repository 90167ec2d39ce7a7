/** @file GuiBench.cpp Mouse dispatch over a large element tree, template instancing with deferred deletion, and overlay scripts' overlays made and torn down. */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../SideBySide.h"
#include "GuiTestElements.h"
#include "gui/EventDispatcher.h"
#include "gui/overlays/OverlayManager.h"

using namespace guitest;

namespace {

/// Counts what it hears, so the routing cannot be optimised away.
class CountingListener : public MouseListener, public MouseMotionListener {
public:
    void mouseClicked(MouseEvent&) override { ++count; }
    void mouseEntered(MouseEvent&) override { ++count; }
    void mouseExited(MouseEvent&) override { ++count; }
    void mousePressed(MouseEvent&) override { ++count; }
    void mouseReleased(MouseEvent&) override { ++count; }
    void mouseMoved(MouseEvent&) override { ++count; }
    void mouseDragged(MouseEvent&) override { ++count; }
    long count = 0;
};

/// A registry with the test element types, for one benchmark run.
struct Toolkit {
    TestHost host;
    GuiHost* previous = GuiHost::install(&host);
    std::unique_ptr<GuiManager> registry = std::make_unique<GuiManager>();
    ElementFactory<TestElement> elements;
    ElementFactory<TestPanel> panels;
    Toolkit()
    {
        registry->registerFactory(&elements);
        registry->registerFactory(&panels);
    }
    ~Toolkit()
    {
        registry.reset();
        GuiHost::install(previous);
    }
};

// A root holding 40 panels in a grid, each with 49 buttons in a 7 × 7 grid: 2,001 elements.
void BM_DispatchMouseMoves(benchmark::State& state)
{
    Toolkit kit;
    CountingListener listener;
    auto* root = static_cast<TestPanel*>(kit.registry->createElement("TestPanel", "root", false));
    root->setDimensions(1, 1);
    int made = 1;
    for (int p = 0; p < 40; ++p) {
        auto* panel = static_cast<TestPanel*>(kit.registry->createElement("TestPanel", "p" + std::to_string(p), false));
        panel->setPosition(static_cast<float>(p % 8) / 8, static_cast<float>(p / 8) / 5);
        panel->setDimensions(1.0f / 8, 1.0f / 5);
        root->addChild(panel);
        ++made;
        for (int b = 0; b < 49; ++b) {
            GuiElement* button = kit.registry->createElement("TestElement", panel->getName() + "/" + std::to_string(b), false);
            button->setPosition(static_cast<float>(b % 7) / 56, static_cast<float>(b / 7) / 35);
            button->setDimensions(1.0f / 64, 1.0f / 40);
            button->addListener(static_cast<MouseListener*>(&listener));
            button->addMotionListener(&listener);
            panel->addChild(button);
            ++made;
        }
    }
    uint16_t counter = 0;
    root->assignZOrder(counter);
    root->update();
    TreeTargets targets;
    targets.root = root;
    EventDispatcher dispatcher(&targets);
    uint32_t step = 0;
    for (auto _ : state) {
        // A walk that crosses panels and buttons, so enter and exit happen too.
        const uint32_t i = step++;
        MouseEvent move(GE_MOUSE_MOVED, -1);
        move.position[0] = static_cast<float>((i * 7919u) % 1000u) / 1000.0f;
        move.position[1] = static_cast<float>((i * 104729u) % 997u) / 997.0f;
        move.parameter = -1;
        benchmark::DoNotOptimize(dispatcher.dispatchEvent(move));
    }
    state.counters["elements"] = made;
    state.counters["heard"] = benchmark::Counter(static_cast<double>(listener.count), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchMouseMoves)->Iterations(100000)->Unit(benchmark::kMicrosecond);

// 10,000 instances of a container template with two children (30,000 registered elements), then all destroyed and flushed.
void BM_TemplateCreateDestroy(benchmark::State& state)
{
    Toolkit kit;
    auto* templ = static_cast<TestPanel*>(kit.registry->createElement("TestPanel", "RowT", true));
    templ->setFlag(GEF_TEMPLATE, true);
    templ->setParameter("width", "0.5");
    templ->setParameter("panel_tag", "row");
    for (const char* part : {"caption", "icon"}) {
        GuiElement* child = kit.registry->createElementRaw("TestElement", part);
        child->setFlag(GEF_TEMPLATE, true);
        child->setParameter("caption", part);
        templ->addChild(child);
    }
    std::vector<std::string> names;
    for (int i = 0; i < 10000; ++i) names.push_back("row" + std::to_string(i));
    for (auto _ : state) {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(kit.registry->createElementFromTemplate("RowT", "", name, false));
        for (const std::string& name : names) kit.registry->destroyElementByName(name);
        kit.registry->flushPendingDeletes();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TemplateCreateDestroy)->Unit(benchmark::kMillisecond);

// N overlays of one element each, as a big set of overlay scripts makes them, then the overlay
// manager's tear-down (which every overlay's destruction reaches); the range is N.
void BM_OverlayTearDown(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Toolkit kit;
        auto overlays = std::make_unique<OverlayManager>();
        for (int i = 0; i < count; ++i) {
            const std::string name = "ov" + std::to_string(i);
            OCC::SmartPtr<Overlay> overlay = overlays->createOverlay(name);
            overlay->addElement(kit.registry->createElement("TestElement", name + "/e", false));
        }
        state.ResumeTiming();
        overlays.reset();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OverlayTearDown)->Arg(8192)->Arg(16384)->Arg(32768)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

/// N bars of 30 lines on one overlay, made and destroyed again.
struct PanelBars {
    static constexpr int kLines = 30;
    Toolkit& kit;
    Overlay& overlay;
    std::vector<std::string> names;
    std::vector<GuiElement*> made;

    /// Each bar onto the overlay before its lines (as the debug panels make them), or after them.
    template <bool LinesFirst>
    void build()
    {
        GuiElement* last = nullptr;
        for (const std::string& name : names) {
            auto* bar = static_cast<TestPanel*>(kit.registry->createElement("TestPanel", name, false));
            made.push_back(bar);
            if (!LinesFirst) overlay.addElement(bar);
            for (int l = 0; l < kLines; ++l) {
                last = kit.registry->createElement("TestElement", name + "/" + std::to_string(l), false);
                made.push_back(last);
                bar->addChild(last);
            }
            if (LinesFirst) overlay.addElement(bar);
        }
        // The draw reads the numbers.
        benchmark::DoNotOptimize(last ? last->getZValue() : 0u);
    }
    void tearDown()
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it) kit.registry->destroyElement(*it);
        kit.registry->flushPendingDeletes();
        made.clear();
    }
};

/**
 * A debug panel's first frame over N units (argument): N bars of 30 lines on one overlay, each
 * bar put on the overlay first and its lines added one by one (as the panel makes them), side by
 * side with the same elements built with each bar's lines added before the bar goes onto the
 * overlay; both end with one element's z value read, as the draw reads them. The elements are
 * destroyed between the calls, untimed.
 */
void BM_PanelBarsBuild(benchmark::State& state)
{
    const int bars = int(state.range(0));
    Toolkit kit;
    auto overlays = std::make_unique<OverlayManager>();
    OCC::SmartPtr<Overlay> overlay = overlays->createOverlay("bars");
    overlay->show();
    PanelBars panel{kit, *overlay, {}, {}};
    for (int b = 0; b < bars; ++b) panel.names.push_back("bar" + std::to_string(b));
    bench::sideBySide(
        state, [&] { panel.build<false>(); }, [&] { panel.build<true>(); }, double(bars), [&] { panel.tearDown(); });
    panel.tearDown();
    state.SetLabel(std::to_string(bars) + " bars of " + std::to_string(PanelBars::kLines) + " lines");
}
BENCHMARK(BM_PanelBarsBuild)->Arg(150)->Arg(605)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

BENCHMARK_MAIN();
