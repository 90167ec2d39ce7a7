/** @file Mesh.h The static mesh resource, its materials and the texture lookups they use. */
#pragma once

#include "core/memory/ResourceMgr.h"
#include "core/maths/Vector.h"
#include "render/objects/BoundingObject.h"
#include "render/model/MeshGeometry.h"
#include "render/device/Texture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TextBlobReader;

/**
 * One material of a mesh: what its triangles are drawn with. The renderers read the name,
 * the two textures, the specular switch, the first flag (two-sided) and the first vector
 * (the part's pivot).
 */
struct MeshMaterial {
    Vector3 firstVector;
    std::string name;
    TexturePtr texture;
    TexturePtr specularTexture;
    Vector3 secondVector;
    bool specular = true;
    bool firstFlag = false;
    bool secondFlag = false;
    int32_t number = -1;
    /// The texture lines as the file gave them (kept for messages; the handles carry the found names).
    std::string textureName, specularTextureName;

    /// Reads one material record; false for no reader.
    static bool read(MeshMaterial& material, MeshFile::Reader* reader);
    /// Takes the texture of that name (or its ".dds" form) and "_" + name as specular texture.
    static void setTexture(MeshMaterial& material, const std::string& name);
    /// Takes the specular texture of that name, else "_" + the texture's name; sets the switch when found.
    static void setSpecularTexture(MeshMaterial& material, const std::string& name);
};

/// Sets the handle to the texture of that name; when it has none, to the ".dds" file of the same base name.
void LoadTextureOrDds(TexturePtr& texture, const std::string& name);
/// Replaces the path by its base name (folder dropped) with the new extension; returns the old extension.
std::string ReplaceExtension(std::string& path, const std::string& extension);

/**
 * A static mesh read from a mesh file (MeshFile.h): materials, geometry with one subset per
 * material, a bounding sphere over all vertices, the file's box and one box per subset.
 *
 * Positions are multiplied by the scale and z is mirrored (positions and normals) when the
 * file is read, so the geometry is in the scene's frame; the file's box is only scaled.
 *
 * A file whose counts do not fit its bytes, whose indices or materials are out of range or
 * whose numbers are not finite is refused: one ERROR names the mesh and the reason, and the
 * mesh stays unloaded (the container then drops it; other meshes are not affected). A file
 * with no materials is loaded without geometry; renderers skip a mesh without geometry.
 *
 * Owns: the materials (and their texture references), the geometry, the bounding sphere.
 * Lifetime: made unloaded by the mesh container; loaded on first use; unload drops the
 * geometry and keeps materials and boxes; a later load reads the file again.
 */
class Mesh : public Resource {
public:
    struct Box {
        Vector3 minimum, maximum;
    };
    /// Reads a file's bytes by name; false when there is no such file.
    using FileReader = std::function<bool(const std::string& name, std::vector<uint8_t>& bytes)>;

    /// A scale of 0 or less becomes 0.125.
    Mesh(const std::string& name, float scale);
    ~Mesh() override;

    bool load() override;
    void unload() override;
    /// Parses a mesh file from the reader's position; false (with an ERROR) for a refused file.
    bool create(TextBlobReader& reader);

    /// The drawable geometry, or null (not loaded, refused, or a file without materials).
    MeshGeometry* getD3DMesh() const { return m_geometry.get(); }
    size_t getMaterialCount() const { return m_materials.size(); }
    /// The material of an index below getMaterialCount().
    MeshMaterial& getMaterial(size_t index) { return m_materials[index]; }
    const MeshMaterial& getMaterial(size_t index) const { return m_materials[index]; }
    const std::vector<MeshMaterial>& getMaterials() const { return m_materials; }
    CBoundingSphere* getBoundingSphere() const { return m_boundingSphere.get(); }
    const Box& getBox() const { return m_box; }
    const std::vector<Box>& getSubsetBoxes() const { return m_subsetBoxes; }
    float getScale() const { return m_scale; }
    /**
     * Gives a material another texture: that name as its texture and "_" + name as its specular
     * texture (the switch is cleared without one). Nothing happens for its current name or a bad index.
     */
    void setSubsetTexture(size_t material, const std::string& name);
    /// Draws the triangles of one material; false when it has none or there is no geometry.
    bool drawSubset(uint32_t material) { return m_geometry && m_geometry->DrawSubset(material); }

    /// The container's maker for the resource type "mesh".
    static ResourcePtr createResource(const std::string& name, float scale);
    /// Where mesh files come from; by default the game's file system (then the disk without one).
    static void setFileReader(FileReader reader);
    static bool readFile(const std::string& name, std::vector<uint8_t>& bytes);

protected:
    /// Replaces the materials (meshes of other file formats read their own).
    void adoptMaterials(std::vector<MeshMaterial> materials) { m_materials = std::move(materials); }

private:
    bool refuse(const std::string& reason);
    void buildGeometry(const std::vector<MeshFile::Vertex>& vertices, const std::vector<uint16_t>& indices,
                       const std::vector<uint32_t>& attributes);

    std::unique_ptr<MeshGeometry> m_geometry;
    float m_scale;
    std::vector<MeshMaterial> m_materials;
    std::unique_ptr<CBoundingSphere> m_boundingSphere;
    Box m_box;
    std::vector<Box> m_subsetBoxes;
};

/// Registers Mesh as the mesh container's maker of "mesh" resources (start-up calls it once).
void registerMeshResources();
