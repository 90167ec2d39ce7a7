/** @file SLBuilderAI.cpp The builder AI's counts, queue levels and choices. */
#include "StrategicLevel/ai/SLBuilderAI.h"

#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/ai/SLWarAI.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/parts/SLBuildings.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Once a week the counts of built and queued buildings become shares, the shares pick a queue
// level, and the two together decide which building a city may put in its queue. weeklyUpdate
// keeps that order; without it isBelowQueueShare would judge by the figures of the week before.
// constructBuildings handles one city and writes its choice straight into m_pending, the map that
// store and load carry through a save. The build orders sit in one static map shared by all
// builders of the program.
std::map<std::string, std::vector<std::string>>& buildOrders()
{
    static std::map<std::string, std::vector<std::string>> orders;
    return orders;
}

/// The children of the table by name (the table's own order is the file's).
std::vector<const OIP::IAttribute*> buildingsByName(const OIP::IAttribute* table)
{
    std::vector<const OIP::IAttribute*> out;
    if (!table) return out;
    for (uint32_t i = 0; i < table->childCount(); ++i)
        if (const OIP::IAttribute* b = table->childAt(i)) out.push_back(b);
    std::sort(out.begin(), out.end(), [](const OIP::IAttribute* a, const OIP::IAttribute* b) {
        // The names become strings because comparing the c_str pointers would sort by address, not
        // by text.
        return std::string(a->name().c_str()) < std::string(b->name().c_str());
    });
    return out;
}

std::string queueKey(int level) { return "AI_Percent_Queue_" + std::to_string(level); }

/// Restores the player's own resources on every way out of a choice.
struct BudgetItemsScope {
    SLPlayerAI* ai;
    explicit BudgetItemsScope(SLPlayerAI* ai) : ai(ai) { if (ai) ai->setUsesBudgetItems(true); }
    // Writes false, not the former value, so one scope must not be opened inside another for the
    // same AI.
    ~BudgetItemsScope() { if (ai) ai->setUsesBudgetItems(false); }
};

}  // namespace

bool SLBuilderAI::store(const AttrHolder& node)
{
    if (!node) return false;
    const AttrHolder pending = node.getObjectAttribute("PendingBuildings", true);
    // An entry may hold an empty text, since constructBuildings creates one as soon as it looks up
    // a city; only real choices are written.
    for (const auto& [city, building] : m_pending)
        if (!building.empty()) pending.getStringAttribute(std::to_string(city), true)->setValue(building);
    return true;
}

bool SLBuilderAI::load(const AttrHolder& node)
{
    // Cleared before any return, so choices held from an earlier game cannot mix with the loaded
    // ones.
    m_pending.clear();
    const AttrHolder pending = node ? node.getObjectAttribute("PendingBuildings", false) : AttrHolder();
    if (!pending) return true;
    for (const auto& [name, child] : pending) {
        char* end = nullptr;
        const long city = std::strtol(name.c_str(), &end, 10);
        // The whole name must be a number from 0 up: "12" passes, "12a" leaves text at end, "x"
        // leaves end at the start, and "-3" is negative. A bad entry costs only itself; the load
        // still succeeds.
        if (!child || child->getType() != Attr::TYPE_STRING || end == name.c_str() || *end != '\0' || city < 0) {
            OCC::LogStream::writeLine("WARNING", "SLBuilderAI::load: the pending building \"" + name + "\" names no city; it is skipped");
            continue;
        }
        const std::string building = child->getText();
        if (!building.empty()) m_pending[int(city)] = building;
    }
    return true;
}

SLBuilderAI::SLBuilderAI(SLPlayer* player, SLPlayerAI* owner, SLWarAI* war, const OIP::IAttribute* gameParams)
    : SLAbstractAI(player), m_owner(owner), m_war(war), m_table(slparams::child(gameParams, "StrategicCityBuildings"))
{
    // The map is kept once filled, so a later builder uses the orders already there, whatever its
    // own gameParams hold. Without a table nothing is stored, and the next builder tries again.
    if (buildOrders().empty())
        for (const char* strategy : {"Peace", "Offensive", "Defence"}) loadBuildOrder(gameParams, strategy);
}

// Numbers 2, 0 and 2 for A, B and C give the order B, A, C. The strategy text must equal what
// StrategyTypeName returns, or getBuildOrder does not find the entry.
void SLBuilderAI::loadBuildOrder(const OIP::IAttribute* gameParams, const std::string& strategy)
{
    const OIP::IAttribute* table = slparams::child(gameParams, "StrategicCityBuildings");
    if (!table || buildOrders().count(strategy)) return;
    std::vector<std::pair<int, std::string>> pairs;
    for (const OIP::IAttribute* b : buildingsByName(table))
        pairs.emplace_back(slparams::getInt(b, "AI_" + strategy + "Order", 0), b->name().c_str());
    // Stable: buildings of one number keep their name order, so every run builds alike.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string>& order = buildOrders()[strategy];
    for (const auto& p : pairs) order.push_back(p.second);
}

void SLBuilderAI::clearBuildOrders() { buildOrders().clear(); }

const std::vector<std::string>* SLBuilderAI::getBuildOrder(int strategyType)
{
    // Looked up with find because [] would insert an empty order, which loadBuildOrder would then
    // take for a loaded one. The returned pointer is good until clearBuildOrders.
    const auto it = buildOrders().find(StrategyTypeName(strategyType));
    return it == buildOrders().end() ? nullptr : &it->second;
}

const std::string& SLBuilderAI::getPending(int cityId) const
{
    static const std::string none;
    const auto it = m_pending.find(cityId);
    return it == m_pending.end() ? none : it->second;
}

bool SLBuilderAI::hasEntry(const std::string& building) const
{
    return m_table && m_table->findChild(building.c_str()) != nullptr;
}

bool SLBuilderAI::isBuiltOrQueued(const SLCity& city, const std::string& building) const
{
    const SLCityParts* parts = SLCityParts::getInstance();
    const SLBuildings* built = parts ? parts->getBuildings(city.getId()) : nullptr;
    const SLLocalConstructionStack* stack = parts ? parts->getConstructionStack(city.getId()) : nullptr;
    if (built && built->isBuilt(building)) return true;
    if (stack)
        for (const auto& q : stack->getBuildingQueries())
            if (q && q->BuildingId == building) return true;
    return false;
}

void SLBuilderAI::weeklyUpdate()
{
    // Counted once, before the first city: what one city queues does not raise the share by which
    // the next is judged. The war AI must be set, as it is used unchecked below.
    countBuildings();
    updateQueueLevel();
    const std::multimap<int, int> ordered = m_war->getCitiesByThreat();
    for (const auto& entry : ordered)
        if (SLCity* city = slai::city(entry.second)) constructBuildings(*city, &ordered);
}

void SLBuilderAI::countBuildings()
{
    for (auto& c : m_counts) c.second = 0;
    const SLCityParts* parts = SLCityParts::getInstance();
    const std::vector<int> cities = player->getCities();
    for (int id : cities) {
        if (const SLBuildings* built = parts ? parts->getBuildings(id) : nullptr)
            for (const std::string& b : built->getBuilt()) ++m_counts[b];
        if (const SLLocalConstructionStack* stack = parts ? parts->getConstructionStack(id) : nullptr)
            for (const auto& q : stack->getBuildingQueries())
                if (q) ++m_counts[q->BuildingId];
    }
    for (const OIP::IAttribute* b : buildingsByName(m_table)) {
        const std::string name = b->name().c_str();
        unsigned allowed = 0;
        for (int id : cities)
            if (const SLBuildings* built = parts ? parts->getBuildings(id) : nullptr; built && built->canBuild(name)) ++allowed;
        m_allowed[name] = allowed;
        const auto count = m_counts.find(name);
        // Three built and one queued among five cities that can build it give 4 * 100 / 5 = 80.
        // Where no city can, the share is 0, which also avoids a division by zero.
        m_shares[name] = allowed > 0 ? float(count == m_counts.end() ? 0u : count->second) * 100.0f / float(allowed) : 0.0f;
    }
}

void SLBuilderAI::updateQueueLevel()
{
    m_level = 0;
    const std::vector<const OIP::IAttribute*> buildings = buildingsByName(m_table);
    // An empty table would reach every level's share at once, for ever: it has no levels.
    if (buildings.empty()) return;
    // Finds the first level at which some building is short of its target. With shares of 60 and
    // 100, targets of 50 at level 1 are met by both; targets of 80 at level 2 are not met by the
    // 60, so the level is 2.
    for (int level = 1;; ++level) {
        for (const OIP::IAttribute* b : buildings) {
            // The first building by name without a number for this level ends the search one level
            // back, even if a later one is still short. This is what stops the loop once all
            // targets are met.
            if (!slparams::child(b, queueKey(level))) {
                m_level = level - 1;
                return;
            }
            if (slparams::getFloat(b, queueKey(level), 0.0f) > getShare(b->name().c_str())) {
                m_level = level;
                return;
            }
        }
    }
}

float SLBuilderAI::getShare(const std::string& building) const
{
    const auto it = m_shares.find(building);
    return it == m_shares.end() ? 0.0f : it->second;
}

bool SLBuilderAI::isBelowQueueShare(const std::string& building) const
{
    if (!m_table) return false;
    const OIP::IAttribute* b = m_table->findChild(building.c_str());
    // Strictly below, so a building exactly at its target is held back.
    return getShare(building) < slparams::getFloat(b, queueKey(m_level), 0.0f);
}

void SLBuilderAI::constructBuildings(SLCity& city, const std::multimap<int, int>* ordered)
{
    PROFILE_SCOPE("SLBuilderAI::constructBuildings");
    SLCityParts* parts = SLCityParts::getInstance();
    SLLocalConstructionStack* stack = parts ? parts->getConstructionStack(city.getId()) : nullptr;
    const SLBuildings* built = parts ? parts->getBuildings(city.getId()) : nullptr;
    if (!stack || !built) return;
    const int limit = player->getCities().size() > 1 ? slcvars::ai_slMaxBuildingUnderConstructionForCity->getInt() : 2;
    // Buildings and squads on order fill the same limit, so a city busy with squads gets no
    // building.
    if (int(stack->getBuildingQueries().size() + stack->getSquadQueries().size()) >= limit) return;
    const std::vector<std::string>* order = getBuildOrder(m_owner ? m_owner->getStrategyType() : stPeace);
    if (!order) return;
    const BudgetItemsScope budget(m_owner);
    // A reference into the map: a return further down leaves the choice there for the next call
    // and for store.
    std::string& pending = m_pending[city.getId()];
    if (pending.empty()) {
        for (const char* first : {"CallUpOffice", "Barracks"})
            if (hasEntry(first) && !isBuiltOrQueued(city, first)) {
                pending = first;
                break;
            }
        // Only a fresh choice is held to the shares; one kept from an earlier call is not tested
        // again. If the office is dropped here, the barracks are not tried in its place, but the
        // build order below is.
        if (!pending.empty() && ordered && !isBelowQueueShare(pending)) pending.clear();
    }
    if (pending.empty()) {
        std::vector<std::string> candidates;
        for (const std::string& b : *order) {
            if (b == "Residence" || isBuiltOrQueued(city, b) || !built->canBuild(b) || !built->prerequisitesBuilt(b)) continue;
            candidates.push_back(b);
            if (candidates.size() == 2) break;
        }
        if (!candidates.empty()) {
            pending = candidates[size_t(StrategicRandom::current().nextBelow(int(candidates.size())))];
            // A drawn building that already has its share is dropped without a second draw, and
            // the city queues nothing this time.
            if (ordered && !isBelowQueueShare(pending)) pending.clear();
        }
    }
    if (pending.empty()) return;
    if (ordered) {
        int own = 0;
        bool past = false;
        for (const auto& entry : *ordered) {
            if (entry.second == city.getId()) {
                own = entry.first;
                past = true;
                continue;
            }
            // Only strictly higher threats count. With A at 2, B and C at 5 and D at 9, B ignores
            // C but waits while D has not finished the building; having it in D's queue is not
            // enough.
            if (!past || entry.first <= own) continue;
            const SLBuildings* other = parts->getBuildings(entry.second);
            if (other && !other->isBuilt(pending)) return;
        }
    }
    if (stack->addBuildingToConstruction(pending)) {
        AILogLine("AI", player->getNationKey(), "", "addBuildingToConstruction").key("SLCity", city.getKeyName()).plain(pending).write();
        pending.clear();
    }
}
