/** @file MissionFlowScriptFunctions.cpp The mission script functions of the missions' flow: the win check, random numbers, the mission test run and profiles. */
#include <cstdint>
#include <string>

#include "app/shell/ScreenMessage.h"
#include "core/diag/LogStream.h"
#include "core/maths/RandomTable.h"
#include "platform/Text.h"
#include "engine/command/CallFunctionCommands.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TacticCVars.h"
#include "tacticlevel/script/ScriptFamilies.h"
#include "tacticlevel/script/ScriptLibrary.h"
#include "tacticlevel/script/ScriptSteps.h"

void AddDefaultAreaLine(const std::wstring& text)
{
    // The empty area name is the message areas' default rule: the mission's area, else the default one.
    if (ScreenMessage* messages = ScreenMessage::getInstance()) messages->addMessage(text, std::string());
}

namespace {

constexpr const char* kMissionTestQueue = "MissionTestQueue";
constexpr const char* kMissionTestMenuMap = "menu_intro.mpa";

void setAutoCheckForWin(bool on)
{
    // Through the variable's own setter, so its listener hears of the change.
    if (tlvars::tl_checkForWin) tlvars::tl_checkForWin->setFromText(on ? "true" : "false");
}

int randomBetween(int low, int high)
{
    const int64_t span = int64_t(high) - int64_t(low);
    const int64_t draw = RandomTable::nextInt();
    // An empty range has one answer; the remainder keeps the dividend's sign, so it is never negative.
    if (span == 0) return low;
    const int64_t value = int64_t(low) + draw % span;
    return value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : int(value));
}

/// One step of the mission test run: it finds the level when it runs.
class LoadMapStep : public CallFuncLocalOuter {
public:
    explicit LoadMapStep(std::string map) : map(std::move(map)) {}
    bool call() override
    {
        if (CTacticLevel* level = CTacticLevel::getInstance()) level->load(map, nullptr);
        return true;
    }

private:
    std::string map;
};

class LogMissionStep : public CallFuncLocalOuter {
public:
    explicit LogMissionStep(int index) : index(index) {}
    bool call() override
    {
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "Loading mission " << index;
        OCC::LogStream::endl(log);
        return true;
    }

private:
    int index;
};

class MapLineStep : public CallFuncLocalOuter {
public:
    explicit MapLineStep(std::string map) : map(std::move(map)) {}
    bool call() override
    {
        AddDefaultAreaLine(std::wstring(map.begin(), map.end()));
        return true;
    }

private:
    std::string map;
};

class DemolitionStep : public CallFuncLocalOuter {
public:
    bool call() override
    {
        FireDemolitionShots(true, true, true);
        return true;
    }
};

void testMissions(int first, int last, bool full)
{
    // A run already queued is dropped for the new one.
    ScriptSteps steps = ScriptSteps::afresh(kMissionTestQueue);
    if (!steps.valid()) return;
    LevelShell& shell = LevelShell::current();
    const unsigned count = unsigned(shell.missionCount() > 0 ? shell.missionCount() : 0);
    // Compared as unsigned: a negative bound counts as very large and is held to the list too.
    unsigned from = unsigned(first), to = unsigned(last);
    if (from > count) from = count;
    if (to > count) to = count;
    steps.wait(1.0f).once(new LoadMapStep(kMissionTestMenuMap)).wait(1.0f);
    for (unsigned i = from; i < to; ++i) {
        LevelShell::MissionRecord mission;
        if (!shell.mission(int(i), mission)) continue;
        steps.once(new LogMissionStep(int(i))).once(new LoadMapStep(mission.mapName)).once(new MapLineStep(mission.mapName)).wait(5.0f);
        if (full) steps.once(new DemolitionStep).wait(15.0f);
    }
}

void unlockMissions()
{
    LevelShell& shell = LevelShell::current();
    const AttrHolder profile = shell.profileTree();
    if (!profile) return;
    // A profile without the records of a mission gets them: every mission ends up open and passed.
    const AttrHolder missions = profile.getObjectAttribute("Missions", true);
    if (!missions) return;
    for (int i = 0; i < shell.missionCount(); ++i) {
        LevelShell::MissionRecord mission;
        if (!shell.mission(i, mission) || mission.id.empty()) continue;
        const AttrHolder node = missions.getObjectAttribute(mission.id, true);
        if (!node) continue;
        node.getBoolAttribute("Open", true)->setValue(true);
        node.getBoolAttribute("Passed", true)->setValue(true);
    }
}

void createProfile(std::string name) { LevelShell::current().createProfile(plat::utf8ToWide(name)); }

}  // namespace

MISSION_SCRIPT_FUNCTION(set_auto_check_for_win, setAutoCheckForWin)
MISSION_SCRIPT_FUNCTION(get_random, randomBetween)
MISSION_SCRIPT_FUNCTION(test_missions, testMissions)
MISSION_SCRIPT_FUNCTION(unlock_missions, unlockMissions)
MISSION_SCRIPT_FUNCTION(create_profile, createProfile)

bool MissionFlowScriptFunctionsRegistered()
{
    return ScriptFuncNamespaceset_auto_check_for_win::registered && ScriptFuncNamespaceget_random::registered &&
           ScriptFuncNamespacetest_missions::registered && ScriptFuncNamespaceunlock_missions::registered &&
           ScriptFuncNamespacecreate_profile::registered;
}
