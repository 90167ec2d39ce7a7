/** @file EditorLog.h One log entry of the editor, in one call. */
#pragma once

#include <string>

/// Writes one entry of the level ("MESSAGE", "WARNING", "ERROR") with the text.
void editorLog(const char* level, const std::string& text);
