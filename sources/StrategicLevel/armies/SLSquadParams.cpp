/** @file SLSquadParams.cpp Squad templates read from the "Units" table, and the manager that finds, prices and saves them. */
#include "StrategicLevel/armies/SLSquadParams.h"

#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/attr/Attr.h"
#include "core/attr/OIPAttribute.h"
#include "core/diag/LogStream.h"
#include "core/maths/MathUtil.h"
#include "core/attr/XmlValues.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaCall.h"

#include <algorithm>
#include <cmath>

namespace {

// The children of a node in name order (byte-wise), whatever order the table was written in.
std::vector<const OIP::IAttribute*> childrenByName(const OIP::IAttribute* node)
{
    std::vector<const OIP::IAttribute*> out;
    // A missing table yields an empty list, so callers need no check of their own.
    if (!node) return out;
    for (uint32_t i = 0; i < node->childCount(); ++i)
        if (const OIP::IAttribute* c = node->childAt(i)) out.push_back(c);
    // Lists built from these children thus come out the same however the table is arranged; rows
    // of equal name keep their table order.
    std::stable_sort(out.begin(), out.end(),
                     [](const OIP::IAttribute* a, const OIP::IAttribute* b) { return std::string(a->name().c_str()) < b->name().c_str(); });
    return out;
}

// Null covers a negative id as well as a missing players manager, so callers have a single case to
// test.
SLPlayer* playerById(int id)
{
    SLPlayersManager* players = SLPlayersManager::getInstance();
    return players && id >= 0 ? players->getPlayer(id) : nullptr;
}

float costCoefficient(const SLPlayer* player)
{
    // The player's factor is an offset from 1: -0.2 gives 0.8. For the own player the difficulty
    // then multiplies it, so a coefficient of 1.5 makes 1.2. Without a player the price stays at
    // 1.
    float c = (player ? player->getFactors().get(ftSquadsCost) : 0.0f) + 1.0f;
    const SLSquadManager* manager = SLSquadManager::getInstance();
    if (player && player->isMyPlayer() && manager) c *= manager->getUnitCostCoefficient();
    return c;
}

/// The most a squad's price is multiplied by: a thousand times its own price buys nothing any campaign holds.
constexpr float kMaxCostFactor = 1000.0f;

// A value of the saved entry, created with 0 when the entry lacks it.
template <class T>
T readSaved(const AttrHolder& node, const char* key)
{
    if constexpr (std::is_same_v<T, float>) return node.getFloatAttribute(key, true)->getValue();
    else return node.getIntAttribute(key, true)->getValue();
}

}  // namespace

SLSquadParams::SLSquadParams(const OIP::IAttribute* tableNode) : node(tableNode) { readFromTable(); }

// Templates are the rows of "Units": a name looked up anywhere else would meet some other table.
SLSquadParams::SLSquadParams(const std::string& templateName, const OIP::IAttribute* gameParams) : name(templateName)
{
    // Only a caller that passes no table falls back on the manager's. With neither, the row is
    // null and the template takes the defaults.
    if (!gameParams)
        if (const SLSquadManager* manager = SLSquadManager::getInstance()) gameParams = manager->getGameParams();
    node = slparams::child(slparams::child(gameParams, "Units"), templateName);
    readFromTable();
}

// The order matters: the name and SLType must be known before the texts are looked up by them, and
// the size and unit costs before the totals are computed.
void SLSquadParams::readFromTable()
{
    if (node) name = node->name().c_str();  // a template without a row keeps the name it was asked for
    // -1 marks a row without a size; createUnits and canPlayerBuild refuse everything up to 0.
    SquadSize = slparams::getInt(node, "SquadSize", -1);
    Nation = slparams::getString(node, "Nation");
    SLType = slparams::getString(node, "SLType");
    TableType = slparams::getString(node, "TableType");
    IconName = slparams::getString(node, "IconName");
    if (IconName.empty()) IconName = name;
    // Starts neutral on every read from the table; a saved factor is put back afterwards by
    // serializeCosts.
    CostFactor = 1.0f;
    PopulationCost = slparams::getInt(node, "PopulationCost", 0);
    IndustryCost = slparams::getInt(node, "IndustryCost", 0);
    ScienceCost = slparams::getInt(node, "ScienceCost", 0);
    computeTotals();
    ProductionTime = slparams::getInt(node, "ProductionTime", 0);
    DeltaDissent = slparams::getInt(node, "DeltaDissent", 0);
    Health = slparams::getFloat(node, "Health", 0.0f);
    DCombatProbability = slparams::getFloat(node, "DCombatProbability", 0.0f);
    TechStage = slparams::getInt(node, "TechStage", 0);
    visibleName = GetString(name);
    description = GetString(SLType + "_desc");
    DisabledForAI = slparams::getBool(node, "DisabledForAI", false);
    // Cuts at the last underscore only: "tank_light_2" becomes "tank_light", and a name without an
    // underscore is kept whole.
    const size_t cut = name.rfind('_');
    baseName = cut == std::string::npos ? name : name.substr(0, cut);
}

// Must run again after any change of SquadSize or a unit cost, because the price functions read
// the totals and not the costs: 10 units at 30 industry total 300.
void SLSquadParams::computeTotals()
{
    // A saved cost may be any number: the totals hold at int's ends rather than wrap.
    totalPopulationCost = SaturatedProduct(SquadSize, PopulationCost);
    totalIndustryCost = SaturatedProduct(SquadSize, IndustryCost);
    totalScienceCost = SaturatedProduct(SquadSize, ScienceCost);
}

// Covers the values that can differ from the table during a campaign. The totals are not stored
// but computed again after loading. A key the entry lacks reads as 0 and is added to the entry.
void SLSquadParams::serializeCosts(const AttrHolder& entry, bool load)
{
    if (!load) {
        entry.getIntAttribute("PopulationCost", true)->setValue(PopulationCost);
        entry.getIntAttribute("IndustryCost", true)->setValue(IndustryCost);
        entry.getIntAttribute("ScienceCost", true)->setValue(ScienceCost);
        entry.getIntAttribute("ProductionTime", true)->setValue(ProductionTime);
        entry.getFloatAttribute("CostFactor", true)->setValue(CostFactor);
        return;
    }
    // Costs and times are no less than nothing, and the factor a finite one of no less than nothing (the scripts
    // add to it): a save's other numbers are taken at those bounds.
    PopulationCost = std::max(readSaved<int>(entry, "PopulationCost"), 0);
    IndustryCost = std::max(readSaved<int>(entry, "IndustryCost"), 0);
    ScienceCost = std::max(readSaved<int>(entry, "ScienceCost"), 0);
    ProductionTime = std::max(readSaved<int>(entry, "ProductionTime"), 0);
    const float factor = readSaved<float>(entry, "CostFactor");
    // Finiteness is tested first because a clamp does not catch a NaN. Thus -0.5 becomes 0, 5000
    // becomes 1000, and a NaN or an infinity falls back to the neutral 1.
    CostFactor = std::isfinite(factor) ? std::clamp(factor, 0.0f, kMaxCostFactor) : 1.0f;
    computeTotals();
}

// Both requirements are read from the row at each call; an empty text means there is none.
std::string SLSquadParams::getNeededTechnology() const { return slparams::getString(node, "NeededTechnology"); }
std::string SLSquadParams::getNeededBuilding() const { return slparams::getString(node, "NeededBuilding"); }

// Takes the list of construction types and the difficulty's coefficient, but reads no templates;
// loadTemplates does that.
SLSquadManager::SLSquadManager(const OIP::IAttribute* gameParams) : params(gameParams)
{
    for (const OIP::IAttribute* type : childrenByName(slparams::child(gameParams, "SquadsConstructionTemplates")))
        constructionTypes.push_back(type->name().c_str());
    // The child is named after the difficulty in force at construction; without an entry for it
    // prices stay unscaled.
    const OIP::IAttribute* difficulty = slparams::child(slparams::child(gameParams, "DifficultyCoef"), "UnitCost");
    unitCostCoefficient = slparams::getFloat(difficulty, SLPersonManager::getDifficulty(), 1.0f);
}

SLSquadManager::~SLSquadManager() = default;

// On success every template pointer handed out before is invalid. On refusal nothing changes, so
// callers must heed the result.
bool SLSquadManager::reset()
{
    // Squads point at their templates: deleting these under living squads would leave them dangling.
    if (SLSquad::getLiveCount() > 0) {
        OCC::LogStream::writeLine("ERROR", "SLSquadManager::reset: " + std::to_string(SLSquad::getLiveCount()) +
                                               " squads still exist; the templates stay");
        return false;
    }
    templates.clear();
    typeLists.clear();
    // createSquad counts up before use, so the first squad after a reset gets id 0.
    nextSquadId = -1;
    // Lets canPlayerBuild report each template without a size once more.
    refusedEmpty.clear();
    return true;
}

// Keeps new ids clear of loaded ones: after 7 is noted the next squad gets 8, and noting 3 later
// changes nothing.
void SLSquadManager::noteLoadedId(int id) { nextSquadId = std::max(nextSquadId, id); }

// Starts from an empty set, so it fails while any squad is alive and leaves the old templates in
// place.
bool SLSquadManager::loadTemplates()
{
    if (!reset()) return false;
    unitsNode = slparams::child(params, "Units");
    for (const OIP::IAttribute* row : childrenByName(unitsNode)) {
        auto made = std::make_unique<SLSquadParams>(row);
        // The type and the name are copied out before the move below, after which `made` is empty.
        const std::string type = made->SLType;
        const std::string name = made->name;
        templates[name] = std::move(made);
        // Types stand in the order in which the name-sorted rows first mention them, and the names
        // within a type are sorted as well.
        auto list = std::find_if(typeLists.begin(), typeLists.end(), [&](const auto& entry) { return entry.first == type; });
        if (list == typeLists.end()) list = typeLists.insert(typeLists.end(), {type, {}});
        list->second.push_back(name);
    }
    return true;
}

// A row of the table that has no template yet gets one on demand. Such a latecomer is found by
// name but does not join the type lists, which only loadTemplates fills. The manager owns the
// result, valid until a reset.
SLSquadParams* SLSquadManager::getSquadParams(const std::string& name)
{
    const auto found = templates.find(name);
    if (found != templates.end()) return found->second.get();
    if (const OIP::IAttribute* row = unitsNode ? unitsNode->findChild(name.c_str()) : nullptr)
        return (templates[name] = std::make_unique<SLSquadParams>(row)).get();
    OCC::LogStream::writeLine("ERROR", "Cannot find union params for: name=" + name);
    return nullptr;
}

// The caller owns the squad, which has no units yet. An unknown name uses up no id.
SLSquad* SLSquadManager::createSquad(const std::string& name)
{
    SLSquadParams* params = getSquadParams(name);
    if (!params) return nullptr;
    return new SLSquad(++nextSquadId, params);
}

SLSquadParams* SLSquadManager::chooseTemplate(const std::string& type, const std::string& nation, bool byTechnology)
{
    // A campaign's nation builds the templates of the battles' nation it fields.
    SLPlayersManager* players = SLPlayersManager::getInstance();
    // The text is first taken as a player's name, whose units nation is then used; if no player
    // bears it, it is itself compared with the templates' Nation.
    const SLPlayer* player = players ? players->getPlayerByName(nation) : nullptr;
    const std::string units = player ? player->getUnitsNation() : nation;
    if (!byTechnology) {
        // Without the technology test any template of the type and nation will do, whatever its
        // stage.
        for (const auto& [name, params] : templates)
            if (params->SLType == type && params->Nation == units) return params.get();
        return nullptr;
    }
    // The ages a nation has reached come from its science; without a science (not built yet)
    // the nation has reached none, and nothing is chosen by technology.
    const int limit = player ? SLScienceFace::get().reachedAge(player->getId()) : -1;
    std::map<int, SLSquadParams*> byStage;
    // With a limit of 1, stages 0 and 1 pass and stage 2 does not. The "ballone" table type is
    // left out on this path only. The map holds one template per stage, so a later one of the same
    // stage replaces the earlier.
    for (const auto& [name, params] : templates)
        if (params->SLType == type && params->Nation == units && params->TableType != "ballone" && params->TechStage <= limit)
            byStage[params->TechStage] = params.get();
    return byStage.empty() ? nullptr : byStage.begin()->second;
}

// Goes through createSquad by name, so the ids are counted in one place. Null when nothing fits.
SLSquad* SLSquadManager::createSquadOfType(const std::string& type, const std::string& nation, bool byTechnology)
{
    SLSquadParams* params = chooseTemplate(type, nation, byTechnology);
    return params ? createSquad(params->name) : nullptr;
}

// An unknown type gives null, not an empty list. The pointer leads into the manager's own lists
// and must not be kept across a reset.
const std::vector<std::string>* SLSquadManager::getTemplatesOfType(const std::string& type) const
{
    for (const auto& entry : typeLists)
        if (entry.first == type) return &entry.second;
    return nullptr;
}

// Searches the type lists rather than the templates; a name in none of them gives the empty text.
std::string SLSquadManager::getTypeOfTemplate(const std::string& name) const
{
    for (const auto& entry : typeLists)
        if (std::find(entry.second.begin(), entry.second.end(), name) != entry.second.end()) return entry.first;
    return {};
}

// The result is emptied first, and an empty nation selects the templates of all nations.
int SLSquadManager::getTemplatesOfNation(const std::string& nation, std::vector<SLSquadParams*>& out) const
{
    out.clear();
    for (const auto& [name, params] : templates)
        if (nation.empty() || params->Nation == nation) out.push_back(params.get());
    return int(out.size());
}

// Unlike getTemplatesOfNation, this appends to what `names` already holds, and an empty nation
// matches only templates whose own nation is empty.
void SLSquadManager::getTemplatesOfTypeForNation(const std::string& type, const std::string& nation, std::vector<std::string>& names) const
{
    const std::vector<std::string>* list = getTemplatesOfType(type);
    if (!list) return;
    for (const std::string& name : *list) {
        const auto found = templates.find(name);
        if (found != templates.end() && found->second->Nation == nation) names.push_back(name);
    }
}

// Answers from the template, the player's nation and the technology alone; neither the price nor a
// city's building is looked at here.
bool SLSquadManager::canPlayerBuild(const std::string& name, int playerId)
{
    const SLSquadParams* params = getSquadParams(name);
    if (!params) return false;
    // A template without units has negative totals: building it would pay the player.
    if (params->SquadSize <= 0) {
        // The insertion succeeds only the first time, so repeated questions about the same
        // template log one error until the next reset.
        if (refusedEmpty.insert(name).second)
            OCC::LogStream::writeLine("ERROR", "SLSquadManager::canPlayerBuild: the union \"" + name + "\" has no \"SquadSize\"; nobody may build it");
        return false;
    }
    SLPlayersManager* players = SLPlayersManager::getInstance();
    // -1 stands for the own player. Without a players manager it stays -1, and the look-up below
    // then finds nobody.
    if (playerId == -1 && players) playerId = players->getMyPlayerId();
    const SLPlayer* player = playerById(playerId);
    if (!player) return false;
    if (!player->isMyPlayer() && params->DisabledForAI) return false;
    if (player->getUnitsNation() != params->Nation) return false;
    const std::string technology = params->getNeededTechnology();
    if (technology.empty()) return true;
    // This word is a marker rather than a technology to look up: the template is open only to the
    // own player, and only while the AI is not playing for him. `players` cannot be null here,
    // since the player was found through it.
    if (technology == "ConstructionDisabled") return player->isMyPlayer() && !players->isMyPlayerAIEnabled();
    return SLScienceFace::get().hasTechnology(player->getId(), technology);
}

// Adds the city's conditions to canPlayerBuild, which is asked for the city's owner. The range is
// checked first, before the id is used for any question about the city.
bool SLSquadManager::canBuildInCity(int cityId, const std::string& name)
{
    if (cityId < 0 || cityId >= SLCityFace::get().getCityCount()) return false;
    const SLSquadParams* params = getSquadParams(name);
    if (!params) return false;
    const std::string building = params->getNeededBuilding();
    if (!building.empty() && !SLPoliticsFace::get().cityHasBuilding(cityId, building)) return false;
    return canPlayerBuild(name, SLCityFace::get().getCityOwner(cityId));
}

int SLSquadManager::getBuildableTemplates(int cityId, std::vector<SLSquadParams*>& out)
{
    out.clear();
    const SLPlayer* owner = playerById(SLCityFace::get().getCityOwner(cityId));
    // A city without an owner builds nothing; the list has already been emptied.
    if (!owner) return 0;
    std::vector<SLSquadParams*> ofNation;
    // Narrowing to the owner's nation first spares the building and technology checks for
    // templates that canPlayerBuild would refuse anyway.
    getTemplatesOfNation(owner->getUnitsNation(), ofNation);
    for (SLSquadParams* params : ofNation)
        if (canBuildInCity(cityId, params->name)) out.push_back(params);
    return int(out.size());
}

// Selects by type and nation only; technology and buildings are not asked about. The costs include
// the player's own factors, so two players may get different orders.
void SLSquadManager::getBuildableTypesSortedByCost(std::vector<std::pair<int, std::string>>& out, const SLPlayer& player,
                                                   const std::string& type)
{
    if (const std::vector<std::string>* list = getTemplatesOfType(type))
        for (const std::string& name : *list) {
            const auto found = templates.find(name);
            if (found == templates.end() || found->second->Nation != player.getUnitsNation()) continue;
            out.emplace_back(GetSquadTotalCost(*found->second, &player), name);  // saved costs: summed saturated
        }
    // Sorts the whole vector, including entries the caller had in it before. Equal costs keep
    // their order, which for the names added here is the type list's.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Writes one entry per template under its name, the key by which loadParams finds it again.
bool SLSquadManager::storeParams(const AttrHolder& save) const
{
    if (!save) return false;
    const AttrHolder node = save.getObjectAttribute("SLSquadParams", true);
    for (const auto& [name, params] : templates) params->serializeCosts(node.getObjectAttribute(name, true), false);
    return true;
}

// Must run before any squad is made, because reloading the templates fails while squads exist.
// Starting from the table means that a template the save does not mention keeps its table values.
bool SLSquadManager::loadParams(const AttrHolder& save)
{
    if (!save) return false;
    const AttrHolder node = save.getObjectAttribute("SLSquadParams", false);
    // The node is tested first, so a save without it leaves the present templates untouched.
    if (!node || !loadTemplates()) return false;
    for (const auto& [childName, child] : node) {
        if (!child) continue;
        const auto found = templates.find(childName);
        if (found == templates.end()) continue;  // a template the game no longer has
        const AttrHolder entry = AttrHolder::fromAttribute(child);
        // An attribute that cannot be taken as an entry is passed over, and its template keeps the
        // table values.
        if (entry) found->second->serializeCosts(entry, true);
    }
    return true;
}

// The price is made whole twice, first after the template's CostFactor and again after the
// player's coefficient: 300 at 1.5 gives 450, then at 0.8 gives 360. Merging the two steps could
// shift prices slightly.
int GetSquadIndustryCost(const SLSquadParams& params, const SLPlayer* player)
{
    return SaturatedInt(costCoefficient(player) * float(SaturatedInt(float(params.totalIndustryCost) * params.CostFactor)));
}

int GetSquadScienceCost(const SLSquadParams& params, const SLPlayer* player)
{
    return SaturatedInt(costCoefficient(player) * float(SaturatedInt(float(params.totalScienceCost) * params.CostFactor)));
}

// Stays a fraction, in thousandths of the table's unit: a total of 10000 with neutral factors
// gives 10.
float GetSquadPopulationCost(const SLSquadParams& params, const SLPlayer* player)
{
    return costCoefficient(player) * (float(params.totalPopulationCost) * params.CostFactor) * 0.001f;
}

// Population is left out: only industry and science are summed, and the sum holds at int's ends
// instead of wrapping.
int GetSquadTotalCost(const SLSquadParams& params, const SLPlayer* player)
{
    return SaturatedSum(GetSquadIndustryCost(params, player), GetSquadScienceCost(params, player));
}

// Each field is overwritten even when the result is false; without an element they all become
// empty. Only Name_ID is required.
bool SLUnionInfo::readFromXml(const TiXmlNode* element)
{
    auto read = [element](const char* tag) {
        std::string text = element ? LoadStringFromXml(element, tag, "") : std::string();
        return StringToLower(text);
    };
    Name_ID = read("Name_ID");
    VisibleName = read("VisibleName");
    Nation = read("Nation");
    // Looked up by the lower-cased key, so the string table is asked in that form.
    visibleText = GetString(VisibleName);
    return !Name_ID.empty();
}

// The time factor is a sum of shares: the city's speed, the owner's factor and the script's
// answer. Each shifts it by a part of the table time instead of multiplying the others.
int GetSquadProductionTime(const SLSquadParams& params, int cityId)
{
    SLCityFace& cities = SLCityFace::get();
    float speed = 100.0f;
    // The 100 set beforehand stands if the city supplies no factor, which makes d 1 and keeps the
    // table time.
    cities.getCityFactor(cityId, "ProductionSpeed", speed);
    // More speed means less time: 150 gives 0.5, so 10 days become 5, while 75 gives 1.25.
    float d = 2.0f - 0.01f * speed;
    if (const SLPlayer* owner = playerById(cities.getCityOwner(cityId))) d += owner->getFactors().get(ftSquadsProdTime);
    // A script that fails here is named in the log by the call and changes nothing.
    const ScriptMgr::LuaCallResult hook =
        ScriptMgr::CallLuaGlobal("sl_special_political_get_production_time_dfactor", {cities.getCityScriptObject(cityId)});
    // An answer that is no number adds 0. One of 0.25 on a factor of 1 makes 1.25.
    if (hook.called && hook.ok()) d += float(hook.numberOr(0.0));
    // The fraction is dropped: 10 days at 1.25 are 12.5 and count as 12.
    return int(float(params.ProductionTime) * d);
}
