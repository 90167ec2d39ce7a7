/** @file PanelTest.cpp Panel and border panel: quad and frame vertices, texture coordinates, tiling, sizes, queueing. */
#include "WidgetSupport.h"

#include "gui/widgets/BorderPanelGuiElement.h"
#include "gui/widgets/PanelGuiElement.h"

using namespace guitest;

namespace {

struct Corner {
    float x, y, u, v;
};

void expectQuad(const GuiVertex* v, const Corner (&want)[4])
{
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(v[i].x, want[i].x, 1e-3);
        EXPECT_NEAR(v[i].y, want[i].y, 1e-3);
        EXPECT_NEAR(v[i].u, want[i].u, 1e-5);
        EXPECT_NEAR(v[i].v, want[i].v, 1e-5);
        EXPECT_EQ(v[i].z, 1.0f);
        EXPECT_EQ(v[i].rhw, 1.0f);
    }
}

class PanelTest : public WidgetFixture {};

}  // namespace

TEST_F(PanelTest, TheQuadCoversWholePixelsAndStretchesTheTextureWindow)
{
    auto* panel = root<PanelGuiElement>("Panel", "P", 10, 20, 100, 50);
    ASSERT_NE(panel, nullptr);
    panel->setMaterialName("red");
    const GuiRenderOp* op = panel->getRenderOp();
    ASSERT_EQ(op->vertices.size(), 4u);
    EXPECT_EQ(op->primitiveType, 5);
    EXPECT_EQ(op->materialName, "red");
    // Edges half a pixel before the pixel centres; strip order TL, BL, TR, BR.
    expectQuad(op->vertices.data(), {{9.5f, 19.5f, 0.25f, 0}, {9.5f, 69.5f, 0.25f, 1}, {109.5f, 19.5f, 0.5f, 0},
                                     {109.5f, 69.5f, 0.5f, 1}});
    for (const GuiVertex& v : op->vertices) EXPECT_EQ(v.diffuse, 0xFFFF0000u);
}

TEST_F(PanelTest, NeedTilingRepeatsTheTextureAtItsOwnSize)
{
    overlays->textureWidth = 256.0f / 800.0f;
    overlays->textureHeight = 128.0f / 600.0f;
    const struct {
        float w, h, u, v;
        uint32_t address;
    } cases[] = {
        {512, 512, 2, 4, d3dv::TADDRESS_WRAP},
        {256, 128, 1, 1, d3dv::TADDRESS_CLAMP},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        auto* panel = root<PanelGuiElement>("Panel", "T" + std::to_string(n++), 0, 0, c.w, c.h);
        panel->setMaterialName("green");
        panel->setParameter("need_tiling", "true");
        const GuiVertex* v = panel->getRenderOp()->vertices.data();
        EXPECT_NEAR(v[3].u, c.u, 1e-4);
        EXPECT_NEAR(v[3].v, c.v, 1e-4);
        EXPECT_NEAR(v[1].v, c.v, 1e-4);
        EXPECT_NEAR(v[2].u, c.u, 1e-4);
        EXPECT_EQ(panel->getTextureUnit()->m_addressMode, c.address);
    }
}

TEST_F(PanelTest, TilingTakesOneOrTwoCountsAndIgnoresAnEmptyValue)
{
    auto* panel = root<PanelGuiElement>("Panel", "P", 0, 0, 10, 10);
    const struct {
        const char* text;
        const char* reads;
    } cases[] = {{"3", "3 3"}, {"2 0.5", "2 0.5"}, {"", "2 0.5"}, {"  ", "2 0.5"}, {"x", "0 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        panel->setParameter("tiling", c.text);
        EXPECT_EQ(panel->getParameter("tiling"), c.reads);
    }
}

TEST_F(PanelTest, FullScreenCoversTheViewport)
{
    overlays->setViewportSize(1024, 768);
    auto* panel = make<PanelGuiElement>("Panel", "Full");
    panel->setPosition(0.2f, 0.3f);
    panel->setDimensions(0.1f, 0.1f);
    panel->setParameter("full_screen", "true");
    EXPECT_FLOAT_EQ(panel->getRelativeWidth(), 1.0f);
    EXPECT_FLOAT_EQ(panel->getRelativeHeight(), 1.0f);
    EXPECT_FLOAT_EQ(panel->getDerivedLeft(), 0.0f);
    EXPECT_FLOAT_EQ(panel->getDerivedTop(), 0.0f);
    EXPECT_NEAR(panel->getRenderOp()->vertices[3].x, 1023.5f, 1e-3);
}

TEST_F(PanelTest, AutosizeGrowsToItsChildrenAndNeverShrinks)
{
    auto* panel = make<PanelGuiElement>("Panel", "A");
    panel->setDimensions(0.5f, 0.5f);
    panel->setParameter("autosize", "true");
    auto* a = make<PanelGuiElement>("Panel", "A/1");
    auto* b = make<PanelGuiElement>("Panel", "A/2");
    a->setPosition(0.1f, 0.1f);
    a->setDimensions(0.5f, 0.2f);
    b->setPosition(0.3f, 0.5f);
    b->setDimensions(0.6f, 0.4f);
    panel->addChild(a);
    panel->addChild(b);
    panel->update();
    EXPECT_FLOAT_EQ(panel->getRelativeWidth(), 0.9f);
    EXPECT_FLOAT_EQ(panel->getRelativeHeight(), 0.9f);
    panel->removeChild("A/2");
    panel->update();
    EXPECT_FLOAT_EQ(panel->getRelativeWidth(), 0.9f);
}

TEST_F(PanelTest, QueueingSkipsTransparentHiddenAndMateriallessPanels)
{
    auto* panel = root<PanelGuiElement>("Panel", "Q", 0, 0, 100, 100);
    auto* child = make<PanelGuiElement>("Panel", "Q/child");
    panel->addChild(child);
    child->setMaterialName("blue");
    EXPECT_EQ(queued(panel).size(), 1u) << "no material: only the child";
    panel->setMaterialName("red");
    EXPECT_EQ(queued(panel).size(), 2u);
    panel->setParameter("transparent", "true");
    auto ops = queued(panel);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0], child->getRenderOp());
    panel->hide();
    EXPECT_TRUE(queued(panel).empty());
}

TEST_F(PanelTest, TheBorderFrameIsFourStripsFromTheQuadCorners)
{
    auto* border = make<BorderPanelGuiElement>("BorderPanel", "B");
    overlay->addElement(border);
    border->setDimensions(0.5f, 0.5f);
    border->setMaterialName("grey");
    border->setParameter("border_size", "0.01 0.02 0.03 0.04");
    border->setParameter("border_material", "frame");
    border->update();
    const GuiRenderOp& frame = border->getBorderRenderOp();
    ASSERT_EQ(frame.vertices.size(), 16u);
    EXPECT_EQ(frame.materialName, "frame");
    // 800 × 600: L 8, R 16, T 18, B 24 pixels.
    const float x0 = -0.5f, x1 = 399.5f, y0 = -0.5f, y1 = 299.5f;
    const float yT = 17.5f, yB = 275.5f, xL = 7.5f, xR = 383.5f;
    const float strips[4][4] = {{x0, y0, x1, yT}, {x0, yB, x1, y1}, {x0, yT, xL, yB}, {xR, yT, x1, yB}};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        const float* r = strips[s];
        expectQuad(&frame.vertices[size_t(s) * 4],
                   {{r[0], r[1], 0, 0.5f}, {r[0], r[3], 0, 0.75f}, {r[2], r[1], 1, 0.5f}, {r[2], r[3], 1, 0.75f}});
    }
    const auto ops = queued(border);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[1], &frame);
    EXPECT_EQ(ops[1]->zOrder, ops[0]->zOrder + 1);
}

TEST_F(PanelTest, BorderSizesFollowTheMetrics)
{
    auto* border = make<BorderPanelGuiElement>("BorderPanel", "B");
    border->setParameter("border_size", "0.01 0.01 0.01 0.01");
    border->setMetricsMode(GMM_PIXELS);
    EXPECT_EQ(border->getParameter("border_size"), "0 0 0 0") << "relative numbers are taken as pixels";
    const struct {
        const char* text;
        const char* reads;
    } cases[] = {
        {"4.9 4 4 4", "4 4 4 4"},
        {"1 2", "4 4 4 4"},  // too short: the sizes stay
        {"", "4 4 4 4"},
        {"7 6 5 3", "7 6 5 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        border->setParameter("border_size", c.text);
        EXPECT_EQ(border->getParameter("border_size"), c.reads);
    }
    border->setParameter("border_enable", "yes");
    EXPECT_FALSE(border->isBorderEnabled());
    border->setParameter("border_enable", "1");
    EXPECT_TRUE(border->isBorderEnabled());
}

TEST_F(PanelTest, ATransparentBorderPanelQueuesNothingAndAMissingMaterialBuildsNoFrame)
{
    auto* border = root<BorderPanelGuiElement>("BorderPanel", "B", 0, 0, 50, 50);
    auto* child = make<PanelGuiElement>("Panel", "B/child");
    child->setMaterialName("blue");
    border->addChild(child);
    border->setParameter("border_material", "no_such_material");
    border->update();
    EXPECT_TRUE(border->getBorderRenderOp().vertices.empty());
    border->setParameter("transparent", "true");
    EXPECT_TRUE(queued(border).empty());
}
