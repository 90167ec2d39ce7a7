/** @file SLPersonSkillsPage.h The person window's skills tab with its profession rows and skill boxes, and the two choosers it opens: add a skill, add a profession. */
#pragma once

#include "StrategicLevel/gui/CSLMiddlePanelBase.h"
#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"

#include <memory>
#include <string>
#include <vector>

class SLPerson;
class SpecProgressBar;
class SLPersonGUI_AddSkills;
class SLPersonGUI_AddProfession;

namespace gui_elements {
class CCheckBoxGuiElement;
class GuiElement;
}  // namespace gui_elements

/**
 * The skills tab ("sl_middle_panel_person_skills"). One row per profession
 * ("sl_middle_panel_person_skills_profession_" + row, `ai_slPersonMaxProfessions` rows): its box
 * switches the profession on or off (the picture, not the check, shows which), its label, its
 * level bar and its button — add a skill while the profession has free slots, learn a new
 * profession on an empty row. Under them the person's skills as boxes made from
 * "sl_middle_person_skill_chbox_tmpl" at x = 182 + 52 × index, with their reload days.
 *
 * The page works on the person window's person. Owns: its skill boxes, level bars and the two choosers.
 */
class SLPersonGUI_Skills : public CSLMiddlePanelBase, public OCC::Singleton<SLPersonGUI_Skills>, public gui_elements::ToolTipListener {
public:
    explicit SLPersonGUI_Skills(gui_elements::ToolTipListener& skillHint);
    ~SLPersonGUI_Skills() override;

    void show(bool foreignView) override;
    void hide() override;
    void refresh(SLPerson* person);
    void actionPerformed(ActionEvent* event) override;
    /// The profession's hint on a row's box.
    gui_elements::GuiElement* getToolTipElement(gui_elements::GuiElement* element) override;
    void onToolTipHidden(gui_elements::GuiElement*, gui_elements::GuiElement*) override {}

    /// Any page's skill boxes from the person's skills (as many as this page has boxes).
    static void fillSkillBoxes(const std::vector<gui_elements::CCheckBoxGuiElement*>& boxes, SLPerson& person);
    /// The profession of the row a "<row>/<part>" name belongs to; empty for none.
    static std::string professionOfElement(const std::string& name);

    const std::vector<gui_elements::CCheckBoxGuiElement*>& getBoxes() const { return boxes; }
    SLPersonGUI_AddSkills& getAddSkills() const { return *addSkills; }
    SLPersonGUI_AddProfession& getAddProfession() const { return *addProfession; }
    static std::string rowName(int row) { return "sl_middle_panel_person_skills_profession_" + std::to_string(row); }

private:
    int boxCount;
    int rowCount;
    std::vector<gui_elements::CCheckBoxGuiElement*> boxes;
    std::vector<std::unique_ptr<SpecProgressBar>> bars;
    std::unique_ptr<SLPersonGUI_AddSkills> addSkills;
    std::unique_ptr<SLPersonGUI_AddProfession> addProfession;
};

/**
 * The base of the two modal choosers: a panel "<name>" of the overlay with its close button
 * "<name>_close_btn", its add button "<name>_btn" and `count` check boxes "<box prefix>0".. that
 * act as radio buttons. Box i offers the item boxName(i) (empty: nothing). A click chooses and
 * describes, the add button or a double click commits the chosen item.
 *
 * Owns nothing; the boxes belong to the registry. The person is held by id.
 */
class SLPersonGUI_Chooser : public CSLMiddlePanelBase {
public:
    SLPersonGUI_Chooser(const std::string& panelName, const std::string& boxPrefix, const char* overlay, int count);
    ~SLPersonGUI_Chooser() override;
    void hide() override;
    void actionPerformed(ActionEvent* event) override;
    int getSelected() const { return selected; }
    const std::string& getBoxName(int i) const { return boxNames[size_t(i)]; }

protected:
    /// The overlay shown, the boxes unchecked, for the person.
    void openFor(SLPerson* person);
    /// Every element used in the chooser but its close button.
    virtual void onElementUsed(const std::string&) {}
    /// The chosen box (selected, maybe −1) is described.
    virtual void describe() = 0;
    /// The add button or a double click: the chosen item is given to the person.
    virtual void commit() = 0;

    const std::string panelName;
    const char* const overlay;
    int boxCount;
    std::vector<gui_elements::CCheckBoxGuiElement*> boxes;
    int selected = -1;
    std::vector<std::string> boxNames;
    int personId = -1;

private:
    std::string closeButton() const { return panelName + "_close_btn"; }
    std::string addButton() const { return panelName + "_btn"; }
};

/**
 * The modal chooser of a skill of one profession ("sl_middle_panel_person_add_skills" in the
 * overlay "SLPersonAddSkills"): the profession's skills the person lacks, each in the box its
 * "Num" names; a key skill only once the person has `ai_slBeforeKeySkillsCount` of the profession
 * (always in the tutorial). A click chooses and describes, the add button or a double click adds.
 */
class SLPersonGUI_AddSkills : public SLPersonGUI_Chooser {
public:
    SLPersonGUI_AddSkills();
    void open(const std::string& profession, SLPerson* person);
    void Update() override;
    const std::string& getBoxSkill(int i) const { return getBoxName(i); }

private:
    void onElementUsed(const std::string& name) override;
    void describe() override;
    void commit() override;
    std::string profession;
};

/**
 * The modal chooser of a new profession ("sl_middle_panel_person_add_professions" in the overlay
 * "SLPersonAddProfessions"): box i the i-th profession of "PersonProfessions" the person lacks; a
 * click describes it in the list, the add button or a double click adds it.
 */
class SLPersonGUI_AddProfession : public SLPersonGUI_Chooser {
public:
    SLPersonGUI_AddProfession();
    void open(SLPerson* person);
    void hide() override;
    void Update() override;
    const std::string& getBoxProfession(int i) const { return getBoxName(i); }

private:
    void describe() override;
    void commit() override;
};
