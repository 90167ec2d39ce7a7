/** @file CSLCityBuildPanel.cpp The build panel's buttons and states, ordering and cancelling buildings, the capital's move, the buildings' hint. */
#include "StrategicLevel/gui/city/CSLCityBuildPanel.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/cities/parts/SLBuildings.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/cities/politics/CPoliticSystem.h"
#include "StrategicLevel/cities/politics/SLPoliticsManager.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHudFace.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "core/attr/OIPAttribute.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaText.h"
#include "gui/GuiElement.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/CheckBoxGuiElement.h"

#include <algorithm>
#include <cctype>

using gui_elements::GuiElement;

namespace {

constexpr const char* kPanel = "sl_citybuild";
constexpr const char* kClose = "sl_citybuild_panel_close";
constexpr const char* kPrevCity = "sl_citybuild_prev";
constexpr const char* kNextCity = "sl_citybuild_next";
constexpr const char* kAutobuild = "sl_citybuild_autobuild";
constexpr const char* kCityLabel = "sl_citybuild_citylabel";
// The table has one political house per system, "PoliticalHouse_" plus the system's name, but the
// panel has a single button for them all, kept under this shorter key. getButton folds the long
// key into the short one, and getBuildingKey turns it back.
constexpr const char* kPolitical = "PoliticalHouse";
constexpr const char* kPoliticalPrefix = "PoliticalHouse_";
constexpr const char* kResidence = "Residence";

gui_elements::CCheckBoxGuiElement* panelBox(const std::string& name) { return dynamic_cast<gui_elements::CCheckBoxGuiElement*>(slgui::element(name)); }

// The prefix includes the underscore, so the button key "PoliticalHouse" itself does not count as
// political and getButton looks it up unchanged.
bool isPolitical(const std::string& key) { return key.find(kPoliticalPrefix) != std::string::npos; }

// The panel remembers only the city's id and looks the city up anew through here at each use. A
// negative id means no city is shown.
SLCity* panelCity(int id)
{
    const SLCityManager* cities = SLCityManager::getInstance();
    return cities && id >= 0 ? cities->getCityById(id) : nullptr;
}

// Null when the city parts are absent, so callers test the result before reading any state.
SLBuildings* buildingsOf(const SLCity& city)
{
    const SLCityParts* parts = SLCityParts::getInstance();
    return parts ? parts->getBuildings(city.getId()) : nullptr;
}

SLLocalConstructionStack* stackOf(const SLCity& city)
{
    const SLCityParts* parts = SLCityParts::getInstance();
    return parts ? parts->getConstructionStack(city.getId()) : nullptr;
}

/// The cities of the player (every city for −1), in the manager's order.
std::vector<SLCity*> citiesOf(int playerId)
{
    std::vector<SLCity*> out;
    if (const SLCityManager* cities = SLCityManager::getInstance()) cities->getCitiesOfPlayer(playerId, out);
    return out;
}

std::string lower(std::string text)
{
    // The cast to unsigned char is required: tolower is undefined for a negative char other than
    // EOF.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string upper(std::string text)
{
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool tutorial() { return SLPersonPagesFace::get().isTutorialMode(); }

}  // namespace

// ---- one button ----

CSLCityBuildButton::CSLCityBuildButton(const std::string& name)
    : CSLBasePanel(slgui::element(name)), buttonName(name)
{
    // Both child elements are optional; setState and setPercent test each one before using it.
    indicator.reset(slgui::element(name + "/state_indicator"));
    percent.reset(slgui::element(name + "/percent"));
}

// Turns a state into the indicator's picture, the percent's visibility and the check box. A value
// outside Free..Building is stored but leaves the look as it was. The button is shown in either
// case.
void CSLCityBuildButton::setState(int s)
{
    state = s;
    if (s >= Free && s <= Building) {
        const char* picture = s == Built ? "assembled" : s == NoMoney ? "not_enough_money" : s == Waiting ? "sandglass" : nullptr;
        if (indicator) {
            if (picture) {
                indicator->setMaterialName(picture);
                indicator->show();
            } else {
                indicator->hide();
            }
        }
        if (percent) {
            if (s == Building) percent->show();
            else percent->hide();
        }
        if (auto* b = dynamic_cast<gui_elements::CCheckBoxGuiElement*>(getElement())) {
            // The box is on while an order stands, waiting or under way; the panel takes a click
            // in those two states as a cancellation.
            b->setState(s == Waiting || s == Building, false, nullptr);
            // NoMoney stays clickable, because such a building may still be ordered; only Barred
            // and Built refuse the click.
            b->setToggleEnabled(s != Barred && s != Built);
        }
    }
    CSLBasePanel::show();
}

// Changes the caption only. Visibility belongs to setState, so a running building needs
// setState(Building) as well.
void CSLCityBuildButton::setPercent(int n)
{
    if (percent) percent->setCaption(std::to_wstring(n) + L"%");
}

void CSLCityBuildButton::setHint(const std::string& key)
{
    if (GuiElement* e = getElement()) e->setToolTip(GetString(key));
}

// Derives the pictures from one base name: "policy_x" gives "policy_x_up" and "policy_x_uphl" when
// off, and "policy_x_disabled". The on state uses "policy_x_dnhl" with and without highlight, so
// hovering does not change it.
void CSLCityBuildButton::setPictures(const std::string& base)
{
    auto* b = dynamic_cast<gui_elements::CCheckBoxGuiElement*>(getElement());
    if (!b) return;
    b->setDisabledStateMaterial(base + "_disabled");
    b->setOnStateMaterial(base + "_dnhl");
    b->setOnStateHighlightMaterial(base + "_dnhl");
    b->setOffStateMaterial(base + "_up");
    b->setOffStateHighlightMaterial(base + "_uphl");
}

// Overrides what the last setState chose, without touching the stored state, so it has to be
// called after setState.
void CSLCityBuildButton::setToggleEnabled(bool on)
{
    if (auto* b = dynamic_cast<gui_elements::CCheckBoxGuiElement*>(getElement())) b->setToggleEnabled(on);
}

// ---- the panel ----

CSLCityBuildPanel::CSLCityBuildPanel(const OIP::IAttribute* gameParams)
    : CSLBasePanel(slgui::element(kPanel)), table(slparams::child(gameParams, "StrategicCityBuildings"))
{
    // Without the table there are no entries and no buttons, but the close, step and auto-build
    // controls are still connected below.
    const uint32_t n = table ? table->childCount() : 0;
    for (uint32_t i = 0; i < n; ++i) {
        const OIP::IAttribute* entry = table->childAt(i);
        if (!entry) continue;
        const std::string name = entry->name().c_str();
        // Entries keep the table's order and include buildings without a button; showCity and the
        // hint walk this list and skip those.
        entries.push_back(name);
        const std::string key = isPolitical(name) ? kPolitical : name;
        // The first political entry with an existing element makes the shared button, and later
        // ones stop here. An entry that failed to make it leaves the chance to the next.
        if (buttons.count(key)) continue;
        // An entry without a button of the scripts gets none: its orders run, the panel just cannot show them.
        const std::string buttonName = slparams::getString(entry, "ButtonName");
        if (buttonName.empty() || !slgui::element(buttonName)) continue;
        auto button = std::make_unique<CSLCityBuildButton>(buttonName);
        GuiElement* e = button->getElement();
        // The panel itself hears the clicks and supplies the hints, so the destructor has to
        // detach it from each element again.
        e->ActionTarget::addListener(this);
        e->setToolTipListener(this);
        buttons[key] = std::move(button);
    }
    for (const char* name : {kClose, kPrevCity, kNextCity, kAutobuild}) slgui::listenActions(name, this, true);
    SLBuildPanelFace::install(this);
}

CSLCityBuildPanel::~CSLCityBuildPanel()
{
    // Another panel may have been installed in the meantime; only this panel's own registration is
    // withdrawn.
    if (&SLBuildPanelFace::get() == this) SLBuildPanelFace::install(nullptr);
    for (const char* name : {kClose, kPrevCity, kNextCity, kAutobuild}) slgui::listenActions(name, this, false);
    for (auto& [key, button] : buttons)
        if (GuiElement* e = button->getElement()) {
            e->ActionTarget::removeListener(this);
            // A tooltip listener set by someone else since is left in place.
            if (e->getToolTipListener() == this) e->setToolTipListener(nullptr);
        }
    buttons.clear();
}

SLCity* CSLCityBuildPanel::getCity() const { return panelCity(cityId); }

// Accepts a table key or a button key: any "PoliticalHouse_..." leads to the shared button. Null
// for a building without one.
CSLCityBuildButton* CSLCityBuildPanel::getButton(const std::string& building) const
{
    const auto found = buttons.find(isPolitical(building) ? std::string(kPolitical) : building);
    return found == buttons.end() ? nullptr : found->second.get();
}

// Falls back to the name of system 0 when no city is shown, the city has no owner, or the owner's
// system cannot be found.
std::string CSLCityBuildPanel::ownerSystemName() const
{
    const SLCity* city = getCity();
    const SLPoliticsManager* politics = SLPoliticsManager::getInstance();
    const CPoliticSystem* system = city && politics && city->PlayerId >= 0 ? politics->getSystem(city->PlayerId) : nullptr;
    return CPoliticSystem::getSystemName(system ? system->getCurrent() : 0);
}

// The reverse of getButton's folding: with an owner under system X, "PoliticalHouse" becomes
// "PoliticalHouse_X". Other keys pass unchanged. The result follows the shown city's owner, so
// cityId must be set first.
std::string CSLCityBuildPanel::getBuildingKey(const std::string& buttonKey) const
{
    return buttonKey == kPolitical ? std::string(kPoliticalPrefix) + ownerSystemName() : buttonKey;
}

// Gives the shared button the pictures and hint of one system: a system named "Abc" takes
// "policy_abc" and "IDS_HINT_ABC". A number outside 1 to 7, an empty name or "NeutralFaction" gets
// a blank look instead.
void CSLCityBuildPanel::setPoliticalHouseLook(int system)
{
    CSLCityBuildButton* button = getButton(kPolitical);
    if (!button) return;
    const std::string name = system >= 1 && system <= 7 ? CPoliticSystem::getSystemName(system) : std::string();
    if (name.empty() || name == "NeutralFaction") {
        button->setPictures(" ");
        if (GuiElement* e = button->getElement()) e->setToolTip(L" ");
        return;
    }
    button->setPictures("policy_" + lower(name));
    button->setHint("IDS_HINT_" + upper(name));
}

void CSLCityBuildPanel::setButtonState(const std::string& building, int state)
{
    // A building the table has no button for is left out (its order still runs).
    if (CSLCityBuildButton* button = getButton(building)) button->setState(state);
}

bool CSLCityBuildPanel::isOpen() const
{
    const GuiElement* e = getElement();
    return e && e->isVisible();
}

void CSLCityBuildPanel::show()
{
    ShowOverlayByName(kOverlay, true);
    // Asked at each opening, not once: the shell that knows the sound files may come after the HUD.
    if (!isOpen()) setSoundName(SLShellFace::get().soundFxFile("Buildings"));
    CSLBasePanel::show();
}

// Undoes show in reverse order, the panel before its overlay. The city id stays, so getCity still
// answers after closing.
void CSLCityBuildPanel::hide()
{
    CSLBasePanel::hide();
    slgui::showOverlay(kOverlay, false);
}

void CSLCityBuildPanel::close() { hide(); }

// With no city to be found, showCity returns at once and the panel stays as it was.
void CSLCityBuildPanel::refresh() { showCity(getCity(), false); }

// Paints the buttons in layers, each overwriting the one before: first the state from the table,
// then Building from the city's own stack, then Waiting from the owner's global stack. Changing
// that order would hide running or waiting orders behind the plain states.
void CSLCityBuildPanel::showCity(SLCity* city, bool readOnly)
{
    if (!city) return;
    // Set before anything else, because ownerSystemName and the later comparisons with OwnerCity
    // work from this id.
    cityId = city->getId();
    show();
    if (GuiElement* label = slgui::element(kCityLabel)) label->setCaption(city->getName());
    SLPlayer* owner = city->getPlayer();
    // A city without an owner (a rebel or neutral one) is shown for reading only: nobody may order there.
    if (!owner) readOnly = true;
    const SLPersonManager* persons = SLPersonManager::getInstance();
    const SLPerson* main = owner && persons ? persons->getPerson(owner->getMainPerson()) : nullptr;
    // The look follows the main person's politic type, with 5 used when the owner or that person
    // cannot be found. The building states below follow the owner's current system instead.
    setPoliticalHouseLook(main ? main->getPoliticType() : 5);

    const SLBuildings* built = buildingsOf(*city);
    const std::string system = ownerSystemName();
    const bool inTutorial = tutorial();
    // Several political entries write to the same button, and the one of the owner's system must
    // win. With entries A, B, C and system B, A paints first, B overwrites it and sets this flag,
    // and C is skipped.
    bool politicalDone = false;
    for (const std::string& r : entries) {
        CSLCityBuildButton* b = getButton(r);
        if (!b) continue;
        if (politicalDone && isPolitical(r)) continue;
        if (isPolitical(r) && r == kPoliticalPrefix + system) politicalDone = true;
        int state = CSLCityBuildButton::Free;
        // canBuild is asked first, so a building it refuses is Barred whatever its cost or whether
        // it stands.
        if (!built || !built->canBuild(r)) {
            state = CSLCityBuildButton::Barred;
        } else {
            if (!owner || !built->canAfford(r)) state = CSLCityBuildButton::NoMoney;
            // Tested after the money, so a finished building reads Built even when another could
            // not be paid for.
            if (built->isBuilt(r)) state = CSLCityBuildButton::Built;
        }
        // In the tutorial a building is open only when the quest has set "enable_building_" plus
        // the city's key name and has not set "disable_building_" plus the building. The residence
        // is barred regardless. This overrides Built and NoMoney too.
        if (inTutorial) {
            const SLPanelsFace& quests = SLPanelsFace::get();
            if (r == kResidence || !quests.isActiveQuestParamSet("enable_building_" + city->getKeyName()) ||
                quests.isActiveQuestParamSet("disable_building_" + r))
                state = CSLCityBuildButton::Barred;
        }
        b->setState(state);
        // setState leaves NoMoney clickable so that an order can be placed anyway; the residence
        // is the exception and is locked until it can be afforded.
        if (state == CSLCityBuildButton::NoMoney && r == kResidence) b->setToggleEnabled(false);
        if (GuiElement* e = b->getElement()) e->setEnabled(!readOnly);
    }
    // The tutorial's step lights what it wants used among what it left open.
    if (inTutorial) SLPanelsFace::get().updateQuestLighting();
    if (const SLLocalConstructionStack* stack = stackOf(*city))
        for (const auto& query : stack->getBuildingQueries()) {
            if (CSLCityBuildButton* b = getButton(query->BuildingId)) {
                b->setState(CSLCityBuildButton::Building);
                // A negative completion is shown as 0%.
                b->setPercent(std::max(0, query->Progress.Completion));
            }
        }
    if (owner) {
        std::vector<CSLBaseConstructionQuery*> waiting;
        // The global stack holds the owner's orders for all cities, so each query is compared with
        // this city before its button turns to Waiting.
        owner->getGlobalConstructionStack().getQueriesByType("building", waiting);
        for (const CSLBaseConstructionQuery* q : waiting) {
            const auto* b = dynamic_cast<const CSLBuildingQuery*>(q);
            if (b && q->OwnerCity == cityId) setButtonState(b->BuildingId, CSLCityBuildButton::Waiting);
        }
    }
    // One city is enough to enable the arrows; a missing owner or reading only locks them.
    const bool stepping = owner && !citiesOf(owner->getId()).empty() && !readOnly;
    slgui::setEnabled(kPrevCity, stepping);
    slgui::setEnabled(kNextCity, stepping);
    if (auto* autobuild = panelBox(kAutobuild)) {
        autobuild->setState(city->IsAutoBuilding, false, nullptr);
        autobuild->setToggleEnabled(!readOnly);
    }
}

// Handles the close button, the step arrows, the building buttons and the auto-build box, told
// apart by the element name in the command. Close and the arrows return early; the others run on
// to the end, where the panel is painted again.
void CSLCityBuildPanel::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    const std::string n = event->command;
    // Answered before the tutorial's check, so no quest parameter can keep the panel from closing.
    if (n == kClose) {
        hide();
        return;
    }
    const bool inTutorial = tutorial();
    if (inTutorial) {
        // The parameter is made from the element's name: "gui_disable_sl_citybuild_next" blocks
        // the next-city arrow.
        if (SLPanelsFace::get().isQuestGlobalParamSet("gui_disable_" + n)) return;
        SLPersonPagesFace::get().onGuiElementUsed(n);
    }
    SLCity* city = getCity();
    if (!city) return;
    SLPlayer* owner = city->getPlayer();
    std::vector<SLCity*> list;
    // Shift and Ctrl together, without Alt, spread the click over all the owner's cities, or over
    // every city in debug mode. A city without an owner passes -2, because -1 would mean every
    // city.
    const uint32_t mods = event->modifiers;
    if ((mods & GM_SHIFT) && (mods & GM_CTRL) && !(mods & GM_ALT))
        list = citiesOf(SLPanelsFace::get().isDebugMode() ? -1 : (owner ? owner->getId() : -2));
    // Never empty: with no list gathered, the click concerns the shown city alone.
    const std::vector<SLCity*> targets = list.empty() ? std::vector<SLCity*>{city} : list;
    if (inTutorial) SLPanelsFace::get().setActiveQuestParam(n);

    // The command carries the element's name while the map is keyed by building, hence the search.
    // The loop ends at the first match.
    for (const auto& [key, button] : buttons) {
        if (button->getButtonName() != n) continue;
        const int state = button->getState();
        // A building that cannot be afforded is ordered like a free one.
        if (owner && (state == CSLCityBuildButton::Free || state == CSLCityBuildButton::NoMoney)) {
            if (key != kResidence) {
                // The shown city's button decides for the whole list: the same building is ordered
                // in each target that has a construction stack.
                for (SLCity* c : targets)
                    if (SLLocalConstructionStack* stack = stackOf(*c)) stack->addBuildingToConstruction(getBuildingKey(key));
            } else if (const SLCityManager* cities = SLCityManager::getInstance(); cities && cities->getResidenceCity(owner->getId()) >= 0) {
                // The owner already has a capital, so nothing is ordered: the click only opens a
                // question about moving it here. If this city is the capital, nothing happens.
                const SLCity* capital = cities->getCityById(cities->getResidenceCity(owner->getId()));
                if (capital && capital != city) {
                    // The move is the script attached to the box's Yes answer. For capital A and
                    // shown city B it calls migrate_capital_to on A's city with B's city as
                    // argument. Key names are quoted by LuaQuote so that they arrive as Lua
                    // strings.
                    const std::string script = "sl_get_city(" + ScriptMgr::LuaQuote(capital->getKeyName()) + "):migrate_capital_to(sl_get_city(" +
                                               ScriptMgr::LuaQuote(city->getKeyName()) + "))";
                    PlaceholderMap names{{L"curCapital", capital->getName()}, {L"newCapital", city->getName()}};
                    SLCityPartsFace::get().showCityBox(GetString("IDS_TITLE_CapitalMigration") + L"\n" +
                                                           ReplacePlaceholders(GetRecordText("IDS_MSG_OnCapitalMigration"), names),
                                                       "MsgBox/Yes|" + script);
                }
            } else if (SLLocalConstructionStack* stack = stackOf(*city)) {
                // Without a capital, the residence is ordered like any building, but only in the
                // shown city even when the click covers several.
                stack->addBuildingToConstruction(kResidence);
            }
        } else if (state == CSLCityBuildButton::Waiting || state == CSLCityBuildButton::Building) {
            // Cancels in each target, again judged by the shown city's state.
            for (SLCity* c : targets)
                if (SLLocalConstructionStack* stack = stackOf(*c)) stack->removeBuildingFromConstruction(getBuildingKey(key));
        }
        // What the click queued may start at once, and what it cancelled may let a waiting order through.
        if (owner) owner->getGlobalConstructionStack().processWaitingQueries();
        SLHudFace::get().updateMainBar();
        break;
    }
    if (n == kPrevCity || n == kNextCity) {
        SLHudFace& hud = SLHudFace::get();
        // 1 steps forward and 2 back. The HUD changes the selection, and the panel then follows
        // whichever city is selected.
        hud.selectNeighbour(n == kNextCity ? 1 : 2);
        // If the selection did not move to another existing city, nothing is painted again.
        if (SLCity* next = panelCity(hud.getSelectedCity()); next && next != city) {
            showCity(next, false);
            if (SLMiddlePanel* middle = SLMiddlePanel::getInstance()) middle->update();
        }
        return;
    }
    // Building clicks come through here too. For the shown city they write back the value showCity
    // gave the box; only a click on the box itself brings a new one. With several targets, each
    // takes the shown box's value.
    const auto* autobuild = panelBox(kAutobuild);
    const bool on = autobuild && autobuild->getState();
    for (SLCity* c : targets) c->IsAutoBuilding = on;
    // Painting from the stacks again replaces the check state the click left on the button with
    // the real state of the order.
    showCity(city, false);
}

// Finds the building behind the hovered button and fills the hint template with its name,
// description, costs, time and status. Null, meaning no hint, when no city is shown, the element
// is not a building button, or the template cannot be opened.
GuiElement* CSLCityBuildPanel::getToolTipElement(GuiElement* element)
{
    const SLCity* city = getCity();
    if (!element || !city) return nullptr;
    const std::string system = ownerSystemName();
    std::string key;
    for (const std::string& r : entries) {
        const CSLCityBuildButton* b = getButton(r);
        if (!b || b->getElement() != element) continue;
        // All political entries share the hovered button, so only the one of the owner's system
        // may supply the key; the others are passed over.
        if (!isPolitical(r)) key = r;
        else if (r == kPoliticalPrefix + system) key = r;
        else continue;
        break;
    }
    if (key.empty()) return nullptr;
    gui_elements::HyperTextGuiElement* text = slgui::beginHint("IDS_HINT_BuildingBtn");
    if (!text) return nullptr;
    text->setWidgetText("name", GetRecordTitle("IDS_" + key), "", false);
    const SLBuildings* built = buildingsOf(*city);
    const OIP::IAttribute* node = built ? built->getBuildingParams(key) : nullptr;
    PlaceholderMap params;
    // The entry's "Params" text supplies the values for the placeholders in the building's
    // description.
    ParseArgumentMap(slparams::getString(node, "Params"), params);
    text->setWidgetText("desc", ReplacePlaceholders(GetRecordText("IDS_" + key), params), "", false);
    text->setWidgetText("industry", std::to_wstring(slparams::getInt(node, "industry", 0)), "", false);
    text->setWidgetText("education", std::to_wstring(slparams::getInt(node, "science", 0)), "", false);
    text->setWidgetText("time", std::to_wstring(built ? built->getBuildTime(key) : 0), "", false);
    int remaining = 0;
    bool running = false;
    if (const SLLocalConstructionStack* stack = stackOf(*city))
        for (const auto& query : stack->getBuildingQueries())
            if (query->BuildingId == key) {
                remaining = query->Progress.RemainingDays;
                running = true;
            }
    // One status at most, in the order finished, under construction, waiting; with none of them
    // the status part is left out.
    const char* status = nullptr;
    if (built && built->isBuilt(key)) status = "IDS_HINT_BuildingBtn_IsDone";
    else if (running) status = "IDS_HINT_BuildingBtn_IsUnderConstruction";
    else if (isWaitingHere(key)) status = "IDS_HINT_BuildingBtn_IsWait";
    text->addLineBreak();
    if (status)
        if (const ArgStringTable* records = ArgStringTable::getInstance()) {
            const ArgStringRecord& r = records->findRecord(status);
            FillHyperTextFromRecord(*text, r.markup, r.attributes, true, Colour{1, 1, 1, 1});
        }
    // Only an order in the city's own stack has remaining days; a waiting one has not started.
    if (running) text->setWidgetText("remained", std::to_wstring(remaining), "", false);
    return slgui::finishHint(text);
}

// Compares the full building key, so a political house must be given with its system's name, not
// as the button key.
bool CSLCityBuildPanel::isWaitingHere(const std::string& building) const
{
    const SLCity* city = getCity();
    SLPlayer* owner = city ? city->getPlayer() : nullptr;
    if (!owner) return false;
    std::vector<CSLBaseConstructionQuery*> waiting;
    owner->getGlobalConstructionStack().getQueriesByType("building", waiting);
    return std::any_of(waiting.begin(), waiting.end(), [&](const CSLBaseConstructionQuery* q) {
        const auto* b = dynamic_cast<const CSLBuildingQuery*>(q);
        return b && q->OwnerCity == cityId && b->BuildingId == building;
    });
}

// Other cities and a closed panel are ignored: a change never opens the panel or switches its
// city.
void CSLCityBuildPanel::cityChanged(int id)
{
    if (id == cityId && isOpen()) refresh();
}

// Unlike cityChanged, this moves an open panel to the given city even when it showed another. An
// unknown id leaves it as it is.
void CSLCityBuildPanel::showAgainFor(int id)
{
    if (isOpen())
        if (SLCity* city = panelCity(id)) showCity(city, false);
}

// After a change of system, turns the player's political houses into those of the new one in the
// three places they are kept: running orders in each city, finished buildings, and orders waiting
// in the player's global stack. Missing one would leave a key that the panel no longer matches
// with the owner's system.
void CSLCityBuildPanel::switchPoliticalHouses(int playerId, int oldSystem, int newSystem)
{
    SLPlayer* player = SLPlayersFace::get().getPlayer(playerId);
    if (!player || !player->isAlive()) return;
    const std::string oldName = CPoliticSystem::getSystemName(oldSystem);
    const std::string newKey = kPoliticalPrefix + CPoliticSystem::getSystemName(newSystem);
    // Names are matched as parts of the building key: an empty or unchanged one would rename everything or nothing.
    if (oldName.empty() || kPoliticalPrefix + oldName == newKey) return;
    const std::string oldKey = kPoliticalPrefix + oldName;
    // Matches the old system's name anywhere in the key and replaces the whole key: with "X"
    // giving way to "Y", "PoliticalHouse_X" becomes "PoliticalHouse_Y". The order keeps its
    // progress, since only its building id changes.
    auto renamed = [&](std::string& key) {
        if (key.find(oldName) != std::string::npos) key = newKey;
    };
    for (SLCity* city : citiesOf(playerId)) {
        if (SLLocalConstructionStack* stack = stackOf(*city))
            for (const auto& query : stack->getBuildingQueries()) renamed(query->BuildingId);
        // A finished house is exchanged rather than renamed, and only in cities that have one.
        if (SLBuildings* built = buildingsOf(*city); built && built->isBuilt(oldKey)) {
            built->removeBuilding(oldKey);
            built->addBuilding(newKey, false);
        }
    }
    // Waiting orders belong to the player rather than to a city, so the loop over the cities does
    // not reach them.
    std::vector<CSLBaseConstructionQuery*> waiting;
    player->getGlobalConstructionStack().getQueriesByType("building", waiting);
    for (CSLBaseConstructionQuery* q : waiting)
        if (auto* b = dynamic_cast<CSLBuildingQuery*>(q)) renamed(b->BuildingId);
    if (isOpen()) refresh();
}
