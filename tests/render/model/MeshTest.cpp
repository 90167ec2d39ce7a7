/** @file MeshTest.cpp Static mesh files: written and read back, damaged files refused, subsets, bounds and drawing. */

#include "render/RenderTestSupport.h"

#include "core/io/CompressedBlob.h"
#include "render/model/Mesh.h"
#include "render/model/MeshContainer.h"
#include "render/model/MeshFile.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>

namespace {

/// Mesh files served by name for the duration of a test.
struct MeshFiles {
    // The map is consulted at the moment of a load, so a test can replace or add an entry between
    // two loads of the same mesh.
    std::map<std::string, std::vector<uint8_t>> files;
    MeshFiles()
    {
        // The reader is one static slot shared by the process, and the lambda holds this object's
        // address. So the object must stay where it was built, and two of them alive together
        // would replace each other's reader. Tests that loop build a new one in each pass.
        Mesh::setFileReader([this](const std::string& name, std::vector<uint8_t>& out) {
            auto it = files.find(name);
            if (it == files.end()) return false;
            out = it->second;
            return true;
        });
    }
    // Clears the slot before the map goes, since the lambda would otherwise point at a destroyed
    // object in the next test that loads a mesh.
    ~MeshFiles() { Mesh::setFileReader(nullptr); }

    // Builds the mesh directly instead of through the container, so the name is used as given and
    // not turned into a .bin key. The result of load() is dropped on purpose: refused files are
    // part of the tests, and callers ask isLoaded() instead.
    std::unique_ptr<Mesh> load(const std::vector<uint8_t>& bytes, float scale = 1.0f, const std::string& name = "test.bin")
    {
        files[name] = bytes;
        auto mesh = std::make_unique<Mesh>(name, scale);
        mesh->load();
        return mesh;
    }
};

/// One triangle with two materials (only the second used) and no box.
MeshFile::Data oneTriangle()
{
    MeshFile::Data d;
    d.materials.resize(2);
    d.materials[0].name = "unused";
    d.materials[1].name = "used";
    // All z values are zero or positive and the corners differ on each axis, so a missing mirror
    // or a swapped axis moves a corner somewhere else. The single x of 4 is what the scale test
    // measures.
    d.addVertex({0, 0, 0}, {0, 1, 0}, 0, 0);
    d.addVertex({4, 0, 2}, {0, 1, 0}, 1, 0);
    d.addVertex({0, 2, 6}, {0, 1, 0}, 0, 1);
    // The last argument is the material. Using 1 leaves material 0 without triangles, which lets
    // tests tell a material number apart from a position in the subset table.
    d.addTriangle(0, 1, 2, 1);
    return d;
}

void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    // Stores the low byte first: 0x7FFFFFFF becomes FF FF FF 7F. There is no bounds check, so the
    // four bytes from the offset must already exist.
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}

/// Where the vertex count of a written file sits: after the material records.
size_t vertexCountOffset(const MeshFile::Data& d)
{
    // Writes the same materials with no geometry. What follows the material records is then three
    // zero counts of four bytes each (vertices, indices, triangle materials), so the vertex count
    // starts 12 bytes before the end. The box has to be off, because its 24 bytes would shift that
    // end.
    MeshFile::Data noGeometry = d;
    noGeometry.vertices.clear();
    noGeometry.indices.clear();
    noGeometry.attributes.clear();
    noGeometry.hasBox = false;
    return MeshFile::write(noGeometry).size() - 12;
}

// An absolute tolerance, fit for the small coordinates used here. A NaN on either side makes the
// comparison false, so it can't pass as equal.
bool near(const Vector3& a, const Vector3& b) { return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f; }

}  // namespace

// Round trip through MeshFile::write and Mesh::load. The expected values are computed from the
// written data: positions times the scale with z negated, normals with z negated but not scaled,
// colours and texture coordinates untouched.
TEST(Mesh, AWrittenFileReadsBackScaledAndMirroredInZ)
{
    MeshFile::Data d = MeshFile::makeHouse(4, 6, 2.5f, 1.5f, "walls.tga", "roof.tga");
    // Interleave the materials so reading has to sort the triangles into subsets.
    std::swap(d.attributes[1], d.attributes[d.attributes.size() - 1]);
    // The three corners move along with the material number swapped above, so each triangle keeps
    // its own material and just the file order becomes mixed.
    for (size_t k = 0; k < 3; ++k) std::swap(d.indices[3 + k], d.indices[d.indices.size() - 3 + k]);
    // Material 1 gets its own value in each of these fields while material 0 keeps what makeHouse
    // gave it, so a field read from the wrong place or record shows up as a difference.
    d.materials[1].firstFlag = true;
    d.materials[1].specular = false;
    d.materials[1].firstVector = {1, 2, 3};
    d.materials[1].secondVector = {-4, 5.5f, 6};
    d.materials[1].secondFlag = true;
    d.materials[1].number = 77;
    // Four different bytes, so a colour with its channels reordered would not compare equal.
    d.vertices[5].colour = 0x80112233;

    // The same data must load alike from the plain and the compressed form.
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        MeshFiles files;
        LogCapture log;
        auto mesh = files.load(MeshFile::write(d, compressed), 2.0f);
        ASSERT_TRUE(mesh->isLoaded()) << log.text();
        EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
        ASSERT_EQ(mesh->getMaterialCount(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            const MeshMaterial& m = mesh->getMaterial(i);
            const MeshFile::Material& w = d.materials[i];
            EXPECT_EQ(m.name, w.name);
            EXPECT_EQ(m.textureName, w.texture);
            EXPECT_EQ(m.firstFlag, w.firstFlag);
            EXPECT_EQ(m.specular, w.specular);
            EXPECT_TRUE(near(m.firstVector, w.firstVector));
            EXPECT_TRUE(near(m.secondVector, w.secondVector));
            EXPECT_EQ(m.secondFlag, w.secondFlag);
            EXPECT_EQ(m.number, w.number);
        }

        // Triangles come out grouped by material, each keeping its file order and its corners.
        std::vector<uint32_t> order(d.attributes.size());
        std::iota(order.begin(), order.end(), 0u);
        // Rebuilds the order the loader should produce. The sort must be stable: with materials 0,
        // 1, 0, 1 the triangles come out as 0, 2, 1, 3, and an unstable sort could swap 0 with 2
        // and fail a correct mesh.
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return d.attributes[a] < d.attributes[b]; });
        const MeshGeometry* g = mesh->getD3DMesh();
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->GetNumFaces(), d.attributes.size());
        EXPECT_EQ(g->GetNumVertices(), d.vertices.size());  // every vertex is used once at least
        for (size_t f = 0; f < order.size(); ++f) {
            EXPECT_EQ(g->attributes()[f], d.attributes[order[f]]);
            for (size_t k = 0; k < 3; ++k) {
                // Compares through the indices on both sides, since the loaded mesh may number its
                // vertices differently from the file. Corner k is matched with corner k: loading
                // mirrors the positions but does not reorder the corners.
                const MeshFile::Vertex& want = d.vertices[d.indices[size_t(order[f]) * 3 + k]];
                const MeshFile::Vertex& got = g->vertices()[g->indices()[f * 3 + k]];
                EXPECT_TRUE(near(got.position, Vector3(want.position.x * 2, want.position.y * 2, -want.position.z * 2)));
                EXPECT_TRUE(near(got.normal, Vector3(want.normal.x, want.normal.y, -want.normal.z)));
                EXPECT_EQ(got.colour, want.colour);
                EXPECT_EQ(got.u, want.u);
                EXPECT_EQ(got.v, want.v);
            }
        }
        // The writer stores the box of the mirrored geometry, so the scaled box holds the loaded vertices.
        const Mesh::Box& box = mesh->getBox();
        // The house is 4 wide, 6 deep and 2.5 + 1.5 = 4 high. Doubled, it spans -4 to 4 in x, 0 to
        // 8 in y and -6 to 6 in z.
        EXPECT_TRUE(near(box.minimum, Vector3(-4, 0, -6)));
        EXPECT_TRUE(near(box.maximum, Vector3(4, 8, 6)));
    }
}

// The box comes from the file and stays zero when the file has none, while the sphere is computed
// from the loaded vertices and so is usable in either case.
TEST(Mesh, OneTriangleWithoutBoxHasAZeroBoxAndASphereOverItsVertices)
{
    MeshFiles files;
    const MeshFile::Data d = oneTriangle();
    auto mesh = files.load(MeshFile::write(d), 0.5f);
    ASSERT_TRUE(mesh->isLoaded());
    ASSERT_NE(mesh->getD3DMesh(), nullptr);
    EXPECT_EQ(mesh->getD3DMesh()->GetNumFaces(), 1u);
    EXPECT_TRUE(near(mesh->getBox().minimum, Vector3()));
    EXPECT_TRUE(near(mesh->getBox().maximum, Vector3()));
    const CBoundingSphere& s = *mesh->getBoundingSphere();
    for (const MeshFile::Vertex& v : d.vertices) {
        // At scale 0.5 the corners load at (0, 0, 0), (2, 0, -1) and (0, 1, -3), so the sphere has
        // to lie towards negative z.
        const Vector3 loaded(v.position.x * 0.5f, v.position.y * 0.5f, -v.position.z * 0.5f);
        EXPECT_TRUE(s.containsPoint(loaded)) << loaded.x << " " << loaded.y << " " << loaded.z;
    }
    EXPECT_FALSE(s.containsPoint(Vector3(0, 0, 3)));  // the unmirrored corner lies outside
    // Only the used material has a subset; the second material's triangle is drawn as subset 1.
    ASSERT_EQ(mesh->getD3DMesh()->GetAttributeTable().size(), 1u);
    EXPECT_EQ(mesh->getD3DMesh()->GetAttributeTable()[0].attribId, 1u);
    // Subsets are looked up by material number, and a material without triangles gives null, not
    // an empty range.
    EXPECT_EQ(mesh->getD3DMesh()->findSubset(0), nullptr);
    // Boxes exist per subset, not per material. With material 0 unused, a position in this list is
    // not a material number.
    EXPECT_EQ(mesh->getSubsetBoxes().size(), 1u);
}

TEST(Mesh, TheBoxIsReadOnlyWhenTwoOrMoreBytesFollowTheTriangles)
{
    MeshFile::Data d = oneTriangle();
    d.hasBox = true;
    // The low two bytes of -1.1f are not zero, which the two-byte case depends on. With -1 they
    // would be zero, and a partly read box would look the same as no box.
    d.boxMin = {-1.1f, -2, -3};
    d.boxMax = {4, 5, 6};
    const std::vector<uint8_t> full = MeshFile::write(d);
    // The box closes the file as two vectors of three floats, 24 bytes, so this is the offset just
    // after the triangle materials.
    const size_t end = full.size() - 24;
    float partial = 0;  // two bytes of the box's first float, the rest zero
    // Copies the low half of the float on a little-endian machine. The result is a tiny number
    // next to zero; the assertion below makes sure it is not zero itself.
    std::memcpy(&partial, &full[end], 2);
    ASSERT_NE(partial, 0.0f);
    const struct { const char* what; size_t extra; Vector3 min, max; } cases[] = {
        {"ends after the triangles", 0, {}, {}},
        {"one byte more", 1, {}, {}},
        {"two bytes of a box", 2, {partial * 2, 0, 0}, {}},
        {"a whole box", 24, d.boxMin * 2, d.boxMax * 2},  // scaled, not mirrored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeshFiles files;
        auto mesh = files.load(std::vector<uint8_t>(full.begin(), full.begin() + std::ptrdiff_t(end + c.extra)), 2.0f);
        ASSERT_TRUE(mesh->isLoaded());
        const Mesh::Box& b = mesh->getBox();
        // Compared exactly, one component at a time. The partial value is so small that near()
        // would accept zero in its place. Scaling by 2 adds no rounding, so equality holds.
        EXPECT_EQ(b.minimum.x, c.min.x);
        EXPECT_EQ(b.minimum.y, c.min.y);
        EXPECT_EQ(b.minimum.z, c.min.z);
        EXPECT_EQ(b.maximum.x, c.max.x);
        EXPECT_EQ(b.maximum.y, c.max.y);
        EXPECT_EQ(b.maximum.z, c.max.z);
    }
}

// Covers both sides of the limit: a negative scale must not turn the mesh inside out, and zero
// must not collapse it to a point.
TEST(Mesh, ScalesOfZeroOrLessBecomeOneEighth)
{
    for (float scale : {-1.0f, 0.0f}) {
        MeshFiles files;
        auto mesh = files.load(MeshFile::write(oneTriangle()), scale);
        EXPECT_EQ(mesh->getScale(), 0.125f);
        ASSERT_NE(mesh->getD3DMesh(), nullptr);
        float largestX = 0;
        // Loading scales x without mirroring it, so the largest x is the file's 4 times the scale
        // in use.
        for (const MeshFile::Vertex& v : mesh->getD3DMesh()->vertices()) largestX = std::max(largestX, v.position.x);
        EXPECT_FLOAT_EQ(largestX, 0.5f);  // 4 × 0.125
    }
}

// Each case breaks one thing in a file that is otherwise valid. The expected reason is matched as
// part of the log text, so a case passes only if the check meant for it refused the file.
TEST(Mesh, DamagedFilesAreRefusedWithOneErrorNamingTheMesh)
{
    const MeshFile::Data good = oneTriangle();
    const std::vector<uint8_t> bytes = MeshFile::write(good);
    // The offsets follow the file layout: each count takes 4 bytes, a vertex 36 and an index 2.
    // With three vertices the index count is 112 bytes after the vertex count, and the
    // triangle-material count 10 bytes after that. A change to the layout has to be carried over
    // here.
    const size_t vc = vertexCountOffset(good);           // vertex count
    const size_t ic = vc + 4 + 3 * 36;                    // index count
    const size_t ac = ic + 4 + 3 * 2;                     // triangle-material count
    const auto with = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = bytes;
        putU32(b, at, value);
        return b;
    };
    const auto cut = [&](size_t size) { return std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(size)); };
    std::vector<uint8_t> badIndex = bytes;
    // Changes the low byte of the third index from 2 to 3. Valid indices run from 0 to 2, so this
    // is the first value out of range.
    badIndex[ic + 4 + 2 * 2] = 3;  // third corner names vertex 3 of 3
    std::vector<uint8_t> notFinite = bytes;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Skips the vertex count, all of vertex 0 and the x of vertex 1, so the NaN lands in the y of
    // vertex 1's position.
    std::memcpy(&notFinite[vc + 4 + 36 + 4], &nan, 4);
    std::vector<uint8_t> badPivot = bytes;
    const float inf = std::numeric_limits<float>::infinity();
    // Counts back from the vertex count through the end of the last material record: a 4-byte
    // number, a flag byte, the second vector and the first vector.
    std::memcpy(&badPivot[vc - 4 - 1 - 12 - 12], &inf, 4);  // material 1's first vector x
    // The counts agree with each other in this file, so it is refused for having no triangles and
    // not for being cut short.
    MeshFile::Data untouched = good;  // vertices, but not one triangle
    untouched.indices.clear();
    untouched.attributes.clear();
    std::vector<uint8_t> damagedZlib = MeshFile::write(good, true);
    // XOR with a non-zero value changes the byte whatever it was. The table expects just the mesh
    // name for this case, as the decompressor's own wording is not fixed here.
    damagedZlib[damagedZlib.size() / 2 + 4] ^= 0x5A;

    // A claimed count is held against the bytes left. Four vertices need 144 bytes, but 126 follow
    // the count. 0x7FFFFFFF vertices of 36 bytes overflow 32-bit arithmetic, so the size check has
    // to be wider or divide. 0xFFFFFFFF is reported as -1, which shows that the count is read as
    // signed.
    const struct { const char* what; std::vector<uint8_t> bytes; const char* reason; } cases[] = {
        {"ends inside the materials", cut(vc - 10), "ends inside material 1"},
        {"ends before the vertex count", cut(vc + 2), "ends before its vertex count"},
        {"vertex count past the end", with(vc, 4), "claims 4 vertices"},
        {"huge vertex count", with(vc, 0x7FFFFFFF), "claims 2147483647 vertices"},
        {"negative vertex count", with(vc, 0xFFFFFFFF), "claims -1 vertices"},
        {"ends inside the vertices", cut(vc + 4 + 50), "claims 3 vertices"},
        {"index count past the end", with(ic, 3000), "claims 3000 indices"},
        {"indices not in threes", with(ic, 2), "not three per triangle"},
        {"index past the vertices", badIndex, "index 2 is 3 but there are 3 vertices"},
        {"too few triangle materials", with(ac, 0), "0 triangle materials for 1 triangles"},
        {"too many triangle materials", with(ac, 2), "claims 2 triangle materials"},
        {"material past the list", with(ac + 4, 2), "uses material 2 of 2"},
        {"position not a number", notFinite, "vertex 1 holds a number that is not finite"},
        {"pivot not finite", badPivot, "material 1 holds a number that is not finite"},
        {"no triangles", MeshFile::write(untouched), "has no triangles"},
        {"damaged compressed container", damagedZlib, "test.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeshFiles files;
        LogCapture log;
        auto mesh = files.load(c.bytes);
        EXPECT_FALSE(mesh->isLoaded());
        // These meshes never loaded before, so anything found in them now would have leaked out of
        // the refused read.
        EXPECT_EQ(mesh->getD3DMesh(), nullptr);
        EXPECT_EQ(mesh->getMaterialCount(), 0u);  // nothing half-read is kept
        EXPECT_GE(log.count("ERROR"), 1u);
        EXPECT_TRUE(log.contains(std::string("Mesh::create: mesh \"test.bin\" "), "ERROR")) << log.text();
        EXPECT_TRUE(log.contains(c.reason, "ERROR")) << log.text();
    }
}

// A file with no materials, or no bytes at all, is not refused like a damaged one. The mesh counts
// as loaded but has no geometry, so code that draws or inspects it must allow for a null mesh even
// when isLoaded() is true.
TEST(Mesh, NoMaterialsLoadsWithoutGeometryAndSaysSo)
{
    for (const auto& bytes : {std::vector<uint8_t>{0}, std::vector<uint8_t>{}}) {
        MeshFiles files;
        LogCapture log;
        auto mesh = files.load(bytes, 1.0f, "empty.bin");
        EXPECT_TRUE(mesh->isLoaded());
        EXPECT_EQ(mesh->getD3DMesh(), nullptr);
        EXPECT_FALSE(mesh->drawSubset(0));
        EXPECT_TRUE(log.contains("Mesh::createIn mesh (empty.bin) material count <= 0", "ERROR")) << log.text();
    }
}

// Together with the damaged files above, this requires a load to change the mesh only after the
// whole file has been accepted.
TEST(Mesh, ARefusedReloadKeepsWhatTheLastGoodLoadRead)
{
    MeshFiles files;
    auto mesh = files.load(MeshFile::write(oneTriangle()));
    ASSERT_TRUE(mesh->isLoaded());
    mesh->unload();
    EXPECT_EQ(mesh->getD3DMesh(), nullptr);
    EXPECT_EQ(mesh->getMaterialCount(), 2u);  // unloading keeps materials and boxes
    // Replaces the file under the same name, so the second load() reads these two bytes, which end
    // inside the first material.
    files.files["test.bin"] = {1, 'x'};
    LogCapture log;
    EXPECT_FALSE(mesh->load());
    EXPECT_EQ(mesh->getMaterialCount(), 2u);
    EXPECT_EQ(mesh->getMaterial(1).name, "used");
}

TEST(Mesh, SubsetBoxesCoverEachMaterialsOwnVertices)
{
    MeshFiles files;
    auto mesh = files.load(MeshFile::write(MeshFile::makeHouse(4, 6, 2, 1, "w.tga", "r.tga")));
    ASSERT_NE(mesh->getD3DMesh(), nullptr);
    const auto& table = mesh->getD3DMesh()->GetAttributeTable();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].faceStart, 0u);
    EXPECT_EQ(table[1].faceStart, table[0].faceCount);  // one contiguous run per material
    EXPECT_EQ(table[0].faceCount + table[1].faceCount, mesh->getD3DMesh()->GetNumFaces());
    for (const MeshAttributeRange& r : table) {
        // A subset's vertices lie in the half-open range from vertexStart to end. Each index of
        // the subset must fall inside it, or a draw given that range would reach vertices outside
        // it.
        const uint32_t end = r.vertexStart + r.vertexCount;
        for (uint32_t i = r.faceStart * 3; i < (r.faceStart + r.faceCount) * 3; ++i) {
            EXPECT_GE(mesh->getD3DMesh()->indices()[i], r.vertexStart);
            EXPECT_LT(mesh->getD3DMesh()->indices()[i], end);
        }
    }
    ASSERT_EQ(mesh->getSubsetBoxes().size(), 2u);
    const Mesh::Box& walls = mesh->getSubsetBoxes()[0];
    const Mesh::Box& roof = mesh->getSubsetBoxes()[1];
    // Walls are 2 high and the ridge is 1 above them. The depth is symmetric around zero, so
    // mirroring z leaves these boxes as they are.
    EXPECT_TRUE(near(walls.minimum, Vector3(-2, 0, -3)));
    EXPECT_TRUE(near(walls.maximum, Vector3(2, 3, 3)));  // the gables reach the ridge
    EXPECT_TRUE(near(roof.minimum, Vector3(-2, 2, -3)));
    EXPECT_TRUE(near(roof.maximum, Vector3(2, 3, 3)));
}

TEST(Mesh, TheContainerLoadsModelNamesFromTheirBinFilesAndDropsRefusedOnes)
{
    // The container makes meshes through the creators registered for the process, so without this
    // call there is none for static meshes unless earlier code registered it.
    registerMeshResources();
    MeshFiles files;
    files.files["models\\hut.bin"] = MeshFile::write(oneTriangle());
    files.files["models\\broken.bin"] = {1, 'a', '\n'};
    MeshContainer meshes;
    ResourcePtr a = meshes.getMesh("models\\hut.obj", 1.0f);
    ASSERT_TRUE(a);
    // The served names are case-sensitive and the upper-case one is not among them, so this
    // request succeeds only if the container finds the mesh it already holds.
    EXPECT_EQ(a.get(), meshes.getMesh("MODELS\\HUT.OBJ", 1.0f).get());
    auto* mesh = dynamic_cast<Mesh*>(a.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(mesh->getD3DMesh(), nullptr);
    LogCapture log;
    EXPECT_FALSE(meshes.getMesh("models\\broken.obj", 1.0f));
    EXPECT_FALSE(meshes.getMesh("models\\missing.obj", 1.0f));
    EXPECT_EQ(log.count("ERROR"), 1u) << log.text();  // the broken file; a missing one is silent here
    // A refused or missing mesh must not stay under its key, or later requests would be given an
    // empty one.
    EXPECT_EQ(meshes.getCount(), 1u);
}

TEST(Mesh, SubsetsDrawAsOneIndexedListEachWithBuffersMadeOnce)
{
    // Declared before the mesh so that it is destroyed after it: the mesh's buffers belong to this
    // device.
    rendtest::RenderFixture r;
    MeshFiles files;
    MeshFile::Data d = MeshFile::makeHouse(4, 6, 2, 1, "w.tga", "r.tga");
    auto mesh = files.load(MeshFile::write(d));
    ASSERT_NE(mesh->getD3DMesh(), nullptr);
    const auto& table = mesh->getD3DMesh()->GetAttributeTable();
    EXPECT_TRUE(mesh->drawSubset(1));
    EXPECT_TRUE(mesh->drawSubset(0));
    EXPECT_FALSE(mesh->drawSubset(2));  // no such material: nothing drawn
    // Counted after both subsets have been drawn. Drawing again must add none, and the subsets
    // share one pair of buffers.
    const size_t buffers = r.device.buffers.size();
    EXPECT_TRUE(mesh->drawSubset(1));
    EXPECT_EQ(r.device.buffers.size(), buffers);  // made on the first draw only
    // The start is counted in indices and the size in triangles, hence the times three on
    // faceStart alone. The rejected subset 2 leaves no entry between the draws.
    const std::vector<std::string> want = {
        "dip 4 start " + std::to_string(table[1].faceStart * 3) + " prims " + std::to_string(table[1].faceCount) + " no program",
        "dip 4 start 0 prims " + std::to_string(table[0].faceCount) + " no program",
        "dip 4 start " + std::to_string(table[1].faceStart * 3) + " prims " + std::to_string(table[1].faceCount) + " no program",
    };
    EXPECT_EQ(r.device.draws(), want);
    // The uploaded vertices are the mesh's own.
    ASSERT_GE(r.device.buffers.size(), 2u);
    // The vertex buffer is created just before the index buffer, so it is the last but one.
    const auto& vb = r.device.buffers[buffers - 2]->bytes;
    ASSERT_EQ(vb.size(), mesh->getD3DMesh()->GetNumVertices() * 36u);
    EXPECT_EQ(std::memcmp(vb.data(), mesh->getD3DMesh()->vertices().data(), vb.size()), 0);
    mesh->unload();
    EXPECT_FALSE(mesh->drawSubset(0));
}

// --- on a real device: textures found by the lookup rules, and the drawn result

#include "render/RenderTestDevice.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"
#include "render/device/D3DXMath.h"
#include "render/draw/GfxDrawDevice.h"

namespace {

/// Texture files served to the texture container by name.
struct TextureFiles {
    std::map<std::string, std::vector<uint8_t>> files;
    TextureFiles()
    {
        // Works like the mesh reader above: one static slot that holds this object's address until
        // the destructor clears it.
        CTextureContainer::setFileReader([this](const std::string& name, std::vector<uint8_t>& out) {
            auto it = files.find(name);
            if (it == files.end()) return false;
            out = it->second;
            return true;
        });
    }
    ~TextureFiles() { CTextureContainer::setFileReader(nullptr); }
    void add(const std::string& name)
    {
        // The picture is a plain 4 × 4 fill, as the tests look at texture names and not at pixels.
        // Names ending in .dds get TGA bytes too, so decoding must not depend on the extension.
        std::vector<uint8_t> px(4 * 4 * 4, 0x80);
        files[name] = gfx::encodeTga(px.data(), 4, 4, false, false, true);
    }
};

std::string nameOf(const TexturePtr& t) { return t ? t->getName() : std::string("(none)"); }

}  // namespace

TEST(Mesh, MaterialTexturesFollowTheDdsAndUnderscoreRules)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r);
    TextureFiles tex;
    // tex.tga is left out to force the second try as tex.dds. _tex.dds is present but must not be
    // chosen, even for the specular texture of the first case.
    for (const char* n : {"tex.dds", "_tex.dds", "plain.tga", "spec.tga"}) tex.add(n);
    CTextureContainer textures;

    const struct { const char* what; const char* texture; const char* specularLine; bool specularByte;
                   const char* wantTexture; const char* wantSpecular; bool wantSwitch; } cases[] = {
        // A missing file is tried once more as ".dds"; an empty third line repeats the texture line.
        {"dds forms, empty specular line", "tex.tga", "", true, "tex.dds", "tex.dds", true},
        {"own specular texture", "plain.tga", "spec.tga", true, "plain.tga", "spec.tga", true},
        {"no specular texture anywhere", "plain.tga", "nothing.tga", true, "plain.tga", "(none)", true},
        {"specular byte not '1'", "plain.tga", "spec.tga", false, "plain.tga", "spec.tga", false},
        {"missing texture", "gone.tga", "", true, "(none)", "(none)", true},
    };
    MeshFile::Data d = oneTriangle();
    d.materials.clear();
    for (const auto& c : cases) {
        MeshFile::Material m;
        m.name = c.what;
        m.texture = c.texture;
        m.specularTexture = c.specularLine;
        m.specular = c.specularByte;
        d.materials.push_back(m);
    }
    // The one triangle uses material 0, so the other four have no subset. Their textures must be
    // looked up all the same.
    d.attributes = {0};
    MeshFiles files;
    LogCapture log;
    auto mesh = files.load(MeshFile::write(d));
    ASSERT_TRUE(mesh->isLoaded());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const MeshMaterial& m = mesh->getMaterial(i);
        EXPECT_EQ(nameOf(m.texture), cases[i].wantTexture);
        EXPECT_EQ(nameOf(m.specularTexture), cases[i].wantSpecular);
        EXPECT_EQ(m.specular, cases[i].wantSwitch);
    }
    // Only the missing base texture is reported; the mesh itself loads and draws its other parts.
    EXPECT_EQ(log.count("ERROR"), 1u) << log.text();
    // nothing.tga is absent as well, but a missing specular texture is not logged. Nor does
    // gone.tga count twice when the empty specular line repeats it.
    EXPECT_TRUE(log.contains("material \"missing texture\": texture \"gone.tga\" not found", "ERROR")) << log.text();
    mesh.reset();
}

TEST(Mesh, ALoadedBoxShowsItsOutsideToTheCamera)
{
    rendertest::RendererOnDevice r(16, 16);
    ASSERT_TRUE(r);
    gfx::Device* dev = r.t->device.get();
    rend::GfxDrawDevice draws(dev);
    rend::DrawDevice::setCurrent(&draws);

    // The face whose normal is +z in the file faces −z once loaded, towards a camera on −z.
    MeshFile::Data d = MeshFile::makeBox({1, 1, 1}, "box", "");
    // Faces with a +z normal are red and the rest blue. If z were not mirrored, or the winding
    // were wrong so that the near face was culled, the centre pixel would be blue.
    for (MeshFile::Vertex& v : d.vertices) v.colour = v.normal.z > 0.5f ? 0xFFFF0000u : 0xFF0000FFu;
    MeshFiles files;
    auto mesh = files.load(MeshFile::write(d));
    ASSERT_NE(mesh->getD3DMesh(), nullptr);

    Matrix4 world, view, proj;
    D3DXMatrixIdentity(&world);
    const Vector3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The view angle is one radian, so at the box's distance of 5 the view reaches about 2.7 to
    // each side (5 × tan 0.5). The corner pixel therefore looks past the box.
    D3DXMatrixPerspectiveFovLH(&proj, 1.0f, 1.0f, 1.0f, 100.0f);
    const gfx::D3DMATRIX w = toD3DMatrix(world), v = toD3DMatrix(view), p = toD3DMatrix(proj);
    dev->SetTransform(gfx::D3DTS_WORLD, &w);
    dev->SetTransform(gfx::D3DTS_VIEW, &v);
    dev->SetTransform(gfx::D3DTS_PROJECTION, &p);
    dev->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    dev->BeginScene();
    EXPECT_TRUE(mesh->drawSubset(0));
    dev->EndScene();
    r.t->read();
    // The face has one colour at all its corners, so interpolation can't change it and an exact
    // comparison works.
    EXPECT_EQ(r.t->at(8, 8), 0xFFFF0000u);  // the near face, not the inside of the far one
    EXPECT_EQ(r.t->at(0, 0), 0xFF000000u);  // the box does not fill the view
    mesh.reset();  // its buffers go back to the device that made them
    // The draw device is a local of this test, so the global pointer to it must be cleared before
    // it goes out of scope.
    rend::DrawDevice::setCurrent(nullptr);
}
