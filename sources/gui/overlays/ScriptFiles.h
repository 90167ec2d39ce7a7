/** @file ScriptFiles.h How the GUI's script readers find and read their files through the game's file system. */
#pragma once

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
/// A script word folded the way every GUI script reader compares keywords and names.
std::string lowerScriptWord(const std::string& text);

}  // namespace gui_elements
