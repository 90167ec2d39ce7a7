/** @file SLBuyPerson.cpp The hire table's rows, list, order and clicks, and the dialog's details and hiring. */
#include "StrategicLevel/gui/panels/SLBuyPerson.h"

#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHudFace.h"
#include "StrategicLevel/gui/SLIconBar.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/gui/person/SLPersonGUI.h"
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/persons/SLSkill.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaObject.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/GuiContainer.h"
#include "gui/GuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "gui/game/ElementRef.h"
#include "gui/game/SLQuestManager.h"

#include <algorithm>

#include <lua.hpp>

namespace {

constexpr const char* kHirePanel = "sl_buy_hero_panel";
constexpr const char* kHire = "sl_buy_hero_panel_hire";
// The position in this list is the column number that actionPerformed passes to sortBy, so it must
// match the cases in CSLBPTable::before: 0 politics, 1 name, 2 profession, 3 cost.
constexpr const char* kHireHeaders[] = {"cell_tbl_plt_text", "cell_tbl_nm_text", "cell_tbl_sc_text", "cell_tbl_pc_text"};
// Shares of kWidth in the same column order. A kWidth of 400 would give cells 50, 200, 100 and
// 50.8 wide.
constexpr float kHireFractions[] = {0.125f, 0.5f, 0.25f, 0.127f};

// The local player, or null while there is no players manager; callers that dereference the result
// test it first.
SLPlayer* hirePlayer()
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getPlayer(players->getMyPlayerId()) : nullptr;
}

gui_elements::GuiContainer* hireTablePanel() { return gui_elements::findGameElement<gui_elements::GuiContainer>(kHirePanel); }

// An element that is not found is skipped silently, so the details can be filled even where the
// layout lacks a field.
void hireSetText(const std::string& name, const std::wstring& text)
{
    if (gui_elements::GuiElement* e = slgui::element(name)) e->setCaption(text);
}

void hireSetMaterial(const std::string& name, const std::string& material)
{
    if (gui_elements::GuiElement* e = slgui::element(name)) e->setMaterialName(material);
}

// Converts only the letters A to Z and leaves other bytes alone, so the result does not depend on
// the locale.
std::string hireLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// Looks the entry up by table and name in the game parameters. The optional flag separates an
// entry that is missing from one that exists but yields no icon name.
std::string hireTableIcon(const std::string& table, const std::string& entry, bool* found = nullptr)
{
    const OIP::IAttribute* node = slparams::child(slparams::child(SLPersonManager::gameParams(), table), entry);
    if (found) *found = node != nullptr;
    return slparams::getString(node, "Icon");
}

constexpr const wchar_t* kWaitingMark = L" *";

/// " *" while the owner of the city on the city page already queued this person's hiring, else nothing.
std::wstring hireWaitingMark(const SLPerson* p)
{
    // A negative number means no city is selected. The queue examined belongs to that city's
    // owner, who need not be the local player.
    const int city = SLHudFace::get().getSelectedCity();
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    SLPlayer* owner = p && players && city >= 0 ? players->getPlayer(SLCityFace::get().getCityOwner(city)) : nullptr;
    return owner && owner->getGlobalConstructionStack().isPersonQueued(-1, p->getId()) ? kWaitingMark : L"";
}

/// The short name, marked while the person's hiring waits in the queue.
std::wstring hireDisplayName(const SLPerson* p) { return p ? p->getLocalizedName(true) + hireWaitingMark(p) : std::wstring(); }

/// The name and its mark on the cell's one line: a name too long for it is cut short with "..." so that the mark,
/// which a wrapped line would push out of the row, still shows.
std::wstring hireFittedName(gui_elements::TextAreaGuiElement* area, std::wstring name, const std::wstring& mark)
{
    // A missing text area counts as zero room, which makes the test below return the whole text
    // before the area is used again.
    const float room = area ? area->getWidth() : 0.0f;
    float width = 0.0f, height = 0.0f;
    if (area) area->measureText(name + mark, width, height);
    // Without a positive width there is nothing to fit into, so the text goes out uncut;
    // shortening against zero room would eat the whole name.
    if (!(room > 0.0f) || width <= room) return name + mark;
    // The full text is already known to be too wide, so a letter goes before each new measurement.
    // The dots take room too, so several letters may go before it fits. If nothing fits, the loop
    // ends on an empty name and leaves the dots and the mark.
    while (!name.empty()) {
        name.pop_back();
        area->measureText(name + L"..." + mark, width, height);
        if (width <= room) break;
    }
    return name + L"..." + mark;
}

// The price is worked out for the local player. The table's cost cell and its sort both use it, so
// they agree.
float hireCostFor(const SLPerson* p) { return p ? p->getHiringCost(hirePlayer()) : 0.0f; }

std::string hireMainProfession(const SLPerson* p) { return p ? p->getAbilities().getMainProfessionName(false) : std::string(); }

// Returns 0 for a null person or one who lacks the profession, so the result can be shown and
// compared without a further test.
int hireProfessionLevel(const SLPerson* p, const std::string& name)
{
    const SLProfession* profession = p ? p->getAbilities().getProfession(name) : nullptr;
    return profession ? profession->level : 0;
}

}  // namespace

// --- row

CSLBPTableRow::CSLBPTableRow(int index)
{
    // Without the panel all four cells stay null, which is why the other row methods test them
    // before use.
    gui_elements::GuiContainer* parent = hireTablePanel();
    if (!parent) return;
    const float top = kTop + float(index) * kRowHeight;
    // Each cell starts where the previous one ended; x grows by the width just given out.
    float x = kLeft;
    politics = std::make_unique<CSLBPPicCell>(parent, "templ_sl_buy_hero_panel_cell_pic", "cell_pic");
    name = std::make_unique<CSLBPTextCell>(parent, "templ_sl_buy_hero_panel_cell_text", "cell_text");
    profession = std::make_unique<CSLBPTextCell>(parent, "templ_sl_buy_hero_panel_cell_text", "cell_text");
    cost = std::make_unique<CSLBPPicTextCell>(parent, "templ_sl_buy_hero_panel_cell_pictext", "cell_pt_pic", "cell_pt_text");
    CBaseCell* cells[] = {politics.get(), name.get(), profession.get(), cost.get()};
    for (int c = 0; c < 4; ++c) {
        const float width = kHireFractions[c] * kWidth;
        cells[c]->setPosition(x, top);
        cells[c]->setSize(width, kRowHeight);
        x += width;
    }
    // The politics picture and the cost text are placeholders that setPerson replaces. The cost
    // picture is not touched there, so it has to be set here.
    politics->setPicture("slbp_pict_07", 16, 16);
    cost->setText(L"5000");
    cost->setPicture("slbp_icon_atom", 16, 16);
    // A new row has no person yet; it stays hidden until CSLBPTable::showRows gives it one.
    hide();
}

CSLBPTableRow::~CSLBPTableRow() = default;

void CSLBPTableRow::applySelection(bool on)
{
    for (CBaseCell* c : {static_cast<CBaseCell*>(politics.get()), static_cast<CBaseCell*>(name.get()),
                         static_cast<CBaseCell*>(profession.get()), static_cast<CBaseCell*>(cost.get())})
        if (c) c->setSelected(on);
}

// Showing a row also drops its selection mark, so a caller that wants the row marked must select
// it after this call.
void CSLBPTableRow::show()
{
    for (CBaseCell* c : {static_cast<CBaseCell*>(politics.get()), static_cast<CBaseCell*>(name.get()),
                         static_cast<CBaseCell*>(profession.get()), static_cast<CBaseCell*>(cost.get())})
        if (c) {
            c->show();
            c->setSelected(false);
        }
}

void CSLBPTableRow::hide()
{
    for (CBaseCell* c : {static_cast<CBaseCell*>(politics.get()), static_cast<CBaseCell*>(name.get()),
                         static_cast<CBaseCell*>(profession.get()), static_cast<CBaseCell*>(cost.get())})
        if (c) c->hide();
}

// Switches the tutorial highlight on the elements of all four cells, so that the row lights up as
// one.
void CSLBPTableRow::setLighting(bool on)
{
    for (CBaseCell* c : {static_cast<CBaseCell*>(politics.get()), static_cast<CBaseCell*>(name.get()),
                         static_cast<CBaseCell*>(profession.get()), static_cast<CBaseCell*>(cost.get())})
        if (c && c->getElement()) c->getElement()->setLighting(500, 0, "sl_highlight_square", on);
}

void CSLBPTableRow::setPerson(SLPerson* p)
{
    // Stored before the null test, so a hidden row reports no person. Clicks and flashPerson rely
    // on that to pass over blank rows.
    person = p;
    if (!p) {
        hide();
        return;
    }
    // The constructor makes either all four cells or none, so testing one is enough for the lines
    // below.
    if (!name) return;
    name->setText(hireFittedName(name->getTextArea(), p->getLocalizedName(true), hireWaitingMark(p)));
    // The cost is cut to a whole number for display: 149.9 shows as 149.
    cost->setText(std::to_wstring(int(hireCostFor(p))));
    cost->setToolTip(GetString("IDS_HINT_EDUCATION"));
    const std::string main = hireMainProfession(p);
    profession->setText(GetString("IDS_Profession_" + main) + L" " + std::to_wstring(hireProfessionLevel(p, main)));
    // The number is appended to a fixed "0", so type 3 gives "slbp_pict_03"; the scheme suits
    // one-digit types.
    politics->setPicture("slbp_pict_0" + std::to_string(p->getPoliticType()), 16, 16);
    politics->setToolTip(GetString("IDS_HINT_SLBP_POLITIC" + std::to_string(p->getPoliticType())));
}

// --- table

CSLBPTable::CSLBPTable(int count, SLBuyPerson& o) : CBaseTable<CSLBPTableRow>("sl_buy_hero_panel_scrollbar", count), owner(o)
{
    for (const char* header : kHireHeaders) slgui::listenActions(header, this, true);
    if (gui_elements::GuiElement* panel = slgui::element(kHirePanel)) {
        panel->addMotionListener(this);
        // The cast names the MouseListener base of the table; the destructor must pass the same
        // base pointer to take the listener off again.
        panel->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
        panel->addMotionListener(&dragListener);
    }
}

// Undoes each registration of the constructor, since the panel and headers would otherwise keep
// pointers to a destroyed table. The panel is looked up by name again rather than remembered, so
// one that is already gone is simply skipped.
CSLBPTable::~CSLBPTable()
{
    if (gui_elements::GuiElement* panel = slgui::element(kHirePanel)) {
        panel->removeMotionListener(this);
        panel->MouseTarget::removeListener(static_cast<gui_elements::MouseListener*>(this));
        panel->removeMotionListener(&dragListener);
    }
    for (const char* header : kHireHeaders) slgui::listenActions(header, this, false);
}

// Strict ordering for the sort: the chosen column decides first, and equal values fall through to
// the displayed name. Column 1 has no case of its own because the name is that fallback. Neither
// person may be null; reload lets no null into the list.
bool CSLBPTable::before(const SLPerson* p, const SLPerson* q, int column)
{
    switch (column) {
    case 0:
        if (p->getPoliticType() != q->getPoliticType()) return p->getPoliticType() < q->getPoliticType();
        break;
    case 2: {
        // Professions are compared by their internal names, not by the translated text in the
        // cell.
        const std::string a = hireMainProfession(p), b = hireMainProfession(q);
        if (a != b) return a < b;
        // Both have the same main profession here, so the levels are comparable. The higher one
        // comes first: level 5 stands above level 3.
        const int la = hireProfessionLevel(p, a), lb = hireProfessionLevel(q, b);
        if (la != lb) return la > lb;
        break;
    }
    case 3: {
        // Compares the uncut costs, so 100.2 comes before 100.7 although both rows show 100.
        const float a = hireCostFor(p), b = hireCostFor(q);
        if (a != b) return a < b;
        break;
    }
    default: break;
    }
    return hireDisplayName(p) < hireDisplayName(q);
}

// The column is copied into the lambda because the comparison is static and cannot read the
// table's state. The stable sort keeps people who compare equal in their earlier order.
void CSLBPTable::sortItems()
{
    const int column = sortColumn;
    std::stable_sort(items.begin(), items.end(), [column](const SLPerson* p, const SLPerson* q) { return before(p, q, column); });
}

// Sorting changes which person each row stands for, so the rows must be filled again. The scroll
// position stays, and showRows marks the selected person's row if it is in view.
void CSLBPTable::sortBy(int column)
{
    sortColumn = column;
    sortItems();
    showRows();
}

// Rebuilds the list of people on offer, then brings the scroll bar, the details and the rows in
// line with it. The selection is kept by row position, not by person: when the selected person
// leaves the list, whoever moves into that place is shown next.
void CSLBPTable::reload()
{
    // Rows let go of their people first, so none still refers to someone the new list leaves out.
    for (auto& row : rows) row->setPerson(nullptr);
    const int before = total;
    items.clear();
    const SLPersonManager* persons = SLPersonManager::getInstance();
    const SLPlayer* me = hirePlayer();
    const CStrategicLevel* level = CStrategicLevel::getInstance();
    if (persons && me) {
        const GameDate today = level ? level->getCurrentDate() : GameDate{0, 1, 1};
        // A person must be available on the current date and also be one the local player can
        // hire. Without a player or a person manager the list stays empty.
        for (SLPerson* p : persons->getPersons())
            if (p && persons->isPersonAvailableForHire(p->getId(), today) && me->canHire(p)) items.push_back(p);
    }
    sortItems();
    total = int(items.size());
    // Goes back to the top when a full window would run past the end. With 10 rows and first at 5,
    // a list of 14 resets it, since 15 exceeds 14, while a list of 15 does not.
    if (first + rowCount > total) first = 0;
    if (total != before && scrollBar) {
        if (total > rowCount) {
            scrollBar->setEnabled(true);
            // The range counts window positions, not people: 25 people in 10 rows give 16, for
            // first values 0 to 15. The bar counts from 1, hence the added one when scrolling.
            scrollBar->setScrollRange(0, 1, uint32_t(total - rowCount + 1));
            scrollBar->scrollToItem(uint32_t(first + 1));
        } else {
            scrollBar->setEnabled(false);
            showRows();
        }
    }
    // Turns the selected row into a list index. An index outside the list passes null, which
    // clears the details.
    const int index = first + selected;
    owner.showPerson(index >= 0 && index < total ? items[size_t(index)] : nullptr);
    // Must come after showPerson, because showRows compares each row with the owner's selected
    // person to decide which one to mark.
    showRows();
}

void CSLBPTable::showRows()
{
    // The number of rows with someone to show: with 25 people, 10 rows and first at 20, five are
    // filled and the other five are blanked.
    const int n = std::max(0, std::min(rowCount, total - first));
    const SLQuestManager* quests = SLQuestManager::getInstance();
    for (int i = 0; i < rowCount; ++i) {
        CSLBPTableRow& row = *rows[size_t(i)];
        if (i >= n) {
            row.setPerson(nullptr);
            continue;
        }
        SLPerson* p = items[size_t(first + i)];
        // show clears the selection mark, so it has to run before the row is selected below.
        row.show();
        row.setPerson(p);
        if (p == owner.getSelectedPerson()) selectClamped(i);
        // Rows are reused for other people after scrolling or sorting, so an old highlight is
        // switched off before the quest's person gets one.
        row.setLighting(false);
        if (quests && quests->isTutorialMode() && SLPanelsFace::get().isActiveQuestParamSet(p->getKey())) row.setLighting(true);
    }
    // Moves a selection that lies beyond the filled rows to the last filled one. With no rows
    // filled this asks for -1, which selectClamped keeps only if the list is empty.
    if (selected >= n) selectClamped(n - 1);
}

// An empty list selects nothing (-1); otherwise negative rows are raised to 0. No upper limit is
// applied here.
void CSLBPTable::selectClamped(int row) { selectRow(items.empty() ? -1 : std::max(row, 0)); }

// Turns a pointer position into a row number, or -1 outside the table area. The row may be a blank
// one, so the caller still has to check for a person.
int CSLBPTable::rowAtPoint(float x, float y) const
{
    gui_elements::GuiElement* panel = slgui::element(kHirePanel);
    if (!panel) return -1;
    // The position is wrapped in an event so that eventPixels can convert it; the panel's derived
    // edges are then subtracted to get a position relative to the first row.
    GuiEvent probe(0);
    probe.position[0] = x;
    probe.position[1] = y;
    const Vector3 pixel = slgui::eventPixels(probe);
    const float px = pixel.x - panel->getDerivedLeft(true) - CSLBPTableRow::kLeft;
    const float py = pixel.y - panel->getDerivedTop(true) - CSLBPTableRow::kTop;
    // The division drops the fraction: with a row height of 45, a py of 100 would fall in row 2,
    // counted from 0.
    if (px > 0 && px < 455 && py > 0 && py < 455) return int(py / CSLBPTableRow::kRowHeight);
    return -1;
}

void CSLBPTable::mouseClicked(gui_elements::MouseEvent& event)
{
    const int r = rowAtPoint(event.position[0], event.position[1]);
    if (r < 0) return;
    selectClamped(r);
    // Reads back the row that is now selected; a blank row has no person, and the details then
    // stay as they were.
    const CSLBPTableRow* row = rowAt(selected);
    SLPerson* p = row ? row->getPerson() : nullptr;
    if (!p) return;
    owner.showPerson(p);
    const SLQuestManager* quests = SLQuestManager::getInstance();
    if (quests && quests->isTutorialMode() && SLPanelsFace::get().isActiveQuestParamSet(p->getKey())) {
        // Once the quest's person is picked, the highlight moves from the row to the hire button
        // to point at the next step.
        rows[size_t(selected)]->setLighting(false);
        if (gui_elements::GuiElement* hire = slgui::element(kHire)) hire->setLighting(500, 0, "sl_highlight_square", true);
    }
}

void CSLBPTable::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    for (int c = 0; c < 4; ++c)
        if (event->command == kHireHeaders[c]) sortBy(c);
}

// --- dialog

namespace {

constexpr const char* kLuaFlash = "sl_buy_person_gui_flash_person";
constexpr const char* kLuaSelected = "sl_buy_person_gui_get_selected_person";

// Passes the key to the open dialog object, if there is one, and returns no values to Lua. An
// empty key stops the flashing.
int flashPersonBody(lua_State* L, void*)
{
    const std::string name = ScriptMgr::detail::argString(L, 1);  // a Lua error "bad argument" for a non-string
    if (SLBuyPerson* dialog = SLBuyPerson::getInstance()) dialog->flashPerson(name);
    return 0;
}

// Gives the script one value in either case: the selected person's script object, or nil when
// there is no dialog, no selection or no script class for persons.
int selectedPersonBody(lua_State* L, void*)
{
    const SLBuyPerson* dialog = SLBuyPerson::getInstance();
    SLPerson* person = dialog ? dialog->getSelectedPerson() : nullptr;
    SLPersonSC* persons = SLPersonSC::getInstance();
    if (!person || !persons) {
        lua_pushnil(L);
        return 1;
    }
    persons->objectOf(person).push(L);
    return 1;
}

// Lua needs functions that take just the state, so these wrappers fit the bodies, with their extra
// pointer, to that form and run them through guardedCall.
int flashPersonGlobal(lua_State* L) { return ScriptMgr::guardedCall(L, flashPersonBody, nullptr); }
int selectedPersonGlobal(lua_State* L) { return ScriptMgr::guardedCall(L, selectedPersonBody, nullptr); }

void setLuaFunctions(bool on)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    lua_State* L = scripts ? scripts->getState() : nullptr;
    if (!L) return;
    if (on) {
        scripts->registerFunction(kLuaFlash, flashPersonGlobal);
        scripts->registerFunction(kLuaSelected, selectedPersonGlobal);
        return;
    }
    // Assigning nil removes a global. lua_rawset pops both the key and the value, so the Lua stack
    // ends as it began.
    for (const char* name : {kLuaFlash, kLuaSelected}) {
        lua_pushstring(L, name);
        lua_pushnil(L);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
}

}  // namespace

SLBuyPerson::SLBuyPerson()
{
    for (const char* name : {"sl_buy_hero_panel_close", "sl_buy_hero_panel_cancel", kHire}) slgui::listenActions(name, this, true);
    table = std::make_unique<CSLBPTable>(kRows, *this);
    setLuaFunctions(true);
}

// The Lua functions go first, so that no script can call into a dialog that is being taken apart.
// The table goes while the dialog's other members still exist, because it holds a reference to its
// owner.
SLBuyPerson::~SLBuyPerson()
{
    setLuaFunctions(false);
    for (const char* name : {"sl_buy_hero_panel_close", "sl_buy_hero_panel_cancel", kHire}) slgui::listenActions(name, this, false);
    table.reset();
}

// Finds the skill or profession behind an icon from the number that ends its name:
// "sl_buy_hero_panel_skill_3" means skills[2]. The person is read at hover time, so one listener
// serves whoever is selected. Null means there is no hint to show.
gui_elements::GuiElement* SLBuyPerson::TTListener::getToolTipElement(gui_elements::GuiElement* element)
{
    SLPerson* person = owner.getSelectedPerson();
    if (!element || !person) return nullptr;
    const std::string& name = element->getName();
    const int index = slgui::indexAfterLastUnderscore(name);  // 1-based here
    if (index < 1) return nullptr;
    if (name.find("sl_buy_hero_panel_skill") != std::string::npos) {
        const auto& skills = person->getAbilities().getSkills();
        if (size_t(index) > skills.size() || !skills[size_t(index - 1)]) return nullptr;
        // showSkillHint returns no element to use here, so the hint panel is fetched by name after
        // it; the profession branch gets its element directly from the call.
        SLPersonGUI::showSkillHint(*skills[size_t(index - 1)]);
        return slgui::element("sl_hyper_text_hint_panel");
    }
    if (name.find("sl_buy_hero_panel_spec") != std::string::npos) {
        const auto& professions = person->getAbilities().getProfessions();
        if (size_t(index) > professions.size() || professions[size_t(index - 1)].name.empty()) return nullptr;
        return SLPersonPagesFace::get().showProfessionHint(professions[size_t(index - 1)].name);
    }
    return nullptr;
}

bool SLBuyPerson::isOpen() const
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    const gui_elements::Overlay* overlay = overlays ? overlays->getOverlay(kOverlay) : nullptr;
    return overlay && overlay->isVisible();
}

// Opening needs a selected city, because a hiring goes into that city's construction stack;
// without one the call does nothing. Closing has no such condition.
void SLBuyPerson::show(bool shown)
{
    if (!shown) {
        slgui::showOverlay(kOverlay, false);
        return;
    }
    if (SLHudFace::get().getSelectedCity() < 0) return;
    const SLPlayer* me = hirePlayer();
    // Set before the reload on purpose: an empty list makes reload call clearInfo, which disables
    // the button, and setting it afterwards would undo that.
    slgui::setEnabled(kHire, me && me->canHirePerson());
    ShowOverlayByName(kOverlay, true);
    table->reload();
}

// A closed dialog is left alone, since show reloads the table when it opens again.
void SLBuyPerson::refresh()
{
    if (isOpen()) table->reload();
}

// Searches only the rows on display, so a person scrolled out of view is not found and the current
// flash state stays. An empty key switches the flash off.
void SLBuyPerson::flashPerson(const std::string& keyName)
{
    for (int i = 0; i < kRows; ++i) {
        const CSLBPTableRow* row = table->rowAt(i);
        if (keyName.empty()) flash = false;
        else if (row && row->getPerson() && row->getPerson()->getKey() == keyName) {
            flashed = row->getPerson();
            flash = true;
        }
    }
}

// Dropping the selection also blocks hiring, because actionPerformed ignores the hire button while
// nobody is selected.
void SLBuyPerson::clearInfo()
{
    selected = nullptr;
    slgui::setEnabled(kHire, false);
    for (const char* name : {"sl_buy_hero_panel_person_name", "sl_buy_hero_panel_person_date", "sl_buy_hero_panel_person_nation",
                             "sl_buy_hero_panel_politic_text", "sl_buy_hero_panel_person_shortbio"})
        hireSetText(name, L"");
    slgui::setShown("sl_buy_hero_panel_politic", false);
    slgui::setShown("sl_buy_hero_panel_portrait", false);
    for (int k = 1; k <= 3; ++k) {
        hireSetText("sl_buy_hero_panel_spec" + std::to_string(k) + "_name", GetString("IDS_BUY_PERSON_NO_PROF"));
        hireSetText("sl_buy_hero_panel_spec" + std::to_string(k) + "_skill", L" ");
        hireSetMaterial("sl_buy_hero_panel_spec_" + std::to_string(k), "slbp_icon_empty");
    }
    for (int i = 1; i <= 6; ++i) slgui::setShown("sl_buy_hero_panel_skill_" + std::to_string(i), false);
}

// Fills the details from one person, or clears them for null. The new selection is stored first,
// since showRows and the tooltip listener read it from the dialog.
void SLBuyPerson::showPerson(SLPerson* p)
{
    if (!p) {
        clearInfo();
        return;
    }
    selected = p;
    hireSetText("sl_buy_hero_panel_person_name", p->getFullName());
    hireSetText("sl_buy_hero_panel_person_date",
            L"(" + std::to_wstring(p->getBirthDate().year) + L" - " + std::to_wstring(p->getDeathDate().year) + L")");
    hireSetText("sl_buy_hero_panel_person_nation", GetNationName(p->getNation()));
    hireSetText("sl_buy_hero_panel_politic_text", GetString("IDS_" + SLPoliticsFace::get().factionName(p->getPoliticType())));
    hireSetMaterial("sl_buy_hero_panel_politic", "slbp_pict_0" + std::to_string(p->getPoliticType()));
    slgui::setShown("sl_buy_hero_panel_politic", true);
    // The material name is built in lower case whatever the case of the file name: "Ivan" gives
    // "port_ivan".
    hireSetMaterial("sl_buy_hero_panel_portrait", hireLower("port_" + p->getPortraitFile()));
    slgui::setShown("sl_buy_hero_panel_portrait", true);
    hireSetText("sl_buy_hero_panel_person_shortbio", GetRecordText("IDS_ShortBio_" + p->getKey()));
    const std::vector<SLProfession>& professions = p->getAbilities().getProfessions();
    // Element names count from 1 and the vector from 0, so slot k shows professions[k - 1]. Unused
    // slots are reset, or the previous person's entries would remain.
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        if (size_t(k) <= professions.size()) {
            const SLProfession& profession = professions[size_t(k - 1)];
            hireSetText("sl_buy_hero_panel_spec" + n + "_name", GetString("IDS_Profession_" + profession.name));
            hireSetText("sl_buy_hero_panel_spec" + n + "_skill",
                    GetSpecString("IDS_BUY_PERSON_SKILL_LEVEL", std::to_wstring(profession.level), L"", L""));
            bool found = false;
            const std::string icon = hireTableIcon("PersonProfessions", profession.name, &found);
            hireSetMaterial("sl_buy_hero_panel_spec_" + n, "sl_person_skills_" + icon);
            if (!found) return;  // a profession the table lacks leaves the rest as it was
        } else {
            hireSetText("sl_buy_hero_panel_spec" + n + "_name", GetString("IDS_BUY_PERSON_NO_PROF"));
            hireSetText("sl_buy_hero_panel_spec" + n + "_skill", L" ");
            hireSetMaterial("sl_buy_hero_panel_spec_" + n, "slbp_icon_empty");
        }
        if (gui_elements::GuiElement* icon = slgui::element("sl_buy_hero_panel_spec_" + n)) icon->setToolTipListener(&ttListener);
    }
    const auto& skills = p->getAbilities().getSkills();
    for (int i = 1; i <= 6; ++i) {
        const std::string element = "sl_buy_hero_panel_skill_" + std::to_string(i);
        // A null entry is treated like a missing one and its icon is hidden, so the same number
        // still leads to the same skill in the tooltip.
        if (size_t(i) <= skills.size() && skills[size_t(i - 1)]) {
            hireSetMaterial(element, "sl_person_skills_icons_" + hireTableIcon("PersonSkills", skills[size_t(i - 1)]->name));
            if (gui_elements::GuiElement* icon = slgui::element(element)) icon->setToolTipListener(&ttListener);
            slgui::setShown(element, true);
        } else {
            slgui::setShown(element, false);
        }
    }
}

void SLBuyPerson::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    const std::string& name = event->command;
    if (name == "sl_buy_hero_panel_close" || name == "sl_buy_hero_panel_cancel") {
        slgui::showOverlay(kOverlay, false);
        return;
    }
    // From here on only the hire button counts, and only with somebody selected.
    if (name != kHire || !selected) return;
    const int city = SLHudFace::get().getSelectedCity();
    const SLCityParts* parts = SLCityParts::getInstance();
    SLLocalConstructionStack* stack = parts && city >= 0 ? parts->getConstructionStack(city) : nullptr;
    if (!stack) return;
    if (SLQuestManager* quests = SLQuestManager::getInstance())
        if (quests->isTutorialMode()) {
            // In the tutorial, hiring anyone but the quest's person ends here, before the quest
            // manager is told that the button was used.
            if (!SLPanelsFace::get().isActiveQuestParamSet(selected->getKey())) return;
            quests->onGuiElementUsed(name);
        }
    // Keeps the person for the message below even if the selection changes while the hiring is
    // carried out.
    SLPerson* hired = selected;
    if (stack->hirePerson(hired, true)) {
        SLShellFace::get().showMessageBoxHT("IDS_MSG_OnPersonHiring", "person|" + WStringToString(hired->getFullName()));
    }
    const SLPlayer* me = hirePlayer();
    // Asked again after the attempt, because a hiring can change whether another is possible. This
    // only disables the button.
    if (!(me && me->canHirePerson())) slgui::setEnabled(kHire, false);
    // Reloads the list so that it reflects the new queue: the person either drops out or carries
    // the waiting mark.
    refresh();
    SLHudFace::get().updateMainBar();
}
