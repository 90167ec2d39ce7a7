/** @file CBattleManager.h Every clash on the strategic map becomes a battle here: set up, resolved or handed over, and finished. */
#pragma once

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/battles/SLBattleResult.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "core/attr/Attr.h"
#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}
class SLBattleGUI;
class SLBattleStatsDlg;
class SLBattleWorld;
class SLSquad;
struct SLBattlePowerView;

/**
 * The strategic layer's one battle manager. A person who attacks a city (or a fortification that
 * attacks a person) or another person calls it. It sets the battle up (persons, the two armies,
 * the squads within reach of each side, the city fought for and the place), lets an undefended
 * city yield, refuses a senseless battle, and then resolves the battle at once (when the local
 * player takes no part, or the caller forces it) or leaves it for the player's choice: start it as
 * a tactical battle, retreat, or resolve it automatically.
 *
 * A battle leaves the campaign and comes back through the tree "InterModuleData": its child
 * "Players" holds one "Player<i>" per side (the player, its army, its reinforcements, whether it
 * attacks); the tactical side fills "Player.IsWin", the army and squad nodes and the root's
 * "IsKeyAreasCaptured", and readResults brings them back. The automatic resolution goes the same
 * road, so both kinds of battle end alike (retreat, losses, trophies, experience, deaths, capture).
 *
 * While a battle waits for the player's answer or is fought on the tactical level, further attacks
 * are refused (WARNING): they would drop the battle under way with its armies' squads.
 *
 * It is the persons' battles face while it lives. Scripts set a taking-part player's battle flags
 * ("Fortification", "ReinforcementDisabled", "ArtReinforcementDisabled") with the Lua global
 * sl_battle_mgr_set_flag_state(player, name, on) and give its army temporary squads with
 * sl_battle_mgr_add_squads(player, "Template count|…"); wrong argument types raise "bad argument".
 *
 * When the interface has read their overlays, the manager makes the pre-battle dialog, which asks
 * the local player's question, and the statistics dialog, which shows the local player's battle
 * once it is over. Without them (a headless campaign) the question waits for answer() and the
 * outcome is only kept (getLastResult).
 *
 * Owns: the reinforcement lists of the set-up battle, the result record, the hand-over tree, the two dialogs.
 * Main thread only.
 */
class CBattleManager : public OCC::Singleton<CBattleManager>, public SLBattlesFace {
public:
    enum State { Idle = 0, TacticalPrepared = 1, Over = 4 };
    /// The reason a captured city gives its new owner.
    static constexpr int kCaptureInBattle = 6;
    /// Turns after which an automatic battle ends as it stands.
    static constexpr int kMaxTurns = 10000;

    /// `gameParams`: the parameter tree with "SLCombatProbabilities" and "SLSpecialCombatParams" (either may be absent).
    CBattleManager(SLBattleWorld& world, const OIP::IAttribute* gameParams);
    ~CBattleManager();
    CBattleManager(const CBattleManager&) = delete;
    CBattleManager& operator=(const CBattleManager&) = delete;

    // Starting a battle.
    void attackPerson(int attackerId, int targetId) override;
    void attackCity(int cityId, int personId, bool fortificationAttacks, bool forcedAutomatic, bool quiet) override;
    /**
     * A rising city's loyalists attack it: attackCity by the stand-in leader (person −1, whose army
     * is `loyalists`), forced automatic. Refused (WARNING, false) while another battle is set up or
     * under way, as a rebellion raised by that battle's own set-up would otherwise drop it.
     */
    bool attackCityWithLoyalists(int cityId, SLArmy& loyalists) override;
    /// The id of a rebellion's stand-in leader, who is no person of the game.
    static constexpr int kStandIn = -1;
    bool isBattleWindowShown() const override { return awaitingAnswer; }
    /// A battle waits for the player or for the tactical level.
    bool isPending() const { return awaitingAnswer || state == TacticalPrepared; }
    /// The player chose the tactical battle: war between the two, the map, state 1.
    void startTacticalBattle();
    /// The player's battle person goes into its retreat city at once and the battle is over; nothing without one.
    void retreat(int playerId);
    /**
     * Where the player's battle person retreats to: none for a city's defender or a player without a battle person;
     * otherwise findRetreatCity against the other side's person (the defender's when the attacker retreats).
     */
    int getRetreatCity(int playerId) const;
    /**
     * Among the cities bordering the zone the person stands in, from the last: the first of the player or an ally
     * that lies beyond the enemy person's reach (any such city when there is no enemy person); −1 for none.
     */
    int findRetreatCity(int playerId, int personId, int enemyPersonId) const;
    void beginAutoBattle();
    void prepareBattle();
    void reset();
    void setState(int value);
    int getState() const { return state; }
    /// A battle waits for the player's answer (the pre-battle question is open).
    bool isAwaitingAnswer() const { return awaitingAnswer; }
    /// The players manager's flags the computer's answer reads: the map always, and no draw for the map.
    static constexpr unsigned kAlwaysOnMapFlag = 4, kNoMapDrawFlag = 2;
    /**
     * The computer's answer for the local player it plays: "sl_battle_start_btn" under flag 4, or when
     * flag 2 is clear and the next random value is above one half; else "sl_battle_auto_btn". Outside
     * the tutorial only, whose dialog does not let the battle start on the map.
     */
    std::string automaticAnswer() const;
    /// The answer of the pre-battle question: "sl_battle_start_btn", "sl_battle_retreat_btn" or "sl_battle_auto_btn".
    void answer(const std::string& button);

    SLArmy* getOffensiveArmy() const { return armyAt(offensiveIndex); }
    SLArmy* getDefendingArmy() const { return armyAt(defendingIndex); }
    SLArmy* getArmy(int side) const { return armyAt(side); }
    const SLArmySquads* getReinforcements(int side) const;
    int getOffensiveIndex() const { return offensiveIndex; }
    const std::vector<int>& getPersons() const { return persons; }
    int getBattleCity() const { return battleCity; }
    const Vector3& getPosition() const { return position; }
    /// The first battle person of the local player; −1 for none.
    int getMyPerson() const;
    int getLocalPlayer() const;
    /// Both sides' strength as the pre-battle dialog shows it (the offensive side first).
    SLBattlePowerView getPowerView() const;
    /// Squads of a side with its reinforcements in reach.
    int getSideSquadCount(bool offensive) const;
    /// The tactical map of the city whose zone covers the battle's place; empty for none, and for two persons'
    /// armies that meet away from the city (farther than its battle map reaches), who fight on the open field
    /// ("Openfield").
    std::string getBattleCityTacticMap() const;
    /// The dialogs; none without the interface's overlays.
    SLBattleGUI* getDialog() const { return dialog.get(); }
    SLBattleStatsDlg* getStatisticsDialog() const { return statistics.get(); }
    int getPersonOfPlayer(int playerId) const;
    std::string getTacticMapName() const;
    bool isFlagSet(int playerId, const std::string& flag) const;
    /// Sets or clears a battle flag of a player taking part (others are ignored).
    void setFlagState(int playerId, const std::string& flag, bool on);
    /// "Template count|Template count …": temporary squads for the player's battle army; the number made.
    int addTemporarySquads(int playerId, const std::string& text);
    int getBattleNumber() const { return battleNumber; }
    void setAfterBattleScript(const std::string& text) { afterBattleScript = text; }
    /// Moves squads from a reserve into a side's list (planes all, land squads up to the enemy's need).
    void drawReinforcements(SLArmySquads& target, SLArmySquads& reserve, const SLArmySquads& enemy);

    // The automatic resolution.
    void runAutoBattle();
    /// Turns until a side can no longer fight; false when the turn limit stopped it.
    bool fight(SLArmy* x, SLArmy* y, SLArmySquads& a, SLArmySquads& b);
    float getCombatProbability(const SLSquad& a, const SLSquad& b) const;
    float getEffectiveness(const SLSquad& a, const SLSquad& b) const;
    float getPowerRatio(const SLArmySquads& a, const SLArmySquads& b) const;
    bool canAnyHit(const SLArmySquads& a, const SLArmySquads& b) const;
    bool isOver(const SLArmySquads& a, const SLArmySquads& b) const;
    bool isBattleOver() const;
    static SLSquad* findAtomicBomber(const SLArmySquads& list);
    static bool canFight(const SLArmySquads& list);
    SLSquad* pickFightingSquad(const SLArmySquads& list) const;
    SLSquad* pickTargetSquad(const SLArmySquads& list, const SLSquad& attacker) const;
    float getSupportInfluence(const SLSquad& s, const SLArmySquads& list, const std::string& kind, const std::string& name) const;
    bool combat(const SLSquad& a, const SLSquad& b, float bonus);
    /// The key of the army's player for the AI log; empty without an army or a player.
    std::string armyPlayerKey(const SLArmy* army) const;
    /// The AI log's line that an automatic battle begins: who attacks what.
    void logAutoBattleStart() const;
    bool duel(SLArmySquads& a, SLArmySquads& b);
    /// Squads one bombardment of the army destroys: the configured number, more with a scout plane.
    static int getArtStrikeCount(const SLArmy* firing);
    void applyArtStrike(SLArmy* firing, SLArmySquads& target);
    void applyNuclearBomb(SLArmySquads& bombing, SLArmySquads& target);
    /**
     * After a battle in which an atomic bomber died, the city whose zone holds the battle position loses a share
     * of its people (half as much when the battle was not at the city itself) and some of its buildings, never its
     * "Residence", and its timer "NuclearBombConsequences" runs longer.
     */
    void applyNuclearConsequences();
    /// The chance a loss is taken by the target kind in a fight of these kinds (true: it is).
    static bool LossPredicate(const SLSquad& attacker, const SLSquad& target);

    // The hand-over and the end of every battle.
    /// The hand-over tree's root ("InterModuleData"); "Players" lives in it while a battle is handed over.
    const AttrHolder& getInterModuleData() const { return interModuleData; }
    void writeHandOverTree();
    void readResults();
    void finishBattle();
    void afterBattle();
    void cleanUpArmies();
    /// The outcome of the last finished battle, kept until the next one finishes (the statistics read it).
    const SLBattleResult& getLastResult() const { return lastResult; }
    /**
     * The battle fought on the tactical level as a record of its own ("Clash"): the persons, the city
     * and whether its works attack, the map, the battle's number, the players' flags and the
     * reinforcements' squads; false when no battle is fought there.
     */
    bool storeClash(const AttrHolder& node) const;
    /**
     * The battle of a clash record set up again over the campaign as it stood when it was handed over
     * (a save made during the battle): the same armies and reinforcements, the flags, state 1 and the
     * hand-over tree written anew, but no auto-save, no rising against a general's rush and no
     * skills applied: the campaign already holds what its first set-up did. False, with why and
     * nothing set up, when the record names what the campaign does not hold.
     */
    bool resumeClash(const AttrHolder& node, std::string& why);
    /// A battle set up again that cannot go on: the player is told, the armies stay as they are and nothing is fought.
    void dropResumedClash();
    /**
     * The question the pre-battle dialog waits on, as a child "Question" of the node (who attacks, the city or
     * the person attacked, whether the city's works attack); nothing written and false when none waits.
     */
    bool storeQuestion(const AttrHolder& node) const;
    /**
     * The question of a loaded save asked again: the attack it records made anew over the loaded campaign, which
     * already holds what the first one did before its question (no auto-save, no rising against a general's
     * rush). False when the node holds no question or the campaign no longer holds its sides.
     */
    bool askAgain(const AttrHolder& node);
    /// Where the hand-over tree is written when `d_NeedSaveInterModuleInfo` is on (a writable folder, never the game's data).
    void setDumpFolder(const std::string& folder) { dumpFolder = folder; }

private:
    // The persons of a battle as the world knows them, and the stand-in leader while his battle lasts.
    bool personExists(int id) const;
    int playerOfPerson(int id) const;
    SLArmy* armyOfPerson(int id);
    /// Calls the Lua hook for every battle person of the game (the stand-in has no skills to apply).
    void callPersonHooks(const std::string& function);
    SLArmy* armyAt(int index) const;
    SLArmySquads sideList(int side) const;
    /// Two persons' armies meet away from a city: farther from the city whose zone they meet in than its battle
    /// map reaches.
    bool isOpenClash() const;
    SLBattleResult::Battle battleView() const;
    bool checkSetUp() const;
    bool refuseWhilePending(const char* what) const;
    void autoSaveBefore(int a, int b);
    void askPlayer();
    void checkGeneralRush();
    float specialParam(const std::string& type, const std::string& name) const;
    bool sideCanAct(bool offensive, float ratio) const;
    void loadTables(const OIP::IAttribute* gameParams);
    static void killSquad(SLSquad* squad, SLArmySquads& list);
    void registerLuaGlobals();
    void removeLuaGlobals();

    SLBattleWorld& world;
    int state = Idle;
    bool awaitingAnswer = false;
    std::vector<int> persons;
    std::vector<SLArmy*> armies;
    std::vector<std::unique_ptr<SLArmySquads>> reinforcements;
    int battleCity = -1;
    int offensiveIndex = -1;
    int defendingIndex = -1;
    Vector3 position{0, 0, 0};
    bool forcedAutomatic = false;
    std::map<int, std::set<std::string>> playerFlags;
    std::string tacticMapBase;
    SLBattleResult result;
    SLBattleResult lastResult;
    bool fortificationFlag = false;
    bool fortificationAttacks = false;
    int heldFortification = -1;  ///< the city whose fortification fights this battle; −1 for none
    std::map<std::string, std::map<std::string, float>> combatProbabilities;
    const OIP::IAttribute* specialParams = nullptr;
    int battleNumber = 0;
    SLArmy* forcedWinner = nullptr;
    bool keyAreasCaptured = false;
    std::string afterBattleScript;
    std::set<SLSquad*> temporarySquads;
    AttrHolder interModuleData;
    std::string dumpFolder;
    SLArmy* standIn = nullptr;  ///< the loyalists' army while their battle lasts; not owned
    bool askingAgain = false;   ///< a loaded question's attack is being made anew
    bool globalsRegistered = false;
    std::unique_ptr<SLBattleGUI> dialog;
    std::unique_ptr<SLBattleStatsDlg> statistics;
};
