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

CampaignBattleSaveFace*& campaignBattles()
{
    static CampaignBattleSaveFace* face = nullptr;
    return face;
}

}  // namespace

void CampaignSaves::setCampaignBattles(CampaignBattleSaveFace* face) { campaignBattles() = face; }

StrategicSession* CampaignSaves::runningCampaign()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    auto* level = app ? dynamic_cast<CStrategicLevel*>(app->GetStrategicLevel()) : nullptr;
    return level ? dynamic_cast<StrategicSession*>(level->getHost()) : nullptr;
}

StrategicSession* CampaignSaves::startCampaign(const std::string& campaign, const std::string& nation, const std::string& difficulty,
                                               std::string& chosen, std::wstring& error)
{
    CBrenmoor* app = CBrenmoor::getInstance();
    // A name not found in the head leaves the campaign the menu starts; the load refuses a save of another.
    // The campaign starts led by the saved nation, whose game the save holds.
    if (CVar* startNation = CVar_Find("sl_startNation")) startNation->setString(nation);
    // The campaign starts at the difficulty it was played at, whose prices the save holds (an older save without
    // one: the difficulty chosen).
    chosen = app ? app->DifficultyText() : std::string();
    if (app && !difficulty.empty()) app->DifficultyText() = difficulty;
    if (!app || !app->StartStrategicGame(plat::utf8ToWide(campaign))) {
        OCC::LogStream::writeLine("WARNING", "CampaignSaves: the campaign \"" + campaign + "\" does not start");
        error = GetString("IDS_STRATEGIC_START_FAILED");
        if (app) app->DifficultyText() = chosen;
        if (app && app->GetStrategicLevel()) app->ShowMainMenu(false);
        return nullptr;
    }
    return runningCampaign();
}

void CampaignSaves::endCampaignStart(bool loaded, const std::string& difficulty, const std::string& chosen)
{
    CBrenmoor* app = CBrenmoor::getInstance();
    if (!app) return;
    if (!loaded) {
        // The campaign was started for this file alone: the player goes back to the menu he loaded from.
        app->DifficultyText() = chosen;
        app->ShowMainMenu(false);
        return;
    }
    if (difficulty.empty()) return;
    if (const AttrHolder profile = CurrentProfileTree())
        if (const Attr::StringPtr kept = profile.getObjectAttribute("UserData", true).getStringAttribute("DifLevel", true)) {
            kept->setValue(difficulty);
            SaveCurrentProfile();
        }
}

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
    texts.saved = "IDS_SL_SAVE_DONE";
    return texts;
}

bool CampaignSaves::canSave() const { return campaignOnScreen() != nullptr || battleSaves().canSave(); }

bool CampaignSaves::saveGame(const std::string& path, std::wstring& error)
{
    if (StrategicSession* session = campaignOnScreen()) return session->saveToFile(path, error);
    if (CampaignBattleSaveFace* face = campaignBattles(); face && face->battleRuns()) return face->saveBattle(path, error);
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
    if (!StrategicSession::readSaveHead(path, campaign, reason, &nation, &difficulty)) {
        if (CampaignBattleSaveFace* face = campaignBattles(); face && face->holdsCampaignBattle(path)) return face->loadBattle(path, error);
        return battleSaves().loadGame(path, error);
    }
    if (!reason.empty()) {
        error = reason;
        return false;
    }
    // During the campaign's battle the session itself refuses, and the battle goes on.
    if (StrategicSession* session = runningCampaign()) return session->loadFromFile(path, error);
    std::string chosen;
    StrategicSession* session = startCampaign(campaign, nation, difficulty, chosen, error);
    if (!session && !error.empty()) return false;
    const bool loaded = session && session->loadFromFile(path, error);
    if (!loaded && error.empty()) error = GetString("IDS_SL_SAVE_DAMAGED");
    endCampaignStart(loaded, difficulty, chosen);
    // The loaded game comes back standing, for the player to look at before its days run (the start ran the new
    // campaign at once). A battle's load, which starts its campaign too, runs its battle at once instead.
    if (loaded) session->holdAfterStartedLoad();
    return loaded;
}
