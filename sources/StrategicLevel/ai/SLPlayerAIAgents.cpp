/** @file SLPlayerAIAgents.cpp The player AI's Humanists and Ministers sent into the reach of its own cities. */
#include "StrategicLevel/ai/SLPlayerAI.h"

#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/ai/SLWarAI.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/politics/CPoliticSystem.h"
#include "StrategicLevel/cities/politics/SLPoliticsManager.h"
#include "StrategicLevel/events/SLCheckDayCounterCmd.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/passability/CStrategicPassabilityMap.h"
#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/commands/SLMovementCommands.h"
#include "StrategicLevel/players/commands/SLPersonCommands.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "core/config/CVar.h"
#include "engine/command/CommandBlocks.h"

#include <algorithm>
#include <cmath>

namespace {

/// The humanist's political type belongs to the player's bloc (bloc 0 also holds the current system).
bool inPlayersBloc(const SLPlayer& player, const SLPerson& person, int bloc)
{
    // Without a politics manager or a system for this player nobody qualifies, so no Humanist is
    // sent.
    const SLPoliticsManager* politics = SLPoliticsManager::getInstance();
    const CPoliticSystem* system = politics ? politics->getSystem(player.getId()) : nullptr;
    if (!system) return false;
    return (bloc == 0 && system->getCurrent() == person.getPoliticType()) || system->isInFaction(bloc, person.getPoliticType());
}

}  // namespace

bool SLPlayerAI::canPersonTakeTask(const SLPerson& person, int taskType) const { return CanPersonTakeTask(person, taskType); }

bool SLPlayerAI::sendPersonToCityToProfInfluence(SLPerson& person, SLCity& city, const std::string& profession, int days)
{
    // Tested before anything is changed: a person who cannot reach the city keeps its present
    // orders.
    if (!person.canReachCity(city.getId())) return false;
    const float radius = person.getAbilities().getProfessionRadius(profession);
    person.getActions().clear(false, false);
    // The steps follow one another: walk to within the radius, wait out the days, then drop the
    // task. Removing the task must stay last, or the person would count as free while still on
    // duty.
    auto* stay = new CommandBlockSerial;
    stay->addCommand(new SLGoToPointForAIActionCmd(&person, city.getPos(), int(radius), "SLPlayerAI::sendPersonToCityToProfInfluence"));
    stay->addCommand(new SLCheckDayCounterCmd(days, player->getId()));
    stay->addCommand(new SLRemoveTaskAICmd(&person));
    auto* program = new CommandBlockOR;
    // Remembers the city's owner as of now and runs beside the stay, so a change of hands ends the
    // whole program early.
    program->addCommand(new SLCheckCityPlayerCmd(city.getId(), city.PlayerId));
    program->addCommand(stay);
    person.getActions().addCommand(program);
    return true;
}

bool SLPlayerAI::sendInfluencer(SLCity* city, int taskType, const std::string& profession, int bloc, const char* operation)
{
    // The war AI's task list is the record of who is on the way: a task of this type for this city
    // means somebody has already been sent.
    if (!city || m_war->findTask(city->getKeyName(), taskType)) return false;
    SLPerson* best = nullptr;
    float shortest = 0.0f;
    for (int id : player->getPersons()) {
        SLPerson* p = slai::person(id);
        if (!p || !canPersonTakeTask(*p, taskType) || !p->getAbilities().hasProfession(profession)) continue;
        // A negative bloc switches the political test off, as the Minister's call does with -1.
        if (bloc >= 0 && !inPlayersBloc(*player, *p, bloc)) continue;
        // Someone already within the profession's radius of the city would gain nothing by walking
        // there.
        if (p->isCityInRadius(city->getId(), profession)) continue;
        // The route graph between the cities' zones, as the war AI measures: a terrain search per person costs too much.
        const float length = p->getPathLengthTo(city->getPos(), SLFastPathFinder::All);
        // A negative length means there is no route; let through, it would beat every real
        // distance.
        if (length < 0.0f) continue;
        // Strictly shorter, so on a tie the person listed first stays: lengths 120, 80, 80 pick
        // the second.
        if (!best || length < shortest) {
            best = p;
            shortest = length;
        }
    }
    if (!best || !sendPersonToCityToProfInfluence(*best, *city, profession, 30)) return false;
    AILogLine("AI", player->getNationKey(), "", operation).key("SLCity", city->getKeyName()).key("SLPerson", best->getKey()).write();
    // The task is recorded only once the orders were given. Added earlier, a failed send would
    // leave a task that makes findTask turn away later attempts for this city.
    best->setTaskAI(m_war->addTask(city->getKeyName(), taskType));
    return true;
}

bool SLPlayerAI::sendHumanistToCity(SLCity* city, int bloc) { return sendInfluencer(city, ttAgitation, "Humanist", bloc, "sendHumanistToCity"); }

bool SLPlayerAI::sendMinisterToCity(SLCity* city) { return sendInfluencer(city, ttMinister, "Minister", -1, "sendMinisterToCity"); }

void SLPlayerAI::agitateOurCities()
{
    const int system = SLPoliticsFace::get().currentSystem(player->getId());
    std::vector<std::pair<float, SLCity*>> cities;
    for (int id : player->getCities())
        if (SLCity* city = slai::city(id)) {
            // Adds two shares of the city's politics into one measure of unrest; cities where it
            // is zero are left out.
            const float key = city->getPolitics().getBlocPercent(2, system) + city->getPolitics().getFactionPercent(0);
            if (key > 0.0f) cities.emplace_back(key, city);
        }
    // Sorted ascending and walked from the back, so the highest key is tried first, and among
    // equals the city listed last. The walk ends at the first city that gets a Humanist.
    std::stable_sort(cities.begin(), cities.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = cities.rbegin(); it != cities.rend(); ++it)
        if (sendHumanistToCity(it->second, 0)) return;
}

void SLPlayerAI::increaseIndustryProduction()
{
    const float most = slcvars::sl_IndustryBonusMax->getFloat();
    std::vector<std::pair<float, SLCity*>> cities;
    for (int id : player->getCities())
        if (SLCity* city = slai::city(id)) {
            const float key = city->getRealWeekIndustry();
            // Cities at or above the limit drop out, and the reverse walk below starts with the
            // one closest under it: with a limit of 50, keys 30, 45 and 50 are tried as 45, then
            // 30.
            if (key < most) cities.emplace_back(key, city);
        }
    std::stable_sort(cities.begin(), cities.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = cities.rbegin(); it != cities.rend(); ++it)
        if (sendMinisterToCity(it->second)) return;
}

Vector3 SLPlayerAI::findInfluencePoint(const SLCity& city, float radius, const Vector3& start) const
{
    const SLCityManager* cities = SLCityManager::getInstance();
    CStrategicMap* map = CStrategicMap::getInstance();
    CStrategicPassabilityMap* ground = map ? map->getPassabilityMap() : nullptr;
    // Not finite, the rounds below would never end or never begin.
    if (!cities || !ground || !std::isfinite(radius)) return start;
    std::vector<SLCity*> near;
    // A candidate stands at most one radius from the city and reaches one radius further, so no
    // city beyond twice the radius can count.
    cities->getCitiesInRadius(city.getPos(), 2.0f * radius, near, -1);
    if (near.empty()) return start;
    constexpr float kStep = 0.5235988f;  // thirty degrees
    std::vector<Vector3> route;
    // A radius of 120 gives rounds at 120, 70 and 20. A radius of 10 or less gives none, and the
    // start is returned.
    for (float r = radius; r > 10.0f; r -= 50.0f) {
        int best = -1;
        Vector3 chosen = start;
        for (int k = 0; k < 12; ++k) {
            Vector3 direction(0.0f, 0.0f, -1.0f);
            direction.rotateAroundY(kStep * float(k));
            const Vector3 candidate = city.getPos() + direction * r;
            route.clear();
            // The path is searched only to learn whether the point can be reached; the route
            // itself is not used.
            if (!ground->findPath(CStrategicPassabilityMap::Land, &map->getHeightMap(), start, candidate, route)) continue;
            int sum = 0;
            for (const SLCity* other : near)
                if ((other->getPos() - candidate).length() <= r) sum += int(other->getFactors().Population);
            // A point that reaches nobody is never chosen, and on equal sums the earlier angle
            // stays.
            if (sum > 0 && sum > best) {
                best = sum;
                chosen = candidate;
            }
        }
        // The widest circle with any result wins, even if a nearer round would hold more people.
        if (best >= 0) return chosen;
    }
    return start;
}
