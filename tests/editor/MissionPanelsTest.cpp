/** @file MissionPanelsTest.cpp Zones, paths and camera paths made, named, removed and saved on the mission and camera panels. */
#include "EditorTestSupport.h"

#include <filesystem>

#include "core/attr/AttrXml.h"
#include "core/text/StringTable.h"
#include "editor/panels/MissionPanels.h"
#include "platform/Text.h"
#include "render/objects/PolylineRenderObject.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/mission/MissionEntities.h"
#include "world/camera/CameraFlyer.h"

using edtest::EditorWorld;
using edtest::kAlt;
using edtest::kCtrl;
using edtest::kShift;

namespace {

MissionsEntityManager& entities() { return *MissionsEntityManager::getInstance(); }

std::vector<std::string> managerNames()
{
    std::vector<std::string> names;
    for (size_t i = 0; i < entities().size(); ++i) names.push_back(entities().entity(i)->getName());
    return names;
}

void leftClick(EditorWorld& world, const Vector3& at) { world.click(0, at); }

}  // namespace

TEST(MissionPanels, ZonesAndPathsAreDrawnByClicksNamedRemovedAndKeptUnique)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    EXPECT_TRUE(world.key(DIK_M, kCtrl | kShift | kAlt)) << "opening the panel takes the key";
    ASSERT_TRUE(editor.getMissionPanel());
    EditorMissionListener& panel = *editor.getMissionPanel();
    EXPECT_EQ(EditorMissionListener::instance(), &panel);
    EXPECT_EQ(panel.getMode(), EditorMissionListener::MODE_PATH);

    // A path: a point per click, added by its button.
    const Vector3 a = world.tileCentre(10, 10), b = world.tileCentre(20, 12), c = world.tileCentre(30, 20);
    for (const Vector3& p : {a, b, c}) leftClick(world, p);
    auto* path = dynamic_cast<MEPath*>(panel.getDrawn());
    ASSERT_TRUE(path);
    ASSERT_EQ(path->points.size(), 3u);
    EXPECT_TRUE(path->isShown());
    EXPECT_EQ(entities().size(), 0u) << "a path is in the map only once added";
    EXPECT_TRUE(panel.addEntity());
    EXPECT_FALSE(panel.getDrawn());

    // A zone: the first click its centre, the second its rim; it is added at once and a third click starts the next.
    panel.changeMode();
    EXPECT_EQ(panel.getMode(), EditorMissionListener::MODE_ZONE);
    const Vector3 centre = world.tileCentre(40, 40), rim = world.tileCentre(44, 43);
    leftClick(world, centre);
    leftClick(world, rim);
    const auto* zone = dynamic_cast<const MEZone*>(entities().getEntityByName("ME_1"));
    ASSERT_TRUE(zone);
    EXPECT_NEAR(zone->radius, centre.distance(rim), 1e-3f);
    EXPECT_TRUE(zone->isShown());
    leftClick(world, world.tileCentre(50, 50));
    ASSERT_TRUE(dynamic_cast<MEZone*>(panel.getDrawn())) << "the next click starts a new zone";
    EXPECT_EQ(panel.listNames(), (std::vector<std::string>{"ME_0", "ME_1"}));

    // Changing the mode twice comes back to paths and drops what was being drawn.
    panel.changeMode();
    panel.changeMode();
    EXPECT_EQ(panel.getMode(), EditorMissionListener::MODE_ZONE);
    panel.changeMode();
    EXPECT_EQ(panel.getMode(), EditorMissionListener::MODE_PATH);
    EXPECT_EQ(std::wstring(panel.modeCaption()), L"Path");
    EXPECT_FALSE(panel.getDrawn());

    // Renames, removals and unnamed entities: a name is never borne twice.
    const struct {
        const char* what;
        const char* op;  ///< "rename", "remove", "add"
        const char* name;
        const char* newName;
        bool done;
        std::vector<std::string> after;
        size_t warnings;
    } steps[] = {
        {"rename", "rename", "ME_0", "Road", true, {"Road", "ME_1"}, 0},
        {"rename to a taken name", "rename", "ME_1", "Road", false, {"Road", "ME_1"}, 1},
        {"rename to nothing", "rename", "ME_1", "", false, {"Road", "ME_1"}, 1},
        {"rename of no entity", "rename", "Nowhere", "X", false, {"Road", "ME_1"}, 0},
        {"an unnamed one after two", "add", "", "", true, {"Road", "ME_1", "ME_2"}, 0},
        {"remove", "remove", "Road", "", true, {"ME_1", "ME_2"}, 0},
        {"remove of no entity", "remove", "Road", "", false, {"ME_1", "ME_2"}, 0},
        {"an unnamed one where ME_2 is taken", "add", "", "", true, {"ME_1", "ME_2", "ME_3"}, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        LogCapture log;
        bool done = false;
        if (std::string(step.op) == "rename") done = panel.renameEntity(step.name, step.newName);
        if (std::string(step.op) == "remove") done = panel.removeEntity(step.name);
        if (std::string(step.op) == "add") {
            panel.newEntity();
            leftClick(world, a);
            done = panel.addEntity();
        }
        EXPECT_EQ(done, step.done);
        EXPECT_EQ(managerNames(), step.after);
        EXPECT_EQ(panel.listNames(), step.after);
        EXPECT_EQ(log.count("WARNING"), step.warnings);
    }

    // Saved with the map's name and read back: the same entities and points.
    ASSERT_TRUE(panel.saveEntities());
    const AttrHolder tree = Attr::loadFromFile("maps/" + editor.currentMapName() + ".mse", "");
    ASSERT_TRUE(tree);
    MissionsEntityManager loaded;
    LoadMissionEntities(loaded, tree, "test.mse");
    ASSERT_EQ(loaded.size(), 3u);
    const auto* zoneBack = dynamic_cast<const MEZone*>(loaded.getEntityByName("ME_1"));
    ASSERT_TRUE(zoneBack);
    EXPECT_NEAR(zoneBack->radius, centre.distance(rim), 1e-2f);

    // A save that cannot be written is said, and the entities stay.
    std::filesystem::rename("maps", "maps.away");
    {
        LogCapture log;
        EXPECT_FALSE(panel.saveEntities());
        EXPECT_EQ(log.count("ERROR"), 1u);
    }
    std::filesystem::rename("maps.away", "maps");
    EXPECT_EQ(world.shell.messages.back(), GetString("IDS_EDITOR_ENTITIES_NOT_SAVED"));
    EXPECT_EQ(entities().size(), 3u);

    // Closing the panel hides every entity, and takes the key only when it opens.
    EXPECT_FALSE(world.key(DIK_M, kCtrl | kShift | kAlt));
    EXPECT_FALSE(editor.getMissionPanel());
    for (size_t i = 0; i < entities().size(); ++i) EXPECT_FALSE(entities().entity(i)->isShown());
    // With the panel closed the map's clicks are the tools' again.
    leftClick(world, a);
    EXPECT_EQ(entities().size(), 3u);
}

TEST(MissionPanels, AZonesRingLiesOnTheGroundAllRoundOverFlatAndRaisedGround)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    world.key(DIK_M, kCtrl | kShift | kAlt);
    ASSERT_TRUE(editor.getMissionPanel());
    EditorMissionListener& panel = *editor.getMissionPanel();
    panel.changeMode();
    // Ground raised under one side of the ring: a ring at its centre's height would run under it there.
    world.land().SetHeightCircle(46, 40, 6, 300.0f);
    const Vector3 centre = world.tileCentre(40, 40), rim = world.tileCentre(46, 40);
    leftClick(world, centre);
    leftClick(world, rim);
    const auto* zone = dynamic_cast<const MissionEntityLine*>(entities().getEntityByName("ME_0"));
    ASSERT_TRUE(zone && zone->line());
    const std::vector<rend::PolyVertex>& ring = zone->line()->shape().outlineVertices;
    ASSERT_FALSE(ring.empty());
    int raised = 0;
    for (const rend::PolyVertex& v : ring) {
        const float ground = world.land().GetHeight(Vector3(v.x, 0, v.z));
        EXPECT_GT(v.y, ground + 1.0f) << v.x << " " << v.z;
        if (ground > 250.0f) ++raised;
    }
    EXPECT_GT(raised, 0) << "the ring crosses the raised ground";
}

TEST(MissionPanels, TheCameraPanelEditsTheFlightAndStoresItAsACameraPath)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    EXPECT_TRUE(world.key(DIK_N, kCtrl | kShift | kAlt));
    ASSERT_TRUE(editor.getCameraPanel());
    EditorCameraListener& panel = *editor.getCameraPanel();
    CameraFlyer& flyer = *editor.getCameraFlyer();
    TLCamera& camera = *editor.getCamera();
    const Vector3 eyes[3] = {{700, 600, -700}, {900, 500, -800}, {1300, 700, -1200}};
    std::vector<Vector3> stood;
    for (const Vector3& eye : eyes) {
        camera.lookFrom(eye, eye + Vector3(100, -300, -200), Vector3(0, 1, 0), false);
        stood.push_back(camera.getPosition());
        panel.command("EditorCameraAddPoint");
    }
    EXPECT_EQ(panel.pointCaptions(), (std::vector<std::wstring>{L"Point001", L"Point002", L"Point003"}));
    EXPECT_EQ(panel.selectedPoint(), 2) << "the last point is chosen";
    EXPECT_EQ(flyer.points().size(), 3u);

    // The fields show the chosen point with three decimals; a time typed negative is stored as its size.
    panel.choosePoint(1, false);
    EditorCameraListener::Fields fields = panel.readFields();
    EXPECT_EQ(plat::wideToUtf8(fields.values[0]).find('.') + 4, fields.values[0].size()) << plat::wideToUtf8(fields.values[0]);
    EXPECT_NEAR(EditorPanel::floatOf(fields.values[0]), stood[1].x, 1e-3f);
    Quaternion before;
    flyer.getPoint(1, nullptr, &before, nullptr, nullptr);
    fields.values[0] = L"1000";
    fields.values[6] = L"-2.5";
    fields.values[7] = L"print(1)";
    // A direction of no length keeps the way the point looked.
    fields.values[3] = fields.values[4] = fields.values[5] = L"0";
    ASSERT_TRUE(panel.setPointFromFields(fields));
    Vector3 position;
    Quaternion orientation;
    float time = 0;
    std::string script;
    ASSERT_TRUE(flyer.getPoint(1, &position, &orientation, &time, &script));
    EXPECT_FLOAT_EQ(position.x, 1000.0f);
    EXPECT_FLOAT_EQ(time, 2.5f);
    EXPECT_EQ(script, "print(1)");
    const Vector3 ahead = orientation.rotate(Vector3(0, 0, 1)), aheadBefore = before.rotate(Vector3(0, 0, 1));
    EXPECT_TRUE(std::isfinite(ahead.x) && std::isfinite(ahead.y) && std::isfinite(ahead.z));
    EXPECT_NEAR(ahead.distance(aheadBefore), 0.0f, 1e-3f);

    // Deleting the chosen point, then storing the flight as a camera path: a same-named one is replaced.
    panel.command("EditorCameraDeletePoint");
    EXPECT_EQ(flyer.points().size(), 2u);
    EXPECT_EQ(panel.pointCaptions().size(), 2u);
    panel.setPathName(L"Opening");
    ASSERT_TRUE(panel.saveAsEntity(L"Opening"));
    ASSERT_TRUE(panel.saveAsEntity(L"Opening"));
    ASSERT_EQ(entities().size(), 1u);
    const auto* stored = dynamic_cast<const MECamPath*>(entities().getEntityByName("Opening"));
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->properties) << "the flight was written into the entity";
    const AttrHolder tree = Attr::loadFromFile("maps/" + editor.currentMapName() + ".mse", "");
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree.getObjectAttribute("Opening", false).getObjectAttribute("CamPathProps", false).getObjectAttribute("PathPoint002", false));

    // From the mission panel a double click on the camera path gives its flight to the flyer and the camera panel;
    // the mission panel goes at the next step.
    panel.command("EditorCameraClearPoints");
    EXPECT_TRUE(flyer.points().empty());
    EXPECT_TRUE(world.key(DIK_M, kCtrl | kShift | kAlt));
    editor.getMissionPanel()->chooseItem("Opening", true);
    EXPECT_EQ(flyer.points().size(), 2u);
    EXPECT_EQ(editor.getCameraPanel()->getPathName(), L"Opening");
    EXPECT_TRUE(editor.getMissionPanel()) << "not within its own event";
    editor.update(0.0f);
    EXPECT_FALSE(editor.getMissionPanel());

    EXPECT_FALSE(world.key(DIK_N, kCtrl | kShift | kAlt));
    EXPECT_FALSE(editor.getCameraPanel());
}

TEST(MissionPanels, BothPanelsOpenAtTheEditorsEndGoWithItCleanly)
{
    EditorWorld world;
    world.key(DIK_M, kCtrl | kShift | kAlt);
    world.key(DIK_N, kCtrl | kShift | kAlt);
    world.editor->getMissionPanel()->newEntity();
    leftClick(world, world.tileCentre(10, 10));
    // The address sanitizer watches the editor go with both panels listening and an entity drawn.
    world.editor.reset();
    EXPECT_FALSE(EditorMissionListener::instance());
    EXPECT_FALSE(EditorCameraListener::instance());
}

TEST(MissionPanels, AFlightPlayedWhileTheStepsStandFliesByTheFramesToItsLastPoint)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    ASSERT_TRUE(world.key(DIK_N, kCtrl | kShift | kAlt));
    EditorCameraListener& panel = *editor.getCameraPanel();
    CameraFlyer& flyer = *editor.getCameraFlyer();
    TLCamera& camera = *editor.getCamera();
    // The editor's own view looks straight down; the second point lies east of the first.
    const Vector3 eyes[2] = {{700, 500, -700}, {1100, 500, -700}};
    for (const Vector3& eye : eyes) {
        camera.lookFrom(eye, eye + Vector3(0, -300, 0), Vector3(0, 1, 0), false);
        panel.command("EditorCameraAddPoint");
    }
    world.shell.isPaused = true;
    panel.command("EditorCameraPlay");
    ASSERT_TRUE(flyer.running());
    for (int frame = 0; frame < 200 && flyer.running(); ++frame) editor.frameUpdate(0.05f);
    EXPECT_FALSE(flyer.running()) << "the flight ended by the frames alone";
    // The last pose is the last frame's, a frame short of the point.
    EXPECT_NEAR(camera.getPosition().x, eyes[1].x, 25.0f);
    EXPECT_NEAR((camera.getDirection() - Vector3(0, -1, 0)).length(), 0.0f, 1e-3f);
    panel.command("EditorCameraStop");
}

TEST(MissionPanels, AnEntityDrawnIsAddedUnderTheNameTypedForItWhenNoOtherBearsIt)
{
    EditorWorld world;
    ASSERT_TRUE(world.key(DIK_M, kCtrl | kShift | kAlt));
    EditorMissionListener& panel = *world.editor->getMissionPanel();
    const struct {
        const wchar_t* typed;
        const char* named;
    } cases[] = {{L"Ford", "Ford"}, {L"Ford", "ME_1"}, {L"", "ME_2"}, {L"Mill road", "Mill road"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::wideToUtf8(c.typed));
        panel.setNameFieldText(c.typed);
        leftClick(world, world.tileCentre(10, 10));
        leftClick(world, world.tileCentre(12, 14));
        ASSERT_TRUE(panel.addEntity());
        EXPECT_EQ(panel.listNames().back(), c.named);
        EXPECT_TRUE(entities().getEntityByName(c.named));
    }
    // A name shown by a choice of the list is that entity's: the next one drawn gets a number.
    panel.chooseItem("Ford", false);
    leftClick(world, world.tileCentre(20, 20));
    ASSERT_TRUE(panel.addEntity());
    EXPECT_EQ(panel.listNames().back(), "ME_4");
}
