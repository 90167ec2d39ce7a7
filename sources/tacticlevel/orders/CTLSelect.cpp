/** @file CTLSelect.cpp Selection by point, rectangle, type and group; the camera's focus on groups and units. */
#include "tacticlevel/orders/CTLSelect.h"

#include <algorithm>
#include <cmath>

#include "app/input/CDirectInput8.h"
#include "core/memory/PtrArray.h"
#include "engine/factory/EnumTables.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/orders/OrderHooks.h"
#include "tacticlevel/orders/TLLevelOrders.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "world/Landscape.h"

namespace {

// Holds one player's selected squads and changes them by click, rectangle, type and control group.
// The ways of selecting gather squads from the unit manager and end in addSquad(), which decides
// whether a squad may be selected. The selection is kept twice, as an ordered list and as a set
// for lookups, and each selected squad also carries a flag; the three have to change together.
// Control groups are not stored here but as a number on each squad. The camera functions centre on
// a group or step through the selected units.
constexpr unsigned kUnitBodyGroups = 0x1800;
constexpr float kPickRayLength = 10000.0f;
constexpr float kPointSelectRadius = 30.0f;

int animalsId()
{
    const CTacticLevel* level = CTacticLevel::getInstance();
    return level ? level->getAnimalsPlayerId() : -1;
}

// Either sign is enough: the level's own flag or the type of level the shell reports.
bool inEditor()
{
    const CTacticLevel* level = CTacticLevel::getInstance();
    return (level && level->isEditor()) || LevelShell::current().levelType() == 3;
}

CSceneManager* levelScene()
{
    const CTacticLevel* level = CTacticLevel::getInstance();
    return level ? level->getSceneManager() : nullptr;
}

Vector3 mousePosition()
{
    const CDirectInput8* input = CDirectInput8::getInstance();
    return input ? input->mouse().CurPos : Vector3(0, 0, 0);
}

/// The squads of the manager the filter accepts, in the manager's order.
void querySquads(FILTER_UNITS_SQUADS& filter, std::vector<TLBaseSquad*>& out)
{
    // Callers reuse the vector, as selectSameType() does from one type to the next, so the earlier
    // results must go first.
    out.clear();
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return;
    for (int i = 0; i < manager->getSquadCount(); ++i)
        if (TLBaseSquad* squad = manager->getSquad(i); filter.acceptsSquad(squad)) out.push_back(squad);
}

}  // namespace

CTLSelect::CTLSelect(TLPlayer* owner) : owner(owner) {}

CTLSelect::~CTLSelect()
{
    // The squads outlive the selection of a player who leaves: they lose the marks it set.
    for (TLBaseSquad* squad : selected) squad->setFlag(UF_SELECTED, false);
    // The hovered squad need not be selected, so the loop above does not cover its mark.
    if (hoveredSquad) hoveredSquad->setFlag(UF_HIGHLIGHTED, false);
}

int CTLSelect::getOwnerId() const { return owner ? owner->getId() : -1; }

// The callers take −1 as "units of every player"; the debug view gives it, and so does a selection
// without an owner.
int CTLSelect::queryPlayer() const { return unitenv::isDebugView() ? -1 : getOwnerId(); }

// The set refuses a squad already present, so the list never gets it twice and keeps the order of
// selection.
void CTLSelect::insert(TLBaseSquad* squad)
{
    if (members.insert(squad).second) selected.push_back(squad);
}

void CTLSelect::erase(TLBaseSquad* squad)
{
    // The early return also guards the next line: erasing the end iterator that a failed search
    // gives would be undefined.
    if (members.erase(squad) == 0) return;
    selected.erase(std::find(selected.begin(), selected.end(), squad));
}

// ---- selection changes ----

void CTLSelect::addSquad(TLBaseSquad* squad)
{
    // Runs before the checks, so the right panel is emptied even when the squad is then refused.
    OrderHooks::current().showEmptyRightPanel();
    if (!squad) return;
    if (!unitenv::isDebugView() && !squad->canBeSelected()) return;
    // Animals can be selected in the editor but not in play, and the debug view does not lift
    // this.
    if (!inEditor() && squad->getPlayerId() == animalsId()) return;
    squad->setFlag(UF_SELECTED, true);
    insert(squad);
}

void CTLSelect::removeSquad(TLBaseSquad* squad)
{
    if (!squad || squad->getPlayerId() == animalsId()) return;
    squad->setFlag(UF_SELECTED, false);
    erase(squad);
}

// Uses the pointer purely as a key and leaves the squad's flags alone, unlike removeSquad(), so
// nothing of the squad itself is read or written.
void CTLSelect::forgetSquad(const TLBaseSquad* squad)
{
    if (hoveredSquad == squad) hoveredSquad = nullptr;
    if (members.erase(squad) == 0) return;
    selected.erase(std::find(selected.begin(), selected.end(), squad));
}

void CTLSelect::clearSelection()
{
    // Works on a copy so that the list and the set are both empty before the first flag goes off.
    const std::vector<TLBaseSquad*> was = selected;
    selected.clear();
    members.clear();
    for (TLBaseSquad* squad : was) squad->setFlag(UF_SELECTED, false);
    setCursor("default");
    OrderHooks::current().showEmptyRightPanel();
}

void CTLSelect::selectAll()
{
    clearSelection();
    const bool debug = unitenv::isDebugView();
    FILTER_UNITS_SQUADS filter;
    // The debug view takes squads of every player, dead ones included, and skips canBeSelected().
    // Otherwise the owner's living squads are taken.
    if (debug) {
        filter.noFlags = UF_SUB_UNIT;
    } else {
        filter.setPlayer(getOwnerId(), false);
        filter.noFlags = UF_SELECTED | UF_SUB_UNIT | UF_DEAD;
    }
    std::vector<TLBaseSquad*> squads;
    querySquads(filter, squads);
    for (TLBaseSquad* squad : squads)
        if (debug || squad->canBeSelected()) addSquad(squad);
}

void CTLSelect::selectAtPoint(const Vector3& point, bool clearFirst)
{
    if (clearFirst) clearSelection();
    if (CSceneManager* scene = levelScene(); scene && scene->getCamera())
        if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) {
            // The ray goes through the mouse's present position, not through `point`; the point
            // serves the search by radius further down.
            const Vector3 mouse = mousePosition();
            const CRay ray = scene->getPickRay(mouse.x, mouse.y);
            Physics::RayCastHit hit;
            Physics::PhysicObject* body =
                physics->rayCast(ray.origin, ray.origin + ray.direction * kPickRayLength, int(kUnitBodyGroups), &hit, nullptr);
            // The owner is an untyped pointer, so the kind has to be checked before the cast
            // below; a body of another kind falls through to the search by radius.
            const bool unitBody = body && body->owner &&
                                  (body->ownerKind == Physics::OwnerSoldier || body->ownerKind == Physics::OwnerVehicle);
            if (unitBody) {
                // A direct hit ends the search, even if addSquad() refuses the squad.
                addSquad(static_cast<TLBaseUnit*>(body->owner)->getSquad());
                return;
            }
        }
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return;
    FILTER_UNITS_SQUADS filter;
    filter.anyFlags = UF_VISIBLE;
    filter.noFlags = UF_SELECTED | UF_SUB_UNIT | UF_DEAD;
    filter.setSkipAnimals(true);
    // Without a direct hit, every fitting squad with a unit within 30 of the point is added, not
    // just the nearest.
    filter.setArea(point, kPointSelectRadius, true);
    PtrArray units;
    manager->getUnits(filter, &units);
    const int player = queryPlayer();
    for (int i = 0; i < units.getCount(); ++i) {
        const TLBaseUnit* unit = units.get<TLBaseUnit>(i);
        TLBaseSquad* squad = unit->getSquad();
        if (!squad || !squad->canBeSelected()) continue;
        if (player != -1 && unit->getPlayerId() != player) continue;
        // Several units of one squad may lie in the circle; insert() drops the repeats.
        addSquad(squad);
    }
}

void CTLSelect::selectInRect(const Vector3& a, const Vector3& b, bool replace, int type)
{
    // Kept from call to call: a drag asks every frame.
    static std::vector<TLBaseSquad*> collected;
    static std::unordered_set<const TLBaseSquad*> seen;
    collected.clear();
    seen.clear();
    TLUnitManager* manager = TLUnitManager::getInstance();
    CSceneManager* scene = levelScene();
    // The corners may come in either order: a drag from (300, 200) to (100, 50) gives x from 100
    // to 300 and y from 50 to 200. Points on the edge count as inside.
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const int player = queryPlayer();
    if (manager && scene) {
        for (int i = 0; i < manager->getUnitCount(); ++i) {
            const TLBaseUnit* unit = manager->getUnit(i);
            if (unit->flags & (UF_SUB_UNIT | UF_DEAD)) continue;
            if (player != -1 && unit->getPlayerId() != player) continue;
            if (type != -1 && unit->getUnitType() != type) continue;
            const Vector3 s = scene->worldToScreen(unit->getPosition());
            if (s.x < x0 || s.x > x1 || s.y < y0 || s.y > y1) continue;
            TLBaseSquad* squad = unit->getSquad();
            if (!squad) continue;
            // Adding can be done at once, but replacing needs the full set first, to tell which
            // squads have left the rectangle. One unit inside is enough for its whole squad.
            if (!replace) {
                addSquad(squad);
            } else if (seen.insert(squad).second) {
                collected.push_back(squad);
            }
        }
    }
    if (!replace) return;
    if (collected.empty()) {
        clearSelection();
        return;
    }
    // Only the differences are applied: with A and B selected and B and C in the rectangle, A is
    // removed, C is added and B is not touched. The copy is needed because removeSquad() changes
    // the list during the loop.
    const std::vector<TLBaseSquad*> was = selected;
    for (TLBaseSquad* squad : was)
        if (!seen.count(squad)) removeSquad(squad);
    for (TLBaseSquad* squad : collected)
        if (!isSelected(squad)) addSquad(squad);
}

void CTLSelect::selectOnScreen(bool replace, int type)
{
    const LevelShell& shell = LevelShell::current();
    selectInRect(Vector3(0, 0, 0), Vector3(float(shell.screenWidth()), float(shell.screenHeight()), 0), replace, type);
}

void CTLSelect::selectSameType(int type, bool onScreen, bool clearFirst)
{
    std::vector<int> types;
    if (type != -1) {
        types.push_back(type);
    } else {
        // The types must be read before the selection is cleared below. Two squads of one type
        // give it twice, which costs a second pass but adds no squad twice.
        for (const TLBaseSquad* squad : selected) types.push_back(squad->getUnitType());
    }
    if (clearFirst) clearSelection();
    if (onScreen) {
        // The calls run in adding mode, since replacing would leave just the squads of the last
        // type.
        for (int t : types) selectInRect(Vector3(0, 0, 0),
                                         Vector3(float(LevelShell::current().screenWidth()),
                                                 float(LevelShell::current().screenHeight()), 0),
                                         false, t);
        return;
    }
    std::vector<TLBaseSquad*> gathered, squads;
    for (int t : types) {
        FILTER_UNITS_SQUADS filter;
        // This search covers the whole level and stays with the owner's squads even in the debug
        // view, unlike the one by screen.
        filter.setPlayer(getOwnerId(), false);
        filter.noFlags = UF_DEAD;
        filter.unitType = t;
        querySquads(filter, squads);
        gathered.insert(gathered.end(), squads.begin(), squads.end());
    }
    for (TLBaseSquad* squad : gathered) addSquad(squad);
}

void CTLSelect::selectByDoubleClick(bool onScreen, bool clearFirst)
{
    const TLLevelOrders* orders = TLLevelOrders::getInstance();
    // The squad under the click is selected first so that the next call can take its type from the
    // selection. Without clearing, the types of the squads selected before are widened as well.
    selectAtPoint(orders ? orders->getPickedPoint() : Vector3(0, 0, 0), clearFirst);
    selectSameType(-1, onScreen, clearFirst);
}

// ---- control groups ----

namespace {

void groupSquads(int owner, int group, std::vector<TLBaseSquad*>& out)
{
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(owner, false);
    filter.selectionGroup = group;
    querySquads(filter, out);
}

}  // namespace

bool CTLSelect::assignGroup(int group, bool clearFirst)
{
    // Without clearing, the selection joins the squads already in the group. A squad holds a
    // single group number, so joining one group takes it out of its former one.
    if (clearFirst) clearGroup(group);
    for (TLBaseSquad* squad : selected)
        if (!squad->hasFlag(UF_DEAD)) squad->setSelectionGroup(group);
    return true;
}

void CTLSelect::clearGroup(int group)
{
    std::vector<TLBaseSquad*> squads;
    groupSquads(getOwnerId(), group, squads);
    // The squads were gathered beforehand, so changing their group does not disturb the loop.
    for (TLBaseSquad* squad : squads) squad->setSelectionGroup(-1);
}

bool CTLSelect::selectGroup(int group, bool clearFirst)
{
    if (clearFirst) clearSelection();
    std::vector<TLBaseSquad*> squads;
    groupSquads(getOwnerId(), group, squads);
    for (TLBaseSquad* squad : squads) addSquad(squad);
    return true;
}

bool CTLSelect::deselectGroup(int group)
{
    std::vector<TLBaseSquad*> squads;
    groupSquads(getOwnerId(), group, squads);
    // removeSquad() edits the selection, not this local list, so the loop can go on while squads
    // leave.
    for (TLBaseSquad* squad : squads)
        if (isSelected(squad)) removeSquad(squad);
    return true;
}

int CTLSelect::countGroup(int group) const
{
    std::vector<TLBaseSquad*> squads;
    groupSquads(getOwnerId(), group, squads);
    return int(squads.size());
}

bool CTLSelect::isGroupSelected(int group) const
{
    std::vector<TLBaseSquad*> squads;
    groupSquads(getOwnerId(), group, squads);
    // A group without squads gives true; callers that need one with members should look at
    // countGroup() too.
    for (const TLBaseSquad* squad : squads)
        if (!squad->hasFlag(UF_SELECTED)) return false;
    return true;
}

bool CTLSelect::focusGroup(int group)
{
    std::vector<TLBaseSquad*> squads;
    groupSquads(getOwnerId(), group, squads);
    // The camera goes to the first squad in the manager's order, not to the middle of the group.
    // An empty group leaves it where it is, and the result is true either way.
    if (!squads.empty()) lookAt(squads.front()->calcCenter(true));
    return true;
}

// ---- camera ----

void CTLSelect::lookAt(const Vector3& point)
{
    const CTacticLevel* level = CTacticLevel::getInstance();
    CSceneManager* scene = levelScene();
    TLCamera* camera = level ? level->getCamera() : nullptr;
    if (!scene || !camera) return;
    Vector3 at = point;
    const CLandscape* landscape = level->getLandscape();
    const float ground = landscape ? landscape->GetHeight(at) : 0.0f;
    if (at.y - ground > 5.0f) {
        // Down the line of sight until the point reaches the ground's height.
        const Vector3 view = camera->getDirection();
        // With the point at height 25, the ground at 5 and a view that falls 0.5 per step, the
        // factor is (5 − 25) / −0.5 = 40, which lowers the point by 20 to the ground. A level or
        // rising view never gets there, hence the test.
        if (view.y < 0.0f) at = at + view * ((ground - at.y) / view.y);
    }
    // The height is dropped last, as the shift above needs it.
    at.y = 0.0f;
    camera->centreOn(at);
}

bool CTLSelect::focusSelectedUnit(TLBaseUnit* unit, int step)
{
    if (unit && step == 0) {
        lookAt(unit->getPosition());
        // A number is kept instead of a pointer, so a unit deleted later simply is not found on
        // the next step.
        focusUnit = unit->getUnikalNumber();
        return true;
    }
    TLUnitManager* manager = TLUnitManager::getInstance();
    PtrArray units;
    if (manager) {
        FILTER_UNITS_SQUADS filter;
        filter.setPlayer(getOwnerId(), false);
        filter.allFlags = UF_SELECTED;
        manager->getUnits(filter, &units);
    }
    if (units.getCount() == 0) {
        // 0 means that no unit is remembered, so the next step starts with the first one.
        focusUnit = 0;
        return false;
    }
    // The first unit is taken when none is remembered or the step is neither 1 (next) nor 2
    // (previous).
    int index = 0;
    int current = -1;
    for (int i = 0; i < units.getCount(); ++i)
        if (units.get<TLBaseUnit>(i)->getUnikalNumber() == focusUnit) current = i;
    // A remembered unit that has left the selection counts as standing before the first.
    if (focusUnit != 0 && step == 1) index = current < 0 ? 0 : (current + 1) % units.getCount();
    // Both directions wrap round: among three units the next after index 2 is (2 + 1) % 3 = 0, and
    // the one before index 0 is 2.
    if (focusUnit != 0 && step == 2) index = current <= 0 ? units.getCount() - 1 : current - 1;
    TLBaseUnit* chosen = units.get<TLBaseUnit>(index);
    focusUnit = chosen->getUnikalNumber();
    lookAt(chosen->getPosition());
    return true;
}

// Moves the highlight from the former squad to the new one. A squad already selected gets no
// highlight, and null, for nothing under the pointer, ends the hovering.
void CTLSelect::setHoveredSquad(TLBaseSquad* squad)
{
    if (squad) {
        if (squad != hoveredSquad && hoveredSquad) hoveredSquad->setFlag(UF_HIGHLIGHTED, false);
        if (squad->hasFlag(UF_SELECTED)) return;
        hoveredSquad = squad;
        squad->setFlag(UF_HIGHLIGHTED, true);
        return;
    }
    if (hoveredSquad && !hoveredSquad->hasFlag(UF_SELECTED)) hoveredSquad->setFlag(UF_HIGHLIGHTED, false);
    hoveredSquad = nullptr;
}
