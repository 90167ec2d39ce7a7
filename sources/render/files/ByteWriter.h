/** @file ByteWriter.h Little-endian byte output, field by field, for the writers of our binary formats. */
#pragma once

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace rend {

/**
 * Appends fixed-width little-endian fields to a byte vector. Every writer of a binary
 * format goes through it, so no struct is ever cast over bytes.
 */
class ByteWriter {
public:
    std::vector<uint8_t> bytes;

    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v)
    {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
    void i16(int16_t v) { u16(uint16_t(v)); }
    void f32(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        u32(bits);
    }
    void vec3(const Vector3& v)
    {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    void quat(const Quaternion& q)
    {
        f32(q.x);
        f32(q.y);
        f32(q.z);
        f32(q.w);
    }
    /// An i32 length, then the text without terminator.
    void sizedText(const std::string& s)
    {
        i32(int32_t(s.size()));
        text(s);
    }
    void raw(const void* data, size_t n)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
    void text(const std::string& s) { raw(s.data(), s.size()); }
    /// The text and a line feed.
    void line(const std::string& s)
    {
        text(s);
        u8('\n');
    }
    /// A field of exactly n bytes: the text cut to n - 1 characters, zero-padded (so always terminated).
    void fixedText(const std::string& s, size_t n)
    {
        const size_t len = s.size() < n ? s.size() : n - 1;
        raw(s.data(), len);
        bytes.insert(bytes.end(), n - len, 0);
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    size_t size() const { return bytes.size(); }
};

/** The bytes wrapped in the zlib container: u32 compressed size, u32 original size, zlib stream; empty on failure. */
std::vector<uint8_t> wrapCompressed(const std::vector<uint8_t>& bytes);

}  // namespace rend
