/** @file UnitFilterTest.cpp FILTER_UNITS_SQUADS: owner, flags, type, area, group and the squad rules. */
#include "units/query/UnitFilter.h"

#include "units/UnitTestSupport.h"

#include <functional>

using namespace unittest;

namespace {

// Runs unit and squad filters against small hand-made battles and compares what they let through.
// The fixture adds nothing to Battle; it gives the tests their own suite name. The first two tests
// go through tables of cases, where a lambda sets fields on a new filter, the manager collects the
// matches, and the list must equal the expected one in content and order. The last test asks the
// filter directly about single units and squads, for combinations of masks, owners and names that
// are easy to get wrong.
class UnitFilter : public Battle {};

}  // namespace

TEST_F(UnitFilter, AcceptsUnitsByOwnerFlagsTypeAreaAndGroup)
{
    TestUnit* a = unit(UnitType::soldier, {0, 0, 0}, 0);          // player 0, living soldier
    TestUnit* b = unit(UnitType::tank, {100, 1000, 0}, 2);        // player 2, high above
    TestUnit* c = unit(UnitType::soldier, {0, 0, -60}, -1);       // no owner
    TestUnit* d = unit(UnitType::ArtilleryUnit, {30, 0, 0}, 9);   // the animals' player, no crew
    // Without this the artillery unit would pass the ARTILLERY_CREW case, which expects it to be
    // left out.
    d->crewed = false;
    c->setFlag(UF_DEAD, true);
    a->setMissionGroupId(4);
    // Only this unit joins a squad, so the squad type case can accept it alone; b, c and d have no
    // squad to match.
    squad("rifle", 0, {a});
    a->addCommand(new AICFrameDelay(10));
    // One update makes the queued delay the running command. The two command type cases rely on it
    // still running when the filters are applied.
    a->getMainQueue()->update();
    // Kept in order of creation, as the results are compared element by element.
    const std::vector<TLBaseUnit*> all{a, b, c, d};
    using Setup = std::function<void(FILTER_UNITS_SQUADS&)>;
    // The area cases follow from the positions. Unit c lies 60 from the origin, so a radius of 61
    // takes it in and a radius of 60 does not, while d at 30 is inside both. Unit b stands at x =
    // 100 but 1000 high: around {100, 0, 0} its flat distance is 0, its distance in three
    // dimensions 1000, so a radius of 10 accepts it only when the area is flat.
    const struct {
        const char* what;
        Setup setup;
        std::vector<TLBaseUnit*> accepted;
    } cases[] = {
        {"nothing set accepts all", [](auto&) {}, all},
        {"one owner", [](auto& f) { f.setPlayer(0, false); }, {a}},
        {"not -1: every owned unit", [](auto& f) { f.setPlayer(-1, true); }, {a, b, d}},
        {"not 2: the unowned ones too", [](auto& f) { f.setPlayer(2, true); }, {a, c, d}},
        {"living", [](auto& f) { f.noFlags = UF_DEAD; }, {a, b, d}},
        {"any of two bits", [](auto& f) { f.anyFlags = UF_DEAD | UF_SUB_UNIT; }, {c}},
        {"all of two bits", [](auto& f) { f.allFlags = UF_DEAD | UF_VISIBLE; }, {c}},
        {"not all of two bits", [](auto& f) { f.notAllFlags = UF_DEAD | UF_VISIBLE; }, {a, b, d}},
        {"one type", [](auto& f) { f.unitType = UnitType::soldier; }, {a, c}},
        {"not that type", [](auto& f) { f.unitType = UnitType::soldier; f.setFlag(FILTER_UNITS_SQUADS::INVERT_TYPE, true); }, {b, d}},
        {"type set", [](auto& f) { f.unitTypes = {UnitType::tank, UnitType::ArtilleryUnit}; }, {b, d}},
        {"outside the type set", [](auto& f) { f.unitTypes = {UnitType::tank}; f.setFlag(FILTER_UNITS_SQUADS::INVERT_TYPE_SET, true); }, {a, c, d}},
        {"sphere of 61", [](auto& f) { f.setArea({0, 0, 0}, 61, false); }, {a, c, d}},
        {"exactly on the circle is outside", [](auto& f) { f.setArea({0, 0, 0}, 60, false); }, {a, d}},
        {"radius 0 accepts nothing", [](auto& f) { f.setArea({0, 0, 0}, 0, false); }, {}},
        {"flat area ignores height", [](auto& f) { f.setArea({100, 0, 0}, 10, true); }, {b}},
        {"the same area in three dimensions", [](auto& f) { f.setArea({100, 0, 0}, 10, false); }, {}},
        {"squad type needs a squad", [](auto& f) { f.squadTypeName = "infantry"; }, {a}},
        {"executing a command type", [](auto& f) { f.commandType = "AICFrameDelay"; f.setFlag(FILTER_UNITS_SQUADS::EXECUTING_COMMAND, true); }, {a}},
        {"not executing it", [](auto& f) { f.commandType = "AICFrameDelay"; }, {b, c, d}},
        {"an empty command type has no effect", [](auto& f) { f.setFlag(FILTER_UNITS_SQUADS::EXECUTING_COMMAND, true); }, all},
        {"animals left out", [](auto& f) { f.setSkipAnimals(true); }, {a, b, c}},
        {"artillery only with a crew", [](auto& f) { f.setFlag(FILTER_UNITS_SQUADS::ARTILLERY_CREW, true); }, {a, b, c}},
        {"mission group", [](auto& f) { f.missionGroup = 4; }, {a}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Starts from the defaults in each case, so no criterion carries over from the case
        // before.
        FILTER_UNITS_SQUADS filter;
        k.setup(filter);
        PtrArray found;
        // The returned count and the filled array are checked separately and have to agree.
        EXPECT_EQ(manager->getUnits(filter, &found), int(k.accepted.size()));
        std::vector<TLBaseUnit*> got;
        for (int i = 0; i < found.getCount(); ++i) got.push_back(found.get<TLBaseUnit>(i));
        EXPECT_EQ(got, k.accepted);
    }
    // A filter with nothing set accepts every unit, but still not a null one.
    EXPECT_FALSE(FILTER_UNITS_SQUADS().matchUnit(nullptr));
}

TEST_F(UnitFilter, SquadsAreTestedByTheirOwnWordTypeCentreGroupAndFirstUnit)
{
    TLBaseSquad* alive = line("rifle", 0, {0, 0, 0}, 2);
    alive->setSelectionGroup(3);
    TLBaseSquad* fallen = line("rifle", 1, {500, 0, 0}, 2);
    // Set on the first unit only, which is where the mission group case finds it; an empty squad
    // has no such unit and is rejected.
    fallen->getUnit(0)->setMissionGroupId(5);
    fallen->calcCenter(false);  // the last centre it had while alive
    // With both units killed the squad itself counts as dead and fails the noFlags case, yet it
    // still matches by the type and mission group of its first unit.
    fallen->getUnit(0)->kill(true);
    fallen->getUnit(1)->kill(true);
    // A squad without units shows which criteria need one: it passes the dead flag, area and
    // template cases, but fails those for unit type and mission group.
    TLBaseSquad* empty = squad("gun", 1, {});
    using Setup = std::function<void(FILTER_UNITS_SQUADS&)>;
    const struct {
        const char* what;
        Setup setup;
        std::vector<TLBaseSquad*> accepted;
    } cases[] = {
        {"nothing set accepts all", [](auto&) {}, {alive, fallen, empty}},
        {"living squads only, even when units still stand", [](auto& f) { f.noFlags = UF_DEAD; }, {alive, empty}},
        {"keyboard group", [](auto& f) { f.setPlayer(0, false); f.selectionGroup = 3; }, {alive}},
        {"area at the first living unit", [](auto& f) { f.setArea({0, 0, 0}, 10, true); }, {alive, empty}},
        {"type of the first unit", [](auto& f) { f.unitType = UnitType::soldier; }, {alive, fallen}},
        {"template name", [](auto& f) { f.templateName = "gun"; }, {empty}},
        {"mission group rejects an empty squad", [](auto& f) { f.missionGroup = 5; }, {fallen}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        FILTER_UNITS_SQUADS filter;
        k.setup(filter);
        PtrArray found;
        manager->getSquads(filter, &found);
        std::vector<TLBaseSquad*> got;
        for (int i = 0; i < found.getCount(); ++i) got.push_back(found.get<TLBaseSquad>(i));
        EXPECT_EQ(got, k.accepted);
    }
}

TEST_F(UnitFilter, TheBattleQueriesEdgeCasesOfMasksOwnersAndNames)
{
    TestUnit* fallen = unit(UnitType::soldier, {0, 0, 0}, 0);
    fallen->setFlag(UF_DEAD, true);
    TestUnit* fallenPart = unit(UnitType::soldier, {0, 0, 0}, 0);
    fallenPart->setFlag(UF_DEAD | UF_SUB_UNIT, true);
    FILTER_UNITS_SQUADS notBoth;
    // This mask rejects a unit only if it has both bits. One that is dead but no sub-unit passes;
    // one with both flags does not.
    notBoth.notAllFlags = UF_SUB_UNIT | UF_DEAD;
    EXPECT_TRUE(notBoth.acceptsUnit(fallen)) << "only dead";
    EXPECT_FALSE(notBoth.acceptsUnit(fallenPart)) << "a dead sub-unit";
    EXPECT_FALSE(notBoth.acceptsUnit(nullptr));
    EXPECT_FALSE(notBoth.acceptsSquad(nullptr));

    // A squad without an owner of its own counts as its first owner's.
    TLBaseSquad* handed = line("rifle", 1, {300, 0, 0}, 1);
    // The owner cases below test the fallback to the first owner only while the squad's own field
    // is -1. Were that -1 compared directly, "not player 1" would accept the squad instead of
    // rejecting it.
    ASSERT_EQ(handed->getPlayerIdField(), -1);
    struct Case {
        const char* what;
        std::function<void(FILTER_UNITS_SQUADS&)> setup;
        bool accepted;
    };
    const Case cases[] = {
        {"its first owner", [](auto& f) { f.setPlayer(1, false); }, true},
        {"another player", [](auto& f) { f.setPlayer(0, false); }, false},
        {"not player 1", [](auto& f) { f.setPlayer(1, true); }, false},
        {"its squad type", [](auto& f) { f.squadTypeName = "infantry"; }, true},
        {"another squad type", [](auto& f) { f.squadTypeName = "armour"; }, false},
        {"another template", [](auto& f) { f.templateName = "gun"; }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        FILTER_UNITS_SQUADS filter;
        k.setup(filter);
        EXPECT_EQ(filter.acceptsSquad(handed), k.accepted);
    }
}
