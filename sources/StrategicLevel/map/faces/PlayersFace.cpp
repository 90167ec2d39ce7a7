/** @file PlayersFace.cpp The installed players and the null object that stands in for them. */
#include "StrategicLevel/map/faces/PlayersFace.h"

namespace {

SLPlayersFace* g_players = nullptr;

SLNullPlayers& nullPlayers()
{
    static SLNullPlayers players;
    return players;
}

}  // namespace

SLPlayersFace& SLPlayersFace::get() { return g_players ? *g_players : nullPlayers(); }

void SLPlayersFace::install(SLPlayersFace* players) { g_players = players; }

SLPlayer* SLNullPlayers::getPlayer(int id) const
{
    record.add("getPlayer " + std::to_string(id));
    return nullptr;
}

std::string SLNullPlayers::getPlayerKey(int id) const
{
    record.add("getPlayerKey " + std::to_string(id));
    return {};
}

int SLNullPlayers::getPlayerIdByName(const std::string& name) const
{
    record.add("getPlayerIdByName " + name);
    return -1;
}
