/** @file LandBytes.h Little-endian fields appended to the landscape block and its cut-outs. */
#pragma once

#include <cstdint>
#include <cstring>

#include "core/memory/MemoryBuffer.h"

inline void appendLe32(MemoryBuffer& out, uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    out.append(b, 4);
}
inline void appendLeI32(MemoryBuffer& out, int32_t v) { appendLe32(out, static_cast<uint32_t>(v)); }
inline void appendLeF32(MemoryBuffer& out, float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    appendLe32(out, u);
}
