// The panels' bars over the GUI toolkit: a bar the interface destroyed is made again at the next draw, a
// level's end takes every bar with it, so the next level's objects get bars of their own, and a line written from
// values is written again only when they or its text changed.
#include "debug/panels/DebugVisualizerPanel.h"

#include "../gui/widgets/WidgetSupport.h"

#include <set>
#include <string>
#include <vector>

using namespace guitest;

namespace {

/// A panel over plain numbers: each key's bar shows "A: <key>" and "B: <draws>".
struct BarsProbe : debugvis::DebugVisualizerPanel<int> {
    BarsProbe() : DebugVisualizerPanel("BarsProbe") {}
    void draw() override
    {
        ++draws;
        for (int key : keys) {
            if (!ensurePanel(key, {"A", "B"})) continue;
            writeField("A", [&](std::ostream& text) { text << "A: " << key; });
            writeField("B", [&](std::ostream& text) { text << "B: " << draws; });
        }
    }
    std::vector<int> keys;
    int draws = 0;
};

class PanelBars : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        overlays->parseScript("template container Panel(debugex_bar)\n{\nmetrics_mode pixels\nwidth 1\nheight 1\n}\n"
                              "template element TextArea(debugex_panel)\n{\nmetrics_mode pixels\nwidth 10\nheight 10\n"
                              "font_name Test10\n}\n"
                              "DebugUnitOverlay\n{\nzorder 700\n}\n",
                              "debug.overlay");
        debugOverlay = overlays->getOverlay(debugvis::PanelElements::kOverlay);
        ASSERT_NE(debugOverlay, nullptr);
        debugOverlay->show();
    }
    void TearDown() override
    {
        panel.reset();
        WidgetFixture::TearDown();
    }
    /// The names of the bars standing on the overlay.
    std::set<std::string> barsOnTheOverlay() const
    {
        std::set<std::string> names;
        for (const GuiElement* root : debugOverlay->getRoots()) names.insert(root->getName());
        return names;
    }
    std::wstring caption(int key, const char* field) const
    {
        const TextAreaGuiElement* line = panel->lineOf(key, field);
        return line ? line->getCaption() : L"(no line)";
    }

    Overlay* debugOverlay = nullptr;
    std::unique_ptr<BarsProbe> panel = std::make_unique<BarsProbe>();
};

}  // namespace

TEST_F(PanelBars, ABarTheInterfaceDestroyedIsMadeAgainAtTheNextDraw)
{
    panel->keys = {1, 2};
    panel->draw();
    GuiContainer* first = panel->getPanel(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(panel->getPanel(2), nullptr);
    EXPECT_EQ(caption(1, "A"), L"A: 1");
    EXPECT_EQ(caption(1, "B"), L"B: 1");
    EXPECT_EQ(barsOnTheOverlay().size(), 2u);

    // The interface takes the bar and its lines away and frees them: the panel's references see it.
    const std::string gone = first->getName();
    registry->destroyElement(panel->lineOf(1, "A"));
    registry->destroyElement(panel->lineOf(1, "B"));
    registry->destroyElement(first);
    registry->flushPendingDeletes();
    EXPECT_EQ(panel->getPanel(1), nullptr);
    EXPECT_EQ(panel->lineOf(1, "A"), nullptr);
    // Switching a field and the font walks every entry: none reaches the freed elements.
    panel->setPanelEnabled("A", false);
    panel->setFont("Test10");
    panel->setFlag(DebugVisualizer::FLAG_ENABLED, true);
    panel->setPanelEnabled("A", true);

    panel->draw();
    ASSERT_NE(panel->getPanel(1), nullptr) << "the key got a new bar";
    EXPECT_NE(panel->getPanel(1)->getName(), gone);
    EXPECT_EQ(caption(1, "A"), L"A: 1");
    EXPECT_EQ(caption(1, "B"), L"B: 2");
    EXPECT_EQ(caption(2, "B"), L"B: 2");
    EXPECT_EQ(panel->lineOf(1, "B")->getTop(), 10.0f) << "the new bar's lines are laid out";
    EXPECT_EQ(barsOnTheOverlay().size(), 2u);
}

TEST_F(PanelBars, ALevelsEndTakesEveryBarAndTheNextLevelsObjectsGetTheirOwn)
{
    panel->keys = {1, 2, 3};
    panel->draw();
    const std::set<std::string> before = barsOnTheOverlay();
    ASSERT_EQ(before.size(), 3u);
    std::vector<std::string> lines;
    for (int key : panel->keys)
        for (const char* field : {"A", "B"}) lines.push_back(panel->lineOf(key, field)->getName());

    panel->levelEnded();
    EXPECT_TRUE(panel->getPanels().empty());
    EXPECT_TRUE(barsOnTheOverlay().empty()) << "the last level's bars would stand over the next one";
    registry->flushPendingDeletes();
    for (const std::string& name : before) EXPECT_EQ(registry->getElement(name), nullptr) << name;
    for (const std::string& name : lines) EXPECT_EQ(registry->getElement(name), nullptr) << "a line outlived its bar: " << name;
    panel->levelEnded();  // a second end finds nothing to take

    // The next level's objects: a key of the last level (a unit at a reused address) gets a fresh bar too.
    panel->keys = {3, 4};
    panel->draw();
    const std::set<std::string> after = barsOnTheOverlay();
    EXPECT_EQ(after.size(), 2u);
    for (const std::string& name : after) EXPECT_EQ(before.count(name), 0u) << name;
    EXPECT_EQ(panel->getPanels().size(), 2u);
    EXPECT_EQ(caption(3, "A"), L"A: 3");
    EXPECT_EQ(caption(4, "B"), L"B: 2");
}


namespace {

/// A panel over one key whose line "V" is written from a value; `writes` counts the texts it wrote.
struct ValuesProbe : debugvis::DebugVisualizerPanel<int> {
    ValuesProbe() : DebugVisualizerPanel("ValuesProbe") {}
    void draw() override
    {
        if (!ensurePanel(0, {"V"})) return;
        writeFieldFrom("V", [&](debugvis::PanelText& text) {
            ++writes;
            text << "v:" << value;
        }, value);
    }
    float value = 1.5f;
    int writes = 0;
};

}  // namespace

TEST_F(PanelBars, ALineWrittenFromValuesIsWrittenAgainWhenTheyOrItsTextChangeAndLaidOutAtTheNextUpdate)
{
    ValuesProbe probe;
    probe.draw();
    probe.draw();
    TextAreaGuiElement* line = probe.lineOf(0, "V");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(probe.writes, 1) << "the same value gives the same text";
    EXPECT_EQ(line->getCaption(), L"v:1.5");

    probe.value = 0.0f;
    probe.draw();
    probe.value = -0.0f;  // equal to 0 but not the same bytes: written again, which is only the safe side
    probe.draw();
    EXPECT_EQ(probe.writes, 3);
    EXPECT_EQ(line->getCaption(), L"v:-0");
    probe.value = 2.0f;
    probe.draw();
    EXPECT_EQ(probe.writes, 4);
    EXPECT_EQ(line->getCaption(), L"v:2");

    // A text set from outside the draw is not what the value wrote: the next draw writes it again.
    probe.setLineText(0, "V", L"something else");
    probe.draw();
    EXPECT_EQ(probe.writes, 5);
    EXPECT_EQ(line->getCaption(), L"v:2");

    // The draw stores the text; the overlay's update lays it out, whole, in the width the draw measured.
    debugOverlay->queueForRendering(nullptr);
    const gui_elements::GuiRenderOp& laidOut = line->getTextRenderOp();
    ASSERT_FALSE(laidOut.lines.empty());
    EXPECT_EQ(laidOut.lines.back(), L"v:2");
    float width = 0.0f, height = 0.0f;
    line->measureText(L"v:2", width, height);
    EXPECT_EQ(line->getWidth(), width);
}
