/** @file MiscObjects.h Small map objects (crates, fences, wrecks) and bonuses, and their manager. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/memory/Singleton.h"
#include "engine/command/GameTimer.h"
#include "map/objects/MapStream.h"
#include "map/objects/TLBaseObject.h"
#include "physics/game/DestructionInfo.h"
#include "render/objects/MiscRenderObject.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AttrHolder;
class CSceneManager;
namespace Physics {
class DestructionState;
}

/** One misc type: an entry of "Data\Objects\Misc\misc.xml". */
struct MiscType {
    enum UnpathType : int { Symmetric = 0, ModelBounds = 1, CollisionBounds = 2 };

    /// Fills the type from its entry; false for an entry without an id or model (it is skipped).
    bool read(const AttrHolder& entry, const std::string& name);
    /// The model, loaded on first need (with the misc texture settings).
    MeshPtr getMesh(const std::string& modelsDirectory);

    int id = -1;
    std::string name;
    std::string model;
    bool canDecal = false;
    bool shadow = true;
    std::string modelBaseName;
    std::string bonusIcon;
    bool walkable = true;
    bool isBonus = false;
    int bonusType = -1;
    float unpathRadius = 1.0f;
    bool damagedByTank = false;
    float offset = 0.0f;
    float bonusProbability = 0.0f;
    float meshSize = -1.0f;
    std::string ports;
    std::string physics;
    Physics::DestructionInfo destruction;
    float healthFactor = 0.5f;
    MeshPtr mesh;
    int unpathType = Symmetric;
};

/**
 * A small object on the map: a map object and a visible of kind 1 drawn by the misc render
 * object. Objects read from a map file own a breakable collision body; a destroyed one stays as a
 * wreck for `ai_tlRemoveMiscDestructionTime` seconds and then leaves through the manager's queue.
 *
 * Owns: its collision body, its bonus indicator, its pending timer (cancelled with it).
 */
class CTacticMapMisc : public TLBaseObject, public Scene::MiscVisible {
public:
    static constexpr size_t kRecordBytes = 31;

    CTacticMapMisc();
    CTacticMapMisc(const CTacticMapMisc& other);
    explicit CTacticMapMisc(const TiXmlElement* element);
    ~CTacticMapMisc() override;
    CTacticMapMisc& operator=(const CTacticMapMisc&) = delete;

    TLBaseObject* clone() const override { return new CTacticMapMisc(*this); }
    void setPosition(const Vector3& position) override;
    const Vector3& getPosition() const override { return m_position; }
    void setVisible(bool visible) override { m_visible = visible; }
    bool isVisible() const override { return m_visible; }
    void save(TiXmlElement* element) override;
    void load(const TiXmlElement* element) override;
    bool getBounds(Vector3& minimum, Vector3& maximum) const override;
    void applyExplosion(const Vector3& point, float radius, float damage, const MapUnitFace* source) override;

    bool isMiscShown() const override { return m_visible; }
    MeshPtr getMiscMesh() const override;
    bool getMiscShadow() const override;
    const Matrix4& getMiscWorldMatrix() const override { return m_world; }

    /// Reads a map record.
    void readRecord(map::ByteStream& stream);
    void writeRecord(MemoryBuffer& out, const Vector3& position) const;
    /// Builds the collision body from the type (objects read from a map file).
    void createBody();
    MiscType* getType() const;
    bool isDead() const;

    uint16_t getTypeId() const { return m_typeId; }
    void setTypeId(uint16_t id)
    {
        m_typeId = id;
        m_type = nullptr;
    }
    const Vector3& getAngle() const { return m_angle; }
    void setAngle(const Vector3& a);
    float getHeightOverLand() const { return m_height; }
    void setHeightOverLand(float h);
    uint8_t getFlag() const { return m_flag; }
    void setFlag(uint8_t f) { m_flag = f; }
    int getIndicator() const { return m_indicator; }
    Physics::DestructionState* getBody() const { return m_body.get(); }
    bool isTimerPending() const;
    void updateWorld();
    void insertInScene();

private:
    void onRemovalTimer();

    Matrix4 m_world = Matrix4::identity();
    std::unique_ptr<Physics::DestructionState> m_body;
    Vector3 m_position{0, 0, 0};
    Vector3 m_angle{0, 0, 0};
    uint16_t m_typeId = 0;
    float m_height = 0.0f;
    uint8_t m_flag = 0;
    bool m_visible = true;
    mutable MiscType* m_type = nullptr;
    CSceneManager* m_scene = nullptr;
    mutable int m_indicator = -1;
    GameTimerId m_timer = 0;
};

/**
 * Owner of the misc types and of every misc object of the map, with the list of bonuses, the
 * deferred deletion of destroyed objects and the one render object that draws them all.
 * Owns: the types, the objects (also those queued), the render object (through the scene).
 */
class MiscsManager : public OCC::Singleton<MiscsManager> {
public:
    static constexpr const char* kTypesFile = "Data\\Objects\\Misc\\misc.xml";
    static constexpr const char* kModelsDirectory = "Data\\Objects\\Misc\\Models\\";

    /// Loads the types from the file (an empty name loads none) and makes the render object in the scene.
    explicit MiscsManager(CSceneManager* scene, const std::string& typesFile = kTypesFile);
    ~MiscsManager();
    MiscsManager(const MiscsManager&) = delete;
    MiscsManager& operator=(const MiscsManager&) = delete;

    /// Reads the types of an attribute tree (in name order; a later id replaces an earlier one).
    void loadTypes(const AttrHolder& root);
    void update();
    MiscType* getType(int id);
    int getTypeCount() const { return int(m_types.size()); }
    const std::map<int, std::unique_ptr<MiscType>>& types() const { return m_types; }
    const std::string& getModelsDirectory() const { return m_models; }
    bool addMisc(CTacticMapMisc* misc, bool replaceSameType);
    bool removeMisc(CTacticMapMisc* misc);
    void queueRemove(CTacticMapMisc* misc);
    int removeMiscsInRadius(const Vector3& point, float radius, int typeId);
    int countMiscsInRadius(const Vector3& point, float radius, std::vector<CTacticMapMisc*>* out) const;
    int collectMiscsOnScreen(const Vector3& minimum, const Vector3& maximum, std::vector<CTacticMapMisc*>* out) const;
    CTacticMapMisc* findBonus(const Vector3& point, float radius, int bonusType) const;
    void spawnBonus(const Vector3& point, int bonusType);
    void applyExplosion(const Vector3& point, float radius, float damage);
    void setVisibleAll(bool visible);
    /// The map's misc section: a 4-byte count, then 31-byte records (trusted no further than the bytes there).
    int readMap(map::ByteStream& stream);
    void writeMap(MemoryBuffer& out) const;
    void clear();

    CSceneManager* getScene() const { return m_scene; }
    const std::list<CTacticMapMisc*>& getMiscs() const { return m_miscs; }
    const std::list<CTacticMapMisc*>& getBonuses() const { return m_bonuses; }
    size_t getQueued() const { return m_queue.size(); }
    Scene::MiscRenderObject* getRenderObject() const { return m_renderObject; }

private:
    void dropFromLists(CTacticMapMisc* misc);

    std::map<int, std::unique_ptr<MiscType>> m_types;
    MiscType m_default;
    std::string m_models = kModelsDirectory;
    CSceneManager* m_scene;
    std::list<CTacticMapMisc*> m_miscs;
    std::list<CTacticMapMisc*> m_bonuses;
    Scene::MiscRenderObject* m_renderObject = nullptr;
    bool m_visibleAll = true;
    std::vector<CTacticMapMisc*> m_queue;
};
