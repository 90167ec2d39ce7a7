/** @file Material.h GUI materials (techniques, passes, texture units) and the material manager. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/maths/Colour.h"
#include "core/memory/ResourceMgr.h"
#include "core/memory/Singleton.h"

namespace gui_elements {

class Material;
class MaterialSerializer;
class Pass;
class Technique;

/// Direct3D 9 values stored by materials and handed to the device unchanged.
namespace d3dv {
enum : uint32_t {
    BLEND_ZERO = 1, BLEND_ONE = 2, BLEND_SRCCOLOR = 3, BLEND_INVSRCCOLOR = 4, BLEND_SRCALPHA = 5,
    BLEND_INVSRCALPHA = 6, BLEND_DESTALPHA = 7, BLEND_INVDESTALPHA = 8, BLEND_DESTCOLOR = 9, BLEND_INVDESTCOLOR = 10,
    CMP_NEVER = 1, CMP_LESS = 2, CMP_EQUAL = 3, CMP_LESSEQUAL = 4, CMP_GREATER = 5, CMP_NOTEQUAL = 6,
    CMP_GREATEREQUAL = 7, CMP_ALWAYS = 8,
    CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3,
    TOP_DISABLE = 1, TOP_SELECTARG1 = 2, TOP_SELECTARG2 = 3, TOP_MODULATE = 4, TOP_MODULATE2X = 5,
    TOP_MODULATE4X = 6, TOP_ADD = 7, TOP_ADDSIGNED = 8, TOP_SUBTRACT = 10, TOP_ADDSMOOTH = 11,
    TOP_BLENDDIFFUSEALPHA = 12, TOP_BLENDTEXTUREALPHA = 13, TOP_BLENDFACTORALPHA = 14, TOP_BLENDCURRENTALPHA = 16,
    TOP_DOTPRODUCT3 = 24,
    TA_DIFFUSE = 0, TA_CURRENT = 1, TA_TEXTURE = 2, TA_TFACTOR = 3, TA_SPECULAR = 4,
    TSS_COLOROP = 1, TSS_ALPHAOP = 4,
    TADDRESS_WRAP = 1, TADDRESS_MIRROR = 2, TADDRESS_CLAMP = 3,
};
}  // namespace d3dv

/** The setting of one texture-stage operation (colour or alpha) with its manual values. */
struct StageBlock {
    uint32_t stageState = d3dv::TSS_COLOROP;
    uint32_t operation = d3dv::TOP_MODULATE;
    uint32_t source1 = d3dv::TA_TEXTURE;
    uint32_t source2 = d3dv::TA_CURRENT;
    Colour manualColour1{1, 1, 1, 1};
    Colour manualColour2{1, 1, 1, 1};
    float manualAlpha1 = 1.0f;
    float manualAlpha2 = 1.0f;
    float manualFactor = 0.0f;
};

/** One texture (or list of animation frames) of a pass with its stage setup and addressing. */
class TextureUnit {
public:
    enum SimpleOp { OP_REPLACE, OP_ADD, OP_MODULATE, OP_ALPHA_BLEND };
    static constexpr uint32_t kMaxFrames = 50;

    explicit TextureUnit(Pass* parent);

    void setTextureName(const std::string& name);
    /// Frames stem_0.ext … stem_(count−1).ext; the count is taken unsigned and limited to 50.
    void setAnimatedTextureName(const std::string& baseName, int count, float durationMs);
    void setAnimatedTextureName(const std::vector<std::string>& names, int count, float durationMs);
    void setColourOperation(SimpleOp op);
    /// Stores the colour block; modulate over a black diffuse becomes add and add over white becomes modulate.
    void setColourOperationEx(uint32_t op, uint32_t source1, uint32_t source2, const Colour& colour1,
                              const Colour& colour2, float factor);
    /// Every field but the video settings and the alpha switch, which keep a new unit's values.
    void copyFrom(const TextureUnit& other);

    Pass* getParent() const { return m_parent; }
    const std::string& getFrameName(uint32_t frame) const;
    const std::vector<std::string>& getFrameNames() const { return m_frames; }
    uint32_t getFrameCount() const { return m_frameCount; }

    std::vector<std::string> m_frames{std::string()};
    uint32_t m_frameCount = 0;
    uint32_t m_currentFrame = 0;
    float m_frameDuration = 0;
    uint32_t m_texCoordSet = 0;
    uint32_t m_addressMode = d3dv::TADDRESS_WRAP;
    StageBlock m_colourBlock;
    uint32_t m_fallbackSource = d3dv::BLEND_DESTCOLOR;
    uint32_t m_fallbackDest = d3dv::BLEND_ZERO;
    StageBlock m_alphaBlock{d3dv::TSS_ALPHAOP};
    uint32_t m_alphaRejectFunc = d3dv::CMP_ALWAYS;
    uint8_t m_alphaRejectValue = 0;
    float m_u0 = 0, m_v0 = 0, m_u1 = 1, m_v1 = 1;
    std::string m_videoFile;
    bool m_videoFlag = false;
    int32_t m_videoNumber = 0;
    bool m_alphaEnabled = true;

private:
    Pass* m_parent;
};

/** Colours, blending, depth and culling of one drawing pass, and its texture units. */
class Pass {
public:
    Pass(Technique* parent, uint16_t index);

    TextureUnit* createTextureUnit();
    TextureUnit* createTextureUnit(const std::string& textureName, uint32_t texCoordSet);
    /// Null for an index past the count.
    TextureUnit* getTextureUnit(uint16_t index) const { return index < m_units.size() ? m_units[index].get() : nullptr; }
    uint16_t getTextureUnitCount() const { return static_cast<uint16_t>(m_units.size()); }
    void setSceneBlending(uint32_t source, uint32_t dest) { m_srcBlend = source; m_destBlend = dest; }
    void setDepthCheck(bool on) { m_depthCheck = on; }
    void copyFrom(const Pass& other);
    void removeAllTextureUnits() { m_units.clear(); }
    Technique* getParent() const { return m_parent; }

    uint16_t m_index;
    Colour m_ambient{1, 1, 1, 1};
    Colour m_diffuse{1, 1, 1, 1};
    Colour m_specular{0, 0, 0, 1};
    Colour m_emissive{0, 0, 0, 1};
    float m_shininess = 0;
    uint32_t m_srcBlend = d3dv::BLEND_ONE;
    uint32_t m_destBlend = d3dv::BLEND_ZERO;
    bool m_depthCheck = true;
    bool m_depthWrite = true;
    uint32_t m_depthFunc = d3dv::CMP_LESSEQUAL;
    int16_t m_depthBias = 0;
    bool m_colourWrite = true;
    uint32_t m_cullMode = d3dv::CULL_CW;

private:
    Technique* m_parent;
    std::vector<std::unique_ptr<TextureUnit>> m_units;
};

/** An ordered list of passes. */
class Technique {
public:
    explicit Technique(Material* parent) : m_parent(parent) {}
    Pass* createPass();
    /// Null for an index past the count.
    Pass* getPass(uint16_t index) const { return index < m_passes.size() ? m_passes[index].get() : nullptr; }
    uint16_t getPassCount() const { return static_cast<uint16_t>(m_passes.size()); }
    void copyFrom(const Technique& other);
    void removeAllPasses() { m_passes.clear(); }
    Material* getParent() const { return m_parent; }

private:
    Material* m_parent;
    std::vector<std::unique_ptr<Pass>> m_passes;
};

/**
 * A named GUI material: an ordered list of techniques. Loading only sets the loaded flag.
 * Owns its techniques, their passes and units.
 */
class Material : public Resource {
public:
    /// An empty name takes the automatic name "Undefined<n>" from a process-wide 16-bit counter.
    explicit Material(const std::string& name);
    ~Material() override;

    bool load() override { m_loaded = true; return true; }
    void unload() override { m_loaded = false; }

    Technique* createTechnique();
    /// Null for an index past the count.
    Technique* getTechnique(uint16_t index) const
    {
        return index < m_techniques.size() ? m_techniques[index].get() : nullptr;
    }
    uint16_t getTechniqueCount() const { return static_cast<uint16_t>(m_techniques.size()); }
    void removeAllTechniques() { m_techniques.clear(); }
    /// Copies the other's name, handle, size, techniques and loaded flag.
    void copyFrom(const Material& other);
    /// A registered copy under newName (empty: an automatic name); an existing one is overwritten.
    Material* clone(const std::string& newName) const;
    void disableDepthCheck();
    /// The first unit of the first pass of the first technique, or null.
    TextureUnit* getFirstTextureUnit() const;
    /// The first pass of the first technique, or null.
    Pass* getFirstPass() const;

    /// The material's name (copyFrom and clone rename it).
    const std::string& name() const { return m_ownName; }
    int32_t handle() const { return m_ownHandle; }

private:
    friend class MaterialManager;
    std::string m_ownName;
    int32_t m_ownHandle = 0;
    std::vector<std::unique_ptr<Technique>> m_techniques;
};

/**
 * The registry of GUI materials by case-insensitive name. Owns the template material
 * "DefaultSettings" (not registered), the script reader and one reference to every
 * registered material. Lifetime: GUI start-up to GUI shut-down.
 */
class MaterialManager : public ResourceMgr, public OCC::Singleton<MaterialManager> {
public:
    MaterialManager();
    ~MaterialManager() override;
    static MaterialManager* instance() { return getInstance(); }

    /// Builds "DefaultSettings", "BaseWhite" and "BaseWhiteNoLighting", then reads every ".mat" file.
    void init();
    /// Reads every file of that extension; a broken file is logged and the others still load.
    void loadMaterialScripts(const std::string& extension);
    /// The registered material of that name, or a new registered copy of "DefaultSettings".
    OCC::SmartPtr<Material> create(const std::string& name);
    Material* getMaterial(const std::string& name) const;
    Material* getDefaultSettings() const { return m_defaults.get(); }
    MaterialSerializer& serializer() { return *m_serializer; }

private:
    std::unique_ptr<Material> m_defaults;
    std::unique_ptr<MaterialSerializer> m_serializer;
};

}  // namespace gui_elements
