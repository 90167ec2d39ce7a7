/** @file Model.cpp Reading chunked and stream models into pooled groups and effect materials. */

#include "render/model/Model.h"

#include "core/io/CompressedBlob.h"
#include "core/diag/LogStream.h"
#include "render/draw/DrawDevice.h"
#include "render/effects/EffectFile.h"
#include "render/model/Mesh.h"
#include "render/model/MeshFile.h"
#include "render/files/ByteWriter.h"
#include "render/files/ChunkFile.h"
#include "render/files/GeometryFiles.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace Scene {

namespace {

/// Text of a fixed zero-terminated field (a field without terminator is taken whole).
std::string fixedText(MeshFile::Reader& r, size_t n)
{
    // A std::string has a zero after its last character, so strlen stops at n even when the field
    // is full. Bytes past the end of the data read as zero and shorten the text.
    std::string s(n, '\0');
    r.readBytes(s.data(), n);
    s.resize(std::strlen(s.c_str()));
    return s;
}

/// A group of a chunked file, checked and waiting to go into the pools.
struct ParsedGroup {
    // Filled by the checking pass of readChunked and used by its pool pass, so a file refused
    // halfway has taken no pool blocks.
    std::string name;
    int16_t material = 0;
    int32_t triangles = 0, vertices = 0;
    ModelFile::Format format;
    uint32_t vertexSize = 0;
    std::vector<ModelFile::Bone> bones;
    // Points into the group chunk instead of owning a copy, so it holds only as long as the
    // chunk's bytes stay in place.
    const uint8_t* vertexBytes = nullptr;
    std::vector<uint16_t> indices;
};

/// Pool blocks filled with a copy of the bytes; null when the pool or the lock refuses.
rend::PoolRegion* fillVertexBlock(uint32_t count, int format, const void* bytes, size_t size)
{
    // The caller owns the returned block and must release it once a geometry has taken its own
    // reference. `size` must match count times the vertex size of the format, since the bytes are
    // copied unchanged.
    rend::PoolRegion* region = rend::VertexPool::allocate(count, format);
    if (!region) return nullptr;
    void* p = rend::VertexPool::lock(0, region);
    rend::DrawDevice* device = rend::DrawDevice::current();
    // The device is needed to unlock the buffer again, so without one the block is handed back
    // unfilled.
    if (!p || !device) {
        rend::VertexPool::release(region);
        return nullptr;
    }
    std::memcpy(p, bytes, size);
    // A failed unlock is only reported; the block is still returned and counts as filled.
    if (!device->unlockBuffer(region->buffer->buffer)) rend::VertexPool::reportUnlockFailure();
    return region;
}

// The counterpart of fillVertexBlock for 16-bit indices, with the same ownership: the caller
// releases the block after handing it on. Null stands for a full pool, a refused lock or no
// current device.
rend::PoolRegion* fillIndexBlock(const std::vector<uint16_t>& indices)
{
    rend::PoolRegion* region = rend::IndexPool::allocate(uint32_t(indices.size()));
    if (!region) return nullptr;
    void* p = rend::IndexPool::lock(region);
    rend::DrawDevice* device = rend::DrawDevice::current();
    if (!p || !device) {
        rend::IndexPool::release(region);
        return nullptr;
    }
    std::memcpy(p, indices.data(), indices.size() * sizeof(uint16_t));
    if (!device->unlockBuffer(region->buffer->buffer)) rend::IndexPool::reportUnlockFailure();
    return region;
}

/// Gives a group its blocks: the geometry takes its own reference on each.
void giveBlocks(ModelGroup& g, rend::PoolRegion* vertices, rend::PoolRegion* indices)
{
    g.geometry.clear();
    g.geometry.setPrimitiveType(rend::Geometry::kTriangleList);
    // May be null: readStream passes no index block for a material without triangles.
    g.geometry.setIndexRegion(indices);
    g.geometry.addStream(vertices);
}

// Derives the group's type from its vertex layout: 1 with blend indices, 0 when position 0 is a
// four-float element, otherwise -1. Blend indices are looked for first, so they win even when the
// position also has four floats.
int16_t animationTypeOf(const ModelFile::Format& f)
{
    for (const ModelFile::Element& e : f.elements)
        if (e.usage == ModelFile::kBlendIndices) return 1;
    for (const ModelFile::Element& e : f.elements)
        if (e.usage == ModelFile::kPosition && e.usageIndex == 0) return e.type == ModelFile::kFloat4 ? 0 : -1;
    return -1;
}

}  // namespace

// Expresses a rotation in the frame with z negated by flipping the matrix entries that have
// exactly one index on z. Entry [2][2] would flip twice and so stays. A turn about z is unchanged,
// while a turn of 30 degrees about x becomes -30 degrees. The result is still a proper rotation,
// so it converts back to a quaternion.
Quaternion mirrorRotationZ(const Quaternion& q)
{
    Matrix3 m;
    q.toRotationMatrix(m);
    m.m[0][2] = -m.m[0][2];
    m.m[1][2] = -m.m[1][2];
    m.m[2][0] = -m.m[2][0];
    m.m[2][1] = -m.m[2][1];
    Quaternion out;
    out.fromRotationMatrix(m);
    return out;
}

Model::Model(const std::string& name) : Resource(name) {}

Model::~Model() { clear(); }

void Model::clear()
{
    // Only the first m_groupCount groups are reset, so a loader must keep that count covering each
    // group that has been given blocks.
    for (int i = 0; i < m_groupCount; ++i) {
        ModelGroup& g = m_groups[size_t(i)];
        g.name.clear();
        g.materialIndex = -1;
        g.animationType = -1;
        g.boneCount = 0;
        g.vertexFormat = -1;
        // Drops the geometry's references on its pool blocks.
        g.geometry.clear();
    }
    m_groupCount = 0;
    for (int i = 0; i < m_materialCount; ++i) m_materials[size_t(i)] = ModelMaterial();
    m_materialCount = 0;
    box = Box();
    m_boneNames.clear();
    m_inverseBind.clear();
}

// Also resets m_loaded, which clear() leaves alone, so the next load() reads the file again
// instead of returning early.
void Model::unload()
{
    clear();
    m_loaded = false;
}

// Common exit for a file that fails a check: empties the model, logs the reason and answers false
// so callers can return it directly. The reason continues the sentence, as in: model "crate" has
// no header chunk (3); not loaded.
bool Model::refuse(const char* method, const std::string& reason)
{
    clear();
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "Scene::Model::" << method << ": model \"" << getName() << "\" " << reason << "; not loaded";
    OCC::LogStream::endl(log);
    return false;
}

// Picks the reader from the name's ending and answers m_loaded, which the readers set only as
// their last step. A model that is already loaded is not read again.
bool Model::load()
{
    if (m_loaded) return true;
    const std::string& name = getName();
    // The comparison is case-sensitive, so "a.OM" is read as a stream and "a.om" as a chunked
    // file. The length test comes first because size() - 3 would wrap around for shorter names;
    // names of up to three characters go to the chunked reader.
    const bool stream = name.size() > 3 && name.compare(name.size() - 3, 3, ".om") != 0;
    if (stream) {
        std::vector<uint8_t> bytes;
        if (!rend::readGeometryFile(name, bytes)) return false;
        TextBlobReader reader(bytes.data(), uint32_t(bytes.size()), name.c_str());
        if (MeshFile::looksCompressed(bytes.data(), bytes.size())) reader.inflate();  // a file that does not inflate is read raw
        readStream(reader);
        return m_loaded;
    }
    ChunkFile file;
    const int code = file.open(name);
    if (code != ChunkFile::kOk) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "Cannot read file: " << name << (code == ChunkFile::kNotChunked ? " (not a chunked file)" : "");
        OCC::LogStream::endl(log);
        return false;
    }
    const bool tagOk = std::strcmp(file.tag(), "OM") == 0 && (file.version() == 0 || file.version() == 1);
    if (!tagOk) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "to many bones:" << name << " (tag \"" << file.tag() << "\" version " << file.version()
            << "; a model is \"OM\" version 0 or 1)";
        OCC::LogStream::endl(log);
        return false;
    }
    readChunked(file);
    // readChunked copies vertices straight from the chunk's bytes, so the file is closed only
    // after it has returned.
    file.close();
    return m_loaded;
}

// The id decides how the property's value is read: 13 to 18 set a texture by name, 22 and 26 set a
// vector. Any other id changes nothing and answers false, which readChunked ignores, so an unknown
// property does not stop a model from loading.
bool Model::applyMaterialProperty(ModelMaterial& material, const ModelFile::Property& property)
{
    switch (property.id) {
    case 13: case 14: case 15: case 16: case 17: case 18: {
        CTexture* texture = nullptr;
        // Without a texture container the entry is set to a null texture and the property still
        // counts as applied.
        if (CTextureContainer* textures = CTextureContainer::getInstance()) texture = textures->GetTexture(property.texture).get();
        material.entry.setTexture(property.id, texture);
        return true;
    }
    case 22: case 26:
        material.entry.setVector(property.id, property.vector.data());
        return true;
    default:
        return false;
    }
}

// Works in two passes. The first parses and checks the header, groups, bones and materials into
// local records; the second fills the pools and the members. After the first pass only a shortage
// of pool room can still refuse the model.
bool Model::readChunked(const ChunkFile& file)
{
    // Stands before clear(), so a file with the wrong tag or version leaves the current contents
    // untouched.
    if (std::strcmp(file.tag(), "OM") != 0 || (file.version() != 0 && file.version() != 1)) return false;
    constexpr const char* kMethod = "readChunked";
    clear();
    const uint8_t* data = nullptr;
    uint32_t size = 0;

    // The header.
    if (file.getChunk(ModelFile::kHeaderChunk, data, size) != ChunkFile::kOk) return refuse(kMethod, "has no header chunk (3)");
    if (size < ModelFile::kHeaderBytes) return refuse(kMethod, "has a header chunk of " + std::to_string(size) + " bytes (32 expected)");
    MeshFile::Reader h(data, size);
    // The read order is the file layout: two counts, then the box's minimum and maximum, 2 × 4 + 2
    // × 12 = 32 bytes.
    const int32_t groupCount = h.readI32();
    const int32_t materialCount = h.readI32();
    const Vector3 boxMin = h.readVector3(), boxMax = h.readVector3();
    if (groupCount < 0 || groupCount > kMaxGroups)
        return refuse(kMethod, "has " + std::to_string(groupCount) + " groups (at most 16)");
    if (materialCount < 0 || materialCount > kMaxMaterials)
        return refuse(kMethod, "has " + std::to_string(materialCount) + " materials (at most 16)");
    if (!isFinite(boxMin) || !isFinite(boxMax)) return refuse(kMethod, "has a box that is not finite");

    // The groups, checked whole before anything goes into the pools.
    if (file.getChunk(ModelFile::kGroupChunk, data, size) != ChunkFile::kOk) return refuse(kMethod, "has no group chunk (1)");
    // Kept apart because data and size are reused for the material chunk later.
    const uint8_t* const chunk = data;
    const size_t chunkSize = size;
    size_t at = 0;  // where the next group starts in the chunk
    std::vector<ParsedGroup> groups(static_cast<size_t>(groupCount));
    int32_t totalBones = 0;
    for (int gi = 0; gi < groupCount; ++gi) {
        ParsedGroup& g = groups[size_t(gi)];
        // A fresh cursor for each group, so position() counts from the group's start and is added
        // to `at` further down.
        MeshFile::Reader r(chunk + at, chunkSize - at);
        const std::string where = "group " + std::to_string(gi);
        g.name = fixedText(r, ModelFile::kNameBytes);
        // A stored 0xFFFF becomes -1 here and is refused by the material range check.
        g.material = int16_t(r.readU16());
        g.triangles = r.readI32();
        g.vertices = r.readI32();
        g.format.stream = r.readI32();
        const int32_t elements = r.readI32();
        // All 16 slots are in the file whatever the count says, so all are read to reach the bone
        // count. Only the first `elements` are kept; a count of 0 or 20 is refused below.
        for (int e = 0; e < 16; ++e) {
            ModelFile::Element el;
            el.usage = r.readU32();
            el.type = r.readU32();
            el.usageIndex = r.readU32();
            if (e < elements) g.format.elements.push_back(el);
        }
        const int32_t bones = r.readI32();
        // Comes before the value checks because missing bytes read as zero and would otherwise be
        // reported as a wrong count.
        if (r.ranShort()) return refuse(kMethod, "ends inside " + where);
        if (elements < 1 || elements > 16) return refuse(kMethod, where + " has " + std::to_string(elements) + " vertex elements (1 to 16)");
        for (const ModelFile::Element& el : g.format.elements)
            if (el.usage > ModelFile::kBlendWeights || el.type > rend::kFloat16_4 || el.usageIndex > 15)
                return refuse(kMethod, where + " has a vertex element of usage " + std::to_string(el.usage) + " type " +
                                           std::to_string(el.type) + " that is not known");
        if (g.format.stream < 0 || g.format.stream > 15)
            return refuse(kMethod, where + " uses vertex stream " + std::to_string(g.format.stream));
        if (g.material < 0 || g.material >= materialCount)
            return refuse(kMethod, where + " uses material " + std::to_string(g.material) + " of " + std::to_string(materialCount));
        // Compares with the room left instead of adding, so a huge count cannot overflow: with
        // 1000 bones so far, 24 more pass and 25 are refused.
        if (bones < 0 || bones > ModelFile::kMaxBones - totalBones)
            return refuse(kMethod, where + " brings the bones to " + std::to_string(int64_t(totalBones) + bones) + " (at most 1024)");
        totalBones += bones;
        g.bones.resize(size_t(bones));
        for (ModelFile::Bone& b : g.bones) {
            const int32_t n = r.readI32();
            // The length is held against the limit and the bytes left before the string is sized
            // by it.
            if (n < 0 || size_t(n) > ModelFile::kMaxBoneName || size_t(n) > r.remaining())
                return refuse(kMethod, where + " has a bone name of " + std::to_string(n) + " bytes (at most 511, within the chunk)");
            b.name.assign(size_t(n), '\0');
            r.readBytes(b.name.data(), size_t(n));
            b.position = r.readVector3();
            b.rotation.x = r.readFloat();
            b.rotation.y = r.readFloat();
            b.rotation.z = r.readFloat();
            b.rotation.w = r.readFloat();
            if (r.ranShort()) return refuse(kMethod, "ends inside a bone of " + where);
            // One test covers all four components, since an infinity or NaN in any of them makes
            // the sum non-finite.
            if (!isFinite(b.position) || !std::isfinite(b.rotation.x + b.rotation.y + b.rotation.z + b.rotation.w))
                return refuse(kMethod, where + " bone \"" + b.name + "\" holds a number that is not finite");
        }
        g.vertexSize = g.format.vertexSize();
        if (g.vertices <= 0 || uint32_t(g.vertices) > rend::kPoolBufferElements)
            return refuse(kMethod, where + " has " + std::to_string(g.vertices) + " vertices (1 to 65536)");
        // Widened to 64 bits so that the product cannot overflow: 21845 triangles need 65535
        // indices and fit, 21846 need 65538 and do not.
        if (g.triangles <= 0 || uint64_t(g.triangles) * 3 > rend::kPoolBufferElements)
            return refuse(kMethod, where + " has " + std::to_string(g.triangles) + " triangles (1 to 21845)");
        // A triangle takes three u16, 6 bytes, so 100 bytes left allow at most 16. Dividing the
        // bytes left avoids multiplying an unchecked count.
        if (size_t(g.triangles) > r.remaining() / 6)
            return refuse(kMethod, where + " claims " + std::to_string(g.triangles) + " triangles but " +
                                       std::to_string(r.remaining()) + " bytes remain");
        const size_t vertexBytes = size_t(g.vertices) * g.vertexSize;
        if (vertexBytes + size_t(g.triangles) * 6 > r.remaining())
            return refuse(kMethod, where + " claims " + std::to_string(g.vertices) + " vertices of " + std::to_string(g.vertexSize) +
                                       " bytes and " + std::to_string(g.triangles) + " triangles but " +
                                       std::to_string(r.remaining()) + " bytes remain");
        // Moves past the group's head and bones to its vertex data, which is stepped over here and
        // copied only in the pool pass.
        at += r.position();
        g.vertexBytes = chunk + at;
        at += vertexBytes;
        MeshFile::Reader ir(chunk + at, chunkSize - at);
        g.indices.resize(size_t(g.triangles) * 3);
        // No short-read test is needed, as the size check above already counted these bytes.
        for (uint16_t& i : g.indices) {
            i = ir.readU16();
            // The indices count from the group's own first vertex, so each must be below this
            // group's vertex count.
            if (i >= uint32_t(g.vertices))
                return refuse(kMethod, where + " index " + std::to_string(&i - g.indices.data()) + " is " + std::to_string(i) +
                                           " but there are " + std::to_string(g.vertices) + " vertices");
        }
        // Now at the next group's start; bytes after the last group are not looked at.
        at += g.indices.size() * sizeof(uint16_t);
    }

    // The bones' bind matrices: z mirrored into the scene's frame, inverted once here.
    std::vector<std::string> boneNames;
    std::vector<Matrix4> inverseBind;
    for (const ParsedGroup& g : groups)
        for (const ModelFile::Bone& b : g.bones) {
            Matrix3 rotation;
            // The rotation is mirrored together with the position's z below, so that both halves
            // of the bind matrix are in the same frame.
            mirrorRotationZ(b.rotation).toRotationMatrix(rotation);
            Matrix4 bind = Matrix4::identity();
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) bind.m[i][j] = rotation.m[i][j];
            // The position goes in the fourth column, so the matrix acts on column vectors.
            bind.m[0][3] = b.position.x;
            bind.m[1][3] = b.position.y;
            bind.m[2][3] = -b.position.z;
            Matrix4 inverse;
            if (!bind.inverse(inverse)) return refuse(kMethod, "bone \"" + b.name + "\" has a bind matrix that cannot be inverted");
            // Names and matrices are appended together, group after group, so one index fits both
            // lists. If group 0 has 5 bones, those of group 1 start at index 5.
            boneNames.push_back(b.name);
            inverseBind.push_back(inverse);
        }

    // The materials.
    if (file.getChunk(ModelFile::kMaterialChunk, data, size) != ChunkFile::kOk) return refuse(kMethod, "has no material chunk (2)");
    // Records have a fixed size, so three materials need 2532 bytes. This one check covers all
    // reads of the loop below, which therefore does not test for a short read.
    if (size < size_t(materialCount) * ModelFile::kMaterialBytes)
        return refuse(kMethod, "has a material chunk of " + std::to_string(size) + " bytes for " + std::to_string(materialCount) +
                                   " materials of 844");
    struct ParsedMaterial {
        std::string name, effect;
        int32_t mode = 0;
        std::vector<ModelFile::Property> properties;
        std::vector<ModelFile::Choice> choices;
    };
    std::vector<ParsedMaterial> materials(static_cast<size_t>(materialCount));
    MeshFile::Reader m(data, size);
    for (ParsedMaterial& pm : materials) {
        const std::string where = "material " + std::to_string(&pm - materials.data());
        pm.name = fixedText(m, ModelFile::kNameBytes);
        pm.effect = fixedText(m, ModelFile::kNameBytes);
        pm.mode = m.readI32();
        const int32_t properties = m.readI32();
        if (properties < 0 || properties > ModelFile::kMaxProperties)
            return refuse(kMethod, where + " has " + std::to_string(properties) + " properties (at most 16)");
        // All slots are read and the surplus ones skipped only afterwards, because the cursor must
        // end up at the choice count.
        for (int32_t i = 0; i < ModelFile::kMaxProperties; ++i) {
            ModelFile::Property p;
            p.id = m.readI32();
            uint8_t value[40];
            m.readBytes(value, sizeof value);
            if (i >= properties) continue;
            // The 40 bytes are kept in both readings: as text up to the first zero, or all 40
            // without one, and as four floats from the first 16. applyMaterialProperty later uses
            // the one that fits the id.
            p.texture.assign(reinterpret_cast<const char*>(value), strnlen(reinterpret_cast<const char*>(value), sizeof value));
            std::memcpy(p.vector.data(), value, 16);
            pm.properties.push_back(p);
        }
        const int32_t choices = m.readI32();
        if (choices < 0 || choices > ModelFile::kMaxChoices)
            return refuse(kMethod, where + " has " + std::to_string(choices) + " permutation choices (at most 8)");
        for (int32_t i = 0; i < ModelFile::kMaxChoices; ++i) {
            ModelFile::Choice c;
            c.key = m.readI32();
            c.value = m.readU32();
            if (i >= choices) continue;
            // Only choices within the count are checked; whatever lies in the surplus slots does
            // not matter.
            if (c.key < 0 || c.key >= rend::kTechniqueParamCount)
                return refuse(kMethod, where + " chooses a value of switch " + std::to_string(c.key) + " (there are " +
                                           std::to_string(rend::kTechniqueParamCount) + ")");
            pm.choices.push_back(c);
        }
    }

    // Everything checked: the geometry goes into the pools.
    for (int gi = 0; gi < groupCount; ++gi) {
        const ParsedGroup& pg = groups[size_t(gi)];
        rend::VertexFormat format;
        format.stream = uint32_t(pg.format.stream);
        format.elementCount = uint32_t(pg.format.elements.size());
        for (size_t e = 0; e < pg.format.elements.size(); ++e)
            format.elements[e] = {pg.format.elements[e].usage, pg.format.elements[e].type, pg.format.elements[e].usageIndex};
        // A negative index means the format was not accepted; it then takes the same exit as a
        // full pool.
        const int formatIndex = rend::VertexPool::registerFormat(format);
        rend::PoolRegion* vertices =
            formatIndex < 0 ? nullptr
                            : fillVertexBlock(uint32_t(pg.vertices), formatIndex, pg.vertexBytes, size_t(pg.vertices) * pg.vertexSize);
        rend::PoolRegion* indices = vertices ? fillIndexBlock(pg.indices) : nullptr;
        // The index block is tried only after the vertex block succeeded, so a null here covers
        // all the failures above, and only the vertex block can be left to release.
        if (!indices) {
            if (vertices) rend::VertexPool::release(vertices);
            m_groupCount = gi;  // the groups filled so far give their blocks back
            return refuse(kMethod, "group " + std::to_string(gi) + " finds no room in the vertex and index pools");
        }
        ModelGroup& g = m_groups[size_t(gi)];
        // Cut to 31 characters; a name filling its whole field loses the rest.
        g.name = pg.name.substr(0, 31);
        g.materialIndex = pg.material;
        g.animationType = animationTypeOf(pg.format);
        g.boneCount = int32_t(pg.bones.size());
        g.vertexFormat = formatIndex;
        giveBlocks(g, vertices, indices);
        rend::VertexPool::release(vertices);  // the geometry holds them now
        rend::IndexPool::release(indices);
        // Raised only once the group holds its blocks, so that clear() resets exactly the filled
        // groups if a later one is refused.
        m_groupCount = gi + 1;
    }

    m_materialCount = materialCount;
    for (int i = 0; i < materialCount; ++i) {
        const ParsedMaterial& pm = materials[size_t(i)];
        ModelMaterial& mat = m_materials[size_t(i)];
        // An empty effect name gives the material a null effect instead of a lookup.
        mat.entry.init(pm.name, pm.effect.empty() ? nullptr : rend::Effect::get(pm.effect));
        mat.mode = pm.mode;
        mat.drawKind = pm.mode == 1 ? 12 : 7;
        // Applied in file order, so a repeated id is set again by the later property.
        for (const ModelFile::Property& p : pm.properties) applyMaterialProperty(mat, p);
        // Only the low 16 bits are used: 0x00010002 selects 2, and 0xFFFFFFFF selects -1.
        for (const ModelFile::Choice& c : pm.choices) mat.entry.setSelection(c.key, int16_t(c.value & 0xFFFFu));
    }
    // The box pairs minimum and maximum by axis: corners (-1,0,-2) and (1,3,2) give -1,1,0,3,-2,2.
    box = {boxMin.x, boxMax.x, boxMin.y, boxMax.y, boxMin.z, boxMax.z};
    m_boneNames = std::move(boneNames);
    m_inverseBind = std::move(inverseBind);
    m_loaded = true;
    return true;
}

// Reads the mesh-file layout from the blob's current position. The geometry is checked, split by
// material, scaled and mirrored in local arrays; then all groups share one vertex block and each
// material with triangles gets its own index block. Group i draws with material i.
bool Model::readStream(TextBlobReader& blob)
{
    constexpr const char* kMethod = "readStream";
    clear();
    // Clamped to 0..size, so a negative position starts at the front and one past the end leaves
    // nothing to read instead of wrapping the subtraction below.
    const size_t start = std::min<size_t>(size_t(std::max(blob.position(), 0)), blob.size());
    MeshFile::Reader r(blob.data() ? blob.data() + start : nullptr, blob.data() ? blob.size() - start : 0);
    // An empty or null blob reads as zero here and so ends as a file that is not used.
    const int32_t materialCount = r.readU8();
    if (materialCount == 0) return false;  // a file that is not used; nothing to say
    if (materialCount > kMaxMaterials) return refuse(kMethod, "has " + std::to_string(materialCount) + " materials (at most 16)");

    std::vector<std::string> textures(static_cast<size_t>(materialCount)), names(static_cast<size_t>(materialCount));
    for (int i = 0; i < materialCount; ++i) {
        std::string ignored;
        r.readLine(names[size_t(i)]);
        r.readLine(textures[size_t(i)]);
        // The specular texture line is read only to move the cursor past it.
        r.readLine(ignored);
        // The rest of the record, which stream models do not use: two flag bytes, two vectors, a
        // flag byte and an i32, 1 + 1 + 12 + 12 + 1 + 4 = 31 bytes.
        uint8_t tail[31];
        r.readBytes(tail, sizeof tail);
        // Running out of data inside the text lines is noticed only here, because readLine does
        // not set the short flag.
        if (r.ranShort()) return refuse(kMethod, "ends inside material " + std::to_string(i));
    }
    std::string reason;
    int32_t vertexCount = 0;
    if (!MeshFile::readCount(r, "vertex", "vertices", MeshFile::kVertexBytes, vertexCount, reason)) return refuse(kMethod, reason);
    if (vertexCount == 0 || uint32_t(vertexCount) > rend::kPoolBufferElements)
        return refuse(kMethod, "has " + std::to_string(vertexCount) + " vertices (1 to 65536)");
    std::vector<MeshFile::Vertex> vertices;
    if (!MeshFile::readVertices(r, vertexCount, vertices, reason)) return refuse(kMethod, reason);
    std::vector<uint16_t> indices;
    std::vector<uint32_t> faceMaterials;
    // Also checks each triangle's material against materialCount, which the indexing of lists
    // below relies on.
    if (!MeshFile::readTriangles(r, vertices.size(), size_t(materialCount), indices, faceMaterials, reason)) return refuse(kMethod, reason);
    if (faceMaterials.size() > size_t(kMaxStreamFaces))
        return refuse(kMethod, "has " + std::to_string(faceMaterials.size()) + " faces (at most 10000)");
    std::vector<std::vector<uint16_t>> lists(static_cast<size_t>(materialCount));
    for (size_t k = 0; k < faceMaterials.size(); ++k) {
        std::vector<uint16_t>& list = lists[faceMaterials[k]];
        // Copies one triangle to its material's list, keeping file order; triangle 2 is indices 6
        // to 8.
        list.insert(list.end(), indices.begin() + std::ptrdiff_t(k * 3), indices.begin() + std::ptrdiff_t(k * 3 + 3));
        // Tested after appending three: 6666 triangles give 19998 indices and pass, the next makes
        // 20001 and is refused.
        if (list.size() > size_t(kMaxStreamIndicesPerMaterial))
            return refuse(kMethod, "gives material " + std::to_string(faceMaterials[k]) + " more than 20000 indices");
    }
    Box fileBox;
    // With fewer than two bytes left the file counts as having no box, and fileBox keeps its
    // default.
    if (r.remaining() >= 2) {
        // Scaled, not mirrored (writers store the box in the mirrored frame).
        const Vector3 lo = r.readVector3() * scale, hi = r.readVector3() * scale;
        if (!isFinite(lo) || !isFinite(hi)) return refuse(kMethod, "has a box that is not finite");
        fileBox = {lo.x, hi.x, lo.y, hi.y, lo.z, hi.z};
    }
    for (MeshFile::Vertex& v : vertices) {
        v.position = v.position * scale;
        v.position.z = -v.position.z;
        // The normal is mirrored like the position but not scaled, so its length is kept.
        v.normal.z = -v.normal.z;
    }

    // Into the pools: one vertex block shared by every group, one index block per material.
    rend::ByteWriter packed;
    // Packed field by field in the order of format 2, with which the block below is allocated; the
    // bytes are copied as they are, so the two must agree.
    for (const MeshFile::Vertex& v : vertices) {
        packed.vec3(v.position);
        packed.vec3(v.normal);
        packed.u32(v.colour);
        packed.f32(v.u);
        packed.f32(v.v);
    }
    // The indices count over the whole vertex list, so one shared block serves all groups without
    // renumbering.
    rend::PoolRegion* vertexBlock = fillVertexBlock(uint32_t(vertexCount), 2, packed.bytes.data(), packed.size());
    if (!vertexBlock) return refuse(kMethod, "finds no room in the vertex pool");
    for (int i = 0; i < materialCount; ++i) {
        rend::PoolRegion* indexBlock = lists[size_t(i)].empty() ? nullptr : fillIndexBlock(lists[size_t(i)]);
        // A null block is an error only for a material that has triangles; an empty list leaves it
        // null on purpose.
        if (!lists[size_t(i)].empty() && !indexBlock) {
            // Gives back this function's own reference; those of the groups already filled go when
            // refuse() clears them.
            rend::VertexPool::release(vertexBlock);
            m_groupCount = i;
            return refuse(kMethod, "finds no room in the index pool");
        }
        ModelGroup& g = m_groups[size_t(i)];
        g.name = "unknown";
        g.materialIndex = i;
        g.animationType = -1;
        g.vertexFormat = 2;
        giveBlocks(g, vertexBlock, indexBlock);
        if (indexBlock) rend::IndexPool::release(indexBlock);
        m_groupCount = i + 1;
    }
    // Held until now so that the block outlives the loop; from here on the groups' references keep
    // it.
    rend::VertexPool::release(vertexBlock);

    rend::Effect* effect = rend::Effect::get("model");
    m_materialCount = materialCount;
    for (int i = 0; i < materialCount; ++i) {
        ModelMaterial& mat = m_materials[size_t(i)];
        mat.entry.init(names[size_t(i)], effect);
        TexturePtr texture;
        // Without a texture name nothing is loaded and the albedo is set to null.
        if (!textures[size_t(i)].empty()) LoadTextureOrDds(texture, textures[size_t(i)]);
        mat.entry.setAlbedo(texture.get());
    }
    box = fileBox;
    m_loaded = true;
    return true;
}

}  // namespace Scene
