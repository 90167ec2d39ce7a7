/** @file CampaignSaves.h The campaign's saves behind the save and load panel, beside the battles' own. */
#pragma once

#include "app/GameSaves.h"

class StrategicSession;

/**
 * The save face the panel uses once the strategic layer is in: on the campaign map a save writes the
 * campaign (`StrategicSession::saveToFile`) to the file the panel names, in the same folder and list
 * as the battles' saves; a listed file that begins as a campaign save is described by its campaign and
 * loads into the running campaign, or, from the main menu, starts that campaign, led by the nation the
 * save names at the difficulty it was played at (the game's and the profile's "DifLevel" from then on),
 * and loads into it.
 * Everything else (a battle fought, a battle's save) goes to the face that was installed before, the
 * tactical level's.
 *
 * A campaign save that cannot load is refused with the player's text and what ran goes on: the
 * running campaign as it was, or the main menu (the campaign started for the load is ended again).
 * Main thread only.
 */
class CampaignSaves : public GameSaveFace {
public:
    /// The face the battles' saves go to (null: the one that can do nothing).
    void setBattleSaves(GameSaveFace* face) { battles = face; }

    /// On the campaign map the campaign's own captions; in a battle the battles' face's; over the main menu the
    /// battles' face's but for the panel's title and delete question, which name the campaigns' saves too.
    Texts texts() const override;
    bool canSave() const override;
    bool saveGame(const std::string& path, std::wstring& error) override;
    bool describeSave(const std::string& path, std::wstring& description, std::wstring& reason) const override;
    bool loadGame(const std::string& path, std::wstring& error) override;

    /// The campaign on the map the player sees now (none behind the main menu or during its battle).
    static StrategicSession* campaignOnScreen();

private:
    GameSaveFace& battleSaves() const;
    GameSaveFace* battles = nullptr;
};
