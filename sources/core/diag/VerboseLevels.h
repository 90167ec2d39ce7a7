/** @file VerboseLevels.h How much debug output each game object writes: per-class registries and the debug manager. */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/diag/VerboseObject.h"

struct lua_State;


/**
 * The verbose levels of one class: levels of single objects, of names, a
 * default for the class, and the class's own filter where it has one.
 * Levels are 0 (quiet), 1 or 2; scripts set them through "<Class>_..."
 * functions. A level stays stored for an address after its object is gone.
 *
 * The class itself lives in a later library: it binds its run-time type test
 * and the facts the rules read (a name, a type) when it arrives. Until then
 * the registry keeps what scripts set and matches no object.
 */
class VerboseRegistry {
public:
    /// How the registry turns its levels into an object's level.
    enum class Rule {
        DefaultOrObject,  ///< the larger of the default (at least 0) and the object's level
        ObjectOnly,       ///< the object's level; the default is not used
        ManUnit,          ///< the object's level, at least 1 for the filtered unit type
        BaseUnit,         ///< the larger of the object's level and its name's level
        NameFragments,    ///< DefaultOrObject, at least 1 when a listed fragment is in the name
        AreaTypes,        ///< DefaultOrObject, at least 1 for a named area or a listed type name
    };

    /// What a class tells the registry about its objects.
    struct Binding {
        std::function<bool(const VerboseObject&)> isInstance;      ///< run-time type test
        std::function<std::string(const VerboseObject&)> nameOf;   ///< for name levels and fragments
        std::function<int(const VerboseObject&)> typeOf;           ///< unit type (man units)
        std::function<std::string(const VerboseObject&)> typeNameOf;  ///< area type name
    };

    /// Unit type value that switches the man-unit filter off.
    static constexpr int NO_UNIT_TYPE = 4;

    VerboseRegistry(std::string className, Rule rule);

    const std::string& className() const { return m_className; }
    Rule rule() const { return m_rule; }

    int objectLevel(const VerboseObject* object) const;  ///< 0 when none stored
    int nameLevel(const std::string& name) const;        ///< 0 when none stored
    int defaultLevel() const { return m_defaultLevel; }

    /// Levels of 3 and above are ignored.
    void setObjectLevel(const VerboseObject* object, int level);
    void setNameLevel(const std::string& name, int level);
    void setDefaultLevel(int level);

    // Class filters.
    void setUnitTypeFilter(int type);  ///< types above 4 are ignored; 4 switches it off
    int unitTypeFilter() const { return m_unitType; }
    void setNameFragment(const std::string& fragment, bool on);  ///< on appends, off removes every copy
    const std::vector<std::string>& nameFragments() const { return m_fragments; }
    void setTypeNamePassable(const std::string& typeName, bool on);
    bool typeNamePassable(const std::string& typeName) const { return m_typeNames.count(typeName) != 0; }

    void bind(Binding binding) { m_binding = std::move(binding); }
    bool bound() const { return static_cast<bool>(m_binding.isInstance); }
    /// True when the object is of this class (false while the class has not bound).
    bool matches(const VerboseObject& object) const;
    /// The object's level by this registry's rule; only for matching objects.
    int levelFor(const VerboseObject& object) const;

private:
    std::string m_className;
    Rule m_rule;
    std::map<const VerboseObject*, int> m_objectLevels;
    std::map<std::string, int> m_nameLevels;
    int m_defaultLevel = 0;
    int m_unitType = NO_UNIT_TYPE;
    std::vector<std::string> m_fragments;
    std::set<std::string> m_typeNames;
    Binding m_binding;
};

/**
 * The process-wide debug settings: a base verbose level and the fifteen
 * class registries, all made on first use.
 *
 * Look-ups by id and name that the script functions need (squads and units
 * by id, units by name, command queues by name) come from libraries above
 * this one; they install them with setLookups() when they arrive.
 */
class DebugManager {
public:
    struct Lookups {
        std::function<const VerboseObject*(int)> squadById;
        std::function<const VerboseObject*(int)> unitById;
        std::function<const VerboseObject*(const std::string&)> unitByName;
        std::function<const VerboseObject*(const std::string&)> queueByName;
    };

    static DebugManager& getInstance();

    /// Every object starts from this level (0 at creation).
    int baseLevel = 0;

    /// The highest level any registry of the object's classes gives it; the
    /// base level for an object of none of them (or a null one).
    int verboseLevel(const VerboseObject* object) const;
    template <class T> int verboseLevel(const T* object) const
    {
        return verboseLevel(dynamic_cast<const VerboseObject*>(object));
    }

    /// The registry of a class ("TLBaseUnit", ...), or null for another name.
    VerboseRegistry* registry(const std::string& className);
    const std::vector<std::unique_ptr<VerboseRegistry>>& registries() const { return m_registries; }

    void setLookups(Lookups lookups) { m_lookups = std::move(lookups); }
    const Lookups& lookups() const { return m_lookups; }

    /// Registers every "<Class>_setVerboseLevel", "<Class>_setDefaultVerboseLevel"
    /// and class-specific function in the script state.
    void registerScriptFunctions(lua_State* L);

private:
    DebugManager();
    std::vector<std::unique_ptr<VerboseRegistry>> m_registries;
    Lookups m_lookups;
};

/**
 * Binds the registry of the class to T's run-time type test and the binding's other facts (a
 * class calls it once, from its constructor, so its objects report the levels scripts set).
 * False for a class that has no registry.
 */
template <class T> bool bindVerboseClass(const char* className, VerboseRegistry::Binding binding = {})
{
    VerboseRegistry* registry = DebugManager::getInstance().registry(className);
    if (!registry) return false;
    binding.isInstance = [](const VerboseObject& o) { return dynamic_cast<const T*>(&o) != nullptr; };
    registry->bind(std::move(binding));
    return true;
}

/// Raises the debug manager's base level to 1 for the life of a scope.
class DebugLevelRaise {
public:
    DebugLevelRaise();
    ~DebugLevelRaise();
    DebugLevelRaise(const DebugLevelRaise&) = delete;
    DebugLevelRaise& operator=(const DebugLevelRaise&) = delete;

private:
    int m_saved;
};
