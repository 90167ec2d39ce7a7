/** @file GunsManager.h Weapons and ammunition: the "Recoils" and "Ammos" tables as records, and their one owner. */
#pragma once

#include "core/memory/Singleton.h"
#include "units/core/RecoilRecord.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace OIP {
class IAttribute;
}

/**
 * One ammunition, a row of "Ammos". Its values are read once when the guns manager loads the
 * table (at the positions the "AmmoParams" enumeration gives the keys, each checked by name) and
 * kept here, so shots in flight read plain fields. A key the row lacks reads as 0 or "".
 *
 * A row with a number that is not finite is kept but marked invalid: no shot flies with it.
 */
struct AmmoParams {
    std::string name;                        ///< the row name
    const OIP::IAttribute* node = nullptr;   ///< the row (the game parameter tree owns it)
    float minDamage = 0.0f;                  ///< "MinDamage"
    float maxDamage = 0.0f;                  ///< "MaxDamage"; negative: the shot only pushes physics bodies
    bool hasMaxDamage = false;               ///< the row carries "MaxDamage"
    std::string exploFxName;                 ///< "ExploFxName": the explosion's effect
    std::string meshName;                    ///< "MeshName": the projectile's model
    float actionTime = 0.0f;                 ///< "ActionTime": seconds of flight (0: 5), −1 altitude fuse
    std::string traceFxName;                 ///< "TraceFXName": a trail following the projectile
    std::string tracerFxName;                ///< "TracerFXName": the shared system of tracer streaks
    float damageRadius = 0.0f;               ///< "DamageRadius": explosion or gas radius, 0 none
    float tracerProb = 0.0f;                 ///< "TracerProb": chance of a tracer streak
    int damageType = -1;                     ///< "DamageType" as an "AmmoDamageType" value, −1 unknown
    int type = -1;                           ///< "Type" as an "AmmoType" value, −1 unknown
    float veloMin = 0.0f;                    ///< "VeloMin" as stored (see getMinVelocity)
    float veloMax = 0.0f;                    ///< "VeloMax": muzzle speed of every shot
    float damageArmor = 0.0f;                ///< "DamageArmor": armour piercing and armour damage
    std::string materialName;                ///< "MaterialName": physics material for impacts
    bool valid = true;                       ///< false: a number of the row is not finite

    /// "VeloMin" × d_changeMinVeloShotFactor.
    float getMinVelocity() const;
    /// The "AmmoDamageType" value of "DamageType", −1 when absent or unknown.
    int getDamageType() const { return damageType; }
};

/**
 * One weapon ("recoil"), a row of "Recoils": the part every squad reads (RecoilRecord: name,
 * "Rounds", "ROF", "ShotSoundFx") and the rest that shots and guns read. Angles are kept in
 * radians. "ROF" is never below d_minROF.
 *
 * Records are made only by the guns manager; a squad's weapon pointer (`TLBaseSquad::
 * getWeaponParams`) is one of them whenever the manager installed the lookup, and
 * `GunsManager::full` turns it back into this type.
 */
struct RecoilParams : RecoilRecord {
    std::string ammo;            ///< "Ammo": a row name of "Ammos"
    float caliber = 0.0f;        ///< "Caliber"
    float muzzleSpeed = 0.0f;    ///< "V0"
    float precision = 0.0f;      ///< "Precision": weight of the skill factor in dispersion
    int roundsPerBurst = 0;      ///< "RoundsPerBurst"
    bool machineGun = false;     ///< "MachineGun"
    std::string exploSoundFx;    ///< "ExploSoundFx": the explosion's sound name
    std::string fxName;          ///< "FXName": the muzzle effect
    float minYAngle = 0.0f;      ///< "MinYAngle", radians
    float maxYAngle = 0.0f;      ///< "MaxYAngle", radians (see getMaxYAngle)
    const OIP::IAttribute* node = nullptr;  ///< the row
    bool valid = true;           ///< false: a number of the row is not finite

    float getMinYAngle() const { return minYAngle; }
    /// "MaxYAngle" × d_changeMaxAngleShotFactor.
    float getMaxYAngle() const;
};

/**
 * Owner of every weapon and ammunition record, read once from the game parameter tree.
 *
 * While it lives it is the squads' weapon lookup (RecoilLookup), so squads made from templates
 * point at its records. Lookups of unknown names answer null; the caller decides what not
 * firing means for it.
 *
 * Owns: the records. Borrows: the parameter tree (it outlives the manager).
 * Lifetime: made by the start-up right after the parameter files are loaded and their tables
 * numbered; deleted at shut-down.
 */
class GunsManager : public OCC::Singleton<GunsManager> {
public:
    /// Registers the instance and loads `root` (the parameter tree's root; null loads nothing).
    explicit GunsManager(const OIP::IAttribute* root = nullptr);
    ~GunsManager() override;
    GunsManager(const GunsManager&) = delete;
    GunsManager& operator=(const GunsManager&) = delete;

    /// Clears, then reads "Recoils" and "Ammos"; a later row of a known name replaces the earlier.
    /// Answers the number of weapons plus ammunitions held.
    int load(const OIP::IAttribute* root);
    void clear();

    const RecoilParams* getRecoil(const std::string& name) const;
    const AmmoParams* getAmmo(const std::string& name) const;
    bool hasRecoil(const std::string& name) const { return getRecoil(name) != nullptr; }
    bool hasAmmo(const std::string& name) const { return getAmmo(name) != nullptr; }
    size_t recoilCount() const { return m_recoils.size(); }
    size_t ammoCount() const { return m_ammos.size(); }

    /// The full record behind a squad's weapon pointer: the record itself when this manager
    /// made it, else the manager's record of that name, else null (also without a manager).
    static const RecoilParams* full(const RecoilRecord* record);

    /// True the first time a fault of that key is reported while this manager lives (weapons fire
    /// often; their faults go to the log once). Without a manager every report is a first.
    static bool firstReport(const std::string& key);

private:
    std::set<std::string> m_reported;
    std::map<std::string, std::unique_ptr<RecoilParams>> m_recoils;
    std::map<std::string, std::unique_ptr<AmmoParams>> m_ammos;
};
