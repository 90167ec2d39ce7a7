/** @file Console.h The developer console: printed lines, a ring of the last lines, the list of typed commands, and their files. */
#pragma once

#include "app/input/InputEvents.h"
#include "gui/EventListeners.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace gui_elements {
class CListBoxGuiElement;
class TextBoxGuiElement;
}

namespace devconsole {

/**
 * A list of text lines with one selected line and a first visible line: what the console's
 * output list and hint list hold. Bound to a list box of the console's overlay, every change
 * is shown there too (and a selection made there with the mouse is read back); unbound (no
 * overlay loaded) the list is kept all the same.
 */
class ConsoleLineList {
public:
    ConsoleLineList();
    ~ConsoleLineList();
    ConsoleLineList(const ConsoleLineList&) = delete;
    ConsoleLineList& operator=(const ConsoleLineList&) = delete;

    size_t size() const { return m_lines.size(); }
    bool empty() const { return m_lines.empty(); }
    const std::wstring& at(size_t i) const { return m_lines[i]; }
    const std::vector<std::wstring>& lines() const { return m_lines; }
    void add(const std::wstring& line);
    void removeAt(size_t i);
    void clear();
    /// −1 for none.
    int selected() const { return m_selected; }
    void select(int i);
    /// Scrolls so that line i is the last one shown.
    void showLine(int i);
    void showLast() { showLine(int(m_lines.size()) - 1); }
    int lastShown() const { return m_lastShown; }
    bool isShown() const { return m_shown; }
    void setShown(bool on);

    /// Shows the list in this list box from now on (null: none); the box gets every line at once.
    void bind(gui_elements::CListBoxGuiElement* view);
    gui_elements::CListBoxGuiElement* view() const;
    /// The selection as the bound box has it (a click there chose a line).
    void readSelectionFromView();

private:
    struct View;
    std::vector<std::wstring> m_lines;
    int m_selected = -1;
    int m_lastShown = -1;
    bool m_shown = true;
    std::unique_ptr<View> m_view;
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
 * It shows itself in the overlay "ConsoleOverlay" of the game's overlay scripts: the output list
 * "GameConsole/ListBox", the input line "GameConsole/Message" (a text box) and the hint list
 * "GameConsole/CmdsHint", sized by "GameConsole/BackPanel". Open, the input line has the key
 * focus and types; Enter there runs the line. Without that overlay (the scripts not loaded) the
 * console takes key events from the shell's key dispatch and types into its input line itself.
 *
 * Owns: its lists, the history and the command list. Lifetime: at most one, made by
 * CreateConsole when `showConsole` is set, deleted by DestroyConsole. Main thread only.
 */
class CConsole : public gui_elements::ActionListener, public gui_elements::MouseListener {
public:
    enum Mode { MODE_HISTORY = 0, MODE_CMD_LIST = 1 };
    static constexpr int kHistorySize = 64;

    explicit CConsole(bool loadFiles);
    ~CConsole() override;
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

    // --- the GUI elements of "ConsoleOverlay" (bound when the overlay scripts define them)
    /// Enter on the input line "GameConsole/Message".
    void actionPerformed(::ActionEvent* event) override;
    /// A click on the output list "GameConsole/ListBox" or the hint list "GameConsole/CmdsHint".
    void mouseClicked(gui_elements::MouseEvent& event) override;
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}
    /// The input line's text box, or null when the overlay is not loaded.
    gui_elements::TextBoxGuiElement* inputView() const;
    /// Puts the input line's text into its text box (after the console changed it).
    void showInput();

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
    struct Views;
    /// Finds the elements of the console's overlay, places them and listens to them.
    void bindElements();
    /// The text the text box holds, into the input line (the box types while it has the key focus).
    void readInput();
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
    std::unique_ptr<Views> m_views;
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
