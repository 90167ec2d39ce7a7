/** @file SLStatisticsGUI.cpp The statistics window: its rows of flags and bars, the measure buttons, the figures and their scale. */
#include "StrategicLevel/diplomacy/windows/SLStatisticsGUI.h"

#include "StrategicLevel/diplomacy/DiplomacyLua.h"
#include "StrategicLevel/diplomacy/SLWorldPolicy.h"
#include "StrategicLevel/diplomacy/windows/DiplomacyHudFace.h"
#include "StrategicLevel/diplomacy/windows/DiplomacyWindowParts.h"
#include "StrategicLevel/diplomacy/windows/SLDiplomacyGUI.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "gui/game/GameProgressBars.h"
#include "gui/widgets/CheckBoxGuiElement.h"

#include <algorithm>
#include <tuple>
#include <cstdlib>

#include <lua.hpp>

using sldiplomacy::setElementShown;
using sldiplomacy::windowElement;

namespace {

// Compares the nations in bars, one group of bars per measure, all groups lying over the same
// rows. The constructor makes every bar of every group once; afterwards selectGroup() hides them
// all and lets updateBars() show and fill the chosen group. Element names carry the state between
// the steps: a bar's name ends in its player's id, a flag's or label's in the nation key. The
// values and hints are working space shared by all groups and hold those of the last updateBars()
// call. Opening the window refreshes the group chosen last and hides the rows of nations that have
// died.
const char* const kStatisticsPanel = "sl_statistics_mainpanel";
const char* const kStatisticsClose = "sl_statistics_close_btn";
const char* const kHighlight = "sl_statistics_my_player_sel_row";
const char* const kPower = "sl_statistics_power_btn";
const char* const kUnions = "sl_statistics_unions_btn";
const char* const kCities = "sl_statistics_cities_btn";
const char* const kPersons = "sl_statistics_persons_btn";
const char* const kArmy = "sl_statistics_army_btn";
const char* const kScience = "sl_statistics_science_btn";
const char* const kIndustry = "sl_statistics_industry_btn";
const char* const kEducation = "sl_statistics_education_btn";

// The id is the last piece of the name that barName() built: "sl_statistics_power_btn_bar_3" gives
// 3. A change to barName() must keep the id at the end.
const SLPlayer* barPlayer(const SpecProgressBar& bar)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const gui_elements::GuiElement* e = bar.getElement();
    if (!players || !e) return nullptr;
    return players->getPlayer(std::atoi(sldiplomacy::lastNamePiece(e->getName()).c_str()));
}

/// Until the HUD's statistics button exists, the console opens and closes the window with this.
int toggleStatisticsGlobal(lua_State*)
{
    if (SLStatisticsGUI* window = SLStatisticsGUI::getInstance()) window->show();
    return 0;
}

const char* const kStatisticsGlobals[] = {"sl_statistics_toggle"};
const sldiplomacy::LuaGlobalBody kStatisticsBodies[] = {toggleStatisticsGlobal};

// The fraction is cut, not rounded: 37.8 reads as 37.
std::wstring figureHint(const char* key, float figure) { return GetSpecString(key, IntToWString(int(figure)), L"", L""); }

}  // namespace

SLStatisticsGUI::SLStatisticsGUI() : CSLBasePanel(kStatisticsPanel)
{
    setSoundName(SLShellFace::get().soundFxFile("Information"));
    letThroughWhileShown("sl_mb/statistics");  // the main bar's button closes the modal window it opened
    letThroughWhileShown(SLDiplomacyGUI::kPanel);  // opened from the diplomacy page, the page beside it stays in use
    if (gui_elements::GuiElement* close = windowElement(kStatisticsClose)) close->ActionTarget::addListener(this);
    // Education is left out because it has no button of its own: its bars appear with the
    // industry's.
    for (const char* name : {kPower, kUnions, kCities, kPersons, kArmy, kScience, kIndustry}) {
        m_buttons.push_back(name);
        if (gui_elements::GuiElement* button = windowElement(name)) button->ActionTarget::addListener(this);
        // Creates the empty group, so that updateBars() finds it even when no bar could be placed
        // in it.
        m_bars[name];
    }
    setElementShown(kHighlight, false);
    // The row's anchor: 119, 169, 219 and so on. Flag, texts, highlight and bars are all placed
    // relative to it.
    float y = 119.0f;
    for (const SLPlayer* p : sldiplomacy::tableNations()) {
        const std::string& key = p->getNationKey();
        if (p->isMyPlayer())
            if (gui_elements::GuiElement* highlight = windowElement(kHighlight)) {
                highlight->setTop(y - 12.0f);
                highlight->show();
            }
        const std::string flagName = "sl_statistics_flag_" + key;
        // An element that was already there is used but not entered in m_made, so the destructor
        // leaves it alone. It still goes into m_flags, because show() must hide or show it like
        // the others.
        const bool existed = windowElement(flagName) != nullptr;
        if (gui_elements::GuiElement* flag = sldiplomacy::placeElementAtTop("sl_statistics_flag_tmpl", flagName, kStatisticsPanel, y - 7.0f)) {
            if (!existed) m_made.push_back(flagName);
            m_flags.push_back(flagName);
            flag->setMaterialName(sldiplomacy::flagMaterialBase(key) + "_up");
            flag->setToolTip(p->getName());
        }
        // The nation's name and its figure read without the tips.
        for (const auto& [tmpl, name, top] : {std::tuple<const char*, std::string, float>{"sl_statistics_name_tmpl", "sl_statistics_name_" + key, y + 24.0f},
                                              {"sl_statistics_figure_tmpl", "sl_statistics_figure_" + key, y + 5.0f}}) {
            const bool made = windowElement(name) != nullptr;
            gui_elements::GuiElement* text = sldiplomacy::placeElementAtTop(tmpl, name, kStatisticsPanel, top);
            if (!text) continue;
            if (!made) m_made.push_back(name);
            m_labels.push_back(name);
            // Only the name is written here; the figure depends on the measure and is written by
            // updateBars().
            if (name.rfind("sl_statistics_name_", 0) == 0) text->setCaption(p->getName());
        }
        const int id = p->getId();
        makeBar(kPower, "sl_statistics_stars_bar", y, id);
        makeBar(kUnions, "sl_statistics_stars_bar", y, id);
        makeBar(kCities, "sl_statistics_cities_bar", y, id);
        makeBar(kPersons, "sl_statistics_heroes_bar", y, id);
        makeBar(kArmy, "sl_statistics_heads_bar", y, id);
        makeBar(kScience, "sl_statistics_book_bar", y, id);
        // Industry and education are shown together, so they are moved apart: with the 4 that
        // makeBar() adds, the first row has them at 112 and 133, while the other measures' bars
        // stand at 123.
        makeBar(kIndustry, "sl_statistics_industry_bar", y - 11.0f, id);
        makeBar(kEducation, "sl_statistics_education_bar", y + 10.0f, id);
        y += 50.0f;
    }
    for (auto& [group, bars] : m_bars)
        for (auto& bar : bars) setElementShown(bar->getElement(), false);
    // A group gets at most one bar per nation. updateBars() checks its index against both the bars
    // and these arrays, so groups of different length stay within bounds.
    const size_t rows = m_bars[kPower].size();
    m_values.assign(rows, 0.0f);
    m_hints.assign(rows, std::wstring());
    // If the power button is missing or is no check box, the group is selected directly.
    if (auto* first = gui_elements::findGameElement<gui_elements::CCheckBoxGuiElement>(kPower))
        first->setState(true, true, nullptr);
    else
        selectGroup(kPower);
    SLDiplomacyHudFace::get().addHotkeysFromGuiElement(kStatisticsClose, "sl_mb/statistics");
    m_globalsRegistered = sldiplomacy::RegisterLuaGlobals(kStatisticsGlobals, kStatisticsBodies, std::size(kStatisticsGlobals));
}

SLStatisticsGUI::~SLStatisticsGUI()
{
    hide();
    if (m_globalsRegistered) sldiplomacy::RemoveLuaGlobals(kStatisticsGlobals, std::size(kStatisticsGlobals));
    if (gui_elements::GuiElement* close = windowElement(kStatisticsClose)) close->ActionTarget::removeListener(this);
    for (const std::string& name : m_buttons)
        if (gui_elements::GuiElement* button = windowElement(name)) button->ActionTarget::removeListener(this);
    // The bars go before the elements they refer to, which the next loop destroys.
    m_bars.clear();
    for (const std::string& name : m_made) sldiplomacy::destroyElement(name);
}

// Adds one bar to the group, or nothing when its element cannot be placed. Bars are appended in
// the order of the rows, and the length of 100 stands only until updateBars() sets the real one.
void SLStatisticsGUI::makeBar(const std::string& group, const std::string& kind, float y, int playerId)
{
    const std::string name = barName(group, playerId);
    const bool existed = windowElement(name) != nullptr;
    if (!sldiplomacy::placeElementAtTop("sl_statistics_bar_tmpl", name, kStatisticsPanel, y + 4.0f)) return;
    if (!existed) m_made.push_back(name);
    auto bar = std::make_unique<SpecProgressBar>(name, kind, kind + name);
    bar->setValue(100.0f);
    m_bars[group].push_back(std::move(bar));
}

bool SLStatisticsGUI::isShown() const { return m_element && m_element->isVisible(); }

// With 50 of 120 the share is 41.67 percent, which holds six whole steps and gives 37.5. With 1 of
// 100 no step is full, but the positive figure still gets 6.25. A max of 0 gives 0 without
// dividing.
float SLStatisticsGUI::scaledBar(float value, float max)
{
    const float percent = max > 0.0f ? value / max * 100.0f : 0.0f;
    float shown = kStep * float(int(percent / kStep));
    if (value > 0.0f && shown <= kStep) shown = kStep;
    return shown;
}

void SLStatisticsGUI::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    const std::string& command = event->command;
    if (command == kStatisticsClose) {
        hide();
        // Checked after hide(): the HUD goes back to its previous middle page only when the
        // diplomacy page is open.
        const SLDiplomacyGUI* page = SLDiplomacyGUI::getInstance();
        if (page && page->isShown()) SLDiplomacyHudFace::get().showPreviousMiddlePage();
        return;
    }
    // Only the names of the radio buttons reach selectGroup(), so each group passed from here has
    // an entry in m_bars.
    if (std::find(m_buttons.begin(), m_buttons.end(), command) != m_buttons.end()) selectGroup(command);
}

void SLStatisticsGUI::selectGroup(const std::string& button)
{
    // Radio buttons: the clicked one stays checked, the others go off.
    for (const std::string& name : m_buttons)
        if (auto* box = gui_elements::findGameElement<gui_elements::CCheckBoxGuiElement>(name))
            if (box->getState() != (name == button)) box->setState(name == button, false, nullptr);
    // The groups cover each other, so the bars of all of them are hidden before one is shown.
    for (auto& [group, bars] : m_bars)
        for (auto& bar : bars) setElementShown(bar->getElement(), false);
    updateBars(button);
    // This second pass must follow the industry's. It overwrites the values and hints, so
    // getValues() and getHints() then return the education's, although getCurrentGroup() names the
    // industry.
    if (button == kIndustry) updateBars(kEducation);
    m_currentGroup = button;
}

void SLStatisticsGUI::show()
{
    // Calling show() on an open window closes it, so it cannot serve to refresh the figures;
    // updateBars() does that.
    if (isShown()) {
        hide();
        return;
    }
    CSLBasePanel::show();
    sldiplomacy::showOverlay(kOverlay, true, true);
    // The figures may have changed while the window was closed, so the group chosen last is
    // computed again.
    updateBars(m_currentGroup);
    if (m_currentGroup == kIndustry) updateBars(kEducation);
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // Rows keep the places they got in the constructor: a dead nation leaves a gap, and the rows
    // below do not move up.
    for (const std::string& flag : m_flags) {
        const SLPlayer* p = players ? players->getPlayerByName(flag.substr(std::string("sl_statistics_flag_").size())) : nullptr;
        setElementShown(flag, p && p->isAlive());
    }
    for (const std::string& label : m_labels) {
        // Names and figures have different prefixes, so the key is taken after the last
        // underscore. This holds only for nation keys that contain no underscore themselves.
        const SLPlayer* p = players ? players->getPlayerByName(label.substr(label.rfind('_') + 1)) : nullptr;
        setElementShown(label, p && p->isAlive());
    }
}

void SLStatisticsGUI::hide()
{
    // The destructor and others may call this on a closed window; the page's tabs and the overlay
    // are then left as they are.
    if (!isShown()) return;
    if (SLDiplomacyGUI* page = SLDiplomacyGUI::getInstance()) page->uncheckWindowTabs();
    CSLBasePanel::hide();
    sldiplomacy::showOverlay(kOverlay, false, false);
}

// Works in two passes, because a bar's length depends on the largest figure: the first collects
// figures, hints and the maximum of the living nations, the second sets lengths and tooltips. An
// unknown group is logged and changes nothing.
void SLStatisticsGUI::updateBars(const std::string& group)
{
    const auto found = m_bars.find(group);
    if (found == m_bars.end()) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "SLStatisticsGUI::updateBars() :\tCan't find bars for " << group;
        OCC::LogStream::endl(log);
        return;
    }
    const std::vector<std::unique_ptr<SpecProgressBar>>& bars = found->second;
    const SLWorldPolicy* world = SLWorldPolicy::getInstance();
    const bool debug = SLDiplomacyHudFace::get().isDebugMode();
    float max = 0.0f;
    for (size_t i = 0; i < bars.size() && i < m_values.size(); ++i) {
        const SLPlayer* p = barPlayer(*bars[i]);
        const bool alive = p && p->isAlive();
        setElementShown(bars[i]->getElement(), alive);
        // Dead nations do not count for the maximum, and their entries in the values and hints
        // keep what an earlier call left there.
        if (!alive) continue;
        const int id = p->getId();
        const SLWorldPolicy::PlayerInfo* info = world ? world->getPlayerInfo(id) : nullptr;
        float value = 0.0f;
        std::wstring hint;
        if (group == kPower) {
            value = info ? info->power : 0.0f;
            hint = GetSpecString("IDS_HINT_StatisticsPowerBar", L"", L"", L"");
            if (debug) hint += L"\n\n" + IntToWString(int(value)) + L"\n" + sldiplomacy::powerSharesText(id);
        } else if (group == kUnions) {
            // The sum is cut to a whole number before it is scaled: 10.6 and 5.6 give 16. The
            // plain power above keeps its fraction.
            value = info ? float(int(info->power + info->alliesPower)) : 0.0f;
            hint = GetSpecString("IDS_HINT_StatisticsAlliesPowerBar", L"", L"", L"");
            if (debug) hint += L"\n\n" + IntToWString(int(value));
        } else if (group == kCities) {
            value = float(p->getCityNames().size());
            hint = figureHint("IDS_HINT_StatisticsCitiesBar", value);
        } else if (group == kPersons) {
            value = float(p->getPersons().size());
            hint = figureHint("IDS_HINT_StatisticsPersonBar", value);
        } else if (group == kArmy) {
            float strength = 0.0f;
            value = float(SLArmiesFace::get().armiesSize(id, strength));
            hint = figureHint("IDS_HINT_StatisticsArmiesBar", value);
        } else if (group == kScience) {
            value = SLScienceFace::get().progressPercent(id);
            hint = figureHint("IDS_HINT_StatisticsScienceBar", value);
        } else {
            // One call yields both figures, and the group decides which is used. If the best
            // industry is 80 and the best education 40, that education bar reaches 50 percent, in
            // either pass.
            float industry = 0.0f, education = 0.0f;
            sldiplomacy::weekIncome(id, industry, education);
            value = group == kIndustry ? industry : education;
            hint = figureHint(group == kIndustry ? "IDS_HINT_StatisticsIndustryBar" : "IDS_HINT_StatisticsEducationBar", value);
            // Both rows of bars share one scale, so industry and education compare.
            max = std::max({max, industry, education});
        }
        m_values[i] = value;
        m_hints[i] = hint;
        // The education row shares the industry row's figure place: the industry's figure stands there.
        if (group != kEducation)
            if (gui_elements::GuiElement* figure = windowElement("sl_statistics_figure_" + p->getNationKey()))
                figure->setCaption(IntToWString(int(value)));
        max = std::max(max, value);
        // Persons need no maximum, so their bars are finished in this pass: 3 persons give 18.75
        // and 16 give 100.
        if (group == kPersons) {
            bars[i]->setValue(value * kStep);
            if (gui_elements::GuiElement* e = bars[i]->getElement()) e->setToolTip(hint);
        }
    }
    if (group == kPersons) return;
    // Science is already a percentage, so it is measured against 100 and not against the leader:
    // 40 percent gives a bar of 37.5, even for the best nation.
    if (group == kScience) max = 100.0f;
    for (size_t i = 0; i < bars.size() && i < m_values.size(); ++i) {
        const SLPlayer* p = barPlayer(*bars[i]);
        // The same test as in the first pass, so that only entries written by this call are read.
        if (!p || !p->isAlive()) continue;
        bars[i]->setValue(scaledBar(m_values[i], max));
        if (gui_elements::GuiElement* e = bars[i]->getElement()) e->setToolTip(m_hints[i]);
    }
}
