/** @file ToolPanels.cpp The tool panels' overlays. */
#include "editor/panels/ToolPanels.h"

#include "editor/level/CEditor.h"

namespace {
// Ties each tool panel to its overlay by passing a name and a flag to the EditorPanel base, and
// lets other code reach the deployment-area panel without holding a reference to it. That panel
// publishes itself through this pointer while it exists, so map presses and releases can be handed
// to it. The two points are stored separately, each call replacing the last point of its kind.
EditorArrangeListener* g_arrange = nullptr;
}

// The flag passed to the base is true for the map file, new map and settings panels, which the
// header calls modal, and false for the tool panels that stay open beside the map.
CSaveLoadMapListener::CSaveLoadMapListener(CEditor& owner, const std::string& ext, bool save)
    : EditorPanel(owner, "EditorSL", true), extension(ext), saveMode(save)
{
}
void CSaveLoadMapListener::actionPerformed(ActionEvent*) {}

CCreateNewMapListener::CCreateNewMapListener(CEditor& owner, bool set) : EditorPanel(owner, "EditorNewMap", true), changeSet(set) {}
void CCreateNewMapListener::actionPerformed(ActionEvent*) {}

CLandTexturesListener::CLandTexturesListener(CEditor& owner) : EditorPanel(owner, "EditorLand", false) {}
void CLandTexturesListener::actionPerformed(ActionEvent*) {}
void CLandTexturesListener::selectBrushItem(int, bool) {}
float CLandTexturesListener::readMaxIntensity() const { return 1.0f; }
float CLandTexturesListener::readIntensityStep() const { return 0.1f; }
void CLandTexturesListener::writeMaxIntensity(float) {}
void CLandTexturesListener::writeIntensityStep(float) {}

CSplineObjectsListener::CSplineObjectsListener(CEditor& owner) : EditorPanel(owner, "EditorSpline", false) {}
void CSplineObjectsListener::actionPerformed(ActionEvent*) {}

CEditorHeightsListener::CEditorHeightsListener(CEditor& owner) : EditorPanel(owner, "EditorHeights", false) {}
CEditorHeightsListener::~CEditorHeightsListener() = default;
void CEditorHeightsListener::actionPerformed(ActionEvent*) {}
void CEditorHeightsListener::scrollToHeight(int) {}
float CEditorHeightsListener::readLoadMin() const { return 0.0f; }
float CEditorHeightsListener::readLoadMax() const { return 500.0f; }

CEditorHousesListener::CEditorHousesListener(CEditor& owner) : EditorPanel(owner, "EditorHouses", false) {}
void CEditorHousesListener::actionPerformed(ActionEvent*) {}

CEditorUnitsListener::CEditorUnitsListener(CEditor& owner) : EditorPanel(owner, "EditorUnits", false) {}
void CEditorUnitsListener::actionPerformed(ActionEvent*) {}
std::string CEditorUnitsListener::getSelectedUnitName() const { return std::string(); }

CEditorObjectsListener::CEditorObjectsListener(CEditor& owner) : EditorPanel(owner, "EditorObjects", false) {}
void CEditorObjectsListener::actionPerformed(ActionEvent*) {}

CEditorSettingsListener::CEditorSettingsListener(CEditor& owner) : EditorPanel(owner, "EditorSettings", true) {}
void CEditorSettingsListener::actionPerformed(ActionEvent*) {}

CEditorWaterListener::CEditorWaterListener(CEditor& owner) : EditorPanel(owner, "EditorWater", false) {}
void CEditorWaterListener::actionPerformed(ActionEvent*) {}

// The pointer has room for one panel: constructing another replaces it, and destroying either one
// clears it. Keep at most one alive at a time.
EditorArrangeListener::EditorArrangeListener(CEditor& owner) : EditorPanel(owner, "EditorArrangeZones", false) { g_arrange = this; }
EditorArrangeListener::~EditorArrangeListener() { g_arrange = nullptr; }
void EditorArrangeListener::actionPerformed(ActionEvent*) {}
void EditorArrangeListener::press(const Vector3& point) { pressPoint = point; }
void EditorArrangeListener::release(const Vector3& point) { releasePoint = point; }
// Null before the panel is constructed and after it is destroyed, so test the result before
// passing on a press or release.
EditorArrangeListener* EditorArrangeListener::instance() { return g_arrange; }
