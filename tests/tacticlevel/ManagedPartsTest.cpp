/** @file ManagedPartsTest.cpp A battle with the real unit, house, tree, misc object and road managers: its map and game saves loaded back. */
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "app/GameParams.h"
#include "core/attr/AttrXml.h"
#include "core/maths/RandomTable.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/vfs/ArchiveFS.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "map/roads/SplineObject.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeContainer.h"
#include "render/model/MeshContainer.h"
#include "support/LogCapture.h"
#include "tacticai/path/TacticPassabilityMap.h"
#include "tacticlevel/level/ManagedParts.h"
#include "units/commands/UnitCommands.h"
#include "units/core/TLBaseUnit.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "units/weapons/CExploManager.h"
#include "units/weapons/CShotManager.h"
#include "world/WorldTestSupport.h"

namespace {

/// A row of "Units" of the bare unit class, with every column the unit rows carry.
std::string unitRow(const std::string& name, const std::string& description)
{
    // The three lambdas build one element each from plain text. Values are not escaped, so a row
    // must not carry quotes, ampersands or angle brackets. std::to_string writes floats with six
    // decimals, so Precision 0.5 becomes "0.500000".
    auto f = [](const char* n, float v) { return "<float name=\"" + std::string(n) + "\" value=\"" + std::to_string(v) + "\" />"; };
    auto i = [](const char* n, int v) { return "<integer name=\"" + std::string(n) + "\" value=\"" + std::to_string(v) + "\" />"; };
    auto s = [](const char* n, const std::string& v) { return "<string name=\"" + std::string(n) + "\" value=\"" + v + "\" />"; };
    // The object name is the key that a squad's NameId refers to, and SMU names the description
    // file, "probe.xml" for the one row built here. The fixture has to write that file too.
    return "<object name=\"" + name + "\">" + s("TableType", "Dummy") + s("SMU", description) + s("Nation", "north") +
           s("Type", "infantry") + s("WeaponParams", "") + f("Visible", 40) + s("SelectSndFx", "") + s("ShotSoundFx", "") +
           f("Speed", 5) + f("WalkSpeed", 2) + f("CrawlSpeed", 1) + f("RunSpeed", 6) + i("SquadSize", 2) +
           f("GrenadeCombatRange", 30) + f("FireRange", 300) + f("FireRangeMid", 150) + f("FireRangeMin", 20) +
           f("CloseCombatRange", 3) + f("RotateRadius", 0) + f("RotateSpeed", 90) + f("Precision", 0.5f) +
           f("VisibleRange", 400) + f("Health", 100) + f("LifeTime", 0) + f("Width", 1) + f("Length", 1) + f("Armor", 0) +
           i("RoundsCount", 0) + i("ShellsCount", 0) + i("Experience", 0) + "</object>";
}

// House names in the map XML are matched to these object names. The second test relies on "castle"
// not being among them. In a raw string the backslashes of the paths stand as they are, with no
// doubling.
const char* kBasicHouses = R"(<object name="BasicHouses">
  <object name="barn"><string name="Type" value="village"/><string name="ObjFile" value="Data\Objects\Houses\barn.obj"/></object>
  <object name="cottage"><string name="Type" value="habitation"/><string name="Region" value="east_europe"/>
    <string name="ObjFile" value="Data\Objects\Houses\cottage.obj"/></object>
</object>)";

// Two of the game's tree types: a pine (a tree) and a bush (a static tree).
const char* kTreesTypes = R"(<object name="TreesTypes">
  <object name="1_pine"><integer name="type" value="0"/><integer name="GameId" value="1"/><string name="ModelLod1" value="pine_tall.obj"/></object>
  <object name="3_bush"><integer name="type" value="1"/><integer name="GameId" value="3"/><string name="ModelLod1" value="bush.obj"/></object>
</object>)";

/// A misc record: place, type, flag, angles, height.
std::vector<uint8_t> miscRecord(uint16_t type, float x, float y, float z, float yaw)
{
    // Fields are appended one at a time so that no struct padding gets in. A record is 12 bytes of
    // place, 2 of type, 1 of flag and 16 of angles and height, 31 in all. Changing a width or the
    // order shifts whatever follows it.
    MemoryBuffer b;
    for (float f : {x, y, z}) b.append(&f, 4);
    b.append(&type, 2);
    const uint8_t flag = 0;
    b.append(&flag, 1);
    // Yaw is the middle of the three angles; the fourth float is the height.
    for (float f : {0.0f, yaw, 0.0f, 0.0f}) b.append(&f, 4);
    return std::vector<uint8_t>(b.data(), b.data() + b.size());
}

/// Map data over a landscape block with these tree and misc records.
std::vector<uint8_t> mapWith(const std::vector<uint8_t>& block, const std::vector<std::vector<uint8_t>>& trees,
                             const std::vector<std::vector<uint8_t>>& miscs)
{
    std::vector<uint8_t> c = leveltest::mapContent(block, 0, 0);
    // Each empty section is just a 32-bit zero count, so two of them are the last 8 bytes. This
    // holds as long as mapContent ends its data with exactly those counts.
    c.resize(c.size() - 8);  // the two empty sections
    // Trees go first, then misc objects, each as a count followed by its records back to back with
    // no length per record. An empty list still writes its count: the second test's empty misc
    // list becomes four zero bytes.
    for (const auto* section : {&trees, &miscs}) {
        leveltest::append32(c, uint32_t(section->size()));
        for (const auto& r : *section) c.insert(c.end(), r.begin(), r.end());
    }
    return c;
}

/** A shell whose game parameters hold the house types. */
struct ParamsShell : leveltest::TestShell {
    // Empty until the fixture constructor fills it, so the shell has no house types to give before
    // then.
    AttrHolder params;
    AttrHolder gameParams() const override { return params; }
};

// Members are built in declaration order: the scratch folder comes first because the maps path and
// the texture set are made from its path. The constructor then writes a complete map, and each
// test creates the level itself, which leaves it room to replace the map files first.
struct ManagedPartsTest : ::testing::Test {
    leveltest::Scratch dir;
    ParamsShell shell;
    leveltest::PhysicsFilesScope physicsFiles;
    VFS::VFSManager vfs;
    // With the maps path set to the scratch folder, the tests can name a map by its bare file
    // name. The trailing slash is needed because the name is joined to this text.
    leveltest::VariableScope maps{tlvars::g_pathToMaps, dir.path + "/"};
    leveltest::VariableScope crows{tlvars::tl_crowsCount, "0"};
    std::unique_ptr<GameTimerManager> timers = std::make_unique<GameTimerManager>();
    std::unique_ptr<MeshContainer> meshes = std::make_unique<MeshContainer>();
    // Null until a test creates it, after the constructor has installed the part makers and loaded
    // the parameters.
    std::unique_ptr<CTacticLevel> level;

    ManagedPartsTest()
    {
        // A fixed seed makes the random table the same on each run.
        RandomTable::init(7);
        worldtest::linkDataFolder();
        RegisterTacticalObjects();
        installTacticCamera();
        InstallManagedLevelParts();
        // The same text feeds both the parameter file and the shell's copy, so the two sources of
        // house types cannot disagree.
        const std::string params = "<root><object name=\"GameParams\"><object name=\"Units\">" +
                                   unitRow("probe", "probe.xml") + "</object>" + kBasicHouses + kTreesTypes + "</object></root>";
        leveltest::writeText(dir / "GameParams.xml", params);
        LoadGameParams(dir / "GameParams.xml");
        // Has to follow LoadGameParams, since it works on the parameters just loaded.
        RebindGameParamEnums(GetGameParams());
        shell.params = Attr::parseXmlText(params.c_str());
        leveltest::writeText(dir / "probe.xml",
                             "<root><object name=\"probe\"><string name=\"Mesh\" value=\"Data\\Objects\\TestModels\\box.bin\" />"
                             "</object></root>");
        // Tree types 1 and 3 are the GameId values of kTreesTypes. The three trees and two misc
        // objects here are the counts the first test expects after loading.
        writeMapData({leveltest::treeRecord(1, 20, 10, -30), leveltest::treeRecord(3, 24, 10, -34), leveltest::treeRecord(1, 30, 10, -20)},
                     {miscRecord(1, 50, 10, -40, 0.5f), miscRecord(3, 54, 10, -46, 0.0f)});
        leveltest::writeText(dir / "managed.xml", R"(<?xml version="1.0"?><All><HousesManager>
            <House><Visible value="1"/><Pos X="60" Y="10" Z="-60"/><Name value="cottage"/></House>
            <House><Visible value="1"/><Pos X="90" Y="10" Z="-70"/><Name value="barn"/><Rotate X="0" Y="1.5" Z="0"/></House>
            </HousesManager><SplineManager><SplinesCount value="1"/><Spline0><Pos X="10" Y="0" Z="-10"/>
              <AlphaRadius value="1"/><SizeOfTexture value="16"/><NumOfTextureTiles value="1"/><NumOfTiles value="1"/>
              <Width value="24"/><Texture value="Data\Misc\Splines
oad_dirt.tga"/><SplinePointsCount value="3"/>
              <Point0 X="0" Y="0" Z="0"/><Point1 X="40" Y="0" Z="-20"/><Point2 X="90" Y="0" Z="-30"/></Spline0>
            </SplineManager><UserPathTiles><Tile layer="0" type="2" x="10" y="12"/></UserPathTiles></All>)");
        // The squad belongs to player 1, while MyPlayerId is 0, so an owner lost in loading would
        // not pass for the right one by default. Both units store a height of -1, which stands for
        // no height: they are to be placed on the ground.
        leveltest::writeText(dir / "managed.units", R"(<?xml version="1.0"?><root><object name="Root"><object name="Players">
            <integer name="MyPlayerId" value="0"/>
            <object name="Player0"><integer name="Saved" value="-1"/><integer name="Id" value="0"/><string name="Nation" value="north"/></object>
            <object name="Player1"><integer name="Saved" value="-1"/><integer name="Id" value="1"/><string name="Nation" value="south"/></object>
            </object><object name="Squads"><object name="Squadprobe_1"><integer name="Saved" value="3"/>
              <string name="NameId" value="probe"/><string name="Named" value="probe_1"/><integer name="PlayerId" value="1"/>
              <object name="Units">
                <object name="Unitp1"><integer name="Saved" value="3"/><string name="Named" value="p1"/><string name="Pos" value="70 ,-1 ,-80"/></object>
                <object name="Unitp2"><integer name="Saved" value="3"/><string name="Named" value="p2"/><string name="Pos" value="74 ,-1 ,-80"/></object>
              </object></object></object></object></root>)");
        // The folder is mounted after the files above are written. Files written or replaced later
        // need rescanArchive, as both tests do before loading them.
        vfs.mount("filesystem", dir.path);
        VFS::ArchiveFS::ScanDirectory(vfs, "data", ".svn");
    }
    ~ManagedPartsTest() override
    {
        // A destructor body runs before the members are destroyed. Without these explicit resets
        // the level would still be alive when the game parameters are unloaded. The level goes
        // first, while the meshes and timers it was created with still exist.
        level.reset();
        // The makers are shared by the whole process. Putting back the default set keeps the
        // managed parts out of levels built by later tests.
        LevelParts::makers() = LevelParts::Makers();
        meshes.reset();
        timers.reset();
        UnloadGameParams();
    }
    void writeMapData(const std::vector<std::vector<uint8_t>>& trees, const std::vector<std::vector<uint8_t>>& miscs)
    {
        // Builds the landscape block, adds the object sections, packs the result and overwrites
        // managed.mpa. After the constructor has mounted the folder, a caller must rescan it.
        std::vector<uint8_t> packed;
        const std::vector<uint8_t> content = mapWith(leveltest::landscapeBlock(set, 40), trees, miscs);
        mapdata::pack(content.data(), content.size(), packed);
        leveltest::writeBytes(dir / "managed.mpa", packed);
    }
    // Although declared below the constructor, this is initialised before the constructor body
    // runs, which needs it in writeMapData. It is still unset while the members above it are being
    // initialised.
    std::string set = leveltest::writeTextureSet(dir.path, "tlset_managed");
    // Both accessors dereference the instance pointer unchecked. The tests call them only after a
    // level has been created and its map loaded.
    static TLUnitManager& units() { return *TLUnitManager::getInstance(); }
    static CHouseManager& houses() { return *CHouseManager::getInstance(); }

    /// What a running battle's units and houses are, field by field.
    struct UnitState {
        std::string name;
        Vector3 position;
        float health;
        // Type name of the command at the front of the main queue, or empty for an idle unit.
        std::string command;
        bool operator==(const UnitState&) const = default;
    };
    struct HouseState {
        std::string type;
        Vector3 position;
        bool operator==(const HouseState&) const = default;
    };
    static std::vector<UnitState> unitStates()
    {
        std::vector<UnitState> out;
        for (int i = 0; i < units().getUnitCount(); ++i) {
            const TLBaseUnit* u = units().getUnit(i);
            const AICommandsQueue* queue = u->getMainQueue();
            // Only the front command is recorded; anything queued behind it goes unnoticed by the
            // comparison.
            out.push_back({u->getName(), u->getPosition(), u->getHealth(), queue->isEmpty() ? "" : queue->commands.front()->getType()});
        }
        // Sorting by name makes index i mean the same unit before and after a load, even if the
        // manager rebuilds its units in another order. It also puts p1 at index 0, which the first
        // test uses.
        std::sort(out.begin(), out.end(), [](const UnitState& a, const UnitState& b) { return a.name < b.name; });
        return out;
    }
    static std::vector<HouseState> houseStates()
    {
        std::vector<HouseState> out;
        // Houses stay in the manager's own order, so comparing by index also demands that a load
        // keeps that order. The tree and misc lists below work the same way.
        for (const CHouse* h : houses().getHouses()) out.push_back({h->getTypeName(), h->getPosition()});
        return out;
    }
    /// The trees and misc objects by type and place, and the roads' point counts.
    struct ObjectState {
        int type;
        Vector3 position;
    };
    static std::vector<ObjectState> treeStates()
    {
        std::vector<ObjectState> out;
        CTreeContainer::getInstance()->forEachTree([&](const CTacticTree& t) { out.push_back({t.getTypeId(), t.getPosition()}); }, -1);
        return out;
    }
    static std::vector<ObjectState> miscStates()
    {
        std::vector<ObjectState> out;
        for (const CTacticMapMisc* m : MiscsManager::getInstance()->getMiscs()) out.push_back({m->getTypeId(), m->getPosition()});
        return out;
    }
    static void expectSameObjects(const std::vector<ObjectState>& got, const std::vector<ObjectState>& want, const char* what)
    {
        // Stops the loop from reading past the shorter list. ASSERT leaves only this helper, so
        // the calling test goes on with its other checks.
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].type, want[i].type) << what << " " << i;
            EXPECT_NEAR((got[i].position - want[i].position).length(), 0.0f, 1e-3f) << what << " " << i;
        }
    }
};

// One level goes through both rounds: save, disturb the battle, load into the same level, compare
// with the state taken before the first save. The map save in the second round therefore stores
// what the game save restored.
TEST_F(ManagedPartsTest, ARunningBattleSavedAndLoadedKeepsItsUnitsHousesTreesObjectsRoadsAndTimers)
{
    level = std::make_unique<CTacticLevel>("managed.mpa");
    ASSERT_TRUE(level->loadMap("managed.mpa"));
    // The test drives the loading stages by hand: loadMap, then afterLoad, then startBattle
    // further down.
    level->afterLoad();
    ASSERT_EQ(units().getSquadCount(), 1);
    ASSERT_EQ(units().getUnitCount(), 2);
    ASSERT_EQ(houses().getHouses().size(), 2u);
    ASSERT_EQ(level->getParts().trees->treeCount(), 3u);
    ASSERT_EQ(level->getParts().miscs->objectCount(), 2u);
    ASSERT_EQ(level->getParts().splines->splineCount(), 1u);
    // The level holds the battle's shot and explosion managers.
    EXPECT_NE(CShotManager::getInstance(), nullptr);
    EXPECT_NE(CExploManager::getInstance(), nullptr);
    // The path map knows the map's user path tiles; the battle's start builds it.
    CTacticPassabilityMap* path = level->getParts().path->passability();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->getUserTiles().size(), 1u);
    EXPECT_FALSE(path->isBuilt());
    level->startBattle();
    EXPECT_TRUE(path->isBuilt());
    // The map draws its trees with the tree container's render object.
    EXPECT_EQ(static_cast<const void*>(level->getTacticMap()->getTreesRender()), static_cast<const void*>(CTreeContainer::getInstance()->getRenderObject()));
    // A unit without a stored height stands on the ground.
    TLBaseUnit* p1 = units().getUnitByName("p1");
    ASSERT_NE(p1, nullptr);
    // The map file gave p1 a height of -1, so being within 0.5 of the landscape shows that the
    // height was worked out from the ground.
    EXPECT_NEAR(p1->getPosition().y, level->getLandscape()->GetHeight(p1->getPosition()), 0.5f);
    EXPECT_EQ(units().getSquad(0)->getPlayerId(), 1);

    // The battle runs: a unit is hurt and busy, another has moved, the set-up timer runs.
    for (int i = 0; i < 3; ++i) level->update(0.1f);
    p1->setHealth(37.5f);
    // No update runs between queueing this delay and the first save, so it is still at the front
    // of the queue when the battle is saved.
    p1->addCommand(new AICFrameDelay(500));
    TLBaseUnit* p2 = units().getUnitByName("p2");
    // Moves p2 from about x 74, z -80 to x 80, z -83, away from the place in the map file. A load
    // that fell back to the original map would show up.
    p2->setPosition(p2->getPosition() + Vector3(6, 0, -3));
    // Taken once, before the loop, so both rounds are held to the same state and small losses
    // cannot add up unseen.
    const std::vector<UnitState> savedUnits = unitStates();
    const std::vector<HouseState> savedHouses = houseStates();
    const std::vector<ObjectState> savedTrees = treeStates(), savedMiscs = miscStates();
    const float savedTimer = level->getStartTimer();
    // Index 0 is p1 after the sort. Without this check, a command missing from both the snapshot
    // and the loaded battle would compare as equal.
    ASSERT_EQ(savedUnits[0].command, "AICFrameDelay");

    for (const std::string kind : {"game save", "map save"}) {
        SCOPED_TRACE(kind);
        const bool game = kind == "game save";
        // The game save takes a full path, while the map save takes a bare name that goes through
        // the maps path. The loads below follow suit, the map load without the extension.
        if (game)
            ASSERT_TRUE(level->saveGame(dir / "battle.sav", nullptr));
        else
            ASSERT_TRUE(level->save("second.mpa", nullptr));
        vfs.rescanArchive(dir.path);
        // Everything changes before the load...
        units().getUnitByName("p1")->setHealth(100.0f);
        // Units are looked up by name again on each round because a load may have replaced them;
        // the p1 and p2 pointers from before the loop must not be reused here.
        units().getUnitByName("p1")->getMainQueue()->clear(false, false);
        units().getUnitByName("p2")->setPosition(Vector3(10, 0, -10));
        // These steps also move the start timer on, so finding the old value after the load means
        // it was restored.
        for (int i = 0; i < 5; ++i) level->update(0.1f);
        // ...and comes back with it.
        LogCapture log;
        // The log capture begins just before the load, so messages from the saving and the
        // disturbing steps are not counted against it.
        if (game)
            ASSERT_TRUE(level->loadGame(dir / "battle.sav", nullptr));
        else
            ASSERT_TRUE(level->load("second", nullptr));
        const std::vector<UnitState> loadedUnits = unitStates();
        ASSERT_EQ(loadedUnits.size(), savedUnits.size());
        for (size_t i = 0; i < savedUnits.size(); ++i) {
            EXPECT_EQ(loadedUnits[i].name, savedUnits[i].name);
            EXPECT_NEAR((loadedUnits[i].position - savedUnits[i].position).length(), 0.0f, 1e-3f) << savedUnits[i].name;
            // Allows a few units in the last place. 37.5 has an exact binary form, so the value
            // itself brings no rounding error.
            EXPECT_FLOAT_EQ(loadedUnits[i].health, savedUnits[i].health) << savedUnits[i].name;
            EXPECT_EQ(loadedUnits[i].command, savedUnits[i].command) << savedUnits[i].name;
        }
        const std::vector<HouseState> loadedHouses = houseStates();
        ASSERT_EQ(loadedHouses.size(), savedHouses.size());
        for (size_t i = 0; i < savedHouses.size(); ++i) {
            EXPECT_EQ(loadedHouses[i].type, savedHouses[i].type);
            EXPECT_NEAR((loadedHouses[i].position - savedHouses[i].position).length(), 0.0f, 1e-3f);
        }
        expectSameObjects(treeStates(), savedTrees, "trees");
        expectSameObjects(miscStates(), savedMiscs, "misc objects");
        // The level already held one road and one user tile before the load. A count of 2 in
        // either check would mean that loading added to the old contents instead of replacing
        // them.
        EXPECT_EQ(level->getParts().splines->splineCount(), 1u);
        EXPECT_EQ(level->getParts().path->passability()->getUserTiles().size(), 1u);
        EXPECT_EQ(units().getSquad(0)->getPlayerId(), 1);
        if (game) {
            // Compared exactly, with no tolerance, and only for the game save.
            EXPECT_EQ(level->getStartTimer(), savedTimer);
        }
        // Nothing of the map goes missing (the renderer reports the shaders and textures this test has not).
        for (const char* missing : {"CHouseManager", "donn't find unit", "not create units", "cann't create unit", "CTactic",
                                    "CTreeContainer", "Spline", "Misc"})
            EXPECT_FALSE(log.contains(missing, "ERROR") || log.contains(missing, "WARNING")) << missing;
    }
}

// Each of the three map files gets one entry whose type or template does not exist. The load must
// still succeed, name the entry in the log and leave it out.
TEST_F(ManagedPartsTest, UnknownHouseTreeTypesAndUnitTemplatesAreReportedByName)
{
    // Type 77 matches no GameId in kTreesTypes, while type 1 does, so one of the two trees has to
    // survive. This replaces the map the constructor wrote.
    writeMapData({leveltest::treeRecord(77, 20, 10, -30), leveltest::treeRecord(1, 30, 10, -20)}, {});
    leveltest::writeText(dir / "managed.xml", R"(<?xml version="1.0"?><All><HousesManager>
        <House><Visible value="1"/><Pos X="60" Y="10" Z="-60"/><Name value="castle"/></House></HousesManager></All>)");
    leveltest::writeText(dir / "managed.units", R"(<?xml version="1.0"?><root><object name="Root"><object name="Players">
        <object name="Player0"><integer name="Saved" value="-1"/><integer name="Id" value="0"/><string name="Nation" value="north"/></object>
        </object><object name="Squads"><object name="Squadghost_1"><integer name="Saved" value="3"/>
          <string name="NameId" value="ghost"/><integer name="PlayerId" value="0"/></object></object></object></root>)");
    // The constructor mounted the folder with the earlier files, so the rescan has to come before
    // the level loads the new ones.
    vfs.rescanArchive(dir.path);
    // Starts before the level is created, so messages from both its construction and its loading
    // are caught.
    LogCapture log;
    level = std::make_unique<CTacticLevel>("managed.mpa");
    EXPECT_TRUE(level->loadMap("managed.mpa"));
    EXPECT_TRUE(log.contains("castle", "ERROR"));
    EXPECT_TRUE(log.contains("donn't find unit ghost", "ERROR"));
    // An unknown tree type is a warning, unlike the errors for the house and the unit. The two
    // texts are looked up separately and need not be in one message.
    EXPECT_TRUE(log.contains("map managed", "WARNING") && log.contains("unknown type 77", "WARNING"));
    EXPECT_EQ(level->getParts().trees->treeCount(), 1u);
    // The squad itself must be gone too, not left behind without units.
    EXPECT_EQ(units().getSquadCount(), 0);
    EXPECT_EQ(houses().getHouses().size(), 0u);
}

}  // namespace
