/** @file VerboseLevelsTest.cpp Verbose levels set from Lua by name, object, id and class filter. */
#include "core/diag/VerboseLevels.h"

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <map>
#include <string>

namespace {

// Stand-ins for classes of later libraries, bound to their registries as those will be.
struct Unit : VerboseObject {
    std::string name;
    int type = 0;
};
// Passes isA for both Unit and ManUnit, so one object falls under two registries, and levels set
// through either can apply to it.
struct ManUnit : Unit {};
struct Squad : VerboseObject {};
struct Area : VerboseObject {
    std::string name, typeName;
};
struct Mesh : VerboseObject {
    std::string name;
};
struct Queue : VerboseObject {};
struct Player : VerboseObject {};

template <class T>
bool isA(const VerboseObject& o)
{
    // The pointer form of dynamic_cast gives null on a mismatch instead of throwing, and it
    // accepts derived classes too.
    return dynamic_cast<const T*>(&o) != nullptr;
}

/// A fresh Lua state with the functions, the classes bound and the look-ups in place.
class VerboseLevels : public ::testing::Test {
protected:
    void SetUp() override
    {
        DebugManager& dm = DebugManager::getInstance();
        // The manager is a singleton that outlives each test, so a base level left by an earlier
        // test has to be cleared.
        dm.baseLevel = 0;
        // The four entries are the class test, the object's name, its type number and its type
        // name; an empty one means the class has no such property. The static_cast is valid only
        // for objects that the class test accepts.
        dm.registry("TLBaseUnit")->bind({isA<Unit>, [](const VerboseObject& o) { return static_cast<const Unit&>(o).name; }, {}, {}});
        dm.registry("TLManUnit")->bind({isA<ManUnit>, {}, [](const VerboseObject& o) { return static_cast<const Unit&>(o).type; }, {}});
        dm.registry("TLBaseSquad")->bind({isA<Squad>, {}, {}, {}});
        dm.registry("TLArrangeArea")->bind({isA<Area>, [](const VerboseObject& o) { return static_cast<const Area&>(o).name; }, {},
                                            [](const VerboseObject& o) { return static_cast<const Area&>(o).typeName; }});
        dm.registry("MovableEncodedRO")->bind({isA<Mesh>, [](const VerboseObject& o) { return static_cast<const Mesh&>(o).name; }, {}, {}});
        dm.registry("AbstractCmdQueue")->bind({isA<Queue>, {}, {}, {}});
        dm.registry("TLPlayer")->bind({isA<Player>, {}, {}, {}});
        // In order: squad by id, unit by id, unit by name, queue by name. The lambdas capture this
        // fixture, so they may be called only while it exists; the next SetUp replaces them.
        dm.setLookups({[this](int id) -> const VerboseObject* { return id == 7 ? &squad : nullptr; },
                       [this](int id) -> const VerboseObject* { return id == 3 ? &man : nullptr; },
                       [this](const std::string& n) -> const VerboseObject* { return n == "Ivan" ? &man : nullptr; },
                       [this](const std::string& n) -> const VerboseObject* { return n == "main" ? &queue : nullptr; }});
        L = luaL_newstate();
        luaL_openlibs(L);
        dm.registerScriptFunctions(L);
        man.name = "Ivan";
        man.type = 2;
    }
    void TearDown() override { lua_close(L); }

    void run(const char* code)
    {
        // On failure Lua leaves its message on top of the stack, and that is what gets printed.
        // The ASSERT leaves only this helper, so the calling test continues after a script error.
        ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1);
    }
    int level(const VerboseObject& o) { return DebugManager::getInstance().verboseLevel(&o); }

    lua_State* L = nullptr;
    ManUnit man;
    Squad squad;
    Queue queue;
};

}  // namespace

TEST_F(VerboseLevels, ClassDefaultsAndLimits)
{
    Player player;
    EXPECT_EQ(level(player), 0);
    run("TLPlayer_setDefaultVerboseLevel(2)");
    EXPECT_EQ(level(player), 2);
    run("TLPlayer_setDefaultVerboseLevel(3)");  // out of range: ignored
    EXPECT_EQ(level(player), 2);
    run("TLPlayer_setDefaultVerboseLevel(-5)");  // a negative default counts as 0
    EXPECT_EQ(level(player), 0);
    DebugManager::getInstance().baseLevel = 1;
    struct Other : VerboseObject {} other;  // of no registered class
    EXPECT_EQ(level(other), 1);
    EXPECT_EQ(DebugManager::getInstance().verboseLevel(static_cast<const VerboseObject*>(nullptr)), 1);
    {
        DebugManager::getInstance().baseLevel = 0;
        // Raises the level from 0 to 1 for as long as the object lives; the check after the block
        // shows it falling back.
        DebugLevelRaise raise;
        EXPECT_EQ(level(other), 1);
    }
    EXPECT_EQ(level(other), 0);
}

TEST_F(VerboseLevels, UnitsByNameIdTypeAndDeepSwitch)
{
    Unit plain;
    plain.name = "Pyotr";
    run("TLBaseUnit_setVerboseLevel('Pyotr', 2)");
    EXPECT_EQ(level(plain), 2);  // by name
    run("TLBaseUnit_setDefaultVerboseLevel(2)");
    Unit nameless;
    EXPECT_EQ(level(nameless), 0);  // units ignore the class default
    // Registries are shared between tests, so the default is put back to 0.
    run("TLBaseUnit_setDefaultVerboseLevel(0)");

    // The id is turned into an object by the look-up, and the level belongs to that object: 3
    // finds man, while 99 finds nothing.
    run("TLBaseUnit_setVerboseLevelByID(3, 1)");
    EXPECT_EQ(level(man), 1);  // by id, through the unit look-up
    run("TLBaseUnit_setVerboseLevelByID(99, 2)");  // no such unit: nothing
    run("TLBaseUnit_setVerboseLevelByID(3, 0)");
    EXPECT_EQ(level(man), 0);

    run("TLManUnit_setTypePassable(2)");
    EXPECT_EQ(level(man), 1);  // a man unit of the filtered type
    // The new filter replaces the old one: man has type 2, so he passes filter 2 with level 1 and
    // drops to 0 under filter 4.
    run("TLManUnit_setTypePassable(4)");
    EXPECT_EQ(level(man), 0);
    // The deep switch gives level 2, one more than a passed filter gives.
    run("TLManUnit_setVerboseDeep('Ivan', true)");
    EXPECT_EQ(level(man), 2);
    run("TLManUnit_setVerboseDeep('Ivan', false)");
    EXPECT_EQ(level(man), 0);
    run("TLManUnit_setVerboseDeep('Nobody', 1)");  // stored under no object; harmless
    EXPECT_EQ(DebugManager::getInstance().registry("TLManUnit")->objectLevel(nullptr), 2);

    // Squads have their own look-up, so id 7 here has nothing to do with unit ids.
    run("TLBaseSquad_setVerboseLevelByID(7, 2)");
    EXPECT_EQ(level(squad), 2);
}

TEST_F(VerboseLevels, ClassFiltersOfMeshesQueuesAndAreas)
{
    Mesh tank, truck;
    tank.name = "german_tank_01";
    truck.name = "truck";
    // The filter matches part of a name: "tank" is found in "german_tank_01" but not in "truck".
    // It is added twice on purpose, to give the removal below two copies to clear.
    run("MovableEncodedRO_setPassableByUnitName('tank', true); MovableEncodedRO_setPassableByUnitName('tank', true)");
    EXPECT_EQ(level(tank), 1);
    EXPECT_EQ(level(truck), 0);
    run("MovableEncodedRO_setPassableByUnitName('tank', false)");  // removes every copy
    EXPECT_EQ(level(tank), 0);

    run("AbstractCmdQueue_setPassableCommonQueue('main', true)");
    EXPECT_EQ(level(queue), 1);
    // A plain Lua truth test would take the number 0 as true, so the function has to treat numbers
    // separately for this to switch the filter off.
    run("AbstractCmdQueue_setPassableCommonQueue('main', 0)");
    EXPECT_EQ(level(queue), 0);

    Area area;
    area.name = "north";
    area.typeName = "deploy";
    run("TLArrangeArea_setTypePassable('deploy', true)");
    EXPECT_EQ(level(area), 1);
    // The type filter goes off first, so the level of 1 can come only from the area's name.
    run("TLArrangeArea_setTypePassable('deploy', false); TLArrangeArea_setVerboseLevel('north', 1)");
    EXPECT_EQ(level(area), 1);  // by the area's name
    run("TLArrangeArea_setVerboseLevel('north', 0)");
    EXPECT_EQ(level(area), 0);
}

TEST_F(VerboseLevels, BadScriptArgumentsRaiseALuaErrorNamingTheFunction)
{
    // A table cannot stand for a name. The call fails with a non-zero result and leaves the error
    // text on the stack for the next check.
    ASSERT_NE(luaL_dostring(L, "TLPlayer_setVerboseLevel({}, 1)"), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("TLPlayer_setVerboseLevel"), std::string::npos)
        << lua_tostring(L, -1);
    // Removes the message so that the next failing call starts from a balanced stack.
    lua_pop(L, 1);
    EXPECT_NE(luaL_dostring(L, "TLBaseUnit_setVerboseLevelByID('x')"), 0);
}
