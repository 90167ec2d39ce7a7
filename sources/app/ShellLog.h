/** @file ShellLog.h The shell's one-line log entries. */
#pragma once

#include <string>

#include "core/diag/LogStream.h"

namespace shell {

/// One log entry of the given level ("MESSAGE", "WARNING", "ERROR") holding text.
inline void logLine(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

}  // namespace shell
