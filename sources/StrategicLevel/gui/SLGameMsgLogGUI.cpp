/** @file SLGameMsgLogGUI.cpp Building the message log's rich text from the game messages, its links and back button. */
#include "StrategicLevel/gui/SLGameMsgLogGUI.h"

#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/events/SLMessageManager.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHudFace.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/text/ArgStringTable.h"
#include "engine/script/ScriptManager.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextWidgets.h"

#include <algorithm>

namespace {

constexpr const char* kLogPage = "sl_middle_panel_game_msg_log";
constexpr const char* kLogText = "sl_game_msg_log_ht";
constexpr const char* kLogBack = "sl_game_msg_log_back_btn";
constexpr const char* kLogTitle = "IDS_GameMsgLog_MsgTitle";

const Colour kLogWhite(1.0f, 1.0f, 1.0f, 1.0f);

/// The selected object's owner is the local player: the page it came from was not a foreign view.
bool selectionIsOwn()
{
    const int me = SLPlayersFace::get().getMyPlayerId();
    SLHudFace& hud = SLHudFace::get();
    const int city = hud.getSelectedCity();
    // One object of the player's own is enough. A foreign city does not end the search; the person
    // and the fortification are still tried.
    if (city >= 0 && SLCityFace::get().getCityOwner(city) == me) return true;
    const int person = hud.getFirstSelectedPerson();
    if (person >= 0)
        if (SLPersonManager* persons = SLPersonManager::getInstance())
            if (const SLPerson* p = persons->getPerson(person); p && p->getPlayerId() == me) return true;
    // A fortification is judged by the owner of the city it belongs to.
    if (const SLFortification* f = hud.getSelectedFortification())
        if (SLCityFace::get().getCityOwner(f->getCityId()) == me) return true;
    return false;
}

}  // namespace

SLGameMsgLogGUI::SLGameMsgLogGUI() : CSLMiddlePanelBase(kLogPage)
{
    // The cast gives null when the element is missing or is not a hypertext, so each use of text
    // checks it first.
    text.reset(dynamic_cast<gui_elements::HyperTextGuiElement*>(slgui::element(kLogText)));
    backButton.reset(slgui::element(kLogBack));
    if (gui_elements::HyperTextGuiElement* ht = text.get()) {
        ht->alwaysShowScrollBar = true;
        ht->scrollToEnd = true;
        // Action events bring the clicked links to actionPerformed, and mouse events drive the
        // hand cursor.
        ht->ActionTarget::addListener(this);
        ht->MouseTarget::addListener(this);
    }
    if (gui_elements::GuiElement* back = backButton.get()) back->ActionTarget::addListener(this);
}

SLGameMsgLogGUI::~SLGameMsgLogGUI()
{
    if (gui_elements::HyperTextGuiElement* ht = text.get()) {
        ht->ActionTarget::removeListener(this);
        ht->MouseTarget::removeListener(this);
    }
    if (gui_elements::GuiElement* back = backButton.get()) back->ActionTarget::removeListener(this);
}

std::string SLGameMsgLogGUI::typeIcon(int type)
{
    static const char* const icons[] = {"peace", "alliance", "war", "atom", "eye", "gear", "swords", "star", "page"};
    // The bound 8 is the last index of the table, so the two must change together. Type 2 gives
    // "sl_game_msg_log_icon_war"; a type outside the range gives an empty name.
    if (type < 0 || type > 8) return {};
    return std::string("sl_game_msg_log_icon_") + icons[type];
}

void SLGameMsgLogGUI::show(bool foreign)
{
    CSLMiddlePanelBase::show(foreign);
    refreshBackButton();
}

void SLGameMsgLogGUI::hide()
{
    CSLMiddlePanelBase::hide();
}

void SLGameMsgLogGUI::refreshBackButton()
{
    SLHudFace& hud = SLHudFace::get();
    // The back button leads to the page of a selected object, so it shows only while a city,
    // person or fortification is selected. Ids count from 0, and a negative one means none.
    const bool any = hud.getSelectedCity() >= 0 || hud.getFirstSelectedPerson() >= 0 || hud.getSelectedFortification();
    if (gui_elements::GuiElement* back = backButton.get()) {
        if (any) back->show();
        else back->hide();
    }
}

void SLGameMsgLogGUI::Update()
{
    PROFILE_SCOPE("SLGameMsgLogGUI::Update");
    // A hidden page returns before it reads the change flag, so messages that arrive meanwhile
    // stay marked and are built by the first Update after show.
    if (!shown) return;
    refreshBackButton();
    SLMessageManager* messages = SLMessageManager::getInstance();
    if (!messages || !messages->isChanged()) return;
    // Clearing the flag limits the rebuild to once per change instead of once per frame.
    messages->setChanged(false);
    rebuild();
}

// Empties only the displayed text; the messages stay with the manager and come back at the next
// rebuild.
void SLGameMsgLogGUI::clear()
{
    if (gui_elements::HyperTextGuiElement* ht = text.get()) {
        ht->clear();
        ht->updateLayout(true);
    }
}

void SLGameMsgLogGUI::rebuild()
{
    gui_elements::HyperTextGuiElement* ht = text.get();
    if (!ht) return;
    ht->clear();
    // The manager must exist here; Update has checked it before calling.
    const SLMessageManager* messages = SLMessageManager::getInstance();
    // Signed, because the start index below may fall under zero. With 5 messages and a limit of
    // 100 it is −96 and becomes 0; with 150 messages it is 49, so 101 are shown.
    const long long count = static_cast<long long>(messages->getMessageCount());
    // A negative setting counts as 0, which leaves just the newest message. Without the variable
    // the limit is 100.
    const long long limit = std::max(0, slcvars::ai_slMaxMessages ? slcvars::ai_slMaxMessages->getInt() : 100);
    bool first = true;
    // One more than the limit, as the log always showed: the newest message and the limit before it.
    for (long long i = std::max(0LL, count - limit - 1); i < count; ++i) {
        const SLMessage* msg = messages->getMessage(static_cast<size_t>(i));
        if (!msg) continue;
        appendMessage(*ht, *msg, first);
        // Changes only once a message has been added, so skipped null entries do not put a blank
        // line at the top.
        first = false;
    }
    // The layout is computed once, after all messages are in, rather than for each.
    ht->updateLayout(true);
}

void SLGameMsgLogGUI::appendMessage(gui_elements::HyperTextGuiElement& ht, const SLMessage& msg, bool first)
{
    if (!first) FillHyperTextFromRecord(ht, HyperTextMarkup(L"\n"), HyperTextAttributes(), true, kLogWhite);

    const ArgStringTable* table = ArgStringTable::getInstance();
    // The title record brings the widgets that the next steps look up by name, so it has to be
    // filled in first.
    if (table) table->fillHyperText(ht, kLogTitle);
    // The title's widgets lose their names once filled, so the next message's title finds its own.
    if (gui_elements::ht_elem::HTBaseWidget* w = ht.findWidget("type_pict")) {
        if (auto* pic = dynamic_cast<gui_elements::ht_elem::HTPicWidget*>(w)) pic->setMaterial(typeIcon(msg.getType()));
        w->name.clear();
    }
    ht.setWidgetText("date", msg.getDate().toWString(true), std::string(), true);
    // A source "HQ" is written as " (HQ)"; an empty source writes empty text, so no bare brackets
    // appear.
    ht.setWidgetText("source", msg.getSource().empty() ? std::wstring() : L" (" + msg.getSource() + L")", std::string(), true);

    if (table) {
        const ArgStringRecord& record = table->findRecord(msg.getIds());
        // A copy, because the record belongs to the table and the indent set next is meant for
        // this log only.
        HyperTextAttributes attributes = record.attributes;
        attributes.set(L"def", L"ind", L"20");
        FillHyperTextFromRecord(ht, record.markup, attributes, true, kLogWhite);
    }
    // Runs after the body is in, since the arguments fill widgets found by name. Each argument's
    // script goes with its value and comes back as the command when the link is clicked.
    for (size_t a = 0; a < msg.getArgCount(); ++a)
        if (const SLMessageArg* arg = msg.getArg(a)) ht.setWidgetText(arg->Name, arg->Value, arg->script(), true);
}

void SLGameMsgLogGUI::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    if (event->command == kLogBack) {
        // The previous page needs a foreign-view flag, which is worked out from the current
        // selection and not remembered from when that page was left.
        if (SLMiddlePanel* panel = SLMiddlePanel::getInstance()) panel->showPage(panel->getPreviousKind(), !selectionIsOwn());
        return;
    }
    // Any other command is a clicked link's reference: the command the game built from the message's link.
    if (event->command.empty()) return;
    // The command runs unchanged as script text, so a link's script must be complete by itself.
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance()) scripts->doString(event->command);
}

void SLGameMsgLogGUI::mouseEntered(gui_elements::MouseEvent& event)
{
    // Only an event that carries text switches to the hand; the rest of the log leaves the cursor
    // alone.
    if (event.text.empty()) return;
    SLHudFace::get().setCursor("hand");
    handCursor = true;
}

void SLGameMsgLogGUI::mouseExited(gui_elements::MouseEvent&)
{
    handCursor = false;
}
