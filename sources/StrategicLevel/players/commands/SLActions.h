/** @file SLActions.h A light list of actions in groups: the actions of a group run side by side, the groups one after the other. */
#pragma once

#include "core/attr/Attr.h"
#include "engine/factory/ObjectFactory.h"

#include <deque>
#include <list>
#include <string>

/**
 * One action of an SLActions list: activated when it is put at the front, updated until it
 * reports done, saved with its class name ("Name") so that a load can make it again through
 * ObjectFactory<SLAction>. Concrete actions register themselves under the name getName returns.
 */
class SLAction {
public:
    virtual ~SLAction() = default;
    virtual void activate() { IsActivated = true; }
    /// One step; true when the action is finished.
    virtual bool update() = 0;
    /// The class name, the action's key in ObjectFactory<SLAction>.
    virtual std::string getName() const = 0;
    /// Writes "IsDone", "IsActivated" and "Name" into the node; derived actions add their own values.
    virtual void store(const AttrHolder& node) const;
    /// Reads "IsDone" and "IsActivated" (absent: false); true.
    virtual bool load(const AttrHolder& node);

    bool IsDone = false;
    bool IsActivated = false;
};

OBJECT_FACTORY_BASE_NAME(SLAction, "class SLAction");

/**
 * Groups of actions, front first. Only the front group runs: each update steps every action of it
 * and deletes those that are done; an emptied group goes, and the next one runs from the next
 * update. An owner (a person, a quest, a script host) keeps one and steps it as it needs.
 *
 * Saves: "SLActions" with one child per non-empty group ("0", "1", ...), each with one child per
 * action ("0", "1", ...). Owns: its actions.
 */
class SLActions {
public:
    SLActions() = default;
    ~SLActions() { clear(); }
    SLActions(const SLActions&) = delete;
    SLActions& operator=(const SLActions&) = delete;

    /// A new group at the back (at the front, activated, when the list is empty); null does nothing.
    void addAction(SLAction* action);
    /// A new group at the front, and the action is activated; null does nothing.
    void pushFront(SLAction* action);
    void update();
    /// The first action of the first group whose first action has that name; null for none.
    SLAction* findAction(const std::string& name) const;
    void clear();
    bool isEmpty() const { return m_groups.empty(); }
    size_t getGroupCount() const { return m_groups.size(); }
    const std::list<SLAction*>& getGroup(size_t index) const { return m_groups[index]; }

    void store(const AttrHolder& node) const;
    /// Clears, then makes the saved actions again; false without "SLActions". Unknown names and failed loads are logged and skipped.
    bool load(const AttrHolder& node);

private:
    std::deque<std::list<SLAction*>> m_groups;
};
