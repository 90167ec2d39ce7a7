/** @file FormationWatchers.cpp WatchFormation and WatchFormationMoveTo: the first two soldiers of squad 0 on the move. */
#include "debug/visualisers/Watchers.h"

#include "debug/visualisers/MovePoints.h"
#include "debug/visualisers/WatchLine.h"
#include "engine/factory/EnumTables.h"
#include "tacticai/units/UnitFormation.h"
#include "units/commands/AICommand.h"
#include "units/core/TLBaseUnit.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/commands/SoldierMove.h"
#include "units/manager/TLUnitManager.h"

#include <algorithm>

namespace {

using AISoldierCommands::AICMoveToEx;
using debugvis::WatchLine;
using debugvis::currentPathPoint;

/// Squad 0 when it is a soldier squad with at least one unit, else null.
TLBaseSquad* firstSoldierSquad()
{
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units || units->getSquadCount() == 0) return nullptr;
    TLBaseSquad* squad = units->getSquad(0);
    if (!squad || squad->getUnitType() != UnitType::soldier || squad->getUnitCount() == 0) return nullptr;
    return squad;
}

/// The soldier's walk at the top level of his main queue, or null.
AICMoveToEx* topLevelMove(TLBaseUnit* unit)
{
    AbstractCmdQueue* queue = unit ? unit->getMainQueue() : nullptr;
    return queue ? dynamic_cast<AICMoveToEx*>(queue->findCommand("AICMoveToEx")) : nullptr;
}

float pointDistance(const Vector3& a, const Vector3& b) { return (a - b).length(); }

std::string unitLabel(const char* prefix, const TLBaseUnit& unit) { return prefix + std::to_string(unit.getUnikalNumber()); }

}  // namespace

namespace DbxVisWatchFormationnmspc {

WatchFormation::WatchFormation() : DebugVisualizer("WatchFormation") {}

void WatchFormation::draw()
{
    TLBaseSquad* squad = firstSoldierSquad();
    if (!squad) return;
    const std::string name = getName();
    if (m_shiftsPending) {
        auto* formation = dynamic_cast<UnitFormation*>(squad->getFormation());
        const std::vector<Vector3>* slots = formation ? &formation->formation().getSlots() : nullptr;
        if (slots && !slots->empty()) {
            const size_t count = std::min(size_t(squad->getUnitCount()), slots->size());
            for (size_t i = 0; i < count; ++i) WatchLine(name).field("Unit", i).field("Shift", (*slots)[i]);
            m_shiftsPending = false;
        }
    }
    TLBaseUnit* a = squad->getUnit(0);
    TLBaseUnit* b = squad->getUnitCount() > 1 ? squad->getUnit(1) : nullptr;
    AICMoveToEx* moveA = topLevelMove(a);
    AICMoveToEx* moveB = topLevelMove(b);
    if (!m_moveTracked && a && b && moveA && moveB) {
        const Vector3 posA = a->getPosition(), posB = b->getPosition();
        const Vector3 tgtA = moveA->getTarget(), tgtB = moveB->getTarget();
        auto* soldiers = dynamic_cast<TLManSquad*>(a->getSquad());
        WatchLine(name).field("Squad target", soldiers ? soldiers->getMovePoint() : Vector3(0.0f, 0.0f, 0.0f));
        WatchLine(name).field("Unit", unitLabel("Unit0, ", *a)).field("CurPos", posA).field("TrgPos", tgtA);
        WatchLine(name).field("Unit", unitLabel("Unit1, ", *b)).field("CurPos", posB).field("TrgPos", tgtB);
        WatchLine(name).field("Unit", "Unit0").field("Own dist", pointDistance(posA, tgtA)).field("Another dist", pointDistance(posA, tgtB));
        WatchLine(name).field("Unit", "Unit1").field("Own dist", pointDistance(posB, tgtB)).field("Another dist", pointDistance(posB, tgtA));
        m_moveTracked = true;
        m_shiftsPending = true;
    } else if (m_moveTracked && !moveA) {
        m_moveTracked = false;
        WatchLine(name).text("Just stop move");
    }
}

}  // namespace DbxVisWatchFormationnmspc

namespace DbxVisWatchFormationMoveTonmspc {

WatchFormationMoveTo::WatchFormationMoveTo() : DebugVisualizer("WatchFormationMoveTo") {}

void WatchFormationMoveTo::draw()
{
    TLBaseSquad* squad = firstSoldierSquad();
    if (!squad || squad->getUnitCount() < 2) return;
    TLBaseUnit* units[2] = {squad->getUnit(0), squad->getUnit(1)};
    AICMoveToEx* moves[2] = {topLevelMove(units[0]), topLevelMove(units[1])};
    if (!units[0] || !units[1] || !moves[0] || !moves[1]) return;
    const char* labels[2] = {"Unit0, ", "Unit1, "};
    for (int i = 0; i < 2; ++i) {
        const Vector3 point = currentPathPoint(*moves[i]);
        const auto known = m_lastPoint.find(units[i]->getUnikalNumber());
        if (known != m_lastPoint.end() && known->second.x == point.x && known->second.y == point.y && known->second.z == point.z)
            continue;
        WatchLine(getName()).field("Unit", unitLabel(labels[i], *units[i])).field("CurTrg", point);
        m_lastPoint[units[i]->getUnikalNumber()] = point;
    }
}

}  // namespace DbxVisWatchFormationMoveTonmspc

namespace {
REGISTER_DEBUG_VISUALIZER(s_watchFormation, DbxVisWatchFormationnmspc::WatchFormation, "WatchFormation");
REGISTER_DEBUG_VISUALIZER(s_watchFormationMoveTo, DbxVisWatchFormationMoveTonmspc::WatchFormationMoveTo, "WatchFormationMoveTo");
}  // namespace

bool FormationWatchersRegistered() { return s_watchFormation && s_watchFormationMoveTo; }
