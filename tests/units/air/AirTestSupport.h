/** @file AirTestSupport.h A battle with aircraft and balloons: plane rows, a weapons face that records shots, a level that records scouting. */
#pragma once

#include "units/UnitTestSupport.h"

#include "core/maths/Quaternion.h"
#include "units/air/AirHooks.h"
#include "units/air/AirSupport.h"
#include "units/air/PlaneCommands.h"
#include "units/air/TLBalloneUnit.h"
#include "units/air/TLPlaneUnitEx.h"

#include <cmath>

namespace airtest {

using namespace unittest;

/// Records every shot and explosion the aircraft hand over; "test_bomb" and "DefAirBomb" are bombs.
class RecordingWeapons : public AirWeaponFace {
public:
    bool isBomb(const std::string& weapon) const override { return weapon == "test_bomb" || weapon == "DefAirBomb"; }
    bool fireShot(const AirShot& shot) override
    {
        shots.push_back(shot);
        return true;
    }
    void requestExplosion(const std::string& name, const Vector3& at) override { explosions.emplace_back(name, at); }
    /// The shots but the crash explosions of falling planes.
    std::vector<AirShot> bombs() const
    {
        std::vector<AirShot> out;
        for (const AirShot& s : shots)
            if (s.weapon != "TestExplosion") out.push_back(s);
        return out;
    }
    std::vector<AirShot> shots;
    std::vector<std::pair<std::string, Vector3>> explosions;
};

/// Where a bomb of the shot lands on the height y0, falling under the gravity the aircraft aim for.
inline Vector3 landing(const AirShot& shot, float y0)
{
    const float g = planeflight::kGravity;
    const float h = shot.start.y - y0;
    const float vy = shot.velocity.y;
    const float t = (vy + std::sqrt(vy * vy + 2.0f * g * h)) / g;
    return Vector3(shot.start.x + shot.velocity.x * t, y0, shot.start.z + shot.velocity.z * t);
}

class AirPlayer : public TestPlayer {
public:
    using TestPlayer::TestPlayer;
    int getSupportReserve(int kind) const override { return reserve[kind & 1]; }
    void setSupportReserve(int kind, int count) override { reserve[kind & 1] = count; }
    void removeSupportArea(const Vector3& point) override { removedAreas.push_back(point); }
    int reserve[2] = {0, 0};
    std::vector<Vector3> removedAreas;
};

class AirHost : public TestHost {
public:
    void revealFog(int playerId, const Vector3& point, float radius) override { reveals.push_back({playerId, point, radius}); }
    struct Reveal {
        int player;
        Vector3 point;
        float radius;
    };
    std::vector<Reveal> reveals;
};

/** A battle of planes and balloons: rows "fighter", "bomber" (two planes), "scout", "rough" (a bomber of precision 0), "gunner" (a machine gun for bombs), "balloon", "gun" and "rifle". */
class AirBattle : public Battle {
protected:
    std::vector<Row> rows() const override
    {
        auto plane = [](const char* name, const char* type, int size) {
            Row r;
            r.name = name;
            r.tableType = "plane";
            r.type = type;
            r.squadSize = size;
            r.speed = 300.0f;
            r.visible = 50.0f;
            r.precision = 100.0f;
            r.lifeTime = 5.0f;
            r.weapon = "test_bomb";
            r.smu = std::string("Units\\") + name + ".xml";
            return r;
        };
        Row balloon;
        balloon.name = "balloon";
        balloon.tableType = "ballone";
        balloon.type = "balloon";
        balloon.squadSize = 1;
        balloon.smu = "Units\\balloon.xml";
        std::vector<Row> all = Battle::rows();
        all.push_back(plane("fighter", "air_fighter", 1));
        all.push_back(plane("bomber", "air_bomber", 2));
        all.push_back(plane("scout", "air_scout", 1));
        Row rough = plane("rough", "air_bomber", 1);
        rough.precision = 0.0f;
        all.push_back(rough);
        Row gunner = plane("gunner", "air_fighter", 1);
        gunner.weapon = "rifle";
        all.push_back(gunner);
        all.push_back(balloon);
        return all;
    }

    void SetUp() override
    {
        Battle::SetUp();
        RegisterAirObjects();
        air.scene = host.scene;
        air.players.push_back(std::make_unique<AirPlayer>(0, true));
        air.players.push_back(std::make_unique<AirPlayer>(1, false));
        TacticHost::install(&air);
        AirWeaponFace::install(&weapons);
    }
    void TearDown() override
    {
        AirWeaponFace::install(nullptr);
        Battle::TearDown();
    }

    AirPlayer* player(int id) { return static_cast<AirPlayer*>(air.players[size_t(id)].get()); }

    /// A squad of the row for the player; its planes placed at the point, flying along −z.
    TLBaseSquad* planes(const std::string& row, int player, const Vector3& at)
    {
        TLBaseSquad* squad = manager->createSquad(row, player, false);
        for (int i = 0; i < squad->getUnitCount(); ++i) {
            squad->getUnit(i)->setPosition(at + Vector3(100.0f * float(i), 0.0f, 0.0f));
            squad->getUnit(i)->setRotation(Quaternion::IDENTITY);
            squad->getUnit(i)->setFlag(UF_VISIBLE, true);
        }
        return squad;
    }
    TLPlaneUnitEx* plane(const std::string& row, int player, const Vector3& at)
    {
        return static_cast<TLPlaneUnitEx*>(planes(row, player, at)->getUnit(0));
    }
    TLBalloneUnit* balloonAt(int player, const Vector3& at)
    {
        TLBaseSquad* squad = manager->createSquad("balloon", player, false);
        auto* b = static_cast<TLBalloneUnit*>(squad->getUnit(0));
        b->setPosition(at);
        b->setFlag(UF_VISIBLE, true);
        return b;
    }
    /// Runs the command in the plane's main queue for at most `limit` steps; the steps it took (−1: not done).
    int runUntilDone(TLBaseUnit* unit, int limit)
    {
        for (int i = 1; i <= limit; ++i) {
            steps(1, true);
            if (unit->getMainQueue()->isEmpty()) return i;
        }
        return -1;
    }

    AirHost air;
    RecordingWeapons weapons;
};

/// A rotation that turns the nose (0, 0, −1) by the angle about the axis.
inline Quaternion turned(float angle, const Vector3& axis)
{
    Quaternion q;
    q.fromAngleAxis(angle, axis);
    return q;
}

}  // namespace airtest
