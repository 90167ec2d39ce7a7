/** @file UserProfile.cpp The profile tree, its typed options, missions and saves index, and its safe writing. */
#include "frontend/profiles/UserProfile.h"

#include "app/Missions.h"
#include "core/attr/AttrXml.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "platform/Files.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

// Writes one whole log entry, begun and ended here, so callers pass a complete message and no line
// end.
void logProfile(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

/// Sets a variable from a profile value and lets its change listener know.
bool variableIsOn(const char* name)
{
    // A name without a variable reads as false, so the constructor then stores false as the
    // profile's first value.
    const CVar* variable = CVar_Find(name);
    return variable && variable->getBool();
}

// The value goes in as text, through the same setter a typed value would use; a name without a
// variable is ignored.
void copyIntoVariable(const char* name, bool value)
{
    if (CVar* variable = CVar_Find(name)) variable->setFromText(value ? "true" : "false");
}

}  // namespace

// Loads the tree, falls back to a fresh one, then pushes two stored options into the game's
// variables. The option getters used here are the storing ones, so opening a profile that lacks a
// key already writes its file; `folder` and `root` must be in place before the first of them runs.
UserProfile::UserProfile(const std::string& folderPath) : folder(folderPath)
{
    const std::string file = folder + "\\" + kFileName;
    // A missing file is not even tried, which lets the check below tell a new profile from a
    // damaged one.
    if (plat::fileExists(file)) root = Attr::loadFromFile(file, "");
    if (root && root.asAttribute()->getName() != "UserProfile") {
        // A tree of another kind is no profile of ours.
        root = AttrHolder();
    }
    // Reached in three cases: no file, a file that gave no tree, and a tree whose root has another
    // name. Only the last two count as damage.
    if (!root) {
        if (plat::fileExists(file)) {
            // Keep what was there, so a damaged file never silently costs the player's progress.
            damaged = true;
            // The copy has to come before storeNewProfileValues(): its first setter calls save(),
            // which renames the new tree over this very file.
            plat::copyFile(file, file + ".damaged", true);
            logProfile("WARNING", "UserProfile::UserProfile: \"" + file +
                                      "\" could not be read; it is kept as \"" + kFileName + ".damaged\" and the profile starts anew");
        }
        root = AttrHolder::createObject("UserProfile");
        storeNewProfileValues();
    }
    // Refreshed at every load, so a folder that was moved or copied gets its present path with the
    // next save.
    if (Attr::StringPtr dirPath = root.getStringAttribute("DirPath", true)) dirPath->setValue(folder);
    // A profile that never chose them keeps the window and vertical sync the game runs with (the
    // configuration's), so making a profile never switches the screen.
    copyIntoVariable("vsyncEnabled", getBool("VsyncEnabled", variableIsOn("vsyncEnabled")));
    // The variable's present value is only the default: a stored "WndMode" wins over it, and a
    // missing one is stored as the game runs now.
    copyIntoVariable("wndModeScreen", getBool("WndMode", variableIsOn("wndModeScreen")));
    // Read once and cached: a later setInt("PlayerLevel", ...) changes the tree but not what
    // getPlayerLevel() returns.
    playerLevel = getInt("PlayerLevel", 1);
}

// A retired profile passes through here too, but save() turns it away, so its deleted folder is
// not written to again.
UserProfile::~UserProfile() { save(); }

// Holds only the sound options; others enter the file when a storing getter first asks for them.
// Each setter saves, so the file is written four times here.
void UserProfile::storeNewProfileValues()
{
    setFloat("SndFXVol", 70.0);
    setBool("SndFXEnable", true);
    setFloat("MusicVol", 50.0);
    setBool("MusicEnable", true);
}

// Writes a temporary file beside the real one and renames it over that. The rename runs only after
// a complete write, so on a failure the previous "proData.xml" is still there and only the
// temporary file is deleted.
bool UserProfile::save()
{
    if (retired || !root) return false;
    const std::string file = plat::nativePath(folder + "\\" + kFileName);
    const std::string temporary = file + ".tmp";
    const bool ok = Attr::saveToXmlFile(temporary.c_str(), root, false, true) && plat::renameFile(temporary, file);
    if (!ok) {
        plat::deleteFile(temporary);
        // The flag is not cleared by a later success: a profile object logs its first failure
        // only, while the return value reports each one.
        if (!writeFailureLogged)
            logProfile("WARNING", "UserProfile::save: \"" + file + "\" could not be written: " + plat::lastErrorText());
        writeFailureLogged = true;
    }
    return ok;
}

// Not a pure read: a profile without a "Name" gets an empty one, which also saves the file. That
// is why it is not const.
std::wstring UserProfile::getName()
{
    Attr::WideStringPtr name = root.getWideStringAttribute("Name", false);
    if (!name) {
        setName(L"");
        name = root.getWideStringAttribute("Name", false);
    }
    // The second lookup may still find nothing, so the pointer is checked again before use.
    return name ? name->getValue() : std::wstring();
}

// Changes only the attribute. The folder keeps the name it was created with, so folder and player
// name may differ.
void UserProfile::setName(const std::wstring& name)
{
    if (Attr::WideStringPtr attribute = root.getWideStringAttribute("Name", true)) attribute->setValue(name);
    save();
}

// Without `create` the result may be an empty holder; the getters chain straight on it and count
// on it answering a lookup with null.
AttrHolder UserProfile::userData(bool create) const { return root.getObjectAttribute("UserData", create); }

// Like the other setters, writes the whole file on each call, even when the value is unchanged;
// for many values at once, set the attributes directly and save once, as initMissions() does.
void UserProfile::setBool(const std::string& key, bool value)
{
    if (Attr::BoolPtr a = userData(true).getBoolAttribute(key, true)) a->setValue(value);
    save();
}
void UserProfile::setInt(const std::string& key, int value)
{
    if (Attr::IntPtr a = userData(true).getIntAttribute(key, true)) a->setValue(value);
    save();
}
void UserProfile::setFloat(const std::string& key, double value)
{
    if (Attr::FloatPtr a = userData(true).getFloatAttribute(key, true)) a->setValue(value);
    save();
}
void UserProfile::setString(const std::string& key, const std::string& value)
{
    if (Attr::StringPtr a = userData(true).getStringAttribute(key, true)) a->setValue(value);
    save();
}
void UserProfile::setWString(const std::string& key, const std::wstring& value)
{
    if (Attr::WideStringPtr a = userData(true).getWideStringAttribute(key, true)) a->setValue(value);
    save();
}

// The storing getter: a missing key is written with the given default, so the first caller's
// default becomes the stored value and later callers' defaults no longer matter.
bool UserProfile::getBool(const std::string& key, bool defaultValue)
{
    if (Attr::BoolPtr a = userData(false).getBoolAttribute(key, false)) return a->getValue();
    setBool(key, defaultValue);
    return defaultValue;
}
int UserProfile::getInt(const std::string& key, int defaultValue)
{
    if (Attr::IntPtr a = userData(false).getIntAttribute(key, false)) return a->getValue();
    setInt(key, defaultValue);
    return defaultValue;
}
double UserProfile::getFloat(const std::string& key, double defaultValue)
{
    if (Attr::FloatPtr a = userData(false).getFloatAttribute(key, false)) return a->getValue();
    setFloat(key, defaultValue);
    return defaultValue;
}
std::string UserProfile::getString(const std::string& key, const std::string& defaultValue)
{
    if (Attr::StringPtr a = userData(false).getStringAttribute(key, false)) return a->getValue();
    setString(key, defaultValue);
    return defaultValue;
}
std::wstring UserProfile::getWString(const std::string& key, const std::wstring& defaultValue)
{
    if (Attr::WideStringPtr a = userData(false).getWideStringAttribute(key, false)) return a->getValue();
    setWString(key, defaultValue);
    return defaultValue;
}

// The const getters leave the tree and the file alone. On a non-const profile the same call picks
// the storing overload above, so reading without a write needs a const reference or the
// ProfileOptions interface.
bool UserProfile::getBool(const std::string& key, bool defaultValue) const
{
    const Attr::BoolPtr a = userData(false).getBoolAttribute(key, false);
    return a ? a->getValue() : defaultValue;
}
float UserProfile::getFloat(const std::string& key, float defaultValue) const
{
    const Attr::FloatPtr a = userData(false).getFloatAttribute(key, false);
    // The tree holds the number as a double; this view narrows it to float.
    return a ? float(a->getValue()) : defaultValue;
}
std::string UserProfile::getString(const std::string& key, const std::string& defaultValue) const
{
    const Attr::StringPtr a = userData(false).getStringAttribute(key, false);
    return a ? a->getValue() : defaultValue;
}
std::wstring UserProfile::getWString(const std::string& key, const std::wstring& defaultValue) const
{
    const Attr::WideStringPtr a = userData(false).getWideStringAttribute(key, false);
    return a ? a->getValue() : defaultValue;
}

// Splits the text at blanks and takes words 0, 2 and 4. "1280 x 720 @ 60" gives 1280, 720 and 60;
// "1280 x 720" gives refresh 0; "1280x720" is a single word and fails. A word that is no number
// reads as 0, so true does not promise a usable size.
bool UserProfile::parseVideoMode(int& width, int& height, int& refresh)
{
    const std::wstring text = getVideoMode("");
    std::vector<std::wstring> pieces;
    std::wistringstream words(text);
    for (std::wstring piece; words >> piece;) pieces.push_back(piece);
    if (pieces.size() > 2) {
        auto number = [](const std::wstring& s) { return int(std::wcstol(s.c_str(), nullptr, 10)); };
        width = number(pieces[0]);
        height = number(pieces[2]);
        refresh = pieces.size() > 4 ? number(pieces[4]) : 0;
        return true;
    }
    width = height = -1;
    return false;
}

// Can be run again at any time: a mission that already has a node keeps its progress, and only
// missions new to the list are added. The attributes are set directly, so the one save() at the
// end covers them all.
void UserProfile::initMissions(MissionList& missions)
{
    const AttrHolder node = root.getObjectAttribute("Missions", true);
    for (const auto& mission : missions.getMissions()) {
        if (node.getAttribute(mission->id)) continue;
        const AttrHolder entry = node.getObjectAttribute(mission->id, true);
        entry.getIntAttribute("XPInit", true)->setValue(0);
        entry.getIntAttribute("XPEnd", true)->setValue(0);
        entry.getBoolAttribute("Open", true)->setValue(mission->openByDefault);
        entry.getBoolAttribute("Passed", true)->setValue(false);
    }
    save();
}

// The id becomes one step of a dotted path, so an id with a dot in it would not reach the node
// initMissions() made for it.
int UserProfile::getMissionXPInit(const std::string& missionId) const
{
    if (missionId.empty()) return 0;
    const Attr::IntPtr value = Attr::getIntByPath(root, Attr::AttrPath("Missions." + missionId + ".XPInit"), false);
    return value ? value->getValue() : 0;
}

bool UserProfile::isMissionOpen(const std::string& missionId) const
{
    const Attr::BoolPtr value = Attr::getBoolByPath(root, Attr::AttrPath("Missions." + missionId + ".Open"), false);
    // A missing node and a stored false give the same answer: a mission not yet entered by
    // initMissions() counts as closed.
    return value && value->getValue();
}

bool UserProfile::isMissionPassed(const std::string& missionId) const
{
    const Attr::BoolPtr value = Attr::getBoolByPath(root, Attr::AttrPath("Missions." + missionId + ".Passed"), false);
    return value && value->getValue();
}

int UserProfile::getSaveCount() const
{
    const AttrHolder saves = root.getObjectAttribute("Saves", false);
    return saves ? saves.getAttributeCount() : 0;
}

// Compares names exactly, letter case included, and returns the first match. The holder refers to
// the entry in the tree, so storeSave() can change the save through it. An empty name finds
// nothing.
AttrHolder UserProfile::findSave(const std::wstring& name) const
{
    const AttrHolder saves = root.getObjectAttribute("Saves", false);
    if (name.empty() || !saves) return AttrHolder();
    for (const auto& [childName, child] : saves) {
        const AttrHolder save = AttrHolder::fromAttribute(child);
        const Attr::WideStringPtr saveName = save.getWideStringAttribute("Name", false);
        if (saveName && saveName->getValue() == name) return save;
    }
    return AttrHolder();
}

std::string UserProfile::getSavePath(const std::wstring& name) const
{
    const AttrHolder save = findSave(name);
    const Attr::StringPtr path = save ? save.getStringAttribute("Path", false) : Attr::StringPtr();
    return path ? path->getValue() : std::string();
}

std::wstring UserProfile::getSaveTime(const std::wstring& name) const
{
    const AttrHolder save = findSave(name);
    const Attr::WideStringPtr time = save ? save.getWideStringAttribute("Time", false) : Attr::WideStringPtr();
    return time ? time->getValue() : std::wstring();
}

// The multimap sorts by key and keeps equal keys in the order they were met. Keys 30, 10 and a
// missing one come out as missing (taken as 0), 10, 30. `names` is appended to, not cleared, and
// the result counts only what was added.
int UserProfile::listSaves(std::vector<std::wstring>& names) const
{
    const AttrHolder saves = root.getObjectAttribute("Saves", false);
    if (!saves) return 0;
    std::multimap<int, std::wstring> ordered;
    for (const auto& [childName, child] : saves) {
        const AttrHolder save = AttrHolder::fromAttribute(child);
        const Attr::IntPtr key = save.getIntAttribute("TimeMini", false);
        const Attr::WideStringPtr name = save.getWideStringAttribute("Name", false);
        ordered.emplace(key ? key->getValue() : 0, name ? name->getValue() : std::wstring());
    }
    for (const auto& [key, name] : ordered) names.push_back(name);
    return int(ordered.size());
}

// `name` must not be empty: findSave() would not find it, and each call would add one more entry.
// An update keeps the node and its "Name" and replaces the other three values.
void UserProfile::storeSave(const std::wstring& name, const std::string& path, const std::wstring& time, int timeKey)
{
    AttrHolder entry = findSave(name);
    if (!entry) {
        const AttrHolder saves = root.getObjectAttribute("Saves", true);
        entry = saves.getObjectAttribute(makeUniqueName(saves, "save"), true);
        entry.getWideStringAttribute("Name", true)->setValue(name);
    }
    entry.getStringAttribute("Path", true)->setValue(path);
    entry.getWideStringAttribute("Time", true)->setValue(time);
    entry.getIntAttribute("TimeMini", true)->setValue(timeKey);
    save();
}

// Starts from 0, so the result is never negative and the next key, this plus one, is at least 1.
int UserProfile::lastSaveTimeKey() const
{
    int last = 0;
    const AttrHolder saves = root.getObjectAttribute("Saves", false);
    if (!saves) return last;
    for (const auto& [childName, child] : saves) {
        const Attr::IntPtr key = AttrHolder::fromAttribute(child).getIntAttribute("TimeMini", false);
        if (key) last = std::max(last, key->getValue());
    }
    return last;
}

// Deletes the file first and the entry after it. The entry goes even when the file is refused, so
// a bad "Path" cannot keep a save in the list. Only the first entry of that name is removed.
void UserProfile::deleteSave(const std::wstring& name, const std::string& savesRoot)
{
    const AttrHolder saves = root.getObjectAttribute("Saves", false);
    if (!saves) return;
    for (const auto& [childName, child] : saves) {
        const AttrHolder entry = AttrHolder::fromAttribute(child);
        const Attr::WideStringPtr saveName = entry.getWideStringAttribute("Name", false);
        if (!saveName || saveName->getValue() != name) continue;
        const Attr::StringPtr path = entry.getStringAttribute("Path", false);
        const std::string file = path ? path->getValue() : std::string();
        // An empty path or a file already gone skips the deletion and the warning.
        if (!file.empty() && plat::fileExists(file) && !plat::deleteFileInside(savesRoot, file))
            logProfile("WARNING", "UserProfile::deleteSave: \"" + file + "\" lies outside \"" + savesRoot +
                                      "\"; only the entry of the save is removed");
        const std::string key = childName;  // the iteration ends here, before the child goes
        saves.removeAttribute(key);
        save();
        return;
    }
}

// An existing child is returned as it is and the prototype is ignored. With neither child nor
// prototype the result is empty, so callers have to test it. A new child is read back from the
// tree, so changes to the result reach the profile.
AttrHolder UserProfile::getUserDataObject(const std::string& name, const AttrHolder& prototype)
{
    const AttrHolder data = userData(true);
    if (const AttrHolder existing = data.getObjectAttribute(name, false)) return existing;
    if (!prototype) return AttrHolder();
    addUserDataObject(prototype.asAttribute()->clone(name.c_str(), true));
    return data.getObjectAttribute(name, false);
}

// A null child adds nothing, but the profile is saved all the same.
void UserProfile::addUserDataObject(const Attr::AttributePtr& child)
{
    if (child) userData(true).addAttribute(child);
    save();
}

// The counter starts at 0 in each run and is shared by all objects and prefixes, so the loop steps
// over names from earlier runs: with "save0" and "save1" in the file, a fresh run gives "save2".
// The numbers show no order of saving; "TimeMini" does.
std::string UserProfile::makeUniqueName(const AttrHolder& object, const std::string& prefix)
{
    static int counter = 0;
    for (;;) {
        const std::string name = prefix + std::to_string(counter++);
        if (!object || !object.getAttribute(name)) return name;
    }
}
