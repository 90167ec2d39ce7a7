/** @file LogStreamTest.cpp Log line format, side files, saved old logs and threads. */
#include "core/diag/LogStream.h"

#include "platform/Files.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using OCC::LogStream;

namespace {

// Writes entries through the process-wide log and reads the files back to check line format, side
// files, saved logs and behaviour under threads. Because the log outlives each test, tests that
// write files first enter a LogFolder; several then call letEarlierEntriesGo before opening their
// own log, so that counters and line counts start clean. entry() writes one finished entry and
// linesOf reads the file straight afterwards, so a finished entry must already be in the file
// without closing it. A file that yields no text gives an empty list, which the size checks catch.
std::vector<std::string> linesOf(const std::string& file)
{
    std::string text;
    plat::readFile(file, text);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// An entry runs from beginEntry to endl; what is streamed in between becomes its text.
void entry(const char* level, const std::string& text)
{
    std::ostream& log = LogStream::beginEntry(level);
    log << text;
    LogStream::endl(log);
}

// Splits "counter TAB hh:mm:ss TAB level TAB text"; false when the line has another form.
bool splitLine(const std::string& line, std::string& counter, std::string& level, std::string& text)
{
    // For "12 TAB 13:05:09 TAB ERROR TAB bad" a is 2, the time fills positions 3 to 10, the next
    // tab is at a + 9 = 11, the level starts at a + 10 = 12 and b is 17.
    size_t a = line.find('\t');
    // The first character that is no digit must be the tab itself, and a tab at position 0 would
    // mean an empty counter.
    if (a == std::string::npos || a == 0 || line.find_first_not_of("0123456789") != a) return false;
    std::string time = line.substr(a + 1, 8);
    // The length checks come first because the lines below index into time, and line[a + 9] needs
    // at least a + 10 characters.
    if (time.size() != 8 || line.size() < a + 10 || line[a + 9] != '\t') return false;
    for (int i : {0, 1, 3, 4, 6, 7})
        if (!isdigit((unsigned char)time[size_t(i)])) return false;
    if (time[2] != ':' || time[5] != ':') return false;
    // The text may hold further tabs: the split stops at the one after the level, and the rest is
    // taken as it is.
    size_t b = line.find('\t', a + 10);
    if (b == std::string::npos) return false;
    // The results are set after the last check, so a false return leaves the caller's strings as
    // they were.
    counter = line.substr(0, a);
    level = line.substr(a + 10, b - a - 10);
    text = line.substr(b + 1);
    return true;
}

bool isDateTimeName(const std::string& name, const std::string& suffix)
{
    // y-m-d_h-m-s_ then the log name; numbers without leading zeros
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    std::string head = name.substr(0, name.size() - suffix.size());
    // Six numbers, each followed by its separator; the final underscore joins the log name.
    // "2009-6-30_13-5-9_" passes through all six.
    const char seps[] = {'-', '-', '_', '-', '-', '_'};
    size_t pos = 0;
    for (char sep : seps) {
        size_t end = head.find(sep, pos);
        // Refuses a missing separator, an empty number and anything but digits before the
        // separator.
        if (end == std::string::npos || end == pos || head.find_first_not_of("0123456789", pos) != end) return false;
        // "06" is refused, but a lone "0" passes, as for the hour at midnight.
        if (head[pos] == '0' && end - pos > 1) return false;
        pos = end + 1;
    }
    return pos == head.size();
}

// Each test logs into a folder of its own, so files of other tests never interfere.
struct LogFolder {
    // Initialised before the constructor's body runs, so it still holds the folder the test came
    // from.
    fs::path saved = fs::current_path();
    explicit LogFolder(const char* name)
    {
        // Leftovers of an earlier run would disturb the checks for absent files and for the number
        // of saved logs.
        fs::remove_all(name);
        fs::create_directories(name);
        fs::current_path(name);
    }
    ~LogFolder()
    {
        // Closes the files while their folder is still current, then goes back. This also happens
        // when an ASSERT leaves the test early.
        LogStream::closeFiles();
        fs::current_path(saved);
    }
};

// Entries of earlier tests that found no log open wait for the first open (and their side files
// for side files to be switched on): they go to a log of their own, so the test's log holds only its own.
void letEarlierEntriesGo()
{
    LogStream::open("earlier.log", false);
    // Switching on writes out the waiting side file entries; switching off again gives the test a
    // known start.
    LogStream::setSideFiles(true);
    LogStream::setSideFiles(false);
}

} // namespace

TEST(LogStream, WritesNumberedLinesAndCopiesWarningsAndErrorsToSideFiles)
{
    LogFolder folder("log_format");
    letEarlierEntriesGo();
    LogStream::open("TovanLog.log", false);
    entry("MESSAGE", "before side files");
    LogStream::setSideFiles(true);
    entry("MESSAGE", "hello");
    entry("WARNING", "careful");
    std::ostream& log = LogStream::beginEntry("ERROR");
    // The entry is streamed in pieces and holds a line break, which must come out as a backslash
    // and an n.
    log << "bad " << 42 << "\nsecond line";
    LogStream::endl(log);
    entry("WARNING", "again");

    std::vector<std::string> main = linesOf("TovanLog.log");
    // One line per entry: a line break inside a text stays inside its line.
    ASSERT_EQ(main.size(), 5u);
    const char* expected[][3] = {{"0", "MESSAGE", "before side files"}, {"1", "MESSAGE", "hello"},
                                 {"2", "WARNING", "careful"},           {"3", "ERROR", "bad 42\\nsecond line"},
                                 {"4", "WARNING", "again"}};
    for (int i = 0; i < 5; ++i) {
        std::string counter, level, text;
        ASSERT_TRUE(splitLine(main[size_t(i)], counter, level, text)) << main[size_t(i)];
        EXPECT_EQ(counter, expected[i][0]);
        EXPECT_EQ(level, expected[i][1]);
        EXPECT_EQ(text, expected[i][2]);
    }

    // Side files hold the very same lines, counter and time included.
    EXPECT_EQ(linesOf("TovanLog_WARNING.log"), (std::vector<std::string>{main[2], main[4]}));
    EXPECT_EQ(linesOf("TovanLog_ERROR.log"), (std::vector<std::string>{main[3]}));
    // Messages have no side file even while side files are on.
    EXPECT_FALSE(plat::fileExists("TovanLog_MESSAGE.log"));
}

TEST(LogStream, OpenRestartsTheCounterAndDeletesTheOldFiles)
{
    LogFolder folder("log_reopen");
    LogStream::open("game.log", false);
    LogStream::setSideFiles(true);
    entry("ERROR", "first run");
    EXPECT_TRUE(plat::fileExists("game_ERROR.log"));

    LogStream::open("game.log", false);
    // Opening deletes the old file but creates no new one; the file appears with the first entry.
    EXPECT_FALSE(plat::fileExists("game.log"));
    EXPECT_FALSE(plat::fileExists("game_ERROR.log"));
    entry("MESSAGE", "second run");
    std::vector<std::string> lines = linesOf("game.log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 2), "0\t");
    EXPECT_NE(lines[0].find("second run"), std::string::npos);
}

TEST(LogStream, SavesTheOldLogUnderADateTimeName)
{
    LogFolder folder("log_save");
    letEarlierEntriesGo();
    // No log yet: the folder is made, nothing is copied.
    LogStream::open("TovanLog.log", true);
    EXPECT_TRUE(plat::directoryExists("OldLogs"));
    EXPECT_TRUE(plat::listDirectory("OldLogs").empty());

    entry("MESSAGE", "worth keeping");
    // The second open finds a log with one entry, moves it into OldLogs and leaves nothing under
    // the old name.
    LogStream::open("TovanLog.log", true);
    std::vector<std::string> saved = plat::listDirectory("OldLogs");
    ASSERT_EQ(saved.size(), 1u);
    // The name depends on the clock, so its form is checked here and an exact example in
    // FileNameHelpers.
    EXPECT_TRUE(isDateTimeName(saved[0], "TovanLog.log")) << saved[0];
    std::vector<std::string> old = linesOf("OldLogs/" + saved[0]);
    ASSERT_EQ(old.size(), 1u);
    EXPECT_NE(old[0].find("worth keeping"), std::string::npos);
    EXPECT_FALSE(plat::fileExists("TovanLog.log"));
}

TEST(LogStream, FileNameHelpers)
{
    const struct {
        const char *log, *level, *side;
    } cases[] = {
        {"TovanLog.log", "WARNING", "TovanLog_WARNING.log"},
        {"TovanLog.log", "ERROR", "TovanLog_ERROR.log"},
        {"plainlog", "ERROR", "plainlog_ERROR"},
        {"a.b.log", "WARNING", "a.b_WARNING.log"},
    };
    // The level goes before the last dot, so "a.b.log" becomes "a.b_WARNING.log"; a name without a
    // dot gets it at the end.
    for (const auto& c : cases) EXPECT_EQ(LogStream::sideFileName(c.log, c.level), c.side);
    EXPECT_EQ(LogStream::savedLogName("TovanLog.log", 2009, 6, 30, 13, 5, 9), "OldLogs/2009-6-30_13-5-9_TovanLog.log");
}

TEST(LogStream, KeyInserterWritesStructuredFields)
{
    LogCapture capture;
    std::ostream& log = LogStream::beginEntry("MESSAGE");
    // LogKey adds the "#" after the name, but the tab that ends a field is the writer's own job.
    log << OCC::LogKey("unit") << "Bob" << '\t' << OCC::LogKey("hp") << 3 << '\t';
    LogStream::endl(log);
    ASSERT_EQ(capture.total(), 1u);
    EXPECT_EQ(capture.entries()[0].text, "unit#Bob\thp#3\t");
}

TEST(LogStream, AnUnwritableFolderIsReportedOnceAndSurvived)
{
    LogFolder folder("log_unwritable");
    LogStream::open("no/such/folder/TovanLog.log", false);
    // Capturing starts after open, so the report has to come when an entry is written, not at the
    // open.
    testing::internal::CaptureStderr();
    entry("MESSAGE", "lost, but the program goes on");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot open \"no/such/folder/TovanLog.log\""), std::string::npos) << err;

    LogStream::open("TovanLog.log", false);
    entry("MESSAGE", "after");
    std::vector<std::string> lines = linesOf("TovanLog.log");
    // Checks the last line and not an exact count, so nothing is claimed about entries that come
    // before it.
    ASSERT_GE(lines.size(), 1u);
    EXPECT_NE(lines.back().find("after"), std::string::npos);
}

TEST(LogStream, EarlyEntriesAreWrittenWhenTheLogOpens)
{
    // A non-empty name means that the log has been opened in this process, and then the state
    // before the first open cannot be had again.
    if (!LogStream::fileName().empty()) {
        // Earlier tests of this process opened the log: the test runs in a process whose log never was.
        if (testsupport::inFreshProcess()) GTEST_SKIP() << "the log was opened before any test ran";
        // The check above keeps a fresh process from starting another one without end.
        EXPECT_EQ(testsupport::rerunCurrentTestAlone(), 0);
        return;
    }
    LogFolder folder("log_buffered");
    entry("WARNING", "config problem found during start-up");
    LogStream::open("TovanLog.log", false);
    // Side files are switched on after the warning was written, yet the warning must still reach
    // its side file.
    LogStream::setSideFiles(true);
    entry("MESSAGE", "opened");
    // Earlier tests of this process may have left entries of their own before these two.
    std::vector<std::string> lines = linesOf("TovanLog.log");
    ASSERT_GE(lines.size(), 2u);
    const std::string& early = lines[lines.size() - 2];
    EXPECT_NE(early.find("config problem"), std::string::npos);
    EXPECT_NE(lines.back().find("opened"), std::string::npos);
    EXPECT_EQ(lines.front().substr(0, 2), "0\t");
    const std::vector<std::string> warnings = linesOf("TovanLog_WARNING.log");
    ASSERT_FALSE(warnings.empty());
    // The copy is the same line, so the waiting entry got its counter and time once for both
    // files.
    EXPECT_EQ(warnings.back(), early);
}

TEST(LogStream, EntriesOfSeveralThreadsStayWhole)
{
    LogFolder folder("log_threads");
    letEarlierEntriesGo();
    LogStream::open("TovanLog.log", false);
    constexpr int kPerThread = 200;
    auto writer = [](int id) {
        for (int i = 0; i < kPerThread; ++i) {
            std::ostream& log = LogStream::beginEntry("MESSAGE");
            // Four separate insertions make one entry. If the other thread could write between
            // them, the pieces would mix and the form check below would fail.
            log << "thread " << id << " entry " << i;
            LogStream::endl(log);
        }
    };
    std::thread a(writer, 1), b(writer, 2);
    a.join();
    b.join();
    std::vector<std::string> lines = linesOf("TovanLog.log");
    // Two threads with 200 entries each give 400 lines; which thread comes first is left open.
    ASSERT_EQ(lines.size(), size_t(2 * kPerThread));
    for (const std::string& l : lines) {
        std::string counter, level, text;
        EXPECT_TRUE(splitLine(l, counter, level, text) && level == "MESSAGE" && text.rfind("thread ", 0) == 0 &&
                    text.find(" entry ") != std::string::npos)
            << l;
    }
}

TEST(LogStream, ATextWithLineBreaksCannotForgeEntriesAndObserversGetItAsWritten)
{
    LogFolder folder("log_one_line");
    letEarlierEntriesGo();
    LogStream::open("TovanLog.log", false);
    LogCapture capture;
    // The middle part has the exact shape of a log line. Written raw, its line break would make a
    // reader see an ERROR entry numbered 99.
    const std::string forged = "from outside: x\n99\t12:00:00\tERROR\tforged\r\nend";
    entry("MESSAGE", forged);
    // An entry its writer ended without its own line break still ends its line.
    LogStream::beginEntry("WARNING") << "no break";
    // Ends the entry without endl; the next entry must still start on a new line.
    LogStream::endEntry();
    entry("MESSAGE", "\n");

    const std::vector<std::string> lines = linesOf("TovanLog.log");
    ASSERT_EQ(lines.size(), 3u);
    const char* texts[] = {"from outside: x\\n99\t12:00:00\tERROR\tforged\\r\\nend", "no break", "\\n"};
    for (size_t i = 0; i < 3; ++i) {
        std::string counter, level, text;
        ASSERT_TRUE(splitLine(lines[i], counter, level, text)) << lines[i];
        EXPECT_EQ(counter, std::to_string(i));
        EXPECT_EQ(text, texts[i]);
    }
    ASSERT_EQ(capture.total(), 3u);
    // The escaping belongs to the file: an observer gets the real line breaks.
    EXPECT_EQ(capture.entries()[0].text, forged);
}

TEST(LogStream, EveryControlByteButTheTabIsWrittenEscaped)
{
    LogFolder folder("log_control_bytes");
    letEarlierEntriesGo();
    LogStream::open("TovanLog.log", false);
    static const char written[] = "red \x1b[31mtext\a, a zero \0 byte\x7f and a\tfield";
    // The text holds a zero byte, so its length comes from the array; the 1 taken off is the
    // closing zero of the literal.
    entry("MESSAGE", std::string(written, sizeof written - 1));
    const std::vector<std::string> lines = linesOf("TovanLog.log");
    ASSERT_EQ(lines.size(), 1u);
    std::string counter, level, text;
    ASSERT_TRUE(splitLine(lines[0], counter, level, text)) << lines[0];
    // Control bytes become \x and two capital hex digits, while a line break has the short form
    // seen in the test above. The tab stays, since it separates fields.
    EXPECT_EQ(text, "red \\x1B[31mtext\\x07, a zero \\x00 byte\\x7F and a\tfield");
}
