/** @file Mesh.cpp Reading static mesh files into meshes, their materials and bounds. */

#include "render/model/Mesh.h"

#include "core/io/CompressedBlob.h"
#include "core/config/CoreCVars.h"
#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"
#include "engine/vfs/VFSManager.h"
#include "render/device/D3DXMath.h"
#include "render/model/MeshContainer.h"

#include <cmath>
#include <sstream>

namespace {

Mesh::FileReader& meshFileReader()
{
    // Built on first use, so setFileReader also works during another file's static initialisation.
    // An empty function selects the default lookup in readFile.
    static Mesh::FileReader reader;
    return reader;
}

Vector3 minOf(const Vector3& a, const Vector3& b)
{
    return Vector3(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z));
}

Vector3 maxOf(const Vector3& a, const Vector3& b)
{
    return Vector3(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z));
}

// Registered as soon as this file is part of the program, so any program that draws meshes can load them.
const bool meshResourcesRegistered = (registerMeshResources(), true);

}  // namespace

// The type name must match the one MeshContainer::getMesh asks for, or its lookup finds no maker.
void registerMeshResources() { MeshContainer::registerCreator("mesh", &Mesh::createResource); }

// --- texture lookups

std::string ReplaceExtension(std::string& path, const std::string& extension)
{
    std::string base, old;
    SplitPath(path, nullptr, &base, &old);
    path = base + extension;
    return old;
}

void LoadTextureOrDds(TexturePtr& texture, const std::string& name)
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    if (!textures) return;  // tools and checks read meshes without any textures
    TexturePtr found = textures->GetTexture(name);
    // A failed lookup clears the handle too, so the previous texture does not linger under the new
    // name.
    if (found.get() != texture.get()) texture = found;
    if (texture && texture->isLoaded()) return;
    std::string dds = name;
    // "wood.png" is tried again as "wood.dds". A name without an extension gets no second try and
    // keeps the result of the first lookup.
    if (!ReplaceExtension(dds, ".dds").empty()) texture = textures->GetTexture(dds);
}

void MeshMaterial::setTexture(MeshMaterial& m, const std::string& name)
{
    if (m.texture && m.texture->getName() == name) return;
    LoadTextureOrDds(m.texture, name);
    // Without a base texture the specular handle is left as it is and only the switch is turned
    // off.
    if (!m.texture) {
        m.specular = false;
        return;
    }
    LoadTextureOrDds(m.specularTexture, "_" + name);
}

void MeshMaterial::setSpecularTexture(MeshMaterial& m, const std::string& name)
{
    if (m.specularTexture && m.specularTexture->getName() == name) return;
    LoadTextureOrDds(m.specularTexture, name);
    // The fallback builds on the name of the texture that was found, not the one asked for: if
    // "wood.png" ended up as "wood.dds", this looks for "_wood.dds".
    if (!m.specularTexture && m.texture) LoadTextureOrDds(m.specularTexture, "_" + m.texture->getName());
    if (!m.specularTexture) return;
    m.specular = true;
}

bool MeshMaterial::read(MeshMaterial& m, MeshFile::Reader* r)
{
    if (!r) return false;
    r->readLine(m.name);
    std::string work;  // line 3 reads into the same text, so an empty line 3 repeats line 2
    r->readLine(work);
    m.textureName = work;
    setTexture(m, work);
    r->readLine(work);
    m.specularTextureName = work;
    setSpecularTexture(m, work);
    m.firstFlag = r->readU8() == '1';
    // The texture lookups above may have changed this switch. Reading it after them gives the file
    // the last word: the character '1' is on, any other byte is off.
    m.specular = r->readU8() == '1';
    m.firstVector = r->readVector3();
    m.secondVector = r->readVector3();
    m.secondFlag = r->readU8() == '1';
    m.number = r->readI32();
    return true;
}

// --- Mesh

Mesh::Mesh(const std::string& name, float scale)
    : Resource(name), m_scale(scale <= 0.0f ? 0.125f : scale), m_boundingSphere(std::make_unique<CBoundingSphere>())
{
}

Mesh::~Mesh() = default;

ResourcePtr Mesh::createResource(const std::string& name, float scale) { return ResourcePtr(new Mesh(name, scale)); }

void Mesh::setFileReader(FileReader reader) { meshFileReader() = std::move(reader); }

bool Mesh::readFile(const std::string& name, std::vector<uint8_t>& bytes)
{
    bool found = false;
    if (meshFileReader()) {
        found = meshFileReader()(name, bytes);
    } else {
        found = VFS::readGameFile(name, bytes);
    }
    const std::string& logName = cvars::d_usedMeshesLogName ? cvars::d_usedMeshesLogName->getString() : std::string();
    // Misses are logged as well as hits, so this has to come after the lookup.
    if (!logName.empty()) VFS::LogResourceLookup(name, logName, found);
    return found;
}

bool Mesh::load()
{
    if (m_loaded) return true;
    std::vector<uint8_t> bytes;
    if (!readFile(getName(), bytes)) return false;  // a missing file leaves the mesh unloaded
    TextBlobReader reader(bytes.data(), uint32_t(bytes.size()), getName().c_str());
    // A stored file is parsed as it is; only what looks like the zlib container is inflated,
    // so plain files do not log a failed inflation.
    if (MeshFile::looksCompressed(bytes.data(), bytes.size())) reader.inflate();
    if (!create(reader)) return false;
    m_loaded = true;
    // This is the size of the file as stored, so a compressed mesh counts with its compressed
    // bytes.
    m_size = int32_t(bytes.size());
    return true;
}

void Mesh::unload()
{
    m_geometry.reset();
    m_loaded = false;
}

void Mesh::setSubsetTexture(size_t index, const std::string& name)
{
    if (index >= m_materials.size()) return;
    MeshMaterial& m = m_materials[index];
    // The comparison uses the requested name, not the name of the texture found, so repeating a
    // request that failed or fell back to .dds does no new lookup.
    if (m.textureName == name) return;
    m.textureName = name;
    LoadTextureOrDds(m.texture, name);
    LoadTextureOrDds(m.specularTexture, "_" + name);
    // The switch is only ever cleared here; finding a specular texture does not turn it back on.
    if (!m.specularTexture) m.specular = false;
}

bool Mesh::refuse(const std::string& reason)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "Mesh::create: mesh \"" << getName() << "\" " << reason << "; not loaded";
    OCC::LogStream::endl(log);
    // The result is false in every case, so create can log the reason and leave in one statement.
    return false;
}

bool Mesh::create(TextBlobReader& blob)
{
    // A negative position counts as 0 and one past the end as the end, so the subtraction below
    // cannot wrap.
    const size_t start = std::min<size_t>(size_t(std::max(blob.position(), 0)), blob.size());
    MeshFile::Reader r(blob.data() ? blob.data() + start : nullptr, blob.data() ? blob.size() - start : 0);

    const unsigned materialCount = r.readU8();
    // A read past the end yields 0, so an empty blob takes this path as well.
    if (materialCount == 0) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "Mesh::create" << "In mesh (" << getName() << ") material count <= 0";
        OCC::LogStream::endl(log);
        m_geometry.reset();
        return true;  // loaded, but with nothing to draw
    }

    // Everything is read into locals first: a refused file leaves the mesh as it was.
    std::vector<MeshMaterial> materials(materialCount);
    for (unsigned i = 0; i < materialCount; ++i) {
        MeshMaterial::read(materials[i], &r);
        // Testing once per record is enough: reads past the end give zeros and raise the flag, so
        // a truncated record shows up here, before its values are used.
        if (r.ranShort()) return refuse("ends inside material " + std::to_string(i) + " of " + std::to_string(materialCount));
        if (!isFinite(materials[i].firstVector) || !isFinite(materials[i].secondVector))
            return refuse("material " + std::to_string(i) + " holds a number that is not finite");
    }

    std::string reason;
    int32_t vertexCount = 0;
    if (!MeshFile::readCount(r, "vertex", "vertices", MeshFile::kVertexBytes, vertexCount, reason)) return refuse(reason);
    std::vector<MeshFile::Vertex> vertices;
    if (!MeshFile::readVertices(r, vertexCount, vertices, reason)) return refuse(reason);

    std::vector<uint16_t> indices;
    std::vector<uint32_t> attributes;
    // The vertices must be read first, because each index is checked against their number and each
    // triangle's material against materialCount.
    if (!MeshFile::readTriangles(r, vertices.size(), materialCount, indices, attributes, reason)) return refuse(reason);
    // buildGeometry takes the first vertex without asking. One triangle with checked indices
    // proves that there is a vertex, so this test guards that access too.
    if (attributes.empty()) return refuse("has no triangles");

    Box box;
    if (r.remaining() >= 2) {
        // The box is optional and read as far as the data goes; it is scaled but not mirrored.
        box.minimum = r.readVector3() * m_scale;
        // Floats missing from the data read as zero: with 12 bytes left the minimum is complete
        // and the maximum is (0, 0, 0).
        box.maximum = r.readVector3() * m_scale;
        if (!isFinite(box.minimum) || !isFinite(box.maximum)) return refuse("has a box that is not finite");
    }

    for (MeshFile::Vertex& v : vertices) {
        // At scale 0.125 a position (8, 16, 24) becomes (1, 2, -3). Normals are mirrored but not
        // scaled, so they keep their length.
        v.position = v.position * m_scale;
        v.position.z = -v.position.z;
        v.normal.z = -v.normal.z;
    }

    m_materials = std::move(materials);
    m_box = box;
    // This has to follow the scaling and mirroring, since the sphere and the subset boxes are
    // taken from the positions as they stand.
    buildGeometry(vertices, indices, attributes);

    // Without a texture container every lookup leaves the handle empty, and each textured material
    // would be reported as missing.
    if (CTextureContainer::getInstance()) {
        for (const MeshMaterial& m : m_materials) {
            if (m.texture || m.textureName.empty()) continue;
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "Mesh::create: mesh \"" << getName() << "\" material \"" << m.name << "\": texture \"" << m.textureName
                << "\" not found; that part is not drawn";
            OCC::LogStream::endl(log);
        }
    }
    return true;
}

void Mesh::buildGeometry(const std::vector<MeshFile::Vertex>& vertices, const std::vector<uint16_t>& indices,
                         const std::vector<uint32_t>& attributes)
{
    m_geometry = std::make_unique<MeshGeometry>(vertices, indices, attributes);

    Vector3 centre;
    float radius = 0.0f;
    // The function steps from position to position by kVertexBytes, so Vertex must stay exactly
    // that large in memory.
    D3DXComputeBoundingSphere(&vertices.front().position, vertices.size(), MeshFile::kVertexBytes, &centre, &radius);
    m_boundingSphere->centre = centre;
    m_boundingSphere->setRadius(radius);

    // One box per subset, over the vertices its triangles use.
    m_subsetBoxes.clear();
    // Face ranges refer to the geometry's own arrays, so the boxes are measured there and not on
    // the arrays passed in.
    const std::vector<MeshFile::Vertex>& built = m_geometry->vertices();
    const std::vector<uint16_t>& built16 = m_geometry->indices();
    for (const MeshAttributeRange& range : m_geometry->GetAttributeTable()) {
        Box b;
        // Starting from a real corner keeps the origin out of the box when the subset lies away
        // from it.
        b.minimum = b.maximum = built[built16[size_t(range.faceStart) * 3]].position;
        // Three indices make a face: faceStart 2 with faceCount 3 covers index entries 6 to 14.
        for (size_t i = size_t(range.faceStart) * 3; i < size_t(range.faceStart + range.faceCount) * 3; ++i) {
            b.minimum = minOf(b.minimum, built[built16[i]].position);
            b.maximum = maxOf(b.maximum, built[built16[i]].position);
        }
        // Boxes follow the order of the attribute table, so a position in this list is a table
        // entry and not necessarily a material index.
        m_subsetBoxes.push_back(b);
    }
}
