/** @file HyperTextBench.cpp Laying out a long hyper-text record: the reflow alone, and a refill from the pools. */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "core/io/DataChunk.h"
#include "core/text/ArgStringTable.h"
#include "gui/GuiManager.h"
#include "gui/drawing/Font.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ScrollBarGuiElement.h"
#include "gui/widgets/WidgetFactories.h"

using namespace gui_elements;

namespace {

/// The standard widgets, an overlay manager as host (800 × 600) and one font.
struct HyperTextKit {
    std::unique_ptr<GuiManager> registry = std::make_unique<GuiManager>();
    std::vector<std::unique_ptr<GuiElementFactory>> factories = makeWidgetFactories();
    std::unique_ptr<OverlayManager> overlays = std::make_unique<OverlayManager>();
    std::unique_ptr<FontManager> fonts = std::make_unique<FontManager>();
    HyperTextGuiElement* view = nullptr;

    HyperTextKit()
    {
        for (auto& f : factories) registry->registerFactory(f.get());
        overlays->setViewportSize(800, 600);
        const std::string font = "BenchText\n{\nname Verdana\nsize 10\ntexturesize 256\n}\n";
        DataChunk chunk(font.data(), static_cast<int>(font.size()));
        fonts->parseFontScript(chunk, "bench.font");
        GuiElement* bar = registry->createElement("ScrollBar", "BenchBarT", true);
        bar->setFlag(GEF_TEMPLATE, true);
        bar->setMetricsMode(GMM_PIXELS);
        bar->setDimensions(16, 100);
        view = static_cast<HyperTextGuiElement*>(registry->createElement("HyperTextPanel", "BenchText", false));
        view->setMetricsMode(GMM_PIXELS);
        view->setDimensions(400, 300);
        view->setParameter("scroll_bar", "BenchBarT");
    }
    ~HyperTextKit()
    {
        registry->destroyAll(false);
        registry->destroyAll(true);
        registry.reset();
        overlays.reset();
        fonts.reset();
    }
};

/// About 20,000 characters: sentences with a named slot, a coloured tag and a line feed now and then.
const std::wstring& longText()
{
    static const std::wstring text = [] {
        std::wstring t;
        int n = 0;
        while (t.size() < 20000) {
            t += L"The column crossed the river at dawn and {unit} held the bridge against the counter attack. ";
            if (++n % 4 == 0) t += L"{note}\n";
        }
        return t;
    }();
    return text;
}

const HyperTextMarkup& longRecord()
{
    static const HyperTextMarkup markup(longText());
    return markup;
}

/**
 * The reference: the textbook greedy wrap of the same text at the view's 400 pixels, 6 a
 * character, into words and line starts.
 */
struct GreedyWrap {
    std::vector<std::wstring> words;
    std::vector<size_t> lineStarts;
    void split()
    {
        words.clear();
        std::wstring word;
        for (wchar_t c : longText()) {
            if (c == L' ' || c == L'\n') {
                if (!word.empty()) words.push_back(word);
                word.clear();
                if (c == L'\n') words.emplace_back(L"\n");
            } else {
                word += c;
            }
        }
        if (!word.empty()) words.push_back(word);
    }
    int flow()
    {
        lineStarts.assign(1, 0);
        int x = 0;
        for (size_t w = 0; w < words.size(); ++w) {
            const int width = 6 * int(words[w].size());
            if (words[w] == L"\n" || (x > 0 && x + width > 400)) lineStarts.push_back(w), x = 0;
            x += width + 6;
        }
        return int(lineStarts.size()) * 14;
    }
};

const HyperTextAttributes& longRecordAttributes()
{
    static const HyperTextAttributes attributes(
        L"def%font=[BenchText]def%color=[1 1 1 1]unit%text=[the second company]unit%color=[1 0.8 0.2 1]"
        L"note%text=[(see the map)]note%shadow=[0 0 0 1|1 1 0]");
    return attributes;
}

void fillLongRecord(HyperTextGuiElement& view)
{
    FillHyperTextFromRecord(view, longRecord(), longRecordAttributes(), false, Colour(1, 1, 1, 1));
}

// One layout of the filled view: the runs split into words, the flow and the scroll-bar decision.
void BM_HyperTextReflow(benchmark::State& state)
{
    HyperTextKit kit;
    fillLongRecord(*kit.view);
    kit.view->updateLayout(true);
    GreedyWrap plain;
    plain.split();
    bench::sideBySide(
        state,
        [&] {
            kit.view->updateLayout(true);
            benchmark::DoNotOptimize(kit.view->contentHeight);
        },
        [&] { benchmark::DoNotOptimize(plain.flow()); });
    state.SetLabel("a record of 20,000 characters in a 400 x 300 view, against a greedy wrap of its words");
    state.counters["words"] = double(kit.view->getWidgets().size());
    state.counters["lines"] = double(kit.view->getLines().size());
}
BENCHMARK(BM_HyperTextReflow)->Unit(benchmark::kMicrosecond);

// Emptying the view and filling it again from the record: the widgets and elements come from the pools.
void BM_HyperTextRefill(benchmark::State& state)
{
    HyperTextKit kit;
    fillLongRecord(*kit.view);
    kit.view->updateLayout(true);
    GreedyWrap plain;
    bench::sideBySide(
        state,
        [&] {
            kit.view->clear();
            fillLongRecord(*kit.view);
            kit.view->updateLayout(true);
            benchmark::DoNotOptimize(kit.view->contentHeight);
        },
        [&] {
            plain.split();
            benchmark::DoNotOptimize(plain.flow());
        });
    state.SetLabel("a record of 20,000 characters emptied and filled again, against splitting its words and a greedy wrap");
}
BENCHMARK(BM_HyperTextRefill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
