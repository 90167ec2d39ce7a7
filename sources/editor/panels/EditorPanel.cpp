/** @file EditorPanel.cpp The tool panels' overlay, element look-up and event rules. */
#include "editor/panels/EditorPanel.h"

#include <cctype>
#include <cwchar>

#include "app/ShellOverlays.h"
#include "gui/GuiElement.h"
#include "gui/widgets/ComboBoxGuiElement.h"
#include "platform/Files.h"
#include "gui/GuiEvents.h"
#include "gui/GuiManager.h"

// Ties an overlay's visibility to a panel's lifetime and gives panels forgiving access to named
// elements. The constructor shows the overlay, the destructor hides it under the same name. The
// helpers are built on element(), which yields null without a GUI manager, so reading a missing
// element gives an empty text and writing to it does nothing.
EditorPanel::EditorPanel(CEditor& owner, std::string overlay, bool modal) : editor(owner), overlayName(std::move(overlay))
{
    show_overlay(overlayName, modal);
}

EditorPanel::~EditorPanel() { hide_overlay(overlayName); }

gui_elements::GuiElement* EditorPanel::element(const std::string& name)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    return registry ? registry->getElement(name) : nullptr;
}

bool EditorPanel::usable(const ActionEvent* event) { return event && !event->consumed; }

bool EditorPanel::belongsTo(const ActionEvent& event, const std::string& name)
{
    // An empty name would be a prefix of any command, so it is refused first.
    return !name.empty() && event.command.compare(0, name.size(), name) == 0;
}

bool EditorPanel::isPlainName(const std::string& name) { return plat::isPlainFileName(name); }

int EditorPanel::intOf(const std::wstring& text)
{
    const long value = std::wcstol(text.c_str(), nullptr, 10);
    // Held to plus or minus 2147483647, which keeps the result negatable where long is wider than
    // int.
    return value > 2147483647L ? 2147483647 : value < -2147483647L ? -2147483647 : int(value);
}

float EditorPanel::floatOf(const std::wstring& text)
{
    const float value = std::wcstof(text.c_str(), nullptr);
    // NaN is the one value unequal to itself; typed "nan" thus reads 0.
    return value == value ? value : 0.0f;
}

std::wstring EditorPanel::captionOf(const std::string& name)
{
    const gui_elements::GuiElement* e = element(name);
    return e ? e->getCaption() : std::wstring();
}

void EditorPanel::setCaption(const std::string& name, const std::wstring& text)
{
    if (gui_elements::GuiElement* e = element(name)) e->setCaption(text);
}

void EditorPanel::listen(const std::string& name, gui_elements::ActionListener* listener)
{
    if (gui_elements::GuiElement* e = element(name)) e->ActionTarget::addListener(listener);
}

void EditorPanel::fillLevels(gui_elements::CComboBoxGuiElement* combo)
{
    // A combo with items is left alone, so a second call adds no duplicates.
    if (!combo || combo->getItemCount() > 0) return;
    for (int level = 1; level <= 9; ++level) combo->addItem(std::to_wstring(level));
}
