// The automatic resolution: who wins which clash, the same clash twice alike, and every clash comes to an end.
#include "BattleWorld.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using battleworld::World;

namespace {

// What is kept of one battle after its world is gone. Two runs with the same seed are compared
// through these values, so anything that may differ between equal battles, such as addresses, has
// no place here.
struct Outcome {
    std::vector<std::string> events;
    int attackerSquads = 0, garrisonSquads = 0;
    std::string quality;
};

// A person of Borea (not the local player) attacks a city of Alba held by the garrison; the battle is resolved at once.
Outcome attackCity(uint32_t seed, const std::string& attacker, const std::string& garrison, int garrisonGuns, int attackerGuns)
{
    // The seed fixes the random values of the battle, which is what makes a second run comparable
    // with the first.
    World w(seed);
    // Players 0 and 1 fight and player 2 is the local one. If a fighter were the local player, the
    // manager would stop to ask for an answer instead of resolving the battle inside attackCity.
    w.players->setMyPlayerId(2);
    const int city = w.addCity(0, garrison);
    // The support points are written straight into the army and do not depend on its squads, so a
    // garrison may hold points without having a gun to fire them.
    w.garrison(city).ArtSupportBonus = garrisonGuns;
    const int person = w.addPerson(1, Vector3(500, 0, 0), attacker);
    w.people[person].army->ArtSupportBonus = attackerGuns;
    w.manager->attackCity(city, person, false, false, false);
    Outcome out;
    out.events = w.events;
    out.attackerSquads = w.people[person].army->getSquadCount();
    out.garrisonSquads = w.garrison(city).getSquadCount();
    out.quality = w.manager->getLastResult().getQualityKey();
    // These two checks run for each battle fought through this helper, whatever the calling test
    // looks at.
    EXPECT_EQ(w.manager->getState(), CBattleManager::Idle);
    EXPECT_FALSE(w.manager->getInterModuleData().getObjectAttribute("Players", false)) << "the hand-over tree outlives the battle";
    return out;
}

/// Fortifications by city: built or not, and the strikes each holds ready.
struct Forts : SLNullFortifications {
    // The object registers itself for as long as it lives and takes itself out again in the
    // destructor. Two of them must not overlap: the end of either would uninstall the other.
    Forts() { install(this); }
    ~Forts() override { install(nullptr); }
    struct Fort {
        bool built = true;
        float strikes = 0.0f;
    };
    std::map<int, Fort> forts;
    bool hasFortification(int city) const override { return forts.count(city) != 0; }
    // Three answers are told apart: -1 for no works at all, 0 for finished ones and a positive
    // number for works still being built.
    int getDaysLeft(int city) const override { return hasFortification(city) ? (forts.at(city).built ? 0 : 5) : -1; }
    float getStrength(int city) const override { return hasFortification(city) ? forts.at(city).strikes : 0.0f; }
    void setStrength(int city, float strikes) override
    {
        // The check matters because indexing the map would otherwise create works, already built
        // by default, in a city that has none.
        if (hasFortification(city)) forts[city].strikes = strikes;
    }
};

}  // namespace

// Artillery support is the army's own points plus the whole strikes of the works it may draw on.
// Each row builds one holder against the same works and follows the support from the first query
// until nothing usable is left.
TEST(AutoBattle, AFortificationLendsItsStrikesToItsCitysGarrisonAndItsOwnArmy)
{
    const struct {
        const char* name;
        SLArmyRef holder;
        int armyPlayer;  // the city 0 is Alba's (player 0)
        bool built;
        // Only whole strikes count: 1 + 2 of the 2.5 gives 3. Where the works do not help, just
        // the army's own point remains.
        int support;         // with 1 of the army's own and 2.5 strikes of the fortification
        // Of the 3 points spent, one comes from the army and two from the works, which leaves 2.5
        // - 2 = 0.5.
        float strikesAfter;  // after 3 are spent
        int ownAfter;
    } table[] = {
        {"the garrison of its player's city", SLArmyRef::garrison(0), 0, true, 3, 0.5f, 0},
        {"the fortification's own army", SLArmyRef::fortification(0), 0, true, 3, 0.5f, 0},
        {"a garrison of another player in the city", SLArmyRef::garrison(0), 1, true, 1, 2.5f, 0},
        {"a fortification still being built", SLArmyRef::garrison(0), 0, false, 1, 2.5f, 0},
        {"a person's army", SLArmyRef::person(10), 0, true, 1, 2.5f, 0},
    };
    for (const auto& row : table) {
        World w;
        w.addCity(0);
        Forts forts;
        // The works belong to city 0, the one added just above, so the garrison and fortification
        // references with index 0 refer to the same place.
        forts.forts[0] = {row.built, 2.5f};
        SLArmy army(row.holder);
        army.setPlayer(row.armyPlayer);
        army.ArtSupportBonus = 1;
        EXPECT_EQ(army.getArtSupport(), row.support) << row.name;
        // The rows without help ask for more than there is. The army's point goes, the works keep
        // their 2.5 and nothing turns negative.
        army.useArtSupport(3);
        EXPECT_EQ(army.ArtSupportBonus, row.ownAfter) << row.name << ": the army's own support goes first";
        EXPECT_FLOAT_EQ(forts.forts[0].strikes, row.strikesAfter) << row.name;
        // The half strike left in the works is too little for a bombardment and so does not count
        // as support.
        EXPECT_EQ(army.getArtSupport(), 0) << row.name << ": all spent";
    }

    // A bombardment of a garrison without guns of its own is fired from the fortification and spends one of its strikes.
    World w;
    // The garrison has a gun squad but no support points: the squad does the firing and the works
    // pay for it.
    const int city = w.addCity(0, "guns 1");
    Forts forts;
    forts.forts[city] = {true, 3.0f};
    SLArmy target(SLArmyRef::person(11));
    target.setPlayer(1);
    World::fill(target, "rifles 8");
    SLArmySquads list;
    list.addAll(target.getSquads());
    w.manager->applyArtStrike(&w.garrison(city), list);
    // Three of eight squads fall, the same toll as a gun squad takes when it fires on its army's
    // own points.
    EXPECT_EQ(list.size(), 8 - 3) << "the fortification's guns were not fired";
    EXPECT_FLOAT_EQ(forts.forts[city].strikes, 2.0f);
    EXPECT_EQ(w.garrison(city).ArtSupportBonus, 0);
}

// Each row fights the same battle twice. Besides the winner this checks that nothing outside the
// seed, such as leftovers of the previous battle, has a say in the outcome.
TEST(AutoBattle, ClashesEndWithTheStrongerSideHoldingTheField)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    const struct {
        const char* name;
        const char* attacker;
        const char* garrison;
        int garrisonGuns, attackerGuns;
        bool captured;      // the city changes hands
        bool attackerDies;  // the attacking person falls
    } table[] = {
        {"tanks against a few rifles", "tanks 8", "rifles 2", 0, 0, true, false},
        {"pacifists against rifles", "pacifists 3", "rifles 3", 0, 0, false, true},
        {"guns on the defence that can never fire", "pacifists 2", "pacifists 3", 5, 0, true, false},
    };
    for (const auto& row : table) {
        const Outcome first = attackCity(11, row.attacker, row.garrison, row.garrisonGuns, row.attackerGuns);
        const Outcome again = attackCity(11, row.attacker, row.garrison, row.garrisonGuns, row.attackerGuns);
        EXPECT_EQ(first.events, again.events) << row.name << ": the same seed fights the same battle";
        EXPECT_EQ(first.attackerSquads, again.attackerSquads) << row.name;
        EXPECT_EQ(first.garrisonSquads, again.garrisonSquads) << row.name;
        // The event reads as city 0 captured by player 1, the attacker's player.
        const bool captured = std::find(first.events.begin(), first.events.end(), "capture 0 by 1 reason 6") != first.events.end();
        EXPECT_EQ(captured, row.captured) << row.name;
        // The first person added to a fresh world has the number 10, which here is the attacker.
        const bool fell = std::find(first.events.begin(), first.events.end(), "dead 10") != first.events.end();
        EXPECT_EQ(fell, row.attackerDies) << row.name;
        EXPECT_FALSE(first.quality.empty()) << row.name;
    }
}

// Forty random pairs of armies look for a combination in which neither side can finish the other.
// Pacifists, lone bombers or support points without guns are the mixtures likely to stall.
TEST(AutoBattle, EveryClashEndsBeforeTheTurnLimit)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    // The list has nine entries and the draw below uses that number literally, so a new kind needs
    // both changed.
    const char* const kinds[] = {"rifles", "guns", "tanks", "scouts", "bomb", "fighters", "balloon", "pacifists", "Officer_1"};
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        World w(seed);
        w.players->setMyPlayerId(2);
        // The armies are drawn from a generator of their own, so choosing them does not use up the
        // world's random values. The seed is multiplied to give it a different sequence, and
        // unsigned arithmetic makes any wrap harmless.
        StrategicRandom pick(seed * 7919u);
        const int a = w.addPerson(0, Vector3(0, 0, 0));
        const int b = w.addPerson(1, Vector3(1000, 0, 0));
        for (int id : {a, b}) {
            SLArmy& army = *w.people[id].army;
            // The start value is drawn once, giving one to six squads; the kind is drawn anew for
            // each squad.
            for (int n = 1 + pick.nextBelow(6); n > 0; --n) army.createSquad(kinds[pick.nextBelow(9)]);
            // Zero to two points, handed out whether or not the army was given guns.
            army.ArtSupportBonus = pick.nextBelow(3);
        }
        LogCapture log;
        w.manager->attackPerson(a, b);
        // The text belongs to the message about a battle that ran into the turn limit, so finding
        // it means that the clash did not end by itself.
        EXPECT_FALSE(log.contains("still undecided")) << "seed " << seed;
        EXPECT_EQ(w.manager->getState(), CBattleManager::Idle) << "seed " << seed;
    }
}

// Neither side can hurt the other and the support points can do no damage. A battle that waited
// for those points to be spent would run to the turn limit.
TEST(AutoBattle, GunsThatCannotStrikeDoNotHoldTheBattleOpen)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    // An efficiency of zero takes the effect out of bombardments while the points stay in the
    // army.
    CVarOverride noStrikes("ai_slCombatArtStrikeEfficiency", "0");
    World w;
    w.players->setMyPlayerId(2);
    const int a = w.addPerson(0, Vector3(0, 0, 0), "pacifists 2");
    const int b = w.addPerson(1, Vector3(1000, 0, 0), "pacifists 2");
    w.people[a].army->ArtSupportBonus = 4;
    LogCapture log;
    w.manager->attackPerson(a, b);
    EXPECT_FALSE(log.contains("still undecided"));
    // The four points are untouched: the battle ended because the strikes are useless, not because
    // they were used up.
    EXPECT_EQ(w.people[a].army->getArtSupport(), 4) << "no bombardment was fired";
}

// The figures behind the automatic battle are checked one by one: the ratio between two sides, the
// chance of one squad against another and the lift from supporting squads.
TEST(AutoBattle, StrengthsAndShots)
{
    World w;
    SLArmy mine(SLArmyRef::person(1)), theirs(SLArmyRef::person(2));
    mine.setPlayer(0);
    theirs.setPlayer(1);
    World::fill(mine, "rifles 2");
    SLArmySquads rifles, pacifists, balloons;
    rifles.addAll(mine.getSquads());
    World::fill(theirs, "pacifists 2 balloon 1");
    // The enemy's squads are split by type so that balloons can be measured alone. The type is
    // spelled ballon in the data, and the comparison has to match that spelling or the balloon
    // would land among the pacifists.
    for (SLSquad* s : theirs.getSquads().getGroup(0)) (s->getParams()->SLType == "ballon" ? balloons : pacifists).addSquad(s);
    CBattleManager& m = *w.manager;
    // The ratio has a special value of -1 for an opponent that cannot be hurt, so callers have to
    // tell it from a real ratio before comparing sizes.
    EXPECT_FLOAT_EQ(m.getPowerRatio(rifles, pacifists), -1.0f) << "a side that cannot be hurt";
    EXPECT_FLOAT_EQ(m.getPowerRatio(pacifists, rifles), 0.0f) << "a side that cannot hurt";
    // An empty first side gives 1, although it has no strength; the ratio alone does not show that
    // a side is missing.
    EXPECT_FLOAT_EQ(m.getPowerRatio(SLArmySquads(), rifles), 1.0f);
    const SLSquad& rifle = *rifles.getGroup(0).front();
    const SLSquad& balloon = *balloons.getGroup(0).front();
    EXPECT_NEAR(m.getEffectiveness(rifle, balloon), 0.3f, 1e-5f) << "anything brings a balloon down";
    EXPECT_NEAR(m.getEffectiveness(balloon, balloon), 0.0f, 1e-5f) << "but a balloon";
    EXPECT_NEAR(m.getEffectiveness(rifle, *rifles.getGroup(0).back()), 0.4f, 1e-5f);

    // Officers lift the squads that gain from them, shared among those squads.
    World::fill(mine, "Officer_1 1");
    SLArmySquads led;
    led.addAll(mine.getSquads());
    // The list holds two rifle squads and one officer, so this is one rifle squad's part of the
    // officer's influence.
    EXPECT_NEAR(m.getSupportInfluence(rifle, led, "officer", "Officers"), 0.125f, 1e-5f);
    // The older list was filled before the officer joined the army and did not grow with it, so
    // the same squad gets nothing from it.
    EXPECT_NEAR(m.getSupportInfluence(rifle, rifles, "officer", "Officers"), 0.0f, 1e-6f);
}

// The first part counts the victims of a single bombardment, the second drops the bomb on a mixed
// army.
TEST(AutoBattle, BombardmentsAndBombs)
{
    const struct {
        const char* name;
        const char* firing;
        int victims;
    } table[] = {{"guns alone", "guns 1", 3}, {"guns with a scout plane", "guns 1 scouts 1", 5}};
    for (const auto& row : table) {
        World w;
        SLArmy firing(SLArmyRef::person(1)), target(SLArmyRef::person(2));
        firing.setPlayer(0);
        target.setPlayer(1);
        World::fill(firing, row.firing);
        World::fill(target, "rifles 8");
        // Two points are given so that the remaining one proves that a bombardment spends exactly
        // one, however many squads it hits.
        firing.ArtSupportBonus = 2;
        SLArmySquads list;
        list.addAll(target.getSquads());
        w.manager->applyArtStrike(&firing, list);
        // The manager works on a list of squads beside the army. Both must lose the same squads: a
        // list that kept a fallen one would go on using a squad the army no longer has.
        EXPECT_EQ(list.size(), 8 - row.victims) << row.name;
        EXPECT_EQ(target.getSquads().countLivingSquads(0, 0), 8 - row.victims) << row.name;
        EXPECT_EQ(firing.getArtSupport(), 1) << row.name << ": one bombardment spends one point";
    }
    World w;
    SLArmy bombing(SLArmyRef::person(1)), target(SLArmyRef::person(2));
    World::fill(bombing, "bomb 1 rifles 1");
    World::fill(target, "rifles 4 tanks 1");
    SLArmySquads a, b;
    a.addAll(bombing.getSquads());
    b.addAll(target.getSquads());
    w.manager->applyNuclearBomb(a, b);
    EXPECT_EQ(b.size(), 0) << "thirty draws among five squads leave none";
    // The bombing side has a bomber and a rifle squad. The one that is left must be the rifles,
    // which the search for a bomber on the next line confirms.
    EXPECT_EQ(a.size(), 1) << "the bomber goes with its bomb";
    EXPECT_EQ(CBattleManager::findAtomicBomber(a), nullptr);
}

// The three rows share seed and garrison, so differences in the city come from the attacker's
// squads and from the timer set beforehand.
TEST(AutoBattle, AnAtomicBombLeavesItsCityWithFewerPeopleAndBuildingsButItsResidenceAndAWeakYield)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    const std::vector<std::string> built = {"Residence", "Mill", "Forge", "Barracks", "School", "Port"};
    const struct {
        const char* name;
        const char* attacker;
        int timerBefore;  // days the city's timer already had (0: none)
        bool bombed;
    } table[] = {
        {"tanks alone", "tanks 8", 0, false},
        {"a bomber", "bomb 1 rifles 1", 0, true},
        {"a bomber over a city still weak from the last", "bomb 1 rifles 1", 25, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        World w(11);
        w.players->setMyPlayerId(2);
        const int city = w.addCity(0, "rifles 3");
        w.population[city] = 5000.0f;
        w.buildings[city] = built;
        // A timer is entered only for the row that needs one, so that the other rows start from a
        // city without any entry.
        if (row.timerBefore) w.timers[{city, "NuclearBombConsequences"}] = row.timerBefore;
        const int person = w.addPerson(1, Vector3(500, 0, 0), row.attacker);
        w.manager->attackCity(city, person, false, false, false);
        ASSERT_EQ(w.manager->getState(), CBattleManager::Idle);
        const float people = w.population[city];
        const std::vector<std::string>& left = w.buildings[city];
        // Reading a missing key this way inserts a zero, so a city without a timer compares as 0
        // days.
        const int timer = w.timers[{city, "NuclearBombConsequences"}];
        if (!row.bombed) {
            EXPECT_FLOAT_EQ(people, 5000.0f);
            EXPECT_EQ(left, built);
            EXPECT_EQ(timer, 0);
            // Without a bomb the city must be exactly as it was, and the checks on losses below do
            // not apply.
            continue;
        }
        ASSERT_EQ(CBattleManager::findAtomicBomber(w.people[person].army->getSquads()), nullptr) << "the bomber went with its bomb";
        // Between 40 and 60 in the hundred die at the city itself.
        EXPECT_GE(people, 2000.0f);
        // Of 5000 people, 60 in the hundred dead leaves 2000 and 40 in the hundred leaves 3000.
        EXPECT_LE(people, 3000.0f);
        // At least ten draws among six buildings: some fall, the residence never.
        EXPECT_LT(left.size(), built.size());
        EXPECT_NE(std::find(left.begin(), left.end(), "Residence"), left.end());
        // A new bomb adds its 60 days to those still running instead of replacing them: 25 becomes
        // 85.
        EXPECT_EQ(timer, row.timerBefore + 60);
    }
}

// The AI log holds every shot of an automatic battle: readers split it on TABs, so the columns are exact.
TEST(AutoBattle, EveryShotIsALineOfTheAILog)
{
    World w;
    SLArmy mine(SLArmyRef::person(1)), theirs(SLArmyRef::person(2));
    mine.setPlayer(0);
    theirs.setPlayer(1);
    World::fill(mine, "rifles 1 guns 1");
    World::fill(theirs, "pacifists 3");
    mine.ArtSupportBonus = 2;
    SLArmySquads rifles, pacifists;
    // Just the rifle squad is listed here. The guns stay in the army, where applyArtStrike finds
    // them later.
    rifles.addSquad(mine.getSquads().getGroup(0).front());
    pacifists.addAll(theirs.getSquads());
    const std::string head = "Level#SL\tDay#0\tSubType#AI\t";
    {
        LogCapture log;
        const SLSquad& rifle = *rifles.getGroup(0).front();
        const SLSquad& pacifist = *pacifists.getGroup(0).front();
        // A chance of 1 must win and a negative one must lose, so both results are certain without
        // depending on the seed. The negative chance is written to the log as 0.000.
        w.manager->combat(rifle, pacifist, 1.0f);
        w.manager->combat(pacifist, rifle, -1.0f);
        EXPECT_TRUE(log.contains(head + "Player#Alba\tSLObjects#AutoBattle\tSLOperations#combat\tBattleNum:\t0\tAggressor:\trifles"
                                        "\tTarget:\tpacifists\tProbability:\t1.000\tResult:\tWin", "MESSAGE")) << log.text();
        EXPECT_TRUE(log.contains(head + "Player#Borea\tSLObjects#AutoBattle\tSLOperations#combat\tBattleNum:\t0\tAggressor:\tpacifists"
                                        "\tTarget:\trifles\tProbability:\t0.000\tResult:\tNotWin", "MESSAGE")) << log.text();
    }
    {
        LogCapture log;
        // Guns alone fell three squads, and there are exactly three pacifists, so the list ends up
        // empty.
        w.manager->applyArtStrike(&mine, pacifists);
        const std::string shot = head + "Player#Alba\tSLObjects#AutoBattle\tSLOperations#applyArtStrike\tBattleNum:\t0\tTarget:\tpacifists";
        int shots = 0;
        // Lines are compared whole and not searched for a part, so an additional column or a
        // changed separator makes the count drop.
        for (const auto& entry : log.entries()) shots += entry.level == "MESSAGE" && entry.text == shot;
        EXPECT_EQ(pacifists.size(), 0);
        EXPECT_EQ(shots, 3) << "one line a squad that fell: " << log.text();
    }
    {
        // A bomber without a player drops its bomb unrecorded.
        SLArmy bombing(SLArmyRef::person(3));
        World::fill(bombing, "bomb 1");
        SLArmySquads a, b;
        a.addAll(bombing.getSquads());
        // The target is the army of the earlier blocks, which still has its rifles and guns
        // because the two shots left the rifles standing.
        b.addAll(mine.getSquads());
        LogCapture log;
        w.manager->applyNuclearBomb(a, b);
        EXPECT_FALSE(log.contains("applyNuclearBomb")) << log.text();
        EXPECT_EQ(b.size(), 0) << "the bomb still fell";
    }
}

// Where an automatic battle is fought and by whom is the first line it writes to the AI log.
TEST(AutoBattle, ItsBeginningNamesTheAttackerAndTheTarget)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    const std::string head = "Level#SL\tDay#0\tSubType#AI\tPlayer#Borea\tSLOperations#beginAutoBattle\t";
    for (const bool onACity : {true, false}) {
        // A fresh world in each round restarts the numbering, so the attacker is person10 both
        // times and the second person is person11.
        World w;
        w.players->setMyPlayerId(2);
        const int attacker = w.addPerson(1, Vector3(500, 0, 0), "tanks 2");
        LogCapture log;
        if (onACity) {
            const int city = w.addCity(0, "rifles 1");
            w.manager->attackCity(city, attacker, false, false, false);
            EXPECT_TRUE(log.contains(head + "OffensivePerson\tperson10\tTargetCity\tCity0\tAlba", "MESSAGE")) << log.text();
        } else {
            const int target = w.addPerson(0, Vector3(520, 0, 0), "rifles 1");
            w.manager->attackPerson(attacker, target);
            EXPECT_TRUE(log.contains(head + "OffensivePerson\tperson10\tTargetPerson\tperson11\tAlba", "MESSAGE")) << log.text();
        }
    }
}

// The battle is started without an attack that would have set it up, so there are no persons and
// no city. The error names the broken condition and the manager stays ready for the next attack.
TEST(AutoBattle, ABrokenSetUpIsRefusedWithoutThrowing)
{
    World w;
    LogCapture log;
    EXPECT_NO_THROW(w.manager->runAutoBattle());
    EXPECT_TRUE(log.contains("mPersons.empty() || (!mBattleCity && mPersons.size() < 2)", "ERROR"));
    EXPECT_EQ(w.manager->getState(), CBattleManager::Idle);
}
