/** @file CityStartTableFuzz.cpp Arbitrary text as the campaign's city start table, its cities started and run over days. */
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/SLLiveCityWorld.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/attr/Attr.h"
#include "core/attr/OIPAttribute.h"
#include "core/attr/OIPLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes are the rows of "StrategicCitiesStartParams" among the players' table the start reads with them.
    const std::string xml = "<root><object name=\"GameParams\"><object name=\"Players_T\">"
                            "<object name=\"A\"><integer name=\"Industry\" value=\"0\"/><integer name=\"Science\" value=\"0\"/></object>"
                            "<object name=\"B\"><integer name=\"Industry\" value=\"0\"/><integer name=\"Science\" value=\"0\"/></object>"
                            "<object name=\"Neutral\"/><object name=\"Rebel\"/></object>"
                            "<object name=\"StrategicCitiesStartParams\">" +
                            std::string(reinterpret_cast<const char*>(data), size) + "</object></object></root>";
    OIP::BlockPool pool;
    std::string error;
    OIP::CompoundAttribute* root = OIP::loadAttributeTree(xml.data(), uint32_t(xml.size()), pool, &error);
    if (!root) return 0;
    StrategicCVars_Register();
    StrategicRandom random(7);
    StrategicRandom::setCurrent(&random);
    {
        const OIP::IAttribute* rows = slparams::child(root, "StrategicCitiesStartParams");
        // Every row has its place on the map, a city's length apart.
        std::vector<slfiles::MapObject> objects;
        for (uint32_t i = 0; rows && i < rows->childCount() && i < 64; ++i) {
            slfiles::MapObject object;
            object.name = std::string("CITY_") + rows->childAt(i)->name().c_str();
            object.position = Vector3(float(i) * 100.0f, 0, 0);
            objects.push_back(object);
        }
        SLLiveCityWorld live;
        auto cities = std::make_unique<SLCityManager>(live);
        std::string why;
        const bool built = cities->build(rows, objects, why);
        if (!built && why.empty()) __builtin_trap();
        auto players = std::make_unique<SLPlayersManager>("_T", root);
        if (built) {
            // What the campaign does with the values: its cities' first days, then a save of them read back.
            cities->initCities();
            players->setMyPlayerId(0);
            for (int day = 1; day <= 8; ++day) cities->dailyUpdate(day);
            const AttrHolder save = AttrHolder::createObject("save");
            cities->store(save);
            if (!cities->load(save)) __builtin_trap();
        }
        players.reset();
        cities.reset();
    }
    StrategicRandom::setCurrent(nullptr);
    root->~CompoundAttribute();
    return 0;
}
