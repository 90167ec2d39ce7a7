/** @file CampaignClash.h A clash of the running campaign set up so that its hand-over to the battle can be timed. */
#pragma once

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/session/StrategicSession.h"

namespace battletest {

/**
 * A general of the local player, given three rifle squads, attacks the first city of "Borovia" that shows no
 * fortification, held by two: the same small battle every time. True when the pre-battle question waits; `defender`
 * is then Borovia's id.
 */
inline bool armClash(StrategicSession& session, int& defender)
{
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int local = players.getMyPlayerId(), borovia = players.getPlayerIdByName("Borovia");
    const SLCityFace& cities = SLCityFace::get();
    int target = -1;
    for (int id = 0; id < cities.getCityCount() && target < 0; ++id)
        if (cities.getCityOwner(id) == borovia && !session.getFortifications()->isVisible(id)) target = id;
    SLPerson* general = nullptr;
    for (int id : players.getPlayer(local)->getPersons())
        if (SLPerson* p = session.getPersons()->getPerson(id); p && p->isInGame() && p->wantsArmy()) general = p;
    if (target < 0 || !general) return false;
    SLArmy* army = session.getArmies()->findArmy(SLArmyRef::person(general->getId()), true);
    SLArmy* garrison = session.getArmies()->findArmy(SLArmyRef::garrison(target), true);
    army->removeAllSquads();
    garrison->removeAllSquads();
    for (int i = 0; i < 3; ++i) army->createSquad("rifleman_allies");
    for (int i = 0; i < 2; ++i) garrison->createSquad("rifleman_ussr");
    SLBattlesFace::get().attackCity(target, general->getId(), false, false, false);
    defender = borovia;
    return session.getBattles()->getDialog() && session.getBattles()->isAwaitingAnswer();
}

}  // namespace battletest
