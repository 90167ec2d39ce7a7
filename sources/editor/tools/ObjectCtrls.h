/** @file ObjectCtrls.h The editor's object-control gizmo: move and turn what is selected, and the tool choices panels leave. */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/maths/Vector.h"
#include "editor/panels/EditorPanel.h"
#include "gui/EventListeners.h"

class CEditor;
namespace gui_elements {
class CCheckBoxGuiElement;
}

/**
 * The path layers the land-texture tool edits and the path overlay shows: bits 1, 2 and 4 for
 * layers 0, 1 and 2 (the first set bit chooses the layer). One process-wide mask, shared with the
 * path overlay's display bits.
 */
namespace PathLayerMask {
uint32_t get();
void set(uint32_t mask);
/// Clears the bits when all of them are set, else sets them.
void toggle(uint32_t bits);
/// The first chosen layer (0, 1, 2), −1 when none is.
int firstLayer();
}  // namespace PathLayerMask

class CEditorObjectCtrlsListener;

/**
 * The gizmo of the editor: the state of the object-control row (which control is active on which
 * axis, the magnet, the editable kinds, the path layers) and the choices the tool panels leave
 * for the mouse handler (brush level, object kind, house type, player, texture, scatter radius).
 * A drag while a control is active moves or turns every selected misc object, tree, house and
 * unit (applyDrag).
 *
 * At most one control (move 1, rotate 8) and one axis (X 2, Y 3, Z 4; 0 free) are active; a
 * button released clears its own. Moving folds the drag onto the axis; turning takes (dx + dy) ×
 * 0.01 radians about the axis (units always about the vertical).
 *
 * Owns: its control-row panel (made at the first refresh once a map exists). Borrows the editor.
 */
class CEditorObjectCtrls {
public:
    enum Control : int32_t { CONTROL_NONE = 0, CONTROL_MOVE = 1, CONTROL_ROTATE = 8 };
    enum Axis : int32_t { AXIS_FREE = 0, AXIS_X = 2, AXIS_Y = 3, AXIS_Z = 4 };
    enum ObjectKind : int32_t { KIND_FOREST = 0, KIND_TREES = 1, KIND_MISCS = 2 };
    static constexpr int kButtonCount = 14;
    /// The row's buttons; the index is the control id (0 has no button).
    static const std::array<const char*, kButtonCount> kButtonNames;
    static constexpr float kRotateThreshold = 0.001f;
    static constexpr float kRotatePerUnit = 0.01f;

    explicit CEditorObjectCtrls(CEditor* owner);
    ~CEditorObjectCtrls();
    CEditorObjectCtrls(const CEditorObjectCtrls&) = delete;
    CEditorObjectCtrls& operator=(const CEditorObjectCtrls&) = delete;

    void setBrushLevel(int level);
    /// A row button pressed or released: the previous control (or axis) id − 1, or −1.
    int onButton(const std::string& name, bool pressed);
    void refresh(bool force);
    void changeBrushLevel(int delta);
    /// A drag of d (the cursor point minus the previous one) while a control is active.
    void applyDrag(Vector3 d);
    void requestRefresh() { refreshRequested = true; }

    int landscapeBrushIndex = 0;
    int objectKind = KIND_TREES;
    uint16_t treeScatterRadius = 10;
    bool magnet = false;
    int winter = 0;
    uint8_t playerIndex = 0;
    int unitEntryIndex = 0;
    std::string houseTypeName;
    int roadTypeIndex = 0;
    uint8_t textureIndex = 0;

    int getActiveControl() const { return activeControl; }
    int getAxis() const { return axis; }
    uint16_t getBrushLevel() const { return brushLevel; }
    bool isRefreshRequested() const { return refreshRequested; }
    CEditorObjectCtrlsListener* getPanel() const { return panel.get(); }

private:
    CEditor* owner;
    int activeControl = CONTROL_NONE;
    int axis = AXIS_FREE;
    bool refreshRequested = true;
    uint16_t brushLevel = 1;
    bool roadEditing = false;
    std::unique_ptr<CEditorObjectCtrlsListener> panel;
};

/**
 * The object-control row ("EditorButtonCrtls"): the gizmo's 13 buttons, toggles that stay down
 * while pressed, and the close button that folds the row to its own width and back. The row
 * keeps every button's state itself too, so the gizmo works the same where a button element is
 * missing (a test without the interface).
 */
class CEditorObjectCtrlsListener : public EditorPanel, public gui_elements::ActionListener {
public:
    static constexpr const char* kOverlay = "EditorButtonCrtls";
    static constexpr const char* kRow = "EditorButtonCrtls";
    static constexpr const char* kClose = "EditorButtonCrtlsClose";
    static constexpr int kRowButtons = 13;

    CEditorObjectCtrlsListener(CEditor& editor, CEditorObjectCtrls& gizmo);
    ~CEditorObjectCtrlsListener() override;

    void actionPerformed(ActionEvent* event) override;
    /// Button i of the row (0..12) looks released; nothing else hears of it.
    void unpress(int index);
    /// Button i pressed or released, and with notify the gizmo hears it as a click.
    void setPressed(int index, bool pressed, bool notify);
    bool isPressed(int index) const { return index >= 0 && index < kRowButtons && pressed[size_t(index)]; }
    /// The close button: every button shown or hidden in turn; the row as wide as fits.
    void toggleRow();
    float getFullWidth() const { return fullWidth; }

private:
    CEditorObjectCtrls& gizmo;
    std::array<gui_elements::CCheckBoxGuiElement*, kRowButtons> buttons{};
    std::array<bool, kRowButtons> pressed{};
    gui_elements::GuiElement* closeButton = nullptr;
    float fullWidth = 0.0f;
};
