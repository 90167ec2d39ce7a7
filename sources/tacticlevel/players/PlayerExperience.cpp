/** @file PlayerExperience.cpp A player's experience, level and modifiers, and the mission result it stores in the profile. */
#include "tacticlevel/level/TLPlayer.h"

#include <algorithm>
#include <climits>

#include "core/config/CVar.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/VariableLookup.h"

namespace {

/// The level modifier rows of the game parameters ("ParamLevelModificators"), under "GameParams" or not.
AttrHolder modifierRows()
{
    const AttrHolder params = LevelShell::current().gameParams();
    if (!params) return AttrHolder();
    if (const AttrHolder rows = params.getObjectAttribute("ParamLevelModificators", false)) return rows;
    return params.getObjectAttribute("GameParams", false).getObjectAttribute("ParamLevelModificators", false);
}

/// A number of a row (integer or float), or the fallback when the row or the value is missing.
double rowNumber(const AttrHolder& row, const char* name, double fallback)
{
    if (!row) return fallback;
    const Attr::AttributePtr& value = row.getAttribute(name);
    if (!value) return fallback;
    if (value->getType() == Attr::TYPE_INTEGER) return double(row.getIntAttribute(name, false)->getValue());
    if (value->getType() == Attr::TYPE_FLOAT) return row.getFloatAttribute(name, false)->getValue();
    return fallback;
}

int rowPoints(const AttrHolder& row) { return int(std::clamp(rowNumber(row, "XPPoints", 0.0), double(INT_MIN), double(INT_MAX))); }

/// The modifiers a level row and a difficulty row multiply, in the order of the parameter names' values.
struct ModifierName {
    const char* name;
    int index;
};
constexpr ModifierName kModifierNames[] = {
    {"DamageMod", 0}, {"ROFMod", 1}, {"ArmorMod", 2}, {"MaxHealthMod", 3}, {"RotateTurretSpeedMod", 4},
};

CVar* maxPlayerLevel()
{
    static CVar* const v = tlvars::find("d_maxPlayerLevel");
    return v;
}

}  // namespace

bool TLPlayer::levelPoints(int level, int& points)
{
    const AttrHolder row = modifierRows().getObjectAttribute(std::to_string(level), false);
    points = row ? rowPoints(row) : 0;
    return bool(row);
}

std::string TLPlayer::rankKey(int level)
{
    LevelShell::MissionRecord mission;
    if (LevelShell::current().mission(-1, mission) && !mission.campaign.empty()) {
        const AttrHolder row = modifierRows().getObjectAttribute(std::to_string(level), false);
        if (const Attr::StringPtr rank = row ? row.getStringAttribute("Rank" + mission.campaign, false) : Attr::StringPtr())
            if (!rank->getValue().empty()) return rank->getValue();
    }
    return "IDS_LEVEL_" + std::to_string(level) + "_U";
}

int TLPlayer::levelOfExperience(int xp)
{
    const AttrHolder rows = modifierRows();
    int n = 1;
    while (rows) {
        const AttrHolder row = rows.getObjectAttribute(std::to_string(n), false);
        if (!row || xp < rowPoints(row)) break;
        ++n;
    }
    return n - 1;
}

int TLPlayer::experienceCap()
{
    // Read once for the game's parameter tree and kept; another tree (a test's, a reload) reads it again.
    static const void* readFrom = nullptr;
    static int cap = 0;
    const AttrHolder rows = modifierRows();
    const void* tree = rows ? static_cast<const void*>(rows.get()) : nullptr;
    if (tree != readFrom || !tree) {
        readFrom = tree;
        const CVar* level = maxPlayerLevel();
        const AttrHolder row = rows.getObjectAttribute(std::to_string(level ? level->getInt() : 5), false);
        // Without the row the experience is not held (nothing to hold it to).
        cap = row ? rowPoints(row) : INT_MAX;
    }
    return cap;
}

void TLPlayer::setExperience(int xp)
{
    experience = xp;
    level = levelOfExperience(xp);
    modifiers.assign(kModifiers, 1.0f);
    const AttrHolder rows = modifierRows();
    if (!rows) return;
    int difficulty = 1;
    const AttrHolder userData = LevelShell::current().profileTree().getObjectAttribute("UserData", false);
    if (const Attr::IntPtr stored = userData.getIntAttribute("Difficulty", false)) difficulty = stored->getValue();
    const AttrHolder sideRow = rows.getObjectAttribute(std::to_string(difficulty) + (isMyPlayer() ? "_our" : "_enemy"), false);
    const AttrHolder levelRow = rows.getObjectAttribute(std::to_string((level + 1) / 2), false);
    for (const ModifierName& m : kModifierNames)
        modifiers[size_t(m.index)] = float(rowNumber(sideRow, m.name, 1.0) * rowNumber(levelRow, m.name, 1.0));
}

int TLPlayer::addExperience(int n)
{
    const int cap = experienceCap();
    const long long sum = (long long)experience + n;
    experience = int(std::clamp(std::min<long long>(sum, cap), (long long)INT_MIN, (long long)INT_MAX));
    return cap;
}

void TLPlayer::storeMissionResult()
{
    LevelShell& shell = LevelShell::current();
    LevelShell::MissionRecord mission;
    if (!shell.mission(-1, mission)) return;
    const AttrHolder profile = shell.profileTree();
    if (!profile) return;
    const AttrHolder missions = profile.getObjectAttribute("Missions", true);
    const AttrHolder node = missions.getObjectAttribute(mission.id, true);
    if (mission.id.find("tutorial") != std::string::npos) {
        node.getBoolAttribute("Passed", true)->setValue(true);
        return;
    }
    const int next = shell.nextMissionInCampaign();
    node.getIntAttribute("XPEnd", true)->setValue(experience);
    node.getBoolAttribute("Passed", true)->setValue(true);
    profile.getObjectAttribute("UserData", true).getIntAttribute("Exp_" + mission.campaign, true)->setValue(experience);
    LevelShell::MissionRecord nextMission;
    if (next >= 0 && shell.mission(next, nextMission)) {
        const AttrHolder opened = missions.getObjectAttribute(nextMission.id, true);
        opened.getBoolAttribute("Open", true)->setValue(true);
        opened.getIntAttribute("XPInit", true)->setValue(experience);
        // The missions after the next one are closed again: the campaign goes on from here.
        LevelShell::MissionRecord later;
        for (int i = next + 1; i < shell.missionCount(); ++i)
            if (shell.mission(i, later) && later.campaign == mission.campaign)
                missions.getObjectAttribute(later.id, true).getBoolAttribute("Open", true)->setValue(false);
    }
    shell.saveProfile();
}
