/** @file LandscapeFile.h A landscape block on its own in a file (zlib-packed), for tools, tests and previews. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CLandscape;

/// The extension of such files; the map itself carries the same block inside its own file.
inline constexpr const char* kLandscapeFileExtension = ".land";

/// Writes the landscape's block packed (u32 packed size, u32 size, zlib stream); false when it cannot be written.
bool writeLandscapeFile(const CLandscape& landscape, const std::string& path);
/// Reads and unpacks such a file (through the game's file system); false (ERROR logged) when missing or damaged.
bool readLandscapeFile(const std::string& path, std::vector<uint8_t>& block);
/// readLandscapeFile, then CLandscape::Load of the newest map version with no map name and scale 1.
bool loadLandscapeFile(CLandscape& landscape, const std::string& path);
