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
#include "units/squads/TLBaseSquad.h"

namespace {

bool boolOf(const AttrHolder& node, const std::string& key)
{
    const Attr::AttributePtr& a = node.getAttribute(key);
    return a && a->getType() == Attr::TYPE_BOOLEAN && node.getBoolAttribute(key, false)->getValue();
}

int intOf(const AttrHolder& node, const std::string& key, int fallback)
{
    const Attr::AttributePtr& a = node.getAttribute(key);
    return a && a->getType() == Attr::TYPE_INTEGER ? node.getIntAttribute(key, false)->getValue() : fallback;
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
    if (boolOf(sides[0], "Offensive") == boolOf(sides[1], "Offensive")) {
        why = "the battle has no one attacking side";
        return false;
    }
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
        p->setStrategicId(intOf(info, "SLId", -1));
        if (boolOf(info, "MyPlayer")) level.setMyPlayer(tl);
    }
    LevelShell::strategicBattle() = true;
    built = true;
    return true;
}

void StrategicBattleBuilder::writeBack(CTacticLevel& level)
{
    if (!built) return;
    if (TLUnitManager* units = TLUnitManager::getInstance()) {
        FILTER_UNITS_SQUADS filter;
        PtrArray squads;
        units->getSquads(filter, &squads);
        // Only squads that came from the tree carry a node: the map's others have nothing to report.
        for (int i = 0; i < squads.getCount(); ++i)
            if (TLBaseSquad* squad = squads.get<TLBaseSquad>(i)) squad->saveToAttribute();
    }
    const TLPlayer* p0 = level.getTLPlayer(tlPlayers[0]);
    const TLPlayer* p1 = level.getTLPlayer(tlPlayers[1]);
    const bool lost0 = !p0 || p0->hasFlag(TLPlayer::FLAG_NOT_WINNER);
    const bool lost1 = !p1 || p1->hasFlag(TLPlayer::FLAG_NOT_WINNER);
    // A battle ended without a verdict names no winner: the campaign then judges by the armies left.
    if (lost0 != lost1)
        for (int side = 0; side < 2; ++side)
            sides[side].getObjectAttribute("Player", true).getBoolAttribute("IsWin", true)->setValue(side == 0 ? !lost0 : !lost1);
    const int keyOwner = level.getKeyPointOwner();
    const int attacker = boolOf(sides[0], "Offensive") ? tlPlayers[0] : tlPlayers[1];
    tree.getBoolAttribute("IsKeyAreasCaptured", true)->setValue(keyOwner >= 0 && keyOwner == attacker);
    LevelShell::strategicBattle() = false;
    built = false;
}
