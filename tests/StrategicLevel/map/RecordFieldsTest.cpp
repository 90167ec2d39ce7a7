// A saved record's field list: the bytes its save packs, what its load takes back from whole, cut and damaged
// records, and its keyed form.
#include "StrategicLevel/map/files/RecordFields.h"
#include "core/io/DataChunk.h"
#include "core/io/Storeable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

/// The fields of one record: a number, a text, a flag and a float, in that stored order.
struct Sample {
    int number = 0;
    std::string text;
    bool flag = false;
    float share = 0.0f;

    RecordFields fields() { return RecordFields().add("Number", number).add("Text", text).add(nullptr, flag).add("Share", share); }
};

std::vector<uint8_t> bytesOf(const Attr::DataChunkPtr& chunk) { return std::vector<uint8_t>(chunk->data(), chunk->data() + chunk->size()); }

Attr::DataChunkPtr chunkOf(const std::vector<uint8_t>& bytes)
{
    auto* chunk = new OCC::DataChunk(int(bytes.size()));
    if (!bytes.empty()) std::memcpy(chunk->data(), bytes.data(), bytes.size());
    return Attr::DataChunkPtr(chunk);
}

}  // namespace

TEST(RecordFields, PackEachFieldInItsOrderAndGiveThemBackFromWholeCutAndDamagedRecords)
{
    Sample saved{-2, "Ab", true, 0.5f};
    const std::vector<uint8_t> packed = bytesOf(saved.fields().pack());
    // The head (kind 0, the data's 16-bit length), then -2, the text's count and bytes, the flag and 0.5.
    const std::vector<uint8_t> expected = {0, 13, 0, 0xFE, 0xFF, 0xFF, 0xFF, 2, 0, 'A', 'b', 1, 0x00, 0x00, 0x00, 0x3F};
    EXPECT_EQ(packed, expected);

    const auto cutTo = [&](size_t dataBytes) {
        std::vector<uint8_t> cut(packed.begin(), packed.begin() + long(3 + dataBytes));
        cut[1] = uint8_t(dataBytes);
        return cut;
    };
    std::vector<uint8_t> overlong = packed;
    overlong[1] = 200;  // the head claims more data than follows
    std::vector<uint8_t> wrongCount = packed;
    wrongCount[7] = 40;  // the text's count runs past the record
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int read;         // fields taken, -1 for none at all
        bool cutInside;   // bytes are left that make no whole field
        Sample after;
    } cases[] = {
        {"whole", packed, 4, false, saved},
        {"with bytes a later build appends", [&] { auto b = packed; b.push_back(9); b[1] = 14; return b; }(), 4, false, saved},
        {"ending after the text, as an older record", cutTo(8), 2, false, {-2, "Ab", false, 7.0f}},
        {"cut inside the text", cutTo(6), 1, true, {-2, "old", false, 7.0f}},
        {"cut inside the first number", cutTo(3), 0, true, {9, "old", false, 7.0f}},
        {"a text's count past the record", wrongCount, 1, true, {-2, "old", false, 7.0f}},
        {"a head claiming more than follows", overlong, -1, false, {9, "old", false, 7.0f}},
        {"no head", {0, 1}, -1, false, {9, "old", false, 7.0f}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        Sample loaded{9, "old", false, 7.0f};
        RecordFields fields = loaded.fields();
        EXPECT_EQ(fields.unpack(chunkOf(row.bytes)), row.read);
        EXPECT_EQ(fields.cutInsideAField(), row.cutInside);
        EXPECT_EQ(loaded.number, row.after.number);
        EXPECT_EQ(loaded.text, row.after.text);
        EXPECT_EQ(loaded.flag, row.after.flag);
        EXPECT_EQ(loaded.share, row.after.share);
    }
    Sample none{9, "old", false, 7.0f};
    EXPECT_EQ(none.fields().unpack(Attr::DataChunkPtr()), -1);
    EXPECT_EQ(none.number, 9);

    // A wide text: its count of UTF-16 units, then the units; one past the plane takes two.
    std::wstring wide = L"A\u00F1\U0001F600";
    const std::vector<uint8_t> units = bytesOf(RecordFields().add("Name", wide).pack());
    EXPECT_EQ(units, (std::vector<uint8_t>{0, 10, 0, 4, 0, 'A', 0, 0xF1, 0, 0x3D, 0xD8, 0x00, 0xDE}));
    std::wstring back;
    EXPECT_EQ(RecordFields().add("Name", back).unpack(chunkOf(units)), 1);
    EXPECT_EQ(back, wide);
    std::vector<uint8_t> cut = units;
    cut[3] = 5;  // one unit more than the record holds
    back = L"old";
    EXPECT_EQ(RecordFields().add("Name", back).unpack(chunkOf(cut)), 0);
    EXPECT_EQ(back, L"old");

    // A field that would pass the chunk's data area is left out, and every field after it, so that no later field
    // is read in its place.
    int first = 1, after = 5;
    std::string huge(NetDataChunk::DATA_SIZE - 3, 'x');
    const std::vector<uint8_t> full = bytesOf(RecordFields().add("First", first).add("Huge", huge).add("After", after).pack());
    EXPECT_EQ(full, (std::vector<uint8_t>{0, 4, 0, 1, 0, 0, 0}));
}

TEST(RecordFields, TheKeyedFormTakesEachKeyOfItsFieldsTypeAndNamesTheOthers)
{
    Sample saved{12, "Mill", true, 0.25f};
    const AttrHolder node = AttrHolder::createObject("Record");
    saved.fields().writeKeyed(node);
    EXPECT_FALSE(node.getAttribute("Flag")) << "a field without a key is in the packed form only";
    node.removeAttribute("Text");
    node.getStringAttribute("Text", true)->setValue("Mill");
    node.removeAttribute("Number");
    node.getStringAttribute("Number", true)->setValue("12");  // a key of another type is no value of the field
    Sample loaded{1, "old", false, 2.0f};
    RecordFields fields = loaded.fields();
    const std::vector<const char*> missing = fields.readKeyed(node);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_STREQ(missing[0], "Number");
    EXPECT_EQ(loaded.number, 1);
    EXPECT_EQ(loaded.text, "Mill");
    EXPECT_FALSE(loaded.flag);
    EXPECT_EQ(loaded.share, 0.25f);
    EXPECT_EQ(fields.notFinite(), nullptr);
    for (const float bad : {std::nanf(""), INFINITY, -INFINITY}) {
        loaded.share = bad;
        EXPECT_STREQ(fields.notFinite(), "Share");
    }
}
