/** @file HousesManagerFuzz.cpp Feeds arbitrary text to the map's "HousesManager" reader, then saves what it made. */
#include "core/attr/Attr.h"
#include "core/attr/AttrXml.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "map/objects/MapServices.h"

#include <tinyxml.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

// Loads houses from the input against a small fixed type table, checks their positions, then saves
// and updates them. Text that yields no root element ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TiXmlDocument doc;
    const TiXmlElement* all = map::parseXmlText(std::string(reinterpret_cast<const char*>(data), size), doc);
    if (!all) return 0;
    CHouseManager manager;
    // Two known types, a village "hut" and a bridge "ford", are registered before loading so that
    // houses in the input have types to refer to.
    const AttrHolder table = Attr::parseXmlText(
        "<root><object name=\"BasicHouses\"><object name=\"hut\"><string name=\"Type\" value=\"village\" /></object>"
        "<object name=\"ford\"><string name=\"Type\" value=\"bridge\" /></object></object></root>");
    manager.fillBasicHouses(&table);
    // FirstChildElement gives null when the root has no such child, so the reader is also run with
    // null.
    manager.loadFromXml(all->FirstChildElement("HousesManager"));
    for (CHouse* h : manager.getHouses()) {
        const Vector3& p = h->getPosition();
        // A NaN or infinite coordinate must never survive loading, whatever the text said.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) __builtin_trap();
    }
    TiXmlElement out("HousesManager");
    manager.saveToXml(&out);
    manager.update(0.03f);
    return 0;
}
