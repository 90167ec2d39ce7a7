/** @file GameParamsTest.cpp The game parameter tree: lookups, numbers, enum numbering after the file; the mission table. */
#include "app/GameParams.h"
#include "app/Missions.h"
#include "core/attr/OIPAttribute.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

/// Writes a parameter file, loads it as the game's tree, and drops the tree (and any renumbering) again.
class GameParamsFile : public ::testing::Test {
protected:
    void load(const std::string& body)
    {
        m_path = (std::filesystem::temp_directory_path() /
                  ("tarnvale_params_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml"))
                     .string();
        std::ofstream(m_path) << "<root><object name=\"GameParams\">" << body << "</object></root>";
        LoadGameParams(m_path);
    }
    void TearDown() override
    {
        UnloadGameParams();
        // Give every parameter enum its registration numbering back: no test leaves a renumbering behind.
        for (const char* name : {"ParamType", "AmmoParams", "RecoilParams", "ParamsMod"}) {
            EnumTable& table = GetEnumTable(name);
            for (int i = 0; i < table.count; ++i)
                if (*table.entries[i].value != -1) *table.entries[i].value = i;
        }
        if (!m_path.empty()) std::filesystem::remove(m_path);
    }
    std::string m_path;
};

TEST_F(GameParamsFile, LooksUpSectionsAndReadsNumbers)
{
    load("<object name=\"Tuning\"><integer name=\"Count\" value=\"12\"/><float name=\"Scale\" value=\"1.5\"/>"
         "<string name=\"Name\" value=\"rifle\"/><string name=\"Empty\" value=\"\"/></object>");
    ASSERT_TRUE(GetGameParams());
    EXPECT_EQ(GetGameParamNumber(GetGameParam("Tuning", "Count")), 12.0f);
    // A float parameter keeps its value (reading it as 0 would silently break every tuning number).
    EXPECT_EQ(GetGameParamNumber(GetGameParam("Tuning", "Scale")), 1.5f);
    EXPECT_EQ(GetGameParamNumber(GetGameParam("Tuning", "Name")), 0.0f);
    EXPECT_EQ(GetGameParamNumber(nullptr), 0.0f);
    EXPECT_STREQ(GetGameParamString(GetGameParam("Tuning", "Name")), "rifle");
    EXPECT_EQ(GetGameParamString(GetGameParam("Tuning", "Empty")), nullptr);
    EXPECT_EQ(GetGameParamString(GetGameParam("Tuning", "Count")), nullptr);

    LogCapture log;
    EXPECT_EQ(GetGameParam("Tuning", "Missing"), nullptr);
    EXPECT_EQ(GetGameParam("NoSection", "Count"), nullptr);
    EXPECT_EQ(log.count("ERROR"), 0u);  // the plain lookup is silent
    EXPECT_EQ(GetGameParamSection("Tuning.Count"), GetGameParam("Tuning", "Count"));
    EXPECT_EQ(GetGameParamSection("Tuning.Missing"), nullptr);
    EXPECT_TRUE(log.contains("Couldn't get attribute by name Tuning.Missing", "ERROR"));
}

TEST_F(GameParamsFile, MissingOrDamagedFileLeavesNoTree)
{
    const struct {
        const char* what;
        const char* body;
    } cases[] = {
        {"damaged XML", "<object name=\"Units\"><integer name=\"Speed\" value=\"1\"></object>"},
        {"unknown element type", "<object name=\"Units\"><number name=\"Speed\" value=\"1\"/></object>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        load(c.body);
        EXPECT_EQ(GetGameParams(), nullptr);
        EXPECT_EQ(log.count("ERROR"), 1u);
        const int before = ParamType::Speed;
        FillEnumFromGameParams("Units", "ParamType");
        EXPECT_EQ(ParamType::Speed, before);
    }
    LogCapture log;
    LoadGameParams("no/such/GameParams.xml");
    EXPECT_EQ(GetGameParams(), nullptr);
    EXPECT_TRUE(log.contains("no/such/GameParams.xml", "WARNING"));
}

TEST_F(GameParamsFile, FirstRecordNumbersTheEnum)
{
    // The tree keeps children in name order: Armor, Health, Speed number 0, 1, 2. The second
    // record's names do not change the numbering, and names no entry knows are skipped.
    load("<object name=\"Units\">"
         "<object name=\"a_first\"><integer name=\"Speed\" value=\"1\"/><integer name=\"Health\" value=\"1\"/>"
         "<integer name=\"Armor\" value=\"1\"/><integer name=\"NoSuchParam\" value=\"1\"/></object>"
         "<object name=\"b_second\"><integer name=\"Width\" value=\"1\"/></object></object>");
    FillEnumFromGameParams("Units", "ParamType");
    EXPECT_EQ(ParamType::Armor, 0);
    EXPECT_EQ(ParamType::Health, 1);
    EXPECT_EQ(ParamType::Speed, 3);  // "NoSuchParam" sorts before it and takes column 2
    const EnumTable& table = GetEnumTable("ParamType");
    const EnumEntry* entry = FindEnumEntry(table.begin(), table.end(), "Health", 0);
    ASSERT_NE(entry, table.end());
    EXPECT_EQ(*entry->value, 1);
    EXPECT_EQ(FindEnumEntry(table.begin(), table.end(), nullptr, 0)->name, std::string("Armor"));
    EXPECT_EQ(FindEnumEntry(table.begin(), table.end(), "health", 0), table.end());  // exact names only
}

TEST_F(GameParamsFile, ExcludedEnumValueKeepsMinusOne)
{
    load("<object name=\"Units\"><object name=\"a\"><integer name=\"Armor\" value=\"1\"/>"
         "<integer name=\"Health\" value=\"1\"/></object></object>");
    ParamType::Armor = -1;
    FillEnumFromGameParams("Units", "ParamType");
    EXPECT_EQ(ParamType::Armor, -1);
    EXPECT_EQ(ParamType::Health, 1);
    ParamType::Armor = 18;  // its registration index, for TearDown to see
}

TEST_F(GameParamsFile, MissionsAndCampaigns)
{
    load("<object name=\"Missions\">"
         "<object name=\"1_a\"><string name=\"MapName\" value=\"meadow\"/><string name=\"CampaignName\" value=\"USSR\"/>"
         "<boolean name=\"OpenByDefault\" value=\"true\"/></object>"
         "<object name=\"2_b\"><string name=\"MapName\" value=\"hill\"/><string name=\"ScriptName\" value=\"hill_s\"/></object>"
         "<object name=\"3_c\"><string name=\"MapName\" value=\"river\"/><string name=\"CampaignName\" value=\"ussr\"/></object>"
         "<object name=\"4_d\"><string name=\"MapName\" value=\"town\"/><string name=\"CampaignName\" value=\"USSR\"/></object>"
         "<object name=\"5_e\"><string name=\"MapName\" value=\"field\"/></object>"
         "</object>");
    MissionList missions;
    EXPECT_EQ(missions.getMission(0), nullptr);  // not loaded by the lookup
    ASSERT_EQ(missions.getMissions().size(), 5u);
    const Mission& first = *missions.getMission(0);
    EXPECT_EQ(first.id, "1_a");
    EXPECT_EQ(first.mapName, "meadow.mpa");
    EXPECT_EQ(first.scriptName, "meadow");  // the map name before ".mpa"
    EXPECT_TRUE(first.openByDefault);
    EXPECT_EQ(missions.getMission(1)->scriptName, "hill_s");
    EXPECT_EQ(missions.getMission(1)->campaignName, "");
    EXPECT_FALSE(missions.getMission(1)->openByDefault);

    const struct {
        int index;
        int next;
    } campaign[] = {
        {0, 3},   // "ussr" differs from "USSR" in case: another campaign
        {3, -1},  // the last of its campaign, though others follow
        {1, 4},   // stand-alone missions follow one another
        {2, -1},
        {5, -1},  // no such record
        {99, -1},
        {-7, -1},
        {-1, -1},  // no mission is being played
    };
    for (const auto& c : campaign) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(missions.getNextMissionInCampaign(c.index), c.next);
    }
    EXPECT_EQ(missions.getMission(-1), nullptr);
    EXPECT_EQ(missions.getMission(5), nullptr);
    missions.currentMission = 0;
    EXPECT_EQ(missions.getMission(-1), missions.getMission(0));
    EXPECT_EQ(missions.getNextMissionInCampaign(-1), 3);
    missions.currentMission = 40;  // stale
    EXPECT_EQ(missions.getNextMissionInCampaign(-1), -1);

    EXPECT_EQ(missions.findMissionByScript("hill_s"), missions.getMission(1));
    EXPECT_EQ(missions.findMissionByScript("Hill_s"), nullptr);
    EXPECT_EQ(missions.findMissionByScript("meadow.mpa"), nullptr);
}

TEST_F(GameParamsFile, TheCommandLinesMissionIsARowAnIdAScriptOrAPlainMapName)
{
    load("<object name=\"Missions\">"
         "<object name=\"1_a\"><string name=\"MapName\" value=\"meadow\"/></object>"
         "<object name=\"2_b\"><string name=\"MapName\" value=\"hill\"/><string name=\"ScriptName\" value=\"hill_s\"/></object>"
         "<object name=\"hill\"><string name=\"MapName\" value=\"river\"/></object>"
         "</object>");
    const struct {
        const char* text;
        int index;
        const char* map;  ///< null: the text names nothing
    } cases[] = {
        {"0", 0, "meadow.mpa"},
        {"2", 2, "river.mpa"},
        {"3", -1, nullptr},  // past the table: no map called "3" either
        {"99999999999999999999", -1, nullptr},
        {"2_b", 1, "hill.mpa"},
        {"hill", 2, "river.mpa"},     // an id before a script name
        {"hill_s.mpa", 1, "hill.mpa"},  // a script name with the map's extension
        {"meadow", 0, "meadow.mpa"},  // the script name a row without one takes from its map
        {"Field", -1, "Field.mpa"},   // a map of the folder with no row of its own
        {"My Field.mpa", -1, "My Field.mpa"},
        {"HILL_S", -1, "HILL_S.mpa"},  // names match exactly
        {"../Field", -1, nullptr},
        {"maps/Field", -1, nullptr},
        {"C:\\Field", -1, nullptr},
        {".hidden", -1, nullptr},
        {"Field\"; quit() --", -1, nullptr},
        {"", -1, nullptr},
    };
    MissionList missions;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int index = 7;
        std::string map = "stale";
        EXPECT_EQ(missions.findStartMission(c.text, index, map), c.map != nullptr);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(map, c.map ? c.map : "");
    }
}

TEST_F(GameParamsFile, MissingMissionTableIsLoggedAndRetried)
{
    MissionList missions;
    {
        LogCapture log;
        EXPECT_TRUE(missions.getMissions().empty());
        EXPECT_TRUE(log.contains("Couldn't get attribute by name Missions", "ERROR"));
    }
    load("<object name=\"Missions\"><object name=\"a\"><string name=\"MapName\" value=\"m\"/></object></object>");
    const Mission* found = missions.findMissionByScript("m");  // loads the table now that it exists
    EXPECT_EQ(missions.size(), 1u);
    EXPECT_EQ(found, missions.getMission(0));
}

}  // namespace
