/** @file SLDiplomacyStatsGUI.cpp The diplomacy statistics table: its grid and cells, their figures, the flag clicks. */
#include "StrategicLevel/diplomacy/windows/SLDiplomacyStatsGUI.h"

#include "StrategicLevel/diplomacy/DiplomacyLua.h"
#include "StrategicLevel/diplomacy/SLWorldPolicy.h"
#include "StrategicLevel/diplomacy/windows/DiplomacyWindowParts.h"
#include "StrategicLevel/diplomacy/windows/SLDiplomacyGUI.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/economy/SLBudget.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/text/StringUtils.h"

#include <lua.hpp>

using sldiplomacy::placeElement;
using sldiplomacy::setElementShown;
using sldiplomacy::windowElement;

namespace {

// Builds a grid of text cells once and later refills it from the players, their armies and the
// world policy. The constructor places lines, flags and cells under names made from column and
// nation key, and update() finds them again by the same names, so the names are the only link
// between the two. The keys kept at construction fix the rows and their order. Opening and closing
// come from outside, through the Lua global or another caller, and a flag click is passed on to
// the diplomacy page. The destructor undoes the registrations before it destroys the elements.
const char* const kStatsPanel = "sl_diplomacy_stats_mainpanel";
const char* const kFlagPrefix = "sl_diplomacy_stats_flag_btn_";
const char* const kCellTemplate = "sl_diplomacy_stats_table_cell_txt_tmpl";
const char* const kColumns[] = {"cities", "persons", "forces", "resources", "population", "power"};

// A missing or nil argument counts as false in Lua, so a bare call hides the window, while the
// number 0 counts as true and shows it. Without a window the call does nothing.
int statsShowGlobal(lua_State* L)
{
    const bool on = lua_toboolean(L, 1) != 0;
    if (SLDiplomacyStatsGUI* window = SLDiplomacyStatsGUI::getInstance()) {
        if (on)
            window->show();
        else
            window->hide();
    }
    return 0;
}

// The two arrays run in parallel and are registered with one count: a new global needs its name
// and its body at the same index.
const char* const kStatsGlobals[] = {"sl_diplomacy_stats_show"};
const sldiplomacy::LuaGlobalBody kStatsBodies[] = {statsShowGlobal};

// A dead nation's cell is only hidden; its caption keeps the last text until the nation is filled
// in again.
void statsSetCell(const std::string& name, bool alive, const std::wstring& text)
{
    gui_elements::GuiElement* cell = windowElement(name);
    setElementShown(cell, alive);
    if (cell && alive) cell->setCaption(text);
}

}  // namespace

// The key is put in lower case here, while the flag names keep it as it is: "cities" with the key
// "France" gives "sl_diplomacy_stats_cities_txt_france", but the flag's name ends in "France".
std::string SLDiplomacyStatsGUI::cellName(const char* column, const std::string& nationKey)
{
    std::string lower = nationKey;
    return std::string("sl_diplomacy_stats_") + column + "_txt_" + StringToLower(lower);
}

SLDiplomacyStatsGUI::SLDiplomacyStatsGUI() : CSLBasePanel(kStatsPanel)
{
    // One template serves both directions, so each line gets its size here. A name enters m_made
    // only when its element was placed.
    const auto line = [this](const std::string& name, float left, float top, float w, float h, bool shown) {
        if (gui_elements::GuiElement* e = placeElement("sl_diplomacy_stats_table_line_tmpl", name, kStatsPanel, left, top)) {
            e->setDimensions(w, h);
            setElementShown(e, shown);
            m_made.push_back(name);
        }
    };
    // As many rows as the table has nations (there is room for eight), the columns' lines down to the last of them.
    const std::vector<SLPlayer*> nations = sldiplomacy::tableNations();
    const int rows = sldiplomacy::tableRows(nations.size());
    const float height = sldiplomacy::tableHeight(rows);
    // The eight lines stand at 39, 104 and so on to 494 and bound seven columns: the flags and the
    // six figures. All eight horizontal lines are made too, but those from index rows on stay
    // hidden.
    for (int k = 0; k < 8; ++k) line("sl_diplomacy_stats_table_line_vert_" + std::to_string(k), 39.0f + 65.0f * float(k), 58.0f, 2, height, true);
    for (int k = 0; k < 8; ++k)
        line("sl_diplomacy_stats_table_line_horiz_" + std::to_string(k), 40.0f, 148.0f + 52.0f * float(k), 455, 1, k < rows);
    // The table starts 58 below the panel's top, and 16 are left free under it.
    if (m_element) m_element->setHeight(58.0f + height + 16.0f);
    setElementShown("sl_diplomacy_stats_my_player_sel_row", false);
    // In the order of kColumns, each one unit right of its vertical line (104 gives 105). A new
    // column needs an entry in both arrays.
    const float columnLeft[] = {105.0f, 170.0f, 235.0f, 300.0f, 365.0f, 430.0f};
    // The row's anchor: 107, 159, 211 and so on. Its step of 52 must match that of the horizontal
    // lines, which close the first row at 148 and the second at 200.
    float y = 107.0f;
    for (const SLPlayer* p : nations) {
        const std::string& key = p->getNationKey();
        m_keys.push_back(key);
        if (gui_elements::GuiElement* flag = placeElement("sl_diplomacy_flag_btn_tmpl", kFlagPrefix + key, kStatsPanel, 48.0f, y - 5.0f)) {
            m_made.push_back(kFlagPrefix + key);
            sldiplomacy::setFlagButtonMaterials(flag, sldiplomacy::flagMaterialBase(key));
            flag->setToolTip(p->getName());
            flag->ActionTarget::addListener(this);
        }
        for (size_t c = 0; c < std::size(kColumns); ++c) {
            // This cell is a container with the children "/industry" and "/science", which
            // update() fills, so it has its own template and starts higher than the plain text
            // cells.
            const bool resources = std::string(kColumns[c]) == "resources";
            const std::string name = cellName(kColumns[c], key);
            if (placeElement(resources ? "sl_diplomacy_stats_resources_tmpl" : kCellTemplate, name, kStatsPanel, columnLeft[c],
                             y - (resources ? 12.0f : 3.0f)))
                m_made.push_back(name);
        }
        if (p->isMyPlayer())
            if (gui_elements::GuiElement* highlight = windowElement("sl_diplomacy_stats_my_player_sel_row")) {
                highlight->setPosition(48.0f, y - 10.0f);
                highlight->show();
            }
        y += 52.0f;
    }
    // The local player's highlight would lie over his flag and figures made after it.
    sldiplomacy::lowerUnderSiblings(kStatsPanel, "sl_diplomacy_stats_my_player_sel_row");
    m_globalsRegistered = sldiplomacy::RegisterLuaGlobals(kStatsGlobals, kStatsBodies, std::size(kStatsGlobals));
}

SLDiplomacyStatsGUI::~SLDiplomacyStatsGUI()
{
    // The order matters: the window closes while its elements still exist, and the flags lose
    // their listener before they are destroyed.
    hide();
    if (m_globalsRegistered) sldiplomacy::RemoveLuaGlobals(kStatsGlobals, std::size(kStatsGlobals));
    for (const std::string& key : m_keys)
        if (gui_elements::GuiElement* flag = windowElement(kFlagPrefix + key)) flag->ActionTarget::removeListener(this);
    for (const std::string& name : m_made) sldiplomacy::destroyElement(name);
}

bool SLDiplomacyStatsGUI::isShown() const { return m_element && m_element->isVisible(); }

void SLDiplomacyStatsGUI::show()
{
    sldiplomacy::showOverlay(kOverlay, true, false);
    CSLBasePanel::show();
}

void SLDiplomacyStatsGUI::hide()
{
    sldiplomacy::showOverlay(kOverlay, false, false);
    CSLBasePanel::hide();
}

void SLDiplomacyStatsGUI::update()
{
    // A hidden table is not refreshed, so its figures are as old as the last update made while it
    // was shown.
    if (!isShown()) return;
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLWorldPolicy* world = SLWorldPolicy::getInstance();
    for (const std::string& key : m_keys) {
        // Players are looked up by key on each update, so no player pointer is held between calls.
        const SLPlayer* p = players ? players->getPlayerByName(key) : nullptr;
        const bool alive = p && p->isAlive();
        setElementShown(kFlagPrefix + key, alive);
        if (!p) continue;
        float strength = 0.0f;
        // The call needs a strength variable, but the table uses only the number of squads.
        const int squads = SLArmiesFace::get().armiesSize(p->getId(), strength);
        statsSetCell(cellName("cities", key), alive, IntToWString(int(p->getCityNames().size())));
        statsSetCell(cellName("persons", key), alive, IntToWString(int(p->getPersons().size())));
        statsSetCell(cellName("forces", key), alive, IntToWString(squads));
        statsSetCell(cellName("population", key), alive, IntToWString(p->getPopulation()));
        const std::string resources = cellName("resources", key);
        setElementShown(resources, alive);
        // The children are reached by path under the container's name. The cast cuts the fraction:
        // 12.9 shows as 12.
        statsSetCell(resources + "/industry", alive, IntToWString(int(p->getResource(resIndustry, biAll))));
        statsSetCell(resources + "/science", alive, IntToWString(int(p->getResource(resScience, biAll))));
        // Before the first world-policy day a nation has no power record: it shows 0.
        const SLWorldPolicy::PlayerInfo* info = world ? world->getPlayerInfo(p->getId()) : nullptr;
        statsSetCell(cellName("power", key), alive, IntToWString(info ? int(info->power) : 0));
        if (gui_elements::GuiElement* power = windowElement(cellName("power", key))) power->setToolTip(sldiplomacy::powerSharesText(p->getId()));
    }
}

void SLDiplomacyStatsGUI::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    // The nation is read from the end of the flag's name, so the key must stay the last piece of
    // that name.
    if (SLDiplomacyGUI* page = SLDiplomacyGUI::getInstance()) page->selectNation(sldiplomacy::lastNamePiece(event->command));
}
