/** @file CSLMiddlePanel_City.cpp The city window and its city, economy and garrison tabs. */
#include "StrategicLevel/gui/city/CSLMiddlePanel_City.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/politics/SLPoliticsPanel.h"
#include "StrategicLevel/diplomacy/DiplomacyLua.h"
#include "StrategicLevel/gui/CSLBuildBar.h"
#include "StrategicLevel/gui/SLArmyInfoPanel.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/city/CSLCityBuildPanel.h"
#include "StrategicLevel/gui/panels/CSLProgressSlider.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/gui/person/CGuiFaceBar.h"
#include "StrategicLevel/gui/person/SLPersonPages.h"
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "gui/GuiElement.h"
#include "gui/game/SLQuestManager.h"
#include "gui/widgets/ButtonGuiElement.h"
#include "gui/widgets/CheckBoxGuiElement.h"

#include <lua.hpp>

#include <cmath>

using gui_elements::GuiElement;

namespace {

// Runs the city window: one page of four is up at a time, and the city's figures are pushed into
// named GUI elements, most of which are looked up on each use. A click on a tab box or a call from
// Lua ends in selectPage(), which hides all tabs and then shows one. Data flows the other way:
// setCity() hands the id to the window and three tabs, and Update() reads the selected city and
// refills them. No city pointer is kept between calls, so each method looks the city up and copes
// with getting none. The build bar and the politics panel are reached through singletons and may
// be absent.
constexpr const char* kSwitchGlobal = "sl_middle_panel_switch_to_panel";
const char* const kTabBoxes[] = {CSLMiddlePanel_City::kCityBox, CSLMiddlePanel_City::kEconomyBox, CSLMiddlePanel_City::kGarrisonBox,
                                 CSLMiddlePanel_City::kPoliticsBox};

gui_elements::CCheckBoxGuiElement* tabBox(const std::string& name) { return dynamic_cast<gui_elements::CCheckBoxGuiElement*>(slgui::element(name)); }

void setChecked(const std::string& name, bool on)
{
    if (auto* b = tabBox(name)) b->setState(on, false, nullptr);
}

// Turns the stored id into a city on every call. Null comes back for the initial id -1, for an
// unknown city and when there is no city manager, so callers test the result.
SLCity* windowCity(int id)
{
    const SLCityManager* cities = SLCityManager::getInstance();
    return cities && id >= 0 ? cities->getCityById(id) : nullptr;
}

SLArmy* garrisonOf(const SLCity& city)
{
    SLArmiesManager* armies = SLArmiesManager::getInstance();
    return armies ? armies->findArmy(SLArmyRef::garrison(city.getId()), false) : nullptr;
}

// Gives the squads of group 0 as a new vector. A null city or a city with no garrison army gives
// an empty vector, so the army plate can be updated or opened without a check by the caller.
std::vector<SLSquad*> garrisonSquads(const SLCity* city)
{
    const SLArmy* army = city ? garrisonOf(*city) : nullptr;
    return army ? army->getSquads().getGroup(0) : std::vector<SLSquad*>();
}

CSLBuildBar* buildBar()
{
    const SLMiddlePanel* middle = SLMiddlePanel::getInstance();
    return middle ? middle->getBuildBar() : nullptr;
}

// The tabs' show() turns the bar on and hideTabs() turns it off. The politics page has no such
// call, so the bar stays hidden there.
void showBuildBar(bool on)
{
    if (CSLBuildBar* bar = buildBar()) {
        if (on) bar->show();
        else bar->hide();
    }
}

// Refills the politics panel while its element is visible and does nothing otherwise. The tabs and
// the window can therefore call it on every update, whichever page is up.
void refreshPolitics(const SLCity& city)
{
    if (SLPoliticsPanel* panel = SLPoliticsPanel::getInstance()) {
        const GuiElement* e = panel->getElement();
        if (e && e->isVisible()) panel->showCity(city);
    }
}

std::wstring oneDecimal(float v) { return FloatToWStringFixed(double(v), 1); }

// The fallback stands in when the variable's pointer is null; the callers below pass 300.
template <class V>
float cvarFloat(V* v, float fallback)
{
    return v ? v->getFloat() : fallback;
}

// Body of the Lua global that switches pages. lua_isnumber also accepts a string that converts to
// a number, and the cast drops a fraction, so 2.9 selects page 2. luaL_error does not return; the
// return in front of it is the usual Lua idiom. When the window is gone the call does nothing and
// gives the script no result.
int switchToPanel(lua_State* L)
{
    if (!lua_isnumber(L, 1)) return luaL_error(L, "bad argument");
    const int page = int(lua_tonumber(L, 1));
    CSLMiddlePanel_City* window = CSLMiddlePanel_City::getInstance();
    if (!window) return 0;
    // Checks the box whose index equals the page, so kTabBoxes must keep the order of the Page
    // enum. A number outside 0 to 3 clears all four boxes, and selectPage() then leaves every tab
    // hidden.
    for (int i = 0; i < 4; ++i) setChecked(kTabBoxes[i], i == page);
    window->selectPage(page);
    return 0;
}

}  // namespace

// ---- the tabs' shared part ----

SLCityTabBase::SLCityTabBase(const std::string& pageName) : CSLMiddlePanelBase(pageName)
{
    // Each of the three tabs makes its own pair of face bars over the same two elements, so
    // whichever tab updates last decides what these rows show.
    commonFaces = std::make_unique<CGuiFaceBar>(slgui::element("sl_middle_panel_city_common_info_faces"));
    garrisonFaces = std::make_unique<CGuiFaceBar>(slgui::element("sl_middle_city_garrison_chbox_faces"));
    garrisonFaces->setFacesMaterial("face_neutral");
}

// Defined here rather than in the header, where CGuiFaceBar is only declared: the unique_ptr
// members need the complete type to delete it.
SLCityTabBase::~SLCityTabBase() = default;

SLCity* SLCityTabBase::getCity() const { return windowCity(cityId); }

void SLCityTabBase::resetFaces()
{
    commonFaces->setFacesMaterial("face_happy");
    commonFaces->setCount(0);
    garrisonFaces->setCount(0);
}

// ---- the city tab ----

CSLMiddlePanel_City_City::CSLMiddlePanel_City_City() : SLCityTabBase("sl_middle_panel_city_city")
{
    separatism = std::make_unique<CGuiFaceBar>(slgui::element("sl_middle_city_separat_faces"));
    separatism->setFacesMaterial("face_angry");
    population = std::make_unique<CSLProgressSlider>("sl_middle_city_population_bar", "people", "empty44", false);
    slgui::listenActions("sl_middle_city_city_buildings", this, true);
    hide();
    const char* const names[] = {kSwitchGlobal};
    // Names and bodies are parallel arrays, and the count passed with them must match both. The
    // result is kept so that the destructor removes the global only if it was registered.
    const sldiplomacy::LuaGlobalBody bodies[] = {switchToPanel};
    globalRegistered = sldiplomacy::RegisterLuaGlobals(names, bodies, 1);
}

CSLMiddlePanel_City_City::~CSLMiddlePanel_City_City()
{
    // A script must not reach a window that is gone.
    const char* const names[] = {kSwitchGlobal};
    if (globalRegistered) sldiplomacy::RemoveLuaGlobals(names, 1);
    slgui::listenActions("sl_middle_city_city_buildings", this, false);
}

void CSLMiddlePanel_City_City::show(bool foreign)
{
    CSLMiddlePanelBase::show(foreign);
    showBuildBar(true);
    // The page can open without a click, from the constructor, show() or resetTabs(), so the box
    // is checked here as well.
    setChecked(CSLMiddlePanel_City::kCityBox, true);
}

void CSLMiddlePanel_City_City::actionPerformed(ActionEvent* event)
{
    if (!event || event->command != "sl_middle_city_city_buildings") return;
    if (CSLCityBuildPanel* panel = CSLCityBuildPanel::getInstance()) panel->showCity(getCity(), isForeignView());
    if (SLPersonPagesFace::get().isTutorialMode()) SLPersonPagesFace::get().onGuiElementUsed("sl_middle_city_city_buildings");
}

void CSLMiddlePanel_City_City::Update()
{
    const SLCity* city = getCity();
    if (!city) return;
    const CCityFactors& f = city->getFactors();
    const float p = f.Population;
    // Both separatism values are added and scaled to tenths, and the fraction is dropped: 37 and 8
    // make 45, which gives 4 faces. The hint states the same number out of 10.
    const int s = int((f.StateSeparatism + f.Separatism) * 0.1f);
    resetFaces();
    separatism->setCount(s);
    const std::wstring hint = GetString("IDS_HINT_CITYMM_SEPARATISMVAL") + L"\n\n" +
                              GetSpecString("IDS_HINT_SeparatismLevel", std::to_wstring(s), L"10", L"");
    for (const char* name : {"sl_middle_city_separat_faces", "sl_middle_city_lseparat"})
        if (GuiElement* e = slgui::element(name)) e->setToolTip(hint);
    if (GuiElement* count = slgui::element("sl_middle_city_population_count"))
        count->setCaption(std::to_wstring(int(p)) + GetString("IDS_THOUSAND_BR"));
    // Scales the population for the bar: 25 gives 0.5 and 50 gives 1.0.
    population->setValue(p * 0.02f);
    if (GuiElement* epidemic = slgui::element("sl_middle_city_epidemy")) {
        const bool ill = city->isEpidemic();
        epidemic->setToolTip(GetString(ill ? "IDS_CITY_SKULL" : "IDS_CITY_NO_SKULL") + L"\n" +
                             GetSpecString("IDS_EpidemicProb", oneDecimal(city->getEpidemicChance() * 100.0f), L"", L""));
        epidemic->setMaterialName(ill ? "hunger" : "CalmMood");
    }
    if (GuiElement* mood = slgui::element("sl_middle_city_mood")) {
        static const char* const pictures[] = {"mood00", "mood01", "mood02", "mood03", "mood04"};
        static const char* const words[] = {"Good", "Unrest", "Riots", "Strike", "Rebellion"};
        int state = int(city->getPolitics().getDissentState());
        // Any state outside 1 to 4 is treated as 0, which keeps the index within both five-entry
        // tables. The pictures and the words must stay in the same order, since one index serves
        // both.
        if (state < 1 || state > 4) state = 0;
        mood->setMaterialName(pictures[state]);
        mood->setToolTip(GetString(std::string("IDS_HINT_CityMood_") + words[state]));
    }
    refreshPolitics(*city);
}

// ---- the economy tab ----

CSLMiddlePanel_City_Econom::CSLMiddlePanel_City_Econom() : SLCityTabBase("sl_middle_panel_city_econom")
{
    slider = std::make_unique<CSLCityEconom3Slider>("sl_middle_city_econom_livestandart", "sl_middle_city_econom_industrial",
                                                    "sl_middle_city_econom_science", "sl_middle_city_econom_perclivestandart",
                                                    "sl_middle_city_econom_percindus", "sl_middle_city_econom_percscince");
    hide();
}

CSLMiddlePanel_City_Econom::~CSLMiddlePanel_City_Econom() = default;

void CSLMiddlePanel_City_Econom::show(bool foreign)
{
    CSLMiddlePanelBase::show(foreign);
    showBuildBar(true);
    // The shares can be changed for an own city; in the foreign view the slider is disabled.
    slider->setEnabled(!foreign);
}

void CSLMiddlePanel_City_Econom::Update()
{
    SLCity* city = getCity();
    // Unlike the city and garrison tabs, this one skips its update while it is not shown, so the
    // slider is not reloaded behind another page.
    if (!city || !isShown()) return;
    // The city has to be set first, because loadFromCity() takes no argument and works from the
    // city the slider was given.
    slider->setCity(city);
    slider->loadFromCity();
    resetFaces();
    refreshPolitics(*city);
    // In tutorial mode the active quest decides whether the sliders work, and this replaces what
    // show() set.
    if (SLPersonPagesFace::get().isTutorialMode()) slider->setEnabled(SLPanelsFace::get().isActiveQuestParamSet("enable_sliders"));
}

// ---- the garrison tab ----

CSLMiddlePanel_City_Garrison::CSLMiddlePanel_City_Garrison() : SLCityTabBase("sl_middle_panel_city_garrison") { hide(); }

void CSLMiddlePanel_City_Garrison::show(bool foreign)
{
    CSLMiddlePanelBase::show(foreign);
    showBuildBar(true);
}

void CSLMiddlePanel_City_Garrison::Update()
{
    const SLCity* city = getCity();
    if (!city) return;
    std::vector<SLSquad*> inReach;
    city->collectSquadsInReach(inReach);
    // The garrison may be null here, in which case the squads in reach are still passed on.
    FillArmyNumbers(garrisonOf(*city), inReach, slgui::element("sl_middle_panel_city_army"), "City");
    refreshPolitics(*city);
}

// ---- the window ----

CSLMiddlePanel_City::CSLMiddlePanel_City(SLArmyInfoPanel* info) : CSLMiddlePanelBase("sl_middle_panel_city"), armyInfo(info)
{
    // All four tabs must exist before selectPage() runs, since it goes through hideTabs(), which
    // dereferences each of them.
    cityTab = std::make_unique<CSLMiddlePanel_City_City>();
    economyTab = std::make_unique<CSLMiddlePanel_City_Econom>();
    garrisonTab = std::make_unique<CSLMiddlePanel_City_Garrison>();
    politics = std::make_unique<SLPoliticsPanel>();
    politics->hide();
    selectPage(PageCity);
    if (GuiElement* squads = slgui::element("sl_middle_city_garrison_chbox_sqads")) squads->setColour(Colour{1, 0, 0, 1});
    // Listening starts after the first page has been selected. currentBox is still empty then, so
    // the first click on any of the four boxes is taken as a change of tab.
    for (const char* name : kTabBoxes) slgui::listenActions(name, this, true);
    slgui::listenActions(kArmyInfoButton, this, true);
}

CSLMiddlePanel_City::~CSLMiddlePanel_City()
{
    // Stops the events before the tabs go, because actionPerformed() works on them through
    // selectPage(). Releasing the city tab also takes the Lua global away.
    for (const char* name : kTabBoxes) slgui::listenActions(name, this, false);
    slgui::listenActions(kArmyInfoButton, this, false);
    politics.reset();
    garrisonTab.reset();
    economyTab.reset();
    cityTab.reset();
}

SLCity* CSLMiddlePanel_City::getCity() const { return windowCity(cityId); }

// Stores the id in the window and in the three tabs, which must agree, and refills everything at
// once without asking whether the city is selected, as Update() does. The tabs get the id before
// their Update(), since each looks the city up by its own copy. An id without a city is still
// stored, but the method ends there and what is on screen stays.
void CSLMiddlePanel_City::setCity(int id)
{
    cityId = id;
    cityTab->setCity(id);
    economyTab->setCity(id);
    garrisonTab->setCity(id);
    SLCity* city = getCity();
    if (!city) return;
    cityTab->Update();
    economyTab->Update();
    garrisonTab->Update();
    if (armyInfo) armyInfo->update(garrisonSquads(city));
    if (CSLBuildBar* bar = buildBar()) bar->setCity(id);
    updateEconomyFigures(city);
}

void CSLMiddlePanel_City::openArmyInfo()
{
    if (armyInfo) armyInfo->open(garrisonSquads(getCity()));
}

// Opens the page that was current when the window was hidden. If the army plate was wanted, it is
// opened again with the present garrison and the button is pressed to match.
void CSLMiddlePanel_City::show(bool foreign)
{
    CSLMiddlePanelBase::show(foreign);
    selectPage(currentPage);
    if (armyInfoOpen) {
        openArmyInfo();
        slgui::setPressed(kArmyInfoButton, true);
    }
}

void CSLMiddlePanel_City::hide()
{
    showBuildBar(false);
    hideTabs();
    CSLMiddlePanelBase::hide();
    // Only the button's look is reset; armyInfoOpen keeps its value, and show() relies on it to
    // bring the plate back.
    slgui::setPressed(kArmyInfoButton, false);
}

void CSLMiddlePanel_City::hideTabs()
{
    showBuildBar(false);
    cityTab->hide();
    economyTab->hide();
    garrisonTab->hide();
    politics->hide();
}

// Hides everything and then shows one page, so two tabs are never up together. It does not touch
// currentBox, and of the boxes only the city tab's own is checked, by that tab's show(); callers
// handle the rest. An unknown page leaves all tabs hidden but is still stored as the current one.
void CSLMiddlePanel_City::selectPage(int page)
{
    hideTabs();
    const bool foreign = isForeignView();
    switch (page) {
    case PageCity: cityTab->show(foreign); break;
    case PageEconomy: economyTab->show(foreign); break;
    case PageGarrison: garrisonTab->show(foreign); break;
    case PagePolitics:
        // The politics page stands in an overlay of its own, shown with it (the page alone is hidden again).
        slgui::showOverlay("StrategicPolitics", true);
        politics->show();
        if (const SLCity* city = getCity()) politics->showCity(*city);
        break;
    default: break;
    }
    currentPage = page;
}

// Makes the named box the current one by clearing the other three. The page is not changed here,
// so actionPerformed() follows it with selectPage().
void CSLMiddlePanel_City::selectTab(const std::string& name)
{
    for (const char* other : kTabBoxes)
        if (name != other) setChecked(other, false);
    currentBox = name;
}

void CSLMiddlePanel_City::resetTabs()
{
    for (const char* name : kTabBoxes)
        if (auto* b = tabBox(name)) b->setState(false, true, nullptr);
    // Makes the city page the one that the next show() opens. The city tab's show() also checks
    // its box again and brings up the build bar, which is why the bar and the window are hidden
    // after this call and not before.
    selectPage(PageCity);
    showBuildBar(false);
    hide();
}

// Drops the wish for the army plate, so the next show() does not reopen it. The plate itself is
// not closed here.
void CSLMiddlePanel_City::releaseArmyInfoButton()
{
    armyInfoOpen = false;
    slgui::setPressed(kArmyInfoButton, false);
}

void CSLMiddlePanel_City::Update()
{
    SLCity* city = getCity();
    // A city that is not selected is left alone, and the window keeps its last figures.
    if (!city || !city->isSelected()) return;
    if (armyInfo) armyInfo->update(garrisonSquads(city));
    if (GuiElement* name = slgui::element("sl_middle_panel_city_common_info_chbox_name")) name->setCaption(city->getName());
    updateEconomyFigures(city);
    const SLArmy* army = garrisonOf(*city);
    if (GuiElement* squads = slgui::element("sl_middle_city_garrison_chbox_sqads"))
        squads->setCaption(std::to_wstring(army ? army->getSquads().getSquadsCount(0, 0) : 0));
    cityTab->Update();
    economyTab->Update();
    garrisonTab->Update();
    refreshPolitics(*city);
    const SLCityPolitics& shares = city->getPolitics();
    const char* const blocs[] = {"conformist", "opportunist", "dissident"};
    // The index doubles as the bloc number, so the names must stay in that order. The shares are
    // cut to whole numbers, 33.9 to 33, and the captions may therefore add up to less than 100.
    for (int bloc = 0; bloc < 3; ++bloc)
        if (GuiElement* e = slgui::element(std::string("sl_middle_panel_city_politics_chbox_res/") + blocs[bloc]))
            e->setCaption(std::to_wstring(int(shares.getBlocPercent(bloc, 0))));
    if (GuiElement* e = slgui::element("sl_middle_panel_city_politics_chbox_res/neutral"))
        e->setCaption(std::to_wstring(int(shares.getFactionPercent(0))));
    // Outside the tutorial the boxes are always enabled. In it they need either an active quest's
    // parameter that ends in this city's key name or the global quest parameter that covers every
    // city.
    bool enabled = true;
    if (SLPersonPagesFace::get().isTutorialMode()) {
        const SLPanelsFace& quests = SLPanelsFace::get();
        enabled = quests.isActiveQuestParamSet("enable_city_checkboxes_" + city->getKeyName()) ||
                  quests.isQuestGlobalParamSet("enable_city_checkboxes");
    }
    for (const char* name : kTabBoxes) slgui::setEnabled(name, enabled);
}

void CSLMiddlePanel_City::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    const std::string& n = event->command;
    if (SLPersonPagesFace::get().isTutorialMode()) {
        SLPersonPagesFace::get().onGuiElementUsed(n);
        // Before the switch: the tutorial's next step may look at the page that was used.
        if (SLQuestManager* quests = SLQuestManager::getInstance()) quests->dailyUpdate();
    }
    // A click on the box of the open tab would leave it unchecked, so it is checked again and the
    // page stays.
    if (n == currentBox) {
        setChecked(n, true);
        return;
    }
    if (n == kCityBox || n == kEconomyBox) {
        selectTab(n);
        selectPage(n == kCityBox ? PageCity : PageEconomy);
        return;
    }
    if (n == kGarrisonBox || n == kPoliticsBox) {
        selectTab(n);
        selectPage(n == kGarrisonBox ? PageGarrison : PagePolitics);
        return;
    }
    if (n != kArmyInfoButton) return;
    if (armyInfo) {
        if (armyInfo->isShown()) armyInfo->close();
        else openArmyInfo();
    }
    armyInfoOpen = !armyInfoOpen;
    slgui::setPressed(kArmyInfoButton, armyInfoOpen);
}

// Both ends are exclusive. A value of 12.01 against a base of 12 gives 0, while 12.5 gives 0.5.
float CSLMiddlePanel_City::hintDifference(float value, float base)
{
    const float d = value - base;
    return d > -0.02f && d < 0.02f ? 0.0f : d;
}

// The value itself appears only through its difference from the base. The limit is a percentage of
// the base: a base of 4 with a limit of 300 gives 12.0.
std::wstring CSLMiddlePanel_City::resourceHint(const std::string& key, float v, float b, float m)
{
    const float d = hintDifference(v, b);
    return GetString(key) + L"\n" + GetSpecString("IDS_ValueContent", oneDecimal(b), oneDecimal(d), L"") + L"\n \n" +
           GetSpecString("IDS_HINT_ResIncreaseFactorsLimit", oneDecimal(b * m * 0.01f), L"", L"") + L"\n \n" +
           GetRecordText("IDS_HINT_ResIncreaseFactors");
}

// Puts the actual figure in each caption and explains it in the hint against the base figure. It
// is static and takes the city, so it needs no window; a null city changes nothing and a missing
// element is skipped.
void CSLMiddlePanel_City::updateEconomyFigures(const SLCity* city)
{
    if (!city) return;
    const CCityFactors& f = city->getFactors();
    const auto fill = [](const char* part, float value, const std::wstring& hint) {
        if (GuiElement* e = slgui::element(std::string("sl_middle_panel_city_econom_chbox_res/") + part)) {
            e->setCaption(oneDecimal(value));
            e->setToolTip(hint);
        }
    };
    const float change = f.DPopulation;
    const float growth = city->getGrowthRate(false);
    fill("res_livestandart", change, resourceHint("IDS_HINT_WeeklyPopulationIncrement", change, growth, cvarFloat(slcvars::sl_PopulationBonusMax, 300.0f)));
    const float industry = city->getRealWeekIndustry();
    fill("res_industry", industry,
         resourceHint("IDS_HINT_WeeklyIndustryIncrement", industry, f.getWeekIndustry(), cvarFloat(slcvars::sl_IndustryBonusMax, 300.0f)));
    const float science = city->getRealWeekEducation();
    fill("res_science", science,
         resourceHint("IDS_HINT_WeeklyEducationIncrement", science, f.getWeekEducation(), cvarFloat(slcvars::sl_EducationBonusMax, 300.0f)));
}
