/** @file CStrategicObjectSet.cpp Decoration trees: their transforms, their loading and the set's queries. */
#include "StrategicLevel/map/decor/CStrategicObjectSet.h"

#include "core/attr/XmlParsing.h"
#include "core/attr/XmlValues.h"
#include "core/diag/Profiler.h"
#include "core/maths/Matrix.h"
#include "core/maths/Quaternion.h"

#include <tinyxml.h>

#include <cmath>

namespace {

// Nested descriptions deeper than this are refused: a file can then not exhaust the stack.
constexpr int kMaxDepth = 32;

// The class has to be chosen before loading, since loadInto fills an object that already exists. A
// type other than kMapEffect gets the base class, and loadInto still stores the number as read, so
// type filters keep working on it. The caller takes ownership of the new object.
CStrategicBaseObject* makeByType(long type)
{
    if (type == CStrategicBaseObject::kMapEffect) return new CStrategicMapEffect;
    return new CStrategicBaseObject;
}

// Looks at direct children only and returns the first match, so an "ObjectType" inside a nested
// "Object" is not taken for the outer object's own. The name must match exactly, including case.
const TiXmlElement* childNamed(const TiXmlElement* element, const char* name)
{
    for (const TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement())
        if (e->ValueStr() == name) return e;
    return nullptr;
}

// One bad component discards the whole vector: (1, NaN, 3) gives the fallback, not (1, 0, 3). This
// keeps NaN and infinity out of the world position sums, where a parent's value would spread to
// its descendants.
Vector3 finiteOr(const Vector3& v, const Vector3& fallback)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) ? v : fallback;
}

// Fills the object from its element, then builds its nested objects recursively. Missing fields
// fall back to type 0, empty texts and zero position and rotation, while a missing "Scale" leaves
// the object's scale as it was. New children are appended to those the object already has.
void loadInto(CStrategicBaseObject& object, const TiXmlElement* element, float scale, int depth)
{
    const TiXmlElement* type = childNamed(element, "ObjectType");
    object.objectType = int(type ? ReadLongFromXmlElement(type, 0) : 0);
    const TiXmlElement* name = childNamed(element, "Name");
    object.name = name ? GetXmlAttribute(name, "value", "") : std::string();
    // "OBJ_Oak" is stored as "Oak", and this is the name later lookups must use. A bare "OBJ_" has
    // only four characters and stays, so stripping never leaves an empty name, which add would
    // refuse.
    if (object.name.size() > 4 && object.name.compare(0, 4, "OBJ_") == 0) object.name.erase(0, 4);
    const TiXmlElement* file = childNamed(element, "ObjectFileName");
    object.objectFileName = file ? GetXmlAttribute(file, "value", "") : std::string();
    const Vector3 t = finiteOr(ReadVectorFromXmlElement(childNamed(element, "Translate"), Vector3(0, 0, 0)), Vector3(0, 0, 0));
    // The file's z axis points the other way, so z changes sign as the scale is applied: with
    // scale 2, a Translate of 1 2 3 becomes (2, 4, -6). Children's offsets get the same treatment,
    // so they can be summed with their parents' positions.
    object.setPosition(Vector3(t.x * scale, t.y * scale, -t.z * scale));
    object.setRotationAngles(finiteOr(ReadVectorFromXmlElement(childNamed(element, "Rotate"), Vector3(0, 0, 0)), Vector3(0, 0, 0)));
    if (const TiXmlElement* s = childNamed(element, "Scale")) object.setScale(finiteOr(ReadVectorFromXmlElement(s, Vector3(1, 1, 1)), Vector3(1, 1, 1)));
    // The top object has depth 0, so an object at depth 32 still gets its own fields but its
    // nested objects are skipped without a message.
    if (depth >= kMaxDepth) return;
    for (const TiXmlElement* e = element->FirstChildElement("Object"); e; e = e->NextSiblingElement("Object")) {
        const TiXmlElement* childType = childNamed(e, "ObjectType");
        std::unique_ptr<CStrategicBaseObject> child(makeByType(childType ? ReadLongFromXmlElement(childType, 0) : 0));
        // Set before the child is loaded, so that getWorldPosition already sees the whole parent
        // chain during loading. The pointer does not own: the parent owns the child through its
        // children list.
        child->parent = &object;
        loadInto(*child, e, scale, depth + 1);
        // Runs once the child's own subtree is complete, so descendants are notified before their
        // ancestors; load does the same for the top object last.
        child->onLoaded(-1.0f);
        object.children.push_back(std::move(child));
    }
}

}  // namespace

// --- one object -------------------------------------------------------------------------------

CStrategicBaseObject::CStrategicBaseObject() = default;

CStrategicBaseObject::~CStrategicBaseObject() = default;

// The given position is relative to the parent, whereas the model needs the world position, hence
// the conversion after the base class has stored the new value.
void CStrategicBaseObject::setPosition(const Vector3& position)
{
    CMovableObject::setPosition(position);
    if (m_model) m_model->setPosition(getWorldPosition());
}

// Recomputed from the rotation angles at each call and kept in m_turn, so the returned reference
// shows the new value after the next call; copy it to keep an older orientation.
const Quaternion& CStrategicBaseObject::getOrientation()
{
    const Vector3& a = getRotationAngles();
    Matrix3 rotation;
    rotation.fromEulerAnglesXYZ(a.x, a.y, a.z);
    m_turn.fromRotationMatrix(rotation);
    return m_turn;
}

// Empties the subtree from the deepest level upwards. Pointers obtained earlier from
// collectChildren are dangling afterwards.
void CStrategicBaseObject::destroyChildren()
{
    for (auto& child : children) child->destroyChildren();
    children.clear();
}

bool CStrategicBaseObject::onLoaded(float) { return true; }

// Applies to the whole subtree, whatever the children's types; an object without a model just
// passes the call on.
void CStrategicBaseObject::show()
{
    PROFILE_SCOPE("CStrategicBaseObject::show");
    if (m_model) m_model->setVisible(true);
    for (auto& child : children) child->show();
}

void CStrategicBaseObject::hide()
{
    if (m_model) m_model->setVisible(false);
    for (auto& child : children) child->hide();
}

// Tells about this object's own model only: without one the answer is false, even when children
// are visible.
bool CStrategicBaseObject::isVisible() const { return m_model && m_model->isVisible(); }

// Adds up the offsets along the parent chain; rotation and scale of the parents do not enter. A
// child at (1, 0, 2) under a parent at (10, 0, 5) is at (11, 0, 7).
Vector3 CStrategicBaseObject::getWorldPosition() const
{
    Vector3 at = m_position;
    for (const CStrategicBaseObject* p = parent; p; p = p->parent) at = at + p->m_position;
    return at;
}

// Gives the size handed to attachModel, without applying the object's scale. Without a model the
// result is false and out is zeroed, so no old value is left in it.
bool CStrategicBaseObject::getSize(Vector3& out) const
{
    out = m_model ? m_modelSize : Vector3(0, 0, 0);
    return m_model != nullptr;
}

// Direct children only, not deeper descendants. The pointers stay owned by this object.
void CStrategicBaseObject::collectChildren(std::vector<CStrategicBaseObject*>& out, int type) const
{
    out.clear();
    for (const auto& child : children)
        if (type == kAnyType || child->objectType == type) out.push_back(child.get());
}

// Places the model at once, because setPosition moves only a model that is already attached.
// Passing null detaches: isVisible and getSize then answer false.
void CStrategicBaseObject::attachModel(CRenderObject* model, const Vector3& size)
{
    m_model = model;
    m_modelSize = size;
    if (m_model) m_model->setPosition(getWorldPosition());
}

// --- the set ----------------------------------------------------------------------------------

CStrategicObjectSet::~CStrategicObjectSet()
{
    for (auto& [name, object] : m_objects) object->destroyChildren();
}

// Fills the given object, or creates one of the element's type when object is null; the caller
// owns a created one. Without an element the argument comes back untouched, which may be null.
CStrategicBaseObject* CStrategicObjectSet::load(CStrategicBaseObject* object, const TiXmlElement* element) const
{
    if (!element) return object;
    if (!object) {
        const TiXmlElement* type = childNamed(element, "ObjectType");
        object = makeByType(type ? ReadLongFromXmlElement(type, 0) : 0);
    }
    loadInto(*object, element, m_translateScale, 0);
    object->onLoaded(-1.0f);
    return object;
}

// Adds to what the set already holds. On failure, why receives a phrase meant to follow the name
// of the source, and the set is unchanged.
bool CStrategicObjectSet::loadText(const std::string& text, std::string& why)
{
    TiXmlDocument document;
    std::string reason;
    if (!core::parseXml(document, text.c_str(), &reason)) {
        why = "is no XML: " + reason;
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement("StrategicObjects");
    if (!root) {
        why = "has no \"StrategicObjects\" element";
        return false;
    }
    // The result of add is ignored: an object with no name or a name already taken is dropped and
    // loading goes on, so the first of two equal names wins and true does not mean that each
    // object was kept.
    for (const TiXmlElement* e = root->FirstChildElement("Object"); e; e = e->NextSiblingElement("Object"))
        add(std::unique_ptr<CStrategicBaseObject>(load(nullptr, e)));
    return true;
}

// Takes ownership in either case: a refused object is destroyed on return, so the caller must not
// use its pointer after false.
bool CStrategicObjectSet::add(std::unique_ptr<CStrategicBaseObject> object)
{
    if (!object || object->name.empty() || m_objects.count(object->name)) {
        if (object) object->destroyChildren();
        return false;
    }
    const std::string name = object->name;
    m_objects.emplace(name, std::move(object));
    return true;
}

// Knows top-level objects only, by the name without "OBJ_"; nested ones are reached through
// collectChildren. The set keeps ownership.
CStrategicBaseObject* CStrategicObjectSet::find(const std::string& name) const
{
    const auto it = m_objects.find(name);
    return it != m_objects.end() ? it->second.get() : nullptr;
}

// An unknown name gives the origin, which cannot be told from an object standing there; use find
// when the difference matters.
Vector3 CStrategicObjectSet::getWorldPosition(const std::string& name) const
{
    const CStrategicBaseObject* object = find(name);
    return object ? object->getWorldPosition() : Vector3(0, 0, 0);
}

bool CStrategicObjectSet::getSize(const std::string& name, Vector3& out) const
{
    const CStrategicBaseObject* object = find(name);
    if (!object) {
        out = Vector3(0, 0, 0);
        return false;
    }
    return object->getSize(out);
}

void CStrategicObjectSet::collectChildren(const std::string& name, std::vector<CStrategicBaseObject*>& out, int type) const
{
    // Cleared here as well, so that an unknown name gives an empty list and not the previous
    // contents.
    out.clear();
    if (const CStrategicBaseObject* object = find(name)) object->collectChildren(out, type);
}

// Lists top-level objects of type 0, which is also the type of an object without an "ObjectType"
// element. showAll and hideAll use the same filter.
void CStrategicObjectSet::listNames(std::vector<std::string>& out) const
{
    out.clear();
    for (const auto& [name, object] : m_objects)
        if (object->objectType == 0) out.push_back(name);
}

// The type filter applies to top-level objects only; show then reaches all descendants of a chosen
// object, whatever their type.
void CStrategicObjectSet::showAll()
{
    for (auto& [name, object] : m_objects)
        if (object->objectType == 0) object->show();
}

void CStrategicObjectSet::hideAll()
{
    for (auto& [name, object] : m_objects)
        if (object->objectType == 0) object->hide();
}

// The name is ignored: one scale serves the whole set. It is read while loading, so set it before
// loadText; objects already loaded keep their positions.
void CStrategicObjectSet::setTranslateScale(const std::string&, float scale) { m_translateScale = scale; }
