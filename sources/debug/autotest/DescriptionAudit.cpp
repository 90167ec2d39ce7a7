/** @file DescriptionAudit.cpp The findings of the soldiers' and guns' description audit. */
#include "debug/autotest/DescriptionAudit.h"

#include "core/attr/OIPAttribute.h"
#include "engine/factory/EnumRegistry.h"

#include <algorithm>
#include <cctype>

namespace audits {

namespace {

// Reads one string column of a table row. A null row, an absent column and a column of another
// type come back alike as an empty string, so callers need no null checks; the type test is also
// what makes the static cast below valid.
std::string rowString(const OIP::IAttribute* row, const char* name)
{
    const OIP::IAttribute* child = row ? row->findChild(name) : nullptr;
    if (!child || child->type() != OIP::TYPE_STRING) return std::string();
    return static_cast<const OIP::Attribute<OIP::TYPE_STRING>*>(child)->value.c_str();
}

/// Our file system keeps "/" and any letter case, the unit table writes "\": compare in one form.
std::string folded(const std::string& path)
{
    // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
    // char can hold with non-ASCII letters.
    std::string out = path;
    for (char& c : out) c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// An empty node gives an empty holder, so lookups can be chained without checking each level.
AttrHolder child(const AttrHolder& node, const std::string& name)
{
    return node ? AttrHolder::fromAttribute(node.getAttribute(name)) : AttrHolder();
}

// The FileName loop in checkMeshes relies on the empty result for a missing or non-string
// attribute: that is what ends it.
std::string text(const AttrHolder& node, const std::string& name)
{
    const Attr::AttributePtr& attr = node ? node.getAttribute(name) : Attr::AttributePtr();
    return attr && attr->getType() == Attr::TYPE_STRING ? attr->getText() : std::string();
}

// The folders our figure data puts the soldiers' and the guns' crews' animations in.
const char* const kSoldierFolder = "/objects/units/infantry/";
// Matched against folded paths, so both folders must stay in lower case with forward slashes.
const char* const kArtilleryFolder = "/objects/units/artillery/";

}  // namespace

// Names are compared exactly, letter case included, which is why "Body" and "body" both have an
// entry.
const std::set<std::string>& DescriptionAudit::soldierMeshNames()
{
    // The figures our tools write name their one skinned mesh "body".
    static const std::set<std::string> names{"Body", "Gun", "Hat1", "Binokl", "Shlang1", "Lapata", "protivogaz", "body"};
    return names;
}

const std::set<std::string>& DescriptionAudit::artilleryMeshNames()
{
    // Starts from the soldiers' set, so a mesh name added there is allowed for guns too. Built
    // once, on the first call.
    static const std::set<std::string> names = [] {
        std::set<std::string> all = soldierMeshNames();
        all.insert("Lenta");
        return all;
    }();
    return names;
}

// Must run for all mounted animations before auditUnits, which strikes out the names it meets and
// reports the rest. A file outside both folders is ignored.
void DescriptionAudit::addAnimationFile(const std::string& fullPath, const std::string& bareName)
{
    // The added slash lets a path that starts at the folder itself match:
    // "Objects\Units\Infantry\a.anim" becomes "/objects/units/infantry/a.anim".
    const std::string path = "/" + folded(fullPath);
    if (path.find(kSoldierFolder) != std::string::npos) unusedSoldierAnimations.insert(bareName);
    if (path.find(kArtilleryFolder) != std::string::npos) unusedArtilleryAnimations.insert(bareName);
}

// Without a "Units" table no row is read, yet the unused lists are still written, then holding
// every animation that was added.
void DescriptionAudit::auditUnits(const OIP::IAttribute* gameParams)
{
    const OIP::IAttribute* units = gameParams ? gameParams->findChild("Units") : nullptr;
    for (uint32_t i = 0; units && i < units->childCount(); ++i) {
        const OIP::IAttribute* row = units->childAt(i);
        const std::string path = rowString(row, "SMU");
        // Several rows may share one description. The first row decides which check it gets; later
        // ones are skipped, even with another TableType.
        if (!checkedDescriptions.insert(path).second) continue;
        const std::string type = rowString(row, "TableType");
        if (type == "soldier")
            checkSoldier(path);
        else if (type == "artillery" || type == "howitzer" || type == "machinegun" || type == "mortar")
            checkArtillery(path);
    }
    // Reported only after the last row, since any description can still strike a name from the
    // set.
    if (!unusedSoldierAnimations.empty()) {
        errors += "---\nUnused animations for soldiers:\n";
        for (const std::string& name : unusedSoldierAnimations) errors += name + "\n";
    }
    if (!unusedArtilleryAnimations.empty()) {
        errors += "---\nUnused animations for artillery:\n";
        for (const std::string& name : unusedArtilleryAnimations) errors += name + "\n";
    }
}

// Appends its findings to `errors` and erases each animation named here from `unused`, the set
// belonging to the caller's kind of unit. A wrong mesh name does not stop the check: that mesh's
// animations are examined as well.
void DescriptionAudit::checkMeshes(const std::string& path, const AttrHolder& graphics,
                                   const std::set<std::string>& allowed, std::set<std::string>& unused)
{
    if (!graphics) return;
    for (const auto& entry : graphics) {
        const AttrHolder mesh = AttrHolder::fromAttribute(entry.second);
        if (!mesh) continue;
        const std::string& name = entry.first;
        if (!allowed.count(name)) errors += "Unit " + path + ": Invalid mesh name (" + name + ")\n";
        const AttrHolder states = child(mesh, "AnimationsStates");
        if (!states) {
            errors += "Unit " + path + ": No animations for mesh (" + name + ")\n";
            continue;
        }
        for (const auto& state : states) {
            const AttrHolder animations = child(AttrHolder::fromAttribute(state.second), "Animations");
            if (!animations) continue;
            for (const auto& animation : animations) {
                const AttrHolder files = AttrHolder::fromAttribute(animation.second);
                // Files are numbered from 1 without gaps: with FileName1, FileName2 and FileName4
                // present, the loop stops at the missing third and the fourth is not read.
                for (int n = 1;; ++n) {
                    const std::string file = text(files, "FileName" + std::to_string(n));
                    if (file.empty()) break;
                    if (!exists || !exists(file)) errors += "Unit " + path + ": Animation file not found (" + file + ")\n";
                    // Erased even when the file was not found, and harmless if another mesh
                    // already removed the name.
                    unused.erase(file);
                }
            }
        }
    }
}

// A description that yields no tree is passed over without a finding of its own.
void DescriptionAudit::checkSoldier(const std::string& path)
{
    const AttrHolder root = load ? load(path) : AttrHolder();
    if (!root) return;
    if (log) log("Testing soldier " + path);
    checkMeshes(path, child(root, "Graphics"), soldierMeshNames(), unusedSoldierAnimations);
}

// Meshes are checked in the direct sub-units only, while the keyframe scan descends through nested
// ones.
void DescriptionAudit::checkArtillery(const std::string& path)
{
    const AttrHolder root = load ? load(path) : AttrHolder();
    if (!root) return;
    const AttrHolder subUnits = child(root, "SubUnits");
    if (subUnits)
        for (const auto& part : subUnits)
            checkMeshes(path, child(AttrHolder::fromAttribute(part.second), "Graphics"), artilleryMeshNames(),
                        unusedArtilleryAnimations);
    checkKeyframes(path, root);
}

// The root object's name becomes the first part of each keyframe file name. The scan stands first
// in the condition so that findings are collected with repairs off too; a missing or failing
// writer turns into an error line.
void DescriptionAudit::checkKeyframes(const std::string& path, const AttrHolder& root)
{
    const AttrHolder subUnits = child(root, "SubUnits");
    if (!subUnits) return;
    if (scanKeyframes(subUnits, root.asAttribute()->getName()) && repairDescriptions) {
        if (writeRepair && writeRepair(path, root))
            repaired.push_back(path);
        else
            errors += "Cannot write the repaired copy of " + path + "\n";
    }
}

// Looks for keyframe files that exist but have no entry under a sub-unit's state and animation
// kind. Returns true only if it added an entry to the tree, which tells checkKeyframes that a copy
// is worth writing.
bool DescriptionAudit::scanKeyframes(const AttrHolder& node, const std::string& prefix)
{
    bool changed = false;
    const EnumTable& states = GetEnumTable("UnitState");
    const EnumTable& kinds = GetEnumTable("AnimationType");
    // The tables in value order, as the unit code numbers them.
    auto byValue = [](const EnumTable& table) {
        std::vector<const EnumEntry*> entries;
        // Entries lacking a name or value are dropped here because the sort and the loops below
        // dereference both without a test.
        for (const EnumEntry& e : table)
            if (e.name && e.value) entries.push_back(&e);
        std::stable_sort(entries.begin(), entries.end(),
                         [](const EnumEntry* a, const EnumEntry* b) { return *a->value < *b->value; });
        return entries;
    };
    const std::vector<const EnumEntry*> stateEntries = byValue(states), kindEntries = byValue(kinds);
    for (const auto& entry : node) {
        const AttrHolder part = AttrHolder::fromAttribute(entry.second);
        if (!part) continue;
        std::string name = entry.first;
        const AttrHolder settings =
            AttrHolder::fromAttribute(part.getAttributeByPath(Attr::AttrPath("KeyframeAnimSettings.AnimationsStates")));
        if (settings) {
            for (const EnumEntry* state : stateEntries) {
                const AttrHolder animations =
                    AttrHolder::fromAttribute(settings.getAttributeByPath(Attr::AttrPath(std::string(state->name) + ".Animations")));
                if (!animations) continue;
                for (const EnumEntry* kind : kindEntries) {
                    // A kind that already has an entry is left alone, whatever file that entry
                    // names.
                    if (animations.getAttribute(kind->name)) continue;
                    // The six characters cut off are the length of "DPort_". With prefix "Cannon",
                    // part "DPort_Wheel" and kind "Fire", the file sought is
                    // "Cannon_Wheel_Fire.keyframe". The state is no part of the name, so the same
                    // file is looked for under each state that has animations.
                    const std::string partName = name.find("DPort_") != std::string::npos ? name.substr(6) : name;
                    const std::string file = prefix + "_" + partName + "_" + kind->name + ".keyframe";
                    if (!exists || !exists(file)) continue;
                    if (repairDescriptions) {
                        // The edit goes into the loaded tree, the one checkKeyframes then hands to
                        // writeRepair.
                        animations.getObjectAttribute(kind->name, true).getStringAttribute("FileName1", true)->setValue(file);
                        changed = true;
                    }
                    // Recorded with repairs on as well, so a repaired description still shows up
                    // among the errors.
                    errors += "Keyframe not in SMU: " + file + "\n";
                }
            }
        }
        const AttrHolder inner = child(part, "SubUnits");
        // The prefix stays the root's name at every depth. The recursive call must not be skipped
        // once `changed` is true, or deeper parts would go unscanned.
        if (inner && scanKeyframes(inner, prefix)) changed = true;
    }
    return changed;
}

}  // namespace audits
