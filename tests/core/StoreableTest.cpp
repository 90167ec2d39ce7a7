/** @file StoreableTest.cpp Byte forms of compact integers, compact strings and state chunks, and refusal of damaged ones. */
#include <gtest/gtest.h>

#include <vector>

#include "core/io/Storeable.h"
#include "support/LogCapture.h"

using Bytes = std::vector<uint8_t>;

// Each byte carries seven bits, lowest group first, with the top bit set while more bytes follow.
// For 300 the low seven bits are 44, stored as 0xAC with the continuation bit, and the remaining 2
// follows as 0x02. The cases sit on both sides of the points where another byte becomes necessary,
// up to the five bytes of the largest 32-bit value.
TEST(CompactULong, StoresLeb128AndLoadsItBack)
{
    const struct {
        uint32_t value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {(1u << 28) - 1, {0xFF, 0xFF, 0xFF, 0x7F}},
        {1u << 28, {0x80, 0x80, 0x80, 0x80, 0x01}},
        {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const OCC::CompactULong v(c.value);
        EXPECT_EQ(c.bytes.size(), v.getStoredSize());
        // The buffer is longer than any form and filled with a marker value, so the end of the
        // output is found from the returned pointer and not from the buffer size.
        Bytes out(8, 0xEE);
        EXPECT_EQ(out.data() + c.bytes.size(), v.store(out.data()));
        EXPECT_EQ(c.bytes, Bytes(out.begin(), out.begin() + c.bytes.size()));
        OCC::CompactULong back;
        const Bytes in = c.bytes;  // exact size: a read past the end would show
        EXPECT_EQ(in.data() + in.size(), back.load(in.data(), in.data() + in.size()));
        EXPECT_EQ(c.value, back.value);
    }
}

// Four bytes already supply 28 bits, so a fifth may add only four more, at most 0x0F. A fifth byte
// of 0x10 would set bit 32 and is refused.
TEST(CompactULong, RefusesCutShortOverlongAndOversizedForms)
{
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"no bytes", {}},
        {"continuation then end", {0x80}},
        {"four continuation bytes then end", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"endless continuation", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"fifth byte beyond 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x10}},
    };
    for (const auto& c : cases) {
        LogCapture log;
        // Starting from 99 shows that a refused load leaves the old value in place.
        OCC::CompactULong v(99);
        EXPECT_EQ(nullptr, v.load(c.bytes.data(), c.bytes.data() + c.bytes.size())) << c.what;
        EXPECT_EQ(99u, v.value) << c.what;
        EXPECT_EQ(1u, log.count("ERROR")) << c.what;
    }
}

TEST(CompactString, CountThenBytesAndRefusalOfShortData)
{
    const std::string text(200, 'q');
    // A length of 200 needs two count bytes: 200 is 128 + 72, so 72 with the continuation bit
    // gives 0xC8 and then 0x01. With the text that makes 202 bytes.
    Bytes out(GetCompactStringSize(text));
    ASSERT_EQ(202u, out.size());
    EXPECT_EQ(out.data() + out.size(), WriteCompactString(out.data(), text));
    EXPECT_EQ(0xC8, out[0]);
    EXPECT_EQ(0x01, out[1]);
    std::string back;
    EXPECT_EQ(out.data() + out.size(), ReadCompactString(out.data(), out.data() + out.size(), back));
    EXPECT_EQ(text, back);

    std::string kept = "kept";
    // The count promises five bytes and only two follow, so the read fails and the target string
    // keeps its text.
    const Bytes shortData = {0x05, 'a', 'b'};
    EXPECT_EQ(nullptr, ReadCompactString(shortData.data(), shortData.data() + shortData.size(), kept));
    EXPECT_EQ("kept", kept);
    // The count is the largest 32-bit value with a single byte behind it; it has to fail in the
    // same way as a slightly short one.
    const Bytes hugeCount = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'};
    EXPECT_EQ(nullptr, ReadCompactString(hugeCount.data(), hugeCount.data() + hugeCount.size(), kept));

    Bytes empty(GetCompactStringSize(""));
    WriteCompactString(empty.data(), "");
    EXPECT_EQ(Bytes{0x00}, empty);
}

TEST(NetDataChunk, FieldsRoundTripThroughTheStoredForm)
{
    NetDataChunk chunk;
    // An empty chunk still takes its three-byte head: one byte for the kind and two for the
    // length, low byte first.
    EXPECT_EQ(3u, chunk.getStoredSize());
    Bytes fresh(3, 0xEE);
    chunk.store(fresh.data());
    EXPECT_EQ((Bytes{0, 0, 0}), fresh);

    const int32_t id = -5;
    const float speed = 2.5f;
    uint8_t* at = chunk.writeAtStart(&id, sizeof id);
    // Each write returns the position for the next field, so the calls have to be chained in
    // order.
    at = chunk.writeString(at, "Squad 7");
    at = chunk.writeString(at, "");
    // The explicit length of 5 keeps the zero byte inside the string instead of ending it there.
    at = chunk.writeString(at, std::string("ab\0cd", 5));
    at = chunk.write(at, &speed, sizeof speed);
    // Strings carry a two-byte count, so the fields take 4, 7 + 2, 0 + 2, 5 + 2 and 4 bytes, 26 in
    // all.
    EXPECT_EQ(4u + 9u + 2u + 7u + 4u, chunk.length);

    Bytes stored(chunk.getStoredSize());
    EXPECT_EQ(stored.data() + stored.size(), chunk.store(stored.data()));
    EXPECT_EQ(chunk.length, stored[1] | stored[2] << 8);

    NetDataChunk back;
    ASSERT_EQ(stored.data() + stored.size(), back.load(stored.data(), stored.data() + stored.size()));
    int32_t id2 = 0;
    float speed2 = 0;
    // One string starts with text so that reading the empty field has to overwrite it.
    std::string name, none = "x", cut;
    const uint8_t* r = back.readAtStart(&id2, sizeof id2);
    r = back.readString(r, name);
    r = back.readString(r, none);
    r = back.readString(r, cut);
    r = back.read(r, &speed2, sizeof speed2);
    EXPECT_EQ(id, id2);
    EXPECT_EQ("Squad 7", name);
    EXPECT_EQ("", none);
    EXPECT_EQ("ab", cut);  // cut at the zero byte, position past all five
    EXPECT_EQ(speed, speed2);
    // Reading the fields in the order they were written ends exactly at the stored length.
    EXPECT_EQ(back.begin() + back.length, r);
}

TEST(NetDataChunk, FieldsThatDoNotFitAreDroppedWithoutMovingThePosition)
{
    NetDataChunk chunk;
    std::vector<uint8_t> big(NetDataChunk::DATA_SIZE, 7);
    uint8_t* at = chunk.writeAtStart(big.data(), NetDataChunk::DATA_SIZE);
    EXPECT_EQ(chunk.begin() + NetDataChunk::DATA_SIZE, at);
    const uint8_t one = 1;
    // A full chunk hands back the position it was given, which is how a caller can notice a
    // dropped field.
    EXPECT_EQ(at, chunk.write(at, &one, 1));
    EXPECT_EQ(at, chunk.writeString(at, "x"));
    EXPECT_EQ(NetDataChunk::DATA_SIZE, chunk.length);
    uint8_t target = 0;
    EXPECT_EQ(at, chunk.read(at, &target, 1));
    // A refused read leaves its target untouched as well.
    EXPECT_EQ(0, target);

    // A string whose count fits but whose bytes do not is stored as its count alone.
    NetDataChunk nearlyFull;
    // Four bytes remain. The count takes two of them, the eight characters do not fit in the other
    // two, and the position therefore moves on by two only.
    uint8_t* p = nearlyFull.writeAtStart(big.data(), NetDataChunk::DATA_SIZE - 4);
    p = nearlyFull.writeString(p, "too long");
    EXPECT_EQ(nearlyFull.begin() + NetDataChunk::DATA_SIZE - 2, p);
    // The old text has to be replaced by an empty one, even though the characters were never
    // stored.
    std::string text = "old";
    EXPECT_EQ(p, nearlyFull.readString(nearlyFull.begin() + NetDataChunk::DATA_SIZE - 4, text));
    EXPECT_EQ("", text);

    // Positions outside the data area are refused, never written through.
    uint8_t outside[4] = {};
    EXPECT_EQ(outside, chunk.write(outside, &one, 1));
    EXPECT_EQ(0, outside[0]);
}

TEST(NetDataChunk, LoadRefusesDamagedStoredChunks)
{
    // The length bytes are low first: 0x2711 is 10001, one more than the data area holds.
    Bytes tooLong = {0, 0x11, 0x27};  // 10001
    // All the promised bytes are really present, so only the length limit can be the reason for
    // refusing.
    tooLong.resize(3 + 10001, 0);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"head cut short", {0, 5}},
        {"data cut short", {0, 5, 0, 'a', 'b'}},
        {"length above the data area", tooLong},
        {"largest 16-bit length", {0, 0xFF, 0xFF, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        LogCapture log;
        NetDataChunk chunk;
        // A non-zero kind shows that a refused load does not take over the head's first byte,
        // which is 0 in these cases.
        chunk.kind = 9;
        EXPECT_EQ(nullptr, chunk.load(c.bytes.data(), c.bytes.data() + c.bytes.size())) << c.what;
        EXPECT_EQ(1u, log.count("ERROR")) << c.what;
        EXPECT_TRUE(log.contains("NetDataChunk::load")) << c.what;
        EXPECT_EQ(9, chunk.kind) << c.what;
        EXPECT_EQ(0, chunk.length) << c.what;
    }
    // 0x2710 is 10000, the largest length accepted, which fixes the limit from the other side.
    Bytes exact = {3, 0x10, 0x27};  // exactly 10000 bytes of data: accepted
    exact.resize(3 + 10000, 1);
    NetDataChunk chunk;
    EXPECT_EQ(exact.data() + exact.size(), chunk.load(exact.data(), exact.data() + exact.size()));
    EXPECT_EQ(3, chunk.kind);
    EXPECT_EQ(10000, chunk.length);
}
