/** @file MapObjectFiles.h The strategic map's XML files: where cities and fortifications stand, and the zone borders. */
#pragma once

#include "core/maths/Vector.h"

#include <string>
#include <vector>

/**
 * Two XML files of the strategic map, root element "All", read from text of any origin: a bad file
 * gives false with a reason (the element at fault), never a partly read list.
 *
 * The map objects ("StrategicCities.xml"): "Object" elements, each with the child elements
 * "ObjectType" (value: 0 a city, 2 a fortification), "Name" (value: tokens separated by "_"; a
 * city's name is token 1, a fortification's zone key token 3), "ObjectFileName" (value) and
 * "Translate" (x, y, z; the map position is (x, y, −z)).
 *
 * The zone borders ("ZoneBorders.xml"): "Border" elements with the attributes "Kind" ("Shared",
 * "OneSided" or "Merged"), "ZoneA", "ZoneB" and "Points": the border's line as x z pairs of map
 * coordinates separated by blanks, one segment per two points.
 */
namespace slfiles {

struct MapObject {
    enum Type { City = 0, Fortification = 2 };
    int type = City;
    std::string name;  ///< "CITY_<city>" or "FORT_OF_ZONE_<zone key>"
    std::string objectFileName;
    Vector3 position{0, 0, 0};  ///< map coordinates
};

/// Token `index` of a name split at "_" (empty pieces skipped); empty when there is none.
std::string nameToken(const std::string& name, int index);
std::string writeMapObjects(const std::vector<MapObject>& objects);
bool readMapObjects(const std::string& text, std::vector<MapObject>& out, std::string& why);

struct BorderRecord {
    enum Kind { Shared = 0, OneSided = 1, Merged = 2 };
    int kind = Shared;
    std::string zoneA, zoneB;
    std::vector<Vector3> points;  ///< segment ends in pairs, y 0
};
std::string writeBorders(const std::vector<BorderRecord>& borders);
bool readBorders(const std::string& text, std::vector<BorderRecord>& out, std::string& why);

}  // namespace slfiles
