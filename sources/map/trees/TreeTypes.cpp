/** @file TreeTypes.cpp Tree types, their bird points and meshes. */
#include "map/trees/TreeTypes.h"

#include "core/attr/OIPAttribute.h"
#include "core/attr/OIPLoader.h"
#include "core/attr/XmlValues.h"
#include "core/config/CVar.h"
#include "core/text/StringUtils.h"
#include "map/objects/MapServices.h"
#include "render/model/Mesh.h"
#include "render/model/MeshContainer.h"

#include <tinyxml.h>

namespace {

// Read by loadTypes while it fills the type table, so a change counts only from the next load.
CVar* g_DisableAllGrass = CVar_Register("g_DisableAllGrass", CVAR_BOOL, "false", CVAR_GROUP_GENERAL, "");

const char* treeText(const OIP::IAttribute& entry, const char* key)
{
    const OIP::IAttribute* a = entry.findChild(key);
    return a ? a->valueText() : nullptr;
}

float treeFloat(const OIP::IAttribute& entry, const char* key, float fallback)
{
    const char* t = treeText(entry, key);
    return t ? float(StringToFloat(t)) : fallback;
}

// The text is parsed as a floating value and cut towards zero, so "2.9" reads as 2.
int treeInt(const OIP::IAttribute& entry, const char* key, int fallback)
{
    const char* t = treeText(entry, key);
    return t ? int(StringToFloat(t)) : fallback;
}

// Missing components become zero: "4 5" gives (4, 5, 0), and null text gives the zero vector.
Vector3 firstThree(const char* text)
{
    const std::vector<float> v = text ? OIP::parseFloatList(text, " \t") : std::vector<float>();
    return Vector3(v.size() > 0 ? v[0] : 0.0f, v.size() > 1 ? v[1] : 0.0f, v.size() > 2 ? v[2] : 0.0f);
}

}  // namespace

// Meant for a freshly made type: leaves and birdPoints are appended to, so a second read would
// double them.
void CTreeType::read(const OIP::IAttribute& entry, const std::string& treesDirectory)
{
    name = entry.name().c_str();
    // 3 lies outside Kind, so an entry without "type" is neither tree, static tree nor grass.
    kind = treeInt(entry, "type", 3);
    id = treeInt(entry, "GameId", -1);
    const char* keys[3] = {"ModelLod1", "ModelLod2", "ModelLod3"};
    for (int i = 0; i < 3; ++i)
        if (const char* t = treeText(entry, keys[i])) models[i] = t;
    lodDistances[0] = treeFloat(entry, "DistLod1_2", -1.0f);
    lodDistances[1] = treeFloat(entry, "DistLod2_3", -1.0f);
    unpathForTank = treeInt(entry, "UnPathForTank", -1);
    if (const char* t = treeText(entry, "DamagedByTank")) damagedByTank = ParseXmlBool(t);
    // Empty pieces are dropped, so two spaces in a row do not produce a leaf number.
    if (const char* t = treeText(entry, "Leaves"))
        for (const std::string& piece : SplitString(t, " "))
            if (!piece.empty()) leaves.push_back(int(StringToLong(piece)));
    // Without leaves the sizes stay at -1 and the emitter vectors at zero, whatever the entry
    // says.
    if (!leaves.empty()) {
        leafMin[0] = treeFloat(entry, "MinLeaveSizeX", -1.0f);
        leafMin[1] = treeFloat(entry, "MinLeaveSizeY", -1.0f);
        leafMax[0] = treeFloat(entry, "MaxLeaveSizeX", -1.0f);
        leafMax[1] = treeFloat(entry, "MaxLeaveSizeY", -1.0f);
        emitterBox = firstThree(treeText(entry, "EmiterBoxSize"));
        emitterOffset = firstThree(treeText(entry, "EmiterDeltaPos"));
    }
    // A path that is refused or a file that does not load leaves the type without bird points;
    // reading carries on.
    if (const char* t = treeText(entry, "BirdPointFile"); t && *t) {
        TiXmlDocument doc;
        const std::string path = treesDirectory + t;
        std::vector<uint8_t> bytes;
        if (const TiXmlElement* root = map::isSafeDataPath(path) ? map::loadXmlFile(path, doc, false) : nullptr) {
            for (const TiXmlElement* b = root->FirstChildElement("BirdPos"); b; b = b->NextSiblingElement("BirdPos")) {
                Vector3 p = LoadVectorFromXml(b, "Translate", Vector3(0, 0, 0));
                // Flips the z axis: a point stored as (1, 2, 3) is kept as (1, 2, -3).
                p.z = -p.z;
                birdPoints.push_back(p);
            }
        }
    }
    notGrass = kind != Grass;
    SplitPath(models[0], nullptr, &modelBaseName, nullptr);
}

void CTreeType::loadMeshes(const std::string& modelsDirectory)
{
    // The first mesh marks the type as loaded; while it is null, another call tries all the models
    // again.
    if (meshes[0]) return;
    MeshContainer* container = MeshContainer::getInstance();
    if (!container) return;
    for (int i = 0; i < 3; ++i) {
        // A skipped or failed model leaves its slot null, so users of meshes must expect gaps at
        // any level.
        if (models[i].empty() || !map::isSafeDataPath(modelsDirectory + models[i])) continue;
        ResourcePtr r = container->getMesh(modelsDirectory + models[i], -1.0f);
        if (r) meshes[i] = MeshPtr::staticCast(r);
    }
}

void CTreeManager::loadTypes(const std::string& treesDirectory, const std::string& modelsDirectory,
                             const OIP::IAttribute* types)
{
    // Stored before the null check, so getModelsDirectory answers even when there are no types.
    m_trees = treesDirectory;
    m_models = modelsDirectory;
    if (!types) {
        map::logError(std::string("not find attribute for trees types in ") + "CTreeManager::loadTypes");
        return;
    }
    for (uint32_t i = 0; i < types->childCount(); ++i) {
        const OIP::IAttribute* entry = types->childAt(i);
        if (!entry) continue;
        auto type = std::make_unique<CTreeType>();
        type->read(*entry, treesDirectory);
        // The kind is known only after read. Dropped grass never enters the map, so findType
        // returns null for its id.
        if (type->kind == CTreeType::Grass && g_DisableAllGrass->getBool()) continue;
        const int id = type->id;
        // A repeated id replaces the earlier type and destroys it, which leaves pointers obtained
        // from findType dangling.
        m_types[id] = std::move(type);
    }
}

// The map keeps ownership; callers borrow the pointer and must handle null for an unknown id.
CTreeType* CTreeManager::findType(int id) const
{
    auto it = m_types.find(id);
    return it == m_types.end() ? nullptr : it->second.get();
}
