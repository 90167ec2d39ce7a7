/** @file SLPersonPages.cpp Filling the biography and army tabs, and the army numbers. */
#include "StrategicLevel/gui/person/SLPersonPages.h"

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/cities/politics/CPoliticSystem.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/person/SLPersonGUI.h"
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"
#include "StrategicLevel/gui/person/SLPersonSkillsPage.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "gui/GuiManager.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ProgressBarGuiElement.h"

#include <algorithm>
#include <cctype>

using gui_elements::GuiElement;

namespace {

// Writes one figure into the child whose full name is the block's name plus the suffix. A null
// block or a missing child is passed over, so a layout may leave out a figure without stopping the
// others.
void setArmyNumber(GuiElement* block, const char* suffix, int value)
{
    if (GuiElement* e = block ? slgui::element(block->getName() + suffix) : nullptr) e->setCaption(std::to_wstring(value));
}

// Adding 0.5 before the cast rounds a positive average to the nearest whole percent, as the cast
// alone cuts the fraction off: 0.625 gives 62.5, then 63.0, and shows 63.
int percentRoundedHalfUp(float average) { return int(average * 100.0f + 0.5f); }

}  // namespace

// The army's squads and those in reach are counted apart and meet in one figure, the planes: an
// army with 2 planes and 1 more in reach shows 3. Land squads in reach count as reinforcement and
// the army's own as soldiers, so the two don't overlap.
void FillArmyNumbers(const SLArmy* army, const std::vector<SLSquad*>& inReach, GuiElement* block, const std::string& kind)
{
    if (!block) return;
    // Armies are raised when a squad first joins them: a city that has built none holds no army, and its page
    // shows what an empty army shows (the squads in reach still count), not blanks or the last city's figures.
    SLArmySquads reach;
    // The loose list goes into a squad container to use the same count by type as the army does;
    // here type 2 feeds the planes and type 1 the land squads.
    for (SLSquad* s : inReach) reach.addSquad(s);
    setArmyNumber(block, "/num_airplanes", (army ? army->getSquads().getSquadsCount(2) : 0) + reach.getSquadsCount(2));
    setArmyNumber(block, "/num_reinforcement", reach.getSquadsCount(1));
    // The kind picks the record behind the hint's body, so "City" reads
    // "IDS_HINT_CityReinforcement". It is part of a text key and has to match a record's spelling.
    if (GuiElement* e = slgui::element(block->getName() + "/num_reinforcement"))
        e->setToolTip(GetString("IDS_PersonArmy_NumReinforcement") + L"\n \n" + GetRecordText("IDS_HINT_" + kind + "Reinforcement"));
    setArmyNumber(block, "/num_art_bombardment", army ? army->getArtSupport() : 0);
    setArmyNumber(block, "/num_soldiers", army ? army->getSquads().getSquadsCount(1) : 0);
    setArmyNumber(block, "/num_exp", army ? percentRoundedHalfUp(army->getAverageExperience()) : 0);
    setArmyNumber(block, "/num_mood", army ? percentRoundedHalfUp(army->getAverageMorale()) : 0);
}

// ---- biography ----

SLPersonGUI_Bio::SLPersonGUI_Bio() : CSLMiddlePanelBase("sl_middle_panel_person_bio") {}

// Does nothing while the tab is hidden, so the tab has to be shown before it is refreshed. Each
// element is looked up on its own, and a missing one costs just its own line.
void SLPersonGUI_Bio::refresh(const SLPerson* person)
{
    if (!person || !isShown()) return;
    if (GuiElement* e = slgui::element("sl_middle_panel_general_bio_name")) e->setCaption(person->getLocalizedName(false));
    if (GuiElement* e = slgui::element("sl_middle_panel_general_bio_years")) {
        // The year is narrowed to signed 16 bits, so a stored 65535 reads as -1. Such a year, like
        // zero, counts as unknown and hides the line instead of printing a false date.
        const int born = int16_t(person->getBirthDate().year);
        if (born > 0) {
            e->setCaption(L"(" + std::to_wstring(born) + L" - " + std::to_wstring(int16_t(person->getDeathDate().year)) + L")");
            // Needed after a person without a birth year, whose refresh hid this element.
            e->show();
        } else {
            e->hide();
        }
    }
    if (GuiElement* e = slgui::element("sl_middle_panel_general_bio_nation")) {
        std::string nation = person->getNation();
        // The lambda takes an unsigned char because toupper has no defined result for negative
        // char values. The text keys of the nations are in capitals.
        std::transform(nation.begin(), nation.end(), nation.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        e->setCaption(GetString("IDS_NATION_" + nation));
    }
    if (GuiElement* e = slgui::element("sl_middle_panel_general_bio_politics")) {
        const int type = person->getPoliticType();
        // The zero is a fixed part of the name: type 3 gives "sl_politics_pict_03".
        e->setMaterialName("sl_politics_pict_0" + std::to_string(type));
        e->setCaption(L" " + GetString("IDS_Person_" + CPoliticSystem::getSystemName(type)));
    }
    if (GuiElement* e = slgui::element("sl_middle_panel_general_bio_short_bio")) e->setCaption(GetRecordText("IDS_ShortBio_" + person->getKey()));
}

// ---- army ----

SLPersonGUI_Army::SLPersonGUI_Army(gui_elements::ToolTipListener& skillHint)
    : CSLMiddlePanelBase("sl_middle_panel_person_army"), boxCount(slcvars::ai_slPersonSkillMax->getInt())
{
    for (int i = 0; i < boxCount; ++i) {
        auto* b = dynamic_cast<gui_elements::CCheckBoxGuiElement*>(slgui::element("sl_middle_panel_person_army_chbox_" + std::to_string(i)));
        // A box that isn't found is kept as null, so that a position in the list stays equal to
        // the number in the box's name and to the skill's index.
        boxes.push_back(b);
        if (!b) continue;
        b->ActionTarget::addListener(this);
        b->setToolTipListener(&skillHint);
    }
}

// The boxes belong to the overlay and may outlive the page, so the page takes itself off their
// listener lists before it goes.
SLPersonGUI_Army::~SLPersonGUI_Army()
{
    for (gui_elements::CCheckBoxGuiElement* b : boxes)
        if (b) b->ActionTarget::removeListener(this);
}

// Needs a shown tab and a person who is in the game and has an army; otherwise the figures, the
// bar and the skill boxes all stay as they were.
void SLPersonGUI_Army::refresh(SLPerson* person)
{
    if (!person || !isShown() || !person->isInGame()) return;
    const SLArmy* army = GetPersonArmy(*person);
    if (!army) return;
    SLPersonPagesFace& face = SLPersonPagesFace::get();
    FillArmyNumbers(army, face.collectSquadsInReach(*person), slgui::element("sl_middle_panel_person_army_info"), "Person");
    auto* bar = dynamic_cast<gui_elements::ProgressBarGuiElement*>(slgui::element("sl_middle_panel_person_army_pbar"));
    if (bar) {
        float percent = 0.0f;
        // The flag is tested here because the progress query looks at the city's fortification,
        // not at whether this person is the one building.
        if (!person->hasFlag(SLPerson::FlagFortBuilding)) {
            bar->hide();
        } else if (face.getFortificationProgress(*person, percent)) {
            // The progress comes as 0 to 100 and the bar is handed a fraction. The text cuts the
            // decimals off: 45.7 sets the bar to 0.457 and prints 45.
            slgui::setProgress(bar, percent * 0.01f);
            bar->show();
            bar->setText(GetSpecString("IDS_Fortification", std::to_wstring(int(percent)), L"", L""));
        }
    }
    // The skills tab fills its boxes through the same function, so both tabs show a skill's state
    // alike.
    SLPersonGUI_Skills::fillSkillBoxes(boxes, *person);
}

// The command is the name of the clicked box, and its trailing number is the skill's index:
// "sl_middle_panel_person_army_chbox_2" asks for skill 2. The person is taken from the window at
// the time of the click, as the page keeps none. A foreign view ignores clicks.
void SLPersonGUI_Army::actionPerformed(ActionEvent* event)
{
    if (!event || isForeignView()) return;
    SLPersonGUI* window = SLPersonGUI::getInstance();
    SLPerson* person = window ? window->getPerson() : nullptr;
    const int index = slgui::indexAfterLastUnderscore(event->command);
    if (!person || index < 0) return;
    const auto* b = dynamic_cast<const gui_elements::CCheckBoxGuiElement*>(slgui::element(event->command));
    if (!b) return;
    // Passes on the state the box has now, so one call serves both for choosing a skill and for
    // dropping it.
    person->getAbilities().selectSkill(index, b->getState(), true);
}
