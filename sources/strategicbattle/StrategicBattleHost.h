/** @file StrategicBattleHost.h The program's host of strategic battles: the campaign suspended, the battle fought, the result taken back. */
#pragma once

#include "StrategicLevel/battles/SLTacticalBattleFace.h"
#include "StrategicLevel/session/CampaignSaves.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "strategicbattle/StrategicBattleBuilder.h"
#include "tacticlevel/level/GameSave.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class BattleGeneralSkills;
class CampaignLevelFace;
class CBrenmoor;
class PersonAbilitiesFace;

/**
 * Fights a battle the player chose on its tactical map: the strategic level stays (suspended: the
 * shell steps the tactical level while one exists), the tactical level loads the map and the
 * builder puts the sides on it. When the battle is over the units' states and the winner go into
 * the hand-over tree, the tactical level goes, the campaign resumes and the battle manager reads
 * the results. A map that does not load, or sides the map cannot take, refuse the battle (the
 * manager then resolves it automatically) and leave the campaign running.
 *
 * A save made during the battle (the save panel's, through CampaignSaves) is the battle's own game
 * save with two more sections: "campaign", the campaign's save as it stood when the battle was
 * handed over, and "handover", the clash ("Clash": what the battle manager sets it up again from)
 * and the builder's links ("Links"). Its load checks the whole file first and refuses a damaged one
 * with everything as it was; then the campaign comes back (started first from the main menu), the
 * clash is set up again, the battle is loaded on its map and bound to the armies, and it ends as
 * any battle does. A clash that cannot be set up again is told to the player, and the campaign
 * goes on as loaded.
 */
class StrategicBattleHost : public SLTacticalBattleFace, public CampaignBattleSaveFace {
public:
    explicit StrategicBattleHost(CBrenmoor& app);
    ~StrategicBattleHost() override;

    /// The sections a battle saved with its campaign adds to the battle's.
    static constexpr const char* kCampaignSection = "campaign";
    static constexpr const char* kHandoverSection = "handover";

    bool startBattle(const std::string& mapName, const AttrHolder& interModuleData) override;
    // The saves of the battle with its campaign.
    bool battleRuns() const override { return builder != nullptr; }
    bool saveBattle(const std::string& path, std::wstring& error) override;
    bool holdsCampaignBattle(const std::string& path) const override;
    bool loadBattle(const std::string& path, std::wstring& error) override;
    /// What a battle saved with its campaign holds, once the whole file is checked.
    struct CheckedBattleSave {
        std::vector<gamesave::Section> sections;
        AttrHolder clash, links;
        StrategicSession::ImageHead head;
        std::string mapName;
    };
    /**
     * Checks the whole file as loadBattle does before anything changes: its sections, the battle's own, the
     * hand-over and the campaign's image (StrategicSession::checkImage). False with the player's text in `error`
     * (and why in `why`, for the log) when it cannot load.
     */
    static bool checkBattleSave(const std::vector<uint8_t>& file, CheckedBattleSave& out, std::wstring& error, std::string& why);
    /// The finished battle back to its campaign; false when none was handed over.
    bool finishBattle();
    bool isBattleRunning() const { return builder != nullptr; }
    /// From the battle's start to the campaign's return: the tactical level on the screen is the campaign's battle.
    bool isHandingOver() const { return handingOver; }

    /// The campaign's overlays hidden while its battle runs (shown again when it comes back).
    const std::vector<std::string>& getHiddenCampaignOverlays() const { return campaignOverlays; }
    /// The skills of the local player's general in the battle being handed over; null outside one (no abilities panel then).
    PersonAbilitiesFace* findGeneralSkills();
    /// Whether the nation of the battle's player has the campaign's technology (true outside the campaign).
    bool hasTechnology(int playerId, const std::string& technology) const;

private:
    static std::set<std::string> visibleOverlays();
    void hideCampaignOverlays(const std::set<std::string>& notTheCampaigns = {});
    void showCampaignOverlays();
    void backToCampaign();
    /// The battle loaded from a save onto its map and bound to the clash set up again; false when it cannot go on.
    bool resumeBattle(const std::string& path, const std::string& mapName, const AttrHolder& links, const std::set<std::string>& frontEnd);

    CBrenmoor& app;
    std::unique_ptr<StrategicBattleBuilder> builder;
    std::unique_ptr<BattleGeneralSkills> generalSkills;
    std::unique_ptr<CampaignLevelFace> levelFace;
    bool handingOver = false;
    std::vector<std::string> campaignOverlays;
};

/// Installs the host into the shell and the battle manager's face; run once before the start-up.
void InstallStrategicBattles(CBrenmoor& app);
