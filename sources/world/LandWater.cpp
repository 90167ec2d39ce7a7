/** @file LandWater.cpp Water parameters, cube maps and the per-chunk water quads. */
#include "world/LandWater.h"


#include <algorithm>

#include "core/config/CoreCVars.h"
#include "core/config/CVar.h"
#include "core/attr/XmlParsing.h"
#include "core/attr/XmlValues.h"
#include "engine/vfs/VFSManager.h"
#include "render/device/RenderLog.h"

// Keeps the water's textures and animated value and lays a flat quad over each chunk's low cells.
// Create runs first and loads the cube-map list before picking entry 0 from it; Update then moves
// the animation value that fresnelCoefs passes on. The chunk methods change only the record they
// are given, so they do not depend on Create.
CLandWater::CLandWater() = default;

bool CLandWater::Create()
{
    // Works once per object: later calls return false and load nothing, even when the first one
    // failed in part.
    if (m_created || m_normal || m_gradient || m_reflection) return false;
    m_created = true;
    bool ok = true;
    if (!LoadCubemapList()) {
        rend::logEntry("ERROR", std::string("CLandWater::Create") + " not LoadCubemapList");
        ok = false;
    }
    CTextureContainer* textures = CTextureContainer::getInstance();
    if (textures) m_normal = textures->GetTexture(kNormalTexture);
    if (!m_normal) {
        rend::logEntry("ERROR", std::string("CLandWater::Create") + " not find " + kNormalTexture);
        ok = false;
    }
    if (textures) m_gradient = textures->GetTexture(kGradientTexture);
    if (!m_gradient) {
        rend::logEntry("ERROR", std::string("CLandWater::Create") + " not find " + kGradientTexture);
        ok = false;
    }
    SelectCubemap(0);
    SetupMaterial();
    m_renderGroup = 11;
    ApplyQuality();
    return ok;
}

bool CLandWater::LoadCubemapList()
{
    std::vector<uint8_t> bytes;
    if (!VFS::readGameFile(kCubemapListFile, bytes) || bytes.empty()) {
        rend::logEntry("ERROR", std::string("CLandWater::LoadCubemapList") + "file not found " + kCubemapListFile);
        return false;
    }
    bytes.push_back(0);
    TiXmlDocument doc;
    std::string error;
    if (!core::parseXml(doc, reinterpret_cast<const char*>(bytes.data()), &error)) {
        rend::logEntry("ERROR", std::string("CLandWater::LoadCubemapList: \"") + kCubemapListFile + "\" " + error);
        return false;
    }
    const TiXmlElement* root = doc.FirstChildElement("WaterRefl");
    if (!root) return false;
    // Entries are appended without clearing the list, so a second call would add them again.
    for (const TiXmlElement* e = root->FirstChildElement("Refl"); e; e = e->NextSiblingElement("Refl"))
        m_cubemaps.push_back({LoadStringFromXml(e, "Name", ""), LoadStringFromXml(e, "Cubemap", "")});
    return true;
}

void CLandWater::SelectCubemap(int index)
{
    // The clamp below needs at least one entry, as its upper bound would otherwise be -1.
    if (m_cubemaps.empty()) return;
    CTextureContainer* textures = CTextureContainer::getInstance();
    if (textures && m_reflection) textures->removeByName(m_reflection->getName());
    m_reflection = TexturePtr();
    // Out-of-range indices go to the nearest entry: with 3 cube maps, 7 selects 2 and -1 selects
    // 0.
    const int chosen = std::clamp(index, 0, static_cast<int>(m_cubemaps.size()) - 1);
    if (textures) m_reflection = textures->GetTexture(m_cubemaps[chosen].cubemap);
    m_cubemapIndex = chosen;
}

void CLandWater::SetupMaterial()
{
    // The drawn water reads the parameters from this object each frame, so there is nothing to copy here.
}

void CLandWater::ApplyQuality()
{
    static const char* const kLevels[3] = {"high", "medium", "low"};
    // A missing variable counts as 0, "high"; values outside 0..2 give an empty string.
    const int q = cvars::w_wtQuality ? cvars::w_wtQuality->getInt() : 0;
    m_quality = q >= 0 && q < 3 ? kLevels[q] : "";
}

void CLandWater::Update(float dt)
{
    // The value swings between about 0 and 3. The limits are tested before the step, so it can
    // overshoot: with dt = 0.1 it climbs by 0.08 to 3.04 and turns on the next call. Starting at
    // 0, the first call already sets the rate to 0.8.
    if (m_animation > 3.0f) m_rate = -0.8f;
    if (m_animation <= 0.0f) m_rate = 0.8f;
    m_animation += m_rate * dt;
}

void CLandWater::BuildChunkWater(LandChunkWater& part, float T) const
{
    part.built = false;
    if (part.cellCoords.empty()) return;
    int minC = 1000000, minR = 1000000, maxC = -1000000, maxR = -1000000;
    for (const auto& [c, r] : part.cellCoords) {
        minC = std::min(minC, c);
        maxC = std::max(maxC, c);
        minR = std::min(minR, r);
        maxR = std::max(maxR, r);
    }
    // The + 1 counts the last cell too. Cells (4, 6) to (5, 8) with T = 2 give w = 2 and h = 3, so
    // x runs from 8 to 12 and z from -12 to -18. Unlisted cells inside that rectangle are covered
    // as well.
    const float w = static_cast<float>(maxC - minC + 1), h = static_cast<float>(maxR - minR + 1);
    const float x0 = T * minC, z0 = -T * minR, L = kWaterLevel;
    // Texture coordinates grow by 0.125 per cell, one repeat every 8 cells, and start at 0 in each
    // chunk.
    part.vertices = {{{x0, L, z0, 0xFFFFFFFFu, 0, 0},
                      {x0, L, z0 - h * T, 0xFFFFFFFFu, 0, 0.125f * h},
                      {x0 + w * T, L, z0 - h * T, 0xFFFFFFFFu, 0.125f * w, 0.125f * h},
                      {x0 + w * T, L, z0, 0xFFFFFFFFu, 0.125f * w, 0}}};
    // Rows run towards negative z, so the far edge of the last row is the minimum z and z0 the
    // maximum.
    const float box[6] = {x0, T * (maxC + 1), L, L, -T * (maxR + 1), z0};
    std::copy(box, box + 6, part.box);
    const Vector3 lo(box[0], box[2], box[4]), hi(box[1], box[3], box[5]);
    part.centre = (lo + hi) * 0.5f;
    part.radius = (hi - lo).length() * 0.5f;
    part.built = true;
}

void CLandWater::ClearChunkWater(LandChunkWater& part) const
{
    // Vertices and box keep their old values; built = false and the negative radius mark them as
    // unused.
    part.cells.clear();
    part.cellCoords.clear();
    part.built = false;
    part.radius = -1.0f;
}
