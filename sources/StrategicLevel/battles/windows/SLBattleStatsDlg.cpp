/** @file SLBattleStatsDlg.cpp The battle statistics dialog: members, losses, gains and captives of the local player's battle. */
#include "StrategicLevel/battles/windows/SLBattleStatsDlg.h"

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/battles/SLBattleResult.h"
#include "StrategicLevel/battles/windows/SLBattleGUI.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "engine/script/LuaCall.h"
#include "gui/game/ElementRef.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextWidgets.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"

#include <cstdio>

namespace {

// Fills a modal overlay with the outcome of one battle and answers its buttons. setResult takes
// the winner and the quality key and writes members, losses and gains into the hyper-text while
// the armies can still be read. showWin, showLose or showDrawn sets the header, and open adds the
// captives, lays the text out and shows the overlay. The text grows record by record: append adds
// a record's markup, then setWidget fills its named widgets. Overlay and elements are looked up by
// name, and a step whose element is absent is skipped.
const char* const kStatsButtons[] = {"sl_battle_stats_panel_close", "sl_battle_stats_panel_close_up", "sl_battle_stats_centre"};
// Packed as alpha, red, green, blue from the top byte down, so kRed is full alpha and full red.
constexpr uint32_t kGreen = 0xFF00C000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Looked up at each call instead of being kept, so the dialog holds no overlay pointer that could
// go stale. Callers test the result for null.
gui_elements::Overlay* statsOverlay()
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    return overlays ? overlays->getOverlay(SLBattleStatsDlg::kOverlay) : nullptr;
}

// Copies char by char without decoding, so it is right just for ASCII such as the digits printed
// in fillStats; a UTF-8 letter of two bytes would become two characters.
std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

SLPlayer* playerOf(int id)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getPlayer(id) : nullptr;
}

}  // namespace

// A button that is not found is passed over. A missing hyper-text leaves m_text null, which turns
// append, setWidget and the fill methods into no-ops.
SLBattleStatsDlg::SLBattleStatsDlg() : CSLBasePanel("sl_battle_stats_panel")
{
    for (const char* name : kStatsButtons)
        if (gui_elements::GuiElement* button = gui_elements::findGameElement(name)) button->ActionTarget::addListener(this);
    m_text = gui_elements::findGameElement<gui_elements::HyperTextGuiElement>("sl_battle_stats_panel_close_main_ht");
}

SLBattleStatsDlg::~SLBattleStatsDlg()
{
    // Gone with the campaign: its overlay must not stay on screen with nobody to answer it.
    hide();
    // The dialog keeps no button pointers, so it finds them again by name. A button left with this
    // listener would call into a destroyed object.
    for (const char* name : kStatsButtons)
        if (gui_elements::GuiElement* button = gui_elements::findGameElement(name)) button->ActionTarget::removeListener(this);
}

void SLBattleStatsDlg::append(const std::string& key)
{
    const ArgStringTable* records = ArgStringTable::getInstance();
    if (!m_text || !records) return;
    const ArgStringRecord& record = records->findRecord(key);
    FillHyperTextFromRecord(*m_text, record.markup, record.attributes, true, Colour(1, 1, 1, 1));
}

// Colour and tool tip go on before the text, because setting the text uses the widget up and a
// later findWidget would reach the next one of that name. A widget that is no text widget gets the
// text alone.
void SLBattleStatsDlg::setWidget(const std::string& name, const std::wstring& text, uint32_t colour, const std::wstring& hint)
{
    if (!m_text) return;
    if (auto* widget = dynamic_cast<gui_elements::ht_elem::HTTextWidget*>(m_text->findWidget(name))) {
        widget->setColour(colour);
        if (!hint.empty() && widget->element) widget->element->setToolTip(hint);
    }
    // Found once: the next record's widget of the same name takes the next value.
    m_text->setWidgetText(name, text, std::string(), true);
}

void SLBattleStatsDlg::setResult(const SLBattleResult& result, int localPlayer)
{
    // The player and the win flag are set before fillStats, which reads them for the members'
    // colours and for whether to show the gains.
    m_localPlayer = localPlayer;
    // A negative winner counts as no winner, so it cannot match a localPlayer of -1.
    m_localWon = result.getWinnerPlayer() >= 0 && result.getWinnerPlayer() == localPlayer;
    m_quality = result.getQualityKey();
    fillStats(result);
}

void SLBattleStatsDlg::fillStats(const SLBattleResult& result)
{
    if (!m_text) return;
    m_text->clear();
    append("ids_slbs_members_title");
    for (int side = 0; side < 2; ++side) {
        const SLArmy* army = result.getSide(side)->army;
        // A side without an army, or whose player is not found, is left out here and in the losses
        // below.
        const SLPlayer* player = army ? playerOf(army->getPlayerId()) : nullptr;
        if (!player) continue;
        append("ids_slbs_member");
        setWidget("nation", player->getName(), kWhite);
        setWidget("member", slbattlenames::holderName(army), army->getPlayerId() == m_localPlayer ? kGreen : kRed);
    }
    append("ids_slbs_empty");
    append("ids_slbs_losses_caption");
    for (int side = 0; side < 2; ++side) {
        const SLBattleSideResult& s = *result.getSide(side);
        const SLPlayer* player = s.army ? playerOf(s.army->getPlayerId()) : nullptr;
        if (!player) continue;
        // The record and the last widget hang on the same count: with 0 retreated the plain record
        // is used and nothing more is filled, with 3 the longer record is used and its "retreated"
        // widget gets "3". Keep both tests in step.
        append(s.retreated < 1 ? "ids_slbs_losses" : "ids_slbs_losses_and_retreated");
        setWidget("nation", player->getName(), kWhite);
        setWidget("dead", std::to_wstring(s.totalDead), s.totalDead != 0 ? kRed : kGreen);
        setWidget("total", std::to_wstring(s.total), kWhite);
        setWidget("reinforcement", std::to_wstring(s.reinforcementCount), kWhite, GetString("IDS_HINT_ReinforcementSquadsCount"));
        if (s.retreated > 0) setWidget("retreated", std::to_wstring(s.retreated), kWhite);
    }
    append("ids_slbs_empty");
    // After a defeat or a draw the text ends here; the gains need a local win and both sides of
    // the result.
    if (!m_localWon || !result.getWinnerSide() || !result.getLoserSide()) return;
    const SLBattleSideResult& w = *result.getWinnerSide();
    const SLBattleSideResult& l = *result.getLoserSide();
    append("ids_slbs_exp_caption");
    append("ids_slbs_exp");
    // A winning army held by anything but a person gets a general text in place of a holder's
    // name.
    const bool byPerson = w.army && w.army->getHolder().kind == SLArmyRef::Person;
    setWidget("person", byPerson ? slbattlenames::holderName(w.army) : GetString("ids_slbs_expcity"), kWhite);
    char exp[32];
    // The gains are read from the loser's side. One decimal is kept, so 12.34 shows as 12.3, and
    // snprintf cuts whatever would overrun the buffer.
    std::snprintf(exp, sizeof exp, "%.1f", double(l.experienceValue));
    setWidget("exp", widen(exp), kWhite);
    append("ids_slbs_empty");
    append("ids_slbs_troph_caption");
    append("ids_slbs_troph");
    setWidget("indpoints", std::to_wstring(l.trophyValue), l.trophyValue != 0 ? kGreen : kRed);
}

void SLBattleStatsDlg::fillCapturedPersons()
{
    if (!m_text) return;
    append("ids_slbs_empty");
    append("ids_slbs_capturedVip");
    std::wstring names;
    const SLPlayer* me = m_localWon ? playerOf(m_localPlayer) : nullptr;
    const SLPersonManager* persons = SLPersonManager::getInstance();
    // The list stays empty unless the local player won, so a defeat shows the "nobody" record even
    // if that player holds captives.
    for (int id : me && persons ? me->getCaptives() : std::vector<int>()) {
        const SLPerson* person = persons->getPerson(id);
        if (!person) continue;
        // The separator goes in just before a further name, so a skipped id leaves no stray comma.
        if (!names.empty()) names += L", ";
        names += person->getName();
    }
    if (names.empty()) {
        append("ids_slbs_capturedVip_nobody");
        return;
    }
    append("IDS_Person_Name");
    setWidget("persons_names", names, kWhite);
}

void SLBattleStatsDlg::refreshCapturedPersons()
{
    fillCapturedPersons();
    if (m_text) m_text->updateLayout(true);
}

void SLBattleStatsDlg::open()
{
    refreshCapturedPersons();
    if (gui_elements::Overlay* overlay = statsOverlay()) overlay->showModal();
    show();
}

// An empty quality wipes the words of an earlier outcome, and a null sound plays nothing. The
// defeat element is hidden explicitly because an earlier defeat may have left it showing.
void SLBattleStatsDlg::header(const char* key, const std::wstring& quality, bool defeat, const char* sound)
{
    if (gui_elements::GuiElement* e = gui_elements::findGameElement("sl_battle_stats_panel_winloss")) e->setCaption(GetString(key));
    if (gui_elements::GuiElement* e = gui_elements::findGameElement("sl_battle_stats_panel_winqual")) e->setCaption(quality);
    if (gui_elements::GuiElement* e = gui_elements::findGameElement("sl_battle_stats_panel_defeat")) {
        if (defeat) e->show();
        else e->hide();
    }
    if (sound) SLShellFace::get().playGuiSound(sound);
}

void SLBattleStatsDlg::showWin() { header("IDS_SLBS_WIN", GetString(m_quality), false, "WinHorn"); }
void SLBattleStatsDlg::showLose() { header("IDS_SLBS_LOSE", GetString(m_quality), true, "LoseHorn"); }
void SLBattleStatsDlg::showDrawn() { header("IDS_SLBS_DRAWN", std::wstring(), false, nullptr); }

void SLBattleStatsDlg::setTabName()
{
    if (gui_elements::GuiElement* e = gui_elements::findGameElement("sl_battle_stats_panel_tabname"))
        e->setCaption(GetString("IDS_SLBS_TAB1"));
}

void SLBattleStatsDlg::hide()
{
    // Read before the overlay is hidden: isShown asks the overlay, so afterwards it would be false
    // and the tutorial would not be told.
    const bool wasShown = isShown();
    CSLBasePanel::hide();
    if (gui_elements::Overlay* overlay = statsOverlay()) overlay->hide();
    // A tutorial's step waits for the statistics to close (not for a dialog that goes unseen with its campaign).
    if (wasShown && SLPlayerGuiFace::get().isTutorial()) ScriptMgr::CallLuaGlobal("sl_set_active_quest_tmp_script_param", {std::string("gui_done"), std::string()});
}

bool SLBattleStatsDlg::isShown() const
{
    const gui_elements::Overlay* overlay = statsOverlay();
    return overlay && overlay->isVisible();
}

void SLBattleStatsDlg::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    if (event->command == "sl_battle_stats_panel_close" || event->command == "sl_battle_stats_panel_close_up") {
        // The modal overlay comes down first, then the player's captives are dealt with.
        hide();
        if (SLPlayer* me = playerOf(m_localPlayer)) me->processCaptives();
    } else if (event->command == "sl_battle_stats_centre") {
        const CBattleManager* manager = CBattleManager::getInstance();
        CStrategicLevel* level = CStrategicLevel::getInstance();
        if (manager && level) level->moveCameraTo(manager->getPosition());
    }
}

std::wstring SLBattleStatsDlg::getText() const
{
    std::wstring text;
    if (!m_text) return text;
    // Text widgets are joined in the hyper-text's order and line breaks become newlines; widgets
    // of other kinds add nothing.
    for (const gui_elements::ht_elem::HTBaseWidget* w : m_text->getWidgets()) {
        if (const auto* t = dynamic_cast<const gui_elements::ht_elem::HTTextWidget*>(w)) text += t->text;
        else if (w->kind() == gui_elements::ht_elem::HTK_LINE_BREAK) text += L"\n";
    }
    return text;
}
