/** @file EditorLog.cpp One log entry of the editor. */
#include "editor/EditorLog.h"

#include "core/diag/LogStream.h"

void editorLog(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}
