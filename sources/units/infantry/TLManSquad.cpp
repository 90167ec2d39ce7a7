/** @file TLManSquad.cpp The infantry squad: its orders, its step, grenade areas, houses, counter-attacks and move point. */
#include "units/infantry/TLManSquad.h"

#include "app/GameParams.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumTables.h"
#include "map/TacticHost.h"
#include "map/houses/BasicHouse.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"
#include "map/houses/HouseManager.h"
#include "units/commands/AICommand.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitHooks.h"
#include "units/core/UnitPoint.h"
#include "units/core/UnitRows.h"
#include "units/infantry/InfantryCVars.h"
#include "units/infantry/InfantryMaths.h"
#include "units/infantry/TLManUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"

#include <cmath>
#include <limits>

namespace {


// Null counts as not alive, so the result of getUnit() can be passed straight in.
bool isAliveMan(const TLBaseUnit* unit) { return unit && !unit->hasFlag(UF_DEAD); }

/// Up to `wanted` free firing places of a trench, one per man: each is marked while the list is
/// built so that no two men get the same place, and freed again afterwards (a man in a trench
/// holds his room by the trench's count of occupants, not by a place).
std::vector<Vector3> freeTrenchPlaces(CHouse& trench, int wanted)
{
    std::vector<Vector3> places;
    CHouseLocators* locators = trench.getLocators();
    if (!locators) return places;
    std::vector<HouseLocator*> taken;
    // The list can come out shorter than wanted, so callers must go by its size: 10 men and 6 free
    // places give 6 entries. A trench without locators gives none.
    while (int(taken.size()) < wanted) {
        HouseLocator* place = locators->getFreeLocator(LocatorFire, nullptr);
        if (!place) break;
        place->occupied = true;
        taken.push_back(place);
        places.push_back(place->position);
    }
    for (HouseLocator* place : taken) place->occupied = false;
    return places;
}

/// Whether the deployment of the level keeps squads where they are (its arrange mode).
bool isArrangeMode()
{
    const TacticHost* level = TacticHost::get();
    return level && level->isArrangeMode();
}

}  // namespace

// ---- grenade areas ----

namespace {
/// The thrower as the circle's user data (the container keeps it untyped and never touches it).
void* ownerData(const TLBaseUnit* owner) { return const_cast<TLBaseUnit*>(owner); }
}  // namespace

void TLGrenadeAreas::addArea(const Vector3& point, float radius, const TLBaseUnit* owner, int key)
{
    add(point, radius, ownerData(owner), key, false);
}

// In mode 1 one overlapping circle is tolerated and the second one refuses the point; in any other
// mode the first one does.
bool TLGrenadeAreas::isFree(const Vector3& point, float radius, int mode) const
{
    int found = 0;
    for (const Circle& area : m_circles)
        if (overlaps(point, radius, area.centre, area.radius) && ++found >= (mode == 1 ? 2 : 1)) return false;
    return true;
}

// Removes the first match only, and reports whether there was one. The point need not be the one
// that was added: it is enough that the circles overlap and the owner fits, with kAnyKey accepting
// any key.
bool TLGrenadeAreas::removeArea(const Vector3& point, float radius, const TLBaseUnit* owner, int key)
{
    for (auto it = m_circles.begin(); it != m_circles.end(); ++it)
        if (it->userData == ownerData(owner) && (key == kAnyKey || it->value == key) && overlaps(point, radius, it->centre, it->radius)) {
            m_circles.erase(it);
            return true;
        }
    return false;
}

void TLGrenadeAreas::removeAreasOf(const TLBaseUnit* owner)
{
    // erase() returns the next valid iterator, so the loop moves on without touching the removed
    // element. TLManUnit::die() calls this for the man who dies.
    for (auto it = m_circles.begin(); it != m_circles.end();) it = it->userData == ownerData(owner) ? m_circles.erase(it) : std::next(it);
}

// ---- the squad ----

TLManSquad::~TLManSquad() { m_grenadeAreas.clear(); }

// Gives null when the unit is not a TLManUnit, so each caller has to test the result.
TLManUnit* TLManSquad::man(int index) const { return dynamic_cast<TLManUnit*>(getUnit(index)); }

void TLManSquad::onCreate()
{
    TLBaseSquad::onCreate();
    // A missing template or column reads as 0 and leaves the squad without grenades. Both flags
    // are set together here and are handed to the men in addUnit().
    if (unitrow::numberOf(m_template ? m_template->findChild("CanThrowGrenade") : nullptr, 0.0f, true) != 0.0f)
        setFlag(UF_SOLDIER_CAN_USE_GRENADE | UF_SOLDIER_USE_GRENADE, true);
}

int TLManSquad::addUnit(TLBaseUnit* unit)
{
    const int count = TLBaseSquad::addUnit(unit);
    // The man's own grenade flags are overwritten with the squad's at the moment he joins, and
    // only if the base class took him.
    if (count && dynamic_cast<TLManUnit*>(unit)) {
        unit->setFlag(UF_SOLDIER_USE_GRENADE, hasFlag(UF_SOLDIER_USE_GRENADE));
        unit->setFlag(UF_SOLDIER_CAN_USE_GRENADE, hasFlag(UF_SOLDIER_CAN_USE_GRENADE));
    }
    return count;
}

// A single living man in a house makes the whole squad unselectable. The dead do not count, and
// neither does a trench.
bool TLManSquad::canBeSelected() const
{
    if (!TLBaseSquad::canBeSelected()) return false;
    for (int i = 0; i < getUnitCount(); ++i)
        if (TLManUnit* m = man(i); m && isAliveMan(m) && m->getHouse()) return false;
    return true;
}

float TLManSquad::getMaxSpeed() const
{
    return unitrow::numberOf(m_template ? m_template->findChild("RunSpeed") : nullptr, 0.0f);
}

// Averages over the living only, so losses do not pull the figure down; a squad with nobody alive
// gives 0.
float TLManSquad::getAverageMorale() const
{
    float sum = 0.0f;
    int n = 0;
    for (int i = 0; i < getUnitCount(); ++i)
        if (TLManUnit* m = man(i); m && isAliveMan(m)) {
            sum += m->getMorale();
            ++n;
        }
    return n ? sum / float(n) : 0.0f;
}

// Unlike getAverageMorale(), this counts the dead too and divides by the full number of units: 80
// and 40 give 60. An empty squad returns -1, which callers must tell apart from a real average.
float TLManSquad::averageStamina() const
{
    if (getUnitCount() == 0) return -1.0f;
    float sum = 0.0f;
    for (int i = 0; i < getUnitCount(); ++i)
        if (TLManUnit* m = man(i)) sum += m->getStamina();
    return sum / float(getUnitCount());
}

bool TLManSquad::isInHouseOrTrench() const
{
    for (int i = 0; i < getUnitCount(); ++i) {
        const int state = getUnit(i)->getUnitState();
        if (state == UnitState::HOUSE || state == UnitState::TRENCH) return true;
    }
    return false;
}

void TLManSquad::setTargetSquad(TLBaseSquad* squad, bool byUser)
{
    TLBaseSquad::setTargetSquad(squad, byUser);
    // The local player's squads in a level stop here; whether to storm a house is drawn for the
    // other squads only.
    if (getPlayerId() == unitenv::myPlayerId() && TacticHost::get()) return;
    // The chance is drawn once per call, not on each update, and only if the target squad is in a
    // house. Setting a null target clears the wish to storm.
    m_stormHouse = squad && squad->hasFlag(UF_SQUAD_IN_HOUSE) &&
                   RandomTable::nextFloat() < infantrycvars::ai_tlHouseStormProb->getFloat();
}

void TLManSquad::setMovePoint(const Vector3& point)
{
    // The same point given again must change nothing, or the formation would lose its leader for
    // no reason.
    if (point.x == m_movePoint.x && point.y == m_movePoint.y && point.z == m_movePoint.z) return;
    m_movePoint = point;
    if (m_formation) m_formation->forgetLeader();
    if (isAliveMan(getUnit(0))) setLeader(getUnit(0));
    TLBaseUnit* leader = getLeader(false);
    if (!leader) return;
    Vector3 direction = point - leader->getPosition();
    // A direction of almost no length is left as it is, since normalizing it would divide by
    // nearly zero.
    if (direction.length() > 1e-6f) direction.normalize();
    // A negative dot product means a turn of more than 90 degrees, and then the sides of the
    // formation are swapped. After moving along (1, 0, 0), a new direction (-0.8, 0, 0.6) gives
    // -0.8 and swaps, while (0.6, 0, 0.8) gives 0.6 and does not. The first move has nothing to
    // compare with.
    if (!isZeroPoint(m_moveDirection) && m_moveDirection.dotProduct(direction) < 0.0f) m_mirrored = !m_mirrored;
    m_moveDirection = direction;
}

// Men on patrol are set on the attacker one by one. The squad as a whole strikes back only if it
// has no target yet, is bound by neither flag tested at the end, and the attacker has a squad.
void TLManSquad::onUnderAttack(TLBaseUnit* attacker)
{
    if (!attacker) return;
    TLTarget target;
    target.setFlag(TGT_ATTACK_FLAG_800, true);
    target.squad = attacker->getSquad();
    setFlag(UF_AMBUSH, false);
    const SoldierCommandMakers& makers = SoldierCommandMakers::instance();
    for (int i = 0; i < getUnitCount() && makers.patrolEngage; ++i)
        if (AbstractCommand* patrol = infantry::executingCommand(getUnit(i)->getMainQueue(), "AICPatrol"))
            makers.patrolEngage(patrol, target);
    if (!m_targetSquad && !hasFlag(UF_LIE_AND_ATTACK | UF_USER_TARGET) && target.squad) giveOrder(target);
}

// The pointer serves only as a yes or no. If set, the squad must have no user target, no man in an
// attack, and a player whose lowest flag bit is set. True means that houses were found near, not
// that one of them had room.
bool TLManSquad::tryOccupyHouse(void* onlyWhenFree)
{
    bool free = !hasFlag(UF_USER_TARGET);
    for (int i = 0; i < getUnitCount() && free; ++i) free = !getUnit(i)->hasFlag(UF_IN_ATTACK | UF_USER_TARGET);
    if (onlyWhenFree) {
        const TacticPlayerFace* player = unitenv::player(getPlayerId());
        if (!free || !player || !(player->getFlags() & 1)) return false;
    }
    // One man already in a house or trench is enough to call off the search.
    for (int i = 0; i < getUnitCount(); ++i)
        if (TLManUnit* m = man(i); m && (m->getHouse() || m->getTrench())) return false;
    CHouseManager* houses = CHouseManager::getInstance();
    if (!houses) return false;
    const std::vector<CHouse*> near =
        houses->getHousesNear(calcCenter(true), int(infantrycvars::ai_maxDistHideInTrench->getFloat()));
    if (near.empty()) return false;
    for (CHouse* house : near) {
        // The first house in the list with room for the whole squad is taken; the others are not
        // compared.
        if (!house->hasRoomFor(getUnitCount())) continue;
        TLTarget target;
        target.house = house;
        target.setFlag(TGT_HOUSE, true);
        target.setPoint(house->getPosition());
        target.setFlag(1, true);
        giveOrder(target);
        break;
    }
    // This flag makes the squad count as not free, so the next call with onlyWhenFree set returns
    // early.
    setFlag(UF_USER_TARGET, true);
    return true;
}

void TLManSquad::setMorale(float morale)
{
    for (int i = 0; i < getUnitCount(); ++i)
        if (TLManUnit* m = man(i); m && isAliveMan(m)) m->setMorale(morale);
}

void TLManSquad::placeInTrench(void* trench)
{
    // The pointer must really be a CHouse, since static_cast cannot check it; only then is its
    // kind tested.
    auto* object = static_cast<CHouse*>(trench);
    if (!object || object->getKind() != infantry::kTrenchKind) return;
    // The living men in unit order, each straight onto a place of his own; the men the trench
    // has no place for stay where they stand.
    std::vector<TLManUnit*> living;
    for (int i = 0; i < getUnitCount(); ++i)
        if (TLManUnit* m = man(i); m && isAliveMan(m)) living.push_back(m);
    const std::vector<Vector3> places = freeTrenchPlaces(*object, int(living.size()));
    // There are never more places than living men, so the index is valid in both lists. With 5 men
    // and 3 places the first three move.
    for (size_t i = 0; i < places.size(); ++i) {
        living[i]->setPosition(places[i]);
        living[i]->setTrench(object);
    }
}

// The cases are tried from the most special to the plainest: a gun at the point, a trench, a
// house, units or a point to attack, a squad to attack, and last a move by the base class. A squad
// being transported takes no orders.
bool TLManSquad::executeOrder(TLTarget& target)
{
    if (hasFlag(UF_TRANSPORTED)) return false;
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (manager && target.hasFlag(TGT_POINT)) {
        FILTER_UNITS_SQUADS guns;
        guns.unitTypes = {UnitType::ArtilleryUnit};
        // A point within 20 units of a gun is taken to mean that gun; only the first one found is
        // looked at.
        guns.setArea(target.point, 20.0f, false);
        PtrArray found;
        if (manager->getUnits(guns, &found) > 0) {
            TLBaseUnit* gun = found.get<TLBaseUnit>(0);
            const int places = gun->getCrewPlaces();
            int present = 0;
            for (TLBaseUnit* sub : gun->getSubUnits())
                if (sub->getUnitType() == UnitType::soldier && isAliveMan(sub)) ++present;
            // With 4 places, 2 living men of the same player leave the gun open and 4 close it. A
            // single living man of another player closes it too, while a gun with nobody alive is
            // open whoever owns it.
            const bool refused = present > 0 && (present == places || gun->getPlayerId() != getPlayerId());
            if (!refused) {
                target.addUnit(gun);
                bool result = false;
                for (int i = 0; i < getUnitCount(); ++i)
                    if (isAliveMan(getUnit(i))) {
                        // Each man gets his own copy, because TLManUnit::executeOrder() writes
                        // flags into the target it is given.
                        TLTarget copy(target);
                        result |= getUnit(i)->giveOrder(copy);
                    }
                return true;
            }
        }
    }
    if (target.house && target.house->getKind() == infantry::kTrenchKind) {
        // Each man walks to a firing place of his own; the men the trench has no place for
        // go to the point given, and the trench sends them on to a piece with room.
        const std::vector<Vector3> places = freeTrenchPlaces(*target.house, getUnitCount());
        bool result = false;
        for (int i = 0; i < getUnitCount(); ++i) {
            TLTarget copy(target);
            if (size_t(i) < places.size()) copy.setPoint(places[size_t(i)]);
            result |= getUnit(i)->giveOrder(copy);
        }
        return result;
    }
    // With one of the attack cursors the house is not entered, and the order falls through to the
    // attack cases below.
    if (target.house && target.house->getKind() != infantry::kBridgeKind && target.cursorName != "attack" &&
        target.cursorName != "attack_game") {
        // The attack flags have to go, because a soldier tests for an attack before he looks at
        // the house and would fight instead of walking in.
        target.setFlag(TGT_UNITS | TGT_ATTACK_FLAG_800, false);
        HouseLocator* entry = target.house->getLocator(1, nullptr);
        if (!entry) return false;
        Vector3 position, direction;
        entry->getPositionAndDirection(position, direction);
        target.setPoint(position);
        const TacticPlayerFace* owner = target.house->getOwnerPlayer();
        // If the player's own house lacks room for the squad, the house is taken out of the target
        // and the men only walk to its entry. Room in anyone else's house is not tested here.
        if (owner && owner->getId() == getPlayerId() && !target.house->hasRoomFor(getUnitCount())) {
            target.house = nullptr;
            target.setFlag(TGT_HOUSE, false);
        }
        bool result = false;
        for (int i = 0; i < getUnitCount(); ++i) {
            TLTarget copy(target);
            result |= getUnit(i)->giveOrder(copy);
        }
        return result;
    }
    // Stored before any man gets his order, since a soldier's plain move asks the squad for its
    // formation point to choose the leader.
    m_formationPoint = target.hasFlag(TGT_POINT) ? target.point : Vector3::ZERO;
    if (target.hasFlag(TGT_UNITS | TGT_ATTACK_POINT)) {
        bool result = false;
        for (int i = 0; i < getUnitCount(); ++i) {
            TLTarget copy(target);
            result |= getUnit(i)->giveOrder(copy);
        }
        return result;
    }
    if (target.hasFlag(TGT_ATTACK_FLAG_800)) {
        // The men get no order of their own here; the squad only notes its target, and update()
        // watches it from then on.
        setTargetSquad(target.squad, target.hasFlag(TGT_USER_ORDER));
        return target.squad != nullptr;
    }
    if (target.hasFlag(TGT_USER_ORDER)) {
        TLBaseUnit* leader = getLeader(false);
        // A move by the player to less than 70 units from the leader is refused. Squares are
        // compared to avoid a root: 69 units give 4761, below 4900, while exactly 70 passes.
        if (leader && (target.point - leader->getPosition()).squaredLength() < 70.0f * 70.0f) return false;
    }
    return TLBaseSquad::executeOrder(target);
}

bool TLManSquad::update()
{
    PROFILE_SCOPE("TLManSquad::update");
    // The check for men standing too close runs in about one update out of five, since it compares
    // pairs of men, and only for an idle squad in a running level outside the arrange mode.
    if (!hasFlag(UF_DEAD) && RandomTable::nextFloat() < 0.2f && hasFlag(UF_NO_TASKS) && !isArrangeMode() && TacticHost::get() &&
        TacticHost::get()->isLevelRunning()) {
        // Holds a squared distance, so the limit of 30 below is about 5.5 units. With fewer than
        // two living men it keeps its huge start value and no order is given.
        float smallest = std::numeric_limits<float>::max();
        for (int i = 0; i < getUnitCount(); ++i) {
            TLBaseUnit* a = getUnit(i);
            if (!isAliveMan(a) || a->getSpeed() != 0.0f) continue;
            for (int j = i + 1; j < getUnitCount(); ++j) {
                TLBaseUnit* b = getUnit(j);
                if (isAliveMan(b)) smallest = std::min(smallest, (a->getPosition() - b->getPosition()).squaredLength());
            }
        }
        TLBaseUnit* leader = getLeader(false);
        if (smallest < 30.0f && leader) {
            setFlag(UF_HOLD_POSITION, false);
            TLTarget spread;
            spread.setPoint(leader->getPosition());
            giveOrder(spread);
        }
    }
    // Once shells and rounds are all gone, each living man is drawn separately; the setting
    // decides how far his stamina may shift and in which direction.
    if (getShellsCount() == 0 && getRoundsCount() == 0 && !hasRounds()) {
        const float coefficient = infantrycvars::ai_panicAmmoOut->getFloat();
        for (int i = 0; i < getUnitCount(); ++i)
            if (TLManUnit* m = man(i); m && isAliveMan(m) && RandomTable::nextFloat() <= infantrycvars::ai_panicProbability->getFloat())
                m->setStamina(m->getStamina() + RandomTable::nextFloat() * coefficient);
    }
    // Taken before the base class runs its update, because an attack command that ends there would
    // no longer be at the front of the queue afterwards.
    bool attacking = false;
    for (int i = 0; i < getUnitCount() && !attacking; ++i) {
        const AbstractCommand* current = getUnit(i)->getMainQueue()->getCurrentCommand();
        attacking = current && std::string(current->getType()) == "AICInAttack";
    }
    // A dead target is dropped before the base update, so that the squad does not act on it for
    // another step.
    if (m_targetSquad && m_targetSquad->hasFlag(UF_DEAD)) setTargetSquad(nullptr, false);
    if (m_targetSquad && getPlayerId() == unitenv::myPlayerId() && TacticHost::get()) {
        TLBaseUnit* first = m_targetSquad->getUnit(0);
        if (first && first->getUnitType() == UnitType::ArtilleryUnit && !first->hasCrew() &&
            TLTarget().cursorName != "go_to_house")
            setTargetSquad(nullptr, false);
    }
    const bool alive = TLBaseSquad::update();
    // An exit code of 1 from any one man rejects the target for the whole squad. The target is
    // noted as rejected first, since the next call clears m_targetSquad.
    if (attacking && m_targetSquad) {
        for (int i = 0; i < getUnitCount(); ++i)
            if (getUnit(i)->getMainQueue()->LastCmdExitCode == 1) {
                addRejectedTarget(m_targetSquad);
                setTargetSquad(nullptr, false);
                break;
            }
    }
    // The target is tested again because the step above may have cleared it. The house of the
    // first living man found inside is stormed, and UF_SENDED_AI, set after the order, keeps it
    // from being given again on the next update.
    if (m_stormHouse && m_targetSquad && m_targetSquad->hasFlag(UF_SQUAD_IN_HOUSE) && !hasFlag(UF_IN_ATTACK | UF_SENDED_AI)) {
        for (int i = 0; i < m_targetSquad->getUnitCount(); ++i) {
            auto* inside = dynamic_cast<TLManUnit*>(m_targetSquad->getUnit(i));
            if (!inside || !isAliveMan(inside) || !inside->getHouse()) continue;
            TLTarget storm;
            storm.house = inside->getHouse();
            storm.setFlag(TGT_HOUSE, true);
            storm.setPoint(inside->getHouse()->getPosition());
            storm.setFlag(1, true);
            giveOrder(storm);
            setFlag(UF_SENDED_AI, true);
            break;
        }
    }
    // This is the answer of the base update, taken before the target was dropped or the storm
    // ordered.
    return alive;
}
