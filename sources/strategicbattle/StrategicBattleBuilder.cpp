/** @file StrategicBattleBuilder.cpp The sides of a strategic battle on a tactical map, and back. */
#include "strategicbattle/StrategicBattleBuilder.h"

#include "core/diag/LogStream.h"
#include "core/memory/PtrArray.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/core/TLBaseUnit.h"
#include "units/squads/TLBaseSquad.h"

#include <sstream>

namespace {

bool boolOf(const AttrHolder& node, const std::string& key)
{
    // The type is checked before the typed getter is used, so a missing attribute or one of
    // another type reads as false.
    const Attr::AttributePtr& a = node.getAttribute(key);
    return a && a->getType() == Attr::TYPE_BOOLEAN && node.getBoolAttribute(key, false)->getValue();
}

int intOf(const AttrHolder& node, const std::string& key, int fallback)
{
    // As in boolOf, a missing attribute or one that is not an integer gives the fallback. Callers
    // use -1 for ids and players, which their range checks then refuse.
    const Attr::AttributePtr& a = node.getAttribute(key);
    return a && a->getType() == Attr::TYPE_INTEGER ? node.getIntAttribute(key, false)->getValue() : fallback;
}

/// A number into the node's attribute of that name in the type it has there (a new one is a float).
void setNumber(const AttrHolder& node, const std::string& key, float value)
{
    // An integer attribute stays an integer and loses the fraction: 62.9 is stored as 62.
    if (const Attr::IntPtr i = node.getIntAttribute(key, false)) i->setValue(int(value));
    else if (const Attr::FloatPtr f = node.getFloatAttribute(key, true)) f->setValue(double(value));
}

int squadsOf(TLUnitManager& units, int player)
{
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player, false);
    return units.getSquads(filter);
}

}  // namespace

StrategicBattleBuilder::~StrategicBattleBuilder()
{
    // writeBack clears built along with the flag, so this acts just for a battle dropped without a
    // result, such as one given up for a load.
    if (built) LevelShell::strategicBattle() = false;
}

bool StrategicBattleBuilder::build(CTacticLevel& level, std::string& why)
{
    const AttrHolder players = tree.getObjectAttribute("Players", false);
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!players || !units) {
        why = "the battle has no sides to hand over";
        return false;
    }
    int attacker = -1, defender = -1;
    // The first player arranged as "attack" becomes the attacker and the first with any other
    // arrangement the defender; animals are passed over. With "attack", "defend", "attack" the
    // players are 0 and 1, and player 2 takes no part.
    for (int i = 0; i < level.getPlayerCount(); ++i) {
        const TLPlayer* p = level.getTLPlayer(i);
        if (!p || p->isAnimal() || i == level.getAnimalsPlayerId()) continue;
        if (p->getArrangeType() == "attack" && attacker < 0) attacker = i;
        else if (p->getArrangeType() != "attack" && defender < 0) defender = i;
    }
    if (attacker < 0 || defender < 0) {
        why = "the map \"" + level.getLevelName() + "\" has no attacking and defending player";
        return false;
    }
    for (int side = 0; side < 2; ++side) {
        sides[side] = players.getObjectAttribute("Player" + std::to_string(side), false);
        if (!sides[side]) {
            why = "the battle has no side " + std::to_string(side);
            return false;
        }
    }
    // Exactly one side must be offensive. A missing flag reads as false, so two sides without it
    // are refused as well.
    if (boolOf(sides[0], "Offensive") == boolOf(sides[1], "Offensive")) {
        why = "the battle has no one attacking side";
        return false;
    }
    // With attacker 2 and defender 0, an offensive side 1 gives tlPlayers {0, 2}: the index is the
    // side in the tree, the value the player on the map.
    for (int side = 0; side < 2; ++side) tlPlayers[side] = boolOf(sides[side], "Offensive") ? attacker : defender;
    // Every side must be able to field what it brings before the map's own forces leave.
    for (int side = 0; side < 2; ++side) {
        const AttrHolder army = sides[side].getObjectAttribute("Army", false);
        if (intOf(army, "CountSquads", 0) <= 0) {
            why = "side " + std::to_string(side) + " brings no squad";
            return false;
        }
    }
    for (int side = 0; side < 2; ++side) {
        const int tl = tlPlayers[side];
        // The map's squads must go before the army is created, or the new squads would be deleted
        // with them. The count below then shows whether the army produced any.
        units->deletePlayerForces(tl);
        units->createFromIMForPlayer(tl, sides[side]);
        if (squadsOf(*units, tl) == 0) {
            why = "none of the squads of side " + std::to_string(side) + " can be made on the tactical level";
            OCC::LogStream::writeLine("ERROR", "StrategicBattleBuilder::build: " + why);
            return false;
        }
        TLPlayer* p = level.getTLPlayer(tl);
        // The armies deploy in their side's areas, facing the other side's.
        if (TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance()) {
            std::vector<TLBaseSquad*> list;
            FILTER_UNITS_SQUADS filter;
            filter.setPlayer(tl, false);
            PtrArray found;
            units->getSquads(filter, &found);
            for (int i = 0; i < found.getCount(); ++i) list.push_back(found.get<TLBaseSquad>(i));
            const TLPlayer* other = level.getTLPlayer(tl == attacker ? defender : attacker);
            areas->placeSquads(list, p->getArrangeType(), other ? other->getArrangeType() : std::string(), true, false);
        }
        const AttrHolder info = sides[side].getObjectAttribute("Player", false);
        // Without an id the player gets -1, which StrategicBattleHost::hasTechnology takes as
        // belonging to no campaign nation and so lacking no technology.
        p->setStrategicId(intOf(info, "SLId", -1));
        if (boolOf(info, "MyPlayer")) level.setMyPlayer(tl);
    }
    // Set after both sides have succeeded, so a refused build leaves the flag as it was and the
    // destructor has nothing to undo.
    LevelShell::strategicBattle() = true;
    built = true;
    return true;
}

AttrHolder StrategicBattleBuilder::squadNode(int side, int node) const
{
    // Links read from a save can carry -1 for either number; the check keeps that from indexing
    // sides and gives an empty holder instead.
    if ((side != 0 && side != 1) || node < 0) return AttrHolder();
    return sides[side].getObjectAttribute("Army", false).getObjectAttribute("ArmySquads", false).getObjectAttribute("Squad" + std::to_string(node), false);
}

std::vector<StrategicBattleBuilder::Link> StrategicBattleBuilder::currentLinks() const
{
    TLUnitManager* units = TLUnitManager::getInstance();
    // Squads loaded from a save have no node to compare, so the links bound by resume are passed
    // on, which lets a resumed battle be saved again.
    if (resumed || !units) return links;
    // A battle built here: each squad of the tree knows its node, each man his.
    std::vector<Link> out;
    for (int i = 0; i < units->getSquadCount(); ++i) {
        const TLBaseSquad* squad = units->getSquad(i);
        if (!squad || !squad->getStateNode()) continue;
        for (int side = 0; side < 2; ++side) {
            const AttrHolder list = sides[side].getObjectAttribute("Army", false).getObjectAttribute("ArmySquads", false);
            for (int k = 0; k < list.getAttributeCount(); ++k) {
                const AttrHolder node = squadNode(side, k);
                // Nodes are matched by identity, not by content, so two squads with equal data are
                // still told apart.
                if (!node || node.get() != squad->getStateNode().get()) continue;
                Link link{side, k, intOf(node, "Id", -1), {}};
                // Each "Unit<i>" gives one entry, up to the first missing number, so a position in
                // men is the man's number in the node. If Unit1 has fallen, the list reads like
                // 17, 0, 19; leaving out the 0 would hand Unit2's state to Unit1.
                for (int man = 0;; ++man) {
                    const AttrHolder unitNode = node.getObjectAttribute("Unit" + std::to_string(man), false);
                    if (!unitNode) break;
                    uint32_t number = 0;
                    for (int u = 0; u < squad->getUnitCount(); ++u)
                        if (const TLBaseUnit* unit = squad->getUnit(u); unit && !unit->isDead() && unit->getStateNode().get() == unitNode.get())
                            number = unit->getUnikalNumber();
                    link.men.push_back(number);
                }
                out.push_back(std::move(link));
            }
        }
    }
    return out;
}

// The names and the layout written here are read back by resume, so the two must change together.
bool StrategicBattleBuilder::storeLinks(const AttrHolder& node) const
{
    if (!built) return false;
    for (int side = 0; side < 2; ++side) node.getIntAttribute("TLPlayer" + std::to_string(side), true)->setValue(tlPlayers[side]);
    const AttrHolder squads = node.getObjectAttribute("Squads", true);
    int n = 0;
    for (const Link& link : currentLinks()) {
        // Entries are numbered in the order of the links, not by army position; that position is
        // kept in "Node".
        const AttrHolder entry = squads.getObjectAttribute("Squad" + std::to_string(n++), true);
        entry.getIntAttribute("Side", true)->setValue(link.side);
        entry.getIntAttribute("Node", true)->setValue(link.node);
        entry.getIntAttribute("Id", true)->setValue(link.id);
        std::string men;
        // The numbers are joined by single spaces, as in "17 0 19", with the zeros kept to hold
        // the positions.
        for (const uint32_t number : link.men) men += (men.empty() ? "" : " ") + std::to_string(number);
        entry.getStringAttribute("Men", true)->setValue(men);
    }
    return true;
}

bool StrategicBattleBuilder::resume(CTacticLevel& level, const AttrHolder& record, std::string& why)
{
    const AttrHolder players = tree.getObjectAttribute("Players", false);
    TLUnitManager* units = TLUnitManager::getInstance();
    // A battle already built or resumed is refused here, before its sides and links could be
    // replaced.
    if (!players || !units || built) {
        why = "the battle has no sides to hand over";
        return false;
    }
    int tl[2];
    AttrHolder found[2];
    for (int side = 0; side < 2; ++side) {
        found[side] = players.getObjectAttribute("Player" + std::to_string(side), false);
        // A missing player number reads as -1 and fails the range check below, which runs before
        // the level is asked for that player.
        tl[side] = intOf(record, "TLPlayer" + std::to_string(side), -1);
        if (!found[side] || tl[side] < 0 || tl[side] >= level.getPlayerCount() || !level.getTLPlayer(tl[side])) {
            why = "the side " + std::to_string(side) + " has no player on the map";
            return false;
        }
    }
    // Two sides on one player would overwrite each other's strategic id and leave no way to tell
    // winner from loser.
    if (tl[0] == tl[1]) {
        why = "both sides name the same player";
        return false;
    }
    // squadNode reads sides, so they are filled before the squads are checked. A refusal below
    // leaves built false, and storeLinks and writeBack then do nothing with them.
    for (int side = 0; side < 2; ++side) sides[side] = found[side];
    std::vector<Link> bound;
    for (const auto& [name, attribute] : record.getObjectAttribute("Squads", false)) {
        const AttrHolder entry = AttrHolder::fromAttribute(attribute);
        if (!entry) continue;
        Link link{intOf(entry, "Side", -1), intOf(entry, "Node", -1), intOf(entry, "Id", -1), {}};
        const AttrHolder node = squadNode(link.side, link.node);
        // The position alone is not enough: the strategic id must agree too, so a link cannot
        // attach to another squad that now stands at that number.
        if (!node || intOf(node, "Id", -1) != link.id) {
            why = "the squad " + std::to_string(link.id) + " of the save is not in the army";
            return false;
        }
        // Reading stops at the end of the text or at the first thing that is not a number; an
        // empty text gives no men, and writeBack treats the missing positions as 0.
        std::istringstream men(Attr::getStringValue(entry.getStringAttribute("Men", false), ""));
        // The numbers are those of the save: each man now has the number the load gave him (0: none).
        for (unsigned long number; men >> number;) link.men.push_back(units->loadedNumber(uint32_t(number)));
        bound.push_back(std::move(link));
    }
    // Nothing below can refuse any more, so the players and the level are changed from here on.
    for (int side = 0; side < 2; ++side) {
        tlPlayers[side] = tl[side];
        TLPlayer* p = level.getTLPlayer(tl[side]);
        const AttrHolder info = sides[side].getObjectAttribute("Player", false);
        p->setStrategicId(intOf(info, "SLId", -1));
        if (boolOf(info, "MyPlayer")) level.setMyPlayer(tl[side]);
    }
    links = std::move(bound);
    resumed = true;
    LevelShell::strategicBattle() = true;
    built = true;
    return true;
}

void StrategicBattleBuilder::writeBack(CTacticLevel& level)
{
    // Without a running battle there is nothing to report, so a second call leaves the tree as the
    // first one wrote it.
    if (!built) return;
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (resumed) {
        for (const Link& link : links) {
            const AttrHolder node = squadNode(link.side, link.node);
            if (!node) continue;
            node.getBoolAttribute("Tactic", true)->setValue(true);
            for (int man = 0;; ++man) {
                const AttrHolder unitNode = node.getObjectAttribute("Unit" + std::to_string(man), false);
                if (!unitNode) break;
                // Positions beyond the saved list count as 0, the number that stands for no man,
                // and skip the lookup.
                const uint32_t number = man < int(link.men.size()) ? link.men[size_t(man)] : 0;
                const TLBaseUnit* unit = number && manager ? manager->getUnitById(number) : nullptr;
                // A man the battle no longer has fell in it: before the save, or deleted since.
                const bool alive = unit && !unit->isDead();
                setNumber(unitNode, "Health", alive ? unit->getHealth() : 0.0f);
                // The experience of a man no longer found stays as the tree had it, while one
                // found dead still reports what he earned.
                if (unit) setNumber(unitNode, "Experience", unit->getExperience());
            }
        }
    } else if (TLUnitManager* units = manager) {
        // No player is set on the filter, so squads are not narrowed to the two sides here.
        FILTER_UNITS_SQUADS filter;
        PtrArray squads;
        units->getSquads(filter, &squads);
        // Only squads that came from the tree carry a node: the map's others have nothing to report.
        for (int i = 0; i < squads.getCount(); ++i)
            if (TLBaseSquad* squad = squads.get<TLBaseSquad>(i)) squad->saveToAttribute();
    }
    const TLPlayer* p0 = level.getTLPlayer(tlPlayers[0]);
    const TLPlayer* p1 = level.getTLPlayer(tlPlayers[1]);
    // A player who is gone counts as having lost. If side 0 carries the flag and side 1 does not,
    // IsWin becomes false for side 0 and true for side 1.
    const bool lost0 = !p0 || p0->hasFlag(TLPlayer::FLAG_NOT_WINNER);
    const bool lost1 = !p1 || p1->hasFlag(TLPlayer::FLAG_NOT_WINNER);
    // A battle ended without a verdict names no winner: the campaign then judges by the armies left.
    if (lost0 != lost1)
        for (int side = 0; side < 2; ++side)
            sides[side].getObjectAttribute("Player", true).getBoolAttribute("IsWin", true)->setValue(side == 0 ? !lost0 : !lost1);
    const int keyOwner = level.getKeyPointOwner();
    // One look at side 0 is enough, since the sides are taken to be one attacker and one defender,
    // as build requires.
    const int attacker = boolOf(sides[0], "Offensive") ? tlPlayers[0] : tlPlayers[1];
    // Written whatever the verdict; a negative owner means that nobody holds the key points and
    // gives false.
    tree.getBoolAttribute("IsKeyAreasCaptured", true)->setValue(keyOwner >= 0 && keyOwner == attacker);
    LevelShell::strategicBattle() = false;
    // With built false the destructor leaves the level's flag alone. The player numbers are kept,
    // so getTacticalPlayer still answers after the battle.
    built = false;
    resumed = false;
    links.clear();
}
