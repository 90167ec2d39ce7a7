/** @file LogStream.cpp Log entries, files, side files and the viewer pipe. */
#include "core/diag/LogStream.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/LogPipe.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace OCC {

namespace {
// Entries written before open() are kept up to this size; beyond it the oldest are
// dropped so a log that is never opened cannot grow without bound.
constexpr size_t kEarlyLimit = 1 << 20;

struct PendingEntry {
    std::ostringstream text;
    std::string level;
    size_t headSize = 0;
    bool active = false;
};

PendingEntry& pending()
{
    thread_local PendingEntry entry;
    return entry;
}

/// The entry as its line: the line breaks inside its text written as "\\n" and "\\r", so that no text (a script's
/// error, a message from outside) can end its entry early and make the next line look like an entry of its own, and
/// every other control byte but the tab as "\\x" and two hex digits.
std::string oneLine(const std::string& entry, size_t headSize)
{
    size_t end = entry.size();
    if (end > headSize && entry[end - 1] == '\n') --end;
    std::string line = entry.substr(0, std::min(headSize, end));
    for (size_t i = line.size(); i < end; ++i) {
        const char c = entry[i];
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) {
            // No other control byte reaches a viewer's terminal as it is (an escape sequence, a bell, a zero byte).
            // The tab stays: the game's own entries part their fields with it.
            static const char kHex[] = "0123456789ABCDEF";
            line += "\\x";
            line += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            line += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            line += c;
        }
    }
    line += '\n';
    return line;
}

std::once_flag g_createOnce;
LogStream* g_instance = nullptr;
} // namespace

struct LogStream::State {
    std::mutex lock;
    std::string fileName;
    int counter = 0;
    bool sideFiles = false;
    bool opened = false;
    plat::LogPipe pipe;
    std::map<std::string, std::unique_ptr<plat::OutputFile>> files;
    std::set<std::string> reportedFailures;
    std::deque<std::pair<std::string, std::string>> early;  ///< level and text of entries before open
    size_t earlySize = 0;
    std::vector<std::pair<std::string, std::string>> earlySide;  ///< those still owed to side files
    std::vector<Observer*> observers;

    void writeTo(const std::string& name, const std::string& text)
    {
        if (pipe.isOpen()) {
            pipe.write(text.data(), text.size());  // a viewer that went away costs nothing
            return;
        }
        if (name.empty()) return;
        auto it = files.find(name);
        if (it == files.end()) {
            auto f = std::make_unique<plat::OutputFile>();
            if (!f->open(name, plat::OutputFile::Mode::Append)) {
                // The log cannot report on itself; say it once on stderr and retry next time.
                if (reportedFailures.insert(name).second)
                    std::fprintf(stderr, "OCC::LogStream::writeTo: cannot open \"%s\" for appending: %s\n",
                                 name.c_str(), plat::lastErrorText().c_str());
                return;
            }
            it = files.emplace(name, std::move(f)).first;
        }
        if (!it->second->write(text)) {
            if (reportedFailures.insert(name + "#write").second)
                std::fprintf(stderr, "OCC::LogStream::writeTo: writing \"%s\" failed\n", name.c_str());
            files.erase(it);
        }
    }

    void closeFile(const std::string& name) { files.erase(name); }

    void flushEarlySide()
    {
        if (!pipe.isOpen() && !fileName.empty())
            for (const auto& [level, text] : earlySide) writeTo(sideFileName(fileName, level), text);
        earlySide.clear();
    }
};

std::ostream& operator<<(std::ostream& out, const LogKey& key)
{
    return out << key.text << '#';
}

LogStream::LogStream() : m_state(new State) {}

void LogStream::create()
{
    std::call_once(g_createOnce, [] {
        // Never destroyed: static destructors of other libraries may still log at exit.
        g_instance = new LogStream;
        g_instance->m_state->pipe.connect();
    });
}

LogStream& LogStream::instance()
{
    create();
    return *g_instance;
}

std::string LogStream::timeText()
{
    plat::LocalTime t = plat::localTime();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

std::string LogStream::sideFileName(const std::string& logName, const std::string& level)
{
    size_t dot = logName.rfind('.');
    if (dot == std::string::npos) return logName + "_" + level;
    return logName.substr(0, dot) + "_" + level + logName.substr(dot);
}

std::string LogStream::savedLogName(const std::string& logName, int year, int month, int day,
                                    int hour, int minute, int second)
{
    return "OldLogs/" + std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + "_" +
           std::to_string(hour) + "-" + std::to_string(minute) + "-" + std::to_string(second) + "_" + logName;
}

void LogStream::open(const std::string& name, bool saveOld)
{
    State& s = *instance().m_state;
    std::lock_guard<std::mutex> guard(s.lock);
    static const char* const kLevels[] = {"MESSAGE", "WARNING", "ERROR"};
    // Close the streams of the files about to be deleted, or later entries would go
    // to files that no longer have a name.
    s.closeFile(s.fileName);
    s.closeFile(name);
    for (const char* level : kLevels) {
        s.closeFile(sideFileName(s.fileName, level));
        s.closeFile(sideFileName(name, level));
    }
    s.fileName = name;
    s.counter = 0;
    if (saveOld) {
        plat::createDirectory("OldLogs");
        plat::LocalTime t = plat::localTime();
        plat::copyFile(name, savedLogName(name, t.year, t.month, t.day, t.hour, t.minute, t.second), true);
    }
    plat::deleteFile(name);
    for (const char* level : kLevels) plat::deleteFile(sideFileName(name, level));
    if (!s.opened) {
        s.opened = true;
        for (auto& [level, text] : s.early) {
            s.writeTo(name, text);
            if (level != "MESSAGE") s.earlySide.emplace_back(level, std::move(text));
        }
        s.early.clear();
        s.earlySize = 0;
        if (s.sideFiles) s.flushEarlySide();
    }
}

std::ostream& LogStream::beginEntry(const std::string& level)
{
    State& s = *instance().m_state;
    PendingEntry& e = pending();
    if (e.active) endEntry();  // an entry left open is finished rather than merged
    int number;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        number = s.counter++;
    }
    e.text.str(std::string());
    e.text.clear();
    e.level = level;
    e.active = true;
    e.text << number << '\t' << timeText() << '\t' << level << '\t';
    e.headSize = size_t(e.text.tellp());
    return e.text;
}

bool LogStream::endl(std::ostream& stream)
{
    stream << '\n';
    endEntry();
    return true;
}

void LogStream::writeLine(const std::string& level, const std::string& text)
{
    endl(beginEntry(level) << text);
}

void LogStream::endEntry(std::ostream&)
{
    endEntry();
}

void LogStream::endEntry()
{
    PendingEntry& e = pending();
    if (!e.active) return;
    e.active = false;
    const std::string written = e.text.str();
    e.text.str(std::string());
    const std::string text = oneLine(written, e.headSize);
    State& s = *instance().m_state;
    std::vector<Observer*> observers;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.opened && !s.pipe.isOpen()) {
            s.earlySize += text.size();
            s.early.emplace_back(e.level, text);
            while (s.earlySize > kEarlyLimit && !s.early.empty()) {
                s.earlySize -= s.early.front().second.size();
                s.early.pop_front();
            }
        } else {
            s.writeTo(s.fileName, text);
            if (s.sideFiles && !s.pipe.isOpen() && e.level != "MESSAGE" && !s.fileName.empty())
                s.writeTo(sideFileName(s.fileName, e.level), text);
        }
        observers = s.observers;
    }
    if (!observers.empty()) {
        std::string body = written.substr(std::min(e.headSize, written.size()));
        if (!body.empty() && body.back() == '\n') body.pop_back();
        for (Observer* o : observers) o->onLogEntry(e.level, body);
    }
    e.level.clear();
}

void LogStream::setSideFiles(bool on)
{
    State& s = *instance().m_state;
    std::lock_guard<std::mutex> guard(s.lock);
    s.sideFiles = on;
    if (on && s.opened) s.flushEarlySide();
}

bool LogStream::sideFiles()
{
    State& s = *instance().m_state;
    std::lock_guard<std::mutex> guard(s.lock);
    return s.sideFiles;
}

bool LogStream::pipeConnected()
{
    return instance().m_state->pipe.isOpen();
}

std::string LogStream::fileName()
{
    State& s = *instance().m_state;
    std::lock_guard<std::mutex> guard(s.lock);
    return s.fileName;
}

int LogStream::entryCounter()
{
    State& s = *instance().m_state;
    std::lock_guard<std::mutex> guard(s.lock);
    return s.counter;
}

void LogStream::addObserver(Observer* observer)
{
    State& s = *instance().m_state;
    std::lock_guard<std::mutex> guard(s.lock);
    s.observers.push_back(observer);
}

void LogStream::removeObserver(Observer* observer)
{
    State& s = *instance().m_state;
    std::lock_guard<std::mutex> guard(s.lock);
    s.observers.erase(std::remove(s.observers.begin(), s.observers.end(), observer), s.observers.end());
}

void LogStream::closeFiles()
{
    State& s = *instance().m_state;
    std::lock_guard<std::mutex> guard(s.lock);
    s.files.clear();
}

} // namespace OCC
