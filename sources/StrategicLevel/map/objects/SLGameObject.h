/** @file SLGameObject.h The bases of the strategic map's objects: skills influences, army holder and info panel. */
#pragma once

#include "core/attr/Attr.h"
#include "engine/script/LuaObject.h"

#include <string>
#include <vector>

class AbstractCommand;
class SLFishInfoPanel;

/**
 * One influence that a skill or a script put on an object (a spy's influence on a city, a bonus on
 * a person), identified by its name and two integer keys; the second key is −1 where none was given.
 * Its parameters are a Lua table in the script manager's state (nil while no script manager runs).
 */
struct SLSkillInfluence {
    std::string name;
    int firstKey = -1;
    int secondKey = -1;
    LuaPlus::LuaObject params;
};

/**
 * The skills influences of a person or a city: an ordered list, unique by (name, first key, second
 * key), that survives saves. A name holding "_" is refused (WARNING), since the saved id joins the
 * three parts with "_" and could not be read back.
 *
 * Lifecycle: lives as long as its object. Owns: the records (their tables are released with them).
 */
class SLGameObject {
public:
    SLGameObject() = default;
    virtual ~SLGameObject() = default;
    SLGameObject(const SLGameObject&) = delete;
    SLGameObject& operator=(const SLGameObject&) = delete;

    /// add: appends a record with a new empty table unless the triple exists; !add: removes it (order kept).
    void addSkillInfluence(const std::string& name, int firstKey, int secondKey, bool add);
    bool hasSkillInfluence(const std::string& name, int firstKey, int secondKey) const;
    /// Any record of that name, whatever its keys.
    bool hasSkillInfluence(const std::string& name) const;
    SLSkillInfluence* findSkillInfluence(const std::string& name, int firstKey, int secondKey);
    /// The record's table (the same Lua table); a new table that belongs to no record when there is none.
    LuaPlus::LuaObject getSkillInfluenceParams(const std::string& name, int firstKey, int secondKey);
    /// Replaces the record's table; nothing without such a record.
    void setSkillInfluenceParams(const std::string& name, int firstKey, int secondKey, const LuaPlus::LuaObject& table);
    const std::vector<SLSkillInfluence>& getSkillInfluences() const { return m_influences; }

    /// "SkillsInfluences" with one child per record ("0", "1", ...: "Id" = name_first_second, "Params"); none when empty.
    virtual void store(const AttrHolder& node) const;
    /// Reads what store wrote; children whose names are not indices below the count are skipped. Always true.
    virtual bool load(const AttrHolder& node);
    /// The object's first timer of that name and player (−1: any player); null in the base.
    virtual AbstractCommand* findTimer(const std::string& name, int playerId) const;

private:
    std::vector<SLSkillInfluence> m_influences;
};

/**
 * What every object that can hold an army shares: the display name and the token info panel (the
 * panel belongs to the info panel manager; the object asks the manager to drop it when it dies).
 * The army itself joins this base with the armies.
 */
class SLMilitaryObject {
public:
    SLMilitaryObject() = default;
    virtual ~SLMilitaryObject();
    SLMilitaryObject(const SLMilitaryObject&) = delete;
    SLMilitaryObject& operator=(const SLMilitaryObject&) = delete;

    /// The object's display name; empty in the base.
    virtual std::wstring getName() const { return {}; }
    SLFishInfoPanel* getInfoPanel() const { return m_infoPanel; }
    void setInfoPanel(SLFishInfoPanel* panel) { m_infoPanel = panel; }

private:
    SLFishInfoPanel* m_infoPanel = nullptr;
};
