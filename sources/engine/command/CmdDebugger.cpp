/*
 * Command updates and events pass through two timing wrappers which, while the profiling variable
 * is on, find or make a row in a fixed table and add the elapsed milliseconds to it. A row is
 * found by the command's type together with a key built from its root queue, so one type is
 * measured separately in different places. Reports sort pointers to the rows in use and log a line
 * for each. The remaining code turns command trees into text, clears pointers to deleted commands,
 * and creates the script function objects from their factory, where the two profiler functions
 * register themselves during static initialisation.
 */
#include "engine/command/CmdDebugger.h"

#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "engine/command/AbstractCommand.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"
#include "platform/Clock.h"

#include <algorithm>
#include <array>

namespace {

CVar* profilingEnabled()
{
    // Registration happens on the first call, so static initialisers elsewhere may call this
    // before the variable below is initialised.
    static CVar* var = CVar_Register("d_ProfilingCommandsEnabled", CVAR_BOOL, "false", 32, "");
    return var;
}
// Registered before the main program, like every variable, so config files can set it.
CVar* const s_registerProfilingVar = profilingEnabled();

std::string keyOf(AbstractCommand* command)
{
    // The key describes the root queue's chain of current commands, not the command itself:
    // parallel siblings share it and are told apart only by type. The object type comes from the
    // outermost current command that reports one. With A current, B current inside it and only B
    // reporting "Unit", the key is "Unit::A.B". A command in no queue gets an empty key.
    AbstractCmdQueue* root = command->getRootQueue();
    if (!root) return std::string();
    std::string objectType;
    for (AbstractCommand* c = root->getCurrentCommand(); c && objectType.empty();
         c = c->subQueue ? c->subQueue->getCurrentCommand() : nullptr)
        c->getObjectType(objectType);
    return objectType + "::" + root->getCurrentCommandPath();
}

float elapsedMs(int64_t start)
{
    // The ticks are subtracted as integers and narrowed to float last, which keeps short spans
    // exact. 5000 ticks at 10000000 per second give 0.5.
    return static_cast<float>(static_cast<double>(plat::perfCounter() - start) /
                              static_cast<double>(plat::perfFrequency()) * 1000.0);
}

void writeLine(const CmdMeasureEntry& e, uint32_t frameCounter)
{
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    // 6 ms over 4 updates in 2 frames gives 1.5 per update and 3 by frame; frames without an
    // update of this entry do not count.
    const float average = e.updateCount ? e.totalUpdateTime / static_cast<float>(e.updateCount) : 0.0f;
    const float byFrame = frameCounter ? e.totalUpdateTime / static_cast<float>(e.framesWithUpdate) : 0.0f;
    log << "CommandType#" << e.commandType << "\tFullCommandType#" << e.fullCommandType << "\tUpdateCount#"
        << e.updateCount << "\tAverageUpdateTime#" << average << "\tUpdateTimeByFrame#" << byFrame
        << "\tTotalUpdateTime#" << e.totalUpdateTime << "\tAverageEventTime#"
        << e.totalEventTime / static_cast<float>(e.eventCount) << "\tTotalEventTime#" << e.totalEventTime;
    OCC::LogStream::endl(log);
}

void writeHeader(const char* words)
{
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << words << " ------------------------------";
    OCC::LogStream::endl(log);
}

int resetBody(lua_State*, void*)
{
    if (CmdDebugger* d = CmdDebugger::getInstance()) d->reset();
    return 0;
}
int logBody(lua_State*, void*)
{
    if (CmdDebugger* d = CmdDebugger::getInstance()) d->logReport();
    return 0;
}
int luaResetProfilerInfo(lua_State* L) { return ScriptMgr::guardedCall(L, resetBody, nullptr); }
int luaLogProfilerInfo(lua_State* L) { return ScriptMgr::guardedCall(L, logBody, nullptr); }

// The function is a template argument so that each instance is a creator without captured state.
// Binding the script name is a side effect of creation: registering the key alone does not make
// the function callable from scripts.
template <int (*Function)(lua_State*)>
ScriptFuncBase* installFunction(const char* name)
{
    if (ScriptMgr::ScriptManager* m = ScriptMgr::ScriptManager::getInstance()) m->registerFunction(name, Function);
    return new ScriptFuncBase;
}
ScriptFuncBase* createResetProfilerInfo() { return installFunction<luaResetProfilerInfo>("reset_profiler_info"); }
ScriptFuncBase* createLogProfilerInfo() { return installFunction<luaLogProfilerInfo>("log_profiler_info"); }

const bool s_registeredReset = ObjectFactory<ScriptFuncBase>::registerClass(createResetProfilerInfo, "reset_profiler_info");
const bool s_registeredLog = ObjectFactory<ScriptFuncBase>::registerClass(createLogProfilerInfo, "log_profiler_info");

}  // namespace

CmdDebugger::CmdDebugger() = default;

CmdMeasureEntry& CmdDebugger::entry(uint32_t i)
{
    // The array never moves, so a reference held across a nested measure stays valid even when
    // that measure adds rows. Larger indices are clamped: 5000 gives row 1000.
    static std::array<CmdMeasureEntry, kTableSize + 1> table;
    return table[std::min(i, kTableSize)];
}

bool CmdDebugger::measuring() { return profilingEnabled()->getBool(); }

CmdMeasureEntry& CmdDebugger::findEntry(AbstractCommand* command, bool create)
{
    const std::string type = command->getType();
    const std::string full = keyOf(command);
    for (uint32_t i = 0; i < entryCount; ++i) {
        CmdMeasureEntry& e = entry(i);
        if (e.commandType == type && e.fullCommandType == full) {
            currentEntry = static_cast<int32_t>(i);
            return e;
        }
    }
    if (!create || entryCount == kTableSize) return entry(kTableSize);  // the table is full: all go to one
    CmdMeasureEntry& e = entry(entryCount);
    // reset only sets the count to zero, so a reused row still holds old figures until it is wiped
    // here.
    e = CmdMeasureEntry();
    e.commandType = type;
    e.fullCommandType = full;
    currentEntry = static_cast<int32_t>(entryCount++);
    return e;
}

int CmdDebugger::timedUpdate(AbstractCommand* command)
{
    if (!measuring()) return command->update();
    // The row is looked up before the call because the update may change the queues, and with them
    // the key. The time includes everything run inside the call, so a parent's total contains its
    // children's.
    CmdMeasureEntry& e = findEntry(command, true);
    ++e.updateCount;
    // Three updates in one new frame raise updateCount by 3 but framesWithUpdate by 1.
    if (e.lastFrame != frameCounter) {
        ++e.framesWithUpdate;
        e.lastFrame = frameCounter;
    }
    // Kept here as well as in the entry, so a nested measure of the same entry cannot spoil it.
    const int64_t start = e.startTime = plat::perfCounter();
    const int result = command->update();
    e.totalUpdateTime += elapsedMs(start);
    return result;
}

int CmdDebugger::timedOnEvent(AbstractCommand* command, int event)
{
    if (event == CmdEventRemoving || !measuring()) return command->onEvent(event);
    CmdMeasureEntry& e = findEntry(command, true);
    ++e.eventCount;
    const int64_t start = e.startTime = plat::perfCounter();
    const int result = command->onEvent(event);
    e.totalEventTime += elapsedMs(start);
    return result;
}

void CmdDebugger::reset()
{
    entryCount = 0;
    frameCounter = 0;
}

void CmdDebugger::logReport()
{
    std::vector<const CmdMeasureEntry*> list;
    // Only pointers are sorted; the rows keep their places, since currentEntry refers to them by
    // index.
    for (uint32_t i = 0; i < entryCount; ++i) list.push_back(&entry(i));
    auto section = [&](const char* header, auto before) {
        // Each section sorts the order left by the one before, and the stable sort keeps ties in
        // it: rows of the same type in the alphabetical section stay ordered by falling average.
        std::stable_sort(list.begin(), list.end(), before);
        writeHeader(header);
        for (const CmdMeasureEntry* e : list) writeLine(*e, frameCounter);
    };
    // An entry never updated averages 0 here: a NaN would break the ordering the sort relies on.
    auto average = [](const CmdMeasureEntry* e) {
        return e->updateCount ? e->totalUpdateTime / static_cast<float>(e->updateCount) : 0.0f;
    };
    section("Sorted by update count",
            [](const CmdMeasureEntry* a, const CmdMeasureEntry* b) { return a->updateCount > b->updateCount; });
    section("Sorted by total time", [](const CmdMeasureEntry* a, const CmdMeasureEntry* b) {
        return a->totalUpdateTime > b->totalUpdateTime;
    });
    section("Sorted by average time",
            [&](const CmdMeasureEntry* a, const CmdMeasureEntry* b) { return average(a) > average(b); });
    section("Sorted alphabetically",
            [](const CmdMeasureEntry* a, const CmdMeasureEntry* b) { return a->commandType < b->commandType; });
}

void CmdDebugger::forgetCommand(const AbstractCommand* command)
{
    if (selectedCommand == command) selectedCommand = nullptr;
    // Nulled in place: the list's places stay the lines of the dump they came from.
    for (AbstractCommand*& dumped : dumpedCommands)
        if (dumped == command) dumped = nullptr;
}

void CmdDebugger::dump(AbstractCmdQueue* queue, std::string& text, int depth)
{
    // A null queue returns before the list is cleared, so the previous dump's pointers remain.
    if (!queue) return;
    if (depth == 0) dumpedCommands.clear();
    for (AbstractCommand* command : queue->commands) {
        text.append(static_cast<size_t>(5 * depth), ' ');
        command->getFullType(text);
        text += '\n';
        // Pushed in the same step as its line and before its children, which keeps the list in the
        // order of the text.
        dumpedCommands.push_back(command);
        if (command->subQueue) dump(command->subQueue, text, depth + 1);
    }
}

ScriptFunctions::ScriptFunctions()
{
    std::vector<std::string> keys;
    ObjectFactory<ScriptFuncBase>::getRegisteredKeys(keys);
    functions.reserve(keys.size());
    for (const std::string& key : keys) functions.emplace_back(ObjectFactory<ScriptFuncBase>::createObject(key));
}

ScriptFunctions::~ScriptFunctions() = default;

namespace ScriptMgr {

void bindScriptGlobal(const char* name, int (*function)(lua_State*))
{
    // Without a script manager the name is not bound and the caller is not told.
    if (ScriptManager* scripts = ScriptManager::getInstance()) scripts->registerFunction(name, function);
}

// Defined beside the debugger's own registrations, so linking a caller of this
// function also links them in from the static library.
std::vector<std::unique_ptr<ScriptFuncBase>> createScriptFunctions()
{
    std::vector<std::string> keys;
    ObjectFactory<ScriptFuncBase>::getRegisteredKeys(keys);
    std::vector<std::unique_ptr<ScriptFuncBase>> made;
    made.reserve(keys.size());
    // Keys whose creator returns null are skipped, so the result may be shorter than the key list.
    for (const std::string& key : keys)
        if (ScriptFuncBase* f = ObjectFactory<ScriptFuncBase>::createObject(key)) made.emplace_back(f);
    return made;
}

}  // namespace ScriptMgr
