/** @file AttrHolderTest.cpp Typed getters, dotted paths and the safety of empty holders. */
#include <gtest/gtest.h>

#include "core/attr/Attr.h"
#include "support/LogCapture.h"

using namespace Attr;

// Exercises AttrHolder, a handle on an object attribute, through its typed getters and through
// dotted paths. With the create flag off a getter only looks; with it on, the caller gets a usable
// attribute even where the tree cannot take one. That attribute is then unattached, so several
// tests check the return value and the tree separately. Type conflicts are also visible as
// warnings, which LogCapture counts.
TEST(AttrHolder, TypedGettersFindOrCreateOnce)
{
    AttrHolder h = AttrHolder::createObject("root");
    EXPECT_FALSE(h.getStringAttribute("Name", false));
    EXPECT_EQ("x", getStringValue(h.getStringAttribute("Name", false), "x"));
    const StringPtr s = h.getStringAttribute("Name", true);
    ASSERT_TRUE(s);
    // The attribute now exists with an empty value, so the fallback "x" no longer applies.
    EXPECT_EQ("", getStringValue(h.getStringAttribute("Name", false), "x"));

    const IntPtr first = h.getIntAttribute("N", true);
    const IntPtr second = h.getIntAttribute("N", true);
    EXPECT_TRUE(first == second);
    // Name and N; asking for N twice added it once.
    EXPECT_EQ(2, h.getAttributeCount());
    EXPECT_TRUE(first == h.getAttribute("N"));  // the same pointer seen with its type
    EXPECT_EQ(3, first.getCount());  // the map's pointer and the two handles share one count
}

TEST(AttrHolder, IntValuesReadAnyAttributesTextAndFallBackOnlyWithoutOne)
{
    AttrHolder h = AttrHolder::createObject("root");
    h.getIntAttribute("Id", true)->setValue(42);
    h.getStringAttribute("Text", true)->setValue("-7 tiles");
    h.getStringAttribute("Word", true)->setValue("wide");
    h.getFloatAttribute("Width", true)->setValue(3.75f);
    const struct { const char* key; int32_t expected; } cases[] = {
        {"Id", 42}, {"Text", -7}, {"Word", 0}, {"Width", 3}, {"Missing", -1},
    };
    // The number is read from the start of the attribute's text, so 3.75 gives 3 and "wide" gives
    // 0. The fallback -1 is only for a missing attribute.
    for (const auto& c : cases) EXPECT_EQ(getIntValue(h.getAttribute(c.key), -1), c.expected) << c.key;
}

TEST(AttrHolder, TypedGettersNeverHandOutAChildAsAnotherType)
{
    LogCapture log;
    AttrHolder h = AttrHolder::createObject("root");
    h.getIntAttribute("speed", true)->setValue(3);
    EXPECT_FALSE(h.getFloatAttribute("speed", false));
    EXPECT_EQ(1u, log.count("WARNING"));
    EXPECT_TRUE(log.contains("\"speed\" is integer, expected float"));

    // With create the caller gets a usable float that is not part of the tree.
    const FloatPtr standIn = h.getFloatAttribute("speed", true);
    ASSERT_TRUE(standIn);
    standIn->setValue(2.5);
    EXPECT_EQ("3", h.getAttribute("speed")->getText());
    EXPECT_EQ(1, h.getAttributeCount());

    EXPECT_FALSE(getStringByPath(h, "speed", false));
    EXPECT_FALSE(h.getObjectAttribute("speed", false));
    EXPECT_TRUE(h.getObjectAttribute("speed", true));
    // Five lookups asked for the wrong type: two for float, one for string by path and two for
    // object. Each one warns, whether or not it creates.
    EXPECT_EQ(5u, log.count("WARNING"));
}

TEST(AttrHolder, DottedPathsFindAndCreateThroughObjects)
{
    const struct {
        const char* text;
        std::vector<std::string> steps;
    } parses[] = {
        {"Units.T34", {"Units", "T34"}}, {"a.b.c", {"a", "b", "c"}}, {"a.", {"a", ""}},
        {".a", {"", "a"}},               {"", {""}},                  {"Units.T-34.85", {"Units", "T-34", "85"}},
    };
    // Every dot separates, even one that belongs to a name: "Units.T-34.85" becomes three steps.
    // An empty piece counts as a step too, so "a." has two.
    for (const auto& p : parses) {
        const AttrPath path(p.text);
        std::vector<std::string> steps;
        // The steps form a linked chain, and getRest is null at the last one.
        for (const AttrPath* s = &path; s; s = s->getRest().get()) steps.push_back(s->getHead());
        EXPECT_EQ(p.steps, steps) << p.text;
    }
    // With splitting off, the whole text is a single step, which allows names that contain dots.
    EXPECT_EQ("a.b", AttrPath("a.b", false).getHead());

    AttrHolder h = AttrHolder::createObject("root");
    // The missing objects a and b are created on the way to the float c.
    const FloatPtr c = getFloatByPath(h, "a.b.c", true);
    ASSERT_TRUE(c);
    EXPECT_EQ(0.0, c->getValue());
    EXPECT_EQ(TYPE_OBJECT, h.getAttribute("a")->getType());
    EXPECT_TRUE(c == getFloatByPath(h, "a.b.c", true));
    EXPECT_TRUE(c == h.getAttributeByPath("a.b.c"));
    // Only a was added to the root; b and c sit below it.
    EXPECT_EQ(1, h.getAttributeCount());

    // A failed lookup returns a reference to the one shared nullAttribute, so comparing addresses
    // shows that nothing was found.
    EXPECT_EQ(&nullAttribute, &h.getAttributeByPath("a.b.missing"));
    EXPECT_EQ(&nullAttribute, &h.getAttributeByPath("a.b.c.d"));  // c is not an object
    EXPECT_TRUE(h.getAttributeByPath("a.b"));                       // an object is found whatever its type

    h.getObjectAttribute("n", true).getIntAttribute("b", true);
    EXPECT_EQ(&nullAttribute, &h.getAttributeByPath("n.b.c"));

    h.getStringAttribute("s", true)->setValue("kept");
    // A string stands where the path needs an object. Creation fails instead of replacing it, and
    // its value survives.
    EXPECT_FALSE(h.getOrCreateByPath("s.b", TYPE_INTEGER));
    EXPECT_EQ("kept", h.getAttribute("s")->getText());

    const AttrHolder a = h.getObjectAttribute("a", false);
    // An empty name is a valid key, and a path with a trailing dot ends in just such an empty
    // step.
    a.getIntAttribute("", true)->setValue(4);
    EXPECT_EQ("4", h.getAttributeByPath("a.")->getText());
    h.getIntAttribute("", true)->setValue(9);
    EXPECT_EQ("9", h.getAttributeByPath("")->getText());
    getIntByPath(h, "x.y", true)->setValue(7);
    EXPECT_EQ(7, getIntByPath(h, "x.y", false)->getValue());
    EXPECT_TRUE(getBoolByPath(h, "x.flag", true));
    EXPECT_FALSE(getStringByPath(h, "x.missing", false));
}

TEST(AttrHolder, LongPathsNeitherRecurseNorOverflow)
{
    std::string text;
    // Yields 200001 steps counting the empty last one. Recursion per step while parsing, searching
    // or destroying the chain would need as many stack frames.
    for (int i = 0; i < 200000; ++i) text += "a.";
    const AttrPath path(text);
    AttrHolder h = AttrHolder::createObject("root");
    EXPECT_FALSE(h.getAttributeByPath(path));
}

TEST(AttrHolder, EmptyHolderReadsNothingAndKeepsNothing)
{
    const AttrHolder empty;
    EXPECT_FALSE(empty.getAttribute("x"));
    EXPECT_FALSE(empty.getIntAttribute("x", false));
    EXPECT_EQ(0, empty.getAttributeCount());
    // Iterating over an empty holder is allowed and visits nothing.
    EXPECT_TRUE(empty.begin() == empty.end());
    EXPECT_FALSE(empty.getAttributeByPath("a.b"));
    EXPECT_FALSE(getStringByPath(empty, "a.b", false));
    EXPECT_EQ("def", getStringValue(empty.getStringAttribute("x", false), "def"));

    // Writes are accepted and go nowhere, instead of crashing.
    const IntPtr created = empty.getIntAttribute("x", true);
    // The attribute works on its own, but no tree holds it, so the lookup of "x" below still
    // fails.
    ASSERT_TRUE(created);
    created->setValue(3);
    empty.addAttribute(createAttribute(TYPE_STRING, "y"));
    empty.removeAttribute("y");
    EXPECT_TRUE(getFloatByPath(empty, "a.b", true));
    EXPECT_EQ(0, empty.getAttributeCount());
    EXPECT_FALSE(empty.getAttribute("x"));
    // Only an object attribute can back a holder; another type gives an empty one.
    EXPECT_FALSE(AttrHolder::fromAttribute(createAttribute(TYPE_INTEGER, "i")));
}
