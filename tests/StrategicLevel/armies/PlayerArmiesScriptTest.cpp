// The player script methods for the player's armies and its nation's templates: the list of armies,
// morale, new squads spread over the garrisons and fortifications, costs and building times.
#include "ArmiesWorld.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "core/text/StringTable.h"
#include "engine/script/ScriptManager.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

/// Cities "c0", "c1", ... along the line, all Alba's (player 0).
class NamedCities : public LineOfCities {
public:
    explicit NamedCities(int count) : LineOfCities(std::vector<int>(size_t(count), 0)) {}
    int getCityIdByName(const std::string& name) const override
    {
        for (int id = 0; id < getCityCount(); ++id)
            if (getCityName(id) == name) return id;
        return -1;
    }
    std::string getCityName(int id) const override { return id >= 0 && id < getCityCount() ? "c" + std::to_string(id) : std::string(); }
};

/// City 1 has a built fortification, city 2 one still being built.
struct Forts : SLNullFortifications {
    Forts() { install(this); }
    ~Forts() override { install(nullptr); }
    bool hasFortification(int city) const override { return city == 1 || city == 2; }
    // No days left means the work is done. City 2, with 5 days to go, has a site but no army of
    // its own yet.
    int getDaysLeft(int city) const override { return city == 1 ? 0 : 5; }
};

/// The report texts with visible arguments, for the life of the fixture.
struct ReportTexts {
    ReportTexts()
    {
        // One placed group is written as count, squad name and place, for example "2
        // IDS_alba_rifles @IDS_c1"; the second text puts brackets round the joined groups. An
        // empty list therefore reads "[]", which differs from no report at all.
        globalSpecStrings().setText("IDS_MSG_OnMyPlayerAddSquads_Format", L"%arg1% %arg2% @%arg3%", true);
        globalSpecStrings().setText("IDS_MSG_OnMyPlayerAddSquads", L"[%arg1%]", true);
    }
    ~ReportTexts()
    {
        // The string table is global, so the texts are taken out again for the tests that follow.
        globalSpecStrings().remove("IDS_MSG_OnMyPlayerAddSquads_Format");
        globalSpecStrings().remove("IDS_MSG_OnMyPlayerAddSquads");
    }
};

// The cities, forts and texts register themselves as the fixture is constructed, ahead of SetUp,
// which builds the world that uses them.
class PlayerArmies : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<ArmiesWorld>();
        for (int id = 0; id < 3; ++id) world->players->getPlayer(0)->addCity("c" + std::to_string(id));
        // In the scripts, a is the object of player 0. none is a plain table with a's fields
        // copied except _ptr, so it can be called like a player but has no player behind it.
        ASSERT_EQ(scripts.doString("a = sl_get_player(0); none = {}; for k, v in pairs(a) do if k ~= '_ptr' then none[k] = v end end"), 0);
    }
    void TearDown() override { world.reset(); }
    // The true has a missing army raised. The result is dereferenced unchecked, so ref must name
    // an army this world can have.
    SLArmy& army(const SLArmyRef& ref) { return *world->armies->findArmy(ref, true); }
    void fill(SLArmy& a, const char* type, int n)
    {
        // A failed ASSERT leaves only this helper, and the test calling it runs on.
        for (int i = 0; i < n; ++i) ASSERT_NE(a.createSquad(type), nullptr);
    }
    std::string text(const std::string& expression)
    {
        // A failing expression would leave the result of the previous call in the global, so
        // failure is answered with "error" before it is read. A nil comes back as "nil".
        if (scripts.doString("result = tostring(" + expression + ")") != 0) return "error";
        return scripts.getGlobal("result").getString();
    }

    ScriptMgr::ScriptManager scripts;
    NamedCities cities{3};
    Forts forts;
    ReportTexts texts;
    std::unique_ptr<ArmiesWorld> world;
};

}  // namespace

TEST_F(PlayerArmies, NewSquadsFillTheEmptiestArmiesFirstAndAreReported)
{
    SLArmy& c0 = army(SLArmyRef::garrison(0));
    SLArmy& c1 = army(SLArmyRef::garrison(1));
    SLArmy& fort1 = army(SLArmyRef::fortification(1));
    SLArmy& c2 = army(SLArmyRef::garrison(2));
    fill(c0, "alba_rifles_1", 2);
    fill(c2, "alba_rifles_1", 1);
    // Room left after these limits: one in c0, two in c1, one in fort1 and two in c2, six in all.
    // The first list uses five of them.
    c0.SquadsLimit = 3;
    c1.SquadsLimit = 2;
    fort1.SquadsLimit = 1;
    c2.SquadsLimit = 3;
    // Fewest squads first, the garrison before its city's fortification: c1, fort1, c2, c0.
    ASSERT_EQ(scripts.doString("a:add_squads('alba_rifles_1 3, alba_tanks,2')"), 0);
    // Commas and spaces both separate the pieces. The 3 rifles fill c1 with two and fort1 with
    // one; the 2 tanks then bring c2 from one squad to its limit of three, and c0 gets nothing.
    EXPECT_EQ(c1.getSquadCount(), 2);
    EXPECT_EQ(fort1.getSquadCount(), 1);
    EXPECT_EQ(c2.getSquadCount(), 3);
    EXPECT_EQ(c0.getSquadCount(), 2);
    // The shown name drops the last underscore and what follows it: alba_rifles_1 reads
    // IDS_alba_rifles, and alba_tanks only IDS_alba.
    EXPECT_EQ(text("a:get_add_squads_result()"),
              "[2 IDS_alba_rifles @IDS_c1, 1 IDS_alba_rifles @IDS_FortificationIDS_c1, 2 IDS_alba @IDS_c2]");

    // More than there is room for: what fits is placed, and the report says not all were.
    ASSERT_EQ(scripts.doString("a:add_squads('alba_tanks 5')"), 0);
    // One of the five tanks takes the last place, in c0. The fixture sets no text for NotAll and
    // Failed, so their ids themselves show.
    EXPECT_EQ(c0.getSquadCount(), 3);
    EXPECT_EQ(text("a:get_add_squads_result()"), "IDS_MSG_OnMyPlayerAddSquadsNotAll");
    ASSERT_EQ(scripts.doString("a:add_squads('alba_tanks 1')"), 0);
    EXPECT_EQ(text("a:get_add_squads_result()"), "IDS_MSG_OnMyPlayerAddSquadsFailed");
}

TEST_F(PlayerArmies, SquadListsThatPlaceNothing)
{
    army(SLArmyRef::garrison(0));
    // A list is read as pairs of template and count. A pair with count 0, or a list of separators
    // only, gives an empty report; an odd number of pieces rejects the whole list, even the
    // complete pair alba_rifles_1 2 in the last case.
    const struct {
        const char* list;
        const char* result;
    } cases[] = {
        {"alba_rifles_1 0", "[]"},
        {" , ", "[]"},
        {"alba_rifles_1", ""},           // an odd number of pieces
        {"", ""},                        // keeps the text before
        {"alba_rifles_1 2 alba_tanks", ""},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(scripts.doString(std::string("a:add_squads('") + c.list + "')"), 0);
        EXPECT_EQ(text("a:get_add_squads_result()"), c.result) << c.list;
    }
    // In the table above, the report before the empty list was already empty. Here it is "[]",
    // which shows that '' leaves the report alone and does not clear it.
    ASSERT_EQ(scripts.doString("a:add_squads('alba_rifles_1 0')"), 0);
    ASSERT_EQ(scripts.doString("a:add_squads('')"), 0);
    EXPECT_EQ(text("a:get_add_squads_result()"), "[]");
    EXPECT_EQ(army(SLArmyRef::garrison(0)).getSquadCount(), 0);

    // A template that makes no squad is not reported as placed.
    LogCapture log;
    ASSERT_EQ(scripts.doString("a:add_squads('no_such_squad 2')"), 0);
    EXPECT_EQ(text("a:get_add_squads_result()"), "[]");
    EXPECT_TRUE(log.contains("no_such_squad"));
    EXPECT_EQ(scripts.doString("a:add_squads(3)"), 0);  // a number is text enough
    // A table is not taken as text: the call fails in the script, and text() turns that into
    // "error".
    EXPECT_EQ(text("a:add_squads({})"), "error");
}

TEST_F(PlayerArmies, EveryArmyOfThePlayerIsListedFromKeyZero)
{
    fill(army(SLArmyRef::fortification(1)), "alba_tanks", 2);
    fill(army(SLArmyRef::garrison(2)), "alba_rifles_1", 1);
    // c0, c1, c1's fortification (built), c2 (its fortification is still being built).
    ASSERT_EQ(scripts.doString("list = a:get_all_armies(); keys = {}; for k in pairs(list) do keys[#keys + 1] = k end; table.sort(keys)"), 0);
    // Key 0 is passed over by ipairs and by #, so the keys are gathered with pairs, whose order is
    // not fixed, and sorted.
    EXPECT_EQ(text("table.concat(keys, ',')"), "0,1,2,3");
    EXPECT_EQ(text("list[2]:get_count_squads()"), "2");
    EXPECT_EQ(text("list[3]:get_count_squads()"), "1");
    EXPECT_EQ(text("next(none:get_all_armies())"), "nil");

    ASSERT_EQ(scripts.doString("a:set_moral_armies(0.25, false)"), 0);
    EXPECT_FLOAT_EQ(army(SLArmyRef::fortification(1)).getAverageMorale(), 0.25f);
    EXPECT_FLOAT_EQ(army(SLArmyRef::garrison(2)).getAverageMorale(), 0.25f);
    // The second argument must be a boolean. The 1 is refused before the morale is touched: c2's
    // garrison keeps 0.25.
    EXPECT_EQ(text("a:set_moral_armies(0.5, 1)"), "error");
    EXPECT_FLOAT_EQ(army(SLArmyRef::garrison(2)).getAverageMorale(), 0.25f);
}

TEST_F(PlayerArmies, CostsAndBuildingTimesOfTheNationsTemplates)
{
    SLSquadManager& squads = world->squads();
    // Factors start at 1 and the amount is added: 1 + 0.5 = 1.5. A template name that does not
    // exist is no script error.
    ASSERT_EQ(scripts.doString("a:add_squad_cost_factor('alba_tanks', 0.5); a:add_squad_cost_factor('nothing', 9)"), 0);
    EXPECT_FLOAT_EQ(squads.getSquadParams("alba_tanks")->CostFactor, 1.5f);
    ASSERT_EQ(scripts.doString("a:add_squads_cost_factor(1, 'infantry, air_bomber')"), 0);
    EXPECT_FLOAT_EQ(squads.getSquadParams("alba_rifles_1")->CostFactor, 2.0f);
    EXPECT_FLOAT_EQ(squads.getSquadParams("alba_bombers")->CostFactor, 2.0f);
    EXPECT_FLOAT_EQ(squads.getSquadParams("alba_tanks")->CostFactor, 1.5f);
    EXPECT_FLOAT_EQ(squads.getSquadParams("borea_rifles")->CostFactor, 1.0f);  // another nation's

    // Truncated toward zero: 2 days become 1, 4 become 2, 5 (set here) become 2.
    squads.getSquadParams("alba_bombers")->ProductionTime = 5;
    // Empty lists set no limit on the type, but the change still stays within the player's own
    // nation: borea_rifles keep their 2 days.
    ASSERT_EQ(scripts.doString("a:mul_squads_time_to_build(0.5, '', '')"), 0);
    EXPECT_EQ(squads.getSquadParams("alba_rifles_1")->ProductionTime, 1);
    EXPECT_EQ(squads.getSquadParams("alba_tanks")->ProductionTime, 2);
    EXPECT_EQ(squads.getSquadParams("alba_bombers")->ProductionTime, 2);
    EXPECT_EQ(squads.getSquadParams("borea_rifles")->ProductionTime, 2);
    // Both lists must match: rifles go from 1 to 3 and tanks from 2 to 6, while the bombers are
    // not of a listed type and keep 2.
    ASSERT_EQ(scripts.doString("a:mul_squads_time_to_build(3, 'armour infantry', 'borea,alba')"), 0);
    EXPECT_EQ(squads.getSquadParams("alba_rifles_1")->ProductionTime, 3);
    EXPECT_EQ(squads.getSquadParams("alba_tanks")->ProductionTime, 6);
    EXPECT_EQ(squads.getSquadParams("alba_bombers")->ProductionTime, 2);
    // The word rifles matches no row, although alba_rifles_1 contains it, and a table without a
    // player changes nothing, even with factor 0.
    ASSERT_EQ(scripts.doString("a:mul_squads_time_to_build(3, '', 'rifles'); none:mul_squads_time_to_build(0, '', '')"), 0);
    EXPECT_EQ(squads.getSquadParams("alba_rifles_1")->ProductionTime, 3);
    EXPECT_EQ(squads.getSquadParams("alba_tanks")->ProductionTime, 6);
}

TEST(PlayerArmiesOfPersons, APersonWithAnArmyProfessionHasItsArmyRaisedWhenScriptsAskForIt)
{
    CVarOverride professions{"ai_slPersonMaxProfessions", "2"};
    ScriptMgr::ScriptManager scripts;
    NamedCities cities{1};
    const std::string persons =
        "<object name=\"PersonProfessions\"><object name=\"General\"><boolean name=\"IsArmy\" value=\"true\"/></object><object name=\"Spy\"/></object>"
        "<object name=\"StrategicPerson\">"
        "<object name=\"Gen\"><integer name=\"Key\" value=\"31\"/><string name=\"Nation\" value=\"Alba\"/><string name=\"Professions\" value=\"General;1\"/></object>"
        "<object name=\"Eye\"><integer name=\"Key\" value=\"32\"/><string name=\"Nation\" value=\"Alba\"/><string name=\"Professions\" value=\"Spy;1\"/></object>"
        "</object>";
    ArmiesWorld world(persons);
    SLPersonManager manager(world.params.root());
    SLPlayer& alba = *world.players->getPlayer(0);
    alba.addCity("c0");
    for (int id : {31, 32}) {
        SLPerson* person = manager.getPerson(id);
        ASSERT_NE(person, nullptr) << id;
        // Person and player are linked from both sides: the player's list holds the id, and the
        // person is told its player.
        alba.persons().push_back(id);
        person->setPlayer(&alba);
    }
    // hasArmy only looks, so this shows that giving the general to Alba has not raised the army
    // yet.
    ASSERT_FALSE(world.armies->hasArmy(SLArmyRef::person(31)));
    // get_army raises the general's army, still without squads, and gives nil for the spy, whose
    // profession lacks IsArmy.
    ASSERT_EQ(scripts.doString("a = sl_get_player(0)\n"
                               "general = tostring(SLPersMan:get_person(31):get_army():get_count_squads())\n"
                               "spy = tostring(SLPersMan:get_person(32):get_army())\n"
                               "keys = {}; for k in pairs(a:get_all_armies()) do keys[#keys + 1] = k end; table.sort(keys)\n"
                               "listed = table.concat(keys, ',')"),
              0);
    EXPECT_TRUE(world.armies->hasArmy(SLArmyRef::person(31)));
    EXPECT_FALSE(world.armies->hasArmy(SLArmyRef::person(32)));
    EXPECT_EQ(scripts.getGlobal("general").getString(), "0");
    EXPECT_EQ(scripts.getGlobal("spy").getString(), "nil");
    EXPECT_EQ(scripts.getGlobal("listed").getString(), "0,1");  // the general's army, then c0's garrison
}
