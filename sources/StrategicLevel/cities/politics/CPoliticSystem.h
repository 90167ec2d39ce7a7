/** @file CPoliticSystem.h The political systems, the table of how each regards the others, and a player's current system. */
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class AttrHolder;
class SLCityWorld;
class TiXmlElement;

namespace politics {
/// The political systems; saves, scripts and start data use these numbers: never renumber.
enum System { kNoSystem = 0, kCommunism, kFascism, kMonarchism, kOligarchism, kAnarchism, kSocialism, kDemocracy };
constexpr int kSystemCount = 7;
/// The blocs, relative to a reference system.
enum Faction { kConformists = 0, kOpportunists = 1, kDissidents = 2 };
}  // namespace politics

/**
 * How each political system regards the supporters of every other: a count × count table whose
 * cell (A, B) is the bloc (Conformists, Opportunists, Dissidents) that B's supporters form under A.
 * A pair the data does not name counts as Conformists; the diagonal is never read.
 *
 * Read from "Data/xmlfiles/PoliticalRelations.xml": All / PoliticalRelations / PoliticalSystem
 * elements, each with the values "PoliticalSystem" (its name), "Conformists", "Opportunists" and
 * "Dissidents" (";"-separated system names, applied in that order, so a later list wins). One
 * table serves every player of a game; its owner is the politics manager.
 */
class PoliticalRelations {
public:
    static constexpr const char* kFile = "Data/xmlfiles/PoliticalRelations.xml";

    /// Reads the file; false (the table stays empty) when it cannot be read or lacks its nodes, each logged.
    bool loadFile(const std::string& path);
    /// The same from the file's "All" element (null: the file had none).
    bool load(const TiXmlElement* all, const std::string& path);
    bool empty() const { return m_cells.empty(); }
    /// The bloc of `column`'s supporters under `row`; −1 for an empty table or an id outside 1..count.
    int cell(int row, int column) const;
    /// Adds every system N ≠ `system` whose cell (system, N) is `faction`; nothing for an empty table.
    void collectBloc(int system, int faction, std::set<int>& out) const;

private:
    std::vector<int> m_cells;
};

/**
 * A player's politics: its current system, the three blocs that system sees among the others,
 * and the hiring-cost factors of persons by their political type.
 *
 * A switch (setCurrentPolitics) calls the old system's bonus hook "sl_set_political_bonus_<Name>"
 * with false and the new one's with true (only for a started player), changes the relations of
 * the player with every other nation (+20 when that nation counts the new system among its
 * Conformists, its own system included, else −10), tells the city build panel and, for the local
 * player, the left panel, announces the change with "IDS_MSG_OnSetPoliticSystem" (not for the
 * Rebel player, and not while a save is loaded) and writes a "setCurrentPolitics" log line.
 *
 * Saved as "CPoliticSystem" under the player's node ("CurrentPolitics", "PersonCostFactorMap").
 * Borrows the relations table, which outlives it. Main thread only.
 */
class CPoliticSystem {
public:
    /// The player's politics under `initial`; with an empty table the player keeps no system (0).
    CPoliticSystem(SLCityWorld& world, int playerId, const PoliticalRelations& relations, int initial);

    /// "Communism" … "Democracy"; "NeutralFaction" for 0 and any id outside the table.
    static std::string getSystemName(int id);
    /// The id of an exact system name; 0 for anything else.
    static int getSystemId(const std::string& name);
    /// 0 "Conformists", 1 "Opportunists", 2 for any other text.
    static int getFactionId(const std::string& name);
    /// "Conformists", "Opportunists", "Dissidents" for 0..2; "" otherwise.
    static std::string getFactionKeyName(int faction);
    /// The display name: the text of "IDS_" + the system's name.
    static std::wstring getLocalizedName(int id);

    int getPlayerId() const { return m_playerId; }
    int getCurrent() const { return m_current; }
    const PoliticalRelations& getRelations() const { return m_relations; }
    /// The set of a bloc (0..2) under the current system; null for any other value.
    const std::set<int>* getFactionSystems(int faction) const;
    /// The current system itself counts as Conformist.
    bool isInFaction(int faction, int system) const;

    /// Switches the system; 0, an id outside the table and the current system change nothing.
    void setCurrentPolitics(int system, bool notify);
    /// The current system's bonus hook with true (the player's start).
    void applyCurrentBonus();

    float getPersonCostFactor(int system) const;
    void setPersonCostFactor(int system, float factor);
    /// The mean dissent of the player's cities (0 without cities).
    float getAverageCityDissent() const;

    /// The player holds this object from now on: its switches are announced.
    void attach() { m_attached = true; }

    void store(const AttrHolder& playerNode) const;
    /// False without "CPoliticSystem"; the saved system is taken without announcing it and without its hooks.
    bool load(const AttrHolder& playerNode);

private:
    bool isStarted() const;
    void callBonusHook(int system, bool taking) const;
    void changeRelations();
    void writeLogLine() const;

    SLCityWorld& m_world;
    int m_playerId;
    const PoliticalRelations& m_relations;
    int m_current = 0;
    std::set<int> m_blocs[3];
    std::map<int, float> m_personCostFactors;
    bool m_attached = false;
    bool m_loading = false;
};
