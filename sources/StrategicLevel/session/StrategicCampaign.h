/** @file StrategicCampaign.h A strategic campaign's description: its tables, start date, local nation and map files. */
#pragma once

#include "StrategicLevel/map/calendar/GameDate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}

/**
 * What starts a campaign, read from the game parameters' "StrategicCampaign" table, one child per
 * campaign: "TableSuffix" (the suffix of its "Players", "Relations" and "NotFormalRelations_"
 * tables), "StartDate" ("d.m.yyyy"), "LocalNation" (the player's nation key when he chooses none),
 * "PlayableNations" (the nations a player may lead, blank-separated; the local nation is always one of
 * them, and the only one when absent), "Seed" (its random numbers), and its map files: "HeightMap" with "HeightScale", "ZoneGrid", "ZonePicture",
 * "LandLayer", "SeaLayer", "Borders" and "MapObjects" (game paths under the data folder), and
 * optionally "Decorations" (the map's decoration objects; none when absent).
 */
struct StrategicCampaign {
    std::string name;
    std::string tableSuffix;
    GameDate startDate;
    std::string localNation;
    /// The local nation first, then the other nations "PlayableNations" names, each once.
    std::vector<std::string> playableNations;
    uint32_t seed = 1;
    std::string heightMap;
    float heightScale = 1.0f;
    std::string zoneGrid, zonePicture, landLayer, seaLayer, borders, mapObjects;
    std::string decorations;

    /**
     * Reads the campaign `name` from the parameter tree's root. False with `why` when there is no
     * such campaign, a file name is missing or leaves the game's folders ("..", an absolute path),
     * the start date is no calendar date, the scale is not above 0, or there is no local nation.
     */
    bool read(const OIP::IAttribute* gameParams, const std::string& name, std::string& why);
    bool isPlayable(const std::string& nation) const;
};
