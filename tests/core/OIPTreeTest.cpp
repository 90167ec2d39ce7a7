/** @file OIPTreeTest.cpp Parameter trees: lookups, value texts, the pool, and both file forms. */
#include "core/attr/OIPLoader.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fixture shared by four tests, so a change here ripples through them. Units lists c, a, b out of
// order, which lets the sorting checks tell sorted children from file order. The root's name must
// keep its four letters, because the damaged-image test writes at byte offsets counted from "Root"
// and its closing zero.
const char* kTreeXml = R"(<?xml version="1.0"?>
<params>
  <!-- comments and text between elements are ignored -->
  <object name="Root">
    <integer name="count" value="-7"/>
    <float name="half" value="0.5"/>
    <string name="title" value="Hello"/>
    <boolean name="on" value="true"/>
    <boolean name="capital" value="True"/>
    <boolean name="digit" value="1"/>
    <fvector name="gaps" value="1,,2"/>
    <fvector name="mixed" value="1,2.5,-3"/>
    <vector3 name="four" value="1,2,3,4"/>
    <ivector name="none" value=""/>
    <integer name="tail" value="12abc"/>
    <object name="Units">
      <object name="Tank">
        <float name="speed" value="12.5"/>
      </object>
      <integer name="c" value="3"/>
      <integer name="a" value="1"/>
      <integer name="b" value="2"/>
    </object>
    <integer name="Zeta" value="0"/>
    <object name="empty"/>
  </object>
</params>)";

// The size goes in separately and leaves out the string's closing zero, so the loader is told
// exactly the bytes that belong to the document, zero bytes for an empty text included.
OIP::CompoundAttribute* loadText(const std::string& text, OIP::BlockPool& pool, std::string* error = nullptr)
{
    return OIP::loadAttributeTree(text.data(), static_cast<uint32_t>(text.size()), pool, error);
}

OIP::CompoundAttribute* loadBytes(const std::vector<uint8_t>& bytes, OIP::BlockPool& pool, std::string* error = nullptr)
{
    return OIP::loadAttributeTree(bytes.data(), static_cast<uint32_t>(bytes.size()), pool, error);
}

// Returning a std::string copies the text out of the buffer that valueText() reuses, so two
// results can be held side by side. A missing node becomes "<null>", since building a std::string
// from a null pointer is undefined.
std::string text(const OIP::IAttribute* node)
{
    return node ? node->valueText() : "<null>";
}

// Every path, type and value text of a tree, in child order.
void describe(const OIP::IAttribute& node, const std::string& prefix, std::string& out)
{
    for (uint32_t i = 0; i < node.childCount(); ++i) {
        const OIP::IAttribute* c = node.childAt(i);
        const std::string path = prefix + c->name().c_str();
        // One valueText() call per line, copied into out before the recursion can overwrite its
        // buffer. The float under Tank gives "Units.Tank.speed:float=12.5". Entry tags are not
        // part of the line, so two trees can compare equal here and still differ in them.
        out += path + ":" + c->typeName() + "=" + c->valueText() + "\n";
        describe(*c, path + ".", out);
    }
}

}  // namespace

TEST(OIPTree, XmlValuesReadAsStreamsAndTheLoaderDefine)
{
    OIP::BlockPool pool;
    OIP::CompoundAttribute* root = loadText(kTreeXml, pool);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->name().c_str(), "Root");
    // Values as they come back out, not as written: "1,,2" loses its empty piece and returns as
    // "1,2", "12abc" stops at the first character that is no digit and gives 12, and of the three
    // booleans the exact text "true" alone reads as true.
    const struct { const char* path; const char* type; const char* value; } cases[] = {
        {"count", "integer", "-7"},        {"half", "float", "0.5"},         {"title", "string", "Hello"},
        {"on", "boolean", "true"},         {"capital", "boolean", "false"},  {"digit", "boolean", "false"},
        {"gaps", "fvector", "1,2"},        {"mixed", "fvector", "1,2.5,-3"}, {"four", "fvector", "1,2,3,4"},
        {"none", "ivector", ""},           {"tail", "integer", "12"},        {"Units.Tank.speed", "float", "12.5"},
        {"Units.a", "integer", "1"},       {"empty", "object", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const OIP::IAttribute* node = root->findPath(c.path);
        ASSERT_NE(node, nullptr);
        EXPECT_STREQ(node->typeName(), c.type);
        EXPECT_EQ(text(node), c.value);
    }
    const auto* four = root->findChild("four");
    EXPECT_EQ(four->type(), OIP::TYPE_FVECTOR);  // a vector3 is a float vector with tag 7
    const auto& entries = root->children();
    // The tag sits in the parent's entry, not in the node, so the vector3 origin is visible
    // through children() alone. childIndex() also returns a position for absent names; the index
    // is usable here because "four" was found above.
    EXPECT_EQ(entries[static_cast<uint32_t>(root->childIndex("four"))].tag, OIP::TYPE_VECTOR3);
    // Five letters give a size of 6, so the stored string counts its closing zero.
    EXPECT_EQ(static_cast<const OIP::Attribute<OIP::TYPE_STRING>*>(root->findChild("title"))->value.size(), 6u);
    OIP::destroyTree(root);
}

TEST(OIPTree, ChildrenSortAsUnsignedBytesAndLookupsFollowThatOrder)
{
    OIP::BlockPool pool;
    OIP::CompoundAttribute* root = loadText(kTreeXml, pool);
    ASSERT_NE(root, nullptr);
    const OIP::IAttribute* units = root->findChild("Units");
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->childCount(), 4u);
    EXPECT_STREQ(units->childAt(0)->name().c_str(), "Tank");  // upper case sorts before lower case
    EXPECT_STREQ(units->childAt(1)->name().c_str(), "a");
    EXPECT_STREQ(units->childAt(3)->name().c_str(), "c");
    // childIndex() gives the position of the first child whose name is not smaller than the one
    // asked for. The order is Tank, a, b, c, so "bb" falls between 2 and 3 and yields 3, and "A"
    // sorts before "Tank" and yields 0. A result in range is therefore no proof of a match;
    // findChild() gives that.
    EXPECT_EQ(units->childIndex("b"), 2);
    EXPECT_EQ(units->childIndex("bb"), 3);  // between two names: the larger one
    EXPECT_EQ(units->childIndex("z"), 4);   // past every name: the count
    EXPECT_EQ(units->childIndex("A"), 0);
    EXPECT_EQ(root->findChild("zeta"), nullptr);  // case matters
    EXPECT_NE(root->findChild("Zeta"), nullptr);

    const OIP::IAttribute* empty = root->findChild("empty");
    EXPECT_EQ(empty->findChild("x"), nullptr);
    // An object without children still answers as a container: 0 is both the insertion point and
    // the count. The leaf checked below returns -1 instead, which is how the two differ.
    EXPECT_EQ(empty->childIndex("x"), 0);
    EXPECT_EQ(root->findPath("count.x"), nullptr);  // a leaf has no children
    EXPECT_EQ(root->findPath("Units.missing.x"), nullptr);
    EXPECT_EQ(root->findPath("count"), root->findChild("count"));
    EXPECT_EQ(root->findChild("count")->childIndex("a"), -1);
    OIP::destroyTree(root);
}

TEST(OIPTree, BytesAboveAsciiSortAfterAscii)
{
    OIP::BlockPool pool;
    // The first name starts with byte 0xC3, which is 195 unsigned but -61 as a signed char.
    // Compared signed it would land before "z" (122); the expected order puts it second.
    const std::string xml = "<a><object name=\"r\"><integer name=\"\xC3\xA9\" value=\"1\"/>"
                            "<integer name=\"z\" value=\"2\"/></object></a>";
    OIP::CompoundAttribute* root = loadText(xml, pool);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->childAt(0)->name().c_str(), "z");
    // The lookup must compare bytes the same way as the sort, or a name that is present could be
    // missed.
    EXPECT_NE(root->findChild("\xC3\xA9"), nullptr);
    OIP::destroyTree(root);
}

TEST(OIPTree, ImageAndXmlOfOneTreeGiveTheSameLookups)
{
    OIP::BlockPool xmlPool, imagePool;
    OIP::CompoundAttribute* fromXml = loadText(kTreeXml, xmlPool);
    ASSERT_NE(fromXml, nullptr);
    std::vector<uint8_t> image = OIP::writeAttributeImage(*fromXml);
    // Byte 4 follows the four magic letters. Changing it before the load shows that the reader
    // takes no notice of its value.
    image[4] = 0x5A;  // the spare byte may hold anything
    std::string error;
    OIP::CompoundAttribute* fromImage = loadBytes(image, imagePool, &error);
    ASSERT_NE(fromImage, nullptr) << error;
    std::string a, b;
    describe(*fromXml, "", a);
    describe(*fromImage, "", b);
    EXPECT_EQ(a, b);
    // Checked apart from the texts, since describe() prints the node type, which is fvector for
    // this node whatever its entry tag says.
    EXPECT_EQ(fromImage->children()[static_cast<uint32_t>(fromImage->childIndex("four"))].tag, OIP::TYPE_VECTOR3);
    // The image lives in one adopted block, the nodes in one more beside it.
    EXPECT_EQ(imagePool.blockCount(), 2u);

    // And the XML writer gives the same tree again.
    OIP::BlockPool againPool;
    // The XML text is a temporary that is gone once this statement ends, yet the tree is walked
    // afterwards, so the loader must not leave pointers into the text it was given.
    OIP::CompoundAttribute* again = loadText(OIP::writeAttributeXml(*fromImage), againPool);
    ASSERT_NE(again, nullptr);
    std::string c;
    describe(*again, "", c);
    EXPECT_EQ(a, c);
    OIP::destroyTree(fromXml);
    OIP::destroyTree(fromImage);
    OIP::destroyTree(again);
}

TEST(OIPTree, ValueTextsShareOneBufferPerKind)
{
    OIP::BlockPool pool;
    OIP::CompoundAttribute* root =
        loadText("<a><object name=\"r\"><float name=\"x\" value=\"1.25\"/><float name=\"y\" value=\"1e-7\"/>"
                 "<float name=\"z\" value=\"1234567\"/><boolean name=\"b\" value=\"true\"/></object></a>",
                 pool);
    ASSERT_NE(root, nullptr);
    // The raw pointer is kept on purpose instead of going through text(), because the test is
    // about what happens to it on the next call for the same kind of value.
    const char* first = root->findChild("x")->valueText();
    EXPECT_STREQ(first, "1.25");
    const char* second = root->findChild("y")->valueText();
    EXPECT_STREQ(second, "1e-07");
    EXPECT_STREQ(first, "1e-07");  // the same buffer, overwritten
    // Floats are written with six significant digits, so 1234567 comes back as 1.23457e+06 and a
    // value text does not always restore the exact number.
    EXPECT_STREQ(root->findChild("z")->valueText(), "1.23457e+06");
    // A boolean byte of 2 is true too.
    auto* b = static_cast<OIP::Attribute<OIP::TYPE_BOOLEAN>*>(root->findChild("b"));
    b->value = 2;
    EXPECT_STREQ(b->valueText(), "true");
    OIP::destroyTree(root);
}

TEST(OIPTree, PoolPacksRequestsAndKeepsItsTotalAcrossClear)
{
    OIP::BlockPool pool;
    // A request for zero bytes still gets a block and a non-null pointer. It raises the block
    // count to 1 and leaves the byte total at 0, which the counts below build on.
    void* zero = pool.allocate(0);
    EXPECT_NE(zero, nullptr);
    EXPECT_EQ(pool.blockCount(), 1u);
    EXPECT_EQ(pool.totalBytes(), 0u);
    pool.allocate(10);
    pool.allocate(4);
    EXPECT_EQ(pool.blockCount(), 3u);  // a new block is exactly the request: always full
    EXPECT_EQ(pool.totalBytes(), 14u);
    const char bytes[6] = {1, 2, 3, 4, 5, 6};
    // An adopted block starts with its contents in place but none of it handed out. The requests
    // for 2 and 4 bytes then walk over those six bytes in order and use them up, without clearing
    // them or adding a block.
    uint8_t* image = pool.adoptImage(bytes, 6);
    EXPECT_EQ(pool.allocate(2), image);
    EXPECT_EQ(pool.allocate(4), image + 2);
    EXPECT_EQ(image[5], 6);
    EXPECT_EQ(pool.blockCount(), 4u);
    pool.clear();
    EXPECT_EQ(pool.blockCount(), 0u);
    // 0 + 10 + 4 + 6 bytes. The two requests served from the adopted block added nothing, and
    // clear() drops the blocks without resetting this total.
    EXPECT_EQ(pool.totalBytes(), 20u);
}

TEST(OIPTree, XmlRootIsTheFirstChildNodeNamedObject)
{
    // A null root means the load must fail with a message. In the text-node case the search stops
    // at the text "object" and does not go on to the element A. The bare magic is four bytes long
    // and goes to the XML parser; with a fifth byte the same letters count as an image, as the
    // damaged-image test shows.
    const struct { const char* what; const char* xml; const char* root; } cases[] = {
        {"any document tag", "<anything><object name=\"A\"/></anything>", "A"},
        {"later object after other elements", "<d><integer name=\"x\" value=\"1\"/><object name=\"B\"/></d>", "B"},
        {"text node 'object' comes first", "<d>object<object name=\"A\"/></d>", nullptr},
        {"no object", "<d><integer name=\"x\" value=\"1\"/></d>", nullptr},
        {"no element at all", "<!-- nothing -->", nullptr},
        {"empty text", "", nullptr},
        {"four bytes of magic are XML", "oipa", nullptr},
        {"malformed", "<d><object name=\"A\"></d>", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OIP::BlockPool pool;
        std::string error;
        OIP::CompoundAttribute* root = loadText(c.xml, pool, &error);
        if (c.root) {
            ASSERT_NE(root, nullptr) << error;
            EXPECT_STREQ(root->name().c_str(), c.root);
            OIP::destroyTree(root);
        } else {
            EXPECT_EQ(root, nullptr);
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(OIPTree, RejectsBadXmlWholeAndSaysWhere)
{
    const struct { const char* what; const char* body; const char* says; } cases[] = {
        {"unknown tag", "<Integer name=\"x\" value=\"1\"/>", "unknown type \"Integer\""},
        {"no name", "<integer value=\"1\"/>", "without a \"name\""},
        {"no value", "<float name=\"f\"/>", "<float name=\"f\">"},
        {"bad deep child", "<object name=\"o\"><object name=\"p\"><bool name=\"q\" value=\"1\"/></object></object>",
         "unknown type \"bool\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OIP::BlockPool pool;
        // Stands for something the caller already holds in the pool. A failed load must give back
        // its own blocks and leave this one, hence the count of 1 below instead of 0.
        pool.allocate(3);
        // The good integer comes before the bad element, so the failure arrives after the tree has
        // valid content.
        const std::string xml = std::string("<d><object name=\"r\"><integer name=\"ok\" value=\"1\"/>") + c.body +
                                "</object></d>";
        std::string error;
        EXPECT_EQ(loadText(xml, pool, &error), nullptr);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(pool.blockCount(), 1u);  // nothing of the failed tree stays
    }
}

TEST(OIPTree, RejectsDamagedImages)
{
    OIP::BlockPool source;
    OIP::CompoundAttribute* root = loadText(kTreeXml, source);
    ASSERT_NE(root, nullptr);
    const std::vector<uint8_t> good = OIP::writeAttributeImage(*root);
    OIP::destroyTree(root);

    // Image offsets: the root record (28) and its name "Root\0" (5), then 8-byte entries.
    auto withU32 = [&](size_t at, uint32_t v) {
        // Works on a copy, so each case carries a single fault. The value is written low byte
        // first, the byte order of the image.
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    std::vector<uint8_t> badTag = good;
    // Index 38 is the first byte after the header (5), the root record (28) and its name (5): the
    // tag of the first child entry. Index 37 below is the zero that closes "Root".
    badTag[5 + 28 + 5] = 9;
    std::vector<uint8_t> noZero = good;
    noZero[5 + 28 + 4] = 'x';
    // Within the root record the name length is at offset 8 and the child count at offset 20. The
    // count 0x40000000 times 8 bytes per entry is 2^33, which is 0 in 32 bits, so a size check
    // done in 32-bit arithmetic would let it pass.
    const struct { const char* what; std::vector<uint8_t> bytes; } cases[] = {
        {"magic only", cut(5)},
        {"record cut short", cut(20)},
        {"name runs past the end", withU32(5 + 8, 1000000)},
        {"name length zero", withU32(5 + 8, 0)},
        {"name without its zero", noZero},
        {"child count past the end", withU32(5 + 20, 0x40000000)},
        {"child count huge", withU32(5 + 20, 0xFFFFFFFF)},
        {"tag outside 0 to 7", badTag},
        {"last child cut", cut(good.size() - 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OIP::BlockPool pool;
        std::string error;
        EXPECT_EQ(loadBytes(c.bytes, pool, &error), nullptr);
        EXPECT_NE(error.find("bad tree image"), std::string::npos) << error;
        // The pool began empty, so a refused image must not leave its adopted block behind either.
        EXPECT_EQ(pool.blockCount(), 0u);
    }
}

TEST(OIPTree, RejectsImagesWhoseChildrenAreOutOfOrder)
{
    // Root "r" with two integers "b" then "a".
    std::vector<uint8_t> img = {'o', 'i', 'p', 'a', 0};
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) img.push_back(uint8_t(v >> (8 * i))); };
    // The 16 bytes that open each record; the name length is the third word.
    auto head = [&](uint32_t nameLength) { u32(0); u32(0); u32(nameLength); u32(0); };
    // Three more words complete the 28-byte root record, the middle one being the child count of
    // 2. The name follows the record directly.
    head(2); u32(0); u32(2); u32(0); img.push_back('r'); img.push_back(0);
    for (int i = 0; i < 2; ++i) { img.push_back(0); img.insert(img.end(), 7, 0); }
    head(2); u32(5); img.push_back('b'); img.push_back(0);
    head(2); u32(6); img.push_back('a'); img.push_back(0);
    OIP::BlockPool pool;
    std::string error;
    EXPECT_EQ(loadBytes(img, pool, &error), nullptr);
    EXPECT_NE(error.find("out of name order"), std::string::npos) << error;
    // Each integer takes 22 bytes: 16 of head, 4 of value and 2 of name. Swapping the two name
    // letters changes nothing but the order, so the load that now succeeds proves the order was
    // the sole reason for the refusal.
    std::swap(img[img.size() - 2], img[img.size() - 2 - 22]);  // rename: "a" then "b"
    EXPECT_NE(loadBytes(img, pool, &error), nullptr) << error;
}

TEST(OIPTree, ListsSplitAtSeparatorsAndSkipEmptyPieces)
{
    EXPECT_EQ(OIP::parseFloatList("1,,2", ","), (std::vector<float>{1, 2}));
    // Blanks around a number are accepted, and the trailing comma leaves an empty piece that is
    // dropped.
    EXPECT_EQ(OIP::parseFloatList(" 1.5, -2e1 ,", ","), (std::vector<float>{1.5f, -20}));
    // The second argument is a set of separator characters, not one separator string.
    EXPECT_EQ(OIP::parseIntList("3;4,5", ",;"), (std::vector<int>{3, 4, 5}));
    EXPECT_TRUE(OIP::parseIntList("", ",").empty());
    bool ok = true;
    // An unreadable piece is kept as 0, unlike an empty one, so the values after it hold their
    // positions. ok starts as true, so the false below can come from the call alone.
    EXPECT_EQ(OIP::parseIntList("1,x,3", ",", &ok), (std::vector<int>{1, 0, 3}));
    EXPECT_FALSE(ok);
}

TEST(OIPTree, RefusesNestingDeepEnoughToExhaustTheStack)
{
    std::string xml = "<d>";
    // The objects are never closed, yet the message must speak of nesting, so the depth limit has
    // to act before the parser reaches the missing end tags.
    for (int i = 0; i < 5000; ++i) xml += "<object name=\"n\">";
    OIP::BlockPool pool;
    std::string error;
    EXPECT_EQ(loadText(xml, pool, &error), nullptr);
    EXPECT_NE(error.find("nested"), std::string::npos) << error;
}

TEST(OIPTree, PiecesWithoutANumberReadAsZeroAndAreNamedWithTheirLine)
{
    // In the last case the first piece is a single blank, which is not empty and so reads as 0
    // where "" would be skipped.
    const struct { const char* what; const char* body; const char* value; } cases[] = {
        {"integer", "<integer name=\"v\" value=\"abc\"/>", "0"},
        {"empty float", "<float name=\"v\" value=\"\"/>", "0"},
        {"float vector piece", "<fvector name=\"v\" value=\"1,x,3\"/>", "1,0,3"},
        {"int vector piece", "<ivector name=\"v\" value=\" ,n/a,2\"/>", "0,0,2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string xml = std::string("<d>\n<object name=\"r\">\n<integer name=\"ok\" value=\"1\"/>\n") +
                                c.body + "</object></d>";
        OIP::BlockPool pool;
        LogCapture log;
        OIP::CompoundAttribute* root =
            OIP::loadNamedAttributeTree("Data\\XmlFiles\\units.xml", xml.data(), uint32_t(xml.size()), pool);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(text(root->findChild("v")), c.value);
        EXPECT_EQ(text(root->findChild("ok")), "1");
        EXPECT_EQ(log.count("ERROR"), 0u);
        // One warning per element, not per piece: the int vector has two unreadable pieces and
        // still logs once. The load itself succeeds, so no error is logged.
        EXPECT_EQ(log.count("WARNING"), 1u);
        EXPECT_TRUE(log.contains("\"Data\\XmlFiles\\units.xml\": <", "WARNING"));
        EXPECT_TRUE(log.contains("name=\"v\"> at line 4", "WARNING"));
        OIP::destroyTree(root);
    }
}

TEST(OIPTree, NamedLoadReportsTheFileOnce)
{
    const std::string xml = "<d><object name=\"r\"><float name=\"speed\"/></object></d>";
    OIP::BlockPool pool;
    LogCapture log;
    EXPECT_EQ(OIP::loadNamedAttributeTree("Data\\XmlFiles\\units.xml", xml.data(), uint32_t(xml.size()), pool), nullptr);
    EXPECT_EQ(log.count("ERROR"), 1u);
    EXPECT_TRUE(log.contains("\"Data\\XmlFiles\\units.xml\": <float name=\"speed\"> at line 1", "ERROR"));
}
