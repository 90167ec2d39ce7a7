/** @file MissionEntities.h What the mission script functions ask of the map's mission entities: named zones and paths. */
#pragma once

#include <string>
#include <vector>

#include "core/maths/Vector.h"

/// A zone entity: a sphere around its centre.
struct MissionZone {
    std::string name;
    Vector3 centre{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
};

/// A path entity: its points in order.
struct MissionPath {
    std::string name;
    std::vector<Vector3> points;
};

/**
 * The map's mission entities (the zones, paths and camera paths map makers place in the editor
 * and the map's ".mse" file holds) as the script functions read them. The entity manager
 * installs one; with none installed every lookup finds nothing, so the zone and path functions
 * do nothing and count 0. Main thread only.
 *
 * Names given to zonesByName and pathsByName are parts of names: every entity whose name
 * contains the text counts (a zone argument "zone1" also finds "zone10"), in the manager's order.
 * pathByName wants the exact name.
 */
class MissionEntitiesFace {
public:
    virtual ~MissionEntitiesFace() = default;
    /// The installed entities, or null.
    static MissionEntitiesFace* get();
    /// Installs the entities (null: none again). The caller keeps ownership.
    static void install(MissionEntitiesFace* entities);

    virtual std::vector<MissionZone> zonesByName(const std::string& /*part*/) const { return {}; }
    virtual std::vector<MissionPath> pathsByName(const std::string& /*part*/) const { return {}; }
    /// The path of exactly that name; false when there is none.
    virtual bool pathByName(const std::string& /*name*/, MissionPath& /*out*/) const { return false; }
};
