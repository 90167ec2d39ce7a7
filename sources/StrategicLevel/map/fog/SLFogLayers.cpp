/** @file SLFogLayers.cpp Reading the fog sheets and their render objects. */
#include "StrategicLevel/map/fog/SLFogLayers.h"

#include "StrategicLevel/map/files/StrategicMapFiles.h"
#include "core/attr/XmlParsing.h"
#include "core/attr/XmlValues.h"
#include "render/scene/SceneManager.h"

#include <tinyxml.h>

// Reads fog sheets from XML into m_layers and puts one SkyFog per sheet into a scene. Each render
// object is given the address of its sheet, so clear and the destructor take the objects out
// before the sheets go. The scene pointer is kept for that removal, so the scene must still exist
// then. The result of load is not looked at here: a file that cannot be read leaves the list
// empty.
SLFogLayers::SLFogLayers() { load(kFileName); }

SLFogLayers::~SLFogLayers() { removeRenderObjects(); }

bool SLFogLayers::load(const std::string& fileName)
{
    std::vector<uint8_t> bytes;
    if (!slfiles::readGameFile(fileName, bytes)) return false;
    return loadText(std::string(bytes.begin(), bytes.end()));
}

bool SLFogLayers::loadText(const std::string& text)
{
    TiXmlDocument document;
    if (!core::parseXml(document, text.c_str(), nullptr)) return false;
    const TiXmlElement* root = document.FirstChildElement("Layers");
    if (!root) return false;
    for (const TiXmlElement* e = root->FirstChildElement("Layer"); e; e = e->NextSiblingElement("Layer")) {
        SLFogLayer layer;
        auto number = [e](const char* tag) { return float(LoadNumberFromXml(e, tag, 0.0)); };
        layer.left = number("Left");
        // The sign is turned for top and bottom alike: a "Top" of 50 and a "Bottom" of 200 become
        // -50 and -200.
        layer.top = -number("Top");
        layer.right = number("Right");
        layer.bottom = -number("Bottom");
        layer.height = number("Height");
        layer.tilesVert = number("TilesVert");
        layer.tilesHorz = number("TilesHorz");
        layer.textureFog = LoadStringFromXml(e, "TextureFog", "");
        layer.textureMask = LoadStringFromXml(e, "TextureMask", "");
        layer.stepX = number("StepX");
        layer.stepY = number("StepY");
        layer.addAlpha = LoadBoolFromXml(e, "AddAlpha", false);
        layer.zTest = LoadBoolFromXml(e, "ZTest", true);
        // Appending to a deque does not move the sheets already in it, so pointers held by render
        // objects stay good. A vector could move them.
        m_layers.push_back(layer);
    }
    return true;
}

void SLFogLayers::createRenderObjects(CSceneManager* scene)
{
    // A second set would leave the first registered with nobody to remove it.
    removeRenderObjects();
    // Set only after the removal above, which still needs the previous scene.
    m_scene = scene;
    if (!scene) return;
    for (SLFogLayer& layer : m_layers) {
        auto* fog = new SkyFog(scene);
        scene->addRenderObject(kRenderList, fog);
        fog->setLayer(&layer);
    }
}

void SLFogLayers::setVisible(bool visible)
{
    // The state is not remembered, so objects made later do not take it over.
    for (SLFogLayer& layer : m_layers)
        if (layer.skyFog) layer.skyFog->setVisible(visible);
}

void SLFogLayers::removeRenderObjects()
{
    if (!m_scene) return;
    for (SLFogLayer& layer : m_layers)
        if (layer.skyFog) {
            m_scene->removeRenderObject(layer.skyFog, true);
            // Cleared so that a second call, such as the destructor's after clear, does not remove
            // the object again.
            layer.skyFog = nullptr;
        }
}

void SLFogLayers::clear()
{
    removeRenderObjects();
    m_layers.clear();
}
