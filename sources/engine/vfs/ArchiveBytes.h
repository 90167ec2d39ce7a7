/** @file ArchiveBytes.h Bounded little-endian reading and writing for the archive formats. */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace VFS {

/**
 * Reads fields from bytes of untrusted length: every read checks that its
 * bytes are there and, when they are not, fails and stays failed.
 */
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool u16(uint16_t& v)
    {
        if (!need(2)) return false;
        v = static_cast<uint16_t>(data_[pos_] | data_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    bool u32(uint32_t& v)
    {
        if (!need(4)) return false;
        v = static_cast<uint32_t>(data_[pos_]) | static_cast<uint32_t>(data_[pos_ + 1]) << 8 |
            static_cast<uint32_t>(data_[pos_ + 2]) << 16 | static_cast<uint32_t>(data_[pos_ + 3]) << 24;
        pos_ += 4;
        return true;
    }
    /** Unsigned LEB128 of at most 5 bytes whose value fits 32 bits. */
    bool compact(uint32_t& v)
    {
        uint64_t value = 0;
        for (int i = 0; i < 5; ++i) {
            if (!need(1)) return false;
            const uint8_t b = data_[pos_++];
            value |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) {
                if (value > 0xFFFFFFFFull) return fail();
                v = static_cast<uint32_t>(value);
                return true;
            }
        }
        return fail();
    }
    bool text(size_t n, std::string& s)
    {
        if (!need(n)) return false;
        s.assign(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return true;
    }
    size_t position() const { return pos_; }
    size_t left() const { return ok_ ? size_ - pos_ : 0; }

private:
    bool need(size_t n)
    {
        if (!ok_ || n > size_ - pos_) return fail();
        return true;
    }
    bool fail()
    {
        ok_ = false;
        return false;
    }
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

/** Writes fields into a buffer the caller sized; returns the address after them. */
inline uint8_t* putU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    return p + 2;
}
inline uint8_t* putU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    return p + 4;
}
inline uint8_t* putCompact(uint8_t* p, uint32_t v)
{
    do {
        uint8_t b = v & 0x7F;
        v >>= 7;
        if (v) b |= 0x80;
        *p++ = b;
    } while (v);
    return p;
}
inline size_t compactSize(uint32_t v)
{
    size_t n = 1;
    while (v >>= 7) ++n;
    return n;
}
inline uint8_t* putText(uint8_t* p, const std::string& s)
{
    if (!s.empty()) std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

}  // namespace VFS
