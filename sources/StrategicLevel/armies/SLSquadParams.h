/** @file SLSquadParams.h Squad templates (the rows of the "Units" table) and the squad manager that owns them. */
#pragma once

#include "core/memory/Singleton.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class AttrHolder;
class SLPlayer;
class SLSquad;
class TiXmlNode;
namespace OIP {
class IAttribute;
}

/**
 * One squad template: a child of the game parameters' "Units" node, the same rows (and type keys)
 * the battles build their squads from. Holds its table node for keys read on demand. The costs and
 * the cost factor change during a campaign and are saved by the manager.
 */
class SLSquadParams {
public:
    explicit SLSquadParams(const OIP::IAttribute* node);
    /**
     * The template of that name, read from the "Units" row of the game parameters (`gameParams`,
     * or the squad manager's tree when null); a name no row has gives a template of the defaults,
     * named so.
     */
    SLSquadParams(const std::string& templateName, const OIP::IAttribute* gameParams);

    void readFromTable();
    /// Stores (load false) or loads the per-unit costs, the production time and the cost factor; loading recomputes the totals.
    void serializeCosts(const AttrHolder& node, bool load);
    std::string getNeededTechnology() const;
    std::string getNeededBuilding() const;
    const OIP::IAttribute* getNode() const { return node; }

    std::string name, baseName, SLType, TableType, IconName, Nation;
    std::wstring visibleName, description;
    int ProductionTime = 0, SquadSize = -1;
    int ScienceCost = 0, totalScienceCost = 0, IndustryCost = 0, totalIndustryCost = 0, PopulationCost = 0, totalPopulationCost = 0;
    float CostFactor = 1.0f, Health = 0.0f, DCombatProbability = 0.0f;
    int DeltaDissent = 0, TechStage = 0;
    bool DisabledForAI = false;

private:
    void computeTotals();
    const OIP::IAttribute* node;
};

/**
 * Owns every squad template, finds them by name, type and nation, answers who may build which,
 * and makes new squads with ids unique since the last reset. Squads keep plain pointers to their
 * templates, so no squad may outlive loadTemplates() or reset().
 */
class SLSquadManager : public OCC::Singleton<SLSquadManager> {
public:
    /// Reads the construction types and the difficulty's unit cost coefficient; the templates wait for loadTemplates().
    explicit SLSquadManager(const OIP::IAttribute* gameParams);
    ~SLSquadManager();

    /// Reads every template anew; refused (false, ERROR) while squads exist, as they point at the templates.
    bool loadTemplates();
    bool reset();
    /// A squad came back from a save with this id: new squads get larger ones.
    void noteLoadedId(int id);
    /// The template, or null with an ERROR naming it.
    SLSquadParams* getSquadParams(const std::string& name);
    /// A new squad without units (the caller owns it), or null for an unknown template.
    SLSquad* createSquad(const std::string& name);
    SLSquadParams* chooseTemplate(const std::string& type, const std::string& nation, bool byTechnology);
    SLSquad* createSquadOfType(const std::string& type, const std::string& nation, bool byTechnology);
    const std::vector<std::string>* getTemplatesOfType(const std::string& type) const;
    std::string getTypeOfTemplate(const std::string& name) const;
    int getTemplatesOfNation(const std::string& nation, std::vector<SLSquadParams*>& out) const;
    int getAllTemplates(std::vector<SLSquadParams*>& out) const { return getTemplatesOfNation({}, out); }
    void getTemplatesOfTypeForNation(const std::string& type, const std::string& nation, std::vector<std::string>& names) const;
    /// Player −1: the local player. "ConstructionDisabled" templates are the human local player's alone;
    /// a template without units is nobody's.
    bool canPlayerBuild(const std::string& name, int playerId = -1);
    bool canBuildInCity(int cityId, const std::string& name);
    int getBuildableTemplates(int cityId, std::vector<SLSquadParams*>& out);
    /// Appends {industry + science cost, name} for the player's nation's templates of the type, then sorts all by cost.
    void getBuildableTypesSortedByCost(std::vector<std::pair<int, std::string>>& out, const SLPlayer& player, const std::string& type);
    const std::vector<std::string>& getConstructionTypes() const { return constructionTypes; }
    float getUnitCostCoefficient() const { return unitCostCoefficient; }
    const OIP::IAttribute* getGameParams() const { return params; }

    bool storeParams(const AttrHolder& save) const;
    bool loadParams(const AttrHolder& save);

private:
    const OIP::IAttribute* params;
    std::map<std::string, std::unique_ptr<SLSquadParams>> templates;
    std::vector<std::pair<std::string, std::vector<std::string>>> typeLists;  ///< in the order the types appeared
    const OIP::IAttribute* unitsNode = nullptr;
    int nextSquadId = -1;
    std::vector<std::string> constructionTypes;
    float unitCostCoefficient = 1.0f;
    std::set<std::string> refusedEmpty;  ///< templates without size already named in the log
};

/**
 * A union described in XML: the "value" of its child elements "Name_ID", "VisibleName" and
 * "Nation", lower-cased, and the string-table text of the visible name.
 */
struct SLUnionInfo {
    std::string Nation, Name_ID, VisibleName;
    std::wstring visibleText;
    /// False when the element names no "Name_ID" (or there is no element).
    bool readFromXml(const TiXmlNode* element);
};

/**
 * The days a city takes to build one squad of the template: ProductionTime × (2 − 0.01 × the
 * city's ProductionSpeed + the owner's ftSquadsProdTime + what "sl_special_political_get_production_time_dfactor"
 * (the city's object) adds), truncated. A city the cities do not know builds at the normal speed
 * (100); a hook that fails adds nothing.
 */
int GetSquadProductionTime(const SLSquadParams& params, int cityId);

/// A squad's price for a player: the player's squad cost factor, and for the local player the difficulty's coefficient.
int GetSquadIndustryCost(const SLSquadParams& params, const SLPlayer* player);
int GetSquadScienceCost(const SLSquadParams& params, const SLPlayer* player);
float GetSquadPopulationCost(const SLSquadParams& params, const SLPlayer* player);
int GetSquadTotalCost(const SLSquadParams& params, const SLPlayer* player);
