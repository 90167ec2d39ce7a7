/** @file GameSaveTest.cpp Game saves: the container's checks, a running battle saved and loaded back, damaged saves refused. */
#include <gtest/gtest.h>

#include <filesystem>

#include <zlib.h>

#include "LevelTestSupport.h"
#include "app/GameParams.h"
#include "core/text/StringTable.h"
#include "support/LogCapture.h"
#include "tacticlevel/level/GameSave.h"
#include "tacticlevel/level/TLPlayer.h"

namespace {

using leveltest::LevelFixture;

// The characters alone, with no closing zero.
std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

void putCrc(std::vector<uint8_t>& file)
{
    // Recomputes the whole-file checksum after a deliberate change, so only that change is refused.
    std::vector<gamesave::Section> none;
    // The last four bytes hold the checksum and are left out of it. The file must have at least
    // those four, or the size wraps round.
    const uint32_t crc = uint32_t(crc32(0L, file.data(), uInt(file.size() - 4)));
    // Low byte first: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) file[file.size() - 4 + size_t(i)] = uint8_t(crc >> (8 * i));
}

TEST(GameSaveContainer, ReadsWhatItWroteAndRefusesEveryDamage)
{
    // The empty section is there to show that a section without bytes is kept and not dropped.
    const std::vector<gamesave::Section> sections = {{"level", bytes("<a/>")}, {"map", bytes(std::string(100, 'm'))}, {"empty", {}}};
    const std::vector<uint8_t> file = gamesave::write(sections);
    std::vector<gamesave::Section> read;
    std::string reason;
    ASSERT_TRUE(gamesave::read(file.data(), file.size(), read, reason)) << reason;
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].name, "map");
    EXPECT_EQ(read[1].bytes, sections[1].bytes);
    EXPECT_TRUE(read[2].bytes.empty());
    ASSERT_NE(gamesave::find(read, "level"), nullptr);
    EXPECT_EQ(gamesave::find(read, "nothing"), nullptr);

    // Works on a copy, so each damage starts from the whole file.
    auto flipped = [&](size_t at) {
        std::vector<uint8_t> f = file;
        f[at] ^= 0x10;
        return f;
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(file.begin(), file.end() - long(n)); };
    std::vector<uint8_t> version = file;
    // Byte 4 belongs to the format version: a 2 there is reported as "format version 2". Without
    // the new checksum the reader would stop at the checksum and the version would go untested.
    version[4] = 2;
    putCrc(version);
    std::vector<uint8_t> manySections = file;
    // Byte 8 belongs to the count of sections, and 200 is more than the reader accepts.
    manySections[8] = 200;
    putCrc(manySections);
    // Offset 60 falls in the bytes of "map". The whole-file checksum is made right again, so it is
    // the section's own check that has to find the flipped bit.
    std::vector<uint8_t> sectionDamage = flipped(60);
    putCrc(sectionDamage);
    // The reasons also show the order of the checks: bytes that do not begin like a save are
    // called no game save before a checksum is looked at, while a real save cut by one byte fails
    // on the checksum.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "is no game save"},
        {"foreign", bytes("<?xml version=\"1.0\"?><All/> and more bytes"), "is no game save"},
        {"one bit", flipped(40), "checksum"},
        {"cut short", cut(1), "checksum"},
        {"newer format", version, "format version 2"},
        {"too many sections", manySections, "sections"},
        {"damaged section", sectionDamage, "damaged section \"map\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(gamesave::read(c.bytes.data(), c.bytes.size(), read, reason));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        // At the first case this still holds the three sections read above, so a refused read must
        // empty the list and not just leave it alone.
        EXPECT_TRUE(read.empty());
    }
}

/** Timers that keep one named timer and save it. */
struct KeptTimers : LevelTimersPart {
    std::string name;
    float left = 0;
    // A name it does not keep has no time left, the same answer as for a timer that has ended.
    float remaining(const std::string& n) const override { return n == name ? left : 0.0f; }
    void save(const AttrHolder& node) const override
    {
        node.getStringAttribute("Name", true)->setValue(name);
        node.getFloatAttribute("Left", true)->setValue(left);
    }
    bool load(const AttrHolder& node) override
    {
        name = Attr::getStringValue(node.getStringAttribute("Name", false), "");
        // Asked for with false, a missing attribute may come back as null, so a save without
        // "Left" loads as no time left. Missing values do not make the load fail.
        const Attr::FloatPtr f = node.getFloatAttribute("Left", false);
        left = f ? float(f->getValue()) : 0.0f;
        return true;
    }
};

/** The working folder changed for a scope and back. */
struct WorkingFolder {
    // Initialised before the constructor's body runs, so it holds the folder from before the
    // change.
    std::filesystem::path previous = std::filesystem::current_path();
    explicit WorkingFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
    ~WorkingFolder() { std::filesystem::current_path(previous); }
    // A copy would set the folder back a second time, at the end of its own scope.
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
};

struct GameSaveTest : ::testing::Test, LevelFixture {
    GameSaveTest()
    {
        // Set before a level is made, because timers() relies on the level's part being a
        // KeptTimers.
        LevelParts::makers().timers = [] { return std::make_unique<KeptTimers>(); };
        mapData("field", 24, 5, 2);
        file("field.xml", R"(<?xml version="1.0"?><All><HousesManager><House><Name value="barn"/></House></HousesManager></All>)");
        // Two players, the local one with id 0, and one squad that belongs to player 1. The
        // damaged saves further down replace these very values, so a change here can leave their
        // patterns without a match.
        file("field.units", R"(<?xml version="1.0"?><root><object name="Root"><object name="Players">
            <integer name="MyPlayerId" value="0"/>
            <object name="Player0"><integer name="Saved" value="-1"/><integer name="Id" value="0"/>
              <string name="Nation" value="Ostland"/><string name="ArrangeType" value="defend"/></object>
            <object name="Player1"><integer name="Saved" value="-1"/><integer name="Id" value="1"/>
              <string name="Nation" value="Westmark"/><string name="ArrangeType" value="attack"/></object></object>
            <object name="Squads"><object name="SquadRiflemen_1"><integer name="Saved" value="3"/>
              <string name="NameId" value="Riflemen"/><integer name="PlayerId" value="1"/></object></object>
            </object></root>)");
    }
    ~GameSaveTest() override
    {
        // The level goes before the makers return to their defaults, so that later tests do not
        // get KeptTimers.
        level.reset();
        LevelParts::makers() = LevelParts::Makers();
    }
    // Looks the part up anew at each call, so no reference is held while a load may be changing
    // the level. The cast is valid only for a level made with this fixture's maker.
    KeptTimers& timers() { return static_cast<KeptTimers&>(*level->getParts().timers); }

    /// What a battle's running state is, field by field.
    struct Snapshot {
        int state, players, local, animals, squads, houses;
        size_t trees, miscs;
        float startTimer;
        bool setUp;
        std::string timerPanel, timerName, nation1, arrange1;
        float timerLeft;
        Vector3 eye;
        Quaternion orientation;
        float distance;
        // Compares each field, the floats exactly. That suits a battle that must not have been
        // touched; a battle loaded back is compared field by field, with some room for the camera.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot()
    {
        CTacticLevel& l = *level;
        const TLPlayer* second = l.getTLPlayer(1);
        // The values are matched to Snapshot's fields by position, so a new field must go into
        // both in the same place. With player 1 removed his two strings are empty, which lets a
        // snapshot be taken then too.
        return {l.getState(),
                l.getLivePlayerCount(),
                l.getMyPlayerId(),
                l.getAnimalsPlayerId(),
                l.getParts().units->squadCount(-1),
                l.getParts().houses->houseCount(),
                l.getParts().trees->treeCount(),
                l.getParts().miscs->objectCount(),
                l.getStartTimer(),
                l.isStartSetUp(),
                l.getTimerPanelTimer(),
                timers().name,
                second ? second->getNation() : "",
                second ? second->getArrangeType() : "",
                timers().left,
                l.getCamera()->getPosition(),
                l.getCamera()->getOrientation(),
                l.getCamera()->distance};
    }
    /// A battle a little under way: three steps, a timer panel, the camera moved.
    void runABit()
    {
        CTacticLevel& l = make("field.mpa");
        // An ASSERT that fails here leaves this helper, not the test that called it.
        ASSERT_TRUE(l.loadMap("field.mpa"));
        l.afterLoad();
        // The start timer reaches 0.3, short of the set-up, so the save is of a battle whose
        // set-up is still to come.
        for (int i = 0; i < 3; ++i) l.update(0.1f);
        timers().name = "countdown";
        // Put straight into the part. 42.5 is exact in binary, so it can be compared for equality
        // after the load.
        timers().left = 42.5f;
        l.setTimerPanelTimer("countdown");
        l.getCamera()->lookFrom(Vector3(40, 380, -20), Vector3(30, 300, -40), Vector3(0, 1, 0), true);
    }
};

TEST_F(GameSaveTest, ASavedBattleLoadsBackFieldByField)
{
    runABit();
    const Snapshot saved = snapshot();
    // One more than the two players that field.units lists.
    EXPECT_EQ(saved.players, 3);
    EXPECT_EQ(saved.squads, 1);
    EXPECT_NEAR(saved.startTimer, 0.3f, 1e-5);
    ASSERT_TRUE(level->saveGame(dir / "battle.sav", nullptr));
    // The save is written under this name first, and nothing of it may be left once the save is
    // done.
    EXPECT_FALSE(plat::fileExists(dir / "battle.sav.tmp"));

    // The battle goes on and changes...
    for (int i = 0; i < 6; ++i) level->update(0.1f);
    // From here on each line changes something the snapshot holds: the players, the panel, the
    // timer, the state and the camera.
    level->removePlayer(1);
    level->setTimerPanelTimer("");
    timers() = KeptTimers();
    level->setState(3);
    level->getCamera()->lookFrom(Vector3(10, 320, -10), Vector3(0, 300, 0), Vector3(0, 1, 0), true);
    // If nothing had changed, a load that did nothing would pass the checks below.
    EXPECT_NE(snapshot(), saved);

    // ...and the save brings it back as it was.
    std::wstring error;
    ASSERT_TRUE(level->loadGame(dir / "battle.sav", &error));
    EXPECT_TRUE(error.empty());
    const Snapshot loaded = snapshot();
    // Compared one by one, not as a whole snapshot, so that a failure names its field and the
    // camera may differ by rounding.
    EXPECT_EQ(loaded.state, saved.state);
    EXPECT_EQ(loaded.players, saved.players);
    EXPECT_EQ(loaded.local, saved.local);
    EXPECT_EQ(loaded.animals, saved.animals);
    EXPECT_EQ(loaded.squads, saved.squads);
    EXPECT_EQ(loaded.houses, saved.houses);
    EXPECT_EQ(loaded.trees, saved.trees);
    EXPECT_EQ(loaded.miscs, saved.miscs);
    EXPECT_EQ(loaded.startTimer, saved.startTimer);
    EXPECT_EQ(loaded.setUp, saved.setUp);
    EXPECT_EQ(loaded.timerPanel, saved.timerPanel);
    EXPECT_EQ(loaded.timerName, saved.timerName);
    EXPECT_EQ(loaded.timerLeft, saved.timerLeft);
    EXPECT_EQ(loaded.nation1, "Westmark");
    EXPECT_EQ(loaded.arrange1, "attack");
    EXPECT_NEAR((loaded.eye - saved.eye).length(), 0, 1e-3);
    // For two unit quaternions the product is 1 when they are equal. The same rotation with its
    // signs turned would give -1 and fail.
    EXPECT_NEAR(loaded.orientation.dot(saved.orientation), 1, 1e-5);
    EXPECT_NEAR(loaded.distance, saved.distance, 1e-4);
    EXPECT_EQ(level->getLevelName(), "field.mpa");
    // The set-up comes at the same step as in a battle that was never saved.
    auto stepsToSetUp = [this] {
        int n = 0;
        while (!level->isStartSetUp() && n < 100) level->update(0.1f), ++n;
        return n;
    };
    // Counted on the loaded battle. runABit() then makes a new level, and the same lambda counts
    // on that one, because it reads level through the fixture at each call.
    const int afterLoad = stepsToSetUp();
    runABit();
    EXPECT_EQ(stepsToSetUp(), afterLoad);
    // More than one step shows that the set-up was still pending after the load; two counts of
    // zero would also be equal.
    EXPECT_GT(afterLoad, 1);
}

TEST_F(GameSaveTest, ADamagedOrForeignSaveIsRefusedAndTheBattleAndTheOldSaveStayAsTheyWere)
{
    runABit();
    const std::string good = dir / "good.sav";
    ASSERT_TRUE(level->saveGame(good, nullptr));
    const std::vector<uint8_t> saved = leveltest::readBytes(good);
    std::vector<uint8_t> flipped = saved;
    // One bit in the middle of the file, away from the mark at its start.
    flipped[flipped.size() / 2] ^= 1;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"one bit", flipped},
        {"cut short", std::vector<uint8_t>(saved.begin(), saved.begin() + long(saved.size() / 3))},
        {"map data", leveltest::readBytes(dir / "field.mpa")},
        {"nothing", {}},
    };
    // One step past the save: the start timer is now about 0.4 and the save holds 0.3. A refused
    // load that had already taken over part of the save would show in the snapshot.
    level->update(0.1f);
    const Snapshot before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        leveltest::writeBytes(dir / "bad.sav", c.bytes);
        LogCapture log;
        std::wstring error;
        EXPECT_FALSE(level->loadGame(dir / "bad.sav", &error));
        EXPECT_FALSE(error.empty());
        // The log names the file in quotes, while the player's message goes into error.
        EXPECT_TRUE(log.contains("\"" + (dir / "bad.sav") + "\"", "ERROR"));
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(level->isFinished());
    }
    // The message is optional: a null pointer must be accepted on failure too.
    EXPECT_FALSE(level->loadGame(dir / "missing.sav", nullptr));

    // Whole files whose records hold what no battle writes: refused as damaged, the battle untouched.
    std::vector<gamesave::Section> sections;
    std::string reason;
    ASSERT_TRUE(gamesave::read(saved.data(), saved.size(), sections, reason)) << reason;
    using Edits = std::vector<std::pair<std::string, std::string>>;
    // Replaces text in one section of the good save and writes the container again.
    // gamesave::write makes the checksums fit the new bytes, so the load gets past them and has to
    // refuse the record itself.
    auto editedAll = [&](const char* sectionName, const Edits& edits) {
        std::vector<gamesave::Section> copy = sections;
        for (gamesave::Section& section : copy) {
            if (section.name != sectionName) continue;
            std::string text(section.bytes.begin(), section.bytes.end());
            for (const auto& [from, to] : edits) {
                // Finds the first match only, in the text as the edits before it left it. A
                // pattern that is not found fails the test, since otherwise an unchanged save
                // would be tried under the case's name.
                const size_t at = text.find(from);
                EXPECT_NE(at, std::string::npos) << from;
                if (at != std::string::npos) text.replace(at, from.size(), to);
            }
            section.bytes.assign(text.begin(), text.end());
        }
        return gamesave::write(copy);
    };
    auto edited = [&](const char* sectionName, const std::string& from, const std::string& to) {
        return editedAll(sectionName, {{from, to}});
    };
    // Each entry changes what a sound save holds into something the level must refuse, and mention
    // is the part of the log line that tells which check did it. The man's position 1e39 is beyond
    // the largest float, about 3.4e38, so it cannot be read as a finite number. Where the map and
    // the table are renamed alike, the names agree and it is the missing script that gives the
    // save away.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* mention;
    } fields[] = {
        {"an unknown state", edited("level", "name=\"State\" value=\"2\"", "name=\"State\" value=\"99\""), "level state 99"},
        {"unknown script marks", edited("level", "name=\"ScriptFlags\" value=\"0\"", "name=\"ScriptFlags\" value=\"256\""), "script marks"},
        {"a local player it lists not", edited("level", "name=\"MyPlayerId\" value=\"0\"", "name=\"MyPlayerId\" value=\"7\""), "local player 7"},
        {"a mission table that is code", edited("level", "name=\"MissionTable\" value=\"\"", "name=\"MissionTable\" value=\"os.exit()\""),
         "mission table"},
        {"a mission table that is another global", edited("level", "name=\"MissionTable\" value=\"\"", "name=\"MissionTable\" value=\"os\""),
         "mission table \"os\", which is not the mission of its map \"field\""},
        {"a mission table of another map", edited("level", "name=\"MissionTable\" value=\"\"", "name=\"MissionTable\" value=\"fields\""),
         "mission table \"fields\""},
        // The map loaded is the save's own map data under the name the save gives it, which has no mission.
        {"a map and its mission table renamed alike after a global",
         editedAll("level", {{"name=\"BaseName\" value=\"field\"", "name=\"BaseName\" value=\"string\""},
                             {"name=\"MissionTable\" value=\"\"", "name=\"MissionTable\" value=\"string\""},
                             {"name=\"ScriptFlags\" value=\"0\"", "name=\"ScriptFlags\" value=\"3\""}}),
         "names the mission table \"string\", but its map \"string\" has no mission script \"Data\\Missions\\string.lua\""},
        {"a mission of its map loaded, which has no mission",
         editedAll("level", {{"name=\"MissionTable\" value=\"\"", "name=\"MissionTable\" value=\"field\""},
                             {"name=\"ScriptFlags\" value=\"0\"", "name=\"ScriptFlags\" value=\"7\""}}),
         "has no mission script"},
        {"a squad of no player", edited("units", "name=\"PlayerId\" value=\"1\"", "name=\"PlayerId\" value=\"9\""), "of no player"},
        {"a man at no place", edited("units", "name=\"NameId\" value=\"Riflemen\" />",
                                      "name=\"NameId\" value=\"Riflemen\" /><object name=\"Units\"><object name=\"UnitA\">"
                                      "<string name=\"Pos\" value=\"1e39 ,0 ,0\" /></object></object>"),
         "with the man \"UnitA\" at a position that is not a number"},
        {"a squad of an unknown kind", edited("units", "name=\"NameId\" value=\"Riflemen\"", "name=\"NameId\" value=\"Dragoons\""),
         "of the unknown kind \"Dragoons\""},
    };
    // The game's parameters know the battle's riflemen (and nothing else).
    file("params.xml", R"(<?xml version="1.0"?><root><object name="GameParams"><object name="Units">
        <object name="Riflemen"><string name="SMU" value="Data\Units\riflemen.xml"/></object></object></object></root>)");
    LoadGameParams(dir / "params.xml");
    // Without the parameters there would be no list of kinds to hold "Dragoons" against, and that
    // case would test nothing.
    ASSERT_TRUE(GetGameParam("Units", "Riflemen"));
    // Mission scripts are read from the working folder: the test's own, which has none yet.
    const WorkingFolder here(dir.path);
    for (const auto& c : fields) {
        SCOPED_TRACE(c.what);
        leveltest::writeBytes(dir / "bad.sav", c.bytes);
        LogCapture log;
        std::wstring error;
        EXPECT_FALSE(level->loadGame(dir / "bad.sav", &error));
        // The player sees the same message for each of these; the particular reason goes to the
        // log.
        EXPECT_EQ(error, GetString("IDS_SAVE_DAMAGED"));
        EXPECT_TRUE(log.contains(c.mention, "ERROR")) << log.text();
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(level->isFinished());
    }
    // The parameters are shared by the whole program. The loads that follow must succeed without
    // them, so the kind of a squad is not refused when no parameters are loaded.
    UnloadGameParams();

    // A save that cannot be written leaves the old file whole and loadable.
    std::filesystem::create_directory(dir / "good.sav.tmp");
    {
        // A directory now stands under the temporary name, so the save cannot open its file there
        // and fails before it touches good.sav.
        LogCapture log;
        EXPECT_FALSE(level->saveGame(good, nullptr));
        EXPECT_TRUE(log.contains("cannot write", "ERROR"));
    }
    EXPECT_EQ(leveltest::readBytes(good), saved);
    std::filesystem::remove(dir / "good.sav.tmp");
    EXPECT_TRUE(level->loadGame(good, nullptr));
    // Comes from the save: the refused saves before it left no trace in the level or in the file.
    EXPECT_EQ(level->getTimerPanelTimer(), "countdown");

    // The table the level gives a mission is its map's: a save of a battle with its mission loads.
    // Before the map has a mission script, a battle on it tried its mission and saved the table's name: the save
    // loads with no table to call, under whatever name the save gives the map.
    const std::vector<uint8_t> renamed =
        editedAll("level", {{"name=\"BaseName\" value=\"field\"", "name=\"BaseName\" value=\"string\""},
                            {"name=\"MissionTable\" value=\"\"", "name=\"MissionTable\" value=\"string\""},
                            {"name=\"ScriptFlags\" value=\"0\"", "name=\"ScriptFlags\" value=\"1\""}});
    // The script marks make the difference. With marks 3 or 7 a table without a script was refused
    // above; with mark 1 the battle had merely tried its mission, so the save loads and the
    // table's name is emptied.
    const std::vector<uint8_t> tried = editedAll("level", {{"name=\"MissionTable\" value=\"\"", "name=\"MissionTable\" value=\"field\""},
                                                           {"name=\"ScriptFlags\" value=\"0\"", "name=\"ScriptFlags\" value=\"1\""}});
    for (const std::vector<uint8_t>* bytes : {&renamed, &tried}) {
        leveltest::writeBytes(dir / "tried.sav", *bytes);
        ASSERT_TRUE(level->loadGame(dir / "tried.sav", nullptr));
        EXPECT_EQ(level->missionTableName, "");
    }
    // Its mission's script there, the table is the map's mission.
    std::filesystem::create_directories(std::filesystem::path(dir.path) / "Data" / "Missions");
    // The name follows the map's: map "field" has its mission in Data/Missions/field.lua, looked
    // for from the working folder, and the script defines a table called "field".
    leveltest::writeText(dir / "Data/Missions/field.lua", "field = {}\n");
    // The script marks stay at 0 here, so the table's name is accepted because it is the map's own
    // and its script exists.
    leveltest::writeBytes(dir / "mission.sav", edited("level", "name=\"MissionTable\" value=\"\"", "name=\"MissionTable\" value=\"field\""));
    EXPECT_TRUE(level->loadGame(dir / "mission.sav", nullptr));
    EXPECT_EQ(level->missionTableName, "field");
    // The same bytes that loaded with an empty table name before. The script file is the one thing
    // that has changed, and now the name is kept.
    leveltest::writeBytes(dir / "mission.sav", tried);
    EXPECT_TRUE(level->loadGame(dir / "mission.sav", nullptr));
    EXPECT_EQ(level->missionTableName, "field");
}

}  // namespace
