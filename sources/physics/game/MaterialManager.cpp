/*
 * Builds two tables from a parameter tree and answers which interaction fits an impact. Names are
 * interned first and their addresses become the ids; the interactions are then stored in a map
 * sorted by lower id, higher id and threshold. That sorting lets a lookup find the right strength
 * with one search and a step back. Loading and lookup must both put the two ids in the same order.
 */
#include "physics/game/MaterialManager.h"

#include "core/attr/OIPLoader.h"
#include "core/text/StringUtils.h"
#include "core/config/ValueText.h"
#include "engine/vfs/VFSManager.h"
#include "physics/game/ParamReading.h"

#include <cmath>
#include <vector>

namespace Physics {

namespace {

// Impact values are momenta in physics units: kilograms × 100, metres × 100.
constexpr float kThresholdScale = 100.0f * 100.0f;

}  // namespace

MaterialManager::MaterialManager(const std::string& fileName, const OIP::IAttribute* gameParams)
{
    if (gameParams && gameParams->findChild("Materials")) {
        load(gameParams);
        return;
    }
    std::vector<uint8_t> bytes;
    // An unreadable or empty file leaves both tables empty: getMaterialId then answers 0 and
    // getInteraction null.
    if (fileName.empty() || !VFS::readGameFile(fileName, bytes) || bytes.empty()) return;
    OIP::BlockPool pool;
    OIP::CompoundAttribute* root =
        OIP::loadNamedAttributeTree(fileName, bytes.data(), static_cast<uint32_t>(bytes.size()), pool);
    load(root);
    // The tree can go because load copies the names and values it keeps.
    OIP::destroyTree(root);
}

MaterialManager::~MaterialManager() = default;

// The string sits behind a unique_ptr, so its address, the id, stays put as the map grows.
// Registering a name again returns the same id.
MaterialManager::Id MaterialManager::registerMaterial(const std::string& name)
{
    auto it = m_materials.find(name);
    if (it == m_materials.end()) it = m_materials.emplace(name, std::make_unique<std::string>(name)).first;
    return reinterpret_cast<Id>(it->second.get());
}

void MaterialManager::load(const OIP::IAttribute* root)
{
    if (!root) return;
    if (const OIP::IAttribute* materials = root->findChild("Materials"))
        for (uint32_t i = 0; i < materials->childCount(); ++i)
            registerMaterial(materials->childAt(i)->name().c_str());

    // Read after the materials, since getMaterialId does not register names: an entry with an
    // unknown material is skipped.
    const OIP::IAttribute* table = root->findChild("MaterialsInteractions");
    if (!table) return;
    for (uint32_t i = 0; i < table->childCount(); ++i) {
        const OIP::IAttribute* entry = table->childAt(i);
        const std::vector<std::string> parts = SplitString(entry->name().c_str(), ",");
        if (parts.size() < 2) continue;
        float threshold = 0.0f;
        // An entry named "a,b,2.5" gets the threshold 25000; without a readable third part it is
        // 0.
        if (parts.size() == 3 && core::readLeadingFloat(parts[2], threshold)) threshold *= kThresholdScale;
        else threshold = 0.0f;
        if (!std::isfinite(threshold)) continue;  // a NaN key would break the table's ordering
        Id a = getMaterialId(parts[0]);
        Id b = getMaterialId(parts[1]);
        if (a == 0 || b == 0) continue;
        // Makes "a,b" and "b,a" the same pair. Ids are addresses, so which of the two is lower can
        // differ between runs.
        if (b < a) std::swap(a, b);
        const Key key(a, b, threshold);
        if (m_interactions.count(key)) continue;  // the first entry read for a key stays
        MaterialInteraction& m = m_interactions[key];
        m.firstMaterial = a;
        m.secondMaterial = b;
        m.threshold = threshold;
        m.effect = readString(entry, "FX");
        m.sound = readString(entry, "Sound");
        m.duration = readFloat(entry, "Duration", 0.1f);
        m.damage = readFloat(entry, "Damage", 0.0f);
        m.volume = readFloat(entry, "Volume", 1.0f);
        m.reflectionCos = std::cos(readFloat(entry, "ReflectionAngle", 60.0f) * kDegToRad);
    }
}

MaterialManager::Id MaterialManager::getMaterialId(const std::string& name) const
{
    auto it = m_materials.find(name);
    return it == m_materials.end() ? 0 : reinterpret_cast<Id>(it->second.get());
}

// With thresholds 0 and 25000, a value of 10000 returns the first entry and sets next to the
// second; exactly 25000 returns the second.
const MaterialInteraction* MaterialManager::getInteraction(Id a, Id b, float value,
                                                          const MaterialInteraction** next) const
{
    if (m_interactions.empty()) return nullptr;
    if (b < a) std::swap(a, b);
    auto it = m_interactions.upper_bound(Key(a, b, value));
    auto samePair = [&](const MaterialInteraction& m) { return m.firstMaterial == a && m.secondMaterial == b; };
    if (it != m_interactions.end() && samePair(it->second) && next) *next = &it->second;
    if (it == m_interactions.begin()) return nullptr;
    // The step back can land on another pair's entry when the value is below this pair's lowest
    // threshold, hence the check that follows.
    --it;
    return samePair(it->second) ? &it->second : nullptr;
}

}  // namespace Physics
