// The relations manager: records per ordered pair, levels, the change log, the start tables, colours, the Lua globals and the save tree.
#include "DiplomacyFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Types and values stand in two separate tables, and a row covers one direction. The gaps and
// differences are deliberate test input: Borea has no row of values, Alba and Corva value each
// other at 40 and 35, and Nobody names no player.
const std::string kStartTables =
    "<object name=\"Relations\">"
    "<object name=\"Alba\"><string name=\"Borea\" value=\"Opponents\"/><string name=\"Corva\" value=\"Allies\"/><string name=\"Key\" value=\"x\"/>"
    "<string name=\"Nobody\" value=\"Allies\"/></object>"
    "<object name=\"Borea\"><string name=\"Alba\" value=\"Opponents\"/></object>"
    "<object name=\"Corva\"><string name=\"Alba\" value=\"Allies\"/></object>"
    "</object>"
    "<object name=\"NotFormalRelations_\">"
    "<object name=\"Alba\"><integer name=\"Borea\" value=\"-60\"/><integer name=\"Corva\" value=\"40\"/></object>"
    "<object name=\"Corva\"><integer name=\"Alba\" value=\"35\"/></object>"
    "</object>";

}  // namespace

TEST(CRelationsManager, ReadsTheStartTablesOneDirectionAtATimeAndSkipsUnknownPlayers)
{
    // The capture has to start before the world, because the warning is written while the world
    // reads its tables.
    LogCapture log;
    DiplomacyWorld w(kStartTables);
    EXPECT_TRUE(w.relations->isInitialised());
    EXPECT_EQ(w.type(kAlba, kBorea), SLRelationsFace::Opponents);
    EXPECT_EQ(w.type(kBorea, kAlba), SLRelationsFace::Opponents);
    EXPECT_EQ(w.type(kCorva, kAlba), SLRelationsFace::Allies);
    // A pair that neither table mentions starts as Neutral.
    EXPECT_EQ(w.type(kAlba, kDunmar), SLRelationsFace::Neutral);
    EXPECT_EQ(w.value(kAlba, kBorea), -60.0f);
    EXPECT_EQ(w.value(kBorea, kAlba), 0.0f);  // the values table has no row for Borea
    // Corva's own row counts, not the 40 that Alba holds towards Corva.
    EXPECT_EQ(w.value(kCorva, kAlba), 35.0f);
    // While the start types are set the manager is not initialised: the previous type is the start type.
    EXPECT_EQ(w.relations->getRelation(kAlba, kBorea)->PrevType, SLRelationsFace::Opponents);
    EXPECT_TRUE(log.contains("names no player in Alba.Nobody", "WARNING"));
    // An unknown player gives -1, which is none of the relation types, so callers can tell it from
    // Neutral.
    EXPECT_EQ(w.type(kAlba, 99), -1);

    // Afterwards a change keeps the old type as the previous one.
    w.relations->setRelationType(kAlba, kBorea, SLRelationsFace::Neutral, 0);
    // The current type is Neutral by now, so the two fields differ for the first time.
    EXPECT_EQ(w.relations->getRelation(kAlba, kBorea)->PrevType, SLRelationsFace::Opponents);
}

TEST(CRelationsManager, WithoutStartTablesEveryoneIsNeutralAndAWarningSaysWhy)
{
    // Started before the world, as the warning comes from building it.
    LogCapture log;
    DiplomacyWorld w;
    // Missing tables leave the manager uninitialised, yet the relations can be read and come out
    // Neutral.
    EXPECT_FALSE(w.relations->isInitialised());
    EXPECT_TRUE(log.contains("no table of start relations", "WARNING"));
    EXPECT_EQ(w.type(kAlba, kBorea), SLRelationsFace::Neutral);
}

TEST(CRelationsManager, ChangesFollowTheirRules)
{
    // One world serves all the rows, so their order matters and later values build on earlier
    // ones.
    DiplomacyWorld w;
    CRelationsManager& r = *w.relations;
    // The players a and b give the direction read back, often the reverse of the one written, to
    // show which changes go both ways. Setting 42 for Alba towards Borea leaves Borea's side at 0,
    // so adding 10 to all makes that side 10. Corva and Alba also reach 10, the minimum of
    // Antagonism, -99, brings them to -89, and the unknown level leaves them there.
    const struct {
        const char* what;
        std::function<void()> change;
        int a, b, type;
        float value;
    } cases[] = {
        {"a player towards itself is always an ally", [&] { r.setRelationType(kAlba, kAlba, SLRelationsFace::Opponents, 5); }, kAlba, kAlba,
         SLRelationsFace::Allies, 5},
        {"the Neutral player stays Neutral but takes the value",
         [&] { r.setMutualRelationType(kBorea, kNeutral, SLRelationsFace::Opponents, -7); }, kNeutral, kBorea, SLRelationsFace::Neutral, -7},
        {"a mutual type goes both ways", [&] { r.setMutualRelationType(kCorva, kDunmar, SLRelationsFace::Allies, 3); }, kDunmar, kCorva,
         SLRelationsFace::Allies, 3},
        {"a value set does not touch the type", [&] { r.setRelationValue(kAlba, kBorea, 42); }, kAlba, kBorea, SLRelationsFace::Neutral, 42},
        {"a value added to all skips the pseudo players", [&] { r.addRelationValueWithAll(kAlba, 10); }, kBorea, kAlba, SLRelationsFace::Neutral,
         10},
        {"by level: the minimum of Antagonism both ways", [&] { r.addMutualRelationValueByLevel(kCorva, kAlba, "Antagonism", true); }, kAlba,
         kCorva, SLRelationsFace::Neutral, 10 - 99},
        {"an unknown level changes nothing", [&] { r.addMutualRelationValueByLevel(kCorva, kAlba, "Nothing", true); }, kAlba, kCorva,
         SLRelationsFace::Neutral, -89},
    };
    for (const auto& c : cases) {
        // A failure inside the loop reports the row's description, since the line numbers are the
        // same for every row.
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(w.type(c.a, c.b), c.type);
        EXPECT_FLOAT_EQ(w.value(c.a, c.b), c.value);
    }
    // Neutral is one of the pseudo players, so the 10 added to all nations did not reach it.
    EXPECT_FLOAT_EQ(w.value(kAlba, kNeutral), 0.0f);
}

TEST(CRelationsManager, NamesLevelsAndSkipsAnEntryWithoutBounds)
{
    {
        DiplomacyWorld w;
        // The bounds are whole numbers and both ends belong to the level, which leaves gaps
        // between neighbours. Interest starts at 1, so 0.5 falls between it and Apathy at 0, and
        // -99.5 falls between Hate at -100 and Antagonism at -99. Such values, and those above the
        // top level, get an empty name.
        const struct {
            float value;
            const char* level;
        } cases[] = {{0.5f, ""}, {-99.5f, ""}, {-100, "Hate"}, {0, "Apathy"}, {10000, "Devotion"}, {51, "Friendship"}, {20000, ""}};
        for (const auto& c : cases) EXPECT_EQ(w.relations->getRelationLevelName(c.value), c.level) << c.value;
        // Seeded with values of their own, to show that an unknown level leaves the caller's
        // variables as they were.
        float min = 1, max = 2;
        w.relations->getRelationLevelRange("Nothing", min, max);
        EXPECT_EQ(min, 1);
        w.relations->getRelationLevelRange("Interest", min, max);
        EXPECT_EQ(min, 1);
        // The seed was 2, so this bound shows that a known level does write its range.
        EXPECT_EQ(max, 50);
    }
    StrategicCVars_Register();
    // The setting is changed before the world is built, so that the manager there takes its levels
    // from this list.
    CVarSetting levels(slcvars::sl_diplomacyRelationLevels, "Hate -100 -1, Broken 5, Calm 0 100");
    LogCapture log;
    DiplomacyWorld w;
    // Three entries give two levels: the one with a single bound is dropped and Calm moves up to
    // index 1. The size is asserted because that index is read next.
    ASSERT_EQ(w.relations->getLevels().size(), 2u);
    EXPECT_EQ(w.relations->getLevels()[1].name, "Calm");
    EXPECT_TRUE(log.contains("\"Broken 5\"", "WARNING"));
}

TEST(CRelationsManager, LogsEveryChangeAndPlaysTheWarSoundOnlyForTheLocalPlayersNewWar)
{
    DiplomacyWorld w;
    ASSERT_TRUE(w.players->setMyPlayerId(kAlba));
    // Started after the set-up, so the log holds just the changes made below.
    LogCapture log;
    w.relations->setRelationValue(kAlba, kBorea, 10);
    w.relations->setRelationType(kAlba, kBorea, SLRelationsFace::Allies, 5.5f);
    // The value is 10 + 5.5 = 15.5 but is logged as 15, without its fraction, while the change
    // keeps one decimal.
    EXPECT_TRUE(log.contains("Player#Alba\tSLParams#Relations\tBorea\tNeutral -> Allies\t15 (+5.5)"));
    // A change this small would print as +0.0, so the line is written without the bracket.
    w.relations->addRelationValue(kAlba, kBorea, 0.004f);
    EXPECT_TRUE(log.contains("Player#Alba\tSLParams#Relations\tBorea\tAllies\t15"));
    EXPECT_FALSE(log.contains("(+0.0)"));

    // Relations are kept per direction, so this makes Borea hostile to Alba and leaves Alba's own
    // side at Allies. The next call is then a real change for the local player and plays the
    // sound, and the third finds the type already set.
    w.relations->setRelationType(kBorea, kAlba, SLRelationsFace::Opponents, 0);  // not the local player's war
    w.relations->setRelationType(kAlba, kBorea, SLRelationsFace::Opponents, 0);
    w.relations->setRelationType(kAlba, kBorea, SLRelationsFace::Opponents, 0);  // already at war
    int sounds = 0;
    // The comparison adds 1 for a matching line and 0 otherwise.
    for (const std::string& line : w.gui.record.lines()) sounds += line == "playSound DeclareWar";
    EXPECT_EQ(sounds, 1);
}

TEST(CRelationsManager, ListsLivingNationsAndColoursEvenUnknownOnes)
{
    DiplomacyWorld w;
    // Alba gets three allies, of which one is dead and one is a pseudo player, so that a single
    // name is left for the list.
    w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Allies, 0);
    w.relations->setMutualRelationType(kAlba, kDunmar, SLRelationsFace::Allies, 0);
    w.relations->setMutualRelationType(kAlba, kCorva, SLRelationsFace::Opponents, 0);
    w.relations->setMutualRelationType(kAlba, kRebel, SLRelationsFace::Allies, 0);
    w.player(kDunmar).IsAlive = false;
    EXPECT_EQ(w.relations->getPlayersWithRelation(kAlba, SLRelationsFace::Allies), std::vector<int>{kBorea});
    // Rebel and Alba are allies both ways, but a pseudo player has no list of its own either.
    EXPECT_TRUE(w.relations->getPlayersWithRelation(kRebel, SLRelationsFace::Allies).empty());

    // One telling channel is checked per case: green for allies, red for opponents, blue for
    // neutral nations and a half-bright tone for the Neutral player.
    EXPECT_EQ(w.relations->getRelationColor(kAlba, kBorea).g, 1.0f);
    EXPECT_EQ(w.relations->getRelationColor(kAlba, kCorva).r, 1.0f);
    EXPECT_EQ(w.relations->getRelationColor(kBorea, kCorva).b, 1.0f);
    EXPECT_EQ(w.relations->getRelationColor(kAlba, kNeutral).r, 0.5f);
    // A player nobody knows is drawn in the colour of the others, not read from a missing record.
    EXPECT_EQ(w.relations->getRelationColor(kAlba, -1).r, 0.5f);
    EXPECT_EQ(w.relations->getRelationColor(kAlba, 42).g, 0.5f);
    // Unlike the list of nations, the description takes in the dead Dunmar and the pseudo players.
    // It leaves out the player itself and ends with a separator.
    EXPECT_EQ(w.relations->describeRelations(kCorva), "Alba Opponents, Borea Neutral, Dunmar Neutral, Neutral Neutral, Rebel Neutral, ");
}

TEST(CRelationsManager, LuaGlobalsWorkByNationNames)
{
    DiplomacyWorld w;
    w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Allies, 0);
    w.relations->setMutualRelationType(kAlba, kDunmar, SLRelationsFace::Allies, 0);
    // Unknown nations are passed over without an error, so the script runs to its end. The last
    // line calls through pcall because a table in place of a name does raise an error, which would
    // otherwise stop the script.
    ASSERT_EQ(w.scripts.doString("sl_set_relation_type('Alba', 'Corva', 'Opponents', -4)\n"
                                 "sl_add_relation_value('Alba', 'Borea', 7)\n"
                                 "sl_add_relation_value_by_type('Alba', 'Allies', 1)\n"
                                 "sl_set_relation_value('Nobody', 'Alba', 3)\n"
                                 "v1 = sl_get_relation_value('Borea', 'Alba')\n"
                                 "v2 = sl_get_relation_value('Alba', 'Nobody')\n"
                                 "n1 = sl_get_nations_by_relations(0, 'Allies|Opponents')\n"
                                 "n2 = sl_get_nations_by_relations(0, '')\n"
                                 "t = sl_get_nations_table_by_relations(0, 'Opponents|Allies')\n"
                                 "ok = pcall(sl_get_relation_value, 'Alba', {})\n"),
              0);
    // Read from Corva's side although the script named Alba first: the global sets the relation
    // both ways.
    EXPECT_EQ(w.type(kCorva, kAlba), SLRelationsFace::Opponents);
    EXPECT_EQ(w.value(kCorva, kAlba), -4.0f);
    // 7 added for the pair and 1 more for all of Alba's allies make 8, read here from Borea's
    // side.
    EXPECT_EQ(w.scripts.getGlobal("v1").getNumber(), 8.0);
    EXPECT_EQ(w.scripts.getGlobal("v2").getNumber(), 0.0);
    // The types are worked through in the order they are written, so the allies come before the
    // opponent.
    EXPECT_EQ(w.scripts.getGlobal("n1").getString(), "Borea|Dunmar|Corva");
    // With no type given the result is nil and not an empty string, which a script has to check
    // for.
    EXPECT_TRUE(w.scripts.getGlobal("n2").isNil());
    // The table follows the order Opponents, Allies, so Corva comes first. Lua indices start at 1,
    // which puts Dunmar, the second ally, at 3.
    EXPECT_EQ(w.scripts.getGlobal("t").getByIndex(1).getString(), "Corva");
    EXPECT_EQ(w.scripts.getGlobal("t").getByIndex(3).getString(), "Dunmar");
    EXPECT_FALSE(w.scripts.getGlobal("ok").getBoolean());
}

TEST(CRelationsManager, SavesEveryPairAndLoadsThemBackWithNeutralForced)
{
    // The tree is held outside the inner block, so it outlives the world that wrote it.
    AttrHolder root = AttrHolder::createObject("BrenmoorSave");
    {
        DiplomacyWorld w;
        w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Opponents, -12.5f);
        // Set in one direction, to show that the save keeps the two sides of a pair apart.
        w.relations->setRelationType(kCorva, kDunmar, SLRelationsFace::Allies, 3);
        w.relations->dailyUpdate();
        w.relations->save(root);
        // A pair with the Neutral player written as something else, and a pair of nobody.
        const AttrHolder node = root.getObjectAttribute("CRelationsManager", false);
        // Players are stored under their ids: 0 is Alba and 4 is Neutral. The altered type must
        // not survive the load.
        node.getObjectAttribute("0", false).getObjectAttribute("4", false).getIntAttribute("Type", false)->setValue(2);
        // No player has the id 9, so the load has to pass over this entry.
        node.getObjectAttribute("9", true).getObjectAttribute("0", true).getIntAttribute("Type", true)->setValue(1);
        EXPECT_FALSE(node.getObjectAttribute("0", false).getObjectAttribute("0", false));  // no self entries
    }
    // A second world without start tables begins with everyone Neutral, so any other relation
    // found below came from the save.
    DiplomacyWorld w;
    LogCapture log;
    // A superfluous pair is worth a warning but does not fail the load.
    ASSERT_TRUE(w.relations->load(root));
    EXPECT_EQ(w.type(kAlba, kBorea), SLRelationsFace::Opponents);
    EXPECT_EQ(w.type(kBorea, kAlba), SLRelationsFace::Opponents);
    EXPECT_FLOAT_EQ(w.value(kBorea, kAlba), -12.5f);
    EXPECT_EQ(w.type(kCorva, kDunmar), SLRelationsFace::Allies);
    EXPECT_EQ(w.type(kDunmar, kCorva), SLRelationsFace::Neutral);
    EXPECT_EQ(w.relations->getRelation(kCorva, kDunmar)->ChangingTime, -1);
    EXPECT_EQ(w.type(kAlba, kNeutral), SLRelationsFace::Neutral);
    // Forcing Neutral covers the previous type as well, so no trace of the altered entry is left.
    EXPECT_EQ(w.relations->getRelation(kAlba, kNeutral)->PrevType, SLRelationsFace::Neutral);
    EXPECT_TRUE(log.contains("no relation of 9 towards 0", "WARNING"));
    // A tree without the manager's own node is reported as a failure.
    EXPECT_FALSE(w.relations->load(AttrHolder::createObject("Empty")));
}

// A save lacking a pair would leave the running game's relation of it: the load says so, having read the rest.
TEST(CRelationsManager, ASaveLackingAPairFailsItsLoadAndTheRestIsRead)
{
    AttrHolder root = AttrHolder::createObject("BrenmoorSave");
    {
        DiplomacyWorld w;
        w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Opponents, -12.5f);
        w.relations->save(root);
    }
    // Takes out the pair of Corva towards Dunmar, ids 2 and 3, and leaves the opposite direction
    // in place.
    root.getObjectAttribute("CRelationsManager", false).getObjectAttribute("2", false).removeAttribute("3");
    DiplomacyWorld w;
    LogCapture log;
    // Too few pairs fail the load, whereas one too many is just skipped with a warning.
    EXPECT_FALSE(w.relations->load(root));
    EXPECT_TRUE(log.contains("relations", "WARNING")) << log.text();
    // The return value does not mean that nothing was changed: the pairs that were present have
    // been taken over.
    EXPECT_EQ(w.type(kAlba, kBorea), SLRelationsFace::Opponents);
}
