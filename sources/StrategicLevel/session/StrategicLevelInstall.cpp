/** @file StrategicLevelInstall.cpp The shell's maker of strategic campaigns. */
#include "StrategicLevel/session/StrategicLevelInstall.h"

#include "StrategicLevel/session/CampaignSaves.h"
#include "StrategicLevel/session/PersonSendingScenarios.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/CBrenmoor.h"
#include "app/GameParams.h"
#include "core/config/CVar.h"
#include "platform/Text.h"

namespace {

CVar* const sl_startCampaign =
    CVar_Register("sl_startCampaign", CVAR_STRING, "Northmark", 1, "the strategic campaign the menu and the start switch begin");
// Not kept in the configuration: each start names its own, and one that names none is the campaign's local nation.
CVar* const sl_startNation = CVar_Register("sl_startNation", CVAR_STRING, "", 0,
                                           "the nation the next strategic campaign starts with (empty: the campaign's local nation)");

/// Where the game keeps what it rebuilds from the data (the sea routes): under the game root, never under data/.
constexpr const char* kCacheFolder = "cache";

}  // namespace

void InstallStrategicLevel(CBrenmoor& app)
{
    app.SetStrategicStarter([](const std::wstring& campaign, CSceneManager* scene) -> std::unique_ptr<GameLevel> {
        const std::string name = campaign.empty() ? sl_startCampaign->getString() : plat::wideToUtf8(campaign);
        // Taken by this start alone: a later one (a save loaded, the start switch) chooses again.
        const std::string nation = sl_startNation->getString();
        sl_startNation->setString("");
        std::string why;
        return StartStrategicCampaign(GetGameParams(), name, scene, kCacheFolder, why, nation);
    });
    // The panel saves the campaign on its map and hands battles to the face already there (the front end's).
    // The command-line test run finds the person-sending test under its name beside the data audits.
    RegisterPersonSendingAutoTest();
    static CampaignSaves saves;
    if (&CurrentGameSaves() != &saves) {
        saves.setBattleSaves(&CurrentGameSaves());
        SetGameSaves(&saves);
    }
}
