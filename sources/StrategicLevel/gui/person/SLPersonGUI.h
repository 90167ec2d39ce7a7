/** @file SLPersonGUI.h The person window of the middle panel: name, portrait, the biography, army and skills tabs, the army info switch and the skill hint. */
#pragma once

#include "StrategicLevel/gui/CSLMiddlePanelBase.h"
#include "core/maths/Colour.h"
#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"
#include "gui/hypertext/HyperTextPairs.h"

#include <memory>
#include <string>

class SLArmy;
class SLArmyInfoPanel;
class SLPerson;
class SLPersonGUI_Army;
class SLPersonGUI_Bio;
class SLPersonGUI_Skills;
struct SLSkill;

namespace gui_elements {
class GuiElement;
class HyperTextGuiElement;
}  // namespace gui_elements

/// The person's army (made by the armies when they exist); null without one or without the armies.
SLArmy* GetPersonArmy(const SLPerson& person);
/// The person of that id while the persons exist; null otherwise.
SLPerson* FindPerson(int id);

/**
 * A skill's description in a hyper-text view: the record "IDS_DESC_" + skill in the given colour
 * (keepColour) or its own, the skill's "Params" as widget texts, its "Time" in weeks (one decimal)
 * as "reload_time", laid out with the flag. A skill missing from "PersonSkills" leaves the view empty.
 */
void FillSkillHint(const std::string& skill, gui_elements::HyperTextGuiElement& view, bool layoutFlag, bool keepColour, const Colour& colour);
// The skill's "Params" and a person's parameters fill the view's widgets as the shell's name and value pairs.
using gui_elements::SetHyperTextPairs;
using gui_elements::SetHyperTextPairsW;

/**
 * The middle panel's person page ("sl_middle_panel_person"). It shows one person — its name, its
 * portrait "port_" + portrait key and one of three tabs: the biography (0), the army (1, only for a
 * person with an army) and the skills (2). The tab boxes behave as radio buttons; the army info
 * button opens the army info panel beside the middle panel and the wish survives hiding and person
 * changes. The window also owns the skill hint that every skill box and picture shows.
 *
 * The person is held by id, so a person that left the game is seen as none.
 * Owns: its three pages. Borrows: the army info panel (the middle panel's).
 */
class SLPersonGUI : public CSLMiddlePanelBase, public OCC::Singleton<SLPersonGUI> {
public:
    enum Page { PageBio = 0, PageArmy = 1, PageSkills = 2 };

    /// The skill boxes' hint: the skill whose index ends the hovered box's name.
    class TTListener : public gui_elements::ToolTipListener {
    public:
        gui_elements::GuiElement* getToolTipElement(gui_elements::GuiElement* element) override;
        void onToolTipHidden(gui_elements::GuiElement*, gui_elements::GuiElement*) override {}
    };

    explicit SLPersonGUI(SLArmyInfoPanel* armyInfo);
    ~SLPersonGUI() override;

    void setPerson(SLPerson* person);
    SLPerson* getPerson() const;
    void show(bool foreignView) override;
    void hide() override;
    void Update() override;
    void selectPage(int page);
    void actionPerformed(ActionEvent* event) override;
    /// The army info panel closed by its own button: the wish ends, the button is released.
    void closeArmyInfo();

    /// Fills the shared hint panel with the skill's description, sized to it; the caller answers "sl_hyper_text_hint_panel".
    static void showSkillHint(const SLSkill& skill);
    /// By name (the hire dialog's and the captives' pictures know only the name).
    static void showSkillHint(const std::string& skill);

    int getCurrentPage() const { return currentPage; }
    bool isArmyInfoWanted() const { return armyInfoOpen; }
    TTListener& getToolTipListener() { return ttListener; }
    SLPersonGUI_Bio& getBioPage() const { return *bio; }
    SLPersonGUI_Army& getArmyPage() const { return *army; }
    SLPersonGUI_Skills& getSkillsPage() const { return *skills; }

private:
    void syncTabBoxes(const std::string& clicked);
    void showPageOnly(int page);
    bool personHasArmy() const;
    void setArmyTabUsable(bool usable);

    std::unique_ptr<SLPersonGUI_Bio> bio;
    std::unique_ptr<SLPersonGUI_Army> army;
    std::unique_ptr<SLPersonGUI_Skills> skills;
    int currentPage = PageSkills;
    int personId = -1;
    SLArmyInfoPanel* armyInfo;
    TTListener ttListener;
    bool armyInfoOpen = false;
    std::string armyTabOnMaterial;  ///< The army box's ticked look, kept while a person without an army wears the unticked one.
};
