/** @file DdsFile.h Writing images as uncompressed DDS files: 2-D textures with their levels and cube maps. */
#pragma once

#include <string>

#include "platform/gfx/Image.h"

namespace gfx {

/**
 * Writes every face and level of the image as an A8R8G8B8 DDS (a cube map when it has six faces),
 * creating the folders on the way. False when the image is inconsistent or the file cannot be written.
 */
bool writeDdsFile(const std::string& gamePath, const Image& image);

/// A cube image of six faces with `edge` texels per side, one level, filled by face from `colours` (ARGB).
Image makeCubeImage(uint32_t edge, const uint32_t colours[6]);

}  // namespace gfx
