/** @file MeshFile.cpp Writing static mesh files, the shapes our test meshes are made of, and the reading cursor. */

#include "render/model/MeshFile.h"

#include "render/files/ByteWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace MeshFile {

namespace {

// Builds sample meshes in memory, writes them as mesh files and supplies the checked reading that
// Mesh::create uses. The shape makers fill a Data through addVertex and addTriangle, finish with
// fitMirroredBox, and write lays it out in the same field order the reading side expects. On that
// side a Reader moves a cursor over bytes it is given; short reads yield zeros and raise a flag.
// readCount bounds each array before it is allocated, and readVertices and readTriangles then
// check the values.
uint8_t flagByte(bool on) { return on ? '1' : '0'; }

}  // namespace

void Data::fitMirroredBox()
{
    // Call this after the last vertex is added, as later ones do not widen the box. Without
    // vertices the flag is cleared and write leaves the box out.
    hasBox = !vertices.empty();
    if (!hasBox) {
        boxMin = boxMax = Vector3();
        return;
    }
    // Loading mirrors the vertices but not the box, so the box is stored already mirrored:
    // vertices with z from 1 to 3 give a box from -3 to -1.
    const auto mirrored = [](const Vertex& v) { return Vector3(v.position.x, v.position.y, -v.position.z); };
    boxMin = boxMax = mirrored(vertices.front());
    for (const Vertex& v : vertices) {
        const Vector3 p = mirrored(v);
        boxMin = Vector3(std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z));
        boxMax = Vector3(std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z));
    }
}

uint16_t Data::addVertex(const Vector3& position, const Vector3& normal, float u, float v, uint32_t colour)
{
    Vertex vx;
    vx.position = position;
    vx.normal = normal;
    vx.colour = colour;
    vx.u = u;
    vx.v = v;
    vertices.push_back(vx);
    // Indices have 16 bits, so a mesh can address at most 65536 vertices.
    return uint16_t(vertices.size() - 1);
}

void Data::addTriangle(uint16_t a, uint16_t b, uint16_t c, uint32_t material)
{
    // Three indices and one material go in together, which keeps the ratio that readTriangles
    // insists on.
    indices.insert(indices.end(), {a, b, c});
    attributes.push_back(material);
}

void writeMaterial(rend::ByteWriter& out, const Material& m)
{
    out.line(m.name);
    out.line(m.texture);
    // The order of these fields must match MeshMaterial::read. An empty line here makes that
    // reader repeat the texture line as the specular name.
    out.line(m.specularTexture);
    out.u8(flagByte(m.firstFlag));
    out.u8(flagByte(m.specular));
    out.vec3(m.firstVector);
    out.vec3(m.secondVector);
    out.u8(flagByte(m.secondFlag));
    out.i32(m.number);
}

std::vector<uint8_t> write(const Data& data, bool compressed)
{
    rend::ByteWriter out;
    // The count has a single byte, so a file can hold at most 255 materials.
    out.u8(uint8_t(data.materials.size()));
    for (const Material& m : data.materials) writeMaterial(out, m);
    out.u32(uint32_t(data.vertices.size()));
    for (const Vertex& v : data.vertices) {
        out.vec3(v.position);
        out.vec3(v.normal);
        out.u32(v.colour);
        out.f32(v.u);
        out.f32(v.v);
    }
    // This counts indices, while the next count is of triangles: a box from makeBox writes 36 here
    // and 12 there.
    out.u32(uint32_t(data.indices.size()));
    for (uint16_t i : data.indices) out.u16(i);
    out.u32(uint32_t(data.attributes.size()));
    for (uint32_t a : data.attributes) out.u32(a);
    // Nothing in the file announces the box; the loader tells from the bytes left over, so it has
    // to come last.
    if (data.hasBox) {
        out.vec3(data.boxMin);
        out.vec3(data.boxMax);
    }
    return compressed ? rend::wrapCompressed(out.bytes) : out.bytes;
}

bool writeFile(const Data& data, const std::string& path, bool compressed)
{
    const std::vector<uint8_t> bytes = write(data, compressed);
    // Plain output has at least 13 bytes, the material count and three 4-byte counts, so only the
    // compressing path can come back empty. Testing before the file is opened keeps an existing
    // file from being truncated for nothing.
    if (bytes.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open ends here as false too, because the stream keeps its failed state through the
    // write.
    return bool(file);
}

namespace {

/// One quad of four fresh vertices (corners counter-clockwise seen from outside) as two triangles.
void addQuad(Data& d, const Vector3 (&c)[4], const Vector3& normal, uint32_t material, float uScale = 1.0f,
             float vScale = 1.0f)
{
    // Corners are expected as bottom left, bottom right, top right, top left; v is 0 along the top
    // edge and vScale along the bottom.
    const float uv[4][2] = {{0, vScale}, {uScale, vScale}, {uScale, 0}, {0, 0}};
    uint16_t i[4];
    // Corners are not shared between quads, so each face keeps its own flat normal and texture
    // coordinates.
    for (int k = 0; k < 4; ++k) i[k] = d.addVertex(c[k], normal, uv[k][0], uv[k][1]);
    // The file's frame is mirrored in z on loading, which turns the winding over: store the
    // triangles clockwise from outside here so they face outward once loaded.
    d.addTriangle(i[0], i[2], i[1], material);
    // Both triangles share the diagonal from corner 0 to corner 2 and swap their last two corners
    // in the same way, so they face the same side.
    d.addTriangle(i[0], i[3], i[2], material);
}

Material material(const std::string& name, const std::string& texture)
{
    Material m;
    m.name = name;
    m.texture = texture;
    m.number = 0;
    return m;
}

}  // namespace

Data makeBox(const Vector3& h, const std::string& materialName, const std::string& texture)
{
    Data d;
    d.materials.push_back(material(materialName, texture));
    // The argument holds half extents: (1, 2, 3) gives a box of 2 by 4 by 6 centred on the origin.
    const Vector3 X(h.x, 0, 0), Y(0, h.y, 0), Z(0, 0, h.z);
    // Each face: centre ± two axes, listed counter-clockwise seen from outside (x right, y up, z towards the viewer).
    struct Face { Vector3 n, a, b; } faces[6] = {
        {{1, 0, 0}, Z * -1.0f, Y},  {{-1, 0, 0}, Z, Y},  {{0, 1, 0}, X, Z * -1.0f},
        {{0, -1, 0}, X, Z},         {{0, 0, 1}, X, Y},   {{0, 0, -1}, X * -1.0f, Y},
    };
    // The cross product of a and b points along the normal, which makes the corners run
    // counter-clockwise. For +x and half extents (1, 2, 3) they are (1, -2, 3), (1, -2, -3), (1,
    // 2, -3) and (1, 2, 3).
    for (const Face& f : faces) {
        const Vector3 c(f.n.x * h.x, f.n.y * h.y, f.n.z * h.z);
        const Vector3 corners[4] = {c - f.a - f.b, c + f.a - f.b, c + f.a + f.b, c - f.a + f.b};
        addQuad(d, corners, f.n, 0);
    }
    d.fitMirroredBox();
    return d;
}

Data makeTree(float height, float crownRadius, const std::string& texture)
{
    Data d;
    d.materials.push_back(material("tree", texture));
    // A height of 10 gives a trunk 0.9 wide and 4.5 high. The crown starts at 3, so it overlaps
    // the upper trunk and leaves no gap between them.
    const float t = height * 0.04f + 0.05f, trunkTop = height * 0.45f;
    // Unlike addQuad this takes both ends of the v range, since trunk and crown use different
    // strips of one texture. The swapped triangle corners serve the same mirroring.
    auto quad = [&d](const Vector3 (&c)[4], const Vector3& n, float v0, float v1) {
        const float uv[4][2] = {{0, v1}, {1, v1}, {1, v0}, {0, v0}};
        uint16_t i[4];
        for (int k = 0; k < 4; ++k) i[k] = d.addVertex(c[k], n, uv[k][0], uv[k][1]);
        d.addTriangle(i[0], i[2], i[1], 0);
        d.addTriangle(i[0], i[3], i[2], 0);
    };
    // The trunk: four sides in the bark strip.
    const Vector3 sides[4][2] = {{{-t, 0, t}, {t, 0, t}}, {{t, 0, t}, {t, 0, -t}}, {{t, 0, -t}, {-t, 0, -t}}, {{-t, 0, -t}, {-t, 0, t}}};
    for (const auto& s : sides) {
        const Vector3 c[4] = {s[0], s[1], s[1] + Vector3(0, trunkTop, 0), s[0] + Vector3(0, trunkTop, 0)};
        // The two bottom corners of a side add up to a vector through its middle: (-t, 0, t) + (t,
        // 0, t) = (0, 0, 2t), which normalises to (0, 0, 1).
        const Vector3 n = (s[0] + s[1]).normalizedCopy();
        // The bark uses v from 0.85 to 1 and the crown 0 to 0.8; the band between them is not
        // mapped to either.
        quad(c, n, 0.85f, 1.0f);
    }
    // The crown: three quads crossed at 60 degrees, from a third of the height to the top.
    for (int k = 0; k < 3; ++k) {
        const float a = float(k) * 1.0471976f;
        const Vector3 across(std::cos(a) * crownRadius, 0, std::sin(a) * crownRadius);
        // This is the direction across the quad crossed with up, so it agrees with the corner
        // order below.
        const Vector3 n(-std::sin(a), 0, std::cos(a));
        const float base = height * 0.3f;
        const Vector3 c[4] = {Vector3(0, base, 0) - across, Vector3(0, base, 0) + across, Vector3(0, height, 0) + across,
                              Vector3(0, height, 0) - across};
        quad(c, n, 0.0f, 0.8f);
    }
    d.fitMirroredBox();
    return d;
}

Data makeHouse(float w, float dep, float wallHeight, float roofHeight, const std::string& wallTexture,
               const std::string& roofTexture)
{
    Data d;
    d.materials.push_back(material("walls", wallTexture));
    d.materials.push_back(material("roof", roofTexture));
    // A house 8 wide and 10 deep with walls of 3 and a roof of 2 has x = 4, z = 5 and its ridge at
    // y = 5.
    const float x = w * 0.5f, z = dep * 0.5f, top = wallHeight, ridge = wallHeight + roofHeight;
    // Four walls standing on y = 0.
    const Vector3 front[4] = {{-x, 0, z}, {x, 0, z}, {x, top, z}, {-x, top, z}};
    const Vector3 back[4] = {{x, 0, -z}, {-x, 0, -z}, {-x, top, -z}, {x, top, -z}};
    const Vector3 right[4] = {{x, 0, z}, {x, 0, -z}, {x, top, -z}, {x, top, z}};
    const Vector3 left[4] = {{-x, 0, -z}, {-x, 0, z}, {-x, top, z}, {-x, top, -z}};
    addQuad(d, front, {0, 0, 1}, 0);
    addQuad(d, back, {0, 0, -1}, 0);
    addQuad(d, right, {1, 0, 0}, 0);
    addQuad(d, left, {-1, 0, 0}, 0);
    // Gable triangles at the front and back under the ridge, which runs along z over x = 0.
    const Vector3 frontGable[3] = {{-x, top, z}, {x, top, z}, {0, ridge, z}};
    const Vector3 backGable[3] = {{x, top, -z}, {-x, top, -z}, {0, ridge, -z}};
    for (const auto* g : {&frontGable, &backGable}) {
        const Vector3 n = (g == &frontGable) ? Vector3(0, 0, 1) : Vector3(0, 0, -1);
        uint16_t i0 = d.addVertex((*g)[0], n, 0, 1), i1 = d.addVertex((*g)[1], n, 1, 1), i2 = d.addVertex((*g)[2], n, 0.5f, 0);
        // The last two corners are swapped as in addQuad, so that the gable faces outward once
        // loaded. Gables use material 0, like the walls.
        d.addTriangle(i0, i2, i1, 0);
    }
    // Two roof planes meeting at the ridge.
    const Vector3 nr = Vector3(roofHeight, x, 0).normalizedCopy();
    const Vector3 nl = Vector3(-roofHeight, x, 0).normalizedCopy();
    const Vector3 roofRight[4] = {{x, top, z}, {x, top, -z}, {0, ridge, -z}, {0, ridge, z}};
    const Vector3 roofLeft[4] = {{-x, top, -z}, {-x, top, z}, {0, ridge, z}, {0, ridge, -z}};
    // Material 1 is the roof because it was pushed second; changing the order of the pushes would
    // swap the textures.
    addQuad(d, roofRight, nr, 1);
    addQuad(d, roofLeft, nl, 1);
    d.fitMirroredBox();
    return d;
}

// --- Reader

bool Reader::readLine(std::string& out)
{
    // Being exactly at the end still succeeds once, as an empty last line; only a cursor beyond
    // the end fails.
    if (pos_ > size_) return false;
    const size_t left = size_ - pos_;
    const void* lf = left ? std::memchr(data_ + pos_, '\n', left) : nullptr;
    const size_t n = lf ? size_t(static_cast<const uint8_t*>(lf) - (data_ + pos_)) : left;
    // An empty line leaves the caller's text untouched, and MeshMaterial::read relies on that for
    // its third line.
    if (n > 0) out.assign(reinterpret_cast<const char*>(data_ + pos_), n);
    // The extra 1 skips the line feed, or marks an unterminated last line as used up. In the five
    // bytes "ab\ncd" the cursor goes to 3 and then 6, so a third call fails.
    pos_ += n + 1;
    return true;
}

void Reader::readBytes(void* out, size_t count)
{
    const size_t have = std::min(count, remaining());
    if (have) std::memcpy(out, data_ + pos_, have);
    if (have < count) {
        // With 2 bytes left and 4 wanted, two are copied and two become zero, so callers get
        // defined values even when they test the flag later.
        std::memset(static_cast<uint8_t*>(out) + have, 0, count - have);
        short_ = true;
    }
    // The cursor stops at the end of the data, but is not pulled back if readLine has already
    // moved it one past.
    pos_ = std::max(pos_, std::min(size_, pos_ + count));
}

uint8_t Reader::readU8()
{
    uint8_t b[1];
    readBytes(b, 1);
    return b[0];
}

uint32_t Reader::readU32()
{
    uint8_t b[4];
    readBytes(b, 4);
    // Assembling the bytes by shifts gives the little-endian value on any host: 01 02 00 00 is
    // 513.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

int32_t Reader::readI32() { return int32_t(readU32()); }

uint16_t Reader::readU16()
{
    uint8_t b[2];
    readBytes(b, 2);
    return uint16_t(b[0] | b[1] << 8);
}

float Reader::readFloat()
{
    const uint32_t bits = readU32();
    float f;
    // Copying the bits avoids reading an integer through a float pointer, which the language does
    // not allow.
    std::memcpy(&f, &bits, 4);
    return f;
}

Vector3 Reader::readVector3()
{
    // Declarators in one statement are evaluated from left to right, while the order of
    // constructor arguments is not fixed; reading inside the call could mix up the axes.
    const float x = readFloat(), y = readFloat(), z = readFloat();
    return Vector3(x, y, z);
}

bool readCount(Reader& r, const char* what, const char* plural, size_t itemBytes, int32_t& count, std::string& reason)
{
    // Each count must fit the bytes that follow it before anything is allocated for it.
    count = r.readI32();
    if (r.ranShort()) {
        reason = std::string("ends before its ") + what + " count";
        return false;
    }
    // The sign is tested before the cast, which would turn -1 into a huge number. Dividing avoids
    // a product that could overflow: with 100 bytes left and 2 per item, 50 passes and 51 is
    // refused.
    if (count < 0 || size_t(count) > r.remaining() / itemBytes) {
        std::ostringstream s;
        s << "claims " << count << " " << plural << " (" << int64_t(count) * int64_t(itemBytes) << " bytes) but "
          << r.remaining() << " bytes remain";
        reason = s.str();
        return false;
    }
    return true;
}

bool readVertices(Reader& r, int32_t count, std::vector<Vertex>& vertices, std::string& reason)
{
    const auto finite = [](const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    // The count must come from readCount, which has already shown that the bytes are there; that
    // is why the loop does not test for a short read.
    vertices.resize(static_cast<size_t>(count));
    for (Vertex& v : vertices) {
        v.position = r.readVector3();
        v.normal = r.readVector3();
        v.colour = r.readU32();
        v.u = r.readFloat();
        v.v = r.readFloat();
        // The colour is left out because it is an integer, for which every bit pattern is a valid
        // value.
        if (!finite(v.position) || !finite(v.normal) || !std::isfinite(v.u) || !std::isfinite(v.v)) {
            reason = "vertex " + std::to_string(&v - vertices.data()) + " holds a number that is not finite";
            return false;
        }
    }
    return true;
}

bool readTriangles(Reader& r, size_t vertexCount, size_t materialCount, std::vector<uint16_t>& indices,
                   std::vector<uint32_t>& attributes, std::string& reason)
{
    int32_t indexCount = 0, attributeCount = 0;
    if (!readCount(r, "index", "indices", sizeof(uint16_t), indexCount, reason)) return false;
    // A count of 0 passes and leaves both lists empty; Mesh::create is what refuses a mesh without
    // triangles.
    if (indexCount % 3 != 0) {
        reason = "has " + std::to_string(indexCount) + " indices, not three per triangle";
        return false;
    }
    indices.resize(static_cast<size_t>(indexCount));
    for (uint16_t& i : indices) {
        i = r.readU16();
        // Later code uses these indices to address the vertices directly, so an index equal to the
        // vertex count is already out of range.
        if (i >= vertexCount) {
            reason = "index " + std::to_string(&i - indices.data()) + " is " + std::to_string(i) + " but there are " +
                     std::to_string(vertexCount) + " vertices";
            return false;
        }
    }
    if (!readCount(r, "triangle material", "triangle materials", sizeof(uint32_t), attributeCount, reason)) return false;
    // One material per triangle: 36 indices need exactly 12 entries.
    if (attributeCount != indexCount / 3) {
        reason = "has " + std::to_string(attributeCount) + " triangle materials for " + std::to_string(indexCount / 3) +
                 " triangles";
        return false;
    }
    attributes.resize(static_cast<size_t>(attributeCount));
    for (uint32_t& a : attributes) {
        a = r.readU32();
        // This needs the number of materials actually read, as the value selects one of them.
        if (a >= materialCount) {
            reason = "triangle " + std::to_string(&a - attributes.data()) + " uses material " + std::to_string(a) + " of " +
                     std::to_string(materialCount);
            return false;
        }
    }
    return true;
}

bool looksCompressed(const uint8_t* data, size_t size)
{
    // Ten bytes cover the 8-byte header and the two zlib bytes tested below, and keep size - 8
    // from wrapping.
    if (!data || size < 10) return false;
    const uint32_t c = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    // The leading number must fit the bytes after the header. A plain mesh with one material named
    // "walls" starts 01 77 61 6C, which reads as over 1.8 billion and fails here.
    if (c < 2 || c > size - 8) return false;
    // A zlib stream starts with a deflate method byte and a check value that makes the pair divisible by 31.
    const uint8_t cmf = data[8], flg = data[9];
    // The common pair 78 9C passes: the low half of 78 is 8, the high half is 7, and 0x789C =
    // 30876 = 31 * 996.
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (uint32_t(cmf) * 256u + flg) % 31u == 0;
}

}  // namespace MeshFile
