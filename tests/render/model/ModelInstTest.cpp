/** @file ModelInstTest.cpp Model instances: lookup and stand-ins, group states and palettes, bones, buckets, collect order. */

#include "GeometryTestFiles.h"

#include "render/RenderTestSupport.h"
#include "render/camera/Camera.h"
#include "render/model/MeshContainer.h"
#include "render/model/Model.h"
#include "render/model/ModelFile.h"
#include "render/model/ModelInst.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Switch values (RIGID, SKINED, not_used) and (true, not_used) at positions 0, 1, 2 and 0, 1.
const char* kSkinEffect = R"(FxHeader { Params { mWorld, tAlbedo }
Techs { ANIMATION_TYPE RIGID, SKINED, not_used { } SATURATION_FACTOR true, not_used { } compile Skin (ANIMATION_TYPE, SATURATION_FACTOR); } }
float4x4 mWorld;
sampler2D tAlbedo;
vertex { layout(location = ATTR_POSITION) in vec3 inPos; void vsMain() { gl_Position = mWorld * vec4(inPos, 1.0); } }
fragment { void psMain() { tv_FragColor = texture(tAlbedo, vec2(0.0)); } }
technique Opaque { pass P0 { VertexShader = vsMain; PixelShader = psMain; } }
)";

/** A renderer over the recording device, the model registry and model files served from memory. */
struct InstFixture {
    rendtest::RenderFixture render;
    GeometryTestFiles files;
    MeshContainer meshes;
    InstFixture()
    {
        render.files.files["Skin.ofx"] = kSkinEffect;
        Scene::ModelInst::resetBuckets();
    }
    ~InstFixture() { Scene::ModelInst::resetBuckets(); }
    void add(const std::string& name, const ModelFile::Data& d) { files.files[name] = ModelFile::write(d); }
};

/// A two-triangle quad of the format, with its bones.
ModelFile::Group instQuad(const std::string& name, const ModelFile::Format& format, int16_t material, int bones = 0)
{
    ModelFile::Group g;
    g.name = name;
    g.material = material;
    g.format = format;
    const uint32_t floats = format.vertexSize() / 4;
    for (uint32_t v = 0; v < 4; ++v) {
        std::vector<float> values(floats, 0.0f);
        values[0] = float(v & 1);
        values[2] = float(v >> 1);
        g.vertices.resize(g.vertices.size() + floats * 4);
        std::memcpy(g.vertices.data() + g.vertices.size() - floats * 4, values.data(), floats * 4);
    }
    g.addTriangle(0, 1, 2);
    g.addTriangle(1, 3, 2);
    for (int b = 0; b < bones; ++b) g.bones.push_back({name + std::to_string(b), {float(b), 0, 0}, Quaternion::IDENTITY});
    return g;
}

/// Groups of the given formats and bone counts, each with its own material of the mode.
ModelFile::Data instModel(const std::vector<std::pair<ModelFile::Format, int>>& groups, int32_t mode = 0)
{
    ModelFile::Data d;
    for (size_t i = 0; i < groups.size(); ++i) {
        d.groups.push_back(instQuad("g" + std::to_string(i), groups[i].first, int16_t(i), groups[i].second));
        d.materials.push_back({"m" + std::to_string(i), "Skin", mode, {}, {}});
    }
    d.fitBox();
    return d;
}

ModelFile::Format fourFloatPosition()
{
    ModelFile::Format f = ModelFile::staticFormat();
    f.elements[0].type = ModelFile::kFloat4;
    return f;
}

/// The switch position a state's permutation gives the switch.
int switchPosition(const rend::TechniqueRef& state, int param)
{
    rend::Effect* e = state.material ? state.material->effect : nullptr;
    if (!e) return -100;
    const std::vector<int> positions = e->decode(state.technique >= 0 ? e->record(state.technique).index : ~state.technique);
    const int at = e->techsPosition(param);
    return at >= 0 ? positions[size_t(at)] : -200;
}

/// A list as the visibility index would give it, in this order.
Scene::VisibleList& listOf(const std::vector<Scene::Visible*>& objects)
{
    static Scene::VisibleList list;
    list.count = 0;
    for (Scene::Visible* v : objects) list.append(v);
    return list;
}

}  // namespace

TEST(ModelInst, LooksModelsUpUnderTheirBinaryNameAndSharesThem)
{
    InstFixture f;
    f.add("tank.om", instModel({{ModelFile::staticFormat(), 0}}));
    // Any other name reads a stream model; one of two groups stands registered under the binary name.
    f.add("two.om", instModel({{ModelFile::staticFormat(), 0}, {ModelFile::staticFormat(), 0}}));
    Scene::ModelPtr two(new Scene::Model("two.om"));
    ASSERT_TRUE(two->load());
    f.meshes.addResource(ResourcePtr(two), "tank.bin");
    const struct { const char* name; const char* key; int groups; } cases[] = {
        {"tank.obj", "tank.bin", 2}, {"TANK.OBJ", "TANK.bin", 2}, {"tank.om", "tank.om", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene::ModelPtr m = Scene::ModelInst::getModel(c.name);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->getGroupCount(), c.groups);
        EXPECT_EQ(f.meshes.getByName(c.key).get(), m.get());  // registered, and shared by the next lookup
        EXPECT_EQ(Scene::ModelInst::getModel(c.name).get(), m.get());
    }
}

TEST(ModelInst, AFailedModelFallsBackToTheFirstRegisteredModelWithAWarning)
{
    InstFixture f;
    f.add("b.om", instModel({{ModelFile::staticFormat(), 0}}));
    f.add("a.om", instModel({{ModelFile::staticFormat(), 0}, {ModelFile::staticFormat(), 0}}));
    ASSERT_TRUE(Scene::ModelInst::getModel("b.om"));
    ASSERT_TRUE(Scene::ModelInst::getModel("a.om"));
    LogCapture log;
    Scene::ModelPtr stand = Scene::ModelInst::getModel("missing.om");
    ASSERT_TRUE(stand);
    EXPECT_EQ(stand->getName(), "a.om");  // first in name order, not in loading order
    EXPECT_EQ(log.count("ERROR"), 1u);    // the file that was not there
    EXPECT_EQ(log.count("WARNING"), 1u);
    EXPECT_TRUE(log.contains("\"missing.om\" is drawn as \"a.om\""));
    EXPECT_EQ(f.meshes.getByName("missing.om").get(), stand.get());
}

TEST(ModelInst, WithoutAnyModelTheInstanceStaysEmptyAndDrawsNothing)
{
    const struct { const char* what; bool otherResource; } cases[] = {{"empty registry", false}, {"first resource no model", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstFixture f;
        struct Plain : Resource {
            Plain() : Resource("0plain") {}
            bool load() override { return m_loaded = true; }
        };
        if (c.otherResource) f.meshes.addResource(ResourcePtr(new Plain), "0plain");
        LogCapture log;
        Scene::ModelInst inst;
        EXPECT_TRUE(inst.setModel("stream_missing.obj"));  // a stream model: its reader says nothing itself
        EXPECT_EQ(log.count("ERROR"), 1u);
        EXPECT_FALSE(inst.getModelPtr());
        EXPECT_EQ(inst.getBoneCount(), 0);
        EXPECT_EQ(inst.getBoneRecords(), nullptr);
        EXPECT_EQ(inst.getGroupStateCount(), 0);
        inst.updateWorldTransform();
        Scene::ModelInst::fillBuckets({0, 0, 0}, listOf({&inst}));
        int n = -1;
        Scene::ModelInst::bucketItems(7, n);
        EXPECT_EQ(n, 0);
    }
}

TEST(ModelInst, GroupStatesChooseTheAnimationTypeAndBindTheirPalettes)
{
    InstFixture f;
    // 40 bones: a skinned group of 25, a four-float group of 15, and a rigid group.
    f.add("skin.om", instModel({{ModelFile::skinnedFormat(), 25}, {fourFloatPosition(), 15}, {ModelFile::staticFormat(), 0}}));
    Scene::ModelInst inst;
    ASSERT_TRUE(inst.setModel("skin.om"));
    ASSERT_EQ(inst.getBoneCount(), 40);
    ASSERT_EQ(inst.getGroupStateCount(), 3);
    const float* bones = &inst.getBoneMatrices()[0].m[0][0];
    const struct { int16_t type; int position; const float* data; int count; } expected[] = {
        {1, 1, bones, 25}, {0, 0, bones + 25 * 16, 15}, {-1, 2, inst.getLocalWorldMatrix(), 1}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const rend::TechniqueRef& s = inst.getGroupState(i);
        EXPECT_EQ(inst.getModelPtr()->getGroup(i).animationType, expected[i].type);
        EXPECT_EQ(switchPosition(s, 13), expected[i].position);
        EXPECT_EQ(switchPosition(s, 20), 1);  // SATURATION_FACTOR: no value chosen
        EXPECT_EQ(s.objectParams[0].data, expected[i].data);
        EXPECT_EQ(s.objectParams[0].count, expected[i].count);
    }
    for (int b = 0; b < 40; ++b) {
        EXPECT_TRUE(inst.getBoneRecords()[b].dirty);
        EXPECT_EQ(inst.getBoneRecords()[b].orientation, Quaternion::IDENTITY);
    }
    EXPECT_EQ(inst.kind, 0);
}

TEST(ModelInst, TransformsRebuildOnlyDirtyBonesAndTheBoundingSphere)
{
    InstFixture f;
    f.add("skin.om", instModel({{ModelFile::skinnedFormat(), 2}}));
    Scene::ModelInst inst;
    inst.setModel("skin.om");
    inst.setLocalPosition({10, 0, 0});
    inst.setLocalOrientation({0, std::sqrt(0.5f), 0, std::sqrt(0.5f)});  // a quarter turn about y
    inst.updateWorldTransform();
    EXPECT_FALSE(inst.isWorldDirty());
    // Bone records start at the origin: each matrix is the bone's inverse bind matrix alone.
    const Matrix4 bind1 = inst.getModelPtr()->getInverseBindMatrices()[1];
    expectMatrixNear(inst.getBoneMatrices()[1], bind1);

    Scene::BoneRecord* bones = inst.getBoneRecords();
    bones[0].position = {0, 5, 0};
    bones[0].dirty = true;
    bones[1].position = {7, 7, 7};  // changed without saying so
    inst.updateWorldTransform();
    EXPECT_NEAR(inst.getBoneMatrices()[0].m[1][3], 5.0f, 1e-5f);
    expectMatrixNear(inst.getBoneMatrices()[1], bind1);
    EXPECT_FALSE(bones[0].dirty);

    // The box (0..1, 0, 0..1) has its middle at (0.5, 0, 0.5); a quarter turn takes it to (0.5, 0, -0.5).
    EXPECT_NEAR(inst.centre.x, 10.5f, 1e-5f);
    EXPECT_NEAR(inst.centre.z, -0.5f, 1e-5f);
    EXPECT_NEAR(inst.radius, std::sqrt(0.5f), 1e-5f);
}

TEST(ModelInst, GroupsGoToTheirMaterialsBucketOrToTheOverride)
{
    InstFixture f;
    f.add("plain.om", instModel({{ModelFile::staticFormat(), 0}, {ModelFile::staticFormat(), 0}}));
    f.add("glass.om", instModel({{ModelFile::staticFormat(), 0}}, 1));
    Scene::ModelInst plain, glass, overridden;
    plain.setModel("plain.om");
    glass.setModel("glass.om");
    overridden.setModel("glass.om");
    overridden.bucketOverride = 11;
    plain.setLocalPosition({1, 2, 3});
    Scene::ModelInst::fillBuckets({0, 0, 0}, listOf({&plain, &glass, &overridden}));
    const struct { int bucket; std::vector<rend::TechniqueRef*> states; } expected[] = {
        {7, {&plain.getGroupState(0), &plain.getGroupState(1)}},
        {12, {&glass.getGroupState(0)}},
        {11, {&overridden.getGroupState(0)}},
        {2, {}}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.bucket);
        int n = 0;
        const Scene::ModelInstItem* items = Scene::ModelInst::bucketItems(e.bucket, n);
        ASSERT_EQ(n, int(e.states.size()));
        for (int i = 0; i < n; ++i) EXPECT_EQ(items[i].state, e.states[size_t(i)]);
    }
    int n = 0;
    const Scene::ModelInstItem* items = Scene::ModelInst::bucketItems(7, n);
    EXPECT_EQ(items[1].geometry, &plain.getModelPtr()->getGroup(1).geometry);
    EXPECT_EQ(items[0].position, Vector3(1, 2, 3));
}

TEST(ModelInst, ABucketPastItsCapacityDropsTheRestWithOneWarning)
{
    InstFixture f;
    ModelFile::Data d;
    for (int i = 0; i < 15; ++i) d.groups.push_back(instQuad("g" + std::to_string(i), ModelFile::staticFormat(), 0));
    d.materials.push_back({"m", "Skin", 0, {}, {}});
    d.fitBox();
    f.add("many.om", d);
    std::vector<std::unique_ptr<Scene::ModelInst>> insts(200);  // 3,000 groups for bucket 7
    std::vector<Scene::Visible*> order;
    for (auto& i : insts) {
        i = std::make_unique<Scene::ModelInst>();
        i->setModel("many.om");
        order.push_back(i.get());
    }
    LogCapture log;
    for (int pass = 0; pass < 2; ++pass) {
        Scene::ModelInst::fillBuckets({0, 0, 0}, listOf(order));
        int n = 0;
        const Scene::ModelInstItem* items = Scene::ModelInst::bucketItems(7, n);
        ASSERT_EQ(n, 2048);
        EXPECT_EQ(items[0].state, &insts[0]->getGroupState(0));
        // 2048 = 136 × 15 + 8: the walk order decides who is drawn.
        EXPECT_EQ(items[2047].state, &insts[136]->getGroupState(7));
    }
    EXPECT_EQ(log.count("WARNING"), 1u);
    EXPECT_EQ(Scene::ModelInst::bucketCapacity(1), 128);
    EXPECT_EQ(Scene::ModelInst::bucketCapacity(4), 0);
}

TEST(ModelInst, CollectAppendsInBucketOrderOrSortedByDistance)
{
    InstFixture f;
    f.add("one.om", instModel({{ModelFile::staticFormat(), 0}}));
    Scene::ModelInst a, b, c;
    for (auto* i : {&a, &b, &c}) i->setModel("one.om");
    a.setLocalPosition({2, 0, 0});  // squared distances 4, 1 and 9
    b.setLocalPosition({0, 1, 0});
    c.setLocalPosition({0, 0, -3});
    const struct { int mode; std::vector<Scene::ModelInst*> order; } cases[] = {
        {0, {&a, &b, &c}}, {1, {&c, &a, &b}}, {2, {&b, &a, &c}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.mode);
        Scene::ModelInst::fillBuckets({0, 0, 0}, listOf({&a, &b, &c}));
        Scene::ModelInst::collect(7, k.mode);
        rend::DrawQueue& q = rend::DrawQueue::instance();
        ASSERT_EQ(q.count(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(q.item(i).ref, &k.order[size_t(i)]->getGroupState(0));
        f.render.device.calls.clear();
        q.flush(rend::kOpaque, false);
        EXPECT_EQ(f.render.device.drawCalls(), 3);
    }
}

TEST(ModelInst, AnInstanceLetGoEmptiesTheBucketsThatPointAtIt)
{
    InstFixture f;
    f.add("one.om", instModel({{ModelFile::staticFormat(), 0}}));
    auto inst = std::make_unique<Scene::ModelInst>();
    inst->setModel("one.om");
    inst->extra = std::make_unique<Scene::ModelInst::Extra>();
    Scene::ModelInst::fillBuckets({0, 0, 0}, listOf({inst.get()}));
    inst.reset();
    Scene::ModelInst::collect(7, 0);
    EXPECT_EQ(rend::DrawQueue::instance().count(), 0);
}

TEST(ModelInst, FindsOnlyTheInstancesInTheCameraFrustum)
{
    InstFixture f;
    f.add("one.om", instModel({{ModelFile::staticFormat(), 0}}));
    Scene::LOctree tree({-100, 100, -100, 100, -100, 100}, 4);
    Scene::ModelInst seen, behind;
    Scene::Visible other;  // a kind-0 object that is no model instance
    other.radius = 1.0f;
    seen.setModel("one.om");
    behind.setModel("one.om");
    seen.setLocalPosition({0, 0, 10});
    behind.setLocalPosition({0, 0, -10});
    for (Scene::ModelInst* i : {&seen, &behind}) {
        i->updateWorldTransform();
        tree.insert(i);
    }
    other.centre = {0, 0, 5};
    tree.insert(&other);
    CBaseCamera camera;
    camera.setFov(1.0f);
    camera.setAspect(1.0f);
    camera.setNearFar(1.0f, 50.0f);
    camera.lookAt({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    EXPECT_TRUE(seen.isInFrustum(&camera));
    EXPECT_FALSE(behind.isInFrustum(&camera));
    Scene::ModelInst::findVisible(camera, tree);
    int n = 0;
    const Scene::ModelInstItem* items = Scene::ModelInst::bucketItems(7, n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(items[0].state, &seen.getGroupState(0));
    for (Scene::Visible* v : std::initializer_list<Scene::Visible*>{&seen, &behind, &other}) tree.remove(v);
}
