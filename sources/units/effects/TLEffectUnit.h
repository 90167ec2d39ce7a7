/** @file TLEffectUnit.h Points on a unit's model that carry particle effects (dust, track marks, flames) or serve as muzzles. */
#pragma once

#include "core/maths/Vector.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitHooks.h"

#include <memory>
#include <string>

/**
 * An effect point of a vehicle or gun (unit kind EffectUnit, factory key "EffectUnit"), made from
 * a "SubUnits" entry. Its effect comes from the description: "EffectID" with "EffectType" names
 * the particle script and its kind directly; "EffectID" alone names an entry of the game
 * parameters' "Effects" table ("FileName", "EffectType"). Dust behind a moving vehicle and a
 * weapon's flame are one effect of its own that follows the point; track marks are laid every 10
 * units the point travels and left to play out. Without an effect the point is a muzzle: weapons
 * fire from the first effect point they carry.
 *
 * It takes no commands (a command given to it is deleted at once) and runs no queue; it works
 * only while its root unit is visible, and a hidden, stopped or dead root stops its dust.
 *
 * Owns: its effect handle (the level's effect container owns the effect itself).
 */
class TLEffectUnit : public TLBaseUnit {
public:
    TLEffectUnit();
    ~TLEffectUnit() override;

    void onFlagsChanged(unsigned bits, bool on) override;
    bool die(bool instant) override;
    void init(const OIP::IAttribute* description) override;
    bool addCommand(AbstractCommand* command) override;
    bool pushCommand(AbstractCommand* command) override;
    bool update() override;

    int getEffectType() const { return m_effectType; }
    const std::string& getEffectName() const { return m_effectName; }
    const Vector3& getLastMarkPosition() const { return m_lastMarkPosition; }
    UnitEffect* getEffect() const { return m_particleSystem.get(); }
    bool isEmitting() const { return m_emitting; }

private:
    void updateDust();
    void updateTrack();
    void updateFlame();
    void setEmitting(bool on);
    /// Switches the effect off and lets go of it.
    void dropEffect();
    void makeEffect();

    std::unique_ptr<UnitEffect> m_particleSystem;
    int m_effectType = 0;
    std::string m_effectName;
    Vector3 m_lastMarkPosition{0.0f, 0.0f, 0.0f};
    bool m_emitting = false;
};
