/** @file SLBattleGUI.h The pre-battle dialog: who fights whom, how strong each side is, and the player's choice. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/game/GamePanel.h"

#include <memory>
#include <string>

class CBattleManager;
class SLArmy;
class SpecProgressBar;

/**
 * The dialog of overlay "SLBattleOverlay" that opens when a battle of the local player is set up
 * and the local player decides it by hand. It names who attacks whom, shows both sides' strength as
 * two bars (the offensive side first) with percentages and tooltips (the chance of victory, by what
 * factor one side is stronger, the army sizes), the enemy's name and the battle map's picture, and
 * offers four buttons: start the tactical battle ("sl_battle_start_btn", hotkey "b"), retreat,
 * resolve automatically, and look at the battle's place (the dialog stays open).
 *
 * The buttons answer the battle manager's question (CBattleManager::answer). A retreat that finds
 * no way out (a city's defender) leaves the question and the dialog open: hiding it would leave the
 * battle waiting for an answer nobody can give.
 *
 * Made and owned by the battle manager when the interface has read the overlay. Not owned: the
 * manager, the overlay and its elements.
 */
class SLBattleGUI : public CSLBasePanel, public OCC::Singleton<SLBattleGUI> {
public:
    static constexpr const char* kOverlay = "SLBattleOverlay";

    explicit SLBattleGUI(CBattleManager& manager);
    ~SLBattleGUI() override;
    SLBattleGUI(const SLBattleGUI&) = delete;
    SLBattleGUI& operator=(const SLBattleGUI&) = delete;

    /// The "BeginBattle" sound, the overlay and the panel (filled by onShow); in a tutorial only auto and centre work.
    void open();
    void hide() override;
    void onShow() override;
    void actionPerformed(ActionEvent* event) override;
    bool isShown() const;

private:
    CBattleManager& m_manager;
    std::unique_ptr<SpecProgressBar> m_bars[2];
};

namespace slbattlenames {
/// The player's display name; empty for no player.
std::wstring playerName(int playerId);
/// Who holds the army: a person's full name, a city's name, or the fortification of a city.
std::wstring holderName(const SLArmy* army);
}  // namespace slbattlenames
