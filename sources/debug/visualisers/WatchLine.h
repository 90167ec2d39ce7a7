/** @file WatchLine.h One structured log line of a watcher: its header, then key#value fields. */
#pragma once

#include "core/diag/LogStream.h"
#include "core/maths/Vector.h"
#include "units/core/UnitEnv.h"

#include <ostream>
#include <string>

namespace debugvis {

/**
 * Writes "DbgVisType#<name>\tFrame#<game step>\t" when made, each field as key#value with a TAB
 * between fields, and ends the "MESSAGE" entry when it goes.
 */
class WatchLine {
public:
    explicit WatchLine(const std::string& visualiser) : m_log(OCC::LogStream::beginEntry("MESSAGE"))
    {
        m_log << "DbgVisType#" << visualiser << "\tFrame#" << unitenv::stepCounter() << '\t';
    }
    ~WatchLine() { OCC::LogStream::endl(m_log); }
    WatchLine(const WatchLine&) = delete;
    WatchLine& operator=(const WatchLine&) = delete;

    template <class T>
    WatchLine& field(const char* key, const T& value)
    {
        if (m_fields++ > 0) m_log << '\t';
        m_log << key << '#' << value;
        return *this;
    }
    /// Text without a key (the stop line).
    WatchLine& text(const char* text)
    {
        m_log << text;
        return *this;
    }

private:
    std::ostream& m_log;
    int m_fields = 0;
};

}  // namespace debugvis
