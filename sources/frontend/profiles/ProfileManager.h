/** @file ProfileManager.h Every player profile of the profiles folder: found, created, chosen and removed. */
#pragma once

#include "core/attr/Attr.h"
#include "core/memory/Singleton.h"
#include "frontend/profiles/UserProfile.h"

#include <memory>
#include <string>
#include <vector>

/// The longest player name a player may type, in characters.
constexpr size_t kMaxProfileNameLength = 24;
/// The longest folder name made from a player name, in bytes.
constexpr size_t kMaxProfileFolderBytes = 64;

/// Why a typed name cannot become a new profile (Ok when it can).
enum class ProfileNameCheck { Ok, Empty, TooLong, BadCharacters, Taken };

/**
 * Whether a typed name can name a thing kept in a file or folder of its own (a profile, a save):
 * Empty when it holds only blanks, TooLong past `maxLength` characters, BadCharacters when it holds
 * control characters or / \ : * ? " < > |, or only dots and blanks; Ok otherwise (Taken is the
 * caller's to decide).
 */
ProfileNameCheck CheckNameText(const std::wstring& name, size_t maxLength);
/// The string-table key of the text that tells the player why a name was refused (null for Ok).
const char* NameRefusalKey(ProfileNameCheck check);

/**
 * The folder name of a player name: its UTF-8 form made one safe path component. Separators,
 * control characters and the characters folder names cannot hold become "_", leading dots and
 * trailing dots and blanks go, the result is cut to kMaxProfileFolderBytes (never inside a
 * character); what is left empty becomes "Default".
 */
std::string MakeProfileFolderName(const std::wstring& name);

/// The level of an experience value by "ParamLevelModificators" children "1", "2", ... and their "XPPoints".
int GetLevelByExperience(const AttrHolder& gameParams, int experience);

/**
 * The profiles of one folder (".\save"): each subfolder holds one profile's "proData.xml". The
 * records are kept in the folder's order, then in the order of creation. A new profile's folder is
 * made from its name (MakeProfileFolderName) with an exclusive creation: a taken folder name gets a
 * number from a counter that never resets, tried a bounded number of times; any other failure
 * gives no profile and a WARNING.
 *
 * Removing a profile deletes its folder only inside the profiles folder and follows no links; the
 * record itself is retired and kept until the manager goes, so a holder (the current profile) is
 * never left with a freed record. The current profile is kept here for the game: the shell sees it
 * through `CBrenmoor::SetActiveProfile`.
 *
 * Owns: the records (live and retired). Main thread only.
 */
class ProfileManager : public OCC::Singleton<ProfileManager> {
public:
    /// Creates the folder when needed and loads every subfolder as a profile.
    explicit ProfileManager(std::string folder);
    /// Every record saves its file; the current profile is dropped from the shell.
    ~ProfileManager() override;
    ProfileManager(const ProfileManager&) = delete;
    ProfileManager& operator=(const ProfileManager&) = delete;

    const std::string& getFolder() const { return folder; }
    const std::vector<std::unique_ptr<UserProfile>>& getProfiles() const { return profiles; }
    /// The position of the first profile named exactly so, or −1.
    int findProfile(const std::wstring& name) const;
    /// The profile of that name; with create, a new one when there is none (null when no folder could be made).
    UserProfile* getProfile(const std::wstring& name, bool create);
    /// Whether a typed name may become a new profile.
    ProfileNameCheck checkNewName(const std::wstring& name) const;
    /// Deletes the profile's folder and retires its record; false when there is no such profile.
    bool removeProfile(const std::wstring& name);
    /// "LastSelected" true on the profile of that name, false on every other (each one saved).
    void setLastSelected(const std::wstring& name);
    /// The first profile marked "LastSelected", or null (unmarked ones get the key written false).
    UserProfile* getLastSelected();

    /// True once when a profile file could not be read at start-up (the player is told, once).
    bool takeDamageNotice();

    /// The current profile, or null.
    UserProfile* getCurrent() const { return current; }
    /// Makes the profile current (null for none) and tells the shell.
    void setCurrent(UserProfile* profile);

    /// The most numbered folder names tried for one new profile.
    static constexpr int kMaxFolderTries = 1000;

private:
    std::string folder;
    std::vector<std::unique_ptr<UserProfile>> profiles;
    std::vector<std::unique_ptr<UserProfile>> retired;
    UserProfile* current = nullptr;
    bool damageNoticed = false;
};
