/** @file AttrVectors.cpp Vector, quaternion and colour attributes; vectors from parameter trees. */
#include "core/attr/AttrVectors.h"

#include "core/maths/Matrix.h"
#include "core/attr/OIPAttribute.h"
#include "core/text/StringUtils.h"
#include "core/config/ValueText.h"

namespace {

// Builds the object shared by the quaternion and colour writers. names and values run in parallel,
// so values[i] lands in the child called names[i].
Attr::AttributePtr makeFloatObject(const std::string& name, const char* const names[4], const float values[4])
{
    AttrHolder object = AttrHolder::createObject(name);
    for (int i = 0; i < 4; ++i) {
        const Attr::FloatPtr f = Attr::ObjectInterface::typedHandle<Attr::TYPE_FLOAT>(
            object.createAttribute(Attr::TYPE_FLOAT, names[i]), names[i], false);
        // A component whose handle comes back empty is left out without an error; the matching
        // reader then fills it from its default.
        if (f) f->setValue(static_cast<double>(values[i]));
    }
    return object.asAttribute();
}

// Writes only through the slots whose child exists and leaves the others untouched, so the caller
// must load its defaults before the call.
void readFloatObject(const AttrHolder& holder, const char* const names[4], float* values[4])
{
    for (int i = 0; i < 4; ++i)
        if (const Attr::FloatPtr f = holder.getFloatAttribute(names[i], false))
            *values[i] = static_cast<float>(f->getValue());
}

// The order must match the value and slot arrays of the functions that use these tables: swapping
// two names here would swap the components.
const char* const QUATERNION_NAMES[4] = {"X", "Y", "Z", "W"};
const char* const COLOUR_NAMES[4] = {"R", "G", "B", "A"};

}  // namespace

Vector3 ToWorldUnits(const Vector3& v)
{
    // The negative z factor reverses that axis as well as scaling it: (2, 4, 1) becomes (25, 50,
    // -12.5).
    return Vector3(v.x * 12.5f, v.y * 12.5f, v.z * -12.5f);
}

OCC::SmartPtr<Attr::AbstractAttribute> MakeVectorAttribute(const Vector3& v, const std::string& name)
{
    Attr::AttributePtr a = Attr::createAttribute(Attr::TYPE_STRING, name);
    // The reader splits at the comma alone, so the blank written before it stays at the end of the
    // piece, as in "1 ".
    a->setText(FloatToString(v.x) + " ," + FloatToString(v.y) + " ," + FloatToString(v.z));
    return a;
}

Vector3 ReadVectorAttribute(const AttrHolder& holder, const std::string& name, bool convert,
                            const Vector3& defaultValue)
{
    if (!holder) return defaultValue;
    const Attr::StringPtr s = holder.getStringAttribute(name, false);
    if (!s) return defaultValue;
    const std::vector<std::string> pieces = SplitString(s->getValue(), ",");
    // Any other number of pieces rejects the whole text; the result never mixes parsed components
    // with default ones.
    if (pieces.size() != 3) return defaultValue;
    const Vector3 v(static_cast<float>(core::textToDouble(pieces[0])), static_cast<float>(core::textToDouble(pieces[1])),
                    static_cast<float>(core::textToDouble(pieces[2])));
    return convert ? ToWorldUnits(v) : v;
}

OCC::SmartPtr<Attr::AbstractAttribute> MakeQuaternionAttribute(const Quaternion& q, const std::string& name)
{
    const float values[4] = {q.x, q.y, q.z, q.w};
    return makeFloatObject(name, QUATERNION_NAMES, values);
}

Quaternion ReadQuaternionAttribute(const AttrHolder& holder, const Quaternion& defaultValue)
{
    Quaternion q = defaultValue;
    if (!holder) return q;
    float* slots[4] = {&q.x, &q.y, &q.z, &q.w};
    readFloatObject(holder, QUATERNION_NAMES, slots);
    return q;
}

OCC::SmartPtr<Attr::AbstractAttribute> MakeColourAttribute(const Colour& c, const std::string& name)
{
    const float values[4] = {c.r, c.g, c.b, c.a};
    return makeFloatObject(name, COLOUR_NAMES, values);
}

Colour ReadColourAttribute(const AttrHolder& holder, const Colour& defaultValue)
{
    Colour c = defaultValue;
    if (!holder) return c;
    float* slots[4] = {&c.r, &c.g, &c.b, &c.a};
    readFloatObject(holder, COLOUR_NAMES, slots);
    return c;
}

Vector3 VectorParamToVector3(const OIP::IAttribute& node)
{
    Vector3 v(0, 0, 0);
    // The static_cast below is unchecked, so the type has to be tested first.
    if (node.type() != OIP::TYPE_FVECTOR) return v;
    const auto& values = static_cast<const OIP::VectorAttribute<OIP::TYPE_FVECTOR>&>(node).values;
    float* slots[3] = {&v.x, &v.y, &v.z};
    // Stops at the shorter of the two: {3, 4} gives (3, 4, 0), and a fourth element is ignored.
    for (uint32_t i = 0; i < 3 && i < values.size(); ++i) *slots[i] = values[i];
    return v;
}

Vector3 ReadVectorParam(const OIP::IAttribute* node, const char* name, bool convert, const Vector3& defaultValue)
{
    if (!node) return defaultValue;
    const OIP::IAttribute* child = name ? node->findChild(name) : nullptr;
    // The default is put in before the conversion, so a missing child with convert set yields
    // ToWorldUnits(defaultValue), unlike in ReadVectorAttribute.
    const Vector3 v = child && child->type() == OIP::TYPE_FVECTOR ? VectorParamToVector3(*child) : defaultValue;
    return convert ? ToWorldUnits(v) : v;
}

Quaternion QuaternionFromRotationAngles(const Vector3& angles, bool mirror)
{
    Matrix3 r;
    r.fromEulerAnglesZYX(angles.z, angles.y, angles.x);
    if (mirror) {
        // Negates the entries with exactly one index equal to 2, which is S·R·S for S = diag(1, 1,
        // -1). The result is still a rotation: turns about x and y reverse, a turn about z stays
        // as it was. m[2][2] would be negated twice and is left alone.
        r.m[0][2] = -r.m[0][2];
        r.m[1][2] = -r.m[1][2];
        r.m[2][0] = -r.m[2][0];
        r.m[2][1] = -r.m[2][1];
    }
    Quaternion q;  // the identity
    q.fromRotationMatrix(r);
    return q;
}
