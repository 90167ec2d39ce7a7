// The persons' script methods through "SLPersMan" objects: neutral answers without a person, each
// method's effect on a person in play, and the argument checks.
#include "ScriptedPersonWorld.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManagerSC.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "StrategicLevel/players/persons/SLSpyAbility.h"
#include "core/attr/OIPAttribute.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace personworld;

namespace {

using PersonScript = ScriptedPersonWorld;

/// Every method in registration order, called with arguments of the right kinds, and what it
/// answers for an object that reaches no person.
const struct {
    // Rows must follow the registration order, because the whole column is compared with the
    // registered list; a new method needs its row at the same position.
    const char* method;
    // Lua source pasted between the brackets of the call, so texts carry their own quotes. The
    // kinds must be right, or the argument check would answer with an error before the neutral
    // answer is reached.
    const char* arguments;
    // The text eval gives for the call. "none" is kept apart from "nil": the first belongs to
    // methods that give no value back, the second to those that answer nil.
    const char* neutral;
} kPersonMethods[] = {
    {"get_id", "", "-1"},
    {"get_player", "", "nil"},
    {"get_player_id", "", "-1"},
    {"set_pos", "{x = 1}", "none"},
    {"get_pos", "", "nil"},
    {"stop", "", "none"},
    {"get_army", "", "nil"},
    {"get_radius", "'Spy'", "-1"},
    {"is_action_exist", "'SLGoToPointActionCmd'", "false"},
    {"clear_actions", "", "none"},
    {"get_cities_in_prof_radius", "'Spy'", "{}"},
    {"get_persons_in_prof_radius", "'Spy'", "{}"},
    {"get_city", "", "nil"},
    {"get_political_type", "", "0"},
    {"get_political_type_name", "", ""},
    {"attack_person", "9", "none"},
    {"attack_city", "'Northa'", "none"},
    {"attack_fort", "'Northa'", "none"},
    {"declare_war", "'Blue'", "none"},
    {"get_zone_player_id", "", "-1"},
    {"get_name", "", ""},
    {"get_name_w", "", ""},
    {"in_game", "", "false"},
    {"is_dead", "", "false"},
    {"set_quest_lock", "true", "none"},
    {"reset_quest_status", "", "none"},
    {"set_quest_flag", "true", "none"},
    {"in_radius", "'Spy', {}", "false"},
    {"add_timer", "'T', 1, 2, 'f', {}", "none"},
    {"remove_timer", "'T', 1", "none"},
    {"has_timer", "'T'", "false"},
    {"has_player_timer", "'T', 1", "false"},
    {"kill_self", "", "none"},
    {"back_to_life", "", "none"},
    {"set_diplomatic_immunity", "true", "none"},
    {"has_diplomatic_immunity", "", "false"},
    {"set_science_factor_enable", "true", "none"},
    {"teleport_to_home", "", "none"},
    {"is_visible_for_player", "0", "false"},
    {"set_speed_factor", "2", "none"},
    {"add_speed_factor", "1", "none"},
    {"get_speed_factor", "", "0"},
    {"add_factor", "'ftGeneralRadius', 1", "none"},
    {"set_move_disabled_flag", "true", "none"},
    {"set_watch_mode_flag", "true", "none"},
    {"can_move", "", "false"},
    {"is_main_person", "", "false"},
    {"get_cost", "", "0"},
    {"add_skill", "'Watch'", "none"},
    {"remove_skill", "'Watch'", "none"},
    {"has_skill", "'Watch'", "false"},
    {"get_skill_state", "'Watch'", "false"},
    {"set_skill_state", "'Watch', true", "none"},
    {"set_skill_enabled", "'Watch', true", "none"},
    {"init_skill_reloading", "'Watch'", "none"},
    {"create_apply_skill_bonus_action_for_city", "{}, 'Watch', 'f'", "none"},
    {"create_apply_skill_bonus_action_for_person", "SLPersMan:get_person(9), 'Watch', 'f'", "none"},
    {"set_select_person_for_skill_state", "'Watch', 'Blue', true", "none"},
    {"set_select_city_for_skill_state", "'Watch', {nations = 'Blue'}", "none"},
    {"set_select_city_or_person_for_skill_state", "'Watch', 'Blue', true, false", "none"},
    {"set_antikiller_factor", "2", "none"},
    {"get_antikiller_factor", "", "0"},
    {"set_spy_search_enabled", "false", "none"},
    {"add_spy_secretiveness", "1", "none"},
    {"try_assassinate_person", "SLPersMan:get_person(9), 100", "false"},
    {"set_skill_influence", "'I', 1, 2, true", "none"},
    {"has_skill_influence", "'I'", "false"},
    {"has_skill_influence_p", "'I', 1, 2", "false"},
    {"set_skill_tmp_params", "'Watch', {}", "none"},
    {"get_skill_tmp_params", "'Watch'", "nil"},
    {"set_skill_influence_params", "'I', 1, 2, {}", "none"},
    {"get_skill_influence_params", "'I', 1, 2", "nil"},
    {"set_can_upgrade_abilities", "true", "none"},
    {"on_skill_success", "'Watch'", "none"},
    {"on_skill_failure", "'Watch'", "none"},
    {"get_profession_level", "'Spy'", "-1"},
    {"add_profession_level", "'Spy', 1", "none"},
    {"get_profession_bonus_factor", "'Spy'", "0"},
    {"add_profession", "'Spy'", "none"},
    {"add_experience", "10, 'Spy'", "none"},
    {"has_profession", "'Spy'", "false"},
    {"update_radius", "'Spy'", "none"},
    {"reset_abilities", "''", "none"},
    {"can_add_profession", "'Spy'", "false"},
    {"is_profession_enabled", "'Spy'", "false"},
};

}  // namespace

// Three objects reach no person in different ways: one without a pointer, one whose person was
// removed, and one whose pointer belongs to something else. The first two must answer alike, the
// third must be refused.
TEST_F(PersonScript, EveryMethodOfAnObjectWithoutAPersonDoesNothingAndAnswersNeutrally)
{
    // The table names every method, in the order scripts know them.
    std::vector<std::string> listed;
    for (const auto& m : kPersonMethods) listed.push_back(m.method);
    // A method left out of the table fails here, so the loops below are known to cover every
    // registered one.
    EXPECT_EQ(SLPersonSC::getInstance()->getMethodNames(), listed);

    // Rows that attack, kill or aim a skill need someone in play to hit; otherwise they would pass
    // without proving that nothing happened.
    world->put("Watcher", 1, world->cityPos("Northa"));
    // A table that never held a person and a person object whose person was removed answer neutrally; a table a
    // script made holding another object's address is refused with an error before anything is read.
    ASSERT_TRUE(run("empty = {}; for k, v in pairs(SLPersMan:get_person(7)) do if k ~= '_ptr' then empty[k] = v end end\n"
                    "stale = SLPersMan:get_person(11); SLPersMan:remove_person_by_id(11)\n"
                    "foreign = {}; for k, v in pairs(SLPersMan:get_person(7)) do foreign[k] = v end; foreign._ptr = SLPersMan._ptr"));
    // Methods are ordinary entries of an object's table, which is why copies made with pairs can
    // still be called. The "_ptr" entry is what ties such a table to its C++ object.
    for (const char* object : {"empty", "stale", "foreign"}) {
        for (const auto& m : kPersonMethods) {
            const std::string call = std::string(object) + ":" + m.method + "(" + m.arguments + ")";
            // The name is turned into a std::string so that the text is compared and not two
            // addresses. For the foreign object even calls without arguments must end in an error.
            EXPECT_EQ(eval(call), std::string(object) == "foreign" ? std::string("error") : std::string(m.neutral)) << call;
        }
    }
    // Nothing reached the persons that were named as targets.
    EXPECT_TRUE(world->person("Watcher").isInGame());
    EXPECT_FALSE(world->person("Watcher").isDead());
    // The rows that ask the player to select a target would leave a line in this record if they
    // got through.
    EXPECT_TRUE(control().record.lines().empty());
}

TEST_F(PersonScript, ArgumentsOfTheWrongKindAreRefusedBeforeAnythingChanges)
{
    // Scout is in play and reachable, so each refusal below comes from the arguments and not from
    // a missing person.
    world->put("Scout", 0, world->cityPos("Northa"));
    ASSERT_TRUE(run("p = SLPersMan:get_person(7)"));
    // The nil that ends add_timer is allowed, as the timer test passes it too, so that row fails
    // because of its text argument alone. The last row leaves out its fourth argument.
    const char* const refused[] = {
        "p:set_quest_lock(1)",                 // a number is no flag
        "p:get_radius({})",                    // a table is no text
        "p:add_experience('Spy', 10)",         // the amount comes first
        "p:add_timer('T', 'x', 1, 'f', nil)",  // a numeric text is no number
        "p:set_skill_influence('I', 1, 2, nil)",
        "p:set_select_city_or_person_for_skill_state('Watch', 'Blue', true)",
    };
    for (const char* call : refused) EXPECT_EQ(eval(call), "error") << call;
    // These reads look for traces of the refused calls: the lock, the influence, the timer and the
    // selection must all be as if the calls had never been made.
    EXPECT_FALSE(world->person("Scout").hasFlag(SLPerson::FlagQuestLock));
    EXPECT_FALSE(world->person("Scout").hasSkillInfluence("I"));
    EXPECT_EQ(eval("p:has_timer('T')"), "false");
    EXPECT_TRUE(control().record.lines().empty());
}

// Each setter is switched on and off twice, and after every call both its own bit and all the
// other bits are checked, so a setter with a wrong mask cannot pass.
TEST_F(PersonScript, FlagMethodsSetAndClearTheirOwnBitOnly)
{
    SLPerson& scout = world->put("Scout", 0, world->cityPos("Northa"));
    ASSERT_TRUE(run("p = SLPersMan:get_person(7)"));
    const struct {
        const char* setter;
        unsigned bit;
        const char* reader;  ///< the method that reads the bit back (empty: none)
        // Set when the reader answers the opposite of the bit: with the move-disabled flag on,
        // can_move must say false.
        bool readerInverted;
    } flags[] = {
        {"set_quest_lock", SLPerson::FlagQuestLock, "", false},
        {"set_diplomatic_immunity", SLPerson::FlagImmunity, "has_diplomatic_immunity", false},
        {"set_science_factor_enable", SLPerson::FlagScienceFactor, "", false},
        {"set_quest_flag", SLPerson::FlagQuestPerson, "", false},
        {"set_move_disabled_flag", SLPerson::FlagMoveDisabled, "can_move", true},
        {"set_watch_mode_flag", SLPerson::FlagWatch, "", false},
        {"set_can_upgrade_abilities", SLPerson::FlagCanUpgrade, "", false},
    };
    for (const auto& f : flags) {
        SCOPED_TRACE(f.setter);
        // The sequence ends with false, so each flag is left clear before the next setter is
        // tried.
        for (bool on : {true, false, true, false}) {
            // Taken before the call and with this flag masked out, so a change to any other bit
            // shows whatever state those bits were in.
            const unsigned others = scout.getFlags() & ~f.bit;
            ASSERT_TRUE(run(std::string("p:") + f.setter + "(" + (on ? "true" : "false") + ")"));
            EXPECT_EQ(scout.hasFlag(f.bit), on);
            EXPECT_EQ(scout.getFlags() & ~f.bit, others);
            // An empty reader name begins with the terminating zero, so flags without a reading
            // method skip this check.
            if (*f.reader) {
                // For can_move, on = true and readerInverted = true are equal, so "false" is
                // expected; for has_diplomatic_immunity, true and false differ, which gives
                // "true".
                EXPECT_EQ(eval(std::string("p:") + f.reader + "()"), (on != f.readerInverted) ? "true" : "false");
            }
        }
    }
}

TEST_F(PersonScript, SpeedAntiKillerAndFactorValues)
{
    SLPerson& scout = world->put("Scout", 0, world->cityPos("Northa"));
    ASSERT_TRUE(run("p = SLPersMan:get_person(7)"));
    ASSERT_TRUE(run("p:set_speed_factor(-2)"));
    // Setting stops at 0, so -2 is stored as 0. The qualified call reads the value of the base
    // class and passes by any override in SLPerson.
    EXPECT_EQ(scout.SLMovableGameObject::getSpeedFactor(), 0.0f);
    ASSERT_TRUE(run("p:set_speed_factor(1); p:add_speed_factor(-2)"));
    // 1 plus -2 is kept as -1 although scripts read 0. A later add starts from the stored value,
    // so adding 2 would give 1 and not 2.
    EXPECT_EQ(scout.SLMovableGameObject::getSpeedFactor(), -1.0f);  // added without a bound
    EXPECT_EQ(eval("p:get_speed_factor()"), "0");                    // read back no lower than 0
    ASSERT_TRUE(run("p:set_speed_factor(1.5)"));
    EXPECT_EQ(eval("p:get_speed_factor()"), "1.5");

    ASSERT_TRUE(run("p:set_antikiller_factor(2.5)"));
    EXPECT_EQ(eval("p:get_antikiller_factor()"), "2.5");

    // The starting value depends on the person, so it is read first and only the change of 0.5 is
    // checked.
    const float radius = scout.getFactors().get(0);
    ASSERT_TRUE(run("p:add_factor('ftGeneralRadius', 0.5)"));
    EXPECT_FLOAT_EQ(scout.getFactors().get(0), radius + 0.5f);
    // A person keeps no other factor: nothing changes, nothing is written past its one value.
    ASSERT_TRUE(run("p:add_factor('ftSquadsCost', 3)"));
    EXPECT_FLOAT_EQ(scout.getFactors().get(0), radius + 0.5f);
    EXPECT_EQ(scout.getFactors().size(), 1u);
}

// A timer is identified by its name together with the player key given second; has_timer looks at
// the name alone, the other methods at both.
TEST_F(PersonScript, TimersAreFoundAndRemovedByNameAndPlayerKey)
{
    world->put("Scout", 0, world->cityPos("Northa"));
    // "T" exists once for key 3 and once for key -1. The two "U" timers share name and key and
    // differ only in their third argument and their table, so the second does not replace the
    // first.
    ASSERT_TRUE(run("p = SLPersMan:get_person(7)\n"
                    "p:add_timer('T', 3, 5, '', nil); p:add_timer('T', -1, 5, '', nil)\n"
                    "p:add_timer('U', 3, 5, '', nil); p:add_timer('U', 3, 9, '', {a = 1})"));
    const struct {
        const char* expression;
        const char* expected;
    } before[] = {
        {"p:has_timer('T')", "true"},           {"p:has_player_timer('T', 3)", "true"},
        {"p:has_player_timer('T', -1)", "true"}, {"p:has_player_timer('T', 4)", "false"},
        {"p:has_timer('t')", "false"},
    };
    // Names are compared with their case, so "t" does not find "T", and key 4 finds nothing
    // although "T" exists for other keys.
    for (const auto& c : before) EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    // -1 is a key of its own, not "any player".
    ASSERT_TRUE(run("p:remove_timer('T', -1)"));
    EXPECT_EQ(eval("p:has_player_timer('T', -1)"), "false");
    // Removing under key -1 must leave the timer of the same name under key 3 in place.
    EXPECT_EQ(eval("p:has_player_timer('T', 3)"), "true");
    // Every match goes, not only the first.
    ASSERT_TRUE(run("p:remove_timer('U', 3)"));
    EXPECT_EQ(eval("p:has_timer('U')"), "false");
    // The removal of "U" takes nothing with another name along, although the remaining "T" has the
    // same key 3.
    EXPECT_EQ(eval("p:has_timer('T')"), "true");
}

// Runs through one spy's abilities in order: what he starts with, experience, learning and losing
// a skill, and the spy methods. Later steps build on earlier ones, since "Watch" must be learnt
// before its params and reloading can be tried.
TEST_F(PersonScript, ProfessionsAndSkills)
{
    SLPerson& scout = world->put("Scout", 0, world->cityPos("Northa"));
    // Marshal belongs to player 0 as well, which makes that player's count of persons 2. He also
    // serves as the person without a spy ability.
    SLPerson& marshal = world->put("Marshal", 0, world->cityPos("Northa"));
    ASSERT_TRUE(run("p = SLPersMan:get_person(7); m = SLPersMan:get_person(2)"));
    const struct {
        const char* expression;
        // A std::string and not a pointer, because the radius row makes its text at run time and
        // the table has to own it.
        std::string expected;
    } answers[] = {
        {"p:get_profession_level('Spy')", "1"},
        {"p:get_profession_level('General')", "-1"},
        {"p:has_profession('Spy')", "true"},
        {"p:is_profession_enabled('Spy')", "true"},
        {"p:is_profession_enabled('General')", "false"},
        {"p:get_radius('Spy')", eval(std::to_string(scout.getAbilities().getProfessionRadius("Spy")))},
        {"p:get_radius('General')", "-1"},
        {"p:get_profession_bonus_factor('Spy')", "0"},  // the table gives none
        {"p:get_skill_tmp_params('Watch')", "nil"},
        {"p:get_political_type()", "0"},
        {"p:is_visible_for_player(99)", "false"},
        {"p:get_player():get_persons_count()", "2"},
        {"p:get_name()", "Scout"},
    };
    // std::to_string writes six decimals, as in 5.000000, while Lua has its own form for numbers.
    // The expected radius is therefore sent through eval as well, so that both texts are printed
    // by Lua. A profession the person lacks gives -1 for level and radius, which no real 0 can be
    // mistaken for.
    for (const auto& c : answers) EXPECT_EQ(eval(c.expression), c.expected) << c.expression;

    // The amount comes first; it raises the named profession.
    ASSERT_TRUE(run("p:add_experience(1000, 'Spy')"));
    // Scout starts at level 1. Only a rise is asked for, since the level reached depends on the
    // game parameters.
    EXPECT_GT(scout.getAbilities().getProfession("Spy")->level, 1);

    // Skills come under the profession the game parameters give them; an undescribed one is not learnt.
    ASSERT_TRUE(run("p:add_skill('Watch'); p:add_skill('Unknown')"));
    EXPECT_TRUE(scout.getAbilities().hasSkill("Watch"));
    EXPECT_EQ(scout.getAbilities().getSkill("Watch")->profession, "Spy");
    EXPECT_FALSE(scout.getAbilities().hasSkill("Unknown"));
    // Temporary params are kept only for a skill the person has. Scout never learnt "Rally", so
    // its table is dropped and reading it back gives nil.
    ASSERT_TRUE(run("p:set_skill_tmp_params('Watch', {a = 4}); p:set_skill_tmp_params('Rally', {a = 5})"));
    EXPECT_EQ(eval("p:get_skill_tmp_params('Watch').a"), "4");
    EXPECT_EQ(eval("p:get_skill_tmp_params('Rally')"), "nil");
    // No "Time" for the skill: it can be used at once.
    scout.getAbilities().initSkillReloading("Watch", 4);
    // The skill was given a reloading time of 4 just before, so the 0 found below shows that this
    // call replaced it and not that it was never set.
    ASSERT_TRUE(run("p:init_skill_reloading('Watch')"));
    EXPECT_EQ(scout.getAbilities().getSkill("Watch")->reloadingTime, 0);
    EXPECT_TRUE(scout.getAbilities().getSkill("Watch")->enabled);
    ASSERT_TRUE(run("p:remove_skill('Watch')"));
    EXPECT_FALSE(scout.getAbilities().hasSkill("Watch"));

    // Spies: secretiveness never goes below 0; a person without a spy ability changes nothing and kills nobody.
    ASSERT_NE(scout.getAbilities().getSpyAbility(), nullptr);
    // Taking off 1000 would end below 0, so the exact 0 checked next comes from the lower bound.
    ASSERT_TRUE(run("p:add_spy_secretiveness(-1000); p:set_spy_search_enabled(false)"));
    EXPECT_EQ(scout.getAbilities().getSpyAbility()->getSecretiveness(), 0.0f);
    EXPECT_FALSE(scout.getAbilities().getSpyAbility()->isSpySearchEnabled());
    // Marshal has no spy ability, so the attempt fails even with 100 as its second argument, and
    // Scout stays alive.
    EXPECT_EQ(eval("m:try_assassinate_person(p, 100)"), "false");
    EXPECT_FALSE(scout.isDead());
    // Both calls must run without a script error, and neither may give Marshal a spy ability as a
    // side effect.
    ASSERT_TRUE(run("m:add_spy_secretiveness(5); m:set_spy_search_enabled(true)"));
    EXPECT_EQ(marshal.getAbilities().getSpyAbility(), nullptr);
}

// An influence is keyed by its name and two numbers, and its params hang on the same full key. The
// second half checks what the selection methods pass on to the player's controls.
TEST_F(PersonScript, SkillInfluencesAndSkillTargetStates)
{
    SLPerson& scout = world->put("Scout", 0, world->cityPos("Northa"));
    ASSERT_TRUE(run("p = SLPersMan:get_person(7)\n"
                    "p:set_skill_influence('Bribe', 1, 2, true); p:set_skill_influence_params('Bribe', 1, 2, {v = 3})"));
    EXPECT_TRUE(scout.hasSkillInfluence("Bribe", 1, 2));
    const struct {
        const char* expression;
        const char* expected;
    } answers[] = {
        {"p:has_skill_influence('Bribe')", "true"},
        {"p:has_skill_influence_p('Bribe', 1, 2)", "true"},
        {"p:has_skill_influence_p('Bribe', 1, 3)", "false"},
        {"p:get_skill_influence_params('Bribe', 1, 2).v", "3"},
        {"p:get_skill_influence_params('Bribe', 2, 2)", "nil"},
    };
    // Asking by name alone finds the influence under whatever numbers it has; the other two
    // methods need both numbers to match, so 1, 3 and 2, 2 find nothing.
    for (const auto& c : answers) EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    // Passing false removes the influence stored under exactly these numbers. It was the only
    // "Bribe", so asking by name fails as well afterwards.
    ASSERT_TRUE(run("p:set_skill_influence('Bribe', 1, 2, false)"));
    EXPECT_FALSE(scout.hasSkillInfluence("Bribe"));

    // Options count only with their own kinds: a number names no nation, 1 is no flag.
    ASSERT_TRUE(run("p:set_select_city_for_skill_state('Watch', {nations = 5, inProfRadius = 1, isOnlyCapital = true})\n"
                    "p:set_select_city_for_skill_state('Watch', {nations = 'Blue|Rebel', inProfRadius = true})\n"
                    "p:set_select_city_for_skill_state('Watch', 7)\n"
                    "p:set_select_person_for_skill_state('Watch', 'Blue|Rebel', true)\n"
                    "p:set_select_city_or_person_for_skill_state('Watch', '', false, true)"));
    // One line per call, in call order, each starting with Scout's id 7 and the skill. In the
    // first, 5 and 1 are ignored as the wrong kinds while the last option still counts. In the
    // third, the 7 given instead of an options table leaves everything at its default.
    const std::vector<std::string> expected = {
        "selectCityForSkill 7 Watch [] false true",
        "selectCityForSkill 7 Watch [Blue|Rebel] true false",
        "selectCityForSkill 7 Watch [] false false",
        "selectPersonForSkill 7 Watch [Blue|Rebel] true",
        "selectCityOrPersonForSkill 7 Watch [] false true",
    };
    // The whole list is compared, so a missing, extra or reordered request fails too.
    EXPECT_EQ(controlLines(), expected);
}

// The script's table keeps the positions of the radius search. Leaving out the asker therefore
// makes a gap in the keys and does not move the others down.
TEST_F(PersonScript, PersonsInTheProfessionRadiusAreKeyedByTheirPlaceWithTheAskerLeftOut)
{
    const Vector3 at = world->cityPos("Northa");
    SLPerson& scout = world->put("Scout", 0, at);
    world->put("Watcher", 1, at + Vector3(1, 0, 0));
    world->put("Envoy", 0, at + Vector3(0, 0, 1));
    std::vector<SLPerson*> near;
    // The same search is made directly to learn the order of its results, which the test does not
    // assume.
    world->persons->getPersonsInRadius(scout.getPos(), scout.getAbilities().getProfessionRadius("Spy"), near);
    // Scout is among the results himself, beside Watcher and Envoy, who stand one unit away.
    ASSERT_EQ(near.size(), 3u);
    std::string keys;
    // With Scout first in the list the keys are "1,2"; with him in the middle they are "0,2".
    for (size_t i = 0; i < near.size(); ++i)
        if (near[i] != &scout) keys += (keys.empty() ? "" : ",") + std::to_string(i);
    ASSERT_TRUE(run("p = SLPersMan:get_person(7)"));
    EXPECT_EQ(eval("p:get_persons_in_prof_radius('Spy')"), "{" + keys + "}");
    EXPECT_EQ(eval("p:get_persons_in_prof_radius('General')"), "{}");
    // The keys may have a gap and pairs promises no order, so the names are gathered into a list
    // without gaps and sorted before they are compared.
    ASSERT_TRUE(run("seen = {}; for k, v in pairs(p:get_persons_in_prof_radius('Spy')) do seen[#seen + 1] = v:get_name() end; table.sort(seen)"));
    EXPECT_EQ(eval("table.concat(seen, ',')"), "Envoy,Watcher");
}

TEST_F(PersonScript, QuestStatusAndPlace)
{
    SLPerson& quest = world->put("Quest", 1, world->cityPos("Northa"));
    // The flag must be set to begin with, or finding it still set after the reset would show
    // nothing.
    ASSERT_TRUE(quest.hasFlag(SLPerson::FlagQuestPerson));
    ASSERT_TRUE(run("q = SLPersMan:get_person(14); q:reset_quest_status()"));
    // The description no longer makes it a quest person; the person itself keeps its flag.
    const OIP::IAttribute* forQuest = quest.getParams()->findChild("ForQuest");
    ASSERT_NE(forQuest, nullptr);
    // The entry stays in the description and only its value changes.
    EXPECT_STREQ(forQuest->valueText(), "false");
    EXPECT_TRUE(quest.hasFlag(SLPerson::FlagQuestPerson));
    // A person whose description has no "ForQuest" keeps its description as it was.
    world->put("Scout", 0, world->cityPos("Northa"));
    ASSERT_TRUE(run("SLPersMan:get_person(7):reset_quest_status()"));
    // The reset must not add an entry of its own to a description that has none.
    EXPECT_EQ(world->person("Scout").getParams()->findChild("ForQuest"), nullptr);

    ASSERT_TRUE(run("pos = q:get_pos()"));
    // The coordinate goes through eval so that Lua prints both sides. This holds as long as the
    // value survives rounding to the six decimals of std::to_string.
    EXPECT_EQ(eval("pos.x"), eval(std::to_string(quest.getPos().x)));
    EXPECT_EQ(eval("q:is_action_exist('SLGoToPointActionCmd')"), "false");
}

namespace {

/// The small map's cities, each with a script object of its own: a table {id = <city id>} holding a "_ptr".
struct CitiesWithObjects : MadeCities {
    // Built over the same made map as the world's own cities and given their owners, so what it
    // answers about ownership matches the rest of the world.
    explicit CitiesWithObjects(PersonWorld& w) : MadeCities(w.world.made), world(w) { owners = w.world.cities.owners; }
    // Puts the world's own cities back in place, because calls made after this object is gone,
    // such as those of the fixture's teardown, must not reach it. The world must outlive it for
    // that.
    ~CitiesWithObjects() override { install(&world.world.cities); }
    LuaPlus::LuaObject getCityScriptObject(int id) override
    {
        // An id outside the map gives a default object, which is nil in Lua.
        if (id < 0 || id >= getCityCount()) return {};
        // The map creates a nil object for an id it has not seen, so the check below means "not
        // asked for yet". Later requests for the city return the same table.
        LuaPlus::LuaObject& object = objects[id];
        if (object.isNil()) {
            object = ScriptMgr::ScriptManager::getInstance()->createTableObject();
            // Each city points to its own slot, so no two tables carry the same address.
            object.setLightUserData("_ptr", &slots[size_t(id)]);
            object.setNumber("id", id);
        }
        return object;
    }
    PersonWorld& world;
    std::map<int, LuaPlus::LuaObject> objects;
    // The city id is the index into this array, so the map must have no more than 16 cities.
    char slots[16] = {};
};

}  // namespace

TEST_F(PersonScript, CitiesComeAsTheCitiesOwnScriptObjects)
{
    // A local of the test, so it is destroyed and the world's own cities are back before the
    // fixture is taken down.
    CitiesWithObjects cities(*world);
    SLPerson& scout = world->put("Scout", 0, world->cityPos("Northa"));
    // Works out the cities in reach from where Scout now stands; the expected keys and ids below
    // are read from these lists.
    scout.updateCitiesInRadiuses();
    ASSERT_TRUE(run("p = SLPersMan:get_person(7)"));
    EXPECT_EQ(eval("p:get_city().id"), std::to_string(world->city("Northa")));

    const auto& inRadius = scout.getCitiesInRadiuses();
    const auto spy = inRadius.find("Spy");
    ASSERT_NE(spy, inRadius.end());
    // With an empty list the script's answer would be "{}" for any reason at all, and the
    // comparison below would prove nothing.
    ASSERT_FALSE(spy->second.empty());
    std::string keys, ids;
    for (size_t i = 0; i < spy->second.size(); ++i) {
        keys += (i ? "," : "") + std::to_string(i);
        ids += (i ? "," : "") + std::to_string(spy->second[i]);
    }
    EXPECT_EQ(eval("p:get_cities_in_prof_radius('Spy')"), "{" + keys + "}");  // from key 0, no gaps
    // The keys start at 0 while # counts from 1, so # gives the last key and not the number of
    // cities. With three cities it is 2 and the loop visits 0, 1 and 2; with one it is 0 and the
    // loop still runs once.
    ASSERT_TRUE(run("ids = {}; local list = p:get_cities_in_prof_radius('Spy'); for i = 0, #list do ids[#ids + 1] = list[i].id end"));
    // Comparing the ids in order shows that each key leads to the city at that position in the
    // person's own list.
    EXPECT_EQ(eval("table.concat(ids, ',')"), ids);
    EXPECT_EQ(eval("p:get_cities_in_prof_radius('General')"), "{}");
}
