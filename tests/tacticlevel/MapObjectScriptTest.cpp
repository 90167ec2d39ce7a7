/** @file MapObjectScriptTest.cpp Houses, demolition, explosions, fords and zones driven from Lua against the first map's battle. */
#include <gtest/gtest.h>

#include <set>

#include "AshfordBattle.h"
#include "ScriptCallTable.h"
#include "map/bridges/Bridge.h"
#include "map/houses/BasicHouse.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "physics/game/DestructionState.h"
#include "tacticai/path/TacticPassabilityMap.h"
#include "tacticlevel/level/LevelParts.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"

namespace {

using ashfordtest::AshfordBattle;

/// A zone around a point, as a map's mission entities would give it.
class ZoneAroundPoint : public LevelEntitiesPart {
public:
    ZoneAroundPoint(const Vector3& centre, float radius) : centre(centre), radius(radius) {}
    // Knows the one name "village". For any other it returns false and leaves centre and radius as
    // the caller had them.
    bool findZone(const std::string& name, Vector3& c, float& r) const override
    {
        if (name != "village") return false;
        c = centre;
        r = radius;
        return true;
    }

private:
    Vector3 centre;
    float radius;
};

// Houses are addressed by object number, by point and by zone, and the answers are compared with
// the house object itself, not only with what Lua returns.
TEST(MapObjectScript, HousesAreFoundByPointAndChangedByNumberOrZone)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    CHouseManager* houses = CHouseManager::getInstance();
    ASSERT_TRUE(houses);
    ASSERT_FALSE(houses->getHouses().empty()) << "the first map has houses and trenches";
    CHouse* house = houses->getHouses().front();
    const std::string id = std::to_string(house->getObjectNumber());
    char at[96];
    // Asks at the house's own position, so the number that comes back must be that house's.
    std::snprintf(at, sizeof at, "get_house_at_pos(%.3f, %.3f)", house->getPosition().x, house->getPosition().z);
    // Each pair is a Lua call and its expected answer. A point without a house gives -1, and an
    // unknown number, zone or key point is passed over quietly. Arguments of the wrong type are
    // errors: the number 1 does not count as true for the instant-kill switch.
    scripttest::check(L, {
                             {at, id},
                             {"get_house_at_pos(-99999, 99999)", "-1"},
                             {"is_house_dead(-7)", "false"},
                             {"is_house_dead(" + id + ")", "false"},
                             {"get_house_at_pos(1)", "error: bad argument #2 to `get_house_at_pos' (bad argument)"},
                             {"set_house_instant_kill(" + id + ", 1)", "error: bad argument #2 to `set_house_instant_kill'"},
                             {"set_ford(1, 2, 3)", "error: bad argument #4 to `set_ford'"},
                             {"set_houses_health('no such zone', 0.5)", "nil"},
                             {"set_bridge_impassable(-99999, 99999, true)", "nil"},
                             {"set_key_point_player('no such point', 1)", "nil"},
                             {"remove_miscs('no such zone', '')", "nil"},
                             {"show_roads(true)", "nil"},
                             {"show_roads(false)", "nil"},
                             {"show_mission_entities(true)", "nil"},
                         });
    scripttest::eval(L, "set_house_instant_kill(" + id + ", true)");
    EXPECT_TRUE(house->isInstantKill());
    scripttest::eval(L, "set_house_health(" + id + ", 0.25)");
    // A house without a collision body reports health 0 whatever is set, so the expected value
    // depends on the body. The same goes for the zone call below.
    EXPECT_FLOAT_EQ(house->getHealth(), house->getCollisionBody() ? 0.25f : 0.0f);
    // Every house within the zone's sphere.
    b.level->getParts().entities = std::make_unique<ZoneAroundPoint>(house->getPosition(), 1.0f);
    scripttest::eval(L, "set_houses_health('village', 0.75)");
    EXPECT_FLOAT_EQ(house->getHealth(), house->getCollisionBody() ? 0.75f : 0.0f);
}

TEST(MapObjectScript, DemolitionShotsFallOnEveryHouseAndFordsAreUserTilesOfThePathMap)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    CShotManager* shots = CShotManager::getInstance();
    ASSERT_TRUE(shots);
    // The battle's weapons (its tank and field guns bring them) hold the demolition shell.
    ASSERT_TRUE(b.guns && b.guns->hasRecoil("TestExplosion"));
    // The battle may have shots of its own in flight, so only the difference is compared: one new
    // shot for each house.
    const size_t before = shots->getShotCount();
    scripttest::eval(L, "destroy_houses()");
    EXPECT_EQ(shots->getShotCount() - before, CHouseManager::getInstance()->getHouses().size());
    scripttest::eval(L, "create_explo(2000, 0, -2000)");

    // The path part may be absent. The null then ends the test at the next check instead of being
    // followed.
    CTacticPassabilityMap* path = b.level->getParts().path ? b.level->getParts().path->passability() : nullptr;
    ASSERT_TRUE(path);
    scripttest::eval(L, "recalcPathMap()");
    // Counted after the recalculation, so that nothing it changes is put down to the ford.
    const size_t tiles = path->getUserTiles().size();
    scripttest::eval(L, "set_ford(2000, -2000, 64, true)");
    const size_t withFord = path->getUserTiles().size();
    EXPECT_GT(withFord, tiles);
    // The closing operations cancel the opening ones in the map's record.
    scripttest::eval(L, "set_ford(2000, -2000, 64, false)");
    EXPECT_EQ(path->getUserTiles().size(), tiles);
    // Lies about 1414 units from the ford, far more than the 64 and 48 given as extents, so the
    // two areas do not overlap.
    b.level->getParts().entities = std::make_unique<ZoneAroundPoint>(Vector3(3000, 0, -3000), 48.0f);
    const size_t beforeZone = path->getUserTiles().size();
    scripttest::eval(L, "set_zone_passable('village')");
    // At least as many and not strictly more, since the call need not add a tile where the ground
    // is passable already.
    EXPECT_GE(path->getUserTiles().size(), beforeZone);
}

TEST(MapObjectScript, ATrenchIsNoBridge)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    TLBridge* trench = nullptr;
    // The cast skips houses that are not bridge pieces, and the kind keeps only trenches. Without
    // a break, the last one found is used.
    for (CHouse* house : CHouseManager::getInstance()->getHouses())
        if (auto* piece = dynamic_cast<TLBridge*>(house); piece && piece->getKind() == Trench) trench = piece;
    ASSERT_TRUE(trench) << "the first map's trench line";
    char call[128];
    std::snprintf(call, sizeof call, "set_bridge_impassable(%.3f, %.3f, true)", trench->getPosition().x, trench->getPosition().z);
    // Makes sure the point really leads to the trench. Otherwise the check below would hold merely
    // because the call had hit nothing.
    ASSERT_EQ(scripttest::eval(L, "get_house_at_pos(" + std::to_string(trench->getPosition().x) + ", " + std::to_string(trench->getPosition().z) + ")"),
              std::to_string(trench->getObjectNumber()));
    scripttest::eval(L, call);
    EXPECT_FALSE(trench->isImpassable()) << "trench pieces join as bridge spans do, but are no bridge";
    // The quoted '1' is refused although Lua itself would often turn it into a number: these calls
    // go by the argument's actual type.
    scripttest::check(L, {
                             {"set_bridge_destructible(1, 2)", "error: bad argument #3 to `set_bridge_destructible' (bad argument)"},
                             {"set_bridge_destructible('1', 2, true)", "error: bad argument #1 to `set_bridge_destructible'"},
                             {"set_bridge_destructible(-99999, 99999, false)", "nil"},
                         });

}

TEST(MapObjectScript, MiscHealthReachesEveryMiscWhoseTypeNameHoldsTheText)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    MiscsManager* miscs = MiscsManager::getInstance();
    ASSERT_TRUE(miscs);
    // Health sits on the body and the name on the type, so miscs lacking either cannot be checked
    // and are left out.
    std::vector<CTacticMapMisc*> bodied;
    for (CTacticMapMisc* misc : miscs->getMiscs())
        if (misc->getBody() && misc->getType()) bodied.push_back(misc);
    ASSERT_GE(bodied.size(), 2u) << "the first map stands crates and barrels about";
    const auto healthOf = [](const CTacticMapMisc* m) { return m->getBody()->getHealth(); };
    const auto named = [](const CTacticMapMisc* m, const std::string& part) { return m->getType()->name.find(part) != std::string::npos; };
    // The order matters: the first call sets every health to 40, and the later ones must change
    // nothing. Had the quoted '1' been taken as a number, all would stand at 1 when they are
    // checked below.
    scripttest::check(L, {
                             {"set_misc_health('', 40)", "nil"},
                             {"set_misc_health('no such kind', 5)", "nil"},
                             {"set_misc_health('')", "error: bad argument #2 to `set_misc_health' (bad argument)"},
                             {"set_misc_health(nil, 1)", "error: bad argument #1 to `set_misc_health'"},
                             {"set_misc_health('', '1')", "error: bad argument #2 to `set_misc_health'"},
                         });
    // The empty text is in every type's name.
    for (const CTacticMapMisc* misc : bodied) EXPECT_FLOAT_EQ(healthOf(misc), 40.0f) << misc->getType()->name;
    // A number is its text: every type whose name holds the digit.
    scripttest::eval(L, "set_misc_health(3, 7)");
    // The others must still hold the 40 from before, which shows that a call leaves miscs alone
    // when their name does not match.
    for (const CTacticMapMisc* misc : bodied) EXPECT_FLOAT_EQ(healthOf(misc), named(misc, "3") ? 7.0f : 40.0f) << misc->getType()->name;
    // One type's whole name changes the miscs of that type (and of types whose names hold it) only.
    const std::string name = bodied.back()->getType()->name;
    scripttest::eval(L, "set_misc_health('" + name + "', 12.5)");
    // The calls build on one another and the last match wins: 12.5 where the whole name is found,
    // else 7 where there is a "3", else the first 40.
    for (const CTacticMapMisc* misc : bodied)
        EXPECT_FLOAT_EQ(healthOf(misc), named(misc, name) ? 12.5f : (named(misc, "3") ? 7.0f : 40.0f)) << misc->getType()->name;
    // With a single kind the name checks could not tell a chosen misc from a spared one, so at
    // least two are required.
    std::set<std::string> kinds;
    for (const CTacticMapMisc* misc : bodied) kinds.insert(misc->getType()->name);
    EXPECT_GE(kinds.size(), 2u) << "more than one kind, so the texts pick among them";
}

}  // namespace
