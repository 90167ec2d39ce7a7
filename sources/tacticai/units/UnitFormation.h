/** @file UnitFormation.h A formation of the unit layer's squads laid out by TLFormation, and the faces it sees them through. */
#pragma once

#include "tacticai/formations/FormationFaces.h"
#include "tacticai/formations/TLFormation.h"
#include "units/core/UnitHooks.h"

#include <cstdint>
#include <memory>
#include <vector>

class TLBaseSquad;
class TLBaseUnit;

namespace AI::Formation {

/**
 * A unit as the formation sees it, held by its unique number: a unit deleted meanwhile reads
 * as dead at the origin, so a leader the formation still caches is simply picked again. One face
 * per unit for as long as any formation lives (faces are compared by address).
 */
class UnitFace : public FormationUnitFace {
public:
    explicit UnitFace(uint32_t number) : m_number(number) {}
    /// The unit, or null once it is gone.
    TLBaseUnit* unit() const;
    bool isDead() const override;
    bool isSubUnit() const override;
    bool isSoldier() const override;
    bool isTank() const override;
    Vector3 getPosition() const override;
    Quaternion getRotation() const override;
    void setRotation(const Quaternion& rotation) override;
    Vector3 getPositionAndDirection(float time, Vector3& direction) const override;
    float getSpeedParam() const override;
    float getOrderSpeed() const override;

    /// The face of a unit (made on first use); null for null.
    static UnitFace* of(const TLBaseUnit* unit);
    /// Faces still kept (for tests).
    static size_t count();

private:
    uint32_t m_number;
};

/** A squad of the unit layer as the formation sees it (the formation removes it before the squad goes). */
class SquadFace : public FormationSquadFace {
public:
    SquadFace(TLBaseSquad* squad, SquadFormation* owner) : m_squad(squad), m_owner(owner) {}
    int getUnitCount() const override;
    FormationUnitFace* getUnit(int index) const override;
    FormationUnitFace* getLeader(bool preferFormation) override;
    int getLeaderIndex() override;
    Vector3 calcCenter() override;
    int getTemplateIndex() const override;
    bool isMirrored() const override;
    TLFormation* getFormation() const override { return m_formation; }
    void setFormation(TLFormation* formation) override;
    bool update() override;
    TLBaseSquad* squad() const { return m_squad; }

private:
    TLBaseSquad* m_squad;
    SquadFormation* m_owner;
    TLFormation* m_formation = nullptr;
};

}  // namespace AI::Formation

/**
 * The unit manager's formation (SquadFormation) on TLFormation: squads join and leave through
 * it, and each game step it lays the squads out when something changed and updates them.
 *
 * Owns: its TLFormation and one face per member squad. The squads are the unit manager's.
 */
class UnitFormation : public SquadFormation {
public:
    UnitFormation();
    ~UnitFormation() override;

    void update() override;
    TLBaseUnit* getLeader() override;
    bool getPosIn(TLBaseSquad* squad, TLBaseUnit* unit, float distance, Vector3& out) override;
    void addSquad(TLBaseSquad* squad) override;
    void removeSquad(TLBaseSquad* squad) override;
    TLBaseSquad* takeOutSquad() override;
    int getSquadCount() const override { return m_formation.getSquadCount(); }
    void reset() override;
    void forgetLeader() override { m_formation.forgetLeader(); }
    bool isNewType() const override { return m_formation.isNewType() || TLFormation::isNewFormations(); }

    TLFormation& formation() { return m_formation; }

private:
    AI::Formation::SquadFace* faceOf(const TLBaseSquad* squad) const;
    /// Drops the faces of squads the formation let go of on its own (finished squads).
    void dropLeftSquads();

    TLFormation m_formation;
    std::vector<std::unique_ptr<AI::Formation::SquadFace>> m_faces;
};
