/** @file MissionEntitiesMap.cpp Zones and paths for the mission scripts, taken from a written battle map's areas and road. */
#include "MissionEntitiesMap.h"

#include <tinyxml.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "core/attr/AttrXml.h"
#include "core/attr/XmlParsing.h"
#include "core/attr/XmlValues.h"
#include "platform/Files.h"
#include "tacticlevel/mission/MissionEntities.h"
#include "world/Landscape.h"

namespace {

// The point starts at y 0 and then takes the landscape's height at x and z, so zone centres and
// path points follow the terrain, whatever height the map's files give.
Vector3 onGround(const CLandscape& land, float x, float z)
{
    Vector3 p(x, 0.0f, z);
    p.y = land.GetHeight(p);
    return p;
}

}  // namespace

// Entities are gathered in memory and saved in one step at the end, so an unreadable area or
// description file returns false before the ".mse" file is touched. A missing road or missing
// attack area only leaves out the path that needs it.
bool WriteMapMissionEntities(const CLandscape& land, const std::string& folder, const std::string& name)
{
    const std::string stem = folder + name;
    const float tile = land.tileSize();
    MissionsEntityManager entities;

    // The areas lie in cells (x, then depth southwards); their radius is in cells too.
    const AttrHolder areas = Attr::loadFromFile(stem + ".arr", "").getObjectAttribute("Areas", false);
    if (!areas) {
        std::fprintf(stderr, "genmap: no areas in %s.arr\n", stem.c_str());
        return false;
    }
    // Both point into zones that the manager owns after the loop. Moving the unique_ptr hands over
    // ownership but leaves the zone at its address, so they must be taken before the move. The
    // first match in the order of iteration wins.
    const MEZone* attackArea = nullptr;
    const MEZone* keyPoint = nullptr;
    for (auto it = areas.begin(); it != areas.end(); ++it) {
        const AttrHolder area = AttrHolder::fromAttribute(it->second);
        const Vector3 cell = StringToVector3(Attr::getStringValue(area.getStringAttribute("Position", false), ""));
        const Vector3 size = StringToVector3(Attr::getStringValue(area.getStringAttribute("Dimensions", false), ""));
        const std::string warType = Attr::getStringValue(area.getStringAttribute("WarType", false), "");
        auto zone = std::make_unique<MEZone>();
        zone->setName("zone_" + it->first);
        // Depth grows southwards while world z falls, hence the minus: with a tile of 10, cell (4,
        // 6) lies at x 40, z -60.
        zone->centre = onGround(land, cell.x * tile, -cell.y * tile);
        zone->radius = size.x * tile;
        if (warType == "attack" && !attackArea) attackArea = zone.get();
        if (warType == "key_point" && !keyPoint) keyPoint = zone.get();
        entities.add(std::move(zone));
    }

    // The road's points are kept relative to its position.
    std::string text;
    TiXmlDocument description;
    if (!plat::readFile(stem + ".xml", text) || !core::parseXml(description, text.c_str(), nullptr)) {
        std::fprintf(stderr, "genmap: cannot read %s.xml\n", stem.c_str());
        return false;
    }
    const TiXmlElement* splines = description.RootElement() ? description.RootElement()->FirstChildElement("SplineManager") : nullptr;
    if (const TiXmlElement* road = splines ? splines->FirstChildElement("Spline0") : nullptr) {
        const Vector3 origin = LoadVectorFromXml(road, "Pos", Vector3(0, 0, 0));
        auto path = std::make_unique<MEPath>();
        path->setName("path_road");
        // Points are read by number until one is missing, so a gap in the numbering ends the path
        // there.
        for (int k = 0;; ++k) {
            const TiXmlElement* point = road->FirstChildElement(("Point" + std::to_string(k)).c_str());
            if (!point) break;
            const Vector3 p = ReadVectorFromXmlElement(point, Vector3(0, 0, 0));
            path->points.push_back(onGround(land, origin.x + p.x, origin.z + p.z));
        }
        if (path->points.size() > 1) entities.add(std::move(path));
    }
    if (attackArea && keyPoint) {
        auto path = std::make_unique<MEPath>();
        path->setName("path_attack");
        // The order gives the direction, from the attackers to the key point.
        path->points = {attackArea->centre, keyPoint->centre};
        entities.add(std::move(path));
    }

    if (!SaveMissionEntities(entities, stem + ".mse")) {
        std::fprintf(stderr, "genmap: cannot write %s.mse\n", stem.c_str());
        return false;
    }
    return true;
}
