/** @file RenderLog.h One door from the renderer's effect and draw code to the log. */
#pragma once

#include <functional>
#include <string>

namespace rend {

/** Writes one log entry at "MESSAGE", "WARNING" or "ERROR". */
void logEntry(const char* level, const std::string& text);

/** Tests watch the entries the renderer writes; an empty function stops watching. */
using LogWatcher = std::function<void(const char* level, const std::string& text)>;
void setLogWatcher(LogWatcher watcher);

} // namespace rend
