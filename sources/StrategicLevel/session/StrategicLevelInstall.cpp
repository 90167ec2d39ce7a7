/** @file StrategicLevelInstall.cpp The shell's maker of strategic campaigns. */
#include "StrategicLevel/session/StrategicLevelInstall.h"

#include "StrategicLevel/session/CampaignSaves.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/CBrenmoor.h"
#include "app/GameParams.h"
#include "core/config/CVar.h"
#include "platform/Text.h"

namespace {

CVar* const sl_startCampaign =
    CVar_Register("sl_startCampaign", CVAR_STRING, "Northmark", 1, "the strategic campaign the menu and the start switch begin");

/// Where the game keeps what it rebuilds from the data (the sea routes): under the game root, never under data/.
constexpr const char* kCacheFolder = "cache";

}  // namespace

void InstallStrategicLevel(CBrenmoor& app)
{
    app.SetStrategicStarter([](const std::wstring& campaign, CSceneManager* scene) -> std::unique_ptr<GameLevel> {
        const std::string name = campaign.empty() ? sl_startCampaign->getString() : plat::wideToUtf8(campaign);
        std::string why;
        return StartStrategicCampaign(GetGameParams(), name, scene, kCacheFolder, why);
    });
    // The panel saves the campaign on its map and hands battles to the face already there (the front end's).
    static CampaignSaves saves;
    if (&CurrentGameSaves() != &saves) {
        saves.setBattleSaves(&CurrentGameSaves());
        SetGameSaves(&saves);
    }
}
