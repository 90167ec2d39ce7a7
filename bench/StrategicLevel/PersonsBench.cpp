/** @file PersonsBench.cpp The persons' cost per game step: 200 persons in play around the shipped campaign's cities, walking. */
#include "PeaceEverywhere.h"
#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/GameParams.h"

#include <benchmark/benchmark.h>

#include "PlainFloor.h"
#include "SideBySide.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

/// 200 persons, 50 of each of the campaign's four nations: generals, leaders, spies and plain figures.
std::string personsTables()
{
    const char* nations[] = {"Alvenia", "Borovia", "Carsland", "Dravenna"};
    const char* professions[] = {"General;2", "Leader;1", "Spy;1", ""};
    std::string body = "<object name=\"PersonProfessions\"><object name=\"General\"><boolean name=\"IsArmy\" value=\"true\"/></object>"
                       "<object name=\"Leader\"><boolean name=\"IsArmy\" value=\"true\"/></object><object name=\"Spy\"/></object>"
                       "<object name=\"ProfessionLevels\">";
    for (int n = 1; n <= 10; ++n)
        body += "<object name=\"" + std::to_string(n) + "\"><integer name=\"DExp\" value=\"" + std::to_string(100 * n) + "\"/></object>";
    body += "</object><object name=\"StrategicPerson\">";
    for (int i = 0; i < 200; ++i)
        body += "<object name=\"P" + std::to_string(1000 + i) + "\"><integer name=\"Key\" value=\"" + std::to_string(i) +
                "\"/><string name=\"Nation\" value=\"" + nations[i % 4] + "\"/><string name=\"Professions\" value=\"" +
                professions[(i / 4) % 4] + "\"/></object>";
    return body + "</object>";
}

void BM_PersonManagerStep200(benchmark::State& state)
{
    LoadGameParams("data/xmlFiles/GameParams.xml");
    std::string why;
    std::unique_ptr<CStrategicLevel> level = StartStrategicCampaign(GetGameParams(), "Northmark", nullptr, "cache", why);
    if (!level) {
        state.SkipWithError(("the campaign does not start: " + why).c_str());
        return;
    }
    static ParamsTree params(personsTables());
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const SLCityFace& cities = SLCityFace::get();
    // The null relations record every question for debugging; a relations table answers without that.
    PeaceEverywhere relations;
    SLRelationsFace::install(&relations);
    auto persons = std::make_unique<SLPersonManager>(params.root());  // in place of the campaign's own few
    for (SLPerson* person : persons->getPersons()) {
        SLPlayer* nation = players.getPlayerByName(person->getNation());
        const std::vector<int> owned = nation->getCities();
        nation->persons().push_back(person->getId());
        person->setPlayer(nation);
        person->createFish();
        // Around its city, as persons stand apart on a campaign's map (a stack of them would make every
        // token search the rings around it for a free spot each step).
        const float angle = float(person->getId()) * 2.39996f, ring = 60.0f + float(person->getId() % 5) * 45.0f;
        person->placeAt(cities.getCityPos(owned[size_t(person->getId()) % owned.size()]) +
                        Vector3(ring * std::cos(angle), 0, ring * std::sin(angle)));
        // Slow walkers: every person is still on its way when the measurement ends.
        person->setSpeedFactor(0.02f);
        person->findPath(cities.getCityPos(owned[size_t(person->getId() + 1) % owned.size()]), true);
    }
    // The reference: the textbook march, each person straight for the next city at the same slow pace.
    bench::PlainMarch plain;
    for (const SLPerson* person : persons->getPersons()) {
        const Vector3 at(float(person->getId() % 20) * 60.0f, 0, -float(person->getId() / 20) * 60.0f);
        plain.add(at, at + Vector3(300, 0, 300), 0.5f);
    }
    bench::sideBySide(state, [&] { persons->update(); }, [&] { plain.step(1.0f); });
    state.SetLabel("200 persons on Northmark walking between their nation's cities, a step, against each going straight there");
    state.counters["walking"] = 0;
    for (const SLPerson* person : persons->getPersons()) state.counters["walking"] += person->isMoving() ? 1 : 0;
    for (SLPlayer* nation : {players.getPlayerByName("Alvenia"), players.getPlayerByName("Borovia"),
                             players.getPlayerByName("Carsland"), players.getPlayerByName("Dravenna")})
        nation->persons().clear();
    persons.reset();
    SLRelationsFace::install(nullptr);
    level.reset();
}
BENCHMARK(BM_PersonManagerStep200)->Unit(benchmark::kMicrosecond);

}  // namespace
