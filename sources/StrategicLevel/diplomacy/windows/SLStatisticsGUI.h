/** @file SLStatisticsGUI.h The statistics window: the nations compared in bars on one of seven measures. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/game/GamePanel.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class SpecProgressBar;

/**
 * The window "sl_statistics_mainpanel" of the modal overlay "SLStatisticsOverlay": a row per nation
 * (the players without "Neutral" and "Rebel", fixed when it is made) with its flag, and the row's
 * bar of the measure chosen by seven radio check boxes: power, power with allies, cities,
 * persons, squads, science, and industry shown together with education. A bar shows its
 * nation's figure against the best nation's in sixteenths (a positive figure one at least), the
 * persons bar a sixteenth per person and the science bar against 100; its tooltip gives the
 * figure (and, in debug mode, what the power is made of). Dead nations' rows are hidden.
 *
 * Opened by the HUD's statistics button and the diplomacy page's statistics tab (show toggles); while
 * the HUD has no such button the console uses the Lua global sl_statistics_toggle.
 * Made once the players and the overlays exist. Owns: its bars and the elements it made.
 */
class SLStatisticsGUI : public CSLBasePanel, public OCC::Singleton<SLStatisticsGUI> {
public:
    static constexpr const char* kOverlay = "SLStatisticsOverlay";
    static constexpr float kStep = 6.25f;

    SLStatisticsGUI();
    ~SLStatisticsGUI() override;

    void actionPerformed(ActionEvent* event) override;
    /// Closes when open, else opens on the measure chosen last.
    void show() override;
    void hide() override;
    bool isShown() const;
    void updateBars(const std::string& group);

    const std::string& getCurrentGroup() const { return m_currentGroup; }
    const std::vector<float>& getValues() const { return m_values; }
    const std::vector<std::wstring>& getHints() const { return m_hints; }
    static std::string barName(const std::string& group, int playerId) { return group + "_bar_" + std::to_string(playerId); }
    /// A bar's length in percent: the share of max in whole sixteenths, one sixteenth at least for a positive figure.
    static float scaledBar(float value, float max);

private:
    void makeBar(const std::string& group, const std::string& kind, float y, int playerId);
    void selectGroup(const std::string& button);

    std::vector<std::string> m_buttons;
    std::map<std::string, std::vector<std::unique_ptr<SpecProgressBar>>> m_bars;
    std::vector<float> m_values;
    std::vector<std::wstring> m_hints;
    std::string m_currentGroup = "sl_statistics_power_btn";
    std::vector<std::string> m_made;
    std::vector<std::string> m_flags;
    std::vector<std::string> m_labels;  ///< the rows' names and figures
    bool m_globalsRegistered = false;
};
