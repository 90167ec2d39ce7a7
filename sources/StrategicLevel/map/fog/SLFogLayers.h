/** @file SLFogLayers.h The sheets of drifting fog over the strategic map, read from the map's fog parameters. */
#pragma once

#include "render/objects/SkyFog.h"

#include <deque>
#include <string>

class CSceneManager;

/// One fog sheet: its rectangle (top and bottom stored negated, as world z), height, tiling, pictures, drift and blending.
using SLFogLayer = FogLayerRecord;

/**
 * The fog sheets of "Data\XmlFiles\Strateg\SkyFogParams.xml": a "Layers" element with one "Layer"
 * per sheet, each value a child element ("Left", "Top", "Right", "Bottom", "Height", "TilesVert",
 * "TilesHorz", "TextureFog", "TextureMask", "StepX", "StepY", "AddAlpha", "ZTest"). Given a scene it
 * makes one SkyFog per sheet in the scene's list 12, and shows, hides and removes them together.
 *
 * Owns: the sheets (kept in place, the render objects point at them). The scene owns the render
 * objects between createRenderObjects and removeRenderObjects.
 */
class SLFogLayers {
public:
    static constexpr const char* kFileName = "Data\\XmlFiles\\Strateg\\SkyFogParams.xml";
    static constexpr int kRenderList = 12;

    /// Reads kFileName.
    SLFogLayers();
    /// Reads nothing: the sheets come from load.
    explicit SLFogLayers(std::nullptr_t) {}
    ~SLFogLayers();
    SLFogLayers(const SLFogLayers&) = delete;
    SLFogLayers& operator=(const SLFogLayers&) = delete;

    /// Appends the sheets of the file; false when it cannot be read, is no XML, or has no "Layers".
    bool load(const std::string& fileName);
    /// The same for a document already in memory.
    bool loadText(const std::string& text);
    int getLayerCount() const { return int(m_layers.size()); }
    const SLFogLayer& getLayer(int i) const { return m_layers[size_t(i)]; }

    /// One SkyFog per sheet in the scene (the ones made before are removed first).
    void createRenderObjects(CSceneManager* scene);
    void setVisible(bool visible);
    void removeRenderObjects();
    void clear();

private:
    CSceneManager* m_scene = nullptr;
    std::deque<SLFogLayer> m_layers;
};
