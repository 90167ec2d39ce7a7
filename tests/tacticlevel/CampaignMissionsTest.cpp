/** @file CampaignMissionsTest.cpp The first campaign's missions, each loaded headless from data/ with its script: forces, areas, goals, and a while of battle with both sides' war AI. */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <map>
#include <set>

#include "BattleTestSupport.h"
#include "CampaignBattle.h"
#include "ScriptCallTable.h"
#include "app/GameParams.h"
#include "app/Missions.h"
#include "app/media/DSWrapper.h"
#include "app/media/MediaCenter.h"
#include "app/shell/ScreenMessage.h"
#include "core/text/StringTable.h"
#include "core/maths/RandomTable.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "platform/audio/Audio.h"
#include "render/objects/IndicatorManager.h"
#include "render/effects/EffectFile.h"
#include "render/effects/EffectSystem.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "render/objects/MovableEncodedRO.h"
#include "support/LogCapture.h"
#include "tacticai/ai/AttackingGroups.h"
#include "tacticai/ai/TLWarAI.h"
#include "tacticlevel/areas/ArrangeArea.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/areas/KeyArea.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/LevelWarAI.h"
#include "tacticlevel/level/ManagedParts.h"
#include "tacticlevel/mission/MissionTaskList.h"
#include "tacticlevel/script/MissionScript.h"
#include "tacticlevel/script/ScriptTimers.h"
#include "units/artillery/TLArtilleryUnit.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/TLTankUnit.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"
#include "world/Landscape.h"
#include "world/decals/GroundRings.h"
#include "world/WorldTestSupport.h"

namespace {

using campaigntest::CampaignBattle;
using campaigntest::kStep;
using campaigntest::liftLocalHoldPosition;

/** What one mission of a campaign holds, as its map, area file and script give it. */
struct CampaignMission {
    const char* campaign;  ///< its "CampaignName"
    const char* id;    ///< its row in "Missions"
    const char* map;   ///< the map's base name, which is also its script's table
    /// Units (crews not counted) by player and "Units" row.
    std::map<std::pair<int, std::string>, int> forces;
    const char* localSide;  ///< the local player's arrange type; the other side has the other one
    std::vector<std::pair<std::string, int>> tasks;  ///< name and kind (0 primary), in the order the script adds them
    const char* keyArea;
    const char* place;  ///< the script's table field naming the key area's place in world units; null when none
    const char* briefing;  ///< the argument-string record of the briefing; null when the mission has none
    int keyHolder;         ///< who holds the key point when the battle opens, as the briefing tells it: -1 nobody
};

/// The eastern campaign's missions, then the western campaign's, each in its campaign's order.
const std::vector<CampaignMission>& campaignMissions()
{
    static const std::vector<CampaignMission> missions = {
        {"USSR", "01_ussr_border", "Ashford",
         {{{0, "rifleman_ussr"}, 24}, {{0, "fieldgun"}, 2}, {{1, "rifleman_allies"}, 56}},
         "defend", {{"ashford_hold", 0}, {"ashford_guns", 1}}, "key_trench", "line", nullptr, -1},
        {"USSR", "02_ussr_river", "Tollbridge",
         {{{0, "rifleman_ussr"}, 48}, {{0, "fieldgun"}, 2}, {{0, "tank_medium"}, 1}, {{1, "rifleman_allies"}, 24},
          {{1, "hmg"}, 1}, {{1, "mortar"}, 2}},
         "attack", {{"tollbridge_take", 0}, {"tollbridge_mg", 1}}, "key_bridge", "place", "IDS_BRIEFING_TOLLBRIDGE", 1},
        {"USSR", "05_ussr_village", "Harrowby",
         {{{0, "rifleman_ussr"}, 48}, {{0, "fieldgun"}, 2}, {{0, "tank_medium"}, 1}, {{1, "rifleman_allies"}, 24},
          {{1, "hmg"}, 1}, {{1, "mortar"}, 2}, {{1, "tank_medium"}, 1}},
         "attack", {{"harrowby_take", 0}, {"harrowby_tank", 1}}, "key_village", "place", "IDS_BRIEFING_HARROWBY", 1},
        {"Allies", "03_allies_landing", "Marlmere",
         {{{0, "rifleman_allies"}, 40}, {{0, "fieldgun"}, 2}, {{0, "tank_medium"}, 1}, {{1, "rifleman_ussr"}, 16},
          {{1, "hmg"}, 1}, {{1, "mortar"}, 2}},
         "attack", {{"marlmere_take", 0}, {"marlmere_mortars", 1}}, "key_shore", "place", "IDS_BRIEFING_MARLMERE", 1},
        {"Allies", "04_allies_bridge", "Kingsford",
         {{{0, "rifleman_allies"}, 48}, {{0, "fieldgun"}, 2}, {{0, "tank_medium"}, 1}, {{1, "rifleman_ussr"}, 24},
          {{1, "hmg"}, 1}, {{1, "mortar"}, 2}},
         "attack", {{"kingsford_hold", 0}, {"kingsford_mg", 1}}, "key_meadow", "place", "IDS_BRIEFING_KINGSFORD", 1},
        {"Allies", "06_allies_vale", "Hollowdale",
         {{{0, "rifleman_allies"}, 48}, {{0, "fieldgun"}, 2}, {{0, "tank_medium"}, 1}, {{1, "rifleman_ussr"}, 16},
          {{1, "hmg"}, 1}, {{1, "mortar"}, 2}},
         "attack", {{"hollowdale_take", 0}, {"hollowdale_mg", 1}}, "key_ridge", "place", "IDS_BRIEFING_HOLLOWDALE", 1},
    };
    return missions;
}

/// The units of each player by their squad's row, crews and other sub-units left out.
std::map<std::pair<int, std::string>, int> forcesOf(TLUnitManager& units)
{
    std::map<std::pair<int, std::string>, int> out;
    for (int i = 0; i < units.getUnitCount(); ++i) {
        TLBaseUnit* unit = units.getUnit(i);
        if (!unit || unit->hasFlag(UF_SUB_UNIT) || !unit->getSquad()) continue;
        ++out[{unit->getOwnPlayerId(), unit->getSquad()->getTemplateName()}];
    }
    return out;
}

/// The briefing shown through the front end's rich message box, recorded by a stand-in of that function.
int recordBriefing(lua_State* L)
{
    if (lua_istable(L, 1)) {
        lua_getfield(L, 1, "ids");
        lua_setglobal(L, "briefing_shown");
    }
    return 0;
}
/// A stand-in of the shell's string lookup: the key itself.
int keyAsString(lua_State* L)
{
    lua_pushvalue(L, 1);
    return 1;
}

void PrintTo(const CampaignMission& mission, std::ostream* out) { *out << mission.id << " on " << mission.map; }

class CampaignMissions : public ::testing::TestWithParam<CampaignMission> {};

}  // namespace

TEST(CampaignMissionList, EachCampaignOffersItsThreeMapsOfItsOwnInOrder)
{
    const leveltest::Scratch dir;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    worldtest::linkDataFolder();
    {
        VFS::VFSManager files;
        VFS::ArchiveFS::ScanDirectory(files, "data", ".svn");
        LoadGameParams("Data\\XmlFiles\\GameParams.xml");
        MissionList list;
        std::vector<std::pair<std::string, std::string>> campaigns;
        for (const auto& mission : list.getMissions())
            if (!mission->campaignName.empty()) campaigns.emplace_back(mission->campaignName + " " + mission->id, mission->mapName);
        std::stable_sort(campaigns.begin(), campaigns.end(), [](const auto& a, const auto& b) {
            return a.first.substr(0, a.first.find(' ')) > b.first.substr(0, b.first.find(' '));
        });
        std::vector<std::pair<std::string, std::string>> expected;
        std::set<std::string> maps;
        for (const CampaignMission& m : campaignMissions()) {
            expected.emplace_back(std::string(m.campaign) + " " + m.id, std::string(m.map) + ".mpa");
            maps.insert(m.map);
        }
        EXPECT_EQ(campaigns, expected);
        EXPECT_EQ(maps.size(), campaignMissions().size()) << "no two missions on one map";
        // Each map's files and its script are in the data, by the map's base name.
        for (const CampaignMission& m : campaignMissions()) {
            const std::string stem = std::string("data/TacticMaps/") + m.map + "/" + m.map;
            for (const char* extension : {".mpa", ".xml", ".units", ".camera", ".arr", ".mse", "_mm.tga"})
                EXPECT_TRUE(std::filesystem::exists(stem + extension)) << stem << extension;
            EXPECT_TRUE(std::filesystem::exists(std::string("data/Missions/") + m.map + ".lua")) << m.map;
        }
        UnloadGameParams();
    }
    std::filesystem::current_path(previous);
}

TEST_P(CampaignMissions, TheMissionLoadsWithItsForcesAreasAndGoalsAndBothWarAIsFight)
{
    const CampaignMission& mission = GetParam();
    LogCapture log;
    CampaignBattle b(mission.map);
    CTacticLevel& level = *b.level;
    ASSERT_EQ(level.getBaseName(), mission.map);
    ASSERT_EQ(level.getMyPlayerId(), 0);
    TLUnitManager* units = TLUnitManager::getInstance();
    ASSERT_NE(units, nullptr);

    ASSERT_NE(level.getTLPlayer(1), nullptr);
    EXPECT_EQ(level.getTLPlayer(0)->getArrangeType(), mission.localSide);
    const std::string otherSide = std::string(mission.localSide) == "attack" ? "defend" : "attack";
    EXPECT_EQ(level.getTLPlayer(1)->getArrangeType(), otherSide);

    // A deployment area for each side, and the key area.
    TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
    ASSERT_NE(areas, nullptr);
    EXPECT_EQ(areas->getContainer().getAreas("attack").size(), 1u);
    EXPECT_EQ(areas->getContainer().getAreas("defend").size(), 1u);
    ASSERT_EQ(areas->keyAreaCount(), 1);
    ASSERT_NE(areas->getContainer().findAreaByName(mission.keyArea, "key_point"), nullptr) << mission.keyArea;

    // A stand-in of the front end's rich message box records the briefing.
    lua_register(b.lua(), "show_msg_box_ht", recordBriefing);
    lua_register(b.lua(), "get_string", keyAsString);

    // The script sets its goals and brings up what it adds on its first run; its place is the key area's.
    b.play(20);
    EXPECT_FALSE(level.isResultDecided());
    ASSERT_TRUE(level.getTaskList());
    std::vector<std::pair<std::string, int>> tasks;
    for (const auto& task : level.getTaskList()->getTasks()) tasks.emplace_back(task->name, task->kind);
    EXPECT_EQ(tasks, mission.tasks);
    for (const auto& [name, kind] : mission.tasks) EXPECT_FALSE(level.getTaskList()->isTaskCompleted(name)) << name << " done at the start";

    // Both sides' forces as the map's units file and the script's start give them, each unit on the ground; every
    // gun has its crew.
    EXPECT_EQ(forcesOf(*units), mission.forces);
    const CLandscape* land = level.getLandscape();
    ASSERT_NE(land, nullptr);
    for (int i = 0; i < units->getUnitCount(); ++i) {
        TLBaseUnit* unit = units->getUnit(i);
        if (!unit || unit->hasFlag(UF_SUB_UNIT)) continue;
        EXPECT_NEAR(unit->getPosition().y, land->GetHeight(unit->getPosition()), 12.0f) << unit->getName();
        EXPECT_GE(land->GetHeight(unit->getPosition()), 50.0f) << unit->getName() << " stands in the water";
        if (const auto* gun = dynamic_cast<TLArtilleryUnit*>(unit)) {
            EXPECT_GT(gun->getCrewCount(), 0) << gun->getName();
        }
    }
    if (mission.place) {
        const Vector3 key = areas->keyArea(0)->position();
        EXPECT_NEAR(b.luaNumber(mission.map, mission.place, "x"), key.x, 2.0);
        EXPECT_NEAR(b.luaNumber(mission.map, mission.place, "z"), key.z, 2.0);
    }

    // Both sides' war AI on: the local player's too, as if nobody sat at the game. The local player's men hold
    // their ground until he orders them on (his orders lift that); his war AI's orders do not, so it is lifted here.
    for (int player = 0; player < 2; ++player) {
        ASSERT_NE(TLMainWarAI::forPlayer(player), nullptr);
        level.getTLPlayer(player)->setWarAIActive(true);
    }
    liftLocalHoldPosition(*units);
    int shots = 0;
    ASSERT_NE(CShotManager::getInstance(), nullptr);
    CShotManager::getInstance()->setFinishedObserver([&](const CShot&) { ++shots; });
    std::set<int> grouped;
    // Eight minutes of game time, steps of 0.1 s: the attackers gather, march and meet the defenders.
    for (int step = 0; step < 4800 && !level.isFinished(); ++step) {
        b.play(1);
        for (int player = 0; player < 2; ++player)
            if (!TLMainWarAI::forPlayer(player)->attackingGroups->getGroups().empty()) grouped.insert(player);
    }
    CShotManager::getInstance()->setFinishedObserver(nullptr);
    // The briefing came once the battlefield had faded in.
    lua_getglobal(b.lua(), "briefing_shown");
    EXPECT_EQ(lua_isstring(b.lua(), -1) ? std::string(lua_tostring(b.lua(), -1)) : std::string(), mission.briefing ? mission.briefing : "");
    lua_pop(b.lua(), 1);
    for (int player = 0; player < 2; ++player) EXPECT_TRUE(TLMainWarAI::forPlayer(player)->enabled) << player;
    // A battle the script has decided by its goal may end before the attacking side needed a group.
    if (!level.isResultDecided()) {
        EXPECT_EQ(grouped.count(std::string(mission.localSide) == "attack" ? 0 : 1), 1u) << "the attacking side's war AI gathered a group";
    }
    // On a defence mission the script's own rule may end it first: the defenders' war AI puts its men into houses and
    // leaves the mission's line to the attackers, who walk in unopposed.
    const bool lineGivenUp = std::string(mission.localSide) == "defend" && level.isResultDecided() && !level.isWon();
    EXPECT_TRUE(shots > 0 || lineGivenUp) << "the sides fought";
    for (const LogCapture::Entry& e : log.entries()) EXPECT_TRUE(e.level != "ERROR" || leveltest::headlessBattleReport(e.text)) << e.text;
}

TEST_P(CampaignMissions, TheBriefingIsSaidAndShownOverTheGoalAndTheResultHasTheLastWord)
{
    const CampaignMission& mission = GetParam();
    std::string prefix = mission.map;
    for (char& c : prefix) c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::string upper = [&] {
        std::string u = mission.map;
        for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
        return u;
    }();
    const std::string voices = "voices\\missions\\english\\" + prefix;
    LogCapture log;
    // The voices' language as the game's string table names it (the folder is fixed at its first use).
    globalStrings().setText("__PathToMissionVoiceOver", L"english", false);
    CampaignBattle b(mission.map);
    ScreenMessage messages;
    CIndicatorManager indicators;
    indicators.init(b.level->getSceneManager(), 32, 64);
    MediaCenter media(AttrHolder(), AttrHolder(), [] { return audio::openLoopbackDevice(22050, 2); });
    ASSERT_TRUE(media.mDSWrapper) << "no OpenAL loopback device";
    media.enableSound(true);
    ScriptTimerManager* timers = ScriptTimerManager::getInstance();
    ASSERT_TRUE(timers);
    lua_State* L = b.lua();

    // Before the battlefield has faded in nothing is said.
    b.play(20);
    EXPECT_FALSE(messages.findMessageArea("mission"));
    b.play(30);
    ScreenMessage::MessageArea* area = messages.findMessageArea("mission");
    ASSERT_TRUE(area);
    EXPECT_EQ(messages.getScriptDefaultArea(), area);
    ASSERT_EQ(area->lines.size(), 2u);
    EXPECT_EQ(area->lines[1]->text, GetString("IDS_" + upper + "_BRIEFING"));
    EXPECT_EQ(area->lines[0]->text, GetString("IDS_" + upper + "_GOAL"));
    // The briefing's voice at once, the goal's once it has been said.
    EXPECT_TRUE(media.findPlayingSound(voices + "_briefing"));
    const std::string goalVoice = "play_sound(\"" + prefix + "_goal.wav\")";
    EXPECT_GT(timers->getRemaining(goalVoice), 1.0f);
    EXPECT_TRUE(b.queues->getQueue("__TasksBlink")) << "the new tasks' button blinks";

    // The mark stands over the key area on the ground, a gold star on the mini-map.
    const Vector3 key = TLArrangeAreaManager::getInstance()->getContainer().findAreaByName(mission.keyArea, "key_point")->getWorldPosition();
    const std::string table = mission.map;
    const int markId = std::atoi(scripttest::eval(L, table + ".talk.mark").c_str());
    const CIndicatorManager::CIndicator* mark = indicators.getIndicator(markId);
    ASSERT_TRUE(mark) << markId;
    EXPECT_TRUE(mark->hasFlag(1) && mark->hasFlag(2));
    EXPECT_NEAR(mark->basePosition.x, key.x, 2.0f);
    EXPECT_NEAR(mark->basePosition.z, key.z, 2.0f);
    EXPECT_NEAR(mark->basePosition.y, b.level->getLandscape()->GetHeight(key), 4.0f)
        << "key " << key.x << " " << key.z << " ground " << b.level->getLandscape()->GetHeight(key);

    // A tank the player drives points its arrow at the mark, and loses it when he leaves it.
    TLUnitManager* units = TLUnitManager::getInstance();
    TLTankUnit* tank = nullptr;
    for (int i = 0; i < units->getUnitCount() && !tank; ++i)
        if (auto* t = dynamic_cast<TLTankUnit*>(units->getUnit(i)); t && t->getOwnPlayerId() == 0) tank = t;
    if (tank) {
        tank->setMissionGroupId(90);
        scripttest::eval(L, "set_direct_control(90)");
        ASSERT_EQ(b.level->getDirectControlUnit(), tank->getUnikalNumber());
        b.play(25);
        const GroundArrow* arrow = tank->getDirectControlRing()->findArrow("strelochka1");
        ASSERT_TRUE(arrow);
        EXPECT_NEAR(arrow->targetPoint.x, key.x, 2.0f);
        EXPECT_NEAR(arrow->targetPoint.z, key.z, 2.0f);
        scripttest::eval(L, "set_direct_control(999)");
        ASSERT_EQ(b.level->getDirectControlUnit(), 0u);
        b.play(25);
        EXPECT_EQ(scripttest::eval(L, table + ".talk.arrow"), "false");
    }

    // The result: the voices stop, the closing line and its voice, the mark and the blinking gone; only once.
    scripttest::eval(L, std::string(mission.map) + ".talk.finish(true)");
    scripttest::eval(L, std::string(mission.map) + ".talk.finish(false)");
    EXPECT_FALSE(media.findPlayingSound(voices + "_briefing"));
    EXPECT_TRUE(media.findPlayingSound(voices + "_victory"));
    EXPECT_FALSE(media.findPlayingSound(voices + "_defeat"));
    EXPECT_EQ(area->lines.front()->text, GetString("IDS_" + upper + "_VICTORY"));
    EXPECT_EQ(area->lines.size(), 3u);
    EXPECT_FALSE(b.queues->getQueue("__TasksBlink"));
    EXPECT_FALSE(indicators.getIndicator(markId));
    b.play(1);
    EXPECT_LT(timers->getRemaining(goalVoice), 0.001f) << "the goal's line is no longer due";
    // The key point by its whole name passes to the player named; a part of the name finds nothing.
    auto* keyPoint = dynamic_cast<TLKeyArea*>(TLArrangeAreaManager::getInstance()->getContainer().findAreaByName(mission.keyArea, "key_point"));
    ASSERT_TRUE(keyPoint);
    scripttest::eval(L, std::string("set_key_point_player('") + mission.keyArea + "', 1)");
    EXPECT_EQ(keyPoint->getOwnerId(), 1);
    scripttest::eval(L, std::string("set_key_point_player('") + std::string(mission.keyArea).substr(1) + "', 0)");
    EXPECT_EQ(keyPoint->getOwnerId(), 1);
    EXPECT_EQ(scripttest::eval(L, std::string("set_key_point_player('") + mission.keyArea + "')").substr(0, 25), "error: bad argument #2 to");
    media.stopAllSounds(true);
    timers->removeAll();
    for (const LogCapture::Entry& e : log.entries()) EXPECT_TRUE(e.level != "ERROR" || leveltest::headlessBattleReport(e.text)) << e.text;
}

// What ends a mission is what its briefing tells: the key point in the enemy's hands from the start starts no
// countdown that loses the battle, neither in the battle as it opened nor in the battle loaded from its save.
TEST_P(CampaignMissions, OnlyTheMissionsOwnRulesEndItAlsoAfterALoad)
{
    const CampaignMission& mission = GetParam();
    CampaignBattle b(mission.map);
    CTacticLevel& level = *b.level;
    TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
    ASSERT_TRUE(areas && areas->keyAreaCount() == 1);
    auto countdown = [] { return CommonCmdQueueManager::getInstance()->getQueue("FinishCurrentTacticGameQueue") != nullptr; };
    b.play(40);  // the battle set up, the script's first update done
    ASSERT_TRUE(level.isStartSetUp());
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "the battle loaded from its save" : "the battle as it opened");
        if (loaded) {
            const std::string save = (std::filesystem::current_path() / "mission.sav").string();
            ASSERT_TRUE(level.saveGame(save, nullptr));
            ASSERT_TRUE(level.loadGame(save, nullptr));
            b.play(30);
            ASSERT_TRUE(areas == TLArrangeAreaManager::getInstance() && areas->keyAreaCount() == 1);
        }
        areas->getKeyArea(0)->setOwner(1, false);
        ASSERT_EQ(level.getKeyPointOwner(), 1);
        level.checkForWin();
        b.play(20);
        EXPECT_FALSE(countdown()) << "the enemy's key point starts the countdown";
        EXPECT_FALSE(level.isFinished());
    }
}

// The key point is held when the battle opens by the side the briefing says holds it: a place the enemy holds and
// garrisons is his from the start, so his men standing in it take nothing and tell the player nothing. A key point
// nobody held was taken by the garrison half a minute in, "taken by the enemy", before the attack had begun.
TEST_P(CampaignMissions, TheKeyPointIsHeldFromTheStartByTheSideTheBriefingGivesIt)
{
    const CampaignMission& mission = GetParam();
    CampaignBattle b(mission.map);
    ScreenMessage messages;
    b.shell.gameScreenMessages = true;
    auto* keyPoint = dynamic_cast<TLKeyArea*>(TLArrangeAreaManager::getInstance()->getContainer().findAreaByName(mission.keyArea, "key_point"));
    ASSERT_TRUE(keyPoint);
    const std::wstring taken = GetString("IDS_CAPTURED_ENEMY");
    auto toldTaken = [&] {
        for (const auto& area : messages.getAreas())
            for (const auto& line : area->lines)
                if (line->text.find(taken) != std::wstring::npos) return true;
        return false;
    };
    b.play(10);  // the owners are set at the first command update after the load
    EXPECT_EQ(keyPoint->getOwnerId(), mission.keyHolder);
    // Ninety seconds of game time with no orders: the garrison stays where it stands, the attackers where they are.
    bool told = false;
    for (int second = 0; second < 90 && !told && !b.level->isResultDecided(); ++second) {
        b.play(10);
        told = toldTaken();
    }
    EXPECT_FALSE(told) << "the player was told the enemy took the key point he held from the start";
    if (mission.keyHolder != -1) {
        EXPECT_EQ(keyPoint->getOwnerId(), mission.keyHolder);
    }
}

// A battle loaded from its save keeps its mission's tasks and what became of them: its script's Init, which added
// them, does not run again, and a result after the load listed no task at all.
TEST_P(CampaignMissions, TheMissionsTasksAndTheirStatesComeBackWithALoad)
{
    const CampaignMission& mission = GetParam();
    CampaignBattle b(mission.map);
    b.play(40);  // the script's Init has added the tasks
    MissionTaskList* list = MissionTaskList::getInstance();
    ASSERT_TRUE(list);
    ASSERT_GE(list->getTasks().size(), 2u);
    const std::string first = list->getTasks()[0]->name, second = list->getTasks()[1]->name;
    list->setTaskCompleted(second, 100);
    struct Seen {
        std::string name;
        std::wstring title;
        int kind, state, value;
        bool operator==(const Seen& o) const
        {
            return name == o.name && title == o.title && kind == o.kind && state == o.state && value == o.value;
        }
    };
    auto seen = [] {
        std::vector<Seen> out;
        for (const auto& t : MissionTaskList::getInstance()->getTasks()) out.push_back({t->name, t->title, t->kind, t->state, t->value});
        return out;
    };
    const std::vector<Seen> before = seen();
    const std::string save = (std::filesystem::current_path() / "mission.sav").string();
    ASSERT_TRUE(b.level->saveGame(save, nullptr));
    ASSERT_TRUE(b.level->loadGame(save, nullptr));
    b.play(30);
    ASSERT_TRUE(MissionTaskList::getInstance());
    EXPECT_TRUE(seen() == before) << "tasks after the load: " << seen().size();
    // The script goes on setting them by name.
    MissionTaskList::getInstance()->setTaskFailed(first);
    EXPECT_EQ(MissionTaskList::getInstance()->findTask(first)->state, 2);
}

// A battle loaded from its save tells its lines where the mission told them before, not in the engine's own area.
TEST_P(CampaignMissions, TheMissionsLinesKeepTheirPlaceAfterALoad)
{
    const CampaignMission& mission = GetParam();
    CampaignBattle b(mission.map);
    ScreenMessage messages;
    b.shell.gameScreenMessages = true;
    b.play(50);  // the briefing told
    ScreenMessage::MessageArea* told = messages.findMessageArea("mission");
    ASSERT_TRUE(told);
    const float x = told->anchorX, y = told->anchorY;
    const std::string save = (std::filesystem::current_path() / "mission.sav").string();
    ASSERT_TRUE(b.level->saveGame(save, nullptr));
    ASSERT_TRUE(b.level->loadGame(save, nullptr));
    EXPECT_FALSE(messages.findMessageArea("mission")) << "the load empties the screen's message areas";
    b.play(30);  // the script's next updates
    ScreenMessage::MessageArea* area = messages.findMessageArea("mission");
    ASSERT_TRUE(area) << "the mission's area is gone after the load";
    EXPECT_EQ(messages.getScriptDefaultArea(), area);
    EXPECT_FLOAT_EQ(area->anchorX, x);
    EXPECT_FLOAT_EQ(area->anchorY, y);
    scripttest::eval(b.lua(), "add_msg('IDS_UNDER_FIRE')");
    ASSERT_FALSE(area->lines.empty());
    EXPECT_EQ(area->lines.front()->text, GetString("IDS_UNDER_FIRE"));
}

TEST(CampaignMissionRestart, AMissionRestartedFromItsScriptStartsAgainFromItsMapWithNothingOfTheOldRunLeft)
{
    LogCapture log;
    globalStrings().setText("__PathToMissionVoiceOver", L"english", false);
    CampaignBattle b("Ashford");
    ScreenMessage messages;
    CIndicatorManager indicators;
    indicators.init(b.level->getSceneManager(), 32, 64);
    ScriptTimerManager* timers = ScriptTimerManager::getInstance();
    ASSERT_TRUE(timers);
    lua_State* L = b.lua();
    // The game's restart: the levels end (their marks, queues, the level and its screen lines go), then the same
    // map starts again.
    bool reloaded = false;
    b.shell.onRestart = [&] {
        indicators.clear();
        b.queues->clear();
        b.level.reset();
        messages.clear(false);
        b.level = std::make_unique<CTacticLevel>("Ashford");
        reloaded = b.level->loadMap("Ashford.mpa");
        b.level->afterLoad();
        indicators.init(b.level->getSceneManager(), 32, 64);
    };
    const auto taskNames = [&] {
        std::vector<std::string> names;
        if (b.level->getTaskList())
            for (const auto& task : b.level->getTaskList()->getTasks()) names.push_back(task->name);
        return names;
    };
    const std::vector<std::string> tasks = {"ashford_hold", "ashford_guns"};
    const auto saysTheBriefingOnce = [&](const char* run) {
        ScreenMessage::MessageArea* area = messages.findMessageArea("mission");
        ASSERT_TRUE(area) << run;
        EXPECT_EQ(area->lines.size(), 2u) << run;
        EXPECT_TRUE(indicators.getIndicator(std::atoi(scripttest::eval(L, "Ashford.talk.mark").c_str()))) << run;
        EXPECT_TRUE(b.queues->getQueue("__TasksBlink")) << run;
        EXPECT_EQ(taskNames(), tasks) << run;
        EXPECT_EQ(scripttest::eval(L, "get_squads_count(0)"), "4") << run;
        EXPECT_EQ(scripttest::eval(L, "get_squads_count(1)"), "7") << run;
    };
    b.play(50);
    saysTheBriefingOnce("the first run");
    scripttest::eval(L, "add_timer('old_run = true', 30, 1)");

    // From a message box's button, outside the level's own step.
    scripttest::eval(L, "restart_mission()");
    ASSERT_EQ(b.shell.restarts, 1);
    ASSERT_TRUE(reloaded);
    EXPECT_FALSE(messages.findMessageArea("mission"));
    EXPECT_TRUE(b.queues->getQueues().empty());
    for (const auto& [code, timer] : timers->getTimers()) EXPECT_EQ(code.find("old_run"), std::string::npos) << code;
    b.play(50);
    saysTheBriefingOnce("the run after the restart");
    b.play(400);
    EXPECT_EQ(scripttest::eval(L, "old_run"), "nil") << "the old run's timer is gone";
    EXPECT_FALSE(b.level->isResultDecided());
    timers->removeAll();
    for (const LogCapture::Entry& e : log.entries()) EXPECT_TRUE(e.level != "ERROR" || leveltest::headlessBattleReport(e.text)) << e.text;
}

INSTANTIATE_TEST_SUITE_P(Campaigns, CampaignMissions, ::testing::ValuesIn(campaignMissions()),
                         [](const ::testing::TestParamInfo<CampaignMission>& info) { return std::string(info.param.map); });

namespace {

/// What a unit is at the end of a battle: its owner, squad row, position and health.
struct ReplayUnit {
    int player = 0;
    std::string squad;
    Vector3 at;
    float health = 0;
    bool dead = false;
    /// The same unit in the same state: owner, row and health exactly, the position within a twentieth of a unit
    /// (the guns' bodies settle on the ground by the physics, whose second run in a process drifts by a hair).
    bool sameAs(const ReplayUnit& o) const
    {
        return player == o.player && squad == o.squad && (at - o.at).length() < 0.05f && health == o.health && dead == o.dead;
    }
};

/// Every unit's state in the manager's order.
std::vector<ReplayUnit> battleState(TLUnitManager& units)
{
    std::vector<ReplayUnit> out;
    for (int i = 0; i < units.getUnitCount(); ++i) {
        TLBaseUnit* unit = units.getUnit(i);
        if (!unit) continue;
        out.push_back({unit->getOwnPlayerId(), unit->getSquad() ? unit->getSquad()->getTemplateName() : std::string(),
                       unit->getPosition(), unit->getHealth(), unit->isDead()});
    }
    return out;
}

/// Loads the map with the random table seeded, lets both sides' war AI fight for the given steps; the end state and the shots fired.
std::pair<std::vector<ReplayUnit>, int> foughtBattle(const std::string& map, uint32_t seed, int steps)
{
    RandomTable::init(seed);
    CampaignBattle b(map);
    TLUnitManager* units = TLUnitManager::getInstance();
    for (int player = 0; player < 2; ++player) b.level->getTLPlayer(player)->setWarAIActive(true);
    liftLocalHoldPosition(*units);
    int shots = 0;
    CShotManager::getInstance()->setFinishedObserver([&](const CShot&) { ++shots; });
    b.play(steps);
    CShotManager::getInstance()->setFinishedObserver(nullptr);
    return {battleState(*units), shots};
}

}  // namespace

// The same battle from the same start and seed reaches the same state, shot for shot: a game step depends only on
// what came before it, not on the machine, the clock or the order things happen to lie in memory.
TEST(CampaignBattleReplay, TheSameBattleFromTheSameStartAndSeedEndsTheSame)
{
    LogCapture log;
    // Three minutes of game time: the attackers march and the first shots fall.
    const auto first = foughtBattle("Tollbridge", 20261216, 1800);
    const auto second = foughtBattle("Tollbridge", 20261216, 1800);
    EXPECT_GT(first.second, 0) << "no shot fell: the replay compares nothing but a march";
    EXPECT_EQ(first.second, second.second) << "shots fired";
    ASSERT_EQ(first.first.size(), second.first.size()) << "units";
    int differing = 0;
    for (size_t i = 0; i < first.first.size(); ++i) {
        const ReplayUnit& a = first.first[i];
        const ReplayUnit& b = second.first[i];
        if (a.sameAs(b)) continue;
        if (++differing <= 3)
            ADD_FAILURE() << "unit " << i << " (player " << a.player << ", " << a.squad << "): at " << a.at.x << ", " << a.at.y << ", "
                          << a.at.z << " health " << a.health << " against at " << b.at.x << ", " << b.at.y << ", " << b.at.z
                          << " health " << b.health << " (player " << b.player << ", " << b.squad << ")";
    }
    EXPECT_EQ(differing, 0) << "units whose position or health differ in the replay";
}
