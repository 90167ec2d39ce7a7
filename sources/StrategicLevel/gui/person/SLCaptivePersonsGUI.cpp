/** @file SLCaptivePersonsGUI.cpp Filling the prisoners' panels, their radio choices, the hire chance, and applying the fates. */
#include "StrategicLevel/gui/person/SLCaptivePersonsGUI.h"

#include "StrategicLevel/cities/politics/CPoliticSystem.h"
#include "StrategicLevel/cities/politics/SLPoliticsManager.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/person/SLPersonGUI.h"
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "gui/GuiContainer.h"
#include "gui/widgets/CheckBoxGuiElement.h"

#include <algorithm>

using gui_elements::CCheckBoxGuiElement;
using gui_elements::GuiElement;

namespace {

// Runs the dialog as a two-panel window sliding over the player's list of captive ids. Opening or
// scrolling sets firstShown and calls refresh, which draws missing rolls and fills both panels;
// filling also records a default choice and any hire offer. Clicks on the boxes arrive as
// "<panel>/<box>" commands and overwrite the stored choice, while the confirm command walks the
// whole list and applies the fates. Choices, offers and rolls are keyed by person id, so they
// survive scrolling.
constexpr const char* kFateOverlay = "SLFateOfPOW";
constexpr const char* kFateConfirm = "sl_fate_of_pow_btn";
constexpr const char* kFateDefault = "execution_chbox";
// These carry the leading slash because they are appended to a panel name; stored choices and
// kFateDefault go without it.
const char* const kFateBoxes[] = {"/execution_chbox", "/pardon_chbox", "/watch_chbox", "/hire_chbox"};

const OIP::IAttribute* fateTable(const char* name) { return slparams::child(SLPersonManager::gameParams(), name); }

}  // namespace

// Moves the window and refills both panels. firstShown has to change before refresh, which works
// out from it which captives to show.
void SLCaptivePersonsGUI::ScrollBarListener::scrollChanged(ScrollEvent& event)
{
    dialog.firstShown = event.scrollPosition;
    if (dialog.scrollBar) {
        // The position is unsigned, so a negative one is raised to 0 instead of wrapping to a huge
        // value.
        dialog.scrollBar->setScrollPosition(uint32_t(std::max(event.scrollPosition, 0)));
        dialog.scrollBar->layoutBit();
    }
    dialog.refresh();
}

// Attaches this dialog to elements it only borrows, skipping those that don't exist. The wheel
// listener goes on the main panel, both person panels and each fate box, all driving the same
// scroll bar.
SLCaptivePersonsGUI::SLCaptivePersonsGUI() : CSLBasePanel("sl_fate_of_pow_main_panel")
{
    scrollBar = dynamic_cast<gui_elements::ScrollBarGuiElement*>(slgui::element("sl_fate_of_pow_scroll_bar"));
    if (scrollBar) {
        scrollBar->addListener(&scrollListener);
        wheelListener.setScrollBar(scrollBar);
    }
    if (GuiElement* panel = getElement()) panel->addMotionListener(&wheelListener);
    slgui::listenActions(kFateConfirm, this, true);
    for (int n = 0; n < 2; ++n) {
        const std::string p = panelName(n);
        for (const char* fate : kFateBoxes) {
            slgui::listenActions(p + fate, this, true);
            if (GuiElement* b = slgui::element(p + fate)) b->addMotionListener(&wheelListener);
        }
        if (GuiElement* e = slgui::element(p)) e->addMotionListener(&wheelListener);
        for (int i = 0; i < 3; ++i)
            if (GuiElement* e = slgui::element(p + "/profession_info_" + std::to_string(i))) e->setToolTipListener(this);
        for (int j = 0; j < slcvars::ai_slPersonSkillMax->getInt(); ++j)
            if (GuiElement* e = slgui::element(p + "/skill_" + std::to_string(j))) e->setToolTipListener(this);
    }
}

// Takes back what the constructor attached, by the same names and loops, because the elements
// belong to the registry and would otherwise keep pointers to a destroyed dialog. A listener added
// there needs its removal here.
SLCaptivePersonsGUI::~SLCaptivePersonsGUI()
{
    hide();
    if (scrollBar) scrollBar->removeListener(&scrollListener);
    if (GuiElement* panel = getElement()) panel->removeMotionListener(&wheelListener);
    wheelListener.setScrollBar(nullptr);
    slgui::listenActions(kFateConfirm, this, false);
    for (int n = 0; n < 2; ++n) {
        const std::string p = panelName(n);
        for (const char* fate : kFateBoxes) {
            slgui::listenActions(p + fate, this, false);
            if (GuiElement* b = slgui::element(p + fate)) b->removeMotionListener(&wheelListener);
        }
        if (GuiElement* e = slgui::element(p)) e->removeMotionListener(&wheelListener);
        for (int i = 0; i < 3; ++i)
            if (GuiElement* e = slgui::element(p + "/profession_info_" + std::to_string(i))) e->setToolTipListener(nullptr);
        for (int j = 0; j < slcvars::ai_slPersonSkillMax->getInt(); ++j)
            if (GuiElement* e = slgui::element(p + "/skill_" + std::to_string(j))) e->setToolTipListener(nullptr);
    }
}

// Looks the player up by id on each call, so no pointer is held between events; the initial id of
// -1 gives null.
SLPlayer* SLCaptivePersonsGUI::player() const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players && playerId >= 0 ? players->getPlayer(playerId) : nullptr;
}

// The index counts in the whole captive list, not in the two panels, so callers add firstShown to
// a panel number. Null means no player, an index out of range or an id that finds no person.
SLPerson* SLCaptivePersonsGUI::captiveAt(int index) const
{
    const SLPlayer* p = player();
    if (!p || index < 0 || size_t(index) >= p->getCaptives().size()) return nullptr;
    return FindPerson(p->getCaptives()[size_t(index)]);
}

std::string SLCaptivePersonsGUI::getChoice(int personId) const
{
    const auto found = choices.find(personId);
    return found == choices.end() ? std::string() : found->second;
}

// Sets the player and clears the previous session's state before show, because showing already
// triggers a refresh that reads them.
void SLCaptivePersonsGUI::open(SLPlayer* p)
{
    if (SLPersonPagesFace::get().isTutorialMode()) return;
    if (!p || p->getCaptives().empty()) return;
    playerId = p->getId();
    firstShown = 0;
    // Choices and offers start afresh on each opening, but rolls are left alone: a captive seen
    // earlier keeps its number, and reopening the dialog can't draw a better one.
    choices.clear();
    offered.clear();
    const uint32_t n = uint32_t(p->getCaptives().size());
    // Position, visible count and total: five captives give 0, 2, 5, and a single one gives 0, 1,
    // 1.
    if (scrollBar) scrollBar->setScrollRange(0, std::min(n, 2u), n);
    ShowOverlayByName(kFateOverlay, true);
    show();
    refresh();
}

void SLCaptivePersonsGUI::hide()
{
    slgui::showOverlay(kFateOverlay, false);
    CSLBasePanel::hide();
}

void SLCaptivePersonsGUI::refresh()
{
    const GuiElement* panel = getElement();
    const SLPlayer* p = player();
    // A hidden dialog stops here, so no roll is drawn and no offer recorded until the panel is
    // visible.
    if (!panel || !panel->isVisible() || !p) return;
    const int n = int(p->getCaptives().size());
    for (int k = 0; k < 2; ++k) {
        const int index = firstShown + k;
        // Past the end of the list this is null, which makes fillPanel hide that panel; with one
        // captive, panel 1 disappears.
        SLPerson* captive = index < n ? captiveAt(index) : nullptr;
        // One roll per captive, drawn the first time it is shown and kept.
        if (captive && !rolls.count(captive->getId())) rolls[captive->getId()] = StrategicRandom::current().nextUnit();
        fillPanel(captive, k);
    }
    if (scrollBar) scrollBar->setScrollRange(uint32_t(std::max(firstShown, 0)), uint32_t(std::min(n, 2)), uint32_t(n));
}

// Tests the stored roll against a chance that shrinks as the captive nears the level cap, then
// checks for room. It draws nothing itself, so asking again compares the same number.
bool SLCaptivePersonsGUI::hireOffered(const SLPerson& person) const
{
    const SLPlayer* p = player();
    if (!p) return false;
    // At a cap of 10 and a total level of 6, U is 5, and the three chances below are 0.30, 0.20
    // and 0.10; a roll of 0.25 passes just the first.
    const float U = float(SLPersonAbilities::getMaxLevel() - person.getAbilities().getTotalLevel() + 1);
    const auto roll = rolls.find(person.getId());
    // A missing roll counts as 0, which any positive chance beats, so refresh draws the roll
    // before filling the panel.
    const float r = roll == rolls.end() ? 0.0f : roll->second;
    const SLPoliticsManager* politics = SLPoliticsManager::getInstance();
    const CPoliticSystem* system = politics ? politics->getSystem(p->getId()) : nullptr;
    const int type = person.getPoliticType();
    bool chance = false;
    // The ruling system's own type is tested first and so gets the highest factor even if a
    // faction also lists it. A type that matches none of the three, or a player without a
    // political system, gets no offer.
    if (system && type == system->getCurrent()) chance = U * 0.06f > r;
    else if (system && system->isInFaction(politics::kConformists, type)) chance = U * 0.04f > r;
    else if (system && system->isInFaction(politics::kOpportunists, type)) chance = U * 0.02f > r;
    if (!chance) return false;
    // Room for every captive offered so far besides this one.
    const size_t others = offered.size() - offered.count(person.getId());
    // With room for two more, the first two captives that pass are offered and a third is refused.
    // Leaving the captive itself out of the count lets an earlier offer pass again when its panel
    // is refilled.
    return int(p->getPersons().size() + others) < slcvars::ai_slMaxHiredPersons->getInt();
}

// The person must be the captive at firstShown + n, since chooseFate below finds the captive from
// the panel's number and not from this argument.
void SLCaptivePersonsGUI::fillPanel(SLPerson* person, int n)
{
    if (n < 0 || n >= 2) return;
    const std::string panel = panelName(n);
    GuiElement* e = slgui::element(panel);
    if (!e) return;
    if (!person) {
        e->hide();
        return;
    }
    e->show();
    if (GuiElement* title = slgui::element(panel + "/title")) {
        const SLPlayer* owner = person->getPlayer();
        // The owner's name appears only for a person in the game with a player; otherwise the
        // fixed nation string stands in.
        title->setCaption(GetSpecString("IDS_FateOfPOWPersonCaption", person->getName(),
                                        person->isInGame() && owner ? owner->getName() : GetString("IDS_NATION_RUSSIA"),
                                        GetString("IDS_" + CPoliticSystem::getSystemName(person->getPoliticType()))));
    }
    const SLPersonAbilities& abilities = person->getAbilities();
    const OIP::IAttribute* professions = fateTable("PersonProfessions");
    for (int i = 0; i < slcvars::ai_slPersonMaxProfessions->getInt(); ++i) {
        const std::string slot = panel + "/profession_info_" + std::to_string(i);
        GuiElement* icon = slgui::element(slot + "/icon");
        GuiElement* text = slgui::element(slot + "/text");
        // Each slot is blanked first, so a captive with fewer professions, or one missing from the
        // table, doesn't show what the previous captive left there.
        if (icon) icon->setMaterialName("sl_fate_of_pow_icon_EMPTY_SMALL");
        if (text) text->setCaption(L"");
        const std::vector<SLProfession>& list = abilities.getProfessions();
        if (size_t(i) >= list.size()) continue;
        const OIP::IAttribute* node = slparams::child(professions, list[size_t(i)].name);
        if (!node) continue;
        if (icon) icon->setMaterialName("sl_person_skills_" + slparams::getString(node, "Icon"));
        if (text) text->setCaption(GetString("IDS_Profession_" + list[size_t(i)].name) + L" " + std::to_wstring(list[size_t(i)].level));
    }
    const OIP::IAttribute* skills = fateTable("PersonSkills");
    for (int j = 0; j < slcvars::ai_slPersonSkillMax->getInt(); ++j) {
        GuiElement* slot = slgui::element(panel + "/skill_" + std::to_string(j));
        if (!slot) continue;
        slot->setMaterialName("sl_fate_of_pow_icon_EMPTY_LARGE");
        const SLSkill* skill = abilities.getSkillByIndex(j);
        const OIP::IAttribute* node = skill ? slparams::child(skills, skill->name) : nullptr;
        if (node) slot->setMaterialName("sl_person_skills_icons_" + slparams::getString(node, "Icon"));
    }
    const std::string choice = getChoice(person->getId());
    // Restores the radio buttons from the stored choice. A captive without one gets execution
    // stored as soon as it is shown.
    chooseFate(panel + "/" + (choice.empty() ? kFateDefault : choice));
    if (GuiElement* hire = slgui::element(panel + "/hire_chbox")) {
        if (hireOffered(*person)) {
            // Recording the offer reserves a place in hireOffered's count and is what later lets
            // the confirm button carry out a hire.
            offered.insert(person->getId());
            hire->show();
        } else {
            hire->hide();
        }
    }
    if (GuiElement* watch = slgui::element(panel + "/watch_chbox")) {
        const SLPlayer* owner = person->getPlayer();
        watch->setVisible(owner && !owner->getCities().empty());
    }
}

// Serves both clicks and fillPanel. It clears the panel's check boxes, sets the named one and
// stores its name for the captive now in that panel; a command without a slash or with an unknown
// panel changes nothing.
void SLCaptivePersonsGUI::chooseFate(const std::string& command)
{
    const size_t cut = command.find('/');
    if (cut == std::string::npos) return;
    // "sl_fate_of_pow_person_panel_1/pardon_chbox" splits into the panel, whose trailing 1 gives
    // the captive at firstShown + 1, and "pardon_chbox", the value stored.
    const std::string panel = command.substr(0, cut), box = command.substr(cut + 1);
    auto* container = dynamic_cast<gui_elements::GuiContainer*>(slgui::element(panel));
    if (!container) return;
    for (GuiElement* child : container->getChildren())
        if (auto* b = dynamic_cast<CCheckBoxGuiElement*>(child)) {
            b->setState(false, false, nullptr);
            b->setToggleEnabled(true);
        }
    if (auto* b = dynamic_cast<CCheckBoxGuiElement*>(slgui::element(command))) {
        b->setState(true, false, nullptr);
        // The chosen box can't be toggled while the others can, so clicking it again doesn't leave
        // the panel without a choice.
        b->setToggleEnabled(false);
    }
    const int n = slgui::indexAfterLastUnderscore(panel);
    if (const SLPerson* captive = n < 0 ? nullptr : captiveAt(firstShown + n)) choices[captive->getId()] = box;
}

// Any command but the confirm button's is treated as a click on a fate box.
void SLCaptivePersonsGUI::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    if (event->command != kFateConfirm) {
        chooseFate(event->command);
        return;
    }
    SLPlayer* p = player();
    if (p) {
        const std::vector<int> ids = p->getCaptives();  // the fates take captives off the list
        for (int id : ids) {
            SLPerson* captive = FindPerson(id);
            if (!captive) continue;
            std::string choice = getChoice(id);
            // A choice is applied only while the dialog offers it.
            if (choice == "hire_chbox" && !offered.count(id)) choice.clear();
            // The captive's player is checked again at this point, in case its last city is gone
            // since the panel was filled.
            if (choice == "watch_chbox" && !(captive->getPlayer() && !captive->getPlayer()->getCities().empty())) choice.clear();
            if (choice.empty()) choice = kFateDefault;
            if (choice == "execution_chbox") p->executeCaptive(captive);
            else if (choice == "pardon_chbox") p->pardonCaptive(captive);
            else if (choice == "watch_chbox") p->setWatchByPerson(captive);
            else if (choice == "hire_chbox") {
                captive->getAbilities().cancelSelectedSkills(true);
                p->hireCaptive(captive);
            }
        }
    }
    hide();
}

// Works out the captive and slot from the element's name. With firstShown at 2,
// "sl_fate_of_pow_person_panel_1/skill_4" means the captive at index 3 and its skill 4.
GuiElement* SLCaptivePersonsGUI::getToolTipElement(GuiElement* element)
{
    if (!element) return nullptr;
    const std::string& name = element->getName();
    const size_t cut = name.find('/');
    if (cut == std::string::npos) return nullptr;
    const int n = slgui::indexAfterLastUnderscore(name.substr(0, cut));
    SLPerson* captive = n < 0 ? nullptr : captiveAt(firstShown + n);
    const int index = slgui::indexAfterLastUnderscore(name);
    if (!captive || index < 0) return nullptr;
    if (name.find("/profession_") != std::string::npos)
        return SLPersonPagesFace::get().showProfessionHint(captive->getAbilities().getProfessionNameByIndex(index));
    if (name.find("/skill_") != std::string::npos) {
        const SLSkill* skill = captive->getAbilities().getSkillByIndex(index);
        if (!skill) return nullptr;
        // The hint is filled first, then its panel is fetched by name to be returned as the tip.
        SLPersonGUI::showSkillHint(*skill);
        return slgui::element("sl_hyper_text_hint_panel");
    }
    return nullptr;
}
