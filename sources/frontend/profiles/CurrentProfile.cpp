/** @file CurrentProfile.cpp The current profile with its options applied, and the new-profile question. */
#include "frontend/profiles/CurrentProfile.h"

extern "C" {
#include <lua.h>
}

#include "app/CBrenmoor.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "engine/script/ScriptManager.h"
#include "frontend/dialogs/MsgBox.h"
#include "frontend/menus/MainMenu.h"
#include "frontend/profiles/ProfileManager.h"
#include "render/device/RenderDevice.h"

namespace {

/// The question's script: Yes creates; with no profile at all, No must create too.
std::string newProfileScript(bool noProfiles)
{
    std::string script = "MsgBox/Yes|mm_create_new_profile()";
    if (noProfiles) script += "|MsgBox/No|mm_create_new_profile()";
    return script;
}

int luaCreateNewProfile(lua_State*)
{
    CreateProfileFromInput(MsgBoxInputText);
    return 0;
}

int luaCheckNoProfiles(lua_State*)
{
    ProfileManager* profiles = ProfileManager::getInstance();
    if (profiles && profiles->getProfiles().empty()) AskNewProfileName();
    return 0;
}

int luaAskNewProfile(lua_State*)
{
    if (MainMenu* menu = MainMenu::getInstance(); menu && !CurrentProfile()) menu->showProfilesDialog();
    return 0;
}

}  // namespace

UserProfile* CurrentProfile()
{
    ProfileManager* profiles = ProfileManager::getInstance();
    return profiles ? profiles->getCurrent() : nullptr;
}

void SetProfile(UserProfile* profile)
{
    ProfileManager* profiles = ProfileManager::getInstance();
    if (!profiles) return;
    profiles->setCurrent(profile);
    if (!profile) return;
    CBrenmoor* app = CBrenmoor::getInstance();
    if (app && MediaCenter::getInstance() && app->GetMediaConfig())
        ApplyProfileSoundOptions(profile, app->GetMediaConfig(), *MediaCenter::getInstance(), app->DifficultyText());
    if (CD3DDevice* device = CD3DDevice::getInstance()) {
        // A profile that never stored them keeps the display as it is.
        const AttrHolder data = profile->getRoot().getObjectAttribute("UserData", false);
        if (const Attr::FloatPtr gamma = data.getFloatAttribute("GammaLevel", false)) device->setGammaLevel(float(gamma->getValue()));
        if (const Attr::FloatPtr light = data.getFloatAttribute("BrightnessLevel", false))
            device->setBrightnessLevel(float(light->getValue()));
    }
    profiles->setLastSelected(profile->getName());
    if (MainMenu* menu = MainMenu::getInstance()) menu->showProfileName();
}

void SelectProfileByName(const std::wstring& name)
{
    if (ProfileManager* profiles = ProfileManager::getInstance()) SetProfile(profiles->getProfile(name, true));
}

bool InitProfileOptions()
{
    ProfileManager* profiles = ProfileManager::getInstance();
    if (!profiles) return false;
    if (!profiles->getCurrent()) {
        UserProfile* last = profiles->getLastSelected();
        if (!last) {
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "CBrenmoor::InitMusic no active profile";
            OCC::LogStream::endl(log);
            return false;
        }
        SetProfile(last);
    }
    return true;
}

void AskNewProfileName()
{
    ProfileManager* profiles = ProfileManager::getInstance();
    if (!profiles) return;
    const std::wstring stem = GetString("IDS_PLAYER");
    int n = 1;
    while (profiles->findProfile(stem + std::to_wstring(n)) >= 0) ++n;
    MsgBoxInputText = stem + std::to_wstring(n);
    ShowMsgBox(GetString("IDS_ENTER_NEW_PROFILE_NAME"), MSGBOX_INPUT, newProfileScript(profiles->getProfiles().empty()));
}

int CreateProfileFromInput(const std::wstring& typed)
{
    ProfileManager* profiles = ProfileManager::getInstance();
    if (!profiles) return -1;
    const ProfileNameCheck check = profiles->checkNewName(typed);
    const char* reason = nullptr;
    switch (check) {
    case ProfileNameCheck::Ok: break;
    case ProfileNameCheck::Empty: reason = "IDS_PROFILE_NAME_EMPTY"; break;
    case ProfileNameCheck::TooLong: reason = "IDS_PROFILE_NAME_TOO_LONG"; break;
    case ProfileNameCheck::BadCharacters: reason = "IDS_PROFILE_NAME_BAD"; break;
    case ProfileNameCheck::Taken: reason = "IDS_PROFILE_NAME_TAKEN"; break;
    }
    UserProfile* profile = reason ? nullptr : profiles->getProfile(typed, true);
    if (!reason && !profile) reason = "IDS_PROFILE_NOT_CREATED";
    if (reason) {
        // The player reads why, then is asked again with the text as typed.
        ShowMsgBox(GetString(reason), MSGBOX_OK, "MsgBox/OK|mm_check_no_profiles()");
        return int(check == ProfileNameCheck::Ok ? 5 : int(check));
    }
    SetProfile(profile);
    return 0;
}

void RegisterProfileLuaGlobals()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts) return;
    scripts->registerFunction("mm_create_new_profile", luaCreateNewProfile);
    scripts->registerFunction("mm_check_no_profiles", luaCheckNoProfiles);
    scripts->registerFunction("mm_ask_new_profile", luaAskNewProfile);
}
