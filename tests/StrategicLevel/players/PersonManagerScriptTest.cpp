// The person manager in Lua: "SLPersMan" finds, removes and kills persons and picks persons for hire.
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/PersonWorld.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPersonManagerSC.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "engine/script/ScriptManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace personworld;

namespace {

/// Persons of political type 0 belong to the faction "Greens".
struct GreenPolitics : SLNullPolitics {
    std::string factionName(int type) const override { return type == 0 ? "Greens" : "NeutralFaction"; }
};

/// The local player has selected the person of `selected` (−1: nobody).
struct SelectingGui : SLNullPlayerGui {
    int selectedPerson(int) const override { return selected; }
    int selected = -1;
};

/// The script manager before the persons' world, so the person manager publishes itself.
class PersonManagerScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        StrategicRandom::setCurrent(&random);
        SLPoliticsFace::install(&politics);
        SLPlayerGuiFace::install(&gui);
        world = std::make_unique<PersonWorld>();
    }
    void TearDown() override
    {
        world.reset();
        SLPlayerGuiFace::install(nullptr);
        SLPoliticsFace::install(nullptr);
        StrategicRandom::setCurrent(nullptr);
    }
    /// The text of a Lua expression's value ("nil" for nil), or "error" when the chunk fails.
    std::string eval(const std::string& expression)
    {
        if (scripts.doString("result = tostring(" + expression + ")") != 0) return "error";
        return scripts.getGlobal("result").getString();
    }

    ScriptMgr::ScriptManager scripts;
    StrategicRandom random{11};
    GreenPolitics politics;
    SelectingGui gui;
    std::unique_ptr<PersonWorld> world;
};

}  // namespace

TEST_F(PersonManagerScript, FindsPersonsByIdKeyAndSelectionAndGivesNilForNone)
{
    gui.selected = 5;
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"SLPersMan:get_person(-5)", "nil"},
        {"SLPersMan:get_person(6)", "nil"},
        {"SLPersMan:get_person(7):get_name()", "Scout"},
        {"SLPersMan:get_person(7):get_id()", "7"},
        {"SLPersMan:get_person(7):in_game()", "false"},
        {"SLPersMan:get_person(7):get_player_id()", "-1"},
        {"SLPersMan:get_person_by_name('Envoy'):get_id()", "5"},
        {"SLPersMan:get_person_by_name('')", "nil"},
        {"SLPersMan:get_person_by_name('envoy')", "nil"},
        {"SLPersMan:get_selected_person():get_name()", "Envoy"},
        // The binding checks the argument types.
        {"SLPersMan:get_person('seven')", "error"},
        {"SLPersMan:get_person_name_for_hire({}, '', '')", "error"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    gui.selected = -1;
    EXPECT_EQ(eval("SLPersMan:get_selected_person()"), "nil");
}

TEST_F(PersonManagerScript, RemovesAndKillsPersonsAndTheirObjectsReachNobodyAfterwards)
{
    ASSERT_EQ(scripts.doString("envoy = SLPersMan:get_person(5); SLPersMan:reinit_manager(1)"), 0);
    EXPECT_EQ(world->persons->getPersons().size(), 8u);  // reinit changes nothing
    ASSERT_EQ(scripts.doString("SLPersMan:kill_person('Marshal'); SLPersMan:kill_person('Nobody')"), 0);
    EXPECT_TRUE(world->person("Marshal").isDead());
    EXPECT_EQ(eval("SLPersMan:get_person(2):is_dead()"), "true");

    world->put("Envoy", 0, world->cityPos("Northa"));
    world->players.getPlayer(0)->setMainPerson(5);
    ASSERT_EQ(scripts.doString("SLPersMan:remove_person_by_id(5)"), 0);
    EXPECT_EQ(world->persons->getPerson(5), nullptr);
    EXPECT_TRUE(world->players.getPlayer(0)->getPersons().empty());
    EXPECT_EQ(world->players.getPlayer(0)->getMainPerson(), -1) << "the player's main person is a person no longer there";
    // The object handed out before is stale: its methods answer as for nobody.
    EXPECT_EQ(eval("envoy:get_id()"), "-1");
    EXPECT_EQ(eval("envoy:get_name()"), "");

    world->put("Watcher", 1, world->cityPos("Northa"));
    ASSERT_EQ(scripts.doString("SLPersMan:remove_all()"), 0);
    EXPECT_TRUE(world->persons->getPersons().empty());
    EXPECT_TRUE(world->players.getPlayer(1)->getPersons().empty());
    EXPECT_EQ(eval("SLPersMan:get_person(7)"), "nil");
}

TEST_F(PersonManagerScript, PicksAPersonForHireByPreferenceFactionAndProfession)
{
    // Without a quest manager every free, living person who is no quest person may be hired; Scout serves.
    world->put("Scout", 0, world->cityPos("Northa"));
    const struct {
        const char* arguments;
        std::set<std::string> answers;
    } cases[] = {
        // The first preferred person who may be hired, even with others available.
        {"'', '', 'Quest|Envoy|Watcher'", {"Envoy"}},
        {"'Spy', 'Reds', 'Ghost||Watcher'", {"Watcher"}},
        // No preferred one may be: the pick goes among the others.
        {"'Spy', '', 'Quest|Scout'", {"Watcher"}},
        {"'Spy', 'Greens', ''", {"Watcher"}},
        {"'Spy', 'Reds', ''", {""}},
        {"'Admiral', '', ''", {""}},
        {"'', '', ''", {"Marshal", "Envoy", "Watcher", "Old", "Kid", "Late"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::set<std::string> seen;
        for (int draw = 0; draw < 60; ++draw) seen.insert(eval(std::string("SLPersMan:get_person_name_for_hire(") + c.arguments + ")"));
        EXPECT_EQ(seen, c.answers);
    }
}
