/** @file GeometryFiles.h Where the animation, curve, model and chunked-file readers get their bytes. */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rend {

/** Reads a whole file by name; false when there is no such file. */
using GeometryFileReader = std::function<bool(const std::string& name, std::vector<uint8_t>& bytes)>;

/**
 * The bytes of a geometry file: through the reader set by setGeometryFileReader (tests, tools),
 * else the game's file system (both name tables), else the disk.
 */
bool readGeometryFile(const std::string& name, std::vector<uint8_t>& bytes);
/** Replaces the reader; an empty one restores the game's file system. */
void setGeometryFileReader(GeometryFileReader reader);

}  // namespace rend
