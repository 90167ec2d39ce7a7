/** @file LogStream.h The game's one text log: entries with a number, the time and a level. */
#pragma once

#include <iosfwd>
#include <sstream>
#include <string>

namespace OCC {

/** A field name of a structured log line: `log << LogKey("unit") << name << '\t'` writes "unit#<name>\t". */
struct LogKey {
    std::string text;
    explicit LogKey(std::string t) : text(std::move(t)) {}
};
std::ostream& operator<<(std::ostream& out, const LogKey& key);

/**
 * The log. Code starts an entry at a level ("MESSAGE", "WARNING", "ERROR"), writes
 * its text with ordinary `<<`, and ends it:
 *
 *     std::ostream& log = OCC::LogStream::beginEntry("ERROR");
 *     log << "Class::method: ...";
 *     OCC::LogStream::endl(log);
 *
 * Each entry becomes one line "counter TAB hh:mm:ss TAB level TAB text" in the log
 * file (a line break inside the text is written as "\n", a carriage return as "\r";
 * observers get the text as it was written); entries of levels other than "MESSAGE"
 * also go to a side file per level (TovanLog_WARNING.log beside TovanLog.log) once
 * side files are switched on. When a log viewer listened at creation, every entry
 * goes only to its pipe instead.
 *
 * Entries written before open() are kept in memory and written out when the log is
 * opened, so failures during start-up still reach the file.
 *
 * Each thread composes its entry in a stream of its own; finished entries are
 * written one at a time, so threads never mix their lines.
 *
 * Owns: the open log and side files and the pipe. The instance lives until the
 * process ends, so even static destructors can log.
 */
class LogStream : public std::stringstream {
public:
    /** Receives every finished entry; used by tests and in-game consoles. */
    struct Observer {
        virtual ~Observer() = default;
        /** `text` is what the caller wrote, without the head and the final newline. */
        virtual void onLogEntry(const std::string& level, const std::string& text) = 0;
    };

    /** Creates the instance and tries the viewer's pipe once (called on first use too). */
    static void create();
    /** The instance (created on first use). */
    static LogStream& instance();

    /**
     * Starts logging to `name`: counter back to 0; with saveOld the current file is
     * first copied to "OldLogs/<y>-<m>-<d>_<h>-<m>-<s>_<name>"; then the file and its
     * side files are deleted. Entries written before the first open follow.
     */
    static void open(const std::string& name, bool saveOld);
    /** Starts an entry of `level` on the calling thread and returns its stream. */
    static std::ostream& beginEntry(const std::string& level);
    /** Writes "\n" and finishes the calling thread's entry; always true. */
    static bool endl(std::ostream& stream);
    /** Writes a whole entry of `level`: `text` and "\n". */
    static void writeLine(const std::string& level, const std::string& text);
    /** Finishes the calling thread's entry as written (the caller wrote its own "\n"). */
    static void endEntry();
    static void endEntry(std::ostream& stream);

    /** Side files on or off (off at creation; start-up turns them on after open). */
    static void setSideFiles(bool on);
    static bool sideFiles();
    /** True when entries go to a log viewer's pipe. */
    static bool pipeConnected();
    /** The current log file name (empty before open). */
    static std::string fileName();
    /** The number the next entry gets. */
    static int entryCounter();

    /** The local time as "hh:mm:ss". */
    static std::string timeText();
    /** "TovanLog.log" + "ERROR" → "TovanLog_ERROR.log"; no "." → name + "_" + level. */
    static std::string sideFileName(const std::string& logName, const std::string& level);
    /** "OldLogs/" + the date-time name the previous log is saved under. */
    static std::string savedLogName(const std::string& logName, int year, int month, int day,
                                    int hour, int minute, int second);

    static void addObserver(Observer* observer);
    static void removeObserver(Observer* observer);

    /** Closes every open log and side file (they reopen on the next entry). */
    static void closeFiles();

private:
    LogStream();
    struct State;
    State* m_state;
    friend struct LogStreamAccess;
};

} // namespace OCC
