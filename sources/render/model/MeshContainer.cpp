/** @file MeshContainer.cpp Mesh naming, creation and registration. */

#include "render/model/MeshContainer.h"

#include "core/diag/LogStream.h"

#include <map>

namespace {

// Finds meshes by key and makes missing ones: getMesh and getSkinnedMesh look in the registry
// first, then createResource has makeResource call the maker registered for the type, registers
// the result and loads it. The makers live in one table shared by the whole program, which has to
// be filled before the first request.
std::map<std::string, MeshContainer::Creator>& creators()
{
    // Mesh.cpp registers during static initialisation, whose order between files is not fixed; a
    // table built on first use is ready whenever that happens.
    static std::map<std::string, MeshContainer::Creator> c;
    return c;
}

}  // namespace

MeshContainer::~MeshContainer() { releaseAll(); }

void MeshContainer::registerCreator(const std::string& type, Creator creator) { creators()[type] = creator; }

std::string MeshContainer::meshKey(const std::string& fileName)
{
    if (fileName.size() < 3) return {};
    // Exactly three characters are cut, whatever the extension: "tank.mesh" gives "tank.mbin".
    return fileName.substr(0, fileName.size() - 3) + "bin";
}

ResourcePtr MeshContainer::getMesh(const std::string& fileName, float scale)
{
    if (fileName.empty()) return {};
    const std::string key = meshKey(fileName);
    if (key.empty()) {
        // Cutting three characters off a shorter name would run before its start.
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "MeshContainer::getMesh: \"" << fileName << "\" is too short for a model file name";
        OCC::LogStream::endl(log);
        return {};
    }
    // The scale is not part of the key, so it matters only when the mesh is first made.
    if (ResourcePtr r = getByName(key)) return r;
    return createResource("mesh", key, scale);
}

ResourcePtr MeshContainer::getSkinnedMesh(const std::string& fileName, float scale)
{
    if (fileName.empty()) return {};
    if (ResourcePtr r = getByName(fileName)) return r;
    return createResource("skinmesh", fileName, scale);
}

ResourcePtr MeshContainer::createResource(const std::string& type, const std::string& name, float scale)
{
    if (name.empty()) return {};
    ResourcePtr r = makeResource(type, name, scale);
    if (!r) return {};
    addResource(r, r->getName());
    r->load();
    // The loaded state decides, not the result of load; a mesh without materials passes.
    if (r->isLoaded()) return r;
    remove(r);
    return {};
}

ResourcePtr MeshContainer::makeResource(const std::string& type, const std::string& name, float scale)
{
    auto it = creators().find(type);
    if (it == creators().end() || !it->second) return {};
    return it->second(name, scale);
}
