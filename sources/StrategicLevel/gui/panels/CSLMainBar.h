/** @file CSLMainBar.h The strip along the top of the strategic screen: menu, windows, pause and speed, the balance button, the date and totals. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"

#include <memory>
#include <string>

class RadioBtnContainer;

/**
 * The main bar. It listens to the game-menu button, the four window buttons (diplomacy, state,
 * science, statistics), the pause and three speed buttons and the balance button; the strategic
 * level's main-bar refresh sets its five texts and the local player's daily resource check its
 * balance button.
 *
 * The speed buttons form one radio group ("sl_mb/play" pressed at first); the balance button and
 * its stand-in "sl_mb/empty" another, so that the balance button shows released while it wants
 * attention and pressed while it has nothing to offer.
 *
 * The window buttons reach the windows that exist: the diplomacy page through the middle panel
 * (page 3) and SLDiplomacyGUI, the technology window (SLSciencePanel) and the statistics window
 * (SLStatisticsGUI), and "sl_mb/state" closes those and opens or closes the my-country window
 * (SLMyCountryGUI). Pause, speed and menu go through SLPanelsFace.
 *
 * Owns: both radio groups. Lifetime: one at a time (the HUD's), its overlay shown while it lives.
 */
class CSLMainBar : public gui_elements::ActionListener, public gui_elements::MouseListener, public OCC::Singleton<CSLMainBar> {
public:
    static constexpr const char* kOverlay = "SL_MainBarOvl";

    CSLMainBar();
    ~CSLMainBar() override;
    CSLMainBar(const CSLMainBar&) = delete;
    CSLMainBar& operator=(const CSLMainBar&) = delete;

    void actionPerformed(ActionEvent* event) override;
    void mouseClicked(gui_elements::MouseEvent&) override {}
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}

    /// The caller formats the date; the text is shown as it is.
    void setDateText(const std::wstring& text);
    void setIndustryText(int value);
    void setScienceText(int value);
    void setPopulationText(int value);
    void setUnionsText(int value);
    /// Industry, science (the education total) and population in that order.
    void setResourceTexts(int industry, int science, int population);

    /// Remembers the selected speed button, then presses the named one.
    void selectSpeedButton(const std::string& name);
    bool isStopSelected() const;
    const std::string& getPreviousSpeedButton() const { return previousSpeed; }
    const std::string& getSelectedSpeedButton() const;
    const std::string& getSelectedBalanceButton() const;

    /// Enabled exactly when the industry/education balance needs the player; a newly enabled button blinks.
    void setBalanceButton(bool needsAttention);

private:
    void leaveDiplomacyPage();
    void showScience(bool shown);
    void showStatistics(bool shown);

    std::unique_ptr<RadioBtnContainer> speedGroup;
    std::unique_ptr<RadioBtnContainer> balanceGroup;
    std::string previousSpeed;
};
