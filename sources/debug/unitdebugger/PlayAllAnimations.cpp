/** @file PlayAllAnimations.cpp The play-all-animations command and its list step. */
#include "debug/unitdebugger/PlayAllAnimations.h"

#include "engine/factory/EnumTables.h"
#include "gui/game/ElementRef.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/PlayAnimation.h"
#include "units/graphics/TLSkinnedUnit.h"

#include <utility>

namespace UnitDebuggerCommands {

namespace {

constexpr const char* kAnimationsList = "AnimationsList";

/// The step that puts the unit into a posture: the unit's own setter, on the unit that owns the queue.
AbstractCommand* postureStep(TLSkinnedUnit* unit, int state)
{
    return new CmdCallFunctionGeneral1<TLSkinnedUnit, void, int>(&TLSkinnedUnit::setUnitState, unit, state);
}

}  // namespace

AICPlayAllAnimations::AICPlayAllAnimations(const std::vector<AnimationEntry>& entries, int repeatCount)
    : m_entries(entries), m_repeatCount(repeatCount)
{
}

int AICPlayAllAnimations::onEvent(int event)
{
    if (event != CmdEventStarted) return CmdResultRunning;
    AbstractCmdQueue* steps = getQueue(true);
    TLSkinnedUnit* unit = getTypedUnit();
    if (!steps) return CmdResultRunning;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const AnimationEntry& entry = m_entries[i];
        // Line i of the list and entry i were filled together: the selected line names what plays.
        steps->addCommand(postureStep(unit, entry.state));
        steps->addCommand(new CmdSelectListLine(kAnimationsList, CmdSelectListLine::Select, int(i)));
        steps->addCommand(new CmdSelectListLine(kAnimationsList, CmdSelectListLine::Scroll, int(i)));
        for (int r = 0; r < m_repeatCount; ++r) steps->addCommand(new AICPlayAnimation(entry.type, false, entry.variant, false));
    }
    steps->addCommand(postureStep(unit, UnitState::STAND));
    return CmdResultRunning;
}

CmdSelectListLine::CmdSelectListLine(std::string listName, Action action, int line)
    : m_listName(std::move(listName)), m_action(action), m_line(line)
{
}

int CmdSelectListLine::update()
{
    if (auto* list = gui_elements::findGameElement<gui_elements::CListBoxGuiElement>(m_listName)) {
        if (m_action == Select)
            list->selectItem(m_line);
        else
            list->ensureItemVisible(m_line);
    }
    return 1;
}

}  // namespace UnitDebuggerCommands
