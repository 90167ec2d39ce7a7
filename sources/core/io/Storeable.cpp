/** @file Storeable.cpp Compact integers, compact strings and the bounded state chunk. */
#include "core/io/Storeable.h"

#include <cstring>

#include "core/diag/LogStream.h"

namespace OCC {

uint8_t* CompactULong::store(uint8_t* out) const
{
    uint32_t v = value;
    // Seven bits go out per byte, lowest first, with the top bit set while more follow: 300 leaves
    // AC, then 300 >> 7 = 2 ends the loop and is stored as 02.
    while (v >= 0x80) {
        *out++ = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    *out++ = static_cast<uint8_t>(v);
    return out;
}

const uint8_t* CompactULong::load(const uint8_t* in, const uint8_t* end)
{
    // Collected apart from value, so a refused form leaves the object unchanged.
    uint32_t v = 0;
    for (uint32_t i = 0; i < MAX_BYTES; ++i) {
        if (in == nullptr || in >= end) {
            std::ostream& log = LogStream::beginEntry("ERROR");
            log << "OCC::CompactULong::load: the value is cut short after " << i << " byte(s)";
            LogStream::endl(log);
            return nullptr;
        }
        const uint8_t byte = *in++;
        // The fifth byte holds the top 4 bits; anything above them would not fit 32 bits.
        if (i == MAX_BYTES - 1 && (byte & 0xF0) != 0) {
            std::ostream& log = LogStream::beginEntry("ERROR");
            log << "OCC::CompactULong::load: expected at most 32 bits in " << MAX_BYTES
                << " bytes, found a fifth byte of 0x" << std::hex << int(byte) << std::dec;
            LogStream::endl(log);
            return nullptr;
        }
        // AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300. A padded form such as 80 00 also loads, as
        // 0, so callers advance by the returned pointer and not by getStoredSize().
        v |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0) {
            value = v;
            return in;
        }
    }
    return nullptr;  // not reached: the fifth byte check above ends every longer form
}

uint32_t CompactULong::getStoredSize() const
{
    // The steps must match the loop in store(): 127 takes one byte, 128 takes two. Buffers are
    // sized from this.
    if (value < (1u << 7)) return 1;
    if (value < (1u << 14)) return 2;
    if (value < (1u << 21)) return 3;
    if (value < (1u << 28)) return 4;
    return 5;
}

}  // namespace OCC

uint8_t* WriteCompactString(uint8_t* out, const std::string& text)
{
    // The buffer at out must hold GetCompactStringSize(text) bytes; nothing here checks it.
    out = OCC::CompactULong(static_cast<uint32_t>(text.size())).store(out);
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

uint32_t GetCompactStringSize(const std::string& text)
{
    return OCC::CompactULong(static_cast<uint32_t>(text.size())).getStoredSize() + static_cast<uint32_t>(text.size());
}

const uint8_t* ReadCompactString(const uint8_t* in, const uint8_t* end, std::string& text)
{
    OCC::CompactULong count;
    const uint8_t* p = count.load(in, end);
    if (!p) return nullptr;
    // load() leaves p no further than end, so the difference is not negative. Comparing counts
    // avoids forming a pointer beyond the buffer.
    if (count.value > static_cast<size_t>(end - p)) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "ReadCompactString: the string claims " << count.value << " bytes but " << (end - p)
            << " remain";
        OCC::LogStream::endl(log);
        return nullptr;
    }
    text.assign(reinterpret_cast<const char*>(p), count.value);
    return p + count.value;
}

uint8_t* NetDataChunk::store(uint8_t* out) const
{
    // Only the bytes in use are written, not the whole data area. A length of 300 becomes 2C 01.
    out[0] = kind;
    out[1] = static_cast<uint8_t>(length & 0xFF);
    out[2] = static_cast<uint8_t>(length >> 8);
    if (length) std::memcpy(out + HEADER_SIZE, data, length);
    return out + HEADER_SIZE + length;
}

const uint8_t* NetDataChunk::load(const uint8_t* in, const uint8_t* end)
{
    // A null or reversed range counts as no bytes and is refused by the head check.
    const size_t available = (in && end > in) ? static_cast<size_t>(end - in) : 0;
    if (available < HEADER_SIZE) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "NetDataChunk::load: expected a " << HEADER_SIZE << "-byte head, found " << available << " byte(s)";
        OCC::LogStream::endl(log);
        return nullptr;
    }
    const uint16_t storedLength = static_cast<uint16_t>(in[1] | in[2] << 8);
    if (storedLength > DATA_SIZE) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "NetDataChunk::load: stored length " << storedLength << " exceeds the " << DATA_SIZE
            << "-byte data area";
        OCC::LogStream::endl(log);
        return nullptr;
    }
    // The head check above guarantees that this subtraction cannot wrap below zero.
    if (storedLength > available - HEADER_SIZE) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "NetDataChunk::load: stored length " << storedLength << " but only " << available - HEADER_SIZE
            << " data byte(s) follow";
        OCC::LogStream::endl(log);
        return nullptr;
    }
    // Members change only after every check has passed, so a refused load keeps the earlier state.
    // Data beyond the new length is not cleared.
    kind = in[0];
    length = storedLength;
    if (length) std::memcpy(data, in + HEADER_SIZE, length);
    return in + HEADER_SIZE + length;
}

// Measures against the whole data area, not against length, so read() may reach bytes nobody
// wrote, which are zero in a fresh chunk. At offset 9998 a count of 2 fits and 3 does not; offset
// 10000 takes only a count of 0.
bool NetDataChunk::fits(const uint8_t* at, uint32_t count) const
{
    const auto pos = reinterpret_cast<uintptr_t>(at);
    const auto start = reinterpret_cast<uintptr_t>(data);
    if (pos < start || pos > start + DATA_SIZE) return false;  // a position outside the data area
    return (pos - start) + count <= DATA_SIZE;
}

uint8_t* NetDataChunk::write(uint8_t* at, const void* source, uint32_t count)
{
    if (!fits(at, count)) return at;
    if (count) std::memcpy(at, source, count);
    // Capped, so store never writes more than the data area even when a caller rewrites a field.
    const uint32_t grown = length + count;
    // length adds up the bytes written rather than tracking the furthest position, so fields must
    // follow one another from begin() without gaps for store() to cover them.
    length = static_cast<uint16_t>(grown > DATA_SIZE ? DATA_SIZE : grown);
    return at + count;
}

const uint8_t* NetDataChunk::read(const uint8_t* at, void* target, uint32_t count) const
{
    // The target stays untouched when the field does not fit, so callers give it a default
    // beforehand.
    if (!fits(at, count)) return at;
    if (count) std::memcpy(target, at, count);
    return at + count;
}

uint8_t* NetDataChunk::writeString(uint8_t* at, const std::string& text)
{
    const uint16_t count = static_cast<uint16_t>(text.size() & 0xFFFF);
    const uint8_t head[2] = {static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)};
    // Tested before writing, because write() would only return the same position and the text
    // could then land without its count.
    if (!fits(at, 2)) return at;
    at = write(at, head, 2);
    // A 5-byte text at offset 9996 stores its count, finds no room at 9998 and returns 9998.
    // readString() makes the same test there, gives an empty text and also returns 9998, so both
    // sides stay in step.
    if (count != 0 && fits(at, count)) at = write(at, text.data(), count);
    return at;
}

const uint8_t* NetDataChunk::readString(const uint8_t* at, std::string& text) const
{
    if (!fits(at, 2)) {
        text.clear();
        return at;
    }
    const uint16_t count = static_cast<uint16_t>(at[0] | at[1] << 8);
    at += 2;
    if (count == 0 || !fits(at, count)) {
        text.clear();
        return at;
    }
    const char* bytes = reinterpret_cast<const char*>(at);
    // The text may end early at a zero byte, but the position still moves by the full count, which
    // keeps the next field aligned.
    text.assign(bytes, strnlen(bytes, count));
    return at + count;
}
