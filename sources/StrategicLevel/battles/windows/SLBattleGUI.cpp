/** @file SLBattleGUI.cpp The pre-battle dialog: filled from the battle set up, its four buttons answering the battle manager. */
#include "StrategicLevel/battles/windows/SLBattleGUI.h"

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/battles/SLBattlePowerView.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "core/text/StringTable.h"
#include "gui/drawing/Material.h"
#include "gui/HotkeyBaseElement.h"
#include "gui/game/ElementRef.h"
#include "gui/game/GameProgressBars.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"

#include <cstdio>

namespace {

// The constructor and the destructor both walk this list, so a name added here is listened to and
// released again. The same strings arrive as the event's command in actionPerformed, where a new
// button also needs its own branch.
const char* const kBattleButtons[] = {"sl_battle_start_btn", "sl_battle_retreat_btn", "sl_battle_auto_btn", "sl_battle_centre_btn"};

// Looked up anew on each call, so no pointer to the overlay is kept. The result is null without an
// overlay manager, and callers test for that.
gui_elements::Overlay* battleOverlay()
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    return overlays ? overlays->getOverlay(SLBattleGUI::kOverlay) : nullptr;
}

// An element that cannot be found is skipped, so a missing caption does not stop the rest of the
// dialog from being filled.
void setCaption(const char* element, const std::wstring& text)
{
    if (gui_elements::GuiElement* e = gui_elements::findGameElement(element)) e->setCaption(text);
}

std::wstring oneDecimal(float value)
{
    char text[32];
    // Rounds to one decimal, so 66.67 gives "66.7"; snprintf cuts anything longer than the buffer.
    // The result is plain ASCII, which is why widening it char by char below is enough.
    std::snprintf(text, sizeof text, "%.1f", double(value));
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

/// The factor line (when there is one), the chance of victory and the army's size.
std::wstring barToolTip(const SLBattlePowerView& view, int side, int squads)
{
    std::wstring text;
    // Both sides show the same factor; only the text around it differs, picked by the side's own
    // hint key.
    if (view.hasFactor) text += GetSpecString(view.hint[side], oneDecimal(view.factor), L"", L"") + L"\n";
    // The view holds the chance of side 0, the offensive one, in percent. The defender gets the
    // rest: 70 for the attacker leaves 30 here.
    const float chance = side == 0 ? view.victory : 100.0f - view.victory;
    text += GetSpecString("IDS_Battle_VictoryProbability", oneDecimal(chance), L"", L"") + L"\n";
    text += GetSpecString("IDS_Battle_ArmySize", std::to_wstring(squads), L"", L"");
    return text;
}

void moveCameraToBattle(const CBattleManager& manager)
{
    if (CStrategicLevel* level = CStrategicLevel::getInstance()) level->moveCameraTo(manager.getPosition());
}

}  // namespace

namespace slbattlenames {

std::wstring playerName(int playerId)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* player = players ? players->getPlayer(playerId) : nullptr;
    return player ? player->getName() : std::wstring();
}

std::wstring cityName(int cityId)
{
    const SLCityManager* cities = SLCityManager::getInstance();
    const SLCity* city = cities ? cities->getCityById(cityId) : nullptr;
    return city ? city->getName() : std::wstring();
}

std::wstring holderName(const SLArmy* army)
{
    if (!army) return std::wstring();
    const SLArmyRef& holder = army->getHolder();
    // The holder's id is read according to its kind: a person id in the first case, a city id in
    // the next two. Any other kind yields an empty name.
    switch (holder.kind) {
    case SLArmyRef::Person: {
        const SLPersonManager* persons = SLPersonManager::getInstance();
        const SLPerson* person = persons ? persons->getPerson(holder.id) : nullptr;
        return person ? person->getLocalizedName(false) : std::wstring();
    }
    case SLArmyRef::Garrison: return cityName(holder.id);
    case SLArmyRef::Fortification: return GetSpecString("IDS_Battle_FortName", cityName(holder.id), L"", L"");
    default: return std::wstring();
    }
}

}  // namespace slbattlenames

SLBattleGUI::SLBattleGUI(CBattleManager& manager) : CSLBasePanel("sl_battle_main_panel"), m_manager(manager)
{
    // The cast yields null both for a missing element and for one that takes no hotkeys, and
    // either way the hotkey is just not set.
    if (auto* start = dynamic_cast<gui_elements::HotkeyBaseElement*>(gui_elements::findGameElement("sl_battle_start_btn")))
        start->setHotkeys("b");
    for (const char* name : kBattleButtons)
        if (gui_elements::GuiElement* button = gui_elements::findGameElement(name)) button->ActionTarget::addListener(this);
    // The index is the side as onShow counts it: 0 for the offensive army, 1 for the defending
    // one.
    m_bars[0] = std::make_unique<SpecProgressBar>("sl_battle_ratio_panel_0/bar", "sl_battle_bar1");
    m_bars[1] = std::make_unique<SpecProgressBar>("sl_battle_ratio_panel_1/bar", "sl_battle_bar2");
}

SLBattleGUI::~SLBattleGUI()
{
    // Gone with the campaign: its overlay must not stay on screen with nobody to answer it.
    hide();
    // The buttons are not owned and may outlive the dialog, so the listener must come off or a
    // later click would reach a destroyed object. They are found again by name, and those already
    // gone are skipped.
    for (const char* name : kBattleButtons)
        if (gui_elements::GuiElement* button = gui_elements::findGameElement(name)) button->ActionTarget::removeListener(this);
}

void SLBattleGUI::open()
{
    SLShellFace::get().playGuiSound("BeginBattle");
    if (gui_elements::Overlay* overlay = battleOverlay()) overlay->showModal();
    if (getElement() && getElement()->isVisible()) onShow();  // shown already (a second battle in a row): filled again
    else show();
    // Must follow the filling above: onShow enables the retreat button and sets the start button
    // by the armies, which would undo the disabling below.
    if (!SLPlayerGuiFace::get().isTutorial()) return;
    for (const char* name : {"sl_battle_start_btn", "sl_battle_retreat_btn"})
        if (gui_elements::GuiElement* button = gui_elements::findGameElement(name)) button->setEnabled(false);
}

void SLBattleGUI::hide()
{
    // Panel and overlay are hidden together, as open shows both; isShown reports true only while
    // both are visible.
    CSLBasePanel::hide();
    if (gui_elements::Overlay* overlay = battleOverlay()) overlay->hide();
}

bool SLBattleGUI::isShown() const
{
    const gui_elements::Overlay* overlay = battleOverlay();
    return overlay && overlay->isVisible() && getElement() && getElement()->isVisible();
}

void SLBattleGUI::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    const std::string command = event->command;
    if (command == "sl_battle_centre_btn") {
        moveCameraToBattle(m_manager);
    } else if (command == "sl_battle_start_btn") {
        moveCameraToBattle(m_manager);
        // Hidden first: the answer may decide the battle at once and open the statistics over it.
        hide();
        // No pause: the campaign waits without one (the shell steps only the tactical level while it exists),
        // and the pause is the game's one clock, which would hold the tactical battle before it starts.
        m_manager.answer("sl_battle_start_btn");
    } else if (command == "sl_battle_retreat_btn") {
        // Answered before hiding, the reverse of the other two answers, because only the manager's
        // state afterwards tells whether the retreat was accepted.
        m_manager.answer("sl_battle_retreat_btn");
        if (!m_manager.isAwaitingAnswer()) hide();
    } else if (command == "sl_battle_auto_btn") {
        // Hidden before answering for the same reason as with the start button.
        hide();
        m_manager.answer("sl_battle_auto_btn");
    }
}

void SLBattleGUI::onShow()
{
    const SLArmy* offensive = m_manager.getOffensiveArmy();
    const SLArmy* defending = m_manager.getDefendingArmy();
    const int me = m_manager.getLocalPlayer();
    // An absent army counts as player -1, so the lookups below still have an id to work with.
    const int po = offensive ? offensive->getPlayerId() : -1;
    const int pd = defending ? defending->getPlayerId() : -1;
    // Whenever the local player is not the attacker, the defending army is taken as his own. With
    // local player 2, an attack by 2 on 5 makes the offensive army "own"; an attack by 5 on 2
    // makes it the enemy.
    const bool weAttack = po == me;
    const SLArmy* own = weAttack ? offensive : defending;
    const SLArmy* enemy = weAttack ? defending : offensive;
    setCaption("sl_battle_main_title_sender", slbattlenames::holderName(own));
    setCaption("sl_battle_main_title_msg", GetString(weAttack ? "IDS_Battle_WeAttackEnemy" : "IDS_Battle_WeUnderAttack"));
    // A battle can be fought by hand only if both armies exist and each has land squads; otherwise
    // retreat and automatic resolution remain.
    if (gui_elements::GuiElement* start = gui_elements::findGameElement("sl_battle_start_btn"))
        start->setEnabled(own && enemy && own->hasLandSquads() && enemy->hasLandSquads());
    // Enabled on every filling, since open may have disabled it for an earlier battle.
    if (gui_elements::GuiElement* retreat = gui_elements::findGameElement("sl_battle_retreat_btn")) retreat->setEnabled(true);

    // Panels are ordered by attacker and defender, not by own and enemy, so the local player's
    // side may be either one.
    const int sidePlayers[2] = {po, pd};
    const SLBattlePowerView view = m_manager.getPowerView();
    for (int side = 0; side < 2; ++side) {
        const std::string panel = "sl_battle_ratio_panel_" + std::to_string(side);
        if (gui_elements::GuiElement* flag = gui_elements::findGameElement(panel + "/flag")) {
            const SLPlayersManager* players = SLPlayersManager::getInstance();
            const SLPlayer* player = players ? players->getPlayer(sidePlayers[side]) : nullptr;
            // Without a player the flag keeps its previous material, while the tooltip below is
            // still replaced.
            if (player) flag->setMaterialName("sl_battle_small_" + player->getNationKey());
            flag->setToolTip(slbattlenames::playerName(sidePlayers[side]));
        }
        // The view gives the bar as a fraction and the progress bar is fed a hundred times that:
        // 0.4 becomes 40.
        m_bars[side]->setValue(view.bar[side] * 100.0f);
        if (gui_elements::GuiElement* percent = gui_elements::findGameElement(panel + "/percent"))
            percent->setCaption(std::to_wstring(view.percent[side]));
        if (gui_elements::GuiElement* bar = gui_elements::findGameElement(panel + "/bar"))
            bar->setToolTip(barToolTip(view, side, m_manager.getSideSquadCount(side == 0)));
    }
    setCaption("sl_battle_enemy_name", slbattlenames::holderName(enemy));

    const std::string map = m_manager.getBattleCityTacticMap();
    gui_elements::GuiElement* minimap = gui_elements::findGameElement("sl_battle_minimap");
    // This return skips only the picture, so anything that must be filled for every battle belongs
    // above it.
    if (map.empty() || !minimap || !minimap->getMaterial()) return;
    const gui_elements::Technique* technique = minimap->getMaterial()->getTechnique(0);
    const gui_elements::Pass* pass = technique ? technique->getPass(0) : nullptr;
    if (gui_elements::TextureUnit* unit = pass ? pass->getTextureUnit(0) : nullptr) {
        unit->setTextureName(map + "_mm.tga");
        // A battle map's picture holds the map in its top-left 171 of 256 pixels, black around it, as
        // the battle's own mini-map reads it: the box shows that part alone, not the whole file.
        constexpr float kUsedPart = 171.0f / 256.0f;
        // The corners run from 0 to 171/256, about 0.668, on both axes.
        unit->m_u0 = unit->m_v0 = 0.0f;
        unit->m_u1 = unit->m_v1 = kUsedPart;
    }
}
