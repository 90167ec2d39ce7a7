/** @file main.cpp Writes static mesh files (and the small textures of our sample meshes), and checks mesh files. */

#include "core/diag/LogStream.h"
#include "platform/gfx/Image.h"
#include "render/model/Mesh.h"
#include "render/model/MeshFile.h"
#include "Structures.h"
#include "Tokens.h"
#include "Vehicles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Prints to stderr and returns 2, which `main` passes on as the exit code, so a script can tell a
// wrong call from the 1 of a failed write or check.
int usage()
{
    std::fprintf(stderr,
                 "usage: writemesh box OUT.bin [HALF_X HALF_Y HALF_Z [TEXTURE]] [--compressed]\n"
                 "       writemesh house OUT.bin [WIDTH DEPTH WALL_HEIGHT ROOF_HEIGHT [WALL_TEXTURE ROOF_TEXTURE]] [--compressed]\n"
                 "       writemesh samples FOLDER    the sample meshes and their textures\n"
                 "       writemesh trees FOLDER      the tree meshes and their foliage textures\n"
                 "       writemesh miscs FOLDER      the misc map objects and their textures\n"
                 "       writemesh structures DATA   the houses, bridges and trenches with their descriptions\n"
                 "       writemesh editor DATA       the map editor's selection outline\n"
                 "       writemesh vehicles DATA     the tank and the trucks: models, descriptions, physics twins\n"
                 "       writemesh tokens DATA       the strategic map's token models: cities, fortress, persons; its trees and houses\n"
                 "       writemesh seeds FOLDER      seed files for the mesh loader's fuzz target\n"
                 "       writemesh check FILE        loads a mesh file as the game does and describes it\n");
    return 2;
}

// True only when the file was written; the callers turn it into the exit code.
bool save(const fs::path& path, const std::vector<uint8_t>& bytes) { return saveFile(path, bytes); }

/// An 8 × 8 checker texture of two colours (BGRA bytes), as a TGA file.
std::vector<uint8_t> checker(uint32_t a, uint32_t b)
{
    std::vector<uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Halving the coordinates makes squares of 2 × 2 pixels: pixel (0, 0) sums to 0 and
            // takes b, (2, 0) sums to 1 and takes a, (2, 2) sums to 2 and takes b again.
            const uint32_t c = ((x / 2 + y / 2) & 1) ? a : b;
            // The colours are given as 0xRRGGBB and stored lowest byte first: 0x8C6A3E becomes 3E
            // 6A 8C, then FF for full alpha.
            px.insert(px.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0xFF});
        }
    return gfx::encodeTga(px.data(), 8, 8, false, false, true);
}

// Reports no error: text that doesn't start with a number gives 0, and anything after the number
// is dropped, so "2.5m" reads as 2.5.
float number(const char* text) { return std::strtof(text, nullptr); }

// The texture names passed to `makeTree` must match the TGA files saved beside the meshes. `ok &=`
// doesn't short-circuit, so a failed save still lets the later files be written, and the result is
// 1.
int trees(const fs::path& folder)
{
    bool ok = save(folder / "pine.bin", MeshFile::write(MeshFile::makeTree(9.0f, 2.2f, "pine.tga")));
    ok &= save(folder / "birch.bin", MeshFile::write(MeshFile::makeTree(7.0f, 2.8f, "birch.tga")));
    ok &= save(folder / "pine.tga", treeTexture(0x2F6B2A, 0x1F4F1C, 0x5A3B22, 0.95f));
    ok &= save(folder / "birch.tga", treeTexture(0x6FA03A, 0x4E7D2A, 0xD8D4C8, 1.0f));
    return ok ? 0 : 1;
}

int miscs(const fs::path& folder) { return writeMiscs(folder); }

// As in `trees`, the names given to the meshes and the names of the saved textures have to agree,
// and one failure doesn't stop the rest.
int samples(const fs::path& folder)
{
    bool ok = save(folder / "box.bin", MeshFile::write(MeshFile::makeBox({1, 1, 1}, "box", "box.tga")));
    ok &= save(folder / "house.bin", MeshFile::write(MeshFile::makeHouse(4, 6, 2.5f, 1.5f, "walls.tga", "roof.tga")));
    ok &= save(folder / "box.tga", checker(0x8C6A3E, 0x6E5230));
    ok &= save(folder / "walls.tga", checker(0xD8CCB0, 0xC4B898));
    ok &= save(folder / "roof.tga", checker(0x9A3A2A, 0x7E2E22));
    return ok ? 0 : 1;
}

// Writes well-formed meshes next to two broken ones, so that fuzzing starts both from input the
// loader can read through and from input that breaks off or points out of range.
int seeds(const fs::path& folder)
{
    const std::vector<uint8_t> box = MeshFile::write(MeshFile::makeBox({1, 2, 3}, "crate", "crate.tga"));
    MeshFile::Data one;
    // Two materials, but the single triangle goes to material 1, so material 0 is one that no
    // triangle uses.
    one.materials.resize(2);
    one.materials[0].name = "a";
    one.materials[1].name = "b";
    one.addVertex({0, 0, 0}, {0, 1, 0}, 0, 0);
    one.addVertex({1, 0, 0}, {0, 1, 0}, 1, 0);
    one.addVertex({0, 0, 1}, {0, 1, 0}, 0, 1);
    one.addTriangle(0, 1, 2, 1);
    std::vector<uint8_t> badIndex = MeshFile::write(one);
    // Counts back from the end: the low byte of the last 16-bit index lies ten bytes before it.
    // This holds only while `MeshFile::write` puts eight bytes after the indices of a one-triangle
    // mesh; if that layout changes, the offset must change too.
    badIndex[badIndex.size() - 4 - 4 - 2] = 9;  // last index → 9 of 3 vertices
    bool ok = save(folder / "box.bin", box);
    ok &= save(folder / "box_compressed.bin", MeshFile::write(MeshFile::makeBox({1, 1, 1}, "crate", "crate.tga"), true));
    ok &= save(folder / "house.bin", MeshFile::write(MeshFile::makeHouse(2, 3, 1, 1, "w.tga", "r.tga")));
    ok &= save(folder / "one_triangle.bin", MeshFile::write(one));
    // Keeps the first half of the valid box file, so the data ends in the middle.
    ok &= save(folder / "truncated.bin", std::vector<uint8_t>(box.begin(), box.begin() + std::ptrdiff_t(box.size() / 2)));
    ok &= save(folder / "bad_index.bin", badIndex);
    return ok ? 0 : 1;
}

/// Shows the loader's warnings and errors on stderr, so a refused file says why.
struct StderrLog : OCC::LogStream::Observer {
    // Registration lasts as long as the object, so an instance must be alive while the mesh loads;
    // the destructor takes the pointer back out before it dangles.
    StderrLog() { OCC::LogStream::addObserver(this); }
    ~StderrLog() override { OCC::LogStream::removeObserver(this); }
    void onLogEntry(const std::string& level, const std::string& text) override
    {
        if (level != "MESSAGE") std::fprintf(stderr, "%s: %s\n", level.c_str(), text.c_str());
    }
};

// Returns 0 for a mesh that loads, and 1 when the file can't be opened or the loader refuses it.
int check(const char* path)
{
    StderrLog log;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "writemesh: cannot open \"%s\"\n", path);
        return 1;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Hands over the bytes already read, whatever name the loader asks for. The lambda holds
    // `bytes` by reference, so it must not stay installed after this function returns.
    Mesh::setFileReader([&bytes](const std::string&, std::vector<uint8_t>& out) {
        out = bytes;
        return true;
    });
    Mesh mesh(path, 1.0f);
    const bool loaded = mesh.load();
    // Reset before the early return below, so that a refused file doesn't leave the reader behind
    // either.
    Mesh::setFileReader(nullptr);
    if (!loaded) return 1;
    const MeshGeometry* g = mesh.getD3DMesh();
    std::printf("%s: %zu materials, %u vertices, %u triangles\n", path, mesh.getMaterialCount(),
                g ? g->GetNumVertices() : 0u, g ? g->GetNumFaces() : 0u);
    for (size_t i = 0; i < mesh.getMaterialCount(); ++i) {
        const MeshMaterial& m = mesh.getMaterial(i);
        // No geometry or no range for this material gives null, which is printed as 0 triangles.
        const MeshAttributeRange* r = g ? g->findSubset(uint32_t(i)) : nullptr;
        std::printf("  material %zu \"%s\" texture \"%s\": %u triangles\n", i, m.name.c_str(), m.textureName.c_str(),
                    r ? r->faceCount : 0u);
    }
    const CBoundingSphere* s = mesh.getBoundingSphere();
    std::printf("  sphere (%g, %g, %g) radius %g\n", s->centre.x, s->centre.y, s->centre.z, s->getRadius());
    const Mesh::Box& b = mesh.getBox();
    std::printf("  box (%g, %g, %g) - (%g, %g, %g)\n", b.minimum.x, b.minimum.y, b.minimum.z, b.maximum.x, b.maximum.y,
                b.maximum.z);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    bool compressed = false;
    // Takes the flag out wherever it stands, so the positions and counts tested below see only the
    // other arguments. `erase` returns the next element, hence no increment in that branch. Only
    // `box` and `house` use the flag; the other commands ignore it.
    for (auto it = args.begin(); it != args.end();) {
        if (*it == "--compressed") {
            compressed = true;
            it = args.erase(it);
        } else {
            ++it;
        }
    }
    if (args.size() < 2) return usage();
    // References into `args`, so they may be taken only after the erasing loop, and `args` must
    // not change from here on.
    const std::string& kind = args[0];
    const std::string& out = args[1];
    if (kind == "samples") return samples(out);
    if (kind == "trees") return trees(out);
    if (kind == "miscs") return miscs(out);
    if (kind == "seeds") return seeds(out);
    if (kind == "structures") return writeStructures(out);
    if (kind == "editor") return writeEditorModels(out);
    if (kind == "vehicles") return writeVehicles(out);
    if (kind == "tokens") return writeTokenModels(out);
    if (kind == "check") return check(out.c_str());
    if (kind == "box") {
        Vector3 h(1, 1, 1);
        std::string texture = "box.tga";
        // The three half sizes count only together: `box a.bin 2 2` leaves four arguments, and the
        // box keeps 1, 1, 1.
        if (args.size() >= 5) h = Vector3(number(args[2].c_str()), number(args[3].c_str()), number(args[4].c_str()));
        if (args.size() >= 6) texture = args[5];
        return save(out, MeshFile::write(MeshFile::makeBox(h, "box", texture), compressed)) ? 0 : 1;
    }
    if (kind == "house") {
        // Width, depth, wall height and roof height, in the order of the command line.
        float v[4] = {4, 6, 2.5f, 1.5f};
        std::string walls = "walls.tga", roof = "roof.tga";
        if (args.size() >= 6)
            for (int i = 0; i < 4; ++i) v[i] = number(args[size_t(2 + i)].c_str());
        // Both textures or neither: with only the wall texture given there are seven arguments,
        // and both defaults stay.
        if (args.size() >= 8) {
            walls = args[6];
            roof = args[7];
        }
        return save(out, MeshFile::write(MeshFile::makeHouse(v[0], v[1], v[2], v[3], walls, roof), compressed)) ? 0 : 1;
    }
    // An unknown command ends here, with the same exit code as too few arguments.
    return usage();
}
