/** @file UnitDescriptionTest.cpp A unit read from its description, its saved records, its state between battles and its debug text. */
#include "units/core/TLBaseUnit.h"

#include "core/attr/AttrVectors.h"
#include "core/attr/OIPLoader.h"
#include "support/LogCapture.h"
#include "units/UnitTestSupport.h"
#include "units/commands/UnitCommands.h"
#include "units/core/UnitEnv.h"
#include "units/factory/TacticalRegistrations.h"
#include "world/Landscape.h"

#include <algorithm>
#include <cmath>

using namespace unittest;

namespace {

// Takes units through attribute trees in both directions: built from an XML description, saved to
// and loaded from records, given state that outlasts a battle, and printed as debug text. The
// fixture adds one parameter row to the base ones and registers the object types after the base
// set-up. It also owns the parsed XML trees, so a description stays readable for as long as the
// test runs. The saved-game test goes furthest: it saves a squad through the manager, deletes it,
// builds it again from the record and compares the two unit by unit.
class UnitRecords : public Battle {
protected:
    std::vector<Row> rows() const override
    {
        std::vector<Row> all = Battle::rows();
        Row sub;
        sub.name = "turret_row";
        sub.health = 33.0f;
        all.push_back(sub);
        return all;
    }
    void SetUp() override
    {
        Battle::SetUp();
        RegisterTacticalObjects();
    }
    // Returns a root that the fixture still owns, so callers must not free it, and it is null when
    // loading gives no tree. The Tree goes into the list before parsing because the loader needs
    // its pool. The list holds pointers, so when it grows the pools stay where they are and
    // earlier roots remain valid.
    const OIP::IAttribute* tree(const std::string& xml)
    {
        trees.push_back(std::make_unique<Tree>());
        trees.back()->root = OIP::loadAttributeTree(xml.data(), uint32_t(xml.size()), trees.back()->pool);
        return trees.back()->root;
    }
    struct Tree {
        OIP::BlockPool pool;
        OIP::CompoundAttribute* root = nullptr;
        // The destructor body runs before the members are destroyed, so the attributes are
        // released while the pool they were loaded with still exists.
        ~Tree() { OIP::destroyTree(root); }
    };
    std::vector<std::unique_ptr<Tree>> trees;
};

}  // namespace

// The description has two sub-units. "a" has a known type and a NameID of its own, while "b" has a
// type that nothing registers, so the unit must end up with one sub-unit and not fail as a whole.
TEST_F(UnitRecords, InitPlacesTurnsNamesAndBuildsTheSubUnits)
{
    const OIP::IAttribute* d = tree(
        "<root><object name=\"rifle\"><string name=\"Mesh\" value=\"box.bin\" />"
        "<fvector name=\"Translate\" value=\"1, 2, 3\" /><fvector name=\"Rotate\" value=\"0, 90, 0\" />"
        "<object name=\"SubUnits\">"
        "<object name=\"a\"><string name=\"UnitType\" value=\"Dummy\" /><string name=\"NameID\" value=\"turret_row\" />"
        "<string name=\"Mesh\" value=\"box.bin\" /></object>"
        "<object name=\"b\"><string name=\"UnitType\" value=\"no_such_type\" /></object>"
        "</object></object></root>");
    ASSERT_NE(d, nullptr);
    auto* u = new TLBaseUnit();
    manager->addUnit(u);
    // Read before init(), because init() appends the description's name and the check below needs
    // the part in front of it.
    const std::string before = u->getName();
    u->init(d);
    // Translate "1, 2, 3" arrives scaled by 12.5 with z turned round: 1 × 12.5 = 12.5, 2 × 12.5 =
    // 25 and 3 × −12.5 = −37.5.
    EXPECT_FLOAT_EQ(u->getPosition().x, 12.5f);
    EXPECT_FLOAT_EQ(u->getPosition().y, 25.0f);
    EXPECT_FLOAT_EQ(u->getPosition().z, -37.5f);
    // Turning the forward axis a quarter about y lays it along x. The absolute value below accepts
    // either sense of turn.
    const Vector3 f = u->getRotation().rotate(Vector3(0, 0, -1));
    EXPECT_NEAR(std::fabs(f.x), 1.0f, 1e-5f) << "a quarter turn about y";
    EXPECT_EQ(u->getName(), before + "_rifle");
    EXPECT_TRUE(u->hasFlag(UF_VISIBLE));
    EXPECT_EQ(u->getParamTable(), GetGameParam("Units", "rifle")) << "the row named like the description";
    ASSERT_EQ(u->getSubUnits().size(), 1u) << "an unknown sub-unit type is skipped";
    TLBaseUnit* sub = u->getSubUnits()[0];
    EXPECT_TRUE(sub->hasFlag(UF_SUB_UNIT));
    // The row comes from the sub-unit's NameID, not from its object name "a".
    EXPECT_EQ(sub->getParamTable(), GetGameParam("Units", "turret_row"));
    EXPECT_EQ(sub->getParent(), u);
}

TEST_F(UnitRecords, SavedBitsWriteWhatTheyNameAndLoadReadsItBack)
{
    TLBaseSquad* s = line("rifle", 0, {0, 0, 0}, 1);
    auto* u = static_cast<TestUnit*>(s->getUnit(0));
    u->setPosition({40, 7, -60});
    u->setMissionGroupId(0);
    // Each case pairs save bits and a mission group with the attributes that must and must not
    // appear. With bit 2, group 0 leaves MissionGroupID out while −1 is written, so a missing
    // attribute stands for group 0.
    const struct {
        const char* what;
        int bits;
        int group;
        std::vector<const char*> present, absent;
    } cases[] = {
        {"names and sub-units", 1 | 4, 3, {"Named", "Squad", "NameId", "Parent", "SubUnits"}, {"Pos", "Rot", "MissionGroupID"}},
        {"placement, group 0", 2, 0, {"Pos", "Rot"}, {"MissionGroupID", "Named"}},
        {"placement, group -1", 2, -1, {"Pos", "Rot", "MissionGroupID"}, {"Named"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        u->setMissionGroupId(c.group);
        // A new parent for each case keeps attributes written by an earlier one from satisfying or
        // upsetting the checks.
        AttrHolder parent = AttrHolder::createObject("Units");
        ASSERT_TRUE(u->save(parent, c.bits));
        const AttrHolder record = parent.getObjectAttribute("Unit" + u->getName(), false);
        ASSERT_TRUE(record);
        EXPECT_EQ(record.getIntAttribute("Saved", false)->getValue(), c.bits);
        for (const char* name : c.present) EXPECT_TRUE(record.getAttribute(name)) << name;
        for (const char* name : c.absent) EXPECT_FALSE(record.getAttribute(name)) << name;
    }
    AttrHolder parent = AttrHolder::createObject("Units");
    // This record is the one loaded below. The mission group is still −1 from the last case, which
    // is why the copy is expected to come back with −1.
    u->save(parent, 1 | 2);
    const AttrHolder record = parent.getObjectAttribute("Unit" + u->getName(), false);
    EXPECT_EQ(Attr::getStringValue(record.getStringAttribute("Squad", false), ""), s->getName());
    EXPECT_EQ(Attr::getStringValue(record.getStringAttribute("NameId", false), ""), "rifle");
    const std::string pos = Attr::getStringValue(record.getStringAttribute("Pos", false), "");
    // Only the separators are checked in the text: two commas, with a space in front. The numbers
    // themselves are checked through the loaded copy.
    EXPECT_EQ(std::count(pos.begin(), pos.end(), ','), 2) << "x ,y ,z: " << pos;
    EXPECT_NE(pos.find(" ,"), std::string::npos) << pos;

    auto* copy = new TLBaseUnit();
    manager->addUnit(copy);
    ASSERT_TRUE(copy->load(record));
    // rfind() with position 0 can match only at the start, so this tests for a prefix. What
    // follows the underscore is left open.
    EXPECT_EQ(copy->getName().rfind(u->getName() + "_", 0), 0u) << "the saved name, made unique while the first one lives";
    EXPECT_FLOAT_EQ(copy->getPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(copy->getPosition().z, -60.0f);
    EXPECT_EQ(copy->getMissionGroupId(), -1);
    // A record without "Saved" is refused.
    EXPECT_FALSE(copy->load(AttrHolder::createObject("Unit")));
}

TEST_F(UnitRecords, APositionWithoutHeightLandsOnTheGround)
{
    // The landscape is not handed to the unit, yet load() has to find its height, so it must exist
    // before the call and stay alive through it.
    CLandscape land(nullptr);
    land.Create(32, 32, 6.0f);
    AttrHolder record = AttrHolder::createObject("Unit");
    record.getIntAttribute("Saved", true)->setValue(2);
    // The y of −1 stands for a missing height. load() replaces it with the ground's 6 instead of
    // putting the unit at −1.
    record.addAttribute(MakeVectorAttribute({60, -1, -60}, "Pos"));
    auto* u = new TLBaseUnit();
    manager->addUnit(u);
    ASSERT_TRUE(u->load(record));
    EXPECT_FLOAT_EQ(u->getPosition().y, 6.0f);
}

TEST_F(UnitRecords, StateNodesCarryHealthAndExperienceBetweenBattles)
{
    TestUnit* u = unit(UnitType::soldier, {0, 0, 0}, 0);
    EXPECT_FALSE(u->saveToAttribute()) << "no state node";
    AttrHolder state = AttrHolder::createObject("Unit0");
    // Loading also ties the unit to this node: saveToAttribute() takes no argument and later
    // writes into the same state. Before this call it has nowhere to write and returns false.
    ASSERT_TRUE(u->loadFromAttribute(state));
    EXPECT_FLOAT_EQ(u->getHealth(), 1.0f) << "no health: 1";
    EXPECT_FLOAT_EQ(u->getExperience(), 1.0f);
    // Health and Experience have to be in the node already, since saving updates values but does
    // not add them. Here the node is still empty, so the save reports false.
    EXPECT_FALSE(u->saveToAttribute()) << "the values are not created";
    state.getFloatAttribute("Health", true)->setValue(55.0);
    state.getFloatAttribute("Experience", true)->setValue(3.0);
    ASSERT_TRUE(u->loadFromAttribute(state));
    u->changeHealth(-5.0f);
    u->setExperience(4.0f);
    ASSERT_TRUE(u->saveToAttribute());
    // Health is 55 loaded − 5 lost = 50. Experience was set outright, from 3 to 4.
    EXPECT_DOUBLE_EQ(state.getFloatAttribute("Health", false)->getValue(), 50.0);
    EXPECT_DOUBLE_EQ(state.getFloatAttribute("Experience", false)->getValue(), 4.0);
    u->kill(true);
    u->saveToAttribute();
    EXPECT_DOUBLE_EQ(state.getFloatAttribute("Health", false)->getValue(), 0.0) << "the dead save no health";
}

TEST_F(UnitRecords, ASavedGameBringsBackUnitsAndSquadsFieldByFieldWithTheirCommandsInProgress)
{
    // Each soldier differs from the others in another way: one is hurt, one moved and turned, one
    // dead. A field lost in saving, or given to the wrong unit, then shows in the comparison.
    TLBaseSquad* s = line("rifle", 1, {100, 0, -100}, 3);
    s->getUnit(0)->setHealth(42.0f);
    s->getUnit(1)->setPosition({150, 0, -130});
    s->getUnit(1)->setRotation(Quaternion(0.0f, 0.70710678f, 0.0f, 0.70710678f));
    s->getUnit(2)->kill(false);
    TLBaseUnit* busy = s->getUnit(0);
    busy->addCommand(new AICTimeDelay(2.0f));
    busy->addCommand(new AICRotateTo({0, 0, -500}, true, 1.0f, false));
    busy->getSecondQueue()->addCommand(new AICScriptCommand(CMD_MOVE, std::string("10 0 -10 1")));
    // Ten updates use up part of the 2 second delay, so the save catches a command under way. They
    // must not use up all of it: the cast further down relies on the delay still being the current
    // command.
    for (int i = 0; i < 10; ++i) busy->getMainQueue()->update();

    AttrHolder game = AttrHolder::createObject("Game");
    manager->saveToAttribute(game, 1, 3, TLBaseUnit::kSavePlacement | TLBaseUnit::kSaveNames | TLBaseUnit::kSaveState);
    const AttrHolder squads = game.getObjectAttribute("UnitManager", false).getObjectAttribute("Squads", false);
    const AttrHolder record = squads.getObjectAttribute("Squad" + s->getName(), false);
    ASSERT_TRUE(record);

    struct Fields {
        std::string name;
        Vector3 position;
        Quaternion rotation;
        float health;
        bool dead;
        std::vector<std::string> main, second;
    };
    // Copies everything out by value, so the result outlives the squad. The map is keyed by unit
    // name, which makes the order of units within the squad irrelevant.
    auto fieldsOf = [](const TLBaseSquad& squad) {
        std::map<std::string, Fields> out;
        for (int i = 0; i < squad.getUnitCount(); ++i) {
            TLBaseUnit* u = squad.getUnit(i);
            Fields f{u->getName(), u->getPosition(), u->getRotation(), u->getHealth(), u->isDead(), {}, {}};
            // The comma runs left to right: an empty string is appended first, then getFullType()
            // fills that same string.
            for (AbstractCommand* c : u->getMainQueue()->commands) f.main.emplace_back(), c->getFullType(f.main.back());
            for (AbstractCommand* c : u->getSecondQueue()->commands) f.second.emplace_back(), c->getFullType(f.second.back());
            out[f.name] = f;
        }
        return out;
    };
    const auto before = fieldsOf(*s);
    const std::string busyName = busy->getName();
    const float remaining = static_cast<AICTimeDelay*>(busy->getMainQueue()->getCurrentCommand())->getRemaining();
    // The old squad has to go before the new one is made. While a unit lives, another one loaded
    // under its name gets a suffix, and the lookup by name below would fail.
    manager->deleteSquad(s);
    TLBaseSquad* back = manager->createSquadFromRecord(record, 0);
    ASSERT_NE(back, nullptr);
    const auto after = fieldsOf(*back);
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, f] : before) {
        SCOPED_TRACE(name);
        ASSERT_EQ(after.count(name), 1u);
        const Fields& g = after.at(name);
        EXPECT_FLOAT_EQ(g.position.x, f.position.x);
        EXPECT_FLOAT_EQ(g.position.y, f.position.y);
        EXPECT_FLOAT_EQ(g.position.z, f.position.z);
        // For unit quaternions a dot product of 1 means the same rotation. The negated quaternion,
        // though it turns the same way, would give −1 and fail.
        EXPECT_NEAR(g.rotation.dot(f.rotation), 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(g.health, f.health);
        EXPECT_EQ(g.dead, f.dead);
        EXPECT_EQ(g.main, f.main);
        EXPECT_EQ(g.second, f.second);
    }
    // The loaded delay goes on where it stood instead of starting again.
    TLBaseUnit* resumed = manager->getUnitByName(busyName);
    ASSERT_NE(resumed, nullptr);
    resumed->getMainQueue()->update();
    auto* delay = dynamic_cast<AICTimeDelay*>(resumed->getMainQueue()->getCurrentCommand());
    ASSERT_NE(delay, nullptr);
    // One update after loading takes one more step off the saved remainder. A delay that had
    // started again would show 2 minus one step.
    EXPECT_NEAR(delay->getRemaining(), remaining - unitenv::stepTime(), 1e-5f);
}

TEST_F(UnitRecords, TheDebugTextListsTheFlagsAndThePlayer)
{
    TestUnit* u = unit(UnitType::soldier, {0, 0, 0}, 2);
    std::string text;
    u->getDebugInfo(text);
    EXPECT_EQ(text.rfind("UF_DEAD: false\nUF_IN_ATTACK: false\n", 0), 0u);
    EXPECT_NE(text.find("UF_SELECTED: false\nUF_NO_SELECTABLE: false\nUF_SUB_UNIT: false\nUF_NO_TASKS: false\n"), std::string::npos);
    // "PlayerID:2\n" is 11 characters long, so this compares the very end of the text. The 2 is
    // the player given to unit() above.
    EXPECT_EQ(text.substr(text.size() - 11), "PlayerID:2\n");
}
