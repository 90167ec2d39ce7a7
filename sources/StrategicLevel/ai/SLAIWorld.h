/** @file SLAIWorld.h How the AI's parts find the persons, armies and cities they are given by id. */
#pragma once

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"

/// Each answers null when the manager is missing or the id names nothing.
namespace slai {

inline SLPerson* person(int id)
{
    const SLPersonManager* persons = SLPersonManager::getInstance();
    return persons ? persons->getPerson(id) : nullptr;
}

inline SLArmy* army(const SLArmyRef& ref, bool create = false)
{
    SLArmyLookup* lookup = SLArmyLookup::get();
    return lookup && !ref.isNone() ? lookup->findArmy(ref, create) : nullptr;
}

inline SLCity* city(int id)
{
    const SLCityManager* cities = SLCityManager::getInstance();
    return cities ? cities->getCityById(id) : nullptr;
}

}  // namespace slai
