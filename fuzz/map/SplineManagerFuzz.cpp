/** @file SplineManagerFuzz.cpp Feeds arbitrary text to the map's "SplineManager" reader, then builds and saves the roads. */
#include "map/objects/MapServices.h"
#include "map/roads/SplineObject.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TiXmlDocument doc;
    const TiXmlElement* all = map::parseXmlText(std::string(reinterpret_cast<const char*>(data), size), doc);
    if (!all) return 0;
    CSplineObjectManager roads(nullptr, nullptr);
    roads.load(all->FirstChildElement("SplineManager"), "fuzz");
    roads.rebuildAll();  // must end, whatever the steps
    TiXmlElement out("SplineManager");
    roads.save(&out);
    return 0;
}
