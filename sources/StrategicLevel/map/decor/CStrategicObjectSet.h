/** @file CStrategicObjectSet.h The strategic map's decorations: named trees of placed models and map effects, read from XML. */
#pragma once

#include "render/objects/RenderObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

/**
 * A decoration of the strategic map: a placed, turned and scaled object with a name, a type (255 a
 * plain object, 3 a map effect, others as the file says), a model file name, a model render object
 * once one is attached, and child objects it owns (deleted by destroyChildren).
 *
 * Its world position is its own position plus its parents'. Showing or hiding it shows or hides its
 * model and, in turn, its children.
 */
class CStrategicBaseObject : public CMovableObject {
public:
    static constexpr int kAnyType = 255;
    static constexpr int kMapEffect = 3;

    CStrategicBaseObject();
    ~CStrategicBaseObject() override;
    CStrategicBaseObject(const CStrategicBaseObject&) = delete;
    CStrategicBaseObject& operator=(const CStrategicBaseObject&) = delete;

    void setPosition(const Vector3& position) override;
    /// The orientation of the object's rotation angles (x, then y, then z).
    const Quaternion& getOrientation() override;

    virtual void destroyChildren();
    /// Called once the object's description is read; the plain object answers true.
    virtual bool onLoaded(float value);
    virtual bool isReady() const { return true; }
    virtual bool hasModel() const { return m_model != nullptr; }
    virtual void show();
    virtual void hide();
    virtual bool isVisible() const;

    /// Its position plus its parents' world position.
    Vector3 getWorldPosition() const;
    /// The model's extent (the size given with it) and true; zero and false without a model.
    bool getSize(Vector3& out) const;
    /// The children of the type (all for kAnyType), in order; the list is emptied first.
    void collectChildren(std::vector<CStrategicBaseObject*>& out, int type) const;

    /// The model that shows the object (not owned: the scene holds it), with its extent; it is moved to the object.
    void attachModel(CRenderObject* model, const Vector3& size);
    CRenderObject* getModel() const { return m_model; }

    std::string name;
    int objectType = kAnyType;
    std::string objectFileName;
    std::vector<std::unique_ptr<CStrategicBaseObject>> children;
    CStrategicBaseObject* parent = nullptr;

private:
    CRenderObject* m_model = nullptr;
    Vector3 m_modelSize{0, 0, 0};
    Quaternion m_turn = Quaternion::IDENTITY;
};

/// A map effect among the decorations (type 3): it has no model of its own.
class CStrategicMapEffect : public CStrategicBaseObject {
public:
    CStrategicMapEffect() { objectType = kMapEffect; }
    bool onLoaded(float) override { return false; }
    bool hasModel() const override { return false; }

    std::string effectName;
};

/**
 * The decorations by name. The XML description of one object is an "Object" element whose children
 * give "ObjectType" (value or number), "Name" (a longer name beginning "OBJ_" loses that prefix),
 * "ObjectFileName", "Translate" (x, y, z; multiplied by the set's scale, z negated), "Rotate"
 * (radians), "Scale", and nested "Object"s (its children).
 *
 * Owns: the root objects entered with add (and through them their children).
 */
class CStrategicObjectSet {
public:
    CStrategicObjectSet() = default;
    ~CStrategicObjectSet();
    CStrategicObjectSet(const CStrategicObjectSet&) = delete;
    CStrategicObjectSet& operator=(const CStrategicObjectSet&) = delete;

    /// Reads one "Object" into `object` (made by its type when null) and returns it.
    CStrategicBaseObject* load(CStrategicBaseObject* object, const TiXmlElement* element) const;
    /**
     * Reads every "Object" under the document's "StrategicObjects" element into the set under its name;
     * false with `why` for a text that is no XML or has no such element. An object without a name, or
     * with a name the set already holds, is left out.
     */
    bool loadText(const std::string& text, std::string& why);
    /// The object becomes the set's under its name; false (the object deleted) for an empty or taken name.
    bool add(std::unique_ptr<CStrategicBaseObject> object);

    CStrategicBaseObject* find(const std::string& name) const;
    Vector3 getWorldPosition(const std::string& name) const;
    bool getSize(const std::string& name, Vector3& out) const;
    void collectChildren(const std::string& name, std::vector<CStrategicBaseObject*>& out, int type) const;
    /// The names of the plain objects (type 0), in name order; the list is emptied first.
    void listNames(std::vector<std::string>& out) const;
    void showAll();
    void hideAll();
    void setTranslateScale(const std::string& unused, float scale);
    float getTranslateScale() const { return m_translateScale; }
    size_t size() const { return m_objects.size(); }
    const std::map<std::string, std::unique_ptr<CStrategicBaseObject>>& objects() const { return m_objects; }

private:
    std::map<std::string, std::unique_ptr<CStrategicBaseObject>> m_objects;
    float m_translateScale = 1.0f;
};
