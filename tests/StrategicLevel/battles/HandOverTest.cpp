// A battle handed over as a tree and read back, the result record, and what every battle leaves behind.
#include "BattleWorld.h"
#include "core/attr/AttrXml.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using battleworld::World;

namespace {

// Walks a slash-separated path one object at a time. Lookups never create, so a missing step turns
// the holder empty, ends the loop and gives the caller an empty holder. "Player1/Army/ArmySquads"
// takes three steps from the Players node.
AttrHolder child(const AttrHolder& node, const std::string& path)
{
    AttrHolder at = node;
    size_t from = 0;
    while (at && from <= path.size()) {
        const size_t cut = path.find('/', from);
        // On the last step cut is npos, so the length npos - from is larger than the text that is
        // left, and substr clips it to the end of the path.
        at = at.getObjectAttribute(path.substr(from, cut - from), false);
        if (cut == std::string::npos) break;
        from = cut + 1;
    }
    return at;
}

// Every unit of every squad written under the army node gets this health, as a tactical battle would report it.
void setHealth(const AttrHolder& armySquads, float health)
{
    for (const auto& squad : armySquads) {
        const AttrHolder s = AttrHolder::fromAttribute(squad.second);
        // The condition on the converted holder lets the walk pass over entries that are no
        // objects, so plain values beside the units get no health.
        for (const auto& unit : s)
            if (AttrHolder u = AttrHolder::fromAttribute(unit.second)) u.getFloatAttribute("Health", true)->setValue(health);
    }
}

// A player 0 general with three squads attacks a city of player 1, and the battle is taken up to
// the point where the tactical side would start. The comrade stands 10 away from the attacker with
// one squad, which makes him the reinforcement. The autosave variable has to be overridden before
// this is constructed, because the constructor already starts the battle.
struct TacticalBattle {
    World w;
    int city, attacker, comrade;
    explicit TacticalBattle(const char* garrison = "rifles 3")
    {
        city = w.addCity(1, garrison);
        w.addCity(1);  // somewhere for survivors to go
        attacker = w.addPerson(0, Vector3(500, 0, 0), "rifles 2 tanks 1");
        comrade = w.addPerson(0, Vector3(510, 0, 0), "rifles 1");
        w.manager->attackCity(city, attacker, false, false, false);
        w.manager->answer("sl_battle_start_btn");
    }
    // Looks the node up afresh on each call and never creates it, so after readResults() has taken
    // the tree down it gives an empty holder.
    AttrHolder players() const { return w.manager->getInterModuleData().getObjectAttribute("Players", false); }
};

}  // namespace

TEST(HandOver, TheTreeNamesBothSidesTheirArmiesAndTheirReinforcements)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    TacticalBattle b;
    ASSERT_EQ(b.w.manager->getState(), CBattleManager::TacticalPrepared);
    b.w.manager->writeHandOverTree();
    const AttrHolder players = b.players();
    ASSERT_TRUE(players);
    const struct {
        const char* node;
        const char* nation;
        bool mine, offensive;
        // Player0 brings two rifle squads and one tank squad, 3 in all, and the comrade's single
        // squad is counted apart as reinforcement. Player1 has the garrison of three and nobody
        // near to help.
        int squads, reinforcements;
    } table[] = {{"Player0", "Alba", true, true, 3, 1}, {"Player1", "Borea", false, false, 3, 0}};
    for (const auto& row : table) {
        const AttrHolder side = players.getObjectAttribute(row.node, false);
        ASSERT_TRUE(side) << row.node;
        EXPECT_EQ(child(side, "Player").getStringAttribute("Nation", false)->getValue(), row.nation);
        EXPECT_EQ(child(side, "Player").getBoolAttribute("MyPlayer", false)->getValue(), row.mine);
        EXPECT_EQ(side.getBoolAttribute("Offensive", false)->getValue(), row.offensive);
        EXPECT_EQ(child(side, "Army").getIntAttribute("CountSquads", false)->getValue(), row.squads);
        EXPECT_EQ(child(side, "Reinforcement").getAttributeCount(), row.reinforcements) << row.node;
    }
    // The army's unique name goes into the tree so that the squads coming back can be matched to
    // the campaign's army.
    EXPECT_EQ(child(players, "Player0/Army").getStringAttribute("SLUniq", false)->getValue(), b.w.people[b.attacker].army->SLUniq);
}

TEST(HandOver, SquadsAScriptLentForTheBattleLeaveAgainAfterItWhenTheBattleComesBackFromASave)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    TacticalBattle b;
    // The army belongs to the world and not to the manager, so this reference stays good when the
    // manager is replaced below.
    SLArmy& army = *b.w.people[b.attacker].army;
    ASSERT_EQ(b.w.manager->addTemporarySquads(0, "rifles 2"), 2);
    ASSERT_EQ(army.getSquadCount(), 5);
    // The record is taken after the lending, while the army counts 3 + 2 = 5 squads. The new
    // manager knows the lent squads from this record alone; if it did not name them, the cleaning
    // would leave all five.
    const AttrHolder saved = AttrHolder::createObject("Clash");
    ASSERT_TRUE(b.w.manager->storeClash(saved));
    // The campaign loaded with the battle under way: a new manager sets the clash up again from its record.
    b.w.manager = std::make_unique<CBattleManager>(b.w, b.w.params.root());
    std::string why;
    ASSERT_TRUE(b.w.manager->resumeClash(saved, why)) << why;
    b.w.manager->cleanUpArmies();
    EXPECT_EQ(army.getSquadCount(), 3) << "the two lent squads are gone, the army's own three stay";
}

TEST(HandOver, ATacticalVictoryComesBackAsLossesCaptureAndExperience)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    SLNullWarAI war;
    // The installed pointer refers to a local object, so it has to be taken back with
    // install(nullptr) before the test returns.
    SLWarAIFace::install(&war);
    TacticalBattle b;
    b.w.manager->writeHandOverTree();
    const AttrHolder players = b.players();
    // The tactical side: the garrison fell to the last man, the attackers won.
    setHealth(child(players, "Player1/Army/ArmySquads"), 0.0f);
    // The verdict is written apart from the health: the tree carries both the state of the units
    // and the side that won.
    child(players, "Player0/Player").getBoolAttribute("IsWin", true)->setValue(true);
    b.w.manager->readResults();

    EXPECT_TRUE(b.w.happened("capture 0 by 0 reason 6"));
    EXPECT_TRUE(war.record.has("leaveGarrison 0 0 10")) << "the captor's war AI may leave a garrison in the city it took";
    SLWarAIFace::install(nullptr);
    EXPECT_EQ(b.w.garrison(b.city).getSquadCount(), 0) << "the fallen squads are gone";
    EXPECT_EQ(b.w.people[b.attacker].army->getSquadCount(), 3);
    // The sum is 3 squads * 4 men * 50 = 600, and a hundredth of that is 6.
    EXPECT_EQ(b.w.people[b.attacker].experience, 6) << "three rifle squads of four men at 50 each, a hundredth of it";
    const SLBattleResult& r = b.w.manager->getLastResult();
    EXPECT_EQ(r.getWinner(), 0);
    // The dead are counted in squads: three, not the twelve men in them.
    EXPECT_EQ(r.getSide(1)->totalDead, 3);
    // Three lost squads in all stay below the six that make a battle, so even a clear victory gets
    // the key of a mere skirmish.
    EXPECT_EQ(r.getQualityKey(), "IDS_SLBS_LOSEQUAL0");
    EXPECT_FALSE(b.players()) << "the hand-over tree is taken down";
    EXPECT_EQ(b.w.manager->getState(), CBattleManager::Idle);
}

TEST(HandOver, ResultsTheTacticalSideMayGiveBack)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    // Each row changes the tree between writing and reading, then names one event that must follow
    // and one that must not. The second check matters because a beaten general can either die or
    // go home, and the two must not be mixed up.
    const struct {
        const char* name;
        bool attackerWins, keyAreas, dropPlayers, tutorial;
        int me;                // the local player once the battle is fought
        const char* expected;  // an event that must have happened
        const char* absent;    // and one that must not
    } table[] = {
        {"the defence holds and the attacker falls", false, false, false, false, 0, "dead 10", "capture 0 by 0 reason 6"},
        {"key areas taken: nobody holds the field, the attacker goes home", false, true, false, false, 0, "home 10", "dead 10"},
        {"a tree the tactical side lost: the armies decide as they stand", false, false, true, false, 0, "capture 0 by 0 reason 6", "dead 10"},
        {"a tutorial: the player's beaten person goes home", false, false, false, true, 0, "home 10", "dead 10"},
        {"a tutorial spares only the player's own persons", false, false, false, true, 1, "dead 10", "home 10"},
    };
    for (const auto& row : table) {
        TacticalBattle b;
        b.w.tutorial = row.tutorial;
        // The tutorial flag and the local player are set once the battle is prepared but before
        // the tree is written, so the same prepared battle serves every row.
        b.w.players->setMyPlayerId(row.me);
        b.w.manager->writeHandOverTree();
        const AttrHolder players = b.players();
        if (!row.attackerWins && !row.dropPlayers) {
            // Just the attacker's own squads fall. The comrade's squad is listed under the
            // Reinforcement node and keeps its health.
            setHealth(child(players, "Player0/Army/ArmySquads"), 0.0f);
            // With key areas taken neither side is marked as winner. That is what separates the
            // general who goes home from the one who dies, though his squads are equally dead in
            // both rows.
            child(players, "Player1/Player").getBoolAttribute("IsWin", true)->setValue(!row.keyAreas);
        }
        if (row.keyAreas) b.w.manager->getInterModuleData().getBoolAttribute("IsKeyAreasCaptured", true)->setValue(true);
        // Without the Players node no losses reach the campaign, so both armies still stand whole.
        // The first side then holds the field, which gives the attacker the city.
        if (row.dropPlayers) b.w.manager->getInterModuleData().removeAttribute("Players");
        b.w.manager->readResults();
        b.w.manager->getInterModuleData().removeAttribute("IsKeyAreasCaptured");
        EXPECT_TRUE(b.w.happened(row.expected)) << row.name;
        EXPECT_FALSE(b.w.happened(row.absent)) << row.name;
        EXPECT_EQ(b.w.manager->getState(), CBattleManager::Idle) << row.name;
    }
}

TEST(HandOver, TheLosersLivingSquadsAllRetreatIntoItsCities)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    TacticalBattle b;
    b.w.manager->writeHandOverTree();
    // The tactical side gives the field to the attackers while all three squads of the garrison still stand.
    child(b.players(), "Player0/Player").getBoolAttribute("IsWin", true)->setValue(true);
    b.w.manager->readResults();
    EXPECT_TRUE(b.w.happened("capture 0 by 0 reason 6"));
    // City 1 starts empty, so its count is the number of squads that arrived. Taking squads out of
    // a list while stepping through it by index would move the first and the third and give 2
    // here.
    EXPECT_EQ(b.w.garrison(1).getSquadCount(), 3) << "every one of them went to the owner's other city, not every other one";
    EXPECT_EQ(b.w.manager->getLastResult().getSide(1)->retreated, 3);
}

// A side driven from the field still has living squads: the verdict the battle showed must be the one the
// campaign keeps, whichever side it names, or the report and the city's owner tell another story.
TEST(HandOver, TheFieldsVerdictStandsWhileTheLosersSquadsStillLive)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    SLNullWarAI war;
    SLWarAIFace::install(&war);
    // The Player1 row is the telling one: with living squads on both sides the plain count gives
    // the field to side 0, so a winner of 1 can only come from the verdict in the tree.
    const struct {
        const char* winnerNode;
        int winner;
        bool captured;
        const char* loserFate;  // what befalls the beaten general, when there is one
    } table[] = {{"Player1", 1, false, "dead 10"}, {"Player0", 0, true, nullptr}};
    for (const auto& row : table) {
        TacticalBattle b;
        b.w.manager->writeHandOverTree();
        child(b.players(), std::string(row.winnerNode) + "/Player").getBoolAttribute("IsWin", true)->setValue(true);
        b.w.manager->readResults();
        const SLBattleResult& r = b.w.manager->getLastResult();
        EXPECT_EQ(r.getWinner(), row.winner) << row.winnerNode;
        EXPECT_EQ(b.w.happened("capture 0 by 0 reason 6"), row.captured) << row.winnerNode;
        if (row.captured) EXPECT_EQ(r.getSide(1)->retreated, 3) << "the beaten garrison leaves the field alive";
        if (row.loserFate) EXPECT_TRUE(b.w.happened(row.loserFate)) << row.winnerNode;
    }
    SLWarAIFace::install(nullptr);
}

TEST(HandOver, ReinforcementsCanBeKeptOutAndSquadsNamedWrongAreSkipped)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    TacticalBattle b;
    // The flag has to be set before the tree is written, since the writing is what lists the
    // reinforcements.
    b.w.manager->setFlagState(0, "ReinforcementDisabled", true);
    b.w.manager->writeHandOverTree();
    EXPECT_EQ(child(b.players(), "Player0/Reinforcement").getAttributeCount(), 0);
    EXPECT_EQ(b.w.people[b.comrade].army->getSquadCount(), 1) << "the squads stay with their own army";

    // A tree that names squads and armies the campaign does not know.
    child(b.players(), "Player0/Army").getStringAttribute("SLUniq", true)->setValue("nobody");
    const AttrHolder stray = child(b.players(), "Player0/Reinforcement").getObjectAttribute("Squad0", true);
    stray.getIntAttribute("Id", true)->setValue(987654);
    stray.getStringAttribute("Type", true)->setValue("nosuch");
    LogCapture log;
    b.w.manager->readResults();
    EXPECT_EQ(log.count("ERROR"), 0u);
    EXPECT_EQ(b.w.people[b.attacker].army->getSquadCount(), 3) << "nothing of the attacker was lost";
}

TEST(HandOver, TheRecordOfABattleIsWrittenOnlyWhereThePlayersFilesGo)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    CVarOverride dump("d_NeedSaveInterModuleInfo", "true");
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("battles_dump_" + std::to_string(::getpid()));
    // A file left from an earlier run would satisfy the check for existence, so the folder is
    // cleared first.
    std::filesystem::remove_all(folder);
    World w;
    w.players->setMyPlayerId(2);
    // The folder must be set before the attack: player 2 has no part in this battle, so it runs to
    // its end inside attackCity() and the record is written there.
    w.manager->setDumpFolder(folder.string());
    const int city = w.addCity(0, "rifles 1");
    w.manager->attackCity(city, w.addPerson(1, Vector3(500, 0, 0), "tanks 3"), false, false, false);
    EXPECT_TRUE(std::filesystem::exists(folder / "InterModule.xml"));
    EXPECT_FALSE(std::filesystem::exists("Data/Modules/InterModule.xml"));
    std::filesystem::remove_all(folder);
}

TEST(BattleResult, QualityOfTheOutcome)
{
    // Rows in pairs enclose a threshold. Five lost squads are a skirmish and six a battle;
    // destroying 7 for 2 is a ratio of 3.5 and stays at WINQUAL5, while 8 for 2 is 4 and reaches
    // WINQUAL6. WINQUAL or LOSEQUAL follows the local player, who is side 0 here.
    const struct {
        const char* name;
        int deadOurs, deadTheirs;  // squads lost by the local player's side (0) and the other (1)
        bool oursAlive, theirsAlive;
        bool keyAreas;
        int winner;
        const char* key;
    } table[] = {
        {"both stand: the first side holds the field", 1, 1, true, true, false, 0, "IDS_SLBS_LOSEQUAL0"},
        {"key areas taken and no forced winner", 4, 4, true, true, true, -1, "IDS_SLBS_LOSEQUAL7"},
        {"a skirmish of five lost squads", 2, 3, true, false, false, 0, "IDS_SLBS_LOSEQUAL0"},
        {"six lost squads are a battle", 3, 3, true, false, false, 0, "IDS_SLBS_WINQUAL3"},
        {"we lose 2 and destroy 8", 2, 8, true, false, false, 0, "IDS_SLBS_WINQUAL6"},
        {"we lose 2 and destroy 7", 2, 7, true, false, false, 0, "IDS_SLBS_WINQUAL5"},
        {"we lose 10 and destroy 5", 10, 5, false, true, false, 1, "IDS_SLBS_LOSEQUAL6"},
        {"we lose 10 and destroy 4", 10, 4, false, true, false, 1, "IDS_SLBS_LOSEQUAL5"},
        {"we lose 6 and destroy nothing", 6, 0, false, true, false, 1, "IDS_SLBS_LOSEQUAL4"},
        {"we destroy 6 and lose nothing", 0, 6, true, false, false, 0, "IDS_SLBS_WINQUAL6"},
        {"we win dearly", 7, 3, true, false, false, 0, "IDS_SLBS_WINQUAL1"},
    };
    for (const auto& row : table) {
        World w;
        SLArmy ours(SLArmyRef::person(1)), theirs(SLArmyRef::garrison(0));
        ours.setPlayer(0);
        theirs.setPlayer(1);
        // One squad more than the dead is created for a side that survives. In the row of 10
        // against 4, ours has ten squads and loses them all, theirs has five and keeps one.
        World::fill(ours, "rifles " + std::to_string(row.deadOurs + (row.oursAlive ? 1 : 0)));
        World::fill(theirs, "rifles " + std::to_string(row.deadTheirs + (row.theirsAlive ? 1 : 0)));
        // Indexing upwards relies on killed squads staying in their group, where compute() can
        // still count them.
        for (int i = 0; i < row.deadOurs; ++i) ours.getSquads().getGroup(0)[size_t(i)]->killAllUnits();
        for (int i = 0; i < row.deadTheirs; ++i) theirs.getSquads().getGroup(0)[size_t(i)]->killAllUnits();
        SLBattleResult::Battle battle;
        battle.armies[0] = &ours;
        battle.armies[1] = &theirs;
        battle.keyAreasCaptured = row.keyAreas;
        battle.localPlayer = 0;
        SLBattleResult r;
        r.compute(battle);
        EXPECT_EQ(r.getWinner(), row.winner) << row.name;
        EXPECT_EQ(r.getQualityKey(), row.key) << row.name;
        EXPECT_EQ(r.getSide(0)->reinforcementCount, 0) << row.name;
        EXPECT_EQ(r.getSide(0)->deadReinforcements, 0) << row.name;
        // The sides are 0 and 1, and an index beyond them gives null.
        EXPECT_EQ(r.getSide(2), nullptr);
    }
}

TEST(BattleResult, TheLastOutcomeOutlivesTheBattle)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    World w;
    w.players->setMyPlayerId(2);
    const int city = w.addCity(0, "rifles 2");
    w.manager->attackCity(city, w.addPerson(1, Vector3(500, 0, 0), "tanks 6"), false, false, false);
    // The local player is neither party, so nobody is asked and the battle is decided within the
    // call above.
    ASSERT_EQ(w.manager->getState(), CBattleManager::Idle);
    const SLBattleResult& last = w.manager->getLastResult();
    // This is the player's id and not the side: player 1 attacked and is therefore side 0, while
    // the dead checked below belong to the defending side 1.
    EXPECT_EQ(last.getWinnerPlayer(), 1);
    EXPECT_EQ(last.getSide(1)->totalDead, 2) << "the counts are kept for the statistics after the reset";
    EXPECT_TRUE(w.happened("industry 1 0")) << "rifles are no trophies";
}

TEST(BattlePowerView, WhatThePlayerIsShownBeforeABattle)
{
    // The rows show 0.001 being added to the ratio: 0.249 gives a bar of 0.25 and a factor of 1 /
    // 0.25 = 4. The chance of victory is the attacker's share of both bars, 0.25 / 1.25 = 20
    // percent. A side without squads, or a negative ratio, settles the matter at 0 or 100 and
    // shows no factor.
    const struct {
        const char* name;
        int nA, nB;
        float ratio;
        float bar0, bar1;
        int p0, p1;
        const char *hint0, *hint1;
        float victory;
        bool factorLine;
        float factor;
    } table[] = {
        {"a defender without squads", 4, 0, 1.0f, 1.0f, 0.0f, 100, 0, "IDS_HINT_RelBattlePower1", "IDS_HINT_RelBattlePower2", 100.0f, false, 0.0f},
        {"equal sides", 4, 4, 1.0f, 1.0f, 1.0f / 1.001f, 100, 100, "IDS_HINT_RelBattlePower3", "IDS_HINT_RelBattlePower3", 50.0f, true, 1.001f},
        {"a defender that cannot hurt", 4, 4, -1.0f, 1.0f, 0.0f, 100, 0, "IDS_HINT_RelBattlePower1", "IDS_HINT_RelBattlePower2", 100.0f, false, 0.0f},
        {"an attacker without squads", 0, 4, 1.0f, 0.0f, 1.0f, 0, 100, "IDS_HINT_RelBattlePower2", "IDS_HINT_RelBattlePower1", 0.0f, false, 0.0f},
        {"a weaker attacker", 2, 6, 0.249f, 0.25f, 1.0f, 25, 100, "IDS_HINT_RelBattlePower2", "IDS_HINT_RelBattlePower1", 20.0f, true, 4.0f},
    };
    for (const auto& row : table) {
        const SLBattlePowerView v = SLBattlePowerView::make(row.nA, row.nB, row.ratio);
        EXPECT_NEAR(v.bar[0], row.bar0, 1e-4f) << row.name;
        EXPECT_NEAR(v.bar[1], row.bar1, 1e-4f) << row.name;
        EXPECT_EQ(v.percent[0], row.p0) << row.name;
        EXPECT_EQ(v.percent[1], row.p1) << row.name;
        EXPECT_EQ(v.hint[0], row.hint0) << row.name;
        EXPECT_EQ(v.hint[1], row.hint1) << row.name;
        // The tolerance is wide because the added 0.001 tips equal sides slightly: 1 / (1 + 1 /
        // 1.001) is about 50.025 percent, not 50.
        EXPECT_NEAR(v.victory, row.victory, 0.05f) << row.name;
        EXPECT_EQ(v.hasFactor, row.factorLine) << row.name;
        // Where no factor line is shown, the 0 in the table is a filler and is not compared.
        if (row.factorLine) {
            EXPECT_NEAR(v.factor, row.factor, 1e-3f) << row.name;
        }
    }
}
