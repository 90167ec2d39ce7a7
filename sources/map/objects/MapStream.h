/** @file MapStream.h Little-endian fields read from and appended to the map file's byte sections. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/MemoryBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace map {

/**
 * An in-memory byte stream with a read position: each read copies the bytes that remain, at most
 * the count asked, and advances; a field read past the end keeps what it had.
 */
struct ByteStream {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    size_t remaining() const { return position < size ? size - position : 0; }
    /// Copies up to n bytes into out; the number copied.
    size_t read(void* out, size_t n)
    {
        const size_t k = n < remaining() ? n : remaining();
        if (k) std::memcpy(out, data + position, k);
        position += k;
        return k;
    }
    void skip(size_t n) { position += n < remaining() ? n : remaining(); }
    /// Little-endian fields; a short read leaves the rest of the value as it was.
    template <class T>
    bool field(T& value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        const size_t k = read(bytes, sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
        return k == sizeof(T);
    }
    bool vector(Vector3& v) { return field(v.x) && field(v.y) && field(v.z); }
};

template <class T>
void append(MemoryBuffer& out, const T& value)
{
    out.append(&value, uint32_t(sizeof(T)));
}

inline void appendVector(MemoryBuffer& out, const Vector3& v)
{
    append(out, v.x);
    append(out, v.y);
    append(out, v.z);
}

}  // namespace map
