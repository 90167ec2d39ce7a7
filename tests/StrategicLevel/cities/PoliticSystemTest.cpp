// The political systems: the relations table and its file, a player's switches with their hooks, relations and notices, the save.
#include "PoliticsFixture.h"
#include "TestCityWorld.h"

#include "core/attr/Attr.h"
#include "core/text/StringTable.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(PoliticalRelations, ReadsEachRowsListsLaterListsWinningAndUnnamedPairsCountingAsConformists)
{
    // The capture has to exist before the text is parsed, because the warnings are logged during
    // parsing.
    LogCapture log;
    // Socialism stands in two lists of the Communism row, first as Conformist and then as
    // Opportunist, so its cell shows which list wins.
    const PoliticalRelations table = RelationsFromText(
        "<All><PoliticalRelations>"
        "<PoliticalSystem><PoliticalSystem value=\"Communism\"/><Conformists value=\"Socialism;;Nowhere\"/>"
        "<Opportunists value=\"Anarchism;Socialism\"/><Dissidents value=\"Fascism\"/></PoliticalSystem>"
        "<PoliticalSystem><PoliticalSystem value=\"Utopia\"/><Dissidents value=\"Communism\"/></PoliticalSystem>"
        "</PoliticalRelations></All>");
    // Row 1 is Communism. Column 3 is in none of its lists and row 2 has no entry at all, yet both
    // give Conformists. Valid ids run from 1 to 7, so row 0 and column 8 give -1.
    const struct {
        int row, column, faction;
    } cells[] = {{1, 6, politics::kOpportunists}, {1, 5, politics::kOpportunists}, {1, 2, politics::kDissidents},
                 {1, 3, politics::kConformists},  {2, 1, politics::kConformists},  {0, 1, -1},
                 {1, 8, -1}};
    for (const auto& c : cells) EXPECT_EQ(table.cell(c.row, c.column), c.faction) << c.row << "/" << c.column;
    std::set<int> bloc;
    table.collectBloc(1, politics::kOpportunists, bloc);
    EXPECT_EQ(bloc, (std::set<int>{5, 6}));
    // The unknown names are told about, the empty piece is not.
    EXPECT_EQ(log.count("WARNING"), 2u);
    // One warning for each unknown name: "Nowhere" inside a list, "Utopia" as the name of a row.
    EXPECT_TRUE(log.contains("\"Nowhere\""));
    EXPECT_TRUE(log.contains("\"Utopia\""));
}

TEST(PoliticalRelations, AFileWithoutItsNodesLeavesTheTableEmptyAndThePlayersWithoutSystem)
{
    const struct {
        const char* xml;
        const char* error;
    } cases[] = {{"<Other/>", "Can not init CPoliticSystem (<All> node not find): test.xml"},
                 {"<All><Relations/></All>", "Cannot init CPoliticSystem (<PoliticalRelations> node not find): test.xml"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        // A fresh capture for each case, so one case's error can't satisfy the check of the next.
        LogCapture log;
        const PoliticalRelations table = RelationsFromText(c.xml);
        EXPECT_TRUE(log.contains(c.error, "ERROR"));
        EXPECT_TRUE(table.empty());
        std::set<int> bloc;
        // In a filled table an unnamed pair counts as Conformist; an empty table has no such
        // default and adds nothing to the set.
        table.collectBloc(1, politics::kConformists, bloc);
        EXPECT_TRUE(bloc.empty());
        TestCityWorld bare;
        // Democracy is asked for, but without relations the system stays at 0, while the cost
        // factors still start at 1.
        const CPoliticSystem system(bare, 0, table, politics::kDemocracy);
        EXPECT_EQ(system.getCurrent(), 0);
        EXPECT_FLOAT_EQ(system.getPersonCostFactor(politics::kDemocracy), 1.0f);
    }
}

TEST(PoliticalRelations, TheGamesFileLoadsCleanlyAndGivesEverySystemDissidents)
{
    LogCapture log;
    PoliticalRelations table;
    ASSERT_TRUE(table.loadFile(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/PoliticalRelations.xml"));
    // Unknown names are logged as warnings, so a silent load also shows that the file names only
    // known systems.
    EXPECT_EQ(log.count("WARNING") + log.count("ERROR"), 0u);
    // Starts at 1 and includes the count itself, since id 0 is "NeutralFaction" and has no row.
    for (int system = 1; system <= politics::kSystemCount; ++system) {
        std::set<int> dissidents;
        table.collectBloc(system, politics::kDissidents, dissidents);
        EXPECT_FALSE(dissidents.empty()) << CPoliticSystem::getSystemName(system);
    }
}

TEST(CPoliticSystem, NamesAndBlocsFollowTheSystemsTable)
{
    EXPECT_EQ(CPoliticSystem::getSystemName(0), "NeutralFaction");
    EXPECT_EQ(CPoliticSystem::getSystemName(99), "NeutralFaction");
    EXPECT_EQ(CPoliticSystem::getSystemName(7), "Democracy");
    EXPECT_EQ(CPoliticSystem::getSystemId("Monarchism"), 3);
    // System names must match in case, and a failed lookup gives 0, the id of "NeutralFaction".
    // The faction lookup below still answers 2 for a lower-case "dissidents".
    EXPECT_EQ(CPoliticSystem::getSystemId("monarchism"), 0);
    EXPECT_EQ(CPoliticSystem::getFactionId("Opportunists"), 1);
    EXPECT_EQ(CPoliticSystem::getFactionId("dissidents"), 2);
    EXPECT_EQ(CPoliticSystem::getFactionId("Conformists"), 0);
    EXPECT_EQ(CPoliticSystem::getFactionKeyName(3), "");
    const PoliticalRelations table = TestRelations();
    TestCityWorld bare;
    const CPoliticSystem system(bare, 0, table, politics::kCommunism);
    // The three sets share out the six other systems; Communism (1) is in none of them.
    EXPECT_EQ(*system.getFactionSystems(politics::kConformists), (std::set<int>{6}));
    EXPECT_EQ(*system.getFactionSystems(politics::kOpportunists), (std::set<int>{5, 7}));
    EXPECT_EQ(*system.getFactionSystems(politics::kDissidents), (std::set<int>{2, 3, 4}));
    // An unknown faction gives a null pointer, so a caller with an unchecked id must test the
    // result before using it.
    EXPECT_EQ(system.getFactionSystems(3), nullptr);
    // The own system counts as Conformist here although the Conformists set leaves it out, so the
    // two ways of asking differ for it.
    EXPECT_TRUE(system.isInFaction(politics::kConformists, politics::kCommunism));
    EXPECT_FALSE(system.isInFaction(politics::kOpportunists, politics::kCommunism));
    EXPECT_FALSE(system.isInFaction(5, politics::kSocialism));
}

namespace {

// Bonus hooks that write down who called them with what.
const char* kBonusHooks =
    "calls = ''\n"
    "local function hook(name) return function(player, on) calls = calls .. name .. ' ' .. tostring(on) .. ';' end end\n"
    "sl_set_political_bonus_Democracy = hook('Democracy')\n"
    "sl_set_political_bonus_Communism = hook('Communism')\n"
    "sl_set_political_bonus_Socialism = hook('Socialism')\n"
    "sl_set_political_bonus_NeutralFaction = hook('NeutralFaction')\n";

// Returns the number, not the relation object, so a value read before a switch can be compared
// with one read after it. The pair must exist, as the result is dereferenced unchecked.
float relation(const CRelationsManager& relations, int a, int b) { return relations.getRelation(a, b)->Value; }

}  // namespace

TEST(CPoliticSystem, ASwitchCallsTheHooksInOrderChangesTheRelationsAndIsAnnouncedOnce)
{
    // The hooks are defined before the world is built, so a call made too early, during
    // construction, would show up in calls.
    ScriptMgr::ScriptManager scripts;
    ASSERT_EQ(scripts.doString(kBonusHooks), 0);
    PoliticsWorld w({{"Alpha", "A", 1000, 0, 0}},
                    {Nation("A", "Democracy"), Nation("B", "Democracy"), Nation("C", "Communism")});
    // Before the start nothing is called: the systems only took their start values.
    EXPECT_EQ(scripts.getGlobal("calls").getString(), "");
    w.start();
    // One call for each nation in player order, all with true: at the start there is no earlier
    // system whose bonus has to be taken back.
    EXPECT_EQ(scripts.getGlobal("calls").getString(), "Democracy true;Democracy true;Communism true;");

    // The steps build on each other: each starts from the system the one before it set, which is
    // why its first hook switches that system off. Reordering the rows would break the expected
    // hook strings.
    const struct {
        const char* to;
        const char* hooks;
        float withB, withC;  ///< the relation change of A with B (Democracy) and C (Communism)
    } steps[] = {
        // B and C both see Socialism as Conformist.
        {"Socialism", "Democracy false;Socialism true;", 20.0f, 20.0f},
        // B sees Communism as Dissident; to C it is its own system.
        {"Communism", "Socialism false;Communism true;", -10.0f, 20.0f},
        // C sees Democracy as Opportunist; to B it is its own.
        {"Democracy", "Communism false;Democracy true;", 20.0f, -10.0f},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.to);
        ASSERT_EQ(scripts.doString("calls = ''"), 0);
        w.gui().record.clear();
        // The relations carry over from step to step, so only the change is checked. Over the
        // three steps A gains 20 - 10 + 20 = 30 with B and 20 + 20 - 10 = 30 with C.
        const float b = relation(*w.relations, 0, 1), c = relation(*w.relations, 0, 2);
        LogCapture log;
        w.system(0).setCurrentPolitics(CPoliticSystem::getSystemId(s.to), true);
        EXPECT_EQ(scripts.getGlobal("calls").getString(), s.hooks);
        EXPECT_FLOAT_EQ(relation(*w.relations, 0, 1) - b, s.withB);
        // Compared with the same starting value as the other direction, so a switch must keep both
        // directions of the pair equal.
        EXPECT_FLOAT_EQ(relation(*w.relations, 1, 0) - b, s.withB);
        EXPECT_FLOAT_EQ(relation(*w.relations, 0, 2) - c, s.withC);
        EXPECT_FLOAT_EQ(relation(*w.relations, 0, 3), 0.0f);  // the Neutral player is left out
        EXPECT_TRUE(w.gui().record.has("postSystemMessage 0"));
        EXPECT_TRUE(w.gui().record.has("updateLeftPanel"));  // A is the local player
        EXPECT_TRUE(w.gui().record.has("politicalSystemChanged 0"));
        EXPECT_TRUE(log.contains(std::string("Player#A\tSLOperations#setCurrentPolitics\t") + s.to, "MESSAGE"));
    }

    // The system A has already: nothing at all.
    ASSERT_EQ(scripts.doString("calls = ''"), 0);
    w.gui().record.clear();
    LogCapture log;
    // Democracy is what the last step left A with. The second call passes 0, which is ignored as
    // well, so a player can't be put back to no system this way.
    w.system(0).setCurrentPolitics(politics::kDemocracy, true);
    w.system(0).setCurrentPolitics(0, true);
    EXPECT_EQ(scripts.getGlobal("calls").getString(), "");
    EXPECT_EQ(w.gui().record.total(), 0u);
    EXPECT_EQ(log.total(), 0u);
    // A switch without notice leaves the relations; the Rebel player never announces one.
    const float b = relation(*w.relations, 0, 1);
    w.system(0).setCurrentPolitics(politics::kCommunism, false);
    EXPECT_FLOAT_EQ(relation(*w.relations, 0, 1), b);
    w.gui().record.clear();
    // Notice is asked for here, unlike in the call above, so the missing message is due to the
    // player and not to the flag.
    w.system(4).setCurrentPolitics(politics::kCommunism, true);
    EXPECT_FALSE(w.gui().record.has("postSystemMessage"));
}

TEST(CPoliticSystem, SavesItsSystemAndCostFactorsAndALoadRestoresThemWithoutANoticeOrAHook)
{
    ScriptMgr::ScriptManager scripts;
    ASSERT_EQ(scripts.doString(kBonusHooks), 0);
    PoliticsWorld w({{"Alpha", "A", 1000, 0, 0}}, {Nation("A", "Democracy"), Nation("B", "Communism")});
    w.start();
    ASSERT_EQ(scripts.doString("calls = ''"), 0);
    CPoliticSystem& a = w.system(0);
    // A value other than the default 1 shows in the saved text and, after the load, in the other
    // player.
    a.setPersonCostFactor(2, 1.5f);
    AttrHolder node = AttrHolder::createObject("Player");
    // store() adds a child object to the node it is given, and load() looks for that child, so
    // both take the parent node and not the child.
    a.store(node);
    const AttrHolder saved = node.getObjectAttribute("CPoliticSystem", false);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.getIntAttribute("CurrentPolitics", false)->getValue(), politics::kDemocracy);
    // The factors are one flat text of system and factor in turn, with six decimals and a closing
    // underscore, for the systems 1 to 7 in order.
    EXPECT_EQ(saved.getStringAttribute("PersonCostFactorMap", false)->getValue(),
              "1_1.000000_2_1.500000_3_1.000000_4_1.000000_5_1.000000_6_1.000000_7_1.000000_");

    // A's node is loaded into B, which runs Communism, so the values checked below can only come
    // from the node.
    CPoliticSystem& b = w.system(1);
    // Cleared after the start, so a message found later must come from the load.
    w.gui().record.clear();
    const float relationBefore = w.relations->getRelation(0, 1)->Value;
    ASSERT_TRUE(b.load(node));
    EXPECT_EQ(b.getCurrent(), politics::kDemocracy);
    EXPECT_EQ(*b.getFactionSystems(politics::kConformists), (std::set<int>{6}));
    EXPECT_FLOAT_EQ(b.getPersonCostFactor(2), 1.5f);
    EXPECT_FALSE(w.gui().record.has("postSystemMessage"));
    EXPECT_FLOAT_EQ(w.relations->getRelation(0, 1)->Value, relationBefore);
    // The saved factors of a started player already hold the bonus its system gave.
    EXPECT_EQ(scripts.getGlobal("calls").getString(), "");

    // The factor text: pairs only; an odd count of pieces changes nothing.
    const struct {
        // The rows run on the same player in turn. The first sets system 3 to 0.5; "3_0.25_4" has
        // three pieces and is dropped whole, so 0.25 is not taken; the empty text leaves 0.5 too.
        // None of them makes load() fail.
        const char* text;
        int system;
        float factor;
    } texts[] = {{"3_0.500000_", 3, 0.5f}, {"3_0.25_4", 3, 0.5f}, {"", 3, 0.5f}};
    for (const auto& t : texts) {
        // The handle shares its data with the node, so the text written here is what load() reads
        // next.
        saved.getStringAttribute("PersonCostFactorMap", false)->setValue(t.text);
        ASSERT_TRUE(b.load(node));
        EXPECT_FLOAT_EQ(b.getPersonCostFactor(t.system), t.factor) << t.text;
    }
    // Without the "CPoliticSystem" child there is nothing to restore, and load() reports it by
    // returning false.
    EXPECT_FALSE(b.load(AttrHolder::createObject("Empty")));
}

TEST(CPoliticSystem, ThePlayersFaceAnswersTheSystemTheAverageDissentAndTheHiringFactor)
{
    PoliticsWorld w({{"Alpha", "A", 1000, 0, 0, Shares("", 30)}, {"Beta", "A", 1000, 400, 0, Shares("", 50)},
                     {"Gamma", "B", 1000, 800, 0, Shares("", 10)}},
                    {Nation("A", "Socialism"), {"B"}});
    SLPoliticsFace& face = SLPoliticsFace::get();
    EXPECT_EQ(face.currentSystem(0), politics::kSocialism);
    EXPECT_EQ(face.currentSystem(1), politics::kAnarchism);  // a row without a system
    // An unknown player gets 0, the same answer as a player without a system.
    EXPECT_EQ(face.currentSystem(9), 0);
    // A's cities have 1000 people each, so dissent 30 and 50 average to 40. Player 3 has no city
    // and gets 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(face.averageDissent(0), 40.0f);
    EXPECT_FLOAT_EQ(face.averageDissent(3), 0.0f);
    w.system(0).setPersonCostFactor(politics::kFascism, 2.0f);
    // The coefficient is the factor stored for that one system; the others stay at 1.
    EXPECT_FLOAT_EQ(face.politicalCoefficient(0, politics::kFascism), 2.0f);
    EXPECT_FLOAT_EQ(face.politicalCoefficient(0, politics::kDemocracy), 1.0f);
    // Returns what was really added: the city holds 1000 and stops at 10000, so only 9000 of the
    // 9500 fit.
    EXPECT_FLOAT_EQ(face.addCityPopulation(0, 9500.0f), 9000.0f);
    EXPECT_FLOAT_EQ(face.cityPopulation(0), 10000.0f);
}

TEST(CPoliticSystem, EverySystemAndEveryPoliticsNoticeHasItsTextInTheGame)
{
    // The tables are loaded with the source folder as working directory. That setting belongs to
    // the whole process, so it is put back right after the load, before a check can fail.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(TARNVALE_SOURCE_DIR);
    loadGlobalStringTables();
    std::filesystem::current_path(here);
    // Id 0 is included, so "NeutralFaction" needs a text too. The key is the system's name behind
    // "IDS_", so renaming a system also means renaming its text.
    for (int system = 0; system <= politics::kSystemCount; ++system)
        EXPECT_TRUE(HasString("IDS_" + CPoliticSystem::getSystemName(system))) << system;
    for (const char* key : {"IDS_MSG_OnSetPoliticSystem", "IDS_MSG_DissentLevelMore", "IDS_HighDissentLevelMsg", "IDS_PROCEED", "IDS_CLOSE"})
        EXPECT_TRUE(HasString(key)) << key;
    // The string tables and records are global, so they are reset for the tests that run later in
    // the same process.
    globalStrings().load(nullptr);
    globalSpecStrings().load(nullptr);
    globalTextRecords().clear();
}
