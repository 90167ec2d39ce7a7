/** @file CampaignSaves.cpp The campaign's saves behind the save and load panel. */
#include "StrategicLevel/session/CampaignSaves.h"

#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/CBrenmoor.h"
#include "app/FrontEndHooks.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "platform/Text.h"

namespace {

StrategicSession* runningCampaign()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    auto* level = app ? dynamic_cast<CStrategicLevel*>(app->GetStrategicLevel()) : nullptr;
    return level ? dynamic_cast<StrategicSession*>(level->getHost()) : nullptr;
}

}  // namespace

StrategicSession* CampaignSaves::campaignOnScreen()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    if (!app || app->IsMainMenuVisible() || !app->GetStrategicLevel() || app->GetCurrentLevel() != app->GetStrategicLevel())
        return nullptr;
    return runningCampaign();
}

GameSaveFace& CampaignSaves::battleSaves() const
{
    static GameSaveFace none;
    return battles ? *battles : none;
}

GameSaveFace::Texts CampaignSaves::texts() const
{
    if (!campaignOnScreen()) {
        Texts texts = battleSaves().texts();
        // The main menu's panel lists the campaigns' saves beside the battles': its title and its delete question
        // name both. Nothing is saved from there, so the save's own texts stay the battles'.
        CBrenmoor* app = CBrenmoor::getInstance();
        if (app && app->IsMainMenuVisible()) {
            texts.panelTitle = "IDS_SL_SAVELOAD_TITLE";
            texts.remove = "IDS_SL_DELETE_SAVE";
        }
        return texts;
    }
    Texts texts;
    texts.menuSave = "IDS_SL_GAME_MENU_SAVE";
    texts.menuLoad = "IDS_SL_GAME_MENU_LOAD";
    texts.panelTitle = "IDS_SL_SAVELOAD_TITLE";
    texts.overwrite = "IDS_SL_OVERWRITE_SAVE";
    texts.remove = "IDS_SL_DELETE_SAVE";
    texts.nameStem = "IDS_SL_SAVE_NAME_TEMPLATE";
    return texts;
}

bool CampaignSaves::canSave() const { return campaignOnScreen() != nullptr || battleSaves().canSave(); }

bool CampaignSaves::saveGame(const std::string& path, std::wstring& error)
{
    if (StrategicSession* session = campaignOnScreen()) return session->saveToFile(path, error);
    return battleSaves().saveGame(path, error);
}

bool CampaignSaves::describeSave(const std::string& path, std::wstring& description, std::wstring& reason) const
{
    std::string campaign;
    if (!StrategicSession::readSaveHead(path, campaign, reason)) return battleSaves().describeSave(path, description, reason);
    description = plat::utf8ToWide(campaign);
    return reason.empty();
}

bool CampaignSaves::loadGame(const std::string& path, std::wstring& error)
{
    std::string campaign, nation, difficulty;
    std::wstring reason;
    if (!StrategicSession::readSaveHead(path, campaign, reason, &nation, &difficulty)) return battleSaves().loadGame(path, error);
    if (!reason.empty()) {
        error = reason;
        return false;
    }
    // During the campaign's battle the session itself refuses, and the battle goes on.
    if (StrategicSession* session = runningCampaign()) return session->loadFromFile(path, error);
    CBrenmoor* app = CBrenmoor::getInstance();
    // A name not found in the head leaves the campaign the menu starts; the load refuses a save of another.
    // The campaign starts led by the saved nation, whose game the save holds.
    if (CVar* startNation = CVar_Find("sl_startNation")) startNation->setString(nation);
    // The campaign starts at the difficulty it was played at, whose prices the save holds (an older save without
    // one: the difficulty chosen). The game's difficulty is set back if the load fails, as if it was never tried.
    const std::string chosen = app ? app->DifficultyText() : std::string();
    if (app && !difficulty.empty()) app->DifficultyText() = difficulty;
    if (!app || !app->StartStrategicGame(plat::utf8ToWide(campaign))) {
        OCC::LogStream::writeLine("WARNING", "CampaignSaves::loadGame: the campaign \"" + campaign + "\" of \"" + path + "\" does not start");
        error = GetString("IDS_STRATEGIC_START_FAILED");
        if (app) app->DifficultyText() = chosen;
        if (app && app->GetStrategicLevel()) app->ShowMainMenu(false);
        return false;
    }
    StrategicSession* session = runningCampaign();
    if (session && session->loadFromFile(path, error)) {
        // From now on the game's difficulty, kept by the profile, as the campaign box keeps the one it starts at.
        if (!difficulty.empty())
            if (const AttrHolder profile = CurrentProfileTree())
                if (const Attr::StringPtr kept = profile.getObjectAttribute("UserData", true).getStringAttribute("DifLevel", true)) {
                    kept->setValue(difficulty);
                    SaveCurrentProfile();
                }
        return true;
    }
    // The campaign was started for this file alone: the player goes back to the menu he loaded from.
    if (error.empty()) error = GetString("IDS_SL_SAVE_DAMAGED");
    app->DifficultyText() = chosen;
    app->ShowMainMenu(false);
    return false;
}
