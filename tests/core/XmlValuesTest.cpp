/** @file XmlValuesTest.cpp XML value readers and writers, documents with the root "All", and value texts. */
#include "core/attr/XmlValues.h"

#include "platform/Files.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

// The first element of the parsed text.
struct Doc {
    // The parse result is not checked here; a text without any element shows up as a null root().
    explicit Doc(const char* text) { doc.Parse(text); }
    // The element belongs to doc, so the pointer is good only while this Doc lives.
    TiXmlElement* root() { return doc.FirstChildElement(); }
    TiXmlDocument doc;
};

std::string attribute(const TiXmlElement* e, const char* name)
{
    // TinyXML's std::string overload returns a pointer that is null for a missing attribute, which
    // lets "<absent>" be told apart from an empty value.
    const std::string* v = e ? e->Attribute(std::string(name)) : nullptr;
    return v ? *v : "<absent>";
}

}  // namespace

TEST(XmlValues, ReadersFallBackAsTheyPromise)
{
    Doc d(R"(<p>
        <comma value="2,5"/> <emptyValue value="" number="7"/> <neither/>
        <boolUpper value="TrUe"/> <boolOne number="1"/> <boolWord value="yes"/>
        <vecX X="3"/> <colR r="1"/> <str value=""/> <long value="-42x"/>
        <item value="a"/><item value=""/><other value="x"/><item value="b"/>
    </p>)");
    TiXmlElement* p = d.root();
    EXPECT_DOUBLE_EQ(LoadNumberFromXml(p, "comma", 0), 2.5);
    // An empty "value" does not count as a number, so the reader goes on to the "number" attribute
    // and finds 7.
    EXPECT_DOUBLE_EQ(LoadNumberFromXml(p, "emptyValue", 0), 7);
    EXPECT_DOUBLE_EQ(LoadNumberFromXml(p, "neither", 9), 9);
    EXPECT_DOUBLE_EQ(LoadNumberFromXml(p, "absent", 8), 8);
    // A null parent, like an empty tag name, yields the default instead of failing.
    EXPECT_DOUBLE_EQ(LoadNumberFromXml(nullptr, "comma", 6), 6);
    EXPECT_DOUBLE_EQ(LoadNumberFromXml(p, "", 5), 5);
    EXPECT_TRUE(LoadBoolFromXml(p, "boolUpper", false));
    EXPECT_TRUE(LoadBoolFromXml(p, "boolOne", false));
    // The default is for absent tags only. "yes" is present but not recognised, so the result is
    // false although the default is true.
    EXPECT_FALSE(LoadBoolFromXml(p, "boolWord", true));
    EXPECT_EQ(LoadLongFromXml(p, "long", 0), -42);
    // Once the tag exists the default is dropped as a whole: the missing y and z become 0, not 9.
    const Vector3 v = LoadVectorFromXml(p, "vecX", Vector3(9, 9, 9));
    EXPECT_EQ(v, Vector3(3, 0, 0));  // "X" matches "x"; not the default
    // Missing colour parts become 0 but a missing alpha becomes 255, whereas StringToColour fills
    // in 1.
    const Colour c = LoadColourFromXml(p, "colR", Colour(9, 9, 9, 9));
    EXPECT_EQ(c, Colour(1, 0, 0, 255));
    EXPECT_EQ(LoadStringFromXml(p, "str", "default"), "");  // present and empty is not absent
    EXPECT_EQ(LoadStringFromXml(p, "nope", "default"), "default");
    std::vector<std::string> list = {"old"};
    // The list is emptied before reading, so "old" goes; the item with an empty value and the tag
    // with another name are skipped.
    LoadStringListFromXml(p, "item", list);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(GetXmlAttribute(nullptr, "value", "d"), "d");
}

TEST(XmlValues, WritersFormatNumbersAsTheRuntimeDid)
{
    TiXmlElement parent("p");
    // The format keeps ten significant digits, a bare trailing point and an exponent of at least
    // three digits. 123456789 still fits as plain digits, while 1e10 needs eleven and switches to
    // "1.e+010".
    const struct { double value; const char* text; } numbers[] = {
        {1.0, "1."}, {0.05, "5.e-002"}, {0.5, "0.5"}, {-2.25, "-2.25"}, {123456789.0, "123456789."},
        {1e10, "1.e+010"}, {1.0 / 3.0, "0.3333333333"},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.text);
        // The first flag allows an existing tag to be replaced. Every row reuses the name "n", so
        // without it the second row would be refused.
        ASSERT_TRUE(SaveNumberToXml(&parent, "n", n.value, true, false));
        EXPECT_EQ(attribute(parent.FirstChildElement("n"), "value"), n.text);
    }
    ASSERT_TRUE(SaveVectorToXml(&parent, "v", Vector3(1, -0.5f, 2.5f), false, false));
    const TiXmlElement* v = parent.FirstChildElement("v");
    EXPECT_EQ(attribute(v, "X") + "|" + attribute(v, "Y") + "|" + attribute(v, "Z"), "1.|-0.5|2.5");
    EXPECT_EQ(LoadVectorFromXml(&parent, "v", Vector3()), Vector3(1, -0.5f, 2.5f));
    ASSERT_TRUE(SaveColourToXml(&parent, "c", Colour(0.25f, 0.5f, 1, 1), false, false));
    // Checked by position because looking attributes up by name would not reveal a changed order
    // in the file.
    const TiXmlAttribute* first = parent.FirstChildElement("c")->FirstAttribute();
    EXPECT_STREQ(first->Name(), "a");  // written in the order a, r, g, b
    EXPECT_STREQ(first->Next()->Name(), "r");
    ASSERT_TRUE(SaveBoolToXml(&parent, "b", true, false, false));
    EXPECT_EQ(attribute(parent.FirstChildElement("b"), "value"), "1");
    ASSERT_TRUE(SaveStringToXml(&parent, "s", "text", false, false));
    EXPECT_EQ(LoadStringFromXml(&parent, "s", ""), "text");
}

TEST(XmlValues, WritersRefuseExistingEmptyAndOrphanTags)
{
    TiXmlElement parent("p");
    LogCapture log;
    ASSERT_TRUE(SaveLongToXml(&parent, "n", 1, false, true));
    // Without the replace flag an existing tag is refused and keeps its value, so 1 is still read
    // back.
    EXPECT_FALSE(SaveLongToXml(&parent, "n", 2, false, true));
    EXPECT_EQ(LoadLongFromXml(&parent, "n", 0), 1);
    EXPECT_TRUE(log.contains("SaveLongToXml error. TagName= n", "ERROR"));
    EXPECT_TRUE(SaveLongToXml(&parent, "n", 3, true, true));
    EXPECT_EQ(LoadLongFromXml(&parent, "n", 0), 3);
    EXPECT_FALSE(SaveVectorToXml(&parent, "", Vector3(), false, true));
    EXPECT_TRUE(log.contains("SaveVectorToXml error. TagName.empty()", "ERROR"));
    EXPECT_FALSE(SaveStringToXml(&parent, "", "x", false, true));
    EXPECT_TRUE(log.contains("SaveNumberToXml error. TagName.empty()", "ERROR"));
    // Earlier refusals have already logged errors, so silence is tested by comparing counts before
    // and after.
    const size_t before = log.count("ERROR");
    EXPECT_FALSE(SaveColourToXml(nullptr, "c", Colour(), false, false));  // no crash, no log unless asked
    EXPECT_EQ(log.count("ERROR"), before);
    EXPECT_EQ(AddXmlElement("x", nullptr), nullptr);
}

TEST(XmlValues, DocumentsHaveTheRootAll)
{
    TiXmlDocument doc;
    TiXmlElement* all = CreateXmlDocumentRoot(doc);
    ASSERT_NE(all, nullptr);
    SaveLongToXml(all, "n", 5, false, false);
    ASSERT_TRUE(doc.SaveFile("all.xml"));
    TiXmlDocument back;
    // The returned element lies inside back, which therefore has to outlive it.
    TiXmlElement* loaded = LoadXmlDocument("all.xml", back, true);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(LoadLongFromXml(loaded, "n", 0), 5);
    // The declaration must be the document's first child: ToDeclaration() returns null for any
    // other node, and the call on it would crash.
    EXPECT_STREQ(back.FirstChild()->ToDeclaration()->Version(), "1.0");

    // Well-formed XML with the wrong root must be reported differently from a file that cannot be
    // parsed, such as the unclosed <x> below.
    const std::string other = "<Other/>";
    ASSERT_TRUE(plat::writeFile("other.xml", other.data(), other.size()));
    const std::string broken = "<All><x></All>";
    ASSERT_TRUE(plat::writeFile("broken.xml", broken.data(), broken.size()));
    LogCapture log;
    TiXmlDocument d1, d2, d3, d4;
    EXPECT_EQ(LoadXmlDocument("other.xml", d1, true), nullptr);
    EXPECT_TRUE(log.contains("Cannot find <All> node In Xml file: other.xml", "ERROR"));
    EXPECT_EQ(LoadXmlDocument("missing.xml", d2, true), nullptr);
    EXPECT_TRUE(log.contains("Cannot load xml file: missing.xml", "ERROR"));
    EXPECT_EQ(LoadXmlDocument("broken.xml", d3, true), nullptr);
    EXPECT_TRUE(log.contains("Cannot load xml file: broken.xml", "ERROR"));
    const size_t errors = log.count("ERROR");
    // An empty file name gives null without a log entry even though logging is on; a missing file
    // is silent only when logging is off.
    EXPECT_EQ(LoadXmlDocument("", d4, true), nullptr);
    EXPECT_EQ(LoadXmlDocument("missing.xml", d4, false), nullptr);
    EXPECT_EQ(log.count("ERROR"), errors);
}

TEST(ValueTexts, ConvertBooleansVectorsAndColours)
{
    EXPECT_EQ(BoolToString(true), "true");
    EXPECT_EQ(BoolToString(false), "false");
    // The match is exact, down to case and trailing blanks, unlike LoadBoolFromXml, which accepts
    // "TrUe".
    const struct { const char* text; bool value; } bools[] = {
        {"true", true}, {"1", true}, {"True", false}, {"TRUE", false}, {"yes", false}, {"", false}, {"1 ", false},
    };
    for (const auto& b : bools) EXPECT_EQ(StringToBool(b.text), b.value) << b.text;
    EXPECT_EQ(Vector3ToString(Vector3(1, 2.5f, -3)), "1 2.5 -3");
    // These texts carry six significant digits and a two-digit exponent, unlike the numbers
    // written to XML. They lose precision: 1234567 becomes 1.23457e+06.
    EXPECT_EQ(Vector3ToString(Vector3(1.0f / 3, 1234567, 1e-5f)), "0.333333 1.23457e+06 1e-05");
    EXPECT_EQ(ColourToString(Colour(1, 0.5f, 0, 0.25f)), "1 0.5 0 0.25");
    EXPECT_EQ(StringToVector3("1  \t2\n3"), Vector3(1, 2, 3));
    // Too few numbers give the zero vector, not a partly filled one.
    EXPECT_EQ(StringToVector3("1 2"), Vector3(0, 0, 0));
    // Three numbers are a full colour with alpha 1. Any surplus, as with five numbers below,
    // rejects the whole text and gives black with alpha 1.
    EXPECT_EQ(StringToColour("0.1 0.2 0.3"), Colour(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(StringToColour("1 2 3 4"), Colour(1, 2, 3, 4));
    EXPECT_EQ(StringToColour("1 2 3 4 5"), Colour(0, 0, 0, 1));
    // Reading stops at the first character that cannot continue the number: "2.5e1" is used and
    // "xyz" ignored. With no leading number at all, as in "abc", the result is 0.
    EXPECT_DOUBLE_EQ(StringToFloat("2.5e1xyz"), 25);
    EXPECT_EQ(StringToLong("  -12abc"), -12);
    EXPECT_EQ(StringToLong("abc"), 0);
}
