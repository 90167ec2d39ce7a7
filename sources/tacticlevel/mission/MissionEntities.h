/** @file MissionEntities.h A map's named zones, paths and camera paths for its mission script, and their ".mse" file. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/attr/Attr.h"
#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "engine/factory/ObjectFactory.h"

class CameraFlyer;
class CPolyLineRenderObject;
class CSceneManager;

/**
 * A named shape a map maker places for the mission script. The flag word holds "shown" (1) and
 * "selected" (2); a change of the word reaches onFlagChanged. Entities are made by kind name
 * through ObjectFactory<MissionEntity> ("MEPath", "MEZone", "MECamPath"), read from and written
 * to one object of the ".mse" tree each.
 */
class MissionEntity : public OCC::FlagObjectCB<MissionEntity, unsigned> {
public:
    enum Kind : uint32_t { KIND_PATH = 0, KIND_ZONE = 1, KIND_CAMERA_PATH = 2 };
    enum Flags : unsigned { FLAG_SHOWN = 1, FLAG_SELECTED = 2 };

    ~MissionEntity() override = default;
    virtual void onFlagChanged(unsigned /*bits*/, bool /*on*/) {}
    /// Reads the entity's values from its object; `warn` receives what had to be replaced.
    virtual void load(const AttrHolder& node, std::string* warn) = 0;
    /// Writes "Type" and the entity's values into its object.
    virtual void save(const AttrHolder& node) const = 0;

    /// The scene the entity draws its line in while shown (null: none); set before it is first shown.
    virtual void setScene(CSceneManager* /*scene*/) {}

    uint32_t getKind() const { return m_kind; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    bool isShown() const { return hasFlag(FLAG_SHOWN); }

protected:
    explicit MissionEntity(uint32_t kind) : OCC::FlagObjectCB<MissionEntity, unsigned>(this, &MissionEntity::onFlagChanged), m_kind(kind) {}

private:
    std::string m_name;
    uint32_t m_kind;
};

OBJECT_FACTORY_BASE_NAME(MissionEntity, "class MissionEntity");

/**
 * A zone or path drawn while shown: a red line (yellow while selected) in the scene's list 9,
 * made at its first showing and taken out of the scene with the entity.
 */
class MissionEntityLine : public MissionEntity {
public:
    ~MissionEntityLine() override;
    void setScene(CSceneManager* scene) override;
    void onFlagChanged(unsigned bits, bool on) override;
    /// The line as drawn, or null before it is first shown.
    const CPolyLineRenderObject* line() const { return m_line; }

protected:
    using MissionEntity::MissionEntity;
    /// The line's segments as point pairs.
    virtual std::vector<Vector3> segments() const = 0;

private:
    CSceneManager* m_scene = nullptr;
    CPolyLineRenderObject* m_line = nullptr;  ///< owned through the scene
};

/** A path: its points in order. */
class MEPath : public MissionEntityLine {
public:
    MEPath() : MissionEntityLine(KIND_PATH) {}
    void load(const AttrHolder& node, std::string* warn) override;
    void save(const AttrHolder& node) const override;
    /// The point nearest to `to` (the first of equals); the zero vector for a path without points.
    Vector3 nearestPoint(const Vector3& to) const;

    std::vector<Vector3> points;

protected:
    /// Each leg on the ground (5 above what lies below the point), from point to point.
    std::vector<Vector3> segments() const override;
};

/** A zone: a circle around its centre. */
class MEZone : public MissionEntityLine {
public:
    MEZone() : MissionEntityLine(KIND_ZONE) {}
    void load(const AttrHolder& node, std::string* warn) override;
    void save(const AttrHolder& node) const override;

    Vector3 centre{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;

protected:
    /// A closed ring of twenty legs at the centre's height.
    std::vector<Vector3> segments() const override;
};

/** A stored camera flight, kept as the camera flyer writes it ("CamPathProps"). */
class MECamPath : public MissionEntity {
public:
    MECamPath() : MissionEntity(KIND_CAMERA_PATH) {}
    void load(const AttrHolder& node, std::string* warn) override;
    /// Without a flight of its own the entity takes the flyer's current one when it is given.
    void save(const AttrHolder& node) const override;
    /// Stops the flyer's flight and gives it this one, from the current view when asked.
    bool applyToCameraFlyer(CameraFlyer& flyer, bool fromCurrentView) const;

    mutable AttrHolder properties;  ///< null until loaded or saved
    CameraFlyer* flyer = nullptr;   ///< whose flight a save without properties stores; may be null
};

/**
 * The mission entities of the current map, in the order they were added (after a load: in the
 * order of their names). The level makes one, empty, when it is built and deletes it with itself;
 * the map load fills it from the map's ".mse" file.
 */
class MissionsEntityManager : public OCC::Singleton<MissionsEntityManager> {
public:
    MissionsEntityManager() = default;
    ~MissionsEntityManager() override = default;

    /// The first entity whose name is exactly `name`, or null.
    MissionEntity* getEntityByName(const std::string& name) const;
    int indexOf(const std::string& name) const;
    /// Appends every entity whose name contains `text`, in the manager's order; the list's new size.
    int getEntitiesByName(const std::string& text, std::vector<MissionEntity*>& list) const;
    /// Appends the entity; an unnamed one becomes "ME_" and the number of entities before it.
    void add(std::unique_ptr<MissionEntity> entity);
    /// Deletes the first entity of that name; false when there is none.
    bool remove(const std::string& name);
    void clear() { m_entities.clear(); }
    void setAllShown(bool on);
    /// Where the entities draw while shown, those there now and those added later.
    void setScene(CSceneManager* scene);
    size_t size() const { return m_entities.size(); }
    MissionEntity* entity(size_t index) const { return index < m_entities.size() ? m_entities[index].get() : nullptr; }

    /// One child object per entity, named by it (of several with one name only the first is kept).
    void saveTo(const AttrHolder& root) const;
    /**
     * Clears, then makes an entity of each child object's "Type" in the order of the children's
     * names. A child that is no object or names an unknown kind is left out with a "WARNING"
     * naming `fileName`, and so is a value that cannot be read (the entity keeps its start value).
     */
    void loadFrom(const AttrHolder& root, const std::string& fileName);

private:
    std::vector<std::unique_ptr<MissionEntity>> m_entities;
    CSceneManager* m_scene = nullptr;
};

/// Registers the three kinds in ObjectFactory<MissionEntity> (once; later calls do nothing).
void RegisterMissionEntityKinds();

/// The tree of the ".mse" file: the root object "MissionEntities" holding the manager's entities.
AttrHolder MakeMissionEntitiesTree(const MissionsEntityManager& manager);
/// Writes the manager's entities to `path` as an uncompressed attribute file; false when it was not written.
bool SaveMissionEntities(const MissionsEntityManager& manager, const std::string& path);
/**
 * Fills the manager from the ".mse" tree read for `fileName`. An empty tree (no file, or one
 * that cannot be read) leaves no entities with one "WARNING" naming the file.
 */
void LoadMissionEntities(MissionsEntityManager& manager, const AttrHolder& tree, const std::string& fileName);

class LevelEntitiesPart;
/// The level's mission-entities part over a MissionsEntityManager of its own.
std::unique_ptr<LevelEntitiesPart> MakeMissionEntitiesPart();

/// The current level's zone of exactly that name (its centre), for the units' script instructions; false without one.
bool FindLevelMissionZone(const std::string& name, Vector3& centre);
/// The current level's path of exactly that name (its points); false without one.
bool FindLevelMissionPath(const std::string& name, std::vector<Vector3>& points);
