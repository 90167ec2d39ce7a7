/** @file HouseDescriptionFuzz.cpp Feeds arbitrary text to the house description reader, then places a house of it. */
#include "map/houses/BasicHouse.h"
#include "map/houses/HouseLocators.h"
#include "map/objects/MapServices.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TiXmlDocument doc;
    const TiXmlElement* all = map::parseXmlText(std::string(reinterpret_cast<const char*>(data), size), doc);
    if (!all) return 0;
    CBasicHouse type;
    type.name = "fuzz";
    type.loadDescription(all, "Data\\fuzz.xml");
    CHouseLocators locators;
    locators.copyFrom(type.locators, Vector3(10, 0, -10), Vector3(0.1f, 1.0f, 0.2f));
    locators.getRandomFreeLocator(LocatorFire, nullptr);
    for (const Physics::HCPortInfo& p : type.objectDescription.hcPorts)
        for (const std::string& n : p.destructNames)
            if (n.empty()) __builtin_trap();  // empty names are never kept
    return 0;
}
