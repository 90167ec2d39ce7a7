/** @file LandWater.h The map's water surface: its parameters, the reflection cube maps and one quad per chunk. */
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/maths/Vector.h"
#include "render/device/Texture.h"

/// The water vertex: position, colour (always white), texture coordinates; 24 bytes.
struct LandWaterVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

/// The water part of a landscape chunk: the cells below the water level and the quad laid over them.
struct LandChunkWater {
    std::vector<int> cells;  ///< cell indices (column + row * cell columns)
    std::vector<std::pair<int, int>> cellCoords;  ///< the same cells as (column, row)
    bool built = false;
    std::array<LandWaterVertex, 4> vertices{};
    float box[6] = {0, 0, 0, 0, 0, 0};  ///< min x, max x, min y, max y, min z, max z
    Vector3 centre;
    float radius = -1.0f;
};

/**
 * The water: one flat surface at kWaterLevel over every chunk's low cells, its tunable
 * parameters (saved with the map's environment by the level) and the list of reflection cube maps.
 * Set up once per landscape by Create; the cube map may be switched at any time.
 *
 * Owns: the texture handles and the cube-map list. Drawn by the landscape's water object with the
 * effect "LandWater".
 */
class CLandWater {
public:
    static constexpr float kWaterLevel = 50.0f;
    static constexpr const char* kCubemapListFile = "Data\\LandTextures\\WaterRefl.xml";
    static constexpr const char* kNormalTexture = "w_gray.dds";
    static constexpr const char* kGradientTexture = "fresnel_water_linear_wat.bmp";
    static constexpr const char* kEffectName = "LandWater";

    struct CubemapEntry {
        std::string name;
        std::string cubemap;
    };

    CLandWater();

    /// Loads the list and the textures once; false when something was missing (the water still works).
    bool Create();
    bool LoadCubemapList();
    void SelectCubemap(int index);
    void SetupMaterial();
    void ApplyQuality();
    void Update(float dt);
    /// Lays one quad over the listed cells' bounding rectangle (nothing for an empty list).
    void BuildChunkWater(LandChunkWater& part, float tileSize) const;
    void ClearChunkWater(LandChunkWater& part) const;

    // Parameters: read and written by the level and the editor's water panel.
    float FresnelBias = 0.1f;
    float HdrMultiplier = 0.5f;
    std::array<float, 4> DeepColor{0.2f, 0.2f, 0.2f, 1.0f};
    std::array<float, 4> ShallowColor{0.4f, 0.4f, 0.4f, 1.0f};
    std::array<float, 4> ReflectionColor{1, 1, 1, 1};
    float WaterAmount = 1.0f;
    float ReflectionAmount = 1.0f;

    int cubemapIndex() const { return m_cubemapIndex; }
    float animationValue() const { return m_animation; }
    const std::vector<CubemapEntry>& cubemaps() const { return m_cubemaps; }
    const TexturePtr& reflection() const { return m_reflection; }
    const TexturePtr& normalTexture() const { return m_normal; }
    const TexturePtr& gradientTexture() const { return m_gradient; }
    int renderGroup() const { return m_renderGroup; }
    /// The effect option QUALITY: "high", "medium", "low", or empty for none (-1).
    const std::string& quality() const { return m_quality; }
    /// The material values the effect reads: vFresnelCoefs and vWaterAmounts.
    std::array<float, 3> fresnelCoefs() const { return {FresnelBias, m_animation, HdrMultiplier}; }

private:
    TexturePtr m_normal;
    TexturePtr m_gradient;
    TexturePtr m_reflection;
    std::vector<CubemapEntry> m_cubemaps;
    int m_cubemapIndex = 0;
    float m_animation = 0.0f;
    float m_rate = -0.3f;
    int m_renderGroup = 7;
    bool m_created = false;
    std::string m_quality;
};
