/** @file CampaignSaves.h The campaign's saves behind the save and load panel, beside the battles' own. */
#pragma once

#include "app/GameSaves.h"

class StrategicSession;

/**
 * The saves of a battle fought for the campaign, written with the campaign it stands for; the host of
 * those battles installs it (CampaignSaves::setCampaignBattles), above both levels.
 */
class CampaignBattleSaveFace {
public:
    virtual ~CampaignBattleSaveFace() = default;
    /// A campaign's battle is fought on the tactical level now.
    virtual bool battleRuns() const = 0;
    /// The battle with its campaign to `path`; false with the player's text when nothing was written.
    virtual bool saveBattle(const std::string& path, std::wstring& error) = 0;
    /// The file holds a campaign's battle with its campaign (loadBattle takes it, nothing else can).
    virtual bool holdsCampaignBattle(const std::string& path) const = 0;
    /// The campaign and its battle back from `path`; false with the player's text when it is refused.
    virtual bool loadBattle(const std::string& path, std::wstring& error) = 0;
};

/**
 * The save face the panel uses once the strategic layer is in: on the campaign map a save writes the
 * campaign (`StrategicSession::saveToFile`) to the file the panel names, in the same folder and list
 * as the battles' saves; a listed file that begins as a campaign save is described by its campaign and
 * loads into the running campaign, or, from the main menu, starts that campaign, led by the nation the
 * save names at the difficulty it was played at (the game's and the profile's "DifLevel" from then on),
 * and loads into it.
 * During the campaign's battle the save writes the battle with the campaign, and a file holding one
 * loads it back (CampaignBattleSaveFace, from the main menu too). Everything else (a mission's
 * battle, a battle's save) goes to the face that was installed before, the tactical level's.
 *
 * A campaign save that cannot load is refused with the player's text and what ran goes on: the
 * running campaign as it was, or the main menu (the campaign started for the load is ended again).
 * Main thread only.
 */
class CampaignSaves : public GameSaveFace {
public:
    /// The face the battles' saves go to (null: the one that can do nothing).
    void setBattleSaves(GameSaveFace* face) { battles = face; }

    /// On the campaign map the campaign's own captions; elsewhere (a battle, the main menu) the battles' face's.
    Texts texts() const override;
    bool canSave() const override;
    bool saveGame(const std::string& path, std::wstring& error) override;
    bool describeSave(const std::string& path, std::wstring& description, std::wstring& reason) const override;
    bool loadGame(const std::string& path, std::wstring& error) override;

    /// The campaign on the map the player sees now (none behind the main menu or during its battle).
    static StrategicSession* campaignOnScreen();
    /// The running campaign, on the screen or waiting for its battle; null behind the main menu.
    static StrategicSession* runningCampaign();
    /**
     * From the main menu: the campaign of that name started led by `nation` (empty: its own) at
     * `difficulty` (empty: the one chosen; `chosen` gets that for endCampaignStart), the main menu
     * gone. Null with the player's text when it does not start (the menu and the difficulty stay).
     */
    static StrategicSession* startCampaign(const std::string& campaign, const std::string& nation, const std::string& difficulty,
                                           std::string& chosen, std::wstring& error);
    /**
     * After the load into a campaign startCampaign started: loaded, its difficulty is the profile's
     * "DifLevel" from then on, as the campaign box keeps the one it starts at; not loaded, the player
     * goes back to the main menu and the difficulty chosen before comes back, as if nothing was tried.
     */
    static void endCampaignStart(bool loaded, const std::string& difficulty, const std::string& chosen);
    /// The face of the campaign's battles' saves (null: none; a battle of the campaign then saves nothing).
    static void setCampaignBattles(CampaignBattleSaveFace* face);

private:
    GameSaveFace& battleSaves() const;
    GameSaveFace* battles = nullptr;
};
