/** @file ScriptFiles.h How the GUI's script readers find and read their files through the game's file system. */
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace gui_elements {

/// The bare names of the newest file of every name with that extension (".mat"), in the
/// file system's name order; empty without a mounted file system.
std::vector<std::string> listScriptFiles(const std::string& extension);
/// The whole file by bare name (the file system, else the disk); false when absent or when the
/// name holds a folder separator.
bool readScriptFile(const std::string& name, std::string& text);
/// 3 when the text starts with a UTF-8 byte-order mark (editors put one at a file's start), else
/// 0: where the script readers begin, so the first definition keeps its name.
inline size_t byteOrderMarkLength(const std::string& text)
{
    return text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
                   static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF
               ? 3
               : 0;
}
/// A script word folded the way every GUI script reader compares keywords and names.
std::string lowerScriptWord(const std::string& text);

}  // namespace gui_elements
