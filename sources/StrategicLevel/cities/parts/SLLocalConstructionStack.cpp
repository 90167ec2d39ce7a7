/** @file SLLocalConstructionStack.cpp A city's running orders: placing, paying, the day, cancelling, hiring, the save. */
#include "StrategicLevel/cities/SLCityWorld.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"

#include "StrategicLevel/cities/faces/SLBuildPanelFace.h"

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/parts/SLBuildings.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "app/media/MediaCenter.h"
#include "core/attr/Attr.h"
#include "core/attr/OIPAttribute.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaCall.h"
#include "engine/script/LuaText.h"

#include <algorithm>
#include <cstdlib>

using ScriptMgr::LuaQuote;

namespace {

// Each number names the budget item that an order's resources are both checked against and charged
// to. The check and the charge must use the same item, or an order could pass against one
// allowance and draw on another.
constexpr int kBuildingsItem = 2, kSquadsItem = 3, kPersonsItem = 4;
constexpr int kSquadsDoneMessage = 5;

// Keeps the population within 0 to 10000 after a charge or a refund: 9950 with 100 given back
// becomes 10000, not 10050.
float keepPopulation(float value) { return std::clamp(value, 0.0f, 10000.0f); }

std::vector<std::string> orderWords(const std::string& text)
{
    std::vector<std::string> out;
    // Empty pieces, such as those a double space would give, are dropped, so that no empty name is
    // ever matched against a building.
    for (std::string& word : SplitString(text, " "))
        if (!word.empty()) out.push_back(std::move(word));
    return out;
}

// True while the computer plays for the local player; tellSquadsDone then leaves out its pop-up
// box. Without a players manager it is false.
bool stackLocalAI(const SLCityWorld& world)
{
    const SLPlayersManager* players = world.players();
    return players && players->isMyPlayerAIEnabled();
}

// The squad template of a type, or null when there is no squad manager or the type is empty.
// Callers test for null, and canAffordSquad takes null as "cannot pay".
SLSquadParams* orderTemplate(const SLCityWorld& world, const std::string& type)
{
    SLSquadManager* squads = world.squads();
    return squads && !type.empty() ? squads->getSquadParams(type) : nullptr;
}

SLArmy* orderGarrison(const SLCityWorld& world, const SLCity& city)
{
    SLArmyLookup* armies = world.armies();
    SLArmy* garrison = armies ? armies->findArmy(SLArmyRef::garrison(city.getId()), true) : nullptr;
    // The garrison is brought back to the city's present owner whenever it is fetched, so that a
    // squad made through this helper joins an army of the right player after the city has changed
    // hands.
    if (garrison && garrison->getPlayerId() != city.PlayerId) garrison->setPlayer(city.PlayerId);
    return garrison;
}

}  // namespace

SLLocalConstructionStack::SLLocalConstructionStack(SLCity& city, SLBuildings& buildings) : m_city(city), m_builtList(buildings) {}

SLLocalConstructionStack::~SLLocalConstructionStack() = default;

// Asked of the city each time and not kept here, so that charges and refunds go to whoever holds
// the city now. It may be null, and the methods below check for that.
SLPlayer* SLLocalConstructionStack::owner() const { return m_city.getPlayer(); }

int SLLocalConstructionStack::getPlayerId() const { return m_city.PlayerId; }

int SLLocalConstructionStack::getFreeGarrisonPlaces() const
{
    // The garrison is made on first asking, so that an empty city has its whole room.
    const SLArmy* garrison = orderGarrison(m_city.world(), m_city);
    // Squads on order already hold a place: with a limit of 10, 6 squads standing and 3 on order,
    // 1 place is left. The result can fall below zero if the limit shrinks, so callers compare
    // with zero by order and not by equality. Without a garrison there is no room.
    return garrison ? garrison->getEffectiveLimit() - garrison->getSquadCount() - int(m_squads.size()) : 0;
}

bool SLLocalConstructionStack::isInProduction(const std::string& building) const
{
    return std::any_of(m_buildings.begin(), m_buildings.end(), [&](const auto& q) { return q->BuildingId == building; });
}

bool SLLocalConstructionStack::isWaitingForConstruction(const std::string& building) const
{
    SLPlayer* player = owner();
    if (!player) return false;
    std::vector<CSLBaseConstructionQuery*> waiting;
    // The waiting list belongs to the player and mixes the orders of all its cities, so the test
    // below also compares the city id. The pointers stay owned by that list.
    player->getGlobalConstructionStack().getQueriesByType("building", waiting);
    return std::any_of(waiting.begin(), waiting.end(), [&](const CSLBaseConstructionQuery* q) {
        const auto* b = dynamic_cast<const CSLBuildingQuery*>(q);
        return b && q->OwnerCity == m_city.getId() && b->BuildingId == building;
    });
}

int SLLocalConstructionStack::countSquadQueries(const std::string& type) const
{
    return int(std::count_if(m_squads.begin(), m_squads.end(), [&](const auto& q) { return type.empty() || q->SquadType == type; }));
}

bool SLLocalConstructionStack::canAffordPerson(const SLPerson* person) const
{
    const SLPlayer* player = owner();
    return player && person && player->getResource(resScience, kPersonsItem) >= person->getHiringCost(player);
}

// All three prices must be met: industry and science from the owner's squad budget, population
// from this city alone. A price equal to what is there still passes.
bool SLLocalConstructionStack::canAffordSquad(const SLSquadParams* params) const
{
    const SLPlayer* player = owner();
    if (!params || !player) return false;
    if (float(GetSquadIndustryCost(*params, player)) > player->getResource(resIndustry, kSquadsItem)) return false;
    if (float(GetSquadScienceCost(*params, player)) > player->getResource(resScience, kSquadsItem)) return false;
    return GetSquadPopulationCost(*params, player) <= m_city.getFactors().Population;
}

bool SLLocalConstructionStack::canQueueSquad(const std::string& type) const
{
    // Three separate limits: a garrison place, fewer than 7 running orders, and the price. With 7
    // orders running, an eighth is refused even if the garrison has room.
    return getFreeGarrisonPlaces() > 0 && int(m_squads.size()) < kMaxSquadOrders && canAffordSquad(orderTemplate(m_city.world(), type));
}

std::unique_ptr<CSLBuildingQuery> SLLocalConstructionStack::createBuildingQuery(const std::string& name) const
{
    const OIP::IAttribute* entry = m_builtList.getBuildingParams(name);
    SLPlayer* player = owner();
    if (!entry || !player) return nullptr;
    std::unique_ptr<CSLBaseConstructionQuery> made = player->getGlobalConstructionStack().createFromPrototype("building");
    auto* building = dynamic_cast<CSLBuildingQuery*>(made.get());
    if (!building) return nullptr;
    // Ownership moves from the base pointer to the typed one. The release comes only after the
    // cast has succeeded; on a failed cast the base pointer still deletes the prototype's copy.
    made.release();
    std::unique_ptr<CSLBuildingQuery> query(building);
    query->OwnerCity = m_city.getId();
    m_builtList.getBuildingCost(name, query->IndustryCost, query->EducationCost);
    query->BuildingId = name;
    // The remaining days start equal to the whole build time, so a new order has no progress.
    query->Progress.BuildTime = query->Progress.RemainingDays = m_builtList.getBuildTime(name);
    query->NotEnoughResources = false;
    query->DisplayName = GetRecordTitle("IDS_" + name);
    query->IconName = "slbq_bq_icon_building";
    return query;
}

bool SLLocalConstructionStack::addBuildingToConstruction(const std::string& name)
{
    SLPlayer* player = owner();
    if (!player) {
        OCC::LogStream::writeLine("WARNING", "SLLocalConstructionStack::addBuildingToConstruction: the city \"" + m_city.getKeyName() +
                                                 "\" has no owner; \"" + name + "\" is not ordered");
        return false;
    }
    if (!m_builtList.getBuildingParams(name)) return false;
    SLGlobalConstructionStack& global = player->getGlobalConstructionStack();
    // Looks at both the running and the waiting orders, afresh for each prerequisite, so that
    // orders placed earlier in the loop are counted too.
    auto ordered = [&](const std::string& building) { return isInProduction(building) || isWaitingForConstruction(building); };
    std::vector<std::string> needed;
    m_builtList.getPrerequisites(name, needed);
    // Only the direct prerequisites: theirs are ordered when they are.
    for (const std::string& building : needed) {
        if (m_builtList.isBuilt(building) || ordered(building)) continue;
        if (std::unique_ptr<CSLBuildingQuery> query = createBuildingQuery(building)) global.addQuery(std::move(query), this);
    }
    // The building goes in after its prerequisites, because addQuery refuses it, unless the city
    // builds free, until they stand. The true below says that the request was accepted, not that
    // work has begun.
    if (std::unique_ptr<CSLBuildingQuery> query = createBuildingQuery(name)) global.addQuery(std::move(query), this);
    return true;
}

// The caller's pointer tells who owns the order afterwards. On true it has been emptied, the order
// having been taken over or used up; on false it is left filled, so the waiting list still holds
// the order and can offer it again.
bool SLLocalConstructionStack::addQuery(std::unique_ptr<CSLBaseConstructionQuery>& query)
{
    SLPlayer* player = owner();
    if (!query || !player) return false;
    if (auto* building = dynamic_cast<CSLBuildingQuery*>(query.get())) {
        // A copy, because two of the branches below delete the query before the name is used for
        // the last time.
        const std::string name = building->BuildingId;
        if (!m_builtList.getBuildingParams(name)) return false;
        float industry = 0.0f, science = 0.0f;
        // The price is read anew when the order starts; what the query recorded while it waited is
        // not what gets charged.
        m_builtList.getBuildingCost(name, industry, science);
        const bool free = (m_city.Flags & kFreeBuilding) != 0;
        // A free building is credited first, so that the charge below leaves the budget as it was.
        if (free) {
            player->addResource(resIndustry, industry, kBuildingsItem);
            player->addResource(resScience, science, kBuildingsItem);
        }
        // With 10 in the budget and a cost of 100, a free building first lifts the budget to 110,
        // passes here and is charged back to 10. If the check still fails, the credit must be
        // taken back, or each further try would leave the owner richer.
        if (!m_builtList.canAfford(name)) {
            if (free) {
                player->addResource(resIndustry, -industry, kBuildingsItem);
                player->addResource(resScience, -science, kBuildingsItem);
            }
            building->NotEnoughResources = true;
            return false;
        }
        // Free building also skips the prerequisites. As only an order that is not free can leave
        // here, there is no credit to undo, and nothing has been charged yet.
        if (!free && !m_builtList.prerequisitesBuilt(name)) return false;
        player->addResource(resIndustry, -industry, kBuildingsItem);
        player->addResource(resScience, -science, kBuildingsItem);
        building->NotEnoughResources = false;
        if ((m_city.Flags & kInstantBuilding) != 0) {
            query.reset();
            // The flag is cleared before the building is added, so that anything set off by the
            // addition no longer finds it. The free-building flag is left standing.
            m_city.Flags &= ~kInstantBuilding;
            m_builtList.addBuilding(name, true);
        } else if (name == "Residence") {
            // The capital moves at once: a country is never without one for weeks.
            query.reset();
            m_builtList.addBuilding(name, true);
        } else {
            building->Stack = this;
            building->OwnerCity = m_city.getId();
            // The cast is sound because the dynamic_cast above succeeded on the same object.
            // Release hands it to the running list without a moment in which two pointers own it.
            m_buildings.emplace_back(static_cast<CSLBuildingQuery*>(query.release()));
        }
        // Called after an instant building and the Residence as well as after an order that has
        // just begun to run.
        ScriptMgr::CallLuaGlobal("sl_skills_on_building_added_to_production", {m_city.getScriptObject()});
        return true;
    }
    if (auto* hire = dynamic_cast<CSLPersonQuery*>(query.get())) {
        const SLPersonManager* persons = m_city.world().persons();
        SLPerson* person = persons ? persons->getPerson(hire->PersonId) : nullptr;
        // The false keeps hirePerson from queueing: this order already comes from the waiting
        // list, and a failed try must leave that one order there, not add a second.
        if (!person || !hirePerson(person, false)) return false;
        query.reset();
        // Only the local player hears of its hire; a computer's hires are nobody's news.
        if (player->isMyPlayer())
            m_city.world().gui().showHyperTextBox("", "IDS_MSG_OnPersonHiring", {{"person", person->getLocalizedName(false), ""}}, "");
        return true;
    }
    if (auto* squad = dynamic_cast<CSLSquadQuery*>(query.get())) {
        // Passing false for the wait has the same reason as with persons: a squad that still
        // cannot start stays as the waiting order it is.
        if (!addSquadToConstruction(squad->SquadType, false)) return false;
        query.reset();
        return true;
    }
    return false;
}

bool SLLocalConstructionStack::addSquadToConstruction(const std::string& type, bool mayWait)
{
    SLPlayer* player = owner();
    if (!player) {
        OCC::LogStream::writeLine("WARNING", "SLLocalConstructionStack::addSquadToConstruction: the city \"" + m_city.getKeyName() +
                                                 "\" has no owner; no squad \"" + type + "\" is ordered");
        return false;
    }
    // Without a garrison place the order is dropped even when it may wait; only a lack of money,
    // of population or of a slot among the 7 can lead to the waiting list.
    if (getFreeGarrisonPlaces() <= 0) return false;
    SLSquadParams* params = orderTemplate(m_city.world(), type);
    if (!params) return false;
    // Both prices are taken once and used for the charge and for the record in the query, so that
    // the two cannot differ.
    const float industry = float(GetSquadIndustryCost(*params, player));
    const float science = float(GetSquadScienceCost(*params, player));
    if (canQueueSquad(type)) {
        player->addResource(resIndustry, -industry, kSquadsItem);
        player->addResource(resScience, -science, kSquadsItem);
        CCityFactors& factors = m_city.getFactors();
        // The population leaves the city when the order starts, not when the squad is finished;
        // cancelSquadQuery puts it back.
        factors.Population = keepPopulation(factors.Population - GetSquadPopulationCost(*params, player));
        // An instant squad pays the full price but never enters the running list; it uses up the
        // flag and goes straight to the garrison. Only the local player's squad is reported.
        if ((m_city.Flags & kInstantSquad) != 0) {
            m_city.Flags &= ~kInstantSquad;
            if (SLArmy* garrison = orderGarrison(m_city.world(), m_city); garrison && garrison->createSquad(type) && player->isMyPlayer())
                m_city.world().gui().onSquadConstructed(type, m_city.getKeyName());
        } else {
            auto query = std::make_unique<CSLSquadQuery>();
            query->QueryType = "union";
            query->OwnerCity = m_city.getId();
            query->Stack = this;
            // What was paid, so that a cancel gives back that and not today's price.
            query->IndustryCost = industry;
            query->EducationCost = science;
            query->NotEnoughResources = false;
            query->Progress.BuildTime = query->Progress.RemainingDays = GetSquadProductionTime(*params, m_city.getId());
            query->Progress.Completion = 0;
            query->SquadType = type;
            query->DisplayName = StringToWString(type);
            query->IconName = "slbq_bq_icon_war_unit";
            m_squads.push_back(std::move(query));
        }
        ScriptMgr::CallLuaGlobal("sl_skills_on_squad_added_to_production", {m_city.getScriptObject()});
        SLCityPolitics& politics = m_city.getPolitics();
        // The dissent rises at the start of the order. From a level of 10, a DeltaDissent of 2 and
        // a ProductionDissent of 1.5 give 10 + 2 × 1.5 = 13.
        politics.setDissentLevel(politics.getDissentLevel() + float(params->DeltaDissent) * m_city.getFactors().ProductionDissent);
        return true;
    }
    // While the instant flag is set nothing is put to wait, so the flag stays for a later order
    // that can be paid.
    if ((m_city.Flags & kInstantSquad) != 0 || !mayWait) return false;
    // Nothing is charged for a waiting order; the two prices are only handed along with it. The
    // cast below relies on the "union" type producing a CSLSquadQuery.
    if (CSLBaseConstructionQuery* waiting = player->getGlobalConstructionStack().createQuery(this, "union", m_city.getId(), industry, science)) {
        auto* squad = static_cast<CSLSquadQuery*>(waiting);
        squad->NotEnoughResources = false;
        squad->Progress.BuildTime = squad->Progress.RemainingDays = GetSquadProductionTime(*params, m_city.getId());
        squad->Progress.Completion = 0;
        squad->SquadType = type;
        squad->DisplayName = GetString("IDS_" + params->name);
        squad->IconName = "slbq_bq_icon_war_unit";
    }
    // False even when a waiting order was just made, since the result tells only whether the squad
    // runs or was made at once.
    return false;
}

bool SLLocalConstructionStack::cancelSquadQuery(CSLSquadQuery* query)
{
    // The search is by address and not by type, so that of several equal orders exactly the chosen
    // one is cancelled.
    const auto it = std::find_if(m_squads.begin(), m_squads.end(), [query](const auto& q) { return q.get() == query; });
    if (!query || query->OwnerCity != m_city.getId() || it == m_squads.end()) return false;
    if (SLPlayer* player = owner()) {
        // A negative recorded price counts as zero, so that a cancel can never take resources
        // away.
        player->addResource(resIndustry, std::max(query->IndustryCost, 0.0f), kSquadsItem);
        player->addResource(resScience, std::max(query->EducationCost, 0.0f), kSquadsItem);
        if (const SLSquadParams* params = orderTemplate(m_city.world(), query->SquadType)) {
            CCityFactors& factors = m_city.getFactors();
            factors.Population = keepPopulation(factors.Population + GetSquadPopulationCost(*params, player));
            // The raise was DeltaDissent × ProductionDissent; the refund is DeltaDissent alone.
            SLCityPolitics& politics = m_city.getPolitics();
            politics.setDissentLevel(politics.getDissentLevel() - float(params->DeltaDissent));
        }
    }
    // The erase deletes the query, so it must come after the last use of its price and type; the
    // caller's pointer is dead from here on.
    m_squads.erase(it);
    return true;
}

// Works in two steps: running orders of the building are erased and refunded, then waiting orders
// of it and of the buildings it opens are dropped without a refund, as they were never paid.
void SLLocalConstructionStack::removeBuildingFromConstruction(const std::string& name)
{
    const OIP::IAttribute* entry = m_builtList.getBuildingParams(name);
    if (!entry) return;
    SLPlayer* player = owner();
    float industry = 0.0f, science = 0.0f;
    m_builtList.getBuildingCost(name, industry, science);
    for (auto it = m_buildings.begin(); it != m_buildings.end();) {
        if ((*it)->BuildingId != name) {
            ++it;
            continue;
        }
        // The whole cost, however far the work had come.
        if (player) {
            player->addResource(resIndustry, industry, kBuildingsItem);
            player->addResource(resScience, science, kBuildingsItem);
        }
        // Erase returns the next element, so the iterator moves on only in the branch above;
        // stepping here too would skip an order.
        it = m_buildings.erase(it);
    }
    if (!player) return;
    // The buildings named by this entry are joined by the building itself, so one search covers
    // both. Dependants that are already running are left alone; only the waiting list is searched
    // for them.
    std::vector<std::string> gone = orderWords(slparams::getString(entry, "discoverForBuild"));
    gone.push_back(name);
    SLGlobalConstructionStack& global = player->getGlobalConstructionStack();
    std::vector<CSLBaseConstructionQuery*> waiting;
    global.getQueriesByType("building", waiting);
    // The loop walks a separate vector of pointers, so removing a query from the player's stack
    // does not disturb it, and a removed pointer is not used again.
    for (CSLBaseConstructionQuery* q : waiting) {
        const auto* b = dynamic_cast<const CSLBuildingQuery*>(q);
        if (b && q->OwnerCity == m_city.getId() && std::find(gone.begin(), gone.end(), b->BuildingId) != gone.end())
            global.removeQuery(q);
    }
}

// Takes away only the first match and moves no money, unlike removeBuildingFromConstruction. False
// when no such order runs.
bool SLLocalConstructionStack::dropBuildingQuery(const std::string& building)
{
    const auto it = std::find_if(m_buildings.begin(), m_buildings.end(), [&](const auto& q) { return q->BuildingId == building; });
    if (it == m_buildings.end()) return false;
    m_buildings.erase(it);
    return true;
}

bool SLLocalConstructionStack::hirePerson(SLPerson* person, bool mayQueue)
{
    SLPlayer* player = owner();
    if (!player || !person || !player->canHirePerson()) return false;
    if (canAffordPerson(person)) {
        // The cost is read before the hiring, so that the charge is the price that was just
        // checked, whatever the hiring changes.
        const float cost = person->getHiringCost(player);
        player->hirePerson(person, m_city.getPos());
        player->addResource(resScience, -cost, kPersonsItem);
        return true;
    }
    if (!mayQueue) return false;
    // A person already queued is not queued again; the local player is told so, a computer player
    // simply gets false.
    if (player->getGlobalConstructionStack().isPersonQueued(-1, person->getId())) {
        if (player->isMyPlayer()) m_city.world().gui().showMessageBox("IDS_OnSecondAddPersonToQueue", "");
        return false;
    }
    // For the local player nothing is queued yet: the Yes button runs a Lua line that calls
    // add_person_to_queue on this city. LuaQuote makes the city and person keys into string
    // literals that Lua can read.
    if (player->isMyPlayer()) {
        m_city.world().gui().showMessageBox("IDS_OnAddPersonToQueueConfirmation",
                                              "MsgBox/Yes|sl_get_city(" + LuaQuote(m_city.getKeyName()) + "):add_person_to_queue(" +
                                                  LuaQuote(person->getKey()) + ")");
    } else {
        addPersonQuery(person);
    }
    // False on this path too, as the person is not hired, only queued or asked about.
    return false;
}

void SLLocalConstructionStack::addPersonQuery(SLPerson* person)
{
    SLPlayer* player = owner();
    if (!player || !person) {
        OCC::LogStream::writeLine("WARNING", "SLLocalConstructionStack::addPersonQuery: the city \"" + m_city.getKeyName() +
                                                 "\" has no owner or the person is unknown; nothing is queued");
        return;
    }
    CSLBaseConstructionQuery* query =
        player->getGlobalConstructionStack().createQuery(this, "person", m_city.getId(), 0.0f, person->getHiringCost(player));
    auto* hire = dynamic_cast<CSLPersonQuery*>(query);
    if (!hire) return;
    // Marked short of resources from the start, because hirePerson turns to the queue only after
    // the price could not be met.
    hire->NotEnoughResources = true;
    hire->DisplayName = person->getLocalizedName(false);
    // The politic type is appended to a fixed stem: type 3 gives "slbp_pict_03".
    hire->IconName = "slbp_pict_0" + std::to_string(person->getPoliticType());
    hire->PersonId = person->getId();
    // The player who just said Yes above the hire window sees there at once that the hiring waits.
    m_city.world().gui().refreshHireWindow();
}

void SLLocalConstructionStack::clear()
{
    m_buildings.clear();
    m_squads.clear();
}

void SLLocalConstructionStack::dailyUpdate()
{
    PROFILE_SCOPE("SLLocalConstructionStack::dailyUpdate");
    // Every order advances once a day, all at the same time; the finished ones leave as they finish.
    std::vector<std::string> built, trained;
    // The index moves on only past an unfinished order. If B of A, B, C finishes, C slides into
    // its place and is stepped next, so no order misses its day.
    for (size_t i = 0; i < m_buildings.size();) {
        if (!m_buildings[i]->dailyStep()) {
            ++i;
            continue;
        }
        // The name is copied because the erase deletes the order. The erase comes before the
        // addition, so that the building is never both standing and in production.
        const std::string name = m_buildings[i]->BuildingId;
        m_buildings.erase(m_buildings.begin() + std::ptrdiff_t(i));
        m_builtList.addBuilding(name, true);
        built.push_back(name);
    }
    bool finished = false;
    for (size_t i = 0; i < m_squads.size();) {
        if (!m_squads[i]->dailyStep()) {
            ++i;
            continue;
        }
        const std::string type = m_squads[i]->SquadType;
        // The order leaves the list before the squad is made, or the squad would take two garrison
        // places for a moment: one as an order and one as a unit.
        m_squads.erase(m_squads.begin() + std::ptrdiff_t(i));
        if (SLArmy* garrison = orderGarrison(m_city.world(), m_city)) {
            garrison->createSquad(type);
            trained.push_back(type);
        }
        finished = true;
    }
    // The message comes when the last order is done, not for each squad: with two orders ending on
    // different days, only the second day brings it.
    if (finished && m_squads.empty()) tellSquadsDone();
    // The build panel shows each order's progress.
    m_city.world().buildPanel().cityChanged(m_city.getId());
    // The quests hear of the day's work once both lists are walked: their Lua may order more.
    // A squad is told as a squad only, so that a quest counting its type counts it once.
    SLPlayerGuiFace& quests = m_city.world().gui();
    // The owner is read after both lists are walked, so the events name whoever holds the city
    // then; without an owner the key is empty.
    const SLPlayer* player = owner();
    const std::string ownerKey = player ? player->getNationKey() : std::string();
    // Finished buildings are reported for every owner, with the owner's key, while finished squads
    // are reported only for the local player.
    for (const std::string& name : built) quests.onConstructionCompleted(name, m_city.getKeyName(), ownerKey);
    if (player && player->isMyPlayer())
        for (const std::string& type : trained) quests.onSquadConstructed(type, m_city.getKeyName());
}

void SLLocalConstructionStack::tellSquadsDone() const
{
    const SLPlayer* player = owner();
    if (!player || !player->isMyPlayer()) return;
    // Once: a looping call would sound on until the game ends, as nothing stops it.
    if (MediaCenter* media = m_city.world().media()) media->playGuiSound("Recruit_infantry", 0, 1.0f);
    // One click script serves both the message and the box: the city's click script followed by
    // its select script without the first character.
    const std::string click = m_city.getClickScript() + m_city.getSelectScript().substr(1);
    SLPlayerGuiFace& gui = m_city.world().gui();
    gui.postGameMessage(kSquadsDoneMessage, "IDS_MSG_OnSquadsDone", {{"city", m_city.getName(), click}}, player->getName());
    // The sound and the message always reach the local player; the box, which interrupts play, is
    // left out when the computer plays for them, in the tutorial or when the option is off.
    if (stackLocalAI(m_city.world()) || gui.isTutorial() || !m_city.world().isGameplayOptionChecked("OptionsGameplay_CityLocalStackEmpty_Check")) return;
    gui.showHyperTextBox("", "IDS_MSG_OnSquadsDoneMsgBox", {{"city", m_city.getName(), ""}}, "Yes|" + click);
}

void SLLocalConstructionStack::store(const AttrHolder& parent) const
{
    const AttrHolder node = parent.getObjectAttribute("SLLocalConstructionStack", true);
    node.getStringAttribute("City", true)->setValue(m_city.getKeyName());
    // An empty list writes no node at all; load then finds nothing there and leaves the list
    // empty.
    if (!m_buildings.empty()) {
        const AttrHolder list = node.getObjectAttribute("BuildingsQueries", true);
        // Each order is stored under its position as text, "0", "1" and so on, which lets loadList
        // restore the order of the queue.
        for (size_t i = 0; i < m_buildings.size(); ++i) m_buildings[i]->serialize(list.getObjectAttribute(std::to_string(i), true), false);
    }
    if (!m_squads.empty()) {
        const AttrHolder list = node.getObjectAttribute("SquadsQueries", true);
        for (size_t i = 0; i < m_squads.size(); ++i) m_squads[i]->serialize(list.getObjectAttribute(std::to_string(i), true), false);
    }
}

namespace {

/// The children of a saved list by position; entries that are no position of the list are reported and left out.
template <class Query>
std::vector<std::unique_ptr<Query>> loadList(const AttrHolder& list, const std::string& city, const char* what)
{
    const int count = list.getAttributeCount();
    // One slot per saved child, all null at first. A negative count is raised to 0, as turned into
    // an unsigned size it would ask for a huge vector.
    std::vector<std::unique_ptr<Query>> slots(size_t(std::max(count, 0)));
    for (const auto& [name, child] : list) {
        const int position = SavedListPosition(name, count);
        const AttrHolder entry = AttrHolder::fromAttribute(child);
        if (position < 0 || !entry) {
            OCC::LogStream::writeLine("WARNING", std::string("SLLocalConstructionStack::load: the city \"") + city + "\" has the saved " +
                                                     what + " \"" + name + "\", which is no position of the list; it is left out");
            continue;
        }
        auto query = std::make_unique<Query>();
        query->serialize(entry, true);
        if (!query->pricesAreNumbers()) {
            OCC::LogStream::writeLine("WARNING", std::string("SLLocalConstructionStack::load: the city \"") + city + "\" has the saved " +
                                                     what + " \"" + name + "\", whose price is no number; it is left out");
            continue;
        }
        // Placed by its saved position, so the sequence in which the children are read does not
        // matter. A slot whose entry was left out stays null, and load skips it.
        slots[size_t(position)] = std::move(query);
    }
    return slots;
}

}  // namespace

// Replaces the running orders with the saved ones and charges nothing, as they were paid when they
// started. False when the save has no node for this stack, which leaves the city without orders.
bool SLLocalConstructionStack::load(const AttrHolder& parent)
{
    clear();
    const AttrHolder node = parent.getObjectAttribute("SLLocalConstructionStack", false);
    if (!node) return false;
    const std::string& city = m_city.getKeyName();
    for (auto& query : loadList<CSLBuildingQuery>(node.getObjectAttribute("BuildingsQueries", false), city, "building order")) {
        if (!query) continue;
        // An order for a building that has no entry any more is dropped here, since neither its
        // cost nor its build time could be looked up later.
        if (!m_builtList.getBuildingParams(query->BuildingId)) {
            OCC::LogStream::writeLine("WARNING", "SLLocalConstructionStack::load: the city \"" + city + "\" has a saved order of \"" +
                                                     query->BuildingId + "\", which is no building; it is left out");
            continue;
        }
        // The owner city and the stack pointer are set from this object and not taken from the
        // save, so the order belongs to the city that loads it.
        query->OwnerCity = m_city.getId();
        query->Stack = this;
        m_buildings.push_back(std::move(query));
    }
    for (auto& query : loadList<CSLSquadQuery>(node.getObjectAttribute("SquadsQueries", false), city, "squad order")) {
        if (!query) continue;
        if (!orderTemplate(m_city.world(), query->SquadType)) {
            OCC::LogStream::writeLine("WARNING", "SLLocalConstructionStack::load: the city \"" + city + "\" has a saved squad order of \"" +
                                                     query->SquadType + "\", which no squad template has; it is left out");
            continue;
        }
        query->OwnerCity = m_city.getId();
        query->Stack = this;
        // Null slots and dropped entries are not pushed, so the list closes up: saved orders 0, 1
        // and 2 with 1 left out become 0 and 1, still oldest first.
        m_squads.push_back(std::move(query));
    }
    return true;
}
