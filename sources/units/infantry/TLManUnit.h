/** @file TLManUnit.h The soldier: stances and movement modes, a role in his squad, wounds, the fire port of his gun, death by what killed him. */
#pragma once

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "units/core/UnitHooks.h"
#include "units/graphics/TLSkinnedUnit.h"

#include <functional>
#include <memory>
#include <string>

class AbstractCommand;
class CHouse;
class TLTarget;
class TLManSquad;
namespace OIP {
class IAttribute;
}
namespace Scene {
class Renderable;
class SkinnedRenderObject;
}

/**
 * The attack kinds one soldier may use against one target, each with its squared range: filled
 * by TLManUnit::getAttackRanges, narrowed to what fits the distance by chooseAttackKind. The
 * attack commands own the record and use the bits from 0x10 up for themselves.
 */
class AttackUnit : public OCC::FlagObject<unsigned> {
public:
    enum : unsigned { GRENADE = 0x1, FIRE = 0x2, CLOSE = 0x4, UNFILLED = 0x8 };
    AttackUnit() { flags = UNFILLED; }
    void setCloseRangeSq(float r) { closeRangeSq = r, set(CLOSE); }
    void setFireRangeSq(float r) { fireRangeSq = r, set(FIRE); }
    void setGrenadeRangeSq(float r) { grenadeRangeSq = r, set(GRENADE); }

    float closeRangeSq = 0.0f;
    float fireRangeSq = 0.0f;
    float grenadeRangeSq = 0.0f;

private:
    void set(unsigned bit)
    {
        setFlag(bit, true);
        setFlag(UNFILLED, false);
    }
};

/**
 * The makers of the soldier's commands that his orders and squad queue without knowing them
 * (attack, patrol, gun capture, the window change in a house, the grenade throw). They start
 * with the soldier's own commands (defaultMakers); a test or a later unit kind may replace one.
 * An empty maker refuses the order (or skips the step) that needs it.
 */
struct SoldierCommandMakers {
    std::function<AbstractCommand*(const TLTarget& target)> attack;
    std::function<AbstractCommand*(const Vector3& point)> patrol;
    /// Appends a point to a running patrol (the command the patrol maker made).
    std::function<void(AbstractCommand* patrol, const Vector3& point)> patrolAddPoint;
    /// Hands an enemy to a running patrol, which turns to attack it.
    std::function<void(AbstractCommand* patrol, const TLTarget& target)> patrolEngage;
    std::function<AbstractCommand*(TLBaseUnit* gun)> captureGun;
    std::function<AbstractCommand*()> houseChangeLocator;
    std::function<AbstractCommand*(const Vector3& point, bool vehicle)> throwGrenade;
    static SoldierCommandMakers& instance();
    /// The soldier's own commands (commands/SoldierMakers.cpp).
    static SoldierCommandMakers defaultMakers();
};

/**
 * One man: of an infantry squad, or as a sub-unit one of a gun's crew.
 *
 * He keeps a stance (UnitState: standing, lying, in a trench, in a house) and a movement mode
 * that follows from his speed (walk, run, crawl, stand), a role from his squad's "Type" (officer,
 * flamer, rifleman), a wound state, a small frozen physics body that follows him, a fire port on
 * his gun bone and a gas mask on his head bone. Orders (giveOrder → executeOrder) become soldier
 * commands in his main queue; each game step his update runs them, follows his squad leader when
 * he has nothing to do, otherwise stands about, marks where he stands on the path map and attacks
 * his squad's target squad. Damage wounds and kills him; his fall is chosen by what killed him.
 *
 * Owns: what a skinned unit owns, the gas-mask object (hidden and taken off the scene with him).
 * Borrows: the house and trench he is in, the "Flesh" node of his description.
 */
class TLManUnit : public TLSkinnedUnit {
public:
    enum Role : int { ROLE_OFFICER = 0, ROLE_FLAMER = 1, ROLE_RIFLEMAN = 3, ROLE_NONE = 4 };
    enum MoveMode : int { MOVE_WALK = 0, MOVE_RUN = 1, MOVE_CRAWL = 2, MOVE_STAND = 3 };
    enum WoundState : int { HEALTHY = 0, WOUNDED = 1, DYING = 2 };

    TLManUnit();
    ~TLManUnit() override;

    // ---- the unit's virtual interface ----
    void onFlagsChanged(unsigned bits, bool on) override;
    /// Speed by order and stance: run (target flag 1 or always-run), crawl (lying or always-lie), else walk.
    bool selectMoveSpeed(int targetFlags) override;
    bool executeOrder(TLTarget& target) override;
    bool onDamage(const DamageInfo& damage) override;
    bool die(bool hide) override;
    /// Where he will be after `time` seconds: along his running move, else here.
    void getPositionAndDirection(Vector3& position, float time, Vector3* direction) const override;
    void init(const OIP::IAttribute* description) override;
    void createPhysics(const OIP::IAttribute* description) override;
    bool setSquad(TLBaseSquad* squad) override;
    /// A game save also writes the house (and his window) or the trench he is in.
    bool save(const AttrHolder& parent, int bits) override;
    /// A game save's man goes back into his house, at his window, or into his trench.
    bool load(const AttrHolder& record) override;
    bool saveToAttribute() override;
    bool loadFromAttribute(const AttrHolder& node) override;
    void clearCommands(bool keepImportant) override;
    bool pushCommand(AbstractCommand* command) override;
    /// The base placement, then onto the ground below (cast from 30 above) while land-aligned.
    void setPosition(const Vector3& position) override;
    void setSpeed(float speed) override;
    float getParam(int type) const override;
    bool canAttack(TLBaseUnit* unit) const override;
    bool update() override;
    void onShotFinished(void* shot) override;
    Vector3 getSize() const override { return Vector3(14.0f, 60.0f, 14.0f); }
    void getDebugInfo(std::string& text) override;
    bool addEnemy(TLBaseUnit* attacker) override;
    void setHealth(float health) override;
    void updatePhysicsBody() override;
    float getMorale() const override { return m_morale; }
    void setMorale(float morale) { m_morale = morale; }
    void setUnitState(int state) override;
    /// His house, else his trench, lets rays through while it casts.
    void setCoverIgnoresRays(bool ignore) override;

    // ---- operations of the soldier's commands and squad ----
    /// Fills the record for a target of that "UnitType" (ranges drawn at 0.8 to 1.2 of the table's).
    void getAttackRanges(int targetUnitType, AttackUnit& choice) const;
    /// Clears the kinds of the record that do not fit the distance to the target.
    void chooseAttackKind(const TLBaseUnit& target, AttackUnit& choice) const;
    /// RunSpeed with always-run, else CrawlSpeed with always-lie, else WalkSpeed.
    float getOrderSpeed() const;
    bool isRunSpeed() const;
    /// The squad has rounds or grenades, or his clip is not empty.
    bool canFight() const;
    /// The skinned part of a "MeshType" value (gun, main, gas_mask), or null.
    Scene::SkinnedRenderObject* getMeshObject(int meshType) const;
    /**
     * The muzzle: from the gun bone's transform and the fire port (in a house, from his place
     * there); the direction is the rotation applied to (1, 0, 0) for the gun, (0, 0, −1) in a house.
     * With an effect name the effect is made there and handed back (null: none made).
     */
    std::unique_ptr<UnitEffect> getFirePoint(Vector3& point, Vector3& direction, Quaternion& rotation,
                                             const std::string& effectName) const;
    /**
     * Goes into the house (null: leaves it); true once the call has run. Refused (too far, the
     * house destroyed or full) he stays outside as he was, his house field empty.
     */
    bool setHouse(CHouse* house);
    /**
     * Joins the trench (null: leaves it): a trench takes one man more than its firing places; a
     * full one sends him to the nearest connected piece with room, or aside to lie down.
     */
    bool setTrench(CHouse* trench);
    /// The order of a soldier in a house: attack from it, ignore a trench, else leave and go.
    bool orderInHouse(TLTarget& target);
    /// The order of a soldier in a trench (false when he is in none): walk inside the trenches or climb out.
    bool orderInTrench(TLTarget& target);
    /// His window place in his house (position and rotation); false when he holds none.
    bool getHouseLocator(Vector3& position, Quaternion& rotation) const;
    /// The firing locator of his house he stands at, or null.
    class HouseLocator* getHouseLocatorObject() const;
    /// Takes that firing locator of his house (null: gives his up); false when it is not one of his house's.
    bool occupyHouseLocator(class HouseLocator* locator);
    /// The start of his fall (not in a house, visible): the turn, the death kind, the fall command.
    void startDeath();
    /// Blows the body into pieces once; false without a "Flesh" node or when its physics file fails.
    bool explodeToPieces();
    /// Shows or hides the gas mask on his head.
    bool showGasMask(bool on);
    void setStamina(float) {}

    // ---- fields ----
    TLManSquad* getManSquad() const;
    int getRole() const { return m_role; }
    int getMoveMode() const { return m_moveMode; }
    int getPreviousMoveMode() const { return m_previousMoveMode; }
    int getWoundState() const { return m_woundState; }
    int getRoundsInClip() const { return m_roundsInClip; }
    void setRoundsInClip(int n) { m_roundsInClip = n; }
    CHouse* getHouse() const { return m_house; }
    CHouse* getTrench() const { return m_trench; }
    void setHouseField(CHouse* house) { m_house = house; }
    void setTrenchField(CHouse* trench) { m_trench = trench; }
    float getStamina() const { return m_stamina; }
    const Vector3& getFirePortOffset() const { return m_firePortOffset; }
    const Quaternion& getFirePortRotation() const { return m_firePortRotation; }
    const std::string& getGunBone() const { return m_gunBone; }
    bool hasExploded() const { return m_piecesExploded; }
    Scene::Renderable* getGasMask() const { return m_gasMask; }
    const Vector3& getFootprint() const { return m_footprint; }

private:
    void readFirePort(const OIP::IAttribute* description);
    void makeGasMask();
    bool isSubUnitOf() const { return hasFlag(UF_SUB_UNIT); }
    /// The order steps after the refusals and the special cursors.
    bool executePlainOrder(TLTarget& target, bool wasRunning);

    Vector3 m_firePortOffset{0.0f, 0.0f, 0.0f};
    Quaternion m_firePortRotation = Quaternion::IDENTITY;
    std::string m_gunBone;
    int m_roundsInClip = 0;
    CHouse* m_trench = nullptr;
    CHouse* m_house = nullptr;
    int m_houseLocator = -1;  ///< index of his place in his house's firing locators; −1 none
    int m_role = ROLE_NONE;
    int m_moveMode = MOVE_STAND;
    int m_previousMoveMode = MOVE_STAND;
    int m_woundState = HEALTHY;
    const OIP::IAttribute* m_fleshDescription = nullptr;
    bool m_piecesExploded = false;
    float m_stamina = 70.0f;
    float m_morale = 100.0f;
    Scene::Renderable* m_gasMask = nullptr;  ///< the scene's; hidden and removed by the destructor
    Vector3 m_footprint{0.0f, 0.0f, 0.0f};   ///< where he marked himself on the path map; zero: nowhere
};
