/** @file SLRPTechState.cpp Squad keys from the buttons' actions, the orders they queue and the hints they show. */
#include "StrategicLevel/gui/panels/SLRPTechState.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/parts/SLBuildings.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHudFace.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/config/CVar.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "gui/GuiElement.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/widgets/ButtonGuiElement.h"

#include <cstdio>

namespace {

// Turns the type list on a button of the squad-building page into a squad key, then uses that key
// to queue the squad, to grey the button out and to fill its hint. All three uses go through
// resolveSquadKey, so they agree on which squad a button stands for. The local player and the
// selected city are looked up again at each call and nothing is kept between calls, so a changed
// selection counts from the next call on. Queuing ends with another update, because a new order
// can change what the city may still build.
const SLPlayer* techPlayer()
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getPlayer(players->getMyPlayerId()) : nullptr;
}

SLCity* selectedCity()
{
    // A negative id means that no city is selected, and callers then get null.
    const SLCityManager* cities = SLCityManager::getInstance();
    const int id = SLHudFace::get().getSelectedCity();
    return cities && id >= 0 ? cities->getCityById(id) : nullptr;
}

// Looked up quietly first: most types of a button's list have no template for a given nation.
SLSquadParams* templateOf(const std::string& key)
{
    SLSquadManager* squads = SLSquadManager::getInstance();
    if (!squads || key.empty()) return nullptr;
    if (!slparams::child(slparams::child(squads->getGameParams(), "Units"), key)) return nullptr;
    return squads->getSquadParams(key);
}

std::string lowered(std::string text)
{
    // Only the letters A to Z change, so "Allies" becomes "allies" while digits, underscores and
    // bytes outside ASCII stay as they are.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

void fillRecord(gui_elements::HyperTextGuiElement& text, const std::string& key)
{
    if (const ArgStringTable* records = ArgStringTable::getInstance()) {
        const ArgStringRecord& record = records->findRecord(key);
        FillHyperTextFromRecord(text, record.markup, record.attributes, false, Colour{1, 1, 1, 1});
    }
}

}  // namespace

// The order of the list outranks the nation. With the nation key "Alvenia" and the units nation
// "Allies", "rifles|mg" is tried as rifles_Alvenia, rifles_allies, mg_Alvenia, mg_allies, and the
// first with a template wins. Without a local player the result is "".
std::string SLRPTechState::resolveSquadKey(const std::string& action)
{
    const SLPlayer* player = techPlayer();
    if (!player) return {};
    const auto tryType = [&](std::string t) -> std::string {
        std::string cleaned;
        // Blanks go from the whole piece, not just its ends, so a list may be written as "rifles |
        // mg".
        for (char c : t)
            if (c != ' ' && c != '\t') cleaned += c;
        // An empty piece, as between the bars of "rifles||mg", is passed over; otherwise it would
        // be looked up as "_Alvenia".
        if (cleaned.empty()) return {};
        // The nation's own templates first, then the rows of the nation its squads are drawn from ("rifleman_allies").
        for (const std::string& nation : {player->getNationKey(), lowered(player->getUnitsNation())}) {
            // The nation key is used with its own capitals, while the units nation has been
            // lowered, so template names must follow that same spelling.
            const std::string key = cleaned + "_" + nation;
            if (templateOf(key)) return key;
        }
        return {};
    };
    size_t start = 0;
    // The test is <= because start may equal the size: for "mg|" the bar is at 2 and start becomes
    // 3. substr(3) is then a valid empty piece, no further bar is found and the loop breaks.
    while (start <= action.size()) {
        const size_t bar = action.find('|', start);
        const std::string key = tryType(action.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (!key.empty()) return key;
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return {};
}

void SLRPTechState::enter(BaseScriptBtnPanel* target)
{
    SBPScriptState::enter(target);
    // update() works on the member panel, not on target, and does nothing while panel is null.
    update();
}

void SLRPTechState::onButton(const std::string& elementName, int index, const std::string& action)
{
    SBPScriptState::onButton(elementName, index, action);
    // The base class has already been given these presses; neither names a squad.
    if (action.empty() || action == "back") return;
    const std::string key = resolveSquadKey(action);
    SLCity* city = selectedCity();
    if (key.empty() || !city) return;
    if (const SLCityParts* parts = SLCityParts::getInstance())
        if (SLLocalConstructionStack* stack = parts->getConstructionStack(city->getId())) stack->addSquadToConstruction(key, true);
    // The buttons and the main bar are redone at once, so they don't wait for the next regular
    // update to show the effect of the order.
    update();
    SLHudFace::get().updateMainBar();
}

void SLRPTechState::update()
{
    if (!panel) return;
    const SLCity* city = selectedCity();
    const bool debug = SLPanelsFace::get().isDebugMode();
    for (int i = 0; i < panel->getButtonCount(); ++i) {
        const BaseScriptBtnPanel::Button& b = panel->getButton(i);
        if (!b.visible || b.command.empty() || b.command == "back") continue;
        const std::string key = resolveSquadKey(b.command);
        // A button whose types have no template for this nation keeps whatever state it has.
        if (key.empty()) continue;
        // Outside debug mode a missing city counts as unable to build, so the button is disabled.
        // The other branch touches a button only if it is disabled now, which avoids enabling it
        // again on each pass.
        if (!debug && !(city && city->canBuildSquad(key))) panel->setButtonEnabled(i, false);
        else if (b.element && !b.element->isEnabled()) panel->setButtonEnabled(i, true);
    }
}

gui_elements::GuiElement* SLRPTechState::getButtonHint(int number)
{
    auto* text = gui_elements::findGameElement<gui_elements::HyperTextGuiElement>("sl_hyper_text_hint_ht");
    // Cleared before any early return, so a button without a hint cannot leave the previous
    // button's text behind.
    if (text) text->clear();
    if (!panel || number < 1 || number > panel->getButtonCount()) return nullptr;
    // Numbers start at 1 and indices at 0, so hint number 1 reads button 0.
    const BaseScriptBtnPanel::Button& b = panel->getButton(number - 1);
    const std::string key = b.command.empty() ? std::string() : resolveSquadKey(b.command);
    SLSquadParams* params = templateOf(key);
    SLCity* city = selectedCity();
    // An empty key also ends here, because templateOf gives null for it.
    if (!params || !city) return nullptr;
    const SLArmiesManager* armies = SLArmiesManager::getInstance();
    const SLArmy* army = armies ? const_cast<SLArmiesManager*>(armies)->findArmy(SLArmyRef::garrison(city->getId()), false) : nullptr;
    // A garrison without room for one more squad replaces the whole hint by a plain tool tip: the
    // text is set on the button and null is returned. A city with no garrison army skips this
    // test.
    if (army && !army->canAddSquads(1)) {
        if (b.element) b.element->setToolTip(GetString("IDS_HINT_CannotConstructMoreSquads"));
        return nullptr;
    }
    text = slgui::beginHint("IDS_HINT_SquadBuildingBtn");
    if (!text) return nullptr;
    const SLPlayer* owner = city->getPlayer();
    char people[32];
    std::snprintf(people, sizeof people, "%.1f", double(GetSquadPopulationCost(*params, owner)));
    text->setWidgetText("name", GetString(slgui::nameKeyOf(key)), "", false);
    text->setWidgetText("industry", std::to_wstring(GetSquadIndustryCost(*params, owner)), "", false);
    text->setWidgetText("education", std::to_wstring(GetSquadScienceCost(*params, owner)), "", false);
    text->setWidgetText("people", std::wstring(people, people + std::char_traits<char>::length(people)), "", false);
    text->setWidgetText("time", std::to_wstring(GetSquadProductionTime(*params, city->getId())), "", false);
    text->setWidgetText("count", std::to_wstring(params->SquadSize), "", false);
    const SLCityParts* parts = SLCityParts::getInstance();
    const SLLocalConstructionStack* stack = parts ? parts->getConstructionStack(city->getId()) : nullptr;
    // This check and the two below don't exclude each other: a squad that is too dear, not yet
    // researched and lacking its building gets all three records.
    if (stack && !stack->canAffordSquad(params)) fillRecord(*text, "IDS_HINT_SquadBuildingBtn_NotEnoughRes");
    SLSquadManager* squads = SLSquadManager::getInstance();
    if (squads && !squads->canPlayerBuild(key, owner ? owner->getId() : -1)) {
        fillRecord(*text, "IDS_HINT_SquadBuildingBtn_TechRequired");
        text->setWidgetText("tech", GetRecordTitle(params->getNeededTechnology()), "", false);
    }
    const std::string building = params->getNeededBuilding();
    const SLBuildings* buildings = parts ? parts->getBuildings(city->getId()) : nullptr;
    // An empty name means the squad needs no building.
    if (!building.empty() && buildings && !buildings->isBuilt(building)) {
        fillRecord(*text, "IDS_HINT_SquadBuildingBtn_BuildingRequired");
        text->setWidgetText("building", GetRecordTitle("IDS_" + building), "", false);
    }
    return slgui::finishHint(text);
}
