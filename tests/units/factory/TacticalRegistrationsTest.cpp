/** @file TacticalRegistrationsTest.cpp Every variable, factory key, order number and script command of the tactical objects. */
#include "units/factory/TacticalRegistrations.h"

#include "core/config/CVar.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"
#include "units/UnitTestSupport.h"
#include "world/decals/GroundRings.h"

using namespace unittest;

namespace {

// Checks that registering the tactical objects makes them reachable by name: console variables
// through their table, units, squads and commands through the object factories, and order numbers
// and commands through a script manager. The fixture adds nothing to Battle, whose unit manager,
// squad helper and unit host the last test uses. That test puts a host of its own in place of the
// fixture's, so that script commands act on a tank which records what it receives.
class TacticalRegistrations : public Battle {};

/// Takes a bonus and remembers it, as a tank under direct control would.
struct Driven : TestUnit {
    Driven() : TestUnit(UnitType::tank) {}
    void useBonus(int bonus) override { bonuses.push_back(bonus); }
    std::vector<int> bonuses;
};

// Answers the two questions the script commands put to the host: which unit the player drives, and
// where the nearest bonus lies. Only "Fuel" has a place; for another name `out` stays untouched
// and the answer is false.
struct DrivingHost : TestUnitHost {
    TLBaseUnit* getDirectControlUnit() const override { return driven; }
    bool findNearestBonus(const Vector3&, const std::string& bonus, float, Vector3& out) const override
    {
        if (bonus != "Fuel") return false;
        out = fuel;
        return true;
    }
    TLBaseUnit* driven = nullptr;
    Vector3 fuel{300, 0, -300};
};

}  // namespace

TEST_F(TacticalRegistrations, EveryVariableIsRegisteredWithItsTypeDefaultAndGroups)
{
    int count = 0;
    const TacticalCVarEntry* table = TacticalCVarTable(count);
    EXPECT_EQ(count, 188);
    EXPECT_EQ(RegisterTacticalCVars(), 188) << "registering again changes nothing";
    // Walks the table itself, so a new row is checked without a change here; only the count of 188
    // has to follow. The assertion on the pointer ends the test before a missing variable is read.
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(table[i].name);
        const CVar* v = CVar_Find(table[i].name);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->type, table[i].type);
        EXPECT_EQ(v->flags, table[i].groups);
    }
    // Defaults are compared as text, which fixes the number format too: a float shows three
    // decimals, a vector three such numbers with spaces between.
    const struct {
        const char* name;
        const char* text;
    } defaults[] = {{"d_frameDelayEnemySearch", "50"}, {"d_tlKeyForRad", "r"}, {"d_flySoldierSpeed", "2.000"},
                    {"tl_TimeReloadAmmos", "60.000"}, {"d_usedSMULogName", ""}, {"tlThrowGrenadeCadr", "77.000 68.000 0.000"}};
    for (const auto& d : defaults) EXPECT_EQ(CVar_Find(d.name)->getValueText(), d.text) << d.name;
}

TEST_F(TacticalRegistrations, FactoryKeysAreCaseSensitiveAndTheBareClassesAreThere)
{
    RegisterTacticalObjects();
    // The capture starts after the first registration, so the count covers the second one alone.
    LogCapture log;
    RegisterTacticalObjects();
    EXPECT_EQ(log.count("ERROR"), 0u) << "registering twice is quiet";
    std::unique_ptr<TLBaseUnit> dummy(ObjectFactory<TLBaseUnit>::createObject("Dummy"));
    ASSERT_NE(dummy, nullptr);
    // typeid compares the exact class; a class derived from TLBaseUnit under this key would fail
    // here, though the pointer would still fit.
    EXPECT_EQ(typeid(*dummy), typeid(TLBaseUnit));
    EXPECT_EQ(ObjectFactory<TLBaseUnit>::createObject("dummy"), nullptr);
    std::unique_ptr<TLBaseSquad> squad(ObjectFactory<TLBaseSquad>::createObject("unknown_squad"));
    EXPECT_NE(squad, nullptr);
    for (const char* k : {"AICTimeDelay", "AICFrameDelay", "AICRotateTo", "AICDelayRotateTo", "AICScriptCommand", "AICUseGasMask"}) {
        std::unique_ptr<AbstractCommand> c(ObjectFactory<AbstractCommand>::createObject(k));
        ASSERT_NE(c, nullptr) << k;
        // A command must report the very key it was made from, so the type name and the factory
        // key have to change together.
        EXPECT_STREQ(c->getType(), k);
    }
    // The keys of the unit types: their classes, howitzer crews with the artillery squad.
    EXPECT_EQ(TacticalUnitKeys().size(), 18u);
    EXPECT_EQ(TacticalSquadKeys().size(), 10u);
    for (const FactoryKey& k : TacticalSquadKeys()) {
        if (std::string(k.key) == "howitzer") {
            EXPECT_STREQ(k.className, "TLArtillerySquad");
        }
    }
    const std::vector<std::string> report = TacticalRegistrationReport();
    ASSERT_EQ(report.size(), 4u);
    EXPECT_NE(report[1].find("Dummy"), std::string::npos);
}

TEST_F(TacticalRegistrations, OrderNumbersAndScriptCommandsReachTheScripts)
{
    RegisterTacticalObjects();
    ScriptMgr::ScriptManager scripts;
    const auto functions = ScriptMgr::createScriptFunctions();
    const struct {
        const char* name;
        int value;
    } orders[] = {{"cmd_attack_house", 0}, {"cmd_attack_zone", 1}, {"cmd_attack_unit", 2}, {"cmd_move", 3},
                  {"cmd_move_by_path", 4}, {"cmd_move_by_path_inside_map", 5}, {"cmd_enable_selection", 6}, {"cmd_call_func", 7}};
    // Each row becomes a script such as assert(cmd_move == 3). A failed assert is a script error,
    // and doString then returns something other than 0.
    for (const auto& o : orders)
        EXPECT_EQ(scripts.doString(std::string("assert(") + o.name + " == " + std::to_string(o.value) + ")"), 0) << o.name;
    EXPECT_EQ(scripts.doString("stop_sndfx(-1)"), 0) << "−1 does nothing";
    EXPECT_EQ(scripts.doString("clear_unit_templates()"), 0);

    DrivingHost driving;
    TacticUnitHost::install(&driving);
    auto* tank = new Driven();
    tank->setOwnPlayerId(0);
    manager->addUnit(tank);
    squad("rifle", 0, {tank});
    driving.driven = tank;
    EXPECT_EQ(scripts.doString("use_bonus('Fuel') use_bonus('no_such_bonus')"), 0);
    // The known name arrives as its number in the BonusType table. The unknown name still reaches
    // the tank, as -1, so useBonus has to cope with that value.
    EXPECT_EQ(tank->bonuses, (std::vector<int>{GetEnumTable("BonusType").getValue("Fuel"), -1}));
    EXPECT_EQ(scripts.doString("add_arrow_fuel()"), 0);
    ASSERT_NE(tank->getFireRangeRings(), nullptr);
    GroundArrow* arrow = tank->getFireRangeRings()->findArrow("fuel_arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_FLOAT_EQ(arrow->targetPoint.x, 300.0f);
    EXPECT_FLOAT_EQ(arrow->offset, 87.0f);
    EXPECT_NE(scripts.doString("use_bonus()"), 0) << "a missing name is a script error";
    // `driving` is a local of this test, so the fixture's host goes back before it is destroyed.
    TacticUnitHost::install(&unitHost);
}
