/** @file TacticTree.h A tree or grass tuft placed on the map: it sways, falls and is drawn by the trees render object. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/memory/Singleton.h"
#include "map/objects/MapStream.h"
#include "map/objects/TLBaseObject.h"
#include "render/objects/TreesRenderObject.h"

#include <cstdint>
#include <vector>

struct CTreeType;

/**
 * One tree of the map: a map object, and a visible of kind 3 in the scene's octree. It sways
 * gently while shown and in view, falls (animated in view, at once out of it) when a tank or an
 * explosion knocks it over, and lies fallen afterwards.
 *
 * Flags: 1 shown, then exactly one of 2 standing, 4 falling, 8 fallen.
 * Owns: its bird points. Borrows: its type (the tree manager's).
 */
class CTacticTree : public OCC::FlagObject<unsigned char>, public TLBaseObject, public Scene::TreeVisible {
public:
    enum : unsigned char { Shown = 1, Standing = 2, Falling = 4, Fallen = 8 };
    /// Bytes of a record as written (version 6).
    static constexpr size_t kRecordBytes = 20;
    static constexpr uint8_t kRecordVersion = 6;

    /// From a map record (version 1 to 6).
    explicit CTacticTree(map::ByteStream& stream);
    /// A standing tree of a type at a position.
    CTacticTree(const Vector3& position, int typeId);
    /// From the editor's "Tree" element.
    explicit CTacticTree(const TiXmlElement* element);

    // Map object.
    TLBaseObject* clone() const override;
    void setPosition(const Vector3& position) override;
    const Vector3& getPosition() const override { return m_position; }
    void setVisible(bool visible) override { setFlag(Shown, visible); }
    bool isVisible() const override { return hasFlag(Shown); }
    void save(TiXmlElement* element) override;
    void load(const TiXmlElement* element) override;
    bool getBounds(Vector3&, Vector3&) const override { return false; }
    void applyExplosion(const Vector3&, float, float, const MapUnitFace*) override {}

    // Drawn by the trees render object.
    MeshPtr getTreeMesh() const override;
    int32_t getTreeKind() const override;
    const Matrix4& getTreeTransform() const override { return m_world; }

    bool update(float dt);
    void setState(unsigned char state);
    void fall(const Vector3& axis);
    Vector3 getRandomBirdPoint() const;
    void transform(const Matrix4& m) { m_world = m * m_world; }
    /// Turns the standing tree about x, y and z in turn (the editor's gizmo); its yaw takes the turn about y.
    void turn(const Vector3& angles);
    /// Appends the version-6 record.
    void writeRecord(MemoryBuffer& out) const;
    /// The record with another position (relative to the export rectangle).
    void writeRecordAt(MemoryBuffer& out, const Vector3& position) const;

    unsigned char getState() const { return flags & (Standing | Falling | Fallen); }
    CTreeType* getType() const { return m_type; }
    int getTypeId() const { return m_typeId; }
    float getYAngle() const { return m_yAngle; }
    float getSwayAngle() const { return m_swayAngle; }
    float getFallProgress() const { return m_fallProgress; }
    const Vector3& getFallAxis() const { return m_fallAxis; }
    const std::vector<Vector3>& getBirdPoints() const { return m_birdPoints; }
    int listIndex = -1;

private:
    void initialise();
    void finish(bool keepStoredState);
    void buildBase();
    void composeWorld(bool withSway);
    void fallStep(float dt);
    void endFall();
    void turnBase(const Vector3& axis, float angle);

    float m_swayAngle = 0.0f;
    float m_swaySpeed = 0.1f;
    Vector3 m_swayAxis{1, 0, 0};
    Vector3 m_fallAxis{1, 0, 0};
    CTreeType* m_type = nullptr;
    int m_typeId = -1;
    std::vector<Vector3> m_birdPoints;
    Vector3 m_position{0, 0, 0};
    Matrix3 m_base = Matrix3::identity();
    Matrix4 m_world = Matrix4::identity();
    float m_yAngle = 0.0f;
    float m_fallProgress = 0.0f;
};
