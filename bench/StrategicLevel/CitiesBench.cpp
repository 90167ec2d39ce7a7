/** @file CitiesBench.cpp The city manager's day: 100 cities of four nations and the pseudo players, each earning and growing. */
#include "PeaceEverywhere.h"
#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/SLLiveCityWorld.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayersManager.h"

#include <benchmark/benchmark.h>

#include "SideBySide.h"
#include "StrategicLevel/cities/SLCity.h"

#include <string>
#include <vector>

namespace {

// Times one day of a hundred-city world against a bare read of each city's growth and life
// quality. The parameter text built here feeds both the players and the cities, so nation names
// must agree between its two tables. Relations and random numbers are reached through installed
// globals that point at locals of the benchmark, so they are installed before the world is built
// and taken away after it is gone.
const char* const kNations[] = {"Alvenia", "Borovia", "Carsland", "Dravenna", "Neutral", "Rebel"};

// Nations are dealt by i % 5, so the first five names get twenty cities each and Rebel is a player
// without a city. City 7 becomes City107 of Carsland with population 500 + 37 * 7 = 759.
std::string tables()
{
    std::string body = "<object name=\"Players_Bench\">";
    for (const char* nation : kNations)
        body += std::string("<object name=\"") + nation + "\"><integer name=\"Industry\" value=\"1000\"/></object>";
    body += "</object><object name=\"StrategicCitiesStartParams\">";
    for (int i = 0; i < 100; ++i)
        body += "<object name=\"City" + std::to_string(100 + i) + "\"><string name=\"Nation\" value=\"" + kNations[i % 5] +
                "\"/><integer name=\"Population\" value=\"" + std::to_string(500 + 37 * i) +
                "\"/><integer name=\"ProductionSpeed\" value=\"100\"/></object>";
    return body + "</object>";
}

void BM_CityManagerDailyUpdate100(benchmark::State& state)
{
    // Static, so the text is parsed once even when the library calls this function several times
    // to settle its iteration count.
    static ParamsTree params(tables());
    PeaceEverywhere relations;
    SLRelationsFace::install(&relations);
    // The fixed seed starts each call from the same random sequence.
    StrategicRandom random(3);
    StrategicRandom::setCurrent(&random);
    std::vector<slfiles::MapObject> objects;
    for (int i = 0; i < 100; ++i) {
        slfiles::MapObject object;
        // The part after CITY_ repeats the object name in the start parameters, City100 to
        // City199.
        object.name = "CITY_City" + std::to_string(100 + i);
        // A ten by ten grid 300 apart, rows running towards negative z: city 37 stands at (2100,
        // 0, -900).
        object.position = Vector3(float(i % 10) * 300.0f, 0, -float(i / 10) * 300.0f);
        objects.push_back(object);
    }
    {
        // The inner block destroys players, cities and live, in that order, while the relations
        // and the random source are still installed.
        SLLiveCityWorld live;
        SLCityManager cities(live);
        std::string why;
        if (!cities.build(slparams::child(params.root(), "StrategicCitiesStartParams"), objects, why)) {
            state.SkipWithError(why.c_str());
        } else {
            SLPlayersManager players("_Bench", params.root());
            cities.initCities();
            players.setMyPlayerId(0);
            // Counts on through every call of the measured lambda, so no day is played twice
            // within one run.
            int day = 1;
            // The reference: the least a day reads, each city's growth and life quality.
            bench::sideBySide(
                state, [&] { cities.dailyUpdate(day++); },
                [&] {
                    float sum = 0;
                    for (int i = 0; i < cities.getCityCount(); ++i)
                        sum += cities.getCityById(i)->getGrowthRate(true) + cities.getCityById(i)->getRealLifeQuality();
                    benchmark::DoNotOptimize(sum);
                },
                100);
            state.SetLabel("100 cities of five nations, a day, against reading each one's growth and life quality");
        }
    }
    StrategicRandom::setCurrent(nullptr);
    SLRelationsFace::install(nullptr);
}
BENCHMARK(BM_CityManagerDailyUpdate100)->Unit(benchmark::kMicrosecond);

}  // namespace
