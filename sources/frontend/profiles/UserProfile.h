/** @file UserProfile.h One player's profile: the options, mission progress and saves index kept in "proData.xml". */
#pragma once

#include "app/media/SoundFxFiles.h"
#include "core/attr/Attr.h"

#include <string>
#include <vector>

class MissionList;

/**
 * A player's profile: one attribute tree "UserProfile" held in memory and written through to
 * "<folder>\proData.xml" on every change. Below the root: "Name" (the player's name), "DirPath"
 * (the folder, informational only: it is never used as a path), "UserData" (one typed child per
 * option), "Missions" (per mission id "XPInit", "XPEnd", "Open", "Passed") and "Saves".
 *
 * A typed getter that finds no key stores the default first (so the file then holds it). The file
 * is written to "proData.xml.tmp" and renamed over the old one, so a crash while writing never
 * leaves a cut file; a write that fails is logged once.
 *
 * A profile removed from its manager is retired: it stays valid for whoever still holds it but
 * never writes again (its folder is gone).
 *
 * Owns: the tree. Main thread only.
 */
class UserProfile : public ProfileOptions {
public:
    static constexpr const char* kFileName = "proData.xml";

    /// Loads "<folder>\proData.xml", or starts with the new-profile values when nothing readable is there.
    explicit UserProfile(const std::string& folder);
    /// Saves the file one last time (unless retired).
    ~UserProfile() override;
    UserProfile(const UserProfile&) = delete;
    UserProfile& operator=(const UserProfile&) = delete;

    /// Writes the tree; false when the file could not be written (or the profile is retired).
    bool save();
    const AttrHolder& getRoot() const { return root; }
    const std::string& getFolder() const { return folder; }
    int getPlayerLevel() const { return playerLevel; }
    /// A file was there but could not be read; it was kept beside as "proData.xml.damaged".
    bool wasDamaged() const { return damaged; }
    void retire() { retired = true; }
    bool isRetired() const { return retired; }

    std::wstring getName();
    void setName(const std::wstring& name);

    // Options under "UserData": setters create the key with their type and save; getters store the default first.
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);
    void setWString(const std::string& key, const std::wstring& value);
    bool getBool(const std::string& key, bool defaultValue);
    int getInt(const std::string& key, int defaultValue);
    double getFloat(const std::string& key, double defaultValue);
    std::string getString(const std::string& key, const std::string& defaultValue);
    std::wstring getWString(const std::string& key, const std::wstring& defaultValue);

    // ProfileOptions: the shell's read-only view (a missing key gives the default and writes nothing).
    bool getBool(const std::string& key, bool defaultValue) const override;
    float getFloat(const std::string& key, float defaultValue) const override;
    std::string getString(const std::string& key, const std::string& defaultValue) const override;
    std::wstring getWString(const std::string& key, const std::wstring& defaultValue) const override;

    void setVideoMode(const std::string& prefix, const std::wstring& text) { setWString(prefix + "_VideoMode", text); }
    std::wstring getVideoMode(const std::string& prefix) { return getWString(prefix + "_VideoMode", L""); }
    /// The stored "_VideoMode" as numbers: true with width, height and refresh (0 when not written);
    /// false with −1, −1 (refresh untouched) when it holds fewer than three words.
    bool parseVideoMode(int& width, int& height, int& refresh);

    bool isLastUsed() { return getBool("LastUsed", false); }
    void setLastUsed(bool on) { setBool("LastUsed", on); }
    std::string getNation() { return getString("Nation", "Neutral"); }
    /// "LastOpenMission_" + campaign, −1 by default.
    int getLastOpenMission(const std::string& campaign) { return getInt("LastOpenMission_" + campaign, -1); }

    /// Gives every mission of the list a node under "Missions" (existing ones untouched) and saves.
    void initMissions(MissionList& missions);
    /// "Missions.<id>.XPInit", 0 when there is no such node.
    int getMissionXPInit(const std::string& missionId) const;
    /// "Missions.<id>.Open" / ".Passed", false when absent.
    bool isMissionOpen(const std::string& missionId) const;
    bool isMissionPassed(const std::string& missionId) const;

    // The saves index.
    int getSaveCount() const;
    AttrHolder findSave(const std::wstring& name) const;
    bool hasSave(const std::wstring& name) const { return bool(findSave(name)); }
    std::string getSavePath(const std::wstring& name) const;
    std::wstring getSaveTime(const std::wstring& name) const;
    /// Appends the names of the saves in ascending "TimeMini" (equal keys in node-name order); returns how many.
    int listSaves(std::vector<std::wstring>& names) const;
    /**
     * Enters the save in the index ("Saves/<unique>": "Name", "Path", "Time", "TimeMini"), or updates
     * the entry of that name, and saves the profile.
     */
    void storeSave(const std::wstring& name, const std::string& path, const std::wstring& time, int timeKey);
    /// The largest "TimeMini" of the index (0 without saves).
    int lastSaveTimeKey() const;
    /**
     * Removes the save from the index and saves the profile. Its file is deleted only when it lies
     * inside `savesRoot` (the profiles folder); any other "Path" is left alone with a WARNING.
     */
    void deleteSave(const std::wstring& name, const std::string& savesRoot);

    /// The child of "UserData" of that name, made from the prototype (and saved) when absent.
    AttrHolder getUserDataObject(const std::string& name, const AttrHolder& prototype);
    void addUserDataObject(const Attr::AttributePtr& child);
    /// prefix + the next value of a process-wide counter, repeated until `object` has no child of that name.
    static std::string makeUniqueName(const AttrHolder& object, const std::string& prefix);

private:
    AttrHolder userData(bool create) const;
    void storeNewProfileValues();

    AttrHolder root;
    std::string folder;
    int playerLevel = -1;
    bool damaged = false;
    bool retired = false;
    bool writeFailureLogged = false;
};
