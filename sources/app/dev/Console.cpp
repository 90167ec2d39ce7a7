/** @file Console.cpp The console object: output lines, the history ring, the command list, modes, files and its Lua functions. */
#include "app/dev/Console.h"

extern "C" {
#include <lua.h>
}

#include "app/dev/ConsoleFiles.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"
#include "gui/game/ElementRef.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/TextBoxGuiElement.h"
#include "platform/gfx/Device.h"
#include "render/device/RenderDevice.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <memory>

namespace {

// Null means no console. It stays null until the CConsole constructor has returned, so
// GetConsole() and the print functions find nothing while the object is still being built.
std::unique_ptr<CConsole> g_devConsole;

constexpr const char* kConsoleOverlayName = "ConsoleOverlay";
constexpr const char* kBackPanelName = "GameConsole/BackPanel";
constexpr const char* kInputLineName = "GameConsole/Message";
constexpr const char* kOutputListName = "GameConsole/ListBox";
constexpr const char* kHintListName = "GameConsole/CmdsHint";
// Counts the terminating zero, so a formatted line holds at most 2047 characters.
constexpr size_t kConsolePrintfChars = 2048;

// The variable pointer is tested because it may be null; the path is then empty.
std::string consoleLogPath() { return cvars::consoleLogFName ? cvars::consoleLogFName->getString() : std::string(); }
std::string consoleCmdListPath()
{
    return cvars::consoleCmdListFName ? cvars::consoleCmdListFName->getString() : std::string();
}

// --- the console's Lua functions: each does nothing without a console

int luaConsoleToggle(lua_State*)
{
    ToggleConsole();
    return 0;
}

// The two types take different roads. A string becomes a line of the output list only, while a
// number goes through ConsolePrintf and so also enters the history ring and the files: print(2)
// adds "2.000000".
int luaConsolePrint(lua_State* L)
{
    // lua_isstring is true for numbers too: the type decides which printer runs.
    if (lua_type(L, 1) == LUA_TSTRING)
        ConsolePrint(lua_tostring(L, 1));
    else if (lua_type(L, 1) == LUA_TNUMBER)
        ConsolePrintf(L"%f", double(lua_tonumber(L, 1)));
    return 0;
}

int luaConsolePrintWide(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TSTRING) ConsolePrintW(StringToWString(lua_tostring(L, 1)));
    return 0;
}

// Empties only the shown list. The ring, the commands and the files stay, so a later
// setMode(MODE_HISTORY) brings the ring's lines back.
int luaConsoleClear(lua_State*)
{
    if (CConsole* console = GetConsole()) console->outputList().clear();
    return 0;
}

int luaConsoleHelp(lua_State*)
{
    static const wchar_t* const helpLines[] = {
        L"-------------------------------------", L"help() - commands help", L"toggle() - toggle the console",
        L"clear() - clear history", L"print() - print string or number", L"printw() - print wide string",
        L"-------------------------------------",
    };
    for (const wchar_t* line : helpLines) ConsolePrintW(line);
    return 0;
}

int luaConsoleSetMode(lua_State* L)
{
    if (CConsole* console = GetConsole(); console && lua_type(L, 1) == LUA_TSTRING)
        console->setModeByName(lua_tostring(L, 1));
    return 0;
}

}  // namespace

namespace devconsole {

struct ConsoleLineList::View {
    gui_elements::ElementRef<gui_elements::CListBoxGuiElement> box;
};

ConsoleLineList::ConsoleLineList() : m_view(std::make_unique<View>()) {}

// Defaulted here and not in the header, because the unique_ptr needs the complete View type to
// delete it.
ConsoleLineList::~ConsoleLineList() = default;

gui_elements::CListBoxGuiElement* ConsoleLineList::view() const { return m_view->box.get(); }

// Brings a newly bound box to the state kept here: old items out, then lines, selection, scroll
// position and visibility. The lines go in before the selection and the scrolling, which refer to
// them by index. With null the list simply goes on without a box.
void ConsoleLineList::bind(gui_elements::CListBoxGuiElement* view)
{
    m_view->box.reset(view);
    if (!view) return;
    view->clear();
    for (const std::wstring& line : m_lines) view->addItem(line);
    view->selectItem(m_selected);
    if (m_lastShown >= 0) view->ensureItemVisible(m_lastShown);
    view->setVisible(m_shown);
}

void ConsoleLineList::readSelectionFromView()
{
    if (const gui_elements::CListBoxGuiElement* box = view()) {
        const int chosen = box->getSelectedIndex();
        // An index outside the kept lines becomes -1, so callers may pass a non-negative
        // selected() straight to at().
        m_selected = (chosen >= 0 && size_t(chosen) < m_lines.size()) ? chosen : -1;
    }
}

void ConsoleLineList::add(const std::wstring& line)
{
    m_lines.push_back(line);
    if (gui_elements::CListBoxGuiElement* box = view()) box->addItem(line);
}

void ConsoleLineList::removeAt(size_t i)
{
    if (i >= m_lines.size()) return;
    m_lines.erase(m_lines.begin() + std::ptrdiff_t(i));
    if (m_selected >= int(m_lines.size())) m_selected = -1;
    if (m_lastShown >= int(m_lines.size())) m_lastShown = int(m_lines.size()) - 1;
    if (gui_elements::CListBoxGuiElement* box = view()) box->removeItem(int(i));
}

void ConsoleLineList::clear()
{
    m_lines.clear();
    m_selected = -1;
    m_lastShown = -1;
    if (gui_elements::CListBoxGuiElement* box = view()) box->clear();
}

void ConsoleLineList::select(int i)
{
    m_selected = (i >= 0 && size_t(i) < m_lines.size()) ? i : -1;
    if (gui_elements::CListBoxGuiElement* box = view()) box->selectItem(m_selected);
}

// The index is kept as given, without a range check. On an empty list showLast() passes -1, which
// is stored but never sent to the box.
void ConsoleLineList::showLine(int i)
{
    m_lastShown = i;
    if (gui_elements::CListBoxGuiElement* box = view(); box && i >= 0) box->ensureItemVisible(i);
}

void ConsoleLineList::setShown(bool on)
{
    m_shown = on;
    if (gui_elements::CListBoxGuiElement* box = view()) box->setVisible(on);
}

}  // namespace devconsole

struct CConsole::Views {
    gui_elements::ElementRef<gui_elements::TextBoxGuiElement> input;
};

// Elements are bound before the files are read, so loaded lines reach the list box as they are
// added. The configured mode is applied last because setMode rebuilds the output from the ring or
// the command list, which must be filled by then.
CConsole::CConsole(bool loadFiles) : m_views(std::make_unique<Views>())
{
    registerLuaFunctions();
    m_commands.reserve(100);
    bindElements();
    m_hints.setShown(false);
    if (loadFiles) {
        const std::vector<std::wstring> logLines = devconsole::ReadConsoleFile(consoleLogPath());
        // False keeps the lines just read from being appended again to the file they came from.
        // The mode is still MODE_HISTORY here, so the list is trimmed as it fills: of 100 logged
        // lines the last 64 remain, and the file is then rewritten with those.
        for (const std::wstring& line : logLines) addLine(line, false);
        m_output.showLast();
        // Lines are appended one by one; what the list no longer shows is cut from the file here.
        if (logLines.size() > m_output.size()) devconsole::WriteConsoleFile(consoleLogPath(), m_output.lines());
        for (const std::wstring& line : devconsole::ReadConsoleFile(consoleCmdListPath()))
            if (!hasCommand(line)) m_commands.push_back(line);
    }
    if (cvars::consoleMode) setModeByName(cvars::consoleMode->getString());
}

CConsole::~CConsole()
{
    // The elements forget the console as one of their listeners (the listener's own tear-down).
    m_commands.clear();
    for (std::wstring& slot : m_history) slot.clear();
}

// Each element may be missing on its own, and the rest is still set up. Without a device the
// viewport stays 0 by 0 and the elements keep their scripted sizes.
void CConsole::bindElements()
{
    auto* input = gui_elements::findGameElement<gui_elements::TextBoxGuiElement>(kInputLineName);
    auto* output = gui_elements::findGameElement<gui_elements::CListBoxGuiElement>(kOutputListName);
    auto* hints = gui_elements::findGameElement<gui_elements::CListBoxGuiElement>(kHintListName);
    gui_elements::GuiElement* back = gui_elements::findGameElement<gui_elements::GuiElement>(kBackPanelName);
    // The device's viewport, and the back panel's share of it, size the input line and the output list.
    gfx::D3DVIEWPORT9 viewport{0, 0, 0, 0, 0.0f, 1.0f};
    if (rend::g_device) rend::g_device->GetViewport(&viewport);
    const float width = float(viewport.Width), height = float(viewport.Height);
    // Shares are fractions of the viewport, with full width and half height when there is no back
    // panel. At 1024 by 768 those defaults put the input line's bottom edge at 384 and make the
    // output list 354 high.
    const float shareW = back ? back->getWidth() : 1.0f, shareH = back ? back->getHeight() : 0.5f;
    if (input && width > 0 && height > 0) {
        input->setMetricsMode(gui_elements::GMM_PIXELS);
        // Read after the switch to pixels, since the position below is computed in pixels.
        const float lineHeight = input->getHeight();
        input->setPosition(0.0f, shareH * height - lineHeight);
        input->setDimensions(shareW * width, lineHeight);
    }
    if (output) {
        if (width > 0 && height > 0) {
            output->setMetricsMode(gui_elements::GMM_PIXELS);
            output->setDimensions(shareW * width, shareH * height - 30.0f);
        }
        output->setMultipleSelection(false);
    }
    m_views->input.reset(input);
    if (input) input->gui_elements::ActionTarget::addListener(static_cast<gui_elements::ActionListener*>(this));
    m_output.bind(output);
    m_hints.bind(hints);
    for (gui_elements::CListBoxGuiElement* list : {output, hints})
        if (list) list->addListener(static_cast<gui_elements::MouseListener*>(this));
}

gui_elements::TextBoxGuiElement* CConsole::inputView() const { return m_views->input.get(); }

void CConsole::readInput()
{
    if (const gui_elements::TextBoxGuiElement* box = inputView()) m_input.text = box->getCaption();
}

void CConsole::showInput()
{
    if (gui_elements::TextBoxGuiElement* box = inputView(); box && box->getCaption() != m_input.text) box->setCaption(m_input.text);
}

// The order matters: onAction() works on m_input.text, so the typed caption is fetched first, and
// whatever onAction() leaves there (nothing, or a variable's name and value) is written back to
// the box.
void CConsole::actionPerformed(::ActionEvent* event)
{
    if (!event || event->source != static_cast<gui_elements::ActionTarget*>(inputView())) return;
    readInput();
    onAction();
    showInput();
}

void CConsole::mouseClicked(gui_elements::MouseEvent& event)
{
    const bool onHints = m_hints.view() && event.source == static_cast<gui_elements::MouseTarget*>(m_hints.view());
    devconsole::ConsoleLineList& list = onHints ? m_hints : m_output;
    // The box holds the clicked line until now; onMouseClicked() takes its text from the list's
    // own selection, so that must be refreshed first.
    list.readSelectionFromView();
    onMouseClicked(onHints, event.button);
}

void CConsole::registerLuaFunctions()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts) return;
    scripts->registerFunction("toggle", luaConsoleToggle);
    scripts->registerFunction("print", luaConsolePrint);
    scripts->registerFunction("printw", luaConsolePrintWide);
    scripts->registerFunction("clear", luaConsoleClear);
    scripts->registerFunction("help", luaConsoleHelp);
    scripts->registerFunction("set_mode", luaConsoleSetMode);
}

// Compares the exact text, so a difference in case or spacing makes another command.
bool CConsole::hasCommand(const std::wstring& text) const
{
    return std::find(m_commands.begin(), m_commands.end(), text) != m_commands.end();
}

void CConsole::addLine(const std::wstring& text, bool writeFiles)
{
    // The index moves before the write, so it always names the newest line. It starts at 0: the
    // first line goes to slot 1, the 63rd to slot 63 and the 64th to slot 0.
    m_historyIndex = (m_historyIndex + 1) % kHistorySize;
    m_history[size_t(m_historyIndex)] = text;
    if (m_mode == MODE_HISTORY) {
        m_output.add(text);
        if (m_output.size() > size_t(kHistorySize)) m_output.removeAt(0);
    } else if (m_mode == MODE_CMD_LIST) {
        // A repeated command moves to the end of the list.
        if (auto it = std::find(m_commands.begin(), m_commands.end(), text); it != m_commands.end()) {
            m_commands.erase(it);
            m_output.clear();
            for (const std::wstring& command : m_commands) m_output.add(command);
        }
        m_output.add(text);
    }
    // Without file writing a new text does not join m_commands either.
    if (!writeFiles) return;
    devconsole::AppendConsoleLine(consoleLogPath(), text);
    // A repeated command in MODE_CMD_LIST was erased above, so it counts as new here: it is pushed
    // at the end and appended to the file a second time. The constructor skips such repeats when
    // reading.
    if (!hasCommand(text)) {
        m_commands.push_back(text);
        devconsole::AppendConsoleLine(consoleCmdListPath(), text);
    }
}

// Rebuilds the output list from the stored lines, even when the mode does not change. Lines from
// ConsolePrintW are in neither store, so they disappear here.
void CConsole::setMode(int mode)
{
    m_mode = mode;
    m_output.clear();
    if (mode == MODE_CMD_LIST) {
        for (const std::wstring& command : m_commands) m_output.add(command);
        m_output.showLast();
    } else if (mode == MODE_HISTORY) {
        // Slot order, not time order: once the ring has wrapped, slot 0 onwards hold the newest lines.
        for (const std::wstring& line : m_history)
            if (!line.empty()) m_output.add(line);
        if (!m_output.empty()) m_output.showLast();
    }
}

void CConsole::setModeByName(const std::string& name)
{
    if (name == "modeHistory")
        setMode(MODE_HISTORY);
    else if (name == "modeCmdList")
        setMode(MODE_CMD_LIST);
}

// Rewrites the whole file, which a removal needs; addLine() only appends.
void CConsole::saveCommandList() { devconsole::WriteConsoleFile(consoleCmdListPath(), m_commands); }

void CConsole::hideHints()
{
    // The hint lines are kept, only hidden. Clearing the flag as well makes activeList() return
    // the output list again, so the arrow keys move there.
    m_hints.setShown(false);
    m_hintShown = false;
}

CConsole* CreateConsole(bool loadFiles)
{
    // Also null when a console already exists; GetConsole() returns that one.
    if (!cvars::showConsole || !cvars::showConsole->getBool() || g_devConsole) return nullptr;
    g_devConsole = std::make_unique<CConsole>(loadFiles);
    return g_devConsole.get();
}

void DestroyConsole()
{
    // Must come before the reset, because ToggleConsole() works through g_devConsole.
    if (g_devConsole && g_devConsole->isOpen()) ToggleConsole();  // hands the modal role back
    g_devConsole.reset();
}

CConsole* GetConsole() { return g_devConsole.get(); }

bool IsConsoleVisible() { return g_devConsole && g_devConsole->isOpen(); }

// The open flag decides the direction, and it changes even when the overlay or its manager is
// missing, so the console works without them. Closing also hides the hints and gives up the key
// focus; opening starts with an empty input line.
void ToggleConsole()
{
    CConsole* console = g_devConsole.get();
    if (!console) return;
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    gui_elements::Overlay* overlay = overlays ? overlays->getOverlay(kConsoleOverlayName) : nullptr;
    devconsole::ConsoleInputLine& input = console->inputLine();
    if (console->isOpen()) {
        if (overlay) overlay->hide();
        console->setOpen(false);
        input.cursorShown = false;
        console->hideHints();
        input.focused = false;
        if (overlays) overlays->setKeyFocus(nullptr);
    } else {
        if (overlay) overlay->showModal();
        console->setOpen(true);
        input.text.clear();
        input.focused = true;
        input.cursorShown = true;
        // Copies the cleared text to the box, which may still show what was typed before the last
        // close.
        console->showInput();
        // The input line types from now on (without the overlay the console types itself).
        if (overlays && console->inputView()) overlays->setKeyFocus(console->inputView());
    }
}

void ConsolePrintW(const std::wstring& text)
{
    if (g_devConsole) g_devConsole->outputList().add(text);
}

void ConsolePrint(const std::string& text) { ConsolePrintW(StringToWString(text)); }

std::wstring ConsolePrintf(const wchar_t* format, ...)
{
    if (!g_devConsole || !format) return std::wstring();
    wchar_t buffer[kConsolePrintfChars];
    va_list args;
    va_start(args, format);
    const int written = std::vswprintf(buffer, kConsolePrintfChars, format, args);
    va_end(args);
    // vswprintf fails on a text too long for the buffer: the part that fitted is kept.
    if (written < 0) buffer[kConsolePrintfChars - 1] = L'\0';
    const std::wstring text(buffer);
    // Unlike ConsolePrintW this takes the full road through addLine(): ring, output list, log file
    // and, for a text not yet known, the command list.
    g_devConsole->addLine(text, true);
    return text;
}
