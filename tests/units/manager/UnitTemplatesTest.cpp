/** @file UnitTemplatesTest.cpp Units and squads made from the "Units" table, description files read once, armies. */
#include "units/manager/TLUnitManager.h"

#include "support/LogCapture.h"
#include "units/UnitTestSupport.h"
#include "units/core/UnitCVars.h"

using namespace unittest;

namespace {

// Checks how the manager turns rows of the "Units" table and their description files into units,
// squads and whole armies. The fixture extends the rows of Battle with two whose descriptions
// cannot be used and one of table type "bird", and supplies the description text for them. SetUp
// registers the classes that the factories create by name. The tests then call the manager and
// compare what it made, what it counts and what it logged, so a failed creation has to show both
// as a null result and as an error in the log.
class UnitTemplates : public Battle {
protected:
    std::vector<Row> rows() const override
    {
        std::vector<Row> all = Battle::rows();
        Row lost;
        lost.name = "lost";
        lost.smu = "Units\\missing.xml";
        Row broken;
        broken.name = "broken";
        broken.smu = "Units\\broken.xml";
        Row birds;
        // This row shares rifle.xml, so its description is a good one, and what sets it apart is
        // the table type that the bird switch acts on.
        birds.name = "crows";
        birds.tableType = "bird";
        birds.smu = "Units\\rifle.xml";
        all.insert(all.end(), {lost, broken, birds});
        return all;
    }
    // The broken text has a Mesh but no Translate; the default text gives a Translate of 1, 2, 3,
    // from which the position checks below are worked out.
    std::string description(const Row& row) const override
    {
        if (row.name == "lost") return "";
        if (row.name == "broken") return "<root><object name=\"broken\"><string name=\"Mesh\" value=\"x\" /></root>";
        return "<root><object name=\"" + row.name +
               "\"><string name=\"Mesh\" value=\"box.bin\" /><fvector name=\"Translate\" value=\"1, 2, 3\" /></object></root>";
    }
    void SetUp() override
    {
        Battle::SetUp();
        ObjectFactory<TLBaseSquad>::registerClass(&ObjectFactory<TLBaseSquad>::createInstance<TLBaseSquad>, "unknown_squad");
        // The name has to equal the TableType of the crows row, since that is how a class is found
        // for it.
        ObjectFactory<TLBaseUnit>::registerClass(&ObjectFactory<TLBaseUnit>::createInstance<TestUnit>, "bird");
    }
    void rewrite(const std::string& file, const std::string& text)
    {
        plat::writeFile(folder + "/" + file, text.data(), text.size());
    }
};

}  // namespace

TEST_F(UnitTemplates, ADescriptionIsReadOnceUntilTheTemplatesAreCleared)
{
    TLBaseUnit* first = manager->createUnit("rifle", 1);
    ASSERT_NE(first, nullptr);
    // The z of 3 in the description becomes 3 × 12.5 = 37.5 and then changes sign.
    EXPECT_FLOAT_EQ(first->getPosition().z, -37.5f) << "description units: × 12.5, z negated";
    EXPECT_EQ(first->getPlayerId(), 1);
    EXPECT_EQ(first->getParamTable(), GetGameParam("Units", "rifle"));
    rewrite("rifle.xml", "<root><object name=\"rifle\"><string name=\"Mesh\" value=\"box.bin\" />"
                         "<fvector name=\"Translate\" value=\"0, 0, 4\" /></object></root>");
    // The file now says z = 4, but the templates have not been cleared, so the old 3 still counts.
    EXPECT_FLOAT_EQ(manager->createUnit("rifle", 1)->getPosition().z, -37.5f) << "the cached description";
    manager->clearUnitTemplates();
    // With the new text, 4 × 12.5 = 50, negated.
    EXPECT_FLOAT_EQ(manager->createUnit("rifle", 1)->getPosition().z, -50.0f) << "read again";
    // Clearing the templates leaves the units made from them in place: all three creations still
    // count.
    EXPECT_EQ(manager->getUnitCount(), 3);
}

TEST_F(UnitTemplates, MissingAndDamagedDescriptionsNameTheirFileAndUnitAndMakeNothing)
{
    const struct {
        const char* row;
        const char* file;
    } cases[] = {{"lost", "missing.xml"}, {"broken", "broken.xml"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // A new capture for each row keeps the messages of the first case from satisfying the
        // checks of the second.
        LogCapture log;
        EXPECT_EQ(manager->createUnit(c.row, 0), nullptr);
        EXPECT_TRUE(log.contains(c.file, "ERROR"));
        EXPECT_TRUE(log.contains(std::string("\"") + c.row + "\"", "ERROR"));
        EXPECT_TRUE(log.contains(std::string("cann't create unit ") + c.row, "ERROR"));
    }
    EXPECT_EQ(manager->getUnitCount(), 0);
}

TEST_F(UnitTemplates, SquadsComeWithTheirUnitsOrNotAtAll)
{
    LogCapture log;
    TLBaseSquad* s = manager->createSquad("rifle", 1, false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getUnitCount(), 4);
    EXPECT_EQ(s->getInitialPlayerId(), 1);
    EXPECT_TRUE(s->hasFlag(UF_VISIBLE));
    EXPECT_EQ(manager->getSquadCount(), 1);
    EXPECT_EQ(manager->createSquad("nobody", 1, false), nullptr);
    EXPECT_TRUE(log.contains("donn't find unit nobody", "ERROR"));
    {
        // The switch holds for this block alone; the same squad is created successfully once the
        // block has ended.
        CVarSet noBirds(unitcvars::d_noBirds, "true");
        EXPECT_EQ(manager->createSquad("crows", 9, false), nullptr);
        EXPECT_TRUE(log.contains("not create units for squad crows", "ERROR"));
    }
    EXPECT_NE(manager->createSquad("crows", 9, false), nullptr);
    // The rifle squad and the second crows squad; neither "nobody" nor the first crows attempt
    // left a squad behind.
    EXPECT_EQ(manager->getSquadCount(), 2);
}

TEST_F(UnitTemplates, AnArmyLeavesOutItsUnknownSquadsAndMakesTheRest)
{
    AttrHolder node = AttrHolder::createObject("Player");
    AttrHolder army = node.getObjectAttribute("Army", true);
    army.getIntAttribute("CountSquads", true)->setValue(3);
    AttrHolder list = army.getObjectAttribute("ArmySquads", true);
    const char* types[] = {"rifle", "ghosts", "rifle"};
    for (int i = 0; i < 3; ++i) {
        AttrHolder squad = list.getObjectAttribute("Squad" + std::to_string(i), true);
        squad.getStringAttribute("Type", true)->setValue(types[i]);
        // Only Unit0 is written, with health 30, 40 and 50 for the three squads. The values tell
        // the squads apart: the second one made must have 50, which shows it took the data of
        // Squad2 and not that of the skipped Squad1.
        squad.getObjectAttribute("Unit0", true).getFloatAttribute("Health", true)->setValue(30.0 + 10.0 * i);
    }
    LogCapture log;
    manager->createFromIMForPlayer(1, node);
    ASSERT_EQ(manager->getSquadCount(), 2) << "the squads before and after the unknown one";
    for (int i : {0, 1}) {
        TLBaseSquad* made = manager->getSquad(i);
        EXPECT_EQ(made->getPlayerId(), 1);
        EXPECT_FLOAT_EQ(made->getUnit(0)->getHealth(), i == 0 ? 30.0f : 50.0f);
        EXPECT_TRUE(made->getUnit(1)->isDead()) << "units the army does not list are dead";
    }
    EXPECT_TRUE(log.contains("TLUnitManager::createFromIMForPlayer: Error creating squad ghosts", "ERROR"));
    // A count beyond the squads written stops at what is there; a missing squad node is an unknown squad.
    army.getIntAttribute("CountSquads", false)->setValue(1000000);
    list.removeAttribute("Squad2");
    manager->createFromIMForPlayer(0, node);
    // Only Squad0 can still be made, because "ghosts" stays unknown and Squad2 is gone, so the two
    // earlier squads become three.
    EXPECT_EQ(manager->getSquadCount(), 3);
}
