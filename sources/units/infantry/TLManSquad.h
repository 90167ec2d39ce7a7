/** @file TLManSquad.h The infantry squad and the grenade areas it keeps. */
#pragma once

#include "core/maths/Vector.h"
#include "units/core/UncrossedRadiusContainer.h"
#include "units/squads/TLBaseSquad.h"

#include <vector>

class TLManUnit;

/**
 * Circles on the ground reserved by a squad's grenade throws, so that two grenades are not
 * aimed at one spot: an uncrossed radius container whose circles carry the thrower as their
 * user data and the throw's key as their value.
 */
class TLGrenadeAreas : public UncrossedRadiusContainer {
public:
    /// The key that matches any key in removeArea.
    static constexpr int kAnyKey = 2;

    /// Appends a circle without any test.
    void addArea(const Vector3& point, float radius, const TLBaseUnit* owner, int key);
    /// False when a circle overlaps (mode 1: when a second one does).
    bool isFree(const Vector3& point, float radius, int mode) const;
    /// Removes the first overlapping circle of the owner with the key (kAnyKey: any); whether one went.
    bool removeArea(const Vector3& point, float radius, const TLBaseUnit* owner, int key);
    void removeAreasOf(const TLBaseUnit* owner);
    static bool overlaps(const Vector3& a, float ra, const Vector3& b, float rb) { return crosses(a, ra, b, rb); }

    const std::vector<Circle>& getAreas() const { return getCircles(); }
};

/**
 * A squad of soldiers. Beyond the squad base it spreads a point order over formation places,
 * gives its men their grenade permissions, keeps their grenade areas, spreads them apart when
 * they bunch up, hands guns, houses and trench places to its men, answers attacks with a
 * counter-attack, and decides whether a computer-player squad storms an enemy in a house.
 *
 * Owns: the grenade areas. The rest as the squad base.
 */
class TLManSquad : public TLBaseSquad {
public:
    TLManSquad() = default;
    ~TLManSquad() override;

    bool executeOrder(TLTarget& target) override;
    bool update() override;
    /// The base, then the grenade permissions from the template's "CanThrowGrenade".
    void onCreate() override;
    bool tryOccupyHouse(void* onlyWhenFree) override;
    int addUnit(TLBaseUnit* unit) override;
    bool canBeSelected() const override;
    /// The template's "RunSpeed" (0 when absent).
    float getMaxSpeed() const override;
    void onUnderAttack(TLBaseUnit* attacker) override;
    float getAverageMorale() const override;
    void setMorale(float morale) override;
    void setTargetSquad(TLBaseSquad* squad, bool byUser) override;

    /// A new move point: the formation forgets its leader, the first unit leads, the facing may mirror.
    void setMovePoint(const Vector3& point);
    /// Puts the living soldiers straight onto the free places of the trench (script).
    void placeInTrench(void* trench);
    /// Whether some soldier is in a house or a trench.
    bool isInHouseOrTrench() const;
    /// Mean stamina; −1 for an empty squad.
    float averageStamina() const;

    TLGrenadeAreas& getGrenadeAreas() { return m_grenadeAreas; }
    const Vector3& getMovePoint() const { return m_movePoint; }
    const Vector3& getFormationPoint() const { return m_formationPoint; }
    bool isStormingHouse() const { return m_stormHouse; }
    const Vector3& getMoveDirection() const { return m_moveDirection; }
    bool isMirrored() const { return m_mirrored; }
    /// The grenades of the squad (its shells counter; 100 with infinite ammunition).
    int getGrenadeCount() const { return getShellsCount(); }

private:
    TLManUnit* man(int index) const;

    TLGrenadeAreas m_grenadeAreas;
    bool m_stormHouse = false;
    Vector3 m_movePoint{0.0f, 0.0f, 0.0f};
    Vector3 m_formationPoint{0.0f, 0.0f, 0.0f};
    Vector3 m_moveDirection{0.0f, 0.0f, 0.0f};
    bool m_mirrored = false;
};
