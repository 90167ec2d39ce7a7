/** @file SLBattleHandOver.cpp A battle handed over as the tree "InterModuleData" and read back; the end every battle shares. */
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/battles/SLBattleWorld.h"
#include "StrategicLevel/battles/windows/SLBattleStatsDlg.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "core/attr/AttrXml.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "platform/Files.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Writes a battle's sides into an attribute tree, takes the fought-out states back from it, and
// settles the outcome for the campaign. Reading back updates squads the campaign already has,
// matching armies by key and reinforcements by id. finishBattle computes winner, retreats and
// losses and gives out experience; afterBattle then deals with persons, cities and dead squads. A
// prepared battle or an unanswered question can also go into a record, and resuming one rebuilds
// the sides from the live campaign or refuses it. The order at the end matters, since results and
// texts are taken before the clean-up removes what they describe.
int intOf(const AttrHolder& node, const std::string& key, int fallback)
{
    const Attr::AttributePtr& a = node.getAttribute(key);
    return a && a->getType() == Attr::TYPE_INTEGER ? node.getIntAttribute(key, false)->getValue() : fallback;
}

// A missing attribute or one of another type reads as false, so a damaged tree cannot claim a
// victory or captured areas.
bool boolAt(const AttrHolder& node, const char* path)
{
    const Attr::AttributePtr& a = node.getAttributeByPath(path);
    return a && a->getType() == Attr::TYPE_BOOLEAN && Attr::getBoolByPath(node, path, false)->getValue();
}

}  // namespace

// The forced winner and the captured areas are copied as they stand, so both must be set before
// the view is taken.
SLBattleResult::Battle CBattleManager::battleView() const
{
    SLBattleResult::Battle b;
    for (int i = 0; i < 2; ++i) {
        b.armies[i] = armyAt(i);
        b.reinforcements[i] = getReinforcements(i);
    }
    b.forcedWinner = forcedWinner;
    b.keyAreasCaptured = keyAreasCaptured;
    b.localPlayer = world.getLocalPlayer();
    return b;
}

// The Players node is built anew each time, so nothing of an earlier battle stays in it. Its
// children are named by the army's index, not by the player's id, which is stored inside as SLId.
void CBattleManager::writeHandOverTree()
{
    interModuleData.removeAttribute("Players");
    const AttrHolder players = interModuleData.getObjectAttribute("Players", true);
    bool local = false;
    for (size_t i = 0; i < armies.size(); ++i) {
        SLArmy* army = armies[i];
        // An army that belongs to no player gets no node, so the tree can hold fewer than two
        // sides.
        if (!army || army->getPlayerId() < 0) continue;
        const int player = army->getPlayerId();
        const bool mine = player == world.getLocalPlayer();
        local = local || mine;
        const AttrHolder node = players.getObjectAttribute("Player" + std::to_string(i), true);
        const AttrHolder info = node.getObjectAttribute("Player", true);
        info.getStringAttribute("Nation", true)->setValue(world.getPlayerKey(player));
        info.getBoolAttribute("MyPlayer", true)->setValue(mine);
        info.getIntAttribute("SLId", true)->setValue(player);
        if (isFlagSet(player, "Fortification")) fortificationFlag = true;
        army->store(node, false);
        const AttrHolder extra = node.getObjectAttribute("Reinforcement", true);
        if (i < reinforcements.size() && reinforcements[i]) {
            // The battle's own list is emptied, not just its copy in the tree, so these squads
            // also stay out of the later clean-up.
            if (isFlagSet(player, "ReinforcementDisabled")) reinforcements[i]->clear();
            reinforcements[i]->store(extra, false);
        }
        // The guns are set to zero only in the tree; the army keeps its own support, and
        // readResults sees to it that loading this zero does not wipe it out. Only integer
        // attributes that already exist are touched.
        if (isFlagSet(player, "ArtReinforcementDisabled"))
            for (const char* path : {"Army.SupportArt", "Army.ArtSupportBonus"}) {
                const Attr::AttributePtr& a = node.getAttributeByPath(path);
                if (a && a->getType() == Attr::TYPE_INTEGER) Attr::getIntByPath(node, path, false)->setValue(0);
            }
        node.getBoolAttribute("Offensive", true)->setValue(int(i) == offensiveIndex);
    }
    // Only a battle with the local player in it becomes ready for the tactical level; otherwise
    // the state stays as it was.
    if (local) state = TacticalPrepared;
    if (slcvars::d_NeedSaveInterModuleInfo->getBool()) {
        // A record for whoever looks into a battle; it belongs with the player's own files, never among the game's data.
        const std::string folder = dumpFolder.empty() ? std::string("debug") : dumpFolder;
        plat::createDirectory(folder);
        // A failed write leaves only a warning, as the hand-over itself goes on from memory.
        if (!Attr::saveToXmlFile((folder + "/InterModule.xml").c_str(), interModuleData, false, true))
            OCC::LogStream::writeLine("WARNING", "CBattleManager::writeHandOverTree: \"" + folder + "/InterModule.xml\" could not be written");
    }
}

namespace {

std::string idsText(const SLArmySquads& list)
{
    std::string text;
    for (const SLSquad* s : list.getGroup(0)) text += (text.empty() ? "" : " ") + std::to_string(s->getId());
    return text;
}

// Takes apart the texts joined with blanks for ids and flags; an empty text gives no words. A flag
// that held a blank itself would come back as two.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

bool boolOf(const AttrHolder& node, const std::string& key)
{
    const Attr::AttributePtr& a = node.getAttribute(key);
    return a && a->getType() == Attr::TYPE_BOOLEAN && node.getBoolAttribute(key, false)->getValue();
}

}  // namespace

// Only a battle prepared for the tactical level can be stored; otherwise false is returned and the
// node stays untouched. Ids and flags are written, not armies or squads, because resumeClash looks
// those up in the campaign.
bool CBattleManager::storeClash(const AttrHolder& node) const
{
    if (state != TacticalPrepared || armies.size() != 2 || persons.empty()) return false;
    const AttrHolder who = node.getObjectAttribute("Persons", true);
    for (size_t i = 0; i < persons.size(); ++i) who.getIntAttribute("Person" + std::to_string(i), true)->setValue(persons[i]);
    node.getIntAttribute("City", true)->setValue(battleCity);
    node.getBoolAttribute("FortificationAttacks", true)->setValue(fortificationAttacks);
    node.getStringAttribute("MapBase", true)->setValue(tacticMapBase);
    node.getBoolAttribute("FortificationFlag", true)->setValue(fortificationFlag);
    node.getIntAttribute("BattleNumber", true)->setValue(battleNumber);
    const AttrHolder flags = node.getObjectAttribute("Flags", true);
    // A player without flags is written too, with an empty text.
    for (const auto& [player, set] : playerFlags) {
        std::string text;
        for (const std::string& flag : set) text += (text.empty() ? "" : " ") + flag;
        flags.getStringAttribute("Player" + std::to_string(player), true)->setValue(text);
    }
    const AttrHolder extra = node.getObjectAttribute("Reinforcements", true);
    for (size_t side = 0; side < reinforcements.size(); ++side)
        if (reinforcements[side]) extra.getStringAttribute("Side" + std::to_string(side), true)->setValue(idsText(*reinforcements[side]));
    // The squads a script lent for this battle only: a load must give them back to nobody after it, as before.
    std::string lent;
    // Only lent squads still in one of the two armies are recorded.
    for (const SLArmy* army : armies)
        for (SLSquad* s : army ? army->getSquads().getGroup(0) : SLArmySquads::List())
            if (temporarySquads.count(s)) lent += (lent.empty() ? "" : " ") + std::to_string(s->getId());
    if (!lent.empty()) node.getStringAttribute("TemporarySquads", true)->setValue(lent);
    return true;
}

// A battle under way is refused and left untouched. Each later failure goes through fail, which
// resets the half-built battle and puts the reason into why, so the caller gets either a whole
// battle or none.
bool CBattleManager::resumeClash(const AttrHolder& node, std::string& why)
{
    if (isPending()) {
        why = "battle " + std::to_string(battleNumber) + " is under way";
        return false;
    }
    const auto fail = [&](const std::string& text) {
        why = text;
        reset();
        return false;
    };
    reset();
    const AttrHolder who = node.getObjectAttribute("Persons", false);
    std::vector<int> saved;
    for (int i = 0; i < 2; ++i)
        if (const int id = intOf(who, "Person" + std::to_string(i), kStandIn); id != kStandIn) saved.push_back(id);
    const int city = intOf(node, "City", -1);
    // A city takes the place of the second person, so one name is enough there; in the field both
    // are needed.
    if (saved.empty() || (city < 0 && saved.size() != 2)) return fail("the record names no persons of a battle");
    for (int id : saved)
        if (!world.hasPerson(id)) return fail("the person " + std::to_string(id) + " is not in the campaign");
    if (city >= 0 && !world.hasCity(city)) return fail("the city " + std::to_string(city) + " is not in the campaign");
    persons = saved;
    battleCity = city;
    fortificationAttacks = city >= 0 && boolOf(node, "FortificationAttacks");
    if (city >= 0) {
        // At a city, slot 0 holds the person's army and slot 1 the city's, whoever attacks. A
        // sortie only swaps the offensive and defending indices and brings in the fortification's
        // army instead of the garrison.
        armies = {world.getPersonArmy(saved[0]), fortificationAttacks ? world.getFortificationArmy(city) : world.getGarrison(city)};
        position = world.getCityPos(city);
        offensiveIndex = fortificationAttacks ? 1 : 0;
        defendingIndex = fortificationAttacks ? 0 : 1;
    } else {
        armies = {world.getPersonArmy(saved[0]), world.getPersonArmy(saved[1])};
        position = world.getPersonPos(saved[1]);
        offensiveIndex = 0;
        defendingIndex = 1;
    }
    if (!armies[0] || !armies[1] || !armies[0]->hasLandSquads() || !armies[1]->hasLandSquads())
        return fail("a side has no army that fights on the tactical level");
    // The squads in reach are those of the first set-up, the campaign standing where it stood then; the record
    // says which of them came, and every one of those must still be there.
    const AttrHolder extra = node.getObjectAttribute("Reinforcements", false);
    for (int side = 0; side < 2; ++side) {
        // A list is added even when no squad came, so that the index in reinforcements stays the
        // side's number.
        reinforcements.push_back(std::make_unique<SLArmySquads>());
        SLArmySquads reach;
        // Only the city's own side looks around the city; the other lists are gathered around the
        // person who leads that side.
        if (city >= 0 && side == 1) world.collectSquadsInReachOfCity(city, fortificationAttacks, reach);
        else world.collectSquadsInReachOfPerson(saved[size_t(city >= 0 ? 0 : side)], reach);
        for (const std::string& word : words(Attr::getStringValue(extra.getStringAttribute("Side" + std::to_string(side), false), ""))) {
            SLSquad* found = nullptr;
            for (SLSquad* s : reach.getGroup(0))
                if (std::to_string(s->getId()) == word) found = s;
            // A squad that already stands in one of the armies would fight twice, so it is refused
            // just like one out of reach.
            if (!found || armies[0]->getSquads().contains(found) || armies[1]->getSquads().contains(found))
                return fail("the reinforcement " + word + " of side " + std::to_string(side) + " is not in reach");
            reinforcements.back()->addSquad(found);
        }
    }
    // Marking these squads again lets cleanUpArmies take them out and delete them after the
    // battle; without the mark they would stay in the army for good. An id that is not found is
    // passed over.
    for (const std::string& word : words(Attr::getStringValue(node.getStringAttribute("TemporarySquads", false), "")))
        for (SLArmy* army : armies)
            for (SLSquad* s : army->getSquads().getGroup(0))
                if (std::to_string(s->getId()) == word) temporarySquads.insert(s);
    tacticMapBase = Attr::getStringValue(node.getStringAttribute("MapBase", false), "");
    fortificationFlag = boolOf(node, "FortificationFlag");
    // A record without a number continues the manager's own count.
    battleNumber = intOf(node, "BattleNumber", battleNumber + 1);
    playerFlags.clear();
    // Indexing creates an empty entry for each player of this battle. The loop below accepts flags
    // only for players listed here, so an entry for anyone else is dropped.
    if (battleCity >= 0) playerFlags[world.getCityOwner(battleCity)];
    for (int person : persons) playerFlags[playerOfPerson(person)];
    for (const auto& [name, attribute] : node.getObjectAttribute("Flags", false)) {
        if (name.rfind("Player", 0) != 0 || !attribute) continue;
        // Skips the six letters of "Player": "Player3" gives 3.
        const int player = std::atoi(name.c_str() + 6);
        if (!playerFlags.count(player)) continue;
        for (const std::string& flag : words(attribute->getText())) playerFlags[player].insert(flag);
    }
    state = TacticalPrepared;
    // The tree is rebuilt from the live armies, and this must follow the reading of the flags,
    // because they decide whether reinforcements are emptied and guns set to zero.
    writeHandOverTree();
    state = TacticalPrepared;
    return true;
}

bool CBattleManager::storeQuestion(const AttrHolder& node) const
{
    if (!awaitingAnswer || persons.empty() || persons[0] == kStandIn || !node) return false;
    const AttrHolder question = node.getObjectAttribute("Question", true);
    question.getIntAttribute("Attacker", true)->setValue(persons[0]);
    question.getIntAttribute("City", true)->setValue(battleCity);
    question.getIntAttribute("Target", true)->setValue(persons.size() > 1 ? persons[1] : -1);
    question.getBoolAttribute("FortificationAttacks", true)->setValue(fortificationAttacks);
    return true;
}

// The attack is started over from the stored ids, so the question is asked anew and not copied
// back. The return value says whether it now waits for an answer.
bool CBattleManager::askAgain(const AttrHolder& node)
{
    const AttrHolder question = node ? node.getObjectAttribute("Question", false) : AttrHolder();
    if (!question || isPending()) return false;
    const int attacker = intOf(question, "Attacker", -1);
    const int city = intOf(question, "City", -1);
    const int target = intOf(question, "Target", -1);
    // With a city, the stored target is not looked at; without one, the target must be a person of
    // the campaign.
    if (attacker < 0 || !world.hasPerson(attacker) || (city >= 0 ? !world.hasCity(city) : target < 0 || !world.hasPerson(target))) {
        OCC::LogStream::writeLine("WARNING", "CBattleManager::askAgain: the saved battle's sides are not in the campaign; it is not offered again");
        return false;
    }
    // Set only for the time of the attack call, so a later attack does not count as a repeated
    // question.
    askingAgain = true;
    if (city >= 0) attackCity(city, attacker, boolOf(question, "FortificationAttacks"), false, true);
    else attackPerson(attacker, target);
    askingAgain = false;
    return awaitingAnswer;
}

// Neither finishBattle nor afterBattle runs here, so no side wins, loses persons or gains
// experience.
void CBattleManager::dropResumedClash()
{
    interModuleData.removeAttribute("Players");
    setState(Idle);
    world.showMessage("IDS_SAVE_CAMPAIGN_BATTLE_LOST");
}

// Without a Players node, the battle is settled from the armies as they stand. Otherwise each node
// finds its army by SLUniq, not by its name or place in the tree.
void CBattleManager::readResults()
{
    const AttrHolder players = interModuleData.getObjectAttribute("Players", false);
    if (!players) {
        finishBattle();
        return;
    }
    // Must be read before finishBattle, which hands it to the result and whose afterBattle spares
    // a beaten person because of it.
    keyAreasCaptured = boolAt(interModuleData, "IsKeyAreasCaptured");
    for (const auto& entry : players) {
        const AttrHolder node = AttrHolder::fromAttribute(entry.second);
        if (!node) continue;
        const AttrHolder armyNode = node.getObjectAttribute("Army", false);
        if (armyNode) {
            const std::string uniq = Attr::getStringValue(armyNode.getStringAttribute("SLUniq", false), "");
            for (SLArmy* army : armies) {
                if (!army || army->SLUniq != uniq) continue;
                // Taken before the load, because the tree holds zero for a side whose artillery
                // was disabled; the kept value goes back as the bonus so that the campaign's guns
                // survive.
                const int kept = army->getArtSupport();
                const bool keep = army->getHolder().kind == SLArmyRef::Person && isFlagSet(army->getPlayerId(), "ArtReinforcementDisabled");
                // The squads stay the ones the campaign knows; only their units' states come back.
                army->load(node, false);
                if (keep) army->ArtSupportBonus = std::max(kept, 0);
                // The first node that claims the win counts, and a winner forced earlier stands
                // above them all.
                if (!forcedWinner && boolAt(node, "Player.IsWin")) forcedWinner = army;
                break;
            }
        }
        const AttrHolder extra = node.getObjectAttribute("Reinforcement", false);
        for (const auto& squadEntry : extra) {
            const AttrHolder squadNode = AttrHolder::fromAttribute(squadEntry.second);
            // A squad without a readable id gives -1 and is skipped, as nothing could be matched
            // to it.
            const int id = squadNode ? intOf(squadNode, "Id", -1) : -1;
            if (id == -1) continue;
            SLSquad* found = nullptr;
            // Both sides' lists are searched and the first match is taken; an id that no list
            // knows changes nothing.
            for (const auto& list : reinforcements)
                for (SLSquad* s : list ? list->getGroup(0) : SLArmySquads::List())
                    if (!found && s->getId() == id) found = s;
            if (found) found->load(squadNode, false);
        }
    }
    finishBattle();
}

// The steps build on each other: the winner first, then the retreat, which changes the losses,
// then trophies and experience, and the clean-up last. Both automatic and tactical battles end
// here.
void CBattleManager::finishBattle()
{
    const SLBattleResult::Battle view = battleView();
    // A hand-over tree lost on the way still leaves the armies as they stand: they decide the battle.
    if (interModuleData.getObjectAttribute("Players", false) || armies.size() == 2) result.compute(view);
    const int winnerPlayer = result.getWinnerPlayer();
    if (winnerPlayer >= 0) {
        for (size_t i = 0; i < armies.size(); ++i) {
            SLArmy* army = armies[i];
            if (!army || army == result.getWinnerSide()->army) continue;
            // Squads that find a place elsewhere count as retreated and the rest are killed. If
            // two of five squads leave, before minus after gives 2 retreated, and the remaining
            // three fall.
            const int before = army->getSquadCount();
            // A copy: the army's own list shrinks with every squad that leaves it.
            army->distributeSquads(SLArmySquads::List(army->getSquads().getGroup(0)));
            result.addRetreated(int(i), before - army->getSquadCount());
            for (SLSquad* s : army->getSquads().getGroup(0)) s->killAllUnits();
        }
    }
    // Counted only now, when retreats and kills have settled who is left.
    result.updateAllLosses(view);
    if (winnerPlayer >= 0 && result.getLoserSide()) world.addIndustry(winnerPlayer, float(result.getLoserSide()->trophyValue));
    // The hooks run while the persons of both sides are still in place, before afterBattle can
    // send them home or kill them.
    callPersonHooks("sl_apply_skills_after_battle");
    for (int side = 0; side < 2 && armies.size() == 2; ++side) {
        SLArmy* army = armies[size_t(side)];
        const SLBattleSideResult* other = result.getSide(1 - side);
        if (!army || !other) continue;
        army->addExperience(other->experienceValue);
        if (army->getHolder().kind == SLArmyRef::Person && army->getHolder().id != kStandIn)
            world.addPersonExperience(army->getHolder().id, int(std::lround(other->experienceValue)));
    }
    // The statistics are read after the battle's objects are gone: they keep a copy of their own.
    lastResult = result;
    // The field's verdict and the report's winner, in one line the logs and the window tests can hold together.
    int fieldWinner = -1;
    for (const SLArmy* army : armies)
        if (army && army == forcedWinner) fieldWinner = army->getPlayerId();
    OCC::LogStream::writeLine("MESSAGE", "CBattleManager::finishBattle: the field's winner " + std::to_string(fieldWinner) +
                                             ", the report's winner " + std::to_string(winnerPlayer));
    // The statistics take their texts now, while the armies and the loser's person still stand. A local
    // player driven by the computer answers no question and reads no statistics.
    const int me = world.getLocalPlayer();
    // True only when the local player took part and was not driven by the computer.
    bool ours = false;
    for (const SLArmy* army : armies)
        if (army && army->getPlayerId() == me && !world.isLocalPlayerAI()) ours = true;
    if (statistics && ours) statistics->setResult(result, me);
    afterBattle();
    if (!afterBattleScript.empty()) {
        // The member is cleared before the script runs, so a script that sets a new one keeps it
        // and the old one cannot run twice.
        const std::string script = afterBattleScript;
        afterBattleScript.clear();
        world.runScript(script);
    }
    setState(Over);
    if (!statistics || !ours) return;
    // A winner's player below zero is shown as a draw.
    if (winnerPlayer < 0) statistics->showDrawn();
    else if (winnerPlayer == me) statistics->showWin();
    else statistics->showLose();
    statistics->setTabName();
    statistics->open();
}

// The bomb's effects come first because they look for dead squads, which cleanUpArmies removes.
// Only then do the persons and the city meet their fate, by the winner that finishBattle computed
// earlier.
void CBattleManager::afterBattle()
{
    applyNuclearConsequences();
    cleanUpArmies();
    // This is the index of a side, not a player's id, so with two armies 1 - w is the other side.
    const int w = result.getWinner();
    if (w >= 0 && armies.size() == 2) {
        SLArmy* winner = armies[size_t(w)];
        SLArmy* loser = armies[size_t(1 - w)];
        const SLArmyRef holder = loser ? loser->getHolder() : SLArmyRef();
        if (holder.kind == SLArmyRef::Person) {
            const int person = holder.id;
            // A tutorial does not take the player's persons: a lost battle sends them home.
            const bool tutorialLoss = world.isTutorial() && loser->getPlayerId() == world.getLocalPlayer();
            // Captured key areas spare the beaten person, who goes home just as in a lost tutorial
            // battle.
            if (person >= 0 && (keyAreasCaptured || tutorialLoss)) {
                world.returnPersonToCity(person, -1);
            } else {
                // A rebellion's stand-in leader is no person of the game: his caller lets him go.
                if (person >= 0) {
                    // The death is posted while the person still exists in the campaign.
                    world.postPersonDeath(person);
                    world.killPerson(person);
                }
                if (forcedAutomatic) {
                    // The rebels held their city: its zone remembers the rising.
                    const int zone = battleCity >= 0 ? battleCity : persons.empty() ? -1 : world.getCityAt(world.getPersonPos(persons[0]));
                    if (zone >= 0) world.addBattleHistory(zone, 3, -1, -1);
                }
            }
        } else if (holder.kind == SLArmyRef::Garrison && winner) {
            const int city = holder.id;
            const bool rebelOwned = world.getPlayerKey(world.getCityOwner(city)) == "Rebel";
            const int winnerPerson = winner->getHolder().kind == SLArmyRef::Person ? winner->getHolder().id : -1;
            // A rising ends without a capture: stopRebellion gets the winning person, or -1 if the
            // winning army is not held by one.
            if (forcedAutomatic || rebelOwned) world.stopRebellion(city, winnerPerson);
            else {
                world.captureCity(city, winner->getPlayerId(), kCaptureInBattle);
                // The captor's war AI may leave part of the person's army in the city it took.
                if (winnerPerson >= 0) SLWarAIFace::get().leaveGarrison(winner->getPlayerId(), city, winnerPerson);
            }
        }
    } else if (w < 0) {
        // The stand-in has no home: his caller takes his squads back.
        for (SLArmy* army : armies)
            if (army && army->getHolder().kind == SLArmyRef::Person && army->getHolder().id != kStandIn)
                world.returnPersonToCity(army->getHolder().id, -1);
    }
    // The battle is settled, so its tree must not be left for a later read to apply to the armies
    // again.
    interModuleData.removeAttribute("Players");
}

// Lent squads go first, then the reinforcements return to their own armies, and only after that
// are those armies checked for being empty.
void CBattleManager::cleanUpArmies()
{
    for (SLArmy* army : armies) {
        if (!army) continue;
        // Runs over a copy, because removeSquad shrinks the army's own list during the loop.
        for (SLSquad* s : SLArmySquads::List(army->getSquads().getGroup(0)))
            if (temporarySquads.count(s)) {
                // The squad must leave the army before it is deleted, or the army would keep a
                // dangling pointer.
                army->removeSquad(s);
                delete s;
            }
        army->getSquads().removeDeadSquads();
    }
    // The set still holds the addresses of deleted squads and must not be asked about them again.
    temporarySquads.clear();
    std::vector<SLArmy*> touched;
    for (const auto& list : reinforcements) {
        if (!list) continue;
        for (SLSquad* s : list->getGroup(0)) {
            SLArmy* own = s->getArmy();
            if (!own) continue;
            if (s->hasFlag(SLSquad::Tactic)) own->addSquad(s);
            // An army that sent several squads is noted once, so it is checked once below.
            if (std::find(touched.begin(), touched.end(), own) == touched.end()) touched.push_back(own);
        }
        // The squads belong to their armies; the list only pointed at them.
        list->clear();
    }
    for (SLArmy* army : touched) {
        // Dead squads are dropped only after the reinforcement lists are cleared, so no list still
        // points at a squad its army has let go.
        army->getSquads().removeDeadSquads();
        const SLArmyRef holder = army->getHolder();
        // A person whose army was used up as reinforcement goes home. Spies are left where they
        // are, and the two armies of the battle itself are left to afterBattle.
        if (army->isEmpty() && holder.kind == SLArmyRef::Person && !world.isSpy(holder.id) && army != getArmy(0) && army != getArmy(1))
            world.returnPersonToCity(holder.id, -1);
    }
}
