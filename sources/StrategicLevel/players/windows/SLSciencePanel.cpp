/** @file SLSciencePanel.cpp The technology window: its row and grid of boxes, the details list, its buttons. */
#include "StrategicLevel/players/windows/SLSciencePanel.h"

#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/economy/SLBudget.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "StrategicLevel/players/windows/SLResearchDoneGUI.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"
#include "gui/GuiContainer.h"
#include "gui/GuiEvents.h"
#include "gui/drawing/Font.h"
#include "gui/game/ElementRef.h"
#include "gui/game/SLQuestManager.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/PictTextGuiElement.h"
#include "platform/Text.h"

#include <algorithm>

#include <lua.hpp>

namespace {

// Draws the local player's technologies in two sets of boxes, a row for the available ones of the
// shown age and a grid for those of other statuses, and turns clicks into calls on SLScience.
// show() fetches the science object, a click on a box stores the selected technology's name and
// fills the details list, and adding or cancelling changes the science and then resets the
// selection, which redraws both sets. m_rowKinds runs parallel to the list's rows, since
// listLaidOut() picks their icons from it. Elements are found by name at each use and skipped when
// absent.
const char* const kSciencePanel = "sl_science_mainpanel";
const char* const kScienceClose = "sl_science_mainpanel_close_btn";
const char* const kSciencePrevAge = "sl_science_mainpanel_prev_age_btn";
const char* const kScienceNextAge = "sl_science_mainpanel_next_age_btn";
const char* const kScienceAdd = "sl_science_mainpanel_add_to_research_btn";
const char* const kScienceAgeNumber = "sl_science_mainpanel_age_number";
const char* const kScienceList = "sl_science_listbox";
const char* const kScienceBoxTemplate = "sl_science_current_age_tech_tmpl";
const char* const kScienceSelectedGlobal = "sl_science_panel_get_selected_tech";
// Indexed by row kind in listLaidOut(), so the order here has to follow the values of the kRow
// constants.
const char* const kScienceRowIcons[] = {"", "sl_science_pict_info", "sl_science_pict_plus", "sl_science_pict_minus", "sl_science_pict_time"};
const Colour kScienceBlack(0, 0, 0, 1);

using gui_elements::CCheckBoxGuiElement;
using gui_elements::GuiElement;

GuiElement* scienceElement(const std::string& name) { return gui_elements::findGameElement(name); }
CCheckBoxGuiElement* scienceBox(const std::string& name) { return gui_elements::findGameElement<CCheckBoxGuiElement>(name); }
GuiElement* sciencePart(const std::string& boxName, const char* partName) { return scienceElement(boxName + "/" + partName); }

// The rows' font and the room a row's text has (the row's width less its icon and margins), as the overlay makes them.
constexpr const char* kScienceRowFont = "Verdana10";
constexpr float kScienceRowRoom = 262.0f;

/// The text in lines that each fit a row: its own line breaks kept, each line broken between words (a word longer
/// than a row stands alone); each line whole when no font measures it.
std::vector<std::wstring> wrapToRow(const std::wstring& text)
{
    gui_elements::FontManager* fonts = gui_elements::FontManager::instance();
    gui_elements::Font* font = fonts ? fonts->getFont(kScienceRowFont) : nullptr;
    const auto fits = [font](const std::wstring& line) {
        int w = 0, h = 0;
        return !font || !font->measureText(plat::wideToUtf16(line), w, h) || float(w) <= kScienceRowRoom;
    };
    std::vector<std::wstring> lines;
    size_t start = 0;
    do {
        size_t stop = text.find(L'\n', start);
        if (stop == std::wstring::npos) stop = text.size();
        const std::wstring paragraph = text.substr(start, stop - start);
        // For the last paragraph this becomes size() + 1, which ends the loop: "ab\ncd" has size
        // 5, so start goes from 0 to 3 to 6. An empty text still passes through once and gives one
        // empty line.
        start = stop + 1;
        if (fits(paragraph)) {
            lines.push_back(paragraph);
            continue;
        }
        std::wstring line;
        size_t at = 0;
        while (at < paragraph.size()) {
            size_t end = paragraph.find(L' ', at);
            if (end == std::wstring::npos) end = paragraph.size();
            const std::wstring word = paragraph.substr(at, end - at);
            const std::wstring longer = line.empty() ? word : line + L" " + word;
            // A line is closed only when it holds something and the next word no longer fits. If
            // "aa bb" fits and "aa bb cc" does not, "aa bb" is stored and "cc" starts the next
            // line, which is stored after the loop.
            if (!line.empty() && !fits(longer)) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
            at = end + 1;
        }
        lines.push_back(line);
    } while (start <= text.size());
    return lines;
}

void scienceSetShown(GuiElement* e, bool on)
{
    if (!e) return;
    if (on)
        e->show();
    else
        e->hide();
}

void scienceSetLooks(CCheckBoxGuiElement* b, const std::string& icon)
{
    const std::string material = "sl_science_" + icon;
    // All four looks get the same picture, so checking or highlighting a box does not change the
    // technology picture on it.
    b->setOnStateMaterial(material);
    b->setOffStateMaterial(material);
    b->setOnStateHighlightMaterial(material);
    b->setOffStateHighlightMaterial(material);
}

/// The state picture, the percent and the progress bar are drawn over the box's technology picture.
void scienceRaiseParts(GuiElement* b)
{
    auto* container = dynamic_cast<gui_elements::GuiContainer*>(b);
    if (!container) return;
    for (const char* name : {"ProgressBar", "Percent", "State"}) container->raiseChild(sciencePart(b->getName(), name));
}

/// A double click on a box, or an action whose modifiers mark the double action, asks for the second action.
bool scienceDoubleAction(const ActionEvent* event) { return event && (event->parameter == 2 || event->modifiers == 2); }

// A plain Lua function carries no panel pointer, so the instance is looked up at each call.
// Without a panel or a selection it answers an empty string, not nil; the 1 returned is the number
// of Lua results.
int scienceSelectedTechGlobal(lua_State* L)
{
    const SLSciencePanel* panel = SLSciencePanel::getInstance();
    lua_pushstring(L, panel ? panel->getSelectedTech().c_str() : "");
    return 1;
}

SLScience* scienceOfLocalPlayer()
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? SLSciences::scienceOf(players->getMyPlayerId()) : nullptr;
}

}  // namespace

std::string SLSciencePanel::gridBoxName(int row, int slot)
{
    // Rows and slots count from 0 while ages count from 1, so gridBoxName(1, 2) names the third
    // box of age 2.
    return "sl_science_tech_" + std::to_string(row) + "_" + std::to_string(slot);
}

// The number has to stay last, after an underscore, because slotClicked() reads the slot back from
// there.
std::string SLSciencePanel::slotBoxName(int slot) { return "sl_science_current_age_tech_" + std::to_string(slot); }

// The numbers of ages and slots are read once. The boxes made here and the index arithmetic in
// refreshGrid() and gridClicked() both rest on them, so they must not change while the panel
// lives.
SLSciencePanel::SLSciencePanel()
    : CSLBasePanel(kSciencePanel),
      m_researchDone(std::make_unique<SLResearchDoneGUI>()),
      m_ages(slcvars::ai_slScienceAgesAmount->getInt()),
      m_slots(slcvars::ai_slScienceAgeTechAmount->getInt()),
      m_listListener(*this),
      m_boxesListener(*this)
{
    setSoundName(SLShellFace::get().soundFxFile("Technology"));
    letThroughWhileShown("sl_mb/science");  // the main bar's button closes the modal window it opened
    for (const char* name : {kScienceClose, kSciencePrevAge, kScienceNextAge, kScienceAdd})
        if (GuiElement* button = scienceElement(name)) button->ActionTarget::addListener(this);
    if (GuiElement* list = scienceElement(kScienceList)) list->ActionTarget::addListener(&m_listListener);
    for (int i = 0; i < m_slots; ++i) {
        // Stored even when the element is missing, so that an index in m_slotBoxes is the slot
        // number.
        m_slotBoxes.push_back(slotBoxName(i));
        if (GuiElement* slot = scienceElement(m_slotBoxes.back())) {
            slot->ActionTarget::addListener(this);
            scienceRaiseParts(slot);
        }
    }
    const CVar* sizes = slcvars::ai_slScienceGUIsizes;
    const float x0 = sizes->value.f[0], y0 = sizes->value.f[1], dx = sizes->value.f[2], dy = sizes->value.f[3];
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    auto* panel = dynamic_cast<gui_elements::GuiContainer*>(m_element.get());
    for (int r = 0; r < m_ages; ++r) {
        for (int s = 0; s < m_slots; ++s) {
            // Stored before the box is made, so a box that could not be created does not shift the
            // later ones from their index, m_slots * row + slot.
            m_gridBoxes.push_back(gridBoxName(r, s));
            GuiElement* made = registry ? registry->createElementFromTemplate(kScienceBoxTemplate, "", m_gridBoxes.back(), false) : nullptr;
            if (!made) continue;
            // Slots run along x and rows along y: row 1, slot 2 lands at x0 + 2 * dx, y0 + dy.
            made->setPosition(x0 + float(s) * dx, y0 + float(r) * dy);
            made->hide();
            // Grid boxes report to their own listener, which leads to gridClicked(); the row's
            // boxes report to the panel itself, where a click can mean adding instead of
            // cancelling.
            made->ActionTarget::addListener(&m_boxesListener);
            if (panel) panel->addChild(made);
            scienceRaiseParts(made);
        }
    }
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance(); scripts && scripts->getState())
        scripts->registerFunction(kScienceSelectedGlobal, scienceSelectedTechGlobal);
}

SLSciencePanel::~SLSciencePanel()
{
    for (const char* name : {kScienceClose, kSciencePrevAge, kScienceNextAge, kScienceAdd})
        if (GuiElement* button = scienceElement(name)) button->ActionTarget::removeListener(this);
    if (GuiElement* list = scienceElement(kScienceList)) list->ActionTarget::removeListener(&m_listListener);
    for (const std::string& name : m_slotBoxes)
        if (GuiElement* slot = scienceElement(name)) slot->ActionTarget::removeListener(this);
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    for (const std::string& name : m_gridBoxes) {
        GuiElement* made = scienceElement(name);
        if (!made) continue;
        made->ActionTarget::removeListener(&m_boxesListener);
        // The constructor made these boxes, unlike those of the row, so they are destroyed here;
        // leaving the parent first keeps it from holding a destroyed child.
        if (gui_elements::GuiContainer* parent = made->getParent()) parent->removeChild(name);
        if (registry) registry->destroyElement(made);
    }
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (lua_State* L = scripts ? scripts->getState() : nullptr) {
        // The global is set to nil so that scripts no longer find the function after the panel has
        // gone. lua_rawset takes both pushed values, which leaves the stack level.
        lua_pushstring(L, kScienceSelectedGlobal);
        lua_pushnil(L);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
}

// Capped at the number of grid rows, so CurrentAge 6 with 5 ages counts as 5; -1 means there is no
// science object.
int SLSciencePanel::shownAge() const { return m_science ? std::min(m_science->CurrentAge, m_ages) : -1; }

const SLTech* SLSciencePanel::selected() const
{
    // The selection is kept as a name and the technology fetched afresh at each call. A result
    // other than null therefore also proves that m_science is set, which the callers rely on.
    return m_science && !m_selectedTech.empty() ? m_science->getTech(m_selectedTech) : nullptr;
}

void SLSciencePanel::show()
{
    // Fetched at each opening, so the window follows whoever is the local player at that time. It
    // may be null, and the redrawing and list-filling methods then return early.
    m_science = scienceOfLocalPlayer();
    m_selectedAge = -1;
    m_selectedTech.clear();
    m_lastClicked.clear();
    CSLBasePanel::show();
    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance())
        if (gui_elements::Overlay* overlay = overlays->getOverlay(kOverlay)) overlay->showModal();
    fillAgeHeader();
}

void SLSciencePanel::hide()
{
    // A panel that is already hidden stops here, so the selection is reset only by a real close.
    if (!m_element || !m_element->isVisible()) return;
    CSLBasePanel::hide();
    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance())
        if (gui_elements::Overlay* overlay = overlays->getOverlay(kOverlay)) overlay->hide();
    resetSelection();
}

void SLSciencePanel::refresh()
{
    // Done before the science test, so the button is hidden for an empty selection even when there
    // is no science object.
    scienceSetShown(scienceElement(kScienceAdd), !m_selectedTech.empty());
    if (!m_science) return;
    const int a = shownAge();
    if (GuiElement* prev = scienceElement(kSciencePrevAge)) prev->setEnabled(a > 1);
    // The smaller of the two limits counts: with LastAge 6 and 5 ages the button goes off at age
    // 5, though the science has one more.
    if (GuiElement* next = scienceElement(kScienceNextAge)) next->setEnabled(a < std::min(m_science->LastAge, m_ages));
    if (GuiElement* number = scienceElement(kScienceAgeNumber)) number->setCaption(GetString("IDS_TechnologyAgeNumber" + std::to_string(a)));
    refreshRow(a, m_science->getOwner().getResource(resScience, biScience));
    refreshGrid();
}

void SLSciencePanel::refreshRow(int age, float money)
{
    // Slots no technology of the age takes stay hidden.
    for (const std::string& name : m_slotBoxes) scienceSetShown(scienceElement(name), false);
    const std::vector<SLTech>* techs = m_science->techsOfAge(age);
    if (!techs) return;
    int next = 0;
    for (const SLTech& tech : *techs) {
        if (tech.isBlank()) continue;
        // The key technology takes the last slot wherever it stands in the list, and the others
        // fill up from 0. With 5 slots and the list A, key K, B, the slots are A 0, K 4, B 1.
        // slotClicked() repeats this count to find what was clicked, so the two must change
        // together.
        const int slot = tech.IsKey ? m_slots - 1 : next++;
        if (slot < 0 || slot >= m_slots) continue;
        const std::string& name = m_slotBoxes[size_t(slot)];
        CCheckBoxGuiElement* b = scienceBox(name);
        if (!b) continue;
        // Tested after the slot was counted, so boxes do not move when a neighbour's status
        // changes: if A of slot 0 goes into research, slot 0 stays hidden and B keeps slot 1.
        if (tech.Status != SLTech::kAvailable) continue;
        scienceSetShown(sciencePart(name, "Percent"), false);
        GuiElement* bar = sciencePart(name, "ProgressBar");
        scienceSetShown(bar, false);
        if (GuiElement* state = sciencePart(name, "State")) {
            // The comparison is strict: a cost of 100 with exactly 100 in hand still shows the
            // picture for too little money.
            if (float(m_science->getTechCost(tech)) < money) {
                state->hide();
            } else {
                state->setMaterialName("sl_science_not_enough_money");
                state->show();
            }
        }
        // A full bar marks a key technology that cannot be taken while the age cannot advance;
        // showTechInfo() disables the add button on the same condition.
        if (tech.IsKey && !m_science->canAdvanceAge() && bar) {
            bar->setWidth(kBarWidth);
            bar->show();
        }
        scienceSetLooks(b, tech.Icon);
        b->show();
    }
}

void SLSciencePanel::refreshGrid()
{
    // Everything is hidden first, so a box whose technology has become available again, or has
    // gone, does not stay on screen.
    for (const std::string& name : m_gridBoxes) scienceSetShown(scienceElement(name), false);
    for (const auto& [age, techs] : m_science->getTechMap()) {
        for (const SLTech& tech : techs) {
            // Age counts from 1 and Order from 0; these bounds keep the index below inside the
            // m_ages * m_slots stored names.
            if (tech.isBlank() || tech.Age < 1 || tech.Age > m_ages || tech.Order < 0 || tech.Order >= m_slots) continue;
            // With 5 slots, age 2 and order 3 give 5 * 1 + 3 = 8. gridClicked() undoes this sum.
            const std::string& name = m_gridBoxes[size_t(m_slots * (tech.Age - 1) + tech.Order)];
            CCheckBoxGuiElement* b = scienceBox(name);
            // Available technologies belong to the row, so their place in the grid stays empty
            // until their status changes.
            if (!b || tech.Status == SLTech::kAvailable) continue;
            GuiElement* bar = sciencePart(name, "ProgressBar");
            GuiElement* percent = sciencePart(name, "Percent");
            GuiElement* state = sciencePart(name, "State");
            // The parts are hidden before the status is looked at, because the box may still show
            // those of an earlier status.
            scienceSetShown(bar, false);
            scienceSetShown(percent, false);
            scienceSetShown(state, false);
            if (tech.Status == SLTech::kDeveloped && bar) {
                bar->setWidth(kBarWidth);
                bar->show();
            } else if (tech.Status == SLTech::kInResearch) {
                const float days = m_science->getDaysToDevelop(tech);
                // A duration of zero gives no progress instead of a division by zero, and the cap
                // keeps the bar inside its box. CurrentTime 3 of 12 days gives 0.25, a quarter of
                // the bar and "25%"; the percent is cut, not rounded.
                const float f = days > 0.0f ? std::min(tech.CurrentTime / days, 1.0f) : 0.0f;
                if (bar) {
                    bar->setWidth(kBarWidth * f);
                    bar->show();
                }
                if (percent) {
                    percent->setCaption(IntToWString(int(f * 100.0f)) + L"%");
                    percent->show();
                }
            } else if (tech.Status == SLTech::kWaitingForMoney && state) {
                state->setMaterialName("sl_science_sandglass");
                state->show();
            }
            scienceSetLooks(b, tech.Icon);
            b->show();
        }
    }
}

void SLSciencePanel::resetSelection()
{
    if (GuiElement* add = scienceElement(kScienceAdd)) {
        add->setEnabled(false);
        add->setCaption(L"");
    }
    fillAgeHeader();
    if (CCheckBoxGuiElement* last = m_lastClicked.empty() ? nullptr : scienceBox(m_lastClicked)) {
        // The box has to be unchecked before m_lastClicked is cleared, since that name is what
        // leads to it.
        last->setState(false, false, nullptr);
        last->setEnabled(false);
        last->setEnabled(true);
    }
    m_lastClicked.clear();
    m_selectedTech.clear();
    m_selectedAge = -1;
    // Comes last because refresh() shows or hides the add button by m_selectedTech, which must be
    // empty by then.
    refresh();
}

void SLSciencePanel::addDetail(const std::wstring& text, int kind)
{
    auto* list = gui_elements::findGameElement<gui_elements::CListBoxGuiElement>(kScienceList);
    if (!list) return;
    // A row holds one line: a description longer than the row goes on in the rows below it, which carry no icon.
    bool first = true;
    for (const std::wstring& line : wrapToRow(text)) {
        const int index = list->addItem(line);
        list->setItemColour(index, kScienceBlack);
        // Each list row gets an entry, continuation lines included. Without theirs, the icons of
        // the rows that follow would move up.
        m_rowKinds.push_back(first ? kind : kRowNone);
        first = false;
    }
}

void SLSciencePanel::fillAgeHeader()
{
    if (auto* list = gui_elements::findGameElement<gui_elements::CListBoxGuiElement>(kScienceList)) list->clear();
    // Cleared together with the list, and also without a science object; kinds left over would put
    // icons beside the wrong rows.
    m_rowKinds.clear();
    if (!m_science) return;
    const std::string a = std::to_string(shownAge());
    addDetail(GetString("IDS_TechnologyAge" + a), kRowNone);
    // An empty text comes back from wrapToRow() as one empty line, so this makes a blank spacer
    // row.
    addDetail(L"", kRowNone);
    addDetail(GetRecordText("IDS_TechnologyAge_" + a), kRowNone);
}

void SLSciencePanel::showTechInfo()
{
    const SLTech* tech = selected();
    if (!tech) return;
    if (GuiElement* add = scienceElement(kScienceAdd)) {
        add->setEnabled(true);
        // Where the technology was clicked decides what the button offers: adding from the row,
        // cancelling from the grid, and nothing for a developed technology in the grid.
        if (m_fromCurrentAge) {
            add->setCaption(GetString("IDS_AddToResearch"));
            add->show();
            // This guards the button only; a double click does not pass through it, so
            // actionPerformed() makes the same test again.
            if (tech->IsKey && !m_science->canAdvanceAge()) add->setEnabled(false);
        } else if (tech->Status == SLTech::kDeveloped) {
            add->setCaption(L"");
            add->setEnabled(false);
            add->hide();
        } else {
            add->setCaption(GetString("IDS_CancelResearch"));
            add->setEnabled(true);
            add->show();
        }
    }
    if (auto* list = gui_elements::findGameElement<gui_elements::CListBoxGuiElement>(kScienceList)) list->clear();
    m_rowKinds.clear();
    addDetail(GetRecordTitle(tech->name), kRowNone);
    addDetail(L"", kRowNone);
    if (tech->IsKey) {
        addDetail(L"  " + GetString("IDS_KeyTechnology"), kRowInfo);
        addDetail(L"", kRowNone);
    }
    const std::wstring price = IntToWString(m_science->getTechCost(*tech));
    addDetail(L"  " + GetString("IDS_Cost") + L" - " + GetSpecString("IDS_EducationUnits", price, L"", L""), kRowMinus);
    addDetail(L"", kRowNone);
    // The factor is one seventh, turning days into weeks: 10 days give about 1.43, shown as 1.4
    // with one decimal.
    const double weeks = double(m_science->getDaysToDevelop(*tech)) * 0.14285715;
    addDetail(L"  " + GetString("IDS_ResearchTime") + L" - " + FloatToWStringFixed(weeks, 1) + L" " + GetString("IDS_WeekShort"),
              kRowTime);
    addDetail(L"", kRowNone);
    addDetail(GetRecordText(tech->name), kRowNone);
}

void SLSciencePanel::cancelSelected()
{
    // m_science is not tested here because both callers have checked selected() first. Both calls
    // are made whatever the status, so the technology leaves the running research and the queue
    // alike.
    m_science->cancelResearch(m_selectedTech);
    m_science->removeScienceQuery(m_selectedTech);
    resetSelection();
}

void SLSciencePanel::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    const std::string& source = event->command;
    if (source == kScienceClose) {
        hide();
        return;
    }
    if (source == kSciencePrevAge || source == kScienceNextAge) {
        // The new age is not checked against the limits here; refresh() disables the button at
        // either end of the range.
        if (m_science) m_science->setCurrentAge(shownAge() + (source == kSciencePrevAge ? -1 : 1));
        refresh();
        // Drops a selection made under the age just left and puts the new age's header in the
        // list.
        resetSelection();
        return;
    }
    // A double action works on the technology already selected, so an earlier click must have set
    // it. It is tested before the repeated click below, which would otherwise swallow the second
    // click on the same box.
    if (const SLTech* tech = selected(); tech && (source == kScienceAdd || scienceDoubleAction(event))) {
        if (!m_fromCurrentAge) {
            cancelSelected();
        } else if (!tech->IsKey || m_science->canAdvanceAge()) {
            m_science->addToResearch(m_selectedTech, 0.0f, true, true);
            resetSelection();
        }
        return;
    }
    // The add button pressed with nothing selected ends here, so its name is not treated as that
    // of a box.
    if (source == kScienceAdd) return;
    if (source == m_lastClicked) {
        // A click on the box already chosen would switch it off; it is checked again and the
        // selection stays as it was.
        if (CCheckBoxGuiElement* b = scienceBox(source)) b->setState(true, false, nullptr);
        return;
    }
    if (std::find(m_slotBoxes.begin(), m_slotBoxes.end(), source) != m_slotBoxes.end()) slotClicked(source);
}

void SLSciencePanel::slotClicked(const std::string& name)
{
    m_lastClicked = name;
    // Takes the digits after the last underscore: "sl_science_current_age_tech_3" gives 3.
    const int slot = std::atoi(name.substr(name.rfind('_') + 1).c_str());
    // The box shows the technology the row put there: the key one in the last slot, the others in turn.
    const std::vector<SLTech>* techs = m_science ? m_science->techsOfAge(shownAge()) : nullptr;
    int next = 0;
    for (size_t i = 0; techs && i < techs->size(); ++i) {
        const SLTech& tech = (*techs)[i];
        if (tech.isBlank()) continue;
        // The status is deliberately left out of the count, since refreshRow() gives unavailable
        // technologies a slot too; skipping them here would select a neighbour of the one clicked.
        if ((tech.IsKey ? m_slots - 1 : next++) != slot) continue;
        m_selectedTech = tech.name;
        m_selectedAge = shownAge();
        m_fromCurrentAge = true;
        break;
    }
    if (SLQuestManager* quests = SLQuestManager::getInstance(); quests && quests->isTutorialMode()) quests->onGuiElementUsed(name);
    uncheckAllBut(name);
    showTechInfo();
}

void SLSciencePanel::gridClicked(ActionEvent* event)
{
    if (!event) return;
    const std::string& name = event->command;
    // In the grid the second action cancels. It has to be tested before the repeated click below,
    // because both clicks of a pair carry the same box name.
    if (scienceDoubleAction(event) && selected()) {
        cancelSelected();
        return;
    }
    if (name == m_lastClicked) {
        if (CCheckBoxGuiElement* b = scienceBox(name)) b->setState(true, false, nullptr);
        return;
    }
    const auto found = std::find(m_gridBoxes.begin(), m_gridBoxes.end(), name);
    // The test of m_slots guards the division and the remainder below.
    if (found == m_gridBoxes.end() || m_slots <= 0) return;
    m_lastClicked = name;
    const int index = int(found - m_gridBoxes.begin());
    // The reverse of the index in refreshGrid(): with 5 slots, index 8 is age 8 / 5 + 1 = 2 and
    // slot 8 % 5 = 3.
    const int age = index / m_slots + 1, slot = index % m_slots;
    const std::vector<SLTech>* techs = m_science ? m_science->techsOfAge(age) : nullptr;
    // The slot is used as a position in the age's list, while refreshGrid() places boxes by Order,
    // so a technology's Order has to equal its position in that list.
    if (techs && slot < int(techs->size()) && !(*techs)[size_t(slot)].isBlank()) {
        m_selectedTech = (*techs)[size_t(slot)].name;
        m_selectedAge = age;
        m_fromCurrentAge = false;
    }
    uncheckAllBut(name);
    showTechInfo();
}

void SLSciencePanel::uncheckAllBut(const std::string& keep)
{
    // Row and grid hold one choice between them, so a click in either set also clears the other;
    // the box in keep stays as the click left it.
    for (const std::vector<std::string>* names : {&m_slotBoxes, &m_gridBoxes})
        for (const std::string& name : *names)
            if (name != keep)
                if (CCheckBoxGuiElement* b = scienceBox(name)) b->setState(false, false, nullptr);
}

void SLSciencePanel::listLaidOut()
{
    auto* list = gui_elements::findGameElement<gui_elements::CListBoxGuiElement>(kScienceList);
    // With nothing selected the list holds the age header, whose rows are all of kind kRowNone and
    // need no icons.
    if (!list || m_selectedTech.empty() || list->getItemCount() < 1) return;
    // Bounded by m_rowKinds as well, because addDetail() adds the list item before its kind and a
    // layout in between would find one row too many.
    const int last = std::min(list->getLastIndex(), int(m_rowKinds.size()) - 1);
    for (int i = std::max(list->getTopIndex(), 0); i <= last; ++i) {
        auto* row = dynamic_cast<gui_elements::CPictTextGuiElement*>(list->getItemElement(i));
        if (!row) continue;
        const int kind = m_rowKinds[size_t(i)];
        // Rows without a kind get a picture of size 0, so their text stands without an icon; the
        // others get 14 by 14.
        const float size = kind == kRowNone ? 0.0f : 14.0f;
        row->setPictureWidth(size);
        row->setPictureHeight(size);
        if (kind > kRowNone && kind <= kRowTime) row->setPictureMaterial(kScienceRowIcons[kind]);
    }
}

void SLSciencePanel::ListBoxListener::actionPerformed(ActionEvent* event)
{
    // A null event is taken as the sign that the list has laid out its rows; events that carry
    // data are ignored here.
    if (!event) m_panel.listLaidOut();
}

void SLSciencePanel::ChBoxesListener::actionPerformed(ActionEvent* event) { m_panel.gridClicked(event); }
