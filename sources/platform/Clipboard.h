/** @file Clipboard.h The desktop clipboard as plain UTF-8 text. */
#pragma once

#include <string>

namespace plat {

/// The clipboard's text as UTF-8; empty when it holds none or there is no clipboard (no video system).
std::string getClipboardText();
/// Puts UTF-8 text on the clipboard; false when there is no clipboard (no video system, headless).
bool setClipboardText(const std::string& text);

}  // namespace plat
