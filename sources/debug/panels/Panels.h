/** @file Panels.h The debug panels: per-unit bars, the squads' move targets, the cursor's probe, the map objects' labels. */
#pragma once

#include "core/maths/Vector.h"
#include "debug/panels/DebugVisualizerPanel.h"

#include <map>
#include <string>

class CHouse;
class CTacticMapMisc;
class TLBaseSquad;
class TLBaseUnit;
class TLManUnit;

/*
 * Each panel is made by the debug manager like every visualiser, switched on with
 * dbx_enable_dbgvis (name, true), its fields with "<name>_setPanelEnabled" (field, on). A bar is
 * made for an object the first time the panel meets it and stays; the draw writes the enabled
 * fields and puts the bar at the object's screen point. Unless said, a panel draws also while
 * the game is paused (flag value 2).
 */

namespace DbxVisUnitPanelnmspc {
/// Up to thirty fields of every unit: its number, name, command, health, place, speed, squad and type values. Only
/// the bars on the screen are written; the others are hidden until their men come into view (placeOnScreen).
class UnitPanel : public debugvis::DebugVisualizerPanel<TLBaseUnit*> {
public:
    UnitPanel();
    void draw() override;
};
}  // namespace DbxVisUnitPanelnmspc

namespace DbxVisUnitDeltaAnglenmspc {
/// How far every unit last turned between two draws, and the most it ever turned (radians). Not while paused.
class UnitDeltaAngle : public debugvis::DebugVisualizerPanel<TLBaseUnit*> {
public:
    UnitDeltaAngle();
    void draw() override;
    /// The turns were of the level's units: a unit of the next one starts from nothing.
    void levelEnded() override
    {
        m_turns.clear();
        DebugVisualizerPanel::levelEnded();
    }

private:
    struct Turn {
        Vector3 forward{0.0f, 0.0f, 0.0f};
        float last = 0.0f;
        float largest = 0.0f;
    };
    std::map<TLBaseUnit*, Turn> m_turns;  ///< by identity only, never followed
};
}  // namespace DbxVisUnitDeltaAnglenmspc

namespace DbxVisManAnimationPanelnmspc {
/// The animation, frame and posture every soldier's figures play. Not while paused.
class ManAnimationPanel : public debugvis::DebugVisualizerPanel<TLManUnit*> {
public:
    ManAnimationPanel();
    void draw() override;
};
}  // namespace DbxVisManAnimationPanelnmspc

namespace DbxVisTankCurGoPosnmspc {
/// One bar at the point the first selected unit drives to, with its distance.
class TankCurGoPos : public debugvis::DebugVisualizerPanel<int> {
public:
    TankCurGoPos();
    void draw() override;
};
}  // namespace DbxVisTankCurGoPosnmspc

namespace DbxVisWatchFormationMoveToPanelnmspc {
/// A bar on the ground where each soldier squad's leader walks to; hidden while he does not walk. Not while paused.
class WatchFormationMoveToPanel : public debugvis::DebugVisualizerPanel<TLBaseSquad*> {
public:
    WatchFormationMoveToPanel();
    void draw() override;
};
}  // namespace DbxVisWatchFormationMoveToPanelnmspc

namespace DbxVisDistanceIndicatornmspc {
/// One bar by the cursor's map point: distance from the selected unit, interface under it, place, path-map cell.
class DistanceIndicator : public debugvis::DebugVisualizerPanel<int> {
public:
    DistanceIndicator();
    void draw() override;
};
}  // namespace DbxVisDistanceIndicatornmspc

namespace DbxVisHousePanelnmspc {
/// Every house: its number, type, locators, bridge lock, firing units and health.
class HousePanel : public debugvis::DebugVisualizerPanel<CHouse*> {
public:
    HousePanel();
    void draw() override;
};
}  // namespace DbxVisHousePanelnmspc

namespace DbxVisMiscPanelnmspc {
/// Every misc object: its type number and type name.
class MiscPanel : public debugvis::DebugVisualizerPanel<CTacticMapMisc*> {
public:
    MiscPanel();
    void draw() override;
};
}  // namespace DbxVisMiscPanelnmspc

namespace DbxVisKeyAreasParamsnmspc {
/// Every key area: its name, owner and the player taking it.
class KeyAreasParams : public debugvis::DebugVisualizerPanel<const void*> {
public:
    KeyAreasParams();
    void draw() override;
};
}  // namespace DbxVisKeyAreasParamsnmspc

namespace DbxVisBridgeLocatorsnmspc {
/// The two ends of every bridge, "0" and "1".
class BridgeLocators : public debugvis::DebugVisualizerPanel<std::string> {
public:
    BridgeLocators();
    void draw() override;
};
}  // namespace DbxVisBridgeLocatorsnmspc

namespace DbxVisHouseLocatorsnmspc {
/// An "l" at every entry locator of every house that is not a bridge.
class HouseLocators : public debugvis::DebugVisualizerPanel<std::string> {
public:
    HouseLocators();
    void draw() override;
};
}  // namespace DbxVisHouseLocatorsnmspc

namespace DbxVisSplinePanelnmspc {
/// Every control point of every road spline, with its spline's and its own index.
class SplinePanel : public debugvis::DebugVisualizerPanel<std::string> {
public:
    SplinePanel();
    void draw() override;
};
}  // namespace DbxVisSplinePanelnmspc

/// Whether the twelve panels registered (referenced by the installer).
bool PanelsRegistered();
bool UnitPanelsRegistered();
bool MapPanelsRegistered();
