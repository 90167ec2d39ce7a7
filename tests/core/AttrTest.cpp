/** @file AttrTest.cpp Attribute types, their value texts, base64, objects, cloning and shared holders. */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/attr/Attr.h"
#include "core/io/DataChunk.h"
#include "support/LogCapture.h"

using namespace Attr;

namespace {

// Covers attributes from creation by type id or name, through their text forms, to objects that
// hold children by name. The helper make creates an attribute and casts it to the type matching
// its id, so tests can use typed setValue and getValue beside the untyped setText and getText. A
// value lives in a holder that several attributes can share, and the clone tests rely on this:
// they write through one attribute and read through another to see what is shared. Base64 is
// tested both directly and as the text of wide and binary values.
template <int N>
OCC::SmartPtr<TypedAttribute<N>> make(const std::string& name = "a")
{
    return OCC::SmartPtr<TypedAttribute<N>>::staticCast(createAttribute(N, name));
}

// Lists the names in iteration order without sorting them, so a test can check the order the
// object itself keeps.
std::vector<std::string> names(const AttrHolder& h)
{
    std::vector<std::string> out;
    for (const auto& [name, child] : h) out.push_back(name);
    return out;
}

}  // namespace

TEST(Attr, TypeIdsAndNamesMatchTheStoredForm)
{
    // The position in this array is the type id, so reordering either side breaks the match with
    // stored names.
    const char* expected[] = {"binary", "boolean", "widestring", "integer", "float", "string", "object"};
    for (int id = 0; id < TYPE_COUNT; ++id) {
        const AttributePtr byId = createAttribute(id, "x");
        ASSERT_TRUE(byId);
        EXPECT_EQ(id, byId->getType());
        EXPECT_STREQ(expected[id], byId->getTypeName());
        const AttributePtr byName = createAttributeByTypeName(expected[id], "x");
        ASSERT_TRUE(byName);
        EXPECT_EQ(id, byName->getType());
        EXPECT_EQ("x", byName->getName());
    }
    // A type name must match in full and in case.
    for (const char* bad : {"Integer", "int", "", "objects"}) EXPECT_FALSE(createAttributeByTypeName(bad, "x")) << bad;
    // Valid ids run from 0 to 6, so 7 and -1 are the nearest ones outside.
    EXPECT_FALSE(createAttribute(7, "x"));
    EXPECT_FALSE(createAttribute(-1, "x"));
}

TEST(Attr, ScalarValuesReadAndWriteTheirTexts)
{
    // Reading is lenient for numbers and strict for booleans, where only the exact text "true"
    // counts. Numbers use the longest valid beginning, and integers stop at the limits of 32 bits.
    // In a float a comma serves as decimal point, so "1,234.5" ends at the second separator and
    // gives 1.234. Written floats always carry a point, even whole ones, and exponents have three
    // digits.
    const struct {
        int type;
        const char* in;
        const char* out;
    } cases[] = {
        {TYPE_BOOLEAN, "true", "true"},
        {TYPE_BOOLEAN, "True", "false"},
        {TYPE_BOOLEAN, "1", "false"},
        {TYPE_BOOLEAN, "yes", "false"},
        {TYPE_BOOLEAN, "true ", "false"},
        {TYPE_INTEGER, " -12abc", "-12"},
        {TYPE_INTEGER, "abc", "0"},
        {TYPE_INTEGER, "+7", "7"},
        {TYPE_INTEGER, "-2147483648", "-2147483648"},
        {TYPE_INTEGER, "2147483647", "2147483647"},
        {TYPE_INTEGER, "99999999999", "2147483647"},
        {TYPE_FLOAT, "1,5", "1.5"},
        {TYPE_FLOAT, "1,234.5", "1.234"},
        {TYPE_FLOAT, "3", "3."},
        {TYPE_FLOAT, "0.25", "0.25"},
        {TYPE_FLOAT, "0.001", "1.e-003"},
        {TYPE_FLOAT, "0.05", "5.e-002"},
        {TYPE_FLOAT, "100", "100."},
        {TYPE_FLOAT, "-2.25", "-2.25"},
        {TYPE_FLOAT, "1234567890", "1.23456789e+009"},
        {TYPE_FLOAT, "abc", "0."},
        {TYPE_FLOAT, "inf", "0."},
        {TYPE_FLOAT, "  -.5x", "-0.5"},
        {TYPE_STRING, "any text", "any text"},
        {TYPE_STRING, "", ""},
    };
    for (const auto& c : cases) {
        const AttributePtr a = createAttribute(c.type, "v");
        a->setText(c.in);
        EXPECT_EQ(c.out, a->getText()) << a->getTypeName() << " from '" << c.in << "'";
        // The old content shows that the overload with an output argument replaces the text
        // instead of appending to it.
        std::string out = "old";
        a->getText(out);
        EXPECT_EQ(c.out, out);
    }
    const auto f = make<TYPE_FLOAT>();
    EXPECT_EQ(0.0, f->getValue());
    f->setText("1,5");
    EXPECT_EQ(1.5, f->getValue());
}

TEST(Attr, WideAndBinaryValuesUseBase64)
{
    const auto w = make<TYPE_WIDESTRING>();
    w->setValue(L"AB");
    // The text encodes the four bytes 41 00 42 00, two UTF-16 units with the low byte first and no
    // terminating zero.
    EXPECT_EQ("QQBCAA==", w->getText());
    for (const char* text : {"QQBCAA==", "QQBC AA==", "QQBC\r\nAA==\n"}) {
        // Cleared before each round, or the value of the previous round could make a failed read
        // look right.
        w->setValue(L"");
        w->setText(text);
        EXPECT_EQ(L"AB", w->getValue()) << text;
    }
    w->setValue(L"\u00e9\U0001F600");  // outside the first plane: a surrogate pair
    const std::string text = w->getText();
    w->setValue(L"");
    w->setText(text);
    // Reading has to join the two surrogates again, whatever the width of wchar_t on the platform.
    EXPECT_EQ(L"\u00e9\U0001F600", w->getValue());
    // Decodes to the units 0041 0000 0042, so the B behind the zero is lost.
    w->setText("QQAAAEIA");  // a zero unit ends the text
    EXPECT_EQ(L"A", w->getValue());

    const auto b = make<TYPE_BINARY>();
    EXPECT_EQ("", b->getText());  // a new binary attribute holds an empty chunk
    ASSERT_TRUE(b->getValue());
    b->setText("YWJj");
    ASSERT_EQ(3, b->getValue()->size());
    EXPECT_EQ(0, std::memcmp("abc", b->getValue()->data(), 3));
    EXPECT_EQ("YWJj", b->getText());
    b->setText("YWJj\n");  // a trailing line break is not a damaged text
    EXPECT_EQ(3, b->getValue()->size());
    // The exclamation mark is no base64 character. The bad text empties the value; it does not
    // keep the earlier "abc".
    b->setText("YW!");
    EXPECT_EQ(0, b->getValue()->size());
    EXPECT_EQ("", b->getText());
}

TEST(Attr, Base64EncodeAndDecodeRules)
{
    // Lengths 0 to 6 cover each remainder modulo 3, and with it each amount of padding: two signs,
    // one or none.
    const struct {
        const char* bytes;
        const char* text;
    } vectors[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                   {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors) {
        // The longest text here has 8 characters and a terminating zero, so 16 bytes leave room.
        char buffer[16];
        ASSERT_EQ(0, Base64Encode(sizeof buffer, buffer, v.bytes, std::strlen(v.bytes)));
        EXPECT_STREQ(v.text, buffer);
        uint8_t out[16];
        // A count that no input here can produce, so a call that fails to write n is noticed.
        size_t n = 99;
        ASSERT_EQ(0, Base64Decode(v.text, out, sizeof out, &n)) << v.text;
        EXPECT_EQ(std::string(v.bytes), std::string(reinterpret_cast<char*>(out), n));
    }
    char small[4];
    EXPECT_EQ(-1, Base64Encode(sizeof small, small, "abc", 3));  // 4 characters need 5 bytes
    // Even an empty text needs one byte for its terminating zero.
    EXPECT_EQ(-1, Base64Encode(0, small, "", 0));
    char exact[5];
    // Five bytes are just enough for four characters and the zero, which fixes the limit from the
    // other side.
    EXPECT_EQ(0, Base64Encode(sizeof exact, exact, "abc", 3));

    const struct {
        const char* text;
        int result;
        size_t count;
    } decodes[] = {
        {"YWJj", 0, 3},     {"YWJj\n", 0, 3}, {"  YWJj  \r\n", 0, 3}, {"YWJj=", 0, 3},
        {"YW Jj", 0, 3},    {"YWJ", -1, 0},    {"Y===", -1, 0},        {"YWJjZ", -1, 0},
        {"YQ==YWJj", 0, 1},  // padding ends the data
    };
    for (const auto& d : decodes) {
        uint8_t out[8];
        size_t n = 99;
        EXPECT_EQ(d.result, Base64Decode(d.text, out, sizeof out, &n)) << d.text;
        // The count is compared only after success; for a failed call the test leaves it open.
        if (d.result == 0) {
            EXPECT_EQ(d.count, n) << d.text;
        }
    }
    uint8_t two[2];
    // "YWJj" stands for three bytes and only two fit. The call fails rather than returning a
    // shortened result.
    EXPECT_EQ(-1, Base64Decode("YWJj", two, sizeof two, nullptr));  // the buffer cannot take the group
}

TEST(Attr, ObjectsKeepChildrenInByteOrderAndTheFirstOfAName)
{
    AttrHolder h = AttrHolder::createObject("root");
    // Added out of order on purpose. Capital B is byte 42 hex and small a is 61 hex, so B comes
    // first.
    for (const char* n : {"b", "B", "a", "ab"}) h.addAttribute(createAttribute(TYPE_INTEGER, n));
    const AttributePtr second = createAttribute(TYPE_STRING, "a");
    h.addAttribute(second);
    EXPECT_EQ((std::vector<std::string>{"B", "a", "ab", "b"}), names(h));
    EXPECT_EQ(4, h.getAttributeCount());
    // The string came second under the name "a" and was dropped; the integer stays.
    EXPECT_EQ(TYPE_INTEGER, h.getAttribute("a")->getType());
    h.addAttribute(createAttribute(TYPE_INTEGER, "\xE9"));  // high bytes sort after ASCII
    h.addAttribute(createAttribute(TYPE_INTEGER, ""));
    EXPECT_EQ("", names(h).front());
    EXPECT_EQ("\xE9", names(h).back());
    h.removeAttribute("ab");
    h.removeAttribute("missing");
    // Four children, plus the two just added, minus "ab". Removing a name that is not there
    // changes nothing.
    EXPECT_EQ(5, h.getAttributeCount());
    EXPECT_EQ(&nullAttribute, &h.getAttribute("ab"));
    // An object does not write out its children; its text is this fixed mark.
    EXPECT_EQ("{...}", h.asAttribute()->getText());
}

TEST(Attr, CreateAttributeOnATakenNameReturnsTheChildInTheTree)
{
    LogCapture log;
    AttrHolder h = AttrHolder::createObject("root");
    const AttributePtr first = h.createAttribute(TYPE_INTEGER, "N");
    const AttributePtr again = h.createAttribute(TYPE_INTEGER, "N");
    EXPECT_EQ(first, again);  // writes through it reach the tree
    OCC::SmartPtr<IntAttribute>::staticCast(again)->setValue(5);
    EXPECT_EQ("5", h.getAttribute("N")->getText());
    // Asking again with the same type is normal use and logs nothing.
    EXPECT_EQ(0u, log.total());

    // Another type under the name: the child stays, the caller gets an unattached attribute and a warning.
    const AttributePtr other = h.createAttribute(TYPE_STRING, "N");
    ASSERT_TRUE(other);
    EXPECT_EQ(TYPE_STRING, other->getType());
    // The string attribute is detached, so a value set on it would not show up in the tree.
    EXPECT_FALSE(other == h.getAttribute("N"));
    EXPECT_EQ(1u, log.count("WARNING"));
    EXPECT_TRUE(log.contains("\"N\""));
}

TEST(Attr, ClonesShareValuesUntilMadeLocal)
{
    const auto source = make<TYPE_INTEGER>("n");
    // The first argument is the new name, where null keeps the old one; the second decides whether
    // the clone gets its own value at once.
    const AttributePtr clone = source->clone("copy", false);
    EXPECT_EQ("copy", clone->getName());
    EXPECT_EQ("n", source->clone(nullptr, true)->getName());
    clone->setText("5");
    // The text was set on the clone but arrives in the source, because both point to one value
    // holder.
    EXPECT_EQ(5, source->getValue());
    // Gives the clone a holder of its own. From here on 6 stays in the clone and the source keeps
    // 5.
    clone->makeValueLocal();
    clone->setText("6");
    EXPECT_EQ(5, source->getValue());
    EXPECT_EQ("6", clone->getText());

    AttrHolder tree = AttrHolder::createObject("root");
    tree.getIntAttribute("hp", true)->setValue(10);
    tree.getObjectAttribute("inner", true).getStringAttribute("s", true)->setValue("x");
    // Even a sharing clone of an object builds new objects all the way down; only the values at
    // the leaves are shared. A changed number therefore shows in both trees, an added child in
    // just one.
    const AttrHolder copy = AttrHolder::fromAttribute(tree.asAttribute()->clone(nullptr, false));
    ASSERT_TRUE(copy);
    copy.getIntAttribute("hp", false)->setValue(11);  // shared holder
    EXPECT_EQ(11, tree.getIntAttribute("hp", false)->getValue());
    copy.getObjectAttribute("inner", false).getStringAttribute("s", false)->setValue("y");
    EXPECT_EQ("y", tree.getObjectAttribute("inner", false).getStringAttribute("s", false)->getValue());
    copy.getIntAttribute("added", true);
    EXPECT_FALSE(tree.getAttribute("added"));  // the objects themselves are new
    EXPECT_FALSE(copy.getObjectAttribute("inner", false) == tree.getObjectAttribute("inner", false));

    // With the flag set the leaves get their own holders as well, at each depth. The source keeps
    // 11 and "y", the values written earlier through the sharing copy.
    const AttrHolder local = AttrHolder::fromAttribute(tree.asAttribute()->clone("local", true));
    local.getIntAttribute("hp", false)->setValue(99);
    local.getObjectAttribute("inner", false).getStringAttribute("s", false)->setValue("z");
    EXPECT_EQ(11, tree.getIntAttribute("hp", false)->getValue());
    EXPECT_EQ("y", tree.getObjectAttribute("inner", false).getStringAttribute("s", false)->getValue());
}

TEST(Attr, SettingAnObjectFromTextEmptiesItWhileOldChildrenLiveOn)
{
    AttrHolder h = AttrHolder::createObject("root");
    h.getIntAttribute("kept", true)->setValue(3);
    // This handle keeps the child alive after the object that held it is replaced.
    const AttributePtr child = h.getAttribute("kept");
    const AttrHolder sharing = h;
    // The given text does not matter: any text puts a new, empty object in place of the old one.
    h.asAttribute()->setText("anything");
    EXPECT_EQ(0, h.getAttributeCount());
    EXPECT_EQ(0, sharing.getAttributeCount());  // the same attribute, now holding a new object
    EXPECT_EQ("3", child->getText());
    EXPECT_EQ("{...}", h.asAttribute()->getText());

    // makeValueLocal of an object copies the pointer: the object itself stays shared.
    const OCC::SmartPtr<ObjectAttribute> a(new ObjectAttribute("a", ObjectInterface::create()));
    // Both attributes start on the same holder, which makeValueLocal then separates.
    const OCC::SmartPtr<ObjectAttribute> b(new ObjectAttribute("b", a->getValueHolder()));
    b->makeValueLocal();
    EXPECT_FALSE(a->getValueHolder() == b->getValueHolder());
    // The holders differ but still point to one object, so a child created through a is visible
    // through b.
    a->getValue()->createAttribute(TYPE_INTEGER, "seen");
    EXPECT_TRUE(b->getValue()->getAttribute("seen"));
}
