/** @file ControlGroups.h Check boxes and buttons of an overlay grouped so that one listener hears the whole group. */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gui/EventListeners.h"

namespace gui_elements {
class ButtonGuiElement;
class CCheckBoxGuiElement;
class GuiElement;

/**
 * What both groups share: they listen to their members' actions and pass each action
 * event (id 1001, others are dropped) on to their own listeners.
 *
 * The members belong to the registry: a member that the registry deletes leaves its group.
 */
class ControlGroupBase : public ActionListener, public ActionTarget {
public:
    /// A member and the target its destruction is reported as (taken while the member is alive).
    template <class T>
    struct Member {
        T* element;
        EventTarget* target;
    };

    /// Passes an action event (id 1001) to the group's listeners; nothing for other events.
    void fireActionEvent(ActionEvent* event);
    void processEvent(GuiEvent& event) override;
    void forgetListener(EventListener* listener) override { m_actionListeners.remove(this, listener); }
};

}  // namespace gui_elements

/**
 * Check boxes of an overlay as one group, optionally exclusive (checking one unchecks the
 * others), that collects the names of the checked boxes. Members are filed by element name.
 */
class CheckBoxContainer : public gui_elements::ControlGroupBase {
public:
    explicit CheckBoxContainer(bool exclusive);
    ~CheckBoxContainer() override;
    CheckBoxContainer(const CheckBoxContainer&) = delete;
    CheckBoxContainer& operator=(const CheckBoxContainer&) = delete;

    /// Listens to the box, unchecks it quietly and files it (replacing a box of that name). Non-boxes are ignored.
    void addCheckBox(gui_elements::GuiElement* element);
    void addCheckBox(const std::string& name);
    /// Checks the named box quietly (unchecking the others when exclusive); nothing for a name not filed.
    void check(const std::string& name);
    void setAllChecked(bool checked);
    /// The checked boxes' names in name order, joined by single blanks.
    std::string getCheckedNamesText() const;
    std::vector<std::string> getCheckedNames() const;
    void removeAll();

    void actionPerformed(ActionEvent* event) override;
    void targetDestroyed(gui_elements::EventTarget* target) override;

    const std::string& getLastCheckedName() const { return m_lastChecked; }
    bool isExclusive() const { return m_exclusive; }
    size_t size() const { return m_boxes.size(); }

private:
    std::map<std::string, Member<gui_elements::CCheckBoxGuiElement>> m_boxes;
    std::string m_lastChecked;
    bool m_exclusive;
};

/** Buttons of an overlay as radio buttons: exactly the selected one looks pressed. */
class RadioBtnContainer : public gui_elements::ControlGroupBase {
public:
    RadioBtnContainer() = default;
    ~RadioBtnContainer() override;
    RadioBtnContainer(const RadioBtnContainer&) = delete;
    RadioBtnContainer& operator=(const RadioBtnContainer&) = delete;

    /// Listens to the button, switches its own look change off and files it. Non-buttons are ignored.
    void addButton(gui_elements::GuiElement* element);
    void addButton(const std::string& name);
    /// Releases every button and presses the named one; nothing for a name not filed.
    void select(const std::string& name);
    void selectElement(gui_elements::GuiElement* element);
    void removeAll();

    void actionPerformed(ActionEvent* event) override;
    void targetDestroyed(gui_elements::EventTarget* target) override;

    const std::string& getSelectedName() const { return m_selected; }
    size_t size() const { return m_buttons.size(); }

private:
    std::map<std::string, Member<gui_elements::ButtonGuiElement>> m_buttons;
    std::string m_selected;
};
