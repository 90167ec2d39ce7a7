/** @file AreasTest.cpp The map's areas: containment, the area file, the default deployment areas, the arrange shading, placement, rings and key-area captures. */
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "core/attr/AttrXml.h"
#include "core/maths/RandomTable.h"
#include "engine/command/GameTimer.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "support/LogCapture.h"
#include "platform/gfx/Device.h"
#include "render/RenderTestDevice.h"
#include "render/RenderTestSupport.h"
#include "render/device/Texture.h"
#include "tacticlevel/areas/AreaOutline.h"
#include "tacticlevel/areas/AreaRenderObject.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/areas/KeyArea.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/fog/FogOfWar.h"
#include "tacticlevel/hud/TacticLevelMiniMap.h"
#include "tacticlevel/level/LevelWarAI.h"
#include "tacticlevel/level/ManagedParts.h"
#include "app/GameParams.h"
#include "engine/factory/EnumRegistry.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "render/objects/SkinnedRenderObject.h"
#include "render/scene/SceneManager.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/manager/TLUnitManager.h"
#include "world/WorldTestSupport.h"
#include "tacticlevel/level/TacticCVars.h"
#include "units/squads/TLBaseSquad.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace {

// Builds a TLKeyArea just for the war type "key_point", which is what makes the
// static_cast<TLKeyArea*> calls below valid. For shape 0, d0 is the radius; for shape 1, d0 and d1
// are the full width and depth, in cells. The result is a bare pointer, so the caller must hand it
// to a container or a unique_ptr.
TLArrangeArea* makeArea(const std::string& name, const std::string& warType, int shape, float x, float y, float d0, float d1)
{
    TLArrangeArea* area = warType == "key_point" ? new TLKeyArea : new TLArrangeArea;
    area->setName(name);
    area->setWarType(warType);
    area->setShape(shape);
    area->setPosition(x, y);
    area->setDimensions(d0, d1);
    return area;
}

using leveltest::readResourcesThroughFiles;

/// The scratch folder mounted as the game's files, so "res://" names find what a test writes there.
struct MountedScratch {
    // Members are initialised in this order, so the old working directory is read before the
    // constructor changes it.
    std::filesystem::path before = std::filesystem::current_path();
    leveltest::Scratch dir;
    leveltest::PhysicsFilesScope physicsFiles;
    std::unique_ptr<VFS::VFSManager> files;
    MountedScratch()
    {
        std::filesystem::current_path(dir.path);
        // The path is relative, so this must follow the change of directory for "maps" to land in
        // the scratch folder.
        std::filesystem::create_directories("maps");
    }
    ~MountedScratch()
    {
        // The destructor body runs before the members go. It drops the resource reader first,
        // because that reader works through the files released next, and it leaves the scratch
        // folder before dir is destroyed.
        Attr::setResourceReader(nullptr);
        files.reset();
        std::filesystem::current_path(before);
    }
    /// Mounts the folder "maps" and reads "res://" names through it, as the running game does.
    void mount()
    {
        // Kept out of the constructor so that a test can write its files into "maps" first and
        // have them there when the folder is scanned.
        files = std::make_unique<VFS::VFSManager>();
        VFS::ArchiveFS::ScanDirectory(*files, "maps", ".svn");
        readResourcesThroughFiles();
    }
};

/// A battle whose sides, local player and unit counts the test sets.
struct ScriptedWorld : KeyAreaWorld {
    // By default the local player is 0 and also the defender, while player 1 attacks.
    int attacker = 1, defender = 0, local = 0;
    // Units inside per player id. A player without an entry counts as having none, so clear()
    // empties the area for both sides.
    std::map<int, int> inside;
    std::vector<std::wstring> lines;
    // Installs itself as the world the key areas ask, so they need no pointer to it. The
    // destructor uninstalls it again, so one such world should live at a time.
    ScriptedWorld() { KeyAreaWorld::install(this); }
    ~ScriptedWorld() override { KeyAreaWorld::install(nullptr); }
    void getAttackerAndDefender(int& a, int& d) const override { a = attacker, d = defender; }
    int localPlayer() const override { return local; }
    bool hasPlayer(int p) const override { return p == 0 || p == 1; }
    // The area argument is ignored: all key areas in a test see the same counts.
    int countUnits(const TLKeyArea&, int p) const override
    {
        auto it = inside.find(p);
        return it == inside.end() ? 0 : it->second;
    }
    // Keeps the announcements so that tests can count them instead of showing them.
    void announce(const std::wstring& text) override { lines.push_back(text); }
    void randomTaskTaken() override {}
};

/// A key area with a timer manager, checked and timed as the level does: one check per half second.
struct CaptureRig {
    // Declared before the area, so the area is destroyed first, while the timers and the world it
    // uses still exist.
    GameTimerManager timers;
    ScriptedWorld world;
    std::unique_ptr<TLKeyArea> area;
    CaptureRig()
    {
        // The console variables must exist before the area is checked, and before tests look them
        // up with CVar_Find to override them.
        tlvars::registerTacticVariables();
        area.reset(static_cast<TLKeyArea*>(makeArea("K", "key_point", 0, 10, 10, 5, 0)));
        area->makeRing();
    }
    /// Seconds of battle, the area checked before every half-second step of the timers.
    void run(float seconds)
    {
        // run(15) makes 30 steps and run(15.5f) makes 31. The small slack keeps a rounding error
        // in the sum from adding one more step.
        for (float t = 0; t < seconds - 0.001f; t += 0.5f) {
            // The check comes before the timer step, so a capture started by this check already
            // gains the half second that follows.
            area->update();
            timers.update(0.5f);
        }
    }
};

}  // namespace

TEST(Areas, PointsAndCirclesAreInsideOnlyStrictlyWithinTheShape)
{
    // The three shapes share the centre (10, 10). The circle has radius 5, so x 15 is its edge.
    // The rectangles are 8 by 4, so shape 1 reaches from 6 to 14 in x and from 8 to 12 in y. Shape
    // 2 is neither form and contains nothing, not even its centre.
    const std::unique_ptr<TLArrangeArea> circle(makeArea("c", "attack", 0, 10, 10, 5, 0));
    const std::unique_ptr<TLArrangeArea> rect(makeArea("r", "defend", 1, 10, 10, 8, 4));
    const std::unique_ptr<TLArrangeArea> other(makeArea("o", "defend", 2, 10, 10, 8, 4));
    // For a circle of radius r the whole disc must fit strictly. At the rectangle's centre 1.9 is
    // below the half depth of 2, while 2 itself fails. At x 12 the disc ends at 13.9, inside the
    // edge at 14, but at x 12.2 it ends at 14.1.
    struct Case {
        const TLArrangeArea* area;
        float x, y, r;  // r < 0: a point
        bool inside;
    } cases[] = {
        {circle.get(), 10, 10, -1, true},  {circle.get(), 14.9f, 10, -1, true}, {circle.get(), 15, 10, -1, false},
        {rect.get(), 13.9f, 11.9f, -1, true}, {rect.get(), 14, 10, -1, false},  {rect.get(), 10, 12, -1, false},
        {other.get(), 10, 10, -1, false},
        // A circle of radius 4 fits a radius-5 area only within 1 cell of the centre.
        {circle.get(), 10.9f, 10, 4, true}, {circle.get(), 11, 10, 4, false},
        // A circle larger than the area never fits, however close to the centre.
        {circle.get(), 10, 10, 6, false},   {circle.get(), 10.5f, 10, 6, false},
        {circle.get(), 10, 10, 5, false},   {rect.get(), 10, 10, 1.9f, true},   {rect.get(), 10, 10, 2, false},
        {rect.get(), 12, 10, 1.9f, true},   {rect.get(), 12.2f, 10, 1.9f, false}, {other.get(), 10, 10, 1, false},
    };
    for (const Case& c : cases) {
        // The sign of r picks the method, so a radius of 0 would go through containsCircle and not
        // through the point test.
        const bool got = c.r < 0 ? c.area->contains(c.x, c.y) : c.area->containsCircle(c.x, c.y, c.r);
        EXPECT_EQ(got, c.inside) << c.area->getName() << " at " << c.x << "," << c.y << " r " << c.r;
    }
}

TEST(Areas, RandomPointsSpreadOverBothAxesOfTheAreaAndStayInsideIt)
{
    // For a circle the points keep to half the radius on each axis: radius 40 gives 20 either way.
    // The farthest corner of that square is about 28.3 from the centre, still well inside the
    // circle. The second value must not matter for a circle, which the first two cases check with
    // 0 and 200.
    const struct {
        const char* what;
        int shape;
        float d0, d1;
        float spreadX, spreadY;  // half of the span the points may take about the centre
    } cases[] = {
        {"a circle whose second value is 0", 0, 40, 0, 20, 20},
        {"a circle whose second value is larger", 0, 40, 200, 20, 20},
        {"a rectangle", 1, 40, 10, 20, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<TLArrangeArea> area(makeArea("a", "attack", c.shape, 100, -50, c.d0, c.d1));
        // Seeding anew for each case makes its 200 points repeatable and independent of the cases
        // before it.
        RandomTable::init(7);
        float lowY = 1e9f, highY = -1e9f;
        for (int i = 0; i < 200; ++i) {
            // The start value (0, 0) lies outside all the areas tested, so a call that left the
            // point unset would fail the checks.
            float x = 0, y = 0;
            area->randomPoint(x, y);
            EXPECT_LE(std::fabs(x - 100), c.spreadX + 0.001f);
            EXPECT_LE(std::fabs(y + 50), c.spreadY + 0.001f);
            EXPECT_TRUE(area->contains(x, y)) << x << "," << y;
            lowY = std::min(lowY, y);
            highY = std::max(highY, y);
        }
        // The points may span twice spreadY, and they have to cover more than half of that: for
        // the rectangle, more than 5 of its 10 cells.
        EXPECT_GT(highY - lowY, c.spreadY) << "the points cover the area's depth, not a strip";
    }
}

TEST(Areas, TheAreaFileRoundTripsAndADuplicateNameLeavesTheOldFile)
{
    MountedScratch scratch;
    const leveltest::GameTileSizeScope tiles;
    // Loading creates each area by the class name in its war type, so the types must be registered
    // before load() runs.
    TLArrangeAreaContainer::registerAreaTypes();
    {
        TLArrangeAreaContainer areas;
        areas.add(makeArea("west", "attack", 0, 20, 30, 12, 10));
        areas.add(makeArea("east", "defend", 1, 80.5f, 30, 16, 8));
        // The typed pointer is kept to set the owner rule, which the plain area type does not
        // offer through makeArea. After add() the container holds the area and the test must not
        // delete it.
        auto* key = static_cast<TLKeyArea*>(makeArea("bridge", "key_point", 0, 50, 40, 6, 0));
        key->setInitialOwnerRule(1);
        areas.add(key);
        ASSERT_TRUE(areas.save("maps/t.arr"));
        // The new area shares the name "west" but not the war type. The container accepts it, and
        // the refusal comes at save time, so names must be unique in the file across all war
        // types.
        areas.add(makeArea("west", "defend", 0, 1, 1, 1, 1));
        LogCapture log;
        // The refused save goes to the same path as the good one, so the three areas loaded later
        // prove that the file was not truncated or partly rewritten.
        EXPECT_FALSE(areas.save("maps/t.arr"));
        EXPECT_TRUE(log.contains("attempt again save area with name west"));
    }
    // Mounted after the file was written. From here names are given relative to the mounted
    // folder: "t.arr" finds maps/t.arr.
    scratch.mount();
    TLArrangeAreaContainer loaded;
    ASSERT_TRUE(loaded.load("t.arr"));
    ASSERT_EQ(loaded.getAreas("").size(), 3u) << "the second save wrote nothing";
    const TLArrangeArea* east = loaded.findAreaByName("east", "defend");
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(east->getShape(), 1);
    EXPECT_FLOAT_EQ(east->getX(), 80.5f);
    EXPECT_FLOAT_EQ(east->getDimension(1), 8);
    // Cells map to the world by x times the cell size, and by minus y times the cell size for z. A
    // larger cell y therefore means a smaller world z, and a sign lost on either side would mirror
    // the map.
    EXPECT_FLOAT_EQ(east->getWorldPosition().x, 80.5f * TLArrangeArea::cellSize());
    EXPECT_FLOAT_EQ(east->getWorldPosition().z, -30 * TLArrangeArea::cellSize());
    // The dynamic_cast tests the type that the loader really created. A plain area with the war
    // type "key_point" would give null here.
    auto* bridge = dynamic_cast<TLKeyArea*>(loaded.findAreaByName("bridge", "key_point"));
    ASSERT_NE(bridge, nullptr) << "key areas come back as key areas";
    EXPECT_EQ(bridge->getInitialOwnerRule(), 1);
    // The test never calls makeRing() on the loaded area, so loading has to build the ring itself,
    // with the area's radius turned into world units.
    ASSERT_NE(bridge->getRing(), nullptr);
    EXPECT_FLOAT_EQ(bridge->getRing()->getRadius(), 6 * TLArrangeArea::cellSize());
    // (20, 30) is the centre of "west", and the defence area "east" begins at x 72.5, so the same
    // point gives an area for one war type and null for the other.
    EXPECT_EQ(loaded.findAreaAt(TLArrangeArea::cellToWorld(20, 30), "attack"), loaded.findAreaByName("west", "attack"));
    EXPECT_EQ(loaded.findAreaAt(TLArrangeArea::cellToWorld(20, 30), "defend"), nullptr);
    // Saving what was loaded must give the same text, which shows that no value or type is lost
    // and that the order of the areas is kept.
    EXPECT_TRUE(loaded.save("maps/u.arr"));
    EXPECT_EQ(leveltest::readText("maps/u.arr"), leveltest::readText("maps/t.arr"));
    // A missing file leaves the areas as they were.
    EXPECT_FALSE(loaded.load("none.arr"));
    // A failed load must not clear the container first.
    EXPECT_EQ(loaded.getAreas("").size(), 3u);
}

TEST(Areas, BadAreasInTheFileAreWarnedAboutOrLeftOut)
{
    MountedScratch scratch;
    // Each entry breaks one thing: negative sizes, a size too large for a float, a shape that is
    // neither 0 nor 1, a war type with no registered class, and a missing position. One bad entry
    // must not stop the rest, so load() still returns true.
    leveltest::writeText("maps/bad.arr", R"(<?xml version="1.0" standalone="yes" ?>
<root><object name="Arrange"><object name="Areas">
  <object name="a_neg"><string name="WarType" value="attack"/><string name="Position" value="5 5 0"/><string name="Dimensions" value="-4 -2 0"/></object>
  <object name="b_nan"><string name="WarType" value="defend"/><string name="Position" value="7 5 0"/><string name="Dimensions" value="1e999 3 0"/></object>
  <object name="c_shape"><integer name="Type" value="2"/><string name="WarType" value="defend"/><string name="Position" value="60 60 0"/><string name="Dimensions" value="4 4 0"/></object>
  <object name="d_type"><string name="WarType" value="fortress"/><string name="Position" value="1 1 0"/><string name="Dimensions" value="1 1 0"/></object>
  <object name="e_nopos"><string name="WarType" value="attack"/><string name="Dimensions" value="1 1 0"/></object>
</object></object></root>)");
    scratch.mount();
    TLArrangeAreaContainer::registerAreaTypes();
    TLArrangeAreaContainer areas;
    LogCapture log;
    ASSERT_TRUE(areas.load("bad.arr"));
    const TLArrangeArea* neg = areas.findAreaByName("a_neg", "attack");
    ASSERT_NE(neg, nullptr);
    // A negative size loses its sign, so -4 and -2 become 4 and 2 and the area stays usable.
    EXPECT_FLOAT_EQ(neg->getDimension(0), 4);
    EXPECT_FLOAT_EQ(neg->getDimension(1), 2);
    const TLArrangeArea* nan = areas.findAreaByName("b_nan", "defend");
    ASSERT_NE(nan, nullptr);
    EXPECT_FLOAT_EQ(nan->getDimension(0), 0) << "a size that is no number contains nothing";
    // (7, 5) is the area's own centre. With size 0 the strict comparison fails even there.
    EXPECT_FALSE(nan->contains(7, 5));
    // An area of unknown shape stays in the container and can be found by name, but no point is
    // inside it, not even its centre at (60, 60).
    ASSERT_NE(areas.findAreaByName("c_shape", "defend"), nullptr);
    EXPECT_EQ(areas.findAreaAt(TLArrangeArea::cellToWorld(60, 60), "defend"), nullptr);
    // These two entries are left out altogether, unlike the three above, which are kept with a
    // warning.
    EXPECT_EQ(areas.findAreaByName("d_type", ""), nullptr);
    EXPECT_EQ(areas.findAreaByName("e_nopos", ""), nullptr);
    EXPECT_TRUE(log.contains("bad.arr: area \"a_neg\" has a negative size"));
    EXPECT_TRUE(log.contains("bad.arr: area \"b_nan\" has no usable size"));
    EXPECT_TRUE(log.contains("bad.arr: area \"c_shape\" has an unknown shape"));
    EXPECT_TRUE(log.contains("bad.arr: area \"e_nopos\" lacks"));
    EXPECT_TRUE(log.contains("createObject class:fortress"));
    // The two centres are 2 cells apart. The overlap is reported between an attack and a defence
    // area, even though the size of "b_nan" comes out as 0.
    EXPECT_TRUE(log.contains("bad.arr: area \"a_neg\" overlaps the defence area \"b_nan\""));
}

TEST(Areas, AMapWithoutAreasGetsTwoDeploymentCirclesAtTheCornerOfThePlayableGround)
{
    // The container starts empty, so both kinds have to be added.
    TLArrangeAreaManager manager;
    // The result tells whether both kinds were there already, not whether the call worked: false
    // means that something had to be added. The arguments are the whole grid, 200 by 160, then the
    // playable part, 100 by 80, centred in it.
    EXPECT_FALSE(manager.addDefaultAreas(200, 160, 100, 80));
    // Playable cells 50..150 in x and 40..120 in y; kx 15, ky 12.
    const TLArrangeArea* defend = manager.getContainer().findAreaByName("defend", "defend");
    const TLArrangeArea* attack = manager.getContainer().findAreaByName("attack", "attack");
    ASSERT_NE(defend, nullptr);
    ASSERT_NE(attack, nullptr);
    // The corner used is (150, 40). The defence circle lies inward from it, at 150 - 15 and 40 +
    // 12. The attack circle lies outward by the same amounts, at 150 + 15 and 40 - 12, so its
    // centre is outside the playable cells.
    EXPECT_FLOAT_EQ(defend->getX(), 135);
    EXPECT_FLOAT_EQ(defend->getY(), 52);
    EXPECT_FLOAT_EQ(attack->getX(), 165);
    EXPECT_FLOAT_EQ(attack->getY(), 28);
    EXPECT_FLOAT_EQ(attack->getDimension(0), 15);
    EXPECT_FLOAT_EQ(attack->getDimension(1), 10);
    EXPECT_TRUE(manager.addDefaultAreas(200, 160, 100, 80)) << "both kinds exist now";
    // The second call added no duplicates.
    EXPECT_EQ(manager.getContainer().getAreas("").size(), 2u);
}

TEST(Areas, ArrangeModeShadesAllButTheSidesAreasAndHoldsTheCaptures)
{
    TLArrangeAreaManager manager;
    manager.getContainer().add(makeArea("r", "attack", 1, 10, 10, 4, 2));
    manager.getContainer().add(makeArea("c", "attack", 0, 30, 10, 3, 0));
    manager.getContainer().add(makeArea("d", "defend", 0, 30, 30, 3, 0));
    manager.setAIStopped(false);
    // Compared as a whole value, so no other flag may be set at this point; the later checks look
    // at this one bit.
    EXPECT_EQ(manager.getFlags(), TLArrangeAreaManager::FLAG_UPDATES);
    manager.setArrangeMode(true);
    EXPECT_TRUE(manager.arrangeMode());
    EXPECT_FALSE(manager.getFlags() & TLArrangeAreaManager::FLAG_UPDATES) << "captures stand still";
    // Just the named side's areas are cut out of the shading. The defence circle at (30, 30)
    // therefore stays shaded.
    ASSERT_TRUE(manager.showAreas("attack", 40, 40));
    // The mask is stored row by row with four bytes a cell, and alpha is the last of the four. The
    // factor 40 must match the width given to showAreas().
    auto alpha = [&](int x, int y) { return manager.arrangeMask()[(size_t(y) * 40 + size_t(x)) * 4 + 3]; };
    // The cleared cells reach a little further than contains() does. The rectangle spans x 8 to
    // 12, yet column 7 is clear and 6 is not. The circle has radius 3, yet (30, 6), four cells
    // from its centre, is clear and (30, 5) is not.
    struct Texel {
        int x, y, alpha;
    } texels[] = {
        {0, 0, 255},  {10, 10, 0}, {7, 9, 0},   {12, 11, 0},  {6, 10, 255}, {13, 10, 255}, {10, 12, 255},
        {30, 10, 0},  {27, 10, 0}, {33, 10, 0}, {34, 10, 255}, {30, 5, 255}, {30, 6, 0}, {30, 30, 255}, {39, 39, 255},
    };
    for (const Texel& t : texels) EXPECT_EQ(alpha(t.x, t.y), t.alpha) << t.x << "," << t.y;
    // A grid without width is refused and reported by the return value.
    EXPECT_FALSE(manager.showAreas("attack", 0, 40));
    manager.setArrangeMode(false);
    EXPECT_TRUE(manager.getFlags() & TLArrangeAreaManager::FLAG_UPDATES);
    // ASSERT stops at the first wrong byte, where EXPECT would report thousands of them.
    for (uint8_t b : manager.arrangeMask()) ASSERT_EQ(b, 0) << "leaving arrange mode clears the shading";
}

TEST(Areas, TheArrangeShadingTakesTheLandscapesFogPictureUntilArrangeModeEnds)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    // Declared outside the inner block, so the textures outlive the manager, the mini-map and the
    // fog that use them.
    CTextureContainer textures;
    {
        TLArrangeAreaManager manager;
        manager.getContainer().add(makeArea("c", "attack", 0, 10, 10, 3, 0));
        manager.setArrangeMode(true);
        ASSERT_TRUE(manager.showAreas("attack", 40, 24));
        // The shading is looked up under the name that the fog also uses for its picture. Sharing
        // that name is what lets the landscape and the mini-map show the deployment areas.
        const TexturePtr shading = textures.FindTexture("FowTexture__");
        ASSERT_TRUE(shading);
        EXPECT_EQ(shading->getWidth(), 40) << "one texel a cell of the grid";
        EXPECT_EQ(shading->getHeight(), 24);
        // Reads one texel through a lock. Pitch counts bytes, so the row offset is added to a byte
        // pointer before the cast to 32-bit texels. If the lock fails, the result is a value that
        // none of the checks expects, so the test fails instead of reading bad memory.
        auto texel = [&](int x, int y) {
            gfx::Texture* t = shading->getD3DTexture();
            gfx::D3DLOCKED_RECT lr{};
            if (!t || gfx::FAILED(t->LockRect(0, &lr, nullptr, 0))) return 0x12345678u;
            const uint32_t v = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.pBits) + size_t(y) * size_t(lr.Pitch))[x];
            t->UnlockRect(0);
            return v;
        };
        EXPECT_EQ(texel(10, 10), 0u) << "inside the side's area: clear";
        EXPECT_EQ(texel(0, 0), 0xFFFFFFFFu) << "outside: shaded";
        EXPECT_EQ(texel(39, 23), 0xFFFFFFFFu);
        // The mini-map shades the same cells while the squads deploy.
        const std::unique_ptr<MiniMapBattle> miniMap = makeLevelMiniMapBattle();
        int w = 0, h = 0;
        // Comparing the texture pointers shows that the mini-map uses the very same picture and
        // not a copy. The call also fills in the size of the grid.
        EXPECT_EQ(miniMap->fogPicture(w, h), shading);
        EXPECT_EQ(w, 40);
        EXPECT_EQ(h, 24);
        manager.setArrangeMode(false);
        EXPECT_NE(miniMap->fogPicture(w, h), shading) << "the battle runs: the mini-map shows the fog again";
        EXPECT_EQ(texel(0, 0), 0u) << "leaving arrange mode clears the picture";
        // The fog paints its own picture again at its size.
        CFogOfWar fog(nullptr);
        fog.rebuildFromCircles(40, 24, {}, true);
        // For the same 40-cell grid the fog makes a texture 64 wide, while the arrange shading was
        // exactly 40. The width thus shows whose picture is now under the name.
        EXPECT_EQ(textures.FindTexture("FowTexture__")->getWidth(), 64);
    }
}

namespace {
// Stands in for a real squad: it records the point it is given instead of moving units. The start
// value of -1 on each axis shows when a squad was never placed.
struct ArrangedSquad : TLBaseSquad {
    explicit ArrangedSquad(const std::string& tableType) { m_tableType = tableType; }
    void placeAt(const Vector3& point) override { placed = point; }
    Vector3 placed{-1, -1, -1};
};
}  // namespace

TEST(Areas, SquadsFillRowsBehindTheCentreByTableTypeFacingTheOtherSide)
{
    const leveltest::GameTileSizeScope tiles;
    TLArrangeAreaManager manager;
    // The area covers 30 to 70 on both axes. The facing target "d" is at y 10, so the front points
    // to smaller y and the squads line up from the centre towards it.
    manager.getContainer().add(makeArea("a", "attack", 1, 50, 50, 40, 40));
    manager.getContainer().add(makeArea("d", "defend", 0, 50, 10, 5, 0));
    manager.getContainer().add(makeArea("tiny", "defend", 0, 90, 90, 3, 0));
    std::vector<std::unique_ptr<ArrangedSquad>> owned;
    std::vector<TLBaseSquad*> squads;
    // The order of the types matters: two infantry squads in a row share a row, and each change
    // between tank and infantry starts a new one.
    for (const char* type : {"tank", "infantry", "infantry", "tank", "infantry"}) {
        owned.push_back(std::make_unique<ArrangedSquad>(type));
        squads.push_back(owned.back().get());
    }
    // A copy, because placeSquadsInArea() empties the list it is given.
    std::vector<TLBaseSquad*> list = squads;
    manager.placeSquadsInArea(manager.getContainer().findAreaByName("a", "attack"), list,
                              manager.getContainer().findAreaByName("d", "defend"), false);
    EXPECT_TRUE(list.empty());
    // The defence lies towards smaller y: the first rows are y 49, 48 ..., the columns run from
    // large x down, the first slot whose radius-4 circle fits being x 65. A change of table type
    // ends a row.
    const float cell = TLArrangeArea::cellSize();
    // At x 66 a radius-4 circle would touch the edge at 70, which is not strictly inside, so the
    // columns begin at 65. Squads 1 and 2 share row 48 at x 65 and 64. Squad 3 is a tank and opens
    // row 47, and squad 4 opens row 46.
    struct Slot {
        int squad;
        float x, y;
    } slots[] = {{0, 65, 49}, {1, 65, 48}, {2, 64, 48}, {3, 65, 47}, {4, 65, 46}};
    for (const Slot& slot : slots) {
        EXPECT_FLOAT_EQ(owned[size_t(slot.squad)]->placed.x, slot.x * cell) << "squad " << slot.squad;
        EXPECT_FLOAT_EQ(owned[size_t(slot.squad)]->placed.z, -slot.y * cell) << "squad " << slot.squad;
    }
    // An area too small for any slot puts everyone at its centre; small areas grow when asked.
    ArrangedSquad lone("infantry");
    // The x of 50 also tells which defence area was chosen, since "tiny" is centred at 90. The
    // call still enlarges "tiny" from radius 3 to 10, although the squad is not put there.
    manager.placeSquads({&lone}, "defend", "attack", true, false);
    EXPECT_FLOAT_EQ(lone.placed.x, 50 * cell) << "the first defence area (radius 5) has no slot for radius 4 but the centre row";
    EXPECT_FLOAT_EQ(manager.getContainer().findAreaByName("tiny", "defend")->getDimension(0), 10);
    LogCapture log;
    // Neither an empty list of squads nor a facing side without areas is fatal: both calls come
    // back and leave a line in the log.
    manager.placeSquads({}, "attack", "defend", false, false);
    manager.placeSquads({&lone}, "attack", "key_point", false, false);
    EXPECT_TRUE(log.contains("TLArrangeAreaManager::placeSquads squads.empty()"));
    EXPECT_TRUE(log.contains("TLArrangeAreaManager::placeSquads key_point areas empty!!!"));
}

TEST(Areas, TheRingIsPaintedSpotBySpotAndUploadedOnlyWhenChanged)
{
    // The callback is the ring's ground probe. Returning false means that it found no ground, so
    // the ring uses its fallback height.
    TLAreaObjectCircle ring(Vector3(100, 0, -100), 50, 20, [](const Vector3&, float&) { return false; });
    EXPECT_FLOAT_EQ(ring.vertices()[0].y, 4) << "nothing below: ground -1, ring 5 above it";
    // The first spot is centred at x 100 + 50 = 150, and its first corner lies 4 to the side of
    // that.
    EXPECT_FLOAT_EQ(ring.vertices()[0].x, 150 - 4);
    EXPECT_EQ(ring.getColour(), 0xFFFF0000u);
    // Counts are compared with a stored value because building the ring and its first colour may
    // already have filled the buffer.
    const int refills = ring.refillCount();
    ring.setColour(0xFFFF0000u);
    EXPECT_EQ(ring.refillCount(), refills) << "the same colour again uploads nothing";
    // Half of 20 spots is 10, so spots 0 to 9 take the new colour and the rest keep the old one.
    ring.setColourPercent(0xFF00FF00u, 0.5f);
    for (int s = 0; s < 20; ++s) EXPECT_EQ(ring.spotColour(s), s < 10 ? 0xFF00FF00u : 0xFFFF0000u) << s;
    ring.setColour(0xFFFF0000u);
    for (int s = 0; s < 20; ++s) EXPECT_EQ(ring.spotColour(s), 0xFFFF0000u) << "whole ring again, spot " << s;
    const int before = ring.refillCount();
    // A negative share paints no spot and uploads nothing.
    ring.setColourPercent(0xFF00FF00u, -0.5f);
    EXPECT_EQ(ring.refillCount(), before);
    EXPECT_EQ(ring.spotColour(0), 0xFFFF0000u);
    // The ring is already all in this colour, yet the call uploads again. Any call of
    // setColourPercent(), even one that paints nothing, makes the ring forget its last whole
    // colour, so the shortcut for an unchanged colour does not apply.
    ring.setColour(0xFFFF0000u);
    EXPECT_EQ(ring.refillCount(), before + 1) << "a partial paint makes the next whole colour apply again";
}

TEST(Areas, AfterADeviceLossTheRingsBufferIsMadeAgainAtItsSizeOrTheFailureIsLogged)
{
    TLAreaObjectCircle ring(Vector3(100, 0, -100), 50, 20, [](const Vector3&, float&) { return false; });
    rendtest::RecordingDevice device;
    // The current device is global. It is set back to null at the end, after the inner block has
    // destroyed the object that draws with it.
    rend::DrawDevice::setCurrent(&device);
    {
        AreaRenderObject drawn(nullptr, &ring);
        device.failCreate = true;
        LogCapture log;
        // When the buffer cannot be made, the error is returned as well as logged, and the object
        // stays able to try again, as the next attempt shows.
        EXPECT_EQ(drawn.RestoreDeviceObjects(nullptr), gfx::E_FAIL);
        EXPECT_TRUE(log.contains("AreaRenderObject::RestoreDeviceObjects FAILED", "ERROR"));
        device.failCreate = false;
        EXPECT_EQ(drawn.RestoreDeviceObjects(nullptr), 0);
        // The failed attempt left no buffer behind, so the first one recorded comes from the
        // successful call.
        ASSERT_EQ(device.buffers.size(), 1u);
        EXPECT_EQ(device.buffers[0]->bytes.size(), ring.vertices().size() * sizeof(DecalVertex)) << "room for every vertex of the ring";
        EXPECT_EQ(drawn.RestoreDeviceObjects(nullptr), 0);
        EXPECT_EQ(device.buffers.size(), 1u) << "a buffer in place is kept";
        drawn.InvalidateDeviceObjects();
        EXPECT_EQ(drawn.RestoreDeviceObjects(nullptr), 0);
        // The recording device lists all buffers ever made, so 2 means that one replaced the
        // other, not that both are in use.
        EXPECT_EQ(device.buffers.size(), 2u) << "made again after the loss";
    }
    rend::DrawDevice::setCurrent(nullptr);
}

TEST(KeyAreas, TheSideAloneInsideTakesTheAreaAfterTheCaptureTime)
{
    CaptureRig rig;
    rig.area->applyInitialOwner();
    EXPECT_EQ(rig.area->getOwnerId(), -1);
    EXPECT_EQ(rig.area->getRing()->getColour(), 0xFFFFFF00u);
    rig.world.inside[0] = 3;
    // 15 of the 30 seconds that a capture takes, in 30 steps, so the capturer is set while the
    // owner has not changed yet.
    rig.run(15);
    EXPECT_EQ(rig.area->getCapturer(), 0);
    EXPECT_EQ(rig.area->getOwnerId(), -1);
    // Counts the spots already painted in the capturer's colour out of the ring's 100. The bounds
    // leave room for the painting running a little behind or ahead of the exact half.
    const int painted = [&] {
        int n = 0;
        for (int s = 0; s < 100; ++s) n += rig.area->getRing()->spotColour(s) == 0xFF00FF00u;
        return n;
    }();
    EXPECT_GT(painted, 40);
    EXPECT_LT(painted, 55) << "about half the ring in the capturer's colour";
    // Together with the first run this makes 30.5 seconds, just past the capture time.
    rig.run(15.5f);
    EXPECT_EQ(rig.area->getOwnerId(), 0) << "30 seconds alone take the area";
    ASSERT_EQ(rig.world.lines.size(), 1u);
    // Both sides inside: the enemy's capture already running goes on to its end.
    rig.world.inside = {{1, 2}};
    // Player 1 is alone for 10 seconds, which starts his capture. The owner then returns, but the
    // 21 seconds that follow bring the total to 31 and the area still changes hands.
    rig.run(10);
    EXPECT_EQ(rig.area->getCapturer(), 1);
    rig.world.inside = {{0, 1}, {1, 2}};
    rig.run(21);
    EXPECT_EQ(rig.area->getOwnerId(), 1);
}

TEST(KeyAreas, AForcedOwnerTakesEveryAreaWhileTheRingKeepsTheRealOwnersColour)
{
    CaptureRig rig;
    rig.area->applyInitialOwner();
    rig.world.inside[0] = 3;
    rig.run(31);
    ASSERT_EQ(rig.area->getOwnerId(), 0);
    const uint32_t colour = rig.area->getRing()->getColour();
    {
        // Turning off the flag updates has to win over the forced owner, so both variables are set
        // for this run.
        leveltest::VariableScope off(CVar_Find("d_UpdateAreaFlag"), "false");
        leveltest::VariableScope forced(CVar_Find("kpPlIdVar"), "1");
        rig.run(1);
        EXPECT_EQ(rig.area->getOwnerId(), 0) << "without flag updates nothing is forced";
    }
    leveltest::VariableScope forced(CVar_Find("kpPlIdVar"), "1");
    // The forced owner is the same as in the block above, but the flag updates are on again, so
    // the next checks apply it.
    rig.run(1);
    EXPECT_EQ(rig.area->getOwnerId(), 1);
    // The ring colour is left alone, so the map still shows who really holds the area.
    EXPECT_EQ(rig.area->getRing()->getColour(), colour);
}

TEST(KeyAreas, EmptyAreasTurnNeutralOnlyForTheLocalPlayerAndDepartedCapturersGainNothing)
{
    CaptureRig rig;
    rig.area->setInitialOwnerRule(1);
    rig.area->applyInitialOwner();
    ASSERT_EQ(rig.area->getOwnerId(), 0) << "rule 1: the defender";
    // The runs stop at 89 and 91 seconds, on either side of the 90-second limit, so a shorter
    // limit fails the first check and a longer one the second.
    rig.run(89);
    EXPECT_EQ(rig.area->getOwnerId(), 0);
    rig.run(2);
    EXPECT_EQ(rig.area->getOwnerId(), -1) << "left empty for 90 seconds";
    ASSERT_FALSE(rig.world.lines.empty());
    // An enemy-owned area left empty keeps its owner and starts no painting.
    rig.area->setOwner(1, false);
    // Well past the 90 seconds. The area is not the local player's, so the limit does not apply to
    // it.
    rig.run(120);
    EXPECT_EQ(rig.area->getOwnerId(), 1);
    EXPECT_FALSE(rig.area->captureRunning());
    // A capture whose units leave just before the end changes nothing.
    rig.world.inside[0] = 2;
    rig.run(29.5f);
    rig.world.inside.clear();
    // Only the timers advance here, with no area check in between. The capture therefore reaches
    // its 30 seconds without an update having noticed the empty area, and the handler at its end
    // has to count the units again itself.
    rig.timers.update(0.5f);
    EXPECT_EQ(rig.area->getOwnerId(), 1);
    // Without neutral areas the local player's empty area stays his.
    leveltest::VariableScope neutral(CVar_Find("kpNeutral"), "false");
    rig.area->setOwner(0, false);
    rig.run(120);
    EXPECT_EQ(rig.area->getOwnerId(), 0);
}

/// The flags in the scene's list 7 (where the soldiers' figures are too).
std::vector<Scene::SkinnedContainerRO*> flagsInScene(const CSceneManager& scene)
{
    std::vector<Scene::SkinnedContainerRO*> found;
    // The list holds other kinds of renderables too, so the type is tested before the figure is
    // searched by name. The pointers returned still belong to the scene's objects.
    for (Scene::Renderable* r : scene.getRenderList(TLAreaFlag::kRenderList))
        if (auto* figures = dynamic_cast<Scene::SkinnedContainerRO*>(r); figures && figures->findByName("flag"))
            found.push_back(figures);
    return found;
}

/// A battle of two nations drawn in a scene without a device: "USSR" has its own cloth, "Atlantis" none.
struct FlagWorld : ScriptedWorld {
    // Null until the test sets it, and it must be set before an owner is given, because the flag
    // is put into this scene.
    CSceneManager* scene = nullptr;
    std::string nation(int p) const override { return p == 0 ? "USSR" : p == 1 ? "Atlantis" : ""; }
    CSceneManager* sceneManager() const override { return scene; }
};

TEST(KeyAreas, TheOwnersFlagStandsAtTheCentreInHisNationsClothAndFollowsEveryChangeOfOwner)
{
    const leveltest::Scratch dir;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    worldtest::linkDataFolder();
    // Opened before anything is loaded and read at the end, so it covers all loading in between.
    LogCapture log;
    {
        const leveltest::PhysicsFilesScope physicsFiles;
        auto files = std::make_unique<VFS::VFSManager>();
        VFS::ArchiveFS::ScanDirectory(*files, "data", ".svn");
        MeshContainer meshes;
        AnimationContainer animations;
        CSceneManager scene(nullptr);
        GameTimerManager timers;
        FlagWorld world;
        world.scene = &scene;
        tlvars::registerTacticVariables();
        // Declared last in the block, so on an early exit the area and its flag go before the
        // scene, the timers and the world.
        auto area = std::unique_ptr<TLKeyArea>(static_cast<TLKeyArea*>(makeArea("K", "key_point", 0, 10, 10, 5, 0)));
        area->makeRing();
        area->applyInitialOwner();
        EXPECT_EQ(area->getFlag(), nullptr) << "nobody owns the area: no flag";
        EXPECT_TRUE(flagsInScene(scene).empty());

        // Each owner in turn: his nation's cloth (or the plain one), one flag in the scene, none for nobody.
        const struct {
            int owner;
            const char* cloth;
        } owners[] = {{0, "USSR_flag.dds"}, {1, TLAreaFlag::kNoTexture}, {0, "USSR_flag.dds"}, {-1, nullptr}, {1, TLAreaFlag::kNoTexture}};
        // The sequence covers a change between two owners, a return to an earlier one, a change to
        // nobody, and a change from nobody to an owner.
        for (const auto& o : owners) {
            area->setOwner(o.owner, false);
            // A null cloth marks the entry where nobody owns the area.
            if (!o.cloth) {
                EXPECT_EQ(area->getFlag(), nullptr) << "owner " << o.owner;
                EXPECT_TRUE(flagsInScene(scene).empty()) << "owner " << o.owner;
                continue;
            }
            const TLAreaFlag* flag = area->getFlag();
            ASSERT_NE(flag, nullptr) << "owner " << o.owner;
            EXPECT_EQ(flag->getCloth(), o.cloth) << "owner " << o.owner;
            const std::vector<Scene::SkinnedContainerRO*> inScene = flagsInScene(scene);
            // A count of one shows that the new flag replaced the old one. Two would mean that the
            // earlier flag was left in the scene.
            ASSERT_EQ(inScene.size(), 1u) << "the flag of the owner before went, owner " << o.owner;
            EXPECT_EQ(inScene[0], flag->getRenderObject());
            EXPECT_FLOAT_EQ(flag->getPosition().x, area->getWorldPosition().x);
            EXPECT_FLOAT_EQ(flag->getPosition().z, area->getWorldPosition().z);
        }

        // The figure is ours: the mesh and its wave load and the wave runs on with the area's checks.
        Scene::SkinnedRenderObject* figure = area->getFlag()->getRenderObject()->findByName("flag");
        ASSERT_NE(figure, nullptr);
        ASSERT_TRUE(figure->getCurrentMesh());
        EXPECT_EQ(figure->getCurrentMesh()->getBoneCount(), 5);
        ASSERT_TRUE(figure->getAnimation());
        EXPECT_GT(figure->getFrameCount(), 1);
        // stepTime() gives a reference to a value shared by all such objects, so it is saved here
        // and put back after the animation check.
        const float savedStep = Scene::MovableEncodedRO::stepTime();
        Scene::MovableEncodedRO::stepTime() = 1.0f / 30.0f;
        // The area's own check moves the wave on: ten checks at 1/30 second each make a third of a
        // second of animation.
        for (int i = 0; i < 10; ++i) area->update();
        EXPECT_GT(figure->getFrame(), 0) << "the cloth waves";
        Scene::MovableEncodedRO::stepTime() = savedStep;

        // A forced owner carries his flag while the ring keeps the real owner's colour.
        {
            const uint32_t ring = area->getRing()->getColour();
            // The real owner is player 1 from the last entry of the table, so forcing player 0
            // must change the cloth and leave the ring as it was.
            leveltest::VariableScope forced(CVar_Find("kpPlIdVar"), "0");
            area->update();
            ASSERT_NE(area->getFlag(), nullptr);
            EXPECT_EQ(area->getFlag()->getCloth(), "USSR_flag.dds");
            EXPECT_EQ(area->getRing()->getColour(), ring);
        }
        // Without flag updates a new owner gets no flag.
        area->setOwner(-1, false);
        {
            leveltest::VariableScope off(CVar_Find("d_UpdateAreaFlag"), "false");
            area->setOwner(1, false);
            EXPECT_EQ(area->getFlag(), nullptr);
        }
        // The variable is back to its former value here. The check must compare the flag with the
        // owner and not wait for another change of owner.
        area->update();
        ASSERT_NE(area->getFlag(), nullptr) << "an owner without a flag gets one at the next check";
        // Destroyed by hand while the scene is still alive, so that the scene can be searched for
        // a flag left behind.
        area.reset();
        EXPECT_TRUE(flagsInScene(scene).empty()) << "the flag goes with its area";
    }
    // A missing file or animation shows up as a line in the log, so the log is searched for both
    // messages.
    for (const LogCapture::Entry& e : log.entries())
        EXPECT_TRUE(e.text.find("Cannot find") == std::string::npos && e.text.find("Null animation") == std::string::npos) << e.text;
    std::filesystem::current_path(before);
}

TEST(KeyAreas, TheManagerChecksTheAreasOnlyWhileUpdatesRunAndTheWarAISeesThem)
{
    GameTimerManager timers;
    ScriptedWorld world;
    TLArrangeAreaManager manager;
    auto* key = static_cast<TLKeyArea*>(makeArea("k", "key_point", 0, 20, 20, 4, 0));
    manager.getContainer().add(key);
    ASSERT_EQ(manager.keyAreaCount(), 1);
    // The war AI sees a key area through its KeyAreaFace base. The cast is needed so that both
    // sides of the comparison are pointers to that base.
    EXPECT_EQ(manager.keyArea(0), static_cast<KeyAreaFace*>(key));
    world.inside[1] = 1;
    manager.setArrangeMode(true);
    // A unit of player 1 is already inside, so an unchanged capturer shows that the manager
    // skipped the check, not that there was nobody to capture.
    manager.update();
    EXPECT_EQ(key->getCapturer(), -1) << "no captures in arrange mode";
    manager.setArrangeMode(false);
    manager.update();
    EXPECT_EQ(key->getCapturer(), 1);
    // The battle is given no manager. It reaches the areas by itself, so the manager above must
    // stay alive while it is used.
    LevelWarAIBattle battle;
    std::vector<WarAIKeyArea*> points;
    battle.getKeyPoints(points);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->getName(), "k");
    EXPECT_EQ(points[0]->getCapturingPlayer(), 1);
    // (21, 20) is 1 cell from the centre of the radius-4 area, and (30, 20) is 10 cells away.
    EXPECT_EQ(battle.findKeyPointAt(TLArrangeArea::cellToWorld(21, 20)), points[0]);
    EXPECT_EQ(battle.findKeyPointAt(TLArrangeArea::cellToWorld(30, 20)), nullptr);
    manager.getContainer().add(makeArea("a", "attack", 1, 50, 50, 10, 10));
    // The rectangle covers 45 to 55 on both axes, so (52, 48) is inside it. The next line asks for
    // the other war type at the same point and finds nothing.
    EXPECT_TRUE(battle.isInArea(TLArrangeArea::cellToWorld(52, 48), "attack"));
    EXPECT_FALSE(battle.isInArea(TLArrangeArea::cellToWorld(52, 48), "defend"));
}

/// The game's data mounted and its level parts installed, as the game has them when a battle loads.
struct DataLevels {
    const leveltest::Scratch dir;
    const std::filesystem::path before = std::filesystem::current_path();
    // The comma expression runs the change of directory and the linking of the data folder during
    // member initialisation: after the old directory was saved, and before the shell and the
    // members below it are built.
    bool linked = (std::filesystem::current_path(dir.path), worldtest::linkDataFolder(), true);
    leveltest::TestShell shell;
    leveltest::VariableScope crows{tlvars::tl_crowsCount, "0"};
    const leveltest::GameTileSizeScope tiles;
    leveltest::PhysicsFilesScope physicsFiles;
    std::unique_ptr<VFS::VFSManager> files;
    // Held by pointers so that the destructor can release them in a chosen order instead of the
    // plain reverse order of declaration.
    std::unique_ptr<GameTimerManager> timers = std::make_unique<GameTimerManager>();
    std::unique_ptr<MeshContainer> meshes = std::make_unique<MeshContainer>();
    std::unique_ptr<AnimationContainer> animations = std::make_unique<AnimationContainer>();
    DataLevels()
    {
        installTacticCamera();
        // The files and the resource reader come first, because the game parameters are read next;
        // the enums are then bound from the loaded parameters.
        files = std::make_unique<VFS::VFSManager>();
        VFS::ArchiveFS::ScanDirectory(*files, "data", ".svn");
        readResourcesThroughFiles();
        LoadGameParams("Data\\XmlFiles\\GameParams.xml");
        RebindGameParamEnums(GetGameParams());
        RegisterTacticalObjects();
        InstallManagedLevelParts();
        InstallLevelAreas();
        InstallFogOfWar();
    }
    ~DataLevels()
    {
        // The part makers are global, so they are set back to empty ones. Otherwise the next test
        // would build its levels and players with the parts installed here.
        LevelParts::makers() = LevelParts::Makers();
        TLPlayer::partMakers() = TLPlayer::PartMakers();
        Attr::setResourceReader(nullptr);
        UnloadGameParams();
        // Animations and meshes go before the file system they were loaded through, and the
        // working directory is restored before the scratch folder is destroyed.
        animations.reset();
        meshes.reset();
        timers.reset();
        files.reset();
        std::filesystem::current_path(before);
    }
};

TEST(KeyAreas, TheMissionsMapDeploysEachSideInItsAreaHidesTheEnemyAndItsKeyAreaIsTakenByTheSideAloneInIt)
{
    DataLevels data;
    GameTimerManager* timers = data.timers.get();
    {
        CTacticLevel level("ashford.mpa");
        ASSERT_TRUE(level.loadMap("ashford.mpa"));
        level.afterLoad();
        TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
        ASSERT_NE(areas, nullptr);
        ASSERT_EQ(areas->keyAreaCount(), 1) << "the map's area file was read";
        ASSERT_EQ(areas->getContainer().getAreas("").size(), 3u) << "no default areas beside the map's own";
        TLUnitManager* units = TLUnitManager::getInstance();
        ASSERT_NE(units, nullptr);
        // Both ids start at -1, which is no player's id, so a call that left them unset would show
        // up in the checks below.
        int attacker = -1, defender = -1;
        level.getAttackerAndDefenderIds(attacker, defender);
        for (int i = 0; i < units->getSquadCount(); ++i) {
            TLBaseSquad* squad = units->getSquad(i);
            const TLPlayer* owner = level.getTLPlayer(squad->getPlayerId());
            ASSERT_NE(owner, nullptr);
            const std::string& side = owner->getArrangeType();
            EXPECT_TRUE(areas->getContainer().findAreaAt(squad->calcCenter(true), side))
                << "squad " << i << " stands in its side's deployment area " << side;
        }
        // 120 steps of 1/30 second are 4 seconds of battle, enough for the deployment phase to end
        // and the updates to start.
        for (int step = 0; step < 120; ++step) level.update(1.0f / 30);
        ASSERT_TRUE(areas->getFlags() & TLArrangeAreaManager::FLAG_UPDATES) << "the battle has begun";
        // The local player sees around his own squads, not the enemy's far side of the map.
        for (int i = 0; i < units->getSquadCount(); ++i) {
            TLBaseSquad* squad = units->getSquad(i);
            // One comparison tests both directions: the local player's own squads must be out of
            // the fog and all others must be in it.
            EXPECT_EQ(level.isPointInFog(squad->calcCenter(true)), squad->getPlayerId() != level.getMyPlayerId()) << "squad " << i;
        }
        TLKeyArea* key = areas->getKeyArea(0);
        ASSERT_TRUE(key->getRing());
        ASSERT_TRUE(key->getRing()->getRenderObject()) << "the ring is drawn in the battle's scene";
        EXPECT_EQ(level.getKeyPointOwner(), -1);
        EXPECT_EQ(key->getOwnerId(), -1);
        // The defenders' first squad walks into the key area: thirty seconds later it is theirs.
        for (int i = 0; i < units->getSquadCount(); ++i)
            if (units->getSquad(i)->getPlayerId() == defender) {
                units->getSquad(i)->placeAt(key->getWorldPosition());
                break;
            }
        // The two clocks differ. The level advances 1/30 second a step, while the timers advance
        // half a second, so 62 steps give the capture 31 seconds but the level itself only about
        // two. The order, level first and timers second, is the same as in CaptureRig::run().
        for (int step = 0; step < 62; ++step) {
            level.update(1.0f / 30);
            timers->update(0.5f);
        }
        EXPECT_EQ(key->getOwnerId(), defender);
        EXPECT_EQ(level.getKeyPointOwner(), defender);
        ASSERT_NE(key->getFlag(), nullptr) << "the new owner's flag stands in the area";
        EXPECT_EQ(key->getFlag()->getCloth(), level.getTLPlayer(defender)->getNation() + "_flag.dds");
        // The flag must be in this level's own scene, or it would not be drawn with the battle.
        EXPECT_EQ(key->getFlag()->getSceneManager(), level.getSceneManager());
    }
}

TEST(KeyAreas, EveryMapsKeyAreaCarriesTheFlagOfItsOwnersNationOnTheGround)
{
    DataLevels data;
    for (const char* map : {"ashford.mpa", "tollbridge.mpa", "harrowby.mpa"}) {
        // Made inside the loop, so each level is destroyed before the next map is loaded with the
        // same shared data.
        CTacticLevel level(map);
        ASSERT_TRUE(level.loadMap(map)) << map;
        level.afterLoad();
        level.update(1.0f / 30);
        TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
        ASSERT_TRUE(areas && areas->keyAreaCount() > 0) << map;
        CSceneManager* scene = level.getSceneManager();
        ASSERT_NE(scene, nullptr);
        int attacker = -1, defender = -1;
        level.getAttackerAndDefenderIds(attacker, defender);
        // Both sides take each area in turn, so the second pass also checks that the cloth changes
        // with the owner.
        for (const int owner : {defender, attacker}) {
            const std::string cloth = level.getTLPlayer(owner)->getNation() + "_flag.dds";
            for (int i = 0; i < areas->keyAreaCount(); ++i) {
                TLKeyArea* key = areas->getKeyArea(i);
                // The owner is set directly, without a capture, so no timers need to run here.
                key->setOwner(owner, false);
                const TLAreaFlag* flag = key->getFlag();
                ASSERT_NE(flag, nullptr) << map << " area " << i;
                EXPECT_EQ(flag->getCloth(), cloth) << map << ": each nation has a cloth of its own";
                ASSERT_TRUE(flag->getRenderObject()->findByName("flag")->getCurrentMesh()) << map;
                // Standing on the ground: about where the ring's spots lie, 5 above it, near the centre.
                const float ground = key->getRing()->vertices()[0].y - 5.0f;
                // The ring lies 5 above the ground, so its first vertex less 5 gives the ground
                // height at the edge. The centre can be higher or lower than the edge, hence the
                // wide tolerance.
                EXPECT_NEAR(flag->getPosition().y, ground, 40.0f) << map;
                // -1 is the height that the ring test above gets when no ground is found, so a
                // flag at that height would mean that the search below the centre failed.
                EXPECT_GT(flag->getPosition().y, -1.0f) << map << ": the ground was found below the centre";
            }
            // Checked after all areas got their owner, so a flag left over from the side before
            // would raise the count.
            EXPECT_EQ(flagsInScene(*scene).size(), size_t(areas->keyAreaCount())) << map << ": one flag an area";
        }
    }
}
