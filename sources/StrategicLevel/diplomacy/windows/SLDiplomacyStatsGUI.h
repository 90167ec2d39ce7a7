/** @file SLDiplomacyStatsGUI.h The diplomacy statistics table: each nation's cities, persons, forces, resources, population and power. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/game/GamePanel.h"

#include <string>
#include <vector>

/**
 * The window "sl_diplomacy_stats_mainpanel" of the overlay "SLDiplomacyStatsOverlay" (not modal):
 * a row per nation (the players without "Neutral" and "Rebel", fixed when it is made) on the
 * relations table's grid, with the nation's flag button and six cells; the power cell's tooltip
 * says what the power is made of. A nation without a power record yet shows 0 and no tooltip. A
 * flag click selects that nation in the diplomacy page. Dead nations' rows stay empty.
 *
 * Nothing in the HUD opens it: scripts and the console do, with sl_diplomacy_stats_show(true|false).
 * Owns: the elements it made.
 */
class SLDiplomacyStatsGUI : public CSLBasePanel, public OCC::Singleton<SLDiplomacyStatsGUI> {
public:
    static constexpr const char* kOverlay = "SLDiplomacyStatsOverlay";

    SLDiplomacyStatsGUI();
    ~SLDiplomacyStatsGUI() override;

    void actionPerformed(ActionEvent* event) override;
    void show() override;
    void hide() override;
    void onShow() override { update(); }
    void update();
    bool isShown() const;

    static std::string cellName(const char* column, const std::string& nationKey);

private:
    std::vector<std::string> m_keys;
    std::vector<std::string> m_made;
    bool m_globalsRegistered = false;
};
