/** @file CurrentProfile.h Making a profile current, and asking the player for a new profile's name. */
#pragma once

#include <string>

class UserProfile;
class MissionList;

/**
 * Makes the profile current (null: none): the shell sees it, its sound options go to the media
 * centre, its difficulty text to the game, its gamma and brightness to the display, its graphics
 * options take effect, and it becomes the one selected last. The main menu shows its name.
 */
void SetProfile(UserProfile* profile);
/// The profile's gamma and brightness go to the display (a profile that never stored them keeps the display as it is).
void ApplyProfileDisplayOptions(UserProfile& profile);
/// The profile of that name (made when there is none) becomes current.
void SelectProfileByName(const std::wstring& name);
/// The current profile when there is none yet is the one selected last; false when there is still none.
bool InitProfileOptions();
/// The current profile, or null.
UserProfile* CurrentProfile();

/**
 * Asks for a new profile's name in an input box proposing the first free "<IDS_PLAYER> n". Its Yes
 * (and, while there is no profile at all, its No) runs `mm_create_new_profile`, which makes and
 * selects the profile, or says in a box why the name cannot be taken and asks again.
 */
void AskNewProfileName();
/**
 * What `mm_create_new_profile` does with the typed text: 0 made and selected; otherwise a box says why
 * (empty, too long, characters a name cannot hold, taken, no folder) and the question comes again.
 */
int CreateProfileFromInput(const std::wstring& typed);
/// Registers `mm_create_new_profile`, `mm_check_no_profiles` (asks for a name while no profile exists) and
/// `mm_ask_new_profile` (the profiles dialog, or the name question, while no profile is current).
void RegisterProfileLuaGlobals();
