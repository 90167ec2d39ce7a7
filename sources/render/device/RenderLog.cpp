/** @file RenderLog.cpp One door from the renderer's effect and draw code to the log. */
#include "render/device/RenderLog.h"

#include "core/diag/LogStream.h"

namespace rend {

namespace {
LogWatcher& watcher()
{
    static LogWatcher w;
    return w;
}
} // namespace

void logEntry(const char* level, const std::string& text)
{
    if (watcher()) watcher()(level, text);
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

void setLogWatcher(LogWatcher w) { watcher() = std::move(w); }

} // namespace rend
