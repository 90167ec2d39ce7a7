/** @file SLQuestGUI.cpp The quests window: its rows, colours, description paragraphs, buttons and keys. */
#include "StrategicLevel/quests/windows/SLQuestGUI.h"

#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/quests/SLQuest.h"
#include "StrategicLevel/quests/SLQuestsFace.h"
#include "StrategicLevel/quests/SLStrategicQuestManager.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaText.h"
#include "engine/script/ScriptManager.h"
#include "gui/GuiManager.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ListBoxGuiElement.h"

#include <lua.hpp>

namespace {

// Shows the quest manager's quests in a list and turns the player's clicks and keys into quest
// endings. A refresh rebuilds the rows from the manager and fills the list in the same order, so a
// list index is also a row index. Choosing a row redraws the description and decides which buttons
// appear. Fulfil and Deny answer through a Lua call, while the developer keys call the manager
// directly; both then refresh, because the answer may have moved quests between the manager's
// lists. The constructor hooks listeners, manager callbacks and a Lua function, and the destructor
// takes them out again.
constexpr const char* kPanel = "sl_quests_panel";
constexpr const char* kList = "sl_quests_listbox";
constexpr const char* kDesc = "sl_quests_desc";
constexpr const char* kClose = "sl_quests_close_btn";
constexpr const char* kClose2 = "sl_quests_close_btn2";
constexpr const char* kFulfil = "sl_quests_fulfil_btn";
constexpr const char* kDeny = "sl_quests_deny_btn";
constexpr const char* kActive = "sl_quests_active_btn";
constexpr const char* kItemTemplate = "ImprovedListBox/ItemElement/Text";
constexpr float kRowWidth = 408.0f;
constexpr int kKeyC = 46, kKeyF = 33;  // the scan codes of C and F
// Both defaults must stay readable by readColourPair, since SLQuestColours falls back on them
// without checking the result.
constexpr const char* kDefaultDone = "0.2 0.47 0.0, 0.2 0.7 0.0";
constexpr const char* kDefaultFailed = "0.6 0.2 0.0, 0.7 0.2 0.0";

// The constructor and the destructor both walk this array, so a button added here is listened to
// and released alike. What its click does is decided by name in actionPerformed.
const char* const kButtons[] = {kClose, kClose2, kFulfil, kDeny, kActive};

/// Two colours of "r g b, r g b"; false when the text does not hold them.
bool readColourPair(const std::string& text, Colour& first, Colour& second)
{
    // Pieces after the second are ignored, and so are numbers after the third within a piece.
    const std::vector<std::string> pieces = SplitString(text, ",");
    if (pieces.size() < 2) return false;
    Colour colours[2];
    for (int i = 0; i < 2; ++i) {
        const std::vector<std::string> numbers = SplitString(pieces[size_t(i)], " \t");
        if (numbers.size() < 3) return false;
        // atof reads a word that is no number as 0, so only too few words make the text fail, not
        // wrong ones. Alpha is always 1.
        colours[i] = Colour(float(std::atof(numbers[0].c_str())), float(std::atof(numbers[1].c_str())),
                            float(std::atof(numbers[2].c_str())), 1.0f);
    }
    // The results are written only once both colours are read, so a text that fails halfway leaves
    // the caller's colours untouched.
    first = colours[0];
    second = colours[1];
    return true;
}

void appendParagraph(gui_elements::HyperTextGuiElement& text, const std::wstring& paragraph, const std::wstring& attributes)
{
    FillHyperTextFromRecord(text, HyperTextMarkup(paragraph), HyperTextAttributes(attributes), false, Colour(1, 1, 1, 1));
}

// Does nothing when no window exists, and returns no values to Lua.
int toggleWindowGlobal(lua_State*)
{
    if (SLQuestGUI* window = SLQuestGUI::getInstance()) window->toggle();
    return 0;
}

// A plain function, because the manager keeps a bare function pointer; the destructor also
// compares against its address. It looks the window up on each call instead of holding on to it.
void hideQuestWindow()
{
    if (SLQuestGUI* window = SLQuestGUI::getInstance()) window->hide();
}

void fillQuestText(SLQuest& quest, gui_elements::HyperTextGuiElement& text) { SLQuestGUI::fillQuestDescription(quest, text); }

}  // namespace

// Numbers differ by mode. With two active and three ended quests, a normal game numbers the active
// ones 1 and 2 and the ended ones 3, 4, 5, latest first. A tutorial with one active step and three
// ended ones gives the active step 4 and then 3, 2, 1, the order in which the steps were done.
std::vector<SLQuestRow> SLQuestRows(const SLStrategicQuestManager& quests)
{
    std::vector<SLQuestRow> rows;
    const bool tutorial = quests.isTutorialMode();
    const auto& active = quests.getActiveQuests();
    const auto& completed = quests.getCompletedQuests();
    for (size_t i = 0; i < active.size(); ++i)
        rows.push_back({active[i].get(), int(tutorial ? completed.size() + i + 1 : i + 1), true, {}});
    int next = int(active.size()) + 1;
    // The index is unsigned, so it is tested before it is lowered: the body sees size - 1 down to
    // 0, and an empty list is never entered.
    for (size_t k = completed.size(); k-- > 0;) {
        SLQuest* quest = completed[k].get();
        // Leaving here, before `next` is raised, keeps the numbers free of gaps in a normal game.
        if (quest->Status == qsSkipped && !tutorial) continue;
        if (quest->Status != qsFailed && quest->Status != qsFulfilled && quest->Status != qsSkipped) continue;
        // In a tutorial a failed step is labelled as skipped too; only a fulfilled one reads as
        // done.
        const std::string key = quest->Status == qsFulfilled ? "IDS_QuestDone" : tutorial ? "IDS_QuestSkipped" : "IDS_QuestFailed";
        rows.push_back({quest, tutorial ? int(k + 1) : next++, false, key});
    }
    return rows;
}

std::vector<Colour> SLQuestColours(const std::string& done, const std::string& failed)
{
    std::vector<Colour> colours(4);
    const struct {
        const std::string& text;
        const char* fallback;
        const char* name;
    } pairs[] = {{done, kDefaultDone, "sl_questDoneColor"}, {failed, kDefaultFailed, "sl_questFailedColor"}};
    for (int i = 0; i < 2; ++i) {
        // Pair i fills slots 2i and 2i + 1: done takes 0 and 1, failed takes 2 and 3. refresh
        // relies on these positions.
        if (readColourPair(pairs[i].text, colours[size_t(2 * i)], colours[size_t(2 * i + 1)])) continue;
        OCC::LogStream::writeLine("WARNING", std::string("SLQuestGUI: ") + pairs[i].name + " \"" + pairs[i].text +
                                                 "\" holds no two colours of three numbers; it is read as \"" + pairs[i].fallback + "\"");
        readColourPair(pairs[i].fallback, colours[size_t(2 * i)], colours[size_t(2 * i + 1)]);
    }
    return colours;
}

SLQuestGUI::SLQuestGUI(SLStrategicQuestManager& quests) : CSLBasePanel(kPanel), m_quests(quests), m_listListener(*this)
{
    // A missing element, or one of another type, leaves a null pointer here, which is why each use
    // of the list and the description is guarded.
    m_list = dynamic_cast<gui_elements::CListBoxGuiElement*>(element(kList));
    if (m_list) m_list->ActionTarget::addListener(&m_listListener);
    m_desc = dynamic_cast<gui_elements::HyperTextGuiElement*>(element(kDesc));
    for (const char* name : kButtons)
        if (gui_elements::GuiElement* button = element(name)) button->ActionTarget::addListener(this);
    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance()) overlays->addKeyListener(this);
    m_colours = SLQuestColours(slcvars::sl_questDoneColor ? slcvars::sl_questDoneColor->getString() : kDefaultDone,
                               slcvars::sl_questFailedColor ? slcvars::sl_questFailedColor->getString() : kDefaultFailed);
    // The key that opens the window closes it too, and so does the button, though the window is modal.
    AddHotkeysFromGuiElement(kClose, "sl_left_quests");
    letThroughWhileShown("sl_left_quests");
    m_quests.hideWindow = hideQuestWindow;
    m_quests.fillDescription = fillQuestText;
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance(); scripts && scripts->getState())
        scripts->registerFunction("sl_quests_toggle_window", toggleWindowGlobal);
    // The window starts hidden with no row chosen, whatever state the interface had its panel in.
    hide();
}

SLQuestGUI::~SLQuestGUI()
{
    hide();
    // Each callback is cleared only if it is still this window's, so one that somebody else has
    // set since stays.
    if (m_quests.hideWindow == hideQuestWindow) m_quests.hideWindow = nullptr;
    if (m_quests.fillDescription == fillQuestText) m_quests.fillDescription = nullptr;
    // The list is looked up again and compared before use, because the interface may have dropped
    // or replaced it since the constructor; the stored pointer is not followed unless it is still
    // the registered element.
    if (m_list && element(kList) == m_list) m_list->ActionTarget::removeListener(&m_listListener);
    for (const char* name : kButtons)
        if (gui_elements::GuiElement* button = element(name)) button->ActionTarget::removeListener(this);
    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance()) overlays->removeKeyListener(this);
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (lua_State* L = scripts ? scripts->getState() : nullptr) {
        // Setting the global to nil removes the function registered in the constructor. lua_rawset
        // pops both the key and the nil, so the stack ends as it began.
        lua_pushstring(L, "sl_quests_toggle_window");
        lua_pushnil(L);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
}

gui_elements::GuiElement* SLQuestGUI::element(const std::string& name) const
{
    const gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    return registry ? registry->getElement(name) : nullptr;
}

bool SLQuestGUI::isShown() const
{
    const gui_elements::GuiElement* panel = getElement();
    return panel && panel->isVisible();
}

void SLQuestGUI::toggle()
{
    if (isShown())
        hide();
    else
        show();
}

void SLQuestGUI::showButtons(bool on)
{
    for (const char* name : {kFulfil, kDeny, kClose2})
        if (gui_elements::GuiElement* button = element(name)) button->setVisible(on);
}

void SLQuestGUI::show()
{
    // selectRow leaves Deny disabled and Fulfil captioned as a skip after a tutorial step, so the
    // buttons are put back to their ordinary state on each opening.
    showButtons(false);
    if (gui_elements::GuiElement* deny = element(kDeny)) deny->setEnabled(true);
    if (gui_elements::GuiElement* fulfil = element(kFulfil)) fulfil->setCaption(GetString("IDS_Fulfil"));
    ShowOverlayByName(kOverlay, true);
    CSLBasePanel::show();
    // Must come after the panel is shown, since refresh returns at once while the window is
    // hidden.
    refresh();
    // Emptied before a row is chosen, so that with no quests the text of the last visit does not
    // remain.
    if (m_desc) {
        m_desc->clear();
        m_desc->updateLayout(true);
    }
    if (m_list && m_list->getItemCount() > 0) m_list->selectItem(0);
}

void SLQuestGUI::hide()
{
    // The rows are not rebuilt while hidden and may point at quests that have since gone; with no
    // selection, getSelectedQuest returns null instead of one of them.
    m_selected = -1;
    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance())
        if (gui_elements::Overlay* overlay = overlays->getOverlay(kOverlay)) overlay->hide();
    CSLBasePanel::hide();
}

void SLQuestGUI::refresh()
{
    if (!isShown()) return;
    // The rows borrow their quest pointers from the manager, so they hold only until its lists
    // change; code that may end a quest calls refresh afterwards.
    m_rows = SLQuestRows(m_quests);
    if (!m_list) return;
    m_list->clear();
    const bool tutorial = m_quests.isTutorialMode();
    for (const SLQuestRow& row : m_rows) {
        const std::wstring left = IntToWString(row.number) + L". " + GetRecordTitle(row.quest->getParam("Desc"));
        std::wstring text = left;
        // An ended quest shows its state at the right edge, an active one its days left, and an
        // active tutorial step just its number and title.
        if (!row.active)
            text = JustifyTextPair(left, GetString(row.stateKey), L" ", kRowWidth, kItemTemplate);
        else if (!tutorial)
            text = JustifyTextPair(left, IntToWString(row.quest->Time) + GetString("IDS_DaysShort"), L" ", kRowWidth, kItemTemplate);
        const int index = m_list->addItem(text);
        if (row.active) {
            m_list->setItemColour(index, Colour(0, 0, 0, 1));
        } else {
            const bool done = row.quest->Status == qsFulfilled;
            m_list->setItemColour(index, m_colours[done ? 0 : 2]);
            m_list->setItemSelectColour(index, m_colours[done ? 1 : 3]);
        }
    }
}

// Null when nothing is chosen or when the index lies beyond the current rows, as it can after a
// refresh that made them fewer.
SLQuest* SLQuestGUI::getSelectedQuest() const
{
    if (m_selected < 0 || size_t(m_selected) >= m_rows.size()) return nullptr;
    return m_rows[size_t(m_selected)].quest;
}

void SLQuestGUI::LBListener::actionPerformed(ActionEvent* event)
{
    // The row comes from the list's own selection; the event only has to exist.
    const int index = m_window.m_list ? m_window.m_list->getSelectedIndex() : -1;
    if (index < 0 || !event) return;
    m_window.selectRow(index);
}

void SLQuestGUI::selectRow(int index)
{
    m_selected = index;
    SLQuest* quest = getSelectedQuest();
    if (m_desc) {
        m_desc->clear();
        if (quest) fillQuestDescription(*quest, *m_desc);
        m_desc->updateLayout(true);
    }
    const bool tutorial = m_quests.isTutorialMode();
    // Only an active quest that is quick, or any active tutorial step, can be answered here. For
    // the others the answer buttons and the second close button disappear.
    if (!quest || !(quest->isQuick() || tutorial) || quest->Status != qsActive) {
        showButtons(false);
        return;
    }
    showButtons(true);
    gui_elements::GuiElement* fulfil = element(kFulfil);
    // A quick quest whose condition does not hold yet still shows Fulfil, but greyed out. A
    // tutorial step enables it again below, since a step may be skipped at any time.
    if (fulfil) fulfil->setEnabled(quest->checkCondition());
    if (!tutorial) return;
    if (fulfil) {
        fulfil->setEnabled(true);
        fulfil->setCaption(GetString("IDS_SKIP"));
    }
    if (gui_elements::GuiElement* deny = element(kDeny)) deny->setEnabled(false);
}

void SLQuestGUI::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    const std::string& name = event->command;
    if (name == kClose || name == kClose2 || name == kActive) {
        hide();
        return;
    }
    if (name != kFulfil && name != kDeny) return;
    // Sent before the answer runs, so the tutorial's tracker hears of the click ahead of any
    // change the answer makes to the lists.
    m_quests.onGuiElementUsed(name);
    if (SLQuest* quest = getSelectedQuest()) {
        // The id is quoted for Lua, so quotes or backslashes in it cannot break the call. Fulfil
        // passes true and Deny false. The quest pointer is not used after the script, which may
        // have moved the quest.
        const std::string script = "sl_complete_quick_quest(" + ScriptMgr::LuaQuote(quest->getId()) + ", " +
                                   (name == kDeny ? "false" : "true") + ")";
        if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance()) scripts->doString(script);
    }
    refresh();
    // After an answer the first row is chosen again, because the old index may now mean another
    // quest. With no rows left the window empties its text and closes.
    if (m_list && m_list->getItemCount() > 0) {
        m_list->selectItem(0);
        return;
    }
    if (m_desc) {
        m_desc->clear();
        m_desc->updateLayout(true);
    }
    m_selected = -1;
    hide();
}

void SLQuestGUI::keyPressed(KeyEvent& event)
{
    // Needs the window shown, the Ctrl modifier held and developer mode on; otherwise the key is
    // ignored.
    if (!isShown() || !(event.modifiers & 2u) || !SLQuestsUiFace::get().developerMode()) return;
    if (event.keyCode == kKeyC) completeSelectedQuest(true);
    if (event.keyCode == kKeyF) completeSelectedQuest(false);
}

void SLQuestGUI::completeSelectedQuest(bool ok)
{
    SLQuest* quest = getSelectedQuest();
    if (!quest || quest->Status != qsActive) return;
    // Copied, because completing the quest moves it between lists; it is then found again by id
    // and the old pointer is left alone.
    const std::string id = quest->getId();
    m_quests.completeQuestDbg(id, ok);
    // The debug completion moved it; the ending's reward or penalty and messages follow, as for any quest.
    if (SLQuest* moved = m_quests.findQuest(id)) m_quests.finishQuest(*moved);
    refresh();
}

// Only appends, so a caller that reuses an element clears it first, as selectRow does. Without a
// running manager the title and any deadline still appear, but the description is empty and the
// endings are left out.
void SLQuestGUI::fillQuestDescription(SLQuest& quest, gui_elements::HyperTextGuiElement& text)
{
    const SLStrategicQuestManager* quests = SLStrategicQuestManager::current();
    const bool tutorial = quests && quests->isTutorialMode();
    // Begins with a percent sign because it is joined to a trailing "def" in the attribute strings
    // below, giving "def%shadow=[...]".
    const std::wstring shadow = L"%shadow=[0 0 0 0.9|1 1 0]";
    const std::wstring title = GetRecordTitle(quest.getParam("Desc"));
    appendParagraph(text, L"\n" + title, L"def%font=[VerdanaBold12u]");
    appendParagraph(text, L"\n" + (quests ? quests->getQuestDescText(quest, "Desc") : std::wstring()),
                    L"def%font=[Verdana10], need%font=[Verdana10u], need%text=[" +
                        GetString(tutorial ? "IDS_Tutorial_Task" : "IDS_Quest_Need") + L"]");
    // A quest without a time limit has no deadline to show, and neither does a tutorial step.
    if (quest.Time > 0 && !tutorial) {
        appendParagraph(text, GetString("IDS_QuestDate") + L"\n", L"def%font=[Verdana10], def%color=[0 0.5 1 1], def" + shadow);
        appendParagraph(text, quest.EndDate.toWString(true) + L"\n", L"def%font=[Verdana10], def%color=[0 0 0 1], def");
    }
    const struct {
        const char* script;
        const char* desc;
        const wchar_t* colour;
        const char* heading;
    } endings[] = {{"Bonus", "BonusDesc", L"0.3 0.62 0 1", "IDS_QuestBonus"}, {"Penalty", "PenaltyDesc", L"0.7 0.1 0 1", "IDS_QuestPenalty"}};
    for (const auto& ending : endings) {
        // The ending's script decides whether it is mentioned: a BonusDesc without a Bonus is not
        // shown, and a Bonus whose text comes out empty gets no heading either.
        if (quest.getParam(ending.script).empty() || !quests) continue;
        const std::wstring desc = quests->getQuestDescText(quest, ending.desc);
        if (desc.empty()) continue;
        appendParagraph(text, GetString(ending.heading),
                        std::wstring(L"def%font=[Verdana10], def%color=[") + ending.colour + L"], def" + shadow);
        appendParagraph(text, L"\n" + desc, L"def%font=[Verdana10]");
    }
    text.updateLayout(true);
}
