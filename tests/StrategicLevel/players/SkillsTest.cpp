// Skills: adding and removing, choosing and the scripts' say, reloading, the save, and the walk that applies a skill's bonus.
#include "StrategicLevel/players/PersonWorld.h"
#include "StrategicLevel/players/commands/SLMovementCommands.h"
#include "StrategicLevel/players/commands/SLSkillBonusCommands.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "core/attr/Attr.h"
#include "engine/command/CommandBlocks.h"
#include "engine/script/ScriptManager.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace personworld;

namespace {

// Flattens the skills to "profession:name" in list order, so one comparison checks owner, name and
// sequence together. Watch under Spy reads "Spy:Watch".
std::vector<std::string> skillNames(const SLPersonAbilities& a)
{
    std::vector<std::string> out;
    for (const auto& skill : a.getSkills()) out.push_back(skill->profession + ":" + skill->name);
    return out;
}

// Lists the type names of the commands standing directly in the person's queue, in queue order.
// What a "CommandIF" holds inside doesn't show here.
std::vector<std::string> queueTypes(SLPerson& p)
{
    std::vector<std::string> out;
    for (const AbstractCommand* c : p.getActions().commands) out.push_back(c->getType());
    return out;
}

}  // namespace

// The rows share one scout and build on each other. Watch is held beforehand and the first row
// adds Sabotage, so the row with limit 2 meets a full list of two.
TEST(SLPersonSkills, AddsSkillsOnlyUnderHeldProfessionsWithinTheLimit)
{
    PersonWorld w;
    SLPersonAbilities& scout = w.person("Scout").getAbilities();
    scout.addSkill("Spy", "Watch");
    const struct {
        const char* what;
        const char* limit;
        const char* profession;
        const char* skill;
        bool added;
    } rows[] = {
        {"a new skill", "6", "Spy", "Sabotage", true},
        {"held already", "6", "Spy", "Watch", false},
        {"a profession the person lacks", "6", "General", "Entrench", false},
        {"the limit reached", "2", "Spy", "Bribe", false},
        {"the registered limit of 0", "0", "Spy", "Bribe", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The override lives for one pass, so each row is judged under its own limit.
        CVarOverride limit("ai_slPersonSkillMax", row.limit);
        const size_t before = scout.getSkills().size();
        scout.addSkill(row.profession, row.skill);
        // Holding the skill isn't enough proof: in the "held already" row hasSkill is true, but
        // the list stays at 2 where an addition would make it 3. Both halves must hold for a skill
        // to count as added.
        EXPECT_EQ(scout.hasSkill(row.skill) && scout.getSkills().size() == before + 1, row.added);
    }
    // The profession's own counter and the count by name must agree. Watch and Sabotage make 2,
    // and the four refused calls leave no trace in either.
    EXPECT_EQ(scout.getProfession("Spy")->skillsAdded, 2);
    EXPECT_EQ(scout.CountItemsByName("Spy"), 2);
}

TEST(SLPersonSkills, RemovingAnUnnamedSkillTakesTheProfessionsOwnAndCountsItOff)
{
    PersonWorld w;
    SLPerson& scout = w.person("Scout");
    SLPersonAbilities& a = scout.getAbilities();
    a.addProfession("Leader");
    // Rally goes in first, so it heads the list. A removal that ignored the profession and took
    // the first entry would take Rally and fail the comparison below.
    a.addSkill("Leader", "Rally");
    a.addSkill("Spy", "Watch");
    a.addSkill("Spy", "Sabotage");
    a.removeSkill("Spy", "");
    // Of the two Spy skills the earlier one, Watch, is gone. Rally keeps its place although it
    // stood before it.
    EXPECT_EQ(skillNames(a), (std::vector<std::string>{"Leader:Rally", "Spy:Sabotage"}));
    // Spy's counter drops from 2 to 1 while Leader's stays at 1, so the removal is charged to the
    // right profession.
    EXPECT_EQ(a.getProfession("Spy")->skillsAdded, 1);
    EXPECT_EQ(a.getProfession("Leader")->skillsAdded, 1);
    a.removeSkill("General", "Rally");  // a profession the person lacks
    EXPECT_TRUE(a.hasSkill("Rally"));

    // A reset profession loses its own skills and no other's.
    a.resetAbilities("Spy");
    EXPECT_EQ(skillNames(a), (std::vector<std::string>{"Leader:Rally"}));
    a.removeAllProfessions();
    EXPECT_TRUE(a.getSkills().empty());
}

// Two kinds of disabled skill are told apart: Watch is off because it reloads and comes back by
// itself, while Sabotage was switched off by hand and the daily step must leave it off.
TEST(SLPersonSkills, ReloadsDayByDayAndADisabledSkillStaysSo)
{
    PersonWorld w;
    SLPersonAbilities& a = w.person("Scout").getAbilities();
    a.addSkill("Spy", "Watch");
    a.addSkill("Spy", "Sabotage");
    // Starting a reload also disables the skill: the first check below finds Watch off before a
    // single day has passed.
    a.initSkillReloading("Watch", 3);
    a.setSkillEnabled("Sabotage", false);
    const bool expected[] = {false, false, false, true};  // enabled again after the third day
    // Each pass checks first and steps the day afterwards, so pass n sees the state after n steps.
    // With a reload of 3, passes 0 to 2 find Watch off and pass 3 finds it on.
    for (int day = 0; day < 4; ++day) {
        SCOPED_TRACE(day);
        EXPECT_EQ(a.getSkill("Watch")->enabled, expected[day]);
        EXPECT_FALSE(a.getSkill("Sabotage")->enabled);
        a.updateSkillsReloading();
    }
    // The reload of 4 turns Watch off again first. Otherwise the next call, with 0, would prove
    // nothing: it has to end a running reload at once, without waiting for a daily step.
    a.initSkillReloading("Watch", 4);
    a.initSkillReloading("Watch", 0);
    EXPECT_TRUE(a.getSkill("Watch")->enabled);
    EXPECT_EQ(a.getSkill("Watch")->reloadingTime, 0);
}

// The hooks are found by name, a fixed prefix followed by the skill's name, and each appends to
// one Lua string. That string therefore records which hooks ran and in what order.
TEST(SLPersonSkills, ScriptsHearChoicesAndAnswerWhetherASkillMayBeUsed)
{
    ScriptMgr::ScriptManager scripts;
    ASSERT_EQ(scripts.doString("log = ''\n"
                               "function sl_on_select_person_skill_Watch(p) log = log .. '+Watch' .. p end\n"
                               "function sl_on_cancel_person_skill_Watch(p) log = log .. '-Watch' end\n"
                               "function sl_on_cancel_person_skill_AllRoundDefense(p) log = log .. '-ARD' end\n"
                               "function sl_skills_on_add_skill(p, s) log = log .. '#' .. s end\n"
                               "function sl_is_person_skill_enabled_Watch(p) return false end\n"
                               "function sl_is_person_skill_enabled_Sabotage(p) error('broken') end\n"),
              0);
    // The world comes after the script manager and its hooks: adding a skill already calls
    // sl_skills_on_add_skill, and the world is destroyed while the manager still exists.
    PersonWorld w;
    SLPerson& scout = w.person("Scout");
    SLPersonAbilities& a = scout.getAbilities();
    a.addSkill("Spy", "Watch");
    a.addSkill("Spy", "AllRoundDefense");
    a.addSkill("Spy", "Sabotage");
    a.selectSkillByName("Watch", true, true);
    a.selectSkillByName("AllRoundDefense", true, false);
    // Choosing AllRoundDefense after Watch doesn't unselect Watch; several skills can be selected
    // at once, and the cancel below clears them both.
    EXPECT_TRUE(a.getSkill("Watch")->selected);
    a.cancelSelectedSkills(false);
    EXPECT_FALSE(a.getSkill("Watch")->selected);
    EXPECT_FALSE(a.getSkill("AllRoundDefense")->selected);
    // Without hooks the cancel is silent, but the all-round defence is always called off.
    EXPECT_EQ(std::string(scripts.getGlobal("log").getString()), "#Watch#AllRoundDefense#Sabotage+Watch7-ARD");

    // The capture must start before the queries, since asking about Sabotage runs the failing
    // script whose error is looked for at the end.
    LogCapture log;
    EXPECT_FALSE(a.isSkillEnabled("Watch"));
    EXPECT_TRUE(a.isSkillEnabled("Sabotage"));  // a failing script has no say
    EXPECT_TRUE(a.isSkillEnabled("AllRoundDefense"));
    // AllRoundDefense was usable just before, so the flag alone makes the difference. No script is
    // defined that answers for this skill, so the refusal comes from the game's own rule.
    scout.setFlag(SLPerson::FlagMoveDisabled, true);
    EXPECT_FALSE(a.isSkillEnabled("AllRoundDefense"));
    EXPECT_TRUE(log.contains("broken", "ERROR"));
}

// Saves from one world and loads into a second. The script manager and the save stand outside the
// inner block because both have to outlast the first world.
TEST(SLPersonSkills, SkillsComeBackFromBothSaveFormsWithTheirScriptTables)
{
    ScriptMgr::ScriptManager scripts;
    const AttrHolder save = AttrHolder::createObject("Person");
    {
        PersonWorld w;
        SLPersonAbilities& a = w.person("Scout").getAbilities();
        a.addSkill("Spy", "Watch");
        a.addSkill("Spy", "Sabotage");
        a.selectSkillByName("Sabotage", true, false);
        a.initSkillReloading("Watch", 2);
        // The table is made in Lua and attached to Watch only. After loading, Watch must have a
        // table with its target again, while Sabotage must have nil and not an empty table.
        ASSERT_EQ(scripts.doString("params = { target = 'Porta', turns = 3 }"), 0);
        a.getSkill("Watch")->params = scripts.getGlobal("params");
        a.store(save);
    }
    // A child written key by key, as older saves hold them, and one whose index lies past the list.
    const AttrHolder list = save.getObjectAttribute("SLPersonAbilities", false).getObjectAttribute("SpecSkills", false);
    ASSERT_TRUE(bool(list));
    // The two stored skills are followed by this entry at index 2, so it loads as the third. Index
    // 9 leaves a gap behind it, and Stray is not among the loaded skills.
    const AttrHolder keyed = list.getObjectAttribute("2", true);
    keyed.getStringAttribute("Id", true)->setValue("Eavesdrop");
    keyed.getStringAttribute("ProfId", true)->setValue("Spy");
    keyed.getIntAttribute("ReloadingTime", true)->setValue(4);
    keyed.getBoolAttribute("IsEnabled", true)->setValue(false);
    list.getObjectAttribute("9", true).getStringAttribute("Id", true)->setValue("Stray");

    PersonWorld w;
    SLPersonAbilities& a = w.person("Scout").getAbilities();
    ASSERT_TRUE(a.load(save));
    EXPECT_EQ(skillNames(a), (std::vector<std::string>{"Spy:Watch", "Spy:Sabotage", "Spy:Eavesdrop"}));
    // Watch was saved in the middle of its reload, so the remaining time of 2 and the disabled
    // state both have to return; with the time alone it would look usable.
    EXPECT_EQ(a.getSkill("Watch")->reloadingTime, 2);
    EXPECT_FALSE(a.getSkill("Watch")->enabled);
    EXPECT_TRUE(a.getSkill("Sabotage")->selected);
    EXPECT_EQ(a.getSkill("Eavesdrop")->reloadingTime, 4);
    EXPECT_FALSE(a.getSkill("Eavesdrop")->enabled);
    ASSERT_TRUE(a.getSkill("Watch")->params.isTable());
    EXPECT_EQ(std::string(a.getSkill("Watch")->params.getByName("target").getString()), "Porta");
    EXPECT_TRUE(a.getSkill("Sabotage")->params.isNil());
}

// The radius itself counts as out of reach: a target at reach - 1 is treated at once, one at
// exactly reach is walked to first, with the bonus waiting behind the walk.
TEST(SLSkillBonusCommands, APersonInReachIsTreatedAtOnceAndOneFurtherAwayIsWalkedTo)
{
    PersonWorld w;
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Northa"));
    SLPersonAbilities& a = scout.getAbilities();
    a.addSkill("Spy", "Watch");
    const float reach = a.getProfessionRadius("Spy");
    ASSERT_GT(reach, 0.0f);
    SLPerson& target = w.put("Envoy", 0, w.cityPos("Northa"));
    const struct {
        const char* what;
        float distance;
        std::vector<std::string> queue;
    } rows[] = {
        {"inside the radius", reach - 1.0f, {"SLApplySkillBonusToPersonActionCmd"}},
        {"at the radius", reach, {"SLGoToPersonForAIActionCmd", "CommandIF"}},
    };
    // The queue isn't emptied between rows. The second row finds just its own two commands, so a
    // new bonus order replaces the previous one and isn't appended to it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        target.placeAt(scout.getPos() + Vector3(row.distance, 0, 0));
        ASSERT_TRUE(a.createApplySkillBonusActionForPerson(&target, "Watch", "apply_watch"));
        EXPECT_EQ(queueTypes(scout), row.queue);
    }
    // Starting from an empty queue, the final check shows that the refused calls, one without a
    // target and one for a skill the scout doesn't hold, queued nothing.
    scout.getActions().clear(false, false);
    EXPECT_FALSE(a.createApplySkillBonusActionForPerson(nullptr, "Watch", "apply_watch"));
    EXPECT_FALSE(a.createApplySkillBonusActionForPerson(&target, "Sabotage", "apply_watch"));
    EXPECT_TRUE(scout.getActions().isEmpty());
}

// Both persons stand in the same city, so the order is the apply command alone and one update
// finishes it. With or without an effect, the command leaves the queue and unselects the skill;
// the message and the animation come only with an effect.
TEST(SLSkillBonusCommands, TheApplyCommandCallsTheBonusLogsItShowsTheCastOnTheTokenAndDropsTheSkill)
{
    ScriptMgr::ScriptManager scripts;
    ASSERT_EQ(scripts.doString("got = '' function apply_watch(p, t) got = p .. '>' .. t end"), 0);
    PersonWorld w;
    Gui gui;
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Northa"));
    SLPerson& target = w.put("Envoy", 0, w.cityPos("Northa"));
    SLPersonAbilities& a = scout.getAbilities();
    a.addSkill("Spy", "Watch");
    const struct {
        const char* what;
        const char* function;
        bool applied;
    } rows[] = {
        {"a bonus function the scripts lack", "apply_nothing", false},
        {"a defined bonus function", "apply_watch", true},
    };
    // Row order matters: nothing clears the GUI record between passes, so the row that expects no
    // animation has to run before the one that plays it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The command of the previous pass unselected Watch, so it is selected anew; otherwise the
        // check that it gets dropped would pass without testing anything.
        a.selectSkillByName("Watch", true, false);
        ASSERT_TRUE(a.createApplySkillBonusActionForPerson(&target, "Watch", row.function));
        LogCapture log;
        scout.getActions().update();
        EXPECT_TRUE(scout.getActions().isEmpty());
        EXPECT_FALSE(a.getSkill("Watch")->selected);
        EXPECT_EQ(log.contains("SLOperations#applyPersonSkill\tWatch\tSLPerson#Scout\ttargetPerson:Envoy", "MESSAGE"), row.applied);
        EXPECT_EQ(gui.record.has("playTokenAnimation " + std::to_string(scout.getId()) + " PersonCast 3000ms"), row.applied);
        // A use skipped for want of its effect is named, with the function that is missing.
        EXPECT_EQ(log.contains("the skill \"Watch\" of Scout", "WARNING"), !row.applied) << log.text();
        EXPECT_EQ(log.contains("\"" + std::string(row.function) + "\" is not defined", "WARNING"), !row.applied) << log.text();
    }
    // The bonus function receives the user first and the target second: 7 is the scout, 5 the
    // envoy.
    EXPECT_EQ(std::string(scripts.getGlobal("got").getString()), "7>5");
}

// The first row's name differs from the defined function only by two swapped letters. Creating the
// order succeeds all the same; the name is looked up when the command runs, and that is where the
// warning arises.
TEST(SLSkillBonusCommands, ACityBonusTheScriptsLackIsSkippedWithAWarningNamingIt)
{
    ScriptMgr::ScriptManager scripts;
    ASSERT_EQ(scripts.doString("cities = 0 function apply_watch_city(p, c) cities = cities + 1 end"), 0);
    PersonWorld w;
    Gui gui;
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Northa"));
    SLPersonAbilities& a = scout.getAbilities();
    a.addSkill("Spy", "Watch");
    // The person's list of cities in reach has to be refreshed after placing it. The check below
    // makes sure the order will be a direct apply, which a single update can finish.
    scout.updateCitiesInRadiuses();
    ASSERT_TRUE(scout.isCityInRadius(w.city("Northa"), "Spy"));
    const struct {
        const char* what;
        const char* function;
        bool applied;
    } rows[] = {
        {"a function the scripts lack", "apply_watch_ctiy", false},
        {"no function named", "", false},
        {"a defined function", "apply_watch_city", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        a.selectSkillByName("Watch", true, false);
        ASSERT_TRUE(a.createApplySkillBonusActionForCity(w.city("Northa"), "Watch", row.function));
        LogCapture log;
        scout.getActions().update();
        EXPECT_TRUE(scout.getActions().isEmpty());
        EXPECT_FALSE(a.getSkill("Watch")->selected);
        EXPECT_EQ(log.contains("SLApplySkillBonusToCityActionCmd: the skill \"Watch\" of Scout", "WARNING"), !row.applied) << log.text();
        EXPECT_EQ(log.contains("its effect \"" + std::string(row.function) + "\" is not defined", "WARNING"), !row.applied) << log.text();
        EXPECT_EQ(log.contains("targetCity:Northa", "MESSAGE"), row.applied);
        EXPECT_EQ(gui.record.has("playTokenAnimation " + std::to_string(scout.getId()) + " PersonCast 3000ms"), row.applied);
    }
    // One call over all rows: only the row with the defined function reached Lua.
    EXPECT_EQ(scripts.getGlobal("cities").getNumber(), 1);
}

TEST(SLSkillBonusCommands, ACityOutOfReachOrImmuneKeepsTheOldOrders)
{
    PersonWorld w;
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Northa"));
    SLPersonAbilities& a = scout.getAbilities();
    a.addSkill("Spy", "Watch");
    // This walk stands for the old orders. A refused bonus must leave it in the queue, while an
    // accepted one replaces it.
    scout.getActions().addCommand(new SLGoToPointActionCmd(&scout, w.cityPos("Northb"), 10, "test"));
    EXPECT_FALSE(a.createApplySkillBonusActionForCity(-1, "Watch", "f"));
    EXPECT_FALSE(a.createApplySkillBonusActionForCity(w.city("Northb"), "Sabotage", "f"));
    EXPECT_EQ(queueTypes(scout), std::vector<std::string>{"SLGoToPointActionCmd"});
    // The city it stands in lies in its radius: the bonus follows at once.
    scout.updateCitiesInRadiuses();
    ASSERT_TRUE(scout.isCityInRadius(w.city("Northa"), "Spy"));
    // No script defines "f", which doesn't matter here: these orders are only created and never
    // run.
    EXPECT_TRUE(a.createApplySkillBonusActionForCity(w.city("Northa"), "Watch", "f"));
    EXPECT_EQ(queueTypes(scout), std::vector<std::string>{"SLApplySkillBonusToCityActionCmd"});
    // Farther away, the walk leads there and the bonus waits on it.
    EXPECT_TRUE(a.createApplySkillBonusActionForCity(w.city("Northb"), "Watch", "f"));
    EXPECT_EQ(queueTypes(scout), (std::vector<std::string>{"SLGoToPointActionCmd", "CommandIF"}));
}

// Running the command drops the selected skill, but destroying it unrun must not reach the cancel
// hook. The queue is never updated here, so the command is still pending when the block ends and
// takes the world with it.
TEST(SLSkillBonusCommands, APendingApplyCommandCallsNoScriptWhileItsPersonIsDestroyed)
{
    ScriptMgr::ScriptManager scripts;
    ASSERT_EQ(scripts.doString("cancels = 0 function sl_on_cancel_person_skill_Watch(p) cancels = cancels + 1 end"), 0);
    {
        PersonWorld w;
        SLPerson& scout = w.put("Scout", 0, w.cityPos("Northa"));
        SLPerson& target = w.put("Envoy", 0, w.cityPos("Northa"));
        scout.getAbilities().addSkill("Spy", "Watch");
        scout.getAbilities().selectSkillByName("Watch", true, false);
        ASSERT_TRUE(scout.getAbilities().createApplySkillBonusActionForPerson(&target, "Watch", "apply_watch"));
    }
    // The manager outlives the world, so the counter can still be read after the destruction. A
    // cancel hook called on the way out would have made it 1.
    EXPECT_EQ(scripts.getGlobal("cancels").getNumber(), 0);
}
