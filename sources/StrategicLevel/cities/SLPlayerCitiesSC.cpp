/** @file SLPlayerCitiesSC.cpp Cities handed over by a script: captures of kind 6 through the cities' capture part. */
#include "StrategicLevel/cities/SLPlayerCitiesSC.h"

#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/CStrategicPlayerSC.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/script/CStrategicPlayerHoldingsSC.h"

#include <vector>

namespace {

// The capture kind of a city a script hands over.
constexpr int kScriptCapture = 6;

// Player objects hold the player's id: the player class finds the player, or null once it is gone.
SLPlayer* giver(const LuaPlus::LuaObject& self)
{
    const CStrategicPlayerSC* players = CStrategicPlayerSC::getInstance();
    return players ? players->playerOf(self) : nullptr;
}

int receiverId(const std::string& name)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getPlayerIdByName(name) : -1;
}

void registerCityMethods(CStrategicPlayerSC& players)
{
    static SLPlayerCitiesSC methods;
    addPlayerScriptMethod(players, "give_next_city_to_player", &methods, &SLPlayerCitiesSC::give_next_city_to_player);
    addPlayerScriptMethod(players, "give_all_cities_to_player", &methods, &SLPlayerCitiesSC::give_all_cities_to_player);
}

}  // namespace

void SLPlayerCitiesSC::install() { CStrategicPlayerHoldingsSC::addExtension(&registerCityMethods); }

void SLPlayerCitiesSC::give_next_city_to_player(Self self, std::string player)
{
    const SLPlayer* from = giver(self);
    const int to = from ? receiverId(player) : -1;
    if (to < 0 || from->getCityNames().empty()) return;
    const int cityId = SLCityFace::get().getCityIdByName(from->getCityNames().front());
    if (cityId >= 0) SLCityPartsFace::get().captureCity(cityId, to, kScriptCapture);
}

void SLPlayerCitiesSC::give_all_cities_to_player(Self self, std::string player)
{
    SLPlayer* from = giver(self);
    const int to = from ? receiverId(player) : -1;
    if (to < 0) return;
    // A copy: every capture takes its city off the giver's list.
    const std::vector<std::string> names = from->getCityNames();
    for (const std::string& name : names) {
        const int cityId = SLCityFace::get().getCityIdByName(name);
        if (cityId >= 0) SLCityPartsFace::get().captureCity(cityId, to, kScriptCapture);
    }
    from->checkAlive();
}
