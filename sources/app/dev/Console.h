/** @file Console.h The developer console: printed lines, a ring of the last lines, the list of typed commands, and their files. */
#pragma once

#include "app/input/InputEvents.h"

#include <array>
#include <string>
#include <vector>

namespace devconsole {

/**
 * A list of text lines with one selected line and a first visible line: what the console's
 * output list and hint list hold. Drawing reads it; nothing in it draws.
 */
class ConsoleLineList {
public:
    size_t size() const { return m_lines.size(); }
    bool empty() const { return m_lines.empty(); }
    const std::wstring& at(size_t i) const { return m_lines[i]; }
    const std::vector<std::wstring>& lines() const { return m_lines; }
    void add(const std::wstring& line) { m_lines.push_back(line); }
    void removeAt(size_t i);
    void clear();
    /// −1 for none.
    int selected() const { return m_selected; }
    void select(int i) { m_selected = (i >= 0 && size_t(i) < m_lines.size()) ? i : -1; }
    /// Scrolls so that line i is the last one shown.
    void showLine(int i) { m_lastShown = i; }
    void showLast() { m_lastShown = int(m_lines.size()) - 1; }
    int lastShown() const { return m_lastShown; }
    bool isShown() const { return m_shown; }
    void setShown(bool on) { m_shown = on; }

private:
    std::vector<std::wstring> m_lines;
    int m_selected = -1;
    int m_lastShown = -1;
    bool m_shown = true;
};

/// The one-line input box: its text, its text cursor and whether it has the key focus.
struct ConsoleInputLine {
    std::wstring text;
    bool cursorShown = false;
    bool focused = false;
};

}  // namespace devconsole

/**
 * The in-game developer console: an output list, an input line and a hint list of completions.
 * Developers read printed lines in it and type configuration-variable commands or Lua text.
 *
 * It keeps a ring of the last 64 added lines and a list of distinct commands; both are mirrored
 * to UTF-16LE files (named by `consoleLogFName` and `consoleCmdListFName`) so they survive a
 * restart. A line adds only its own bytes to the files; the log is cut back to the lines the
 * output list shows when it is read at start, so it never grows without bound.
 *
 * The console takes key events from the shell's key dispatch and types into its input line
 * itself (characters, Backspace, Enter).
 *
 * Owns: its lists, the history and the command list. Lifetime: at most one, made by
 * CreateConsole when `showConsole` is set, deleted by DestroyConsole. Main thread only.
 */
class CConsole {
public:
    enum Mode { MODE_HISTORY = 0, MODE_CMD_LIST = 1 };
    static constexpr int kHistorySize = 64;

    explicit CConsole(bool loadFiles);
    ~CConsole();
    CConsole(const CConsole&) = delete;
    CConsole& operator=(const CConsole&) = delete;

    // --- output, files and modes
    void addLine(const std::wstring& text, bool writeFiles);
    void setMode(int mode);
    /// "modeHistory" or "modeCmdList"; any other name changes nothing.
    void setModeByName(const std::string& name);
    int getMode() const { return m_mode; }
    void saveCommandList();

    // --- the command line
    /// Enter on the input line: a variable read or set, else Lua text.
    void onAction();
    /// Adds the input text as a line and runs it as Lua; errors are shown in the output list.
    void executeLine();
    /// A key-typed event; fromInputLine when the input line has the key focus.
    void onKeyTyped(input_events::KeyEvent& event, bool fromInputLine);
    /// A click on the output list (or the hint list): its selected line goes to the input line.
    void onMouseClicked(bool onHintList, int button);
    void selectListLine(int index);
    void removeSelectedCommand(int index);
    /// Tab: fills and shows the hint list with the names that complete the input text.
    void complete();

    // --- state
    bool isOpen() const { return m_open; }
    void setOpen(bool open) { m_open = open; }
    bool isHintShown() const { return m_hintShown; }
    void hideHints();
    devconsole::ConsoleLineList& outputList() { return m_output; }
    devconsole::ConsoleLineList& hintList() { return m_hints; }
    devconsole::ConsoleInputLine& inputLine() { return m_input; }
    const devconsole::ConsoleLineList& outputList() const { return m_output; }
    const devconsole::ConsoleLineList& hintList() const { return m_hints; }
    const devconsole::ConsoleInputLine& inputLine() const { return m_input; }
    const std::vector<std::wstring>& commands() const { return m_commands; }
    const std::array<std::wstring, kHistorySize>& history() const { return m_history; }

private:
    devconsole::ConsoleLineList& activeList() { return m_hintShown ? m_hints : m_output; }
    bool hasCommand(const std::wstring& text) const;
    void typeIntoInputLine(input_events::KeyEvent& event);
    void registerLuaFunctions();

    devconsole::ConsoleLineList m_output;
    devconsole::ConsoleLineList m_hints;
    devconsole::ConsoleInputLine m_input;
    std::array<std::wstring, kHistorySize> m_history;
    int m_historyIndex = 0;
    std::vector<std::wstring> m_commands;
    int m_mode = MODE_HISTORY;
    bool m_open = false;
    bool m_hintShown = false;
};

/// Makes the console when `showConsole` is set and none exists; the console, or null.
CConsole* CreateConsole(bool loadFiles);
void DestroyConsole();
/// Opens or closes the console (nothing without one).
void ToggleConsole();
bool IsConsoleVisible();
/// The console, or null.
CConsole* GetConsole();
/// A new line of the output list only: no history, no files (nothing without a console).
void ConsolePrintW(const std::wstring& text);
void ConsolePrint(const std::string& text);
/// Formats (2048 characters at most) and adds the line with file writing; the text, empty without a console.
std::wstring ConsolePrintf(const wchar_t* format, ...);
