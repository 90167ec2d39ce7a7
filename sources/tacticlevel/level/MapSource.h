/** @file MapSource.h Map files handed to the level's loaders as bytes instead of read by name. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/attr/Attr.h"

/**
 * What a game save carries in place of the map's files: while the level loads from one, each
 * loader takes its file from here when it is given and reads the file by name otherwise.
 */
struct MapSource {
    const std::vector<uint8_t>* mapContent = nullptr;  ///< the ".mpa" file's content, unpacked
    const std::string* description = nullptr;       ///< the ".xml" text
    const AttrHolder* units = nullptr;              ///< the ".units" tree
};
