/** @file ModelTest.cpp Chunked and stream models: written and read back into the pools, materials, bones, damaged files. */

#include "GeometryTestFiles.h"

#include "render/RenderTestSupport.h"
#include "render/files/ChunkFile.h"
#include "render/model/Model.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const char* kMatEffect = "FxHeader { Params { vMatProp, tNormalmap, mWorld, tAlbedo } Techs { compile Mat (); } }";
const char* kModelEffect = "FxHeader { Params { mWorld, tAlbedo } Techs { compile model (); } }";

/** A renderer over the recording device, the two effects, and files served by name. */
struct ModelFixture {
    rendtest::RenderFixture render;
    GeometryTestFiles files;
    ModelFixture()
    {
        render.files.files["Mat.ofx"] = kMatEffect;
        render.files.files["model.ofx"] = kModelEffect;
    }
    /// Loads the model from the bytes (the fixture must outlive it).
    std::unique_ptr<Scene::Model> load(const std::vector<uint8_t>& bytes, const std::string& name = "test.om")
    {
        files.files[name] = bytes;
        auto model = std::make_unique<Scene::Model>(name);
        model->load();
        return model;
    }
    /// The bytes a pool region holds.
    const uint8_t* bytesOf(const rend::PoolRegion* region, uint32_t stride) const
    {
        const auto* buffer = static_cast<const rendtest::RecordingDevice::Buffer*>(region->buffer->buffer);
        return buffer->bytes.data() + size_t(region->start) * stride;
    }
};

/// A quad of four vertices in the format, with the values 0, 1, 2 ... in every float.
ModelFile::Group quad(const std::string& name, const ModelFile::Format& format, int16_t material, int bones = 0)
{
    ModelFile::Group g;
    g.name = name;
    g.material = material;
    g.format = format;
    const uint32_t floats = format.vertexSize() / 4;
    for (uint32_t v = 0; v < 4; ++v)
        for (uint32_t f = 0; f < floats; ++f) g.addVertex({float(v * 100 + f)});
    g.addTriangle(0, 1, 2);
    g.addTriangle(0, 2, 3);
    for (int b = 0; b < bones; ++b) g.bones.push_back({name + "_bone" + std::to_string(b), {float(b), 0, 0}, Quaternion::IDENTITY});
    return g;
}

ModelFile::Data twoGroups()
{
    ModelFile::Data d;
    ModelFile::Format four = ModelFile::staticFormat();
    four.elements[0].type = ModelFile::kFloat4;
    d.groups = {quad("hull", ModelFile::skinnedFormat(), 0, 10), quad("turret_with_a_long_name_over_31_chars", four, 1, 15)};
    d.materials.resize(2);
    d.materials[0] = {"paint", "Mat", 1, {{26, "", {1, 2, 3, 4}}, {19, "shadow.dds", {}}, {7, "", {9, 9, 9, 9}}}, {{3, 1}, {3, 0x10002}}};
    d.materials[1] = {"metal", "Mat", 0, {{16, "detail.dds", {}}}, {}};
    d.boxMin = {-1, -2, -3};
    d.boxMax = {1, 2, 3};
    return d;
}

}  // namespace

TEST(Model, ReadsChunkedGroupsIntoThePools)
{
    ModelFixture f;
    const ModelFile::Data d = twoGroups();
    auto model = f.load(ModelFile::write(d));
    ASSERT_TRUE(model->isLoaded());
    ASSERT_EQ(model->getGroupCount(), 2);
    ASSERT_EQ(model->getMaterialCount(), 2);
    EXPECT_FLOAT_EQ(model->box.minZ, -3.0f);  // the header's box as it stands
    EXPECT_FLOAT_EQ(model->box.maxY, 2.0f);

    const struct { const char* name; int16_t animation; int32_t bones; int material; } expected[] = {
        {"hull", 1, 10, 0}, {"turret_with_a_long_name_over_31", 0, 15, 1}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Scene::ModelGroup& g = model->getGroup(i);
        EXPECT_EQ(g.name, expected[i].name);
        EXPECT_EQ(g.animationType, expected[i].animation);
        EXPECT_EQ(g.boneCount, expected[i].bones);
        EXPECT_EQ(g.materialIndex, expected[i].material);
        ASSERT_EQ(g.geometry.streamCount(), 1);
        const rend::PoolRegion* vb = g.geometry.stream(0);
        const rend::PoolRegion* ib = g.geometry.indexRegion();
        const uint32_t stride = d.groups[size_t(i)].format.vertexSize();
        EXPECT_EQ(rend::VertexPool::format(g.vertexFormat).stride, stride);
        ASSERT_EQ(vb->count, 4u);
        EXPECT_EQ(std::memcmp(f.bytesOf(vb, stride), d.groups[size_t(i)].vertices.data(), 4 * stride), 0);
        ASSERT_EQ(ib->count, 6u);
        EXPECT_EQ(std::memcmp(f.bytesOf(ib, 2), d.groups[size_t(i)].indices.data(), 12), 0);
        EXPECT_EQ(g.geometry.primitiveCount(), 2u);
    }

    ASSERT_EQ(model->getBoneCount(), 25);
    EXPECT_EQ(model->getBoneNames()[9], "hull_bone9");
    EXPECT_EQ(model->getBoneNames()[10], "turret_with_a_long_name_over_31_chars_bone0");
    // Bone 3 of the hull sits at (3, 0, 0): its inverse bind matrix takes the translation off again.
    EXPECT_FLOAT_EQ(model->getInverseBindMatrices()[3].m[0][3], -3.0f);

    Scene::ModelMaterial& paint = model->getMaterial(0);
    EXPECT_EQ(paint.entry.name, "paint");
    EXPECT_EQ(paint.drawKind, 12);
    EXPECT_EQ(model->getMaterial(1).drawKind, 7);
    ASSERT_NE(paint.entry.effect, nullptr);
    const rend::ParamValue* matProp = paint.entry.slot(26);
    ASSERT_NE(matProp, nullptr);
    EXPECT_FLOAT_EQ(matProp->value.floats[3], 4.0f);
    ASSERT_EQ(paint.entry.selections.size(), 1u);  // the key given twice is held once, the later value winning
    EXPECT_EQ(paint.entry.selections[0].param, 3);
    EXPECT_EQ(paint.entry.selections[0].code, 2);

    model->unload();
    EXPECT_FALSE(model->isLoaded());
    EXPECT_EQ(model->getGroupCount(), 0);
    EXPECT_FLOAT_EQ(model->box.minX, 100000.0f);
    EXPECT_TRUE(model->load());
    EXPECT_EQ(model->getGroupCount(), 2);
}

TEST(Model, AppliesOnlyTheKnownPropertiesAndOnlyWhereTheEffectUsesThem)
{
    ModelFixture f;
    Scene::ModelMaterial m;
    m.entry.init("m", rend::Effect::get("Mat"));
    const struct { ModelFile::Property property; bool applied; } cases[] = {
        {{19, "shadow.dds", {}}, false}, {{7, "", {1, 1, 1, 1}}, false}, {{16, "detail.dds", {}}, true},
        {{26, "", {5, 6, 7, 8}}, true}, {{22, "", {1, 2, 3, 4}}, true}};
    for (const auto& c : cases) EXPECT_EQ(Scene::Model::applyMaterialProperty(m, c.property), c.applied) << c.property.id;
    CTexture* detail = nullptr;
    EXPECT_FALSE(m.entry.getDetail(detail));  // the effect has no tDetail: nothing stored
    EXPECT_FLOAT_EQ(m.entry.slot(26)->value.floats[0], 5.0f);
    EXPECT_EQ(m.entry.slot(22), nullptr);
}

TEST(Model, MirrorsBoneRotationsInZ)
{
    Quaternion q;
    q.fromAngleAxis(0.5f, Vector3(0, 1, 0));
    const Quaternion m = Scene::mirrorRotationZ(q);
    EXPECT_NEAR(m.y, -q.y, 1e-6f);  // a turn about y runs the other way seen in the mirror
    EXPECT_NEAR(m.w, q.w, 1e-6f);
    Quaternion z;
    z.fromAngleAxis(0.5f, Vector3(0, 0, 1));
    const Quaternion mz = Scene::mirrorRotationZ(z);
    EXPECT_NEAR(mz.z, z.z, 1e-6f);  // a turn about z stays
}

TEST(Model, RefusesAWrongTagOrVersionAndMissingFiles)
{
    const struct { const char* what; std::string tag; int32_t version; const char* error; } cases[] = {
        {"version 2", "OM", 2, "to many bones:veh.om (tag \"OM\" version 2"},
        {"another tag", "XX", 1, "to many bones:veh.om (tag \"XX\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModelFixture f;
        ModelFile::Data d = twoGroups();
        d.tag = c.tag;
        d.version = c.version;
        LogCapture log;
        auto model = f.load(ModelFile::write(d), "veh.om");
        EXPECT_FALSE(model->isLoaded());
        EXPECT_EQ(log.count("ERROR"), 1u);
        EXPECT_TRUE(log.contains(c.error, "ERROR"));
    }
    ModelFixture f;
    LogCapture log;
    Scene::Model missing("nothing.om");
    EXPECT_FALSE(missing.load());
    EXPECT_TRUE(log.contains("Cannot read file: nothing.om", "ERROR"));
}

TEST(Model, RefusesDamagedChunkedFilesWithOneError)
{
    const auto data = [](auto change) {
        ModelFile::Data d = twoGroups();
        change(d);
        return ModelFile::write(d);
    };
    const ModelFile::Data base = twoGroups();
    const std::vector<uint8_t> good = ModelFile::write(base);
    ChunkFile probe;
    ASSERT_EQ(probe.openBytes("probe", good), ChunkFile::kOk);
    const uint8_t *header = nullptr, *groups = nullptr, *materials = nullptr;
    probe.getChunk(3, header);
    probe.getChunk(1, groups);
    probe.getChunk(2, materials);
    const size_t headerAt = size_t(header - probe.getChunkBase()), groupsAt = size_t(groups - probe.getChunkBase()),
                 materialsAt = size_t(materials - probe.getChunkBase());
    const auto with = [&](auto change) { return changed(good, change); };
    const struct { const char* what; std::vector<uint8_t> bytes; const char* reason; } cases[] = {
        {"17 groups", with([&](auto& b) { putU32At(b, headerAt, 17); }), "17 groups (at most 16)"},
        {"17 materials", with([&](auto& b) { putU32At(b, headerAt + 4, 17); }), "17 materials (at most 16)"},
        {"no header chunk", data([](auto& d) { d.omit = {3}; }), "no header chunk (3)"},
        {"no group chunk", data([](auto& d) { d.omit = {1}; }), "no group chunk (1)"},
        {"no material chunk", data([](auto& d) { d.omit = {2}; }), "no material chunk (2)"},
        {"material index past the materials", data([](auto& d) { d.groups[1].material = 2; }), "uses material 2 of 2"},
        {"index past the vertices", data([](auto& d) { d.groups[0].indices[4] = 4; }), "index 4 is 4 but there are 4"},
        {"17 vertex elements", with([&](auto& b) { putU32At(b, groupsAt + 32 + 2 + 8 + 4, 17); }), "17 vertex elements"},
        {"unknown element type", with([&](auto& b) { putU32At(b, groupsAt + 32 + 2 + 8 + 8 + 4, 17); }), "not known"},
        {"more triangles than bytes", with([&](auto& b) { putU32At(b, groupsAt + 34, 20000); }), "bytes remain"},
        {"more indices than a pool buffer", with([&](auto& b) { putU32At(b, groupsAt + 34, 21846); }), "21846 triangles"},
        {"more vertices than bytes", with([&](auto& b) { putU32At(b, groupsAt + 38, 60000); }), "bytes remain"},
        {"1025 bones", data([](auto& d) { d.groups[1].bones.resize(1015); }), "bones to 1025"},
        {"bone name of 512 bytes", data([](auto& d) { d.groups[0].bones[0].name.assign(512, 'n'); }), "512 bytes"},
        {"17 properties", with([&](auto& b) { putU32At(b, materialsAt + 68, 17); }), "17 properties"},
        {"9 choices", with([&](auto& b) { putU32At(b, materialsAt + 72 + 16 * 44, 9); }), "9 permutation choices"},
        {"choice of an unknown switch", data([](auto& d) { d.materials[0].choices[0].key = 99; }), "switch 99"},
        {"material chunk short",
         [&] {
             std::vector<uint8_t> b = data([](auto& d) { d.materials.pop_back(), d.groups[1].material = 0; });
             putU32At(b, headerAt + 4, 2);
             return b;
         }(),
         "for 2 materials"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModelFixture f;
        LogCapture log;
        auto model = f.load(c.bytes, "bad.om");
        EXPECT_FALSE(model->isLoaded());
        EXPECT_EQ(model->getGroupCount(), 0);
        EXPECT_EQ(log.count("ERROR"), 1u);
        EXPECT_TRUE(log.contains("bad.om", "ERROR"));
        EXPECT_TRUE(log.contains(c.reason, "ERROR"));
    }
}

namespace {

/// A stream model: two materials, one quad whose two triangles both use material 1.
MeshFile::Data streamQuad()
{
    MeshFile::Data d;
    d.materials.resize(2);
    d.materials[0].name = "unused";
    d.materials[1].name = "used";
    d.materials[1].texture = "wall.tga";
    d.addVertex({0, 0, 1}, {0, 0, 1}, 0, 0);
    d.addVertex({2, 0, 1}, {0, 0, 1}, 1, 0);
    d.addVertex({2, 2, 1}, {0, 0, 1}, 1, 1);
    d.addVertex({0, 2, 1}, {0, 0, 1}, 0, 1);
    d.addTriangle(0, 1, 2, 1);
    d.addTriangle(0, 2, 3, 1);
    d.hasBox = true;
    d.boxMin = {0, 0, 1};
    d.boxMax = {2, 2, 1};
    return d;
}

}  // namespace

TEST(Model, SortsStreamFacesIntoOneGroupPerMaterial)
{
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        ModelFixture f;
        f.files.files["quad.bin"] = MeshFile::write(streamQuad(), compressed);
        Scene::Model model("quad.bin");
        model.scale = 2.0f;
        ASSERT_TRUE(model.load());
        ASSERT_EQ(model.getGroupCount(), 2);
        EXPECT_EQ(model.getGroup(0).geometry.indexRegion(), nullptr);
        EXPECT_EQ(model.getGroup(0).name, "unknown");
        ASSERT_NE(model.getGroup(1).geometry.indexRegion(), nullptr);
        EXPECT_EQ(model.getGroup(1).geometry.indexRegion()->count, 6u);
        EXPECT_EQ(model.getGroup(1).materialIndex, 1);
        EXPECT_EQ(model.getGroup(0).geometry.stream(0), model.getGroup(1).geometry.stream(0));  // one shared block
        float first[6];
        std::memcpy(first, f.bytesOf(model.getGroup(1).geometry.stream(0), 36), sizeof first);
        EXPECT_FLOAT_EQ(first[2], -2.0f);  // z scaled and mirrored
        EXPECT_FLOAT_EQ(first[5], -1.0f);  // the normal's z mirrored
        EXPECT_FLOAT_EQ(model.box.maxZ, 2.0f);  // the box scaled, not mirrored
        EXPECT_EQ(model.getMaterial(1).entry.name, "used");
        ASSERT_NE(model.getMaterial(1).entry.effect, nullptr);
        EXPECT_EQ(model.getMaterial(1).entry.effect->baseName(), "model");
    }
}

TEST(Model, RefusesDamagedStreamModels)
{
    const auto data = [](auto change) {
        MeshFile::Data d = streamQuad();
        change(d);
        return MeshFile::write(d);
    };
    const auto faces = [](int count, uint32_t material) {
        MeshFile::Data d = streamQuad();
        for (int i = 2; i < count; ++i) d.addTriangle(0, 1, 2, material);
        return MeshFile::write(d);
    };
    const std::vector<uint8_t> good = MeshFile::write(streamQuad());
    const struct { const char* what; std::vector<uint8_t> bytes; const char* reason; } cases[] = {
        {"17 materials", data([](auto& d) { d.materials.resize(17); }), "17 materials"},
        {"face material past the materials", data([](auto& d) { d.attributes[1] = 2; }), "uses material 2 of 2"},
        {"index past the vertices", data([](auto& d) { d.indices[0] = 4; }), "index 0 is 4"},
        {"10001 faces", faces(10001, 0), "10001 faces"},
        {"20001 indices for one material", faces(6667, 1), "more than 20000 indices"},
        {"cut inside the vertices", std::vector<uint8_t>(good.begin(), good.begin() + 160), "bytes remain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModelFixture f;
        LogCapture log;
        auto model = f.load(c.bytes, "bad.bin");
        EXPECT_FALSE(model->isLoaded());
        EXPECT_EQ(model->getGroupCount(), 0);
        EXPECT_EQ(log.count("ERROR"), 1u);
        EXPECT_TRUE(log.contains("bad.bin", "ERROR"));
        EXPECT_TRUE(log.contains(c.reason, "ERROR"));
    }
    ModelFixture f;
    LogCapture log;
    MeshFile::Data none;
    auto model = f.load(MeshFile::write(none), "none.bin");
    EXPECT_FALSE(model->isLoaded());
    EXPECT_EQ(log.total(), 0u);  // a file with no materials is not used, silently
}
