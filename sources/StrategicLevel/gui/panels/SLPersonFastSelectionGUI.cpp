/** @file SLPersonFastSelectionGUI.cpp The portraits' pictures, frames and flashes, the bar's refresh and clicks, its Lua functions. */
#include "StrategicLevel/gui/panels/SLPersonFastSelectionGUI.h"

#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHudFace.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/persons/SLSkill.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"
#include "gui/GuiElement.h"
#include "gui/widgets/ButtonGuiElement.h"

#include <lua.hpp>

namespace {

// Shows the local player's persons as a row of portraits and lets them flash for attention. Each
// update assigns persons to portraits in list order, hides the rest and then advances the flashes.
// A portrait that receives a new person may ask the bar, through this pointer, to start its flash.
// Clicks select the person and usually move the camera, and the Lua functions reach the same flash
// methods by name. The pointer is null while no bar exists.
SLPersonFastSelectionGUI* s_fastSelection = nullptr;

constexpr const char* kFastPanel = "sl_person_fastselection_panel";
constexpr const char* kFastStart = "sl_start_person_flash";
constexpr const char* kFastStop = "sl_stop_person_flash";

std::string luaName(lua_State* L)
{
    // A missing or non-text argument becomes the empty name, which the flash functions take to
    // mean every portrait with a person.
    const char* text = lua_gettop(L) >= 1 ? lua_tostring(L, 1) : nullptr;
    return text ? text : "";
}

int startFlashGlobal(lua_State* L)
{
    // The destructor does not unregister the Lua functions, so a call after the bar is gone ends
    // here without effect.
    if (s_fastSelection) s_fastSelection->startFlashByName(luaName(L));
    return 0;
}

int stopFlashGlobal(lua_State* L)
{
    if (s_fastSelection) s_fastSelection->stopFlashByName(luaName(L));
    return 0;
}

/// A person of the local player with free skill slots while below the skills' limit: the portrait calls for attention.
bool mayLearnSkill(const SLPerson& person)
{
    // The first test keeps an ownerless person from matching a local player id that is itself
    // negative.
    if (person.getPlayerId() < 0 || person.getPlayerId() != GetLocalPlayerId()) return false;
    const SLPersonAbilities& abilities = person.getAbilities();
    int unnamed = 0;
    for (const auto& skill : abilities.getSkills()) unnamed += skill && skill->name.empty() ? 1 : 0;
    if (unnamed >= slcvars::ai_slPersonSkillMax->getInt()) return false;
    int slots = 0;
    for (const SLProfession& profession : abilities.getProfessions()) slots += profession.skillSlots;
    // Professions with 2 and 1 slots give 3; with 2 skills one slot is left and the portrait
    // flashes, with 3 skills it does not.
    return slots - int(abilities.getSkills().size()) != 0;
}

}  // namespace

// --- one portrait

SLPortraitButton::SLPortraitButton(const std::string& buttonName)
{
    // Any of the three elements may be absent, so their uses in this class are guarded.
    button.reset(slgui::element(buttonName));
    selection.reset(slgui::element(buttonName + "/sl_battle_main_panel_pers_selection"));
    flash.reset(slgui::element(buttonName + "/sl_battle_main_panel_pers_flash"));
    if (selection) selection->hide();
    if (flash) flash->hide();
}

void SLPortraitButton::setSelected(bool on)
{
    // Remembered apart from the frame's visibility, because a flash toggles the frame and
    // stopFlash restores it from this value.
    selected = on;
    if (selection) selection->setVisible(on);
}

void SLPortraitButton::setFlashOn(bool on)
{
    flashOn = on;
    if (flash) flash->setVisible(on);
}

void SLPortraitButton::showButton()
{
    if (button) button->show();
}

void SLPortraitButton::hideButton()
{
    if (button) button->hide();
}

void SLPortraitButton::startTimedFlash(float length, float every)
{
    flashing = true;
    elapsed = 0;
    duration = length;
    period = every;
    phaseTimer = every + 1;  // the first update changes the phase at once
}

void SLPortraitButton::startEndlessFlash(float every)
{
    flashing = true;
    // Makes updateFlash skip the duration test, so the flash runs until stopFlash.
    endless = true;
    period = every;
    phaseTimer = every + 1;
}

void SLPortraitButton::stopFlash()
{
    elapsed = duration = 0;
    flashing = endless = flashOn = false;
    if (flash) flash->hide();
    // The flash may have left the frame in either phase, so it is set back to the real selection.
    if (selection) selection->setVisible(selected);
}

void SLPortraitButton::updateFlash()
{
    if (!flashing) return;
    // Time advances by a fixed step per call, so the speed of a flash depends on how often the bar
    // is updated.
    phaseTimer += kStep;
    elapsed += kStep;
    if (!endless && elapsed > duration) {
        stopFlash();
        return;
    }
    // With a period of 0.3 the phase flips on the first call that takes the timer above 0.3, then
    // the timer restarts from 0.
    if (phaseTimer <= period) return;
    flashOn = !flashOn;
    if (flash) flash->setVisible(flashOn);
    // The selection frame takes the opposite phase, so the two pictures alternate.
    if (selection) selection->setVisible(!flashOn);
    phaseTimer = 0;
}

void SLPortraitButton::setPicture(const std::string& material)
{
    // An absent element or one that is not a button keeps its picture.
    if (auto* b = dynamic_cast<gui_elements::ButtonGuiElement*>(button.get())) {
        b->setDownMaterial(material);
        b->setHiliteUpMaterial(material);
        b->setUpMaterial(material);
    }
}

void SLPortraitButton::setPerson(SLPerson* p)
{
    // Done before the early return, since the selection can change while the person stays the
    // same.
    setSelected(p && p->getId() == SLHudFace::get().getFirstSelectedPerson());
    if (p == person) return;
    // Forgets the last entry, so the next setEntry is applied even if it equals that one.
    hasEntry = false;
    // Must be set before the flash is started below, because the bar finds the portrait by its
    // person.
    person = p;
    if (!p) return;
    setPicture("port_" + p->getPortraitFile());
    if (button)
        button->setToolTip(p->getLocalizedName(false) + L" (" + GetString("IDS_" + SLPoliticsFace::get().factionName(p->getPoliticType())) + L")");
    showButton();
    if (mayLearnSkill(*p))
        if (SLPersonFastSelectionGUI* bar = SLPersonFastSelectionGUI::getInstance()) bar->startPersonFlash(p, true);
}

void SLPortraitButton::setEntry(const SLFastSelectionEntry& e)
{
    // Skips rebuilding the picture and tool tip when the same entry is set again.
    if (hasEntry && e == entry) return;
    // Cleared first so that setPerson does not return early for the same person and leave a city's
    // flag on the button.
    person = nullptr;
    selected = false;
    if (selection) selection->hide();
    entry = e;
    hasEntry = true;
    if (e.kind == SLFastSelectionEntry::Person) {
        setPerson(e.person);
        // setPerson has just cleared hasEntry, so the entry is stored again for the next
        // comparison.
        entry = e;
        hasEntry = true;
        return;
    }
    const SLCityFace& cities = SLCityFace::get();
    setPicture("sl_diplomacy_flag_" + cities.getCityNationKey(e.cityId));
    const std::wstring prefix = GetString(e.kind == SLFastSelectionEntry::City ? "IDS_City" : "IDS_FORT");
    if (button) button->setToolTip(prefix + L" " + StringToWString(cities.getCityName(e.cityId)));
    showButton();
}

// --- the bar

SLPersonFastSelectionGUI::SLPersonFastSelectionGUI() : CSLBasePanel(kFastPanel)
{
    s_fastSelection = this;
    for (int i = 1; i <= kButtons; ++i) {
        // Element names count from 1, while the portraits are indexed from 0.
        const std::string name = "sl_person_fastselection_panel_pers" + std::to_string(i);
        buttons.push_back(std::make_unique<SLPortraitButton>(name));
        slgui::listenActions(name, this, true);
        // Stays hidden until an update or an entry fills it.
        buttons.back()->hideButton();
    }
    slgui::showOverlay(kOverlay, true);
    show();
    // Without a Lua state the bar works, only its script functions are not registered.
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance(); scripts && scripts->getState()) {
        scripts->registerFunction(kFastStart, startFlashGlobal);
        scripts->registerFunction(kFastStop, stopFlashGlobal);
    }
}

SLPersonFastSelectionGUI::~SLPersonFastSelectionGUI()
{
    hide();
    slgui::showOverlay(kOverlay, false);
    for (int i = 1; i <= kButtons; ++i) slgui::listenActions("sl_person_fastselection_panel_pers" + std::to_string(i), this, false);
    buttons.clear();
    // A bar created later may have taken over the pointer, which must then be left alone.
    if (s_fastSelection == this) s_fastSelection = nullptr;
}

SLPersonFastSelectionGUI* SLPersonFastSelectionGUI::getInstance() { return s_fastSelection; }

SLPortraitButton* SLPersonFastSelectionGUI::buttonOf(const SLPerson* person) const
{
    // Portraits without a person hold null, so a null search would otherwise match the first of
    // them.
    if (!person) return nullptr;
    for (const auto& b : buttons)
        if (b->getPerson() == person) return b.get();
    return nullptr;
}

void SLPersonFastSelectionGUI::startPersonFlash(SLPerson* person, bool endless)
{
    SLPortraitButton* b = buttonOf(person);
    if (!b) return;
    b->flashing = true;
    if (endless)
        b->endless = true;
    else {
        b->elapsed = 0;
        b->duration = 4.0f;
    }
    // Starts above the period of 0.3, so the next update switches the flash on at once.
    b->phaseTimer = 1.3f;
    b->period = 0.3f;
    if (person) person->playLevelUpAnimation();
}

void SLPersonFastSelectionGUI::stopPersonFlash(const SLPerson* person)
{
    if (SLPortraitButton* b = buttonOf(person)) b->stopFlash();
}

void SLPersonFastSelectionGUI::stopAllFlashes()
{
    for (const auto& b : buttons) b->stopFlash();
}

void SLPersonFastSelectionGUI::update(float)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* me = players ? players->getPlayer(players->getMyPlayerId()) : nullptr;
    // Without a local player the portraits stay as they are and the flashes stand still.
    if (!me) return;
    const SLPersonManager* persons = SLPersonManager::getInstance();
    const std::vector<int>& ids = me->getPersons();
    int i = 0;
    // Persons beyond the number of buttons get no portrait; with fewer persons, the loop below
    // hides the remaining buttons.
    for (; i < int(ids.size()) && i < kButtons; ++i) {
        buttons[size_t(i)]->showButton();
        buttons[size_t(i)]->setPerson(persons ? persons->getPerson(ids[size_t(i)]) : nullptr);
    }
    for (; i < kButtons; ++i) buttons[size_t(i)]->hideButton();
    // Runs after the assignment, so a flash started by setPerson is already visible in this
    // update.
    for (const auto& b : buttons) b->updateFlash();
}

void SLPersonFastSelectionGUI::setButtonEntry(int index, const SLFastSelectionEntry& entry)
{
    if (index >= 0 && index < kButtons) buttons[size_t(index)]->setEntry(entry);
}

void SLPersonFastSelectionGUI::actionPerformed(ActionEvent* event)
{
    const auto* source = event ? dynamic_cast<const gui_elements::GuiElement*>(event->source) : nullptr;
    // Falls back to the command text when the event's source is not a GUI element.
    const std::string name = source ? source->getName() : (event ? event->command : std::string());
    for (const auto& b : buttons) {
        const gui_elements::GuiElement* e = b->getElement();
        // update fills the row from the front, so the first hidden portrait ends the search.
        if (!e || !e->isVisible()) return;
        if (e->getName() != name) continue;
        SLPerson* person = b->getPerson();
        // A portrait showing a city or fort has no person, so a click on it does nothing here.
        if (!person) return;
        SLPanelsFace& face = SLPanelsFace::get();
        face.selectPerson(person->getId());
        // Holding Shift selects the person without moving the camera.
        if (!face.isShiftHeld()) face.centreCameraOn(person->getPos());
        return;
    }
}

void SLPersonFastSelectionGUI::startFlashByName(const std::string& key)
{
    if (key.empty()) {
        for (const auto& b : buttons)
            if (b->getPerson()) startPersonFlash(b->getPerson(), true);
        return;
    }
    const SLPersonManager* persons = SLPersonManager::getInstance();
    // An unknown name, or a person without a portrait, starts no flash.
    if (SLPerson* person = persons ? persons->getPersonByName(key) : nullptr) startPersonFlash(person, true);
}

void SLPersonFastSelectionGUI::stopFlashByName(const std::string& key)
{
    if (key.empty()) {
        // Mirrors startFlashByName: an empty key stops the flash of each portrait that has a
        // person.
        for (const auto& b : buttons)
            if (b->getPerson()) stopPersonFlash(b->getPerson());
        return;
    }
    const SLPersonManager* persons = SLPersonManager::getInstance();
    if (SLPerson* person = persons ? persons->getPersonByName(key) : nullptr) stopPersonFlash(person);
}
