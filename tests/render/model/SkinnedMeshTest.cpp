/** @file SkinnedMeshTest.cpp Skinned mesh files: written and read back, skeleton lookups, damaged files refused. */

#include "GeometryTestFiles.h"

#include "render/model/MeshContainer.h"
#include "render/files/ByteWriter.h"
#include "render/model/Animation.h"
#include "render/model/SkinnedMesh.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// Two bones and one triangle; vertex 1 blends bones given as 2.9 and 3.0 when asked.
SkinnedMeshFile::Data smallMesh(const std::vector<std::string>& boneNames = {"Geom_Root", "Geom_LeftHip"})
{
    SkinnedMeshFile::Data d;
    d.materials.resize(1);
    d.materials[0].name = "cloth";
    // Bone i is bound at (i, 2i, 0). Bone 1 thus sits at (1, 2, 0), and the offset expected after
    // loading is the inverse, (-1, -2, 0).
    for (size_t i = 0; i < boneNames.size(); ++i) {
        SkinnedMeshFile::Bone b;
        b.name = boneNames[i];
        b.bind = Matrix4::translation({float(i), 2.0f * float(i), 0.0f});
        d.bones.push_back(b);
    }
    // The three normals have lengths 2, 3 and 4 on purpose, so a loader that forgets to normalise
    // is noticed: (0, 0, 3) has to come back with z = 1.
    d.addVertex({0, 0, 0}, {0, 2, 0}, 0, 0, 0);
    d.addVertex({1, 0, 0}, {0, 0, 3}, 1, 0, 1);
    d.addVertex({0, 1, 0}, {4, 0, 0}, 0, 1, 0);
    d.addTriangle(0, 1, 2, 0);
    return d;
}

// Puts the bytes into `files` under `name` and loads a mesh from them. The result of load() is not
// passed on; callers ask isLoaded(), so the damaged-file tests can also look at what a failed load
// leaves behind.
std::unique_ptr<SkinnedMesh> loadSkinned(GeometryTestFiles& files, const std::vector<uint8_t>& bytes,
                                         const std::string& name = "figure.skin")
{
    files.files[name] = bytes;
    auto mesh = std::make_unique<SkinnedMesh>(name, 1.0f);
    mesh->load();
    return mesh;
}

/// Offsets of the fields of smallMesh's file, for damaging it.
struct Layout {
    // The offsets stand in file order, each count followed by its records: bones, vertices,
    // indices and then one attribute per triangle.
    size_t boneCount, firstBoneName, vertexCount, firstVertex, indexCount, attributeCount;
};
// Finds the offsets by adding up the record sizes of the uncompressed form. They hold only for the
// exact data passed in, since bone names and materials vary in length.
Layout layoutOf(const SkinnedMeshFile::Data& d)
{
    Layout l{};
    const std::vector<uint8_t> bytes = SkinnedMeshFile::write(d);
    // The part before the bones is produced by the material writer itself and then measured, so no
    // material size is repeated here.
    rend::ByteWriter head;
    head.u8(10);
    head.u8(1);
    for (const auto& m : d.materials) MeshFile::writeMaterial(head, m);
    l.boneCount = head.size();
    l.firstBoneName = l.boneCount + 4;
    size_t at = l.firstBoneName;
    // A bone takes its name, one more byte, 4 bytes and a 64-byte matrix. For smallMesh that is 9
    // + 69 = 78 for "Geom_Root" and 12 + 69 = 81 for "Geom_LeftHip", so the vertex count lies 159
    // bytes after the first name.
    for (const auto& b : d.bones) at += b.name.size() + 1 + 4 + 64;
    l.vertexCount = at;
    l.firstVertex = at + 4;
    // A vertex takes 64 bytes, an index 2 and an attribute 4, and each count takes 4.
    l.indexCount = l.firstVertex + d.vertices.size() * 64;
    l.attributeCount = l.indexCount + 4 + d.indices.size() * 2;
    // Ties the sums to the real writer: if the format gains or loses a field, this fails instead
    // of letting the damage cases patch the wrong bytes unnoticed.
    EXPECT_EQ(l.attributeCount + 4 + d.attributes.size() * 4, bytes.size());
    return l;
}

}  // namespace

TEST(SkinnedMesh, ReadsBackTheSkeletonAndTheVertices)
{
    // Both forms of the file must give the same mesh, so every check below runs twice.
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        GeometryTestFiles files;
        SkinnedMeshFile::Data d = smallMesh();
        // Blend indices are floats in the file. Rounding 1.9 up would give bone 2, which this
        // two-bone mesh does not have, so only truncation passes.
        d.vertices[1].indices[0] = 2.9f - 1.0f;  // 1.9 → bone 1
        d.vertices[1].indices[1] = 1.0f;
        d.vertices[1].weights[0] = 0.25f;
        d.vertices[1].weights[1] = 0.75f;
        auto mesh = loadSkinned(files, SkinnedMeshFile::write(d, compressed));
        ASSERT_TRUE(mesh->isLoaded());
        ASSERT_EQ(mesh->getBoneCount(), 2);
        EXPECT_EQ(mesh->getBones()[1].name, "Geom_LeftHip");
        expectMatrixNear(mesh->getBones()[1].offsetMatrix, Matrix4::translation({-1, -2, 0}));
        EXPECT_EQ(mesh->getBoneIndex("Geom_LeftHip"), 1);
        EXPECT_EQ(mesh->getBoneIndex("geom_lefthip"), -1);  // names match exactly
        EXPECT_EQ(mesh->getSpecialBones(), (std::vector<int32_t>{0, 1}));  // root first, then the left hip
        ASSERT_EQ(mesh->getVertices().size(), 3u);
        const SkinnedVertex& v = mesh->getVertices()[1];
        EXPECT_EQ(v.indices[0], 1);
        EXPECT_EQ(v.indices[1], 1);
        EXPECT_FLOAT_EQ(v.weights[1], 0.75f);
        EXPECT_NEAR(v.normal.z, 1.0f, 1e-6f);  // normalised, not mirrored
        // The order is unchanged, so loading does not flip the winding of the triangle.
        EXPECT_EQ(mesh->getIndices(), (std::vector<uint16_t>{0, 1, 2}));
        ASSERT_EQ(mesh->getMaterialCount(), 1u);
        EXPECT_EQ(mesh->getMaterial(0).name, "cloth");
    }
}

TEST(SkinnedMesh, TruncatesBlendIndicesAndLetsALaterDuplicateBoneWin)
{
    GeometryTestFiles files;
    // Four bones make index 3 valid for the vertex below, and "a" stands at both 0 and 3, so the
    // lookup shows which of the two wins.
    SkinnedMeshFile::Data d = smallMesh({"a", "b", "c", "a"});
    d.vertices[0].indices[0] = 2.9f;
    d.vertices[0].indices[1] = 3.0f;
    auto mesh = loadSkinned(files, SkinnedMeshFile::write(d));
    ASSERT_TRUE(mesh->isLoaded());
    EXPECT_EQ(mesh->getVertices()[0].indices[0], 2);
    EXPECT_EQ(mesh->getVertices()[0].indices[1], 3);
    EXPECT_EQ(mesh->getBoneIndex("a"), 3);
    // None of these names is one the special bones are looked up by, and absent bones are left out
    // of the list instead of being entered as -1.
    EXPECT_TRUE(mesh->getSpecialBones().empty());
}

// A file with nothing in it counts as loaded and logs nothing. That differs from the "no
// triangles" case below, which has a material, bones and vertices but no faces and is refused.
TEST(SkinnedMesh, LoadsAFileWithoutMaterialsAsEmpty)
{
    GeometryTestFiles files;
    SkinnedMeshFile::Data d;
    LogCapture log;
    auto mesh = loadSkinned(files, SkinnedMeshFile::write(d));
    EXPECT_TRUE(mesh->isLoaded());
    EXPECT_FALSE(mesh->hasGeometry());
    EXPECT_EQ(mesh->getBoneCount(), 0);
    EXPECT_EQ(log.total(), 0u);
}

TEST(SkinnedMesh, RefusesDamagedFilesWithOneErrorAndStaysUnloaded)
{
    const SkinnedMeshFile::Data base = smallMesh();
    const Layout at = layoutOf(base);
    const std::vector<uint8_t> good = SkinnedMeshFile::write(base);
    // `with` patches bytes in a finished file, for values the offsets in `at` can reach. `data`
    // changes the mesh before it is written, for damage that alters lengths or counts, which the
    // writer then lays out consistently.
    const auto with = [&](auto change) { return changed(good, change); };
    const auto data = [&](auto change) {
        SkinnedMeshFile::Data d = base;
        change(d);
        return SkinnedMeshFile::write(d);
    };
    // The offsets are chosen to land inside a record. 20 bytes into the bones is past the 14 bytes
    // of name and fields, so the matrix is cut; 70 bytes into the vertices is one whole vertex of
    // 64 and 6 bytes of the next. Bytes 48 and 52 of a vertex are its first two blend indices.
    // Bone 2 and vertex 3 are each one past the last, the smallest values that must be refused.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"format tag 9", data([](auto& d) { d.formatTag = 9; }), "unknown mesh file format"},
        {"empty file", {}, "unknown mesh file format"},
        {"cut inside the materials", std::vector<uint8_t>(good.begin(), good.begin() + 6), "ends inside material"},
        {"cut inside a bone", std::vector<uint8_t>(good.begin(), good.begin() + long(at.firstBoneName) + 20),
         "bones ("},
        {"cut inside the vertices", std::vector<uint8_t>(good.begin(), good.begin() + long(at.firstVertex) + 70),
         "bytes remain"},
        {"cut inside the attributes", std::vector<uint8_t>(good.begin(), good.end() - 1), "bytes remain"},
        {"huge bone count", with([&](auto& b) { putU32At(b, at.boneCount, 0x7FFFFFFF); }), "bones ("},
        {"negative vertex count", with([&](auto& b) { putU32At(b, at.vertexCount, 0xFFFFFFFF); }), "claims -1 vertices"},
        {"blend index past the bones", with([&](auto& b) { putFloatAt(b, at.firstVertex + 48, 2.0f); }), "blends bone 2"},
        {"negative blend index", with([&](auto& b) { putFloatAt(b, at.firstVertex + 52, -1.5f); }), "blends bone -1.5"},
        {"blend index not a number", with([&](auto& b) { putFloatAt(b, at.firstVertex + 48, NAN); }), "blends bone"},
        {"position not finite", with([&](auto& b) { putFloatAt(b, at.firstVertex, INFINITY); }), "not finite"},
        {"index past the vertices", with([&](auto& b) { b[at.indexCount + 4] = 3; }), "index 0 is 3"},
        {"indices not in threes", data([](auto& d) { d.indices.push_back(0); }), "not three per triangle"},
        {"triangle materials miscounted", data([](auto& d) { d.attributes.push_back(0); }), "triangle materials for"},
        {"material past the materials", data([](auto& d) { d.attributes[0] = 1; }), "uses material 1 of 1"},
        {"no triangles", data([](auto& d) { d.indices.clear(), d.attributes.clear(); }), "has no triangles"},
        {"bone name of 256 characters", data([](auto& d) { d.bones[0].name.assign(256, 'b'); }), "256 characters"},
        {"singular bind matrix", data([](auto& d) { d.bones[1].bind = Matrix4(); }), "cannot be inverted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GeometryTestFiles files;
        LogCapture log;
        auto mesh = loadSkinned(files, c.bytes, "bad.skin");
        EXPECT_FALSE(mesh->isLoaded());
        // Exactly one error: loading stops at the first fault and does not report others that
        // follow from it.
        EXPECT_EQ(log.count("ERROR"), 1u);
        EXPECT_TRUE(log.contains("bad.skin", "ERROR"));
        EXPECT_TRUE(log.contains(c.reason, "ERROR"));
        // Holds also for the cases that fail in the vertices or later, after the bones were read,
        // so no half-loaded skeleton may remain on the mesh.
        EXPECT_EQ(mesh->getBoneCount(), 0);
    }
}

TEST(SkinnedMesh, TheContainerKeepsOnlyLoadedSkinnedMeshes)
{
    registerSkinnedMeshResources();
    GeometryTestFiles files;
    files.files["good.skin"] = SkinnedMeshFile::write(smallMesh());
    SkinnedMeshFile::Data bad = smallMesh();
    // The writer stores the tag as given, which makes a file the loader refuses.
    bad.formatTag = 9;
    files.files["bad.skin"] = SkinnedMeshFile::write(bad);
    MeshContainer meshes;
    LogCapture log;
    SkinnedMeshPtr good = SkinnedMeshPtr::dynamicCast(meshes.getSkinnedMesh("good.skin", 0.0f));
    ASSERT_TRUE(good);
    // A scale of 0 is not taken literally; the mesh gets 0.125 instead.
    EXPECT_FLOAT_EQ(good->getScale(), 0.125f);
    EXPECT_FALSE(meshes.getSkinnedMesh("bad.skin", 1.0f));
    EXPECT_FALSE(meshes.getSkinnedMesh("missing.skin", 1.0f));
    // Failed requests leave no entry behind, so only the good mesh is counted. Two requests
    // failed, yet only one error is logged in total.
    EXPECT_EQ(meshes.getCount(), 1u);
    EXPECT_EQ(log.count("ERROR"), 1u);
}

TEST(SkinnedMesh, UnloadKeepsTheSkeleton)
{
    GeometryTestFiles files;
    auto mesh = loadSkinned(files, SkinnedMeshFile::write(smallMesh()));
    // Unloading gives up the geometry and the loaded flag, but bone indices looked up earlier stay
    // valid.
    mesh->unload();
    EXPECT_FALSE(mesh->isLoaded());
    EXPECT_FALSE(mesh->hasGeometry());
    EXPECT_EQ(mesh->getBoneIndex("Geom_LeftHip"), 1);
    // Loading again reads the file once more, so `files` has to be alive until here.
    EXPECT_TRUE(mesh->load());
    EXPECT_TRUE(mesh->hasGeometry());
}
