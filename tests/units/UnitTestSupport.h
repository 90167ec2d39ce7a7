/** @file UnitTestSupport.h A small battle for the unit tests: parameters, a scene, a level host, the unit manager and test units. */
#pragma once

#include "units/core/UnitEnv.h"
#include <gtest/gtest.h>

#include "app/GameParams.h"
#include "core/config/CVar.h"
#include "core/maths/RandomTable.h"
#include "engine/command/EngineLogicStep.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "engine/vfs/VFSManager.h"
#include "map/TacticHost.h"
#include "platform/Files.h"
#include "render/objects/RenderObject.h"
#include "render/SceneTestSupport.h"
#include "units/commands/AICommand.h"
#include "units/commands/UnitCommands.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitHooks.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace unittest {

/// Sets a configuration variable for one test and puts the old text back.
class CVarSet {
public:
    CVarSet(CVar* variable, const char* text) : m_var(variable), m_old(variable->getValueText()) { m_var->setFromText(text); }
    ~CVarSet() { m_var->setFromText(m_old); }
    CVarSet(const CVarSet&) = delete;
    CVarSet& operator=(const CVarSet&) = delete;

private:
    CVar* m_var;
    std::string m_old;
};

/// A folder of the running test's own under the shared working folder; `fresh` empties it first.
inline std::string scratchDir(bool fresh = false)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : leaf)
        if (c == '/') c = '_';
    const std::string name = "scratch/" + leaf;
    std::error_code ec;
    if (fresh) std::filesystem::remove_all(name, ec);
    std::filesystem::create_directories(name);
    return name;
}

/// One row of "Units": the shared columns (every row carries all of them) with a few values set.
struct Row {
    std::string name;
    std::string tableType = "test_unit";
    std::string type = "infantry";
    int squadSize = 4;
    float visible = 40.0f;  ///< view radius 500
    float health = 100.0f;
    float armor = 0.0f;
    float speed = 5.0f;
    float fireRange = 300.0f;
    float fireRangeMin = 20.0f;
    float rotateSpeed = 90.0f;
    float visibleRange = 400.0f;
    int rounds = 0;
    int shells = 0;
    float walkSpeed = 2.0f;
    float runSpeed = 6.0f;
    float crawlSpeed = 1.0f;
    float closeCombatRange = 3.0f;
    float grenadeRange = 30.0f;
    float precision = 0.5f;
    float lifeTime = 0.0f;
    std::string smu;
    std::string weapon;
    std::string nation = "north";
};

inline std::string rowXml(const Row& r)
{
    auto f = [](const char* n, float v) { return "<float name=\"" + std::string(n) + "\" value=\"" + std::to_string(v) + "\" />"; };
    auto i = [](const char* n, int v) { return "<integer name=\"" + std::string(n) + "\" value=\"" + std::to_string(v) + "\" />"; };
    auto s = [](const char* n, const std::string& v) { return "<string name=\"" + std::string(n) + "\" value=\"" + v + "\" />"; };
    return "<object name=\"" + r.name + "\">" + s("TableType", r.tableType) + s("SMU", r.smu) + s("Nation", r.nation) +
           s("Type", r.type) + s("WeaponParams", r.weapon) + f("Visible", r.visible) + s("SelectSndFx", "") +
           s("ShotSoundFx", "") + f("Speed", r.speed) + f("WalkSpeed", r.walkSpeed) + f("CrawlSpeed", r.crawlSpeed) + f("RunSpeed", r.runSpeed) +
           i("SquadSize", r.squadSize) + f("GrenadeCombatRange", r.grenadeRange) + f("FireRange", r.fireRange) +
           f("FireRangeMid", 150) + f("FireRangeMin", r.fireRangeMin) + f("CloseCombatRange", r.closeCombatRange) + f("RotateRadius", 0) + f("RotateSpeed", r.rotateSpeed) +
           f("Precision", r.precision) + f("VisibleRange", r.visibleRange) + f("Health", r.health) + f("LifeTime", r.lifeTime) + f("Width", 1) +
           f("Length", 1) + f("Armor", r.armor) + i("RoundsCount", r.rounds) + i("ShellsCount", r.shells) + i("Experience", 0) +
           "</object>";
}

/// Writes a parameter file of these rows into the test's folder and loads it as the game parameters.
inline void loadParams(const std::vector<Row>& rows, const std::string& extraTables = "")
{
    std::string xml = "<root><object name=\"GameParams\"><object name=\"Units\">";
    for (const Row& r : rows) xml += rowXml(r);
    xml += "</object>" + extraTables + "</object></root>";
    const std::string path = scratchDir() + "/GameParams.xml";
    plat::writeFile(path, xml.data(), xml.size());
    LoadGameParams(path);
    RebindGameParamEnums(GetGameParams());
}

class TestPlayer : public TacticPlayerFace {
public:
    TestPlayer(int id, bool mine) : m_id(id), m_mine(mine) {}
    int getId() const override { return m_id; }
    bool isMyPlayer() const override { return m_mine; }
    float getModifier(int index) const override
    {
        auto it = modifiers.find(index);
        return it == modifiers.end() ? 1.0f : it->second;
    }
    bool hasWarAI() const override { return warAI; }
    int getExperienceLevel() const override { return experience; }

    std::map<int, float> modifiers;
    bool warAI = true;
    int experience = 0;

private:
    int m_id;
    bool m_mine;
};

/// A level with players 0 (local) and 1, and an animals player 9.
class TestHost : public TacticHost {
public:
    TestPlayer* getPlayer(int i) const override
    {
        return i >= 0 && i < int(players.size()) ? players[size_t(i)].get() : nullptr;
    }
    int getPlayerCount() const override { return int(players.size()); }
    int getMyPlayerId() const override { return 0; }
    int getAnimalsPlayerId() const override { return 9; }
    bool isAIStopped() const override { return aiStopped; }
    bool isRevealAll() const override { return revealAll; }
    CSceneManager* getSceneManager() const override { return scene; }

    std::vector<std::unique_ptr<TestPlayer>> players;
    CSceneManager* scene = nullptr;
    bool aiStopped = false;
    bool revealAll = false;
};

/// The path map, mission entities and selections of a level, as far as tests need them.
class TestUnitHost : public TacticUnitHost {
public:
    unsigned getPathCellBits(const Vector3& p) const override { return p.x > bridgeFromX ? 0x01000000u : 0u; }
    bool findMissionZone(const std::string& name, Vector3& centre) const override
    {
        auto it = zones.find(name);
        if (it == zones.end()) return false;
        centre = it->second;
        return true;
    }
    bool findMissionPath(const std::string& name, std::vector<Vector3>& points) const override
    {
        auto it = paths.find(name);
        if (it == paths.end()) return false;
        points = it->second;
        return true;
    }
    void removeSquadFromSelection(int, TLBaseSquad* squad) override { deselected.push_back(squad); }

    float bridgeFromX = 1.0e9f;  ///< cells beyond this x are bridge cells
    std::map<std::string, Vector3> zones;
    std::map<std::string, std::vector<Vector3>> paths;
    std::vector<TLBaseSquad*> deselected;
};

/**
 * A unit with a chosen type and posture whose orders become a time delay (so an order shows
 * in the main queue); pushed commands go in front, as soldiers and tanks do.
 */
class TestUnit : public TLBaseUnit {
public:
    explicit TestUnit(int type = UnitType::soldier) { setUnitType(type); }
    bool executeOrder(TLTarget& target) override
    {
        orders.push_back(target);
        if (!takeOrders) return false;
        addCommand(new AICFrameDelay(orderFrames));
        return true;
    }
    bool pushCommand(AbstractCommand* command) override
    {
        getMainQueue()->pushFront(command);
        return true;
    }
    int getUnitState() const override { return state; }
    bool hasCrew() const override { return crewed; }
    bool isNearGoal(const Vector3&) const override { return nearGoal; }

    std::vector<TLTarget> orders;
    bool takeOrders = true;
    int orderFrames = 5;  ///< how long an order keeps the main queue busy
    int state = UnitState::STAND;
    bool crewed = true;
    bool nearGoal = false;
};

/**
 * A battle without a tactical level: a scene on the recording device, players 0 and 1 with
 * the test host, game timers, and the unit manager. Units and squads come from the rows of
 * `rows()` ("rifle": 4 infantry of test units; "gun": 1 artillery).
 */
class Battle : public ::testing::Test {
protected:
    virtual std::vector<Row> rows() const
    {
        Row rifle;
        rifle.name = "rifle";
        rifle.smu = "Units\\rifle.xml";
        Row gun;
        gun.name = "gun";
        gun.squadSize = 1;
        gun.smu = "Units\\gun.xml";
        return {rifle, gun};
    }

    /// The description file of a row: a mesh only (the recording device draws nothing); empty: no file.
    virtual std::string description(const Row& row) const
    {
        return "<root><object name=\"" + row.name + "\"><string name=\"Mesh\" value=\"box.bin\" /></object></root>";
    }

    /// More tables of the parameter file beside "Units" (XML objects); none by default.
    virtual std::string extraTables() const { return std::string(); }

    void SetUp() override
    {
        RandomTable::init(1);
        folder = scratchDir(true);
        // Units and squads act on steps picked by the global step counter: every test starts at the
        // phase a fresh process gives, whatever tests ran before it in the same process.
        while (unitenv::stepCounter() % 3600u != 0u) unitenv::advanceStepCounter();
        // Squads search for enemies (balloons and following soldiers look around, guns skip their
        // ground alignment) on steps picked by the step counter plus the object's number, and the
        // numbers come from one counter for the whole process: the objects of this test get numbers
        // of the same phase as in a fresh process, so what they do on which step does not depend
        // on how many objects the tests before it made. Numbers stay unique.
        while (CObjectWithUnikalNumber::currentUnikalCounter() % 3600u != 0u) CObjectWithUnikalNumber::nextUnikalNumber();
        static bool registered = false;
        if (!registered) {
            ObjectFactory<TLBaseUnit>::registerClass(&ObjectFactory<TLBaseUnit>::createInstance<TestUnit>, "test_unit");
            registered = true;
        }
        const std::vector<Row> all = rows();
        loadParams(all, extraTables());
        for (const Row& row : all) {
            if (row.smu.empty()) continue;
            const std::string text = description(row);
            if (text.empty()) continue;  // a row whose file is missing
            const size_t cut = row.smu.find_last_of('\\');
            plat::writeFile(folder + "/" + (cut == std::string::npos ? row.smu : row.smu.substr(cut + 1)), text.data(), text.size());
        }
        vfs.mount("filesystem", folder);
        host.players.push_back(std::make_unique<TestPlayer>(0, true));
        host.players.push_back(std::make_unique<TestPlayer>(1, false));
        host.scene = &scene;
        TacticHost::install(&host);
        TacticUnitHost::install(&unitHost);
        timers = std::make_unique<GameTimerManager>();
        manager = std::make_unique<TLUnitManager>();
    }
    void TearDown() override
    {
        manager.reset();
        timers.reset();
        TacticUnitHost::install(nullptr);
        TacticHost::install(nullptr);
        UnloadGameParams();
    }

    /// A listed test unit of the type at the point, owned by the player (no squad).
    TestUnit* unit(int type, const Vector3& at, int player)
    {
        auto* u = new TestUnit(type);
        u->setOwnPlayerId(player);
        u->setPosition(at);
        u->setFlag(UF_VISIBLE, true);
        manager->addUnit(u);
        return u;
    }
    /// A listed squad of the row for the player holding the given units.
    TLBaseSquad* squad(const std::string& row, int player, const std::vector<TLBaseUnit*>& units)
    {
        auto* s = new TLBaseSquad();
        s->setInitialPlayerId(player);
        s->initFromTemplate(GetGameParam("Units", row));
        for (TLBaseUnit* u : units) s->addUnit(u);
        manager->addSquad(s);
        return s;
    }
    /// A squad of `count` soldiers of the row in a line along x from the point.
    TLBaseSquad* line(const std::string& row, int player, const Vector3& from, int count, float gap = 30.0f)
    {
        std::vector<TLBaseUnit*> units;
        for (int i = 0; i < count; ++i) units.push_back(unit(UnitType::soldier, from + Vector3(gap * float(i), 0, 0), player));
        return squad(row, player, units);
    }
    /// Game steps through the engine's logic step (timers) with the unit manager after each.
    void steps(int n, bool skipOverlaps = false)
    {
        RunEngineLogicSubSteps(n, false, [this, skipOverlaps] { manager->update(skipOverlaps); });
    }

    std::string folder;
    VFS::VFSManager vfs;
    scenetest::SceneFixture sceneFixture;
    scenetest::TestScene scene;
    TestHost host;
    TestUnitHost unitHost;
    std::unique_ptr<GameTimerManager> timers;
    std::unique_ptr<TLUnitManager> manager;
};

}  // namespace unittest
