/** @file ArtilleryTestSupport.h A battle of field guns for the tests: gun, crew and mount rows, tracks, a route host. */
#pragma once

#include "engine/command/CommandBlocks.h"
#include "physics/game/GamePhysicsFixture.h"
#include "render/model/Animation.h"
#include "render/device/MovableNode.h"
#include "render/model/AnimationFile.h"
#include "render/objects/MovableEncodedRO.h"
#include "units/UnitTestSupport.h"
#include "units/artillery/ArtilleryCommands.h"
#include "units/artillery/GunVariants.h"
#include "units/artillery/TLArtillerySquad.h"
#include "units/artillery/TLArtilleryUnit.h"
#include "units/commands/PlayAnimationKF.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/graphics/TLSkinnedUnit.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace arttest {

using namespace unittest;

/// A soldier of the tests: a skinned unit of kind soldier that remembers the stances it was given.
class Crewman : public TLSkinnedUnit {
public:
    Crewman() { setUnitType(UnitType::soldier); }
    void setUnitState(int state) override
    {
        TLSkinnedUnit::setUnitState(state);
        stances.push_back(state);
    }
    std::vector<int> stances;
};

/// A gun mount of the tests (kind Cannon): keeps the aim points ordered and counts the shoot animations.
class RecordingMount : public TLBaseUnit {
public:
    RecordingMount() { setUnitType(UnitType::Cannon); }
    bool executeOrder(TLTarget& target) override
    {
        aims.push_back(target.point);
        scattered.push_back(target.hasFlag(TGT_TYPE_FLAG_2000));
        return true;
    }
    bool addCommand(AbstractCommand* command) override
    {
        if (auto* animation = dynamic_cast<AICPlayAnimationKF*>(command)) played.push_back(animation->getAnimationType());
        return TLBaseUnit::addCommand(command);
    }
    std::vector<Vector3> aims;
    std::vector<bool> scattered;
    std::vector<int> played;
};

/// The path map of the tests: a fixed route (or none), and the gun marks it was given.
class RouteHost : public TestUnitHost {
public:
    bool findUnitRoute(TLBaseUnit&, const Vector3& goal, int, int, std::vector<Vector3>& route) override
    {
        ++searches;
        route = fixedRoute;
        if (appendGoal && !route.empty()) route.push_back(goal);
        return !route.empty();
    }
    void addGunFootprint(const Vector3& p) override { ++marks[key(p)]; }
    void removeGunFootprint(const Vector3& p) override { --marks[key(p)]; }
    static std::string key(const Vector3& p) { return std::to_string(p.x) + "," + std::to_string(p.z); }
    int liveMarks() const
    {
        int n = 0;
        for (const auto& m : marks) n += m.second;
        return n;
    }

    std::vector<Vector3> fixedRoute;
    bool appendGoal = false;
    int searches = 0;
    std::map<std::string, int> marks;
};

/**
 * A curve of keys turning about the vertical by `degreesPerKey` each key (0: a pose held), flagged
 * visible, written into the folder (mounted in the file system) and loaded from there by name.
 */
inline CurvePtr makeCurve(const std::string& folder, int keys, float degreesPerKey)
{
    // Written and loaded once per folder (a test's own): every model of the test shares them.
    static std::map<std::string, CurvePtr> made;
    const std::string id = folder + "|" + std::to_string(keys) + "|" + std::to_string(degreesPerKey);
    if (auto it = made.find(id); it != made.end()) return it->second;
    std::vector<CurveFile::Key> records;
    records.resize(size_t(keys));
    for (int i = 0; i < keys; ++i) {
        records[size_t(i)].angles = Vector3(0.0f, degreesPerKey * float(i), 0.0f);
        records[size_t(i)].flag = 1.0f;
    }
    const std::vector<uint8_t> bytes = CurveFile::write(records);
    const std::string name = "track_" + std::to_string(keys) + "_" + std::to_string(int(degreesPerKey * 10.0f)) + ".crv";
    plat::writeFile(folder + "/" + name, bytes.data(), bytes.size());
    if (VFS::VFSManager* files = VFS::VFSManager::getInstance()) files->rescanArchive(folder);
    CurvePtr curve(new CCurve(name, 1.0f));
    curve->load();
    made[id] = curve;
    return curve;
}

/// Every keyframe animation a gun plays, for standing and lying.
inline const std::vector<int>& gunAnimations()
{
    static const std::vector<int> kinds = {
        AnimationType::stay,         AnimationType::stay_start,   AnimationType::stay_end,     AnimationType::walk,
        AnimationType::stay_to_walk, AnimationType::walk_to_stay, AnimationType::lie_to_stand, AnimationType::stand_to_lie,
        AnimationType::shoot,        AnimationType::rotate_start, AnimationType::rotate_end,   AnimationType::rotate_plus,
        AnimationType::rotate_minus, AnimationType::put_up,       AnimationType::put_down,     AnimationType::transportation_in};
    return kinds;
}

/**
 * Gives a model every gun animation: three-key poses, and the turns (rotate_plus 15° to the right,
 * rotate_minus 15° to the left over four keys). Returns false for a unit without a keyframe model.
 */
inline bool giveTracks(const std::string& folder, TLBaseUnit& unit, bool withTurns = true)
{
    auto* model = dynamic_cast<Scene::MovableEncodedRO*>(unit.getRenderObject());
    if (!model) return false;
    for (int state : {UnitState::STAND, UnitState::LYING})
        for (int kind : gunAnimations()) {
            float turn = 0.0f;
            if (withTurns && kind == AnimationType::rotate_plus) turn = 5.0f;
            if (withTurns && kind == AnimationType::rotate_minus) turn = -5.0f;
            if (!withTurns && (kind == AnimationType::rotate_plus || kind == AnimationType::rotate_minus)) continue;
            model->setTrack(state, kind, makeCurve(folder, turn != 0.0f ? 4 : 3, turn));
        }
    return true;
}

/// The horizontal facing of a unit in degrees: 0 along −z, positive to the right (towards +x).
inline float headingDegrees(const TLBaseUnit& unit)
{
    const Vector3 f = unit.getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f));
    return std::atan2(f.x, -f.z) * 57.29578f;
}

/// The type names queued in a queue, front first.
inline std::vector<std::string> queued(const AbstractCmdQueue& queue)
{
    std::vector<std::string> out;
    for (const AbstractCommand* c : queue.commands) out.push_back(c->getType());
    return out;
}

/// The animation kinds of the keyframe animations queued in a queue, front first.
inline std::vector<int> queuedAnimations(const AbstractCmdQueue& queue)
{
    std::vector<int> out;
    for (const AbstractCommand* c : queue.commands)
        if (const auto* a = dynamic_cast<const AICPlayAnimationKF*>(c)) out.push_back(a->getAnimationType());
    return out;
}

/**
 * A battle of guns: rows "fieldgun" (artillery), "howitzer", "mortar", "hmg" (machine gun) with a
 * crew of three at places Place1..Place3 of the crew row "crewman", a recording mount, a shell port
 * and a loose ammunition port ("battery": four field guns); "rifle" soldiers (the test soldiers of "crewman"); the route host; soldier animations
 * counted through the units' hook.
 */
class GunBattle : public Battle {
protected:
    std::vector<Row> rows() const override
    {
        std::vector<Row> all;
        auto gunRow = [&](const char* name, const char* table) {
            Row r;
            r.name = name;
            r.tableType = table;
            r.type = "artillery";
            r.squadSize = 1;
            r.smu = std::string("Units\\") + name + ".xml";
            r.visible = 200.0f;  // view radius 2500
            r.fireRange = 2000.0f;
            r.fireRangeMin = 100.0f;
            r.speed = 20.0f;
            r.rotateSpeed = 90.0f;
            r.shells = 20;
            r.rounds = 200;
            r.health = 50.0f;
            all.push_back(r);
        };
        gunRow("fieldgun", "artillery");
        gunRow("howitzer", "howitzer");
        gunRow("mortar", "mortar");
        gunRow("hmg", "machinegun");
        gunRow("battery", "artillery");
        all.back().squadSize = 4;
        Row crew;
        crew.name = "crewman";
        crew.tableType = "test_crew";
        crew.squadSize = 6;
        crew.smu = "Units\\crewman.xml";
        all.push_back(crew);
        Row rifle = crew;
        rifle.name = "rifle";
        rifle.squadSize = 4;
        rifle.smu = "Units\\rifle.xml";
        all.push_back(rifle);
        Row mountRow;
        mountRow.name = "mountrow";
        mountRow.tableType = "test_mount";
        mountRow.smu.clear();
        all.push_back(mountRow);
        return all;
    }

    /// The gun's description: three crew places (the last one left empty when `crewOfTwo`).
    virtual std::string gunXml(const std::string& name) const
    {
        auto member = [](const std::string& n, const char* at) {
            return "<object name=\"" + n + "\"><string name=\"UnitType\" value=\"test_crew\" />"
                   "<string name=\"NameID\" value=\"crewman\" /><fvector name=\"Translate\" value=\"" +
                   std::string(at) + "\" /></object>";
        };
        auto place = [](int i, const std::string& member) {
            return "<object name=\"Place" + std::to_string(i) + "\"><string name=\"UnitName\" value=\"SubUnits." + member +
                   "\" /><string name=\"HidedUnits\" value=\"Box1,Box2\" /></object>";
        };
        std::string members = member("Gunner1", "-1, 0, 1") + member("Gunner2", "1, 0, 1");
        if (!crewOfTwo) members += member("Gunner3", "0, 0, 2");
        const std::string places =
            withCrewNode ? "<object name=\"Crew\">" + place(1, "Gunner1") + place(2, "Gunner2") + place(3, "Gunner3") + "</object>"
                         : std::string();
        return "<root><object name=\"" + name + "\"><string name=\"Mesh\" value=\"box.bin\" />" + extraGunXml + places +
               "<object name=\"SubUnits\">" + members +
               "<object name=\"Mount\"><string name=\"UnitType\" value=\"test_mount\" /><string name=\"NameID\" "
               "value=\"mountrow\" /><string name=\"Mesh\" value=\"box.bin\" /></object>"
               "<object name=\"ZPort_DPort_Ammo1\"><string name=\"UnitType\" value=\"Dummy\" /><string name=\"Mesh\" "
               "value=\"box.bin\" /></object>"
               "<object name=\"ZPort_DPort_Shell\"><string name=\"UnitType\" value=\"Dummy\" /><string name=\"Mesh\" "
               "value=\"box.bin\" /></object>"
               "</object></object></root>";
    }

    std::string description(const Row& row) const override
    {
        if (row.tableType == "test_crew") return "<root><object name=\"" + row.name + "\" /></root>";
        if (row.type == "artillery") return gunXml(name(row));
        return Battle::description(row);
    }
    static std::string name(const Row& row) { return row.name; }

    void SetUp() override
    {
        static bool registered = false;
        if (!registered) {
            ObjectFactory<TLBaseUnit>::registerClass(&ObjectFactory<TLBaseUnit>::createInstance<Crewman>, "test_crew");
            ObjectFactory<TLBaseUnit>::registerClass(&ObjectFactory<TLBaseUnit>::createInstance<RecordingMount>, "test_mount");
            registered = true;
        }
        RegisterTacticalObjects();
        Battle::SetUp();
        // Keyframe tracks advance by the game step the application hands them.
        m_trackStep = Scene::MovableEncodedRO::stepTime();
        Scene::MovableEncodedRO::stepTime() = 1.0f / 30.0f;
        TacticUnitHost::install(&routes);
        UnitTypeHooks::instance().makeSoldierAnimation = [this](int type, bool, bool) -> AbstractCommand* {
            soldierAnimations.push_back(type);
            return new AICFrameDelay(1);
        };
    }
    void TearDown() override
    {
        UnitTypeHooks::instance().makeSoldierAnimation = nullptr;
        Scene::MovableEncodedRO::stepTime() = m_trackStep;
        manager.reset();
        physics.reset();
        Battle::TearDown();
    }

    /// A squad of one gun of the row for the player, standing at the point facing −z; its parts given tracks.
    TLArtilleryUnit* gun(const std::string& row, int player, const Vector3& at, bool tracks = true)
    {
        TLBaseSquad* s = manager->createSquad(row, player, false);
        if (!s || s->getUnitCount() == 0) return nullptr;
        auto* g = dynamic_cast<TLArtilleryUnit*>(s->getUnit(0));
        if (!g) return nullptr;
        g->setPosition(at);
        if (tracks) {
            giveTracks(folder, *g);
            for (TLBaseUnit* part : g->getSubUnits()) giveTracks(folder, *part);
        }
        return g;
    }
    /// Writes the row's gun description again (after a change of the description switches) and forgets the old one.
    void rewriteGun(const std::string& row)
    {
        const std::string text = gunXml(row);
        plat::writeFile(folder + "/" + row + ".xml", text.data(), text.size());
        if (VFS::VFSManager* files = VFS::VFSManager::getInstance()) files->rescanArchive(folder);
        manager->clearUnitTemplates();
    }
    /// The gun's recording mount.
    static RecordingMount* mountOf(const TLBaseUnit& g)
    {
        for (TLBaseUnit* part : g.getSubUnits())
            if (auto* m = dynamic_cast<RecordingMount*>(part)) return m;
        return nullptr;
    }
    /// A squad of `count` listed test soldiers of "rifle" for the player along x from the point.
    TLBaseSquad* soldiers(int player, const Vector3& from, int count)
    {
        TLBaseSquad* s = manager->createSquad("rifle", player, true);
        for (int i = 0; i < count; ++i) {
            TLBaseUnit* man = manager->createUnit("rifle", player);
            man->setPosition(from + Vector3(20.0f * float(i), 0.0f, 0.0f));
            s->addUnit(man);
        }
        return s;
    }
    /// A physics world over flat ground (heights from the provider), with the terrain built.
    void addPhysics(Physics::HeightsProvider* ground)
    {
        physics = std::make_unique<Physics::PhysicManager>(&physicsScene, ground);
        physics->rebuildTerrain();
        settle();
    }
    /// One physics step: what was built shows to the queries afterwards.
    void settle()
    {
        physics->getWorld()->update(1.0f / 30.0f);
        physics->getWorld()->sync();
    }

    RouteHost routes;
    bool crewOfTwo = false;
    bool withCrewNode = true;
    std::string extraGunXml;
    std::vector<int> soldierAnimations;
    GamePhysicsTest::FakeScene physicsScene;
    std::unique_ptr<Physics::PhysicManager> physics;
    float m_trackStep = 0.0f;
};

}  // namespace arttest
