/** @file CursorChoice.cpp The cursor of each frame from the unit or house under it, and the searches under the cursor. */
#include "tacticlevel/orders/CTLSelect.h"

#include <cmath>

#include "app/input/CDirectInput8.h"
#include "app/input/TLModifierFlags.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/memory/PtrArray.h"
#include "engine/factory/EnumTables.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/GuiElement.h"
#include "map/TacticHost.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"
#include "map/houses/HouseManager.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/orders/OrderHooks.h"
#include "tacticlevel/orders/TLLevelOrders.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/core/UnitRows.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "world/decals/DecalManager.h"

namespace {

// Tried in this order: a unit 40 from the cursor point is found only when no matching unit lies
// within 25.
constexpr float kNearRadius = 25.0f;
constexpr float kFarRadius = 55.0f;
constexpr float kHouseRadius = 50.0f;
// Compared with CHouse::getKind(): a house of kind 4 leaves the cursor at "default", one of kind 5
// is entered by the trench rule.
constexpr int kBridgeKind = 4;
constexpr int kTrenchKind = 5;

// Without a TLLevelOrders the searches run around the world origin instead of failing.
Vector3 cursorPoint()
{
    const TLLevelOrders* orders = TLLevelOrders::getInstance();
    return orders ? orders->getPickedPoint() : Vector3(0, 0, 0);
}

// Passes the name on unchanged, whereas CTLSelect::setCursor turns all but "attack" into
// "default"; "go_to_house" and "go_to_trench" must therefore be set here.
void setFactoryCursor(const std::string& name)
{
    if (TLLevelOrders* orders = TLLevelOrders::getInstance()) orders->setCursor(name);
    else LevelShell::current().setCursor(name);
}

/// The first unit the filter accepts within the radius of the cursor point (three dimensions), in the manager's order.
TLBaseUnit* firstNearCursor(FILTER_UNITS_SQUADS& filter, float radius, PtrArray* out)
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return nullptr;
    // Changes the caller's filter, so one filter can be run again with a larger radius while its
    // other conditions stay.
    filter.setArea(cursorPoint(), radius, false);
    PtrArray found;
    PtrArray& into = out ? *out : found;
    // Emptied on each run, so `out` lists the units of the last search only.
    into.clear();
    manager->getUnits(filter, &into);
    return into.getCount() ? into.get<TLBaseUnit>(0) : nullptr;
}

// One unit with a non-zero value is enough to make the answer true for a mixed selection.
bool anySelectedDescriptionSays(const std::vector<TLBaseSquad*>& squads, const char* name)
{
    for (const TLBaseSquad* squad : squads)
        for (int i = 0; i < squad->getUnitCount(); ++i) {
            const OIP::IAttribute* description = squad->getUnit(i)->getDescription();
            const OIP::IAttribute* column = description ? description->findChild(name) : nullptr;
            if (unitrow::numberOf(column, 0.0f, true) != 0.0f) return true;
        }
    return false;
}

// Decided by the unit's position against the plain houses; without a house manager the answer is
// false.
bool soldierInHouse(const TLBaseUnit* unit)
{
    if (unit->getUnitType() != UnitType::soldier) return false;
    const CHouseManager* houses = CHouseManager::getInstance();
    return houses && houses->findHouseContaining(unit->getPosition(), CHouseManager::PlainHouses) != nullptr;
}

bool guiUnderCursor(bool ignoreSquadPanels)
{
    PROFILE_SCOPE("CTLSelect::isGuiUnderCursor");
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    const CDirectInput8* input = CDirectInput8::getInstance();
    const LevelShell& shell = LevelShell::current();
    // The size test also guards the two divisions below.
    if (!overlays || !input || shell.screenWidth() <= 0 || shell.screenHeight() <= 0) return false;
    const Vector3 mouse = input->mouse().CurPos;
    // The pick takes fractions of the screen: a mouse x of 960 on a width of 1920 becomes 0.5.
    gui_elements::GuiElement* element =
        overlays->pickElementAt(mouse.x / float(shell.screenWidth()), mouse.y / float(shell.screenHeight()), true);
    if (!element) return false;
    // The small panels floating over the squads do not hide the battlefield.
    if (ignoreSquadPanels) return element->getName().find("tl_squad_panel") == std::string::npos;
    return true;
}

}  // namespace

// Names are compared whole, so "attack" is armed but "attack_game" is not. That lets updateCursor
// replace its own attack cursor in the next frame, while an order the player armed stays.
bool CTLSelect::isOrderCursor(const std::string& name)
{
    static const char* const kArmed[] = {"patrol",        "attack",        "move",          "rotate",           "repair",
                                         "air_f_support", "air_b_support", "air_s_support", "artilerry_support"};
    for (const char* armed : kArmed)
        if (name == armed) return true;
    return false;
}

bool CTLSelect::isFreeCursor() const { return !isOrderCursor(LevelShell::current().cursorName()); }

void CTLSelect::setCursor(const std::string& name) { setFactoryCursor(name == "attack" ? "attack_game" : "default"); }

bool CTLSelect::isGuiUnderCursor(bool ignoreSquadPanels) const { return guiUnderCursor(ignoreSquadPanels); }

bool CTLSelect::canGoInTrench() const { return anySelectedDescriptionSays(selected, "CanGoInTrench"); }
bool CTLSelect::canGoInHouse() const { return anySelectedDescriptionSays(selected, "CanGoInHouse"); }

// Searches the 55 radius at once and does not ask for UF_VISIBLE or skip animals, unlike the
// search in updateCursor. `true` in setPlayer turns the test round to units that are not the
// owner's.
TLBaseUnit* CTLSelect::findEnemyUnderCursor(bool ignoreGui) const
{
    if (!ignoreGui && isGuiUnderCursor(true)) return nullptr;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(getOwnerId(), true);
    filter.noFlags = UF_DEAD;
    return firstNearCursor(filter, kFarRadius, nullptr);
}

// The hover is settled first, before any early return, so it follows the mouse even with nothing
// selected or an order armed. After that the first rule that applies decides the cursor.
void CTLSelect::updateCursor()
{
    // Stays null over the interface, which clears the hover below.
    TLBaseUnit* under = nullptr;
    if (!isGuiUnderCursor(true)) {
        FILTER_UNITS_SQUADS filter;
        filter.allFlags = UF_VISIBLE;
        filter.noFlags = UF_DEAD;
        filter.setSkipAnimals(true);
        under = firstNearCursor(filter, kNearRadius, nullptr);
        if (!under) under = firstNearCursor(filter, kFarRadius, nullptr);
    }
    // A missing variable counts as on; when it is off, the hovered squad stays as it was.
    const CVar* watch = CVar_Find("d_watchCursor");
    if (!watch || watch->getBool()) setHoveredSquad(under && !under->hasFlag(UF_SUB_UNIT) ? under->getSquad() : nullptr);

    OrderHooks& hooks = OrderHooks::current();
    if (hooks.directControlUnit()) {
        setCursor(hooks.gameMenuShown() ? "default" : "attack");
        return;
    }
    if (!isFreeCursor() || !hasSelection()) return;
    // Wipes the choice of the previous frame; each return below leaves "default" unless a cursor
    // was set just before it.
    setCursor("default");
    const TacticHost* host = TacticHost::get();
    // Inside the fog the cursor stays "default" and so gives away nothing that stands there.
    if (owner && owner->getFog() && host && host->isPointInFog(cursorPoint())) return;
    const bool trench = canGoInTrench();
    const bool house = canGoInHouse();
    const int me = getOwnerId();
    if (under) {
        // Comes before the test of the owner: another player's gun without crew shows
        // "go_to_house", not "attack".
        if (under->getUnitType() == UnitType::ArtilleryUnit && house) {
            // A gun without its crew is manned by a click on it.
            if (!under->hasCrew()) {
                setFactoryCursor("go_to_house");
                return;
            }
        }
        // A foreign soldier in a house is passed over when the selection can enter houses, so that
        // the house rules below, with their Alt key, decide instead.
        if (under->getPlayerId() != me && !(house && soldierInHouse(under))) {
            setCursor("attack");
            // Kept by number, so no pointer is left behind if the unit goes.
            if (TLLevelOrders* orders = TLLevelOrders::getInstance()) orders->attackTargetUnit = under->getUnikalNumber();
            return;
        }
    }
    if (!trench && !house) return;
    const CHouseManager* houses = CHouseManager::getInstance();
    CHouse* target = houses ? houses->findHouse(cursorPoint(), kHouseRadius, Vector3(0, 0, 0)) : nullptr;
    if (!target || target->isDead() || !target->isVisible() || !target->getType() || target->getKind() == kBridgeKind) return;
    // Returns either way: squads that can enter houses but not trenches keep "default" here.
    if (target->getKind() == kTrenchKind) {
        if (trench) setFactoryCursor("go_to_trench");
        return;
    }
    if (!house) return;
    const CHouseUnitsInsideHelper* inside = target->getUnitsInsideHelper(false);
    // -1 stands for a house with nobody inside.
    const int holder = inside ? inside->GetFirstUnitPlayerId() : -1;
    // For player 1 a house held by player 2 shows "attack", or "go_to_house" with Alt held; an
    // empty house or his own shows "go_to_house" either way.
    if (!TLModifierFlags::instance().isAlt(me) && holder != -1 && holder != me) setCursor("attack");
    else setFactoryCursor("go_to_house");
}

// ---- searches under the cursor ----

TLBaseUnit* findUnitUnderCursor(int playerId, PtrArray& out, bool ignoreGui, unsigned noneFlags, unsigned allFlags)
{
    // Done before the interface test, so an early return leaves no old units in the list.
    out.clear();
    if (!ignoreGui && guiUnderCursor(true)) return nullptr;
    FILTER_UNITS_SQUADS filter;
    filter.setSkipAnimals(true);
    if (playerId != -1) filter.setPlayer(playerId, false);
    filter.noFlags = noneFlags;
    filter.allFlags = allFlags;
    if (TLBaseUnit* unit = firstNearCursor(filter, kNearRadius, &out)) return unit;
    return firstNearCursor(filter, kFarRadius, &out);
}

// Appends without clearing, so the caller must empty `out` if it wants only this search's units.
void findUnitsNearScreenPoint(const Vector3& screenPoint, PtrArray& out)
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    const CTacticLevel* level = CTacticLevel::getInstance();
    CSceneManager* scene = level ? level->getSceneManager() : nullptr;
    if (!manager || !scene) return;
    for (int i = 0; i < manager->getUnitCount(); ++i) {
        TLBaseUnit* unit = manager->getUnit(i);
        // Both bits must be set to skip: a dead main unit and a living sub-unit still pass.
        if (!unit->hasFlag(UF_VISIBLE) || (unit->flags & (UF_SUB_UNIT | UF_DEAD)) == (UF_SUB_UNIT | UF_DEAD)) continue;
        // The z of the projection counts too. With equal z, an offset of 30 by 40 is exactly 50
        // and is left out.
        const Vector3 d = scene->worldToScreen(unit->getPosition()) - screenPoint;
        if (d.x * d.x + d.y * d.y + d.z * d.z < 50.0f * 50.0f) out.add(unit);
    }
}

void* placeGroundDecal(CDecalManager* decals, const Vector3& position, float angle, float width, float height,
                       const std::string& texture)
{
    if (!decals) return nullptr;
    // Projected straight down; the angle is in radians, 0 pointing along +x and a quarter turn
    // along +z.
    return decals->addDecal(position, Vector3(0, -1, 0), Vector3(std::cos(angle), 0, std::sin(angle)), width, height,
                            texture, 0.0f, 0.0f, 1, 0.7f);
}
