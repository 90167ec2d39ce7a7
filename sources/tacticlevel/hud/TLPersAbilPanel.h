/** @file TLPersAbilPanel.h The skills of the general who leads the local side, as buttons of the battle HUD. */
#pragma once

#include <map>
#include <string>

#include "core/attr/Attr.h"
#include "gui/EventListeners.h"
#include "gui/game/GamePanel.h"

namespace gui_elements {
class ButtonGuiElement;
class HyperTextGuiElement;
}  // namespace gui_elements

/**
 * The skills of one general as a campaign keeps them: which he has, which he may use now, which
 * may be used in a battle (the campaign's script may forbid one), and the use of one in battle.
 */
class PersonAbilitiesFace {
public:
    virtual ~PersonAbilitiesFace() = default;
    virtual bool hasSkill(const std::string& skill) const = 0;
    virtual bool isSkillEnabled(const std::string& skill) const = 0;
    virtual bool isSkillUsableInBattle(const std::string& skill) const = 0;
    /// The skill is chosen for the battle (its script hook runs).
    virtual void selectSkillInBattle(const std::string& skill) = 0;
};

/**
 * A column of buttons on "tl_abilities_panel" (overlay "TL_AbilitiesOvl"), one per skill of the
 * skill table flagged "IsTLExist", named "tl_btn_" + skill and made from "tl_abil_btn_templ", with
 * the picture "sl_person_skills_icons_" + its "Icon". A button is enabled while its skill is
 * usable in battle (the general has it, may use it now, and the battle allows it); a click uses
 * the skill. The tool tip of a button is the skill's description "IDS_TL_DESC_" + skill in the
 * hint panel "sl_hyper_text_hint_panel", with the skill's "Params" in its named places and its
 * reload time ("Time" in sevenths) in "reload_time". Missing elements are skipped.
 *
 * Owns: the buttons (destroyed with the panel). Not owned: the abilities, the skill table.
 */
class TLPersAbilPanel : public CSLBasePanel, public gui_elements::ToolTipListener {
public:
    static constexpr const char* kButtonPrefix = "tl_btn_";

    /// Builds the column from the skill table; without abilities (no battle of a campaign) there are no buttons.
    TLPersAbilPanel(const AttrHolder& skills, PersonAbilitiesFace* abilities);
    ~TLPersAbilPanel() override;

    void build();
    void clearButtons();
    /// Each button enabled exactly when its skill is usable in battle (every frame and after each click).
    void refresh();
    void onShow() override { refresh(); }
    /// With at least one button: the overlay and the panel shown.
    void showPanel();
    void hidePanel();
    void actionPerformed(ActionEvent* event) override;
    gui_elements::GuiElement* getToolTipElement(gui_elements::GuiElement* owner) override;
    void onToolTipHidden(gui_elements::GuiElement*, gui_elements::GuiElement*) override {}
    /// The skill's description, parameters and reload time written into the hyper-text.
    void describeSkill(const std::string& skill, gui_elements::HyperTextGuiElement& text) const;

    size_t buttonCount() const { return buttons.size(); }
    gui_elements::ButtonGuiElement* button(const std::string& skill) const;

private:
    bool usable(const std::string& skill) const;

    AttrHolder skills;
    PersonAbilitiesFace* abilities;
    std::map<std::string, gui_elements::ButtonGuiElement*> buttons;
};
