/** @file OFSRenderObjectTest.cpp Static-model render objects: one textured mesh at a node, and the parts of one object. */
#include <gtest/gtest.h>

#include "render/InstancingTestSupport.h"
#include "render/SceneTestSupport.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/effects/EffectManager.h"
#include "render/model/MeshContainer.h"
#include "render/objects/OFSRenderObject.h"

namespace {

// Members are built in this order and destroyed in reverse, so the scene goes first and the mesh
// container goes before the store that serves its mesh files.
struct StaticFixture : scenetest::SceneFixture {
    insttest::MeshMaker meshes;
    MeshContainer meshContainer;
    scenetest::TestScene scene;
    StaticFixture()
    {
        const std::string text = scenetest::effectText("float4x4 w : WORLD; float4 rows[120] : INSTANCEMATRIXARRAY; sampler2D t : MODELTEXTURE;");
        // One small effect text is served under all three names, so the single-mesh object, the
        // object of parts and the shadow pass each find a file.
        for (const char* name : {"OFSRenderObject", "OFSIRenderObject", "OFSI_ShadowMap"}) files.files[std::string("Data\\Shader\\") + name + ".fx"] = text;
        scene.setCamera(scenetest::downCamera());
    }
};

}  // namespace

TEST(OFSRenderObject, AMissingMeshIsReportedOnceAndNothingIsDrawn)
{
    StaticFixture f;
    rendtest::LogWatch log;
    Scene::OFSRenderObject object(&f.scene, "wreck.obj", true, 1.0f);
    for (int i = 0; i < 3; ++i) object.Render(object.getEffect());
    // The whole error list is compared, so the failed lookup may be logged once for construction
    // and three renders together, not once a frame.
    EXPECT_EQ(log.errors, (std::vector<std::string>{"OFSRenderObject::initMesh() - dont't find mesh wreck.obj"}));
    EXPECT_EQ(f.device.drawCalls(), 0);
    EXPECT_TRUE(object.castsShadow());
}

TEST(OFSRenderObject, AMeshWithoutATexturedMaterialIsNotDrawn)
{
    StaticFixture f;
    // The empty last argument leaves the material without a texture. The mesh is asserted below,
    // so zero draws cannot come from a failed load.
    f.meshes.files.files["crate.bin"] = MeshFile::write(MeshFile::makeBox({1, 1, 1}, "crate", ""));
    Scene::OFSRenderObject object(&f.scene, "crate.obj", false, 1.0f);
    ASSERT_TRUE(object.getMesh());
    object.Render(object.getEffect());
    EXPECT_EQ(f.device.drawCalls(), 0);
}

TEST(OFSIRenderObject, PartsOfOneObjectAreDrawnPerBatchAndBoundedByTheirPlaces)
{
    StaticFixture f;
    rend::InstanceBufferContainer buffers;
    rend::InstanceBufferDesc desc;
    desc.name = "track";
    for (int i = 0; i < 10; ++i) desc.meshes.push_back(f.meshes.quads("link.bin", 50));  // 100 triangles a part
    desc.batchSize = 10;
    const rend::InstanceBufferPtr buffer = rend::InstanceBuffer::acquire(desc);
    ASSERT_TRUE(buffer);
    Scene::OFSIRenderObject track(&f.scene, buffer, 10, true);

    // Every part at the origin: the inverted start box leaves a sphere so large it is never culled.
    EXPECT_NEAR(track.getBounds().getRadius(), 17320508.0f, 100.0f);
    // The parts stand at x = 1, 3, up to 19, a span of 18, which the limit of 40 leaves ample room
    // for. The bounds were already read once above, so they are marked dirty after the parts move.
    for (int p = 0; p < 10; ++p) track.setPart(p, Matrix4::translation({float(p) * 2.0f + 1.0f, 0, 0}));
    track.setBoundsDirty();
    EXPECT_LT(track.getBounds().getRadius(), 40.0f);
    EXPECT_TRUE(track.isInFrustum(f.scene.getCamera()));

    track.setVisibleCount(7);
    // Earlier device calls are dropped so that only this render counts. Ten parts fit one batch of
    // 10, hence one draw, and 7 visible parts of 100 triangles give 700 primitives.
    f.device.calls.clear();
    track.Render(track.getEffect());
    ASSERT_EQ(f.device.drawCalls(), 1);
    EXPECT_NE(f.device.calls.back().find("prims 700"), std::string::npos) << f.device.calls.back();
}
