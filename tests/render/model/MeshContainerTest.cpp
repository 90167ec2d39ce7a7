/** @file MeshContainerTest.cpp Mesh keys, sharing, failed loads and the two mesh kinds. */

#include "render/model/Mesh.h"
#include "render/model/MeshContainer.h"
#include "render/model/SkinnedMesh.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

/** A mesh stand-in that loads unless its name is in the failing set. */
struct FakeMesh : Resource {
    static inline std::set<std::string> failing;
    static inline int loads = 0;
    float scale;
    FakeMesh(const std::string& name, float s) : Resource(name), scale(s) {}
    bool load() override
    {
        ++loads;
        if (failing.count(getName())) return false;
        m_loaded = true;
        return true;
    }
};

ResourcePtr makeFake(const std::string& name, float scale) { return ResourcePtr(new FakeMesh(name, scale)); }

struct Registered {
    Registered()
    {
        MeshContainer::registerCreator("mesh", makeFake);
        MeshContainer::registerCreator("skinmesh", makeFake);
        FakeMesh::failing.clear();
        FakeMesh::loads = 0;
    }
    // The creators are the process's own: the tests after these in the same process load real meshes.
    ~Registered()
    {
        registerMeshResources();
        registerSkinnedMeshResources();
    }
};

}  // namespace

TEST(MeshContainer, StaticMeshesAreKeyedByTheNameWithBinForItsLastThreeCharacters)
{
    Registered reg;
    MeshContainer meshes;
    const struct { const char* name; const char* key; } cases[] = {
        {"tank.obj", "tank.bin"}, {"house.om", "housebin"}, {"abc", "bin"}, {"models\\Gun.OBJ", "models\\Gun.bin"}};
    for (const auto& c : cases) EXPECT_EQ(MeshContainer::meshKey(c.name), c.key) << c.name;

    ResourcePtr a = meshes.getMesh("tank.obj", 1.0f);
    ResourcePtr b = meshes.getMesh("TANK.OBJ", 2.0f);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->getName(), "tank.bin");
    EXPECT_EQ(FakeMesh::loads, 1);
    ResourcePtr skinned = meshes.getSkinnedMesh("tank.obj", 1.0f);
    ASSERT_TRUE(skinned);
    EXPECT_NE(skinned.get(), a.get());  // separate resources
    EXPECT_EQ(skinned->getName(), "tank.obj");
    EXPECT_EQ(meshes.getCount(), 2u);
}

TEST(MeshContainer, FailedAndEmptyNamesLeaveNothingRegistered)
{
    Registered reg;
    MeshContainer meshes;
    FakeMesh::failing = {"broken.bin"};
    EXPECT_FALSE(meshes.getMesh("broken.obj", 1.0f));
    EXPECT_EQ(meshes.getCount(), 0u);
    EXPECT_FALSE(meshes.getMesh("broken.obj", 1.0f));
    EXPECT_EQ(FakeMesh::loads, 2);  // tried again on the next request
    EXPECT_FALSE(meshes.getMesh("", 1.0f));
    EXPECT_FALSE(meshes.getSkinnedMesh("", 1.0f));
    EXPECT_FALSE(meshes.createResource("mesh", "", 1.0f));
    EXPECT_FALSE(meshes.makeResource("unknown", "x.obj", 1.0f));
    LogCapture log;
    EXPECT_FALSE(meshes.getMesh("ab", 1.0f));  // too short to lose three characters
    EXPECT_EQ(log.count("ERROR"), 1u);
    EXPECT_EQ(meshes.getCount(), 0u);
}
