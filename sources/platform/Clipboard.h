/** @file Clipboard.h The desktop clipboard as plain text. */
#pragma once

#include <string>

namespace plat {

/// Puts UTF-8 text on the clipboard; false when there is no clipboard (no video system, headless).
bool setClipboardText(const std::string& text);
/// The clipboard's text; false (and `out` untouched) when it holds none or cannot be read.
bool getClipboardText(std::string& out);

} // namespace plat
