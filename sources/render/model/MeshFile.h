/** @file MeshFile.h The static mesh file: its records, a byte cursor that reads them and the writer that makes them. */
#pragma once

#include "core/maths/Vector.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rend { class ByteWriter; }

/**
 * Layout (little-endian), read front to back:
 *   u8 material count (1..255), then per material: three lines ended by a line feed (name,
 *   texture, specular texture), u8 first flag ('1' = true), u8 specular ('1' = true),
 *   3 floats first vector (the part's pivot), 3 floats second vector, u8 second flag, i32 number;
 *   i32 vertex count n, n × 36 bytes (position xyz, normal xyz, ARGB colour, u v);
 *   i32 index count m, m × u16 (a triangle list);
 *   i32 attribute count m/3, m/3 × u32 (the material of each triangle);
 *   optionally 6 floats: the box minimum and maximum.
 * The whole file may be wrapped as u32 compressed size, u32 original size, zlib stream.
 *
 * Vertices are stored in the file's frame; the loader scales them and mirrors z. The box is
 * scaled but not mirrored, so writers store it in the mirrored frame (fitMirroredBox).
 */
namespace MeshFile {

constexpr size_t kVertexBytes = 36;

struct Vertex {
    Vector3 position;
    Vector3 normal;
    uint32_t colour = 0xFFFFFFFFu;  ///< ARGB
    float u = 0.0f, v = 0.0f;
};

struct Material {
    std::string name;
    std::string texture;
    std::string specularTexture;
    bool firstFlag = false;  ///< the renderers read it as "two-sided"
    bool specular = true;
    Vector3 firstVector;     ///< the part's pivot
    Vector3 secondVector;
    bool secondFlag = false;
    int32_t number = -1;
};

struct Data {
    std::vector<Material> materials;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> attributes;
    bool hasBox = false;
    Vector3 boxMin, boxMax;

    /// Sets the box to the one the loader's mirrored geometry occupies (z negated, unscaled).
    void fitMirroredBox();
    /// Appends a vertex and answers its index.
    uint16_t addVertex(const Vector3& position, const Vector3& normal, float u, float v, uint32_t colour = 0xFFFFFFFFu);
    /// Appends a triangle of three vertex indices drawn with that material.
    void addTriangle(uint16_t a, uint16_t b, uint16_t c, uint32_t material);
};

/// Appends one material record (also the head of skinned-mesh and stream-model materials).
void writeMaterial(rend::ByteWriter& out, const Material& material);
/// The file's bytes; `compressed` wraps them in the zlib container.
std::vector<uint8_t> write(const Data& data, bool compressed = false);
/// Writes the bytes to a file; false when it cannot be written.
bool writeFile(const Data& data, const std::string& path, bool compressed = false);

/** A box, e.g. a crate: 24 vertices (four per face so each face has its own normal), 12 triangles, one material. */
Data makeBox(const Vector3& halfSize, const std::string& material, const std::string& texture);
/**
 * A house-like block: a box body on the ground plane with a gabled roof, two materials
 * ("walls" and "roof" by default, so the parts can be told apart).
 */
Data makeHouse(float width, float depth, float wallHeight, float roofHeight, const std::string& wallTexture,
               const std::string& roofTexture);
/**
 * A tree for instanced drawing: one material whose texture holds the crown in its upper part
 * (cut out by alpha) and the bark in the bottom strip (v from 0.85 on); a four-sided trunk and
 * three crossed crown quads, standing on y = 0.
 */
Data makeTree(float height, float crownRadius, const std::string& texture);

/**
 * A cursor over the bytes of a file. Every read is cut short at the end: the missing bytes
 * read as zero and `short` is remembered, so a parser can refuse a file that stops early.
 */
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    /**
     * The text up to the next line feed; the cursor moves past it. An empty line (or the
     * end of the data) leaves `out` unchanged. Returns false only when already past the end.
     */
    bool readLine(std::string& out);
    void readBytes(void* out, size_t count);
    uint8_t readU8();
    int32_t readI32();
    uint32_t readU32();
    uint16_t readU16();
    float readFloat();
    Vector3 readVector3();

    size_t remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
    size_t position() const { return pos_; }
    /// True once a fixed-size read found fewer bytes than it needed.
    bool ranShort() const { return short_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool short_ = false;
};

/**
 * Reads an i32 count of records of at least `itemBytes` each. False, with the reason for the
 * loader's message, when the data ends first or the count is negative or more than the bytes left hold.
 */
bool readCount(Reader& r, const char* what, const char* plural, size_t itemBytes, int32_t& count, std::string& reason);
/**
 * Reads `count` vertices of the mesh layout; false, with the reason, when one holds a number
 * that is not finite (the count must have been checked against the bytes with readCount).
 */
bool readVertices(Reader& r, int32_t count, std::vector<Vertex>& vertices, std::string& reason);
/**
 * Reads the triangle list and the material of each triangle (the tail of the mesh formats).
 * False, with the reason, for counts that do not fit, indices not in threes or past the
 * vertices, a triangle-material count other than the triangle count, or a material past the materials.
 */
bool readTriangles(Reader& r, size_t vertexCount, size_t materialCount, std::vector<uint16_t>& indices,
                   std::vector<uint32_t>& attributes, std::string& reason);

/// True when the bytes look like the zlib container (header plausible and a zlib stream head after it).
bool looksCompressed(const uint8_t* data, size_t size);

}  // namespace MeshFile
