/** @file PictureCompare.h A drawn frame against a picture stored beside the world tests. */
#pragma once

#include <string>
#include <vector>

#include "support/PictureCompare.h"

namespace worldtest {

/// Compares a frame (B, G, R, A) with the stored picture tests/world/data/`name`, as the pixel tests allow.
inline void expectMatchesStored(const std::vector<uint8_t>& got, uint32_t w, uint32_t h, const std::string& name)
{
    testsupport::expectMatchesStoredPicture(got, w, h, "world", name, 200, name);
}

}  // namespace worldtest
