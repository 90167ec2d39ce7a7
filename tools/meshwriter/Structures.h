/** @file Structures.h The map structures' writer of `writemesh structures`. */
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

/// Writes bytes to a file, making its folder; false (and a line on stderr) when it cannot.
bool saveFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

/// A 16 × 16 tree texture (BGRA with alpha) as a TGA file: a crown of two leaf colours above a bark strip.
std::vector<uint8_t> treeTexture(uint32_t leaf, uint32_t leafDark, uint32_t bark, float crownWidth);

/// Writes the misc map objects of data/Objects/Misc: models, their textures, descriptions, physics twins, misc.xml.
int writeMiscs(const std::filesystem::path& folder);

/// Writes the houses (and later kinds) under DATA/Objects/...; 0 on success.
int writeStructures(const std::filesystem::path& data);

/// Writes the map editor's models under DATA/Misc (the selection outline); 0 on success.
int writeEditorModels(const std::filesystem::path& data);
