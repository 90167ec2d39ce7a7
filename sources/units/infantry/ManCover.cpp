/** @file ManCover.cpp The soldier in houses and trenches: going in and out, his window place, the orders he takes there. */
#include "units/infantry/TLManUnit.h"

#include "core/maths/RandomTable.h"
#include "engine/command/CommandBlocks.h"
#include "engine/factory/EnumTables.h"
#include "map/bridges/Trench.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"
#include "units/commands/CmdCallFunction.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitHooks.h"
#include "units/infantry/InfantryMaths.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/commands/SoldierCommands.h"
#include "units/infantry/commands/SoldierCover.h"
#include "units/infantry/commands/SoldierMove.h"
#include "units/commands/UnitCommands.h"

#include <iterator>

namespace {

constexpr float kHouseReachSq = 90000.0f;  ///< a soldier farther than 300 from a house does not go in

/// The firing locators of a house, or null.
const std::list<HouseLocator*>* windowsOf(const CHouse* house)
{
    const CHouseLocators* locators = house ? house->getLocators() : nullptr;
    return locators ? locators->getLocators(LocatorFire) : nullptr;
}

/// A trench piece takes as many men as it has firing places, and one more.
int capacityOf(const TLTrench& trench)
{
    const CHouseLocators* locators = trench.getLocators();
    return locators ? locators->count(LocatorFire) : 0;
}


}  // namespace

// ---- houses ----

void TLManUnit::setCoverIgnoresRays(bool ignore)
{
    if (CHouse* cover = m_house ? m_house : m_trench) cover->setIgnoreRays(ignore);
}

HouseLocator* TLManUnit::getHouseLocatorObject() const
{
    const std::list<HouseLocator*>* windows = windowsOf(m_house);
    if (!windows || m_houseLocator < 0 || m_houseLocator >= int(windows->size())) return nullptr;
    return *std::next(windows->begin(), m_houseLocator);
}

bool TLManUnit::getHouseLocator(Vector3& position, Quaternion& rotation) const
{
    const HouseLocator* window = getHouseLocatorObject();
    if (!window) return false;
    position = window->position;
    rotation = window->getRotation();
    return true;
}

bool TLManUnit::occupyHouseLocator(HouseLocator* locator)
{
    if (HouseLocator* old = getHouseLocatorObject()) old->occupied = false;
    m_houseLocator = -1;
    if (!locator) return true;
    const std::list<HouseLocator*>* windows = windowsOf(m_house);
    if (!windows) return false;
    int i = 0;
    for (HouseLocator* w : *windows) {
        if (w == locator) {
            m_houseLocator = i;
            w->occupied = true;
            return true;
        }
        ++i;
    }
    return false;
}

bool TLManUnit::setHouse(CHouse* house)
{
    // Already in that house (or out with nothing left over from one): nothing to do.
    if (house == m_house && (house || !hasFlag(UF_IN_HOUSE_NO_ACT))) return true;
    if (!house) {
        // Out: the house lets him go and he stands outside, seen again.
        occupyHouseLocator(nullptr);
        if (m_house) m_house->removeUnitInside(this);
        m_house = nullptr;
        setFlag(UF_IN_HOUSE_NO_ACT, false);
        setFlag(UF_LAND_ALIGNED, true);
        setFlag(UF_VISIBLE, true);
        if (getUnitState() == UnitState::HOUSE) TLSkinnedUnit::setUnitState(UnitState::STAND);
        return true;
    }
    // A refused soldier stays outside as he was: his flags change only once he is in, so that
    // he never waits on a house he does not hold.
    const bool squadGoesIn = m_squad && m_squad->hasFlag(UF_SQUAD_IN_HOUSE);
    if (!squadGoesIn && (house->getPosition() - getPosition()).squaredLength() > kHouseReachSq) return true;
    if (house->isDead()) return true;
    // A house the enemy holds is no cover to share with him: the house fires, takes blows and counts its
    // places for the side of the men in it, so a soldier of another side stays outside and fights them.
    if (const CHouseUnitsInsideHelper* held = house->getUnitsInsideHelper(false))
        if (const int holder = held->GetFirstUnitPlayerId(); holder >= 0 && holder != getPlayerId()) return true;
    if (m_house && m_house != house) {
        occupyHouseLocator(nullptr);
        m_house->removeUnitInside(this);
        m_house = nullptr;
    }
    if (!house->hasRoomFor(1) || !house->addUnitInside(this)) {
        m_house = nullptr;
        setFlag(UF_IN_HOUSE_NO_ACT, false);
        setFlag(UF_LAND_ALIGNED, true);
        return true;
    }
    if (TacticUnitHost* host = TacticUnitHost::get(); host && m_squad) host->removeSquadFromSelection(getPlayerId(), m_squad);
    setFlag(UF_IN_HOUSE_NO_ACT, true);
    setFlag(UF_LAND_ALIGNED, false);
    setFlag(UF_VISIBLE, false);
    TLSkinnedUnit::setUnitState(UnitState::HOUSE);
    if (SquadFormation* formation = m_squad ? m_squad->getFormation() : nullptr) formation->removeSquad(m_squad);
    m_house = house;
    m_houseLocator = -1;
    // He takes a window of his own, so that the house counts its free places by its men.
    if (CHouseLocators* locators = house->getLocators())
        if (HouseLocator* window = locators->getFreeLocator(LocatorFire, nullptr)) {
            occupyHouseLocator(window);
            setPosition(window->position);
            setRotation(window->getRotation());
        }
    return true;
}

bool TLManUnit::orderInHouse(TLTarget& target)
{
    const bool attack = target.hasFlag(TGT_ATTACK_POINT) ||
                        ((target.hasFlag(TGT_ATTACK_FLAG_800) || target.hasFlag(TGT_UNITS)) && target.pickLivingUnit(false));
    if (attack) {
        addCommand(new AISoldierCommands::AICInHouseAttack(target));
        return true;
    }
    if (target.house && target.house->getKind() == infantry::kTrenchKind) return true;
    CHouse* house = m_house;
    if (house)
        if (HouseLocator* door = house->getLocator(LocatorEntry, nullptr)) setPosition(door->position);
    TLSkinnedUnit::setUnitState(UnitState::STAND);
    if (house || hasFlag(UF_IN_HOUSE_NO_ACT)) {
        setFlag(UF_IN_HOUSE_NO_ACT, false);
        setFlag(UF_LAND_ALIGNED, true);
        occupyHouseLocator(nullptr);
        if (house) house->removeUnitInside(this);
        m_house = nullptr;
    }
    setFlag(UF_VISIBLE, true);
    setFlag(UF_IN_HOUSE_NO_ACT, false);
    addCommand(new AISoldierCommands::AICMoveToEx(target, hasFlag(UF_SOLDIER_ALWAYS_RUN), 4.0f, 4.0f, true));
    return true;
}

// ---- trenches ----

bool TLManUnit::setTrench(CHouse* object)
{
    if (object == m_trench) return true;
    if (auto* old = dynamic_cast<TLTrench*>(m_trench)) old->setOccupants(old->getOccupants() - 1);
    auto* trench = dynamic_cast<TLTrench*>(object);
    m_trench = nullptr;
    TLSkinnedUnit::setUnitState(UnitState::STAND);
    if (!trench || trench->isDead()) return true;
    if (trench->getOccupants() <= capacityOf(*trench)) {
        trench->setOccupants(trench->getOccupants() + 1);
        m_trench = trench;
        TLSkinnedUnit::setUnitState(UnitState::TRENCH);
        return true;
    }
    TLTrench* other = nullptr;
    const bool run = hasFlag(UF_SOLDIER_ALWAYS_RUN);
    if (HouseLocator* place = trench->findPieceWithRoom(other); place && other) {
        addCommand(new AISoldierCommands::AICMoveToEx(place->position, run, 2.0f, 4.0f, true));
        addCommand(new AICUnitStep("EnterTrench", 0, false, other));
        return true;
    }
    // No room anywhere along the network: step aside and get down.
    const Vector3 aside = getPosition() + Vector3(RandomTable::range(-100.0f, 100.0f), 0.0f, RandomTable::range(-100.0f, 100.0f));
    addCommand(new AISoldierCommands::AICMoveToEx(aside, run, 4.0f, 4.0f, true));
    addCommand(new AISoldierCommands::AICChangeState(UnitState::LYING));
    return true;
}

bool TLManUnit::orderInTrench(TLTarget& target)
{
    auto* trench = dynamic_cast<TLTrench*>(m_trench);
    if (!m_trench) return false;
    const bool alwaysRun = hasFlag(UF_SOLDIER_ALWAYS_RUN);
    auto* goal = target.house && target.house->getKind() == infantry::kTrenchKind ? dynamic_cast<TLTrench*>(target.house) : nullptr;
    if (goal && trench) {
        std::vector<TLTrench::PathPoint> route;
        if (trench->findPath(getPosition(), target.point, goal, route) && !route.empty()) {
            std::vector<AISoldierCommands::TrenchWaypoint> waypoints;
            waypoints.reserve(route.size());
            for (const TLTrench::PathPoint& p : route) waypoints.push_back({p.trench, p.position, p.direction});
            addCommand(new AISoldierCommands::AICMoveInTrench(waypoints, target.hasFlag(0x1) || alwaysRun, 8.0f));
            return true;
        }
    }
    addCommand(new AICUnitStep("EnterTrench", 0, false, nullptr));
    addCommand(new AISoldierCommands::AICChangeState(UnitState::STAND));
    addCommand(new AISoldierCommands::AICMoveToEx(target, alwaysRun, 4.0f, 4.0f, true));
    if (goal) addCommand(new AICUnitStep("EnterTrench", 0, false, goal));
    return true;
}
