/** @file GameParams.h The game parameter tree ("Data\XmlFiles\GameParams.xml") and the enum numbering it fixes. */
#pragma once

#include <string>

namespace OIP {
class IAttribute;
}

/**
 * The process-wide parameter tree, loaded once at start-up through the virtual file system
 * and kept for the life of the process. Until it is loaded (or when the file is missing or
 * damaged) every lookup answers null and nothing is renumbered.
 *
 * The first record of the tables "Units", "Ammos", "Recoils" and "ParamLevelModificators"
 * lists its parameters in the order the file wants: that order becomes the numbering of
 * the enum tables "ParamType", "AmmoParams", "RecoilParams" and "ParamsMod".
 */

/// Finds the file through the file system (bare name, then path), parses it (binary image or XML)
/// and makes it the root; a missing or damaged file leaves no root and one log entry.
void LoadGameParams(const std::string& fileName);
/// Drops the tree (the end of the process; tests).
void UnloadGameParams();
/// The root, or null.
const OIP::IAttribute* GetGameParams();
/// The child `key` of the root's child `section`, or null (silently).
const OIP::IAttribute* GetGameParam(const std::string& section, const std::string& key);
/// The attribute at a dotted path below the root; null with an "ERROR" entry when there is none.
const OIP::IAttribute* GetGameParamSection(const std::string& path);
/// The text of a non-empty string attribute, else null.
const char* GetGameParamString(const OIP::IAttribute* attribute);
/// An integer or float attribute's value; 0 for anything else.
float GetGameParamNumber(const OIP::IAttribute* attribute);
/// Numbers the enum table (FindEnumEntry of engine/factory/EnumRegistry.h looks entries up) after the children of the first record of the root's child `section`.
void FillEnumFromGameParams(const std::string& section, const std::string& enumName);
