/** @file SLBattleStatsDlg.h The battle statistics dialog: the outcome of the local player's battle. */
#pragma once

#include "gui/game/GamePanel.h"

#include <string>

class SLBattleResult;
namespace gui_elements {
class HyperTextGuiElement;
}

/**
 * The dialog of overlay "SLBattleStatsOvl" that shows the local player how a battle ended: a header
 * (won, lost or drawn, with the words for the outcome) and, in the hyper-text
 * "sl_battle_stats_panel_close_main_ht", the sides' members, their losses, the experience and
 * trophies the local player won, and the persons captured. Closing it hands the player on to the
 * fate of the prisoners (SLPlayer::processCaptives); "sl_battle_stats_centre" looks at the battle's place.
 *
 * setResult fills the members, losses and gains while the battle's armies still stand (the battle
 * manager calls it before the loser's person and the temporary squads are gone); open adds the
 * captured persons once the battle is over. The dialog keeps texts only, never the result's armies.
 *
 * Made and owned by the battle manager when the interface has read the overlay. Not owned: the overlay and its elements.
 */
class SLBattleStatsDlg : public CSLBasePanel {
public:
    static constexpr const char* kOverlay = "SLBattleStatsOvl";

    SLBattleStatsDlg();
    ~SLBattleStatsDlg() override;
    SLBattleStatsDlg(const SLBattleStatsDlg&) = delete;
    SLBattleStatsDlg& operator=(const SLBattleStatsDlg&) = delete;

    /// `localPlayer`: whose view the texts take (its members green, its gains shown).
    void setResult(const SLBattleResult& result, int localPlayer);
    void open();
    void refreshCapturedPersons();
    void showWin();
    void showLose();
    void showDrawn();
    void setTabName();
    void hide() override;
    void actionPerformed(ActionEvent* event) override;
    bool isShown() const;
    /// The hyper-text's text runs joined, for a look at what it says.
    std::wstring getText() const;
    gui_elements::HyperTextGuiElement* getHyperText() const { return m_text; }

private:
    void fillStats(const SLBattleResult& result);
    void fillCapturedPersons();
    void append(const std::string& record);
    /// Fills the next widget of the name; a non-empty hint becomes its tool tip, carried to every word of it.
    void setWidget(const std::string& name, const std::wstring& text, uint32_t colour, const std::wstring& hint = std::wstring());
    void header(const char* key, const std::wstring& quality, bool defeat, const char* sound);

    gui_elements::HyperTextGuiElement* m_text = nullptr;
    int m_localPlayer = -1;
    bool m_localWon = false;
    std::string m_quality;
    std::vector<int> m_captured;  ///< person ids the local player holds captive after the battle
};
