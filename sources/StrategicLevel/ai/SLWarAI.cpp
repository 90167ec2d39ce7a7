/** @file SLWarAI.cpp The war AI's tasks, power, choices of targets, defence, fortification builders, squad moves and save. */
#include "StrategicLevel/ai/SLWarAI.h"

#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/ai/SLTaskAI.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/battles/SLLiveBattleWorld.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/map/calendar/DayPeriod.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "core/config/CVar.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/map/zones/SLZoneBorders.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/commands/SLActionCommands.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"

#include <algorithm>
#include <cmath>

namespace {

/// A player looks for a neutral city to take once in this many days, on a day of its own.
constexpr int kNeutralCityDays = 300;

// Decides whom a player's persons attack, where they defend and fortify, and how squads move
// between armies. Candidates are weighed with getPower, a person who may take the task is found,
// an action is queued on him, and a task is recorded in m_tasks and handed to him. The lists own
// the tasks while persons hold plain pointers, so releasePersons has to run before tasks are
// deleted in bulk. Loading rebuilds the lists and leaves older carriers in m_pendingLinks, which
// relinkTasks resolves after the persons are back.
bool hasLandSquads(const SLPerson& person)
{
    const SLArmy* army = slai::army(SLArmyRef::person(person.getId()));
    return army && army->hasLandSquads();
}

std::vector<SLPerson*> personsOf(const SLPlayer& player)
{
    std::vector<SLPerson*> out;
    for (int id : player.getPersons())
        if (SLPerson* p = slai::person(id)) out.push_back(p);
    return out;
}

float distanceOf(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

const char* const kPowerError = "SLWarAI::getPower() : invalid object!";

}  // namespace

bool CanPersonTakeTask(const SLPerson& person, int taskType)
{
    if (!person.canMove() || person.isSeaMode() || person.hasFlag(SLPerson::FlagQuestLock) || person.isForQuest()) return false;
    const SLTaskAI* task = person.getTaskAI();
    // A busy person is free only for a type that outranks the task he carries, so a new order
    // cannot pull him off more important work.
    return !task || task->hasLowerPriority(taskType);
}

SLWarAI::SLWarAI(SLPlayer* player, SLPlayerAI* owner) : SLAbstractAI(player), m_owner(owner) {}

SLWarAI::~SLWarAI() { clearTasks(); }

// Without an owner the strategy counts as peace, and dailyUpdate then starts no attacks on
// enemies.
int SLWarAI::strategyType() const { return m_owner ? m_owner->getStrategyType() : stPeace; }

// --- tasks

const std::list<std::unique_ptr<SLTaskAI>>& SLWarAI::getTasks(int type) const
{
    // The method returns a reference, so a wrong type needs a list that outlives the call; a local
    // one would dangle.
    static const std::list<std::unique_ptr<SLTaskAI>> none;
    return type >= 0 && type < kTaskTypes ? m_tasks[type] : none;
}

SLTaskAI* SLWarAI::findTask(const std::string& name, int type) const
{
    for (const auto& task : getTasks(type))
        if (task->name == name) return task.get();
    return nullptr;
}

SLTaskAI* SLWarAI::addTask(const std::string& name, int type)
{
    // Name and type together identify a task, so a second one is refused with null. The attack and
    // building methods ask findTask beforehand, which keeps them from handing a person null.
    if (type < 0 || type >= kTaskTypes || findTask(name, type)) return nullptr;
    // The record is allocated on its own and keeps its address while others are added or removed;
    // the persons' pointers depend on that.
    m_tasks[type].push_back(std::make_unique<SLTaskAI>(SLTaskAI::make(name, type)));
    SLTaskAI* task = m_tasks[type].back().get();
    task->day = GetAILogDay();
    AILogLine("AI", player->getNationKey(), "SLTaskAI", "addTask").plain(GetTaskTypeName(type)).plain(name).write();
    return task;
}

void SLWarAI::removeTask(SLTaskAI* task)
{
    // The type is read from the task itself to pick the list, so the pointer must still refer to a
    // live task.
    if (!task || task->type < 0 || task->type >= kTaskTypes) return;
    auto& list = m_tasks[task->type];
    const auto it = std::find_if(list.begin(), list.end(), [task](const auto& t) { return t.get() == task; });
    if (it == list.end()) return;
    // Written before the erase, which destroys the name.
    AILogLine("AI", player->getNationKey(), "SLTaskAI", "removeTask").plain(GetTaskTypeName(task->type)).plain(task->name).write();
    list.erase(it);
}

// A name without a task gives null, which the other overload ignores.
void SLWarAI::removeTask(const std::string& name, int type) { removeTask(findTask(name, type)); }

void SLWarAI::clearTasks()
{
    // The pending links point to the tasks deleted next, so they have to go as well.
    m_pendingLinks.clear();
    for (auto& list : m_tasks) list.clear();
}

// Finds each person's task again by name and type and compares the address, so that only tasks
// held by this AI are let go.
void SLWarAI::releasePersons()
{
    // A person keeps a plain pointer to its task: it lets go before the task is deleted.
    for (SLPerson* p : personsOf(*player))
        if (SLTaskAI* task = p->getTaskAI(); task && findTask(task->name, task->type) == task) p->setTaskAI(nullptr);
}

void SLWarAI::relinkTasks()
{
    for (const auto& [task, personId] : m_pendingLinks) {
        SLPerson* p = slai::person(personId);
        // A person who belongs to another player by now, or already has a task, is left as he is;
        // the loaded task then stays listed without a carrier.
        if (p && p->getPlayer() == player && !p->getTaskAI() && findTask(task->name, task->type) == task) p->setTaskAI(task);
    }
    // Links that found nobody are dropped too, so running this before the persons are loaded would
    // lose the carriers for good.
    m_pendingLinks.clear();
}

// --- power

float SLWarAI::getPower(const SLArmyRef& object, bool withSquadsInReach) const
{
    // An empty reference is a mistake of the caller and is logged, whereas a reference whose army
    // does not exist quietly counts as no power.
    if (object.isNone()) {
        OCC::LogStream::writeLine("ERROR", kPowerError);
        return 0.0f;
    }
    SLArmy* army = slai::army(object);
    if (!army) return 0.0f;
    float value = 0.0f;
    if (!withSquadsInReach) {
        // The result comes back through value, which starts at zero. Only the army's own squads
        // count in this branch.
        army->getPowerForPlayer(army->getSquads(), player->getId(), &value);
        return value;
    }
    // The squads in reach come with the object's own army first, so its army is counted once.
    SLArmySquads reach;
    SLLiveBattleWorld world;
    // The flag tells the two city cases apart: false gathers around the garrison, true around the
    // fortification.
    switch (object.kind) {
        case SLArmyRef::Person: world.collectSquadsInReachOfPerson(object.id, reach); break;
        case SLArmyRef::Garrison: world.collectSquadsInReachOfCity(object.id, false, reach); break;
        case SLArmyRef::Fortification: world.collectSquadsInReachOfCity(object.id, true, reach); break;
        default: break;
    }
    // If nothing was gathered, or the kind has no rule above, the army's own squads are weighed
    // alone.
    if (reach.size() == 0) reach.addAll(army->getSquads());
    army->getPowerForPlayer(reach, player->getId(), &value);
    return value;
}

float SLWarAI::getSuperiorityFactor() const
{
    // Only the defence strategy has its own factor; peace uses the offence value like the rest.
    return strategyType() == stDefence ? slcvars::ai_slSuperiorityFactorDefence->getFloat() : slcvars::ai_slSuperiorityFactorOffence->getFloat();
}

bool SLWarAI::isStronger(const SLArmyRef& army, const SLArmyRef& other, bool withSquadsInReach) const
{
    const float a = getPower(army, withSquadsInReach);
    // The enemy is weighed with the squads in reach whatever the flag says, so help standing near
    // him is not overlooked.
    const float b = getPower(other, true);
    // An army without power is never stronger, not even than an empty one. This test has to
    // precede the next, which lets any power beat none and also keeps the division from a zero.
    if (a <= 0.0f) return false;
    if (b <= 0.0f) return true;
    // With a factor of 1.5, 300 against 200 is just enough, while 280 against 200 gives 1.4 and
    // fails.
    return getSuperiorityFactor() <= a / b;
}

float SLWarAI::getCityThreat(const SLCity& city) const
{
    SLFastPathFinder* finder = SLFastPathFinder::getInstance();
    // The graph must be built before nodes are asked for, or the city would seem to have no
    // neighbours.
    if (finder) finder->ensureBuilt();
    // A city the route graph does not know has no neighbours to fear.
    const SLFastPathFinder::Node* node = finder ? finder->getNode(city.getId()) : nullptr;
    if (!node) return 0.0f;
    float sum = 0.0f;
    for (const SLFastPathFinder::Edge& edge : node->edges) {
        if (edge.kind == SLFastPathFinder::NoLandRoute) continue;
        const SLFastPathFinder::Node* next = finder->getNode(edge.target);
        const SLCity* neighbour = next ? slai::city(next->city) : nullptr;
        if (!neighbour) continue;
        const int owner = neighbour->PlayerId;
        // Own and allied neighbours are left out; all others count, even when there is no war with
        // them.
        if (owner == player->getId() || player->isAlly(owner)) continue;
        const float power = getPower(SLArmyRef::garrison(neighbour->getId()), true);
        if (edge.kind == SLFastPathFinder::Land) {
            sum += power;
        } else if (edge.kind == SLFastPathFinder::Sea) {
            // Across the sea, power fades with distance. Up to a length of 1000 it counts in full;
            // at 4000 the weight is 0.25, its root 0.5, and half the power is added. A length of
            // zero or less counts in full.
            const float w = edge.length > 0.0f ? 1000.0f / edge.length : 1.0f;
            sum += power * (w >= 1.0f ? 1.0f : std::sqrt(w));
        }
    }
    // The city's own strength is taken off and the rest cannot fall below zero: 500 around a
    // garrison of 350 leaves 150, around one of 600 leaves 0.
    return std::max(sum - getPower(SLArmyRef::garrison(city.getId()), true), 0.0f);
}

std::multimap<int, int> SLWarAI::getCitiesByThreat() const
{
    std::multimap<int, int> out;
    for (int id : player->getCities())
        if (const SLCity* city = slai::city(id)) out.emplace(int(getCityThreat(*city)), id);
    return out;
}

SLPerson* SLWarAI::findNearestGeneral(const Vector3& point, int taskType, bool excludeMainPerson) const
{
    float best = 1000000.0f;
    SLPerson* result = nullptr;
    SLPerson* fallback = nullptr;
    for (SLPerson* p : personsOf(*player)) {
        if (!hasLandSquads(*p)) continue;
        if (excludeMainPerson && p->isMainPerson()) continue;
        if (!p->getAbilities().hasProfession("General") || !CanPersonTakeTask(*p, taskType)) continue;
        // Measured on the route graph between the cities' zones: a search over the terrain for every
        // general of every candidate would cost milliseconds a choice.
        const float x = p->getPathLengthTo(point, SLFastPathFinder::All);
        // A negative length means there is no way to the point.
        if (x < 0.0f || x >= best) continue;
        // The main person is kept aside and does not lower best. If he is 50 away and another
        // general 400, the other one goes; he is sent only when nobody else can.
        if (p->isMainPerson()) {
            fallback = p;
        } else {
            result = p;
            best = x;
        }
    }
    return result ? result : fallback;
}

std::vector<std::pair<int, SLPerson*>> SLWarAI::collectAvailablePersons(int taskType) const
{
    std::vector<std::pair<int, SLPerson*>> out;
    for (SLPerson* p : personsOf(*player)) {
        if (!slai::army(SLArmyRef::person(p->getId())) || !CanPersonTakeTask(*p, taskType)) continue;
        const SLTaskAI* task = p->getTaskAI();
        // The -1 puts persons without a task ahead of those whose task has a priority of 0 or
        // more.
        out.emplace_back(task ? task->priority : -1, p);
    }
    // A stable sort keeps persons of equal priority in the player's own order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

SLPerson* SLWarAI::findDefender(const SLArmyRef& army, bool withSquadsInReach) const
{
    const SLArmy* target = slai::army(army);
    if (!target) return nullptr;
    // The task type follows the target, because it decides which busy persons may be called away.
    std::vector<std::pair<int, SLPerson*>> list = collectAvailablePersons(army.kind == SLArmyRef::Person ? ttAttackPerson : ttAttackCity);
    const Vector3 at = target->getPosition();
    // A person without a way to the enemy could never reach it: it is passed over, so a defender that can is found.
    std::vector<std::pair<int, SLPerson*>> reachable;
    for (auto& entry : list) {
        const float x = entry.second->getPathLengthTo(at, SLFastPathFinder::All);
        if (x >= 0.0f) reachable.emplace_back(int(x), entry.second);
    }
    // Distance now leads. The list arrives sorted by task priority, and the stable sort keeps that
    // order among equal whole distances.
    std::stable_sort(reachable.begin(), reachable.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Measured once for the whole list, since gathering the squads in reach does not depend on the
    // defender.
    const float enemy = getPower(army, true);
    const float factor = getSuperiorityFactor();
    for (const auto& entry : reachable) {
        const float mine = getPower(SLArmyRef::person(entry.second->getId()), withSquadsInReach);
        // The same test as in isStronger, with the enemy's power already at hand. The nearest
        // person who passes is taken, even if a stronger one stands farther off.
        if (mine > 0.0f && (enemy <= 0.0f || factor <= mine / enemy)) return entry.second;
    }
    return nullptr;
}

// --- the day

void SLWarAI::dailyUpdate()
{
    PROFILE_SCOPE("SLWarAI::dailyUpdate");
    const int day = GetAILogDay();
    // Stands outside the strategy test, so a neutral city may be attacked in peace too. The
    // player's shift sets his day within the period.
    if (IsDueDay(day, player->YearRndShift, kNeutralCityDays)) attackNeutralCity();
    if (strategyType() != stPeace && player->hasEnemies()) {
        attackWeakEnemyPersons();
        // The attack by sea is tried only on the weekly day and only if none over land was
        // started.
        if (IsWeeklyDay(day, player->WeekRndShift) && !attackWeakFrontierEnemyCity()) attackWeakEnemyCityBySea();
    }
}

void SLWarAI::attackWeakEnemyPersons()
{
    const SLPersonManager* persons = SLPersonManager::getInstance();
    if (!persons) return;
    for (SLPerson* p : personsOf(*player)) {
        if (!hasLandSquads(*p) || !CanPersonTakeTask(*p, ttAttackPerson)) continue;
        const float power = getPower(SLArmyRef::person(p->getId()), true);
        if (power <= 0.0f) continue;
        std::vector<SLPerson*> near;
        // The search radius is the person's own largest army radius, so only enemies close enough
        // to him are considered.
        persons->getPersonsInRadius(p->getPos(), float(p->getMaxArmyRadius()), near);
        for (SLPerson* other : near) {
            if (!other || other->getPlayer() == player) continue;
            if (!player->isEnemy(other->getPlayerId()) || other->isSeaMode()) continue;
            const SLArmy* army = slai::army(SLArmyRef::person(other->getId()));
            if (!army || army->isEmpty()) continue;
            // Equal power is enough here; the superiority factor is not applied.
            if (getPower(SLArmyRef::person(other->getId()), true) > power) continue;
            SLBattlesFace::get().attackPerson(p->getId(), other->getId());
            // Ends the whole search, so a call starts at most one battle and does not go on with
            // powers measured before it.
            return;
        }
    }
}

void SLWarAI::logCityDecision(const char* operation, const SLPerson& person, int cityId) const
{
    const SLCity* city = slai::city(cityId);
    AILogLine("AI", player->getNationKey(), "", operation)
        .key("SLPerson", person.getKey())
        .key("SLCity", city ? city->getKeyName() : std::string())
        .plain("attackCity")
        .write();
}

bool SLWarAI::attackWeakestOf(std::vector<int> candidates, const char* operation, bool notByLand)
{
    std::vector<std::pair<float, int>> list;
    for (int id : candidates) {
        const SLCity* city = slai::city(id);
        if (!city || findTask(city->getKeyName(), ttAttackCity)) continue;
        // Power is measured once per entry before sorting, because getPower gathers squads and
        // would be repeated for every comparison.
        list.emplace_back(getPower(SLArmyRef::garrison(id), true), id);
    }
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [power, id] : list) {
        const SLCity* city = slai::city(id);
        // An earlier candidate's attack may have given the same city a task already (listed once per border).
        if (!city || findTask(city->getKeyName(), ttAttackCity)) continue;
        // The main person is not sent on these attacks. If no general is free for this city, the
        // next weakest one is tried.
        SLPerson* person = findNearestGeneral(city->getPos(), ttAttackCity, true);
        if (!person) continue;
        if (notByLand) {
            SLFastPathFinder* finder = SLFastPathFinder::getInstance();
            // For an attack by sea, a city this general could reach over land is passed over.
            if (finder && finder->checkPath(person->getPos(), city->getPos(), SLFastPathFinder::LandOnly)) continue;
        }
        // Earlier actions are cleared first, so the attack does not wait behind them.
        person->getActions().clear(false, false);
        // The task is recorded only after the action was accepted; a refusal leaves no task behind
        // to block the city in later searches.
        if (!person->addAttackCityAction(id)) continue;
        logCityDecision(operation, *person, id);
        person->setTaskAI(addTask(city->getKeyName(), ttAttackCity));
        return true;
    }
    return false;
}

bool SLWarAI::attackWeakFrontierEnemyCity()
{
    std::vector<int> candidates;
    const SLZoneBorders* borders = SLZoneBorders::getInstance();
    if (!borders) return false;
    for (int own : player->getCities()) {
        std::vector<int> neighbours;
        borders->getNeighbourCities(own, neighbours);
        for (int n : neighbours) {
            const SLCity* city = slai::city(n);
            // The owner id is tested before the relation is asked for, because a city may have a
            // negative one that names no player.
            if (city && city->PlayerId >= 0 && SLRelationsFace::get().getRelationType(player->getId(), city->PlayerId) == SLRelationsFace::Opponents)
                candidates.push_back(n);
        }
    }
    return attackWeakestOf(candidates, "attackWeakFrontierEnemyCity", false);
}

bool SLWarAI::attackWeakEnemyCityBySea()
{
    const std::vector<int> enemies = SLRelationsFace::get().getPlayersWithRelation(player->getId(), SLRelationsFace::Opponents);
    if (enemies.empty()) return false;
    const SLCityManager* cities = SLCityManager::getInstance();
    if (!cities) return false;
    std::vector<int> candidates;
    for (int enemy : enemies) {
        std::vector<SLCity*> owned;
        cities->getCitiesOfPlayer(enemy, owned);
        // Only ports qualify, wherever they lie; cities with a land route are sorted out later
        // through the last argument of attackWeakestOf.
        for (const SLCity* city : owned)
            if (city->isPort()) candidates.push_back(city->getId());
    }
    return attackWeakestOf(candidates, "attackWeakEnemyCityBySea", true);
}

bool SLWarAI::attackNeutralCity()
{
    if (player->isNeutral()) return false;
    const SLCityManager* cities = SLCityManager::getInstance();
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    if (!cities || !players) return false;
    const SLPlayer* neutral = players->getPlayer(players->getPlayerIdByName("Neutral"));
    if (!neutral) return false;
    std::vector<int> candidates;
    if (const SLZoneBorders* borders = SLZoneBorders::getInstance()) {
        for (int own : player->getCities()) {
            std::vector<int> neighbours;
            borders->getNeighbourCities(own, neighbours);
            for (int n : neighbours)
                if (const SLCity* city = slai::city(n); city && city->PlayerId == neutral->getId()) candidates.push_back(n);
        }
    }
    // Cities bordering on our own are preferred. Only when there are none, or the borders are not
    // available, does every neutral city become a candidate.
    if (candidates.empty()) {
        std::vector<SLCity*> owned;
        cities->getCitiesOfPlayer(neutral->getId(), owned);
        for (const SLCity* city : owned) candidates.push_back(city->getId());
    }
    return attackWeakestOf(candidates, "attackNeutralCity", false);
}

void SLWarAI::putDownRebellion(int cityId)
{
    PROFILE_SCOPE("SLWarAI::putDownRebellion");
    if (player->isMyPlayer()) return;
    const SLCity* city = slai::city(cityId);
    if (!city || findTask(city->getKeyName(), ttAttackCity)) return;
    // Unlike in attackWeakestOf, the main person may be sent here when no other general can go.
    SLPerson* person = findNearestGeneral(city->getPos(), ttAttackCity, false);
    if (!person) return;
    person->getActions().clear(false, false);
    if (!person->addAttackCityAction(cityId)) return;
    logCityDecision("putDownRebellion", *person, cityId);
    person->setTaskAI(addTask(city->getKeyName(), ttAttackCity));
}

// --- enemies in our land

void SLWarAI::onAlienInCity(SLPerson* person)
{
    if (!active || !person || SLPlayerGuiFace::get().isTutorial()) return;
    if (!person->isVisibleForPlayer(player, true) || person->isForQuest()) return;
    if (player->isAlly(person->getPlayerId())) return;
    // Guards already near the foreigner come first, for the human's player as well. While the
    // battle window is shown this step is skipped, and no second battle is started.
    if (!SLBattlesFace::get().isBattleWindowShown() && interceptAlien(person)) return;
    // From here on a person would be ordered about by the AI, so a human who plays for himself is
    // left alone.
    if (player->isMyPlayer() && !player->isAIControlled()) return;
    onAlienInOurCountry(person);
}

bool SLWarAI::interceptAlien(SLPerson* alien)
{
    const SLArmyRef theirs = SLArmyRef::person(alien->getId());
    const SLArmy* alienArmy = slai::army(theirs);
    if (!alienArmy || alienArmy->isEmpty() || alien->isSeaMode()) return false;
    const bool mine = player->isMyPlayer();
    for (SLPerson* p : personsOf(*player)) {
        if (!hasLandSquads(*p) || p->isSeaMode() || !p->hasFlag(SLPerson::FlagGuard)) continue;
        // The distance must be strictly below the radius; a foreigner exactly on the edge is not
        // caught.
        if (!(distanceOf(p->getPos(), alien->getPos()) < float(p->getMaxArmyRadius()))) continue;
        // For the human's player the guard flag alone is enough, while the AI also wants
        // superiority, counting the squads in reach.
        if (!mine && !isStronger(SLArmyRef::person(p->getId()), theirs, true)) continue;
        SLBattlesFace::get().attackPerson(p->getId(), alien->getId());
        return true;
    }
    // The guard mode and radius are read from the concrete manager. With another object behind the
    // face the cast gives null, and only persons can intercept.
    auto* forts = dynamic_cast<SLFortificationManager*>(&SLFortificationsFace::get());
    if (!forts) return false;
    for (int cityId : player->getCities()) {
        const SLFortification* fort = forts->get(cityId);
        if (!fort || !fort->IsGuardModeOn || !fort->isVisible()) continue;
        if (!(fort->getBattleRadius() > distanceOf(fort->getPos(), alien->getPos()))) continue;
        const SLArmyRef ref = SLArmyRef::fortification(cityId);
        if (!mine && !isStronger(ref, theirs, true)) continue;
        const SLArmy* army = slai::army(ref);
        bool land = army && army->hasLandSquads();
        if (!land) {
            SLArmySquads reach;
            SLLiveBattleWorld().collectSquadsInReachOfCity(cityId, true, reach);
            // A fortification without land squads of its own may still fight if group 1 of the
            // squads in reach is not empty.
            land = !reach.getGroup(1).empty();
        }
        if (!land) continue;
        SLBattlesFace::get().attackCity(cityId, alien->getId(), true, false, true);
        return true;
    }
    return false;
}

void SLWarAI::onAlienInOurCountry(SLPerson* alien)
{
    // The task is named after the foreigner, so while one defender is after him no second is sent.
    if (!alien || !player->isEnemy(alien->getPlayerId()) || findTask(alien->getKey(), ttAttackPerson)) return;
    // The defender is judged by his own army alone, without squads in reach, because he leaves his
    // place to go after the target.
    SLPerson* defender = findDefender(SLArmyRef::person(alien->getId()), false);
    if (!defender) return;
    defender->stop();
    SLAttackPersonActionCmd* command = defender->addAttackPersonAction(alien);
    if (!command) return;
    AILogLine("AI", player->getNationKey(), "", "onAlienInOurCountry").key("SLPerson", defender->getKey()).plain("Target").plain(alien->getKey()).write();
    command->addAccessibleTerritory(player->getId());
    defender->setTaskAI(addTask(alien->getKey(), ttAttackPerson));
}

// --- squads

int SLWarAI::moveSquads(SLArmy& from, SLArmy& to, int count, bool random)
{
    int moved = 0;
    for (; moved < count && !from.isEmpty(); ++moved) {
        // A full army takes nothing: the squad stays where it is rather than being lost between the two.
        if (!to.canAddSquads(1)) break;
        // Read again on every round, since each removal changes the list.
        const auto& squads = from.getSquads().getGroup(0);
        SLSquad* squad = squads[random ? size_t(StrategicRandom::current().nextBelow(int(squads.size()))) : 0];
        from.removeSquad(squad);
        // If the squad is refused after all, it goes back to its old army. The return value counts
        // only squads that really changed sides.
        if (!to.addSquad(squad)) {
            from.addSquad(squad);
            break;
        }
    }
    return moved;
}

void SLWarAI::personsReinforcement()
{
    const std::multimap<int, int> threats = getCitiesByThreat();
    if (threats.empty()) return;
    for (SLPerson* p : personsOf(*player)) {
        SLArmy* army = slai::army(SLArmyRef::person(p->getId()));
        if (!army || p->getAbilities().getMainProfessionName(false) == "Spy") continue;
        int room = slcvars::ai_slMaxSquadsCount->getInt() - army->getSquadCount();
        // The least threatened cities are asked first, so the garrisons that need their squads
        // most are reached last.
        for (const auto& [threat, cityId] : threats) {
            SLArmy* garrison = slai::army(SLArmyRef::garrison(cityId));
            const int v = garrison ? garrison->getSquadCount() / 2 : 0;
            // Half a garrison is on offer, and fewer than 10 squads are not worth taking: 19 gives
            // 9 and is skipped, 20 gives 10.
            if (v < 10) continue;
            room = std::min(room, v);
            const int moved = room > 0 ? moveSquads(*garrison, *army, room, true) : 0;
            const SLCity* city = slai::city(cityId);
            AILogLine("AI", player->getNationKey(), "", "personsReinforcement")
                .key("SLPerson", p->getKey())
                .key("SLCity", city ? city->getKeyName() : std::string())
                .plain(moved)
                .write();
        }
    }
}

void SLWarAI::leaveGarrison(int cityId, SLPerson* person)
{
    // Persons of the human's player are left out, so the AI does not take squads from an army he
    // leads himself.
    if (!person || person->getPlayer() != player || player->isMyPlayer()) return;
    const SLCity* city = slai::city(cityId);
    if (!city || city->PlayerId != player->getId()) return;
    SLArmy* army = slai::army(SLArmyRef::person(person->getId()));
    SLArmyLookup* lookup = SLArmyLookup::get();
    SLArmy* garrison = lookup ? lookup->findArmy(SLArmyRef::garrison(cityId), true) : nullptr;
    if (!army || !garrison) return;
    // A quarter, cut to a whole number: 10 squads leave 2 behind, 3 leave none.
    moveSquads(*army, *garrison, int(float(army->getSquadCount()) * 0.25f), true);
}

// --- fortification builders

void SLWarAI::makeFortification()
{
    if (player->getCities().empty() || !player->canAffordFortification()) return;
    std::vector<SLPerson*> candidates;
    for (SLPerson* p : personsOf(*player))
        if (!p->hasFlag(SLPerson::FlagQuestLock) && p->getAbilities().hasProfession("General") && CanPersonTakeTask(*p, ttFort))
            candidates.push_back(p);
    if (candidates.empty()) return;
    const SLFortificationsFace& forts = SLFortificationsFace::get();
    const std::multimap<int, int> threats = getCitiesByThreat();
    SLPerson* chosen = nullptr;
    const SLCity* target = nullptr;
    // Walked backwards, from the most threatened city down. Once somebody is chosen the loop ends,
    // so calmer cities are not compared.
    for (auto it = threats.rbegin(); it != threats.rend() && !chosen; ++it) {
        const SLCity* city = slai::city(it->second);
        if (!city || !forts.hasFortification(city->getId())) continue;
        // Leaves the whole method, not just this city: while the work there has its person, nobody
        // is sent to a less threatened place.
        if (findTask(city->getKeyName(), ttFort)) return;
        // A value of zero or more means that building is under way, so the next city is looked at.
        if (forts.getDaysLeft(city->getId()) >= 0) continue;
        float best = 100000.0f;
        for (SLPerson* p : candidates) {
            // A general without a way to the city gives a negative length and is passed over;
            // among the rest the nearest wins.
            const float x = p->getPathLengthTo(city->getPos(), SLFastPathFinder::All);
            if (x >= 0.0f && x < best) {
                best = x;
                chosen = p;
                target = city;
            }
        }
    }
    if (!chosen) return;
    AILogLine("AI", player->getNationKey(), "", "goToBuildFortification").key("SLPerson", chosen->getKey()).key("SLCity", target->getKeyName()).write();
    chosen->stop();
    chosen->setTaskAI(addTask(target->getKeyName(), ttFort));
    queueFortificationProgram(*chosen, target->getId());
}

// --- save

bool SLWarAI::store(const AttrHolder& node)
{
    const AttrHolder war = node.getObjectAttribute("PlayerWarAI", true);
    const AttrHolder tasks = war.getObjectAttribute("Tasks", true);
    for (int i = 0; i < kTaskTypes; ++i) {
        // The position in m_tasks becomes part of the node's name, for example "Tasks_3", and load
        // reads the type back from it.
        const AttrHolder list = tasks.getObjectAttribute("Tasks_" + std::to_string(i), true);
        int j = 0;
        for (const auto& task : m_tasks[i]) {
            // The person who carries it names it in his own save ("TaskAI").
            BindTaskAIAttributes(*task, list.getObjectAttribute("Task_" + std::to_string(j++), true), false);
        }
    }
    return true;
}

bool SLWarAI::load(const AttrHolder& node)
{
    const AttrHolder war = node ? node.getObjectAttribute("PlayerWarAI", false) : AttrHolder();
    if (!war) return false;
    // Persons let go before the old tasks are deleted, otherwise their pointers would outlive the
    // records.
    releasePersons();
    clearTasks();
    const AttrHolder tasks = war.getObjectAttribute("Tasks", false);
    // A node without tasks is a valid save: the lists stay empty and the load counts as done.
    if (!tasks) return true;
    bool warned = false;
    for (const auto& [name, attr] : tasks) {
        const AttrHolder child = AttrHolder::fromAttribute(attr);
        if (!child) continue;
        const size_t underscore = name.rfind('_');
        const std::string digits = underscore == std::string::npos ? std::string() : name.substr(underscore + 1);
        // At most two digits are taken, so stoi cannot overflow. "Tasks_3" gives 3, while a name
        // without digits at the end gives -1 and is refused below.
        const bool number = !digits.empty() && digits.size() < 3 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        const int type = number ? std::stoi(digits) : -1;
        // A list past the nine task types (a damaged or edited save) is left out rather than written beyond them.
        if (type < 0 || type >= kTaskTypes) {
            if (!warned) OCC::LogStream::writeLine("ERROR", "SLWarAI::load: \"" + name + "\" names no task type; its tasks are left out");
            warned = true;
            continue;
        }
        const int count = int(child.getAttributeCount());
        for (int j = 0; j < count; ++j) {
            const AttrHolder item = child.getObjectAttribute("Task_" + std::to_string(j), false);
            // The attribute count is only an upper bound, and reading ends at the first number
            // that is missing.
            if (!item) break;
            auto task = std::make_unique<SLTaskAI>(SLTaskAI::make("", 10));
            BindTaskAIAttributes(*task, item, true);
            // Older saves named the carrier here; he is linked once every person is loaded.
            const Attr::IntPtr carrier = item.getIntAttribute("PersonId", false);
            // The plain pointer stays good after the move below, which passes on ownership but
            // leaves the record where it is.
            if (carrier && carrier->getValue() >= 0) m_pendingLinks.emplace_back(task.get(), carrier->getValue());
            m_tasks[type].push_back(std::move(task));
        }
    }
    return true;
}
