/** @file Structures.h The map structures' writer of `writemesh structures`. */
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

/// Writes bytes to a file, making its folder; false (and a line on stderr) when it cannot.
bool saveFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

/// Writes the houses (and later kinds) under DATA/Objects/...; 0 on success.
int writeStructures(const std::filesystem::path& data);
