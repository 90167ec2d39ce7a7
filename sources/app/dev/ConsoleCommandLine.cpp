/** @file ConsoleCommandLine.cpp What the console does with typed text: variables, Lua, keys, completion, clicks. */
#include "app/dev/Console.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/config/CVar.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"
#include "engine/script/TrustedRun.h"
#include "engine/vfs/VFSManager.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/TextBoxGuiElement.h"
#include "platform/keycodes.h"
#include "engine/script/LuaGuard.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

constexpr wchar_t kCommandSeparators[] = L"\t\n ";

/// Error texts of the console's own chunk go to the output list while it runs.
int luaConsoleErrorToOutput(lua_State* L)
{
    if (const char* message = lua_tostring(L, 1)) ConsolePrint(message);
    return 0;
}

/**
 * Runs one Lua chunk with "_ALERT" pointing at the console, so the developer sees why a line
 * failed; every other script keeps its own error reporting. The line runs in the scripts' own
 * confined state (engine/script/LuaConfinement.h): the player opens the console on purpose and
 * could be given more, but nothing typed there needs files, processes or compiled chunks, and
 * whatever the line leaves in the state stays within reach of the campaign's and the maps' scripts.
 */
int runConsoleChunk(ScriptMgr::ScriptManager& scripts, const std::string& text)
{
    const ScriptMgr::TrustedRun developer;
    lua_State* L = scripts.getState();
    if (!L) return scripts.doString(text);
    // Raw: a globals metatable of the scripts' cannot raise outside a protected call.
    ScriptMgr::pushRawGlobal(L, "_ALERT");
    const int previous = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, luaConsoleErrorToOutput);
    ScriptMgr::setRawGlobal(L, "_ALERT");
    const int status = scripts.doString(text);
    lua_rawgeti(L, LUA_REGISTRYINDEX, previous);
    ScriptMgr::setRawGlobal(L, "_ALERT");
    luaL_unref(L, LUA_REGISTRYINDEX, previous);
    return status;
}

std::string lowerAsciiText(const std::string& text) { return VFS::lowerKey(text); }

}  // namespace

void CConsole::onAction()
{
    const std::wstring text = m_input.text;
    const size_t nameStart = text.find_first_not_of(kCommandSeparators);
    if (nameStart != std::wstring::npos) {
        const size_t nameEnd = std::min(text.find_first_of(kCommandSeparators, nameStart), text.size());
        const std::wstring name = text.substr(nameStart, nameEnd - nameStart);
        const size_t valueStart = text.find_first_not_of(kCommandSeparators, nameEnd);
        if (CVar* variable = CVar_Find(WStringToString(name).c_str())) {
            if (valueStart != std::wstring::npos) {
                variable->setFromText(WStringToString(text.substr(valueStart)));
                addLine(name + L" " + StringToWString(variable->getValueText()), true);
                m_input.text.clear();
            } else {
                addLine(name + L" : " + StringToWString(variable->description), true);
                m_input.text = name + L" " + StringToWString(variable->getValueText());
            }
        } else {
            executeLine();
            m_input.text.clear();
        }
        m_output.showLast();
        m_output.select(-1);
    }
}

void CConsole::executeLine()
{
    if (m_input.text.empty()) return;
    const std::wstring text = m_input.text;
    addLine(text, true);
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    try {
        if (!scripts) throw std::runtime_error("no script manager");
        runConsoleChunk(*scripts, WStringToString(text));
    } catch (...) {
        addLine(L"cant find this script", true);
    }
}

void CConsole::typeIntoInputLine(input_events::KeyEvent& event)
{
    // The input line is the console's own: Enter runs it, Backspace takes one character back,
    // every other key that types a character adds it.
    if (event.keyCode == DIK_RETURN || event.keyCode == DIK_NUMPADENTER) {
        event.consumed = true;
        onAction();
    } else if (event.keyCode == DIK_BACK) {
        event.consumed = true;
        if (!m_input.text.empty()) m_input.text.pop_back();
    } else if (event.character != input_events::kNoCharacter && event.character >= 0x20 &&
               (event.modifiers & (input_events::MOD_CTRL | input_events::MOD_ALT)) == 0) {
        event.consumed = true;
        m_input.text.push_back(wchar_t(event.character));
    }
}

void CConsole::onKeyTyped(input_events::KeyEvent& event, bool fromInputLine)
{
    if (event.id != input_events::KEY_TYPED) return;
    // With the overlay's input line the text box typed the key already: its text is the line's.
    readInput();
    struct ShowInputAfter {
        CConsole& console;
        ~ShowInputAfter() { console.showInput(); }
    } showAfter{*this};
    if (event.keyCode == DIK_GRAVE) {
        event.consumed = true;
        ToggleConsole();
        return;
    }
    if (event.keyCode == DIK_ESCAPE && !m_hintShown && m_open) {
        event.consumed = true;
        ToggleConsole();
        return;
    }
    if (event.consumed || !m_open || !(fromInputLine || m_hintShown)) return;
    constexpr int32_t kModifierMask = input_events::MOD_SHIFT | input_events::MOD_CTRL | input_events::MOD_ALT;
    devconsole::ConsoleLineList& list = activeList();
    switch (event.keyCode) {
    case DIK_ESCAPE:  // only here while the hint list is shown
        hideHints();
        event.consumed = true;
        return;
    case DIK_TAB:
        complete();
        event.consumed = true;
        return;
    case DIK_UP:
        if (!list.empty()) {
            const int at = list.selected();
            selectListLine(at <= 0 ? int(list.size()) - 1 : at - 1);
        }
        event.consumed = true;
        return;
    case DIK_DOWN:
        if (!list.empty()) {
            const int next = list.selected() + 1;
            selectListLine(next >= int(list.size()) ? 0 : next);
        }
        event.consumed = true;
        return;
    case DIK_DELETE:
        if ((event.modifiers & kModifierMask) == input_events::MOD_SHIFT) {
            removeSelectedCommand(m_output.selected());
            event.consumed = true;
            return;
        }
        break;
    default:
        break;
    }
    if (fromInputLine && !inputView()) typeIntoInputLine(event);
}

void CConsole::complete()
{
    const std::string text = WStringToString(m_input.text);
    if (text.empty()) return;
    std::set<std::wstring> candidates;  // sorted, without repeats
    const std::string lowered = lowerAsciiText(text);
    for (int i = 0; i < CVar_Count(); ++i) {
        const CVar* variable = CVar_At(i);
        if (variable && lowerAsciiText(variable->name).find(lowered) != std::string::npos)
            candidates.insert(StringToWString(variable->name));
    }
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (lua_State* L = scripts ? scripts->getState() : nullptr) {
        lua_pushnil(L);
        while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
            // Only string keys: lua_tostring on a number key would change it under lua_next.
            if (lua_type(L, -2) == LUA_TSTRING) {
                size_t length = 0;
                const char* key = lua_tolstring(L, -2, &length);
                const std::string name(key, length);
                if (name.compare(0, text.size(), text) == 0) candidates.insert(StringToWString(name) + L"()");
            }
            lua_pop(L, 1);
        }
    }
    if (candidates.empty()) return;
    m_hints.clear();
    for (const std::wstring& candidate : candidates) m_hints.add(candidate);
    m_hints.setShown(true);
    m_hintShown = true;
}

void CConsole::selectListLine(int index)
{
    devconsole::ConsoleLineList& list = activeList();
    if (index < 0 || size_t(index) >= list.size()) return;
    list.showLine(index);
    m_input.text = list.at(size_t(index));
    list.select(index);
}

void CConsole::onMouseClicked(bool onHintList, int button)
{
    if (button != 0) return;
    devconsole::ConsoleLineList& list = onHintList ? m_hints : m_output;
    if (list.selected() >= 0) m_input.text = list.at(size_t(list.selected()));
    m_input.focused = true;
    showInput();
    // The key focus goes back to the input line (to none without the overlay: the console types).
    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance()) overlays->setKeyFocus(inputView());
}

void CConsole::removeSelectedCommand(int index)
{
    if (m_mode != MODE_CMD_LIST || index < 0 || size_t(index) >= m_output.size()) return;
    // The command is found by its text: printed lines can sit between the commands of the list,
    // so the line's index need not be the command's.
    const std::wstring text = m_output.at(size_t(index));
    if (auto it = std::find(m_commands.begin(), m_commands.end(), text); it != m_commands.end()) m_commands.erase(it);
    saveCommandList();
    m_output.removeAt(size_t(index));
    if (!m_output.empty()) m_output.select(std::max(index - 1, 0));
}
