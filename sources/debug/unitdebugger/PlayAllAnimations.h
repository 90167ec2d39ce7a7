/** @file PlayAllAnimations.h The unit debugger's command that plays every animation of its list in turn. */
#pragma once

#include "units/commands/AICommand.h"

#include <string>
#include <vector>

class TLSkinnedUnit;

/// One animation of the unit debugger's animations list: a posture, an animation kind, a variant.
struct AnimationEntry {
    int state = 0;    ///< "UnitState" value
    int type = 0;     ///< "AnimationType" value
    int variant = 0;
    bool operator==(const AnimationEntry& o) const { return state == o.state && type == o.type && variant == o.variant; }
};

namespace UnitDebuggerCommands {

/**
 * Put into the created unit's main queue, it expands when it starts into one step sequence in
 * its own sub-queue: for each entry, set the unit's posture, select and scroll to the entry's
 * line of the list "AnimationsList", play the animation (repeat count times, each to its end);
 * last, the posture "STAND" again. It finishes when the sub-queue has run empty.
 *
 * The entries are copied when the command is made (the debugger's list may change or go while
 * the command waits in the queue), and the list is found by name when each of its steps runs,
 * so a list that is gone by then is simply not touched.
 *
 * Owns: its copy of the entries and, through its sub-queue, its steps.
 */
class AICPlayAllAnimations : public AIUnitCommand<TLSkinnedUnit> {
public:
    AICPlayAllAnimations(const std::vector<AnimationEntry>& entries, int repeatCount);
    const char* getType() const override { return "AICPlayAllAnimations"; }
    int onEvent(int event) override;

    const std::vector<AnimationEntry>& getEntries() const { return m_entries; }
    int getRepeatCount() const { return m_repeatCount; }

private:
    std::vector<AnimationEntry> m_entries;
    int m_repeatCount;
};

/**
 * A step that selects (or scrolls to) one line of the list box of a name, found when the step
 * runs; it finishes at once. Reports the type name of the engine's one-call steps.
 */
class CmdSelectListLine : public AICommand {
public:
    enum Action { Select, Scroll };
    CmdSelectListLine(std::string listName, Action action, int line);
    const char* getType() const override { return "CmdCallFunctionGeneral1"; }
    int update() override;

    Action getAction() const { return m_action; }
    int getLine() const { return m_line; }

private:
    std::string m_listName;
    Action m_action;
    int m_line;
};

}  // namespace UnitDebuggerCommands
