/** @file MissionEntitiesFuzz.cpp Arbitrary bytes as a map's mission entities file: loaded, looked up by name, shown, written and read again. */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/attr/AttrXml.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/mission/MissionEntities.h"

// The input is parsed once into a tree, and two readers take that same tree: a manager, whose
// entities are looked up, toggled and written back, and a level part, which is queried by the
// names the manager found. Lookup results are dropped, so the run fails only on a crash or a
// changed entity count.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static because the capture-less lambda below can only name variables of static storage.
    static std::string bytes;
    bytes.assign(reinterpret_cast<const char*>(data), size);
    // The requested name is ignored, so whichever file is asked for holds the input.
    Attr::setResourceReader([](const std::string&, std::string& out) {
        out = bytes;
        return true;
    });
    const std::string name = "res://fuzz.mse";
    const AttrHolder tree = Attr::loadFromFile(name, "");
    MissionsEntityManager manager;
    LoadMissionEntities(manager, tree, name);
    std::vector<MissionEntity*> all;
    manager.getEntitiesByName("", all);
    for (MissionEntity* entity : all) {
        (void)manager.getEntityByName(entity->getName());
        if (const auto* path = dynamic_cast<const MEPath*>(entity)) (void)path->nearestPoint(Vector3(1.0f, 2.0f, 3.0f));
    }
    manager.setAllShown(true);
    manager.setAllShown(false);
    // What is written reads back as the same entities.
    MissionsEntityManager again;
    again.loadFrom(MakeMissionEntitiesTree(manager), name);
    // Only counts are compared: three entities loaded and two read back would trap.
    if (again.size() != manager.size()) __builtin_trap();

    const std::unique_ptr<LevelEntitiesPart> part = MakeMissionEntitiesPart();
    part->load(tree, name);
    (void)part->zonesByName("zone");
    (void)part->pathsByName("path");
    MissionPath path;
    Vector3 centre;
    float radius = 0;
    for (MissionEntity* entity : all) {
        (void)part->pathByName(entity->getName(), path);
        (void)part->findZone(entity->getName(), centre, radius);
        (void)part->findCameraPath(entity->getName());
    }
    Attr::setResourceReader(nullptr);
    return 0;
}
