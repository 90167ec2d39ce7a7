// Squad templates in a campaign: production time in a city, templates by name, unions from XML, the armies a list
// names, armies that go with their persons, and the campaign's nations building from the battles' rows.
#include "ArmiesWorld.h"
#include "StrategicLevel/armies/SLArmySC.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/attr/OIPLoader.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <sstream>

namespace {

/// Two cities of Alba with the production speeds the test gives them.
class FactoryCities : public LineOfCities {
public:
    FactoryCities() : LineOfCities({0, 0}) {}
    bool getCityFactor(int cityId, const std::string& key, float& value) const override
    {
        // Any other factor, or a city outside the two, is refused and value is left as it was.
        if (key != "ProductionSpeed" || cityId < 0 || cityId >= getCityCount()) return false;
        value = speeds[size_t(cityId)];
        return true;
    }
    float speeds[2] = {100.0f, 100.0f};
};

}  // namespace

// The parts add up before they scale the days: 4 × (1 + speed shortfall + owner's factor +
// script's part). At speed 50 the shortfall is 0.5, giving 6; with the owner's 0.5 it is 4 × 2 =
// 8, where multiplying 1.5 by 1.5 would give 9. A script part of 0.75 makes 4 × 1.75 = 7.
TEST(GetSquadProductionTime, ScalesTheTemplatesDaysByTheCitysSpeedTheOwnersFactorAndTheScript)
{
    ScriptMgr::ScriptManager scripts;
    FactoryCities cities;
    ArmiesWorld world;
    const SLSquadParams& tanks = *world.squads().getSquadParams("alba_tanks");  // 4 days
    SLPlayer& alba = *world.players->getPlayer(0);
    const struct {
        const char* what;
        float speed;
        float ownerFactor;
        const char* script;
        int city;
        int days;
    } rows[] = {
        {"the normal speed", 100.0f, 0.0f, "", 0, 4},
        {"half the speed again", 50.0f, 0.0f, "", 0, 6},
        {"the owner's slower production", 50.0f, 0.5f, "", 0, 8},
        {"the script's part", 100.0f, 0.0f, "function sl_special_political_get_production_time_dfactor(c) return 0.75 end", 0, 7},
        {"a failing script adds nothing", 100.0f, 0.0f, "function sl_special_political_get_production_time_dfactor(c) error('x') end", 0, 4},
        {"a city the cities do not know", 20.0f, 0.0f, "", 9, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        LogCapture log;
        // The script manager outlives the rows, so a function defined by one row would still count
        // in the next.
        scripts.doString("sl_special_political_get_production_time_dfactor = nil");
        if (*row.script) {
            ASSERT_EQ(scripts.doString(row.script), 0);
        }
        // Only city 0 gets the row's speed. The row asking for city 9 therefore meets a city
        // without a speed, and its 20 has no part in the 4 days.
        cities.speeds[0] = row.speed;
        alba.getFactors().values[ftSquadsProdTime] = row.ownerFactor;
        EXPECT_EQ(GetSquadProductionTime(tanks, row.city), row.days);
    }
}

TEST(SLSquadParams, ATemplateByNameIsReadFromTheUnitsRowsOnly)
{
    // A node of the same name elsewhere in the tree is some other table's.
    ArmiesWorld world("<object name=\"alba_tanks\"><integer name=\"SquadSize\" value=\"99\"/></object>");
    // The extra object is a sibling of Units with size 99; the 2 expected here comes from the row
    // inside Units.
    const SLSquadParams tanks("alba_tanks", world.params.root());
    EXPECT_EQ(tanks.SquadSize, 2);
    EXPECT_EQ(tanks.TableType, "tank");
    // No tree is given here, and the row is still found, through the campaign that is running, so
    // the world has to be alive.
    const SLSquadParams byManager("alba_bombers", nullptr);
    EXPECT_EQ(byManager.SLType, "air_bomber");
    // A name without a row still gives an object: the name is kept, the base name loses its last
    // underscore part, and the size of -1 shows that no row was read.
    const SLSquadParams missing("ghost_guns", world.params.root());
    EXPECT_EQ(missing.name, "ghost_guns");
    EXPECT_EQ(missing.baseName, "ghost");
    EXPECT_EQ(missing.SquadSize, -1);
}

// Reading succeeds only with a Name_ID that has a value. A false result does not mean an untouched
// object: the second row fails and still fills in the nation.
TEST(SLUnionInfo, ReadsTheValuesOfItsElementsLowerCased)
{
    const struct {
        const char* xml;
        bool read;
        const char* id;
        const char* nation;
    } rows[] = {
        {"<Union><Name_ID value=\"Alba_Rifles\"/><VisibleName value=\"IDS_RIFLES\"/><Nation value=\"Alba\"/></Union>", true, "alba_rifles", "alba"},
        {"<Union><Nation value=\"Alba\"/></Union>", false, "", "alba"},
        {"<Union><Name_ID/></Union>", false, "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        TiXmlDocument doc;
        doc.Parse(row.xml);
        SLUnionInfo info;
        EXPECT_EQ(info.readFromXml(doc.RootElement()), row.read);
        EXPECT_EQ(info.Name_ID, row.id);
        EXPECT_EQ(info.Nation, row.nation);
    }
    SLUnionInfo none;
    EXPECT_FALSE(none.readFromXml(nullptr));
}

TEST(SLArmySquads, NamesEachArmyWithSquadsOfTheGroupOnce)
{
    LineOfCities cities({0, 0, 0});
    ArmiesWorld world;
    SLArmy& a = *world.armies->findArmy(SLArmyRef::garrison(0), true);
    SLArmy& b = *world.armies->findArmy(SLArmyRef::garrison(1), true);
    SLArmy& c = *world.armies->findArmy(SLArmyRef::garrison(2), true);
    a.createSquad("alba_rifles_1");
    a.createSquad("alba_bombers");
    b.createSquad("alba_tanks");
    c.createSquad("alba_bombers");
    SLArmySquads together;
    together.addAll(a.getSquads());
    together.addAll(b.getSquads());
    together.addAll(c.getSquads());
    // The vector starts with c in it to show that collectArmies replaces the contents instead of
    // adding to them: group 1 gives a and b alone.
    std::vector<SLArmy*> out{&c};
    together.collectArmies(1, out);
    EXPECT_EQ(out, (std::vector<SLArmy*>{&a, &b}));
    together.collectArmies(2, out);
    EXPECT_EQ(out, (std::vector<SLArmy*>{&a, &c}));
    // Group 0 sets no limit: all three armies are named, and a only once although two of its
    // squads are in the list.
    together.collectArmies(0, out);
    EXPECT_EQ(out.size(), 3u);
    // The list is emptied ahead of its own end and the world's, whose armies hold the same squads.
    together.clear();
}

TEST(SLArmiesManager, APersonsArmyGoesWhenThePersonLeavesTheGameOrDies)
{
    ScriptMgr::ScriptManager scripts;
    LineOfCities cities({0});
    ArmiesWorld world("<object name=\"StrategicPerson\"><object name=\"Hale\"><integer name=\"Key\" value=\"3\"/></object>"
                      "<object name=\"Moss\"><integer name=\"Key\" value=\"4\"/></object></object>");
    SLPersonManager persons(world.params.root());
    // Hale leaves by removeFromGame and Moss by setPersonDead; both ways must take the army along.
    for (const char* key : {"Hale", "Moss"}) {
        SCOPED_TRACE(key);
        SLPerson& person = *persons.getPersonByName(key);
        person.setPlayer(world.players->getPlayer(0));
        SLArmy* army = world.armies->findArmy(SLArmyRef::person(person.getId()), true);
        ASSERT_NE(army, nullptr);
        army->createSquad("alba_rifles_1");
        // The script keeps this object beyond the army's life. Once the army is gone, the object
        // has to answer as an empty army with no squads and not reach for the destroyed one.
        scripts.getGlobals().setObject("army", SLArmySC::getInstance()->objectOf(army));
        if (std::string(key) == "Hale") {
            person.removeFromGame();
        } else {
            person.setPersonDead();
        }
        EXPECT_FALSE(world.armies->hasArmy(SLArmyRef::person(person.getId())));
        ASSERT_EQ(scripts.doString("left = { army:is_empty(), army:get_count_squads() }"), 0);
        EXPECT_TRUE(scripts.getGlobal("left").getByIndex(1).getBoolean());
        EXPECT_EQ(scripts.getGlobal("left").getByIndex(2).getNumber(), 0);
    }
    // A dead person raises none again.
    LogCapture log;
    EXPECT_EQ(world.armies->findArmy(SLArmyRef::person(4), true), nullptr);
}

TEST(SLSquadManager, EveryNationOfTheFirstCampaignBuildsSquadsFromTheBattlesRows)
{
    std::ifstream file(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/GameParams.xml", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string xml = text.str();
    OIP::BlockPool pool;
    std::string error;
    OIP::CompoundAttribute* root = OIP::loadAttributeTree(xml.data(), uint32_t(xml.size()), pool, &error);
    ASSERT_NE(root, nullptr) << error;
    const OIP::IAttribute* params = root;  // the tree of the file's "GameParams"
    ASSERT_NE(params, nullptr);
    {
        // The inner block ends the managers before the tree they were built from is destroyed
        // below.
        SLNullRelations relations;
        SLRelationsFace::install(&relations);
        SLPlayersManager players("_Northmark", params);
        SLArmiesManager armies(params);
        SLSquadManager& squads = armies.getSquadManager();
        for (const char* nation : {"Alvenia", "Borovia", "Carsland", "Dravenna"}) {
            SCOPED_TRACE(nation);
            const SLPlayer* player = players.getPlayerByName(nation);
            ASSERT_NE(player, nullptr);
            std::vector<SLSquadParams*> mine;
            // Templates are looked up by the nation of the player's units, not by the player's
            // name in nation.
            ASSERT_GT(squads.getTemplatesOfNation(player->getUnitsNation(), mine), 0);
            int buildable = 0;
            for (const SLSquadParams* t : mine) {
                if (t->SLType.empty() || !squads.canPlayerBuild(t->name, player->getId())) continue;
                ++buildable;
                EXPECT_GT(GetSquadIndustryCost(*t, player), 0) << t->name;
                EXPECT_GT(t->ProductionTime, 0) << t->name;
            }
            // Without this the checks in the loop would pass for a nation whose rows were all
            // skipped.
            EXPECT_GT(buildable, 0);
            SLSquad* squad = squads.createSquadOfType("infantry", nation, false);
            ASSERT_NE(squad, nullptr);
            EXPECT_EQ(squad->getParams()->Nation, player->getUnitsNation());
            // The squad was made outside any army, so the test owns it and deletes it.
            delete squad;
        }
        SLRelationsFace::install(nullptr);
    }
    // The tree lives in the pool's memory, so only its destructor is run; a delete would try to
    // free what the pool holds.
    root->~CompoundAttribute();
}
