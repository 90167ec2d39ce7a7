/** @file EditorModels.cpp The map editor's models of `writemesh editor`: the selection outline. */
#include "Structures.h"

#include "platform/gfx/Image.h"
#include "render/model/MeshFile.h"

#include <algorithm>

namespace {

/// File units per game unit (the loader scales the file by 0.125).
constexpr float kFileUnits = 8.0f;

/// One bar of the outline: a box between two corners, `t` thick (file units).
void bar(MeshFile::Data& d, const Vector3& a, const Vector3& b, float t)
{
    const Vector3 low(std::min(a.x, b.x) - t, std::min(a.y, b.y) - t, std::min(a.z, b.z) - t);
    const Vector3 high(std::max(a.x, b.x) + t, std::max(a.y, b.y) + t, std::max(a.z, b.z) + t);
    const MeshFile::Data box = MeshFile::makeBox((high - low) * 0.5f, "outline", "EditorSelection.tga");
    const Vector3 centre = (low + high) * 0.5f;
    const uint16_t base = uint16_t(d.vertices.size());
    for (MeshFile::Vertex v : box.vertices) {
        v.position = v.position + centre;
        d.vertices.push_back(v);
    }
    for (uint16_t i : box.indices) d.indices.push_back(uint16_t(base + i));
    for (uint32_t m : box.attributes) d.attributes.push_back(m);
}

}  // namespace

int writeEditorModels(const std::filesystem::path& data)
{
    // The outline of a cube of one game unit standing on the ground: the editor scales it to what it marks.
    MeshFile::Data d;
    MeshFile::Material m;
    m.name = "outline";
    m.texture = "EditorSelection.tga";
    m.specular = false;
    d.materials.push_back(m);
    const float h = 0.5f * kFileUnits, top = kFileUnits, t = 0.02f * kFileUnits;
    const float xs[2] = {-h, h}, zs[2] = {-h, h};
    for (float x : xs)
        for (float z : zs) bar(d, Vector3(x, 0, z), Vector3(x, top, z), t);
    for (float y : {0.0f, top}) {
        for (float x : xs) bar(d, Vector3(x, y, -h), Vector3(x, y, h), t);
        for (float z : zs) bar(d, Vector3(-h, y, z), Vector3(h, y, z), t);
    }
    d.fitMirroredBox();
    bool ok = saveFile(data / "Misc" / "EditorSelection.bin", MeshFile::write(d));
    // A bright yellow, as the selection marks of the battle.
    std::vector<uint8_t> px;
    for (int i = 0; i < 8 * 8; ++i) px.insert(px.end(), {0x20, 0xE0, 0xFF, 0xFF});
    ok &= saveFile(data / "Misc" / "EditorSelection.tga", gfx::encodeTga(px.data(), 8, 8, false, false, true));
    return ok ? 0 : 1;
}
