/** @file CTacticLevelFiles.cpp The map's files: description, units and camera, and the whole map's save and load. */
#include "tacticlevel/level/CTacticLevel.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/attr/AttrVectors.h"
#include "core/attr/AttrXml.h"
#include "core/attr/XmlParsing.h"
#include "core/attr/XmlValues.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/memory/Memory.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/vfs/VFSManager.h"
#include "physics/game/PhysicManager.h"
#include "render/levels/LevelSceneManagers.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/MapSource.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/level/TacticCVars.h"
#include "tacticlevel/map/SafeFile.h"
#include "world/Landscape.h"
#include "world/decals/DecalManager.h"
#include "world/decals/PettyManager.h"

namespace {

// The fallback for many colours a description leaves out. It is also what gets written for decal
// colours when there is no decal manager, so a missing value and a saved default load alike.
const Colour kWhite(1, 1, 1, 1);

void logFiles(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

// A caller that passes no error string still learns of the failure from the returned bool, so null
// is accepted here and the text is simply not looked up.
void setError(std::wstring* error, const char* key)
{
    if (error) *error = GetString(key);
}

// Drops the folder and the ending: "maps/River.mpa" gives "River". The names of the map's
// companion files are built by adding their own endings to this.
std::string baseNameOf(const std::string& path)
{
    std::string name;
    SplitPath(path, nullptr, &name, nullptr);
    return name;
}

Colour toColour(const float c[4]) { return Colour(c[0], c[1], c[2], c[3]); }
Colour toColour(const std::array<float, 4>& c) { return Colour(c[0], c[1], c[2], c[3]); }
Colour toColour(const gfx::D3DCOLORVALUE& c) { return Colour(c.r, c.g, c.b, c.a); }
std::array<float, 4> toArray(const Colour& c) { return {c.r, c.g, c.b, c.a}; }
void toFloats(const Colour& c, float out[4]) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }
gfx::D3DCOLORVALUE toValue(const Colour& c) { return {c.r, c.g, c.b, c.a}; }

uint32_t packChannel(float c)
{
    if (c >= 1.0f) return 255;
    if (c <= 0.0f) return 0;
    return uint32_t(c * 255.0f + 0.5f);
}

// Alpha goes in the top byte, then red, green and blue. An opaque colour with red 1, green 0.5 and
// blue 0 becomes 0xFFFF8000.
uint32_t packFogColour(const Colour& c)
{
    return packChannel(c.a) << 24 | packChannel(c.r) << 16 | packChannel(c.g) << 8 | packChannel(c.b);
}

Colour unpackFogColour(uint32_t word)
{
    return Colour(float((word >> 16) & 255) / 255.0f, float((word >> 8) & 255) / 255.0f, float(word & 255) / 255.0f,
                  float(word >> 24) / 255.0f);
}

/// Every file the file system holds under the name (earliest mounted first); the disk's file without one.
std::vector<std::vector<uint8_t>> filesNamed(const std::string& name)
{
    std::vector<std::vector<uint8_t>> out;
    VFS::VFSManager* files = VFS::VFSManager::getInstance();
    // Without a file system there is at most one candidate, the file readGameFile finds; the
    // result stays empty when there is none.
    if (!files) {
        std::vector<uint8_t> bytes;
        if (VFS::readGameFile(name, bytes)) out.push_back(std::move(bytes));
        return out;
    }
    const std::string key = VFS::lowerKey(name);
    // Files found by bare name win. The table of full paths is looked at only when the first table
    // gave nothing, so the two are not mixed in one result.
    for (const VFS::VFSManager::FileTable* table : {&files->getFilesByName(), &files->getFilesByPath()}) {
        const auto it = table->find(key);
        if (it == table->end()) continue;
        for (const VFS::FileHandle& file : it->second) {
            if (!file) continue;
            // An empty file, or one whose data cannot be had, still adds an entry with no bytes.
            // The caller can therefore tell a file that holds nothing useful from a name that does
            // not exist.
            const uint8_t* data = file->getSize() ? file->getData(0, 0) : nullptr;
            out.emplace_back(data, data ? data + file->getSize() : data);
            // The bytes are already copied into the result, so closing the handle leaves nothing
            // pointing at the file's own data.
            file->close();
        }
        if (!out.empty()) break;
    }
    return out;
}

/// A tree file read through the file system; empty when missing (`found` false) or not a tree.
AttrHolder readTreeFile(const std::string& name, bool& found)
{
    std::vector<uint8_t> bytes;
    found = VFS::readGameFile(name, bytes);
    if (!found) return AttrHolder();
    // The parser is given a plain character pointer without a length, so the text must end in a
    // zero, which the bytes of a file do not bring with them.
    bytes.push_back(0);
    return Attr::parseXmlText(reinterpret_cast<const char*>(bytes.data()));
}

/// Whether the vector child the units read as "x ,y ,z" (when there is one) is a place of floats.
bool finiteVector(const AttrHolder& unit, const char* name)
{
    // A missing vector passes: only a value that is present and not finite counts against the
    // unit.
    if (!unit.getStringAttribute(name, false)) return true;
    const Vector3 at = ReadVectorAttribute(unit, name, false, Vector3::ZERO);
    return std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z);
}

/// Whether every float child of an object (none when it is absent) is a number as a float holds it.
bool finiteFloats(const AttrHolder& object)
{
    if (!object) return true;
    for (const auto& [name, attribute] : object) {
        if (attribute->getType() != Attr::TYPE_FLOAT) continue;
        const Attr::FloatPtr value = object.getFloatAttribute(name, false);
        // The comparison is written as a negated "not above the limit" so that NaN fails too,
        // since every comparison with NaN is false. Infinity fails as well, and so does a finite
        // double such as 1e39, which is past the float limit of about 3.4e38.
        if (value && !(std::fabs(value->getValue()) <= double(std::numeric_limits<float>::max()))) return false;
    }
    return true;
}

}  // namespace

// --- the map description -------------------------------------------------------------------------

bool CTacticLevel::writeDescription(std::string& text, std::wstring* error)
{
    // The whole document is built and printed in memory, and the caller's text is assigned only at
    // the end, so a failure to make the root leaves that text as it was.
    TiXmlDocument doc;
    TiXmlElement* all = CreateXmlDocumentRoot(doc);
    if (!all) {
        setError(error, "IDS_SAVE_ERROR_SAVE_MAP");
        return false;
    }
    SaveStringToXml(all, "Name", levelName, false, true);
    SaveStringToXml(all, "MapName", mapPath, false, true);
    parts.houses->saveToXml(AddXmlElement("HousesManager", all));
    parts.splines->saveToXml(AddXmlElement("SplineManager", all));
    // The environment is written from light 0, which writeEnvironment uses without checking, so
    // the section is left out when the scene has no light. On loading, a missing section leaves
    // the scene's environment alone.
    if (scene && scene->getLight(0)) writeEnvironment(AddXmlElement("Environment", all));
    if (landscape && landscape->cellColumns() > 0) writeWater(AddXmlElement("Water", all));
    parts.path->saveUserTiles(AddXmlElement("UserPathTiles", all));
    TiXmlPrinter printer;
    doc.Accept(&printer);
    text = printer.Str();
    return true;
}

// The description is complete in memory before the file is touched, so a failure to build it never
// reaches the file on disk.
bool CTacticLevel::SaveGameToXml(const std::string& path, std::wstring* error)
{
    std::string text;
    if (!writeDescription(text, error)) return false;
    if (WriteFileReplacing(path, text.data(), text.size())) return true;
    setError(error, "IDS_SAVE_ERROR_SAVE_MAP");
    return false;
}

// Expects a scene with a light 0, which writeDescription checks. The element names must match
// those in applyEnvironment: a name that differs is not reported there, it just loads as the
// default.
void CTacticLevel::writeEnvironment(TiXmlElement* env) const
{
    rend::SceneLight* light = scene->getLight(0);
    float position[3], direction[3];
    light->getPosition(position);
    light->getDirection(direction);
    SaveVectorToXml(env, "LightDirection", Vector3(direction[0], direction[1], direction[2]), false, true);
    SaveVectorToXml(env, "LightPosition", Vector3(position[0], position[1], position[2]), false, true);
    Colour ambient = toColour(light->light.Ambient), diffuse = toColour(light->light.Diffuse);
    // The alpha of the light's two colours carries nothing worth keeping here and is written as 1,
    // whatever the light holds.
    ambient.a = diffuse.a = 1.0f;
    SaveColourToXml(env, "LightAmbientColor", ambient, false, true);
    SaveColourToXml(env, "LightDiffuseColor", diffuse, false, true);
    float inLight[4], inShadow[4];
    light->getShadowColours(inLight, inShadow);
    SaveColourToXml(env, "InLightColor", toColour(inLight), false, true);
    SaveColourToXml(env, "InShadowColor", toColour(inShadow), false, true);
    SaveNumberToXml(env, "ShadowVisibilityFactor", scene->getShadowVisibilityFactor(), false, true);
    // Of the scene's material only the ambient colour is saved. Diffuse, specular and emissive are
    // written as white, so a description saved here also loads them as white.
    SaveColourToXml(env, "DefMaterialDiffuse", kWhite, false, true);
    SaveColourToXml(env, "DefMaterialAmbient", toColour(scene->getSceneMaterial().Ambient), false, true);
    SaveColourToXml(env, "DefMaterialSpecular", kWhite, false, true);
    SaveColourToXml(env, "DefMaterialEmissive", kWhite, false, true);
    // The fog colour is held as one packed word, while the description stores separate channels,
    // so it is unpacked here and packed again on loading.
    SaveColourToXml(env, "FogColor", unpackFogColour(environment.fogColour), false, true);
    SaveBoolToXml(env, "FogEnable", environment.fogEnabled, false, true);
    SaveNumberToXml(env, "FogDensity", environment.fogDensity, false, true);
    SaveColourToXml(env, "MaterialDiffuse_Landscape", toColour(landscape->landscapeDiffuse), false, true);
    SaveColourToXml(env, "MaterialDiffuse_Trees", toColour(tacticMap->getTreeDiffuse()), false, true);
    SaveColourToXml(env, "MaterialAmbient_Trees", toColour(tacticMap->getTreeAmbient()), false, true);
    SaveColourToXml(env, "MaterialAmbient_Decals", decals ? toColour(decals->materialAmbient) : kWhite, false, true);
    SaveColourToXml(env, "MaterialDiffuse_Decals", decals ? toColour(decals->materialDiffuse) : kWhite, false, true);
    SaveColourToXml(env, "MaterialAmbient_Particles", toColour(scene->particleAmbient), false, true);
    SaveColourToXml(env, "MaterialDiffuse_Particles", toColour(scene->particleDiffuse), false, true);
    float luminance[4], saturation[4], brightness[4];
    scene->getGlow(luminance, saturation, brightness);
    SaveColourToXml(env, "GlowLuminance", toColour(luminance), false, true);
    SaveColourToXml(env, "GlowSaturation", toColour(saturation), false, true);
    SaveColourToXml(env, "GlowBrightness", toColour(brightness), false, true);
}

// Rebuilds the scene's lighting from the element. Each value that is missing gets a default, so an
// old or short description still gives a complete environment. It needs the scene, the landscape
// and the map to exist, as it uses them directly.
void CTacticLevel::applyEnvironment(const TiXmlElement* env)
{
    LevelShell& shell = LevelShell::current();
    rend::D3DLIGHT9 description;
    description.Type = 3;
    description.Diffuse = toValue(LoadColourFromXml(env, "LightDiffuseColor", Colour(1.23f, 1.02f, 0.9f, 1)));
    description.Ambient = toValue(LoadColourFromXml(env, "LightAmbientColor", Colour(0.37f, 0.35f, 0.33f, 1)));
    const Vector3 position = LoadVectorFromXml(env, "LightPosition", Vector3(280, 542, -1070));
    const Vector3 direction = LoadVectorFromXml(env, "LightDirection", Vector3(0.4f, -0.83f, 0.4f));
    description.Position[0] = position.x, description.Position[1] = position.y, description.Position[2] = position.z;
    description.Direction[0] = direction.x, description.Direction[1] = direction.y, description.Direction[2] = direction.z;
    // The old lights go first, so that loading again replaces the map's light instead of adding a
    // second one, and light 0, the one writeEnvironment saves, is the one just made.
    scene->removeAllLights();
    const int index = scene->addLight(description);
    if (rend::SceneLight* light = scene->getLight(index)) {
        light->setLight(description);
        float inLight[4], inShadow[4];
        toFloats(LoadColourFromXml(env, "InLightColor", kWhite), inLight);
        toFloats(LoadColourFromXml(env, "InShadowColor", Colour(0.5f, 0.5f, 0.5f, 0.5f)), inShadow);
        light->setShadowColours(inLight, inShadow);
    }
    scene->setShadowVisibilityFactor(float(LoadNumberFromXml(env, "ShadowVisibilityFactor", 1000.0)));
    gfx::D3DMATERIAL9 material{};
    material.Diffuse = toValue(LoadColourFromXml(env, "DefMaterialDiffuse", kWhite));
    material.Ambient = toValue(LoadColourFromXml(env, "DefMaterialAmbient", kWhite));
    material.Specular = toValue(LoadColourFromXml(env, "DefMaterialSpecular", kWhite));
    material.Emissive = toValue(LoadColourFromXml(env, "DefMaterialEmissive", kWhite));
    material.Power = 0.0f;
    // The scene's material is the one every object without its own material is lit with.
    scene->setSceneMaterial(material);
    // Unlike the other values, the fog's defaults are the level's present settings, so an element
    // without fog entries keeps the colour and density already in force.
    environment.fogColour = packFogColour(LoadColourFromXml(env, "FogColor", unpackFogColour(environment.fogColour)));
    // Fog shows only when both the map and the profile's option ask for it; the profile can switch
    // a map's fog off but cannot add fog to a map without it.
    environment.fogEnabled = LoadBoolFromXml(env, "FogEnable", environment.fogEnabled) && shell.profileOption("Fog", true);
    environment.fogDensity = float(LoadNumberFromXml(env, "FogDensity", environment.fogDensity));
    scene->setFog(environment.fogEnabled, environment.fogColour, environment.fogDensity);
    landscape->landscapeDiffuse = toArray(LoadColourFromXml(env, "MaterialDiffuse_Landscape", kWhite));
    tacticMap->SetMaterialTreesDiffuse(toArray(LoadColourFromXml(env, "MaterialDiffuse_Trees", kWhite)));
    tacticMap->SetMaterialTreesAmbient(toArray(LoadColourFromXml(env, "MaterialAmbient_Trees", kWhite)));
    const Colour decalAmbient = LoadColourFromXml(env, "MaterialAmbient_Decals", kWhite);
    const Colour decalDiffuse = LoadColourFromXml(env, "MaterialDiffuse_Decals", kWhite);
    // The comma joins both copies into one statement, so both depend on the decal manager being
    // there.
    if (decals) toFloats(decalAmbient, decals->materialAmbient), toFloats(decalDiffuse, decals->materialDiffuse);
    toFloats(LoadColourFromXml(env, "MaterialAmbient_Particles", Colour(0.5f, 0.5f, 0.5f, 1)), scene->particleAmbient);
    toFloats(LoadColourFromXml(env, "MaterialDiffuse_Particles", kWhite), scene->particleDiffuse);
    float luminance[4], saturation[4], brightness[4];
    toFloats(LoadColourFromXml(env, "GlowLuminance", Colour(0.6f, 0.6f, 0.6f, 0)), luminance);
    toFloats(LoadColourFromXml(env, "GlowSaturation", Colour(0.5f, 0.5f, 0.5f, 0)), saturation);
    toFloats(LoadColourFromXml(env, "GlowBrightness", Colour(1, 1, 1, 0)), brightness);
    scene->setGlow(luminance, saturation, brightness);
    // Whether glow is drawn comes from the profile alone; the map supplies only its three colours.
    // A missing variable is passed over.
    if (CVar* glow = CVar_Find("tl_GlowEnabled")) glow->setInt(shell.profileOption("Glow", true) ? 1 : 0);
}

void CTacticLevel::writeWater(TiXmlElement* element) const
{
    const CLandWater& water = landscape->water();
    SaveNumberToXml(element, "FresnelBias", water.FresnelBias, false, true);
    SaveNumberToXml(element, "HdrMultiplier", water.HdrMultiplier, false, true);
    SaveNumberToXml(element, "WaterAmount", water.WaterAmount, false, true);
    SaveNumberToXml(element, "ReflectionAmount", water.ReflectionAmount, false, true);
    SaveColourToXml(element, "DeepColor", toColour(water.DeepColor), false, true);
    SaveColourToXml(element, "ShallowColor", toColour(water.ShallowColor), false, true);
    SaveNumberToXml(element, "Transparency", landscape->transparency(), false, true);
    SaveNumberToXml(element, "DeepTransparency", landscape->deepTransparency(), false, true);
    SaveNumberToXml(element, "CubemapId", water.cubemapIndex(), false, true);
}

// Reads what writeWater stores, under the same names. Missing numbers become 0 and missing colours
// white, except for Transparency, which falls back to 255. Whole numbers are read as doubles and
// cut toward zero, so 127.9 is taken as 127.
void CTacticLevel::readWater(const TiXmlElement* element)
{
    CLandWater& water = landscape->water();
    water.FresnelBias = float(LoadNumberFromXml(element, "FresnelBias", 0.0));
    water.HdrMultiplier = float(LoadNumberFromXml(element, "HdrMultiplier", 0.0));
    water.WaterAmount = float(LoadNumberFromXml(element, "WaterAmount", 0.0));
    water.ReflectionAmount = float(LoadNumberFromXml(element, "ReflectionAmount", 0.0));
    water.DeepColor = toArray(LoadColourFromXml(element, "DeepColor", kWhite));
    water.ShallowColor = toArray(LoadColourFromXml(element, "ShallowColor", kWhite));
    landscape->SetTransparency(int(LoadNumberFromXml(element, "Transparency", 255.0)), true);
    landscape->SetDeepTransparency(int(LoadNumberFromXml(element, "DeepTransparency", 0.0)), true);
    water.SelectCubemap(int(LoadNumberFromXml(element, "CubemapId", 0.0)));
}

// Picks the description's text, parses it and hands the tree to readDescription. The start state,
// the players and the unit managers are reset before anything is read, so they are already new and
// empty when this fails.
bool CTacticLevel::LoadGameFromXml(const std::string& path, std::wstring* error)
{
    logFiles("MESSAGE", "CTacticLevel::LoadGameFromXml file name: " + path);
    startTimer = 0.0f;
    startSetUp = false;
    opening = OPENING_PENDING;
    clearPlayers();
    createUnitManagers();

    std::vector<std::vector<uint8_t>> candidates;
    // When loading from a source that carries its own description, that text is the only candidate
    // and the files of the same name are not looked at.
    if (source && source->description) {
        candidates.emplace_back(source->description->begin(), source->description->end());
    } else {
        candidates = filesNamed(path);
    }
    // Other files may share the description's name (a texture set of the map's name): the first with `All` counts.
    TiXmlDocument found;
    const TiXmlElement* all = nullptr;
    std::string reason;
    for (std::vector<uint8_t>& bytes : candidates) {
        bytes.push_back(0);
        TiXmlDocument doc;
        std::string why;
        const bool parsed = core::parseXml(doc, reinterpret_cast<const char*>(bytes.data()), &why);
        if (!parsed || !doc.FirstChildElement("All")) {
            // Only the first candidate's reason is kept for the log. The parser's message is
            // preferred; a file that parses but lacks the root element gets the fixed text.
            if (reason.empty()) reason = why.empty() ? "it has no element All" : why;
            continue;
        }
        // The parsed document ends with this turn of the loop, so it is copied to the outer one
        // first, and the element is looked up again in the copy. A pointer into the inner document
        // would dangle once the loop is left.
        found = doc;
        all = found.FirstChildElement("All");
        break;
    }
    if (!all) {
        // No candidates means the name was not found at all; otherwise files were there but none
        // was usable. The log tells the two apart, while the player sees the same error for both.
        if (candidates.empty())
            logFiles("ERROR", "CTacticLevel::LoadGameFromXml: there is no map description \"" + path + "\"");
        else
            logFiles("ERROR", "CTacticLevel::LoadGameFromXml: \"" + path + "\" is no map description: " + reason);
        setError(error, "IDS_LOAD_ERROR_LOAD_MAP");
        return false;
    }
    return readDescription(all, path);
}

// Fills the level in a fixed order: houses, splines, environment, path tiles and water, then the
// minimap, units and entities, and last what depends on the finished list of players. Missing
// sections are skipped and do not make the load fail.
bool CTacticLevel::readDescription(const TiXmlElement* all, const std::string& path)
{
    parts.loading->nextStep("IDS_SS_PROGRESS_LOAD_HOUSES");
    if (const TiXmlElement* houses = all->FirstChildElement("HousesManager")) parts.houses->loadFromXml(houses);
    parts.loading->nextStep("IDS_SS_PROGRESS_LOAD_SPLINES");
    if (const TiXmlElement* splines = all->FirstChildElement("SplineManager")) parts.splines->loadFromXml(splines);
    parts.loading->nextStep("IDS_SS_PROGRESS_LOAD_ENV");
    if (const TiXmlElement* env = all->FirstChildElement("Environment"); env && scene) applyEnvironment(env);
    // Called even when the element is missing, in which case the path part receives null; the
    // sections around it are skipped instead.
    parts.path->loadUserTiles(all->FirstChildElement("UserPathTiles"));
    if (const TiXmlElement* water = all->FirstChildElement("Water"); water && landscape && landscape->cellColumns() > 0)
        readWater(water);

    parts.loading->nextStep("IDS_SS_PROGRESS_CREATE_MINIMAP");
    // The path comes from the map that was loaded, not from the MapName written in the
    // description.
    mapPath = tacticMap->getFileName();
    if (tacticMap->miniMapPart()) {
        std::string picture = baseNameOf(mapPath);
        // A map whose name ends in "fort", in any case, shares the picture of the map without that
        // ending: "RiverFort" looks for "River_mm.tga". A name of just "fort" is not longer than
        // four characters and stays whole, so the picture's name never loses its stem.
        if (picture.size() > 4) {
            std::string ending = picture.substr(picture.size() - 4);
            std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            if (ending == "fort") picture.resize(picture.size() - 4);
        }
        picture += "_mm.tga";
        if (!tacticMap->miniMapPart()->loadPicture(picture)) {
            tacticMap->miniMapPart()->loadPicture("minimap_def.tga");
            logFiles("MESSAGE", "donn't load minimap texture: " + picture);
        }
    }

    const std::string base = baseNameOf(path);
    parts.loading->nextStep("IDS_SS_PROGRESS_INIT_PLAYERS");
    // The result is not checked, because a map without a units file is still a map; it simply
    // starts with no listed players or squads.
    loadUnits(base + ".units");
    const std::string entitiesFile = "res://" + base + ".mse";
    parts.entities->load(Attr::loadFromFile(entitiesFile, ""), entitiesFile);

    // Must follow loadUnits: readUnitsTree accepts squads owned by the place after the listed
    // players, counting on the animals' player to be put there now. The count of players comes
    // after that.
    createAnimalsPlayer();
    countPlayers();
    // With a single live player, or when the local player would be the animals' one, the level has
    // no local player, marked by -1.
    if (livePlayerCount == 1 || localPlayerId == animalsPlayerId) localPlayerId = -1;
    // Runs once the whole list is settled, including the animals' player and the local player's
    // number. Places in the list can be empty.
    for (const auto& player : players)
        if (player) player->afterLoad();

    if (TLCamera* camera = getCamera(); camera && landscape) {
        const float cell = landscape->tileSize();
        // The playable area lies in the middle of the landscape, so its margin is half the
        // difference. With 200 columns, 160 of them playable, and tiles of size 2, it starts at 20
        // * 2 = 40. The halving is done in whole tiles, so an odd difference loses its half.
        const float x0 = float((landscape->cellColumns() - landscape->playWidth()) / 2) * cell;
        const float z0 = float((landscape->cellRows() - landscape->playHeight()) / 2) * cell;
        const float d = tlvars::d_camLimitDelta->getFloat();
        // Rows run toward negative z, hence the minus signs. The limit delta pulls every side
        // inward: with z0 40, a depth of 320 and a delta of 10, z goes from -50 to -350. The
        // bounds are set before the view is reset.
        camera->setBounds(Vector3(x0 + d, 0, -(z0 + d)),
                          Vector3(x0 + landscape->worldWidth() - d, 0, -(z0 + landscape->worldDepth() - d)));
        camera->resetView();
    }
    // A loaded save brings its crows back with the other squads: scattering new ones would double them.
    if (tlvars::tl_ExistAnimal->getBool() && !source) tacticMap->spawnCrows(*parts.units, animalsPlayerId);
    return true;
}

// --- the units file ------------------------------------------------------------------------------

AttrHolder CTacticLevel::makeUnitsTree() const
{
    // Builds the tree that readUnitsTree reads: Players and Squads under one root. Empty places in
    // the player list are not written.
    AttrHolder root = AttrHolder::createObject("Root");
    const AttrHolder playerList = root.getObjectAttribute("Players", true);
    for (const auto& player : players)
        if (player) player->save(playerList, -1);
    // Stored beside the player nodes in the same object, which is why the reader has to skip this
    // name while walking the players.
    playerList.getIntAttribute("MyPlayerId", true)->setValue(getMyPlayerId());
    parts.units->saveSquads(root.getObjectAttribute("Squads", true));
    return root;
}

bool CTacticLevel::saveUnits(const std::string& path) { return SaveTreeReplacing(path, makeUnitsTree()); }

// Units carried by the source take the place of the file. The false returned for a missing or
// unreadable tree means that no players or squads were read.
bool CTacticLevel::loadUnits(const std::string& fileName)
{
    if (source && source->units) return readUnitsTree(*source->units);
    bool found = false;
    const AttrHolder tree = readTreeFile(fileName, found);
    // A map may have no units file; one that is there but no whole tree (cut short, damaged) is said, not passed over.
    if (!tree && found)
        logFiles("WARNING", "CTacticLevel::loadUnits: \"" + fileName + "\" is damaged or cut short (no whole tree); the map has none of its players or squads");
    return readUnitsTree(tree);
}

// Checks a squad's record before anything is created from it. Returns the first fault as a phrase
// that fits into the caller's log message after the squad's name, or an empty string when the
// squad can be made. One bad man condemns the whole squad.
std::string CTacticLevel::squadRecordFault(const AttrHolder& record, const std::function<bool(int)>& isOwner)
{
    const Attr::IntPtr owner = record.getIntAttribute("PlayerId", false);
    if (!owner || !isOwner(int(owner->getValue())))
        return "of the player " + (owner ? std::to_string(owner->getValue()) : std::string("(none)")) + ", which it does not list";
    const AttrHolder units = record.getObjectAttribute("Units", false);
    for (const auto& [name, attribute] : units) {
        const AttrHolder unit = AttrHolder::fromAttribute(attribute);
        if (!unit) continue;
        if (!finiteVector(unit, "Pos")) return "with the man \"" + name + "\" at a position that is not a number";
        if (!finiteVector(unit, "WalkingCenter")) return "with the man \"" + name + "\" walking about a place that is not a number";
        // As a unit reads them, as floats: a number past a float's range is infinite there, and the
        // direction made of it, or the wounds and pace reckoned from it, are no numbers.
        if (!finiteFloats(unit.getObjectAttribute("Rot", false)))
            return "with the man \"" + name + "\" facing a direction that is not a number";
        if (!finiteFloats(unit.getObjectAttribute("State", false)))
            return "with the man \"" + name + "\" in a state that is not a number";
    }
    return std::string();
}

bool CTacticLevel::readUnitsTree(const AttrHolder& tree)
{
    // Reset before the early returns, so the count speaks of this read even when the tree is
    // empty, not of an earlier one.
    squadsLeftOut = 0;
    if (!tree) return false;
    const AttrHolder playerList = tree.getObjectAttribute("Players", false);
    if (!playerList) return false;
    const std::string file = source ? std::string("the save") : "\"" + baseName + ".units\"";
    for (const auto& [name, attribute] : playerList) {
        if (name == "MyPlayerId") continue;
        const AttrHolder node = AttrHolder::fromAttribute(attribute);
        if (!node) continue;
        auto player = std::make_unique<TLPlayer>("");
        player->load(node, isEditor());
        // A player's number is its place in the list: one below it or far past any map's players has no place.
        if (player->getId() < -1 || player->getId() > kMaxPlayerId) {
            logFiles("WARNING", "CTacticLevel::readUnitsTree: " + file + " lists the player \"" + name + "\" with the number " +
                                    std::to_string(player->getId()) + "; it is left out");
            continue;
        }
        addPlayer(std::move(player));
    }
    const Attr::IntPtr myId = playerList.getIntAttribute("MyPlayerId", false);
    // Taken before setMyPlayer changes it; comparing the two afterwards shows whether the
    // experience has to move to another player. A file that names no local player gets number 0.
    const int previous = localPlayerId;
    setMyPlayer(myId ? int(myId->getValue()) : 0);
    // The first player took the local player's experience when it was added; the local player
    // the file names takes it over.
    if (localPlayerId != previous) {
        if (TLPlayer* old = getTLPlayer(previous)) old->setExperience(0);
        if (TLPlayer* now = getTLPlayer(localPlayerId)) now->setExperience(LevelShell::current().initialExperience());
    }
    if (const AttrHolder squads = tree.getObjectAttribute("Squads", false)) {
        // The squads' owners: the players listed, and the place the animals' player takes after them when none is.
        const bool animalsListed = std::any_of(players.begin(), players.end(), [](const auto& p) { return p && p->isAnimal(); });
        // Four places in the list and no animals' player among them give place 4, where
        // createAnimalsPlayer is expected to put it later. Squads naming that owner are accepted
        // although the player does not exist yet.
        const int animalsPlace = tlvars::tl_ExistAnimal->getBool() && !animalsListed ? int(players.size()) : -2;
        const auto isOwner = [&](int id) { return getTLPlayer(id) != nullptr || id == animalsPlace; };
        for (const auto& [name, attribute] : squads) {
            const AttrHolder record = AttrHolder::fromAttribute(attribute);
            if (!record) continue;
            const std::string common = Attr::getStringValue(record.getStringAttribute("CommonType", false), "");
            // Has to come before the fault check: with animals switched off their owner may have
            // no place, and their squads would be reported as ownerless. Skipped here, they are
            // neither logged nor counted as left out.
            if (!tlvars::tl_ExistAnimal->getBool() && (common == "animal" || common == "bird")) continue;
            if (const std::string fault = squadRecordFault(record, isOwner); !fault.empty()) {
                logFiles("WARNING", "CTacticLevel::readUnitsTree: " + file + " holds the squad \"" + name + "\" " + fault +
                                        "; the squad is left out");
                ++squadsLeftOut;
                continue;
            }
            const Attr::IntPtr owner = record.getIntAttribute("PlayerId", false);
            parts.units->createSquadFromRecord(record, owner ? int(owner->getValue()) : -1);
        }
    }
    return true;
}

AttrHolder CTacticLevel::makeCameraTree() const
{
    // Without a camera the tree is still made, holding only its root.
    AttrHolder root = AttrHolder::createObject("Camera");
    if (const TLCamera* camera = getCamera()) camera->saveState(root);
    return root;
}

// --- the whole map -------------------------------------------------------------------------------

bool CTacticLevel::save(const std::string& path, std::wstring* error)
{
    if (error) error->clear();
    // A path of four characters or fewer, such as ".mpa" alone, leaves no room for a name before
    // the ending. It is refused with the error text left empty.
    if (path.size() <= 4) return false;
    // The map data goes first: if it cannot be written, the level keeps its old names and none of
    // the companion files is touched.
    if (!tacticMap->save(path)) {
        setError(error, "IDS_SAVE_ERROR_SAVE_MAP");
        return false;
    }
    mapPath = path;
    baseName = baseNameOf(path);
    // The companion files go to the maps folder under the map's base name, even when the path
    // given points to another folder.
    const std::string stem = tlvars::g_pathToMaps->getString() + baseName;
    SaveGameToXml(stem + ".xml", error);
    SaveTreeReplacing(stem + ".camera", makeCameraTree());
    return saveUnits(stem + ".units");
}

// Changes only the names the level goes by; nothing is read or written. Both are set together
// because the base name is derived from the path.
void CTacticLevel::setMapFile(const std::string& path)
{
    mapPath = path;
    baseName = baseNameOf(path);
}

// Empties the level, reads the map data, brings the physics up to date and then loads the
// description with the units. Only a failure of the map data stops it early, and by then the old
// level is already gone.
bool CTacticLevel::load(const std::string& path, std::wstring* error)
{
    const bool dumpAllocs = tlvars::dumpAllocsLoad->getBool();
    if (dumpAllocs) Mem_CollectAllocs();
    baseName = baseNameOf(path);
    const std::string mapData = baseName + ".mpa";
    parts.loading->show(0);

    LevelShell& shell = LevelShell::current();
    // Everything belonging to the previous level is cleared before the new map is read, so none of
    // its trees, shots, decals, splines or particles carry over. The optional managers are
    // checked, the level's own parts are taken as present.
    parts.trees->clear();
    parts.miscs->clear();
    tacticMap->unload();
    tacticMap->detachTrees(scene.get());
    parts.shots->clear();
    if (decals) decals->clearDecals();
    parts.path->clear();
    if (physics) physics->clearLevel();
    shell.clearScreenMessages();
    shell.makeLevelMessageAreas();
    parts.splines->clear();
    if (petty) petty->clear();
    if (scene) scene->destroyParticleSystems(true);

    // A source with map content is read from memory; the name is passed along in both cases. The
    // content, description and units of a source are tested separately, so whichever it lacks
    // comes from the map's files.
    const bool mapLoaded = source && source->mapContent ? tacticMap->loadContent(mapData, *source->mapContent)
                                                        : tacticMap->load(mapData);
    if (!mapLoaded) {
        logFiles("ERROR", "CTacticLevel::load: the map data \"" + mapData + "\" cannot be read");
        setError(error, "IDS_LOAD_ERROR_LOAD_MAP");
        return false;
    }
    parts.splines->finishLoad();
    if (physics) {
        // The terrain is rebuilt from the new map before LoadGameFromXml places houses and units.
        // The two updates run the physics without advancing time.
        physics->rebuildTerrain();
        physics->update(0.0f);
        physics->update(0.0f);
    }
    // The result is held rather than returned at once: areas, overlays and panels are set up even
    // when the description fails, and the caller is told at the end.
    const bool result = LoadGameFromXml(baseName + ".xml", error);
    if (!tlvars::tl_NoLoadArrangeAreas->getBool()) parts.areas->loadAreas(baseName + ".arr");
    // The map behind the menu gets no panels, as nobody plays on it.
    if (shell.gameMode() != GameMode::MenuMap) {
        shell.showOverlay("TL_RightPanelOvl");
        shell.showOverlay("TL_HouseUnitsOvl");
        parts.hud->createMapPanels();
    }
    if (dumpAllocs) Mem_DumpAllocs("allocsLoad.txt");
    return result;
}
