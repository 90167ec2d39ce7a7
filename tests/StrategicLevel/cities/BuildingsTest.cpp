// A city's buildings: build times, what a city may build, the buildings' scripts and notices, their save.
#include "PartsFixture.h"

#include "StrategicLevel/players/economy/SLFactors.h"
#include "app/GameParams.h"
#include "core/attr/OIPAttribute.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"
#include "support/GameTexts.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// The same coefficient under every difficulty, so that no difficulty another test chose matters.
const std::string kTable =
    "<object name=\"StrategicCityBuildings\">"
    "<object name=\"Wall\"><integer name=\"buildTime\" value=\"2\"/><string name=\"Params\" value=\"what, walls\"/>"
    "<string name=\"Bonus\" value=\"built = (built or '') .. '+' .. %city% .. ':%what%'\"/>"
    "<string name=\"OnRemoveBonus\" value=\"built = (built or '') .. '-' .. %city% .. ':%what%'\"/></object>"
    "<object name=\"Residence\"/></object>"
    "<object name=\"DifficultyCoef\"><object name=\"BuildingTime\"><float name=\"OptionsDifficulty_Easy\" value=\"1.5\"/>"
    "<float name=\"OptionsDifficulty_Normal\" value=\"1.5\"/><float name=\"OptionsDifficulty_Hard\" value=\"1.5\"/></object></object>";

}  // namespace

TEST(SLBuildings, BuildTimesFollowTheOwnerTheDifficultyAndThePoliticalHook)
{
    ScriptMgr::ScriptManager scripts;
    PartsWorld w;
    ParamsTree table(kTable);
    SLBuildings gamma(w.city("Gamma"), table.root()), alpha(w.city("Alpha"), table.root());
    EXPECT_EQ(gamma.getBuildTime("Wall"), 14);  // 2 weeks, a computer player: no difficulty
    EXPECT_EQ(alpha.getBuildTime("Wall"), 21);  // the local player: × 1.5
    EXPECT_EQ(gamma.getBuildTime("Residence"), 7);  // one week when the table gives none
    EXPECT_EQ(gamma.getBuildTime("Castle"), 0);
    w.player(1).getFactors().add(ftBuildingsProdTime, -0.1f);
    EXPECT_EQ(gamma.getBuildTime("Wall"), 12);  // 12.6, truncated
    ASSERT_EQ(scripts.doString("function sl_special_political_get_production_time_dfactor(city) return 0.5 end"), 0);
    EXPECT_EQ(gamma.getBuildTime("Wall"), 19);  // (1 − 0.1 + 0.5) × 14 = 19.6
}

TEST(SLBuildings, RunTheirScriptsTellThePlayerAndKeepTheirOrderInASave)
{
    ScriptMgr::ScriptManager scripts;
    PartsWorld w;
    ParamsTree table(kTable);
    SLBuildings gamma(w.city("Gamma"), table.root()), alpha(w.city("Alpha"), table.root());
    // What a city may build: its start entry's disabled list; political houses only the owner's system's.
    EXPECT_FALSE(gamma.canBuild("Wall"));
    EXPECT_TRUE(alpha.canBuild("Wall"));
    EXPECT_TRUE(gamma.canBuild("PoliticalHouse_NeutralFaction"));  // no system yet: the neutrals'
    EXPECT_FALSE(gamma.canBuild("PoliticalHouse_Democracy"));

    gamma.addBuilding("Wall", true);
    gamma.removeBuilding("Castle");  // not built: nothing runs
    gamma.removeBuilding("Wall");
    EXPECT_EQ(scripts.getGlobal("built").getString(), "+Gamma:walls-Gamma:walls");
    // A computer player's building is nobody's news; the local player's is; a new capital is everyone's.
    EXPECT_FALSE(w.gui.record.has("postGameMessage 5 IDS_OnBuildingDone"));
    alpha.addBuilding("Wall", true);
    EXPECT_TRUE(w.gui.record.has("postGameMessage 5 IDS_OnBuildingDone city="));
    gamma.addBuilding("Residence", true);
    EXPECT_TRUE(w.gui.record.has("postGameMessage 8 IDS_MSG_OnSetCapital"));

    for (int i = 0; i < 11; ++i) alpha.addBuilding("Extra" + std::to_string(i), false);
    const AttrHolder save = AttrHolder::createObject("City");
    alpha.store(save);
    SLBuildings reread(w.city("Alpha"), table.root());
    ASSERT_TRUE(reread.load(save));
    EXPECT_EQ(reread.getBuilt(), alpha.getBuilt());
    EXPECT_EQ(reread.getBuilt()[11], "Extra10");  // "10" after "9", not after "1"
    const AttrHolder empty = AttrHolder::createObject("City");
    SLBuildings none(w.city("Beta"), table.root());
    none.store(empty);
    EXPECT_EQ(empty.getAttributeCount(), 0);
}

TEST(SLBuildings, TheGamesBuildingsTableHoldsTogetherAndItsScriptsRun)
{
    LoadGameParams(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/GameParams.xml");
    const OIP::IAttribute* table = slparams::child(GetGameParams(), "StrategicCityBuildings");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(slparams::child(table, "Residence"), nullptr);
    // Every building named as needed or dependent is a building of the table.
    for (uint32_t i = 0; i < table->childCount(); ++i) {
        const OIP::IAttribute* entry = table->childAt(i);
        for (const char* key : {"needToBuild", "discoverForBuild"})
            for (const std::string& name : SplitString(slparams::getString(entry, key), " "))
                if (!name.empty()) {
                    EXPECT_NE(slparams::child(table, name), nullptr) << entry->name().c_str() << " names " << name;
                }
    }

    ScriptMgr::ScriptManager scripts;
    CityWorld world({{"Alpha", "A", 1000, 0, 0}});
    SLBuildings buildings(world.city("Alpha"), GetGameParams());
    const float before = world.city("Alpha").getFactors().BonusIndustry;
    LogCapture log;
    buildings.addBuilding("Factory", false);
    EXPECT_FLOAT_EQ(world.city("Alpha").getFactors().BonusIndustry, before + 10);
    buildings.removeBuilding("Factory");
    EXPECT_FLOAT_EQ(world.city("Alpha").getFactors().BonusIndustry, before);
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
}

// The city's buildings and squads are named in the player's words: the build panel's hint showed "IDS_Barracks" as
// the building's name and again as its description, and the army lists "IDS_officer", "IDS_gunner", "IDS_cavalry".
TEST(SLBuildings, EveryBuildingAndSquadOfTheGameHasItsWords)
{
    LoadGameParams(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/GameParams.xml");
    testsupport::GameTexts texts;
    ASSERT_TRUE(texts.loaded);
    const OIP::IAttribute* buildings = slparams::child(GetGameParams(), "StrategicCityBuildings");
    ASSERT_NE(buildings, nullptr);
    for (uint32_t i = 0; i < buildings->childCount(); ++i) {
        const std::string key = std::string("IDS_") + buildings->childAt(i)->name().c_str();
        EXPECT_NE(GetRecordTitle(key), StringToWString(key)) << key << " has no name";
        EXPECT_NE(GetRecordText(key), StringToWString(key)) << key << " has no description";
    }
    // A squad's name is its template's up to the nation ("gunner_ussr": "IDS_gunner").
    const OIP::IAttribute* units = slparams::child(GetGameParams(), "Units");
    ASSERT_NE(units, nullptr);
    int squads = 0;
    for (uint32_t i = 0; i < units->childCount(); ++i) {
        const std::string name = units->childAt(i)->name().c_str();
        const size_t cut = name.rfind('_');
        if (cut == std::string::npos || (name.substr(cut) != "_ussr" && name.substr(cut) != "_allies")) continue;
        ++squads;
        const std::string key = "IDS_" + name.substr(0, cut);
        EXPECT_NE(GetString(key), StringToWString(key)) << key << " has no name";
    }
    EXPECT_GT(squads, 0);
}
