/** @file DebugManager.cpp The visualisers' host: building, drawing, switching, and the pipe's console text. */
#include "debug/visualisers/DebugManager.h"

#include <lua.hpp>

#include "core/diag/LogStream.h"
#include "engine/script/LuaConfinement.h"
#include "engine/script/TrustedRun.h"
#include "engine/script/LuaGuard.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"
#include "units/core/UnitEnv.h"

namespace debugvis {

namespace {

constexpr const char* kEnableGlobal = "dbx_enable_dbgvis";

void logEntry(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

int enableBody(lua_State* L, void* context)
{
    // A number names a visualiser in its string form; anything but a string or a number does not.
    const std::string name = ScriptMgr::detail::argString(L, 1);
    const bool on = ScriptMgr::detail::argBoolean(L, 2);
    static_cast<DebugManager*>(context)->enableDebugVisualizer(name, on);
    return 0;
}

int luaEnableDebugVisualizer(lua_State* L)
{
    return ScriptMgr::guardedCall(L, enableBody, lua_touserdata(L, lua_upvalueindex(1)));
}

/// A returned value as the client reads it.
std::string valueText(lua_State* L, int index)
{
    switch (lua_type(L, index)) {
    case LUA_TNIL: return "nil";
    case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TNUMBER:
    case LUA_TSTRING: {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        return std::string(text, length);
    }
    default: return lua_typename(L, lua_type(L, index));
    }
}

}  // namespace

namespace {
/// Not a function-local static object: the shut-down deletes the manager while the interface and Lua still live.
std::unique_ptr<DebugManager>& instanceSlot()
{
    static std::unique_ptr<DebugManager> slot;
    return slot;
}
}  // namespace

DebugManager& DebugManager::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new DebugManager());
    return *slot;
}

DebugManager* DebugManager::existing() { return instanceSlot().get(); }

void DebugManager::destroy() { instanceSlot().reset(); }

DebugManager::DebugManager() : m_paused([] { return unitenv::isPaused(); })
{
    std::vector<std::string> names;
    ObjectFactory<DebugVisualizer>::getRegisteredKeys(names);
    // One of each, all disabled; a creator that fails leaves its entry empty, which every walk skips.
    for (const std::string& name : names) m_visualizers[name].reset(ObjectFactory<DebugVisualizer>::createObject(name));
    registerLuaGlobal();
}

DebugManager::~DebugManager()
{
    unregisterLuaGlobal();
    m_pipe.close();
    // In name order, as the map holds them.
    for (auto& entry : m_visualizers) entry.second.reset();
    m_visualizers.clear();
}

void DebugManager::registerLuaGlobal()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    lua_State* L = scripts ? scripts->getState() : nullptr;
    if (!L) return;
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, luaEnableDebugVisualizer, 1);
    ScriptMgr::setRawGlobal(L, kEnableGlobal);
    m_luaState = L;
}

void DebugManager::unregisterLuaGlobal()
{
    // Only while the state it went into still lives: a script must not reach a manager that is gone.
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!m_luaState || !scripts || scripts->getState() != m_luaState) return;
    lua_pushnil(m_luaState);
    ScriptMgr::setRawGlobal(m_luaState, kEnableGlobal);
    m_luaState = nullptr;
}

std::string DebugManager::loggedText(const std::string& text)
{
    size_t shown = text.size();
    if (shown > kLoggedBytes) {
        shown = kLoggedBytes;
        // Not inside a character of several bytes: the log stays valid UTF-8 where the text was.
        while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) --shown;
    }
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(shown + 32);
    for (size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7F)
            out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
        else
            out += char(c);
    }
    if (shown < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

bool DebugManager::startPipeThread()
{
    const std::string path = plat::DebugPipeServer::defaultPath();
    if (path.empty()) {
        logEntry("ERROR", "DebugManager::startPipeThread: the debug pipe is off: XDG_RUNTIME_DIR names no private folder");
        return false;
    }
    return startPipeAt(path);
}

bool DebugManager::startPipeAt(const std::string& socketPath)
{
    std::string why;
    if (!m_pipe.open(socketPath, why)) {
        logEntry("ERROR", "DebugManager::startPipeThread: the debug pipe is off: " + why);
        return false;
    }
    logEntry("MESSAGE", "DebugManager::startPipeThread: the debug pipe listens on \"" + socketPath + "\"");
    return true;
}

void DebugManager::setPendingText(const std::string& text)
{
    if (m_pending.connection >= 0) m_pipe.answer(m_pending.connection, "dropped: a later text came before the next frame");
    m_pending.text = text;
    m_pending.connection = -1;
}

void DebugManager::takePipeMessages()
{
    if (!m_pipe.isOpen()) return;
    plat::DebugPipeServer::PollResult polled = m_pipe.poll();
    if (!polled.refusals.empty()) {
        std::string text = "DebugManager::runPendingConsoleText: ";
        if (polled.refusals.size() > 1)
            text += std::to_string(polled.refusals.size()) + " connections of the debug pipe refused or ended, the first: ";
        logEntry("ERROR", text + polled.refusals.front());
    }
    for (const plat::DebugPipeServer::Message& message : polled.messages) {
        logEntry("MESSAGE", "DebugManager: from the debug pipe: " + loggedText(message.text));
        // The last text of a frame is the one that runs, as a waiting text is replaced.
        setPendingText(message.text);
        m_pending.connection = message.connection;
    }
}

void DebugManager::runPendingConsoleText()
{
    takePipeMessages();
    if (m_pending.text.empty()) {
        if (m_pending.connection >= 0) m_pipe.answer(m_pending.connection, "ok");
        m_pending.connection = -1;
        return;
    }
    // Taken out first: the chunk may send text of its own, and it is emptied whatever the chunk does.
    const Pending running = std::move(m_pending);
    m_pending = Pending();
    const std::string answer = runChunk(running.text);
    if (running.connection >= 0) m_pipe.answer(running.connection, answer);
}

std::string DebugManager::runChunk(const std::string& text)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    lua_State* L = scripts ? scripts->getState() : nullptr;
    if (!L) return "error: no script manager runs";
    const int base = lua_gettop(L);
    // The chunk is named by its own text, so an error shows the line it came from (as the log may show it). It runs
    // in the scripts' confined state and, like them, as text only.
    const std::string name = loggedText(text);
    const ScriptMgr::TrustedRun developer;
    int status = ScriptMgr::loadText(L, text.data(), text.size(), name.c_str());
    if (status == 0) status = ScriptMgr::ScriptManager::protectedCall(L, 0, LUA_MULTRET, 0);
    if (status != 0) {
        const char* error = lua_tostring(L, -1);
        const std::string message = error ? error : "(error object is not a string)";
        lua_settop(L, base);
        // The client hears the error whole; the report goes to the log, where the chunk's text must not forge lines.
        scripts->reportError(loggedText(message));
        return "error: " + message;
    }
    std::string answer = "ok";
    for (int i = base + 1; i <= lua_gettop(L); ++i) answer += "\n" + valueText(L, i);
    lua_settop(L, base);
    return answer;
}

void DebugManager::updateVisualizers()
{
    const bool paused = m_paused && m_paused();
    for (auto& entry : m_visualizers) {
        DebugVisualizer* visualizer = entry.second.get();
        if (!visualizer || !visualizer->hasFlag(DebugVisualizer::FLAG_ENABLED)) continue;
        if (paused && !visualizer->hasFlag(DebugVisualizer::FLAG_DRAW_PAUSED)) continue;
        visualizer->draw();
    }
}

void DebugManager::levelEnded()
{
    for (auto& entry : m_visualizers)
        if (entry.second) entry.second->levelEnded();
}

void DebugManager::enableDebugVisualizer(const std::string& name, bool on)
{
    if (DebugVisualizer* visualizer = find(name)) visualizer->setFlag(DebugVisualizer::FLAG_ENABLED, on);
}

DebugVisualizer* DebugManager::find(const std::string& name) const
{
    const auto it = m_visualizers.find(name);
    return it == m_visualizers.end() ? nullptr : it->second.get();
}

}  // namespace debugvis
