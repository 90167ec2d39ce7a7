/** @file SLMovableGameObject.h The base of every strategic object that walks over the map. */
#pragma once

#include "StrategicLevel/map/tokens/SLFish.h"
#include "core/attr/Attr.h"
#include "core/maths/Vector.h"

#include <memory>
#include <vector>

class CSceneManager;
class RecordFields;
class SLPathRO;
class UnitRadiusSet;

/**
 * Position, target, the path being walked (first point = next to reach), its dots on the ground,
 * the ground rings, the zone city under the object, the step length, and the token that shows the
 * object. One update is one movement step of exactly the speed factor (horizontally, then set on
 * the ground); a point nearer than one step counts as reached, and the last point is never stepped
 * onto: the object stops short of it by less than a step.
 *
 * An object walks only while it has a token (persons always make theirs); the token's model, when
 * there is one, turns toward the way and plays "walk" and "stay".
 *
 * Derived classes override what they need and call these versions from theirs.
 * Owns: the path dots, the ground rings; the token through the token manager.
 */
class SLMovableGameObject : public SLFishPathSource {
public:
    /// The dots of a route over land (data/Textures/Rings).
    static constexpr const char* kPathTexture = "st_path_point.tga";
    /// `layer`: the passability layer of the path search (1 sea, 2 land).
    explicit SLMovableGameObject(int layer);
    ~SLMovableGameObject() override;
    SLMovableGameObject(const SLMovableGameObject&) = delete;
    SLMovableGameObject& operator=(const SLMovableGameObject&) = delete;

    /// The scene the path dots and rings of objects made from now on are drawn in (null: none).
    static void setScene(CSceneManager* scene);
    static CSceneManager* getScene();

    /// Once, when a moving object has used up its path.
    virtual void onStop() {}
    /// The step length of one update.
    virtual float getSpeedFactor() const { return m_speedFactor; }
    virtual SLFish* createFish() { return m_token; }
    virtual bool addToScene();
    /// x and z of the point on the ground; the rings, the token and the zone city follow.
    virtual void setPos(const Vector3& point);
    virtual const Vector3& getPos() const { return m_position; }
    virtual void updateDirection() {}
    virtual void setTarget(const Vector3& point);
    virtual void removeFromScene();
    /// A route from the position to `to` on the object's layer; planOnly keeps it undrawn and unstarted.
    virtual bool findPath(const Vector3& to, bool planOnly);
    virtual void select();
    virtual void deselect();
    virtual void update();
    /// Path cleared and one step: a moving object stops now (onStop called).
    virtual void stop();
    /// "SLMovableGameObject" (chunk), "Pos", "Path".
    virtual void store(const AttrHolder& node) const;
    virtual bool load(const AttrHolder& node);

    void move();
    void setPath(const std::vector<Vector3>& route);
    void clearPath();
    void setShowPath(bool on);
    /// The length of a route from the position to `to`; −1 when there is none. The path is untouched.
    float getPathLength(const Vector3& to) const;
    bool getNextPathPoint(Vector3& out) const override;

    int getZoneCityId() const { return m_zoneCityId; }
    const std::vector<Vector3>& getPath() const { return m_path; }
    const Vector3& getTarget() const { return m_target; }
    bool isMoving() const { return m_moving; }
    void setMoving(bool on) { m_moving = on; }
    bool isSelected() const { return m_selected; }
    bool isPathShown() const { return m_pathShown; }
    void setSpeedFactor(float factor) { m_speedFactor = factor; }
    int getLayer() const { return m_layer; }
    SLFish* getFish() const { return m_token; }
    SLPathRO& getPathDots() { return *m_pathDots; }
    UnitRadiusSet& getGroundRings() { return *m_rings; }

protected:
    /// Takes a token made by the token manager (the object removes it when it goes).
    void setFish(SLFish* token) { m_token = token; }
    /// Releases the token now.
    void destroyFish();
    /// Sets the position as it stands (no ground, token or zone update): loads and border-free placing.
    void setRawPos(const Vector3& point) { m_position = point; }
    void updateZoneCity();
    bool searchRoute(const Vector3& to, std::vector<Vector3>& out) const;
    void buildPathDots();

    SLFish* m_token = nullptr;
    std::unique_ptr<SLPathRO> m_pathDots;
    int m_layer;
    Vector3 m_position{0, 0, 0};
    Vector3 m_target{0, 0, 0};
    bool m_selected = false;
    std::vector<Vector3> m_path;
    bool m_pathShown = false;
    std::unique_ptr<UnitRadiusSet> m_rings;
    int m_zoneCityId = -1;
    bool m_moving = false;
    float m_speedFactor = 1.0f;
    CSceneManager* m_scene;
    bool m_inScene = false;

private:
    /// The packed record's fields in their stored order; the keyed form of older saves names them the same way.
    RecordFields savedFields();
};
