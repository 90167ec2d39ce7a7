/** @file ProfileManager.cpp Loading, creating, choosing and removing the player profiles of the profiles folder. */
#include "frontend/profiles/ProfileManager.h"

#include "app/CBrenmoor.h"
#include "core/diag/LogStream.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

// Keeps one UserProfile per subfolder of the profiles folder and owns them, the deleted ones
// included, while callers get plain pointers. The constructor loads what is on disk, getProfile
// finds a profile by name or makes its folder, and removeProfile deletes the folder but moves the
// record to a retired list, so pointers held elsewhere stay valid until the manager goes. Profile
// names are compared exactly and are separate from the folder names derived from them. The current
// profile is shared with the application through setCurrent.
bool isReservedInFolderName(wchar_t c)
{
    return c < 0x20 || c == 0x7F || std::wstring_view(L"/\\:*?\"<>|").find(c) != std::wstring_view::npos;
}

void logManager(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << text;
    OCC::LogStream::endl(log);
}

}  // namespace

std::string MakeProfileFolderName(const std::wstring& name)
{
    std::string folder;
    for (wchar_t c : name) {
        const std::string piece = isReservedInFolderName(c) ? std::string("_") : plat::wideToUtf8(std::wstring(1, c));
        // The limit counts UTF-8 bytes but is tested before a whole piece is added, so the cut
        // falls between pieces and not inside one.
        if (folder.size() + piece.size() > kMaxProfileFolderBytes) break;
        folder += piece;
    }
    // Leading dots go first, then trailing dots and spaces, which Windows does not keep at the end
    // of a folder name. "..a:b. " becomes "a_b", and "..." leaves nothing and becomes "Default".
    const size_t first = folder.find_first_not_of('.');
    folder.erase(0, first == std::string::npos ? folder.size() : first);
    while (!folder.empty() && (folder.back() == '.' || folder.back() == ' ')) folder.pop_back();
    return folder.empty() ? std::string("Default") : folder;
}

int GetLevelByExperience(const AttrHolder& gameParams, int experience)
{
    // The tree as read from the file has "GameParams" at its top; a table of its own may be passed too.
    AttrHolder params = gameParams ? gameParams.getObjectAttribute("GameParams", false) : AttrHolder();
    if (!params) params = gameParams;
    const AttrHolder levels = params ? params.getObjectAttribute("ParamLevelModificators", false) : AttrHolder();
    // Counts thresholds in order until one is missing or not reached. With 0, 100 and 300 points
    // for levels 1 to 3, an experience of 150 passes 1 and 2 and stops at 3, giving 2. A level
    // without "XPPoints" counts as 0 points, and without a table the result is 0.
    int n = 1;
    while (levels) {
        const AttrHolder level = levels.getObjectAttribute(std::to_string(n), false);
        if (!level) break;
        const Attr::IntPtr points = level.getIntAttribute("XPPoints", false);
        if (experience < (points ? points->getValue() : 0)) break;
        ++n;
    }
    return n - 1;
}

ProfileManager::ProfileManager(std::string profilesFolder) : folder(std::move(profilesFolder))
{
    if (!plat::createDirectory(folder)) logManager("ProfileManager::ProfileManager: cannot create \"" + folder + "\": " + plat::lastErrorText());
    // Links in the profiles folder are no profiles: their targets are never read, written or deleted.
    for (const std::string& name : plat::listSubfolders(folder))
        profiles.push_back(std::make_unique<UserProfile>(folder + "\\" + name));
}

ProfileManager::~ProfileManager()
{
    // The application gives up its pointer first, while the profile still exists.
    setCurrent(nullptr);
    profiles.clear();
    retired.clear();
}

int ProfileManager::findProfile(const std::wstring& name) const
{
    for (size_t i = 0; i < profiles.size(); ++i)
        if (profiles[i]->getName() == name) return int(i);
    return -1;
}

UserProfile* ProfileManager::getProfile(const std::wstring& name, bool create)
{
    if (const int at = findProfile(name); at >= 0) return profiles[size_t(at)].get();
    if (!create) return nullptr;
    const std::string base = MakeProfileFolderName(name);
    static int counter = 0;  // never reset: a number once tried is not tried again this run
    std::string chosen = base;
    // Exclusive creation tells a new folder from one that was there. "a:b" and "a?b" both reduce
    // to "a_b", so the second finds it taken and gets a number appended instead of sharing the
    // folder.
    plat::MakeFolderResult made = plat::createDirectoryExclusive(folder + "\\" + chosen);
    for (int tries = 0; made == plat::MakeFolderResult::Exists && tries < kMaxFolderTries; ++tries) {
        chosen = base + std::to_string(counter++);
        made = plat::createDirectoryExclusive(folder + "\\" + chosen);
    }
    // Reached both when creation failed for another reason and when the tries ran out with the
    // last folder still existing.
    if (made != plat::MakeFolderResult::Created) {
        logManager("ProfileManager::getProfile: no folder for the profile \"" + plat::wideToUtf8(name) + "\" in \"" + folder +
                   "\": " + plat::lastErrorText());
        return nullptr;
    }
    // The vector holds owning pointers, so its growth does not move the profiles handed out
    // earlier.
    profiles.push_back(std::make_unique<UserProfile>(folder + "\\" + chosen));
    profiles.back()->setName(name);
    return profiles.back().get();
}

ProfileNameCheck CheckNameText(const std::wstring& name, size_t maxLength)
{
    // The order decides which reason is given: spaces alone are Empty, while dots, with or without
    // spaces, are BadCharacters, since nothing of them would remain as a folder name.
    if (name.find_first_not_of(L' ') == std::wstring::npos) return ProfileNameCheck::Empty;
    if (name.size() > maxLength) return ProfileNameCheck::TooLong;
    if (std::any_of(name.begin(), name.end(), isReservedInFolderName) || name.find_first_not_of(L". ") == std::wstring::npos)
        return ProfileNameCheck::BadCharacters;
    return ProfileNameCheck::Ok;
}

const char* NameRefusalKey(ProfileNameCheck check)
{
    switch (check) {
    case ProfileNameCheck::Ok: return nullptr;
    case ProfileNameCheck::Empty: return "IDS_PROFILE_NAME_EMPTY";
    case ProfileNameCheck::TooLong: return "IDS_PROFILE_NAME_TOO_LONG";
    case ProfileNameCheck::BadCharacters: return "IDS_PROFILE_NAME_BAD";
    case ProfileNameCheck::Taken: return "IDS_PROFILE_NAME_TAKEN";
    }
    return nullptr;
}

ProfileNameCheck ProfileManager::checkNewName(const std::wstring& name) const
{
    const ProfileNameCheck text = CheckNameText(name, kMaxProfileNameLength);
    if (text != ProfileNameCheck::Ok) return text;
    if (findProfile(name) >= 0) return ProfileNameCheck::Taken;
    return ProfileNameCheck::Ok;
}

bool ProfileManager::removeProfile(const std::wstring& name)
{
    const int at = findProfile(name);
    if (at < 0) return false;
    // Taken out of the list but held here, so that the path and the comparison with the current
    // profile stay valid to the end.
    std::unique_ptr<UserProfile> record = std::move(profiles[size_t(at)]);
    profiles.erase(profiles.begin() + at);
    const std::string& path = record->getFolder();
    const std::string entry = path.substr(path.find_last_of('\\') + 1);
    // A folder that cannot be deleted completely is logged; the profile leaves the list all the
    // same and the result is still true.
    if (!plat::removeFolderInside(folder, entry))
        logManager("ProfileManager::removeProfile: \"" + path + "\" could not be deleted completely");
    record->retire();
    if (current == record.get()) setCurrent(nullptr);
    retired.push_back(std::move(record));
    return true;
}

void ProfileManager::setLastSelected(const std::wstring& name)
{
    // Writes the mark on every profile, so the earlier choice is cleared in the same pass. A name
    // that matches none clears them all.
    for (auto& profile : profiles) profile->setBool("LastSelected", profile->getName() == name);
}

UserProfile* ProfileManager::getLastSelected()
{
    for (auto& profile : profiles)
        if (profile->getBool("LastSelected", false)) return profile.get();
    return nullptr;
}

void ProfileManager::setCurrent(UserProfile* profile)
{
    current = profile;
    if (CBrenmoor* app = CBrenmoor::getInstance()) app->SetActiveProfile(profile);
}

bool ProfileManager::takeDamageNotice()
{
    // Answers true once at most. The flag is set only when a damaged profile is found, so calls
    // that find none do not use the notice up.
    if (damageNoticed) return false;
    for (const auto& profile : profiles)
        if (profile->wasDamaged()) {
            damageNoticed = true;
            return true;
        }
    return false;
}
