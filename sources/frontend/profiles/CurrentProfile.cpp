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
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"
#include "frontend/dialogs/MsgBox.h"
#include "frontend/menus/MainMenu.h"
#include "frontend/menus/OptionsDialog.h"
#include "frontend/menus/ProfilesDialog.h"
#include "frontend/profiles/ProfileManager.h"

namespace {

/// The question's script: Yes creates; with no profile at all, No must create too.
std::string newProfileScript(bool noProfiles)
{
    // The text alternates button names and Lua calls, separated by bars. While a profile exists,
    // No gets no call here and so creates nothing.
    std::string script = "MsgBox/Yes|mm_create_new_profile()";
    if (noProfiles) script += "|MsgBox/No|mm_create_new_profile()";
    return script;
}

int luaCreateNewProfile(lua_State*)
{
    // A copy, because AskNewProfileName writes MsgBoxInputText and the name is still needed after
    // the creation.
    const std::wstring typed = MsgBoxInputText;
    // Only 0 means that a profile was made. For a refused name CreateProfileFromInput has already
    // opened its own box, so the dialog stays untouched.
    if (CreateProfileFromInput(typed) == 0)
        if (MainMenuProfiles* dialog = MainMenuProfiles::getInstance(); dialog && dialog->isVisible()) dialog->afterProfileCreated(typed);
    return 0;
}

int luaCheckNoProfiles(lua_State*)
{
    ProfileManager* profiles = ProfileManager::getInstance();
    // Runs after the No of the delete question and after the OK of a refusal; with one profile or
    // more it does nothing.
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
    // Comes first, because applyGraphicsOptions works on the current profile and takes no
    // argument. With null the work ends right after it, and the sound and display settings in
    // force stay as they are.
    profiles->setCurrent(profile);
    if (!profile) return;
    CBrenmoor* app = CBrenmoor::getInstance();
    // Without a media configuration the options' own defaults stand in for it.
    if (app && MediaCenter::getInstance())
        ApplyProfileSoundOptions(profile, app->GetMediaConfig(), *MediaCenter::getInstance(), app->DifficultyText());
    ApplyProfileDisplayOptions(*profile);
    MainMenuOptions::applyGraphicsOptions();
    // Leaves the mark on this profile that InitProfileOptions later finds through getLastSelected.
    profiles->setLastSelected(profile->getName());
    if (MainMenu* menu = MainMenu::getInstance()) menu->showProfileName();
}

void ApplyProfileDisplayOptions(UserProfile& profile)
{
    // The two values are read as attributes, without a default, so a missing one can be told from
    // a stored one. Each is applied on its own: a profile with gamma alone changes gamma alone.
    const AttrHolder data = profile.getRoot().getObjectAttribute("UserData", false);
    OptionsDisplay& display = CurrentOptionsDisplay();
    if (const Attr::FloatPtr gamma = data ? data.getFloatAttribute("GammaLevel", false) : Attr::FloatPtr())
        display.setGamma(float(gamma->getValue()));
    if (const Attr::FloatPtr light = data ? data.getFloatAttribute("BrightnessLevel", false) : Attr::FloatPtr())
        display.setBrightness(float(light->getValue()));
}

void SelectProfileByName(const std::wstring& name)
{
    // Creation is allowed, so the lookup gives null only when no folder could be made; SetProfile
    // then leaves no profile current.
    if (ProfileManager* profiles = ProfileManager::getInstance()) SetProfile(profiles->getProfile(name, true));
}

bool InitProfileOptions()
{
    ProfileManager* profiles = ProfileManager::getInstance();
    if (!profiles) return false;
    // A profile that is already current counts as success and its options are not applied again.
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
    // The first gap wins: with the numbers 1 and 3 taken, 2 is proposed. findProfile answers a
    // free name with -1, which ends the search.
    int n = 1;
    while (profiles->findProfile(stem + std::to_wstring(n)) >= 0) ++n;
    MsgBoxInputText = stem + std::to_wstring(n);
    ShowMsgBox(GetString("IDS_ENTER_NEW_PROFILE_NAME"), MSGBOX_INPUT, newProfileScript(profiles->getProfiles().empty()));
}

int CreateProfileFromInput(const std::wstring& typed)
{
    ProfileManager* profiles = ProfileManager::getInstance();
    if (!profiles) return -1;
    // Has to come before getProfile, which would hand back an existing profile of that name
    // instead of refusing it.
    const ProfileNameCheck check = profiles->checkNewName(typed);
    const char* reason = NameRefusalKey(check);
    UserProfile* profile = reason ? nullptr : profiles->getProfile(typed, true);
    // The name passed the check but its folder could not be made.
    if (!reason && !profile) reason = "IDS_PROFILE_NOT_CREATED";
    if (reason) {
        // The player reads why, then is asked again with the text as typed.
        ShowMsgBox(GetString(reason), MSGBOX_OK, "MsgBox/OK|mm_check_no_profiles()");
        // A refused name returns the check's own value. When the check was Ok the folder was the
        // trouble, and 5 is returned. The -1 above means there is no manager, and opens no box.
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
    RegisterProfilesDialogLuaGlobals();
}

// Bound by the start-up's script functions (and again with the main menu).
SCRIPT_GLOBAL_FUNCTION(mm_create_new_profile, luaCreateNewProfile)
