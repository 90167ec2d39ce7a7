/** @file ObjectCtrlsPanel.cpp The object-control row: the gizmo's toggle buttons and the button that folds the row. */
#include "editor/tools/ObjectCtrls.h"

#include "gui/GuiElement.h"
#include "gui/GuiEvents.h"
#include "gui/widgets/CheckBoxGuiElement.h"

CEditorObjectCtrlsListener::CEditorObjectCtrlsListener(CEditor& editor, CEditorObjectCtrls& owner)
    : EditorPanel(editor, kOverlay, false), gizmo(owner)
{
    if (gui_elements::GuiElement* row = element(kRow)) fullWidth = row->getWidth();
    for (int i = 0; i < kRowButtons; ++i) {
        buttons[size_t(i)] = elementAs<gui_elements::CCheckBoxGuiElement>(CEditorObjectCtrls::kButtonNames[size_t(i + 1)]);
        if (buttons[size_t(i)]) buttons[size_t(i)]->ActionTarget::addListener(this);
    }
    closeButton = element(kClose);
    if (closeButton) closeButton->ActionTarget::addListener(this);
    // Every button starts up, and the gizmo hears so (the kinds editable, no layer shown).
    for (int i = 0; i < kRowButtons; ++i) setPressed(i, false, true);
}

CEditorObjectCtrlsListener::~CEditorObjectCtrlsListener() = default;

void CEditorObjectCtrlsListener::actionPerformed(ActionEvent* event)
{
    if (!usable(event)) return;
    if (event->command == kClose) {
        toggleRow();
        event->consumed = true;
        return;
    }
    for (int i = 0; i < kRowButtons; ++i) {
        if (event->command != CEditorObjectCtrls::kButtonNames[size_t(i + 1)]) continue;
        if (buttons[size_t(i)]) pressed[size_t(i)] = buttons[size_t(i)]->getState();
        event->consumed = true;
        gizmo.onButton(event->command, pressed[size_t(i)]);
        return;
    }
}

void CEditorObjectCtrlsListener::unpress(int index)
{
    if (index < 0 || index >= kRowButtons) return;
    pressed[size_t(index)] = false;
    if (buttons[size_t(index)]) buttons[size_t(index)]->setState(false, false, nullptr);
}

void CEditorObjectCtrlsListener::setPressed(int index, bool on, bool notify)
{
    if (index < 0 || index >= kRowButtons) return;
    pressed[size_t(index)] = on;
    if (buttons[size_t(index)]) {
        // The box tells its listeners (this row) when asked, which hands the state to the gizmo.
        buttons[size_t(index)]->setState(on, notify, nullptr);
        return;
    }
    if (notify) gizmo.onButton(CEditorObjectCtrls::kButtonNames[size_t(index + 1)], on);
}

void CEditorObjectCtrlsListener::toggleRow()
{
    // A button's own flag: the row's overlay may be hidden, which leaves the flags as they are.
    for (gui_elements::CCheckBoxGuiElement* button : buttons)
        if (button) button->setVisible(!button->hasFlag(gui_elements::GEF_VISIBLE));
    gui_elements::GuiElement* row = element(kRow);
    if (!row) return;
    const bool open = buttons[0] && buttons[0]->hasFlag(gui_elements::GEF_VISIBLE);
    row->setWidth(open || !closeButton ? fullWidth : closeButton->getWidth());
}
