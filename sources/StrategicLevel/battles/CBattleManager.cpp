/** @file CBattleManager.cpp Setting a battle up: the attacks, yielding cities, senseless battles, flags, the map, the player's answer. */
#include "StrategicLevel/battles/CBattleManager.h"

#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/battles/SLBattlePowerView.h"
#include "StrategicLevel/battles/SLBattleWorld.h"
#include "StrategicLevel/battles/windows/SLBattleGUI.h"
#include "StrategicLevel/battles/windows/SLBattleStatsDlg.h"
#include "StrategicLevel/battles/SLTacticalBattleFace.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "engine/script/LuaText.h"
#include "gui/overlays/OverlayManager.h"

#include <algorithm>
#include <cctype>

// The order matters at the end: reset() runs once the tables are read and before the dialogs
// exist, so the dialogs are handed a manager with no battle set up. `gameParams` may be null; the
// combat tables then stay empty and the manager still works.
CBattleManager::CBattleManager(SLBattleWorld& w, const OIP::IAttribute* gameParams)
    : world(w), interModuleData(AttrHolder::createObject("InterModuleData"))
{
    StrategicCVars_Register();
    registerLuaGlobals();
    loadTables(gameParams);
    reset();
    // The dialogs exist only where the interface has read them; a headless campaign goes without.
    const gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    if (overlays && overlays->getOverlay(SLBattleGUI::kOverlay)) dialog = std::make_unique<SLBattleGUI>(*this);
    if (overlays && overlays->getOverlay(SLBattleStatsDlg::kOverlay)) statistics = std::make_unique<SLBattleStatsDlg>();
}

SL_DEFINE_FACE_SLOT(SLTacticalBattleFace, SLNoTacticalBattles)

CBattleManager::~CBattleManager()
{
    // The face is given up only while it is still this manager, so that another one installed
    // meanwhile keeps its place. The pre-battle dialog holds a reference to the manager and
    // therefore goes before the state it reads is cleared. The last reset() may still release a
    // held fortification through `world`, so the world has to outlive the manager.
    if (&SLBattlesFace::get() == this) SLBattlesFace::install(nullptr);
    statistics.reset();
    dialog.reset();
    removeLuaGlobals();
    reset();
}

// Callers ask this before their own reset(), which would otherwise wipe the waiting battle. It
// answers true when the new attack must be dropped, and `what` only names the caller in the log.
bool CBattleManager::refuseWhilePending(const char* what) const
{
    if (!isPending()) return false;
    OCC::LogStream::writeLine("WARNING", std::string("CBattleManager::") + what + ": battle " + std::to_string(battleNumber) +
                                             " is under way; the attack waits for its end");
    return true;
}

// Fills combatProbabilities[row name][cell name] from the table's rows. The tree itself is not
// copied for the special parameters: `specialParams` points into it, so the tree must live as long
// as they are read.
void CBattleManager::loadTables(const OIP::IAttribute* gameParams)
{
    const OIP::IAttribute* table = gameParams ? gameParams->findChild("SLCombatProbabilities") : nullptr;
    for (uint32_t i = 0; table && i < table->childCount(); ++i) {
        const OIP::IAttribute* row = table->childAt(i);
        for (uint32_t j = 0; row && j < row->childCount(); ++j) {
            const OIP::IAttribute* cell = row->childAt(j);
            const std::string target(cell->name().c_str());
            if (target == "Key") continue;
            char* end = nullptr;
            const float value = std::strtof(cell->valueText(), &end);
            // strtof leaves `end` at the start of the text when it finds no number, so such a cell
            // makes no entry instead of a zero. Text after a number is ignored: "0.5x" is stored
            // as 0.5.
            if (end != cell->valueText()) combatProbabilities[std::string(row->name().c_str())][target] = value;
        }
    }
    specialParams = gameParams ? gameParams->findChild("SLSpecialCombatParams") : nullptr;
}

void CBattleManager::reset()
{
    state = Idle;
    awaitingAnswer = false;
    battleCity = -1;
    offensiveIndex = defendingIndex = -1;
    persons.clear();
    armies.clear();
    reinforcements.clear();
    result.reset();
    fortificationAttacks = false;
    // The fortification is released before its city is forgotten; in the other order nothing would
    // tell which one to let go, and it would stay held.
    if (heldFortification >= 0) world.holdFortification(heldFortification, -1, false);
    heldFortification = -1;
    // A forced battle refused before it began must not make the next one count as a rebellion's.
    forcedAutomatic = false;
    forcedWinner = nullptr;
    keyAreasCaptured = false;
}

void CBattleManager::setState(int value)
{
    state = value;
    // Over is passed through rather than kept: reset() puts the state back to Idle at once, so
    // getState() answers Idle after setState(Over).
    if (value == Idle || value == Over) reset();
}

// Side indices start at −1, so an unset side gives null here. An index in range can give null too,
// while attackCity or attackPerson has stored a side without an army and not yet turned the battle
// down.
SLArmy* CBattleManager::armyAt(int index) const
{
    return index >= 0 && index < int(armies.size()) ? armies[size_t(index)] : nullptr;
}

const SLArmySquads* CBattleManager::getReinforcements(int side) const
{
    return side >= 0 && side < int(reinforcements.size()) ? reinforcements[size_t(side)].get() : nullptr;
}

int CBattleManager::getLocalPlayer() const { return world.getLocalPlayer(); }

int CBattleManager::getSideSquadCount(bool offensive) const { return sideList(offensive ? offensiveIndex : defendingIndex).size(); }

SLBattlePowerView CBattleManager::getPowerView() const
{
    const SLArmySquads a = sideList(offensiveIndex);
    const SLArmySquads b = sideList(defendingIndex);
    // An empty side gives the ratio 0 without asking getPowerRatio, which is thus called here only
    // with squads on both sides.
    const float ratio = a.size() > 0 && b.size() > 0 ? getPowerRatio(a, b) : 0.0f;
    return SLBattlePowerView::make(a.size(), b.size(), ratio);
}

namespace {
/// The map two armies that meet away from a city fight on.
constexpr const char* kOpenFieldMap = "Openfield";
/// How far round its city a city's battle map reaches on the strategic map (tools/mapgen's city maps show as much
/// each way): two armies that meet nearer fight in the city's surroundings, farther out in the open field.
constexpr float kCityMapReach = 400.0f;
}  // namespace

// A battle for a city is never an open clash, and neither is one with fewer than two persons. A
// place in no city's zone counts as open, and the limit itself still belongs to the city: at a
// distance of 400 the city's map is used, at 401 the open field.
bool CBattleManager::isOpenClash() const
{
    if (battleCity >= 0 || persons.size() < 2) return false;
    const int city = world.getCityAt(position);
    return city < 0 || (world.getCityPos(city) - position).length() > kCityMapReach;
}

std::string CBattleManager::getBattleCityTacticMap() const
{
    // Two persons who meet away from the towns fight in the open, not in the town whose zone they meet in.
    if (isOpenClash()) return std::string();
    const int city = world.getCityAt(position);
    return city >= 0 ? world.getTacticMap(city) : std::string();
}

// Builds a new list of the army's squads followed by the reinforcements, so adding to or removing
// from the result leaves both sources as they were. A side that is not set gives an empty list.
SLArmySquads CBattleManager::sideList(int side) const
{
    SLArmySquads list;
    if (const SLArmy* army = armyAt(side)) list.addAll(army->getSquads());
    if (const SLArmySquads* extra = getReinforcements(side)) list.addAll(*extra);
    return list;
}

void CBattleManager::autoSaveBefore(int a, int b)
{
    // The first setting switches all these saves; the second only decides whether battles without
    // the local player are saved as well. A question asked again after loading makes no save.
    if (askingAgain || !slcvars::sl_AutoSaveBeforeBattle->getBool()) return;
    const int me = world.getLocalPlayer();
    if (!slcvars::sl_AutoSaveBeforeBattleForAI->getBool() && a != me && b != me) return;
    world.autoSave("IDS_AutoSaveBeforeBattleName");
}

bool CBattleManager::personExists(int id) const { return id == kStandIn ? standIn != nullptr : world.hasPerson(id); }

int CBattleManager::playerOfPerson(int id) const
{
    if (id == kStandIn) return standIn ? standIn->getPlayerId() : -1;
    return world.getPersonPlayer(id);
}

SLArmy* CBattleManager::armyOfPerson(int id)
{
    // Loyalists without squads count as no army, which makes attackCity log a warning and give the
    // battle up.
    if (id == kStandIn) return standIn && !standIn->isEmpty() ? standIn : nullptr;
    return world.getPersonArmy(id);
}

void CBattleManager::callPersonHooks(const std::string& function)
{
    // The loop runs over a copy, so it stays valid even if a hook's script changes the list of
    // persons.
    for (int person : std::vector<int>(persons))
        if (person != kStandIn) world.callPersonHook(function, person);
}

bool CBattleManager::attackCityWithLoyalists(int cityId, SLArmy& loyalists)
{
    // isPending() alone is not enough: checkGeneralRush starts rebellions while a battle is set up
    // but its question is not yet asked. In that moment only the filled `persons` shows that a
    // battle is there.
    if (isPending() || !persons.empty() || standIn) {
        OCC::LogStream::writeLine("WARNING", "CBattleManager::attackCityWithLoyalists: battle " + std::to_string(battleNumber) +
                                                 " is under way; the loyalists of \"" + world.getCityKey(cityId) + "\" do not fight");
        return false;
    }
    const int before = battleNumber;
    standIn = &loyalists;
    attackCity(cityId, kStandIn, false, true, false);
    standIn = nullptr;
    // The record outlives the call; the loyalists' army does not.
    lastResult.forgetArmy(&loyalists);
    // The number rises in prepareBattle, so an unchanged number means that the attack ended during
    // its set-up, for example as a senseless battle.
    return battleNumber != before;
}

// Runs in a fixed order: refuse, clear the old battle, let an undefended city yield, save, fill
// both sides, drop a senseless battle, then ask or resolve. Side 0 is always the person and side 1
// the city's garrison or fortification, whoever attacks.
void CBattleManager::attackCity(int cityId, int personId, bool fortAttacks, bool forced, bool quiet)
{
    if (!world.hasCity(cityId) || !personExists(personId) || refuseWhilePending("attackCity")) return;
    reset();
    const int owner = world.getCityOwner(cityId);
    const int attacker = playerOfPerson(personId);

    // Only an ordinary attack can take a city without a battle. It needs both a garrison without
    // land squads and no land squads (group 1) in reach of the city; planes alone do not hold it.
    if (!fortAttacks && !forced) {
        SLArmy* garrison = world.getGarrison(cityId);
        if (!garrison || !garrison->hasLandSquads()) {
            SLArmySquads reach;
            world.collectSquadsInReachOfCity(cityId, false, reach);
            if (reach.getGroup(1).empty()) {
                if (world.isInRebellion(cityId)) world.stopRebellion(cityId, personId);
                const int me = world.getLocalPlayer();
                const std::string captives = "sl_get_player(" + std::to_string(attacker) + "):process_captives()";
                // The taker is asked whether to go to his new city; the owner who lost it is told so, not asked
                // the taker's question.
                if (attacker == me && !world.isLocalPlayerAI())
                    world.showYieldBox(cityId,
                                       captives + "sl_game_msg_log_on_city_name_click(" + ScriptMgr::LuaQuote(world.getCityKey(cityId)) + ")",
                                       captives);
                else if (owner == me && !world.isLocalPlayerAI())
                    world.showCityLostBox(cityId, attacker, captives);
                // The capture happens for every taker, whether or not a box was shown. It comes
                // after the rebellion is stopped and the boxes are made, while the city still has
                // its old owner.
                world.captureCity(cityId, attacker, kCaptureInBattle);
                return;
            }
        }
    }
    // A city that yields has no battle to save before; a save taken now would hold the loyalists nowhere (their
    // army is no person's of the game).
    if (personId != kStandIn) autoSaveBefore(owner, attacker);

    fortificationAttacks = fortAttacks;
    forcedAutomatic = forced;
    persons = {personId};
    battleCity = cityId;
    position = world.getCityPos(cityId);
    SLArmy* second = fortAttacks ? world.getFortificationArmy(cityId) : world.getGarrison(cityId);
    armies = {armyOfPerson(personId), second};
    // Checked before the fortification is held and the lists are made, so that giving up here
    // leaves nothing to release.
    if (!armies[0] || !armies[1]) {
        // A person without an army, or a fortification that is not there, has nothing to fight with.
        OCC::LogStream::writeLine("WARNING", "CBattleManager::attackCity: no army on one side of the battle for \"" +
                                                 world.getCityKey(cityId) + "\"; the battle does not take place");
        reset();
        return;
    }
    // The works fight this battle: they stay held (not removed) until it is over.
    if (fortAttacks) {
        heldFortification = cityId;
        world.holdFortification(cityId, personId, true);
    }
    // Only the indices tell who attacks; the armies keep their places. When the works attack, the
    // offensive side is 1 and the person's side 0 defends, otherwise the other way round.
    offensiveIndex = fortAttacks ? 1 : 0;
    defendingIndex = fortAttacks ? 0 : 1;
    reinforcements.push_back(std::make_unique<SLArmySquads>());
    reinforcements.push_back(std::make_unique<SLArmySquads>());
    // The squads in reach of a side include its own army; the reinforcements are the others.
    SLArmySquads reach;
    if (personId != kStandIn) world.collectSquadsInReachOfPerson(personId, reach);
    for (SLSquad* s : reach.getGroup(0))
        if (!armies[0]->getSquads().contains(s)) reinforcements[0]->addSquad(s);
    reach.clear();
    world.collectSquadsInReachOfCity(cityId, fortAttacks, reach);
    for (SLSquad* s : reach.getGroup(0))
        if (!armies[1]->getSquads().contains(s) && !armies[0]->getSquads().contains(s)) reinforcements[1]->addSquad(s);

    // Asked only after the reinforcements are gathered, since they count for whether the sides can
    // fight. `quiet` silences the message, not the refusal.
    if (isBattleOver()) {
        const SLArmy* offensive = getOffensiveArmy();
        if (offensive && offensive->getPlayerId() == world.getLocalPlayer() && !quiet) world.showMessage("IDS_MSG_OnSenselessBattle");
        reset();
        return;
    }
    checkGeneralRush();
    const int me = world.getLocalPlayer();
    // The question is put only when the local player owns the city or attacks it and the caller
    // did not force the result. Every other battle is resolved at once.
    if ((me != owner && me != attacker) || forced) beginAutoBattle();
    else askPlayer();
}

void CBattleManager::attackPerson(int attackerId, int targetId)
{
    if (!world.hasPerson(attackerId) || !world.hasPerson(targetId) || refuseWhilePending("attackPerson")) return;
    reset();
    const int a = world.getPersonPlayer(attackerId);
    const int b = world.getPersonPlayer(targetId);
    // A person without an army is taken without a battle: nothing to save before.
    if (!world.getPersonArmy(targetId)) {
        // This comes before the check of the attacker's army, so an attacker without one also
        // removes an unarmed target.
        world.killPerson(targetId);
        return;
    }
    autoSaveBefore(a, b);
    persons = {attackerId, targetId};
    battleCity = -1;
    offensiveIndex = 0;
    defendingIndex = 1;
    position = world.getPersonPos(targetId);
    armies = {world.getPersonArmy(attackerId), world.getPersonArmy(targetId)};
    if (!armies[0]) {
        OCC::LogStream::writeLine("WARNING", "CBattleManager::attackPerson: the attacker has no army; the battle does not take place");
        reset();
        return;
    }
    // The lists are pushed in the order of `persons`, so that reinforcements[i] belongs to
    // armies[i]. A squad already in either army is left out, as it would otherwise be counted
    // twice.
    for (int side = 0; side < 2; ++side) {
        reinforcements.push_back(std::make_unique<SLArmySquads>());
        SLArmySquads reach;
        world.collectSquadsInReachOfPerson(persons[size_t(side)], reach);
        for (SLSquad* s : reach.getGroup(0))
            if (!armies[0]->getSquads().contains(s) && !armies[1]->getSquads().contains(s)) reinforcements.back()->addSquad(s);
    }
    if (isBattleOver()) {
        if (armies[0]->getPlayerId() == world.getLocalPlayer()) world.showMessage("IDS_MSG_OnAttackUnarmedPerson");
        reset();
        return;
    }
    checkGeneralRush();
    const int me = world.getLocalPlayer();
    if (me == a || me == b) askPlayer();
    else beginAutoBattle();
}

// The flag is raised first because answer() ignores a call without a waiting question. For a
// computer-played local player the answer follows within this call; for a human it comes later,
// through the dialog or a direct answer().
void CBattleManager::askPlayer()
{
    awaitingAnswer = true;
    if (!world.isLocalPlayerAI()) {
        if (dialog) dialog->open();
        return;
    }
    answer(automaticAnswer());
}

std::string CBattleManager::automaticAnswer() const
{
    // The computer playing the local player fights on the map about every other time, unless the players
    // manager's flag 2 rules the draw out, and always under flag 4; the game itself sets neither.
    const bool onMap = world.hasPlayersFlag(kAlwaysOnMapFlag) ||
                       (!world.hasPlayersFlag(kNoMapDrawFlag) && StrategicRandom::current().nextUnit() > 0.5f);
    return onMap && !world.isTutorial() ? "sl_battle_start_btn" : "sl_battle_auto_btn";
}

void CBattleManager::answer(const std::string& button)
{
    if (!awaitingAnswer) return;
    // Cleared before anything is done, so a second press for the same question has no effect. A
    // button other than start or retreat resolves the battle automatically.
    awaitingAnswer = false;
    if (button == "sl_battle_start_btn") {
        SLArmy* own = getOffensiveArmy();
        SLArmy* enemy = getDefendingArmy();
        if (own && enemy && own->hasLandSquads() && enemy->hasLandSquads()) {
            startTacticalBattle();
            return;
        }
        // Planes alone cannot be fought on a tactical map: the battle is resolved at once.
        beginAutoBattle();
    } else if (button == "sl_battle_retreat_btn") {
        retreat(world.getLocalPlayer());
        // A successful retreat ends in reset() and empties `persons`; if they are still there,
        // nobody withdrew.
        if (!persons.empty()) awaitingAnswer = true;  // no way out (a city's defender): the question stays
    } else {
        beginAutoBattle();
    }
}

// Punishes a local player who attacks with more squads in reach than the threshold; exactly the
// threshold is still allowed. The cities with the highest dissent rise first, and equal ones keep
// the world's order.
void CBattleManager::checkGeneralRush()
{
    const SLArmy* offensive = getOffensiveArmy();
    const SLArmySquads* reach = getReinforcements(offensiveIndex);
    if (askingAgain || !offensive || offensive->getPlayerId() != world.getLocalPlayer() || !reach) return;
    if (reach->size() <= slcvars::sl_AntiGeneralRushThreshold->getInt()) return;
    std::vector<int> cities = world.getCitiesOfPlayer(world.getLocalPlayer());
    if (cities.empty()) return;
    // The share is truncated but at least one city rises: 10 cities at 25 percent give 2, and 3
    // cities at 10 percent give 0.3, raised to 1.
    const int n = std::max(1, int(float(cities.size()) * slcvars::sl_AntiGeneralRebelPercent->getFloat() * 0.01f));
    std::stable_sort(cities.begin(), cities.end(), [this](int a, int b) { return world.getDissent(a) > world.getDissent(b); });
    for (int i = 0; i < n && i < int(cities.size()); ++i) world.startRebellion(cities[size_t(i)]);
}

void CBattleManager::startTacticalBattle()
{
    if (persons.empty()) return;
    const int a = playerOfPerson(persons[0]);
    const int b = battleCity >= 0 ? world.getCityOwner(battleCity) : persons.size() > 1 ? playerOfPerson(persons[1]) : -1;
    if (a >= 0 && b >= 0) SLWarDiplomacyFace::get().setMutualRelationType(a, b, 1, 0.0f);
    // Set before prepareBattle runs the persons' scripts, so that an attack started by one of them
    // is refused as pending instead of resetting this battle.
    state = TacticalPrepared;
    const bool open = isOpenClash();
    const int city = open ? -1 : world.getCityAt(position);
    tacticMapBase = open ? std::string(kOpenFieldMap) : city >= 0 ? world.getTacticMap(city) : std::string();
    fortificationFlag = city >= 0 && world.getFortificationArmy(city) && world.isFortificationVisible(city);
    prepareBattle();
    writeHandOverTree();
    state = TacticalPrepared;
    const std::string map = getTacticMapName();
    if (SLTacticalBattleFace::get().startBattle(map, interModuleData)) return;
    // The battle cannot be fought on its map: it is decided here instead, and the player is told.
    OCC::LogStream::writeLine("WARNING", "CBattleManager::startTacticalBattle: no tactical battle on \"" + map +
                                             "\"; the battle is resolved automatically");
    world.showMessage("IDS_MSG_TacticalBattleUnavailable");
    // prepareBattle has already run for this battle; a second run would raise the number again,
    // clear the flags and apply the persons' skills twice.
    runAutoBattle();
}

// A map name fixed by the setting is returned as it is, without a suffix. Otherwise the suffix is
// added to the base: "Openfield" becomes "Openfield.mpa", or "Openfieldfort.mpa" when the city's
// works are visible or a person's player has the "Fortification" flag.
std::string CBattleManager::getTacticMapName() const
{
    bool fortification = fortificationFlag;
    for (int person : persons)
        if (isFlagSet(playerOfPerson(person), "Fortification")) fortification = true;
    const std::string fixed = slcvars::ai_slUseTacticMap->getString();
    if (!fixed.empty()) return fixed;
    return tacticMapBase + (fortification ? "fort.mpa" : ".mpa");
}

void CBattleManager::prepareBattle()
{
    ++battleNumber;
    playerFlags.clear();
    // The bare index creates an empty flag set. Each player needs one before the hooks run,
    // because setFlagState ignores a player without an entry.
    if (battleCity >= 0) playerFlags[world.getCityOwner(battleCity)];
    for (int person : persons) playerFlags[playerOfPerson(person)];
    callPersonHooks("sl_apply_skills_before_battle");
}

void CBattleManager::retreat(int playerId)
{
    const int city = getRetreatCity(playerId);
    if (city < 0) return;
    // The person is moved first: setState(Over) clears the list in which getPersonOfPlayer looks
    // him up.
    world.returnPersonToCity(getPersonOfPlayer(playerId), city);
    setState(Over);
}

int CBattleManager::getRetreatCity(int playerId) const
{
    if (battleCity >= 0 && world.getCityOwner(battleCity) == playerId) return -1;  // a city's defender stands
    const int person = getPersonOfPlayer(playerId);
    if (person < 0) return -1;
    const auto personOf = [](const SLArmy* army) { return army && army->getHolder().kind == SLArmyRef::Person ? army->getHolder().id : -1; };
    // Takes the attacker's person and, if that is the one retreating, the defender's. An army not
    // held by a person, such as a garrison, gives −1, and then no city is ruled out by an enemy's
    // reach.
    int enemy = personOf(getOffensiveArmy());
    if (enemy == person) enemy = personOf(getDefendingArmy());
    return findRetreatCity(playerId, person, enemy);
}

int CBattleManager::findRetreatCity(int playerId, int personId, int enemyPersonId) const
{
    const int here = world.getPersonZoneCity(personId);
    if (here < 0) return -1;
    const std::vector<int> around = world.getNeighbourCities(here);
    for (auto city = around.rbegin(); city != around.rend(); ++city) {
        const int owner = world.getCityOwner(*city);
        if (owner != playerId && !world.areAllies(playerId, owner)) continue;
        if (enemyPersonId >= 0 && world.hasPerson(enemyPersonId)) {
            const float reach = world.getPersonReach(enemyPersonId);
            // The edge of the reach still counts as threatened: with a reach of 300, a city 300
            // away is passed over and one 301 away is taken.
            if ((world.getCityPos(*city) - world.getPersonPos(enemyPersonId)).length() <= reach) continue;
        }
        return *city;
    }
    return -1;
}

int CBattleManager::getMyPerson() const { return getPersonOfPlayer(world.getLocalPlayer()); }

int CBattleManager::getPersonOfPlayer(int playerId) const
{
    for (int person : persons)
        if (playerOfPerson(person) == playerId) return person;
    return -1;
}

bool CBattleManager::isFlagSet(int playerId, const std::string& flag) const
{
    const auto found = playerFlags.find(playerId);
    return found != playerFlags.end() && found->second.count(flag) != 0;
}

void CBattleManager::setFlagState(int playerId, const std::string& flag, bool on)
{
    // Looked up with find so that a player outside the battle does not gain an entry.
    const auto found = playerFlags.find(playerId);
    if (found == playerFlags.end()) return;
    if (on) found->second.insert(flag);
    else found->second.erase(flag);
}

// Splits the text at "|" and at spaces alike, then reads the pieces in pairs: "A 3|B 2" gives A,
// 3, B, 2 and asks for five squads. A template name can therefore hold no space, and an odd number
// of pieces makes nothing at all.
int CBattleManager::addTemporarySquads(int playerId, const std::string& text)
{
    if (isFlagSet(playerId, "ReinforcementDisabled")) return 0;
    SLArmy* army = nullptr;
    for (SLArmy* a : armies)
        if (a && a->getPlayerId() == playerId) {
            army = a;
            break;
        }
    if (!army) return 0;
    std::vector<std::string> pieces;
    std::string piece;
    // The added "|" closes the last piece, which would otherwise be lost.
    for (char c : text + "|") {
        if (c == '|' || c == ' ') {
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (pieces.size() % 2 != 0) return 0;
    int made = 0;
    for (size_t i = 0; i < pieces.size(); i += 2) {
        long count = 0;
        for (char c : pieces[i + 1]) {
            if (!std::isdigit(static_cast<unsigned char>(c))) break;
            // Capping at each digit keeps a very long number from overflowing. Reading stops at
            // the first other character, so "3x" counts as 3 and "x" as 0.
            count = std::min(count * 10 + (c - '0'), long(SLArmy::kMaxSquads));
        }
        for (long n = 0; n < count; ++n) {
            SLSquad* squad = army->createSquad(pieces[i]);
            // A full army or an unknown template: asking again would only be refused again.
            if (!squad) break;
            temporarySquads.insert(squad);
            ++made;
        }
    }
    return made;
}

// Planes move first and without limit; land squads then fill the side to at most 50. Nothing
// moves, planes included, when the reserve or the enemy is empty.
void CBattleManager::drawReinforcements(SLArmySquads& target, SLArmySquads& reserve, const SLArmySquads& enemy)
{
    if (reserve.size() == 0 || enemy.size() == 0) return;
    // Iterates over a copy of the group, as removeSquad changes the group itself.
    for (SLSquad* plane : SLArmySquads::List(reserve.getGroup(2))) {
        reserve.removeSquad(plane);
        target.addSquad(plane);
    }
    const int room = 50 - int(target.getGroup(1).size());
    if (room <= 0) return;
    const int enemyLand = int(enemy.getGroup(1).size());
    // The goal is the enemy's land squads times the factor, less those already there: 20 enemies,
    // a factor of 1.5 and 10 own squads ask for 20 more. Against an enemy without land squads all
    // the room is filled.
    int n = enemyLand == 0 ? room
                           : int(float(enemyLand) * slcvars::ai_slRecomendedSuperiorityFactor->getFloat()) - int(target.getGroup(1).size());
    if (n <= 0) return;
    // The limit by the reserve's land squads also guarantees that each random draw below has at
    // least one squad to choose from.
    n = std::min({n, room, int(reserve.getGroup(1).size())});
    StrategicRandom& random = StrategicRandom::current();
    for (int i = 0; i < n; ++i) {
        const SLArmySquads::List& land = reserve.getGroup(1);
        SLSquad* s = land[size_t(random.nextBelow(int(land.size())))];
        reserve.removeSquad(s);
        target.addSquad(s);
    }
}
