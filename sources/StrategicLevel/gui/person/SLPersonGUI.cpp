/** @file SLPersonGUI.cpp The person window: its tabs, the army info switch, and the skill hint every skill picture shows. */
#include "StrategicLevel/gui/person/SLPersonGUI.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/gui/SLArmyInfoPanel.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/person/SLPersonPages.h"
#include "StrategicLevel/gui/person/SLPersonSkillsPage.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "gui/GuiManager.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextPairs.h"
#include "gui/widgets/CheckBoxGuiElement.h"

#include <cstdio>

using gui_elements::GuiElement;

namespace {

// Runs the person window by keeping one person id, one current page number and one army info wish,
// and bringing check boxes, pages and the side panel in line with them. A click reaches
// actionPerformed, which unticks the other boxes, shows the page, stores its number and refreshes
// it; selectPage does the same from code without a notification. Persons and armies are looked up
// again at each use, so most methods start with a null test. The skill hint functions fill one
// shared hint panel and need no window instance.
constexpr const char* kBioBox = "sl_middle_panel_person_bio_chbox";
constexpr const char* kArmyBox = "sl_middle_panel_person_army_chbox";
constexpr const char* kSkillsBox = "sl_middle_panel_person_skills_chbox";
constexpr const char* kPersonArmyInfoButton = "sl_middle_panel_general_army_info_btn";

// Null both when the element is missing and when it is no check box, so callers test the result
// before using it.
gui_elements::CCheckBoxGuiElement* box(const char* name) { return dynamic_cast<gui_elements::CCheckBoxGuiElement*>(slgui::element(name)); }

// Unlike the silent setState calls in selectPage and syncTabBoxes, this one passes true as the
// second argument, so the tick comes back through actionPerformed and switches the page there.
void checkTabWithNotification(const char* name)
{
    if (auto* b = box(name)) b->setState(true, true, nullptr);
}

// Takes group 0 of the army's squads; a person without an army gives an empty list.
std::vector<SLSquad*> personSquads(const SLPerson& person)
{
    const SLArmy* army = GetPersonArmy(person);
    return army ? army->getSquads().getGroup(0) : std::vector<SLSquad*>();
}

}  // namespace

SLArmy* GetPersonArmy(const SLPerson& person)
{
    SLArmiesManager* armies = SLArmiesManager::getInstance();
    return armies ? armies->findArmy(SLArmyRef::person(person.getId()), false) : nullptr;
}

// A negative id means no person and is refused before the manager is asked; the window starts with
// -1.
SLPerson* FindPerson(int id)
{
    SLPersonManager* persons = SLPersonManager::getInstance();
    return persons && id >= 0 ? persons->getPerson(id) : nullptr;
}

// The order matters: the record's text goes in first because the pairs and reload_time fill
// widgets inside it, and the layout comes last so that it measures the finished text.
void FillSkillHint(const std::string& skill, gui_elements::HyperTextGuiElement& view, bool layoutFlag, bool keepColour, const Colour& colour)
{
    // Cleared before the lookup, so an unknown skill leaves an empty view and not the text of the
    // skill shown before.
    view.clear();
    const OIP::IAttribute* node = slparams::child(slparams::child(SLPersonManager::gameParams(), "PersonSkills"), skill);
    if (!node) return;
    if (const ArgStringTable* records = ArgStringTable::getInstance()) {
        const ArgStringRecord& r = records->findRecord("IDS_DESC_" + skill);
        FillHyperTextFromRecord(view, r.markup, r.attributes, keepColour, colour);
    }
    SetHyperTextPairs(view, slparams::getString(node, "Params"));
    char weeks[32];
    // Time is divided by 7 as a float to keep the fraction: 10 gives 1.4 and 14 gives 2.0, while a
    // missing Time counts as 0 and gives 0.0.
    std::snprintf(weeks, sizeof weeks, "%.1f", double(float(slparams::getInt(node, "Time", 0)) / 7.0f));
    view.setWidgetText("reload_time", StringToWString(weeks), "", false);
    view.updateLayout(layoutFlag);
}

// The index is looked up among the abilities of the person the window holds now, so the hovered
// box must belong to that person's page. The returned panel is the one showSkillHint has just
// filled.
GuiElement* SLPersonGUI::TTListener::getToolTipElement(GuiElement* element)
{
    SLPersonGUI* window = SLPersonGUI::getInstance();
    SLPerson* person = window ? window->getPerson() : nullptr;
    if (!element || !person) return nullptr;
    // A name without a number after its last "_" names no skill (and not the first one).
    const int index = slgui::indexAfterLastUnderscore(element->getName());
    const SLSkill* skill = index < 0 ? nullptr : person->getAbilities().getSkillByIndex(index);
    if (!skill) return nullptr;
    showSkillHint(*skill);
    return slgui::element("sl_hyper_text_hint_panel");
}

// The army and skills pages receive ttListener, a member that is already constructed when this
// body runs. The window ends with its three pages hidden and the skills tab ticked, waiting for
// show.
SLPersonGUI::SLPersonGUI(SLArmyInfoPanel* info) : CSLMiddlePanelBase("sl_middle_panel_person"), armyInfo(info)
{
    bio = std::make_unique<SLPersonGUI_Bio>();
    army = std::make_unique<SLPersonGUI_Army>(ttListener);
    skills = std::make_unique<SLPersonGUI_Skills>(ttListener);
    bio->hide();
    army->hide();
    skills->hide();
    skills->show(isForeignView());
    currentPage = PageSkills;
    // The ticked look has to be read before setArmyTabUsable first replaces it, or the original
    // material would be lost.
    if (auto* b = box(kArmyBox)) armyTabOnMaterial = b->getOnMaterial();
    Update();
    slgui::listenActions(kSkillsBox, this, true);
    // The skills box is listened to just before this tick, so the notification arrives in
    // actionPerformed and shows the skills page; that is why the pages are hidden again below.
    checkTabWithNotification(kSkillsBox);
    slgui::listenActions(kBioBox, this, true);
    slgui::listenActions(kArmyBox, this, true);
    slgui::listenActions(kPersonArmyInfoButton, this, true);
    bio->hide();
    army->hide();
    skills->hide();
}

SLPersonGUI::~SLPersonGUI()
{
    // The pages are destroyed here by hand because ttListener is declared after them and would
    // otherwise be destroyed first, while the army and skills pages were still alive.
    army.reset();
    bio.reset();
    skills.reset();
    for (const char* name : {kBioBox, kArmyBox, kSkillsBox, kPersonArmyInfoButton}) slgui::listenActions(name, this, false);
}

SLPerson* SLPersonGUI::getPerson() const { return FindPerson(personId); }

bool SLPersonGUI::personHasArmy() const
{
    const SLPerson* person = getPerson();
    return person && GetPersonArmy(*person) != nullptr;
}

// Null only forgets the person: caption, portrait and info panel stay as they are. Otherwise the
// info panel follows the wish: with an army and the wish set it is updated or opened, in the other
// cases a shown one is closed.
void SLPersonGUI::setPerson(SLPerson* person)
{
    personId = person ? person->getId() : -1;
    if (!person) return;
    if (GuiElement* name = slgui::element("sl_middle_panel_person_name")) name->setCaption(person->getName());
    if (GuiElement* portrait = slgui::element("sl_middle_panel_person_portrait_img")) portrait->setMaterialName("port_" + person->getPortraitFile());
    if (GetPersonArmy(*person) && armyInfoOpen) {
        if (armyInfo) {
            if (armyInfo->isShown()) armyInfo->update(personSquads(*person));
            else armyInfo->open(personSquads(*person));
        }
    } else if (armyInfo && armyInfo->isShown()) {
        armyInfo->close();
    }
    // The button shows the wish and not the panel, so it stays pressed for a person without an
    // army.
    slgui::setPressed(kPersonArmyInfoButton, armyInfoOpen);
}

// Does nothing without a person in the game. The page open before hiding comes back, except that
// an army page whose army is gone gives way to the skills through a notified tick.
void SLPersonGUI::show(bool foreign)
{
    SLPerson* person = getPerson();
    if (!person || !person->isInGame()) return;
    if (armyInfoOpen && GetPersonArmy(*person)) {
        if (armyInfo && !armyInfo->isShown()) armyInfo->open(personSquads(*person));
        slgui::setPressed(kPersonArmyInfoButton, true);
    }
    CSLMiddlePanelBase::show(foreign);
    if (currentPage == PageArmy && !GetPersonArmy(*person)) checkTabWithNotification(kSkillsBox);
    else selectPage(currentPage);
}

// currentPage and armyInfoOpen are left untouched, which lets show restore the page and the
// button.
void SLPersonGUI::hide()
{
    CSLMiddlePanelBase::hide();
    bio->hide();
    army->hide();
    skills->hide();
    slgui::setPressed(kPersonArmyInfoButton, false);
}

void SLPersonGUI::Update()
{
    SLPerson* person = getPerson();
    if (!isShown() || !person || !person->isInGame()) return;
    // Skipped on the army page: syncTabBoxes has locked that box as the current tab, and
    // setArmyTabUsable(true) would unlock it and let a click untick it.
    if (currentPage != PageArmy) setArmyTabUsable(GetPersonArmy(*person) != nullptr);
    switch (currentPage) {
    case PageBio: bio->refresh(person); break;
    case PageArmy: army->refresh(person); break;
    case PageSkills: skills->refresh(person); break;
    default: break;
    }
}

void SLPersonGUI::showPageOnly(int page)
{
    bio->hide();
    army->hide();
    skills->hide();
    if (page == PageBio) bio->show(isForeignView());
    else if (page == PageArmy) army->show(isForeignView());
    else if (page == PageSkills) skills->show(isForeignView());
}

// A page outside the three has no tab, so the boxes stay as they are, and all three pages end up
// hidden.
void SLPersonGUI::selectPage(int page)
{
    const char* tab = page == PageBio ? kBioBox : page == PageArmy ? kArmyBox : page == PageSkills ? kSkillsBox : nullptr;
    if (tab) {
        // Ticked without notification, so the other boxes have to be brought in line by the next
        // call.
        if (auto* b = box(tab)) b->setState(true, false, nullptr);
        syncTabBoxes(tab);
    }
    showPageOnly(page);
    // Stored before Update, which chooses the page to refresh by this number.
    currentPage = page;
    Update();
}

void SLPersonGUI::syncTabBoxes(const std::string& clicked)
{
    // The ticked box stops taking clicks, so a second click cannot leave the window without a
    // current tab.
    if (auto* b = box(clicked.c_str())) b->setToggleEnabled(false);
    if (clicked != kBioBox)
        if (auto* b = box(kBioBox)) {
            b->setToggleEnabled(true);
            b->setState(false, false, nullptr);
        }
    if (clicked != kArmyBox)
        if (auto* b = box(kArmyBox)) {
            // Unticked before setArmyTabUsable, which reads the state: a box still ticked would
            // keep the ticked look even without an army.
            b->setState(false, false, nullptr);
            if (getPerson()) setArmyTabUsable(personHasArmy());
        }
    if (clicked != kSkillsBox)
        if (auto* b = box(kSkillsBox)) {
            b->setToggleEnabled(true);
            b->setState(false, false, nullptr);
        }
}

void SLPersonGUI::setArmyTabUsable(bool usable)
{
    auto* b = box(kArmyBox);
    if (!b) return;
    // A box that takes no clicks wears its ticked look in this toolkit (the current tab relies on that), so
    // the army tab of a person without an army wears the unticked one instead: only the shown tab looks ticked.
    b->setOnStateMaterial(usable || b->getState() ? armyTabOnMaterial : b->getOffMaterial());
    b->setToggleEnabled(usable);
}

// Tab boxes are recognised by their command, and page stays -1 for other senders. The info button
// closes a shown panel or opens it for a person with an army.
void SLPersonGUI::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    const std::string& c = event->command;
    int page = -1;
    if (c == kBioBox) page = PageBio;
    else if (c == kArmyBox) page = PageArmy;
    else if (c == kSkillsBox) page = PageSkills;
    if (page >= 0) {
        syncTabBoxes(c);
        showPageOnly(page);
        currentPage = page;
        Update();
        return;
    }
    if (c != kPersonArmyInfoButton) return;
    if (armyInfo) {
        if (armyInfo->isShown()) armyInfo->close();
        else if (SLPerson* person = getPerson(); person && GetPersonArmy(*person)) armyInfo->open(personSquads(*person));
    }
    // The wish flips, whatever look the button's own press and release left it in.
    armyInfoOpen = !armyInfoOpen;
    slgui::setPressed(kPersonArmyInfoButton, armyInfoOpen);
}

// Ends the wish along with the button's look, so the next setPerson or show does not open the
// panel again.
void SLPersonGUI::closeArmyInfo()
{
    armyInfoOpen = false;
    slgui::setPressed(kPersonArmyInfoButton, false);
}

void SLPersonGUI::showSkillHint(const SLSkill& skill) { showSkillHint(skill.name); }

void SLPersonGUI::showSkillHint(const std::string& skill)
{
    GuiElement* panel = slgui::element("sl_hyper_text_hint_panel");
    auto* view = dynamic_cast<gui_elements::HyperTextGuiElement*>(slgui::element("sl_hyper_text_hint_ht"));
    if (!panel || !view) return;
    // The width is fixed before the text is laid out, and contentHeight is read only afterwards.
    // The panel is 2 larger than the view each way: 300 gives 302, and a content height of 180
    // gives 182.
    view->setDimensions(300.0f, 300.0f);
    panel->setWidth(302.0f);
    FillSkillHint(skill, *view, false, true, Colour{1, 1, 1, 1});
    view->setHeight(view->contentHeight);
    panel->setHeight(view->getHeight() + 2.0f);
}
