/** @file SLPersonSkillsPage.cpp The skills tab's rows and boxes, and the choosers of a new skill and a new profession. */
#include "StrategicLevel/gui/person/SLPersonSkillsPage.h"

#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/person/SLPersonGUI.h"
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "gui/GuiContainer.h"
#include "gui/GuiManager.h"
#include "gui/game/GameProgressBars.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"

using gui_elements::CCheckBoxGuiElement;
using gui_elements::GuiElement;

namespace {

// May yield null when the parameters lack the table, so the callers test the result before they
// read from it.
const OIP::IAttribute* personTable(const char* name) { return slparams::child(SLPersonManager::gameParams(), name); }

// All four looks get the same picture, so hovering or checking a box doesn't change its image. The
// last call applies the new materials to the state the box is in now.
void setBoxPictures(CCheckBoxGuiElement& box, const std::string& picture)
{
    box.setOnStateMaterial(picture);
    box.setOffStateMaterial(picture);
    box.setOnStateHighlightMaterial(picture);
    box.setOffStateHighlightMaterial(picture);
    box.updateStateLook();
}

// Yields null both for a missing element and for one that isn't a check box.
CCheckBoxGuiElement* checkBox(const std::string& name) { return dynamic_cast<CCheckBoxGuiElement*>(slgui::element(name)); }

// Gives one piece more than there are separators: "row_1/button" splits into "row_1" and "button",
// a name without a slash into one piece, and an empty text into one empty piece. The click
// handling tells the kinds of elements apart by this count.
std::vector<std::string> splitCommandAt(const std::string& text, char c)
{
    std::vector<std::string> out;
    size_t from = 0;
    while (true) {
        const size_t cut = text.find(c, from);
        out.push_back(text.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
        if (cut == std::string::npos) return out;
        from = cut + 1;
    }
}

// Asks the window afresh on each call, so a change of person in the window needs no notice here.
// Null when there is no window or it shows nobody.
SLPerson* shownPerson()
{
    SLPersonGUI* window = SLPersonGUI::getInstance();
    return window ? window->getPerson() : nullptr;
}

void resetShownPersonAlerts()
{
    if (SLPerson* person = shownPerson()) SLPersonPagesFace::get().resetAlerts(*person);
}

// The choosers call this after a change; without a skills page there is nothing to redraw.
void refreshSkillsTab(SLPerson* person)
{
    if (SLPersonGUI_Skills* page = SLPersonGUI_Skills::getInstance()) page->refresh(person);
}

/// The overlay shown as the modal one, or hidden again (the earlier modal overlay takes its turn back).
void showChooserOverlay(const char* name, bool shown)
{
    if (shown) ShowOverlayByName(name, true);
    else slgui::showOverlay(name, false);
}

}  // namespace

// ---- the skills tab ----

SLPersonGUI_Skills::SLPersonGUI_Skills(gui_elements::ToolTipListener& skillHint)
    : CSLMiddlePanelBase("sl_middle_panel_person_skills"),
      boxCount(slcvars::ai_slPersonSkillMax->getInt()),
      rowCount(slcvars::ai_slPersonMaxProfessions->getInt())
{
    // The choosers belong to this page and live exactly as long as it does.
    addSkills = std::make_unique<SLPersonGUI_AddSkills>();
    addProfession = std::make_unique<SLPersonGUI_AddProfession>();
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    auto* root = dynamic_cast<gui_elements::GuiContainer*>(getPageElement());
    for (int i = 0; registry && i < boxCount; ++i) {
        const std::string name = "sl_person_skills_skill_chbox_" + std::to_string(i);
        auto* b = dynamic_cast<CCheckBoxGuiElement*>(registry->createElementFromTemplate("sl_middle_person_skill_chbox_tmpl", "", name, false));
        if (!b) continue;  // no template: the page shows no skills
        // Boxes stand 52 units apart from 182 on: box 0 at 182, box 3 at 182 + 156 = 338.
        b->setLeft(182.0f + 52.0f * float(i));
        b->ActionTarget::addListener(this);
        b->setToolTipListener(&skillHint);
        if (root) root->addChild(b);
        // Unlike the army tab's list, this one takes in no nulls, which is why the destructor uses
        // its entries untested.
        boxes.push_back(b);
    }
    for (int row = 0; row < rowCount; ++row) {
        const std::string r = rowName(row);
        // One entry per row, null where the layout has no bar, so that the row number can index
        // the list directly.
        bars.push_back(slgui::element(r + "/bar") ? std::make_unique<SpecProgressBar>(r + "/bar", "sl_person_skills_prof_bar",
                                                                                       "sl_person_skills_prof_bar_" + std::to_string(row))
                                                  : nullptr);
        slgui::listenActions(r + "/button", this, true);
        slgui::listenActions(r + "/chbox", this, true);
        // The page itself answers for the hints of the profession boxes, while the skill boxes use
        // the listener passed in.
        if (GuiElement* b = slgui::element(r + "/chbox")) b->setToolTipListener(this);
    }
}

// Undoes the constructor. The choosers go first, then the page leaves the row elements, which stay
// in the overlay and must not keep a pointer to it. The skill boxes were created here, so they are
// destroyed here.
SLPersonGUI_Skills::~SLPersonGUI_Skills()
{
    addSkills.reset();
    addProfession.reset();
    for (int row = 0; row < rowCount; ++row) {
        slgui::listenActions(rowName(row) + "/button", this, false);
        slgui::listenActions(rowName(row) + "/chbox", this, false);
        if (GuiElement* b = slgui::element(rowName(row) + "/chbox")) b->setToolTipListener(nullptr);
    }
    bars.clear();
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    for (CCheckBoxGuiElement* b : boxes) {
        b->ActionTarget::removeListener(this);
        // The box leaves its container before it is destroyed, so the container isn't left holding
        // a dead child.
        if (gui_elements::GuiContainer* parent = b->getParent()) parent->removeChild(b->getName());
        if (registry) registry->destroyElement(b);
    }
    boxes.clear();
}

// Opening the tab counts as having seen what the person can learn, hence the reset of the alerts.
void SLPersonGUI_Skills::show(bool foreign)
{
    CSLMiddlePanelBase::show(foreign);
    resetShownPersonAlerts();
}

// Closes both choosers too, as they work on this tab and would otherwise stay open above a page
// that is gone.
void SLPersonGUI_Skills::hide()
{
    CSLMiddlePanelBase::hide();
    addSkills->hide();
    addProfession->hide();
}

// Serves the skills tab and the army tab, with box i standing for skill i. When the skills page
// exists its box count caps the loop, and the list's own size does so in any case. Boxes beyond
// the person's skills are hidden.
void SLPersonGUI_Skills::fillSkillBoxes(const std::vector<CCheckBoxGuiElement*>& list, SLPerson& person)
{
    const OIP::IAttribute* skills = personTable("PersonSkills");
    if (!skills) return;
    const SLPersonGUI_Skills* page = getInstance();
    const size_t count = page ? size_t(std::max(page->boxCount, 0)) : list.size();
    SLPersonAbilities& abilities = person.getAbilities();
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        CCheckBoxGuiElement* box = list[i];
        if (!box) continue;
        const SLSkill* skill = abilities.getSkillByIndex(int(i));
        if (!skill) {
            box->hide();
            continue;
        }
        box->setState(skill->selected, false, nullptr);
        setBoxPictures(*box, "sl_person_skills_icons_" + slparams::getString(slparams::child(skills, skill->name), "Icon"));
        box->show();
        // A skill can be switched when it isn't reloading, is enabled, the person isn't at sea,
        // and the abilities allow it. One failed condition locks the box but leaves it visible.
        bool toggle = skill->reloadingTime <= 0 && skill->enabled;
        if (toggle && (person.isSeaMode() || !abilities.isSkillEnabled(skill->name))) toggle = false;
        box->setToggleEnabled(toggle);
        // A reloading time of 3 shows "3" on the box; at 0 the counter is hidden.
        if (GuiElement* reload = slgui::element(box->getName() + "/reload_time")) {
            reload->setCaption(std::to_wstring(skill->reloadingTime));
            reload->setVisible(skill->reloadingTime > 0);
        }
    }
}

// Takes names of the form row/part and reads the row number after the last underscore of the first
// piece. The result is empty for a skill box (no slash), a name without a number, an unused row,
// or when no person is shown. Callers use the empty name to tell an unused row from a filled one.
std::string SLPersonGUI_Skills::professionOfElement(const std::string& name)
{
    const std::vector<std::string> parts = splitCommandAt(name, '/');
    if (parts.size() != 2) return {};
    const int row = slgui::indexAfterLastUnderscore(parts[0]);
    SLPerson* person = shownPerson();
    return person && row >= 0 ? person->getAbilities().getProfessionNameByIndex(row) : std::string();
}

// Fills the skill boxes, then deals the person's professions out to the rows in order. Rows left
// over become empty ones that offer to learn a profession. Nothing happens while the tab is
// hidden.
void SLPersonGUI_Skills::refresh(SLPerson* person)
{
    if (!person || !isShown()) return;
    fillSkillBoxes(boxes, *person);
    const OIP::IAttribute* professions = personTable("PersonProfessions");
    if (!professions) return;
    SLPersonAbilities& abilities = person->getAbilities();
    // The bars show the level as a share of this maximum: level 2 of 5 fills 40 percent.
    const int maxLevel = SLPersonAbilities::getMaxLevel();
    const int totalLevel = abilities.getTotalLevel();
    // This limit covers all the person's skills together and applies on top of the free slots of
    // each profession.
    const bool canAddSkill = int(abilities.getSkills().size()) < SLPersonAbilities::getMaxSkills();
    const std::vector<SLProfession>& list = abilities.getProfessions();
    size_t next = 0;
    for (int row = 0; row < rowCount; ++row) {
        const std::string r = rowName(row);
        if (!slgui::element(r)) {
            // A row missing from the layout still uses up its profession. Row n thus keeps showing
            // profession n, which is the index the clicks and hints look up.
            if (next < list.size()) ++next;
            continue;
        }
        GuiElement* button = slgui::element(r + "/button");
        if (button) {
            // Starts from the look of an empty row; a filled row changes the caption or hides the
            // button further down.
            button->setCaption(GetString("IDS_LearnNewProfession"));
            button->show();
        }
        CCheckBoxGuiElement* box = checkBox(r + "/chbox");
        if (next >= list.size()) {
            if (box) {
                // Clears what an earlier person may have left in the row: the tick, the picture
                // and the ability to toggle.
                box->setState(false, false, nullptr);
                setBoxPictures(*box, "sl_person_skills_icon_empty");
                box->setToggleEnabled(false);
            }
            slgui::setShown(r + "/label", false);
            // An empty row shows an empty bar, not the last level it showed.
            if (bars[size_t(row)]) bars[size_t(row)]->setValue(0.0f);
            continue;
        }
        if (box) box->setToggleEnabled(true);
        const SLProfession& p = list[next++];
        const OIP::IAttribute* node = slparams::child(professions, p.name);
        if (!node) continue;
        if (box) {
            setBoxPictures(*box, "sl_person_skills_" + slparams::getString(node, "Icon") + (p.expEnabled ? "" : "_disabled"));
            // The tick means the opposite of the flag: a checked box is a profession that gains no
            // experience. The click handler negates it back.
            box->setState(!p.expEnabled, false, nullptr);
        }
        if (GuiElement* label = slgui::element(r + "/label")) {
            label->setCaption(GetString("IDS_Profession_" + p.name));
            label->show();
        }
        // A maximum that is not positive leaves every bar empty (it would divide by zero).
        if (bars[size_t(row)]) bars[size_t(row)]->setValue(maxLevel > 0 ? float(p.level) * 100.0f / float(maxLevel) : 0.0f);
        std::wstring hint;
        // The comparison uses the total over all professions, not this row's level. Once the total
        // reaches the maximum there is no next level to aim for, so the hint leaves the experience
        // out.
        if (maxLevel <= 0 || maxLevel == totalLevel) {
            hint = GetSpecString("IDS_HINT_ProfessionLevelwoExperience", std::to_wstring(p.level), L"", L"");
        } else {
            // Shows the profession's level, its experience in whole points, and the threshold of
            // the next level, hence level + 1.
            hint = GetSpecString("IDS_HINT_ProfessionLevel", std::to_wstring(p.level), std::to_wstring(int(p.experience)),
                                 std::to_wstring(SLPersonAbilities::getLevelExperience(p.level + 1)));
            if (SLPersonPagesFace::get().isDebugMode()) hint += L" Total Exp: " + std::to_wstring(abilities.getExperience());
        }
        if (bars[size_t(row)] && bars[size_t(row)]->getElement()) bars[size_t(row)]->getElement()->setToolTip(hint);
        if (!button) continue;
        // With 3 slots and 1 skill added, 2 are free and the caption ends in "(2)". With none
        // free, or with the person's skill limit reached, the button goes.
        const int free = p.skillSlots - p.skillsAdded;
        if (free > 0 && canAddSkill) {
            button->setCaption(GetString("IDS_AddNewSkill") + L" (" + std::to_wstring(free) + L")");
            button->setToolTip(hint);
        } else {
            button->hide();
        }
    }
}

// One listener serves three kinds of elements, told apart by name: a row's check box switches a
// profession's experience, a row's button opens a chooser, and a name without a slash is a skill
// box. A foreign view changes nothing.
void SLPersonGUI_Skills::actionPerformed(ActionEvent* event)
{
    if (!event || isForeignView()) return;
    SLPersonPagesFace& face = SLPersonPagesFace::get();
    // The tutorial hears of the click first, even if no person is shown and the click then has no
    // effect.
    if (face.isTutorialMode()) face.onGuiElementUsed(event->command);
    resetShownPersonAlerts();
    SLPerson* person = shownPerson();
    if (!person) return;
    const std::string profession = professionOfElement(event->command);
    const std::vector<std::string> parts = splitCommandAt(event->command, '/');
    if (parts.size() == 2 && parts[1] != "button") {
        if (const CCheckBoxGuiElement* box = checkBox(event->command))
            if (!profession.empty()) person->getAbilities().setProfessionExpEnabled(profession, !box->getState());
    } else if (parts.size() == 2) {
        // A filled row offers skills of its profession, an empty one a new profession. A chooser
        // that is already open is left alone, since opening it again would clear the player's
        // choice.
        if (!profession.empty()) {
            if (!addSkills->isShown()) addSkills->open(profession, person);
        } else if (!addProfession->isShown()) {
            addProfession->open(person);
        }
    } else {
        const int index = slgui::indexAfterLastUnderscore(event->command);
        const CCheckBoxGuiElement* box = checkBox(event->command);
        if (index >= 0 && box) person->getAbilities().selectSkill(index, box->getState(), true);
    }
}

// Builds on the shared hint panel: it is filled with the profession's description first, then the
// note is added to its text view. An empty row gives no hint, and without the text view the panel
// is returned as it came.
GuiElement* SLPersonGUI_Skills::getToolTipElement(GuiElement* element)
{
    const std::string profession = element ? professionOfElement(element->getName()) : std::string();
    if (profession.empty()) return nullptr;
    GuiElement* panel = SLPersonPagesFace::get().showProfessionHint(profession);
    auto* view = dynamic_cast<gui_elements::HyperTextGuiElement*>(slgui::element("sl_hyper_text_hint_ht"));
    if (!panel || !view) return panel;
    if (const ArgStringTable* records = ArgStringTable::getInstance()) {
        const ArgStringRecord& r = records->findRecord("IDS_HINT_ProfChBox");
        // The note under the profession's description: small and grey, whatever the record says.
        const HyperTextAttributes grey(L"def%font=[Verdana8], def%color=[0.5 0.5 0.5 1]");
        FillHyperTextFromRecord(*view, r.markup, grey, false, Colour{1, 1, 1, 1});
    }
    // The content height is known only after a layout pass, so the order matters: lay out, take
    // the height over, size the panel, lay out again at the final size. A content height of 200
    // makes a panel of 170.
    view->updateLayout(false);
    view->setHeight(view->contentHeight);
    panel->setHeight(view->getHeight() - 30.0f);
    view->updateLayout(false);
    return panel;
}

// ---- the choosers' base ----

SLPersonGUI_Chooser::SLPersonGUI_Chooser(const std::string& panel, const std::string& boxPrefix, const char* overlayName, int count)
    : CSLMiddlePanelBase(panel), panelName(panel), overlay(overlayName), boxCount(std::max(count, 0))
{
    // A chooser starts out hidden, both its panel and its overlay, until it is opened.
    CSLMiddlePanelBase::hide();
    showChooserOverlay(overlay, false);
    slgui::listenActions(closeButton(), this, true);
    slgui::listenActions(addButton(), this, true);
    // Runs parallel to the boxes: entry i names the item that box i offers, and an empty entry
    // means there is nothing to add.
    boxNames.assign(size_t(boxCount), std::string());
    for (int i = 0; i < boxCount; ++i) {
        CCheckBoxGuiElement* b = checkBox(boxPrefix + std::to_string(i));
        if (b) b->ActionTarget::addListener(this);
        // Null entries are kept, since the position is the index into the names as well.
        boxes.push_back(b);
    }
}

SLPersonGUI_Chooser::~SLPersonGUI_Chooser()
{
    slgui::listenActions(closeButton(), this, false);
    slgui::listenActions(addButton(), this, false);
    for (CCheckBoxGuiElement* b : boxes)
        if (b) b->ActionTarget::removeListener(this);
}

// Keeps the person's id, not a pointer, and looks the person up again at each use, so a person who
// goes while the chooser is open isn't reached through a stale pointer. It clears the ticks but
// not the selection, which the derived choosers reset themselves.
void SLPersonGUI_Chooser::openFor(SLPerson* person)
{
    personId = person ? person->getId() : -1;
    showChooserOverlay(overlay, true);
    show(false);
    for (CCheckBoxGuiElement* b : boxes)
        if (b) b->setState(false, false, nullptr);
}

// Panel and overlay go together; hiding the panel alone would leave the modal overlay up.
void SLPersonGUI_Chooser::hide()
{
    CSLMiddlePanelBase::hide();
    showChooserOverlay(overlay, false);
}

// The close button ends here. A single click on a box selects it and describes its item, while a
// double click (parameter 2) or the add button goes on to the commit.
void SLPersonGUI_Chooser::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    const std::string& c = event->command;
    if (c == closeButton()) {
        hide();
        return;
    }
    onElementUsed(c);
    const bool add = c == addButton();
    if (!add && event->parameter != 2) {
        // Rebuilds the whole selection so that one box at most is ticked. Clicking the chosen box
        // again keeps it chosen, because its state is set from the match and not toggled.
        selected = -1;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (!boxes[i]) continue;
            const bool hit = boxes[i]->getName() == c;
            boxes[i]->setState(hit, false, nullptr);
            if (hit) selected = int(i);
        }
        // Comes after the loop, as the description reads the new selection.
        describe();
        slgui::setEnabled(addButton(), selected != -1);
        return;
    }
    if (!add) {
        // A double click adds the box's item: its first click chose it already.
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i] && boxes[i]->getName() == c) selected = int(i);
    }
    // The add button can lead here with nothing selected, so a commit has to check the selection
    // itself.
    commit();
}

// ---- the skill chooser ----

SLPersonGUI_AddSkills::SLPersonGUI_AddSkills()
    : SLPersonGUI_Chooser("sl_middle_panel_person_add_skills", "sl_person_add_skills_chbox_", "SLPersonAddSkills",
                          slcvars::ai_slSkillsInProfessionMax->getInt())
{
}

// The profession is stored before the chooser shows, because the update picks the skills by it.
// The old selection and description are cleared, as they may belong to another profession.
void SLPersonGUI_AddSkills::open(const std::string& prof, SLPerson* person)
{
    profession = prof;
    selected = -1;
    if (auto* view = dynamic_cast<gui_elements::HyperTextGuiElement*>(slgui::element("sl_person_add_skills_ht"))) view->clear();
    openFor(person);
    resetShownPersonAlerts();
}

// Rebuilds the offer from the parameter table on each call, so a skill learnt meanwhile drops out.
// Skills of other professions are skipped.
void SLPersonGUI_AddSkills::Update()
{
    SLPerson* person = FindPerson(personId);
    if (!person || !isShown()) return;
    slgui::setEnabled("sl_middle_panel_person_add_skills_btn", selected != -1);
    const OIP::IAttribute* skills = personTable("PersonSkills");
    if (!skills) return;
    // Names are cleared before they are filled in again, so a box whose skill is no longer on
    // offer has an empty name, which the commit refuses.
    for (std::string& s : boxNames) s.clear();
    const SLPersonAbilities& abilities = person->getAbilities();
    const bool tutorial = SLPersonPagesFace::get().isTutorialMode();
    for (uint32_t k = 0; k < skills->childCount(); ++k) {
        const OIP::IAttribute* node = skills->childAt(k);
        const std::string name = node->name().c_str();
        if (slparams::getString(node, "Profession") != profession) continue;
        // The table's "Num" is the index of the box. A missing one reads as -1 and is skipped, as
        // is one past the end: with 4 boxes the valid numbers are 0 to 3.
        const int t = slparams::getInt(node, "Num", -1);
        if (t < 0 || t >= boxCount) continue;
        CCheckBoxGuiElement* box = boxes[size_t(t)];
        if (abilities.getSkill(name)) {
            if (box) box->hide();
            continue;
        }
        if (box) {
            setBoxPictures(*box, "sl_person_skills_icons_" + slparams::getString(node, "Icon"));
            slgui::setShown(box->getName() + "/reload_time", false);
            box->show();
        }
        boxNames[size_t(t)] = name;
        // A key skill appears once the count for its profession reaches the configured number: if
        // that is 2, a count of 1 hides the box and 2 shows it. The tutorial lifts this rule. It
        // has to follow the show() above, which would undo it.
        if (slparams::getBool(node, "IsKey", false) && !tutorial && box)
            box->setVisible(abilities.CountItemsByName(profession) >= slcvars::ai_slBeforeKeySkillsCount->getInt());
    }
}

void SLPersonGUI_AddSkills::onElementUsed(const std::string& name)
{
    SLPersonPagesFace& face = SLPersonPagesFace::get();
    if (face.isTutorialMode()) face.onGuiElementUsed(name);
}

void SLPersonGUI_AddSkills::describe()
{
    auto* view = dynamic_cast<gui_elements::HyperTextGuiElement*>(slgui::element("sl_person_add_skills_ht"));
    if (selected != -1 && view) FillSkillHint(boxNames[size_t(selected)], *view, true, false, Colour{1, 1, 1, 1});
}

// The tutorial test comes before hide(), so a step that isn't allowed leaves the chooser open for
// another choice.
void SLPersonGUI_AddSkills::commit()
{
    SLPersonPagesFace& face = SLPersonPagesFace::get();
    if (face.isTutorialMode() && selected != -1 && !face.isTutorialStepAllowed("gui_" + boxNames[size_t(selected)])) return;
    // Hiding first is possible because this chooser's hide() keeps the selection, which is still
    // needed below.
    hide();
    SLPerson* person = FindPerson(personId);
    // An empty name means the box has no skill on offer, and the person may have gone since the
    // chooser was opened.
    if (selected == -1 || !person || boxNames[size_t(selected)].empty()) return;
    person->getAbilities().addSkill(profession, boxNames[size_t(selected)]);
    refreshSkillsTab(person);
}

// ---- the profession chooser ----

SLPersonGUI_AddProfession::SLPersonGUI_AddProfession()
    : SLPersonGUI_Chooser("sl_middle_panel_person_add_professions", "sl_person_add_professions_chbox_", "SLPersonAddProfessions",
                          slcvars::ai_slProfessionsTotalMax->getInt())
{
}

// Clears the description but not the selection, which hide() has reset at the last closing.
void SLPersonGUI_AddProfession::open(SLPerson* person)
{
    if (auto* list = dynamic_cast<gui_elements::CListBoxGuiElement*>(slgui::element("sl_person_add_professions_listbox"))) list->clear();
    openFor(person);
}

// Drops the selection on closing, so whoever needs it has to use it before calling this.
void SLPersonGUI_AddProfession::hide()
{
    selected = -1;
    SLPersonGUI_Chooser::hide();
}

// Box i stands for the i-th profession of the table. Professions the person has are hidden and
// keep an empty name.
void SLPersonGUI_AddProfession::Update()
{
    SLPerson* person = FindPerson(personId);
    if (!person || !isShown()) return;
    slgui::setEnabled("sl_middle_panel_person_add_professions_btn", selected != -1);
    const OIP::IAttribute* professions = personTable("PersonProfessions");
    // The boxes are indexed by table position without a further check, so the two counts must
    // agree; otherwise the boxes stay as they are.
    if (!professions || int(professions->childCount()) != boxCount) return;
    for (std::string& p : boxNames) p.clear();
    for (uint32_t i = 0; i < professions->childCount(); ++i) {
        const OIP::IAttribute* node = professions->childAt(i);
        const std::string name = node->name().c_str();
        CCheckBoxGuiElement* box = boxes[i];
        if (person->getAbilities().hasProfession(name)) {
            if (box) box->hide();
            continue;
        }
        if (box) {
            setBoxPictures(*box, "sl_person_skills_" + slparams::getString(node, "Icon") + "_LARGE");
            box->show();
        }
        boxNames[i] = name;
    }
}

void SLPersonGUI_AddProfession::describe()
{
    auto* list = dynamic_cast<gui_elements::CListBoxGuiElement*>(slgui::element("sl_person_add_professions_listbox"));
    if (!list) return;
    // Cleared before the selection is tested, so that with nothing chosen the list ends up empty.
    list->clear();
    if (selected == -1) return;
    const std::string key = "IDS_ProfessionDesc_" + boxNames[size_t(selected)];
    const Colour black{0, 0, 0, 1};
    list->setItemColour(list->addItem(GetRecordTitle(key)), black);
    list->addItem(L"");
    list->setItemColour(list->addItem(GetRecordText(key)), black);
}

// With nothing chosen, or a box without a name, it returns and leaves the chooser open.
void SLPersonGUI_AddProfession::commit()
{
    SLPerson* person = FindPerson(personId);
    if (selected == -1 || !person || boxNames[size_t(selected)].empty()) return;
    person->getAbilities().addProfession(boxNames[size_t(selected)]);
    refreshSkillsTab(person);
    // Has to come last: hide() sets the selection to -1, which would no longer be a valid index
    // for the name above.
    hide();
}
