/** @file SquadAndMapPanels.cpp The squads' move targets, the cursor's probe, and the labels of houses, bridges, locators, misc objects and key areas. */
#include "debug/panels/Panels.h"

#include "core/config/CVar.h"
#include "debug/visualisers/MovePoints.h"
#include "engine/command/AbstractCommand.h"
#include "engine/factory/EnumTables.h"
#include "map/bridges/Bridge.h"
#include "map/houses/BasicHouse.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "map/roads/SplineObject.h"
#include "tacticai/path/PathFindMap.h"
#include "tacticai/path/TacticPassabilityMap.h"
#include "tacticlevel/areas/ArrangeArea.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelParts.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "world/Landscape.h"

#include <cstdint>

namespace {

// Puts text bars over squads' walk targets, the cursor, houses, misc objects, key areas, bridge
// ends, entry locators and road spline points. A draw fetches its manager or level, returns when
// there is none, and then takes its objects one by one: ensurePanel, writeField for the texts,
// place. That order matters, because writeField writes to the key ensurePanel made current and
// place moves nothing without a bar. The panels share no data with one another, only the small
// helpers below. The registrations at the end leave one result per panel, which
// MapPanelsRegistered combines.
constexpr int kBridgeKind = 4;
constexpr int kFireLocator = 2;
constexpr int kEntryLocator = 1;
// Both answers of the cursor probe's ReservedPoint line use this radius, so they speak of the same
// circle. At the 0.08 metres per unit of the Distance line it is 3.2 m.
constexpr float kPlaceRadius = 40.0f;

/// The units the cursor probe measures from: the unit under direct control, else the selected ones.
std::vector<TLBaseUnit*> measuredUnits()
{
    std::vector<TLBaseUnit*> out;
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return out;
    CTacticLevel* level = CTacticLevel::getInstance();
    // An id of 0 means no unit is driven. An id the manager does not resolve falls through to the
    // selection instead of giving an empty result.
    if (level && level->getDirectControlUnit())
        if (TLBaseUnit* driven = units->getUnitById(level->getDirectControlUnit())) return {driven};
    FILTER_UNITS_SQUADS filter;
    filter.anyFlags = UF_SELECTED;
    PtrArray selected;
    units->getUnits(filter, &selected);
    // The manager's order is kept, and it matters: the probe measures from the front element only.
    for (int i = 0; i < selected.getCount(); ++i) out.push_back(selected.get<TLBaseUnit>(i));
    return out;
}

/// No unit other than the given one stands within the radius of the point (with none given, any unit counts).
bool placeIsFree(const TLBaseUnit* own, const Vector3& point, float radius)
{
    TLUnitManager* units = TLUnitManager::getInstance();
    // Without a unit manager nothing can stand there, so the place counts as free.
    if (!units) return true;
    for (int i = 0; i < units->getUnitCount(); ++i) {
        const TLBaseUnit* unit = units->getUnit(i);
        // The distance includes height, and the comparison is strict: a unit exactly at the radius
        // does not block the place. With own null, unit != own holds for every unit found.
        if (unit && unit != own && (unit->getPosition() - point).length() < radius) return false;
    }
    return true;
}

/// C-style truncation toward zero of a cell coordinate.
int cellOf(float coordinate, int width) { return width > 0 ? int(coordinate / float(width)) : 0; }

bool isBridge(const CHouse& house) { return house.getKind() == kBridgeKind; }

// The address as a decimal number, used only to build text keys and never turned back into a
// pointer.
std::string identityText(const void* object) { return std::to_string(reinterpret_cast<std::uintptr_t>(object)); }

}  // namespace

namespace DbxVisWatchFormationMoveToPanelnmspc {

WatchFormationMoveToPanel::WatchFormationMoveToPanel() : DebugVisualizerPanel("WatchFormationMoveToPanel") {}

void WatchFormationMoveToPanel::draw()
{
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return;
    const int count = units->getSquadCount();
    for (int i = 0; i < count; ++i) {
        TLBaseSquad* squad = units->getSquad(i);
        if (!squad) continue;
        // The walk ends at the first squad that is not of soldiers: the squads after it are left as they are.
        if (squad->getUnitType() != UnitType::soldier) return;
        // Must stay before getUnit(0), which asks for the first member.
        if (squad->getUnitCount() == 0) continue;
        TLBaseUnit* leader = squad->getUnit(0);
        AbstractCmdQueue* queue = leader ? leader->getMainQueue() : nullptr;
        // A missing leader, a missing queue, no such command in the tree and a command of another
        // class all end as null here, so the single test below covers them.
        auto* move = queue ? dynamic_cast<AISoldierCommands::AICMoveToEx*>(queue->findCommandInTree("AICMoveToEx")) : nullptr;
        if (!move) {
            // getPanel rather than ensurePanel: a squad that has not walked yet gets no bar just
            // to have it hidden.
            if (gui_elements::GuiContainer* bar = getPanel(squad)) bar->hide();
            continue;
        }
        Vector3 target = debugvis::currentPathPoint(*move);
        if (!ensurePanel(squad, {"TargetPos"})) continue;
        // Done before the text is written, so the line shows the ground's height and not the path
        // point's own. Without a landscape the path point's height stays.
        if (CLandscape* landscape = CLandscape::getInstance()) target.y = landscape->GetHeight(target, false, true);
        writeField("TargetPos", [&](debugvis::PanelText& o) { o << target; });
        // Undoes the hide above once the leader walks again; ensurePanel shows a bar only when it
        // makes one.
        getPanel(squad)->show();
        place(squad, target);
    }
}

}  // namespace DbxVisWatchFormationMoveToPanelnmspc

namespace DbxVisDistanceIndicatornmspc {

DistanceIndicator::DistanceIndicator() : DebugVisualizerPanel("DistanceIndicator") { setFlag(FLAG_DRAW_PAUSED, true); }

void DistanceIndicator::draw()
{
    CTacticLevel* level = CTacticLevel::getInstance();
    // The constant key 0 gives the panel its single bar. The order of this list sets the order of
    // the lines, not the order of the writes below: with every field on, Distance is at 0 pixels,
    // Position at 20 and ReservedPoint at 40. With IsGuiUnderCursor off, Position moves up to 10.
    if (!level || !ensurePanel(0, {"Distance", "IsGuiUnderCursor", "Position", "PathMapNode", "ReservedPoint"})) return;
    const Vector3 point = level->getCursorGroundPoint();
    const std::vector<TLBaseUnit*> measured = measuredUnits();
    const TLBaseUnit* first = measured.empty() ? nullptr : measured.front();
    writeField("IsGuiUnderCursor", [&](debugvis::PanelText& o) { o << "gui: " << level->isGuiUnderCursor(); });
    const float distance = first ? (point - first->getPosition()).length() : 0.0f;
    writeField("Distance", [&](debugvis::PanelText& o) {
        // A distance of 250 reads "d:250, 20 m". With no unit to measure from nothing is written,
        // which blanks the line, since the writer is emptied before each field.
        if (first) o << "d:" << distance << ", " << distance * 0.08f << " m";
    });
    // The walk over all units in placeIsFree sits inside the writer, so it costs nothing while
    // this field is switched off.
    writeField("ReservedPoint", [&](debugvis::PanelText& o) {
        TLUnitManager* units = TLUnitManager::getInstance();
        // The measured unit is left out of the free test, so it does not block the place it stands
        // on itself. Both answers print as 1 or 0.
        o << "rs.p.: " << (units && units->isPlaceReserved(point, kPlaceRadius)) << " fr.p.:" << placeIsFree(first, point, kPlaceRadius);
    });
    writeField("Position", [&](debugvis::PanelText& o) { o << "pos: " << point; });
    writeField("PathMapNode", [&](debugvis::PanelText& o) {
        // Looked up once, at the first write of this field, and kept for the run; the value itself
        // is read again at each write.
        static CVar* const width = CVar_Find("d_pathMapWidth");
        const int cell = width ? width->getInt() : 16;
        // Our path map's cells hold their cost only: no obstacle word, links or object value, which keep the defaults.
        int cost = -123;
        LevelPathPart* path = level->getParts().path.get();
        const CTacticPassabilityMap* map = path ? path->passability() : nullptr;
        // The cost stays -123 when the level has no path part, the part no map, or the map no cell
        // at the point, so that number on the screen means no cell was found.
        if (const AI::Path::PFNode* node = map ? map->getCell(point) : nullptr) cost = node->cost;
        // z is negated because the map's rows count toward negative z. With a width of 16, the
        // point x = 100, z = -50 gives 6.25 and 3.125, so "pathNode:(6, 3)". A width of zero or
        // less gives (0, 0).
        o << "pathNode:(" << cellOf(point.x, cell) << ", " << cellOf(-point.z, cell) << "), cost:" << cost << ", obstacles:"
          << " " << 0 << "," << 0 << "," << 0 << ", bridge:" << false << ", " << 0;
    });
    // Only the bar is shifted, to stand beside the cursor; the texts above describe the unshifted
    // point.
    place(0, point + Vector3(30.0f, 30.0f, 30.0f));
}

}  // namespace DbxVisDistanceIndicatornmspc

namespace DbxVisHousePanelnmspc {

HousePanel::HousePanel() : DebugVisualizerPanel("HousePanel") { setFlag(FLAG_DRAW_PAUSED, true); }

void HousePanel::draw()
{
    CHouseManager* houses = CHouseManager::getInstance();
    if (!houses) return;
    int index = 0;
    for (CHouse* house : houses->getHouses()) {
        // Taken before the null test, so the number is the house's place in the manager's list: an
        // empty entry uses one up too.
        const int id = index++;
        if (!house || !ensurePanel(house, {"ID", "Type", "LocatorsFire", "LocatorsEntry", "BridgeLocked", "CurrentFiringLocators",
                                           "Health"}))
            continue;
        const CHouseLocators* locators = house->getLocators();
        // Stays 0 without locators, so fire > 0 in the writer below also proves that locators may
        // be followed.
        const int fire = locators ? locators->count(kFireLocator) : 0;
        writeField("Type", [&](debugvis::PanelText& o) { o << house->getTypeName(); });
        writeField("LocatorsFire", [&](debugvis::PanelText& o) {
            if (fire > 0) o << "lFireAll:" << fire << ", lFireFree:" << locators->countFreeLocators(kFireLocator, nullptr);
        });
        // A house without a collision body gets a blank line, not the health it last showed.
        writeField("Health", [&](debugvis::PanelText& o) {
            if (house->getCollisionBody()) o << "H:" << house->getHealth();
        });
        writeField("ID", [&](debugvis::PanelText& o) { o << id; });
        writeField("LocatorsEntry", [&](debugvis::PanelText& o) {
            // Counted inside the writer, unlike the fire locators, so only while the field is on.
            const int entries = locators ? locators->count(kEntryLocator) : 0;
            if (entries > 0) o << "lEntryAll:" << entries;
        });
        writeField("CurrentFiringLocators", [&](debugvis::PanelText& o) {
            const CHouseUnitsInsideHelper* inside = house->getUnitsInsideHelper(true);
            // A house without the helper reads "firing: 0, units:0".
            o << "firing: " << (inside ? inside->getBusyLocators() : 0) << ", units:" << (inside ? inside->getUnits().size() : 0);
        });
        place(house, house->getPosition());
    }
}

}  // namespace DbxVisHousePanelnmspc

namespace DbxVisMiscPanelnmspc {

MiscPanel::MiscPanel() : DebugVisualizerPanel("MiscPanel") { setFlag(FLAG_DRAW_PAUSED, true); }

void MiscPanel::draw()
{
    MiscsManager* miscs = MiscsManager::getInstance();
    if (!miscs) return;
    for (CTacticMapMisc* misc : miscs->getMiscs()) {
        if (!misc || !ensurePanel(misc, {"Type", "Name"})) continue;
        writeField("Type", [&](debugvis::PanelText& o) { o << misc->getTypeId(); });
        writeField("Name", [&](debugvis::PanelText& o) {
            // An object without a type keeps its number in the line above and has a blank name.
            if (const MiscType* type = misc->getType()) o << type->name;
        });
        place(misc, misc->getPosition());
    }
}

}  // namespace DbxVisMiscPanelnmspc

namespace DbxVisKeyAreasParamsnmspc {

KeyAreasParams::KeyAreasParams() : DebugVisualizerPanel("KeyAreasParams") { setFlag(FLAG_DRAW_PAUSED, true); }

void KeyAreasParams::draw()
{
    TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
    if (!areas) return;
    for (int i = 0; i < areas->keyAreaCount(); ++i) {
        KeyAreaFace* area = areas->keyArea(i);
        // The panel's key is the area's address as a plain pointer, used for identity only; the
        // values are read through area.
        if (!area || !ensurePanel(area, {"Name", "PlayerID", "NextPlayerID"})) continue;
        writeField("Name", [&](debugvis::PanelText& o) {
            // The name belongs to TLArrangeArea and not to the key area interface, hence the cast
            // across; an area of another class has a blank name.
            if (const auto* named = dynamic_cast<const TLArrangeArea*>(area)) o << named->getName();
        });
        writeField("PlayerID", [&](debugvis::PanelText& o) { o << "plID:" << area->owner(); });
        writeField("NextPlayerID", [&](debugvis::PanelText& o) { o << "nxtPlID:" << area->capturingPlayer(); });
        place(area, area->position());
    }
}

}  // namespace DbxVisKeyAreasParamsnmspc

namespace DbxVisBridgeLocatorsnmspc {

BridgeLocators::BridgeLocators() : DebugVisualizerPanel("BridgeLocators") { setFlag(FLAG_DRAW_PAUSED, true); }

void BridgeLocators::draw()
{
    CHouseManager* houses = CHouseManager::getInstance();
    if (!houses) return;
    for (CHouse* house : houses->getHouses()) {
        // The kind is tested first, so the cast runs only for houses that claim to be bridges; one
        // that is not a TLBridge gives null and is skipped.
        auto* bridge = house && isBridge(*house) ? dynamic_cast<TLBridge*>(house) : nullptr;
        if (!bridge) continue;
        const std::string base = identityText(bridge);
        const Vector3& end1 = bridge->getEnd1();
        // The ends are found the first time they are asked for.
        if (end1.x == 0.0f && end1.y == 0.0f && end1.z == 0.0f) bridge->getNearestEnd(Vector3(0.0f, 0.0f, 0.0f));
        // Copied only after the call above, whose answer is dropped because it is made to fill in
        // the ends. Copies taken earlier would still hold zeros.
        const Vector3 ends[2] = {bridge->getEnd1(), bridge->getEnd2()};
        for (int e = 0; e < 2; ++e) {
            // One bar per end: a bridge at address 4096 has the keys "4096_0" and "4096_1".
            const std::string key = base + "_" + std::to_string(e);
            if (!ensurePanel(key, {"TerminalLocator"})) continue;
            writeField("TerminalLocator", [&](debugvis::PanelText& o) { o << e; });
            place(key, ends[e]);
        }
    }
}

}  // namespace DbxVisBridgeLocatorsnmspc

namespace DbxVisHouseLocatorsnmspc {

HouseLocators::HouseLocators() : DebugVisualizerPanel("HouseLocators") { setFlag(FLAG_DRAW_PAUSED, true); }

void HouseLocators::draw()
{
    CHouseManager* houses = CHouseManager::getInstance();
    if (!houses) return;
    for (CHouse* house : houses->getHouses()) {
        // Bridges are left out here; their ends have a panel of their own.
        const CHouseLocators* locators = house && !isBridge(*house) ? house->getLocators() : nullptr;
        const std::list<HouseLocator*>* entries = locators ? locators->getLocators(kEntryLocator) : nullptr;
        if (!entries) continue;
        for (const HouseLocator* locator : *entries) {
            const std::string key = "HouseLoc" + identityText(locator);
            // The null test comes before ensurePanel, or an empty entry would get a bar under the
            // key "HouseLoc0". Building the key first is possible because identityText does not
            // follow the pointer.
            if (!locator || !ensurePanel(key, {"HouseLocator"})) continue;
            // The text is the same at every draw, so after the first write it is only compared and
            // the line is not laid out again.
            writeField("HouseLocator", [](debugvis::PanelText& o) { o << "l"; });
            place(key, locator->position);
        }
    }
}

}  // namespace DbxVisHouseLocatorsnmspc

namespace DbxVisSplinePanelnmspc {

SplinePanel::SplinePanel() : DebugVisualizerPanel("SplinePanel") { setFlag(FLAG_DRAW_PAUSED, true); }

void SplinePanel::draw()
{
    CTacticLevel* level = CTacticLevel::getInstance();
    LevelSplinesPart* part = level ? level->getParts().splines.get() : nullptr;
    CSplineObjectManager* roads = part ? part->manager() : nullptr;
    if (!roads) return;
    unsigned s = 0;
    for (const CSplineObject* spline : roads->getSplines()) {
        // Counted before the null test, so the index shown is the spline's place in the list.
        const unsigned index = s++;
        if (!spline) continue;
        const uint16_t points = spline->getNumPoints();
        for (int p = 0; p < int(points); ++p) {
            // The underscore keeps keys apart: spline 1, point 12 is "1_12" and spline 11, point 2
            // is "11_2", where both would otherwise end in "112". The key follows the place in the
            // list, not the spline object.
            const std::string key = "SplinePoints" + std::to_string(index) + "_" + std::to_string(p);
            if (!ensurePanel(key, {"SplineIndex", "Point"})) continue;
            writeField("SplineIndex", [&](debugvis::PanelText& o) { o << "spline: " << index; });
            writeField("Point", [&](debugvis::PanelText& o) { o << "p :" << p; });
            // The curve keeps its control points relative to the road's origin.
            place(key, spline->getPoint(uint16_t(p)) + spline->getPosition());
        }
    }
}

}  // namespace DbxVisSplinePanelnmspc

namespace {
// The name in each registration repeats the one the class's constructor passes to its base, from
// which the panel's Lua globals are named. Keep the two the same when renaming a panel.
REGISTER_DEBUG_VISUALIZER(s_moveToPanel, DbxVisWatchFormationMoveToPanelnmspc::WatchFormationMoveToPanel, "WatchFormationMoveToPanel");
REGISTER_DEBUG_VISUALIZER(s_distanceIndicator, DbxVisDistanceIndicatornmspc::DistanceIndicator, "DistanceIndicator");
REGISTER_DEBUG_VISUALIZER(s_housePanel, DbxVisHousePanelnmspc::HousePanel, "HousePanel");
REGISTER_DEBUG_VISUALIZER(s_miscPanel, DbxVisMiscPanelnmspc::MiscPanel, "MiscPanel");
REGISTER_DEBUG_VISUALIZER(s_keyAreasParams, DbxVisKeyAreasParamsnmspc::KeyAreasParams, "KeyAreasParams");
REGISTER_DEBUG_VISUALIZER(s_bridgeLocators, DbxVisBridgeLocatorsnmspc::BridgeLocators, "BridgeLocators");
REGISTER_DEBUG_VISUALIZER(s_houseLocators, DbxVisHouseLocatorsnmspc::HouseLocators, "HouseLocators");
REGISTER_DEBUG_VISUALIZER(s_splinePanel, DbxVisSplinePanelnmspc::SplinePanel, "SplinePanel");
}  // namespace

// True only when all eight registrations above succeeded. A panel added to this file needs its
// result added here too, or its failure goes unnoticed.
bool MapPanelsRegistered()
{
    return s_moveToPanel && s_distanceIndicator && s_housePanel && s_miscPanel && s_keyAreasParams && s_bridgeLocators &&
           s_houseLocators && s_splinePanel;
}

// The unit panels are asked first; when they answer false, the map panels are not asked.
bool PanelsRegistered() { return UnitPanelsRegistered() && MapPanelsRegistered(); }
