// The war AI's own operations on the shipped campaign's players, persons and cities: its task lists and their
// save, its measure of power, its choice of general, the garrison a captor leaves and the squads it moves.
#include "NorthmarkCampaign.h"
#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/ai/SLTaskAI.h"
#include "StrategicLevel/ai/SLWarAI.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"
#include "engine/command/CommandBlocks.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/battles/SLLiveBattleWorld.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/players/economy/SLBudget.h"

#include <gtest/gtest.h>

namespace {

// Counts the entries whose text contains the given piece, whatever their level. An entry counts
// once even if the piece stands in it twice, so the result is a number of log lines, not of
// matches.
size_t linesWith(const LogCapture& log, const std::string& text)
{
    size_t n = 0;
    for (const LogCapture::Entry& e : log.entries())
        if (e.text.find(text) != std::string::npos) ++n;
    return n;
}

/// Borovia's war AI, its general and its city Zarin on a fresh campaign.
struct Borovia {
    // The campaign has to stay the first member. Members are initialised in the order they are
    // declared, and each reference below is looked up in managers that must already hold the
    // campaign's players, persons and cities.
    aitest::NorthmarkCampaign campaign{"war_ai_unit"};
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    int id = players.getPlayerIdByName("Borovia");
    SLPlayer& player = *players.getPlayer(id);
    SLWarAI& war = campaign.war(id);
    SLPerson& general = *player.getPerson("BorGeneral");
    SLCity& zarin = *SLCityManager::getInstance()->getCity("Zarin");
    // Each case sets the armies it weighs: the generals' start armies would stand beside them.
    Borovia() { campaign.emptyStartArmies(); }

    // Gives the holder an army of exactly the asked size by emptying it first, so a second call
    // replaces the squads and does not add to them. The ref must name a holder that can have an
    // army, because the result is used at once. All squads are of one kind, which lets the cases
    // compare strengths by counting squads.
    SLArmy& armyOf(const SLArmyRef& ref, int squads)
    {
        SLArmy* army = slai::army(ref, true);
        army->removeAllSquads();
        for (int i = 0; i < squads; ++i) army->createSquad("rifleman_ussr");
        return *army;
    }
};

}  // namespace

TEST(SLWarAI, ATargetHasOneTaskOfATypeAndOnlyRealTasksLeaveWithALine)
{
    Borovia b;
    LogCapture log;
    SLTaskAI* task = b.war.addTask("Draven", ttAttackCity);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(b.war.addTask("Draven", ttAttackCity), nullptr) << "a duplicate is refused";
    EXPECT_NE(b.war.addTask("Draven", ttFort), nullptr) << "another type is another task";
    // Two tasks now stand for Draven, and the attack was asked for twice. One line for it shows
    // that the refused duplicate wrote nothing.
    EXPECT_EQ(linesWith(log, "SLOperations#addTask\tttAttackCity\tDraven"), 1u);
    EXPECT_EQ(b.war.findTask("Draven", ttAttackCity), task);
    // This task equals the listed one in name and type but is another object. Removal by pointer
    // goes by identity, so a task that merely looks the same must not take the real one out of the
    // list.
    SLTaskAI stranger = SLTaskAI::make("Draven", ttAttackCity);
    b.war.removeTask(&stranger);
    EXPECT_EQ(linesWith(log, "removeTask"), 0u) << "a task not in the list is left alone";
    b.war.removeTask("Draven", ttAttackCity);
    EXPECT_EQ(b.war.findTask("Draven", ttAttackCity), nullptr);
    EXPECT_EQ(linesWith(log, "SLOperations#removeTask\tttAttackCity\tDraven"), 1u);
    // The second removal finds nothing and must stay silent: the count below covers every removal
    // line so far and is still one.
    b.war.removeTask("Draven", ttAttackCity);
    EXPECT_EQ(linesWith(log, "removeTask"), 1u);
}

TEST(SLWarAI, TheSaveKeepsEveryListInOrderAndEmptyListsToo)
{
    Borovia b;
    // Two tasks of one type check the order inside a list, and the third, of another type, checks
    // that the lists are kept apart.
    b.war.addTask("Draven", ttAttackCity);
    b.war.addTask("Saltreach", ttAttackCity);
    b.war.addTask("Zarin-Veshka", ttForcesRedeployment);
    const AttrHolder node = AttrHolder::createObject("PlayerAI");
    ASSERT_TRUE(b.war.store(node));
    const AttrHolder tasks = node.getObjectAttribute("PlayerWarAI", false).getObjectAttribute("Tasks", false);
    ASSERT_TRUE(tasks);
    // Each type has its own node, named by its index, even when its list is empty. Only two types
    // have tasks here, so the other nodes prove the point.
    for (int i = 0; i < SLWarAI::kTaskTypes; ++i) EXPECT_TRUE(tasks.getObjectAttribute("Tasks_" + std::to_string(i), false)) << i;
    // The lists are emptied before the load, so whatever is found afterwards can only have come
    // from the node.
    b.war.clearTasks();
    ASSERT_TRUE(b.war.load(node));
    std::vector<std::string> names;
    for (const auto& t : b.war.getTasks(ttAttackCity)) names.push_back(t->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Draven", "Saltreach"}));
    ASSERT_EQ(b.war.getTasks(ttForcesRedeployment).size(), 1u);
    EXPECT_EQ(b.war.getTasks(ttForcesRedeployment).front()->type, ttForcesRedeployment);
    // The task was added without a priority of its own, so after the load it must again have the
    // default of its type.
    EXPECT_EQ(b.war.getTasks(ttForcesRedeployment).front()->priority, GetTaskDefaultPriority(ttForcesRedeployment));
    EXPECT_FALSE(b.war.load(AttrHolder::createObject("PlayerAI"))) << "no \"PlayerWarAI\"";
}

TEST(SLWarAI, ALoadedListPastTheNineTypesIsLeftOutWithOneError)
{
    Borovia b;
    b.war.addTask("Draven", ttAttackCity);
    const AttrHolder node = AttrHolder::createObject("PlayerAI");
    b.war.store(node);
    const AttrHolder tasks = node.getObjectAttribute("PlayerWarAI", false).getObjectAttribute("Tasks", false);
    // The four names fail in different ways: an index one past the last list, a letter in place of
    // a number, no number at all, and a number too large for an int.
    for (const char* bad : {"Tasks_9", "Tasks_x", "Tasks_", "Tasks_99999999999"}) {
        const AttrHolder list = tasks.getObjectAttribute(bad, true);
        // Each bad list holds a real task of type 0, the type whose list also holds Draven. If a
        // name such as "Tasks_x" were read as index 0, Stray would turn up in the attack list and
        // the size check at the end would see it.
        BindTaskAIAttributes(*std::make_unique<SLTaskAI>(SLTaskAI::make("Stray", 0)), list.getObjectAttribute("Task_0", true), false);
    }
    LogCapture log;
    ASSERT_TRUE(b.war.load(node));
    // Four lists are left out, yet one error covers them all, and the load as a whole still
    // succeeds.
    EXPECT_EQ(log.count("ERROR"), 1u) << log.text();
    ASSERT_EQ(b.war.getTasks(ttAttackCity).size(), 1u);
    EXPECT_EQ(b.war.getTasks(ttAttackCity).front()->name, "Draven");
}

TEST(SLWarAI, PowerIsTheArmysValueAndAMissingObjectIsAnError)
{
    Borovia b;
    LogCapture log;
    // A ref that names nothing gives zero power and also an error, unlike a real holder that
    // merely has no army, which is tried next.
    EXPECT_EQ(b.war.getPower(SLArmyRef(), true), 0.0f);
    EXPECT_EQ(linesWith(log, "SLWarAI::getPower() : invalid object!"), 1u);
    EXPECT_EQ(log.count("ERROR"), 1u);
    const SLCity& borsk = *SLCityManager::getInstance()->getCity("Borsk");
    EXPECT_EQ(b.war.getPower(SLArmyRef::fortification(borsk.getId()), false), 0.0f) << "no army: no power";
    EXPECT_EQ(log.count("ERROR"), 1u) << "and no error";
    // Power grows in step with the number of equal squads: four are worth twice what two are. The
    // value for two is kept as the unit for the checks that follow.
    b.armyOf(SLArmyRef::garrison(b.zarin.getId()), 2);
    const float two = b.war.getPower(SLArmyRef::garrison(b.zarin.getId()), false);
    b.armyOf(SLArmyRef::garrison(b.zarin.getId()), 4);
    EXPECT_GT(two, 0.0f);
    EXPECT_FLOAT_EQ(b.war.getPower(SLArmyRef::garrison(b.zarin.getId()), false), 2.0f * two);
    // With the last argument true, armies in reach are added. The garrison has four squads and the
    // general beside it one, so five squads stand against the unit of two: 5 / 2 = 2.5.
    b.general.placeAt(b.zarin.getPos());
    b.armyOf(SLArmyRef::person(b.general.getId()), 1);
    EXPECT_FLOAT_EQ(b.war.getPower(SLArmyRef::garrison(b.zarin.getId()), true), 2.5f * two) << "the general in reach joins the city";
}

TEST(SLWarAI, StrongerFollowsTheSuperiorityFactor)
{
    Borovia b;
    const SLCity& draven = *SLCityManager::getInstance()->getCity("Draven");
    const SLArmyRef mine = SLArmyRef::person(b.general.getId()), theirs = SLArmyRef::garrison(draven.getId());
    // Squads are all alike, so the rows can be worked out by counting. With factor 1.5, four
    // against two passes because 4 is more than 1.5 * 2 = 3, while two against two fails because 2
    // is less than 3. With factor 1 an equal army is enough, so the comparison includes equality.
    struct Case {
        const char* factor;
        int mine, theirs;
        bool stronger;
    } cases[] = {
        {"0", 1, 9, true},     // the default factor: any positive power is enough
        {"1.5", 0, 1, false},  // nothing of ours
        {"1.5", 1, 0, true},   // nothing of theirs
        {"1.5", 4, 2, true},
        {"1.5", 2, 2, false},
        {"1", 2, 2, true},
    };
    for (const Case& c : cases) {
        // The override lives for one pass of the loop, so each row is judged by its own factor.
        // Both armies are set anew as well, and nothing carries over from the row before.
        CVarOverride factor("ai_slSuperiorityFactorOffence", c.factor);
        b.armyOf(mine, c.mine);
        b.armyOf(theirs, c.theirs);
        EXPECT_EQ(b.war.isStronger(mine, theirs, false), c.stronger) << c.factor << " " << c.mine << " v " << c.theirs;
    }
}

TEST(SLWarAI, TheMainPersonIsSentOnlyWhenNoOtherGeneralCanGo)
{
    Borovia b;
    // At war, so that the way into Dravenna is open.
    CRelationsManager::getInstance()->setMutualRelationType(b.id, b.players.getPlayerIdByName("Dravenna"), SLRelationsFace::Opponents, 0.0f);
    // The general needs squads to be considered at all, as the last check of this case shows.
    b.armyOf(SLArmyRef::person(b.general.getId()), 2);
    const Vector3 target = SLCityManager::getInstance()->getCity("Draven")->getPos();
    // The last argument leaves out the main person. The general is not yet that, so he is found
    // with it set, which proves that the way and his army are in order before his rank changes.
    EXPECT_EQ(b.war.findNearestGeneral(target, ttAttackCity, true), &b.general);
    // A general who leads his nation too.
    b.general.getAbilities().addProfession("Leader");
    b.player.setMainPerson(&b.general);
    ASSERT_TRUE(b.general.isMainPerson());
    EXPECT_EQ(b.war.findNearestGeneral(target, ttAttackCity, true), nullptr);
    EXPECT_EQ(b.war.findNearestGeneral(target, ttAttackCity, false), &b.general) << "the main person as the last resort";
    // The task is for another city but of the same type, so its priority equals that of the attack
    // asked for and he is not taken off it.
    b.general.setTaskAI(b.war.addTask("Quellin", ttAttackCity));
    EXPECT_EQ(b.war.findNearestGeneral(target, ttAttackCity, false), nullptr) << "busy with a task of the same priority";
    // His task is taken away again so that the missing squads are the one reason left for the
    // refusal below.
    b.general.setTaskAI(nullptr);
    b.armyOf(SLArmyRef::person(b.general.getId()), 0);
    EXPECT_EQ(b.war.findNearestGeneral(target, ttAttackCity, false), nullptr) << "no squads";
}

TEST(SLWarAI, ACaptorLeavesAQuarterOfItsSquadsTruncated)
{
    // The share is a whole-number division by four: 3 / 4 leaves 0, 4 / 4 leaves 1, and 11 / 4 is
    // 2.75 and leaves 2. A captor with fewer than four squads therefore leaves the city empty.
    for (const auto& [squads, left] : std::vector<std::pair<int, int>>{{3, 0}, {4, 1}, {8, 2}, {11, 2}}) {
        // A fresh campaign for each row, so neither the squads nor the garrison of one row reach
        // the next.
        Borovia b;
        SLArmy& army = b.armyOf(SLArmyRef::person(b.general.getId()), squads);
        SLArmy& garrison = b.armyOf(SLArmyRef::garrison(b.zarin.getId()), 0);
        b.war.leaveGarrison(b.zarin.getId(), &b.general);
        EXPECT_EQ(garrison.getSquadCount(), left) << squads;
        // The captor loses exactly what the garrison gains: squads are moved, not copied.
        EXPECT_EQ(army.getSquadCount(), squads - left) << squads;
    }
}

TEST(SLWarAI, ACaptorOfTheLocalPlayerOrOfAnotherOwnerLeavesNothing)
{
    Borovia b;
    // Eight squads would leave two behind, so an unchanged count means that the rule refused and
    // not that the quarter came to nothing.
    SLArmy& army = b.armyOf(SLArmyRef::person(b.general.getId()), 8);
    const SLCity& draven = *SLCityManager::getInstance()->getCity("Draven");
    b.war.leaveGarrison(draven.getId(), &b.general);
    EXPECT_EQ(army.getSquadCount(), 8) << "Draven is not Borovia's";
    // Zarin is Borovia's own city and passes the owner check that Draven failed. What stops the
    // transfer now is that Borovia has become the local player.
    b.players.setMyPlayerId(b.id);
    b.war.leaveGarrison(b.zarin.getId(), &b.general);
    EXPECT_EQ(army.getSquadCount(), 8) << "the local player keeps its own squads";
}

TEST(SLWarAI, SquadsAFullArmyRefusesStayWithTheirSource)
{
    Borovia b;
    SLArmy& army = b.armyOf(SLArmyRef::person(b.general.getId()), 8);
    SLArmy& garrison = b.armyOf(SLArmyRef::garrison(b.zarin.getId()), 3);
    // The garrison has three squads and a limit of four, so there is room for one.
    garrison.SquadsLimit = 4;
    LogCapture log;
    // Five squads are asked for and one fits. The result is the number really moved, so a caller
    // can't take the number it asked for as done.
    EXPECT_EQ(SLWarAI::moveSquads(army, garrison, 5, true), 1);
    EXPECT_EQ(garrison.getSquadCount(), 4);
    EXPECT_EQ(army.getSquadCount(), 7) << "nothing is lost between the two armies";
    // Each squad points back to the army that holds it. The moved squad must point to the garrison
    // and the refused ones still to their old army, or the two sides would disagree about who owns
    // them.
    for (const SLSquad* s : army.getSquads().getGroup(0)) EXPECT_EQ(s->getArmy(), &army);
    for (const SLSquad* s : garrison.getSquads().getGroup(0)) EXPECT_EQ(s->getArmy(), &garrison);
    // Seven squads would leave 7 / 4 = 1, but the garrison is full. The total stays 8 + 3 = 11,
    // and a refusal for want of room is not logged as an error.
    b.war.leaveGarrison(b.zarin.getId(), &b.general);
    EXPECT_EQ(army.getSquadCount() + garrison.getSquadCount(), 11);
    EXPECT_EQ(log.count("ERROR"), 0u);
}

TEST(SLWarAI, ARebellionInTheLocalPlayersCitySendsNoGeneral)
{
    Borovia b;
    b.armyOf(SLArmyRef::person(b.general.getId()), 4);
    b.players.setMyPlayerId(b.id);
    // The AI is switched on for the local player on purpose: even then the rebellion in his city
    // must give rise to neither a task nor a general sent out.
    b.players.setMyPlayerAIEnabled(true);
    b.war.putDownRebellion(b.zarin.getId());
    EXPECT_EQ(b.war.findTask("Zarin", ttAttackCity), nullptr);
    EXPECT_EQ(b.general.getTaskAI(), nullptr);
}

namespace {

/// The command and what it holds: a block's children in its queue, an IF's condition and untaken branches.
std::string shape(AbstractCommand* c)
{
    if (!c) return "-";
    std::string text = c->getType();
    std::vector<std::string> parts;
    // An IF keeps its condition and its branch outside the queue, so they are read from its own
    // fields, the condition first. The queued children follow after them.
    if (auto* branch = dynamic_cast<CommandIF*>(c)) {
        parts.push_back(shape(branch->condition));
        if (branch->onTrue) parts.push_back(shape(branch->onTrue));
    }
    // The argument false asks for the queue without making one, so describing a command does not
    // change it.
    if (AbstractCmdQueue* queue = c->getQueue(false))
        for (AbstractCommand* child : queue->commands) parts.push_back(shape(child));
    // A command that holds nothing is just its type. One with parts puts them in brackets with a
    // space between, as in "CommandBlockSerial[LastCmdExitCode]".
    if (parts.empty()) return text;
    text += "[";
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? " " : "") + parts[i];
    return text + "]";
}

// Joins the top-level commands with " ; " in the order they are queued, so siblings can be told
// from children, which stand in brackets. An empty queue gives an empty text.
std::string shapeOf(AbstractCmdQueue& queue)
{
    std::string text;
    for (AbstractCommand* c : queue.commands) text += (text.empty() ? "" : " ; ") + shape(c);
    return text;
}

}  // namespace

TEST(SLWarAI, TheAttackProgramWatchesTheTimeAndTheOwnerAroundTheCampaign)
{
    Borovia b;
    CRelationsManager::getInstance()->setMutualRelationType(b.id, b.players.getPlayerIdByName("Dravenna"), SLRelationsFace::Opponents, 0.0f);
    const SLCity& draven = *SLCityManager::getInstance()->getCity("Draven");
    b.armyOf(SLArmyRef::person(b.general.getId()), 1);
    b.armyOf(SLArmyRef::garrison(draven.getId()), 4);
    // Whatever the general was doing is dropped first, since the checks below look at his whole
    // queue.
    b.general.getActions().clear(false, false);
    // Weaker, with no spare squads in Borovia's cities and nobody to come: the reinforcement step gives up, and
    // the person stays where he is, without a walk or a battle.
    const Vector3 start = b.general.getPos();
    // One squad faces four, and the answer 0 means that no attack is under way. The checks after
    // it make sure that nothing of the program is left behind in his queue.
    EXPECT_EQ(b.war.attackCity(&b.general, draven.getId()), 0);
    EXPECT_TRUE(b.general.getActions().isEmpty());
    EXPECT_EQ(b.general.getPos(), start);
    EXPECT_EQ(b.campaign.session->getBattles()->getBattleCity(), -1);
    // Stronger: the gathering and the reinforcement end at once and the march begins, its assault waiting.
    b.armyOf(SLArmyRef::person(b.general.getId()), 8);
    // Eight squads now face four, and the answer is 1. In the text below, the outer OR block holds
    // the day counter, the check of the city's owner and the campaign itself side by side. The
    // walk is already running, and the inner IF waits for its exit code before the assault, the
    // removal of the task and that of the escort, in this order.
    EXPECT_EQ(b.war.attackCity(&b.general, draven.getId()), 1);
    EXPECT_EQ(shapeOf(b.general.getActions()),
              "CommandBlockOR[SLCheckDayCounterCmd SLCheckCityPlayerCmd CommandBlockSerial[CommandIF[CommandBlockSerial "
              "CommandBlockSerial[SLGoToPointForAIActionCmd[SLGoToPointActionCmd] CommandIF[CommandBlockSerial[LastCmdExitCode] "
              "CommandBlockSerial[SLAttackCityActionCmd SLRemoveTaskAICmd SLRemoveEscortActionCmd]]]]]]");
    // Without an army profession nothing is queued and the answer is negative.
    SLPerson& spy = *SLPersonManager::getInstance()->getPersonByName("BorSpy");
    // The spy's radius is negative, and attackCity hands that same number back. Without this check
    // the comparison below could pass with a radius that is not negative.
    ASSERT_LT(spy.getMaxArmyRadius(), 0);
    EXPECT_EQ(b.war.attackCity(&spy, draven.getId()), spy.getMaxArmyRadius());
    EXPECT_TRUE(spy.getActions().isEmpty());
}

TEST(SLWarAI, TheFortificationProgramBuildsUnlessTheCityChangesHands)
{
    Borovia b;
    // Money comes first: the check that follows stops the case if the works can't be paid for,
    // because an empty queue would then say nothing about the program.
    b.player.addResource(resIndustry, 100000.0f, biFort);
    ASSERT_TRUE(b.player.canAffordFortification());
    LogCapture log;
    b.war.makeFortification();
    // The walk stays in its serial block: a walk that cannot reach the city still lets the builder try.
    EXPECT_EQ(shapeOf(b.general.getActions()),
              "CommandBlockOR[CommandBlockSerial[SLGoToPointForAIActionCmd] SLCheckCityPlayerCmd] ; "
              "CommandIF[CommandBlockSerial[LastCmdExitCode] CommandBlockSerial[SLBuildFortificationActionCmd]]");
    ASSERT_NE(b.general.getTaskAI(), nullptr);
    EXPECT_EQ(b.general.getTaskAI()->type, ttFort);
    // The city is the AI's own choice, so its name is read from the task and not written down
    // here. The log line and the threat table are then both compared with it.
    const std::string city = b.general.getTaskAI()->name;
    EXPECT_NE(log.text().find("SLOperations#goToBuildFortification\tSLPerson#BorGeneral\tSLCity#" + city), std::string::npos);
    // The most threatened fortified city: nobody else is sent while its builder is on the way, not even to the others.
    const std::multimap<int, int> threats = b.war.getCitiesByThreat();
    EXPECT_EQ(SLCityManager::getInstance()->getCityById(threats.rbegin()->second)->getKeyName(), city);
    SLPerson& leader = *b.player.getPerson("BorLeader");
    // The leader is made a general so that a second builder would be at hand. If he still gets no
    // task, it is because one is already on the way.
    leader.getAbilities().addProfession("General");
    b.war.makeFortification();
    EXPECT_EQ(leader.getTaskAI(), nullptr);
    EXPECT_TRUE(leader.getActions().isEmpty());
}

TEST(SLWarAI, ALoadedTaskGoesBackToThePersonWhoCarriedIt)
{
    Borovia b;
    b.general.setTaskAI(b.war.addTask("Draven", ttAttackCity));
    b.war.addTask("Saltreach", ttAttackCity);  // carried by nobody
    const AttrHolder node = AttrHolder::createObject("PlayerAI");
    b.war.store(node);
    // The attack list is at index 0 and Draven was added to it first, so the carried task is its
    // first entry.
    const AttrHolder carried = node.getObjectAttribute("PlayerWarAI", false).getObjectAttribute("Tasks", false)
                                   .getObjectAttribute("Tasks_0", false).getObjectAttribute("Task_0", false);
    ASSERT_TRUE(carried);
    EXPECT_FALSE(carried.getAttribute("PersonId")) << "the carrier names his task in his own save";
    // An older save names the carrier in the task: he gets it back once the persons are loaded.
    carried.getIntAttribute("PersonId", true)->setValue(b.general.getId());
    ASSERT_TRUE(b.war.load(node));
    // The load throws away the tasks that were in the lists. The person must let go of his first,
    // or he would be left with a pointer to a deleted task.
    EXPECT_EQ(b.general.getTaskAI(), nullptr) << "the old task is let go before it is deleted";
    // Giving tasks back is a step of its own after the load, since the task names its carrier by
    // id and that person has to exist by then.
    b.campaign.session->getPlayerAIs()->relinkTasks();
    ASSERT_NE(b.general.getTaskAI(), nullptr);
    // The general must hold the very object in the war AI's list and not a copy: removal by
    // pointer goes by identity.
    EXPECT_EQ(b.general.getTaskAI(), b.war.findTask("Draven", ttAttackCity));
    EXPECT_NE(b.war.findTask("Saltreach", ttAttackCity), nullptr);
    // A whole session's save and load give the general his task back, through his own node.
    const AttrHolder save = AttrHolder::createObject("root");
    b.campaign.session->store(save);
    const AttrHolder person = save.getObjectAttribute("StrategicSession", false).getObjectAttribute("SLPersonManager", false)
                                  .getObjectAttribute("Person_" + std::to_string(b.general.getId()), false);
    ASSERT_TRUE(person);
    const AttrHolder task = person.getObjectAttribute("TaskAI", false);
    ASSERT_TRUE(task);
    EXPECT_EQ(Attr::getStringValue(task.getStringAttribute("Name", false), ""), "Draven");
    EXPECT_EQ(task.getIntAttribute("Type", false)->getValue(), int(ttAttackCity));
    // He is made idle before the load, so the task he has afterwards must come from the save.
    b.general.setTaskAI(nullptr);
    ASSERT_TRUE(b.campaign.session->load(save));
    ASSERT_NE(b.general.getTaskAI(), nullptr);
    EXPECT_EQ(b.general.getTaskAI()->name, "Draven");
    EXPECT_EQ(b.general.getTaskAI(), b.war.findTask("Draven", ttAttackCity));
}

TEST(SLWarAI, AnEnemyInOurLandIsMetByTheNearestStrongEnoughDefender)
{
    {
        // The first campaign lives in a block of its own and ends before the second one below is
        // made, because both work on the same single managers.
        Borovia b;
        const int dravenna = b.players.getPlayerIdByName("Dravenna");
        CRelationsManager::getInstance()->setMutualRelationType(b.id, dravenna, SLRelationsFace::Opponents, 0.0f);
        SLPerson& alien = *b.players.getPlayer(dravenna)->getPerson("DraGeneral");
        b.armyOf(SLArmyRef::person(alien.getId()), 2);
        // Standing at Zarin puts the enemy inside Borovia. His two squads face the general's six,
        // so the defender is strong enough.
        alien.placeAt(b.zarin.getPos());
        b.armyOf(SLArmyRef::person(b.general.getId()), 6);
        LogCapture log;
        b.war.onAlienInOurCountry(&alien);
        EXPECT_NE(log.text().find("SLOperations#onAlienInOurCountry\tSLPerson#BorGeneral\tTarget\tDraGeneral"), std::string::npos) << log.text();
        ASSERT_NE(b.general.getTaskAI(), nullptr);
        EXPECT_EQ(b.general.getTaskAI()->type, ttAttackPerson);
        EXPECT_EQ(b.general.getTaskAI()->name, "DraGeneral");
        EXPECT_NE(b.general.getActions().findCommand("SLAttackPersonActionCmd"), nullptr);
        // One defender per enemy: a second look finds the task and sends nobody else.
        const size_t lines = log.entries().size();
        b.war.onAlienInOurCountry(&alien);
        // The number of log lines stays the same, which shows that the second call not only sent
        // nobody but did not start anything that writes to the log.
        EXPECT_EQ(log.entries().size(), lines);
    }
    // A defender too weak for the enemy is not sent.
    Borovia weak;
    const int dravenna = weak.players.getPlayerIdByName("Dravenna");
    CRelationsManager::getInstance()->setMutualRelationType(weak.id, dravenna, SLRelationsFace::Opponents, 0.0f);
    SLPerson& other = *weak.players.getPlayer(dravenna)->getPerson("DraGeneral");
    weak.armyOf(SLArmyRef::person(other.getId()), 6);
    other.placeAt(weak.zarin.getPos());
    weak.armyOf(SLArmyRef::person(weak.general.getId()), 2);
    // The sizes are turned round, two squads against six. The search itself is asked first, so
    // that the idle general below is known to come from its answer.
    EXPECT_EQ(weak.war.findDefender(SLArmyRef::person(other.getId()), false), nullptr);
    weak.war.onAlienInOurCountry(&other);
    EXPECT_EQ(weak.general.getTaskAI(), nullptr);
}

TEST(SLWarAI, PersonsAreReinforcedFromGarrisonsOfTwentySquadsOrMoreWithinTheirRoom)
{
    Borovia b;
    // An army holds at most fifty squads, so with forty-five there is room for five. The garrison
    // could spare more, and the room is what decides: 30 - 5 = 25.
    SLArmy& army = b.armyOf(SLArmyRef::person(b.general.getId()), 45);
    SLArmy& garrison = b.armyOf(SLArmyRef::garrison(b.zarin.getId()), 30);
    LogCapture log;
    b.war.personsReinforcement();
    EXPECT_EQ(army.getSquadCount(), 50) << "the room of five";
    EXPECT_EQ(garrison.getSquadCount(), 25);
    EXPECT_NE(log.text().find("SLOperations#personsReinforcement\tSLPerson#BorGeneral\tSLCity#Zarin\t5"), std::string::npos) << log.text();
    // A garrison of fewer than twenty squads gives nothing.
    b.armyOf(SLArmyRef::person(b.general.getId()), 10);
    b.armyOf(SLArmyRef::garrison(b.zarin.getId()), 19);
    b.war.personsReinforcement();
    EXPECT_EQ(slai::army(SLArmyRef::garrison(b.zarin.getId()))->getSquadCount(), 19);
}

TEST(SLWarAI, TheNeutralPlayerAttacksNoNeutralCity)
{
    Borovia b;
    const int neutral = b.players.getPlayerIdByName("Neutral");
    EXPECT_FALSE(b.campaign.war(neutral).attackNeutralCity());
    // Borovia borders the Neutral city Midfield, and sends its general there.
    b.armyOf(SLArmyRef::person(b.general.getId()), 6);
    // The same call that fails for the neutral player succeeds here, and the task it leaves names
    // the city that was chosen.
    EXPECT_TRUE(b.war.attackNeutralCity());
    ASSERT_NE(b.general.getTaskAI(), nullptr);
    EXPECT_EQ(b.general.getTaskAI()->name, "Midfield");
}

TEST(SLWarAI, AGuardingGeneralInReachAttacksAnIntruderAtOnce)
{
    Borovia b;
    const int dravenna = b.players.getPlayerIdByName("Dravenna");
    CRelationsManager::getInstance()->setMutualRelationType(b.id, dravenna, SLRelationsFace::Opponents, 0.0f);
    SLPerson& alien = *b.players.getPlayer(dravenna)->getPerson("DraGeneral");
    b.armyOf(SLArmyRef::person(alien.getId()), 1);
    b.general.placeAt(b.zarin.getPos());
    // The intruder is ten units away, near enough for the general to strike without a march, and
    // has one squad against six.
    alien.placeAt(b.zarin.getPos() + Vector3(10, 0, 0));
    b.armyOf(SLArmyRef::person(b.general.getId()), 6);
    b.general.setFlag(SLPerson::FlagGuard, false);
    EXPECT_FALSE(b.war.interceptAlien(&alien)) << "not on guard";
    b.general.setFlag(SLPerson::FlagGuard, true);
    // The number of battles is read before the call and must have grown when it returns, so the
    // fight takes place inside the call and is not left queued for later.
    const int battles = b.campaign.session->getBattles()->getBattleNumber();
    EXPECT_TRUE(b.war.interceptAlien(&alien));
    EXPECT_GT(b.campaign.session->getBattles()->getBattleNumber(), battles) << "the battle is fought";
}

// The squads a person draws into a battle: his own, his owner's garrisons he stands near, and his owner's built works
// near him or whose battle ring he stands in; works not yet built draw nobody in, and a person without an army
// draws in nothing at all.
TEST(SLLiveBattleWorld, APersonsReachTakesInHisOwnersGarrisonsAndBuiltWorksNearHimAndNothingWithoutAnArmy)
{
    Borovia b;
    SLLiveBattleWorld world;
    const int zarin = b.zarin.getId();
    SLArmy& own = b.armyOf(SLArmyRef::person(b.general.getId()), 2);
    SLArmy& garrison = b.armyOf(SLArmyRef::garrison(zarin), 3);
    // Each call collects into a new, empty set, so squads found from one position can't be
    // mistaken for squads found from the next.
    const auto reachOf = [&](const SLPerson& person) {
        SLArmySquads out;
        world.collectSquadsInReachOfPerson(person.getId(), out);
        return out;
    };
    const auto holdsAll = [](const SLArmySquads& reach, const SLArmy& army) {
        // An empty army counts as not held. Otherwise the loop would have nothing to test and an
        // army that was never filled would pass.
        bool all = !army.getSquads().getGroup(0).empty();
        for (const SLSquad* s : army.getSquads().getGroup(0)) all = all && reach.contains(s);
        return all;
    };
    const int radius = b.general.getMaxArmyRadius();
    ASSERT_GT(radius, 0);
    b.general.placeAt(b.zarin.getPos());
    EXPECT_TRUE(holdsAll(reachOf(b.general), own));
    EXPECT_TRUE(holdsAll(reachOf(b.general), garrison)) << "the garrison of the city he stands in";
    // One unit past his radius from the city, so the garrison drops out while his own squads,
    // which do not depend on where he stands, remain.
    b.general.placeAt(b.zarin.getPos() + Vector3(float(radius) + 1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(holdsAll(reachOf(b.general), own));
    EXPECT_FALSE(holdsAll(reachOf(b.general), garrison)) << "a garrison out of his reach";

    // Zarin's works: none while they are not built, all once they are and he stands by them.
    SLFortificationsFace& forts = SLFortificationsFace::get();
    ASSERT_TRUE(forts.hasFortification(zarin));
    SLArmy& works = b.armyOf(SLArmyRef::fortification(zarin), 2);
    b.general.placeAt(forts.getPos(zarin));
    // The works may already stand in the campaign's data. If they do not, the refusal is checked
    // first and then they are completed, so the last check finds them built either way.
    if (forts.getDaysLeft(zarin) != 0) {
        EXPECT_FALSE(holdsAll(reachOf(b.general), works)) << "works not built";
        SLCityPartsFace::get().completeFortification(zarin);
    }
    ASSERT_EQ(forts.getDaysLeft(zarin), 0);
    EXPECT_TRUE(holdsAll(reachOf(b.general), works));

    // A person of the player's without an army, at the same place: nothing.
    SLPerson* unarmed = nullptr;
    // Any person of Borovia who is in the game and has no army will do. If there are several, the
    // last one found is used.
    for (int id : b.player.getPersons())
        if (SLPerson* p = slai::person(id); p && p->isInGame() && !SLForcesFace::get().hasArmy(SLArmyRef::person(id))) unarmed = p;
    ASSERT_NE(unarmed, nullptr);
    // He stands where the general has just drawn in the works, so the empty result comes from his
    // having no army and not from the distance.
    unarmed->placeAt(forts.getPos(zarin));
    EXPECT_TRUE(reachOf(*unarmed).getGroup(0).empty());
}
