/** @file SLDailyProcesses.cpp Stepping, removal and loading of the day-process blocks, and the day timer. */
#include "StrategicLevel/players/days/SLDailyProcesses.h"

#include "app/shell/LuaAttrConversions.h"
#include "core/diag/LogStream.h"
#include "engine/command/CommandSave.h"
#include "engine/script/LuaCall.h"
#include "engine/script/ScriptManager.h"

#include <algorithm>

namespace {

// Saved day queues re-create their block and its never-ending command by these names.
const bool kDayCommandsRegistered =
    ObjectFactory<AbstractCommand>::registerClass(&ObjectFactory<AbstractCommand>::createInstance<SLInfiniteEmptyCommand>,
                                                  "SLInfiniteEmptyCommand") &&
    ObjectFactory<AbstractCommand>::registerClass(&ObjectFactory<AbstractCommand>::createInstance<SLDailyProcesses>,
                                                  "SLDailyProcesses");

// Recognises the never-ending command by its type name, the same name under which it is registered
// for loading. Null is not endless.
bool isEndless(const AbstractCommand* command)
{
    return command && std::string(command->getType()) == "SLInfiniteEmptyCommand";
}

void dailyError(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    OCC::LogStream::endl(log);
}

}  // namespace

SLDailyProcesses::SLDailyProcesses()
{
    (void)kDayCommandsRegistered;
    // Keeps the queue from running empty: without it, update would return 1 as soon as the last
    // real process had finished.
    addCommand(new SLInfiniteEmptyCommand);
}

// Steps each process once and returns 1 only when the queue is empty afterwards. Processes may add
// or remove others while they run, so deletion waits until the stepping loop is over.
int SLDailyProcesses::update()
{
    AbstractCmdQueue* processes = getQueue(true);
    if (m_stepping) return 0;  // a process's script stepping its own owner's day again: one step per day
    m_stepping = true;
    // Iterates over a copy, because a process may change the queue. One added during the step is
    // not in the copy and first runs on the next step.
    const std::vector<AbstractCommand*> step(processes->commands.begin(), processes->commands.end());
    std::vector<AbstractCommand*> finished;
    for (AbstractCommand* process : step) {
        // Removed earlier in this same step: it has left the queue but is still in the copy, and
        // must not run any more.
        if (std::find(m_removed.begin(), m_removed.end(), process) != m_removed.end()) continue;
        if (process->update() == 1) finished.push_back(process);
    }
    m_stepping = false;
    for (AbstractCommand* process : finished) {
        // A process that removed itself and then returned 1 is in both lists; skipping it here
        // avoids deleting it twice.
        if (std::find(m_removed.begin(), m_removed.end(), process) != m_removed.end()) continue;  // deleted below
        processes->commands.remove(process);
        deleteCommand(process);
    }
    // Deleted last, because both loops above compare against these pointers.
    for (AbstractCommand* process : m_removed) delete process;
    m_removed.clear();
    return processes->isEmpty() ? 1 : 0;
}

// Returns false when "CmdQueue" is absent or the command tree does not load; the block is left
// with an endless command either way.
bool SLDailyProcesses::load(const AttrHolder& attr)
{
    AbstractCmdQueue* processes = getQueue(true);
    const AttrHolder saved = attr.getObjectAttribute("CmdQueue", false);
    bool loaded = false;
    if (!saved) {
        dailyError("SLDailyProcesses::load: the saved block has no \"CmdQueue\"");
        processes->clear(false, false);
    } else {
        loaded = LoadCommandTree(saved, *processes);
    }
    // Neither a cleared queue nor a loaded one is certain to hold the endless command the
    // constructor added.
    ensureEndless();
    return loaded;
}

// The block takes ownership: update deletes the process once it finishes, removeProcess when it is
// taken out early. Null is ignored.
void SLDailyProcesses::addProcess(AbstractCommand* process)
{
    if (process) getQueue(true)->addCommand(process);
}

// Refuses a process that is not in this queue, and the endless command, which has to stay.
bool SLDailyProcesses::removeProcess(AbstractCommand* process)
{
    AbstractCmdQueue* processes = getQueue(true);
    auto it = std::find(processes->commands.begin(), processes->commands.end(), process);
    if (it == processes->commands.end() || isEndless(process)) return false;
    processes->commands.erase(it);
    // During a step, update's copy still holds this pointer, so the process is parked in m_removed
    // and deleted at the end of the step.
    if (m_stepping)
        m_removed.push_back(process);
    else
        delete process;
    return true;
}

bool SLDailyProcesses::containsProcess(const AbstractCommand* process) const
{
    // Reads subQueue directly and treats a block without a queue as holding nothing.
    const AbstractCmdQueue* processes = subQueue;
    return processes && std::find(processes->commands.begin(), processes->commands.end(), process) != processes->commands.end();
}

std::vector<AbstractCommand*> SLDailyProcesses::getProcesses() const
{
    if (!subQueue) return {};
    return std::vector<AbstractCommand*>(subQueue->commands.begin(), subQueue->commands.end());
}

// True when a command had to be added, false when one was already there, so repeated calls do not
// pile them up.
bool SLDailyProcesses::ensureEndless()
{
    AbstractCmdQueue* processes = getQueue(true);
    for (AbstractCommand* process : processes->commands)
        if (isEndless(process)) return false;
    processes->pushFront(new SLInfiniteEmptyCommand);
    return true;
}

namespace sldays {

// The node is written even without a block.
void storeQueue(SLDailyProcesses* block, const AttrHolder& parent)
{
    const AttrHolder node = parent.getObjectAttribute("SLDailyProcessesQueue", true);
    if (block) block->save(node);
}

// The result says whether the save had the node, not whether the block loaded: a failed load is
// logged and still gives true.
bool loadQueue(SLDailyProcesses* block, const AttrHolder& parent)
{
    const AttrHolder node = parent.getObjectAttribute("SLDailyProcessesQueue", false);
    if (!node) return false;
    if (!block || !block->load(node)) dailyError("SLDailyProcessesQueue::load() : SLDailyProcesses loading failed!!!");
    return true;
}

}  // namespace sldays

// Counts down before testing, so a Duration of 3 runs out on the third tick, and one of 1 or less
// on the first.
bool SLTimerCmd::tick()
{
    --Duration;
    if (Duration > 0) return false;
    // A failing script is reported by the call; the timer has run out all the same.
    if (!OnTimeOutScriptFunc.empty()) ScriptMgr::CallLuaGlobal(OnTimeOutScriptFunc, {ScriptParams});
    return true;
}

void SLTimerCmd::save(const AttrHolder& node) const
{
    const AttrHolder timer = node.getObjectAttribute("SLTimerCmd", true);
    if (Attr::IntPtr v = timer.getIntAttribute("Duration", true)) v->setValue(Duration);
    if (Attr::StringPtr v = timer.getStringAttribute("Name", true)) v->setValue(Name);
    if (Attr::StringPtr v = timer.getStringAttribute("OnTimeOutScriptFunc", true)) v->setValue(OnTimeOutScriptFunc);
    // Removed first so that saving into a node already in use replaces the old parameters instead
    // of adding to them.
    timer.removeAttribute("ScriptParams");
    timer.addAttribute(luaconv::LuaTableToAttribute(ScriptParams, "ScriptParams").asAttribute());
}

// A value absent from the save leaves the field as it was; only a missing "SLTimerCmd" node makes
// the load fail.
bool SLTimerCmd::load(const AttrHolder& node)
{
    const AttrHolder timer = node.getObjectAttribute("SLTimerCmd", false);
    if (!timer) {
        dailyError("SLTimerCmd::load: the saved timer has no \"SLTimerCmd\"; it is dropped");
        return false;
    }
    if (const Attr::IntPtr v = timer.getIntAttribute("Duration", false)) Duration = v->getValue();
    if (const Attr::StringPtr v = timer.getStringAttribute("Name", false)) Name = v->getValue();
    if (const Attr::StringPtr v = timer.getStringAttribute("OnTimeOutScriptFunc", false)) OnTimeOutScriptFunc = v->getValue();
    const AttrHolder params = timer.getObjectAttribute("ScriptParams", false);
    if (params) luaconv::AttributeToLuaTable(params, ScriptParams);
    return true;
}
