/** @file SoldierCombat.h The soldier's fire, single shots, flame, close combat and his attack on a target. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "units/commands/AICommand.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitHooks.h"
#include "units/infantry/TLManUnit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace AISoldierCommands {

/**
 * The base of the soldier's combat commands: a target unit (held by its unique number, so a
 * unit deleted meanwhile is simply gone) and a target point. Runs its sub-queue; finished when
 * the sub-queue has nothing left.
 */
class AICSoldierCombat : public AIUnitCommand<TLManUnit> {
public:
    explicit AICSoldierCombat(TLBaseUnit* target = nullptr, const Vector3& point = Vector3::ZERO);
    int update() override;
    /// The target unit, or null (none given, or deleted since).
    TLBaseUnit* getTarget() const;
    const Vector3& getTargetPoint() const { return m_point; }
    /// Turns the soldier at once about the vertical so that he faces the target; never finishes.
    bool faceTarget();
    /// The target unit and point; the steps are not kept, a loaded fight starts its current action again.
    void savedFields(unitsave::Fields& fields) override;

protected:
    uint32_t m_target = 0;
    Vector3 m_point;
};

/**
 * The soldier's fire at a target with his squad's weapon: a clip shot by shot, an automatic
 * weapon in bursts at its rate of fire with pauses of 6 to 9 steps between them and a looping
 * sound while a burst runs, a flame thrower flame by flame. Ends when the clip is empty or the
 * target is dead. A new clip is taken from the squad's pool.
 */
class AICFire : public AICSoldierCombat {
public:
    AICFire(TLBaseUnit* target = nullptr, int shootAnimationParam = -1);
    /// At a point (a flamer without a target unit).
    AICFire(const Vector3& point, int shootAnimationParam);
    const char* getType() const override { return "AICFire"; }
    int onEvent(int event) override;
    int update() override;

    /// The target and the animation variant; a loaded fire starts again with the rounds of his clip.
    void savedFields(unitsave::Fields& fields) override;

    int getRoundsLeft() const { return m_roundsLeft; }
    int getBurstLeft() const { return m_burstLeft; }
    float getShotsPerSecond() const { return m_shotsPerSecond; }
    int* roundsLeftField() { return &m_roundsLeft; }

private:
    void stopSound();

    float m_timeToNextShot = 0.0f;
    int m_roundsLeft = 0;
    int m_burstLeft = 0;
    int m_burstSize = 0;
    float m_shotsPerSecond = -1.0f;
    bool m_isFlamer = false;
    int m_shootAnimationParam;
    int m_soundHandle = -1;
};

/** One shot of the squad's weapon, handed to the shot manager; always finished. */
class AICOneShot : public AIUnitCommand<TLManUnit> {
public:
    AICOneShot(TLBaseUnit* target = nullptr, bool automatic = false);
    const char* getType() const override { return "AICOneShot"; }
    int update() override;
    /// The target and whether the weapon fires bursts; a loaded shot is fired.
    void savedFields(unitsave::Fields& fields) override;

    /// The point a shot from `from` at the unit is aimed at: a crewed gun's living crewman nearest to `from`,
    /// else the unit's position.
    static Vector3 aimPointOf(TLBaseUnit& target, const Vector3& from);

private:
    uint32_t m_target = 0;
    bool m_automatic;
};

/**
 * One flame of a flame thrower: 30 to 49 steps of fire in a cone of 10 degrees out to 187.5,
 * burning every unit of another player it catches with probability 0.5 a step and the target
 * every step. Without a target unit it flames on while the owning fire command has rounds.
 */
class AICFlamerOneShot : public AIUnitCommand<TLManUnit> {
public:
    AICFlamerOneShot(TLBaseUnit* target = nullptr, int* roundsLeft = nullptr);
    const char* getType() const override { return "AICFlamerOneShot"; }
    int onEvent(int event) override;
    int update() override;
    /// The target; a loaded flame starts again (its fire command's rounds are not its own then).
    void savedFields(unitsave::Fields& fields) override;

    /// The fire of one step of a flame; never finishes.
    bool flameDamage();

private:
    void startFlame();

    uint32_t m_target = 0;
    int* m_roundsLeft;  ///< the owning fire command's count (it outlives its sub-queue)
    std::unique_ptr<UnitEffect> m_flame;
};

/** Hand-to-hand fight: 100 steps of the close-combat animation, then the target dies. */
class AICCloseCombat : public AICSoldierCombat {
public:
    explicit AICCloseCombat(TLBaseUnit* target = nullptr) : AICSoldierCombat(target) {}
    const char* getType() const override { return "AICCloseCombat"; }
    int onEvent(int event) override;
    int update() override;
    bool killTarget();
};

/**
 * The soldier's attack on a unit (or a point): each time its sub-queue runs dry it looks at the
 * target, his weapons and the distance and queues the next step: close combat, a grenade (when a
 * grenade command is installed), turning and opening fire, walking closer, or waiting. The
 * target's attacker count is raised while the attack lasts. Ends when no target is left (after
 * lowering the weapon), a step ends with exit code 1, or the squad changes its target squad.
 */
class AICInAttack : public AIUnitCommand<TLManUnit>, public OCC::FlagObject<unsigned> {
public:
    enum AttackFlag : unsigned { AF_USER = 1, AF_NO_TARGET = 2, AF_RELOADING = 4, AF_FINISHED = 8, AF_HOUSE = 0x20 };
    enum ChoiceFlag : unsigned { CH_GRENADE_THROWN = 0x10, CH_RAISED = 0x20, CH_CLOSE = 0x40 };

    explicit AICInAttack(const TLTarget& order = TLTarget());
    const char* getType() const override { return "AICInAttack"; }
    void getFullType(std::string& out) const override;
    int onEvent(int event) override;
    int update() override;
    /// The order, the target and its house by number, the attack flags, the choice and the distances; not its
    /// steps, which its start chooses again.
    void save(const AttrHolder& attr) override;
    /// The units and houses named are looked up once the battle is loaded; one that is gone ends it at its start.
    bool load(const AttrHolder& attr) override;
    void afterBattleLoaded() override;

    TLBaseUnit* getTargetUnit() const;
    const AttackUnit& getChoice() const { return m_choice; }
    float getApproachFactor() const { return m_approachFactor; }
    float getEngageDistSq() const { return m_engageDistSq; }
    bool setAttackFlags(unsigned mask, bool on);

private:
    void takeTarget(TLBaseUnit* unit);
    void releaseTarget();
    bool gunCheck();
    bool retarget();
    void refreshDistance();
    void chooseAction();
    void afterAction();
    bool closeCombat();
    bool grenade();
    bool fire();
    bool flamerFire();
    bool approach();
    Vector3 aimPoint() const;
    /// Finds what a loaded command names; false when its target or house is gone.
    bool resolveLoaded();
    /// Writes what a loaded command names that is not looked up yet, as the save it came from held it.
    void saveLoaded(const AttrHolder& attr) const;

    TLTarget m_order;
    uint32_t m_targetUnit = 0;
    std::string m_targetName;
    AttackUnit m_choice;
    Vector3 m_attackPoint{0.0f, 0.0f, 0.0f};
    float m_distSq = 0.0f;
    float m_engageDistSq = 0.0f;
    CHouse* m_house = nullptr;
    float m_approachFactor = 1.0f;
    bool m_counted = false;  ///< the target's attacker count carries this attack

    /// What a loaded command names, by the numbers of the saved battle, until it starts.
    struct Loaded {
        bool pending = false;
        uint32_t target = 0;
        bool counted = false;
        int house = -1;
        bool squadsTarget = false;  ///< the squad had the target's squad as its target
        bool squadsTargetByOrder = false;
        std::vector<uint32_t> orderUnits;
        uint32_t orderSquadUnit = 0;
        int orderHouse = -1;
    } m_loaded;
    bool m_lostOnLoad = false;  ///< what the loaded command named is gone: it ends at its start
};

}  // namespace AISoldierCommands
