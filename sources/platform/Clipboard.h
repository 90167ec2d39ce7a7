/** @file Clipboard.h The system clipboard's text. */
#pragma once

#include <string>

namespace plat {

/// The clipboard's text as UTF-8; empty when there is none or no video system runs.
std::string getClipboardText();
/// Puts UTF-8 text on the clipboard; false when that is not possible.
bool setClipboardText(const std::string& text);

}  // namespace plat
