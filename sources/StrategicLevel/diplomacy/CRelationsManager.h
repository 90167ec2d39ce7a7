/** @file CRelationsManager.h What every strategic player thinks of every other: relation types, values, levels, their log, Lua globals and save. */
#pragma once

#include "StrategicLevel/map/faces/RelationsFace.h"
#include "core/attr/Attr.h"
#include "core/maths/Colour.h"
#include "core/memory/Singleton.h"

#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}

/// "Allies" 2, "Opponents" 1, "Protectorate" 3, anything else (exact, case-sensitive) 0.
int RelationTypeFromName(const std::string& name);
/// 1, 2, 3 as "Opponents", "Allies", "Protectorate"; any other value "Neutral".
const char* RelationTypeToName(int type);

/**
 * One record per ordered pair of players (A towards B need not equal B towards A): the relation
 * type, the type before its last change, a value (not clamped) and a counter of the days since the
 * type was last set (0 at the change, one less each day: read negated it is the days elapsed).
 *
 * Rows come in the order players were added and are searched by id; the first match wins. The
 * levels ("Hate", "Friendship" …) are named ranges of the value from `sl_diplomacyRelationLevels`,
 * read once at construction. Every change of a record writes one strategic log line; a war the
 * local player declares plays "DeclareWar"; type and value changes ask the zone borders and the
 * mini-map to repaint. The players "Neutral" and "Rebel" are special: relations with "Neutral" are
 * always Neutral, and both are left out of relation lists.
 *
 * The host makes it before the players manager, which registers every player and hands over the
 * start tables, and calls dailyUpdate once a day and save/load with the session's node. While it
 * lives it is the relations face of the lower libraries. Lua: the eight sl_ relation globals.
 *
 * Owns: its rows and levels. Main thread only.
 */
class CRelationsManager : public OCC::Singleton<CRelationsManager>, public SLRelationsFace {
public:
    struct Relation {
        int Type = Neutral;
        int PrevType = Neutral;
        float Value = 0.0f;
        int ChangingTime = 0;
    };
    struct RelationLevel {
        std::string name;
        int min = 0;
        int max = 0;
    };

    CRelationsManager();
    ~CRelationsManager() override;
    CRelationsManager(const CRelationsManager&) = delete;
    CRelationsManager& operator=(const CRelationsManager&) = delete;

    // SLRelationsFace
    void registerPlayer(int playerId) override { addPlayer(playerId, Neutral); }
    void readInitialRelations(const OIP::IAttribute* relations, const OIP::IAttribute* notFormalRelations) override
    {
        initFromTables(relations, notFormalRelations);
    }
    /// −1 when either player is unknown.
    int getRelationType(int a, int b) const override;
    std::vector<int> getPlayersWithRelation(int player, int type) const override;
    void addRelationValueWithAll(int playerId, float value) override;

    /// A row and the crossing entries for the id (nothing when it has a row).
    void addPlayer(int id, int initialType);
    void removePlayer(int id);
    /// A's record towards B; null when either is unknown. Valid until the next addPlayer or removePlayer.
    Relation* getRelation(int a, int b);
    const Relation* getRelation(int a, int b) const;

    /// One direction; A = B makes the record Allies. Notifies the map even when the record is missing.
    void setRelationType(int a, int b, int type, float delta);
    void setRelationValue(int a, int b, float value);
    void addRelationValue(int a, int b, float delta);
    /// Both directions; the type is Neutral whatever was asked when either player is "Neutral".
    void setMutualRelationType(int a, int b, int type, float delta);
    void setMutualRelationValue(int a, int b, float value);
    void addMutualRelationValue(int a, int b, float delta);
    /// Both directions by the level's minimum (or maximum); nothing for an unknown level.
    void addMutualRelationValueByLevel(int a, int b, const std::string& level, bool useMinimum);
    /// Appends the living players other than "Neutral" and "Rebel" that stand in relation `type` to A.
    void getPlayersWithRelation(int a, int type, std::vector<int>& out, const std::vector<int>* exclusions) const;

    /// How A sees B on the map; the "other" colour for unknown players too.
    Colour getRelationColor(int a, int b) const;
    const RelationLevel* findRelationLevel(const std::string& name) const;
    /// Outputs untouched for an unknown level.
    void getRelationLevelRange(const std::string& name, float& min, float& max) const;
    /// The first level with min ≤ value ≤ max; empty when none.
    std::string getRelationLevelName(float value) const;
    const std::vector<RelationLevel>& getLevels() const { return m_levels; }
    /// "<name> <type>, " for each other player of A's row.
    std::string describeRelations(int a) const;

    /// The start relations: types one direction each, then values; without the values table the manager stays not initialised.
    void initFromTables(const OIP::IAttribute* types, const OIP::IAttribute* values);
    bool isInitialised() const { return m_initialised; }

    /// One day passed: every record's ChangingTime one less.
    void dailyUpdate();

    /// "CRelationsManager" under parent: "<A id>"/"<B id>" with Type, PrevType, ChangingTime, Value.
    void save(const AttrHolder& parent) const;
    /// False without "CRelationsManager"; pairs without a record are skipped with a WARNING.
    bool load(const AttrHolder& parent);

private:
    struct Entry {
        int other;
        Relation relation;
    };
    struct PlayerRelations {
        int id;
        std::vector<Entry> entries;
    };

    PlayerRelations* findRow(int id);
    const PlayerRelations* findRow(int id) const;
    void logChange(int a, int b, const Relation& before, const Relation& after) const;
    void notifyChanged() const;
    void parseLevels();
    void registerLuaGlobals();
    void removeLuaGlobals();

    std::vector<PlayerRelations> m_rows;
    std::vector<RelationLevel> m_levels;
    bool m_initialised = false;
    bool m_globalsRegistered = false;
};

/// The player's name key; empty for an id that names none. Shared by the diplomacy's log lines.
std::string DiplomacyPlayerKey(int id);
/// Whether the id names the "Neutral" or the "Rebel" player.
bool IsSpecialPlayer(int id);
