/** @file SLForcesProviderAI.cpp The forces provider's day: squad orders, replacements and redeployments between cities. */
#include "StrategicLevel/ai/SLForcesProviderAI.h"

#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/ai/SLWarAI.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/cities/politics/SLCityPolitics.h"
#include "StrategicLevel/map/calendar/DayPeriod.h"
#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/commands/SLMovementCommands.h"
#include "StrategicLevel/players/commands/SLSquadCommandsAI.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/diag/Profiler.h"
#include "engine/command/CommandBlocks.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "core/attr/OIPAttribute.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// How often, in days, outdated garrison squads are replaced and forces carried to the threatened cities.
constexpr int kArchaicSquadsDays = 9;
constexpr int kRedeployDays = 5;

// These are both the keys of templates and the attribute names read under each squad type. The
// first three must equal the texts of StrategyTypeName, by which getTemplate looks them up; "Max"
// holds the upper limits.
const char* const kTemplateNames[] = {"Peace", "Offensive", "Defence", "Max"};

int capacity(const SLArmy& army) { return army.getEffectiveLimit(); }

/// The city's garrison places less its squads on order.
int freePlaces(const SLCity& city)
{
    // The construction stack's figure is preferred because it allows for orders; without a stack
    // the garrison's own figure stands in. Callers must expect a negative result for an over-full
    // city.
    const SLCityParts* parts = SLCityParts::getInstance();
    if (const SLLocalConstructionStack* stack = parts ? parts->getConstructionStack(city.getId()) : nullptr) return stack->getFreeGarrisonPlaces();
    return city.getFreeGarrisonPlaces();
}

const std::string& typeOf(const SLSquad& squad) { return squad.getParams()->SLType; }

/// The walk in the OR block itself, beside the owner watch: the block then ends with the walk's own
/// exit code, so the step after it runs only when the person has arrived and the city is still the owner's.
CommandBlockOR* approach(SLPerson& person, const Vector3& at, int radius, const char* label, int cityId)
{
    auto* block = new CommandBlockOR;
    block->addCommand(new SLGoToPointForAIActionCmd(&person, at, radius, label));
    // The owner is read now, while the order is being given, and the check later compares the city
    // with that player. A city that cannot be found gives -1.
    block->addCommand(new SLCheckCityPlayerCmd(cityId, slai::city(cityId) ? slai::city(cityId)->PlayerId : -1));
    return block;
}

// Builds one conditional step that looks at the exit code of the command before it. Steps can be
// nested by passing one as a later argument, as redeploySquads does, so a failed walk keeps all
// that follows from running. Null arguments are left out, and there is no else branch.
CommandIF* unlessLastFailed(AbstractCommand* first, AbstractCommand* second = nullptr, AbstractCommand* third = nullptr)
{
    auto* condition = new CommandBlockSerial;
    condition->addCommand(new LastCmdExitCode(1, false));
    auto* then = new CommandBlockSerial;
    for (AbstractCommand* c : {first, second, third})
        if (c) then->addCommand(c);
    return new CommandIF(condition, then, nullptr);
}

std::string cityName(const SLCity& city) { return city.getKeyName(); }

}  // namespace

// Turns the table round: it lists squad types with one number per template, while templates holds
// one map of types per template name. A missing number is kept as 0. Without the table templates
// stays empty, getTemplate answers null, and the balancing, replacing and ordering of squads do
// nothing.
SLForcesProviderAI::SLForcesProviderAI(SLPlayer* player, SLPlayerAI* owner, SLWarAI* war, const OIP::IAttribute* gameParams)
    : SLAbstractAI(player), m_owner(owner), m_war(war)
{
    const OIP::IAttribute* node = slparams::child(gameParams, "SquadsConstructionTemplates");
    if (!node) return;
    for (const char* name : kTemplateNames) {
        std::map<std::string, int>& entries = templates[name];
        for (uint32_t i = 0; i < node->childCount(); ++i)
            if (const OIP::IAttribute* type = node->childAt(i)) entries[type->name().c_str()] = slparams::getInt(type, name, 0);
    }
}

int SLForcesProviderAI::getStrategyType() const { return m_owner ? m_owner->getStrategyType() : stPeace; }

const std::map<std::string, int>* SLForcesProviderAI::getTemplate(bool useMax) const
{
    const auto it = templates.find(useMax ? std::string("Max") : StrategyTypeName(getStrategyType()));
    return it == templates.end() ? nullptr : &it->second;
}

void SLForcesProviderAI::dailyUpdate(int dayOffset)
{
    PROFILE_SCOPE("SLForcesProviderAI::dailyUpdate");
    const int day = dayOffset + GetAILogDay();
    const int shift = player->WeekRndShift;
    // Comes before the weekly orders because it only touches cities with exactly 0 free places,
    // and new orders would change that number.
    if (IsDueDay(day, shift, kArchaicSquadsDays)) replaceArchaicSquadsInCities();
    if (IsWeeklyDay(day, shift)) addSquadsToConstruction();
    if (IsDueDay(day, shift, kRedeployDays)) redeployForces();
}

// Squads above half the army's capacity, with the half rounded down: 15 squads at a capacity of 25
// give 15 - 12 = 3. The result is negative for an army below half, so callers test for more than
// 0.
int SLForcesProviderAI::getArmySurplus(const SLArmy& army) { return army.getSquadCount() - int(float(capacity(army)) * 0.5f); }

void SLForcesProviderAI::getTemplateDeviation(const SLArmy& army, std::map<std::string, int>& out) const
{
    const std::map<std::string, int>* current = getTemplate(false);
    if (!current) return;
    // Adds to what out already holds, so callers pass an empty map. Five squads of a type the
    // template wants three of end at +2, none of a type wanted twice at -2, and a type the
    // template does not name counts as surplus in full.
    for (const SLSquad* s : army.getSquads().getGroup(0)) out[typeOf(*s)] += 1;
    for (const auto& [type, count] : *current) out[type] -= count;
}

int SLForcesProviderAI::moveSquads(SLArmy& from, SLArmy& to, int n)
{
    // Callers may pass a zero or negative number, which moves nothing; a number above the squads
    // at hand is cut down to them.
    if (n < 1) return 0;
    return SLWarAI::moveSquads(from, to, std::min(n, from.getSquadCount()), false);
}

// Improves the mix of b only: a squad of a type b has too many of is exchanged for one from a of
// the type b lacks most. The template is not applied to a. Callers therefore pass the city's or
// fort's army as b and the travelling person's as a.
void SLForcesProviderAI::balanceArmies(SLArmy& a, SLArmy& b) const
{
    const std::map<std::string, int>* current = getTemplate(false);
    if (!current) return;
    std::map<std::string, int> dev;
    getTemplateDeviation(b, dev);
    // A copy, because the exchanges below change b's own list while it is being walked.
    const std::vector<SLSquad*> given(b.getSquads().getGroup(0).begin(), b.getSquads().getGroup(0).end());
    for (SLSquad* s : given) {
        const auto surplus = dev.find(typeOf(*s));
        // The deviations are updated after each exchange, so later squads of a type stay once its
        // surplus is used up.
        if (surplus == dev.end() || surplus->second <= 0) continue;
        SLSquad* chosen = nullptr;
        float best = 0.0f;
        for (SLSquad* t : a.getSquads().getGroup(0)) {
            const auto lack = dev.find(typeOf(*t));
            if (lack == dev.end() || lack->second >= 0) continue;
            const auto wanted = current->find(typeOf(*t));
            const float count = wanted == current->end() ? 0.0f : float(wanted->second);
            // The lack is weighed against the wanted number: 2 missing of 2 gives 1.0 and goes
            // before 2 missing of 4 with 0.5. On a tie the first squad found stays chosen.
            const float ratio = count > 0.0f ? float(-lack->second) / count : 0.0f;
            if (ratio > best) {
                best = ratio;
                chosen = t;
            }
        }
        if (!chosen) continue;
        dev[typeOf(*chosen)] += 1;
        dev[typeOf(*s)] -= 1;
        // One for one: both armies keep their counts, so neither can refuse.
        a.removeSquad(chosen);
        // Both squads leave before either enters, so the exchange works even when both armies are
        // full.
        b.removeSquad(s);
        a.addSquad(s);
        b.addSquad(chosen);
    }
}

void SLForcesProviderAI::giveSquads(SLPerson& person, SLArmy& target, int maximum) const
{
    SLArmy* own = slai::army(SLArmyRef::person(person.getId()));
    if (!own) return;
    // Half of the person's squads, rounded down: 7 gives 3, and a single squad is never given
    // away, though it may still be exchanged by balanceArmies.
    int n = int(float(own->getSquadCount()) * 0.5f);
    if (n > 0) {
        // A negative maximum means no limit, here and in takeSquads.
        if (maximum >= 0 && n >= maximum) n = maximum;
        const SLCity* city = target.getHolder().kind == SLArmyRef::Garrison ? slai::city(target.getHolder().id) : nullptr;
        // For a garrison the places promised to squads on order are not given away. The room can
        // be negative, which the test for n above 0 catches.
        const int room = city ? freePlaces(*city) : capacity(target) - target.getSquadCount();
        n = std::min(n, room);
        if (n > 0) moveSquads(*own, target, n);
    }
    balanceArmies(*own, target);
}

void SLForcesProviderAI::takeSquads(SLArmy& source, SLPerson& person, int maximum) const
{
    // Asks for the army to be created when the person has none, unlike giveSquads, where a person
    // without an army has nothing to give.
    SLArmy* own = slai::army(SLArmyRef::person(person.getId()), true);
    if (!own) return;
    // Only the part above half the source's capacity may leave, so a garrison is not stripped by
    // repeated visits.
    int n = getArmySurplus(source);
    if (n > 0) {
        if (maximum >= 0 && n >= maximum) n = maximum;
        n = std::min(n, capacity(*own) - own->getSquadCount());
        if (n > 0) moveSquads(source, *own, n);
    }
    balanceArmies(*own, source);
}

SLPerson* SLForcesProviderAI::findPersonForRedeployment(const SLCity& source, const SLCity* destination) const
{
    const SLPersonManager* persons = SLPersonManager::getInstance();
    SLFastPathFinder* finder = SLFastPathFinder::getInstance();
    if (!persons) return nullptr;
    float best = 100000.0f;
    SLPerson* result = nullptr;
    for (int id : player->getPersons()) {
        SLPerson* p = persons->getPerson(id);
        const SLArmy* army = p ? slai::army(SLArmyRef::person(id)) : nullptr;
        // The person must already lead an army, be free for this kind of task and have fewer than
        // 50 squads.
        if (!army || !CanPersonTakeTask(*p, ttForcesRedeployment) || army->getSquadCount() >= 50) continue;
        const float length = p->getPathLengthTo(source.getPos(), SLFastPathFinder::All);
        // A negative length means that no path leads to the source. Of the rest the nearest wins,
        // and on equal lengths the one listed first.
        if (length < 0.0f || !(length < best)) continue;
        // With a destination, the way on from the source must exist too; if there is no path
        // finder, nobody qualifies. A null destination skips this test.
        if (destination && !(finder && finder->checkPath(source.getPos(), destination->getPos(), SLFastPathFinder::All))) continue;
        result = p;
        best = length;
    }
    return result;
}

bool SLForcesProviderAI::redeploySquads(const SLCity& source, const SLCity& destination, int maximum)
{
    SLPerson* person = findPersonForRedeployment(source, &destination);
    if (!person) return false;
    person->stop();
    // The task's name joins source and destination. The two searches below look for the same name
    // to avoid sending a second person on the same errand, so all of them must build it alike.
    person->setTaskAI(m_war->addTask(cityName(source) + "-" + cityName(destination), ttForcesRedeployment));
    const int radius = person->getMaxArmyRadius();
    const SLFortificationsFace& forts = SLFortificationsFace::get();
    Vector3 target = destination.getPos();
    bool toFort = false;
    if (forts.isBuilt(destination.getId())) {
        const SLArmy* fortArmy = slai::army(SLArmyRef::fortification(destination.getId()));
        const SLArmy* garrison = slai::army(SLArmyRef::garrison(destination.getId()));
        // The fort is supplied while it holds fewer squads than the garrison: 4 against 10 goes to
        // the fort, equal numbers go to the city. The choice is made when the order is given, not
        // on arrival.
        if ((fortArmy ? fortArmy->getSquadCount() : 0) < (garrison ? garrison->getSquadCount() : 0)) {
            toFort = true;
            target = forts.getPos(destination.getId());
        }
    }
    const char* label = "SLForcesProviderAI::redeploySquads";
    ObjectCmdQueue<SLPerson>& queue = person->getActions();
    queue.addCommand(approach(*person, source.getPos(), radius, label, source.getId()));
    // The second argument tells the directions apart: 0 takes squads at the source, 1 hands them
    // over at the destination.
    auto* deliver = unlessLastFailed(new SLTransferSquadsForAIActionCmd(person, 1, destination.getId(), toFort, maximum), new SLRemoveTaskAICmd(person));
    // The queue holds two entries: the walk to the source, and then one step that takes the
    // squads, walks to the target and, if that walk succeeds, delivers and removes the task.
    queue.addCommand(unlessLastFailed(new SLTransferSquadsForAIActionCmd(person, 0, source.getId(), false, maximum),
                                      approach(*person, target, radius, label, destination.getId()), deliver));
    queue.update();
    AILogLine("AI", player->getNationKey(), "", "redeploySquads")
        .key("SLPerson", person->getKey())
        .plain("srcCity")
        .plain(cityName(source))
        .plain("destCity")
        .plain(cityName(destination))
        .plain("isToFort")
        .plain(toFort ? "true" : "false")
        .write();
    return true;
}

void SLForcesProviderAI::redeployForces()
{
    if (player->getCities().empty()) return;
    std::multimap<int, int> list = m_war->getCitiesByThreat();
    // Rebuilt on each run, as redeploySquadsToCity reads the destination's threat from here; an
    // old value could admit the wrong sources.
    threats.clear();
    for (const auto& [threat, id] : list) threats[id] = float(threat);
    if (list.empty()) return;
    // First pass, from the most threatened city down: one with more than 10 free places is sent
    // squads. The break is needed as well as wanted, since a success erases an entry from the list
    // being walked.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const SLCity* city = slai::city(it->second);
        if (city && freePlaces(*city) > 10 && redeploySquadsToCity(*city, list)) break;
    }
    // Second pass, from the least threatened city up: one without free places gives squads away.
    // It uses the same list, so a city that became a source in the first pass is neither emptied
    // again nor chosen as a destination. One run thus starts at most two redeployments.
    for (auto it = list.begin(); it != list.end(); ++it) {
        const SLCity* city = slai::city(it->second);
        if (city && freePlaces(*city) < 1 && redeploySquadsFromCity(*city, list)) break;
    }
}

bool SLForcesProviderAI::redeploySquadsToCity(const SLCity& destination, std::multimap<int, int>& list)
{
    if (list.empty()) return false;
    const int limit = int(threats[destination.getId()]);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->second == destination.getId()) continue;
        // The list rises by threat, so the search can end here. For a destination at 5, sources at
        // 1 and 5 are allowed, and one at 6 ends it.
        if (it->first > limit) return false;
        const SLCity* source = slai::city(it->second);
        const SLArmy* garrison = source ? slai::army(SLArmyRef::garrison(source->getId())) : nullptr;
        if (!garrison || getArmySurplus(*garrison) <= 0) continue;
        if (m_war->findTask(cityName(*source) + "-" + cityName(destination), ttForcesRedeployment)) continue;
        // Fails when no person can make the trip; a source further on may still have one within
        // reach.
        if (!redeploySquads(*source, destination, -1)) continue;
        list.erase(it);
        AILogLine("AI", player->getNationKey(), "", "redeploySquadsToCity")
            .plain("srcCity")
            .plain(cityName(*source))
            .plain("destCity")
            .plain(cityName(destination))
            .write();
        return true;
    }
    return false;
}

bool SLForcesProviderAI::redeploySquadsFromCity(const SLCity& source, std::multimap<int, int>& list)
{
    if (list.empty()) return false;
    const SLFortificationsFace& forts = SLFortificationsFace::get();
    // Destinations are tried from the most threatened down, so squads leaving a full city go where
    // the danger is greatest.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const SLCity* candidate = slai::city(it->second);
        if (!candidate) continue;
        const int places = freePlaces(*candidate);
        bool fits = false;
        // A destination must have room: an over-full city (negative places) could take nothing.
        if (places > 0 && candidate != &source) {
            fits = true;
        } else if (places == 0 && forts.isBuilt(candidate->getId())) {
            const SLArmy* fortArmy = slai::army(SLArmyRef::fortification(candidate->getId()));
            fits = !fortArmy || fortArmy->getSquadCount() + 1 <= capacity(*fortArmy);
        }
        if (!fits) continue;
        if (m_war->findTask(cityName(source) + "-" + cityName(*candidate), ttForcesRedeployment)) continue;
        if (!redeploySquads(source, *candidate, 10)) continue;
        // A reverse iterator's base points one element past the one it names, so it has to be
        // advanced first for erase to remove this candidate.
        list.erase(std::next(it).base());
        AILogLine("AI", player->getNationKey(), "", "redeploySquadsFromCity")
            .plain("srcCity")
            .plain(cityName(source))
            .plain("destCity")
            .plain(cityName(*candidate))
            .write();
        return true;
    }
    // No city could take the squads, so the nearest suitable person collects up to 10 and keeps
    // them. The task is named after the source alone, and there is no delivery step.
    SLPerson* person = findPersonForRedeployment(source, nullptr);
    if (!person) return false;
    person->stop();
    person->setTaskAI(m_war->addTask(cityName(source), ttForcesRedeployment));
    const int radius = person->getMaxArmyRadius();
    ObjectCmdQueue<SLPerson>& queue = person->getActions();
    queue.addCommand(approach(*person, source.getPos(), radius, "SLForcesProviderAI::redeploySquadsFromCity", source.getId()));
    queue.addCommand(unlessLastFailed(new SLTransferSquadsForAIActionCmd(person, 0, source.getId(), false, 10), new SLRemoveTaskAICmd(person)));
    queue.update();
    AILogLine("AI", player->getNationKey(), "", "redeploySquadsFromCity").key("SLPerson", person->getKey()).plain("srcCity").plain(cityName(source)).write();
    return true;
}

void SLForcesProviderAI::computeSquadsToBuild(std::map<std::string, int>& out) const
{
    SLSquadManager* squads = SLSquadManager::getInstance();
    const SLCityManager* cityManager = SLCityManager::getInstance();
    if (!squads || !cityManager) return;
    std::vector<SLCity*> cities;
    for (int id : player->getCities())
        if (SLCity* c = slai::city(id)) cities.push_back(c);
    // A type counts as buildable when at least one of the player's cities can build it.
    std::set<std::string> types;
    for (const SLCity* c : cities) {
        std::vector<SLSquadParams*> buildable;
        squads->getBuildableTemplates(c->getId(), buildable);
        for (const SLSquadParams* t : buildable) types.insert(t->SLType);
    }
    if (types.empty()) return;
    const std::map<std::string, int>* wanted = getTemplate(false);
    const std::map<std::string, int>* most = getTemplate(true);
    if (!wanted || !most) return;
    std::map<std::string, int> want = *wanted;
    int surplus = 0;
    for (auto& [type, count] : want)
        if (!types.count(type)) {
            surplus += count;
            count = 0;
        }
    if (surplus > 0) {
        // Rounded up, so the first types by name get the extra squads: a surplus of 2 over 3
        // buildable types gives a share of 1, which turns wants of 4, 3 and 2 into 5, 4 and 2.
        const int share = int(std::ceil(float(surplus) / float(types.size())));
        for (auto& [type, count] : want) {
            if (surplus <= 0) break;
            // A zero is a type that is not wanted or was just cleared as unbuildable; neither may
            // receive a share.
            if (count == 0) continue;
            const int add = std::min(share, surplus);
            count += add;
            surplus -= add;
        }
    }
    std::map<std::string, int> have;
    int k = int(cities.size());
    for (const SLCity* c : cities) {
        c->countSquadsByType(have);
        // A fortification with a negative number of days left counts like one more city, so the
        // wanted totals grow with it.
        if (SLFortificationsFace::get().hasFortification(c->getId()) && SLFortificationsFace::get().getDaysLeft(c->getId()) < 0) ++k;
    }
    for (const auto& [type, count] : want) {
        if (count == 0) continue;
        // A want of 4 with k at 3 makes 12; a maximum of 3 lowers that to 9, and 7 squads at hand
        // leave 2 to build. Types with nothing left to build get no entry.
        int n = count * k;
        if (const auto m = most->find(type); m != most->end()) n = std::min(n, k * m->second);
        if (const auto h = have.find(type); h != have.end()) n -= h->second;
        if (n > 0) out[type] = n;
    }
}

void SLForcesProviderAI::addSquadsToConstruction()
{
    std::map<std::string, int> need;
    computeSquadsToBuild(need);
    SLSquadManager* squads = SLSquadManager::getInstance();
    const SLCityParts* parts = SLCityParts::getInstance();
    if (need.empty() || !squads || !parts) return;
    std::vector<std::pair<int, std::string>> offers;
    for (const auto& [type, count] : need) {
        std::vector<std::pair<int, std::string>> candidates;
        squads->getBuildableTypesSortedByCost(candidates, *player, type);
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
            if (squads->canPlayerBuild(it->second, player->getId())) offers.push_back(*it);
    }
    // The list rises by cost and is walked from its end, so the dearest squads of all needed types
    // are offered first.
    std::stable_sort(offers.begin(), offers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<int, SLCity*>> cities;
    for (int id : player->getCities()) {
        SLCity* c = slai::city(id);
        if (!c) continue;
        std::vector<SLSquadParams*> buildable;
        squads->getBuildableTemplates(id, buildable);
        std::set<std::string> types;
        for (const SLSquadParams* t : buildable) types.insert(t->SLType);
        cities.emplace_back(int(types.size()), c);
    }
    // Cities able to build few types are asked first, which leaves room in the more versatile ones
    // for squads that the others cannot build.
    std::stable_sort(cities.begin(), cities.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int remaining = 0;
    for (auto offer = offers.rbegin(); offer != offers.rend(); ++offer) {
        const std::string& name = offer->second;
        const std::string type = squads->getTypeOfTemplate(name);
        if (remaining == 0) {
            remaining = need[type];
            if (remaining == 0) continue;
            // At most 3 are taken up at a time: a type that needs 7 starts with 3.
            remaining = std::min(remaining, 3);
        }
        const SLSquadParams* params = squads->getSquadParams(name);
        for (const auto& [count, city] : cities) {
            // One city goes on taking the squad until it refuses, and only then is the next one
            // asked. Each turn either lowers remaining or leaves the loop, so it ends.
            while (remaining > 0) {
                if (!params || !city->canBuildSquad(name)) break;
                const float dissent = city->getPolitics().getDissentLevel() + float(params->DeltaDissent) * city->getFactors().ProductionDissent;
                // The dissent after the order must stay strictly below the rebellion level: 40
                // plus a change of 5 at factor 2 makes 50, which a city that rebels at 50 refuses.
                if (!(dissent < float(city->getPolitics().getRebellionLevel()))) break;
                SLLocalConstructionStack* stack = parts->getConstructionStack(city->getId());
                if (!stack || !stack->addSquadToConstruction(name, false)) break;
                --remaining;
                AILogLine("AI", player->getNationKey(), "", "addSquadsToConstruction").plain("Squad").plain(name).key("SLCity", city->getKeyName()).write();
            }
            if (remaining == 0) break;
        }
        // Marks the type as served, so its cheaper templates are passed over in this run.
        if (remaining == 0) need[type] = 0;
    }
}

// Makes at most one exchange per call. A squad of the type in greatest surplus gives way to a
// dearer one of a type the garrison is shorter of: with X at +3 and Y at -2, an X worth 200 is
// replaced by the dearest Y above 200 that this city can build.
void SLForcesProviderAI::replaceArchaicSquads(SLCity& city)
{
    SLArmy* garrison = slai::army(SLArmyRef::garrison(city.getId()));
    SLSquadManager* squads = SLSquadManager::getInstance();
    if (!garrison || !squads) return;
    std::map<std::string, int> dev;
    getTemplateDeviation(*garrison, dev);
    if (dev.empty()) return;
    std::vector<std::pair<int, std::string>> list;
    for (const auto& [type, d] : dev) list.emplace_back(d, type);
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto entry = list.rbegin(); entry != list.rend(); ++entry) {
        const int s = entry->first;
        if (s <= 0) continue;
        // The other type only has to deviate less than the surplus type; it need not be lacking.
        // The strict comparison also keeps a type from being exchanged for itself.
        for (auto lack = list.begin(); lack != list.end() && lack->first < s; ++lack) {
            std::vector<std::pair<int, std::string>> candidates;
            squads->getBuildableTypesSortedByCost(candidates, *player, lack->second);
            const std::vector<SLSquad*> all(garrison->getSquads().getGroup(0).begin(), garrison->getSquads().getGroup(0).end());
            for (SLSquad* g : all) {
                if (typeOf(*g) != entry->second) continue;
                const int c = GetSquadTotalCost(*g->getParams(), player);
                // Candidates rise by cost and are walked from the dearest, so the first one that
                // costs no more than the old squad ends the search.
                for (auto cand = candidates.rbegin(); cand != candidates.rend() && cand->first > c; ++cand) {
                    if (!squads->canBuildInCity(city.getId(), cand->second)) continue;
                    const std::string old = g->getParams()->name;
                    AILogLine("AI", player->getNationKey(), "", "replaceArchaicSquads")
                        .plain("OldSquad")
                        .plain(old)
                        .plain("")
                        .plain("NewSquad")
                        .plain(cand->second)
                        .key("SLCity", city.getKeyName())
                        .write();
                    // The old squad goes first to free its place in a full garrison. The new one
                    // enters the garrison directly, without passing through the construction
                    // stack.
                    city.dismissSquad(g);
                    garrison->createSquad(cand->second);
                    // Must leave at once: the deviations and the copied squad list no longer match
                    // the garrison.
                    return;
                }
            }
        }
    }
}

void SLForcesProviderAI::replaceArchaicSquadsInCities()
{
    const SLCityManager* cities = SLCityManager::getInstance();
    if (!cities) return;
    // Only garrisons with exactly 0 free places are renewed; one with room can improve its mix
    // through new orders.
    for (const std::string& name : player->getCityNames())
        if (SLCity* city = cities->getCity(name); city && freePlaces(*city) == 0) replaceArchaicSquads(*city);
}
