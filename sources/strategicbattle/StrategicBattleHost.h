/** @file StrategicBattleHost.h The program's host of strategic battles: the campaign suspended, the battle fought, the result taken back. */
#pragma once

#include "StrategicLevel/battles/SLTacticalBattleFace.h"
#include "strategicbattle/StrategicBattleBuilder.h"

#include <memory>
#include <string>
#include <vector>

class BattleGeneralSkills;
class CBrenmoor;
class PersonAbilitiesFace;

/**
 * Fights a battle the player chose on its tactical map: the strategic level stays (suspended: the
 * shell steps the tactical level while one exists), the tactical level loads the map and the
 * builder puts the sides on it. When the battle is over the units' states and the winner go into
 * the hand-over tree, the tactical level goes, the campaign resumes and the battle manager reads
 * the results. A map that does not load, or sides the map cannot take, refuse the battle (the
 * manager then resolves it automatically) and leave the campaign running.
 */
class StrategicBattleHost : public SLTacticalBattleFace {
public:
    explicit StrategicBattleHost(CBrenmoor& app);
    ~StrategicBattleHost() override;

    bool startBattle(const std::string& mapName, const AttrHolder& interModuleData) override;
    /// The finished battle back to its campaign; false when none was handed over.
    bool finishBattle();
    bool isBattleRunning() const { return builder != nullptr; }

    /// The campaign's overlays hidden while its battle runs (shown again when it comes back).
    const std::vector<std::string>& getHiddenCampaignOverlays() const { return campaignOverlays; }
    /// The skills of the local player's general in the battle being handed over; null outside one (no abilities panel then).
    PersonAbilitiesFace* findGeneralSkills();

private:
    void hideCampaignOverlays();
    void showCampaignOverlays();
    void backToCampaign();

    CBrenmoor& app;
    std::unique_ptr<StrategicBattleBuilder> builder;
    std::unique_ptr<BattleGeneralSkills> generalSkills;
    bool handingOver = false;
    std::vector<std::string> campaignOverlays;
};

/// Installs the host into the shell and the battle manager's face; run once before the start-up.
void InstallStrategicBattles(CBrenmoor& app);
