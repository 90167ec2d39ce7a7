// The player script methods for persons, cities by name, the squad limit and the player's timers,
// called through "sl_get_player" objects; the timers go on counting after a save and a load.
#include "PlayersFixture.h"
#include "ScriptedPersonWorld.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPersonManagerSC.h"
#include "engine/script/ScriptManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace personworld;

namespace {

/// "a" is Amber's player object (player 0), "b" Blue's; on_timer keeps what each timer hands it in "fired".
class PlayerHoldingsScript : public ScriptedPersonWorld {
protected:
    // The base SetUp comes first because it builds the world and the script functions this Lua
    // code calls. The globals a, b, fired and on_timer then stay available to each later run and
    // eval of the same test.
    void SetUp() override
    {
        ScriptedPersonWorld::SetUp();
        ASSERT_TRUE(run("a = sl_get_player(0); b = sl_get_player(1)\n"
                        "fired = {}; function on_timer(params) fired[#fired + 1] = params end"));
    }
    // Reads the player straight from the manager, so a test can check on the C++ side what a
    // script call changed through "a".
    SLPlayer& amber() { return *world->players.getPlayer(0); }
};

}  // namespace

TEST_F(PlayerHoldingsScript, PersonListsAreKeyedByTheirPlaceInThePlayersList)
{
    world->put("Scout", 0, world->cityPos("Northa"));
    world->put("Marshal", 0, world->cityPos("Northa"));
    world->put("Envoy", 0, world->cityPos("Northa"));
    // An id no person has, standing between Marshal and Envoy, keeps its key empty.
    std::vector<int>& ids = amber().persons();
    // The list becomes 7, 2, 99, 5. Id 99 still counts towards get_persons_count, giving 4, but
    // yields no object, so the keys are 0, 1 and 3 and Envoy sits at 3 rather than moving up to 2.
    // Keys start at 0, unlike ordinary Lua lists.
    ids.insert(ids.begin() + 2, 99);
    // Each expression is evaluated in Lua and compared as text. Names match by exact case ('scout'
    // finds nothing), an empty profession means any, and a profession nobody has gives an empty
    // table, not nil.
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"a:get_persons_count()", "4"},
        {"a:get_persons('')", "{0,1,3}"},
        {"a:get_persons('Spy')", "{0}"},
        {"a:get_persons('Admiral')", "{}"},
        {"a:get_persons('')[3]:get_name()", "Envoy"},
        {"a:get_person('Scout'):get_id()", "7"},
        {"a:get_person('Watcher')", "nil"},  // not Amber's
        {"a:get_person('scout')", "nil"},
        {"a:get_main_person()", "nil"},
        {"a:has_main_person('')", "false"},
        {"b:get_persons('')", "{}"},
        {"a:can_hire_persons()", "true"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.expression), c.expected) << c.expression;

    // Only a leader becomes the main person.
    ASSERT_TRUE(run("a:set_main_person(SLPersMan:get_person(7)); a:set_main_person(SLPersMan:get_person(5))"));
    // Envoy (5) has the Leader profession in the persons table, while Scout (7) has only Spy.
    EXPECT_EQ(amber().getMainPerson(), 5);
    EXPECT_EQ(eval("a:get_main_person():get_name()"), "Envoy");
    EXPECT_EQ(eval("a:has_main_person('Envoy')"), "true");
    EXPECT_EQ(eval("a:has_main_person('envoy')"), "false");
}

TEST_F(PlayerHoldingsScript, AQuestPersonIsHiredOnlyByTheQuestsOwnMethod)
{
    // Quest's row sets ForQuest, so add_person must refuse id 14. The same call with Envoy, an
    // ordinary leader, shows that the refusal comes from the person and not from the player.
    SLPerson& quest = world->person("Quest");
    ASSERT_TRUE(run("a:add_person(SLPersMan:get_person(14))"));
    EXPECT_FALSE(holds(amber().getPersons(), 14));
    ASSERT_TRUE(run("a:add_person(SLPersMan:get_person(5))"));
    EXPECT_TRUE(holds(amber().getPersons(), 5));
    // The flag is cleared first so that finding it set afterwards proves add_quest_person sets it
    // itself, rather than it being left over from the table row.
    quest.setFlag(SLPerson::FlagQuestPerson, false);
    ASSERT_TRUE(run("a:add_quest_person(SLPersMan:get_person(14))"));
    EXPECT_TRUE(holds(amber().getPersons(), 14));
    EXPECT_EQ(quest.getPlayer(), &amber());
    EXPECT_TRUE(quest.hasFlag(SLPerson::FlagQuestPerson));
    // Objects that hold no person hire nobody.
    ASSERT_TRUE(run("a:add_person({}); a:add_quest_person(a)"));
    // Just Envoy and Quest remain. Neither the empty table nor the player object "a", which does
    // carry a pointer but not a person's, added an entry.
    EXPECT_EQ(amber().getPersons().size(), 2u);
}

TEST_F(PlayerHoldingsScript, SelectionsGoToTheMapsControlStates)
{
    // Five script calls lead to three control lines: the table without a person and the unknown
    // city 'Nowhere' are dropped before reaching the control state. The lines are compared in
    // order, each starting with player id 0.
    world->put("Scout", 0, world->cityPos("Northa"));
    ASSERT_TRUE(run("a:select_person(SLPersMan:get_person(7), true)\n"
                    "a:select_person({}, true)\n"
                    "a:select_city('Northa', false)\n"
                    "a:select_city('Nowhere', true)\n"
                    "a:deselect_city()"));
    const std::vector<std::string> expected = {
        "selectPerson 0 7 true",
        "selectCity 0 " + std::to_string(world->city("Northa")) + " false",
        "deselectCity 0",
    };
    EXPECT_EQ(controlLines(), expected);
    // An argument of the wrong type is a script error, unlike an unknown name, which is silently
    // ignored.
    EXPECT_EQ(eval("a:select_city(true, 1)"), "error");
}

TEST_F(PlayerHoldingsScript, ANewMainPersonStandsInForTheOldOneWhichGoesWhenAskedOrWhenThereIsNoRoom)
{
    const Vector3 north = world->cityPos("Northa");
    // Northa is Amber's only city here, so it is the one place where a newly hired person can
    // appear. The position checks below rely on that.
    amber().addCity("Northa");
    ASSERT_TRUE(run("a:hire_new_main_person('Nobody', true)"));
    EXPECT_TRUE(amber().getPersons().empty());

    // Without a main person and without a capital: the first city of the list.
    ASSERT_TRUE(run("a:hire_new_main_person('Envoy', true)"));
    EXPECT_EQ(amber().getMainPerson(), 5);
    EXPECT_EQ(world->person("Envoy").getPos().x, north.x);
    EXPECT_EQ(world->person("Envoy").getPos().z, north.z);

    // The old one is kept while there is room and the script does not dismiss it.
    ASSERT_TRUE(run("a:hire_new_main_person('Kid', false)"));
    // Passing false keeps Envoy hired, so Amber now has two persons. The next call passes true
    // with Envoy, who is already in the list: Envoy takes the post again and Kid leaves the game.
    EXPECT_EQ(amber().getMainPerson(), world->person("Kid").getId());
    EXPECT_TRUE(holds(amber().getPersons(), 5));
    EXPECT_TRUE(world->person("Envoy").isInGame());
    ASSERT_TRUE(run("a:hire_new_main_person('Envoy', true)"));
    EXPECT_EQ(amber().getMainPerson(), 5);
    EXPECT_FALSE(world->person("Kid").isInGame());
    // Named again, the main person is not dismissed in its own place.
    ASSERT_TRUE(run("a:hire_new_main_person('Envoy', true)"));
    EXPECT_EQ(amber().getMainPerson(), 5);
    EXPECT_TRUE(world->person("Envoy").isInGame());
    // Another player's person stays with it: neither a new main person nor a quest's hire takes it.
    world->put("Watcher", 1, world->cityPos("Porta"));
    // Watcher serves Blue, so both ways of hiring must leave the person list and the main person
    // of Amber as they were.
    ASSERT_TRUE(run("a:hire_new_main_person('Watcher', true); a:add_quest_person(SLPersMan:get_person(9))"));
    EXPECT_EQ(world->person("Watcher").getPlayer(), world->players.getPlayer(1));
    EXPECT_FALSE(holds(amber().getPersons(), 9));
    EXPECT_EQ(amber().getMainPerson(), 5);

    {
        // No room for both: the old main person goes though the script wanted to keep it.
        CVarOverride noRoom{"ai_slMaxHiredPersons", "1"};
        // Envoy alone fills the limit of 1, since Kid was dismissed above. Checking this first
        // makes sure the next call really meets a full list; otherwise passing false would simply
        // keep Envoy.
        ASSERT_FALSE(amber().canHirePerson());
        ASSERT_TRUE(run("a:hire_new_main_person('Marshal', false)"));
    }
    EXPECT_FALSE(holds(amber().getPersons(), 5));
    EXPECT_FALSE(world->person("Envoy").isInGame());
}

TEST_F(PlayerHoldingsScript, DischargingEveryPersonLeavesThePlayerWithoutPersons)
{
    world->put("Scout", 0, world->cityPos("Northa"));
    world->put("Marshal", 0, world->cityPos("Northa"));
    amber().addCity("Northa");
    // The unknown name comes first to show that it neither raises an error nor stops the discharge
    // of everyone that follows.
    ASSERT_TRUE(run("a:discharge_person('Nobody'); a:discharge_all_persons()"));
    EXPECT_TRUE(amber().getPersons().empty());
    EXPECT_FALSE(world->person("Scout").isInGame());
    EXPECT_FALSE(world->person("Marshal").isInGame());
    EXPECT_TRUE(amber().isAlive());  // it still has its city
    // Neither call, the one with the unknown name included, may leave this entry in the control
    // record.
    EXPECT_FALSE(control().record.has("resetPanelsForDischarge"));
}

TEST_F(PlayerHoldingsScript, TheSquadLimitIsAtMostFiftyWithNoLowerBound)
{
    // Only the upper end is clamped: 80 becomes 50, while 50 and 12 pass unchanged and -3 is
    // stored as it is. Code reading the limit must therefore cope with negative values.
    const struct {
        int n;
        int stored;
    } cases[] = {{80, 50}, {50, 50}, {12, 12}, {-3, -3}};
    for (const auto& c : cases) {
        ASSERT_TRUE(run("a:set_army_squads_limit(" + std::to_string(c.n) + ")"));
        EXPECT_EQ(amber().ArmySquadsLimit, c.stored) << c.n;
    }
    // Lua would convert the string '12' to a number by itself, but the method insists on a real
    // number.
    EXPECT_EQ(eval("a:set_army_squads_limit('12')"), "error");
}

TEST_F(PlayerHoldingsScript, ATimerCallsItsFunctionWithItsTableOnItsDayAndNeverAgain)
{
    // T runs out on the third daily update and Quiet on the second. Quiet names no function, so it
    // expires without a call. Twice is added two times under one name to show that a single
    // remove_timer leaves none behind.
    ASSERT_TRUE(run("a:add_timer('T', 3, 'on_timer', {a = 1}); a:add_timer('Quiet', 2, '', {})\n"
                    "a:add_timer('Twice', 9, 'on_timer', 1); a:add_timer('Twice', 9, 'on_timer', 2)"));
    EXPECT_EQ(eval("a:has_timer('Twice')"), "true");
    ASSERT_TRUE(run("a:remove_timer('Twice')"));
    EXPECT_EQ(eval("a:has_timer('Twice')"), "false");
    // Before day 3 nothing has fired. From day 3 on the count stays at 1, so days 4 and 5 prove
    // that T was removed after its call and does not repeat.
    for (int day = 1; day <= 5; ++day) {
        amber().dailyUpdate(day);
        EXPECT_EQ(eval("#fired"), day < 3 ? "0" : "1") << day;
        EXPECT_EQ(eval("a:has_timer('T')"), day < 3 ? "true" : "false") << day;
        EXPECT_EQ(eval("a:has_timer('Quiet')"), day < 2 ? "true" : "false") << day;
    }
    // The table given to add_timer arrives as the function's argument with its field intact.
    EXPECT_EQ(eval("fired[1].a"), "1");

    // The function is named, never run as code: a name that reads like code calls nothing.
    ASSERT_TRUE(run("a:add_timer('Code', 1, 'on_timer({}) os = nil --', {})"));
    // If the name were pasted before an argument list and run, it would call on_timer, set os to
    // nil and comment out the rest. A count still at 1 and an intact os table show that it was
    // only looked up as a name. The timer is used up all the same.
    amber().dailyUpdate(6);
    EXPECT_EQ(eval("#fired"), "1");
    EXPECT_EQ(eval("type(os)"), "table");
    EXPECT_EQ(eval("a:has_timer('Code')"), "false");
    EXPECT_EQ(eval("a:add_timer('T', '3', 'on_timer', nil)"), "error");
    // T was already gone since day 3, so this shows that the failed call with '3' as text added no
    // timer.
    EXPECT_EQ(eval("a:has_timer('T')"), "false");
}

// Works without the fixture because it needs two player managers one after the other over a single
// script state. The Lua function and "fired" outlive the load, while the timer itself must come
// from the save.
TEST(PlayerHoldingsScriptSave, ATimerSavedMidWayFiresOnTheSameDayAfterALoad)
{
    ScriptMgr::ScriptManager scripts;
    ParamsTree params(playersTable("", {"Alba", "Borea", "Neutral", "Rebel"}));
    ASSERT_EQ(scripts.doString("fired = {}; function on_timer(p) fired[#fired + 1] = p.who .. p.n end"), 0);
    const AttrHolder save = AttrHolder::createObject("save");
    {
        // The inner block destroys this manager before the second one is built, so the later
        // sl_get_player(1) cannot reach the original player with its live timer.
        SLPlayersManager players("", params.root());
        ASSERT_EQ(scripts.doString("sl_get_player(1):add_timer('Truce', 4, 'on_timer', {who = 'borea', n = 4})"), 0);
        // Two of the timer's four days pass before saving. After the load, day 3 must stay silent
        // and day 4 must fire; a count restarted at 4 would still be silent then.
        players.getPlayer(1)->dailyUpdate(1);
        players.getPlayer(1)->dailyUpdate(2);
        players.store(save);
    }
    SLPlayersManager loaded("", params.root());
    ASSERT_TRUE(loaded.load(save));
    ASSERT_EQ(scripts.doString("result = tostring(sl_get_player(1):has_timer('Truce'))"), 0);
    EXPECT_EQ(scripts.getGlobal("result").getString(), "true");
    loaded.getPlayer(1)->dailyUpdate(3);
    ASSERT_EQ(scripts.doString("result = #fired"), 0);
    EXPECT_EQ(scripts.getGlobal("result").getInteger(), 0);
    loaded.getPlayer(1)->dailyUpdate(4);
    ASSERT_EQ(scripts.doString("result = table.concat(fired, ',')"), 0);
    // on_timer joins p.who and p.n, so "borea4" shows that both the text and the number in the
    // timer's table survived the save, and that it fired just once.
    EXPECT_EQ(scripts.getGlobal("result").getString(), "borea4");
}

TEST_F(PlayerHoldingsScript, AnObjectWithoutAPlayerDoesNothing)
{
    world->put("Scout", 0, world->cityPos("Northa"));
    // Copies each field of "a" except _ptr, giving an object that still has the methods but no
    // player behind them.
    ASSERT_TRUE(run("none = {}; for k, v in pairs(a) do if k ~= '_ptr' then none[k] = v end end"));
    // Getters must answer with an empty value of their usual kind (0, nil, false, {} or a zero
    // position), so scripts can go on using the result. "none" marks calls that return no value,
    // as distinct from nil.
    const struct {
        const char* call;
        const char* expected;
    } cases[] = {
        {"none:get_cities_count()", "0"},
        {"none:get_capital()", "nil"},
        {"none:get_capital_pos()", "{x,y,z}"},
        {"none:get_capital_pos().x", "0"},
        {"none:get_nearest_city({x = 1})", "nil"},
        {"none:get_all_cities()", "{}"},
        {"none:get_random_city()", "nil"},
        {"none:select_city('Northa', true)", "none"},
        {"none:deselect_city()", "none"},
        {"none:get_persons_count()", "0"},
        {"none:can_hire_persons()", "false"},
        {"none:add_person(SLPersMan:get_person(5))", "none"},
        {"none:add_quest_person(SLPersMan:get_person(5))", "none"},
        {"none:set_main_person(SLPersMan:get_person(7))", "none"},
        {"none:get_main_person()", "nil"},
        {"none:has_main_person('Scout')", "false"},
        {"none:get_person('Scout')", "nil"},
        {"none:get_persons('')", "{}"},
        {"none:discharge_person('Scout')", "none"},
        {"none:discharge_all_persons()", "none"},
        {"none:hire_new_main_person('Envoy', true)", "none"},
        {"none:select_person(SLPersMan:get_person(7), true)", "none"},
        {"none:teleport_persons_to_home(1, '', '')", "none"},
        {"none:set_army_squads_limit(3)", "none"},
        {"none:add_timer('T', 1, 'on_timer', {})", "none"},
        {"none:remove_timer('T')", "none"},
        {"none:has_timer('T')", "false"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.call), c.expected) << c.call;
    // The calls must also have had no effect on Amber: Scout survived discharge_person and
    // discharge_all_persons, Envoy was not hired, the limit is still 50 despite the 3, and no
    // selection reached the control states.
    EXPECT_TRUE(world->person("Scout").isInGame());
    EXPECT_FALSE(world->person("Envoy").isInGame());
    EXPECT_EQ(amber().ArmySquadsLimit, 50);
    EXPECT_TRUE(control().record.lines().empty());
}

namespace {

/// Squads of the persons' armies by a table the test sets.
struct SquadTable : SLNullForces {
    // Squad count by person id. A person not listed has no army, because hasArmy is derived from
    // the same count.
    std::map<int, int> squads;
    SquadTable() { install(this); }
    ~SquadTable() override { install(nullptr); }
    bool hasArmy(const SLArmyRef& army) const override { return getSquadCount(army) > 0; }
    int getSquadCount(const SLArmyRef& army) const override
    {
        // References are compared by their text form, so an army reference of another kind does
        // not match a person's entry and counts 0 squads.
        for (const auto& [person, n] : squads)
            if (army.text() == SLArmyRef::person(person).text()) return n;
        return 0;
    }
};

// Adds only the installing and removing; the record of calls is inherited.
struct ArmiesRecord : SLNullArmies {
    ArmiesRecord() { install(this); }
    ~ArmiesRecord() override { install(nullptr); }
};

}  // namespace

TEST_F(PlayerHoldingsScript, PersonsInAnotherLandGoHomeAtOnceUnlessTheirArmyOrTheirTrustKeepsThemThere)
{
    SquadTable forces;
    const Vector3 porta = world->cityPos("Porta"), southa = world->cityPos("Southa"), home = world->cityPos("Northb");
    amber().addCity("Northa");
    amber().addCity("Northb");
    const int blue = 1;
    // Marshal leads squads, Scout is a spy, Envoy is a plain leader; Kid, immune, stands for a diplomat.
    forces.squads[world->person("Marshal").getId()] = 3;
    world->person("Kid").setFlag(SLPerson::FlagImmunity, true);
    // The relation decides who is exempt. Marshal's 3 squads hold him only among Opponents: under
    // Neutral he goes home while Scout and Kid stay, and under Allies all four go. A named zone
    // city then narrows the call to persons standing in that city's zone.
    const struct {
        int relation;      // of Blue towards Amber and back
        const char* zone;  // the zone city named, "" for any
        std::vector<const char*> goHome;
    } cases[] = {
        {SLRelationsFace::Opponents, "", {"Envoy", "Kid"}},  // the army and the spy hold their ground
        {SLRelationsFace::Neutral, "", {"Marshal", "Envoy"}},  // the spy and the diplomat may stay
        {SLRelationsFace::Allies, "", {"Marshal", "Scout", "Envoy", "Kid"}},
        {SLRelationsFace::Allies, "Porta", {"Marshal", "Scout"}},  // Envoy and Kid stand in Southa's zone
    };
    for (const auto& c : cases) {
        world->put("Marshal", 0, porta);
        world->put("Scout", 0, porta);
        world->put("Envoy", 0, southa);
        world->put("Kid", 0, southa);
        // Set before the script call, since the relation is looked up by player pair and keeps its
        // value from the previous round otherwise.
        world->relations.both(0, blue, c.relation);
        // Before the player's first preparation nobody moves.
        if (!amber().isPrepared()) {
            // Runs in the first round only, as prepare(true) leaves the player prepared for the
            // rest. Without it the calls below would move nobody.
            ASSERT_TRUE(run("a:teleport_persons_to_home(1, '', 'Northb')"));
            EXPECT_EQ(world->person("Envoy").getPos().x, southa.x);
            amber().prepare(true);
        }
        ASSERT_TRUE(run(std::string("a:teleport_persons_to_home(1, '") + c.zone + "', 'Northb')"));
        for (const char* key : {"Marshal", "Scout", "Envoy", "Kid"}) {
            // Compared as std::string because goHome holds C strings, where == would compare
            // addresses instead of text.
            const bool sent = std::find_if(c.goHome.begin(), c.goHome.end(), [&](const char* k) { return std::string(k) == key; }) != c.goHome.end();
            const Vector3 at = world->person(key).getPos();
            EXPECT_EQ(at.x == home.x && at.z == home.z, sent) << key << " with relation " << c.relation << " in zone '" << c.zone << "'";
            EXPECT_TRUE(world->person(key).isInGame()) << key;  // nobody is taken prisoner
        }
        EXPECT_TRUE(world->players.getPlayer(blue)->getCaptives().empty());
        for (const char* key : {"Marshal", "Scout", "Envoy", "Kid"}) {
            // put() appends the id each time it is called, so without this clean-up the next round
            // would list the four persons twice.
            std::vector<int>& ids = amber().persons();
            ids.erase(std::remove(ids.begin(), ids.end(), world->person(key).getId()), ids.end());
        }
    }

    // Persons in their own land, or in the land of a player not named, stay; no home city named: the nearest.
    world->put("Envoy", 0, porta);
    // The offset of 5 makes staying visible: had Marshal been sent to Northa, his x would equal
    // the city's. The relation is still Allies from the last round, under which even his army
    // would not keep him abroad.
    world->put("Marshal", 0, world->cityPos("Northa") + Vector3(5, 0, 0));
    // The first call names player 2, whose land Envoy is not in. Had it moved Envoy to Northb, the
    // second call would find Envoy at home already and the check for Northa would fail.
    ASSERT_TRUE(run("a:teleport_persons_to_home(2, '', 'Northb'); a:teleport_persons_to_home(1, '', 'Nowhere')"));
    EXPECT_EQ(world->person("Marshal").getPos().x, world->cityPos("Northa").x + 5);
    EXPECT_EQ(world->person("Envoy").getPos().x, world->cityPos("Northa").x);  // nearer to Porta than Northb
    EXPECT_EQ(eval("a:teleport_persons_to_home('x', '', '')"), "error");
}

TEST_F(PlayerHoldingsScript, ANeutralPlayerWithoutCitiesSendsItsPersonsAwayWithTheirArmies)
{
    // Must be installed before the script call so that the disbanding is recorded.
    ArmiesRecord armies;
    world->put("Watcher", 2, world->cityPos("Porta"));
    // An unprepared player's call does nothing, so this step is needed for the persons to be
    // handled at all.
    world->players.getPlayer(2)->prepare(true);
    ASSERT_TRUE(run("n = sl_get_player(2); n:teleport_persons_to_home(1, '', '')"));
    // With no city to go to, Watcher leaves the game instead of being moved. This holds although
    // Watcher is a spy and unset relations read as Neutral, the combination that let Scout stay in
    // the test above.
    EXPECT_FALSE(world->person("Watcher").isInGame());
    EXPECT_TRUE(world->players.getPlayer(2)->getPersons().empty());
    EXPECT_TRUE(armies.record.has("disbandPersonArmy " + std::to_string(world->person("Watcher").getId())));
}
