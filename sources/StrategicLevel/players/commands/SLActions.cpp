/** @file SLActions.cpp The list of action groups: running, searching, saving and loading it. */
#include "StrategicLevel/players/commands/SLActions.h"

#include "StrategicLevel/players/commands/SLPersonCommands.h"
#include "core/diag/LogStream.h"

#include <string>

void SLAction::store(const AttrHolder& node) const
{
    slcmd::setBool(node, "IsDone", IsDone);
    slcmd::setBool(node, "IsActivated", IsActivated);
    // SLAction::load does not read the name back; SLActions::load needs it earlier, to make the
    // object.
    slcmd::setString(node, "Name", getName());
}

bool SLAction::load(const AttrHolder& node)
{
    IsDone = slcmd::readBool(node, "IsDone", false);
    IsActivated = slcmd::readBool(node, "IsActivated", false);
    return true;
}

void SLActions::addAction(SLAction* action)
{
    if (!action) return;
    // An action that lands at the front must be activated, which pushFront does.
    if (m_groups.empty()) return pushFront(action);
    m_groups.push_back({action});
}

void SLActions::pushFront(SLAction* action)
{
    if (!action) return;
    // The group that was in front keeps its state and goes on once this one is finished.
    m_groups.push_front({action});
    action->activate();
}

void SLActions::update()
{
    if (m_groups.empty()) return;
    std::list<SLAction*>& front = m_groups.front();
    for (auto it = front.begin(); it != front.end();) {
        // Only the returned value decides; IsDone is not consulted here.
        if ((*it)->update()) {
            delete *it;
            it = front.erase(it);
        } else {
            ++it;
        }
    }
    // With groups {A, B} and {C}, C waits until both A and B are done. A group that was empty from
    // the start is dropped here too, at the cost of one update.
    if (front.empty()) m_groups.pop_front();
}

SLAction* SLActions::findAction(const std::string& name) const
{
    for (const std::list<SLAction*>& group : m_groups)
        if (!group.empty() && group.front()->getName() == name) return group.front();
    // With a group {A, B}, B is found only once A has finished and gone. The list still owns what
    // it returns, and a later update may delete it.
    return nullptr;
}

void SLActions::clear()
{
    for (std::list<SLAction*>& group : m_groups)
        for (SLAction* action : group) delete action;
    m_groups.clear();
}

void SLActions::store(const AttrHolder& node) const
{
    const AttrHolder list = node.getObjectAttribute("SLActions", true);
    // Counts written groups only, so the names have no gaps: {A}, {} and {B} are saved as "0" and
    // "1", the run of names that load asks for.
    int written = 0;
    for (const std::list<SLAction*>& group : m_groups) {
        if (group.empty()) continue;
        const AttrHolder saved = list.getObjectAttribute(std::to_string(written++), true);
        int index = 0;
        for (const SLAction* action : group) action->store(saved.getObjectAttribute(std::to_string(index++), true));
    }
}

bool SLActions::load(const AttrHolder& node)
{
    // Comes before the node is checked, so a false result leaves the list empty.
    clear();
    const AttrHolder list = node ? node.getObjectAttribute("SLActions", false) : AttrHolder();
    if (!list) return false;
    const int groups = list.getAttributeCount();
    for (int i = 0; i < groups; ++i) {
        const AttrHolder saved = list.getObjectAttribute(std::to_string(i), false);
        if (!saved) continue;
        // Added before its actions are made; if none can be, it stays empty until an update drops
        // it.
        m_groups.emplace_back();
        const int count = saved.getAttributeCount();
        for (int j = 0; j < count; ++j) {
            const AttrHolder entry = saved.getObjectAttribute(std::to_string(j), false);
            if (!entry) continue;
            const std::string name = slcmd::readString(entry, "Name", "");
            if (name.empty()) continue;
            SLAction* action = ObjectFactory<SLAction>::createObject(name);
            if (!action) continue;
            // A failed load is only logged: the action still joins its group.
            if (!action->load(entry)) OCC::LogStream::writeLine("ERROR", "SLActions::load() : action loading failed!!!");
            // Loaded actions are not activated again; IsActivated comes from the save.
            m_groups.back().push_back(action);
        }
    }
    return true;
}
