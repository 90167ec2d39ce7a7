/** @file SLMyCountryPersonsTable.cpp The persons table's rows, their icons' hints and the five sort orders. */
#include "StrategicLevel/gui/country/SLMyCountryPersonsTable.h"

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHudFace.h"
#include "StrategicLevel/gui/country/SLMyCountryFace.h"
#include "StrategicLevel/gui/person/SLPersonGUI.h"
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "gui/GuiManager.h"

namespace {

// Fills one row per person and supplies the comparison that orders the persons. The table hands
// each person to a row's fill, which writes into child elements found by name under the row's own
// element. The row keeps the person's pointer between fills, and its name listener and tool tip
// listener read that pointer back when a click or a hover arrives. A cleared row therefore answers
// neither. The place of a header in this list is the column number that less switches on.
const std::vector<std::string> kPersonHeaders = {"sl_my_country_persons_fio_title", "sl_my_country_persons_political_system_title",
                                                 "sl_my_country_persons_professions_title", "sl_my_country_persons_skills_title",
                                                 "sl_my_country_persons_army_title"};

// An icon that already has a listener keeps it, so filling the same row again changes nothing
// here. The row's destructor relies on this too: it takes off its own listener and leaves others
// alone.
void givePersonToolTip(gui_elements::GuiElement& e, gui_elements::ToolTipListener* listener)
{
    if (!e.getToolTipListener()) e.setToolTipListener(listener);
}

}  // namespace

// ---- the row

SLMyCountryPersonsTableRow::SLMyCountryPersonsTableRow(int index)
{
    // Without a GUI manager the element stays null; child then returns null for every suffix and
    // fill writes nothing. Index 2 names the element "sl_my_country_person_row_2", and the names
    // of its cells build on that.
    if (gui_elements::GuiManager* registry = gui_elements::GuiManager::instance())
        element = registry->createElementFromTemplate(kTemplate, "", kPrefix + std::to_string(index), false);
    ttListener = std::make_unique<TTListener>(*this);
    personListener = std::make_unique<PersonListener>(*this);
    if (element) attachListener(element->getName() + "/fio");
}

SLMyCountryPersonsTableRow::~SLMyCountryPersonsTableRow()
{
    // With no element, no listener was ever registered, so there is nothing to undo.
    if (!element) return;
    // The name cell must let go of the listener before personListener is reset below, or a later
    // click would call a destroyed object.
    slgui::listenActions(element->getName() + "/fio", personListener.get(), false);
    // The icons forget the listener before it goes (they may outlive the row in the registry's pending deletes).
    std::vector<gui_elements::GuiElement*> icons;
    if (gui_elements::GuiManager* registry = gui_elements::GuiManager::instance()) registry->findElements(element->getName() + "/", icons);
    for (gui_elements::GuiElement* e : icons)
        if (e->getToolTipListener() == ttListener.get()) e->setToolTipListener(nullptr);
    ttListener.reset();
    personListener.reset();
    // Leaving the parent needs the element's name, so this has to come before the element is
    // destroyed.
    if (gui_elements::GuiContainer* parent = element->getParent()) parent->removeChild(element->getName());
    if (gui_elements::GuiManager* registry = gui_elements::GuiManager::instance()) registry->destroyElement(element);
}

void SLMyCountryPersonsTableRow::attachListener(const std::string& elementName)
{
    if (!personListener) personListener = std::make_unique<PersonListener>(*this);
    slgui::listenActions(elementName, personListener.get(), true);
}

void SLMyCountryPersonsTableRow::clear()
{
    // Dropping the person makes a click on the name do nothing and a hover give no hint until the
    // next fill.
    SLMyCountryTableRow::clear();
    person = nullptr;
}

gui_elements::GuiElement* SLMyCountryPersonsTableRow::child(const std::string& suffix) const
{
    // The suffix starts with a slash: "/fio" in row 0 looks up "sl_my_country_person_row_0/fio".
    // The lookup is repeated on every call and can return null, so callers test the result.
    return element ? slgui::element(element->getName() + suffix) : nullptr;
}

int SLMyCountryPersonsTableRow::armyStrength(const SLPerson& person)
{
    const SLArmy* army = GetPersonArmy(person);
    // The value −1 keeps a person without an army apart from one whose army has strength 0.
    return army ? GetArmyPowerFor(*army, person.getPlayerId()) : -1;
}

void SLMyCountryPersonsTableRow::fill(SLPerson* shown)
{
    if (!shown) {
        clear();
        return;
    }
    person = shown;
    if (gui_elements::GuiElement* e = child("/photo")) e->setMaterialName("port_" + person->getPortraitFile());
    if (gui_elements::GuiElement* e = child("/fio")) e->setCaption(person->getLocalizedName(true));
    if (gui_elements::GuiElement* e = child("/political_logo")) {
        // The type number is appended to a fixed "0": type 3 gives "sl_left_panel_icon03".
        e->setMaterialName("sl_left_panel_icon0" + std::to_string(person->getPoliticType()));
        e->setToolTip(GetString("IDS_" + SLPoliticsFace::get().factionName(person->getPoliticType())));
    }

    const SLPersonAbilities& abilities = person->getAbilities();
    const std::vector<SLProfession>& professions = abilities.getProfessions();
    const OIP::IAttribute* table = slparams::child(SLPersonManager::gameParams(), "PersonProfessions");
    // The row has three profession slots. A person with two professions fills slots 0 and 1 and
    // has slot 2 hidden; professions past the third are not shown.
    for (int i = 0; i < 3; ++i) {
        gui_elements::GuiElement* e = child("/profession_" + std::to_string(i));
        if (!e) continue;
        if (size_t(i) >= professions.size()) {
            e->hide();
            continue;
        }
        givePersonToolTip(*e, ttListener.get());
        const SLProfession& p = professions[size_t(i)];
        const std::string icon = slparams::getString(slparams::child(table, p.name), "Icon");
        if (icon.empty()) continue;  // a profession without a picture keeps what the last fill left
        e->setMaterialName("sl_person_skills_" + icon);
        if (gui_elements::GuiElement* level = child("/profession_" + std::to_string(i) + "/level")) level->setCaption(std::to_wstring(p.level));
        e->show();
    }

    const auto& skills = abilities.getSkills();
    const OIP::IAttribute* skillTable = slparams::child(SLPersonManager::gameParams(), "PersonSkills");
    // The number of slots comes from configuration, not from the template. A slot the template
    // lacks is skipped, and slots beyond the person's skills are hidden, since a reused row may
    // still show the previous person's icons.
    const int slots = slcvars::ai_slPersonSkillMax->getInt();
    for (int i = 0; i < slots; ++i) {
        const std::string slot = "/skill_" + std::to_string(i);
        gui_elements::GuiElement* e = child(slot);
        if (!e) continue;
        if (size_t(i) >= skills.size()) {
            e->hide();
            continue;
        }
        const SLSkill& skill = *skills[size_t(i)];
        givePersonToolTip(*e, ttListener.get());
        e->setMaterialName("sl_person_skills_icons_" + slparams::getString(slparams::child(skillTable, skill.name), "Icon"));
        if (gui_elements::GuiElement* mark = child(slot + "/selection")) skill.selected ? mark->show() : mark->hide();
        // The caption is blank once less than one is left: a reloading time of 3 shows "3", 0
        // shows nothing.
        if (gui_elements::GuiElement* days = child(slot + "/reload_time"))
            days->setCaption(skill.reloadingTime >= 1 ? std::to_wstring(skill.reloadingTime) : std::wstring());
        e->show();
    }

    const SLArmy* army = GetPersonArmy(*person);
    gui_elements::GuiElement* armyCell = child("/army");
    gui_elements::GuiElement* noArmy = child("/no_army");
    // At most one of the two cells is visible, and both are set on every fill because the row may
    // have shown the other one before.
    if (armyCell) army ? armyCell->show() : armyCell->hide();
    if (noArmy) army ? noArmy->hide() : noArmy->show();
    if (army && armyCell) {
        // Same value that column 4 sorts by, so the numbers on screen agree with the order.
        if (gui_elements::GuiElement* count = child("/army/squads_count")) count->setCaption(std::to_wstring(armyStrength(*person)));
        std::string hint;
        // The call also writes the hint's string key into its second argument; an empty key gives
        // an empty tool tip instead of a string lookup.
        const std::string icon = SLHudFace::get().getArmySizeIcon(army, hint);
        armyCell->setMaterialName("sl_city_info_icons_" + icon);
        armyCell->setToolTip(hint.empty() ? std::wstring() : GetString(hint));
    }
}

void SLMyCountryPersonsTableRow::PersonListener::actionPerformed(ActionEvent*)
{
    if (const SLPerson* p = row.getPerson()) SLMyCountryFace::get().focusPerson(p->getId());
}

// Works out from the hovered element's name which icon is meant: a name ending in "/skill_2" asks
// for the skill at index 2 of the person shown now, not of the one shown when the listener was
// set.
gui_elements::GuiElement* SLMyCountryPersonsTableRow::TTListener::getToolTipElement(gui_elements::GuiElement* owner)
{
    // The base listener holds only a general row reference, so the cast recovers the persons row
    // that knows its person.
    auto* persons = dynamic_cast<SLMyCountryPersonsTableRow*>(&row);
    const SLPerson* person = persons ? persons->getPerson() : nullptr;
    if (!person || !owner) return nullptr;
    const std::string& name = owner->getName();
    // A name whose last piece is no number names no icon: no hint rather than the first one.
    const int index = slgui::indexAfterLastUnderscore(name);
    if (index < 0) return nullptr;
    if (name.find("/profession_") != std::string::npos) {
        const std::string profession = person->getAbilities().getProfessionNameByIndex(index);
        return profession.empty() ? nullptr : SLPersonPagesFace::get().showProfessionHint(profession);
    }
    if (name.find("/skill_") != std::string::npos) {
        const SLSkill* skill = person->getAbilities().getSkillByIndex(index);
        if (!skill) return nullptr;
        // The panel is filled first and then looked up by name, because the caller needs the
        // element to display.
        SLPersonGUI::showSkillHint(*skill);
        return slgui::element("sl_hyper_text_hint_panel");
    }
    return nullptr;
}

// ---- the table

SLMyCountryPersonsTable::SLMyCountryPersonsTable(const std::string& scrollBarName, int rowCount)
    : SLMyCountryItemsTable(kPage, scrollBarName, rowCount, 40, kPersonHeaders)
{
}

// Each case is a strict less-than, so equal keys compare false both ways, as a sort requires.
// Professions and skills compare by count only: a person with two skills comes before one with
// three, whichever skills they are.
bool SLMyCountryPersonsTable::less(const SLPerson& a, const SLPerson& b, int column) const
{
    switch (column) {
    case 1:
        return a.getPoliticType() < b.getPoliticType();
    case 2:
        return a.getAbilities().getProfessions().size() < b.getAbilities().getProfessions().size();
    case 3:
        return a.getAbilities().getSkills().size() < b.getAbilities().getSkills().size();
    case 4:
        // Without an army (−1) below every person with one; two without are equal.
        return SLMyCountryPersonsTableRow::armyStrength(a) < SLMyCountryPersonsTableRow::armyStrength(b);
    default:
        // Column 0 and any unknown column use the same form of the name that fill writes into the
        // row.
        return a.getLocalizedName(true) < b.getLocalizedName(true);
    }
}
