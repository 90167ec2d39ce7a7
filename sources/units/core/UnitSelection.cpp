/*
 * Keeps a unit's ground triangle and target flag in step with selection, highlighting and orders.
 * The setters store what should be shown, and update, run from them and usable on its own, moves
 * the triangle to the unit, picks up a changed target squad and decides whether the flag shows.
 * The flag appears only for the local player's own squad leaders and only while tl_showPath is on.
 * Both render objects belong to the scene, so create and destroy must run while that scene exists.
 */
#include "units/core/UnitSelection.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "map/TacticHost.h"
#include "physics/game/PhysicManager.h"
#include "render/objects/BillBoardRenderObject.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "engine/factory/EnumTables.h"
#include "units/core/UnitCVars.h"
#include "units/core/UnitEnv.h"
#include "units/squads/TLBaseSquad.h"

namespace {
constexpr int kMarkerList = 9;
}

TLBaseUnit::UnitSelection::UnitSelection(TLBaseUnit& unit) : m_unit(unit) {}

TLBaseUnit::UnitSelection::~UnitSelection() { destroy(); }

void TLBaseUnit::UnitSelection::create(CSceneManager* scene)
{
    // A second call would otherwise leave the earlier pair in its scene with nothing pointing to
    // it. With a null scene the marker ends up cleared.
    destroy();
    m_scene = scene;
    if (!scene) return;
    // The points are read in pairs, one pair per side, so six points give three sides and each
    // corner appears twice. The tip points along negative z.
    const std::vector<Vector3> triangle = {{0.0f, 0.0f, -9.7425f}, {-7.5f, 0.0f, 6.495f}, {-7.5f, 0.0f, 6.495f},
                                           {7.5f, 0.0f, 6.495f},   {7.5f, 0.0f, 6.495f},  {0.0f, 0.0f, -9.7425f}};
    m_triangle = new CPolyLineRenderObject(scene, &triangle);
    m_triangle->setOutlineColour(kDefaultColour);
    m_triangle->setVisible(false);
    m_triangleShown = false;
    scene->addRenderObject(kMarkerList, m_triangle);
    m_flag = new CSpriteBillBoardRenderObject(scene, "icon_flagBlue.tga", 12, 32);
    m_flag->setVisible(false);
    scene->addRenderObject(kMarkerList, m_flag);
}

void TLBaseUnit::UnitSelection::destroy()
{
    if (m_scene) {
        if (m_triangle) m_scene->removeRenderObject(m_triangle, true);
        if (m_flag) m_scene->removeRenderObject(m_flag, true);
    }
    // Clearing the pointers and the scene makes a further destroy, such as the destructor's after
    // an explicit one, do nothing.
    m_triangle = nullptr;
    m_triangleShown = false;
    m_flag = nullptr;
    m_scene = nullptr;
}

bool TLBaseUnit::UnitSelection::isMine() const
{
    // Without an installed tactical host no unit counts as the local player's, so the enemy
    // colours are used and update leaves the flag alone.
    return TacticHost::get() && m_unit.getPlayerId() == unitenv::myPlayerId();
}

bool TLBaseUnit::UnitSelection::isLeader() const
{
    TLBaseSquad* squad = m_unit.getSquad();
    return squad && squad->getLeader(false) == &m_unit;
}

bool TLBaseUnit::UnitSelection::isSelectedLeader() const
{
    return isMine() && m_unit.hasFlag(UF_SELECTED) && isLeader();
}

bool TLBaseUnit::UnitSelection::isFlagVisible() const { return m_flag && m_flag->isVisible(); }
bool TLBaseUnit::UnitSelection::isTriangleVisible() const { return m_triangle && m_triangle->isVisible(); }

void TLBaseUnit::UnitSelection::showFlag(bool on)
{
    if (m_flag) m_flag->setVisible(on);
}

void TLBaseUnit::UnitSelection::setColour(unsigned argb)
{
    if (m_triangle) m_triangle->setOutlineColour(argb);
}

float TLBaseUnit::UnitSelection::groundBelow(const Vector3& point, float above)
{
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics) return point.y;
    bool found = false;
    // The search starts above the point, so a point lying somewhat under the surface still finds
    // it: y 10 with above 200 starts at 210. When nothing is hit, the point keeps its own height.
    const float h = physics->getHeightBelow(Vector3(point.x, point.y + above, point.z), Physics::kGroundMask, nullptr, &found);
    return found ? h : point.y;
}

void TLBaseUnit::UnitSelection::setSelected(bool on)
{
    if (TLBaseSquad* squad = m_unit.getSquad(); squad && squad->hasFlag(UF_HIGHLIGHTED))
        squad->setFlag(UF_HIGHLIGHTED, false);
    if (unitenv::player(m_unit.getPlayerId()))
        setColour(unitcvars::colourOf(isMine() ? unitcvars::d_UnitMySelectColor : unitcvars::d_UnitEnemySelectColor));
    if (m_triangle) m_triangle->setVisible(on);
    // Must be set before update runs, since update moves the triangle only while this is true.
    m_triangleShown = on;
    if (on)
        update();
    else if (isMine())
        showFlag(false);
}

void TLBaseUnit::UnitSelection::setHighlighted(bool on)
{
    setColour(unitcvars::colourOf(isMine() ? unitcvars::d_UnitMyHighlightColor : unitcvars::d_UnitEnemyHighlightColor));
    if (m_triangle) m_triangle->setVisible(on);
    m_triangleShown = on;
    if (isMine() && isLeader()) {
        // With no path shown, update alone decides the flag from the placed state and the unit's
        // flags.
        if (!m_pathShown && on) {
            update();
            return;
        }
        showFlag(unitcvars::tl_showPath->getBool() && on);
    }
    if (on) update();
}

void TLBaseUnit::UnitSelection::update()
{
    PROFILE_SCOPE("TLBaseUnit::UnitSelection::update");
    // The scene is asked whether it still holds the triangle before it is moved. This lookup comes
    // last in the test, so hidden triangles never cost one.
    if (m_triangleShown && m_triangle && m_scene && m_scene->holdsRenderObject(m_triangle)) {
        m_triangle->setPosition(m_unit.getPosition());
        m_triangle->setOrientation(m_unit.getRotation());
    }
    TLBaseSquad* squad = m_unit.getSquad();
    TLBaseSquad* target = squad ? squad->getTargetSquad() : nullptr;
    // A soldier squad in a house is stored as null, so it differs from the squad's target at each
    // update and is checked again; once it leaves the house it becomes the target here.
    if (target != m_targetSquad) setTargetSquad(target);
    if (!isMine()) return;
    const bool showPath = unitcvars::tl_showPath->getBool();
    // The selected leader's flag also needs the unit to be visible; any other case needs the unit
    // to be a highlighted leader.
    if (isSelectedLeader() && m_flagPlaced)
        showFlag(showPath && m_unit.hasFlag(UF_VISIBLE));
    else
        showFlag(showPath && m_flagPlaced && m_unit.hasFlag(UF_HIGHLIGHTED) && isLeader());
}

void TLBaseUnit::UnitSelection::setTargetSquad(TLBaseSquad* squad)
{
    if (squad) {
        const TLBaseUnit* first = squad->getUnit(0);
        if (first && first->getUnitType() == UnitType::soldier && squad->hasFlag(UF_SQUAD_IN_HOUSE)) squad = nullptr;
    }
    m_targetSquad = squad;
    if (squad) {
        // Only the leader's marker carries the squad's flag. Attacking a squad replaces a flag at
        // a point, so the flag is hidden and no longer counts as placed.
        if (isLeader()) {
            m_pathShown = true;
            showFlag(false);
            m_flagPlaced = false;
        }
    } else {
        m_pathShown = false;
        if (m_flagPlaced) showFlag(false);
        m_flagPlaced = false;
    }
}

void TLBaseUnit::UnitSelection::placeFlag(const Vector3& point)
{
    const Vector3 at(point.x, groundBelow(point, 200.0f), point.z);
    if (m_flag) m_flag->setPosition(at);
    m_flagPlaced = true;
    if (isSelectedLeader()) showFlag(unitcvars::tl_showPath->getBool() && m_unit.hasFlag(UF_VISIBLE));
}

void TLBaseUnit::UnitSelection::hideFlag()
{
    // While a target squad is set the path still counts as shown; only a path without one ends
    // here.
    if (m_pathShown && !m_targetSquad) m_pathShown = false;
    if (m_flagPlaced) showFlag(false);
    m_flagPlaced = false;
}

void TLBaseUnit::UnitSelection::setPath(const std::vector<Vector3>& points)
{
    m_pathShown = !points.empty();
    if (points.empty()) return;
    const Vector3 last = points.back();
    // A path ending at (100, 5, 40) puts the flag at x 112, z 40. The ground is looked up there,
    // from y 105, and not at the path's end, so the flag also stands right on a slope.
    const Vector3 place(last.x + 12.0f, last.y, last.z);
    if (m_flag) m_flag->setPosition(Vector3(place.x, groundBelow(place, 100.0f), place.z));
    if (isSelectedLeader()) showFlag(unitcvars::tl_showPath->getBool() && m_unit.hasFlag(UF_VISIBLE));
}
