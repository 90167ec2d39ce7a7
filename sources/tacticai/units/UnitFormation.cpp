/*
 * Connects the unit layer's squads to TLFormation, which sees squads and units only through face
 * objects. Each UnitFormation owns one SquadFace per member squad, while the unit faces sit in one
 * table shared by all formations and are looked up by unit number. Calls go from UnitFormation
 * into TLFormation, which asks the faces, which in turn ask the real squads and units. TLFormation
 * holds plain pointers to the squad faces, so a face may be destroyed only after the formation has
 * let go of it; dropLeftSquads brings the two lists back in line.
 */
#include "tacticai/units/UnitFormation.h"

#include "engine/factory/EnumTables.h"
#include "units/core/TLBaseUnit.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/TLManUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

#include <algorithm>
#include <unordered_map>

namespace AI::Formation {

namespace {

// Keyed by unit number. The faces live on the heap, so their addresses stay valid when the table
// grows, which matters because faces are compared by address.
std::unordered_map<uint32_t, std::unique_ptr<UnitFace>>& unitFaces()
{
    static std::unordered_map<uint32_t, std::unique_ptr<UnitFace>> faces;
    return faces;
}

// Counts the UnitFormation objects alive; the destructor that brings it to 0 empties the face
// table.
int& liveFormations()
{
    static int count = 0;
    return count;
}

}  // namespace

// Looks the unit up afresh on each call and keeps no pointer, so a deleted unit gives null instead
// of a dangling address. The other getters turn that null into a neutral value.
TLBaseUnit* UnitFace::unit() const
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    return manager ? manager->getUnitById(m_number) : nullptr;
}

bool UnitFace::isDead() const
{
    const TLBaseUnit* u = unit();
    return !u || u->hasFlag(UF_DEAD);
}

bool UnitFace::isSubUnit() const
{
    const TLBaseUnit* u = unit();
    return u && u->getParent();
}

bool UnitFace::isSoldier() const
{
    const TLBaseUnit* u = unit();
    return u && u->getUnitType() == UnitType::soldier;
}

bool UnitFace::isTank() const
{
    const TLBaseUnit* u = unit();
    return u && u->getUnitType() == UnitType::tank;
}

Vector3 UnitFace::getPosition() const
{
    const TLBaseUnit* u = unit();
    return u ? u->getPosition() : Vector3(0, 0, 0);
}

Quaternion UnitFace::getRotation() const
{
    const TLBaseUnit* u = unit();
    return u ? u->getRotation() : Quaternion::IDENTITY;
}

void UnitFace::setRotation(const Quaternion& rotation)
{
    if (TLBaseUnit* u = unit()) u->setRotation(rotation);
}

Vector3 UnitFace::getPositionAndDirection(float time, Vector3& direction) const
{
    const TLBaseUnit* u = unit();
    Vector3 position(0, 0, 0);
    // The direction is set before the lookup result is used, so the caller gets a unit vector even
    // when the unit is gone.
    direction = Vector3(0, 0, -1);
    if (u) u->getPositionAndDirection(position, time, &direction);
    return position;
}

float UnitFace::getSpeedParam() const
{
    const TLBaseUnit* u = unit();
    return u ? u->getParam(ParamType::Speed) : 0.0f;
}

// Only a TLManUnit has an order speed; other units, and a missing one, fail the cast and give 0.
float UnitFace::getOrderSpeed() const
{
    const auto* man = dynamic_cast<const TLManUnit*>(unit());
    return man ? man->getOrderSpeed() : 0.0f;
}

UnitFace* UnitFace::of(const TLBaseUnit* unit)
{
    if (!unit) return nullptr;
    std::unique_ptr<UnitFace>& face = unitFaces()[unit->getUnikalNumber()];
    if (!face) face = std::make_unique<UnitFace>(unit->getUnikalNumber());
    return face.get();
}

size_t UnitFace::count() { return unitFaces().size(); }

int SquadFace::getUnitCount() const { return m_squad->getUnitCount(); }

FormationUnitFace* SquadFace::getUnit(int index) const { return UnitFace::of(m_squad->getUnit(index)); }

FormationUnitFace* SquadFace::getLeader(bool preferFormation) { return UnitFace::of(m_squad->getLeader(preferFormation)); }

int SquadFace::getLeaderIndex() { return m_squad->getLeaderIndex(); }

Vector3 SquadFace::calcCenter() { return m_squad->calcCenter(true); }

int SquadFace::getTemplateIndex() const { return m_squad->getFormationMarker(); }

bool SquadFace::isMirrored() const
{
    const auto* men = dynamic_cast<const TLManSquad*>(m_squad);
    return men && men->isMirrored();
}

// The face remembers the TLFormation, but the squad is handed the owning SquadFormation, the only
// type the unit layer knows.
void SquadFace::setFormation(TLFormation* formation)
{
    m_formation = formation;
    m_squad->setFormation(formation ? m_owner : nullptr);
}

bool SquadFace::update() { return m_squad->update(); }

}  // namespace AI::Formation

using AI::Formation::SquadFace;
using AI::Formation::UnitFace;

UnitFormation::UnitFormation() { ++AI::Formation::liveFormations(); }

UnitFormation::~UnitFormation()
{
    // The formation goes first because it still points at the squad faces destroyed on the next
    // line.
    m_formation.reset();
    m_faces.clear();
    // The unit faces serve every formation; the last one to go lets them go.
    if (--AI::Formation::liveFormations() == 0) AI::Formation::unitFaces().clear();
}

SquadFace* UnitFormation::faceOf(const TLBaseSquad* squad) const
{
    for (const auto& face : m_faces)
        if (face->squad() == squad) return face.get();
    return nullptr;
}

// Destroys each face whose address is no longer among the formation's members. Any face pointer
// taken earlier may dangle afterwards.
void UnitFormation::dropLeftSquads()
{
    const std::vector<FormationSquadFace*>& members = m_formation.getSquads();
    m_faces.erase(std::remove_if(m_faces.begin(), m_faces.end(),
                                 [&](const std::unique_ptr<SquadFace>& face) {
                                     return std::find(members.begin(), members.end(), face.get()) == members.end();
                                 }),
                  m_faces.end());
}

void UnitFormation::update()
{
    if (changed) {
        m_formation.setDirty();
        // Cleared before the formation updates, so a change flagged during that update is kept for
        // the next step.
        changed = false;
    }
    m_formation.update();
    dropLeftSquads();
}

TLBaseUnit* UnitFormation::getLeader()
{
    auto* face = static_cast<UnitFace*>(m_formation.getLeader());
    return face ? face->unit() : nullptr;
}

bool UnitFormation::getPosIn(TLBaseSquad* squad, TLBaseUnit* unit, float distance, Vector3& out)
{
    SquadFace* face = faceOf(squad);
    if (!face) return false;
    // A position may be asked for between a change and the next update, so the pending change is
    // passed on first.
    if (changed) {
        m_formation.setDirty();
        changed = false;
    }
    return m_formation.getPosIn(face, UnitFace::of(unit), distance, out);
}

void UnitFormation::addSquad(TLBaseSquad* squad)
{
    if (!squad || faceOf(squad)) return;
    // The face is stored before the formation receives its address; the vector may later move its
    // owning pointers, but not the face itself.
    m_faces.push_back(std::make_unique<SquadFace>(squad, this));
    m_formation.addSquad(m_faces.back().get());
}

void UnitFormation::removeSquad(TLBaseSquad* squad)
{
    SquadFace* face = faceOf(squad);
    if (!face) return;
    m_formation.removeSquad(face);
    dropLeftSquads();
}

TLBaseSquad* UnitFormation::takeOutSquad()
{
    FormationSquadFace* taken = m_formation.takeSquad();
    auto* face = static_cast<SquadFace*>(taken);
    // The squad is read now because dropLeftSquads may destroy the face below.
    TLBaseSquad* squad = face ? face->squad() : nullptr;
    // A lone member holding the leader stays.
    if (face && std::find(m_formation.getSquads().begin(), m_formation.getSquads().end(), face) == m_formation.getSquads().end())
        dropLeftSquads();
    return squad;
}

void UnitFormation::reset()
{
    // The squads are released while the faces can still name them; the formation then forgets the
    // faces before they are destroyed.
    for (const auto& face : m_faces) face->squad()->setFormation(nullptr);
    m_formation.reset();
    m_faces.clear();
    changed = false;
}
