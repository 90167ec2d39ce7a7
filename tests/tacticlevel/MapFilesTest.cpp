/** @file MapFilesTest.cpp A map's files written and read back: data, description, units, camera; defaults and bad input. */
#include <gtest/gtest.h>

#include <algorithm>

#include "LevelTestSupport.h"
#include "core/attr/AttrXml.h"
#include "render/scene/SceneManager.h"
#include "support/LogCapture.h"
#include "tacticlevel/level/TLPlayer.h"
#include "world/Landscape.h"

namespace {

using leveltest::LevelFixture;

// Values here differ from the defaults an empty Environment element gives (shadow factor 800
// against 1000, for instance), so a test can tell a value that was read from one filled in.
// FogColor has red 2 and green -1, outside 0..1, to exercise the clamping. The environment test
// repeats several of these numbers, so change both together.
const char* kDescription = R"(<?xml version="1.0"?>
<All>
  <Name value="first"/>
  <MapName value="first.mpa"/>
  <HousesManager>
    <House><Visible value="1"/><Pos X="20" Y="0" Z="-20"/><Name value="barn"/></House>
    <House><Visible value="1"/><Pos X="30" Y="0" Z="-25"/><Name value="shed"/></House>
  </HousesManager>
  <SplineManager><Spline><Type value="road"/></Spline></SplineManager>
  <Environment>
    <LightDirection X="0.5" Y="-0.7" Z="0.2"/>
    <LightAmbientColor a="1" r="0.2" g="0.3" b="0.4"/>
    <LightDiffuseColor a="1" r="0.9" g="0.8" b="0.7"/>
    <ShadowVisibilityFactor value="800"/>
    <FogColor a="1" r="2" g="-1" b="0.5"/>
    <FogEnable value="1"/>
    <FogDensity value="0.25"/>
    <MaterialDiffuse_Trees a="1" r="0.5" g="0.6" b="0.7"/>
    <GlowLuminance a="0" r="0.1" g="0.2" b="0.3"/>
  </Environment>
  <Water><FresnelBias value="0.3"/><Transparency value="200"/></Water>
  <UserPathTiles><Tile><layer value="1"/><type value="2"/><x value="3"/><y value="4"/></Tile></UserPathTiles>
</All>
)";

// Players 0 and 1 are listed, but the hares and rooks belong to player 2, the number the level's
// own animals' player takes. Without animals two of the four squads remain. Several tests search
// this text literally, spaces and line breaks included, so a change of layout makes their edits
// miss.
const char* kUnits = R"(<?xml version="1.0" standalone="yes"?>
<root><object name="Root">
  <object name="Players">
    <integer name="MyPlayerId" value="0"/>
    <object name="Player0"><integer name="Saved" value="-1"/><integer name="Id" value="0"/>
      <string name="Nation" value="Ostland"/><string name="ArrangeType" value="defend"/></object>
    <object name="Player1"><integer name="Saved" value="-1"/><integer name="Id" value="1"/>
      <string name="Nation" value="Westmark"/><string name="ArrangeType" value="attack"/></object>
  </object>
  <object name="Squads">
    <object name="SquadRiflemen_1"><integer name="Saved" value="3"/><string name="NameId" value="Riflemen"/>
      <string name="CommonType" value="infantry"/><integer name="PlayerId" value="0"/>
      <object name="Units"><object name="UnitA"><integer name="Saved" value="3"/><string name="Pos" value="20 ,-1 ,-30"/></object></object>
    </object>
    <object name="SquadHares_2"><integer name="Saved" value="3"/><string name="NameId" value="Hares"/>
      <string name="CommonType" value="animal"/><integer name="PlayerId" value="2"/></object>
    <object name="SquadRooks_3"><integer name="Saved" value="3"/><string name="NameId" value="Rooks"/>
      <string name="CommonType" value="bird"/><integer name="PlayerId" value="2"/></object>
    <object name="SquadTanks_4"><integer name="Saved" value="3"/><string name="NameId" value="Tanks"/>
      <string name="CommonType" value="tank"/><integer name="PlayerId" value="1"/></object>
  </object>
</object></root>
)";

/** A mini-map that accepts the pictures the test names. */
struct ProbeMiniMap : LevelMiniMapPart {
    // Static, because the level makes and owns the part and the test has no handle on it. The
    // record outlives each level and must be cleared before a load.
    static inline std::vector<std::string> tried;
    static inline std::string accepted;
    bool made = false;
    // The assignment's value is returned: creation succeeds and exists() reports true from then
    // on.
    bool create(CSceneManager*, CBaseMap*) override { return made = true; }
    bool exists() const override { return made; }
    // Refused names are recorded too, so a test can compare the whole order of attempts. With an
    // empty accepted name, every real file name is refused.
    bool loadPicture(const std::string& name) override
    {
        tried.push_back(name);
        return name == accepted;
    }
};

/** Units that make squads from templates and write where they were put. */
struct SpawningUnits : LevelUnitsPart {
    // Shared by all instances, as in the mini-map probe, and cleared by the test before each
    // level.
    static inline std::vector<std::pair<int, Vector3>> placed;
    static inline std::vector<std::pair<int, int>> owners;
    int next = 0;
    // Only the crow template asked for without an owner yields a squad, numbered 0, 1, 2 and so on
    // per instance. Any other name or player gets -1. The owner therefore has to arrive later
    // through setSquadPlayer.
    int createSquad(const std::string& name, int player) override { return name == "IDS_ANIMAL_CROW" && player == -1 ? next++ : -1; }
    void placeSquad(int id, const Vector3& at) override { placed.emplace_back(id, at); }
    void setSquadPlayer(int id, int player) override { owners.emplace_back(id, player); }
};

/** Counts the loading screen's steps. */
struct CountingLoading : LevelLoadingPart {
    // Both records are static and run on across levels, so a test resets them right before the
    // load it measures.
    static inline int steps = 0;
    static inline std::vector<std::string> stages;
    void nextStep(const std::string&) override { ++steps; }
    void stageText(const std::string& key) override { stages.push_back(key); }
};

// The fixture base supplies the working directory, the shell settings and make(). Each test writes
// its own files there first and then loads them by base name.
struct MapFilesTest : ::testing::Test, LevelFixture {
    ~MapFilesTest() override
    {
        // The level goes first, while the makers its parts came from are still in place. Then the
        // global table is put back to a default one, so a probe installed by one test does not
        // turn up in the next.
        level.reset();
        LevelParts::makers() = LevelParts::Makers();
    }
    /// The first map: data with seven trees and three objects, its description and its units.
    void firstMap()
    {
        mapData("first", 24, 7, 3);
        file("first.xml", kDescription);
        file("first.units", kUnits);
    }
    // Gives the unpacked bytes of a stored map, so that comparing two files compares the map data
    // itself and not the way it was packed.
    std::vector<uint8_t> content(const std::string& name)
    {
        const std::vector<uint8_t> bytes = leveltest::readBytes(dir / name);
        return mapdata::unpack(bytes.data(), bytes.size());
    }
};

// The trip is made twice because the first save rewrites hand-written files in the level's own
// format. The map data must match from the start, while description and units are compared only
// between the first and second save.
TEST_F(MapFilesTest, AMapLoadedAndSavedKeepsEveryFileAndASecondTripChangesNothing)
{
    firstMap();
    // Taken before the load, so the comparison rests on what the fixture wrote and not on anything
    // the level did.
    const std::vector<uint8_t> original = content("first.mpa");
    CTacticLevel& level = make();
    ASSERT_TRUE(level.load("first", nullptr));
    EXPECT_EQ(level.getBaseName(), "first");
    EXPECT_EQ(level.getMapPath(), "first.mpa");
    EXPECT_EQ(level.getParts().trees->treeCount(), 7u);
    EXPECT_EQ(level.getParts().miscs->objectCount(), 3u);
    EXPECT_EQ(level.getParts().houses->houseCount(), 2);
    // An argument of -1 counts the squads of all players, 4 here, while 1 counts only the tanks of
    // player 1.
    EXPECT_EQ(level.getParts().units->squadCount(-1), 4);
    EXPECT_EQ(level.getParts().units->squadCount(1), 1);
    // Two players come from the units file and the third is the animals' player, which takes the
    // next number, 2.
    ASSERT_EQ(level.getLivePlayerCount(), 3);
    EXPECT_EQ(level.getMyPlayerId(), 0);
    EXPECT_EQ(level.getAnimalsPlayerId(), 2);
    EXPECT_EQ(level.getTLPlayer(1)->getArrangeType(), "attack");

    // Saving takes a file name with its ending, unlike load, which is given the base name. The
    // description, units and camera files are named after the same base.
    ASSERT_TRUE(level.save("second.mpa", nullptr));
    rescan();
    for (const char* name : {"second.mpa", "second.xml", "second.units", "second.camera"})
        EXPECT_TRUE(plat::fileExists(dir / name)) << name;
    // The temporary name must be gone once the save has reported success.
    EXPECT_FALSE(plat::fileExists(dir / "second.mpa.tmp"));
    EXPECT_EQ(content("second.mpa"), original);

    const std::string description = leveltest::readText(dir / "second.xml");
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix. The written header has a blank before its closing mark, which the input above lacks.
    EXPECT_EQ(description.rfind("<?xml version=\"1.0\" ?>", 0), 0u);
    // One sample each from the houses, splines, path tiles and water. The last text leaves off its
    // closing quote, so 0.3 written with more digits matches as well.
    for (const char* kept : {"<Name value=\"shed\"", "<Type value=\"road\"", "<x value=\"3\"", "<FresnelBias value=\"0.3"})
        EXPECT_NE(description.find(kept), std::string::npos) << kept;
    // The units and description existed as input, but the camera file comes from the save alone,
    // so it is read back here and checked for its three kinds of attribute.
    const AttrHolder camera = Attr::loadFromFile(dir / "second.camera", "");
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera.getFloatAttribute("Distance", false));
    EXPECT_TRUE(camera.getStringAttribute("EyePos", false));
    EXPECT_TRUE(camera.getObjectAttribute("Rotation", false));

    // The second trip is exact for every file.
    CTacticLevel& again = make();
    ASSERT_TRUE(again.load("second", nullptr));
    ASSERT_TRUE(again.save("third.mpa", nullptr));
    EXPECT_EQ(content("third.mpa"), original);
    std::string second = leveltest::readText(dir / "second.xml"), third = leveltest::readText(dir / "third.xml");
    // The level and map names are the map's own.
    for (std::string* text : {&second, &third}) {
        // The first "<Name" is the level's own, since the houses' names follow later. Cutting from
        // there up to the houses removes both Name and MapName, the two elements that rightly
        // differ between "second" and "third".
        const size_t a = text->find("<Name"), b = text->find("<HousesManager");
        text->erase(a, b - a);
    }
    EXPECT_EQ(second, third);
    EXPECT_EQ(leveltest::readText(dir / "second.units"), leveltest::readText(dir / "third.units"));
}

// One level loads three maps in turn, and the order matters: "plain" must come first, while the
// light is still untouched, because "empty" then overwrites it with the defaults.
TEST_F(MapFilesTest, TheEnvironmentTakesItsDefaultsAndTheFogFollowsTheProfile)
{
    mapData("plain", 20, 0, 0);
    file("plain.xml", "<?xml version=\"1.0\"?><All/>");
    mapData("empty", 20, 0, 0);
    file("empty.xml", "<?xml version=\"1.0\"?><All><Environment/></All>");
    firstMap();

    CTacticLevel& level = make();
    CSceneManager* scene = level.getSceneManager();
    // A copy, not a reference: a reference would follow any change made by the load and compare
    // the light with itself.
    const rend::D3DLIGHT9 before = scene->getLight(0)->light;
    ASSERT_TRUE(level.load("plain", nullptr));
    // Without an environment the scene's light stays.
    EXPECT_EQ(scene->getLight(0)->light.Diffuse.r, before.Diffuse.r);
    EXPECT_EQ(scene->getLight(0)->light.Direction[0], before.Direction[0]);

    ASSERT_TRUE(level.load("empty", nullptr));
    // The load has set up the light that was there and not added a second one.
    EXPECT_EQ(scene->countLights(), 1);
    const rend::D3DLIGHT9& light = scene->getLight(0)->light;
    EXPECT_EQ(light.Type, 3u);
    // The default red lies above 1 and comes back unchanged, so light colours are not clamped as
    // the fog colour is.
    EXPECT_FLOAT_EQ(light.Diffuse.r, 1.23f);
    EXPECT_FLOAT_EQ(light.Ambient.g, 0.35f);
    EXPECT_FLOAT_EQ(light.Direction[1], -0.83f);
    EXPECT_FLOAT_EQ(light.Position[2], -1070.0f);
    EXPECT_EQ(scene->getShadowVisibilityFactor(), 1000.0f);
    float lum[4], sat[4], bright[4];
    // Fills the three arrays of four floats, which are used again below for the glow of the map
    // "first".
    scene->getGlow(lum, sat, bright);
    EXPECT_FLOAT_EQ(lum[0], 0.6f);
    EXPECT_FLOAT_EQ(sat[3], 0.0f);
    EXPECT_FLOAT_EQ(bright[1], 1.0f);
    EXPECT_FLOAT_EQ(scene->particleAmbient[0], 0.5f);

    // Colours beyond 0..1 are clamped into the fog word; the profile's "Fog" off keeps the fog off.
    shell.options["Fog"] = false;
    ASSERT_TRUE(level.load("first", nullptr));
    // Worked through: alpha 1 gives FF, red 2 is clamped to 1 and gives FF, green -1 is clamped to
    // 0 and gives 00, and blue 0.5 is 127.5 of 255, rounded up to 128, which is 80. Plain
    // truncation would end in 7F.
    EXPECT_EQ(level.environment.fogColour, 0xFFFF0080u);
    // The map itself asks for fog with FogEnable 1, so the false comes from the profile alone. The
    // density below is still read from the file.
    EXPECT_FALSE(level.environment.fogEnabled);
    EXPECT_FALSE(scene->isFogEnabled());
    EXPECT_FLOAT_EQ(level.environment.fogDensity, 0.25f);
    EXPECT_EQ(scene->getShadowVisibilityFactor(), 800.0f);
    EXPECT_FLOAT_EQ(level.getTacticMap()->getTreeDiffuse()[1], 0.6f);
    scene->getGlow(lum, sat, bright);
    EXPECT_FLOAT_EQ(lum[2], 0.3f);
    ASSERT_TRUE(level.save("fogless.mpa", nullptr));
    const std::string text = leveltest::readText(dir / "fogless.xml");
    // What is saved is the state in force, 0 here, and not the 1 the map was loaded with.
    EXPECT_NE(text.find("<FogEnable value=\"0\""), std::string::npos);
    // The default material is written white whatever it was.
    EXPECT_NE(text.find("<DefMaterialSpecular a=\"1.\" r=\"1.\" g=\"1.\" b=\"1.\""), std::string::npos) << text;
}

TEST_F(MapFilesTest, TheMiniMapPictureDropsAFortEndingAndFallsBackToTheDefault)
{
    // Installed before any level is made, since the level obtains its parts through this table.
    LevelParts::makers().miniMap = [] { return std::make_unique<ProbeMiniMap>(); };
    // "hillfort" loses its ending and asks for "hill_mm.tga". "fort" is nothing but the ending and
    // is kept whole, as cutting it would leave no name. "meadow" accepts nothing, so its own
    // picture and then the default are tried, and the message is logged.
    const struct {
        const char* base;
        const char* accepted;
        std::vector<std::string> tried;
        bool logged;
    } cases[] = {
        {"hillfort", "hill_mm.tga", {"hill_mm.tga"}, false},
        {"fort", "fort_mm.tga", {"fort_mm.tga"}, false},
        {"meadow", "", {"meadow_mm.tga", "minimap_def.tga"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        mapData(c.base, 20, 0, 0);
        file(std::string(c.base) + ".xml", "<?xml version=\"1.0\"?><All/>");
        ProbeMiniMap::tried.clear();
        ProbeMiniMap::accepted = c.accepted;
        LogCapture log;
        CTacticLevel& level = make();
        ASSERT_TRUE(level.load(c.base, nullptr));
        EXPECT_EQ(ProbeMiniMap::tried, c.tried);
        EXPECT_EQ(log.contains("donn't load minimap texture: meadow_mm.tga", "MESSAGE"), c.logged);
    }
    // Off, or on the live menu map, there is no mini-map.
    for (GameMode mode : {GameMode::MenuMission, GameMode::MenuMap}) {
        // Each round leaves a single reason for having no mini-map: the variable is off in the
        // menu mission, while on the menu map it is on and the mode alone decides.
        leveltest::VariableScope off(tlvars::tl_showMinimap, mode == GameMode::MenuMission ? "false" : "true");
        shell.mode = mode;
        ProbeMiniMap::tried.clear();
        CTacticLevel& level = make();
        // Uses the files the loop above wrote for its first case.
        ASSERT_TRUE(level.load("hillfort", nullptr));
        EXPECT_TRUE(ProbeMiniMap::tried.empty());
        // Going without a mini-map must not stop the rest of the tactic map from being set up.
        EXPECT_NE(level.getTacticMap()->getTreesRender(), nullptr);
    }
}

TEST_F(MapFilesTest, TheUnitsFileDecidesPlayersSquadsAndTheLocalPlayer)
{
    firstMap();
    {
        // Confined to this block, because the later levels in the test rely on the animals' player
        // being there.
        leveltest::VariableScope noAnimals(tlvars::tl_ExistAnimal, "false");
        CTacticLevel& level = make();
        ASSERT_TRUE(level.load("first", nullptr));
        // The riflemen and the tanks. The animal and bird squads are left out along with their
        // player.
        EXPECT_EQ(level.getParts().units->squadCount(-1), 2);
        EXPECT_EQ(level.getAnimalsPlayerId(), -1);
    }
    // A units file naming the slot the animals' player then takes leaves no local player.
    mapData("lonely", 20, 0, 0);
    // The file lists only player 0 but names 1 as the local player. The animals' player then takes
    // 1, the next number, and since it cannot be the local player, the result is -1.
    file("lonely.xml", "<?xml version=\"1.0\"?><All/>");
    file("lonely.units", R"(<?xml version="1.0"?><root><object name="Root"><object name="Players">
        <integer name="MyPlayerId" value="1"/>
        <object name="Player0"><integer name="Saved" value="-1"/><integer name="Id" value="0"/><string name="Nation" value="Ostland"/></object>
        </object></object></root>)");
    CTacticLevel& lonely = make();
    ASSERT_TRUE(lonely.load("lonely", nullptr));
    EXPECT_EQ(lonely.getAnimalsPlayerId(), 1);
    EXPECT_EQ(lonely.getMyPlayerId(), -1);
    // A map without a units file has only the animals' player, and so no local player.
    mapData("empty", 20, 0, 0);
    file("empty.xml", "<?xml version=\"1.0\"?><All/>");
    CTacticLevel& empty = make();
    ASSERT_TRUE(empty.load("empty", nullptr));
    EXPECT_EQ(empty.getLivePlayerCount(), 1);
    EXPECT_EQ(empty.getMyPlayerId(), -1);
    // The local player the file names takes the mission's starting experience, not the first one.
    shell.experience = 150;
    // The 22 characters replaced are the quoted name (12), a blank and value="0" (9). The two
    // temporary strings hold the same text, so a position found in one is valid in the other.
    file("second.units", std::string(kUnits).replace(std::string(kUnits).find("\"MyPlayerId\" value=\"0\""), 22,
                                                       "\"MyPlayerId\" value=\"1\""));
    mapData("second", 20, 0, 0);
    file("second.xml", "<?xml version=\"1.0\"?><All/>");
    CTacticLevel& second = make();
    ASSERT_TRUE(second.load("second", nullptr));
    EXPECT_EQ(second.getMyPlayerId(), 1);
    // Both players are in the file, so the 150 shows that the experience follows the named local
    // player, 1, while player 0 stays at 0.
    EXPECT_EQ(second.getTLPlayer(1)->getExperience(), 150);
    EXPECT_EQ(second.getTLPlayer(0)->getExperience(), 0);
}

TEST_F(MapFilesTest, ASquadOfNoPlayerOrAManAtNoPositionOrAUnitsFileCutShortIsSaidAndTheMapLoads)
{
    // Without animals the counts below come from the units file alone: riflemen and tanks, players
    // 0 and 1.
    leveltest::VariableScope noAnimals(tlvars::tl_ExistAnimal, "false");
    // Replaces the first match. A text that is not found fails the test, and the units come back
    // unedited, because replace() would throw on npos. EXPECT is used since an ASSERT cannot
    // return from a function that yields a value.
    const auto edited = [](const std::string& from, const std::string& to) {
        std::string text = kUnits;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Runs on through the end of the Squads object, so it fits the last squad only, and its line
    // break and indent must match the units text exactly.
    const std::string tanksOwner = "<integer name=\"PlayerId\" value=\"1\"/></object>\n  </object>";
    // A null text means that no warning at all may be logged. The largest float is about 3.4e38,
    // so 3e38 still loads and 1e39 does not. Dropping a player drops its squads too: with player 1
    // numbered -5, the tanks lose their owner and one squad and one player remain.
    const struct {
        const char* what;
        std::string units;
        int squads, players;
        const char* logged;
    } cases[] = {
        {"as written", kUnits, 2, 2, nullptr},
        {"a squad of a player not listed", edited(tanksOwner, "<integer name=\"PlayerId\" value=\"9\"/></object>\n  </object>"), 1, 2,
         "CTacticLevel::readUnitsTree: \"first.units\" holds the squad \"SquadTanks_4\" of the player 9, which it does not list; "
         "the squad is left out"},
        {"a squad of no player", edited(tanksOwner, "</object>\n  </object>"), 1, 2, "\"SquadTanks_4\" of the player (none)"},
        // Numbers past a float's range are infinite as positions (and their differences not a number).
        {"a man past a float along x", edited("20 ,-1 ,-30", "1e39 ,-1 ,-30"), 1, 2,
         "holds the squad \"SquadRiflemen_1\" with the man \"UnitA\" at a position that is not a number"},
        {"a man past a float in height", edited("20 ,-1 ,-30", "20 ,-1e300 ,-30"), 1, 2, "\"UnitA\" at a position that is not a number"},
        {"a man past a float along z", edited("20 ,-1 ,-30", "20 ,-1 ,1e300"), 1, 2, "\"UnitA\" at a position that is not a number"},
        {"a man at a large but finite place", edited("20 ,-1 ,-30", "3e38 ,-1 ,-30"), 2, 2, nullptr},
        {"a file cut short", std::string(kUnits).substr(0, std::string(kUnits).size() / 2), 0, 0,
         "CTacticLevel::loadUnits: \"first.units\" is damaged or cut short (no whole tree)"},
        {"a player numbered below the list", edited("<integer name=\"Id\" value=\"1\"/>", "<integer name=\"Id\" value=\"-5\"/>"), 1, 1,
         "lists the player \"Player1\" with the number -5; it is left out"},
        {"a player numbered far past any map", edited("<integer name=\"Id\" value=\"1\"/>", "<integer name=\"Id\" value=\"100000000\"/>"),
         1, 1, "with the number 100000000"},
    };
    mapData("first", 24, 0, 0);
    file("first.xml", "<?xml version=\"1.0\"?><All/>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        file("first.units", c.units);
        CTacticLevel& level = make();
        // Starts after the level is made, so that the count of warnings covers the load alone.
        LogCapture log;
        // Every case loads, even the file cut in half, which merely leaves the map without squads
        // and players.
        ASSERT_TRUE(level.load("first", nullptr));
        EXPECT_EQ(level.getParts().units->squadCount(-1), c.squads);
        EXPECT_EQ(level.getLivePlayerCount(), c.players);
        if (c.logged)
            EXPECT_TRUE(log.contains(c.logged, "WARNING")) << log.text();
        else
            EXPECT_EQ(log.count("WARNING"), 0u) << log.text();
    }
}

TEST_F(MapFilesTest, BadMapFilesAreReportedAndNeverLeaveALoadedMap)
{
    firstMap();
    // Has a valid description beside it, so only the data can be the reason for the refusal. The
    // two maps after it are the reverse: good data with a description that is absent or has an
    // unclosed element.
    file("garbage.mpa", std::string(3000, 'x'));
    file("garbage.xml", "<?xml version=\"1.0\"?><All/>");
    mapData("nodescription", 20, 0, 0);
    mapData("broken", 20, 0, 0);
    file("broken.xml", "<All><Name value=\"x\"></All>");
    const struct {
        const char* base;
        const char* logged;
    } cases[] = {
        {"garbage", "the map data \"garbage.mpa\" cannot be read"},
        {"missing", "the map data \"missing.mpa\" cannot be read"},
        {"nodescription", "there is no map description \"nodescription.xml\""},
        {"broken", "\"broken.xml\" is no map description"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        CTacticLevel& level = make();
        LogCapture log;
        // A fresh text each time, so one left by an earlier case cannot pass for this one's.
        std::wstring error;
        EXPECT_FALSE(level.load(c.base, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(log.contains(c.logged, "ERROR"));
    }
    // A path of four characters or fewer is refused at once, without an error text; so is a map save without a name.
    CTacticLevel& level = make();
    // Starts filled to show that save() empties it even when it refuses the path. "a.mp" is
    // exactly four characters, the longest path still refused.
    std::wstring error = L"old";
    EXPECT_FALSE(level.save("a.mp", &error));
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(level.getTacticMap()->save(""));
}

TEST_F(MapFilesTest, OldMapDataWithoutVersionOrCompressionStillLoads)
{
    LevelParts::makers().loading = [] { return std::make_unique<CountingLoading>(); };
    // One landscape serves all the cases, which differ only in the version, the objects and the
    // packing.
    const std::vector<uint8_t> block = leveltest::landscapeBlock(set, 20);
    // Version 1 written as its byte, and a file of neither version byte nor compression (its first byte is above 10).
    const struct {
        const char* base;
        std::vector<uint8_t> bytes;
        int steps;
    } cases[] = {
        {"v1", leveltest::mapContent(block, 4, 0, 1), 3},
        {"raw", leveltest::mapContent(block, 4, 0, 0), 3},
        {"v7", leveltest::mapContent(block, 4, 2, 7), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        std::vector<uint8_t> stored = c.bytes;
        // Packs from the case's own bytes into the copy, replacing it. The raw case keeps the copy
        // as it is.
        if (std::string(c.base) != "raw") mapdata::pack(c.bytes.data(), c.bytes.size(), stored);
        file(std::string(c.base) + ".mpa", stored);
        CTacticLevel& level = make();
        CountingLoading::steps = 0;
        CountingLoading::stages.clear();
        // Goes straight to the tactic map, which needs the full file name but no description, so
        // none is written here.
        ASSERT_TRUE(level.getTacticMap()->load(std::string(c.base) + ".mpa"));
        EXPECT_EQ(CountingLoading::steps, c.steps);
        EXPECT_EQ(level.getParts().trees->treeCount(), 4u);
        EXPECT_EQ(level.getParts().miscs->objectCount(), c.steps == 4 ? 2u : 0u);
        EXPECT_EQ(CountingLoading::stages.front(), "IDS_SS_PROGRESS_LOAD_TACTIC_MAP");
        // The last stage announced shows how far the reader went: to the objects, or only to the
        // trees.
        EXPECT_EQ(CountingLoading::stages.back(), c.steps == 4 ? "IDS_SS_PROGRESS_LOAD_OBJ" : "IDS_SS_PROGRESS_LOAD_TREES");
    }
    // Trees cut short: the trees read so far stay, the rest is reported and the map loads.
    std::vector<uint8_t> cut = leveltest::mapContent(block, 4, 0, 7);
    // The 34 bytes come off before packing, so the file inflates properly and only its content
    // ends early. Two of the four trees are then still whole.
    cut.resize(cut.size() - 4 - 30);
    std::vector<uint8_t> packed;
    mapdata::pack(cut.data(), cut.size(), packed);
    file("cut.mpa", packed);
    CTacticLevel& level = make();
    LogCapture log;
    EXPECT_TRUE(level.getTacticMap()->load("cut.mpa"));
    EXPECT_EQ(level.getParts().trees->treeCount(), 2u);
    EXPECT_TRUE(log.contains("\"cut.mpa\" ends inside its trees or objects", "WARNING"));
}

TEST_F(MapFilesTest, MapDataThatDoesNotInflateOrClaimsTooMuchIsRefusedWithWhatFailed)
{
    const std::vector<uint8_t> block = leveltest::landscapeBlock(set, 20);
    const std::vector<uint8_t> content = leveltest::mapContent(block, 4, 2, 7);
    std::vector<uint8_t> damaged;
    mapdata::pack(content.data(), content.size(), damaged);
    // XOR with a value other than zero is sure to change each of the 16 bytes, and starting at the
    // middle leaves the beginning of the file as it was.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i) damaged[i] ^= 0x5A;
    // A small file that inflates to far more than its landscape and any trees and objects could hold.
    std::vector<uint8_t> bloated = leveltest::mapContent(block, 0, 0, 7);
    // Adds 96 MiB of zeros, which pack to almost nothing. The check below holds the stored file
    // under 1 MiB, so its size on disk gives no hint of what it inflates to.
    bloated.resize(bloated.size() + (96u << 20), 0);
    std::vector<uint8_t> bomb;
    mapdata::pack(bloated.data(), bloated.size(), bomb);
    bloated.clear();
    // clear() alone keeps the storage, so this asks for the large buffer to be given back. Only
    // the packed bytes are needed from here on.
    bloated.shrink_to_fit();
    EXPECT_LT(bomb.size(), size_t(1) << 20);
    // A file cut in half (a copy broken off) once read as an old uncompressed map and told of its texture set.
    std::vector<uint8_t> halved;
    mapdata::pack(content.data(), content.size(), halved);
    // Here the packed bytes are halved, not the content as in the test before, so the load is
    // refused instead of keeping what could be read.
    halved.resize(halved.size() / 2);
    // The cases hold references, so the three vectors must stay alive and unchanged until the loop
    // is done.
    const struct {
        const char* base;
        const std::vector<uint8_t>& bytes;
        const char* logged;
    } cases[] = {
        {"damaged", damaged, "\"damaged.mpa\" does not inflate"},
        {"bomb", bomb, "but the landscape its head describes holds with its trees and objects at most"},
        {"halved", halved, "\"halved.mpa\" is cut short: its packed map data (the landscape, trees and objects) takes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        file(std::string(c.base) + ".mpa", c.bytes);
        CTacticLevel& level = make();
        LogCapture log;
        EXPECT_FALSE(level.getTacticMap()->load(std::string(c.base) + ".mpa"));
        EXPECT_TRUE(log.contains(c.logged, "ERROR")) << log.text();
        EXPECT_FALSE(log.contains("ends inside")) << "no old uncompressed map read from the packed bytes";
        EXPECT_FALSE(log.contains("texture-set name")) << "no old uncompressed map read from the packed bytes";
    }
}

TEST_F(MapFilesTest, ALandscapeWhoseFirstFieldsDisagreeWithItsHeightsKeepsItsTreesAndObjectsWithAWarning)
{
    std::vector<uint8_t> content = leveltest::mapContent(leveltest::landscapeBlock(set, 20), 4, 2, 7);
    // The block's first two numbers (its cells along x and z, behind the version byte) say 3 x 2.
    for (int i = 0; i < 8; ++i) content[1 + size_t(i)] = 0;
    // Both numbers take four bytes, lowest first, at offsets 1 and 5. With all eight bytes zeroed,
    // setting these two gives 3 and 2, hence the 6 cells in the warning.
    content[1] = 3;
    content[5] = 2;
    std::vector<uint8_t> packed;
    mapdata::pack(content.data(), content.size(), packed);
    file("odd.mpa", packed);
    CTacticLevel& level = make();
    LogCapture log;
    ASSERT_TRUE(level.getTacticMap()->load("odd.mpa"));
    EXPECT_EQ(level.getParts().trees->treeCount(), 4u);
    EXPECT_EQ(level.getParts().miscs->objectCount(), 2u);
    EXPECT_TRUE(log.contains("\"odd.mpa\" gives its landscape 6 cells in its first fields", "WARNING")) << log.text();
}

TEST_F(MapFilesTest, TilesAndWorldPointsConvertByTheTileSize)
{
    mapData("tiles", 20, 0, 0);
    CTacticLevel& level = make();
    ASSERT_TRUE(level.getTacticMap()->load("tiles.mpa"));
    // A tile is 2 units wide and z counts downwards from 0. For (3.9, -5.1), 3.9 / 2 = 1.95 gives
    // 1 and 5.1 / 2 = 2.55 gives 2. The first point lies just outside the map: both quotients are
    // -0.25 and are cut towards zero, where rounding down would give -1.
    const struct {
        Vector3 point;
        int x, z;
    } cases[] = {{{-0.5f, 0, 0.5f}, 0, 0}, {{3.9f, 0, -5.1f}, 1, 2}, {{10, 0, -10}, 5, 5}};
    for (const auto& c : cases) {
        // Started at -1, which no case expects, so an output left unwritten would show.
        int x = -1, z = -1;
        CTacticMap::WorldToTile(c.point, x, z);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(z, c.z);
        const int* pair = CTacticMap::WorldToTile(c.point);
        EXPECT_EQ(pair[0], c.x);
    }
    // The centre is half a tile in: x = 1 * 2 + 1 = 3 and z = -(2 * 2 + 1) = -5. The height is
    // taken from the landscape at that point.
    const Vector3 centre = level.getTacticMap()->TileToWorld(1, 2);
    EXPECT_EQ(centre.x, 3);
    EXPECT_EQ(centre.z, -5);
    EXPECT_FLOAT_EQ(centre.y, level.getLandscape()->GetHeight(centre));
    EXPECT_EQ(level.getTacticMap()->getSizeX(), float(level.getLandscape()->cellColumns() * 2));
}

TEST_F(MapFilesTest, CrowsAreScatteredOverTheBoundsForTheAnimalsPlayer)
{
    LevelParts::makers().units = [] { return std::make_unique<SpawningUnits>(); };
    mapData("crows", 40, 0, 0);
    file("crows.xml", "<?xml version=\"1.0\"?><All/>");
    // A count of zero or less places nothing, and level type 3 places nothing although the
    // variable asks for five.
    const struct {
        const char* what;
        const char* count;
        int levelType;
        size_t expected;
    } cases[] = {{"five", "5", 2, 5}, {"none", "0", 2, 0}, {"negative", "-3", 2, 0}, {"editor", "5", 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        leveltest::VariableScope count(tlvars::tl_crowsCount, c.count);
        // Set before make(), so that the new level sees the type from the start.
        shell.type = c.levelType;
        SpawningUnits::placed.clear();
        SpawningUnits::owners.clear();
        CTacticLevel& level = make();
        ASSERT_TRUE(level.load("crows", nullptr));
        ASSERT_EQ(SpawningUnits::placed.size(), c.expected);
        float x0, z0, w, d;
        // The rectangle counts z upwards while the world's z is negative, so the bounds swap and
        // change sign: z0 = 10 with d = 20 would allow -30 to -10.
        level.getTacticMap()->boundsRectangle(x0, z0, w, d);
        for (const auto& [id, at] : SpawningUnits::placed) {
            EXPECT_GE(at.x, x0);
            EXPECT_LE(at.x, x0 + w);
            EXPECT_LE(at.z, -z0);
            EXPECT_GE(at.z, -(z0 + d));
        }
        // The crows are made without an owner, so the player is checked through the later
        // setSquadPlayer calls.
        for (const auto& [id, owner] : SpawningUnits::owners) EXPECT_EQ(owner, level.getAnimalsPlayerId());
    }
}

}  // namespace
