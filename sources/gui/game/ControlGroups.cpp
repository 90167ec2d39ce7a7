/*
 * Groups check boxes or buttons by registering as action listener on each member and filing it
 * under its element name. A member's action reaches actionPerformed, which adjusts the members'
 * looks where the group calls for it and then passes the event to the group's own listeners
 * through fireActionEvent. Members are held as plain pointers, so both directions of lifetime are
 * covered: a dying member is dropped in targetDestroyed, and a dying group unregisters itself
 * through removeAll.
 */
#include "gui/game/ControlGroups.h"

#include "gui/GuiManager.h"
#include "gui/widgets/ButtonGuiElement.h"
#include "gui/widgets/CheckBoxGuiElement.h"

using gui_elements::ButtonGuiElement;
using gui_elements::CCheckBoxGuiElement;
using gui_elements::GuiElement;

namespace {

// Null for a missing registry is harmless to the callers: the dynamic_cast in the add methods
// turns null into null, and they return.
GuiElement* findGroupMember(const std::string& name)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    return registry ? registry->getElement(name) : nullptr;
}

// Drops the member whose element reports its destruction; members are compared as targets.
template <class Map>
void dropDestroyedMember(Map& members, gui_elements::EventTarget* target)
{
    // Compares the target pointer stored at filing time, so the element being destroyed need not
    // be cast or asked for its name.
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (it->second.target == target) {
            members.erase(it);
            return;
        }
    }
}

}  // namespace

namespace gui_elements {

void ControlGroupBase::fireActionEvent(ActionEvent* event)
{
    if (!event || event->id != GE_ACTION_PERFORMED) return;
    // A null head stays null through the cast, and the event then goes nowhere.
    if (auto* chain = dynamic_cast<ActionListener*>(m_actionListeners.head())) chain->actionPerformed(event);
}

void ControlGroupBase::processEvent(GuiEvent& event)
{
    // The id is tested before asAction, so other kinds of event are never treated as actions.
    if (event.id == GE_ACTION_PERFORMED) fireActionEvent(event.asAction());
}

}  // namespace gui_elements

// --- check boxes

CheckBoxContainer::CheckBoxContainer(bool exclusive) : m_exclusive(exclusive) {}

CheckBoxContainer::~CheckBoxContainer() { removeAll(); }

void CheckBoxContainer::addCheckBox(GuiElement* element)
{
    auto* box = dynamic_cast<CCheckBoxGuiElement*>(element);
    if (!box) return;
    auto it = m_boxes.find(box->getName());
    // A different box filed under this name must be released before its entry is overwritten;
    // removeAll could no longer reach it, and it would go on notifying the group.
    if (it != m_boxes.end() && it->second.element != box) it->second.element->ActionTarget::removeListener(this);
    box->ActionTarget::addListener(this);
    box->setState(false, false, nullptr);
    m_boxes[box->getName()] = {box, box};
}

void CheckBoxContainer::addCheckBox(const std::string& name) { addCheckBox(findGroupMember(name)); }

void CheckBoxContainer::check(const std::string& name)
{
    auto it = m_boxes.find(name);
    if (it == m_boxes.end()) return;
    // Clearing comes after the name check, so an unknown name leaves the current choice intact,
    // and before the new box is set, or that box would be cleared too.
    if (m_exclusive) setAllChecked(false);
    it->second.element->setState(true, false, nullptr);
    m_lastChecked = name;
}

void CheckBoxContainer::setAllChecked(bool checked)
{
    for (auto& [name, box] : m_boxes) box.element->setState(checked, false, nullptr);
}

std::vector<std::string> CheckBoxContainer::getCheckedNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, box] : m_boxes)
        if (box.element->getState()) names.push_back(name);
    return names;
}

std::string CheckBoxContainer::getCheckedNamesText() const
{
    std::string text;
    for (const std::string& name : getCheckedNames()) {
        // The blank goes before each name but the first: "a" and "c" give "a c".
        if (!text.empty()) text += ' ';
        text += name;
    }
    return text;
}

// Relies on targetDestroyed having dropped dead members, since each remaining element is
// dereferenced.
void CheckBoxContainer::removeAll()
{
    for (auto& [name, box] : m_boxes) box.element->ActionTarget::removeListener(this);
    m_boxes.clear();
}

void CheckBoxContainer::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    if (m_exclusive) {
        // Clearing all and setting the sender again means that clicking an already checked box
        // leaves it checked. The sender is found by the event's command, which must equal its
        // filed name. A non-exclusive group leaves the states alone.
        setAllChecked(false);
        auto it = m_boxes.find(event->command);
        if (it != m_boxes.end()) it->second.element->setState(true, false, nullptr);
    }
    // Passed on last, so listeners asking for the checked names see the updated state.
    fireActionEvent(event);
}

void CheckBoxContainer::targetDestroyed(gui_elements::EventTarget* target) { dropDestroyedMember(m_boxes, target); }

// --- radio buttons

RadioBtnContainer::~RadioBtnContainer() { removeAll(); }

void RadioBtnContainer::addButton(GuiElement* element)
{
    auto* button = dynamic_cast<ButtonGuiElement*>(element);
    if (!button) return;
    auto it = m_buttons.find(button->getName());
    if (it != m_buttons.end() && it->second.element != button) it->second.element->ActionTarget::removeListener(this);
    button->ActionTarget::addListener(this);
    // From here on the pressed look comes from select; a button changing its own look could
    // contradict the group.
    button->setAutoChange(false);
    m_buttons[button->getName()] = {button, button};
}

void RadioBtnContainer::addButton(const std::string& name) { addButton(findGroupMember(name)); }

// The name is looked up before any button is released, so an unknown name keeps both the pressed
// button and m_selected.
void RadioBtnContainer::select(const std::string& name)
{
    auto it = m_buttons.find(name);
    if (it == m_buttons.end()) return;
    for (auto& [key, button] : m_buttons) button.element->setPressed(false);
    it->second.element->setPressed(true);
    m_selected = name;
}

void RadioBtnContainer::selectElement(GuiElement* element)
{
    if (element) select(element->getName());
}

void RadioBtnContainer::removeAll()
{
    for (auto& [name, button] : m_buttons) button.element->ActionTarget::removeListener(this);
    m_buttons.clear();
}

void RadioBtnContainer::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    // Selecting first lets listeners read the new name from getSelectedName while they handle the
    // event.
    select(event->command);
    fireActionEvent(event);
}

void RadioBtnContainer::targetDestroyed(gui_elements::EventTarget* target) { dropDestroyedMember(m_buttons, target); }
