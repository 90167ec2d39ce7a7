/** @file ObjFileRenderObject.h The render object of a model given by mesh file names, one per level of detail. */
#pragma once

#include "render/objects/RenderObject.h"
#include "render/device/Texture.h"

#include <map>
#include <string>
#include <vector>

class Mesh;

/**
 * Draws a static mesh material by material, through the fixed-function stages (Render_cam)
 * or through its effect (Render). Each level of detail has its own mesh file; the meshes come
 * from the mesh container and are cached per level, a missing one included, so a missing file
 * is reported once per level and the object then draws nothing at that level.
 *
 * Parts (materials) can be moved: the pivot-switch and offset maps are searched by the
 * material's name (first key, in ascending order, that equals the name or starts it, without
 * regard to case). Reflective objects add an environment cube map masked by each part's
 * specular texture; parts without one get "Black.dds" in the effect path. A highlight pulses
 * the texture factor from draw to draw.
 *
 * The bounding sphere is made from the mesh's on the first visibility test and follows the
 * object: its centre is the mesh's sphere centre carried by the world matrix.
 *
 * Owns: the cached mesh handles; the bounding sphere (through the movable part).
 */
class CObjFileRenderObject : public CRenderObject {
public:
    static constexpr int32_t kKind = 4;
    static constexpr uint16_t kHighlightOff = 0xFFFF;
    static constexpr uint16_t kHighlightLow = 42405;   ///< 0xA5A5: where a pulse starts and turns upward
    static constexpr uint16_t kHighlightHigh = 53199;  ///< above this the pulse turns downward
    static constexpr int32_t kHighlightStep = 2056;    ///< 0x0808 per draw

    /**
     * `fileNames` and `lodDistances` are texts of space-separated items; each name gets the
     * directory prefix in front. Every level's mesh is loaded at once.
     */
    CObjFileRenderObject(CSceneManager* sceneManager, const std::string& fileNames, const std::string& directory,
                         const std::string& lodDistances, bool castsShadow, float scale);
    ~CObjFileRenderObject() override;

    /// The mesh of the current level of detail (the last level when the distances name more levels than files).
    Mesh* getMesh();
    const std::vector<std::string>& getFileNames() const { return m_fileNames; }

    /// The world matrix of a part: pivot switch A, the part's pivot B, offset C (all zero for the whole object).
    Matrix4 getSubsetWorldMatrix(const Vector3& pivotSwitch, const Vector3& pivot, const Vector3& offset);
    /// Values for parts whose material name starts with the key (case ignored).
    std::map<std::string, Vector3>& pivotSwitchMap() { return m_pivotSwitches; }
    std::map<std::string, Vector3>& offsetMap() { return m_offsets; }
    /// The entry of the first key, in ascending order, that equals the name or is a prefix of it (case ignored).
    static const Vector3* findByPrefix(const std::map<std::string, Vector3>& map, const std::string& name);

    void setReflective(bool on) { m_reflective = on; }
    bool isReflective() const { return m_reflective; }
    uint16_t getHighlightValue() const { return m_highlightValue; }
    uint8_t getStoredFlag() const { return m_storedFlag; }
    void* getNamedValue(const std::string& name) const;
    const Vector3& getBoundingCentreOffset() const { return m_boundingCentreOffset; }

    // Hooks of the render object.
    void setTextureDesc(const std::string& name, uint32_t format, uint32_t levels) override;
    void setHighlight(bool on) override;
    void setStoredFlag(uint8_t flag) override { m_storedFlag = flag; }
    void setNamedValue(const std::string& name, void* value) override { m_namedValues[name] = value; }

    // Drawing.
    void Render_cam(CBaseCamera* camera) override;
    void Render(rend::SemanticEffect* effect) override;
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override { return 0; }
    gfx::HRESULT InvalidateDeviceObjects() override { return 0; }

    // Bounds.
    /// The bounding centre follows the world matrix.
    void onTransformChanged() override;
    /// Makes the bounding sphere from the mesh when there is none, then the render object's test.
    bool isInFrustum(CBaseCamera* camera) override;

    /// The cube-map names the level offers for reflections (filled when a level is built).
    static std::vector<std::string>& cubeMapNames();
    /// Steps to the next (or previous) name, wrapping, and loads it as the reflection cube map.
    static void nextCubeMap();
    static void previousCubeMap();
    static const TexturePtr& getCubeMap();
    /// An empty handle for callers that need a null texture value.
    static const TexturePtr& emptyTexture();
    /// Lets go of the cube map and the default specular texture (before the texture container goes).
    static void releaseSharedTextures();

private:
    void pulse(uint32_t stage);
    static void selectCubeMap(int index);

    std::vector<std::string> m_fileNames;
    uint16_t m_highlightValue = kHighlightOff;
    int32_t m_highlightStep = kHighlightStep;
    bool m_reflective = false;
    uint8_t m_storedFlag = 0;
    std::map<std::string, Vector3> m_pivotSwitches;
    std::map<std::string, Vector3> m_offsets;
    std::map<std::string, void*> m_namedValues;
    float m_meshScale;
    std::map<int32_t, ResourcePtr> m_meshCache;
    Vector3 m_boundingCentreOffset{0.0f, 0.0f, 0.0f};
};
