/** @file AttrVectorsTest.cpp Vector, quaternion and colour attributes, and vectors read from parameter trees. */
#include "core/attr/AttrVectors.h"

#include "core/attr/OIPLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Checks how vectors, quaternions and colours are stored as attributes and read back with a
// default for what is missing. Vectors are a single text, while quaternions and colours are
// objects with one child per component. Reading a vector can also convert it: the components are
// multiplied by 12.5 and z changes sign. Two readers do this, one for AttrHolder and one for
// parameter trees loaded from XML, and they treat defaults and component counts differently.
AttrHolder objectWithText(const std::string& text)
{
    AttrHolder h = AttrHolder::createObject("o");
    h.getStringAttribute("pos", true)->setValue(text);
    return h;
}

// Both arguments must be unit quaternions; only then does a dot product of 1 or -1 mean equal
// rotation.
void expectSameTurn(const Quaternion& a, const Quaternion& b)
{
    // q and -q are the same rotation.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);
}

}  // namespace

TEST(AttrVectors, VectorTextRoundTripsAndConverts)
{
    const auto a = MakeVectorAttribute(Vector3(1, 2.5f, -3), "pos");
    EXPECT_EQ(a->getType(), Attr::TYPE_STRING);
    // The separator is a space and a comma, and whole numbers keep their point. The reader has to
    // accept this exact form.
    EXPECT_EQ(a->getText(), "1. ,2.5 ,-3.");
    AttrHolder h = AttrHolder::createObject("o");
    h.addAttribute(a);
    const Vector3 d(7, 7, 7);
    EXPECT_EQ(ReadVectorAttribute(h, "pos", false, d), Vector3(1, 2.5f, -3));
    // 1 * 12.5 = 12.5, 2.5 * 12.5 = 31.25 and -3 * -12.5 = 37.5.
    EXPECT_EQ(ReadVectorAttribute(h, "pos", true, d), Vector3(12.5f, 31.25f, 37.5f));
    // Exactly three components are required, or the default is used. Empty pieces do not count, so
    // "1,,2,3" passes. A piece that is no number becomes 0 without rejecting the vector.
    const struct { const char* text; Vector3 expected; } cases[] = {
        {"1,2", d}, {"1,2,3,4", d}, {"1,,2,3", Vector3(1, 2, 3)}, {"a,b,c", Vector3(0, 0, 0)},
        {" 4 , -5e1,6x", Vector3(4, -50, 6)},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadVectorAttribute(objectWithText(c.text), "pos", false, d), c.expected) << c.text;
    EXPECT_EQ(ReadVectorAttribute(h, "absent", true, d), d);  // the default is never converted
    EXPECT_EQ(ReadVectorAttribute(AttrHolder(), "pos", true, d), d);
}

TEST(AttrVectors, QuaternionAndColourComponentsAreIndependent)
{
    const Quaternion q(0.1f, 0.2f, 0.3f, 0.9f);
    AttrHolder h = AttrHolder::createObject("o");
    h.addAttribute(MakeQuaternionAttribute(q, "rot"));
    const AttrHolder rot = h.getObjectAttribute("rot", false);
    ASSERT_TRUE(rot);
    EXPECT_EQ(rot.getAttributeCount(), 4);
    const Quaternion back = ReadQuaternionAttribute(rot, Quaternion());
    EXPECT_FLOAT_EQ(back.x, 0.1f);
    EXPECT_FLOAT_EQ(back.w, 0.9f);

    AttrHolder onlyW = AttrHolder::createObject("w");
    onlyW.getFloatAttribute("W", true)->setValue(0.5);
    // Each component falls back on its own: x, y and z come from the default and only w from the
    // attribute.
    const Quaternion mixed = ReadQuaternionAttribute(onlyW, Quaternion(1, 2, 3, 4));
    EXPECT_EQ(mixed.x, 1);
    EXPECT_EQ(mixed.z, 3);
    EXPECT_EQ(mixed.w, 0.5f);

    const Colour c(0.25f, 0.5f, 0.75f, 1);
    h.addAttribute(MakeColourAttribute(c, "tint"));
    EXPECT_EQ(ReadColourAttribute(h.getObjectAttribute("tint", false), Colour()), c);
    EXPECT_EQ(ReadColourAttribute(AttrHolder(), Colour(1, 1, 1, 1)), Colour(1, 1, 1, 1));
}

TEST(AttrVectors, ParameterVectorsConvertTheirDefaultToo)
{
    const std::string xml = "<d><object name=\"u\"><fvector name=\"two\" value=\"4,8\"/>"
                            "<fvector name=\"five\" value=\"1,2,3,4,5\"/><fvector name=\"none\" value=\"\"/>"
                            "<integer name=\"count\" value=\"3\"/></object></d>";
    // Declared before the tree is loaded, so the pool outlives it and is still there when
    // destroyTree runs.
    OIP::BlockPool pool;
    OIP::CompoundAttribute* u = OIP::loadAttributeTree(xml.data(), uint32_t(xml.size()), pool);
    ASSERT_NE(u, nullptr);
    const Vector3 d(1, 1, 1);
    // The missing third component counts as 0: (4, 8, 0) times 12.5 is (50, 100, 0). The
    // AttrHolder reader would reject two components.
    EXPECT_EQ(ReadVectorParam(u, "two", true, d), Vector3(50, 100, 0));
    EXPECT_EQ(ReadVectorParam(u, "five", false, d), Vector3(1, 2, 3));
    // The parameter exists, so its empty value gives zeros and not the default.
    EXPECT_EQ(ReadVectorParam(u, "none", false, d), Vector3(0, 0, 0));
    // Here the default passes through the conversion as well, unlike in ReadVectorAttribute.
    // Callers must give it in unconverted units.
    EXPECT_EQ(ReadVectorParam(u, "missing", true, d), Vector3(12.5f, 12.5f, -12.5f));
    EXPECT_EQ(ReadVectorParam(u, "count", false, d), d);  // not a float vector: not read as one
    // Without a tree the default comes back as it is, even with conversion asked for.
    EXPECT_EQ(ReadVectorParam(nullptr, "two", true, d), d);
    OIP::destroyTree(u);
}

TEST(AttrVectors, MirrorReversesTurnsThatInvolveZ)
{
    const float t = 0.7f;
    expectSameTurn(QuaternionFromRotationAngles(Vector3(0, 0, 0), true), Quaternion());
    expectSameTurn(QuaternionFromRotationAngles(Vector3(0, 0, 0), false), Quaternion());
    // A turn about z stays within the x-y plane, so mirroring leaves it alone. Turns about x or y
    // move points along z and are reversed.
    expectSameTurn(QuaternionFromRotationAngles(Vector3(0, 0, t), true), QuaternionFromRotationAngles(Vector3(0, 0, t), false));
    expectSameTurn(QuaternionFromRotationAngles(Vector3(t, 0, 0), true), QuaternionFromRotationAngles(Vector3(-t, 0, 0), false));
    expectSameTurn(QuaternionFromRotationAngles(Vector3(0, t, 0), true), QuaternionFromRotationAngles(Vector3(0, -t, 0), false));
    const Quaternion x = QuaternionFromRotationAngles(Vector3(t, 0, 0), false);
    // The checks above only compare results with each other and would still hold if all directions
    // were swapped. This one fixes the sign: for t = 0.7, x is sin(0.35), about 0.343, and w is
    // cos(0.35), about 0.939.
    EXPECT_NEAR(x.x, std::sin(t / 2), 1e-5f);  // a turn about x by t
    EXPECT_NEAR(x.w, std::cos(t / 2), 1e-5f);
}
