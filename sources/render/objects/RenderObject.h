/** @file RenderObject.h The family the game's render objects are built from: numbered, named, movable, drawable. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/maths/Matrix.h"
#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"
#include "render/objects/BoundingObject.h"
#include "render/objects/Renderable.h"

/**
 * Gives every object a number from one process-wide counter: the counter moves up by one and
 * its new value is the number, so numbers start at 1. Name suffixes and decal numbers come
 * from the same counter, which is why numbers of consecutive objects may have gaps.
 * Main thread only.
 */
class CObjectWithUnikalNumber {
public:
    CObjectWithUnikalNumber() : m_unikalNumber(nextUnikalNumber()) {}
    virtual ~CObjectWithUnikalNumber() = default;

    uint32_t getUnikalNumber() const { return m_unikalNumber; }

    /// Moves the counter on and returns its new value.
    static uint32_t nextUnikalNumber() { return ++s_counter; }
    /// The counter as it stands (the last number handed out).
    static uint32_t currentUnikalCounter() { return s_counter; }

private:
    uint32_t m_unikalNumber;
    static inline uint32_t s_counter = 0;
};

/**
 * An object with a name that no other live named object carries. A process-wide registry
 * maps names to objects; asking for a taken name gives a derived one instead of failing,
 * so creation never fails on a name. An empty name is never registered.
 */
class CNamedObject : public CObjectWithUnikalNumber {
public:
    /// Takes a number, then the name prefix + "_" + the counter's value (the counter moves once more).
    explicit CNamedObject(const std::string& prefix);
    ~CNamedObject() override;
    CNamedObject(const CNamedObject&) = delete;
    CNamedObject& operator=(const CNamedObject&) = delete;

    /// True when the object now has exactly that name; false when it was taken and a derived name was given.
    bool setName(const std::string& name);
    const std::string& getName() const { return m_name; }

    /// The live object of that name, or null.
    static CNamedObject* findByName(const std::string& name);

private:
    void makeUniqueName(const std::string& prefix);
    /// Refuses (ERROR) a name already present.
    static bool registerName(const std::string& name, CNamedObject* object);

    std::string m_name;
};

/**
 * A position, scale and orientation, with an optional bounding volume that follows the
 * position. Only the position setters tell the bounding volume (onTransformChanged); scale
 * and orientation do not move its centre. The scale is kept for the caller; the render
 * object's world matrix does not apply it.
 *
 * Owns: the bounding object.
 */
class CMovableObject {
public:
    CMovableObject();
    /// Copies the position into the bounding object's centre and updates it.
    virtual void onTransformChanged();
    virtual ~CMovableObject();
    CMovableObject(const CMovableObject&) = delete;
    CMovableObject& operator=(const CMovableObject&) = delete;

    /// One coordinate (axis 0-2; another axis or a non-finite value is refused with an ERROR).
    virtual void setPositionComponent(float value, int axis);
    /// A position with a non-finite coordinate is refused with an ERROR, so NaN cannot spread into bounds.
    virtual void setPosition(const Vector3& position);
    virtual void setUniformScale(float scale);
    virtual void setScale(const Vector3& scale);
    virtual void setOrientationFromMatrix(const Matrix3& rotation);
    virtual void setOrientation(const Quaternion& orientation);
    virtual const Vector3& getScale();
    virtual const Vector3& getPosition();
    virtual const Quaternion& getOrientation();
    virtual void translate(const Vector3& delta);
    /// orientation = getOrientation() x q (rotateOrientation), through the virtual setters.
    virtual void rotate(const Quaternion& q);
    /// Stores the angles and sets the orientation from them (eulerToQuaternion); returns the angles.
    virtual Vector3 setRotationAngles(const Vector3& angles);
    /// True without a bounding object, else the bounding object's test.
    virtual bool isInFrustum(CBaseCamera* camera);

    const Vector3& getRotationAngles() const { return m_rotationAngles; }
    /// Takes ownership; the previous bounding object is deleted.
    void setBoundingObject(CBoundingObject* bounds) { m_boundingObject.reset(bounds); }
    CBoundingObject* getBoundingObject() const { return m_boundingObject.get(); }

protected:
    Vector3 m_position{0.0f, 0.0f, 0.0f};
    Vector3 m_scale{0.0f, 0.0f, 0.0f};
    Quaternion m_orientation = Quaternion::IDENTITY;
    Vector3 m_rotationAngles{0.0f, 0.0f, 0.0f};
    std::unique_ptr<CBoundingObject> m_boundingObject;
};

/**
 * Base of the game's own render objects: a named, movable renderable with its own state
 * block. It adds a kind for its creator, a visibility switch that also disables the
 * frustum test, the choice between the effect pass and the plain pass, LOD distances,
 * attachment slots for subclasses and a texture description.
 *
 * getWorldMatrix answers in the Direct3D convention (row vectors, translation in row 3):
 * the node's world matrix transposed when attached, else the stored matrix when asked to use
 * it, else rotation then translation of the movable part. Scale never enters it.
 *
 * Lifetime: the scene manager that lists the object removes or deletes it; the object does
 * not remove itself from the manager's lists.
 */
class CRenderObject : public CNamedObject, public CMovableObject, public CRenderObjectSettings {
public:
    CRenderObject(int32_t kind, CSceneManager* sceneManager);
    ~CRenderObject() override;

    virtual void getWorldMatrix(Matrix4& out);
    /// Stores the matrix (Direct3D convention); it is used only after setUseWorldMatrix(true).
    virtual bool setWorldMatrix(const Matrix4& matrix);
    virtual void setUseWorldMatrix(bool use);
    virtual void applyVisible(bool visible);
    /// Releases the texture of the old name when this object created it, then stores the three values.
    virtual void setTextureDesc(const std::string& name, uint32_t format, uint32_t levels);
    /// Hooks for subclasses; the base does nothing.
    virtual void setHighlight(bool on);
    virtual void setStoredFlag(uint8_t flag);
    virtual void setNamedValue(const std::string& name, void* value);
    /// A hook for subclasses with three arguments; the base answers the first.
    virtual int32_t hook(int32_t first, int32_t second, int32_t third);

    /// The same as setTextureDesc.
    void setTextureName(const std::string& name, uint32_t format, uint32_t levels) { setTextureDesc(name, format, levels); }

    // The movable part.
    /// Follows the node first when one is attached.
    const Vector3& getPosition() override;
    bool isInFrustum(CBaseCamera* camera) override;

    // The renderable part.
    void setVisible(bool visible) override;
    void setUseEffect(bool useEffect) override;
    bool usesEffect() override;
    bool isVisible() override;
    void Render_cam(CBaseCamera* camera) override = 0;
    void Render(rend::SemanticEffect* effect) override = 0;
    gfx::HRESULT RestoreDeviceObjects(gfx::Device* device) override = 0;
    gfx::HRESULT InvalidateDeviceObjects() override = 0;

    /// Current LOD = how many LOD distances are ≤ the distance from the camera's eye to getPosition().
    void selectLod(const CBaseCamera* camera);
    /// Sorted ascending; non-finite distances are dropped with a WARNING.
    void setLodDistances(std::vector<float> distances);
    const std::vector<float>& getLodDistances() const { return m_lodDistances; }
    int32_t getCurrentLod() const { return m_currentLod; }
    void setCurrentLod(int32_t lod) { m_currentLod = lod; }

    /// Stores the pointer at index (the slots grow with nulls) and returns the one it replaced.
    void* setAttachment(size_t index, void* pointer);
    /// The pointer at index, or null beyond the end.
    void* getAttachment(size_t index) const;

    int32_t getRenderKind() const { return m_renderKind; }
    bool isEnabled() const { return m_enabled; }
    bool getUseWorldMatrix() const { return m_useWorldMatrix; }
    const std::string& getTextureName() const { return m_textureName; }
    uint32_t getTextureFormat() const { return m_textureFormat; }
    uint32_t getTextureLevels() const { return m_textureLevels; }
    bool isTextureCreated() const { return m_textureCreated; }
    void setTextureCreated(bool created) { m_textureCreated = created; }

protected:
    /// Runs every pass of the object's own effect around Render: the plain draw of an object that has no
    /// fixed-function look of its own.
    void renderInOwnEffect();

    int32_t m_renderKind;
    bool m_enabled = true;
    bool m_objectVisible = true;
    bool m_useEffect = false;
    std::vector<void*> m_attachments;
    uint8_t m_reserved = 0;
    std::vector<float> m_lodDistances;
    int32_t m_currentLod = 0;
    bool m_textureCreated = false;  ///< kept by subclasses that create their texture from the description
    std::string m_textureName = "empty";
    uint32_t m_textureFormat = gfx::D3DFMT_R5G6B5;
    uint32_t m_textureLevels = 1;
    Matrix4 m_worldMatrix = Matrix4::identity();
    bool m_useWorldMatrix = false;
};

/**
 * Orientation from three angles as the map data gives them: a0 turns about y, a1 about z,
 * a2 about x (each alone gives that axis's rotation).
 */
Quaternion eulerToQuaternion(const Vector3& angles);

/** The orientation p turned by q as render objects compose them: the Hamilton product q ⊗ p. */
Quaternion rotateOrientation(const Quaternion& p, const Quaternion& q);

/** The smallest power of two strictly above n (1 → 2, 4 → 8); 0 for n = 0 and when none fits in 32 bits. */
uint32_t nextPowerOfTwoAbove(uint32_t n);
