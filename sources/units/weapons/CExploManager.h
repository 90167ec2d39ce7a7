/** @file CExploManager.h Explosions: shake, effect, crater, sound, and damage to everything in their radius. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"

#include <string>

class TLBaseUnit;

/**
 * One explosion request, built on the caller's stack and handed to CExploManager::explode. The
 * request describes the whole explosion: the manager keeps no table of its own.
 */
struct ExploParams {
    float minDamage = 0.0f;              ///< lower bound of the random damage; negative: every unit in range gets −1 health
    float maxDamage = 0.0f;              ///< upper bound; also the strength of shake, crater and sound
    Vector3 position{0.0f, 0.0f, 0.0f};  ///< the centre
    Vector3 direction{0.0f, 1.0f, 0.0f}; ///< the flight direction of the projectile
    Vector3 normal{0.0f, 1.0f, 0.0f};    ///< the surface normal at the impact
    std::string effectName;              ///< the particle effect; empty picks one by the height above ground
    float radius = 200.0f;               ///< the damage radius
    float armourDamage = 0.0f;           ///< armour piercing: units with more armour lose no health
    std::string soundName;               ///< empty picks one by strength
    TLBaseUnit* source = nullptr;        ///< the unit that caused it, or null
};

/**
 * Turns explosion requests into what an explosion does on the battlefield: a camera shake, a
 * particle effect leaning at most about 18° from the vertical, sometimes a crater with smoke, a
 * sound chosen by strength, damage falling off linearly with distance to every unit in range,
 * damage to trees, houses and misc objects, and a push on physics bodies.
 *
 * What the scene lacks only switches features off: no camera, no free camera affector, no
 * effect of that name, no decal manager, no media centre. Nothing is logged for them.
 *
 * Owns: nothing. Lifetime: one per tactical level; the name it is
 * made with (the level's "Data\Misc\Explo.xml") is kept, not read.
 */
class CExploManager : public OCC::Singleton<CExploManager> {
public:
    explicit CExploManager(const std::string& fileName = "Data\\Misc\\Explo.xml");
    ~CExploManager() override;
    CExploManager(const CExploManager&) = delete;
    CExploManager& operator=(const CExploManager&) = delete;

    /// The whole explosion; always true.
    bool explode(const ExploParams& params);
    /// Damage only: the units in range, then (unless an anti-aircraft gun caused it) trees, houses and
    /// misc objects, then the physics bodies. The physics' shock waves ask for this part alone.
    void applyDamage(const ExploParams& params);
    /// The explosion's sound at the position (nothing without a media centre).
    void playExploSound(const Vector3& position, const ExploParams& params);
    /// The sound an explosion plays: its own, else "BigExplosion" above 50000, "SmallExplosion" below 1000,
    /// else "MediumExplosion".
    static std::string soundNameFor(const ExploParams& params);
    /// The effect an explosion shows and whether it is aligned with the ground: its own (aligned), else
    /// d_DefaultExploName near the ground (aligned), else "FireExplo" (upright).
    static std::string effectNameFor(const ExploParams& params, bool nearGround, bool& aligned);
    /// The effect's up axis for an impact normal: the normal, leaning at most to y = 0.95 with its heading
    /// kept; the zero normal counts as straight up.
    static Vector3 effectUpAxis(const Vector3& normal);

    const std::string& getFileName() const { return m_fileName; }

private:
    std::string m_fileName;
};
