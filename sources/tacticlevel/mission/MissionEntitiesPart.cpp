/** @file MissionEntitiesPart.cpp The level's mission entities as the mission script functions look them up. */
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/mission/MissionEntities.h"

namespace {

/** Owns the level's entity manager: made empty with the level, filled by the map load, deleted with the level. */
class ManagedMissionEntities : public LevelEntitiesPart {
public:
    // Every entity whose name matches goes through the cast, which gives null for the other kinds,
    // so a path that shares the text of a zone's name is passed over. The result holds values
    // rather than entities and keeps the order of the manager's answer.
    std::vector<MissionZone> zonesByName(const std::string& part) const override
    {
        std::vector<MissionZone> zones;
        for (MissionEntity* entity : containing(part))
            if (const auto* zone = dynamic_cast<const MEZone*>(entity)) zones.push_back({zone->getName(), zone->centre, zone->radius});
        return zones;
    }
    std::vector<MissionPath> pathsByName(const std::string& part) const override
    {
        std::vector<MissionPath> paths;
        for (MissionEntity* entity : containing(part))
            if (const auto* path = dynamic_cast<const MEPath*>(entity)) paths.push_back({path->getName(), path->points});
        return paths;
    }
    // A missing name and a name that belongs to another kind of entity both end as a null cast, so
    // one test covers the two. On failure `out` is left as the caller passed it.
    bool pathByName(const std::string& name, MissionPath& out) const override
    {
        const auto* path = dynamic_cast<const MEPath*>(m_manager.getEntityByName(name));
        if (!path) return false;
        out = {path->getName(), path->points};
        return true;
    }
    void load(const AttrHolder& tree, const std::string& fileName) override
    {
        m_manager.setScene(levelScene());
        LoadMissionEntities(m_manager, tree, fileName);
    }
    bool findZone(const std::string& name, Vector3& centre, float& radius) const override
    {
        const auto* zone = dynamic_cast<const MEZone*>(m_manager.getEntityByName(name));
        if (!zone) return false;
        centre = zone->centre;
        radius = zone->radius;
        return true;
    }
    AttrHolder findCameraPath(const std::string& name) const override
    {
        // An empty holder stands for "no such camera path", so callers test the holder itself.
        const auto* path = dynamic_cast<const MECamPath*>(m_manager.getEntityByName(name));
        return path ? path->properties : AttrHolder();
    }
    void setShown(bool shown) override
    {
        // The scene is looked up again on each call instead of being kept, and it is null while no
        // level exists. It has to be set before the entities are told to show or hide, since that
        // is where they draw.
        m_manager.setScene(levelScene());
        m_manager.setAllShown(shown);
    }
    AttrHolder makeTree() const override { return MakeMissionEntitiesTree(m_manager); }

private:
    /// The level's scene, where the entities draw while shown.
    static CSceneManager* levelScene()
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        return level ? level->getSceneManager() : nullptr;
    }
    // The pointers are borrowed from m_manager, which may delete the entities later; the callers
    // above copy what they need out of them before they return.
    std::vector<MissionEntity*> containing(const std::string& part) const
    {
        std::vector<MissionEntity*> found;
        m_manager.getEntitiesByName(part, found);
        return found;
    }

    MissionsEntityManager m_manager;
};

}  // namespace

std::unique_ptr<LevelEntitiesPart> MakeMissionEntitiesPart() { return std::make_unique<ManagedMissionEntities>(); }

namespace {

const LevelEntitiesPart* levelMissionEntities()
{
    CTacticLevel* level = CTacticLevel::getInstance();
    // Null stands for two cases, no level and a level whose entity part is not set, so the two
    // functions below need one check.
    return level ? level->getParts().entities.get() : nullptr;
}

}  // namespace

bool FindLevelMissionZone(const std::string& name, Vector3& centre)
{
    const LevelEntitiesPart* entities = levelMissionEntities();
    float radius = 0.0f;
    // The zone's radius is read and dropped, as this caller asks for the centre alone. Without a
    // hit the centre keeps its old value.
    return entities && entities->findZone(name, centre, radius);
}

bool FindLevelMissionPath(const std::string& name, std::vector<Vector3>& points)
{
    const LevelEntitiesPart* entities = levelMissionEntities();
    MissionPath path;
    if (!entities || !entities->pathByName(name, path)) return false;
    // The path is a local copy, so its points can be moved out. They replace the caller's points
    // as a whole and are not appended.
    points = std::move(path.points);
    return true;
}
