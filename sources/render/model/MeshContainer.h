/** @file MeshContainer.h The registry of static and skinned meshes. */
#pragma once

#include "core/memory/ResourceMgr.h"
#include "core/memory/Singleton.h"

#include <string>

/**
 * Names, creates, registers and loads meshes; the mesh classes themselves register how they
 * are made (registerCreator with "mesh" or "skinmesh"). Unlike textures, a model that fails
 * to load is removed from the registry at once, so it is tried again on the next request.
 */
class MeshContainer : public ResourceMgr, public OCC::Singleton<MeshContainer> {
public:
    /// Makes an unloaded resource of one type for a name and scale.
    using Creator = ResourcePtr (*)(const std::string& name, float scale);

    MeshContainer() = default;
    ~MeshContainer() override;

    /// Keyed by the name with its last three characters replaced by "bin" (tank.obj → tank.bin).
    ResourcePtr getMesh(const std::string& fileName, float scale);
    /// Keyed by the name unchanged.
    ResourcePtr getSkinnedMesh(const std::string& fileName, float scale);
    ResourcePtr createResource(const std::string& type, const std::string& name, float scale);
    ResourcePtr makeResource(const std::string& type, const std::string& name, float scale);

    /// The key getMesh files a model name under; empty for a name shorter than three characters.
    static std::string meshKey(const std::string& fileName);
    static void registerCreator(const std::string& type, Creator creator);
};
