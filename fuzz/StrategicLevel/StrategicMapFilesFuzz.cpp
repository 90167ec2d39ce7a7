/** @file StrategicMapFilesFuzz.cpp Feeds arbitrary bytes to one of the strategic map's file readers (STRATEGIC_FILE picks which). */
#include <cstddef>
#include <cstdint>
#include <string>

#include "StrategicLevel/map/files/MapObjectFiles.h"
#include "StrategicLevel/map/files/StrategicMapFiles.h"

// 1: height map, 2: byte grid (zones, passability), 3: sea path table, 4: map objects, 5: zone borders.
#ifndef STRATEGIC_FILE
#define STRATEGIC_FILE 1
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string why;
#if STRATEGIC_FILE == 1
    slfiles::HeightMapData map;
    if (slfiles::readHeightMap(data, size, map, why) && map.heights.size() != size_t(map.width) * size_t(map.height))
        __builtin_trap();  // a success holds every height it announces
#elif STRATEGIC_FILE == 2
    slfiles::ByteGrid grid;
    if (slfiles::readByteGrid(data, size, grid, why) && grid.cells.size() != size_t(grid.width) * size_t(grid.height))
        __builtin_trap();
#elif STRATEGIC_FILE == 3
    // The first byte gives the city count and the table follows, so tables of every size are tried.
    if (size == 0) return 0;
    slfiles::SeaPathTable table;
    const int cities = data[0] % 32;
    if (slfiles::readSeaPathTable(data + 1, size - 1, cities, table, why) && table.size() != size_t(cities)) __builtin_trap();
#elif STRATEGIC_FILE == 4
    std::vector<slfiles::MapObject> objects;
    slfiles::readMapObjects(std::string(reinterpret_cast<const char*>(data), size), objects, why);
#else
    std::vector<slfiles::BorderRecord> borders;
    if (slfiles::readBorders(std::string(reinterpret_cast<const char*>(data), size), borders, why))
        for (const slfiles::BorderRecord& b : borders)
            if (b.points.size() % 2 != 0) __builtin_trap();  // whole segments only
#endif
    return 0;
}
