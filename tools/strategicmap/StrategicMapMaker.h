/** @file StrategicMapMaker.h Makes a strategic map from a plan: heights, zones, passability, borders, city places. */
#pragma once

#include "StrategicLevel/map/files/MapObjectFiles.h"
#include "StrategicLevel/map/files/StrategicMapFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace slmaker {

/** A piece of water: an ellipse whose edge the noise makes ragged. */
struct Water {
    float x, z;        ///< centre (z negative southwards)
    float rx, rz;      ///< radii
    float ragged = 0;  ///< how far the noise moves the edge, as a fraction of the radius
};
/** Land raised inside the water (an island). */
struct Island {
    float x, z, radius;
};
/**
 * A river the plan lays down: a valley is cut along its course, falling from the spring to the water, and the
 * river runs down it to the first water on its way. The map finds the other rivers by itself.
 */
struct RiverPlan {
    std::vector<Vector3> course;  ///< from the spring to a point in the water (y unused)
    float springHeight = 170.0f;  ///< the valley floor's height at the spring, falling evenly to the water
    float width = 220.0f;         ///< how far to each side the valley's sides reach
};
struct CityPlan {
    std::string name;    ///< key, no "_"
    std::string nation;  ///< the owner's nation key at the start ("Neutral" for none)
    float x, z;          ///< wished place; a port moves to the nearest coast
    bool port = false;
    bool fortification = false;
    /// The battle map its clashes are fought on; when empty the map maker picks one by the city's ground.
    std::string tacticMap{};
    int population = 1000;  ///< inhabitants at the start
    std::string buildings{};  ///< built at the start, separated by blanks ("Residence" for a capital)
};
struct MapPlan {
    float size = 8000.0f;  ///< the map is size × size, x 0..size, z −size..0
    int heightCells = 128; ///< height and passability grid side
    int zoneCells = 256;   ///< zone grid side
    uint32_t seed = 1;
    std::vector<Water> waters;
    std::vector<Island> islands;
    std::vector<RiverPlan> rivers;
    std::vector<CityPlan> cities;
};

/** A city as made: where it ended up, its zone value and zone name. */
struct MadeCity {
    CityPlan plan;
    float x = 0, y = 0, z = 0;
    int zoneValue = 0;  ///< 1 + its index
    std::string zoneId; ///< "Zone" + name
};

struct MadeMap {
    slfiles::HeightMapData heights;
    slfiles::ByteGrid zones;
    slfiles::ByteGrid land;  ///< land layer: water blocked
    slfiles::ByteGrid sea;   ///< sea layer: land blocked, ports open
    std::vector<slfiles::MapObject> objects;
    std::vector<slfiles::BorderRecord> borders;
    std::vector<MadeCity> cities;
    /// The plan's rivers' courses, drawn down their valleys before any river the map finds by itself.
    std::vector<std::vector<Vector3>> riverCourses;
    /// The zone picture: 24-bit TGA bytes, red = zone value.
    std::vector<uint8_t> zonePicture;
};

/// The lie of the land round a city, which decides the battle map its clashes are fought on.
enum class CityGround { Coast, River, Hills, Fields, Plain };

/// The same plan always gives the same map. A city whose plan names no battle map gets the one of its ground.
MadeMap makeMap(const MapPlan& plan);
/// The ground round a made city: a port's coast, a river running by, high or broken hills, rolling fields, a plain.
CityGround groundOf(const MadeMap& map, const MadeCity& city);
/**
 * The battle map (a folder of data/TacticMaps) a city's clashes are fought on: its own, named after it, which
 * tools/mapgen makes from the city's surroundings on this map. A fortified city fights on the same name with
 * "fort" after it while its works stand, so mapgen writes that twin for every fortified city.
 */
std::string battleMapOf(const MadeCity& city);
/// The ground's name as the map maker prints it.
const char* groundName(CityGround ground);
/// The file names of a made map inside its folder.
struct MapFileNames {
    std::string heights = "HeightMap.shm", zones = "ZoneGrid.zmp", picture = "ZoneMap.tga", land = "Land.pas",
                sea = "Sea.pas", borders = "ZoneBorders.xml", objects = "StrategicCities.xml",
                decorations = "Decorations.xml";
};
/// Writes every file into `folder` (created when missing); false on the first that cannot be written.
bool writeMap(const MadeMap& map, const std::string& folder, const MapFileNames& names = {});
/// The cities' "StrategicCitiesStartParams" children as parameter-tree XML (one object per city).
std::string startParamsXml(const MadeMap& map);

/**
 * The map's decorations as a "StrategicObjects" document: a wood of three trees beside every inland
 * city, a lighthouse with its beam (a map effect) beside every port, each named after its city.
 */
std::string decorationsXml(const MadeMap& map);
/// The roads between the cities, each a line of points from one city's rim to the other's (y 0).
std::vector<std::vector<Vector3>> roadsOfMap(const MadeMap& map);
/// The rivers, each a line of points from its spring down to the water (y 0).
std::vector<std::vector<Vector3>> riversOfMap(const MadeMap& map);
/// Where the wood beside an inland city stands (y 0); a port has a lighthouse there instead.
Vector3 woodBeside(const MadeCity& city);
/// The made height at a point of the map, the cell's own (the sea below 0).
float heightOfMap(const MadeMap& map, float x, float z);
/// The fog sheets' two pictures as 32-bit TGA bytes: soft clouds (tiled) and the mask that thins them towards the map's middle.
std::vector<uint8_t> fogCloudsPicture();
std::vector<uint8_t> fogMaskPicture();

/// The first campaign's plan: four nations and neutral lands around an inland sea, with an island, bays of the
/// northern sea by two capitals with rivers into them, and a mere by Ulmgrad.
MapPlan northmarkPlan();

}  // namespace slmaker
