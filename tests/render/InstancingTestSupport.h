/** @file InstancingTestSupport.h Meshes made in memory, trees and misc objects for the instancing tests. */
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "render/RenderTestSupport.h"
#include "render/draw/InstanceBuffer.h"
#include "render/model/GeometryTestFiles.h"
#include "render/model/MeshFile.h"
#include "render/model/SampleContent.h"
#include "render/model/SkinnedMesh.h"
#include "render/objects/MiscRenderObject.h"
#include "render/objects/TreesRenderObject.h"

namespace insttest {

/** Serves geometry files from memory and makes loaded meshes of them. */
struct MeshMaker {
    // Bytes are kept by mesh name, so making a second mesh under a name replaces what later loads
    // of that name are served.
    GeometryTestFiles files;

    // The encoded bytes go into the map before load() runs, because the mesh is created with only
    // its name and scale and finds its data through that name.
    MeshPtr mesh(const std::string& name, const MeshFile::Data& data)
    {
        files.files[name] = MeshFile::write(data);
        MeshPtr m(new Mesh(name, 1.0f));
        m->load();
        return m;
    }
    MeshPtr box(const std::string& name, float half = 1.0f) { return mesh(name, MeshFile::makeBox({half, half, half}, "box", "box.tga")); }
    /// A mesh of `quads` separate quads (4 vertices, 2 triangles each).
    MeshPtr quads(const std::string& name, int quads)
    {
        // Quad q spans x from q to q + 1 and z from 0 to 1. Neighbours touch but share no
        // vertices, so 3 quads give 12 vertices and 6 triangles, all in material 0. Indices are
        // held in 16 bits, which leaves room for 16384 quads with distinct indices.
        MeshFile::Data d;
        d.materials.push_back({});
        d.materials.back().name = "q";
        for (int q = 0; q < quads; ++q) {
            const float x = float(q);
            const uint16_t a = d.addVertex({x, 0, 0}, {0, 1, 0}, 0, 0), b = d.addVertex({x + 1, 0, 0}, {0, 1, 0}, 1, 0),
                           c = d.addVertex({x + 1, 0, 1}, {0, 1, 0}, 1, 1), e = d.addVertex({x, 0, 1}, {0, 1, 0}, 0, 1);
            // Both triangles share the diagonal a to c and run round the quad in the same
            // direction, so they face the same way.
            d.addTriangle(a, b, c, 0);
            d.addTriangle(a, c, e, 0);
        }
        d.fitMirroredBox();
        return mesh(name, d);
    }
    SkinnedMeshPtr soldier(const std::string& name)
    {
        files.files[name] = SkinnedMeshFile::write(SampleContent::makeSoldier());
        SkinnedMeshPtr m(new SkinnedMesh(name, 1.0f));
        m->load();
        return m;
    }
};

/// The bytes of a buffer the recording device made.
inline const std::vector<unsigned char>& bytesOf(void* buffer)
{
    // The cast holds only for pointers handed out by RecordingDevice. The reference dies when that
    // buffer is released.
    return static_cast<rendtest::RecordingDevice::Buffer*>(buffer)->bytes;
}

inline float floatAt(const std::vector<unsigned char>& bytes, size_t at)
{
    // Copied byte by byte because `at` is a byte offset that need not be aligned for a float. The
    // caller keeps at + 4 within the buffer.
    float f;
    std::memcpy(&f, bytes.data() + at, 4);
    return f;
}

/** A tree of the map as the trees render object sees it. */
struct TestTree : Scene::TreeVisible {
    MeshPtr mesh;
    int32_t treeKind = 0;
    Matrix4 transform = Matrix4::identity();  ///< column vectors
    TestTree(const MeshPtr& m, const Vector3& at, int32_t k = 0) : mesh(m), treeKind(k)
    {
        // With column vectors the translation sits in the fourth column: a tree at (5, 0, 2) has
        // m[0][3] = 5 and m[2][3] = 2. The centre is set separately, so a test that moves the tree
        // must change both.
        transform.m[0][3] = at.x;
        transform.m[1][3] = at.y;
        transform.m[2][3] = at.z;
        centre = at;
        radius = 3.0f;
    }
    MeshPtr getTreeMesh() const override { return mesh; }
    int32_t getTreeKind() const override { return treeKind; }
    const Matrix4& getTreeTransform() const override { return transform; }
};

// Owns its trees through pointers, so a tree's address stays valid while the list grows.
struct TestTrees : Scene::TreeSource {
    std::vector<std::unique_ptr<TestTree>> trees;
    bool shown = true;
    int frames = 0;
    // The argument is ignored: the same count is answered whatever is passed.
    int32_t getTreeCount(int) const override { return int32_t(trees.size()); }
    bool areTreesShown() const override { return shown; }
    void beginFrame(CBaseCamera*) override { ++frames; }
};

struct TestMisc : Scene::MiscVisible {
    MeshPtr mesh;
    bool shown = true, shadow = true;
    Matrix4 world = Matrix4::identity();  ///< row vectors
    TestMisc(const MeshPtr& m, const Vector3& at) : mesh(m)
    {
        // World matrix and centre are both taken from `at` once. Changing one later does not move
        // the other.
        world = Matrix4::translation(at);
        centre = at;
        radius = 1.5f;
    }
    bool isMiscShown() const override { return shown; }
    MeshPtr getMiscMesh() const override { return mesh; }
    bool getMiscShadow() const override { return shadow; }
    const Matrix4& getMiscWorldMatrix() const override { return world; }
};

}  // namespace insttest
