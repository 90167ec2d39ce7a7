/** @file MaterialManager.h Named physical materials and what an impact between two of them produces. */
#pragma once

#include "core/memory/Singleton.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace OIP {
class IAttribute;
}

namespace Physics {

/// What an impact between two materials produces, from a given impact strength upwards.
struct MaterialInteraction {
    std::uintptr_t firstMaterial = 0;   ///< the smaller id
    std::uintptr_t secondMaterial = 0;  ///< the larger id
    float threshold = 0.0f;             ///< physics units (file value × 10000)
    std::string effect;                 ///< particle-system script
    std::string sound;                  ///< sound-effect name
    float duration = 0.1f;              ///< seconds the pair stays blocked after an impact
    float damage = 0.0f;
    float volume = 1.0f;
    float reflectionCos = 0.5f;         ///< cosine of the reflection angle
};

/**
 * The materials of game objects and the interactions of their pairs.
 *
 * A material's id is the address of the manager's own copy of its name:
 * unique per name, stable while the manager lives, 0 for "no material".
 * Interactions are kept per (lower id, higher id, threshold); a lookup
 * answers the entry with the largest threshold not above the impact value.
 *
 * Reads the nodes "Materials" and "MaterialsInteractions" of a parameter
 * tree: the game parameters when they hold them, else the named file.
 *
 * Owns: the interned names and the interactions.
 * Lifetime: one per tactical level, made right after the physics manager.
 */
class MaterialManager : public OCC::Singleton<MaterialManager> {
public:
    using Id = std::uintptr_t;

    /// Loads from gameParams when it has a "Materials" node, else from the file fileName.
    explicit MaterialManager(const std::string& fileName, const OIP::IAttribute* gameParams = nullptr);
    ~MaterialManager() override;

    /// Adds the two tables of a tree (either may be missing).
    void load(const OIP::IAttribute* root);
    /// 0 when the name is not registered.
    Id getMaterialId(const std::string& name) const;
    /// The interaction for an impact of the given strength, or null; next receives the pair's next
    /// higher threshold entry when there is one (else it is left as it was).
    const MaterialInteraction* getInteraction(Id a, Id b, float value, const MaterialInteraction** next) const;
    size_t interactionCount() const { return m_interactions.size(); }

private:
    using Key = std::tuple<Id, Id, float>;
    Id registerMaterial(const std::string& name);

    std::map<std::string, std::unique_ptr<std::string>> m_materials;
    std::map<Key, MaterialInteraction> m_interactions;
};

}  // namespace Physics
