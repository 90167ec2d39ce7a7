/** @file MiniMapPanelTest.cpp The mini-map's projections and the left panel that binds it to the HUD. */
#include "HudTestSupport.h"

#include "tacticlevel/hud/BattleHud.h"
#include "tacticlevel/hud/MiniMapProjection.h"
#include "tacticlevel/hud/TLLeftPanel.h"
#include "tacticlevel/mission/MissionTaskList.h"
#include "gui/widgets/ListBoxGuiElement.h"

using namespace guitest;

namespace {

/// A 10 × 10 tile grid with its middle 8 × 8 playable, tiles of 32: a border of one tile all round.
MiniMapProjection testGrid()
{
    // The playable part spans 8 * 32 = 256 world units, from 32 to 288 along x and from -32 to
    // -288 along z, and is drawn on 170 pixels. World x 160 thus lands at (160 - 32) / 256 * 170 =
    // 85. The expected values in the projection tests follow from these numbers.
    MiniMapProjection p;
    p.totalX = p.totalZ = 10;
    p.playX = p.playZ = 8;
    p.tileWidth = p.tileDepth = 32;
    p.width = p.height = 170;
    return p;
}

// Compares with a small tolerance since the projections divide and multiply floats; the label
// names the case that failed.
void expectNear(const Vector3& got, const Vector3& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

/// A mini-map that remembers where it was put and whether it shows.
struct SeenMiniMap : HudMiniMap {
    void setScreenRect(float l, float t, int w, int h) override
    {
        left = l, top = t, width = w, height = h;
    }
    void show() override { visible = true; }
    void hide() override { visible = false; }
    bool isVisible() const { return visible; }
    // Negative until the HUD has placed the map, so an unplaced map can't pass for one at the
    // corner.
    float left = -1, top = -1;
    int width = 0, height = 0;
    bool visible = false;
};

// Turns every order the left panel gives into a line of text, so that a case can state its
// expected effect as one string.
struct MapBattle : HudBattleFace {
    bool hasLocalPlayer() const override { return true; }
    HudMiniMap* miniMap() const override { return map; }
    bool miniMapGrid(MiniMapProjection& out) const override
    {
        out = testGrid();
        return true;
    }
    bool arrangeMode() const override { return arranging; }
    void moveArrangeSelection(const Vector3& p) override { log.push_back("arrange " + text(p)); }
    void sendMoveOrder(const Vector3& p, bool run) override { log.push_back(std::string(run ? "run " : "walk ") + text(p)); }
    void centreCamera(const Vector3& p) override { log.push_back("camera " + text(p)); }
    void gameMenu(bool toggle) override { log.push_back(toggle ? "menu toggle" : "menu open"); }
    bool consoleOpen() const override { return console; }
    bool console = false;
    void showTaskList() override { log.push_back("tasks"); }
    void stopTaskBlink() override { log.push_back("blink off"); }
    // Rounds instead of cutting off, because a pixel goes through a viewport fraction and back to
    // world units, and a result such as 159.99 must still read 160. The height is left out.
    static std::string text(const Vector3& p)
    {
        return std::to_string(int(std::lround(p.x))) + "," + std::to_string(int(std::lround(p.z)));
    }
    // Not owned: it points at the fixture's map, which lives longer than the HUD.
    HudMiniMap* map = nullptr;
    bool arranging = false;
    std::vector<std::string> log;
};

class MiniMapPanelTest : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        auto face = std::make_unique<MapBattle>();
        // The HUD takes ownership of the face in the next steps, so this plain pointer is good
        // only until the base fixture's TearDown resets the HUD.
        battle = face.get();
        // Has to be set before createHud, which asks the battle for the mini-map and places it
        // over its element.
        battle->map = &map;
        hud = std::make_unique<BattleHud>(std::move(face));
        hud->createHud(false);
    }
    GuiElement* minimap() const { return registry->getElement("tl_lf_minimap"); }
    /// A mouse event at a pixel offset from the mini-map element's corner.
    MouseEvent at(int32_t id, int32_t button, float dx, float dy, int clicks = 1)
    {
        const GuiHost& host = GuiHost::current();
        MouseEvent m(id, button);
        m.parameter = clicks;
        // The element's corner is read afresh for each event, as the panel can slide or be moved
        // by a new screen size.
        m.position[0] = (minimap()->getDerivedLeft(true) + dx) / float(host.getViewportWidth());
        m.position[1] = (minimap()->getDerivedTop(true) + dy) / float(host.getViewportHeight());
        return m;
    }

    SeenMiniMap map;
    MapBattle* battle = nullptr;
};

}  // namespace

TEST(MiniMapProjection, WorldPointsLandOnTheMiniMapClampedToThePicture)
{
    // In the clamped case x 1000 would land near pixel 643 and is held at 170, while z 100 lies
    // before the near edge and is held at 0. For the quarter turn the plain pixel (85, 42.5)
    // becomes (170 - 42.5, 85) = (127.5, 85).
    struct Case {
        const char* what;
        int rotate;
        Vector3 world;
        Vector3 pixel;  // before the origin
    } const cases[] = {
        {"the playable corner", 0, {32, 0, -32}, {0, 0, 0}},
        {"inside", 0, {160, 0, -96}, {85, 42.5f, 0}},
        {"beyond the far edge and before the near one", 0, {1000, 0, 100}, {170, 0, 0}},
        {"turned a quarter", 1, {160, 0, -96}, {127.5f, 85, 0}},
        {"another turn keeps the plain one", 2, {160, 0, -96}, {85, 42.5f, 0}},
    };
    for (const Case& c : cases) {
        MiniMapProjection p = testGrid();
        p.rotate = c.rotate;
        // The origin is added after clamping, so the picture's limits move with it; its z is
        // handed through as the result's z.
        p.origin = Vector3(5, 7, 3);
        expectNear(p.worldToMiniMap(c.world), Vector3(c.pixel.x + 5, c.pixel.y + 7, 3), c.what);
    }
}

TEST(MiniMapProjection, PanelPointsAndWorldPointsMapBothWays)
{
    // The way back undoes the projection: offset 85 of 170 is half of 256 units, 128 + 32 = 160.
    // In the quarter turn the axes swap, so the offset (85, 42.5) gives x from 42.5, which is 96,
    // and z from 85, which is -160.
    MiniMapProjection p = testGrid();
    struct Case {
        const char* what;
        int rotate;
        float dx, dy;
        Vector3 world;
    } const cases[] = {
        {"the element's corner is the playable corner", 0, 0, 0, {32, 0, -32}},
        {"its middle", 0, 85, 85, {160, 0, -160}},
        {"turned a quarter", 1, 85, 42.5f, {96, 0, -160}},
        {"another turn gives the corner", 2, 85, 85, {32, 0, -32}},
    };
    for (const Case& c : cases) {
        p.rotate = c.rotate;
        expectNear(p.panelToWorld(10 + c.dx, 20 + c.dy, 10, 20, 170, 170), c.world, c.what);
    }
    p.placement = Vector3(100, 200, 0);
    // The point is changed in place: x and y become the placement plus the pixel, 100 + 85 and 200
    // + 85, while z keeps its world value. The turn is still 2 from the last case, which projects
    // like no turn.
    Vector3 world(160, 9, -160);
    p.worldToPanel(world);
    expectNear(world, Vector3(185, 285, -160), "world to panel");
    // Without a width there is no scale to project with, so the point must come back untouched.
    p.width = 0;
    Vector3 kept(160, 9, -160);
    p.worldToPanel(kept);
    expectNear(kept, Vector3(160, 9, -160), "a mini-map without size");
}

TEST_F(MiniMapPanelTest, TheMiniMapSitsOverItsElementAndFollowsTheLeftPanel)
{
    EXPECT_EQ(map.width, 171);
    EXPECT_EQ(map.height, 171);
    EXPECT_FLOAT_EQ(map.left, minimap()->getDerivedLeft(true));
    EXPECT_FLOAT_EQ(map.top, minimap()->getDerivedTop(true));

    TLLeftPanel& left = *hud->left();
    map.show();
    left.hidePanel(false);
    EXPECT_FALSE(map.isVisible());  // hidden at once, while the panel still slides
    // step returns true as long as the slide goes on, so the empty loop runs it to its end.
    while (left.step(false)) {
    }
    left.showPanel(false);
    // One step alone leaves the panel on its way, which is the moment the next check is about.
    left.step(false);
    EXPECT_FALSE(map.isVisible());  // back only when the slide has ended
    while (left.step(false)) {
    }
    EXPECT_TRUE(map.isVisible());
    EXPECT_EQ(minimap()->getMaterialName(), "black_mat");
    EXPECT_TRUE(hud->leftPanelExpanded());

    // The interface hidden and shown while collapsed leaves the mini-map hidden.
    left.hidePanel(true);
    hud->hideInterface();
    hud->showInterface();
    EXPECT_FALSE(map.isVisible());
    EXPECT_FALSE(hud->leftPanelExpanded());
}

TEST_F(MiniMapPanelTest, ANewScreenSizeBringsTheMiniMapOverItsElementAndTheTopStripAcrossTheScreen)
{
    hud->createTopPanel();
    // The old size is kept so that the test can put the viewport back at the end.
    const int width = GuiHost::current().getViewportWidth(), height = GuiHost::current().getViewportHeight();
    // Full screen on a larger display: the panels anchored to the bottom move, the mini-map goes with them.
    overlays->setViewportSize(width + 256, height + 256);
    // The mini-map is placed by a rectangle in screen pixels and doesn't move along with its
    // element, so the reset has to place it again. The viewport must already have its new size by
    // then.
    hud->onResetDevice();
    EXPECT_FLOAT_EQ(map.left, minimap()->getDerivedLeft(true));
    EXPECT_FLOAT_EQ(map.top, minimap()->getDerivedTop(true));
    EXPECT_GT(map.top, 256.0f);
    GuiElement* strip = registry->getElement("tl_up_panel");
    ASSERT_NE(strip, nullptr);
    EXPECT_FLOAT_EQ(strip->getWidth(), float(width + 256));
    EXPECT_NEAR(strip->getDerivedLeft(true), 0.0f, 0.5f);
    overlays->setViewportSize(width, height);
}

TEST_F(MiniMapPanelTest, PressesAndDragsOnTheMiniMapMoveTheCameraOrGiveMoveOrders)
{
    // The map is 171 pixels wide on screen, so the offset 85.5 is its middle: half of 256 units
    // plus 32 gives world 160. The corner gives 32.
    struct Case {
        const char* what;
        int32_t id;
        int32_t button;
        float dx, dy;
        int clicks;
        uint32_t modifiers;
        bool arranging;
        const char* logged;  // empty: nothing happens and the event is not consumed
    } const cases[] = {
        {"left press at the corner", GE_MOUSE_PRESSED, 0, 0, 0, 1, 0, false, "camera 32,-32"},
        {"right press walks", GE_MOUSE_PRESSED, 1, 85.5f, 85.5f, 1, 0, false, "walk 160,-160"},
        {"right double press runs", GE_MOUSE_PRESSED, 1, 85.5f, 85.5f, 2, 0, false, "run 160,-160"},
        {"right press in deployment", GE_MOUSE_PRESSED, 1, 85.5f, 85.5f, 1, 0, true, "arrange 160,-160"},
        {"middle press", GE_MOUSE_PRESSED, 2, 85.5f, 85.5f, 1, 0, false, ""},
        {"left drag", GE_MOUSE_DRAGGED, 0, 85.5f, 85.5f, -1, 0, false, "camera 160,-160"},
        {"right drag", GE_MOUSE_DRAGGED, 1, 85.5f, 85.5f, -1, 0, false, ""},
        {"drag gone outside", GE_MOUSE_DRAGGED, 0, 85.5f, 85.5f, -1, 0x10, false, ""},
    };
    for (const Case& c : cases) {
        battle->log.clear();
        battle->arranging = c.arranging;
        MouseEvent m = at(c.id, c.button, c.dx, c.dy, c.clicks);
        m.modifiers = c.modifiers;
        minimap()->processEvent(m);
        // No entry becomes an empty string, so cases that expect nothing are compared the same way
        // as the others.
        const std::string logged = battle->log.empty() ? std::string() : battle->log.back();
        EXPECT_EQ(logged, c.logged) << c.what;
        // Motion events are consumed by the element's motion chain whatever the panel does with them.
        if (c.id == GE_MOUSE_PRESSED) {
            EXPECT_EQ(m.consumed, !std::string(c.logged).empty()) << c.what;
        }
    }
}

TEST_F(MiniMapPanelTest, TheMenuAndTaskButtonsReachTheBattle)
{
    click(registry->getElement("tl_left_menu"));
    click(registry->getElement("tl_left_question_btn"));
    // Entering the task button, without a click, is enough to stop its blinking.
    MouseEvent enter(GE_MOUSE_ENTERED, -1);
    registry->getElement("tl_left_question_btn")->processEvent(enter);
    EXPECT_EQ(battle->log, (std::vector<std::string>{"menu toggle", "tasks", "blink off"}));
    // While the developer console is open the menu button does nothing.
    battle->log.clear();
    battle->console = true;
    click(registry->getElement("tl_left_menu"));
    EXPECT_TRUE(battle->log.empty());
}

TEST_F(MiniMapPanelTest, TheTaskWindowListsTheTasksAndItsCloseButtonBringsTheLeftPanelBack)
{
    Overlay* leftOverlay = overlays->getOverlay("TL_LeftPanelOvl");
    ASSERT_NE(leftOverlay, nullptr);
    ASSERT_TRUE(leftOverlay->isVisible());
    MissionTaskList tasks(hud.get());
    tasks.addTask("hold", "IDS_NONE", 0);
    tasks.addTask("tank", "IDS_NONE", 1);
    // The list hands out constant tasks; the texts are put in directly so that the test doesn't
    // depend on the string table. This must come before show, which fills the window from them.
    const_cast<MissionTask&>(*tasks.getTasks()[0]).title = L"Hold the line";
    const_cast<MissionTask&>(*tasks.getTasks()[0]).text = L"Keep the trench until the attack breaks.";
    const_cast<MissionTask&>(*tasks.getTasks()[1]).title = L"Stop their tank";

    tasks.show(true);
    ASSERT_TRUE(tasks.isVisible());
    EXPECT_FALSE(leftOverlay->isVisible());
    auto* list = dynamic_cast<CListBoxGuiElement*>(registry->getElement("TasksList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItemCount(), 2);
    // No row has been clicked: the window opens with the first task's description already shown.
    EXPECT_EQ(registry->getElement("TaskDescription")->getCaption(), L"Keep the trench until the attack breaks.");

    // Closing must undo what opening did: the left panel's overlay returns and the mini-map, drawn
    // apart from it, shows too.
    click(registry->getElement("TaskListClose"));
    EXPECT_FALSE(tasks.isVisible());
    EXPECT_TRUE(leftOverlay->isVisible());
    EXPECT_TRUE(map.isVisible());
}
