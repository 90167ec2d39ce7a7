// The strategic map's files: what the writers make reads back, and damaged files are refused with a reason.
#include "StrategicLevel/map/files/MapObjectFiles.h"
#include "StrategicLevel/map/files/StrategicMapFiles.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace slfiles;

namespace {

// Takes the bytes by value, so the caller's good file stays whole and each case gets its own
// damaged copy. There is no bounds check: at + 4 must not pass the end. The integer goes in with
// the machine's own byte order.
std::vector<uint8_t> withInt(std::vector<uint8_t> bytes, size_t at, int32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
    return bytes;
}

// Three columns by two rows, so exactly six heights. The result is built anew on every call, which
// lets the tests change one copy and compare with another.
HeightMapData smallHeights()
{
    HeightMapData h;
    h.width = 3;
    h.height = 2;
    h.x0 = 0, h.y0 = -10, h.z0 = -200, h.x1 = 300, h.y1 = 50, h.z1 = 0;
    h.heights = {1, 2, 3, 4, -20000, 6};
    return h;
}

}  // namespace

TEST(StrategicMapFiles, HeightMapsRoundTripAndDamagedOnesAreRefused)
{
    const std::vector<uint8_t> bytes = writeHeightMap(smallHeights());
    // Width and height take bytes 0 to 7 and the six bounds bytes 8 to 31. Six heights of four
    // bytes follow, 56 bytes in all.
    ASSERT_EQ(bytes.size(), 32u + 6 * 4);
    HeightMapData back;
    std::string why;
    ASSERT_TRUE(readHeightMap(bytes.data(), bytes.size(), back, why)) << why;
    EXPECT_EQ(back.heights, smallHeights().heights);
    EXPECT_EQ(back.z0, -200.0f);

    // The writer puts out bounds of no extent without complaint, so refusing them is the reader's
    // part.
    HeightMapData empty = smallHeights();
    empty.x1 = empty.x0;
    // Each row breaks one thing. The cut at 20 bytes falls inside the bounds. A width of 1 << 30
    // by 2 rows asks for 2^33 bytes of heights, which wraps to 0 in 32 bits, so the size check
    // must not be done in that width.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"head cut short", {3, 0, 0, 0}},
        {"bounds cut short", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20)},
        {"heights cut short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)},
        {"bytes past the heights", [&] { auto b = bytes; b.push_back(0); return b; }()},
        {"width 0", withInt(bytes, 0, 0)},
        {"negative height", withInt(bytes, 4, -2)},
        {"huge width", withInt(bytes, 0, 1 << 30)},
        {"empty bounds", writeHeightMap(empty)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled beforehand, so a reader that clears or resizes its output before it has checked
        // the whole file is caught by the comparison below.
        HeightMapData kept = smallHeights();
        std::string reason;
        EXPECT_FALSE(readHeightMap(c.bytes.data(), c.bytes.size(), kept, reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(kept.heights, smallHeights().heights);
    }
}

TEST(StrategicMapFiles, ByteGridsRoundTripAndDamagedOnesAreRefused)
{
    const ByteGrid grid{4, 2, {0, 1, 2, 3, 4, 5, 6, 7}};
    const std::vector<uint8_t> bytes = writeByteGrid(grid);
    ByteGrid back;
    std::string why;
    ASSERT_TRUE(readByteGrid(bytes.data(), bytes.size(), back, why));
    EXPECT_EQ(back.cells, grid.cells);
    // In turn: seven of the eight cells, a negative width, a height of 3 that asks for 12 cells
    // where 8 follow, and a file that ends inside the height.
    for (const auto& damaged : {std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), withInt(bytes, 0, -4),
                                withInt(bytes, 4, 3), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 7)}) {
        ByteGrid kept;
        EXPECT_FALSE(readByteGrid(damaged.data(), damaged.size(), kept, why));
        EXPECT_TRUE(kept.cells.empty());
    }
}

TEST(StrategicMapFiles, SeaPathTablesReadOnlyForTheirOwnCities)
{
    // Every ordered pair of cities has its own list of points, and an empty list means no path.
    // The way from 2 to 0 is stored separately, with its points reversed.
    SeaPathTable table(3, std::vector<std::vector<Vector3>>(3));
    table[0][2] = {{1, 2, 3}, {4, 5, 6}};
    table[2][0] = {{4, 5, 6}, {1, 2, 3}};
    const std::vector<uint8_t> bytes = writeSeaPathTable(table);
    // Nine records of 12 bytes, one for each pair even when its list is empty, and four points of
    // 12 bytes: 156 in all.
    ASSERT_EQ(bytes.size(), 9u * 12 + 4 * 12);
    SeaPathTable back;
    std::string why;
    ASSERT_TRUE(readSeaPathTable(bytes.data(), bytes.size(), 3, back, why)) << why;
    EXPECT_EQ(back[0][2].size(), 2u);
    EXPECT_EQ(back[2][0][1].z, 3.0f);
    EXPECT_TRUE(back[1][1].empty());
    // The number of cities comes from the caller and is checked against the pair each record
    // names. Records run row by row with the count at byte 8, so (0, 2) starts at 24 and its count
    // lies at 32. A count of 1000 would need 12000 bytes. Cutting four bytes takes the count from
    // the last record, (2, 2).
    const struct {
        const char* what;
        int cities;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"one city more: (0, 3) expected, (1, 0) found", 4, bytes},
        {"one city less: records left over", 2, bytes},
        {"a count past the end", 3, withInt(bytes, 8 + 12 * 2, 1000)},
        {"a negative count", 3, withInt(bytes, 8, -1)},
        {"cut short", 3, std::vector<uint8_t>(bytes.begin(), bytes.end() - 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeaPathTable kept;
        EXPECT_FALSE(readSeaPathTable(c.bytes.data(), c.bytes.size(), c.cities, kept, why));
        EXPECT_TRUE(kept.empty());
    }
}

TEST(StrategicMapFiles, MapObjectsAndBordersRoundTripAndBadElementsAreNamed)
{
    const std::vector<MapObject> objects = {{MapObject::City, "CITY_Kelby", "city.om", {100.5f, 20, -300}},
                                            {MapObject::Fortification, "FORT_OF_ZONE_Kelby", "fort.om", {120, 20, -310}}};
    std::vector<MapObject> back;
    std::string why;
    ASSERT_TRUE(readMapObjects(writeMapObjects(objects), back, why)) << why;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].position.z, -300.0f);  // written as 300: the file's z runs south
    // Pieces are split at underscores and counted from 0: FORT, OF, ZONE, Kelby. An index past the
    // last piece gives an empty string, as the "CITY" line shows.
    EXPECT_EQ(nameToken(back[1].name, 3), "Kelby");
    EXPECT_EQ(nameToken(back[0].name, 1), "Kelby");
    EXPECT_EQ(nameToken("CITY", 1), "");

    // Points come in pairs, two for each segment. The second border has none, which is legal and
    // must survive the round trip.
    const std::vector<BorderRecord> borders = {{BorderRecord::Shared, "ZoneA", "ZoneB", {{0, 0, -10}, {5, 0, -10}}},
                                               {BorderRecord::OneSided, "ZoneA", "Sea", {}}};
    std::vector<BorderRecord> readBack;
    ASSERT_TRUE(readBorders(writeBorders(borders), readBack, why)) << why;
    ASSERT_EQ(readBack.size(), 2u);
    EXPECT_EQ(readBack[0].points.size(), 2u);
    EXPECT_EQ(readBack[1].kind, BorderRecord::OneSided);

    // The third text is well-formed but has another root, and the fourth never closes its
    // elements.
    const char* badObjects[] = {
        "<All><Object><Name value=\"CITY_A\"/></Object></All>",                                        // no type
        "<All><Object><ObjectType value=\"0\"/><Translate x=\"1\" y=\"a\" z=\"2\"/></Object></All>",  // bad place
        "<Other/>",
        "<All><Object>",
    };
    for (const char* text : badObjects) {
        std::vector<MapObject> o;
        std::string reason;
        EXPECT_FALSE(readMapObjects(text, o, reason)) << text;
        EXPECT_FALSE(reason.empty());
    }
    // A segment takes four numbers, so "1 2 3 nan" has the right count and is refused for its
    // value alone. The other two rows fail on an unknown kind and a missing ZoneA.
    const char* badBorders[] = {
        "<All><Border Kind=\"Shared\" ZoneA=\"A\" ZoneB=\"B\" Points=\"1 2 3\"/></All>",  // half a segment
        "<All><Border Kind=\"Diagonal\" ZoneA=\"A\" ZoneB=\"B\" Points=\"\"/></All>",
        "<All><Border Kind=\"Shared\" ZoneA=\"A\" ZoneB=\"B\" Points=\"1 2 3 nan\"/></All>",
        "<All><Border Kind=\"Shared\" ZoneB=\"B\" Points=\"\"/></All>",
    };
    for (const char* text : badBorders) {
        std::vector<BorderRecord> b;
        std::string reason;
        EXPECT_FALSE(readBorders(text, b, reason)) << text;
        EXPECT_FALSE(reason.empty());
    }
}
