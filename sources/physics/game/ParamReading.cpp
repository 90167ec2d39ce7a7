/*
 * Reads typed values out of an attribute tree, giving the caller's default or an empty result when
 * the child is missing or of an unsuitable type. The readers look up the named child, test its
 * type tag and only then cast to the matching attribute class. Integers and floats convert into
 * each other, and floats bound for int pass through one clamping step. No state is kept between
 * calls.
 */
#include "physics/game/ParamReading.h"

#include <cmath>

namespace Physics {

namespace {

const OIP::IAttribute* child(const OIP::IAttribute* node, const char* name)
{
    return node ? node->findChild(name) : nullptr;
}

// Float to int without the undefined behaviour of an out-of-range cast.
int clampedInt(float f)
{
    // The negated test also catches NaN, which becomes 0, while -3e9 becomes -2147483647. Floats
    // of this size lie 128 apart and 2147483520 is the last one below 2^31, so the cast sees only
    // values an int can hold; -2.9 becomes -2.
    if (!(f > -2147483520.0f)) return f != f ? 0 : -2147483647;
    if (!(f < 2147483520.0f)) return 2147483647;
    return static_cast<int>(f);
}

}  // namespace

float readFloat(const OIP::IAttribute* node, const char* name, float defaultValue)
{
    const OIP::IAttribute* c = child(node, name);
    if (!c) return defaultValue;
    if (c->type() == OIP::TYPE_FLOAT) return static_cast<const OIP::Attribute<OIP::TYPE_FLOAT>*>(c)->value;
    if (c->type() == OIP::TYPE_INTEGER)
        return static_cast<float>(static_cast<const OIP::Attribute<OIP::TYPE_INTEGER>*>(c)->value);
    return defaultValue;
}

int readInt(const OIP::IAttribute* node, const char* name, int defaultValue)
{
    const OIP::IAttribute* c = child(node, name);
    if (!c) return defaultValue;
    if (c->type() == OIP::TYPE_INTEGER) return static_cast<const OIP::Attribute<OIP::TYPE_INTEGER>*>(c)->value;
    if (c->type() == OIP::TYPE_FLOAT) return clampedInt(static_cast<const OIP::Attribute<OIP::TYPE_FLOAT>*>(c)->value);
    return defaultValue;
}

// Any nonzero integer is true, so 2 reads as true; a float child is not converted and gives the
// default.
bool readBool(const OIP::IAttribute* node, const char* name, bool defaultValue)
{
    const OIP::IAttribute* c = child(node, name);
    if (!c) return defaultValue;
    if (c->type() == OIP::TYPE_BOOLEAN) return static_cast<const OIP::Attribute<OIP::TYPE_BOOLEAN>*>(c)->value != 0;
    if (c->type() == OIP::TYPE_INTEGER) return static_cast<const OIP::Attribute<OIP::TYPE_INTEGER>*>(c)->value != 0;
    return defaultValue;
}

// A missing child, a child of another type and an empty value all come back as an empty string.
std::string readString(const OIP::IAttribute* node, const char* name)
{
    const OIP::IAttribute* c = child(node, name);
    if (!c || c->type() != OIP::TYPE_STRING) return std::string();
    return static_cast<const OIP::Attribute<OIP::TYPE_STRING>*>(c)->value.c_str();
}

std::vector<float> readFloats(const OIP::IAttribute* node, const char* name)
{
    const OIP::IAttribute* c = child(node, name);
    std::vector<float> out;
    if (!c) return out;
    if (c->type() == OIP::TYPE_FVECTOR) {
        const auto& v = static_cast<const OIP::VectorAttribute<OIP::TYPE_FVECTOR>*>(c)->values;
        out.assign(v.begin(), v.end());
    } else if (c->type() == OIP::TYPE_IVECTOR) {
        const auto& v = static_cast<const OIP::VectorAttribute<OIP::TYPE_IVECTOR>*>(c)->values;
        for (int i : v) out.push_back(static_cast<float>(i));
    }
    return out;
}

std::vector<int> readInts(const OIP::IAttribute* node, const char* name)
{
    const OIP::IAttribute* c = child(node, name);
    std::vector<int> out;
    if (!c) return out;
    if (c->type() == OIP::TYPE_IVECTOR) {
        const auto& v = static_cast<const OIP::VectorAttribute<OIP::TYPE_IVECTOR>*>(c)->values;
        out.assign(v.begin(), v.end());
    } else if (c->type() == OIP::TYPE_FVECTOR) {
        const auto& v = static_cast<const OIP::VectorAttribute<OIP::TYPE_FVECTOR>*>(c)->values;
        // Clamping element by element keeps one output per input: NaN becomes 0 and nothing is
        // dropped.
        for (float f : v) out.push_back(clampedInt(f));
    }
    return out;
}

Vector3 readVector(const OIP::IAttribute* node, const char* name, const Vector3& defaultValue)
{
    const std::vector<float> v = readFloats(node, name);
    // Two elements give the whole default, not a partial vector; elements after the third are
    // ignored.
    if (v.size() < 3) return defaultValue;
    return Vector3(v[0], v[1], v[2]);
}

}  // namespace Physics
