/** @file SLPersonPages.h The person window's biography and army pages, and the army numbers the garrison and fortification pages share. */
#pragma once

#include "StrategicLevel/gui/CSLMiddlePanelBase.h"

#include <string>
#include <vector>

class SLArmy;
class SLPerson;
class SLSquad;

namespace gui_elements {
class CCheckBoxGuiElement;
class GuiElement;
class ToolTipListener;
}  // namespace gui_elements

/**
 * The army block's numbers (children of the block named its full name + "/num_airplanes",
 * "/num_reinforcement", "/num_art_bombardment", "/num_soldiers", "/num_exp", "/num_mood"): planes
 * of the army and in reach, land squads in reach (with the hint "IDS_HINT_" + kind + "Reinforcement"),
 * the army's artillery support, its land squads, its average experience and morale in percent
 * rounded half up. `kind` is "Person", "City" or "Fort". No army (a city that has raised none) fills the
 * block as an army without squads.
 */
void FillArmyNumbers(const SLArmy* army, const std::vector<SLSquad*>& inReach, gui_elements::GuiElement* block, const std::string& kind);

/** The biography tab ("sl_middle_panel_person_bio"): full name, years of life, nation, political type, short biography. */
class SLPersonGUI_Bio : public CSLMiddlePanelBase {
public:
    SLPersonGUI_Bio();
    void refresh(const SLPerson* person);
};

/**
 * The army tab ("sl_middle_panel_person_army"): the army's numbers, the fortification the person
 * builds, and the person's skill boxes ("sl_middle_panel_person_army_chbox_" + index, as many as
 * `ai_slPersonSkillMax` when the page is made), through which the player chooses a skill.
 * Borrows: the boxes (the overlay's) and the skill hint listener (the person window's).
 */
class SLPersonGUI_Army : public CSLMiddlePanelBase {
public:
    explicit SLPersonGUI_Army(gui_elements::ToolTipListener& skillHint);
    ~SLPersonGUI_Army() override;
    void refresh(SLPerson* person);
    void actionPerformed(ActionEvent* event) override;
    const std::vector<gui_elements::CCheckBoxGuiElement*>& getBoxes() const { return boxes; }

private:
    int boxCount;
    std::vector<gui_elements::CCheckBoxGuiElement*> boxes;
};
