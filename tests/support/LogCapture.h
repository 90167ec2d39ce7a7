/** @file LogCapture.h Keeps the log entries written while it is in scope, for tests. */
#pragma once

#include "core/diag/LogStream.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

/**
 * Collects every log entry finished while the object lives (from any thread):
 *
 *     LogCapture log;
 *     loadSomething(badBytes);
 *     EXPECT_EQ(log.count("ERROR"), 1u);
 *     EXPECT_TRUE(log.contains("truncated"));
 *
 * Entries still go to the log as usual.
 */
class LogCapture : public OCC::LogStream::Observer {
public:
    struct Entry {
        std::string level;
        std::string text;  ///< the caller's text, without the head and the final newline
    };

    LogCapture() { OCC::LogStream::addObserver(this); }
    ~LogCapture() override { OCC::LogStream::removeObserver(this); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void onLogEntry(const std::string& level, const std::string& text) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.push_back({level, text});
    }

    /** Entries of one level ("MESSAGE", "WARNING", "ERROR"). */
    size_t count(std::string_view level) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        size_t n = 0;
        for (const Entry& e : m_entries) n += e.level == level;
        return n;
    }
    size_t total() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries.size();
    }
    /** True when some entry (of `level`, when given) contains `fragment`. */
    bool contains(std::string_view fragment, std::string_view level = {}) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const Entry& e : m_entries)
            if ((level.empty() || e.level == level) && e.text.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::vector<Entry> entries() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries;
    }
    /** All texts, one per line, for failure messages: EXPECT_...() << log.text(). */
    std::string text() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::string out;
        for (const Entry& e : m_entries) out += e.level + "\t" + e.text + "\n";
        return out;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.clear();
    }

private:
    mutable std::mutex m_lock;
    std::vector<Entry> m_entries;
};
