/** @file Tokens.h The strategic map's token models of `writemesh tokens`. */
#pragma once

#include "render/model/MeshFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

/**
 * The models that stand on the strategic map's tokens, by file name: a town, a capital, a port, a fortress, a
 * general with his army's banner, a spy and a civilian. Map units, standing on their token's mark.
 */
std::vector<std::pair<std::string, MeshFile::Data>> tokenModels();
/**
 * The models of the map's decorations, by file name: a conifer, a broadleaf tree and a small house with a pitched
 * roof. Map units, standing on the ground at their origin; they share the tokens' pictures.
 */
std::vector<std::pair<std::string, MeshFile::Data>> decorationModels();
/// The models' textures (TGA bytes) by file name.
std::vector<std::pair<std::string, std::vector<uint8_t>>> tokenTextures();
/// Writes the models (the tokens' and the decorations') and their textures under DATA/Objects/Tokens; 0 on success.
int writeTokenModels(const std::filesystem::path& data);
