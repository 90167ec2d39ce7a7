/** @file BattleTestSupport.h A shell, parts and a fixture for the battle's players, script, end, pause and HUD set-up. */
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "app/shell/PauseAndSpeed.h"
#include "core/attr/AttrXml.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/command/GameTimer.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/script/MissionScript.h"

namespace battletest {

/** A shell with a profile, missions, message boxes and a pause of the test's choosing; it records what the battle shows. */
struct BattleShell : leveltest::TestShell {
    AttrHolder params;
    AttrHolder profile = AttrHolder::createObject("UserProfile");
    std::vector<MissionRecord> missions;
    int current = -1;
    int saves = 0, restarts = 0;
    struct Box {
        std::wstring text;
        int kind;
        std::string script;
    };
    std::vector<Box> boxes;
    std::vector<std::wstring> richBoxes;
    std::vector<std::string> finalScreens;
    std::vector<std::wstring> messages;
    bool boxOpen = false;
    PauseAndSpeed* pause = nullptr;  ///< when set, the game speed and the pause are its
    /// When set, the profile, the boxes and the final screen are the game's own: the front end's hooks.
    bool frontEnd = false;

    AttrHolder gameParams() const override { return params; }
    AttrHolder profileTree() const override { return frontEnd ? LevelShell::profileTree() : profile; }
    bool saveProfile() override { return frontEnd ? LevelShell::saveProfile() : ++saves > 0; }
    int missionCount() const override { return int(missions.size()); }
    bool mission(int index, MissionRecord& out) const override
    {
        if (index == -1) index = current;
        if (index < 0 || index >= int(missions.size())) return false;
        out = missions[size_t(index)];
        return true;
    }
    int currentMissionIndex() const override { return current; }
    int nextMissionInCampaign() const override
    {
        if (current < 0 || current >= int(missions.size())) return -1;
        for (size_t i = size_t(current) + 1; i < missions.size(); ++i)
            if (missions[i].campaign == missions[size_t(current)].campaign) return int(i);
        return -1;
    }
    int initialExperience() const override
    {
        MissionRecord m;
        if (!mission(-1, m)) return experience;
        const Attr::IntPtr xp = Attr::getIntByPath(profile, Attr::AttrPath("Missions." + m.id + ".XPInit"), false);
        return xp ? int(xp->getValue()) : 0;
    }
    int gameSpeed() const override { return pause ? pause->getGameSpeed() : speed; }
    void setGameSpeed(int s) override
    {
        if (pause) pause->setGameSpeed(s);
        else speed = s;
    }
    bool paused() const override { return pause ? pause->isPaused() : isPaused; }
    void stopAllSounds() override { sounds.push_back("(stop)"); }
    void enableMouse() override {}
    void showMessageBox(const std::wstring& text, int kind, const std::string& script) override
    {
        if (frontEnd) return LevelShell::showMessageBox(text, kind, script);
        boxes.push_back({text, kind, script});
        boxOpen = true;
    }
    gui_elements::HyperTextGuiElement* showRichMessageBox(const std::wstring& text, const std::wstring& caption, int templateKind,
                                                         int buttonKind, const std::string& script) override
    {
        if (frontEnd) return LevelShell::showRichMessageBox(text, caption, templateKind, buttonKind, script);
        richBoxes.push_back(text);
        boxOpen = true;
        return nullptr;
    }
    bool messageBoxOpen() const override { return frontEnd ? LevelShell::messageBoxOpen() : boxOpen; }
    void showFinalScreen(const std::string& campaign) override
    {
        if (frontEnd) return LevelShell::showFinalScreen(campaign);
        finalScreens.push_back(campaign);
    }
    /// What a restart does besides being counted (the game ends the levels and starts the map again).
    std::function<void()> onRestart;
    void restartMission() override
    {
        ++restarts;
        if (onRestart) onRestart();
    }
    void addScreenMessage(const std::wstring& text, const std::string& area) override
    {
        if (area.empty()) messages.push_back(text);
    }
    void playSoundAt(const std::string& file, const Vector3&) override { sounds.push_back("@" + file); }
};

/** Units whose count and fighting state per player the test sets; the players' orders are recorded. */
struct TestUnits : LevelUnitsPart {
    struct Side {
        int count = 0;
        bool fighting = false;
    };
    std::map<int, Side> sides;
    std::vector<std::pair<Order, std::vector<uint32_t>>> orders;
    std::map<uint32_t, bool> tanks;  ///< unit number → dead
    std::vector<std::pair<uint32_t, bool>> directBits;

    void fightingUnits(int playerId, int& count, bool& fighting) const override
    {
        const auto it = sides.find(playerId);
        count = it == sides.end() ? 0 : it->second.count;
        fighting = it != sides.end() && it->second.fighting;
    }
    void giveOrder(const Order& order, const std::vector<uint32_t>& squads) override { orders.emplace_back(order, squads); }
    bool isTank(uint32_t id) const override { return tanks.count(id) > 0; }
    bool isDead(uint32_t id) const override { return tanks.count(id) && tanks.at(id); }
    void setDirectControlBits(uint32_t id, bool on) override { directBits.emplace_back(id, on); }
};

/** A key area the test moves between owners. */
struct TestKeyArea : KeyAreaFace {
    int ownerId = -1, capturing = -1, tag = -1;
    Vector3 at{0, 0, 0};
    int owner() const override { return ownerId; }
    int capturingPlayer() const override { return capturing; }
    Vector3 position() const override { return at; }
    int randomTaskTag() const override { return tag; }
    void setRandomTaskTag(int t) override { tag = t; }
};

struct TestAreas : LevelAreasPart {
    std::vector<TestKeyArea> keys;
    bool arranging = false;
    int keyAreaCount() const override { return int(keys.size()); }
    KeyAreaFace* keyArea(int i) override { return i >= 0 && i < int(keys.size()) ? &keys[size_t(i)] : nullptr; }
    bool arrangeMode() const override { return arranging; }
    void setArrangeMode(bool on) override { arranging = on; }
};

/** A HUD with (or without) a top panel that records its buttons and its panels' showing. */
struct TestHud : LevelHudPart {
    bool top = true;
    std::vector<std::string> buttons;
    float balance = -1.0f;
    int shows = 0, hides = 0, built = 0;
    bool hasTopPanel() const override { return top; }
    void selectSpeedButton(const std::string& name) override { buttons.push_back(name); }
    void setBalance(float share) override { balance = share; }
    void showInterface() override { ++shows; }
    void hideInterface() override { ++hides; }
    void createHud(bool) override { ++built; }
};

/** The developer windows: counts the unit debugger made and dropped with the HUD. */
struct TestDebug : LevelDebugPart {
    int made = 0, dropped = 0;
    void hudCreated() override { ++made; }
    void hudDestroyed() override { ++dropped; }
};

/** A selection of fixed squads and control groups. */
struct TestSelection : PlayerSelectionPart {
    std::vector<uint32_t> squads;
    std::map<int, bool> groups;
    std::vector<std::string> calls;
    void selectedSquads(std::vector<uint32_t>& out) const override { out = squads; }
    void clear() override
    {
        squads.clear();
        calls.push_back("clear");
    }
    void assignGroup(int g, bool clearFirst) override
    {
        groups[g] = true;
        calls.push_back("assign " + std::to_string(g) + (clearFirst ? " clear" : ""));
    }
    bool isGroupSelected(int g) const override { return groups.count(g) && groups.at(g); }
    void selectGroup(int g, bool clearFirst) override
    {
        groups[g] = true;
        calls.push_back("select " + std::to_string(g) + (clearFirst ? " clear" : ""));
    }
    void deselectGroup(int g) override
    {
        groups[g] = false;
        calls.push_back("deselect " + std::to_string(g));
    }
    void focusGroup(int g) override { calls.push_back("focus " + std::to_string(g)); }
};

/** A fog that counts its rebuilds. */
struct CountingFog : PlayerFogPart {
    int rebuilds = 0;
    void rebuild() override { ++rebuilds; }
};

/** For the test's lifetime, the makers of the level's and the players' parts are the test's; the old ones come back after. */
struct MakersScope {
    LevelParts::Makers savedLevel = LevelParts::makers();
    TLPlayer::PartMakers savedPlayer = TLPlayer::partMakers();
    ~MakersScope()
    {
        LevelParts::makers() = savedLevel;
        TLPlayer::partMakers() = savedPlayer;
    }
};

/** The table "ParamLevelModificators" of five levels and the difficulty rows, with the random tasks. */
inline std::string levelRows()
{
    auto row = [](const std::string& name, double damage, double rof, int xp) {
        return "<object name=\"" + name + "\"><float name=\"DamageMod\" value=\"" + std::to_string(damage) +
               "\"/><float name=\"ROFMod\" value=\"" + std::to_string(rof) +
               "\"/><float name=\"ArmorMod\" value=\"1\"/><float name=\"MaxHealthMod\" value=\"1\"/>"
               "<float name=\"RotateTurretSpeedMod\" value=\"1\"/><integer name=\"XPPoints\" value=\"" +
               std::to_string(xp) + "\"/></object>";
    };
    return "<object name=\"ParamLevelModificators\">" + row("0", 1, 1, 0) + row("1", 1, 1, 0) + row("2", 1.5, 1, 100) +
           row("3", 2, 1, 300) + row("4", 2.5, 1, 600) + row("5", 3, 1, 1000) + row("1_our", 1, 1.25, 0) +
           row("1_enemy", 0.5, 1, 0) + row("2_our", 1, 1.5, 0) + row("2_enemy", 0.75, 1, 0) + "</object>";
}

inline AttrHolder paramsTree(const std::string& extra = "")
{
    const std::string text = "<root><object name=\"GameParams\">" + levelRows() + extra + "</object></root>";
    return Attr::parseXmlText(text.c_str());
}

/// A units file of two players, "USSR" (0, defending) and "Allies" (1, attacking), naming the local one.
inline std::string unitsFile(int myPlayerId)
{
    auto player = [](int id, const char* nation, const char* side) {
        return "<object name=\"Player" + std::to_string(id) + "\"><integer name=\"Saved\" value=\"-1\"/><integer name=\"Id\" value=\"" +
               std::to_string(id) + "\"/><string name=\"Nation\" value=\"" + nation + "\"/><string name=\"ArrangeType\" value=\"" +
               side + "\"/></object>";
    };
    return "<?xml version=\"1.0\"?><root><object name=\"Root\"><object name=\"Players\">" + player(0, "USSR", "defend") +
           player(1, "Allies", "attack") + "<integer name=\"MyPlayerId\" value=\"" + std::to_string(myPlayerId) +
           "\"/></object></object></root>";
}

/**
 * A battle on a small map of its own whose units file makes two players (0 "USSR", 1 "Allies";
 * the animals' player follows), with the test's parts and shell, the game's timer and queue
 * managers and a script manager whose level functions are bound. The test's scratch folder is the
 * working folder while it lives (the mission scripts' folder "Data/Missions" is in it); the map's
 * base name, which names its script and the script's table, is "m_" + the test's name.
 */
struct Battle {
    leveltest::Scratch dir;
    BattleShell shell;
    leveltest::PhysicsFilesScope physicsFiles;
    VFS::VFSManager vfs;
    leveltest::VariableScope maps{tlvars::g_pathToMaps, dir.path + "/"};
    leveltest::VariableScope crows{tlvars::tl_crowsCount, "0"};
    MakersScope makers;
    TestUnits* units = nullptr;
    TestAreas* areas = nullptr;
    TestHud* hud = nullptr;
    TestDebug* debug = nullptr;
    std::unique_ptr<GameTimerManager> timers = std::make_unique<GameTimerManager>();
    std::unique_ptr<CommonCmdQueueManager> queues = std::make_unique<CommonCmdQueueManager>();
    std::unique_ptr<ScriptMgr::ScriptManager> scripts = std::make_unique<ScriptMgr::ScriptManager>();
    std::vector<std::unique_ptr<ScriptFuncBase>> functions;
    std::filesystem::path previousFolder = std::filesystem::current_path();
    std::string base;
    std::unique_ptr<CTacticLevel> level;

    explicit Battle(int myPlayerId = 0, bool withScriptHost = true)
    {
        shell.params = paramsTree();
        std::filesystem::current_path(dir.path);
        std::filesystem::create_directories(std::filesystem::path(dir.path) / "Data" / "Missions");
        installTacticCamera();
        LevelParts::Makers& m = LevelParts::makers();
        m.units = [this] {
            auto part = std::make_unique<TestUnits>();
            units = part.get();
            return part;
        };
        m.areas = [this] {
            auto part = std::make_unique<TestAreas>();
            areas = part.get();
            return part;
        };
        m.hud = [this] {
            auto part = std::make_unique<TestHud>();
            hud = part.get();
            return part;
        };
        m.debug = [this] {
            auto part = std::make_unique<TestDebug>();
            debug = part.get();
            return part;
        };
        m.script = withScriptHost ? std::function<std::unique_ptr<LevelScriptPart>()>(MakeMissionScript) : nullptr;
        TLPlayer::partMakers().selection = [](TLPlayer&) { return std::make_unique<TestSelection>(); };
        TLPlayer::partMakers().fog = [](TLPlayer&) { return std::make_unique<CountingFog>(); };
        functions = ScriptMgr::createScriptFunctions();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base = "mission";
        vfs.mount("filesystem", dir.path);
        const std::string set = leveltest::writeTextureSet(dir.path, std::string("tlset_") + info->name());
        std::vector<uint8_t> packed;
        const std::vector<uint8_t> content = leveltest::mapContent(leveltest::landscapeBlock(set, 20), 0, 0);
        mapdata::pack(content.data(), content.size(), packed);
        leveltest::writeBytes(dir / (base + ".mpa"), packed);
        leveltest::writeText(dir / (base + ".xml"), "<?xml version=\"1.0\"?><All/>");
        leveltest::writeText(dir / (base + ".units"), unitsFile(myPlayerId));
        vfs.rescanArchive(dir.path);
        level = std::make_unique<CTacticLevel>(base);
        EXPECT_TRUE(level->load(base, nullptr));
        level->afterLoad();
    }
    ~Battle()
    {
        level.reset();
        functions.clear();
        std::filesystem::current_path(previousFolder);
    }
    TLPlayer& player(int id) { return *level->getTLPlayer(id); }
    /// The player's selection (made anew with its objects).
    TestSelection& selection(int id) { return *static_cast<TestSelection*>(player(id).getSelection()); }
    /// Every named queue runs `steps` times (the game's logic steps).
    void runQueues(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) queues->update();
    }
    /// The queues run until none is left (at most `limit` steps); the steps taken.
    int runQueuesOut(int limit = 1000)
    {
        int n = 0;
        while (!queues->getQueues().empty() && n < limit) {
            queues->update();
            ++n;
        }
        return n;
    }
    /// A number a Lua expression gives in the battle's script state.
    double luaNumber(const std::string& expression)
    {
        scripts->doString("probe_value = " + expression);
        return scripts->getGlobal("probe_value").getNumber();
    }
    /// Writes the battle's mission script.
    void script(const std::string& text) { leveltest::writeText(dir / ("Data/Missions/" + base + ".lua"), text); }
    /// The mission script's step (what the level's step runs in gameplay on a loaded map).
    void scriptStep(float dt) { level->getParts().script->update(dt); }
};

}  // namespace battletest
