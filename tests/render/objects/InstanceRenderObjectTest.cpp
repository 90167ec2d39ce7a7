/** @file InstanceRenderObjectTest.cpp Instance groups, their budgets per draw, draw splitting, buffers and textures. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/gfx/Effect.h"
#include "render/InstancingTestSupport.h"
#include "render/SceneTestSupport.h"
#include "render/draw/DrawQueue.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/effects/EffectManager.h"
#include "render/objects/InstanceRenderObject.h"
#include "render/objects/OFSRenderObject.h"

using Scene::InstanceRenderObject;

namespace {

/** Notes, at every draw, the first instance row the effect's array holds and the triangles drawn. */
struct UploadRecorder : rendtest::RecordingDevice {
    // Has to point at the effect being rendered before a draw is made; while it is null, both
    // recorded values are -1.
    gfx::Effect* effect = nullptr;
    std::vector<std::pair<float, uint32_t>> draws;  ///< (x of the first uploaded row's translation, triangles)
    void drawIndexedPrimitive(uint32_t type, int32_t base, uint32_t minIndex, uint32_t vertices, uint32_t start,
                              uint32_t prims) override
    {
        // The base class records the call first, so its call list and counters stay complete for
        // the tests that read them.
        RecordingDevice::drawIndexedPrimitive(type, base, minIndex, vertices, start, prims);
        const std::vector<float>* rows = effect ? effect->values(effect->getParameterBySemantic("INSTANCEMATRIXARRAY")) : nullptr;
        // An instance's matrix is packed as three rows of four floats with the translation last in
        // each, so element 3 of the array is the x translation of its first matrix. Tests place
        // instance i at x = i, which makes this number tell which instance a draw began with. An
        // array with fewer than four floats gives -1.
        draws.emplace_back(rows && rows->size() > 3 ? (*rows)[3] : -1.0f, prims);
        const gfx::EffectHandle stream = effect ? effect->getParameterBySemantic("INSTANCEROWSTREAM") : 0;
        const std::vector<float>* from = stream ? effect->values(stream) : nullptr;
        streamSwitches.push_back(from && !from->empty() ? (*from)[0] : -1.0f);
    }
    std::vector<float> streamSwitches;  ///< the effect's INSTANCEROWSTREAM at every draw, -1 without one
};

// The destructor body makes the base fixture's device current again before the members go. They
// are then destroyed in reverse order, the scene first and the recorder last, so the scene is torn
// down with the recorder no longer current.
struct InstanceFixture : scenetest::SceneFixture {
    UploadRecorder recorder;
    insttest::MeshMaker meshes;
    rend::InstanceBufferContainer buffers;
    scenetest::TestScene* scene = nullptr;
    std::unique_ptr<scenetest::TestScene> owned;
    InstanceFixture()
    {
        rend::DrawDevice::setCurrent(&recorder);
        // At three rows a matrix, 153 rows hold 51 matrices. The budgets expected below for
        // figures with bones follow from this size.
        const std::string instanced = scenetest::effectText("float4 rows[153] : INSTANCEMATRIXARRAY; sampler2D t : MODELTEXTURE;");
        for (const char* name : {"OFSIRenderObject", "OFSI_ShadowMap", "Small"}) files.files[std::string("Data\\Shader\\") + name + ".fx"] = instanced;
        // Replaces the text the loop has just stored for this name with a shorter array: 30 rows,
        // or ten single-matrix instances.
        files.files["Data\\Shader\\Small.fx"] = scenetest::effectText("float4 rows[30] : INSTANCEMATRIXARRAY;");
        owned = std::make_unique<scenetest::TestScene>();
        scene = owned.get();
    }
    ~InstanceFixture() { rend::DrawDevice::setCurrent(&device); }
    rend::SemanticEffect* effect(const std::string& name) { return scene->getEffectManager()->getEffect(name); }
    // Points the recorder at the same effect the object is rendered with, since the recorder reads
    // the rows back from that effect. The list of draws starts empty on each call, but
    // streamSwitches and the device's call list are kept, so a test that checks those clears them
    // itself.
    void draw(InstanceRenderObject& object, const std::string& effectName)
    {
        rend::SemanticEffect* e = effect(effectName);
        recorder.effect = e->getEffect();
        recorder.draws.clear();
        object.Render(e);
    }
};

Matrix4 at(float x) { return Matrix4::translation({x, 0, 0}); }

}  // namespace

// Instance i stands at x = i, so the first value of each pair is the index of the instance the
// draw starts with. For 100 instances the draws start at 0, 40 and 80 and carry 40, 40 and 20
// copies of the mesh. The array would hold 51 matrices, so it is the budget of forty that splits
// here; 40 and 80 check that a full last draw is not followed by an empty one.
TEST(InstanceRenderObject, SingleMatrixInstancesAreDrawnFortyAtATime)
{
    InstanceFixture f;
    const MeshPtr box = f.meshes.box("crate.bin");
    const uint32_t faces = box->getD3DMesh()->GetNumFaces();
    InstanceRenderObject object(f.scene, true);
    struct Case { int instances; std::vector<std::pair<float, uint32_t>> draws; };
    const Case cases[] = {
        {1, {{0, faces}}},
        {40, {{0, 40 * faces}}},
        {80, {{0, 40 * faces}, {40, 40 * faces}}},
        {100, {{0, 40 * faces}, {40, 40 * faces}, {80, 20 * faces}}},
    };
    for (const Case& c : cases) {
        // Drops the instances of the case before but keeps their group, which is why a single
        // group is left after four rounds.
        object.prepareVisibility(nullptr);
        for (int i = 0; i < c.instances; ++i) ASSERT_TRUE(object.addInstance1(box, TexturePtr(), at(float(i))));
        f.draw(object, "OFSIRenderObject");
        EXPECT_EQ(f.recorder.draws, c.draws) << c.instances << " instances";
    }
    // One group and one buffer for the mesh, reused from frame to frame.
    EXPECT_EQ(object.getGroups().size(), 1u);
    EXPECT_EQ(object.getGroups()[0]->buffer->getBatches()[0].capacity, 40);
    // A null mesh is refused through the return value.
    EXPECT_FALSE(object.addInstance1(MeshPtr(), TexturePtr(), at(0)));
}

// An effect without the matrix array takes its rows from the instance stream: every instance of a mesh in one draw
// of one copy (with instancing; one draw per instance without), the stream holding each instance's packed rows.
TEST(InstanceRenderObject, AnEffectWithoutTheArrayDrawsAllInstancesOfAMeshFromTheInstanceStream)
{
    InstanceFixture f;
    f.files.files["Data\\Shader\\Streamed.fx"] = scenetest::effectText("sampler2D t : MODELTEXTURE;");
    const MeshPtr box = f.meshes.box("crate.bin");
    const MeshPtr other = f.meshes.box("barrel.bin");
    const uint32_t faces = box->getD3DMesh()->GetNumFaces();
    InstanceRenderObject object(f.scene, false, "Streamed", "OFSI_ShadowMap");
    // The draws are counted over both meshes: two with instancing whatever the number of
    // instances, and 2 * 3 = 6 when three instances of each are drawn one by one.
    struct Case {
        int instances;
        bool instancing;
        int draws;
    };
    // 41 is one past the array's budget of forty, and 5000 is far past it; neither may split a
    // draw here. The case of three comes last because the check of the stream's bytes below reads
    // what it left behind.
    for (const Case c : {Case{1, true, 2}, Case{41, true, 2}, Case{5000, true, 2}, Case{3, false, 6}}) {
        SCOPED_TRACE(std::to_string(c.instances) + (c.instancing ? " instanced" : " one by one"));
        rend::DrawQueue::instancingEnabled() = c.instancing;
        object.prepareVisibility(nullptr);
        for (int i = 0; i < c.instances; ++i) {
            ASSERT_TRUE(object.addInstance1(box, TexturePtr(), at(float(i))));
            // The two meshes are added in turn and with opposite signs, so the byte check can tell
            // rows sorted by mesh from rows kept in the order they were added.
            ASSERT_TRUE(object.addInstance1(other, TexturePtr(), at(float(-i))));
        }
        f.recorder.calls.clear();
        f.draw(object, "Streamed");
        EXPECT_EQ(f.recorder.drawCalls(), c.draws);
        for (const auto& [rows, prims] : f.recorder.draws) EXPECT_EQ(prims, faces) << "one copy a draw";
        // The recorded text carries the instance count of the draw. It must occur once per draw,
        // so with instancing off "indexed 1" is expected six times.
        const std::string instances = "freq 0 indexed " + std::to_string(c.instancing ? c.instances : 1);
        EXPECT_EQ(std::count(f.recorder.calls.begin(), f.recorder.calls.end(), instances), c.draws);
        EXPECT_NE(std::find(f.recorder.calls.begin(), f.recorder.calls.end(), "freq 1 instance 1"), f.recorder.calls.end());
        EXPECT_EQ(f.recorder.calls.back(), "freq 1 1") << "the streams step per vertex again";
    }
    // The switch is reached by reference and outlives the test, so it is put back on for the tests
    // that follow.
    rend::DrawQueue::instancingEnabled() = true;
    // The stream holds the rows of the first mesh's instances, then the second's, as packInstanceMatrix makes them.
    const rendtest::RecordingDevice::Buffer* stream = nullptr;
    // Two meshes with three instances of 48 bytes need 288 bytes; smaller or static buffers are
    // passed over. The loop does not stop at a match, so the last fitting buffer is the one
    // compared.
    for (const auto& b : f.recorder.buffers)
        if (b && b->dynamic && b->bytes.size() >= 2 * 3 * 48) stream = b.get();
    ASSERT_NE(stream, nullptr);
    float expected[12];
    for (int i = 0; i < 3; ++i) {
        // A packed instance is twelve floats, or 48 bytes. The boxes fill bytes 0 to 143 and the
        // barrels follow, so barrel 1 is looked for at 48 * (3 + 1) = 192.
        Scene::packInstanceMatrix(at(float(i)), expected);
        EXPECT_EQ(std::memcmp(stream->bytes.data() + 48 * i, expected, 48), 0) << "box " << i;
        Scene::packInstanceMatrix(at(float(-i)), expected);
        EXPECT_EQ(std::memcmp(stream->bytes.data() + 48 * (3 + i), expected, 48), 0) << "barrel " << i;
    }
}

// The game's instanced static-mesh effect serves the misc objects (rows with the instance stream) and the parts of
// one object (a tank's, the debris': rows in the array): each draw sets the effect's switch to where its rows are.
TEST(InstanceRenderObject, AnEffectWithTheArrayAndTheStreamSwitchServesInstancesAndThePartsOfOneObject)
{
    // One effect offers both sources of rows, and the kind of instance decides: single-matrix
    // instances go through the stream, while a figure with bones and an object made of parts use
    // the array. The recorded switch is 1 for the stream and 0 for the array.
    InstanceFixture f;
    f.files.files["Data\\Shader\\Both.fx"] =
        scenetest::effectText("float4 rows[153] : INSTANCEMATRIXARRAY; float s : INSTANCEROWSTREAM; sampler2D t : MODELTEXTURE;");
    const MeshPtr box = f.meshes.box("crate.bin");
    const MeshPtr soldier(f.meshes.soldier("soldier.skin"));
    std::vector<Matrix4> bones(8, Matrix4::identity());
    InstanceRenderObject object(f.scene, false, "Both", "OFSI_ShadowMap");
    object.prepareVisibility(nullptr);
    for (int i = 0; i < 45; ++i) ASSERT_TRUE(object.addInstance1(box, TexturePtr(), at(float(i))));
    ASSERT_TRUE(object.addInstance2(soldier, TexturePtr(), at(7.0f), bones.data(), 8, 0));
    f.recorder.streamSwitches.clear();
    f.draw(object, "Both");
    // The 45 boxes in one draw from the stream, past the forty the array would take; the figure from the array.
    ASSERT_EQ(f.recorder.draws.size(), 2u);
    EXPECT_EQ(f.recorder.streamSwitches, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(f.recorder.draws[1].first, 7.0f) << "the figure's world matrix is the array's first";

    rend::InstanceBufferDesc desc;
    desc.name = "wreck_parts";
    // The parts are half the size of the crate but still boxes, so the triangle count expected
    // below can be taken from the crate's mesh.
    for (int p = 0; p < 3; ++p) desc.meshes.push_back(f.meshes.box("wreck_part.bin", 0.5f));
    desc.batchSize = 20;
    desc.instanceCount = 3;
    const rend::InstanceBufferPtr buffer = rend::InstanceBuffer::acquire(desc);
    ASSERT_TRUE(buffer);
    Scene::OFSIRenderObject wreck(f.scene, buffer, 3, true);
    // The parts stand at x = 3, 4 and 5. The first row must therefore give 3, which cannot be
    // mistaken for the figure's 7 left in the array by the draw before.
    for (int p = 0; p < 3; ++p) wreck.setPart(p, at(float(p) + 3.0f));
    rend::SemanticEffect* both = f.effect("Both");
    // The helper takes only an InstanceRenderObject, so its steps are repeated by hand for the
    // wreck.
    f.recorder.effect = both->getEffect();
    f.recorder.draws.clear();
    f.recorder.streamSwitches.clear();
    wreck.Render(both);
    ASSERT_EQ(f.recorder.draws.size(), 1u) << "every part in one draw";
    EXPECT_EQ(f.recorder.draws[0], (std::pair<float, uint32_t>{3.0f, 3 * box->getD3DMesh()->GetNumFaces()}));
    EXPECT_EQ(f.recorder.streamSwitches, (std::vector<float>{0.0f}));
}

// The size of the effect's array limits a draw as well as the budget of forty, and the smaller one
// holds. With 30 / 3 = 10 instances a draw, 25 instances split into 10, 10 and 5, starting at x =
// 0, 10 and 20.
TEST(InstanceRenderObject, ADrawNeverTakesMoreInstancesThanTheEffectArrayHolds)
{
    InstanceFixture f;
    const MeshPtr box = f.meshes.box("crate.bin");
    const uint32_t faces = box->getD3DMesh()->GetNumFaces();
    InstanceRenderObject object(f.scene, false, "Small", "OFSI_ShadowMap");
    for (int i = 0; i < 25; ++i) object.addInstance1(box, TexturePtr(), at(float(i)));
    f.draw(object, "Small");  // 30 rows: ten instances a draw
    EXPECT_EQ(f.recorder.draws, (std::vector<std::pair<float, uint32_t>>{{0, 10 * faces}, {10, 10 * faces}, {20, 5 * faces}}));
}

// An instance takes three rows for its world matrix and three for each bone, and the 153 rows are
// divided by that, rounding down. One bone gives 153 / 6 = 25, eight give 153 / 27 = 5 and 36 give
// 153 / 111 = 1. A count of 37 would still fit with 114 rows, so its refusal is a limit on bones
// and not on the array.
TEST(InstanceRenderObject, MultiMatrixBudgetsFollowTheBoneCount)
{
    InstanceFixture f;
    const SkinnedMeshPtr soldier = f.meshes.soldier("soldier.skin");
    const MeshPtr mesh(soldier);
    // Holds exactly the largest accepted count, so a count of 37 has to be refused before the
    // matrices are read.
    std::vector<Matrix4> bones(36, Matrix4::identity());
    InstanceRenderObject object(f.scene, true);

    struct Case { int32_t bones; bool accepted; int32_t perDraw; };
    for (const Case c : {Case{0, false, 0}, Case{37, false, 0}, Case{1, true, 25}, Case{8, true, 5}, Case{36, true, 1}}) {
        InstanceRenderObject fresh(f.scene, true);
        // The buffer's name is the mesh's and does not tell the bone count, so the container is
        // emptied to start each case without the buffer of the one before.
        f.buffers.releaseAll();
        EXPECT_EQ(fresh.addInstance2(mesh, TexturePtr(), at(0), bones.data(), c.bones, 0), c.accepted) << c.bones;
        if (!c.accepted) {
            // A refused instance must leave no empty group behind.
            EXPECT_TRUE(fresh.getGroups().empty());
            continue;
        }
        ASSERT_EQ(fresh.getGroups().size(), 1u);
        const Scene::InstanceGroup& g = *fresh.getGroups()[0];
        EXPECT_EQ(g.rowsPerInstance, 3 * (c.bones + 1));
        ASSERT_TRUE(g.buffer) << c.bones;
        EXPECT_EQ(g.buffer->getBatches()[0].capacity, c.perDraw);
        EXPECT_EQ(g.buffer->getDesc().matricesPerInstance, c.bones + 1);
    }
    EXPECT_FALSE(object.addInstance2(mesh, TexturePtr(), at(0), nullptr, 8, 0));
}

// Each key gets its own group, in the order of adding. The buffers are shared more widely: key 0
// uses the mesh's plain name, while 7 and 9 both use the name with two underscores and so the same
// buffer.
TEST(InstanceRenderObject, KeysMakeGroupsOfTheirOwnAndTheLastTextureWins)
{
    InstanceFixture f;
    const SkinnedMeshPtr soldier = f.meshes.soldier("soldier.skin");
    const MeshPtr mesh(soldier);
    std::vector<Matrix4> bones(8, Matrix4::identity());
    InstanceRenderObject object(f.scene, true);
    object.addInstance2(mesh, TexturePtr(), at(0), bones.data(), 8, 0);
    object.addInstance2(mesh, TexturePtr(), at(1), bones.data(), 8, 7);
    object.addInstance2(mesh, TexturePtr(), at(2), bones.data(), 8, 9);
    ASSERT_EQ(object.getGroups().size(), 3u);
    EXPECT_EQ(object.getGroups()[0]->buffer->getName(), "soldier.skin");
    EXPECT_EQ(object.getGroups()[1]->buffer->getName(), "soldier.skin__");
    EXPECT_EQ(object.getGroups()[1]->buffer.get(), object.getGroups()[2]->buffer.get());

    const MeshPtr box = f.meshes.box("crate.bin");
    TexturePtr red(new CTexture("red.tga", 1, 1, 1, gfx::D3DFMT_A8R8G8B8, 0, gfx::D3DPOOL_MANAGED)),
        green(new CTexture("green.tga", 1, 1, 1, gfx::D3DFMT_A8R8G8B8, 0, gfx::D3DPOOL_MANAGED));
    object.addInstance1(box, red, at(0));
    object.addInstance1(box, green, at(1));
    // The box's group was made last, so it is at the back. Its buffer carries the texture of the
    // latest instance added, here green.
    EXPECT_EQ(object.getGroups().back()->buffer->getTexture().get(), green.get());
}

// The effect passed to Render selects the list: the shadow effect draws the shadow instances and
// leaves the three colour instances alone. The lone shadow instance stands at x = 5, away from the
// colour ones at 0 to 2, so the recorded row shows which list was drawn.
TEST(InstanceRenderObject, ColourAndShadowInstancesAreDrawnByTheirOwnPass)
{
    InstanceFixture f;
    const MeshPtr box = f.meshes.box("crate.bin");
    InstanceRenderObject object(f.scene, true);
    for (int i = 0; i < 3; ++i) object.addInstance1(box, TexturePtr(), at(float(i)));
    object.addShadowInstance1(box, TexturePtr(), at(5));
    EXPECT_EQ(object.countInstances(false), 3);
    EXPECT_EQ(object.countInstances(true), 1);
    f.draw(object, "OFSI_ShadowMap");
    ASSERT_EQ(f.recorder.draws.size(), 1u);
    EXPECT_EQ(f.recorder.draws[0].first, 5.0f);
    // Empties both lists, and an object without instances must then make no draw call at all.
    object.prepareVisibility(nullptr);
    EXPECT_EQ(object.countInstances(false) + object.countInstances(true), 0);
    f.draw(object, "OFSIRenderObject");
    EXPECT_TRUE(f.recorder.draws.empty());
}

TEST(InstanceRenderObject, TheSceneKeepsOneInstanceObjectPerEffectInListSix)
{
    InstanceFixture f;
    // The maker is static and would carry over between tests, so it is cleared here and again at
    // the end.
    CSceneManager::setInstanceObjectMaker(nullptr);
    InstanceRenderObject* a = InstanceRenderObject::forScene(f.scene, "OFSIRenderObject", "OFSI_ShadowMap");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(InstanceRenderObject::forScene(f.scene, "OFSIRenderObject", "OFSI_ShadowMap"), a);
    // A different colour effect is enough for a second object, even with the same shadow effect.
    // The repeated request above adds nothing, which leaves two objects in the list.
    EXPECT_NE(InstanceRenderObject::forScene(f.scene, "Small", "OFSI_ShadowMap"), a);
    EXPECT_TRUE(a->castsShadow());
    EXPECT_EQ(f.scene->getRenderList(CSceneManager::kInstanceObjectList).size(), 2u);
    EXPECT_EQ(a->getShadowEffect(), f.effect("OFSI_ShadowMap"));
    CSceneManager::setInstanceObjectMaker(nullptr);
}
