/** @file DescriptionAudit.h What the audit of the soldiers' and guns' description files finds: meshes, animation files, keyframe entries. */
#pragma once

#include "core/attr/Attr.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}

namespace audits {

/**
 * The soldiers' and guns' description files ("SMU") named by the unit table, audited once each:
 * mesh names outside the allowed ones, meshes without animations, animation files that are not
 * there, animation files of the figures' folders that no audited description names, and keyframe
 * files that exist for a sub-unit's state and kind but that its description does not list. With
 * repairs on, a description that lacks keyframe entries gets them, in a copy written where
 * `writeRepair` puts it: the data the game reads is never changed.
 */
class DescriptionAudit {
public:
    /// A file of that name is mounted (bare name first, then full path).
    std::function<bool(const std::string& name)> exists;
    /// The description's tree (its root object), empty when it is missing or unreadable.
    std::function<AttrHolder(const std::string& path)> load;
    /// Writes the repaired tree of that description; false when it could not be written.
    std::function<bool(const std::string& path, const AttrHolder& root)> writeRepair;
    /// The "MESSAGE" line of the game's log.
    std::function<void(const std::string& text)> log;

    bool repairDescriptions = false;
    std::string errors;
    std::set<std::string> checkedDescriptions;
    std::set<std::string> unusedSoldierAnimations;
    std::set<std::string> unusedArtilleryAnimations;
    /// The descriptions written with repairs, in the order written.
    std::vector<std::string> repaired;

    /// The mesh names a soldier's or a gun's description may use.
    static const std::set<std::string>& soldierMeshNames();
    static const std::set<std::string>& artilleryMeshNames();

    /// Sorts one mounted ".anim" file (full path, bare name) into the unused sets by its folder.
    void addAnimationFile(const std::string& fullPath, const std::string& bareName);
    /// Audits every row of the game parameters' "Units", then lists the animations left unused.
    void auditUnits(const OIP::IAttribute* gameParams);

    void checkSoldier(const std::string& path);
    void checkArtillery(const std::string& path);
    void checkKeyframes(const std::string& path, const AttrHolder& root);

private:
    void checkMeshes(const std::string& path, const AttrHolder& graphics, const std::set<std::string>& allowed,
                     std::set<std::string>& unused);
    bool scanKeyframes(const AttrHolder& node, const std::string& prefix);
};

}  // namespace audits
