/** @file SLBuildings.h The buildings standing in one city and the rules of the buildings table. */
#pragma once

#include <string>
#include <vector>

class AttrHolder;
class SLCity;
namespace OIP {
class IAttribute;
}

/**
 * What stands in a city (its built list, in the order things were added; a key may occur twice)
 * and what the "StrategicCityBuildings" table says of each building: its costs ("industry",
 * "science"), its build time in weeks ("buildTime", one when absent), what it needs first
 * ("needToBuild", words separated by blanks), who depends on it ("discoverForBuild"), and the Lua
 * texts run when it is added ("Bonus") or taken away ("OnRemoveBonus"), with the placeholders
 * %city% and those of its "Params".
 *
 * A key the table does not have costs nothing, takes no time and may not be ordered; added
 * directly it still stands and runs no script. The local player's building time follows the
 * difficulty ("DifficultyCoef.BuildingTime.<difficulty>", read once, 1 when absent).
 *
 * Owns: the built list. Not owned: the city (it lives as long as the city) and the table.
 */
class SLBuildings {
public:
    /// `gameParams`: the game parameter tree ("StrategicCityBuildings", "DifficultyCoef").
    SLBuildings(SLCity& city, const OIP::IAttribute* gameParams);

    bool isBuilt(const std::string& key) const;
    const std::vector<std::string>& getBuilt() const { return m_built; }
    /// The table's entry of the building; null when it has none.
    const OIP::IAttribute* getBuildingParams(const std::string& key) const;
    /// The building's "industry" and "science"; nothing written without an entry.
    void getBuildingCost(const std::string& key, float& industry, float& science) const;
    /// Days: weeks × 7 × (1 + the owner's building-time factor + the political hook's), × the difficulty's for the local player; truncated.
    int getBuildTime(const std::string& key) const;
    /// The owner's buildings item holds both costs.
    bool canAfford(const std::string& key) const;
    /// Appends the words of the entry's "needToBuild".
    void getPrerequisites(const std::string& key, std::vector<std::string>& out) const;
    bool prerequisitesBuilt(const std::string& key) const;
    /// A political house only for the owner's current system; anything else unless the city's start entry disables it.
    bool canBuild(const std::string& key) const;

    /**
     * Adds the building (even a second time), runs its "Bonus" and, with `notify`, tells the
     * player: a new capital to everyone, any other building to the local player of a city that is
     * set up. One AI log line.
     */
    void addBuilding(const std::string& key, bool notify);
    /// Takes the first of that key away and runs its "OnRemoveBonus"; a key not built changes nothing.
    void removeBuilding(const std::string& key);

    /// Adds "Buildings" with one text per building (nothing for none).
    void store(const AttrHolder& parent) const;
    /// Replaces the list with the saved one (empty without "Buildings").
    bool load(const AttrHolder& parent);

private:
    void runScript(const char* scriptKey, const std::string& key) const;
    void professionHooks(const std::string& key, const char* hook) const;
    void tellBuilt(const std::string& key) const;

    SLCity& m_city;
    const OIP::IAttribute* m_table;
    float m_timeFactor = 1.0f;
    std::vector<std::string> m_built;
};
