// Setting battles up: cities that yield, senseless battles, the player's question, flags, temporary squads, the map's name.
#include "BattleWorld.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"
#include "engine/script/ScriptManager.h"

#include <gtest/gtest.h>

using battleworld::World;

// A city yields when neither its garrison nor a person of its owner close by has a land squad;
// planes do not count. Forcing the battle switches this rule off.
TEST(BattleSetUp, ACityWithoutLandSquadsInReachYields)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    const struct {
        const char* name;
        const char* garrison;
        const char* defenderNearby;  // squads of a person of the owner standing by the city
        bool fortificationAttacks, forced;
        bool yields;
    } table[] = {
        {"an empty city", "", "", false, false, true},
        {"planes only", "fighters 2", "scouts 1", false, false, true},
        {"one land squad in reach", "fighters 1", "rifles 1", false, false, false},
        {"a forced battle never yields", "", "", false, true, false},
    };
    for (const auto& row : table) {
        World w;
        w.players->setMyPlayerId(2);
        const int city = w.addCity(0, row.garrison);
        // The dereference tests the first character, so rows with an empty text get no defender at
        // all instead of one with an empty army.
        if (*row.defenderNearby) w.addPerson(0, w.getCityPos(city) + Vector3(10, 0, 0), row.defenderNearby);
        const int attacker = w.addPerson(1, Vector3(500, 0, 0), "rifles 2");
        w.manager->attackCity(city, attacker, row.fortificationAttacks, row.forced, false);
        // A capture alone would not tell a yield from a won battle. The battle number still being
        // 0 shows that nothing was fought.
        const bool yielded = w.happened("capture 0 by 1 reason 6") && w.manager->getBattleNumber() == 0;
        EXPECT_EQ(yielded, row.yields) << row.name;
    }
}

// The taker of a city that yields is asked whether to go there; its owner is told he lost it, not asked the taker's
// question. No battle is fought, so none is saved before: the campaign's "before the battle" save keeps the state
// before the player's own last clash.
TEST(BattleSetUp, AYieldingCityAsksItsTakerAndTellsItsOwnerWithSafeScriptsAndSavesNothing)
{
    // The script is run for player 1, the taker, in both boxes, also in the one shown to the
    // player who lost the city.
    const std::string captives = "sl_get_player(1):process_captives()";
    const struct {
        const char* name;
        int local;
        const char* shown;  ///< the box's event; empty for none
    } table[] = {
        {"the local player takes it", 1, "yield box sl_get_player(1):process_captives()sl_game_msg_log_on_city_name_click(\"City0\") / "
                                         "sl_get_player(1):process_captives()"},
        {"the local player loses it", 0, "lost box 0 to 1 / sl_get_player(1):process_captives()"},
        {"neither side is the local player's", 2, ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        World w;
        w.players->setMyPlayerId(row.local);
        const int city = w.addCity(0);
        const int attacker = w.addPerson(1, Vector3(500, 0, 0), "rifles 1");
        w.manager->attackCity(city, attacker, false, false, false);
        EXPECT_FALSE(w.happened("save IDS_AutoSaveBeforeBattleName")) << "a yield is no battle";
        EXPECT_TRUE(w.happened("capture 0 by 1 reason 6"));
        size_t boxes = 0;
        // Boxes are counted by the beginning of their event, whatever text follows. A second box,
        // or one shown to the wrong side, is thus noticed even if its wording is not the expected
        // one.
        for (const std::string& e : w.events) boxes += e.rfind("yield box", 0) == 0 || e.rfind("lost box", 0) == 0 ? 1 : 0;
        EXPECT_EQ(boxes, *row.shown ? 1u : 0u);
        if (*row.shown) {
            EXPECT_TRUE(w.happened(row.shown));
        }
    }
    // A city that fights is saved before its battle, for its owner as for its attacker.
    for (const int local : {0, 1}) {
        World w;
        w.players->setMyPlayerId(local);
        const int city = w.addCity(0, "rifles 1");
        const int attacker = w.addPerson(1, Vector3(500, 0, 0), "rifles 2");
        w.manager->attackCity(city, attacker, false, false, false);
        // The local player has not answered yet at this point: the save is made during the set-up,
        // so it holds the state from before any choice.
        EXPECT_TRUE(w.happened("save IDS_AutoSaveBeforeBattleName")) << "the local player " << local;
    }
    // A person without an army is taken without a battle.
    World w;
    w.players->setMyPlayerId(1);
    // The last argument leaves the person without an army, which is not the same as having an army
    // without squads.
    const int unarmed = w.addPerson(0, Vector3(100, 0, 0), "", false);
    w.manager->attackPerson(w.addPerson(1, Vector3(500, 0, 0), "rifles 1"), unarmed);
    EXPECT_TRUE(w.happened("dead " + std::to_string(unarmed)));
    EXPECT_FALSE(w.happened("save IDS_AutoSaveBeforeBattleName"));
}

// Attacks that lead to no battle are ended in different ways: by a message, by a warning in the
// log or by simply taking the person. In none of them may the battle number rise.
TEST(BattleSetUp, SenselessBattlesAndMissingArmies)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    const struct {
        const char* name;
        int local;
        bool quiet;
        bool message;
    } table[] = {{"the local player is told", 1, false, true}, {"unless quiet", 1, true, false}, {"a computer player is not", 2, false, false}};
    for (const auto& row : table) {
        World w;
        w.players->setMyPlayerId(row.local);
        // Pacifists on both sides make the battle senseless, because neither can harm the other.
        const int city = w.addCity(0, "pacifists 2");
        const int attacker = w.addPerson(1, Vector3(500, 0, 0), "pacifists 2");
        w.manager->attackCity(city, attacker, false, false, row.quiet);
        EXPECT_EQ(w.happened("message IDS_MSG_OnSenselessBattle"), row.message) << row.name;
        EXPECT_EQ(w.manager->getBattleNumber(), 0) << row.name << ": no battle was fought";
        // The set-up must be dropped as well. An army still held by the manager would look like a
        // battle waiting to be fought.
        EXPECT_EQ(w.manager->getOffensiveArmy(), nullptr) << row.name;
    }

    World w;
    w.players->setMyPlayerId(2);
    const int city = w.addCity(0, "rifles 1");
    const int unarmed = w.addPerson(1, Vector3(500, 0, 0), "", false);
    LogCapture log;
    w.manager->attackCity(city, unarmed, false, false, false);
    EXPECT_TRUE(log.contains("no army on one side", "WARNING"));
    w.manager->attackCity(city, w.addPerson(1, Vector3(600, 0, 0), "rifles 1"), true, false, false);
    // The count includes the warning from the unarmed attacker above, so this attack added exactly
    // one.
    EXPECT_EQ(log.count("WARNING"), 2u) << "a fortification that is not there does not attack";
    EXPECT_EQ(w.manager->getBattleNumber(), 0);

    const int hunter = w.addPerson(1, Vector3(700, 0, 0), "rifles 1");
    // The same unarmed person is now the target. Having no army stopped it from attacking, but as
    // a target it is simply taken.
    w.manager->attackPerson(hunter, unarmed);
    EXPECT_TRUE(w.happened("dead " + std::to_string(unarmed))) << "a person without an army is taken";
    // The local player is number 2 and has no part in this, so it gets no message.
    EXPECT_FALSE(w.happened("message IDS_MSG_OnAttackUnarmedPerson"));
}

// Each row gives one answer and checks where the manager stands afterwards: prepared for the map,
// or idle with or without a fought battle.
TEST(BattleSetUp, TheLocalPlayerIsAskedAndItsAnswerIsFollowed)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    const struct {
        const char* answer;
        bool computerPlays;
        int state;
        bool fought;
    } table[] = {
        {"sl_battle_start_btn", false, CBattleManager::TacticalPrepared, false},
        {"sl_battle_auto_btn", false, CBattleManager::Idle, true},
        {"sl_battle_retreat_btn", false, CBattleManager::Idle, false},
        {"", true, CBattleManager::Idle, true},
    };
    for (const auto& row : table) {
        World w;
        w.localAI = row.computerPlays;
        w.playersFlags = CBattleManager::kNoMapDrawFlag;  // the computer resolves its battle at once (its draw for the map is tested below)
        const int city = w.addCity(1, "rifles 2");
        const int attacker = w.addPerson(0, Vector3(500, 0, 0), "tanks 4");
        // A retreat looks for cities bordering the zone the person stands in, so the attacker is
        // placed in the zone of the attacked city.
        w.people[attacker].zone = city;
        const int home = w.addCity(0);  // beside the attacked city: where a retreat goes
        w.manager->attackCity(city, attacker, false, false, false);
        // When the computer plays for the local player there is no open question, and the attack
        // has already been resolved when attackCity returns.
        if (!row.computerPlays) {
            EXPECT_TRUE(w.manager->isAwaitingAnswer()) << row.answer;
            w.manager->answer(row.answer);
        }
        EXPECT_FALSE(w.manager->isAwaitingAnswer()) << row.answer;
        EXPECT_EQ(w.manager->getState(), row.state) << row.answer;
        // Four tank squads beat two rifle squads here, so the capture of city 0 by player 0 stands
        // for a battle that was really fought.
        EXPECT_EQ(w.happened("capture 0 by 0 reason 6"), row.fought) << row.answer;
        if (std::string(row.answer) == "sl_battle_retreat_btn") {
            EXPECT_TRUE(w.happened("home " + std::to_string(attacker) + " in " + std::to_string(home)));
        }
        if (row.state == CBattleManager::TacticalPrepared) {
            EXPECT_EQ(w.manager->getTacticMapName(), "maps/city0.mpa");
            EXPECT_TRUE(w.happened("sl_apply_skills_before_battle " + std::to_string(attacker)));
        }
    }
}

// The computer playing the local player answers the question itself: on the map about every other battle (the
// campaign's random values decide), always under the players manager's flag 4, never when flag 2 rules the draw
// out, and never in the tutorial, whose dialog does not let a battle start on the map.
TEST(BattleSetUp, TheComputerPlayingTheLocalPlayerFightsSomeBattlesOnTheMapAndResolvesOthersAtOnce)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    // Plays one attack in a world of its own and returns whether it went to the map. Each call
    // also checks that the question was not left open and that exactly one of the two ways was
    // taken.
    const auto play = [](uint32_t seed, unsigned flags, bool tutorial) {
        World w(seed);
        w.localAI = true;
        w.playersFlags = flags;
        w.tutorial = tutorial;
        const int city = w.addCity(1, "rifles 2");
        const int attacker = w.addPerson(0, Vector3(500, 0, 0), "tanks 4");
        w.people[attacker].zone = city;
        w.manager->attackCity(city, attacker, false, false, false);
        EXPECT_FALSE(w.manager->isAwaitingAnswer());
        const bool onMap = w.manager->getState() == CBattleManager::TacticalPrepared;
        // The state and the list of maps handed over must agree: being prepared without a map, or
        // handing one over while idle, would both be wrong.
        EXPECT_EQ(onMap, !w.tactical.maps.empty()) << seed;
        EXPECT_NE(onMap, w.happened("capture 0 by 0 reason 6")) << "resolved at once, or handed to the map: " << seed;
        return onMap;
    };
    int onMap = 0, atOnce = 0;
    // The same seeds are used for all four settings, so a difference between the settings comes
    // from the flags or the tutorial and not from luck.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        (play(seed, 0, false) ? onMap : atOnce) += 1;
        EXPECT_TRUE(play(seed, CBattleManager::kAlwaysOnMapFlag, false)) << seed;
        EXPECT_FALSE(play(seed, CBattleManager::kNoMapDrawFlag, false)) << seed;
        // The tutorial outranks even the flag that otherwise forces the map.
        EXPECT_FALSE(play(seed, CBattleManager::kAlwaysOnMapFlag, true)) << seed;
    }
    // The seeds are fixed, so these two checks give the same result on each run although the draw
    // itself is random.
    EXPECT_GT(onMap, 0) << "no battle was fought on the map";
    EXPECT_GT(atOnce, 0) << "no battle was resolved at once";
}

// Works that fight a battle are held by it from its set-up until it is over, so that nothing pulls them down under
// it; a battle against the garrison holds nothing.
TEST(BattleSetUp, AFortificationFightingABattleIsHeldUntilTheBattleIsOver)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    for (const bool works : {true, false}) {
        SCOPED_TRACE(works ? "the works attack" : "the garrison defends");
        World w;
        const int city = w.addCity(0, "rifles 2");
        w.fortified.insert(city);
        ASSERT_NE(w.getFortificationArmy(city), nullptr);
        // The works have an army apart from the garrison, and it needs a squad of its own to be
        // able to attack.
        w.getFortificationArmy(city)->createSquad("rifles");
        const int alien = w.addPerson(1, Vector3(20, 0, 0), "rifles 2");
        w.manager->attackCity(city, alien, works, false, false);
        ASSERT_TRUE(w.manager->isAwaitingAnswer());
        const std::string held = "hold fort " + std::to_string(city) + " by " + std::to_string(alien);
        // The hold is already there while the question is open. If it came with the answer, the
        // works could be pulled down while the player is still deciding.
        EXPECT_EQ(w.happened(held), works);
        EXPECT_FALSE(w.happened("let go fort " + std::to_string(city))) << "let go before the battle was fought";
        w.manager->answer("sl_battle_auto_btn");
        EXPECT_FALSE(w.manager->isAwaitingAnswer());
        // Comparing with works covers both rounds: the works are let go after the battle, and in
        // the round with the garrison there is nothing to let go.
        EXPECT_EQ(w.happened("let go fort " + std::to_string(city)), works);
    }
}

// The local player owns the attacked city, so a retreat would mean leaving it. The answer is
// ignored and the battle set-up stays as it was, ready for another answer.
TEST(BattleSetUp, ACitysDefenderCannotRetreat)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    World w;
    const int city = w.addCity(0, "rifles 2");
    const int attacker = w.addPerson(1, Vector3(500, 0, 0), "rifles 2");
    w.manager->attackCity(city, attacker, false, false, false);
    w.manager->answer("sl_battle_retreat_btn");
    EXPECT_TRUE(w.manager->isAwaitingAnswer()) << "the question stays open";
    EXPECT_NE(w.manager->getOffensiveArmy(), nullptr);
}

// Candidates are the cities bordering the general's zone that belong to him or an ally and lie
// outside the enemy's reach. If several remain, the one with the highest number is taken.
TEST(BattleSetUp, ARetreatGoesToTheLastBorderingCityOfThePlayerOrAnAllyBeyondTheEnemysReach)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    // Three cities on a line; Alba's general stands in the zone of the middle one, Borea's in the field far off.
    const struct {
        const char* name;
        // Cities are numbered in the order they are added, so the position in this array is also
        // the city's number. City 1, in the middle, is the enemy's in each row.
        int owners[3];
        bool alliedToRebel;  ///< Alba stands allied to the Rebel player (2)
        // A reach of 900 rules out one of the two neighbours and 1100 rules out both.
        float enemyReach;
        int retreatCity;  ///< −1: no way out, the question stays
    } table[] = {
        {"both neighbours are his: the last one", {0, 1, 0}, false, 0.0f, 2},
        {"a neighbour of a third player is no refuge", {0, 1, 2}, false, 0.0f, 0},
        {"an ally's city is", {0, 1, 2}, true, 0.0f, 2},
        {"the enemy reaches the last one", {0, 1, 0}, false, 900.0f, 0},
        {"the enemy reaches both", {0, 1, 0}, false, 1100.0f, -1},
        {"no neighbour of his", {1, 1, 1}, false, 0.0f, -1},
    };
    for (const auto& row : table) {
        World w;
        for (int owner : row.owners) w.addCity(owner);
        // The alliance is entered as a pair of player numbers: Alba is 0 and the third player is
        // 2.
        if (row.alliedToRebel) w.allies.insert({0, 2});
        const int target = w.addPerson(1, Vector3(1000, 0, 0), "rifles 2");
        const int general = w.addPerson(0, Vector3(1050, 0, 0), "tanks 2");
        // The zone and not the position decides which cities count as bordering, so it is set by
        // hand.
        w.people[general].zone = 1;
        w.people[target].reach = row.enemyReach;
        w.manager->attackPerson(general, target);
        ASSERT_TRUE(w.manager->isAwaitingAnswer()) << row.name;
        // The city is known while the question is still open, before any retreat has been chosen.
        EXPECT_EQ(w.manager->getRetreatCity(0), row.retreatCity) << row.name;
        w.manager->answer("sl_battle_retreat_btn");
        if (row.retreatCity >= 0) {
            EXPECT_TRUE(w.happened("home " + std::to_string(general) + " in " + std::to_string(row.retreatCity))) << row.name;
            EXPECT_FALSE(w.manager->isAwaitingAnswer()) << row.name;
        } else {
            EXPECT_FALSE(w.happened("home " + std::to_string(general))) << row.name;
            EXPECT_TRUE(w.manager->isAwaitingAnswer()) << row.name << ": the question stays";
        }
    }
}

// The rows show the order of precedence: a fixed map beats the fort variant, and the fort variant
// is used for standing works or for a player's flag.
TEST(BattleSetUp, TacticalMapNames)
{
    const struct {
        const char* name;
        bool fortified;
        bool flag;
        const char* fixed;
        const char* map;
    } table[] = {
        {"a city", false, false, "", "maps/city0.mpa"},
        {"a fortified city", true, false, "", "maps/city0fort.mpa"},
        {"a player's fortification flag", false, true, "", "maps/city0fort.mpa"},
        {"a fixed map wins", true, false, "maps/test.mpa", "maps/test.mpa"},
    };
    for (const auto& row : table) {
        CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
        // The override lives inside the loop, so that the fixed map of one row does not reach the
        // next.
        CVarOverride fixed("ai_slUseTacticMap", row.fixed);
        World w;
        const int city = w.addCity(1, "rifles 2");
        if (row.fortified) w.fortified.insert(city);
        const int attacker = w.addPerson(0, Vector3(500, 0, 0), "rifles 3");
        w.manager->attackCity(city, attacker, false, false, false);
        w.manager->answer("sl_battle_start_btn");
        // The flag is set after the battle has been prepared and still changes the name. The name
        // is therefore worked out when asked for, and keeping a copy of it from the set-up would
        // miss later flags.
        if (row.flag) w.manager->setFlagState(0, "Fortification", true);
        EXPECT_EQ(w.manager->getTacticMapName(), row.map) << row.name;
    }
}

// Two armies that meet away from the towns fight in the open field; by a city, on the city's map (its fort twin while
// its works stand), as a siege does.
TEST(BattleSetUp, TwoArmiesThatMeetAwayFromTheTownsFightOnTheOpenField)
{
    const struct {
        const char* name;
        bool byTheCity;  ///< they meet on the city
        bool fortified;  ///< the city's works stand
        bool flag;
        const char* map;
        const char* picture;  ///< the pre-battle dialog's map picture
    } table[] = {
        {"in the open", false, false, false, "Openfield.mpa", ""},
        {"in the open, a fortified city the nearest", false, true, false, "Openfield.mpa", ""},
        {"in the open, a player's fortification flag", false, false, true, "Openfieldfort.mpa", ""},
        {"by a city", true, false, false, "maps/city0.mpa", "maps/city0"},
        {"by a fortified city", true, true, false, "maps/city0fort.mpa", "maps/city0"},
    };
    for (const auto& row : table) {
        CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
        World w;
        const int city = w.addCity(1, "rifles 2");
        if (row.fortified) w.fortified.insert(city);
        // The two armies meet either on the city itself or 900 away from it, which is far enough
        // to count as open field although this city is the nearest.
        const Vector3 at = row.byTheCity ? w.getCityPos(city) : w.getCityPos(city) + Vector3(900, 0, 0);
        const int target = w.addPerson(1, at, "rifles 2");
        const int general = w.addPerson(0, at + Vector3(50, 0, 0), "tanks 2");
        w.manager->attackPerson(general, target);
        ASSERT_TRUE(w.manager->isAwaitingAnswer()) << row.name;
        // The picture is asked for while the dialog is open. It follows the city without regard to
        // its works, so the fortified city shows the same picture though its map differs.
        EXPECT_EQ(w.manager->getBattleCityTacticMap(), row.picture) << row.name << ": the pre-battle dialog's picture";
        w.manager->answer("sl_battle_start_btn");
        if (row.flag) w.manager->setFlagState(0, "Fortification", true);
        EXPECT_EQ(w.manager->getTacticMapName(), row.map) << row.name;
    }
}

// Temporary squads can be added only for players who take part, only while reinforcements are
// allowed and only up to the size limit of an army.
TEST(BattleSetUp, FlagsAndTemporarySquadsBelongToThePlayersTakingPart)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    World w;
    const int city = w.addCity(1, "rifles 2");
    const int attacker = w.addPerson(0, Vector3(500, 0, 0), "rifles 3");
    w.manager->attackCity(city, attacker, false, false, false);
    w.manager->answer("sl_battle_start_btn");
    CBattleManager& m = *w.manager;
    m.setFlagState(2, "ReinforcementDisabled", true);
    EXPECT_FALSE(m.isFlagSet(2, "ReinforcementDisabled")) << "a player who takes no part";

    // The rows build on one another in the same army, so their order matters. It starts with 3
    // squads, the first row makes it 6, the fourth fills the remaining kMaxSquads - 6 places, and
    // the last one finds no room.
    const struct {
        const char* text;
        int made;
    } table[] = {
        {"rifles 2|tanks 1", 3},
        {"rifles 2 tanks", 0},
        {"nosuch 3", 0},
        {"tanks 999999999999", SLArmy::kMaxSquads - 6},
        {"rifles 1", 0},
    };
    for (const auto& row : table) {
        LogCapture log;
        // A text with a missing number makes nothing at all, not even the two rifle squads named
        // before the mistake. A number too large for an int is cut down to the free places.
        EXPECT_EQ(m.addTemporarySquads(0, row.text), row.made) << row.text;
        EXPECT_LE(log.count("ERROR"), 1u) << row.text << ": a refused template is named once, not once per squad";
    }
    EXPECT_EQ(w.people[attacker].army->getSquadCount(), SLArmy::kMaxSquads);
    m.setFlagState(1, "ReinforcementDisabled", true);
    // The flag is checked for the player who would receive the squads; player 0 got his before
    // without it.
    EXPECT_EQ(m.addTemporarySquads(1, "rifles 1"), 0) << "reinforcements are disabled for that player";

    // The temporary squads leave with the battle.
    m.beginAutoBattle();
    // Three squads were there before the additions, and some of them may fall in the battle, so
    // the check is an upper bound.
    EXPECT_LE(w.people[attacker].army->getSquadCount(), 3);
}

// Three persons of one player gathered at a target reach the threshold and count as a general
// rush. A share of that player's cities then rebels, starting with those where dissent is highest.
TEST(BattleSetUp, AGeneralRushMakesTheMostDissentingCitiesRebel)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    CVarOverride threshold("sl_AntiGeneralRushThreshold", "3");
    World w;
    w.addCity(0);
    // This is city 1, in the middle of the player's three, so picking simply the first or the last
    // city would not pass.
    const int mine = w.addCity(0);
    w.dissent[mine] = 3;
    w.addCity(0);
    const int target = w.addCity(1, "rifles 1");
    const Vector3 at = w.getCityPos(target) + Vector3(400, 0, 0);
    const int attacker = w.addPerson(0, at, "rifles 2");
    // The two companions stand within a few steps of the attacker, which brings the number of
    // persons at the target to the threshold of 3.
    w.addPerson(0, at + Vector3(5, 0, 0), "rifles 2");
    w.addPerson(0, at + Vector3(0, 0, 5), "rifles 2");
    w.manager->attackCity(target, attacker, false, false, false);
    EXPECT_TRUE(w.happened("rebels 1"));
    // The share of 30 percent gives 0.9 of a city, which counts as one.
    EXPECT_FALSE(w.happened("rebels 0")) << "30 percent of three cities is one city";
}

// The second attack is tried at three moments: while the question is open, while the battle is on
// the tactical level and after it is over. It goes through only at the last.
TEST(BattleSetUp, AnAttackWaitsWhileABattleIsUnderWay)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    World w;
    const int city = w.addCity(1, "rifles 2");
    const int other = w.addCity(1, "rifles 1");
    const int attacker = w.addPerson(0, Vector3(500, 0, 0), "rifles 3");
    const int second = w.addPerson(0, Vector3(900, 0, 0), "tanks 3");
    w.manager->attackCity(city, attacker, false, false, false);
    ASSERT_TRUE(w.manager->isBattleWindowShown());
    LogCapture log;
    // The manager holds a single battle. Letting this call through would overwrite the city and
    // the armies the open question is about.
    w.manager->attackCity(other, second, false, false, false);
    EXPECT_TRUE(log.contains("under way", "WARNING"));
    EXPECT_EQ(w.manager->getBattleCity(), city) << "the battle waiting for the player is kept";
    w.manager->answer("sl_battle_start_btn");
    w.manager->attackCity(other, second, false, false, false);
    EXPECT_EQ(w.manager->getBattleCity(), city) << "and so is the one on the tactical level";
    // Reading the results closes the tactical battle, and this is what frees the manager for the
    // next attack.
    w.manager->readResults();
    w.manager->attackCity(other, second, false, false, false);
    EXPECT_EQ(w.manager->getBattleCity(), other) << "once it is over the next attack goes ahead";
}

// When the tactical level refuses the map, the campaign must not be left waiting for results that
// will not come. The player is told, and the battle is decided the automatic way.
TEST(BattleSetUp, ABattleThatCannotBeFoughtOnItsMapIsResolvedAutomatically)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    World w;
    w.tactical.accepts = false;
    const int city = w.addCity(1, "rifles 2");
    w.manager->attackCity(city, w.addPerson(0, Vector3(500, 0, 0), "tanks 5"), false, false, false);
    w.manager->answer("sl_battle_start_btn");
    // The map was offered exactly once; the refusal is not followed by further tries.
    EXPECT_EQ(w.tactical.maps, std::vector<std::string>{"maps/city0.mpa"});
    EXPECT_TRUE(w.happened("message IDS_MSG_TacticalBattleUnavailable"));
    EXPECT_TRUE(w.happened("capture 0 by 0 reason 6")) << "the campaign goes on with the battle decided";
    EXPECT_EQ(w.manager->getState(), CBattleManager::Idle);
}

// The script functions act on the battle that is under way, so it is first brought to the tactical
// level and then changed from the scripts.
TEST(BattleSetUp, ScriptsSetFlagsAndAddSquads)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    ScriptMgr::ScriptManager scripts;
    World w;
    const int city = w.addCity(1, "rifles 2");
    const int attacker = w.addPerson(0, Vector3(500, 0, 0), "rifles 3");
    w.manager->attackCity(city, attacker, false, false, false);
    w.manager->answer("sl_battle_start_btn");
    // The call returns 0 when the script ran without an error.
    EXPECT_EQ(scripts.doString("sl_battle_mgr_set_flag_state(0, 'Fortification', true)"), 0);
    EXPECT_EQ(w.manager->getTacticMapName(), "maps/city0fort.mpa");
    EXPECT_EQ(scripts.doString("sl_battle_mgr_add_squads(0, 'tanks 2|rifles 1')"), 0);
    // The three squads of the attacker are joined by two tank squads and one of rifles.
    EXPECT_EQ(w.people[attacker].army->getSquadCount(), 6);
    LogCapture log;
    // A text in place of the player's number must come back as a script error and be logged, not
    // be taken for some player.
    EXPECT_NE(scripts.doString("sl_battle_mgr_set_flag_state('zero', 'Fortification', true)"), 0);
    EXPECT_TRUE(log.contains("bad argument"));
}
