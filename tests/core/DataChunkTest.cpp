/** @file DataChunkTest.cpp Line reading over memory text and owning byte chunks. */
#include "core/io/DataChunk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Reading stops at atEnd(), so a newline that ends the text starts no further empty line: "\n  x
// \t\n" gives two entries, not three.
std::vector<std::string> readAll(const std::string& text)
{
    DataChunk chunk(text.data(), int(text.size()));
    std::vector<std::string> lines;
    while (!chunk.atEnd()) lines.push_back(chunk.readLine());
    return lines;
}
} // namespace

TEST(DataChunk, ReadsTrimmedLines)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(readAll("a\r\nbb"), (V{"a", "bb"}));
    EXPECT_EQ(readAll("\n  x \t\n"), (V{"", "x"}));
    EXPECT_EQ(readAll(""), V{});

    const std::string text = "one\n";
    DataChunk chunk(text.data(), int(text.size()));
    // The count leaves out the newline, yet the position moves past it: 3 characters reported, 4
    // consumed.
    EXPECT_EQ(chunk.readLineRaw(), 3u);
    EXPECT_TRUE(chunk.atEnd());
    EXPECT_EQ(chunk.readLineRaw(), 0u);  // at the end: an empty line, the position stays
    EXPECT_EQ(chunk.position(), text.data() + text.size());
}

TEST(DataChunk, LongLinesComeBackInPiecesWithoutLosingACharacter)
{
    std::string line;
    for (int i = 0; i < 600; ++i) line += char('a' + i % 26);
    DataChunk chunk(line.data(), int(line.size()));
    EXPECT_EQ(chunk.readLineRaw(), 511u);
    // Copied before the next read, since lineBuffer() is static and the second piece comes back
    // through the same call.
    std::string first = DataChunk::lineBuffer();
    EXPECT_EQ(chunk.readLineRaw(), 89u);  // 600 - 511: the 512th character is the next piece's first
    std::string second = DataChunk::lineBuffer();
    EXPECT_EQ(first + second, line);
    EXPECT_TRUE(chunk.atEnd());

    std::string exact(511, 'x');
    // The newline follows a piece that is already full at 511 characters. It must be consumed with
    // that piece, or an empty line would appear before "next".
    exact += "\nnext";
    DataChunk edge(exact.data(), int(exact.size()));
    EXPECT_EQ(edge.readLine(), std::string(511, 'x'));
    EXPECT_EQ(edge.readLine(), "next");
}

TEST(DataChunk, FindFirstOfAndOwningChunks)
{
    EXPECT_EQ(FindFirstOf(5, "ab,cd", ",;"), 2);
    // No match gives the searched length, 5 here, rather than a negative value.
    EXPECT_EQ(FindFirstOf(5, "abcde", ",;"), 5);
    EXPECT_EQ(FindFirstOf(0, "", ","), 0);

    OCC::DataChunk empty(0);
    EXPECT_EQ(empty.data(), nullptr);
    OCC::DataChunk bytes(16);
    ASSERT_NE(bytes.data(), nullptr);
    EXPECT_EQ(bytes.size(), 16);
    bytes.data()[15] = 1;
    char outside[4] = {1, 2, 3, 4};
    {
        // The inner scope destroys the view before its bytes are checked.
        OCC::DataChunk view(outside, 4);
        EXPECT_FALSE(view.owns());
    }
    EXPECT_EQ(outside[3], 4);  // a view leaves its bytes alone
}
