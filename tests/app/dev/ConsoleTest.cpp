/** @file ConsoleTest.cpp The developer console: files, history, modes, Lua functions, the command line, completion and keys. */
#include "app/dev/Console.h"
#include "app/dev/ConsoleFiles.h"

#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "engine/script/ScriptManager.h"
#include "platform/Files.h"
#include "platform/keycodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

/// Puts a variable back to the text it had.
class ConsoleVarRestore {
public:
    // The text is read during construction, so an object must exist before the variable is first
    // changed. The destructor writes it back through the same text form that `setFromText` parses.
    explicit ConsoleVarRestore(CVar* variable) : m_variable(variable), m_text(variable->getValueText()) {}
    ~ConsoleVarRestore() { m_variable->setFromText(m_text); }
    // A copy would write the saved text back a second time when it died, possibly over a value set
    // in between.
    ConsoleVarRestore(const ConsoleVarRestore&) = delete;
    ConsoleVarRestore& operator=(const ConsoleVarRestore&) = delete;

private:
    CVar* m_variable;
    std::string m_text;
};

/// A console with files of the test's own (tests of one folder run side by side) and a script manager.
class ConsoleTest : public ::testing::Test {
protected:
    // The fixture's members have already saved the four variables when this runs. Files left by an
    // earlier run are deleted first, because a console made with `loadFiles` would otherwise start
    // with their lines. `showConsole` must be true before `make`, since `CreateConsole` returns
    // null without it.
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        logPath = "devconsole_" + name + "_log.txt";
        cmdPath = "devconsole_" + name + "_cmds.txt";
        plat::deleteFile(logPath);
        plat::deleteFile(cmdPath);
        cvars::showConsole->setFromText("true");
        cvars::consoleLogFName->setString(logPath);
        cvars::consoleCmdListFName->setString(cmdPath);
        cvars::consoleMode->setString("modeHistory");
    }
    // The console goes first, while `scripts` is still alive and before its files are deleted. The
    // variables get their old texts only afterwards, when the fixture itself is destroyed.
    void TearDown() override
    {
        DestroyConsole();
        plat::deleteFile(logPath);
        plat::deleteFile(cmdPath);
    }
    // `EXPECT_NE` is used because the fatal `ASSERT_` macros return without a value and cannot
    // stand in a function that returns a reference.
    CConsole& make(bool loadFiles = true)
    {
        CConsole* console = CreateConsole(loadFiles);
        EXPECT_NE(console, nullptr);
        return *console;
    }
    std::vector<std::wstring> fileLines(const std::string& path) { return devconsole::ReadConsoleFile(path); }
    // Sends a key without a character. The open state is read at the moment of the call, so a key
    // that toggles the console is handled correctly both when it opens and when it closes it.
    void type(CConsole& console, int keyCode, int modifiers = 0)
    {
        input_events::KeyEvent event;
        event.id = input_events::KEY_TYPED;
        event.keyCode = keyCode;
        event.modifiers = modifiers;
        console.onKeyTyped(event, console.isOpen());
    }
    // Replaces the whole input line and runs it directly, past the key handling, so it works on a
    // console that was never opened.
    void enter(CConsole& console, const std::wstring& text)
    {
        console.inputLine().text = text;
        console.onAction();
    }

    // These are declared before `scripts`, and members are destroyed in reverse order, so the
    // script manager is gone before the variables are put back.
    ConsoleVarRestore restoreShow{cvars::showConsole};
    ConsoleVarRestore restoreLog{cvars::consoleLogFName};
    ConsoleVarRestore restoreCmds{cvars::consoleCmdListFName};
    ConsoleVarRestore restoreMode{cvars::consoleMode};
    ScriptMgr::ScriptManager scripts;
    std::string logPath, cmdPath;
};

TEST(ConsoleFiles, LinesSurviveTheRoundTripAndEmptyLinesAreSkipped)
{
    const std::vector<std::wstring> lines = {L"print(1)", L"\u00e9t\u00e9", L"\U0001F600 wide"};
    const std::string bytes = devconsole::EncodeConsoleFile(lines);
    ASSERT_GE(bytes.size(), 4u);
    // The text is stored as two-byte units, low byte first, so these four bytes are two zero units
    // after the last line.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0'));
    EXPECT_EQ(uint8_t(bytes[0]), uint8_t('p'));  // no byte-order mark
    EXPECT_EQ(devconsole::ParseConsoleFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), lines);

    // The byte counts are passed explicitly because a literal with embedded zeros would otherwise
    // end at the first one. With three bytes, "a" is one whole unit and the remaining half unit is
    // dropped. In the last case 00 D8 reads as 0xD800, a high surrogate with no low one after it,
    // so it becomes U+FFFD and the x behind it is kept.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"empty file", "", {}},
        {"empty lines between", std::string("a\0\n\0\n\0b\0", 8), {L"a", L"b"}},
        {"odd last byte", std::string("a\0b", 3), {L"a"}},
        {"text after the terminator", std::string("a\0\0\0c\0", 6), {L"a"}},
        {"lone surrogate", std::string("\x00\xD8x\0", 4), {L"\uFFFDx"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(devconsole::ParseConsoleFile(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
                  c.lines);
    }
}

TEST(ConsoleFiles, AppendingWritesOverTheTerminatorOnly)
{
    const std::string path = "devconsole_append.txt";
    plat::deleteFile(path);
    ASSERT_TRUE(devconsole::AppendConsoleLine(path, L"first"));  // a missing file is made
    // The parser stops at the first zero unit, so a second line written behind the old terminator
    // would never be read back. The file must equal one encoded from both lines in a single go.
    ASSERT_TRUE(devconsole::AppendConsoleLine(path, L"second"));
    std::string bytes;
    ASSERT_TRUE(plat::readFile(path, bytes));
    EXPECT_EQ(bytes, devconsole::EncodeConsoleFile({L"first", L"second"}));
    plat::deleteFile(path);
}

// Uses no fixture, so it guards `showConsole` itself. With no console the free functions must do
// nothing: `ConsolePrintf` gives an empty text rather than "3", and toggling does not make a
// console appear.
TEST(ConsoleFiles, NoConsoleWithoutShowConsole)
{
    ConsoleVarRestore restore(cvars::showConsole);
    cvars::showConsole->setFromText("false");
    EXPECT_EQ(CreateConsole(true), nullptr);
    ConsolePrint("nobody reads this");
    EXPECT_TRUE(ConsolePrintf(L"%d", 3).empty());
    EXPECT_FALSE(IsConsoleVisible());
    ToggleConsole();
    EXPECT_FALSE(IsConsoleVisible());
}

TEST_F(ConsoleTest, HistoryKeepsTheLast64LinesAndRebuildsInSlotOrder)
{
    CConsole& console = make(false);
    for (int i = 1; i <= 70; ++i) console.addLine(L"line " + std::to_wstring(i), false);
    // Held by reference on purpose: the same name is read again after the mode changes have
    // refilled the list.
    const auto& shown = console.outputList().lines();
    ASSERT_EQ(shown.size(), 64u);
    EXPECT_EQ(shown.front(), L"line 7");
    EXPECT_EQ(shown.back(), L"line 70");
    console.setModeByName("modeCmdList");
    EXPECT_TRUE(console.outputList().empty());  // nothing was written to the files, so no commands
    console.setModeByName("modeHistory");
    ASSERT_EQ(shown.size(), 64u);
    EXPECT_EQ(shown[0], L"line 64");  // slot 0
    EXPECT_EQ(shown[6], L"line 70");
    EXPECT_EQ(shown[7], L"line 7");
    EXPECT_EQ(shown[63], L"line 63");
}

TEST_F(ConsoleTest, ModesAndTheCommandList)
{
    CConsole& console = make(false);
    console.addLine(L"a", true);
    // The second argument marks a line as a command, which puts it in the command list as well as
    // the history.
    console.addLine(L"b", true);
    console.addLine(L"c", true);
    console.setModeByName("modeCmdList");
    EXPECT_EQ(console.getMode(), CConsole::MODE_CMD_LIST);
    console.addLine(L"a", true);  // a repeated command moves to the end
    EXPECT_EQ(console.commands(), (std::vector<std::wstring>{L"b", L"c", L"a"}));
    EXPECT_EQ(console.outputList().lines(), (std::vector<std::wstring>{L"b", L"c", L"a"}));
    // An unknown mode name leaves the current mode alone rather than falling back to a default.
    scripts.doString("set_mode('modeSomethingElse')");
    EXPECT_EQ(console.getMode(), CConsole::MODE_CMD_LIST);
    scripts.doString("set_mode('modeHistory')");
    EXPECT_EQ(console.getMode(), CConsole::MODE_HISTORY);
}

TEST_F(ConsoleTest, FilesAreReadAtStartAndGrowByTheNewLines)
{
    ASSERT_TRUE(devconsole::WriteConsoleFile(logPath, {L"one", L"two", L"three"}));
    ASSERT_TRUE(devconsole::WriteConsoleFile(cmdPath, {L"two", L"x = 1", L"two"}));
    CConsole& console = make(true);
    EXPECT_EQ(console.outputList().lines(), (std::vector<std::wstring>{L"one", L"two", L"three"}));
    EXPECT_EQ(console.outputList().lastShown(), 2);
    EXPECT_EQ(console.commands(), (std::vector<std::wstring>{L"two", L"x = 1"}));  // distinct
    // Only the list in memory is free of duplicates. The file is appended to, not rewritten from
    // that list, so the second "two" is still there in front of "four".
    console.addLine(L"four", true);
    EXPECT_EQ(fileLines(logPath), (std::vector<std::wstring>{L"one", L"two", L"three", L"four"}));
    EXPECT_EQ(fileLines(cmdPath), (std::vector<std::wstring>{L"two", L"x = 1", L"two", L"four"}));
}

TEST_F(ConsoleTest, ALongLogIsCutBackToWhatTheListShows)
{
    std::vector<std::wstring> many;
    for (int i = 0; i < 100; ++i) many.push_back(L"old " + std::to_wstring(i));
    ASSERT_TRUE(devconsole::WriteConsoleFile(logPath, many));
    CConsole& console = make(true);
    EXPECT_EQ(console.outputList().size(), 64u);
    // The file keeps the last 64 lines in time order (the list itself is rebuilt in slot order).
    EXPECT_EQ(fileLines(logPath), std::vector<std::wstring>(many.end() - 64, many.end()));
}

TEST_F(ConsoleTest, LuaPrintOfNumbersEntersTheFilesAndOfStringsDoesNot)
{
    // Numbers are formatted with six decimals and treated like commands, so they reach the command
    // list and the log. A string is only shown, and a table prints no line at all.
    CConsole& console = make(false);
    scripts.doString("print(2)");
    scripts.doString("print('plain text')");
    scripts.doString("print({})");
    EXPECT_EQ(console.outputList().lines(), (std::vector<std::wstring>{L"2.000000", L"plain text"}));
    EXPECT_EQ(console.commands(), (std::vector<std::wstring>{L"2.000000"}));
    EXPECT_EQ(fileLines(logPath), (std::vector<std::wstring>{L"2.000000"}));
    scripts.doString("clear()");
    EXPECT_TRUE(console.outputList().empty());
    scripts.doString("help()");
    EXPECT_EQ(console.outputList().size(), 7u);
    EXPECT_EQ(console.outputList().at(1), L"help() - commands help");
}

TEST_F(ConsoleTest, AVariableIsShownThenSetFromTheCommandLine)
{
    ConsoleVarRestore restoreTicks(CVar_Find("showConsole"));
    CConsole& console = make(false);
    enter(console, L"showConsole");
    EXPECT_EQ(console.outputList().lines().back(), L"showConsole : show console");
    EXPECT_EQ(console.inputLine().text, L"showConsole true");
    // The first run named the variable without a value, which showed its description and left
    // "showConsole true" in the input line. Running that line unchanged now takes the setting
    // path, which echoes it and clears the input.
    console.onAction();
    EXPECT_EQ(console.outputList().lines().back(), L"showConsole true");
    EXPECT_TRUE(console.inputLine().text.empty());
    EXPECT_EQ(console.outputList().selected(), -1);
}

TEST_F(ConsoleTest, AVectorVariableTakesThreeNumbers)
{
    CVar* vector = CVar_Register("devconsole_test_vector", CVAR_VEC3, "0 0 0", 32, "");
    ConsoleVarRestore restore(vector);
    CConsole& console = make(false);
    // The leading blanks and the mix of tab and spaces check that the line is split at any run of
    // white space.
    enter(console, L"  devconsole_test_vector \t 1 2.5 -3");
    EXPECT_FLOAT_EQ(vector->value.f[0], 1.0f);
    EXPECT_FLOAT_EQ(vector->value.f[1], 2.5f);
    EXPECT_FLOAT_EQ(vector->value.f[2], -3.0f);
}

TEST_F(ConsoleTest, LuaLinesRunAndTheirErrorsAreShown)
{
    CConsole& console = make(false);
    enter(console, L"print(1)");
    EXPECT_EQ(console.outputList().lines(), (std::vector<std::wstring>{L"print(1)", L"1.000000"}));
    const struct {
        const char* what;
        const wchar_t* line;
    } bad[] = {{"not Lua", L"this is not lua"}, {"unknown function", L"no_such_function_here()"}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case because the list keeps growing: it is 2 before the first bad
        // line and 4 before the second.
        const size_t before = console.outputList().size();
        enter(console, c.line);
        ASSERT_EQ(console.outputList().size(), before + 2);  // the line, then why it failed
        EXPECT_EQ(console.outputList().at(before), c.line);
        EXPECT_FALSE(console.outputList().at(before + 1).empty());
    }
    // The game's own error reporting is back afterwards.
    EXPECT_TRUE(scripts.getGlobal("_ALERT").isNil());
}

TEST_F(ConsoleTest, TabListsVariablesAndLuaGlobalsThenEscapeHidesAndCloses)
{
    CVar_Register("devconsole_R_upper", CVAR_INT, "0", 32, "");
    scripts.doString("r_lua_global_for_test = 1");
    CConsole& console = make(false);
    ToggleConsole();
    ASSERT_TRUE(console.isOpen());
    // The match ignores case and may lie anywhere in the name, as "devconsole_R_upper" holds only
    // a capital "R_" in its middle. Lua globals are listed with "()" added, even this one, which
    // is a number.
    console.inputLine().text = L"r_";
    type(console, DIK_TAB);
    ASSERT_TRUE(console.isHintShown());
    const auto& hints = console.hintList().lines();
    EXPECT_NE(std::find(hints.begin(), hints.end(), L"devconsole_R_upper"), hints.end());
    EXPECT_NE(std::find(hints.begin(), hints.end(), L"r_lua_global_for_test()"), hints.end());
    EXPECT_TRUE(std::is_sorted(hints.begin(), hints.end()));
    type(console, DIK_ESCAPE);
    EXPECT_FALSE(console.isHintShown());
    EXPECT_TRUE(console.isOpen());
    type(console, DIK_ESCAPE);
    EXPECT_FALSE(console.isOpen());
}

TEST_F(ConsoleTest, CursorKeysBrowseTheActiveList)
{
    CConsole& console = make(false);
    for (const wchar_t* line : {L"one", L"two", L"three"}) console.addLine(line, false);
    ToggleConsole();
    // Nothing is selected yet, so going up starts at the last line, index 2.
    type(console, DIK_UP);
    EXPECT_EQ(console.outputList().selected(), 2);
    EXPECT_EQ(console.inputLine().text, L"three");
    type(console, DIK_DOWN);
    EXPECT_EQ(console.outputList().selected(), 0);  // wraps to the first line
    type(console, DIK_UP);
    EXPECT_EQ(console.outputList().selected(), 2);  // from the first line to the last
    console.outputList().select(1);
    // The text comes from the selected line, index 1, although the number passed here is 0.
    console.onMouseClicked(false, 0);
    EXPECT_EQ(console.inputLine().text, L"two");
}

TEST_F(ConsoleTest, ClosingWithHintsShownLetsEscapeCloseAtOnceNextTime)
{
    CConsole& console = make(false);
    ToggleConsole();
    console.inputLine().text = L"show";
    type(console, DIK_TAB);
    ASSERT_TRUE(console.isHintShown());
    // Closes the console while the hints are still up. If their shown state outlived the closing,
    // the Escape after reopening would only hide them and leave the console open.
    type(console, DIK_GRAVE);
    EXPECT_FALSE(console.isOpen());
    type(console, DIK_GRAVE);
    ASSERT_TRUE(console.isOpen());
    EXPECT_TRUE(console.inputLine().text.empty());
    type(console, DIK_ESCAPE);
    EXPECT_FALSE(console.isOpen());
}

TEST_F(ConsoleTest, TypedCharactersFillTheInputLineAndEnterRunsIt)
{
    CConsole& console = make(false);
    ToggleConsole();
    for (char16_t c : std::u16string(u"x=3")) {
        input_events::KeyEvent event;
        event.id = input_events::KEY_TYPED;
        // The key code stays the same for all three characters, so the text can only have come
        // from `character`.
        event.keyCode = DIK_X;
        event.character = c;
        console.onKeyTyped(event, true);
        EXPECT_TRUE(event.consumed);
    }
    type(console, DIK_BACK);
    EXPECT_EQ(console.inputLine().text, L"x=");
    console.inputLine().text = L"typed_value_for_test = 3";
    type(console, DIK_RETURN);
    EXPECT_EQ(scripts.getGlobal("typed_value_for_test").getNumber(), 3.0);
}

TEST_F(ConsoleTest, ShiftDeleteRemovesACommandOnlyInCommandListMode)
{
    CConsole& console = make(false);
    for (const wchar_t* line : {L"a", L"b", L"c"}) console.addLine(line, true);
    ToggleConsole();
    console.outputList().select(1);
    type(console, DIK_DELETE, input_events::MOD_SHIFT);
    EXPECT_EQ(console.commands().size(), 3u);  // history mode: nothing
    console.setMode(CConsole::MODE_CMD_LIST);
    // Selected again because changing the mode refills the output list with the commands.
    console.outputList().select(1);
    type(console, DIK_DELETE, input_events::MOD_SHIFT | input_events::MOD_CTRL);
    EXPECT_EQ(console.commands().size(), 3u);  // ctrl held: not the key
    type(console, DIK_DELETE, input_events::MOD_SHIFT);
    EXPECT_EQ(console.commands(), (std::vector<std::wstring>{L"a", L"c"}));
    EXPECT_EQ(console.outputList().lines(), (std::vector<std::wstring>{L"a", L"c"}));
    // The selection moves from the removed index 1 to the line before it. The command is taken out
    // of the file too, so it would not return when the files are next loaded.
    EXPECT_EQ(console.outputList().selected(), 0);
    EXPECT_EQ(fileLines(cmdPath), (std::vector<std::wstring>{L"a", L"c"}));
}

}  // namespace
