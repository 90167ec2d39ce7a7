/** @file House.h A house placed on the tactical map. */
#pragma once

#include "core/maths/Matrix.h"
#include "engine/command/GameTimer.h"
#include "map/objects/TLBaseObject.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CBasicHouse;
class CHouseLocators;
class CHouseUnitsInsideHelper;
class CObjFileRenderObject;
class CSceneManager;
class HouseLocator;
class MapUnitFace;
class TacticHost;
class TacticPlayerFace;
class AdvParticleSystem;

namespace Physics {
class DestructionState;
}

/**
 * A house on the tactical map, built from a house type: its model, its breakable collision body
 * (which carries its health), world copies of the type's locators, chimney smoke and the units
 * inside. Explosions and shots damage it; it breaks (hidden, the units inside killed), is
 * destroyed, and its debris is cleared by timers. Bridges and trenches derive from it.
 *
 * Owns: its render object (through the scene manager), collision body, locators, units-inside
 * helper and smoke; its pending timers (cancelled with it, so none calls a deleted house).
 * Borrows: its type (the house manager's) and the owner player (the level's).
 */
class CHouse : public TLBaseObject {
public:
    explicit CHouse(CBasicHouse* type);
    ~CHouse() override;
    CHouse(const CHouse&) = delete;
    CHouse& operator=(const CHouse&) = delete;

    // Map object.
    TLBaseObject* clone() const override;
    void setPosition(const Vector3& position) override;
    const Vector3& getPosition() const override { return m_position; }
    void setVisible(bool visible) override;
    bool isVisible() const override { return m_visible; }
    void save(TiXmlElement* element) override;
    void load(const TiXmlElement* element) override;
    bool getBounds(Vector3& minimum, Vector3& maximum) const override;
    void applyExplosion(const Vector3& point, float radius, float damage, const MapUnitFace* source) override;

    // House.
    virtual void setDestroyed();
    virtual bool addUnitInside(MapUnitFace* unit);
    virtual bool removeUnitInside(MapUnitFace* unit);
    virtual HouseLocator* getLocator(int type, const char* name);
    virtual void blowUp();
    virtual bool attachToLevel(TacticHost* level);
    virtual bool createPhysics();
    virtual const char* getInfoText() const { return "House"; }
    /// Once per frame drawn: the bar of the squads inside.
    virtual bool update(float frameTime);
    /// Once per game step: the men inside reload and fire.
    void step();

    HouseLocator* getRandomFreeLocator(int type, const char* name);
    HouseLocator* getUnitLocator(MapUnitFace*) { return nullptr; }
    bool setUnitLocator(MapUnitFace*, HouseLocator*) { return false; }
    void setOwner(TacticPlayerFace* player);
    int createRenderObject(const std::string& modelPath);
    void createCollisionBody(const Vector3& position, const Matrix3& orientation, const std::string& name);
    void rebuildCollisionBody();
    void setRotation(const Vector3& angles);
    const Vector3& getRotation() const { return m_rotation; }
    void updateTransform();
    void applyPlacement();
    void clearSmoke();
    virtual void releaseGraphics();
    bool isPointInside(const Vector3& point) const;
    /// The position's tile (trunc(x / tile), trunc(−z / tile)); (0, 0) without a level.
    void getTile(int& column, int& row) const;
    void setHealth(float value);
    float getHealth() const;
    void setIgnoreRays(bool ignore);
    void setInstantKill(bool on);
    CHouseUnitsInsideHelper* getUnitsInsideHelper(bool create);
    bool hasRoomFor(int count);
    /// A shot of the shooter (null: none) hit the house.
    void onShotHit(const MapUnitFace* shooter);
    void killUnitsInside();
    /// Drops every reference the house keeps to a unit that is being deleted.
    void forgetUnit(MapUnitFace* unit);

    // State.
    CBasicHouse* getType() const { return m_type; }
    void setType(CBasicHouse* type) { m_type = type; }
    const std::string& getTypeName() const { return m_typeName; }
    int getKind() const;
    int getObjectNumber() const { return m_objectNumber; }
    void setObjectNumber(int n)
    {
        m_objectNumber = n;
        m_hasObjectNumber = true;
    }
    uint8_t getOwnerIndex() const { return m_ownerIndex; }
    TacticPlayerFace* getOwnerPlayer() const { return m_owner; }
    bool isDead() const { return m_dead; }
    bool isDeadAndClear() const { return m_deadAndClear; }
    bool areUnitsCleared() const { return m_unitsCleared; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool on) { m_selected = on; }
    bool isTransformChanged() const { return m_transformChanged; }
    void setTransformChanged(bool on) { m_transformChanged = on; }
    float getTimeToDead() const { return m_timeToDead; }
    float getCurrentDeadTime() const { return m_currentDeadTime; }
    bool isInstantKill() const { return m_instantKill; }
    float getSavedHealth() const { return m_savedHealth; }
    const Matrix3& getOrientation() const { return m_orientation; }
    CHouseLocators* getLocators() const { return m_locators.get(); }
    Physics::DestructionState* getCollisionBody() const { return m_body.get(); }
    CObjFileRenderObject* getRenderObject() const { return m_renderObject; }
    size_t getSmokeCount() const { return m_smoke.size(); }
    /// Removal timers still pending.
    size_t getPendingTimers() const;

protected:
    /// Copies the house part of the state into a new object of a derived class.
    void copyInto(CHouse& copy) const;
    /// The removal timer: after x seconds graphics go, debris is cleared with chance z, again after y·r.
    void startRemovalTimer();
    void onRemovalTimer();

    Vector3 m_position{0, 0, 0};
    bool m_visible = true;
    std::string m_typeName;
    TacticPlayerFace* m_owner = nullptr;
    uint8_t m_ownerIndex = 0;
    int m_objectNumber = 0;
    bool m_hasObjectNumber = false;
    bool m_dead = false;
    bool m_unitsCleared = false;
    bool m_transformChanged = true;
    struct Smoke {
        Vector3 offset;
        AdvParticleSystem* system;
    };
    std::list<Smoke> m_smoke;
    CBasicHouse* m_type;
    std::unique_ptr<Physics::DestructionState> m_body;
    Matrix3 m_orientation;
    bool m_selected = false;
    bool m_deadAndClear = false;
    bool m_instantKill = false;
    float m_timeToDead = -1.0f;
    float m_currentDeadTime = -1.0f;
    std::unique_ptr<CHouseLocators> m_locators;
    Vector3 m_rotation{0, 0, 0};
    std::unique_ptr<CHouseUnitsInsideHelper> m_helper;
    CObjFileRenderObject* m_renderObject = nullptr;
    CSceneManager* m_renderScene = nullptr;  ///< where the render object lives
    float m_savedHealth = 0.0f;
    std::vector<GameTimerId> m_timers;
};
