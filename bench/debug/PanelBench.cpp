/** @file PanelBench.cpp The unit panel with every field on over a battle of 600 riflemen on the offscreen device: one frame's draw, and the same with the interface drawn. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SideBySide.h"

#include "PanelBattle.h"
#include "debug/panels/Panels.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "units/core/TLTarget.h"

#include <memory>
#include <string>

namespace {

/**
 * The battle of 75 squads of eight riflemen (37 a side and one more for the first, 600 men) with
 * the unit panel, every field on, drawn over it. Made once for the process: the men first stand
 * (their first turns done), then march (see march).
 */
struct Battlefield {
    std::unique_ptr<paneltest::PanelBattle> battle;
    std::unique_ptr<DbxVisUnitPanelnmspc::UnitPanel> panel;
    bool marching = false;

    Battlefield()
    {
        paneltest::BattlePlan plan;
        plan.squadsPerSide = 37;
        plan.extraFirstSquads = 1;
        plan.width = 1024;
        plan.height = 768;
        battle = std::make_unique<paneltest::PanelBattle>(plan, "tarnvale-panelbench");
        if (!battle->ready) return;
        panel = std::make_unique<DbxVisUnitPanelnmspc::UnitPanel>();
        panel->setFlag(DebugVisualizer::FLAG_ENABLED, true);
        // The bars and lines are made at the first draw, once; then every field is switched on.
        panel->draw();
        for (const auto& field : std::vector<debugvis::DebugPanelFields::FieldSetting>(panel->getFields()))
            panel->setPanelEnabled(field.name, true);
        // The men turn to their facings after the map's start; then they stand.
        for (int i = 0; i < 150; ++i) frame();
    }
    bool ready() const { return battle->ready && panel; }
    /// The bars that can show anything where they stand (only these are written: the others are off the screen).
    int barsOnScreen() const
    {
        int count = 0;
        for (const auto& entry : panel->getPanels())
            if (const gui_elements::GuiContainer* bar = entry.second.bar ? entry.second.bar->get() : nullptr)
                count += debugvis::PanelElements::barMayShow(*bar, bar->getLeft(), bar->getTop(), panel->getFields().size());
        return count;
    }
    void frame()
    {
        battle->step();
        panel->draw();
    }
    /// Every squad ordered 600 units across the map, so that every frame the men's places, speeds and commands change.
    void march()
    {
        if (marching) return;
        marching = true;
        TLUnitManager* units = TLUnitManager::getInstance();
        for (int i = 0; i < units->getSquadCount(); ++i) {
            TLBaseSquad* squad = units->getSquad(i);
            if (!squad || squad->getUnitCount() == 0) continue;
            const Vector3 from = squad->getUnit(0)->getPosition();
            TLTarget order;
            order.setPoint(from + Vector3(i % 2 ? 600.0f : -600.0f, 0.0f, i % 2 ? -600.0f : 600.0f));
            squad->giveOrder(order);
        }
        for (int i = 0; i < 30; ++i) frame();
    }
};

Battlefield& field()
{
    static Battlefield f;
    return f;
}

/// The lines whose text a draw changed, on average (their layout is most of a draw's cost).
struct ChangedLines {
    uint64_t before = debugvis::PanelStatistics::changedLines();
    void report(benchmark::State& state) const
    {
        state.counters["changed_lines"] = benchmark::Counter(double(debugvis::PanelStatistics::changedLines() - before),
                                                             benchmark::Counter::kAvgIterations);
    }
};

/**
 * The reference of the panel's draw: every field of every man formatted with snprintf into a plain
 * string, his place written as the fields' numbers.
 */
struct PlainFields {
    std::vector<std::string> lines;
    void draw(size_t fields)
    {
        TLUnitManager* units = TLUnitManager::getInstance();
        lines.resize(size_t(units->getUnitCount()) * fields);
        char text[64];
        size_t k = 0;
        for (int i = 0; i < units->getUnitCount(); ++i) {
            const Vector3 p = units->getUnit(i)->getPosition();
            for (size_t f = 0; f < fields; ++f, ++k) {
                std::snprintf(text, sizeof text, "field %zu: %.1f %.1f", f, p.x + float(f), p.z);
                lines[k] = text;
            }
        }
        benchmark::DoNotOptimize(lines.data());
    }
};

constexpr const char* kAgainstSnprintf = " 600 men, every field, against snprintf of each field into a string";

/**
 * One frame's draw of the unit panel, every field on, over the 600 men (argument 0: standing,
 * 1: marching): the texts written, measured and laid out where they changed, the bars placed.
 */
void BM_UnitPanelEveryField600Men(benchmark::State& state)
{
    Battlefield& f = field();
    if (!f.ready()) return state.SkipWithError(f.battle->why.c_str());
    if (state.range(0) == 1) f.march();
    const ChangedLines changed;
    PlainFields plain;
    bench::sideBySide(
        state, [&] { f.panel->draw(); }, [&] { plain.draw(f.panel->getFields().size()); }, 1.0, [&] { f.battle->step(); });
    changed.report(state);
    state.SetLabel(std::string(f.marching ? "marching:" : "standing:") + kAgainstSnprintf);
    state.counters["bars_on_screen"] = double(f.barsOnScreen());
    state.counters["units"] = TLUnitManager::getInstance()->getUnitCount();
    state.counters["bars"] = double(f.panel->getPanels().size());
    state.counters["fields"] = double(f.panel->getFields().size());
}

/**
 * One frame's draw as above (argument 0 standing, 1 marching) followed by the bars' overlay's
 * update and queuing: the changed lines are laid out there, so this is the panel's whole cost
 * to the processor short of the device's drawing of the text.
 */
void BM_UnitPanelEveryField600MenLaidOut(benchmark::State& state)
{
    Battlefield& f = field();
    if (!f.ready()) return state.SkipWithError(f.battle->why.c_str());
    if (state.range(0) == 1) f.march();
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    gui_elements::Overlay* overlay = overlays ? overlays->getOverlay(debugvis::PanelElements::kOverlay) : nullptr;
    if (!overlay) return state.SkipWithError("no overlay for the bars");
    gui_elements::GuiRenderQueue queue;
    overlay->queueForRendering(&queue);  // what the frames before left to lay out
    const ChangedLines changed;
    PlainFields plain;
    bench::sideBySide(
        state,
        [&] {
            f.panel->draw();
            overlay->queueForRendering(&queue);
        },
        [&] { plain.draw(f.panel->getFields().size()); }, 1.0,
        [&] {
            f.battle->step();
            queue.clear();
        });
    changed.report(state);
    state.SetLabel(std::string(f.marching ? "marching, laid out:" : "standing, laid out:") + kAgainstSnprintf);
    state.counters["queued"] = double(queue.size());
}
// The men march from the first marching case on, for good: every standing case is registered before it.
BENCHMARK(BM_UnitPanelEveryField600Men)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_UnitPanelEveryField600MenLaidOut)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_UnitPanelEveryField600Men)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_UnitPanelEveryField600MenLaidOut)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);

/// The marching frame with the interface drawn on the device after the draw (the 18,000 lines' text on the screen).
void BM_UnitPanelEveryField600MenDrawn(benchmark::State& state)
{
    Battlefield& f = field();
    if (!f.ready()) return state.SkipWithError(f.battle->why.c_str());
    f.march();
    CInterfaceAll* painter = CInterfaceAll::instance();
    // The reference is the draw alone (BM_UnitPanelEveryField600Men): the ratio is what the device's text adds.
    bench::sideBySide(
        state,
        [&] {
            f.panel->draw();
            painter->RepaintWindows(nullptr, false, nullptr);
            rend::g_device->Present(nullptr, nullptr, nullptr, nullptr);
        },
        [&] { f.panel->draw(); }, 1.0, [&] { f.battle->step(); });
    state.SetLabel("marching: 600 men, every field, drawn on the device, against the panel's draw alone");
}
BENCHMARK(BM_UnitPanelEveryField600MenDrawn)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
