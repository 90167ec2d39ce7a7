/** @file GameProgressBarsTest.cpp Thermometer and revealed bars, the named progress bar and the bar driven from Lua. */
#include "GameSupport.h"

#include <cmath>

#include "engine/script/ScriptManager.h"
#include "gui/game/GameProgressBars.h"
#include "gui/widgets/ProgressBarGuiElement.h"
#include "support/LogCapture.h"

using namespace guitest;

namespace {

class GameProgressBarsTest : public GameFixture {
protected:
    TextureUnit* unitOf(const std::string& material) { return materials->getMaterial(material)->getFirstTextureUnit(); }
    // Returns the left, top, right and bottom texture coordinates, in that order, so index 2 is
    // the right edge that a horizontal bar moves.
    std::vector<float> windowOf(const std::string& material)
    {
        TextureUnit* u = unitOf(material);
        return {u->m_u0, u->m_v0, u->m_u1, u->m_v1};
    }
};

// Counts the frames drawn for progress shown at once.
int progressFramesDrawn = 0;
// The drawer is passed as a plain function without a context of its own, so the count has to live
// outside the test and be reset there before use.
void countProgressFrame(gui_elements::Overlay*) { ++progressFramesDrawn; }

}  // namespace

TEST_F(GameProgressBarsTest, ARevealedBarClipsItsSizeAndTextureWindowTogether)
{
    // "frame" has the texture window 0 0.5 1 0.75.
    root<PanelGuiElement>("Panel", "Reveal", 10, 20, 1, 1);
    // Size and texture window shrink by the same share, so the picture is cut off rather than
    // squeezed. At 50 percent the width is 200 * 0.5 = 100 and the right edge 0.5. Upright at 25
    // percent the height is 40 * 0.25 = 10 and the lower edge 0.5 + 0.25 * 0.25 = 0.5625. Values
    // are held between 0 and 100, and a value that is not a number shows the full bar.
    const struct {
        bool horizontal;
        float percent;
        float width, height;
        std::vector<float> window;
    } cases[] = {
        {true, 50, 100, 40, {0, 0.5f, 0.5f, 0.75f}},
        {true, 150, 200, 40, {0, 0.5f, 1, 0.75f}},
        {true, -5, 0, 40, {0, 0.5f, 0, 0.75f}},
        {true, std::nanf(""), 200, 40, {0, 0.5f, 1, 0.75f}},
        {false, 25, 200, 10, {0, 0.5f, 1, 0.5625f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        {
            // The bar lives in an inner block so that its destructor has run before the window is
            // checked again. The rows share the material, so a window left clipped would become
            // the full window of the next row.
            SpecProgressBar bar("Reveal", "frame", 10, 20, 200, 40);
            bar.horizontal = c.horizontal;
            bar.setValue(c.percent);
            EXPECT_EQ(bar.getElement()->getLeft(), 10) << "the bar keeps its left and top edges";
            EXPECT_EQ(bar.getElement()->getTop(), 20);
            EXPECT_EQ(bar.getElement()->getWidth(), c.width);
            EXPECT_EQ(bar.getElement()->getHeight(), c.height);
            EXPECT_EQ(windowOf("frame"), c.window);
        }
        EXPECT_EQ(windowOf("frame"), (std::vector<float>{0, 0.5f, 1, 0.75f})) << "the destructor gives the window back";
    }
}

TEST_F(GameProgressBarsTest, ARevealedBarSwitchesMaterialsWithoutTouchingOthers)
{
    root<PanelGuiElement>("Panel", "Reveal", 0, 0, 200, 40)->setMaterialName("red");
    // Without a position and size the bar takes those of its element, here a full width of 200.
    SpecProgressBar bar("Reveal", "frame");
    EXPECT_EQ(bar.getFullWidth(), 200);
    bar.setValue(50);
    // The material is clipped to half at this point. Taking it up anew would store 0 to 0.5 as the
    // full window, and each further call would halve the picture again.
    bar.setMaterial("frame");
    EXPECT_EQ(windowOf("frame")[2], 0.5f) << "the same material changes nothing";
    // Changing the material first gives "frame" its full window back, since other elements may
    // show the same material.
    bar.setMaterial("red");
    EXPECT_EQ(windowOf("frame"), (std::vector<float>{0, 0.5f, 1, 0.75f}));
    EXPECT_EQ(bar.getElement()->getWidth(), 100) << "size and value stay";
    bar.setValue(100);
    // The full window of "red" runs from 0.25 to 0.5, so the right edge at 100 percent is 0.5 and
    // not 1. The share is always taken of the material's own window.
    EXPECT_EQ(windowOf("red"), (std::vector<float>{0.25f, 0, 0.5f, 1}));

    // A clone keeps this bar's window to itself.
    root<PanelGuiElement>("Panel", "Own", 0, 0, 100, 10);
    // The third name asks for a copy of the material under that name. The window belongs to the
    // material, not to the element, so without a copy the clipping would show on everything that
    // uses "frame".
    SpecProgressBar own("Own", "frame", "frame_own");
    EXPECT_EQ(own.getElement()->getMaterialName(), "frame_own");
    own.setValue(10);
    EXPECT_FLOAT_EQ(windowOf("frame_own")[2], 0.1f);
    EXPECT_EQ(windowOf("frame")[2], 1.0f);

    LogCapture log;
    SpecProgressBar missing("NoSuchBar", "frame");
    // A bar without its element still accepts values and materials and ignores them.
    missing.setValue(50);
    missing.setMaterial("red");
    EXPECT_TRUE(log.contains("\"NoSuchBar\"", "ERROR"));
}

TEST_F(GameProgressBarsTest, AThermometerGrowsUpFromItsBottomEdge)
{
    PanelGuiElement* e = root<PanelGuiElement>("Panel", "Thermo", 5, 300, 12, 200);
    {
        ThermometerBar bar("Thermo");
        // The bottom edge stays at 300 + 200 = 500, and the top is 500 less the current height: 40
        // percent gives a height of 80 and a top of 420. Unlike the revealed bar, this one does
        // not limit its value, so 120 percent reaches above the original top, to 260.
        const struct {
            float percent, top, height;
        } cases[] = {{40, 420, 80}, {0, 500, 0}, {100, 300, 200}, {120, 260, 240}};
        for (const auto& c : cases) {
            bar.setValue(c.percent);
            EXPECT_EQ(e->getTop(), c.top) << c.percent;
            EXPECT_EQ(e->getHeight(), c.height) << c.percent;
        }
    }
    // The last value was 120, so the original top and height can only be back because the
    // destructor restored them.
    EXPECT_EQ(e->getTop(), 300);
    EXPECT_EQ(e->getHeight(), 200);
    ThermometerBar missing("NoThermo");
    missing.setValue(50);
}

TEST_F(GameProgressBarsTest, ANamedBarSizesCentresAndShowsItsOverlay)
{
    OCC::SmartPtr<Overlay> loading = overlays->createOverlay("Loading");
    auto* element = make<ProgressBarGuiElement>("ProgressBar", "LoadBar");
    element->setMetricsMode(GMM_PIXELS);
    loading->addElement(element);
    {
        // A left position of 0 is a request for centring and not a coordinate, while the top of
        // 100 is used as given. The request stays open until an update, so the width can still
        // change before the centre is worked out.
        CProgressBar bar(loading.get(), "LoadBar", 150, 16, 0, 100);
        EXPECT_EQ(element->getLeft(), 2) << "the width sets the left edge; 0 asks for centring at the update";
        EXPECT_EQ(element->getTop(), 100);
        EXPECT_TRUE(bar.isCentringHorizontally());
        bar.setWidth(150);
        EXPECT_EQ(element->getLeft(), 2);
        bar.setWidth(400);
        EXPECT_EQ(element->getLeft(), 4);
        // The first update carries out the centring, (800 - 400) / 2 = 200, and clears the
        // request.
        bar.update(0.5f, false, false, false);
        EXPECT_EQ(element->getLeft(), 200) << "half the 800 viewport less half the bar";
        EXPECT_FALSE(bar.isCentringHorizontally());
        EXPECT_EQ(element->getTop(), 100);
        EXPECT_FLOAT_EQ(element->getProgress(), 0.5f);

        bar.show();
        EXPECT_TRUE(bar.isShown());
        bar.hide();
        EXPECT_FALSE(loading->isVisible());
        // Hiding also sets the progress back to 0, so the bar doesn't show an old value when it
        // appears again.
        EXPECT_EQ(element->getProgress(), 0.0f);
        bar.show();
        // The bar is shown and partly filled when it goes out of scope, which gives the destructor
        // both a visible overlay and a progress to undo.
        bar.update(0.7f, false, true, false);
    }
    EXPECT_FALSE(loading->isVisible()) << "the destructor hides the overlay";
    EXPECT_EQ(element->getProgress(), 0.0f);

    LogCapture log;
    CProgressBar missing(loading.get(), "NoBar");
    EXPECT_TRUE(log.contains("can not get progressbar!!! NoBar", "ERROR"));
    // The overlay exists but the element doesn't. The bar must not count as shown even after
    // show(), and the update has to return without touching the element.
    missing.show();
    missing.update(1, false, true, true);
    EXPECT_FALSE(missing.isShown());
}

TEST_F(GameProgressBarsTest, ScriptsDriveABarThroughItsScriptClass)
{
    ScriptMgr::ScriptManager scripts;
    CProgressBarSC scriptClass;
    EXPECT_EQ(CProgressBarSC::getInstance(), &scriptClass);
    OCC::SmartPtr<Overlay> loading = overlays->createOverlay("Loading");
    auto* element = make<ProgressBarGuiElement>("ProgressBar", "LoadBar");
    element->setMetricsMode(GMM_PIXELS);
    loading->addElement(element);
    // Held by a pointer so that the bar can be destroyed in the middle of the test while the
    // script keeps its object.
    auto bar = std::make_unique<CProgressBar>(loading.get(), "LoadBar");
    scripts.setGlobal("bar", scriptClass.createObject(bar.get()));
    // The drawer is shared by all bars and outlasts this test, so the previous one is kept and put
    // back at the end.
    CProgressBar::FrameDrawer previous = CProgressBar::setFrameDrawer(countProgressFrame);
    progressFramesDrawn = 0;

    // The steps build on each other. With false the number is the new progress, with true it is
    // added to the current one: 0.25 + 0.25 = 0.5, then 0.5 - 1 is raised to 0. A full 1.0 from a
    // script stops at 0.95.
    const struct {
        const char* code;
        float progress;
    } steps[] = {
        {"bar:update_progress(1.0, false)", 0.95f},
        {"bar:update_progress(0.25, false)", 0.25f},
        {"bar:update_progress(0.25, true)", 0.5f},
        {"bar:update_progress(-1, true)", 0.0f},
    };
    for (const auto& s : steps) {
        ASSERT_EQ(scripts.doString(s.code), 0) << s.code;
        EXPECT_FLOAT_EQ(element->getProgress(), s.progress) << s.code;
    }
    EXPECT_EQ(progressFramesDrawn, 4) << "every script update is drawn at once";

    // The 0 given for the left position asks for centring again. It takes effect at the next
    // update, (800 - 300) / 2 = 250.
    ASSERT_EQ(scripts.doString("bar:set_dimensions(300, 20) bar:set_position(0, 50) bar:set_visible(true)"), 0);
    EXPECT_EQ(element->getWidth(), 300);
    EXPECT_EQ(element->getHeight(), 20);
    EXPECT_EQ(element->getTop(), 50);
    EXPECT_TRUE(loading->isVisible());
    ASSERT_EQ(scripts.doString("bar:update_progress(0.5, false)"), 0);
    EXPECT_EQ(element->getLeft(), 250);
    ASSERT_EQ(scripts.doString("bar:set_visible(false)"), 0);
    EXPECT_FALSE(loading->isVisible());

    // The colon call passes the bar as argument 1, so the first number written in the script is
    // argument 2. Types are checked strictly: 1 is not accepted as a boolean, and a missing height
    // is reported as argument 3. The last row uses a dot to pass a plain table in place of the
    // bar.
    const struct {
        const char* code;
        const char* error;
    } bad[] = {
        {"bar:update_progress('full', false)", "bad argument #2 to `update_progress'"},
        {"bar:update_progress(1, 1)", "bad argument #3 to `update_progress'"},
        {"bar:set_dimensions(10)", "bad argument #3 to `set_dimensions'"},
        {"bar:set_visible('yes')", "bad argument #2 to `set_visible'"},
        {"bar.set_position({}, 1, 2)", "set_position: the first argument is no progress bar"},
    };
    for (const auto& b : bad) {
        // pcall catches the error inside Lua, so the script itself ends normally with 0, and the
        // outcome is read from the globals ok and err.
        const std::string code = std::string("ok, err = pcall(function() ") + b.code + " end)";
        ASSERT_EQ(scripts.doString(code), 0);
        EXPECT_FALSE(scripts.getGlobal("ok").getBoolean()) << b.code;
        EXPECT_NE(scripts.getGlobal("err").getString().find(b.error), std::string::npos)
            << b.code << ": " << scripts.getGlobal("err").getString();
    }

    // The bar goes away while the script still holds it.
    bar.reset();
    // The script object doesn't keep the bar alive. A call through it after the bar is gone has to
    // raise a Lua error instead of using the deleted bar.
    ASSERT_EQ(scripts.doString("ok, err = pcall(function() bar:update_progress(0.5, false) end)"), 0);
    EXPECT_FALSE(scripts.getGlobal("ok").getBoolean());
    EXPECT_NE(scripts.getGlobal("err").getString().find("no longer exists"), std::string::npos);
    CProgressBar::setFrameDrawer(previous);
}
