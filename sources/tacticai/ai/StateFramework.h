/** @file StateFramework.h Objects that carry named states: the skeleton an AI state machine is built on. */
#pragma once

#include "core/attr/Attr.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace State {

/** An abstract state. Nothing derives from it yet; a state machine gives the two operations their meaning. */
class BaseState {
public:
    BaseState() = default;
    virtual ~BaseState() = default;
    /// The state begins.
    virtual void enter() = 0;
    /// The state ends.
    virtual void leave() = 0;
};

}  // namespace State

/** An object with a name of its own: "u" and the next value of the process-wide counter in base 36. */
class StatebleObject {
public:
    StatebleObject();
    virtual ~StatebleObject() = default;
    const std::string& getName() const { return m_name; }

private:
    std::string m_name;
};

/**
 * Holds ids, a table by name and the root attribute "RootStates" that states will hang under.
 * Owns: its set and table, and one reference to the root attribute (which outlives the container
 * while another holder references it).
 */
class StatebleObjectContainer {
public:
    StatebleObjectContainer();
    virtual ~StatebleObjectContainer();

    /// Inserts the id (a second insertion changes nothing).
    void addId(int id);
    const std::set<int>& getIds() const { return m_ids; }
    const std::map<std::string, uint64_t>& getByName() const { return m_byName; }
    const Attr::AttributePtr& getRootStates() const { return m_rootStates; }

private:
    std::set<int> m_ids;
    std::map<std::string, uint64_t> m_byName;
    Attr::AttributePtr m_rootStates;
};
