/** @file PictureCompare.h A drawn frame against a picture stored in tests/render/data/. */
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/Image.h"
#include "support/PictureCompare.h"

namespace rendtest {

/// Compares a frame (B, G, R, A) with the stored picture tests/render/data/`name`; the drawn frame is
/// written beside the test under that name, for a look when they differ.
inline void expectMatchesStored(const std::vector<uint8_t>& got, uint32_t w, uint32_t h, const std::string& name)
{
    gfx::writePng(name, w, h, got.data());
    testsupport::expectMatchesStoredPicture(got, w, h, "render", name, 100, name);
}

}  // namespace rendtest
