/** @file TLUpPanel.h The top panel of the battle: the menu button, the speed buttons, the control groups and the balance bar. */
#pragma once

#include <array>
#include <memory>

#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"
#include "gui/game/ElementRef.h"
#include "tacticlevel/hud/HudBattleFace.h"

class RadioBtnContainer;
namespace gui_elements {
class CCheckBoxGuiElement;
}

/**
 * The strip at the top of the battle (overlay "TL_Up_Panel_Overlay", container "tl_up_panel"):
 * "tl_up_menu" opens the in-game menu, "tl_up_stop", "tl_up_play" and "tl_up_ffwd" pause and set
 * the speed as a radio group, one check box per control group 0 to 9 (made from
 * "tl_group_check_template", captioned from "tl_group_check_text_template") selects, adds, removes
 * and assigns groups as the digit keys do, and "tl_up_balance_progr" shows the local player's share
 * of the fighting forces. Missing elements are skipped.
 *
 * Owns: the radio group and the group boxes and captions it made. Not owned: the battle.
 */
class TLUpPanel : public gui_elements::ActionListener, public OCC::Singleton<TLUpPanel> {
public:
    static constexpr int kGroups = 10;

    explicit TLUpPanel(HudBattleFace& battle);
    ~TLUpPanel() override;
    TLUpPanel(const TLUpPanel&) = delete;
    TLUpPanel& operator=(const TLUpPanel&) = delete;

    void actionPerformed(ActionEvent* event) override;
    /// A click on the box of group g (a double click also brings the camera to a selected group).
    void onGroupClicked(int group, bool twice);
    /// Captions, looks and ticks of the ten boxes follow the groups (once a frame).
    void refreshGroups();
    /// Presses one speed button and releases the others, firing nothing.
    void selectSpeedButton(const std::string& name);
    void setBalance(float share);
    /// The strip spans the screen's width (its buttons keep their places from its left end).
    void fitToScreen();

    gui_elements::CCheckBoxGuiElement* groupBox(int g) const { return groups[size_t(g)].box.get(); }
    gui_elements::GuiElement* groupCaption(int g) const { return groups[size_t(g)].caption.get(); }

private:
    struct Group {
        gui_elements::ElementRef<gui_elements::CCheckBoxGuiElement> box;
        gui_elements::ElementRef<> caption;
    };
    void createGroupEntry(int g, gui_elements::GuiElement* container);
    HudBattleFace& battle;
    std::array<Group, kGroups> groups;
    std::unique_ptr<RadioBtnContainer> speedButtons;
};
