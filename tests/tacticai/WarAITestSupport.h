/** @file WarAITestSupport.h A player, key areas and a battle for the war AI's tests. */
#pragma once

#include "tacticai/ai/TLWarAI.h"
#include "tacticai/ai/WarAIFaces.h"

#include "core/config/CVar.h"

#include <cmath>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace waraitest {

/// A player that records its support calls and attack points.
class TestWarPlayer : public WarAIPlayer {
public:
    explicit TestWarPlayer(int id) : id(id) {}
    int getId() const override { return id; }
    bool isLocalPlayer() const override { return local; }
    bool isAISuspended() const override { return suspended; }
    std::string getArrangeType() const override { return arrangeType; }
    // The arrays hold two entries, so a kind below 0 or above 1 reads as zero instead of indexing
    // past them.
    int getSupportCount(int kind) const override { return kind >= 0 && kind < 2 ? count[kind] : 0; }
    int getSupportReserve(int kind) const override { return kind >= 0 && kind < 2 ? reserve[kind] : 0; }
    void setSupportTarget(const Vector3& point) override { supportTarget = point; }
    // Pairs the kind with whatever point setSupportTarget stored last, so a caller must set the
    // target first. It reports success each time and leaves count and reserve as they were.
    bool callSupportAI(int kind, bool, bool) override
    {
        calls.push_back({kind, supportTarget});
        return true;
    }
    void addAttackPoint(const Vector3& point) override { attackPoints.push_back(point); }

    struct Call {
        int kind;
        Vector3 at;
    };
    int id;
    bool local = false;
    bool suspended = false;
    std::string arrangeType;
    int count[2] = {0, 0};
    int reserve[2] = {0, 0};
    Vector3 supportTarget{0, 0, 0};
    std::vector<Call> calls;
    std::vector<Vector3> attackPoints;
};

// A key area whose state is plain public fields: the getters read them at each call, so a test
// changes owner or capturing in place and the next query sees it.
class TestKeyArea : public WarAIKeyArea {
public:
    TestKeyArea(std::string name, const Vector3& centre, float radius) : name(std::move(name)), centre(centre), radius(radius) {}
    const std::string& getName() const override { return name; }
    Vector3 getCentre() const override { return centre; }
    float getRadius() const override { return radius; }
    int getOwner() const override { return owner; }
    int getCapturingPlayer() const override { return capturing; }
    int getAttribute() const override { return attribute; }

    std::string name;
    Vector3 centre;
    float radius;
    int owner = -1;
    int capturing = -1;
    int attribute = 0;
};

/// Key areas, rectangular deployment areas and house points; installs itself while it lives.
class TestWarBattle : public WarAIBattle {
public:
    // The constructor installs the battle, so create it before any object that asks the battle
    // something while being built. Destruction installs null, not a previous battle, so two of
    // these should not overlap in lifetime.
    TestWarBattle() { WarAIBattle::install(this); }
    ~TestWarBattle() override { WarAIBattle::install(nullptr); }

    void getKeyPoints(std::vector<WarAIKeyArea*>& out) const override
    {
        // Hands out borrowed pointers, appended to the list; they die when keys is cleared.
        for (const auto& k : keys) out.push_back(k.get());
    }
    WarAIKeyArea* findKeyPointAt(const Vector3& p) const override
    {
        for (const auto& k : keys) {
            // The area is tested as a square on the ground: height is ignored and the edge itself
            // is outside. Where two squares overlap, the one added first wins.
            const float r = TLMainWarAI::keyAreaRadius(*k);
            if (std::abs(p.x - k->centre.x) < r && std::abs(p.z - k->centre.z) < r) return k.get();
        }
        return nullptr;
    }
    bool isInArea(const Vector3& p, const char* type) const override
    {
        // Edges count as inside, so a point on a border shared by two rectangles lies in both.
        for (const Area& a : areas)
            if (a.type == type && p.x >= a.x0 && p.x <= a.x1 && p.z >= a.z0 && p.z <= a.z1) return true;
        return false;
    }
    int countHousesNear(const Vector3& point, int radius) const override
    {
        int n = 0;
        // The distance includes height and must be strictly below the radius: a house exactly 500
        // away is not counted for 500.
        for (const Vector3& h : houses) n += (h - point).length() < float(radius) ? 1 : 0;
        return n;
    }
    void getHousesWithRoom(int, std::vector<WarAIHouse>& out) const override
    {
        for (const Vector3& h : roomyHouses) out.push_back({nullptr, h});
    }
    bool isGameplayActive() const override { return gameplayActive; }

    TestKeyArea* addKey(const std::string& name, const Vector3& centre, float radius)
    {
        keys.push_back(std::make_unique<TestKeyArea>(name, centre, radius));
        // The pointer stays valid while more areas are added, because the vector moves only the
        // owning pointers and not the areas.
        return keys.back().get();
    }

    // Needs x0 <= x1 and z0 <= z1, or no point matches. With rows running toward negative z, z0 is
    // the far edge, as in -1000 to 0.
    struct Area {
        std::string type;
        float x0, z0, x1, z1;
    };
    std::vector<std::unique_ptr<TestKeyArea>> keys;
    std::vector<Area> areas;
    std::vector<Vector3> houses;       ///< counted for the zone weights
    std::vector<Vector3> roomyHouses;  ///< houses with room for soldiers (no map house behind them)
    bool gameplayActive = false;
};

/// Sets configuration variables for one test and puts the old texts back after it.
class WarAICVarScope {
public:
    ~WarAICVarScope()
    {
        for (auto& [cvar, text] : m_saved) cvar->setFromText(text);
    }
    void set(const char* name, const char* text)
    {
        CVar* cvar = CVar_Find(name);
        if (!cvar) return;
        // Only the first change of a variable saves its text, so setting it twice still restores
        // the value from before the test.
        if (!m_saved.count(cvar)) m_saved[cvar] = cvar->getValueText();
        cvar->setFromText(text);
    }

private:
    std::map<CVar*, std::string> m_saved;
};

}  // namespace waraitest
