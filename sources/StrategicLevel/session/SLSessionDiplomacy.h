/** @file SLSessionDiplomacy.h The diplomacy windows of a running campaign and the shell and HUD they reach. */
#pragma once

#include <memory>

class SLDiplomacyGUI;
class SLDiplomacyHudFace;
class SLDiplomacyStatsGUI;
class SLStatisticsGUI;

/**
 * While it lives: the game's pause, sounds, debug mode, cheat switches and screen messages behind
 * the diplomacy windows, the diplomacy page with its relations table, the statistics window and
 * the diplomacy statistics table. Each window is made only when the interface has read its
 * element (a headless session has none). The strategic HUD opens them through
 * SLDiplomacyGUI::toggle and SLStatisticsGUI::show; until it exists the middle panel's part of the
 * HUD face is recorded.
 *
 * The session makes it once the players, their diplomacies, the prompts and the local player exist,
 * and drops it before them. Owns: the HUD face it installs and the windows.
 */
class SLSessionDiplomacy {
public:
    SLSessionDiplomacy();
    ~SLSessionDiplomacy();
    SLSessionDiplomacy(const SLSessionDiplomacy&) = delete;
    SLSessionDiplomacy& operator=(const SLSessionDiplomacy&) = delete;

    SLDiplomacyGUI* getPage() const { return m_page.get(); }
    SLStatisticsGUI* getStatistics() const { return m_statistics.get(); }
    SLDiplomacyStatsGUI* getStats() const { return m_stats.get(); }

private:
    std::unique_ptr<SLDiplomacyHudFace> m_hud;
    std::unique_ptr<SLStatisticsGUI> m_statistics;
    std::unique_ptr<SLDiplomacyGUI> m_page;
    std::unique_ptr<SLDiplomacyStatsGUI> m_stats;
};
