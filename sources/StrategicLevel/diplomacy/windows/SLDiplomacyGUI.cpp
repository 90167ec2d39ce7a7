/** @file SLDiplomacyGUI.cpp The diplomacy page: opening and closing, the nation shown, its action rows, the tabs and the cheat keys. */
#include "StrategicLevel/diplomacy/windows/SLDiplomacyGUI.h"

#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/DiplomacyLua.h"
#include "StrategicLevel/diplomacy/SLDiplomacyManager.h"
#include "StrategicLevel/diplomacy/SLDiplomacyPrompts.h"
#include "StrategicLevel/diplomacy/windows/DiplomacyHudFace.h"
#include "StrategicLevel/diplomacy/windows/DiplomacyWindowParts.h"
#include "StrategicLevel/diplomacy/windows/SLDiplomacyRelationsGUI.h"
#include "StrategicLevel/diplomacy/windows/SLStatisticsGUI.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaCall.h"
#include "engine/script/ScriptManager.h"
#include "gui/GuiContainer.h"
#include "gui/GuiManager.h"
#include "gui/game/SLQuestManager.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ButtonGuiElement.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ScrollBarGuiElement.h"

#include <algorithm>
#include <cstdlib>

#include <lua.hpp>

using sldiplomacy::setElementShown;
using sldiplomacy::windowElement;

namespace {

// Shows one nation at a time and lets the local player act on it. selectNation is the centre:
// opening, stepping through nations, closing the description and the prompts' change callback all
// pass through it, and it rebuilds the action list from the current relation. The rows display a
// scrolled stretch of that list, and a click maps back to an action, whose Lua function is called
// with the nation's key. Tabs, arrows and rows all report to actionPerformed, which tells them
// apart by element name. open saves the pause and right panel state that hide gives back.
const char* const kDescBox = "sl_middle_panel_diplomacy/desc_chbox";
const char* const kActionsBox = "sl_middle_panel_diplomacy/actions_chbox";
const char* const kStatsBox = "sl_middle_panel_diplomacy/stats_chbox";
const char* const kDescPanel = "sl_middle_panel_diplomacy/desc_panel";
const char* const kDescText = "sl_middle_panel_diplomacy/desc_panel/text";
const char* const kActionsPanel = "sl_middle_panel_diplomacy/actions_panel";
const char* const kRowsPanel = "sl_middle_panel_diplomacy/actions_panel/panel";
const char* const kNoActions = "sl_middle_panel_diplomacy/actions_panel/no_actions_text";
const char* const kScrollBar = "sl_middle_panel_diplomacy/actions_panel/scroll_bar";
const char* const kFlag = "sl_middle_panel_diplomacy/flag";
const char* const kNation = "sl_middle_panel_diplomacy/nation";
const char* const kRowTemplate = "sl_diplomacy_action_row_tmpl";
const char* const kMainBarButton = "sl_mb/diplomacy";
const char* const kNextButton = "sl_middle_next_object_btn";
const char* const kPreviousButton = "sl_middle_previous_object_btn";
// Besides naming the picture, this marks the war action: rowClicked compares against it in the
// tutorial, so no other action may use the same material.
const char* const kWarMaterial = "sl_diplomacy_mail_war";
constexpr int kKeyNumPlus = 78;
constexpr int kKeyNumMinus = 74;

gui_elements::CCheckBoxGuiElement* pageTab(const char* name) { return gui_elements::findGameElement<gui_elements::CCheckBoxGuiElement>(name); }

bool isPageTabChecked(const char* name)
{
    const gui_elements::CCheckBoxGuiElement* box = pageTab(name);
    return box && box->getState();
}

void setPageTab(const char* name, bool checked)
{
    if (gui_elements::CCheckBoxGuiElement* box = pageTab(name)) box->setState(checked, false, nullptr);
}

// The local player, or null while there is no players manager.
const SLPlayer* pageMyPlayer()
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getPlayer(players->getMyPlayerId()) : nullptr;
}

// Gives an empty string when there is no page. hide does not clear the selection, so a closed page
// still reports the nation it showed last.
int selectedNationGlobal(lua_State* L)
{
    const SLDiplomacyGUI* page = SLDiplomacyGUI::getInstance();
    lua_pushstring(L, page ? page->getSelectedNation().c_str() : "");
    return 1;
}

/// Until the HUD's diplomacy button exists, the console opens and closes the page with this.
int togglePageGlobal(lua_State*)
{
    if (SLDiplomacyGUI* page = SLDiplomacyGUI::getInstance()) page->toggle();
    return 0;
}

const char* const kPageGlobals[] = {"sl_diplomacy_get_selected_nation", "sl_diplomacy_toggle_page"};
// Paired by index with the names above; the count passed on registration is that of the names, so
// both arrays must have the same length.
const sldiplomacy::LuaGlobalBody kPageBodies[] = {selectedNationGlobal, togglePageGlobal};

}  // namespace

void SLDiplomacyGUI::ScrollBarListener::scrollChanged(ScrollEvent& event)
{
    // A negative position is raised to 0 first, since turned into an unsigned number it would
    // point far past the list and hide every row.
    m_page.fillActionRows(unsigned(std::max(0, event.scrollPosition)));
}

// Hooks the page up to elements that already exist in the layout and creates only the action rows.
// Elements that are missing are skipped one by one, so the page still works with the rest. The
// destructor undoes each registration made here, so a listener added in one place needs its
// removal in the other.
SLDiplomacyGUI::SLDiplomacyGUI() : m_scrollListener(*this)
{
    m_panel.reset(windowElement(kPanel));
    m_relations = std::make_unique<SLDiplomacyRelationsGUI>();
    for (const char* name : {kDescBox, kActionsBox, kStatsBox})
        if (gui_elements::GuiElement* box = windowElement(name)) box->ActionTarget::addListener(this);
    // The middle panel's buttons step through the nations while the page is up.
    for (const char* name : {kNextButton, kPreviousButton})
        if (gui_elements::GuiElement* button = windowElement(name)) button->ActionTarget::addListener(this);
    m_scrollBar.reset(windowElement(kScrollBar));
    if (auto* bar = dynamic_cast<gui_elements::ScrollBarGuiElement*>(m_scrollBar.get())) bar->ScrollTarget::addListener(&m_scrollListener);
    // Keys arrive whether or not the page is open, which is why keyPressed tests m_shown itself.
    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance()) overlays->addKeyListener(this);
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    auto* rows = dynamic_cast<gui_elements::GuiContainer*>(windowElement(kRowsPanel));
    for (int i = 0; i < kRows && registry; ++i) {
        gui_elements::GuiElement* row = registry->createElementFromTemplate(kRowTemplate, "", rowName(i), false);
        // Stopping at the first failure keeps the names in m_rows without gaps, so the entry at
        // index i carries the number i. rowClicked relies on this when it turns a name back into
        // an index.
        if (!row) break;
        // Rows stack without gaps from 40 downwards: with a height of 30 their tops are 40, 70 and
        // 100.
        row->setTop(40.0f + float(i) * row->getHeight());
        // Button and label both listen, so a click on the caption acts like one on the picture.
        for (const char* part : {"/btn", "/label"})
            if (gui_elements::GuiElement* e = windowElement(rowName(i) + part)) e->ActionTarget::addListener(this);
        m_rows.push_back(rowName(i));
        if (rows) rows->addChild(row);
    }
    hide();
    m_globalsRegistered = sldiplomacy::RegisterLuaGlobals(kPageGlobals, kPageBodies, std::size(kPageGlobals));
    // The callback holds a bare this, so the destructor has to clear it before the page goes.
    if (SLDiplomacyPrompts* prompts = SLDiplomacyPrompts::getInstance()) prompts->setChangeListener([this] { refreshAfterChange(); });
}

SLDiplomacyGUI::~SLDiplomacyGUI()
{
    // Must come first: hide closes the relations window through m_relations, which is reset
    // further down, and it also returns the pause and the right panel if the page is still open.
    hide();
    // Cleared before m_relations is reset, because the callback updates that window without a null
    // test.
    if (SLDiplomacyPrompts* prompts = SLDiplomacyPrompts::getInstance()) prompts->setChangeListener(nullptr);
    if (m_globalsRegistered) sldiplomacy::RemoveLuaGlobals(kPageGlobals, std::size(kPageGlobals));
    m_relations.reset();
    for (const char* name : {kDescBox, kActionsBox, kStatsBox, kNextButton, kPreviousButton})
        if (gui_elements::GuiElement* e = windowElement(name)) e->ActionTarget::removeListener(this);
    if (auto* bar = dynamic_cast<gui_elements::ScrollBarGuiElement*>(m_scrollBar.get())) bar->ScrollTarget::removeListener(&m_scrollListener);
    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance()) overlays->removeKeyListener(this);
    // Each row was made by the constructor, so it is destroyed here, after its button and label
    // have let go of this listener.
    for (const std::string& row : m_rows) {
        for (const char* part : {"/btn", "/label"})
            if (gui_elements::GuiElement* e = windowElement(row + part)) e->ActionTarget::removeListener(this);
        sldiplomacy::destroyElement(row);
    }
}

void SLDiplomacyGUI::toggle()
{
    if (m_shown)
        hide();
    else
        open();
}

// Only makes the page visible. The pause, the right panel, the tabs and the choice of nation are
// left to open.
void SLDiplomacyGUI::show(int pageIndex)
{
    m_pageIndex = pageIndex;
    m_shown = true;
    // Until the middle panel holds the page, the page's own overlay carries it.
    sldiplomacy::showOverlay(kOverlay, true, false);
    setElementShown(m_panel.get(), true);
    update();
}

// Opens on the local player's own nation, with the actions tab ticked and the relations window up.
// State that hide has to give back is read before it is changed.
void SLDiplomacyGUI::open()
{
    SLDiplomacyHudFace& hud = SLDiplomacyHudFace::get();
    // Remembers whether the pause is the page's own. A game that was already paused stays paused
    // when the page closes.
    m_pausedByPage = !hud.isPaused();
    hud.setPause(true);
    // Read before the next line empties the panel; the other way round hide would always restore
    // 0.
    m_savedRightPanelState = hud.rightPanelState();
    hud.setRightPanelState(0);
    show(0);
    if (const SLPlayer* me = pageMyPlayer()) selectNation(me->getNationKey());
    // Selecting a nation has already brought up a panel. Everything is closed first and then the
    // wanted parts are shown, since hidePages also hides the actions panel and the relations
    // window.
    hidePages();
    showActions();
    m_relations->show();
    setPageTab(kActionsBox, true);
    // The main bar's button stays disabled while the page is up; hide enables it again.
    if (gui_elements::GuiElement* button = windowElement(kMainBarButton)) button->setEnabled(false);
    m_sound = hud.playSoundFx("Information");
}

// Undoes open. Without the guard on m_shown a second call would put back an outdated right panel
// state and enable the main bar's button again.
void SLDiplomacyGUI::hide()
{
    if (!m_shown) return;
    for (const char* name : {kDescBox, kActionsBox, kStatsBox}) setPageTab(name, false);
    hidePages();
    m_shown = false;
    m_pageIndex = 0;
    setElementShown(m_panel.get(), false);
    sldiplomacy::showOverlay(kOverlay, false, false);
    if (gui_elements::GuiElement* button = windowElement(kMainBarButton)) button->setEnabled(true);
    SLDiplomacyHudFace& hud = SLDiplomacyHudFace::get();
    // The flag is cleared along with the pause, so one opening lifts the pause at most once.
    if (m_pausedByPage) hud.setPause(false);
    m_pausedByPage = false;
    hud.setRightPanelState(m_savedRightPanelState);
    // -1 stands for no sound. The handle is forgotten afterwards so that it is not stopped a
    // second time.
    if (m_sound != -1) hud.stopSound(m_sound);
    m_sound = -1;
}

void SLDiplomacyGUI::update()
{
    if (m_relations->isShown()) m_relations->update();
}

// Sets flag and name at once, then either refreshes the description or rebuilds the actions. The
// action list is emptied before any look-up, so an unknown nation, a missing manager or the
// player's own nation leaves no actions from the nation shown before.
void SLDiplomacyGUI::selectNation(const std::string& nation)
{
    m_selectedNation = nation;
    if (gui_elements::GuiElement* flag = windowElement(kFlag)) flag->setMaterialName("sl_diplomacy_flag_" + nation);
    std::string upper = nation;
    if (gui_elements::GuiElement* name = windowElement(kNation)) name->setCaption(GetString("IDS_NATION_" + StringToUpper(upper)));
    // With the description open only its text changes and the old action list stays. Closing the
    // description calls selectNation again, which then builds the list for the nation shown.
    if (sldiplomacy::isElementShown(kDescPanel)) {
        showDescription();
        return;
    }
    setElementShown(kDescPanel, false);
    setPageTab(kDescBox, false);
    m_actions.clear();
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const CRelationsManager* relations = CRelationsManager::getInstance();
    const SLPlayer* me = pageMyPlayer();
    const SLPlayer* target = players ? players->getPlayerByName(nation) : nullptr;
    // A key that names no player, or no relation towards it, offers nothing to do.
    const CRelationsManager::Relation* relation = me && target && relations ? relations->getRelation(me->getId(), target->getId()) : nullptr;
    if (relation && target != me) {
        const SLDiplomacyManager* diplomacies = SLDiplomacyManager::getInstance();
        // A player without a diplomacy object counts as having no active trade agreement, so the
        // row offers to propose one.
        const SLDiplomacy* mine = diplomacies ? diplomacies->getDiplomacy(me->getId()) : nullptr;
        addActions(relation->Type, mine && mine->isTradeAgreementActive(target->getId()));
    }
    // The second number is the list's length held to 4 at most, the third the full length: three
    // actions give 0, 3, 3, an empty list 0, 0, 0.
    if (auto* bar = dynamic_cast<gui_elements::ScrollBarGuiElement*>(m_scrollBar.get()))
        bar->setScrollRange(0, uint32_t(std::min<size_t>(m_actions.size(), 4)), uint32_t(m_actions.size()));
    fillActionRows(0);
    showActions();
}

// Prepares every possible action and then picks by relation; the order inside the braces is the
// order of the rows. A neutral nation with an active trade agreement gets alliance, trade break-up
// and war. The last string of an action is the name of the Lua function that rowClicked calls. The
// caller must have emptied m_actions, because an unlisted relation leaves it untouched.
void SLDiplomacyGUI::addActions(int relationType, bool tradeActive)
{
    const std::wstring tradeTooltip = SLDiplomacyPrompts::getTradeAgreementTooltip();
    const Action peace{"sl_diplomacy_mail_peace", GetString("IDS_DIPLOMACY_PeaceSuggestionBtn"), L"", "", "sl_diplomacy_peace_suggestion_action_conf"};
    const Action alliance{"sl_diplomacy_mail_suggest", GetString("IDS_DIPLOMACY_AllianceSuggestionBtn"), L"", "",
                          "sl_diplomacy_alliance_suggestion_action_conf"};
    const Action trade = tradeActive ? Action{"sl_diplomacy_mail_suggest", GetString("IDS_DIPLOMACY_TradeAgreementBreakUp"), tradeTooltip, "",
                                              "sl_diplomacy_trade_agreement_breakup_conf"}
                                     : Action{"sl_diplomacy_mail_suggest", GetString("IDS_DIPLOMACY_TradeAgreement"), tradeTooltip, "",
                                              "sl_diplomacy_trade_agreement_conf"};
    const Action war{kWarMaterial, GetString("IDS_DIPLOMACY_WarDeclarationBtn"), L"", "", "sl_diplomacy_war_declaration_action_conf"};
    const Action breakup{"sl_diplomacy_mail_breakoff", GetString("IDS_DIPLOMACY_AllianceBreakupBtn"), L"", "",
                         "sl_diplomacy_alliance_breakup_action_conf"};
    switch (relationType) {
    case SLRelationsFace::Opponents: m_actions = {peace}; break;
    case SLRelationsFace::Neutral: m_actions = {alliance, trade, war}; break;
    case SLRelationsFace::Allies: m_actions = {trade, breakup}; break;
    default: break;  // a protectorate has nothing to negotiate
    }
}

// Shows the actions from index first onwards, one per row, and hides the rows left over. With
// three actions and first at 1, the first two rows show actions 1 and 2 and the next one is
// hidden. Rows are reused rather than remade, so every picture, caption and tooltip is set again
// each time.
void SLDiplomacyGUI::fillActionRows(unsigned first)
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        gui_elements::GuiElement* row = windowElement(m_rows[i]);
        const size_t index = size_t(first) + i;
        if (index >= m_actions.size()) {
            setElementShown(row, false);
            continue;
        }
        const Action& action = m_actions[index];
        setElementShown(row, true);
        gui_elements::GuiElement* button = windowElement(m_rows[i] + "/btn");
        if (auto* b = dynamic_cast<gui_elements::ButtonGuiElement*>(button)) {
            b->setDownMaterial(action.materialBase + "_dnhl");
            b->setHiliteUpMaterial(action.materialBase + "_uphl");
            b->setDisabledMaterial(action.materialBase + "_disabled");
            b->setUpMaterial(action.materialBase + "_up");
        }
        if (button) button->setToolTip(action.tooltip);
        if (gui_elements::GuiElement* label = windowElement(m_rows[i] + "/label")) {
            label->setCaption(action.caption);
            label->show();
            label->setToolTip(action.tooltip);
        }
    }
}

void SLDiplomacyGUI::showDescription()
{
    setElementShown(kDescPanel, true);
    if (gui_elements::GuiElement* text = windowElement(kDescText)) text->setCaption(GetRecordText("IDS_" + m_selectedNation));
}

// Decides visibility only; the rows must already have been filled. The player's own nation shows
// the "no actions" text in place of the rows.
void SLDiplomacyGUI::showActions()
{
    setElementShown(kActionsPanel, true);
    const SLPlayer* me = pageMyPlayer();
    const bool own = me && me->getNationKey() == m_selectedNation;
    setElementShown(kNoActions, own);
    setElementShown(kRowsPanel, !own);
}

// Closes both panels and both windows but leaves the tabs' ticks alone; callers set those to match
// what they show next.
void SLDiplomacyGUI::hidePages()
{
    setElementShown(kDescPanel, false);
    setElementShown(kActionsPanel, false);
    m_relations->hide();
    if (SLStatisticsGUI* statistics = SLStatisticsGUI::getInstance()) statistics->hide();
}

void SLDiplomacyGUI::uncheckTabsExcept(const std::string& name)
{
    for (const char* box : {kDescBox, kActionsBox, kStatsBox})
        if (name != box) setPageTab(box, false);
}

// Looks at which windows are up, so it has an effect only when called before they are hidden.
void SLDiplomacyGUI::uncheckWindowTabs()
{
    if (m_relations->isShown()) setPageTab(kActionsBox, false);
    const SLStatisticsGUI* statistics = SLStatisticsGUI::getInstance();
    if (statistics && statistics->isShown()) setPageTab(kStatsBox, false);
}

// Handles the tabs by the state their box has after the click. Unticking actions or statistics
// ticks the box again, so one of these tabs cannot be switched off by clicking it, while the
// description tab does toggle.
void SLDiplomacyGUI::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    const std::string& command = event->command;
    if (command == kNextButton || command == kPreviousButton) {
        // The arrow buttons belong to the middle panel, not to this page, so their clicks are
        // ignored while the page is closed.
        if (m_shown) selectNextNation(command == kNextButton);
    } else if (command == kDescBox) {
        if (isPageTabChecked(kDescBox)) {
            setElementShown(kActionsPanel, false);
            showDescription();
        } else {
            // The description has to be hidden before selectNation runs. If it were still visible,
            // selectNation would only refresh its text and return without rebuilding the actions.
            setElementShown(kDescPanel, false);
            selectNation(m_selectedNation);
        }
    } else if (command == kActionsBox) {
        if (!isPageTabChecked(kActionsBox)) {
            setPageTab(kActionsBox, true);  // the open tab stays open
        } else if (m_relations->isShown()) {
            // The tab was ticked while its window was already up, so the click closes the window
            // and leaves the panels as they are.
            m_relations->hide();
        } else {
            hidePages();
            uncheckTabsExcept(kActionsBox);
            showActions();
            m_relations->show();
        }
    } else if (command == kStatsBox) {
        SLStatisticsGUI* statistics = SLStatisticsGUI::getInstance();
        if (!isPageTabChecked(kStatsBox)) {
            setPageTab(kStatsBox, true);
        } else if (statistics && statistics->isShown()) {
            statistics->hide();
        } else {
            uncheckTabsExcept(kStatsBox);
            // This hides the actions panel and the statistics window as well, so both are shown
            // after it and not before.
            hidePages();
            showActions();
            if (statistics) statistics->show();
        }
    } else {
        // Apart from the tabs and arrows, the page listens only to the rows' buttons and labels,
        // so what remains is a row.
        rowClicked(command);
    }
}

// Without a scroll bar the list counts as not scrolled, which matches the fill from index 0 in
// selectNation.
unsigned SLDiplomacyGUI::scrollPosition() const
{
    const auto* bar = dynamic_cast<const gui_elements::ScrollBarGuiElement*>(m_scrollBar.get());
    return bar ? bar->getScrollPosition() : 0;
}

// The last piece of the name is "2/btn", and atoi stops at the slash and gives 2. With the list
// scrolled by 1 the click means action 3. A negative number is raised to 0 before the cast to
// size_t.
void SLDiplomacyGUI::rowClicked(const std::string& command)
{
    // "sl_diplomacy_action_row_2/btn": the row's index, then the rows scrolled past.
    const size_t index = size_t(std::max(0, std::atoi(sldiplomacy::lastNamePiece(command).c_str()))) + scrollPosition();
    if (index >= m_actions.size()) return;  // a row left over from a longer list does nothing
    // A copy, not a reference: if the called function leads to the prompts' change callback,
    // selectNation clears and refills m_actions while this action is still in use.
    const Action action = m_actions[index];
    SLQuestManager* quests = SLQuestManager::getInstance();
    if (quests && quests->isTutorialMode()) {
        // The tutorial hears of every valid row click, a war declaration's included, before that
        // one is dropped.
        quests->onGuiElementUsed(command);
        if (action.materialBase == kWarMaterial) return;  // the tutorial declares no wars
    }
    if (action.extraArgument.empty())
        ScriptMgr::CallLuaGlobal(action.function, {m_selectedNation});
    else
        ScriptMgr::CallLuaGlobal(action.function, {m_selectedNation, action.extraArgument});
}

// Steps through the players table in id order, wrapping at both ends, and passes over "Neutral",
// "Rebel" and the dead. With three players or fewer it does nothing.
void SLDiplomacyGUI::selectNextNation(bool forward)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    if (!players || players->getPlayerCount() <= 3) return;
    const int count = players->getPlayerCount();
    // A selection that matches no player counts as position 0, so going forward tries id 1 first.
    int position = 0;
    for (int id = 0; id < count; ++id)
        if (players->getPlayer(id)->getNationKey() == m_selectedNation) position = id;
    // One lap at most: with every nation dead nothing qualifies and the selection stays.
    for (int step = 0; step < count; ++step) {
        // Adding count before subtracting keeps the remainder from going negative: with five
        // players, one step back from 0 is (0 + 5 - 1) % 5 = 4. The last step of the lap lands on
        // the starting position, so a sole living nation selects itself again.
        position = forward ? (position + 1) % count : (position + count - 1) % count;
        const SLPlayer* p = players->getPlayer(position);
        if (p->getNationKey() == "Neutral" || p->getNationKey() == "Rebel" || !p->isAlive()) continue;
        selectNation(p->getNationKey());
        return;
    }
}

// Raises or lowers the relation between the local player and the nation shown. It acts only with
// the page open, the modifier bit set and cheats allowed; other keys fall through without effect.
void SLDiplomacyGUI::keyPressed(KeyEvent& event)
{
    if (!m_shown || !(event.modifiers & 2u) || !SLDiplomacyHudFace::get().cheatsAllowed()) return;
    if (event.keyCode != kKeyNumPlus && event.keyCode != kKeyNumMinus) return;
    // Both keys share one step size and differ in sign: a setting of 5 gives 5 or -5.
    const float delta = (event.keyCode == kKeyNumPlus ? 1.0f : -1.0f) * slcvars::sl_cheatAddRelationsDelta->getFloat();
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* selected = players ? players->getPlayerByName(m_selectedNation) : nullptr;
    const SLPlayer* me = pageMyPlayer();
    if (!selected || !me) return;
    // The local player's own nation has no relation to itself that could be changed.
    if (!selected->isMyPlayer())
        if (CRelationsManager* relations = CRelationsManager::getInstance()) relations->addMutualRelationValue(selected->getId(), me->getId(), delta);
    SLDiplomacyHudFace::get().addScreenMessage(GetSpecString("IDS_MSG_CheatAddRelations", FloatToWStringFixed(delta, 1), selected->getName(), L""));
}

// Runs when the prompts report a change, whether or not the page is open. The nation is selected
// again only while the page is shown, because selectNation ends by showing the actions panel and
// would bring it up on a closed page.
void SLDiplomacyGUI::refreshAfterChange()
{
    m_relations->update();
    if (m_shown) selectNation(m_selectedNation);
}
