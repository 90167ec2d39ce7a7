/** @file Storeable.h Objects that write themselves into a byte buffer and read themselves back; compact integers and strings. */
#pragma once

#include <cstdint>
#include <string>

namespace OCC {

/**
 * An object with a byte form of known size: the caller sizes the buffer with getStoredSize,
 * store writes exactly that many bytes, load reads them back. All forms are little-endian
 * and unaligned.
 *
 * Loading always gets the end of the available bytes: data from files and saves is outside
 * input, so a loader refuses a form that is cut short or names more bytes than it may hold,
 * reports it once and returns null, never reading past end.
 */
class Storeable {
public:
    virtual ~Storeable() = default;
    /// Writes getStoredSize() bytes at out; returns the address after the last byte written.
    virtual uint8_t* store(uint8_t* out) const = 0;
    /// Reads the object from [in, end); returns the address after the last byte read, or null.
    virtual const uint8_t* load(const uint8_t* in, const uint8_t* end) = 0;
    virtual uint32_t getStoredSize() const = 0;
};

/// A 32-bit unsigned value stored as unsigned LEB128 in 1 to 5 bytes.
class CompactULong : public Storeable {
public:
    static constexpr uint32_t MAX_BYTES = 5;

    CompactULong() = default;
    explicit CompactULong(uint32_t v) : value(v) {}

    uint8_t* store(uint8_t* out) const override;
    /// Refuses a form cut short, longer than 5 bytes, or holding more than 32 bits.
    const uint8_t* load(const uint8_t* in, const uint8_t* end) override;
    uint32_t getStoredSize() const override;

    uint32_t value = 0;
};

}  // namespace OCC

/// The text's byte count as a CompactULong, then the bytes (no terminator).
uint8_t* WriteCompactString(uint8_t* out, const std::string& text);
/// Bytes a compact string of this text takes.
uint32_t GetCompactStringSize(const std::string& text);
/// Reads a compact string from [in, end); null (text untouched) when the count runs past end.
const uint8_t* ReadCompactString(const uint8_t* in, const uint8_t* end, std::string& text);

/**
 * Scratch buffer of up to 10,000 bytes into which objects pack their state before it goes into
 * a save: a kind byte, a 16-bit length and the data area. Fields are written one after another
 * by position; one that does not fit is dropped and the position stays, so a reader replaying
 * the same sequence of sizes skips the same fields. Lives on its user's stack.
 */
class NetDataChunk : public OCC::Storeable {
public:
    static constexpr uint32_t DATA_SIZE = 10000;
    static constexpr uint32_t HEADER_SIZE = 3;

    uint8_t* store(uint8_t* out) const override;
    /// Refuses a chunk cut short or one whose stored length exceeds the data area.
    const uint8_t* load(const uint8_t* in, const uint8_t* end) override;
    uint32_t getStoredSize() const override { return length + HEADER_SIZE; }

    uint8_t* write(uint8_t* at, const void* source, uint32_t count);
    uint8_t* writeAtStart(const void* source, uint32_t count) { return write(data, source, count); }
    const uint8_t* read(const uint8_t* at, void* target, uint32_t count) const;
    const uint8_t* readAtStart(void* target, uint32_t count) const { return read(data, target, count); }
    /// A 16-bit count, then the bytes; a text that does not fit after its count is stored as the count alone.
    uint8_t* writeString(uint8_t* at, const std::string& text);
    /// The text, cut at its first zero byte; empty when the bytes are not there.
    const uint8_t* readString(const uint8_t* at, std::string& text) const;

    uint8_t* begin() { return data; }
    const uint8_t* begin() const { return data; }

    uint8_t kind = 0;     ///< tag byte in front of the data; every user sets 0
    uint16_t length = 0;  ///< data bytes in use
    uint8_t data[DATA_SIZE] = {};

private:
    bool fits(const uint8_t* at, uint32_t count) const;
};
