/** @file ArrangeSelection.cpp Arrange mode's moves of the local selection: free points in an area, moving, turning, houses and trenches; the start-formation slots. */
#include "tacticlevel/areas/ArrangeAreaManager.h"

#include <cmath>
#include <map>

#include "engine/factory/EnumTables.h"
#include "map/bridges/Trench.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/TLPlayer.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/TLManUnit.h"
#include "units/infantry/commands/SoldierCommands.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "world/Landscape.h"

namespace {

/// The ground direction from a to b, normalised when it has a length.
Vector3 groundDirection(const Vector3& a, const Vector3& b)
{
    // Height is dropped, so slopes never shorten or tilt the direction. For two points above one
    // another the near-zero vector comes back undivided, and a caller stepping along it stays
    // where it is.
    Vector3 d(b.x - a.x, 0.0f, b.z - a.z);
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    return len > 0.000001f ? Vector3(d.x / len, 0.0f, d.z / len) : d;
}

/// The war type ("attack" or "defend") of the squad's player; empty without a level or player.
std::string warTypeOf(const TLBaseSquad& squad)
{
    const CTacticLevel* level = CTacticLevel::getInstance();
    const TLPlayer* player = level ? level->getTLPlayer(squad.getPlayerId()) : nullptr;
    return player ? player->getArrangeType() : std::string();
}

/// A point on the ground of the landscape.
Vector3 onGround(Vector3 p)
{
    // Without a landscape the point keeps the height it came with.
    if (const CLandscape* land = CLandscape::getInstance()) p.y = land->GetHeight(p, false, true);
    return p;
}

/// The soldier leaves the trench or the house he is in.
void leaveCover(TLBaseUnit& unit)
{
    auto* man = dynamic_cast<TLManUnit*>(&unit);
    if (!man) return;
    if (man->getTrench()) man->setTrench(nullptr);
    if (man->getHouse()) man->setHouse(nullptr);
}

}  // namespace

// Reads the local player's selection as ids and resolves them through the unit manager. Ids that
// no longer resolve are dropped, so the list holds no null and callers use its entries unchecked.
// A missing level, player, selection or unit manager gives an empty list.
std::vector<TLBaseSquad*> TLArrangeAreaManager::selectedSquads() const
{
    std::vector<TLBaseSquad*> out;
    const CTacticLevel* level = CTacticLevel::getInstance();
    const TLPlayer* me = level ? level->getTLPlayer(level->getMyPlayerId()) : nullptr;
    const PlayerSelectionPart* selection = me ? me->getSelection() : nullptr;
    const TLUnitManager* units = TLUnitManager::getInstance();
    if (!selection || !units) return out;
    std::vector<uint32_t> ids;
    selection->selectedSquads(ids);
    for (uint32_t id : ids)
        if (TLBaseSquad* squad = units->getSquadById(id)) out.push_back(squad);
    return out;
}

Vector3 TLArrangeAreaManager::findFreePoint(const TLArrangeArea* area, const Vector3& from, const Vector3& to, TLBaseUnit* unit) const
{
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!area) return Vector3(0, 0, 0);
    const Vector3 d = groundDirection(from, to);
    // The count is cut to a whole number and the end point is not tried: a distance of 250 gives n
    // = 2, so the points at 0 and 100 are tested. Below 100 nothing is tested and the result is
    // the zero vector.
    const int n = int((to - from).length() * 0.01f);
    for (int i = 0; i < n; ++i) {
        const Vector3 p = from + d * (100.0f * float(i));
        // Without a unit manager only the area test counts.
        if (area->containsWorld(p) && (!units || units->isFreePlace(unit, p, 30.0f))) return p;
    }
    return Vector3(0, 0, 0);
}

void TLArrangeAreaManager::turnSelection(const Vector3& point)
{
    for (TLBaseSquad* squad : selectedSquads())
        for (int i = 0; i < squad->getUnitCount(); ++i) {
            TLBaseUnit* unit = squad->getUnit(i);
            if (!unit) continue;
            // The rotation is the one that takes -Z onto the ground direction. It is worked out
            // from each unit's own position, so the units converge on the point instead of sharing
            // one heading.
            unit->setRotation(Vector3(0.0f, 0.0f, -1.0f).getRotationToSafe(groundDirection(unit->getPosition(), point)));
        }
}

void TLArrangeAreaManager::moveSelection(const Vector3& point)
{
    const std::vector<TLBaseSquad*> squads = selectedSquads();
    if (squads.empty()) return;
    // The first squad's war type picks the area, and that one area then serves all the selected
    // squads.
    const TLArrangeArea* area = container.findAreaAt(point, warTypeOf(*squads.front()));
    if (!area) return;
    // Declared outside the squad loop and never cleared: this carries a failure over to the later
    // squads, while squads placed before it keep their new positions.
    bool failed = false;
    for (TLBaseSquad* squad : squads) {
        std::vector<Vector3> saved;
        // An empty unit slot stores a zero vector so that the saved positions keep the same
        // indexes as the units. This must come before placeAt, which moves them.
        for (int i = 0; i < squad->getUnitCount(); ++i) saved.push_back(squad->getUnit(i) ? squad->getUnit(i)->getPosition() : Vector3(0, 0, 0));
        squad->placeAt(point);
        for (int i = 0; i < squad->getUnitCount(); ++i) {
            TLBaseUnit* unit = squad->getUnit(i);
            if (!unit) continue;
            if (!area->containsWorld(unit->getPosition())) {
                const Vector3 free = findFreePoint(area, unit->getPosition(), area->getWorldPosition(), unit);
                if (free == Vector3::ZERO) failed = true;
                else unit->setPosition(onGround(free));
            }
            // Done for units that are sent back as well: their orders are dropped and they leave
            // cover either way.
            unit->clearCommands(false);
            leaveCover(*unit);
            // One unit without room sends the whole squad, and every later one, back where it stood.
            if (failed)
                for (int k = 0; k < squad->getUnitCount() && k < int(saved.size()); ++k)
                    if (TLBaseUnit* back = squad->getUnit(k)) back->setPosition(saved[size_t(k)]);
        }
    }
}

void TLArrangeAreaManager::putSelectionInHouse(CHouse* house)
{
    const std::vector<TLBaseSquad*> squads = selectedSquads();
    if (squads.empty()) return;
    if (!house) {
        const TacticHost* host = TacticHost::get();
        const CHouseManager* houses = CHouseManager::getInstance();
        if (!host || !houses) return;
        std::multimap<float, CHouse*> near;
        // The map is keyed by distance, so its first entry is the nearest house.
        houses->getHousesByDistance(host->getCursorGroundPoint(), 50.0f, near);
        if (near.empty()) return;
        house = near.begin()->second;
    }
    if (!house || !container.findAreaAt(house->getPosition(), warTypeOf(*squads.front()))) return;
    // A trench is a kind of house here. The pointer is null for an ordinary house, and below it
    // decides both the room check and whether the men get setTrench or setHouse.
    auto* trench = dynamic_cast<TLTrench*>(static_cast<CHouse*>(house));
    for (TLBaseSquad* squad : squads) {
        if (!dynamic_cast<TLManSquad*>(squad)) continue;
        // A trench takes a squad only when every man finds a place in it.
        if (trench && !house->hasRoomFor(squad->getUnitCount())) continue;
        for (int i = 0; i < squad->getUnitCount(); ++i) {
            auto* man = dynamic_cast<TLManUnit*>(squad->getUnit(i));
            if (!man || man->hasFlag(UF_DEAD)) continue;
            if (trench) man->setTrench(house);
            else man->setHouse(house);
        }
    }
}

// The first unit speaks for the squad: when it is no soldier, or is in neither a house nor a
// trench, nothing happens. The squad is set down beside the building on the side of the area's
// centre, then units that fall outside the area are pulled in.
void TLArrangeAreaManager::takeSquadOutOfHouse(TLBaseSquad* squad)
{
    if (!squad || squad->getUnitCount() == 0) return;
    auto* first = dynamic_cast<TLManUnit*>(squad->getUnit(0));
    CHouse* house = first ? (first->getHouse() ? first->getHouse() : first->getTrench()) : nullptr;
    if (!house) return;
    const TLArrangeArea* area = container.findAreaAt(house->getPosition(), warTypeOf(*squad));
    if (!area) return;
    const Vector3 at = house->getPosition();
    const Vector3 dir = groundDirection(at, area->getWorldPosition());
    Vector3 lo, hi;
    float distance = 0.0f;
    // The farther of the two bounding corners is used, so the squad clears the building whichever
    // way it leaves. Corners 80 and 120 away give 120, plus the two cells added below; without
    // bounds only the two cells remain.
    if (house->getBounds(lo, hi)) distance = std::max((lo - at).length(), (hi - at).length());
    distance += 2.0f * TLArrangeArea::cellSize();
    squad->placeAt(Vector3(at.x + dir.x * distance, 0.0f, at.z + dir.z * distance));
    for (int i = 0; i < squad->getUnitCount(); ++i) {
        TLBaseUnit* unit = squad->getUnit(i);
        if (!unit) continue;
        if (!area->containsWorld(unit->getPosition())) {
            const Vector3 free = findFreePoint(area, unit->getPosition(), area->getWorldPosition(), unit);
            // When no free point is found the unit stays where placeAt put it; unlike in
            // moveSelection, nobody is sent back.
            if (!(free == Vector3::ZERO)) unit->setPosition(free);
        }
        auto* man = dynamic_cast<TLManUnit*>(unit);
        if (man) man->setUnitState(UnitState::STAND);
        leaveCover(*unit);
        // The old commands must go before the stay command is added, or it would be cleared with
        // them.
        unit->clearCommands(false);
        if (man) man->addCommand(new AISoldierCommands::AICStayAtPlace);
    }
}

TLAAStartFormation::TLAAStartFormation()
{
    constexpr float kSpacing = 7.0f;
    constexpr float kDegrees = 3.14159265358979f / 180.0f;
    slots[0].offset = Vector3(0, 0, 0);
    size_t next = 1;
    for (int ring = 1; next < kSlots; ++ring) {
        // The rings hold 8, 16, 32, 64 and 128 slots. With the centre that makes 249, so ring 6
        // gets just slot 249, at radius 42. The inner loop's check on next stops it there.
        const int count = 8 << (ring - 1);
        const float radius = kSpacing * float(ring);
        for (int j = 0; j < count && next < kSlots; ++j, ++next) {
            // Angle 0 lies along +Z and grows towards +X: on ring 2, with 16 slots, j = 4 is 90
            // degrees and gives the offset (14, 0, 0).
            const float angle = float(j) * 360.0f / float(count) * kDegrees;
            slots[next].offset = Vector3(radius * std::sin(angle), 0.0f, radius * std::cos(angle));
        }
    }
}
