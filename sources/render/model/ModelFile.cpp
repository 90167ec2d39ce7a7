/** @file ModelFile.cpp Writing chunked model files. */

#include "render/model/ModelFile.h"

#include "render/draw/BufferPool.h"
#include "render/files/ByteWriter.h"
#include "render/files/ChunkFile.h"

#include <algorithm>
#include <cstring>

namespace ModelFile {

uint32_t Format::vertexSize() const
{
    uint32_t size = 0;
    for (const Element& e : elements) {
        const uint32_t s = rend::elementTypeSize(e.type);
        // One unknown type makes the whole size 0 instead of a partial sum; vertexCount then
        // answers 0 and fitBox passes the group over. The static format adds up to 12 + 12 + 8 =
        // 32.
        if (s == 0) return 0;
        size += s;
    }
    return size;
}

void Group::addVertex(std::initializer_list<float> values)
{
    for (float f : values) {
        // Copying the bits unchanged lets a packed element such as UBYTE4 travel as a float
        // holding its four bytes. The number of values is not checked against the format: a static
        // vertex takes 8, a skinned one 13.
        uint8_t b[4];
        std::memcpy(b, &f, 4);
        vertices.insert(vertices.end(), b, b + 4);
    }
}

uint32_t Group::vertexCount() const
{
    const uint32_t size = format.vertexSize();
    // The guard avoids dividing by zero for an empty or unknown format. The division rounds down,
    // and write stores this count ahead of all the vertex bytes, so the vertices must be whole
    // ones.
    return size ? uint32_t(vertices.size() / size) : 0;
}

void Data::fitBox()
{
    // Carried across all groups: the first vertex found replaces the old box and later ones widen
    // it. Without a usable vertex the box stays as it was.
    bool first = true;
    for (const Group& g : groups) {
        const uint32_t size = g.format.vertexSize();
        // The first 12 bytes of a vertex are taken as its position, whatever usage the element
        // declares, so a smaller format cannot be measured. This also stops size 0, with which the
        // loop below would never advance.
        if (size < 12) continue;
        for (size_t at = 0; at + size <= g.vertices.size(); at += size) {
            float p[3];
            std::memcpy(p, g.vertices.data() + at, 12);
            const Vector3 v(p[0], p[1], p[2]);
            boxMin = first ? v : Vector3(std::min(boxMin.x, v.x), std::min(boxMin.y, v.y), std::min(boxMin.z, v.z));
            boxMax = first ? v : Vector3(std::max(boxMax.x, v.x), std::max(boxMax.y, v.y), std::max(boxMax.z, v.z));
            first = false;
        }
    }
}

Format staticFormat()
{
    return {0, {{kPosition, kFloat3, 0}, {kNormal, kFloat3, 0}, {kTexcoord, kFloat2, 0}}};
}

Format skinnedFormat()
{
    Format f = staticFormat();
    f.elements.push_back({kBlendWeights, kFloat4, 0});
    f.elements.push_back({kBlendIndices, kUByte4, 0});
    return f;
}

std::vector<uint8_t> write(const Data& data)
{
    rend::ByteWriter header, groups, materials;
    header.i32(int32_t(data.groups.size()));
    header.i32(int32_t(data.materials.size()));
    header.vec3(data.boxMin);
    header.vec3(data.boxMax);

    for (const Group& g : data.groups) {
        groups.fixedText(g.name, kNameBytes);
        groups.i16(g.material);
        groups.i32(int32_t(g.indices.size() / 3));
        groups.i32(int32_t(g.vertexCount()));
        groups.i32(g.format.stream);
        groups.i32(int32_t(g.format.elements.size()));
        // All 16 entries are written, so the format takes 4 + 4 + 16 × 12 = 200 bytes however few
        // elements are used.
        for (size_t i = 0; i < 16; ++i) {
            const Element e = i < g.format.elements.size() ? g.format.elements[i] : Element();
            groups.u32(e.usage);
            groups.u32(e.type);
            groups.u32(e.usageIndex);
        }
        groups.i32(int32_t(g.bones.size()));
        for (const Bone& b : g.bones) {
            groups.sizedText(b.name);
            groups.vec3(b.position);
            groups.quat(b.rotation);
        }
        groups.raw(g.vertices.data(), g.vertices.size());
        for (uint16_t i : g.indices) groups.u16(i);
    }

    for (const Material& m : data.materials) {
        materials.fixedText(m.name, kNameBytes);
        materials.fixedText(m.effect, kNameBytes);
        materials.i32(m.mode);
        materials.i32(int32_t(m.properties.size()));
        // Unused slots are written too, which gives every material the same length: 32 + 32 + 4 +
        // 4 + 16 × 44 + 4 + 8 × 8 = 844 bytes.
        for (size_t i = 0; i < size_t(kMaxProperties); ++i) {
            if (i >= m.properties.size()) {
                materials.zeros(kPropertyBytes);
                continue;
            }
            const Property& p = m.properties[i];
            materials.i32(p.id);
            if (!p.texture.empty()) {
                materials.fixedText(p.texture, kPropertyBytes - 4);
            } else {
                for (float f : p.vector) materials.f32(f);
                // Fills the slot up to its fixed size: 4 bytes of id, 16 of floats and 24 zeros
                // make 44.
                materials.zeros(kPropertyBytes - 4 - 16);
            }
        }
        materials.i32(int32_t(m.choices.size()));
        for (size_t i = 0; i < size_t(kMaxChoices); ++i) {
            const Choice c = i < m.choices.size() ? m.choices[i] : Choice();
            materials.i32(c.key);
            materials.u32(c.value);
        }
    }

    ChunkFile file;
    file.openForWriting("", data.tag, data.version);
    const auto add = [&](uint32_t id, const rend::ByteWriter& w) {
        if (std::find(data.omit.begin(), data.omit.end(), id) != data.omit.end()) return;
        file.addChunk(id);
        file.appendData(uint32_t(w.size()), id, w.bytes.data());
    };
    add(kHeaderChunk, header);
    add(kGroupChunk, groups);
    add(kMaterialChunk, materials);
    std::vector<uint8_t> out;
    if (file.closeInto(out) != ChunkFile::kOk) return {};
    return out;
}

}  // namespace ModelFile
