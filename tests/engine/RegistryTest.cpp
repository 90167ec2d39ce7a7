/** @file RegistryTest.cpp Object factories and the enum name registry: keys, exact error texts, the program's tables. */
#include "engine/command/CommandBlocks.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "engine/factory/ObjectFactory.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Exercises two registries that live as long as the process: object factories, which map text keys
// to creator functions, and enum tables, which map names to integer variables. The widgets are
// stand-alone products whose kind() tells which creator ran. What one test registers is still
// there for the next, so tests use keys and table names of their own, clear the factory first, or
// fill the tables up last. Refusals are checked through the return value and the exact log text
// together.
struct Widget {
    virtual ~Widget() = default;
    virtual int kind() const = 0;
};
struct WidgetA : Widget {
    int kind() const override { return 1; }
};
struct WidgetB : Widget {
    int kind() const override { return 2; }
};

} // namespace

// Supplies the text between the angle brackets in the factory's messages, which the tests below
// compare in full.
OBJECT_FACTORY_BASE_NAME(Widget, "class Widget");

namespace {

Widget* makeA() { return new WidgetA; }
Widget* makeB() { return new WidgetB; }

TEST(ObjectFactory, KeepsTheFirstCreatorOfAKeyAndReportsTheSecond)
{
    LogCapture log;
    EXPECT_TRUE(ObjectFactory<Widget>::registerClass(&makeA, "dup"));
    EXPECT_FALSE(ObjectFactory<Widget>::registerClass(&makeB, "dup"));
    ASSERT_EQ(log.count("ERROR"), 1u);
    EXPECT_EQ(log.entries()[0].text, "ObjectFactory<class Widget>::registerClass class:dup");
    std::unique_ptr<Widget> made(ObjectFactory<Widget>::createObject("dup"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->kind(), 1);
}

TEST(ObjectFactory, CreatesANewObjectPerCallAndNullForUnknownKeys)
{
    ObjectFactory<Widget>::registerClass(&makeB, "twice");
    std::unique_ptr<Widget> first(ObjectFactory<Widget>::createObject("twice"));
    // Both objects are alive when their addresses are compared. Had the first been deleted
    // already, the second could have received the same address and the comparison would prove
    // nothing.
    std::unique_ptr<Widget> second(ObjectFactory<Widget>::createObject("twice"));
    EXPECT_NE(first.get(), second.get());

    LogCapture log;
    EXPECT_EQ(ObjectFactory<Widget>::createObject("nowhere"), nullptr);
    EXPECT_EQ(ObjectFactory<AbstractCommand>::createObject("CmdBreak"), nullptr);  // not creatable by name
    ASSERT_EQ(log.count("ERROR"), 2u);
    EXPECT_EQ(log.entries()[0].text, "ObjectFactory<class Widget>::createObject class:nowhere");
    EXPECT_EQ(log.entries()[1].text, "ObjectFactory<class AbstractCommand>::createObject class:CmdBreak");
}

TEST(ObjectFactory, ListsKeysInByteOrder)
{
    // Drops the keys of earlier tests, such as "dup", because the list is compared as a whole.
    ObjectFactory<Widget>::getRegistry().clear();
    for (const char* key : {"b", "a", "C"})
        ObjectFactory<Widget>::registerClass(&makeA, key);
    // The entry already in the vector must be gone afterwards: getRegisteredKeys replaces the
    // contents and does not append. 'C' (0x43) sorts before 'a' (0x61).
    std::vector<std::string> keys{"left over"};
    ObjectFactory<Widget>::getRegisteredKeys(keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"C", "a", "b"}));
}

TEST(ObjectFactory, HoldsTheRestorableCommandTypes)
{
    std::vector<std::string> keys;
    ObjectFactory<AbstractCommand>::getRegisteredKeys(keys);
    for (const char* type : {"CommandBlockAND", "CommandBlockOR", "CommandBlockParallel", "CommandBlockSerial",
                             "CommandIF", "LastCmdExitCode", "CommandLoop", "CommandBreakLoop"}) {
        SCOPED_TRACE(type);
        EXPECT_NE(std::find(keys.begin(), keys.end(), type), keys.end());
        std::unique_ptr<AbstractCommand> made(ObjectFactory<AbstractCommand>::createObject(type));
        ASSERT_TRUE(made);
        EXPECT_STREQ(made->getType(), type);
        // strcmp gives nonzero for different texts, so this is true unless the type is one of the
        // three named. CommandLoop therefore keeps children and CommandBreakLoop does not.
        const bool keepsChildren = std::strcmp(type, "CommandIF") && std::strcmp(type, "LastCmdExitCode") &&
                                   std::strcmp(type, "CommandBreakLoop");
        EXPECT_EQ(made->NeedCreateQueue, keepsChildren);
    }
    LogCapture log;
    EXPECT_FALSE(ObjectFactory<AbstractCommand>::registerClass(
        &ObjectFactory<AbstractCommand>::createInstance<CommandBlockSerial>, "CommandIF"));
    EXPECT_EQ(log.entries().at(0).text, "ObjectFactory<class AbstractCommand>::registerClass class:CommandIF");
}

// --- enum tables

TEST(EnumRegistry, HoldsTheProgramsFifteenTablesInCreationOrder)
{
    const struct {
        const char* table;
        int count;
    } tables[] = {
        {"AnimationType", 69}, {"AnimMarkerType", 4}, {"UnitState", 4},    {"UnitType", 15},
        {"RotateUnitType", 4}, {"MeshType", 4},       {"ParamType", 22},   {"AmmoDamageType", 5},
        {"AmmoType", 3},       {"EffectType", 6},     {"PlayerWeaponType", 6}, {"RecoilParams", 1},
        {"AmmoParams", 15},    {"BonusType", 5},      {"ParamsMod", 8},
    };
    int total = 0;
    // The index is the order of creation, so these tables must exist before a test adds one of its
    // own. The total catches a changed count even if the list above is edited with it.
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(tables[i].table);
        const EnumTable* table = GetEnumTableAt(i);
        ASSERT_NE(table, nullptr);
        EXPECT_STREQ(table->name, tables[i].table);
        EXPECT_EQ(table->count, tables[i].count);
        total += table->count;
    }
    EXPECT_EQ(total, 171);
}

TEST(EnumRegistry, LooksNamesUpExactlyAndPerTable)
{
    // The same name may stand in several tables with different values: "shoot" is 25 among the
    // animations and 0 among the markers. -1 is the answer for an absent name.
    const struct {
        const char* table;
        const char* name;
        int value;
    } cases[] = {
        {"AnimationType", "stay", 30},
        {"AnimationType", "breath", 0},
        {"AnimationType", "lie_to_trench", 68},
        {"AnimationType", "shoot", 25},
        {"AnimMarkerType", "shoot", 0},
        {"UnitState", "STAND", 0},
        {"UnitState", "stand", -1},  // exact case
        {"UnitType", "bird", 14},
        {"PlayerWeaponType", "FlameThrower", 2},
        {"BonusType", "FlameThrower", 2},
        {"AmmoParams", "MaterialName", 14},
        {"ParamsMod", "RankAllies", 7},
        {"MeshType", "unknown", 3},
        {"AnimationType", "no_such_animation", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.name);
        EXPECT_EQ(GetEnumTable(c.table).getValue(c.name), c.value);
    }
    EXPECT_EQ(AnimationType::stay, 30);
    EXPECT_EQ(UnitType::tank, 2);
}

TEST(EnumRegistry, FindsEntriesByNameOrByValue)
{
    const EnumTable& table = GetEnumTable("UnitState");
    const EnumEntry* byValue = FindEnumEntry(table.begin(), table.end(), nullptr, 2);
    ASSERT_NE(byValue, table.end());
    EXPECT_STREQ(byValue->name, "TRENCH");
    // With a name given the value is ignored: 0 belongs to STAND, yet HOUSE is found. An entry
    // holds the address of its variable, not a copy of the number.
    EXPECT_EQ(FindEnumEntry(table.begin(), table.end(), "HOUSE", 0)->value, &UnitState::HOUSE);
    EXPECT_EQ(FindEnumEntry(table.begin(), table.end(), nullptr, 99), table.end());
}

TEST(EnumRegistry, RebindsParameterTablesToColumnsAndWarnsOfSharedColumns)
{
    EnumTable& table = GetEnumTable("RebindProbe");
    // Static because the table keeps the addresses of these variables after the test returns.
    // Registration numbers them in order: speed 0, health 1, armor 2, off 3.
    static int speed, health, armor, off = 0;
    EnumRegistration r1("RebindProbe", "Speed", speed);
    EnumRegistration r2("RebindProbe", "Health", health);
    EnumRegistration r3("RebindProbe", "Armor", armor);
    EnumRegistration r4("RebindProbe", "Off", off);
    off = -1;  // switched off: never rebound
    LogCapture log;
    // Armor keeps 2, which is the column of "Off" here, but Off is switched off and claims no
    // column, so there is nothing to warn of.
    RebindEnumTable(table, {"Name", "Health", "Off", "Speed"});
    EXPECT_EQ(speed, 3);
    EXPECT_EQ(health, 1);
    EXPECT_EQ(off, -1);
    EXPECT_EQ(armor, 2);  // not among the columns: keeps its registration value ...
    EXPECT_EQ(log.count("WARNING"), 0u);
    // Speed moves to 1 and Health to 2, where Armor still stands, so two live entries share a
    // column.
    RebindEnumTable(table, {"Name", "Speed", "Health"});
    EXPECT_EQ(armor, 2);  // ... which now is Health's column
    ASSERT_EQ(log.count("WARNING"), 1u) << log.text();
    EXPECT_TRUE(log.contains("\"Armor\""));
}

TEST(EnumRegistryDeathTest, StopsWhenATableOverflows)
{
    // Registrations run before the main program: an overflow is a build fault.
    EXPECT_DEATH(
        {
            static int values[EnumTable::MaxEntries + 1];
            for (int& v : values)
                EnumRegistration("OverflowProbe", "v", v);
        },
        "more than 128 values");
    // A death test runs its statement in a child process, so the tables made here do not use up
    // the parent's. Thirty-two new names on top of the existing tables pass the limit before the
    // loop ends.
    EXPECT_DEATH(
        {
            static int values[MaxEnumTables];
            static char names[MaxEnumTables][16];
            for (int i = 0; i < MaxEnumTables; ++i) {
                std::snprintf(names[i], 16, "T%d", i);
                EnumRegistration(names[i], "v", values[i]);
            }
        },
        "more than 32 tables");
}

TEST(EnumRegistry, ReportsALookupPastTheLastTable)
{
    // Running out of tables by lookups (names from data) is reported, not fatal.
    LogCapture log;
    // Room for a name per lookup even when no table exists yet (the test run alone).
    static char names[MaxEnumTables + 1][24];
    // Starts from the tables already there: with 16 of them, 16 lookups fill the registry and the
    // seventeenth is the one reported. The registry stays full for the rest of the process, so a
    // test that creates a table has to run before this one.
    int i = GetEnumTableCount();
    for (int n = 0; i < MaxEnumTables + 1; ++i, ++n) {
        std::snprintf(names[n], sizeof names[n], "Lookup%d", n);
        GetEnumTable(names[n]);
    }
    EXPECT_EQ(GetEnumTableCount(), MaxEnumTables);
    EXPECT_EQ(log.count("ERROR"), 1u);
    EXPECT_EQ(GetEnumTable("still absent").getValue("x"), -1);
}

} // namespace
