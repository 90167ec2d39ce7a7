#include "engine/script/ScriptManager.h"

#include "core/diag/LogStream.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "engine/script/LuaConfinement.h"
#include "engine/script/LuaGuard.h"
#include "engine/script/LuaText.h"
#include "engine/script/LuaWatchdog.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/TrustedRun.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <utility>

namespace ScriptMgr {
namespace {

// Registry key under which a state records its manager.
const char kManagerKey = 0;

// Lua 5.1 numbers its errors one off from the codes the game was written for.
int gameStatus(int luaStatus)
{
    switch (luaStatus) {
    case 0: return ScriptManager::Ok;
    case LUA_ERRRUN: return ScriptManager::RunError;
    case LUA_ERRSYNTAX: return ScriptManager::SyntaxError;
    case LUA_ERRMEM: return ScriptManager::MemoryError;
    case LUA_ERRERR: return ScriptManager::HandlerError;
    case LUA_ERRFILE: return ScriptManager::FileError;
    default: return ScriptManager::RunError;
    }
}

int setTimeoutBody(lua_State* L, void*)
{
    const int t = lua_type(L, 1);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) throw ArgumentError{1};
    const double delay = detail::argNumber(L, 2);
    ScriptManager* manager = ScriptManager::fromState(L);
    if (manager && !manager->setTimeout(detail::argString(L, 1), delay))
        throw ScriptError("set_timeout: " + std::to_string(ScriptManager::kMaxTimeouts) +
                          " texts are waiting already");
    return 0;
}

int luaSetTimeout(lua_State* L) { return guardedCall(L, setTimeoutBody, nullptr); }

int luaGetCurrentTime(lua_State* L)
{
    ScriptManager* manager = ScriptManager::fromState(L);
    lua_pushnumber(L, manager ? manager->getCurrentTime() : 0.0);
    return 1;
}

/// The game's own scripts: run_game_script reaches no file outside this folder.
constexpr const char kGameScriptFolder[] = "data/luascripts/";

/// A relative path of a ".lua" file in the game's script folder (any letter case, '/' or '\\'), nothing that leaves it.
bool isGameScriptPath(const std::string& path)
{
    std::string key;
    for (char c : path) key.push_back(c == '\\' ? '/' : char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    const size_t folder = sizeof kGameScriptFolder - 1;
    if (key.size() <= folder + 4 || key.compare(0, folder, kGameScriptFolder) != 0 || key.compare(key.size() - 4, 4, ".lua") != 0)
        return false;
    if (key.find_first_of(std::string(":\0", 2)) != std::string::npos) return false;
    // Every part below the folder is a plain name: no "..", no ".", no empty part.
    size_t start = folder;
    while (start <= key.size()) {
        const size_t end = std::min(key.find('/', start), key.size());
        const std::string part = key.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

int runGameScriptBody(lua_State* L, void*)
{
    const std::string path = detail::argString(L, 1);
    if (!isGameScriptPath(path)) throw ScriptError("run_game_script: \"" + path + "\" is no script of data/LuaScripts");
    ScriptManager* manager = ScriptManager::fromState(L);
    lua_pushnumber(L, manager && manager->getState() == L ? manager->doFile(path.c_str()) : ScriptManager::FileError);
    return 1;
}

int luaRunGameScript(lua_State* L) { return guardedCall(L, runGameScriptBody, nullptr); }

/// 3 when the text starts with a UTF-8 byte-order mark, else 0.
size_t byteOrderMarkLength(const std::string& text)
{
    return text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
                   static_cast<unsigned char>(text[2]) == 0xBF
               ? 3
               : 0;
}

int openLibraries(lua_State* L)
{
    luaL_openlibs(L);
    // Before any script runs: what comes from files and saves never sees the unconfined libraries.
    confineState(L);
    return 0;
}

// The budget of the call into Lua now running on this thread (the outermost one when calls nest).
struct CallBudget {
    int depth = 0;            ///< calls into Lua now open
    int64_t left = 0;         ///< instructions the outermost call may still run
    bool exhausted = false;   ///< the budget ran out: every Lua function still running ends
    CallStop why = CallStop::None;  ///< what ended it, when it was not the budget
};
thread_local CallBudget t_budget;
uint64_t s_instructionBudget = ScriptManager::kDefaultInstructionBudget;
thread_local int t_trustedRuns = 0;
// The share of instructions the outside calls of this thread draw from now (SharedBudget), and the end of the last call.
using Share = SharedBudget::Share;
thread_local Share* t_share = nullptr;
thread_local bool t_lastRanOut = false;
// The waiting texts the game asked for (askedByTheGame), by their manager and order number: they run trusted.
thread_local std::set<std::pair<const ScriptManager*, uint64_t>> t_trustedTimeouts;

void countHook(lua_State* L, lua_Debug*);

/// Spends `instructions` of the outermost call's budget; true once it is spent or the call was told to stop.
bool spend(int64_t instructions)
{
    CallBudget& b = t_budget;
    if (b.exhausted) return true;
    if (b.depth == 0) return false;
    if (s_instructionBudget != 0) {
        b.left -= instructions;
        if (b.left <= 0) b.exhausted = true;
    }
    if (const CallStop stop = callStop(); stop != CallStop::None) {
        b.why = stop;
        b.exhausted = true;
    }
    return b.exhausted;
}

/// Raises the error of a spent budget (or a stopped call), naming the script line of `level`.
int raiseSpent(lua_State* L, int level)
{
    // From now on every instruction raises the error, so a script's own pcall that catches it
    // cannot go on: each Lua function up the stack ends at its next instruction.
    lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
    lua_Debug where{};
    if (lua_getstack(L, level, &where) && lua_getinfo(L, "Sl", &where) && where.currentline > 0)
        lua_pushfstring(L, "%s:%d: ", where.short_src, where.currentline);
    else
        lua_pushliteral(L, "");
    switch (t_budget.why) {
    case CallStop::GameEnding: lua_pushliteral(L, "the script was stopped: the game is ending"); break;
    case CallStop::TimeRanOut:
        lua_pushfstring(L, "the script ran past its time of %f seconds (g_scriptTimeLimit)", scriptTimeLimit());
        break;
    case CallStop::None:
        lua_pushfstring(L, "the script ran past its budget of %d instructions (a loop that never ends?)",
                        int(s_instructionBudget > 0x7FFFFFFF ? 0x7FFFFFFF : s_instructionBudget));
        break;
    }
    lua_concat(L, 2);
    return lua_error(L);
}

void countHook(lua_State* L, lua_Debug*)
{
    const int step = lua_gethookcount(L);
    if (!spend(step)) {
        // A thread sped up by an earlier exhausted call goes back to the slow step.
        if (step != ScriptManager::kBudgetStep) lua_sethook(L, countHook, LUA_MASKCOUNT, ScriptManager::kBudgetStep);
        return;
    }
    // In a hook the running function is level 0 (luaL_error would name its caller).
    raiseSpent(L, 0);
}

}  // namespace

ScriptManager::ScriptManager() : link(std::make_shared<LuaPlus::StateLink>())
{
    state = newGuardedState();
    if (!state || lua_cpcall(state, openLibraries, nullptr) != 0) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "ScriptMgr::ScriptManager: cannot create the Lua state";
        OCC::LogStream::endl(log);
        closeGuardedState(state);
        state = nullptr;
        return;
    }
    lua_pushlightuserdata(state, const_cast<char*>(&kManagerKey));
    lua_pushlightuserdata(state, this);
    lua_rawset(state, LUA_REGISTRYINDEX);
    // The counting hook stays on: coroutines take it from the state when they are made.
    lua_sethook(state, countHook, LUA_MASKCOUNT, kBudgetStep);
    link->state = state;
    globals = LuaPlus::LuaObject::fromStack(link, LUA_GLOBALSINDEX);
    registerFunction("set_timeout", luaSetTimeout);
    registerFunction("get_current_time", luaGetCurrentTime);
    registerFunction("run_game_script", luaRunGameScript);
}

ScriptManager::~ScriptManager()
{
    // A manager made later at this address must not find these texts trusted.
    while (!timeouts.empty()) {
        t_trustedTimeouts.erase({this, timeouts.top().order});
        timeouts.pop();
    }
    globals = LuaPlus::LuaObject();
    link->state = nullptr;  // objects still held elsewhere now read as nil
    closeGuardedState(state);
}

ScriptManager* ScriptManager::fromState(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kManagerKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* manager = static_cast<ScriptManager*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return manager;
}

void ScriptManager::registerFunction(const char* name, int (*function)(lua_State*))
{
    if (!state) return;
    lua_pushstring(state, name);
    lua_pushcfunction(state, function);
    lua_rawset(state, LUA_GLOBALSINDEX);  // raw: a script's metatable on the globals cannot interfere
}

int ScriptManager::protectedCall(lua_State* L, int nargs, int nresults, int errfunc)
{
    CallBudget& b = t_budget;
    const bool outermost = b.depth == 0;
    // A call that is not the game's own draws from the share of its frame.
    // A call of a share may run the whole share (the caller starts none once it is spent): it is the budget of one
    // timer's or text's run, and the frame runs at most one share past it.
    Share* share = outermost && s_instructionBudget != 0 && t_trustedRuns == 0 ? t_share : nullptr;
    if (outermost) {
        b.left = int64_t(s_instructionBudget);
        if (share) b.left = std::min(b.left, share->size);
        b.exhausted = false;
        b.why = CallStop::None;
        callBegins();
        // A state not made by a manager (or a hook some code replaced) counts too.
        if (lua_gethook(L) != countHook || lua_gethookcount(L) != kBudgetStep) lua_sethook(L, countHook, LUA_MASKCOUNT, kBudgetStep);
    }
    // What the function is, for a "not enough memory" that would otherwise name nothing.
    char source[LUA_IDSIZE] = "?";
    // (Lua asks no more of a value that is no function: the call itself says what it is.)
    if (lua_gettop(L) > nargs && lua_isfunction(L, -(nargs + 1))) {
        lua_Debug what{};
        lua_pushvalue(L, -(nargs + 1));
        if (lua_getinfo(L, ">S", &what)) std::snprintf(source, sizeof source, "%s", what.short_src);
    }
    const int64_t given = b.left;
    ++b.depth;
    int status;
    {
        const ScriptCodeScope bounded;
        status = lua_pcall(L, nargs, nresults, errfunc);
    }
    --b.depth;
    if (status == LUA_ERRMEM) {
        lua_pop(L, 1);
        lua_pushfstring(L, "%s: not enough memory (the scripts may take %d MB, g_scriptMemoryLimit)", source,
                        int(scriptMemoryLimit() >> 20));
    }
    if (outermost) {
        if (share) share->left -= std::max<int64_t>(std::min(given, given - b.left), 0);
        t_lastRanOut = b.exhausted && status != 0;
        b.exhausted = false;
        b.why = CallStop::None;
        callEnds();
        lua_sethook(L, countHook, LUA_MASKCOUNT, kBudgetStep);
    }
    return status;
}

SharedBudget::SharedBudget(int64_t instructions) : m_share{instructions, instructions}, m_previous(t_share) { t_share = &m_share; }
SharedBudget::~SharedBudget() { t_share = m_previous; }
bool SharedBudget::spent() const { return s_instructionBudget != 0 && m_share.left <= 0; }
bool lastCallRanOut() { return t_lastRanOut; }

void spendBudget(lua_State* L, int64_t instructions)
{
    // In a C function the running function is level 0 and the script that called it level 1.
    if (spend(instructions)) raiseSpent(L, 1);
}

void ScriptManager::setInstructionBudget(uint64_t instructions) { s_instructionBudget = instructions; }

uint64_t ScriptManager::instructionBudget() { return s_instructionBudget; }

int ScriptManager::run(int loadStatus)
{
    int status = loadStatus;
    const int base = lua_gettop(state) - 1;  // below the loaded chunk (or its error)
    if (status == 0) status = protectedCall(state, 0, LUA_MULTRET, 0);
    if (status != 0) {
        const char* text = lua_tostring(state, -1);
        const std::string message = text ? text : "(error object is not a string)";
        lua_settop(state, base);
        // The report may call a script's _ALERT: how the chunk ended is still the chunk's.
        const bool ranOut = t_lastRanOut;
        reportError(message);
        t_lastRanOut = ranOut;
    }
    lua_settop(state, base);
    return gameStatus(status);
}

int ScriptManager::doString(const char* text)
{
    if (!state || !text) return state ? Ok : MemoryError;
    return run(loadText(state, text, std::strlen(text), text));
}

int ScriptManager::doString(const std::string& text) { return doString(text.c_str()); }

int ScriptManager::doFile(const char* path)
{
    if (!state) return MemoryError;
    const std::string given = path ? path : "";
    std::ifstream in(plat::nativePath(given), std::ios::binary);
    if (!in) {
        reportError("cannot open " + given);
        return FileError;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An editor's UTF-8 byte-order mark and a "#!" first line are no Lua.
    size_t start = byteOrderMarkLength(text);
    if (start < text.size() && text[start] == '#') {
        start = text.find('\n', start);
        if (start == std::string::npos) start = text.size();
    }
    const std::string chunk = "@" + given;
    return run(loadText(state, text.data() + start, text.size() - start, chunk.c_str()));
}

void ScriptManager::reportError(const std::string& message)
{
    if (state) {
        lua_pushstring(state, "_ALERT");
        lua_rawget(state, LUA_GLOBALSINDEX);
        if (lua_isfunction(state, -1)) {
            lua_pushlstring(state, message.data(), message.size());
            if (protectedCall(state, 1, 0, 0) == 0) return;
            const char* text = lua_tostring(state, -1);
            const std::string failure = text ? text : "?";
            lua_pop(state, 1);
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "ScriptMgr::ScriptManager: _ALERT failed (" << LoggedText(failure) << ") on: " << LoggedText(message);
            OCC::LogStream::endl(log);
            std::cerr << message << "\n";
            return;
        }
        lua_pop(state, 1);
    }
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "ScriptMgr::ScriptManager: " << LoggedText(message);
    OCC::LogStream::endl(log);
    std::cerr << message << "\n";
}

LuaPlus::LuaObject ScriptManager::getGlobal(const std::string& name) { return globals.getByName(name); }

void ScriptManager::setGlobal(const std::string& name, const LuaPlus::LuaObject& value)
{
    globals.setObject(name, value);
}

LuaPlus::LuaObject ScriptManager::createTableObject()
{
    if (!state) return LuaPlus::LuaObject();
    lua_newtable(state);
    LuaPlus::LuaObject o = LuaPlus::LuaObject::fromStack(link, -1);
    lua_pop(state, 1);
    return o;
}

LuaPlus::LuaObject ScriptManager::createNilObject()
{
    if (!state) return LuaPlus::LuaObject();
    lua_pushnil(state);
    LuaPlus::LuaObject o = LuaPlus::LuaObject::fromStack(link, -1);
    lua_pop(state, 1);
    return o;
}

LuaPlus::LuaObject ScriptManager::createStringObject(const std::string& text)
{
    if (!state) return LuaPlus::LuaObject();
    lua_pushlstring(state, text.data(), text.size());
    LuaPlus::LuaObject o = LuaPlus::LuaObject::fromStack(link, -1);
    lua_pop(state, 1);
    return o;
}

LuaPlus::LuaObject ScriptManager::createStringObject(const char* text)
{
    return text ? createStringObject(std::string(text)) : createNilObject();
}

LuaPlus::LuaObject ScriptManager::createWStringObject(const std::wstring& text)
{
    return createStringObject(plat::wideToUtf8(text));
}

LuaPlus::LuaObject ScriptManager::createWStringObject(const wchar_t* text)
{
    return text ? createWStringObject(std::wstring(text)) : createNilObject();
}

LuaPlus::LuaObject ScriptManager::createBooleanObject(bool flag)
{
    if (!state) return LuaPlus::LuaObject();
    lua_pushboolean(state, flag);
    LuaPlus::LuaObject o = LuaPlus::LuaObject::fromStack(link, -1);
    lua_pop(state, 1);
    return o;
}

LuaPlus::LuaObject ScriptManager::createNumberObject(double value)
{
    if (!state) return LuaPlus::LuaObject();
    lua_pushnumber(state, value);
    LuaPlus::LuaObject o = LuaPlus::LuaObject::fromStack(link, -1);
    lua_pop(state, 1);
    return o;
}

TrustedRun::TrustedRun() { ++t_trustedRuns; }
TrustedRun::~TrustedRun() { --t_trustedRuns; }
bool isTrustedRun() { return t_trustedRuns > 0; }
bool askedByTheGame() { return isTrustedRun() || t_budget.depth == 0; }

bool ScriptManager::setTimeout(const std::string& code, double delay)
{
    if (timeouts.size() >= kMaxTimeouts) return false;
    if (askedByTheGame()) t_trustedTimeouts.insert({this, timeoutCount});
    timeouts.push(Timeout{code, delay, clock + delay, timeoutCount++});
    return true;
}

void ScriptManager::update(double seconds)
{
    clock += seconds;
    // Only what was due on entry runs now; text queued by these runs waits for the next update.
    std::vector<std::pair<Timeout, bool>> due;
    while (!timeouts.empty() && timeouts.top().due <= clock) {
        const bool trusted = t_trustedTimeouts.erase({this, timeouts.top().order}) > 0;
        due.emplace_back(timeouts.top(), trusted);
        timeouts.pop();
    }
    // The texts from scripts share one budget: past it, the rest wait for the next update, in their order.
    const SharedBudget frame(kFrameScriptBudget);
    for (auto& [timeout, trusted] : due) {
        if (trusted) {
            const TrustedRun game;
            doString(timeout.code);
            continue;
        }
        if (frame.spent()) {
            timeouts.push(std::move(timeout));
            continue;
        }
        const uint64_t queuedBefore = timeoutCount;
        doString(timeout.code);
        if (lastCallRanOut()) {
            // The text is not run again: the same text it queued for itself on the way goes too.
            std::vector<Timeout> kept;
            while (!timeouts.empty()) {
                if (timeouts.top().order < queuedBefore || timeouts.top().code != timeout.code) kept.push_back(timeouts.top());
                timeouts.pop();
            }
            for (Timeout& t : kept) timeouts.push(std::move(t));
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "ScriptMgr::ScriptManager: a waiting text ran past its budget and is dropped: \""
                << LoggedText(timeout.code.substr(0, 80)) << (timeout.code.size() > 80 ? "...\"" : "\"");
            OCC::LogStream::endl(log);
        }
    }
}

}  // namespace ScriptMgr
