/** @file GuiBench.cpp Mouse dispatch over a large element tree, template instancing with deferred deletion, and overlay scripts' overlays made and torn down. */
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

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
    // The reference: the same buttons as one flat list of screen rectangles, the last one holding the
    // point found by a plain scan, enter and exit told by comparing with the one before.
    struct Rect {
        float x0, y0, x1, y1;
    };
    std::vector<Rect> rects;
    for (int p = 0; p < 40; ++p)
        for (int b = 0; b < 49; ++b) {
            const float x = float(p % 8) / 8 + float(b % 7) / 56, y = float(p / 8) / 5 + float(b / 7) / 35;
            rects.push_back({x, y, x + 1.0f / 64, y + 1.0f / 40});
        }
    long plainHeard = 0;
    int under = -1;
    constexpr int kMoves = 1000;
    auto at = [](uint32_t i, float& x, float& y) {
        // A walk that crosses panels and buttons, so enter and exit happen too.
        x = static_cast<float>((i * 7919u) % 1000u) / 1000.0f;
        y = static_cast<float>((i * 104729u) % 997u) / 997.0f;
    };
    uint32_t step = 0, plainStep = 0;
    long moves = 0;
    bench::sideBySide(
        state,
        [&] {
            for (int n = 0; n < kMoves; ++n) {
                MouseEvent move(GE_MOUSE_MOVED, -1);
                at(step++, move.position[0], move.position[1]);
                move.parameter = -1;
                benchmark::DoNotOptimize(dispatcher.dispatchEvent(move));
            }
            moves += kMoves;
        },
        [&] {
            for (int n = 0; n < kMoves; ++n) {
                float x, y;
                at(plainStep++, x, y);
                int hit = -1;
                for (int r = int(rects.size()) - 1; r >= 0 && hit < 0; --r)
                    if (rects[size_t(r)].x0 <= x && x < rects[size_t(r)].x1 && rects[size_t(r)].y0 <= y && y < rects[size_t(r)].y1)
                        hit = r;
                if (hit != under) plainHeard += (under >= 0) + (hit >= 0), under = hit;
                plainHeard += hit >= 0;
            }
            benchmark::DoNotOptimize(plainHeard);
        },
        kMoves);
    state.counters["elements"] = made;
    state.counters["heard"] = moves ? static_cast<double>(listener.count) / static_cast<double>(moves) : 0.0;
    state.SetItemsProcessed(moves);
    state.SetLabel("mouse moves over 40 panels of 49 buttons, against a plain scan of the buttons' rectangles");
}
BENCHMARK(BM_DispatchMouseMoves)->Iterations(100)->Unit(benchmark::kMicrosecond);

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
    // The reference: plain nodes, the template's parameters copied, two children each, in a table by name.
    struct Node {
        std::string name;
        std::vector<std::pair<std::string, std::string>> parameters;
        std::vector<std::unique_ptr<Node>> children;
    };
    std::unordered_map<std::string, std::unique_ptr<Node>> table;
    bench::sideBySide(
        state,
        [&] {
            for (const std::string& name : names)
                benchmark::DoNotOptimize(kit.registry->createElementFromTemplate("RowT", "", name, false));
            for (const std::string& name : names) kit.registry->destroyElementByName(name);
            kit.registry->flushPendingDeletes();
        },
        [&] {
            for (const std::string& name : names) {
                auto row = std::make_unique<Node>(Node{name, {{"width", "0.5"}, {"panel_tag", "row"}}, {}});
                for (const char* part : {"caption", "icon"})
                    row->children.push_back(std::make_unique<Node>(Node{name + "/" + part, {{"caption", part}}, {}}));
                table.emplace(name, std::move(row));
            }
            for (const std::string& name : names) table.erase(name);
        },
        10000);
    state.SetItemsProcessed(state.iterations() * 10000);
    state.SetLabel("10,000 rows from a template of a panel and two children, against plain nodes in a std::unordered_map");
}
BENCHMARK(BM_TemplateCreateDestroy)->Unit(benchmark::kMillisecond);

// N overlays of one element each, as a big set of overlay scripts makes them, then the overlay
// manager's tear-down (which every overlay's destruction reaches); the range is N.
void BM_OverlayTearDown(benchmark::State& state)
{
    const int count = int(state.range(0));
    // The reference: as many plain objects holding one element each, in a table by name, destroyed.
    struct PlainOverlay {
        std::vector<std::unique_ptr<std::string>> elements;
    };
    std::unordered_map<std::string, std::unique_ptr<PlainOverlay>> plain;
    std::optional<Toolkit> kit;
    std::unique_ptr<OverlayManager> overlays;
    bench::sideBySide(
        state, [&] { overlays.reset(); }, [&] { plain.clear(); }, count,
        [&] {
            overlays.reset();
            kit.reset();
            kit.emplace();
            overlays = std::make_unique<OverlayManager>();
            for (int i = 0; i < count; ++i) {
                const std::string name = "ov" + std::to_string(i);
                OCC::SmartPtr<Overlay> overlay = overlays->createOverlay(name);
                overlay->addElement(kit->registry->createElement("TestElement", name + "/e", false));
                auto& p = plain[name];
                p = std::make_unique<PlainOverlay>();
                p->elements.push_back(std::make_unique<std::string>(name + "/e"));
            }
        });
    overlays.reset();
    state.SetItemsProcessed(state.iterations() * count);
    state.SetLabel(std::to_string(count) + " overlays of one element torn down, against as many plain objects in a table");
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
    state.SetLabel(std::to_string(bars) + " bars of " + std::to_string(PanelBars::kLines) +
                   " lines, each bar on the overlay first, against its lines added before the bar goes on");
}
BENCHMARK(BM_PanelBarsBuild)->Arg(150)->Arg(605)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

BENCHMARK_MAIN();
