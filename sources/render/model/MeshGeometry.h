/** @file MeshGeometry.h The drawable geometry of a static mesh: vertices, triangles sorted into subsets, device buffers. */
#pragma once

#include "render/model/MeshFile.h"

#include <cstdint>
#include <vector>

namespace rend { class DrawDevice; }

/** One subset: the triangles of one material, contiguous after sorting. */
struct MeshAttributeRange {
    uint32_t attribId = 0;     ///< the material index
    uint32_t faceStart = 0;
    uint32_t faceCount = 0;
    uint32_t vertexStart = 0;  ///< lowest vertex the subset's triangles use
    uint32_t vertexCount = 0;  ///< up to and including the highest
};

/**
 * What a mesh draws with. Building sorts the triangles by material (stable, so each material
 * keeps its file order) and renumbers the vertices in order of first use, dropping those no
 * triangle uses; each material then is one contiguous run of triangles and, mostly, of vertices.
 *
 * The CPU copies stay for the instancing code, which copies geometry into its own buffers.
 * The device buffers are made on the first draw through the current draw device, and released
 * through that device; release them (or drop the geometry) before that device goes.
 *
 * Owns: the vertex, index and attribute arrays and the device buffers and declaration.
 */
class MeshGeometry {
public:
    /// Indices must be below the vertex count and there must be one attribute per triangle.
    MeshGeometry(const std::vector<MeshFile::Vertex>& vertices, const std::vector<uint16_t>& indices,
                 const std::vector<uint32_t>& attributes);
    ~MeshGeometry();
    MeshGeometry(const MeshGeometry&) = delete;
    MeshGeometry& operator=(const MeshGeometry&) = delete;

    uint32_t GetNumFaces() const { return uint32_t(m_attributes.size()); }
    uint32_t GetNumVertices() const { return uint32_t(m_vertices.size()); }
    /// The subsets in material order; materials without triangles have none.
    const std::vector<MeshAttributeRange>& GetAttributeTable() const { return m_table; }
    /// The subset of a material, or null when it has no triangles.
    const MeshAttributeRange* findSubset(uint32_t attribId) const;

    const std::vector<MeshFile::Vertex>& vertices() const { return m_vertices; }
    const std::vector<uint16_t>& indices() const { return m_indices; }
    /// The material of each triangle, in drawing order.
    const std::vector<uint32_t>& attributes() const { return m_attributes; }

    /// Draws the triangles of that material as one indexed triangle list; false when nothing was drawn.
    bool DrawSubset(uint32_t attribId);
    /// Gives the device buffers back; the next draw makes them again.
    void releaseDeviceObjects();

    /// The vertex layout: position, normal, colour, one texture coordinate (36 bytes).
    static constexpr uint32_t kFVF = 0x152;

private:
    bool ensureDeviceObjects(rend::DrawDevice* device);

    std::vector<MeshFile::Vertex> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<uint32_t> m_attributes;
    std::vector<MeshAttributeRange> m_table;

    rend::DrawDevice* m_device = nullptr;  ///< the device the buffers below belong to
    void* m_vertexBuffer = nullptr;
    void* m_indexBuffer = nullptr;
    void* m_declaration = nullptr;
    bool m_deviceFailed = false;  ///< creation failed on m_device: reported once, not retried
};
