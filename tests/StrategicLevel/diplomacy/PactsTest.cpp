// Pacts: alliances joining each other's wars, leaving an alliance, wars between sides, peace and war by script.
#include "DiplomacyFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST(SLDiplomacyPacts, AnAllianceJoinsItsMembersWarsAndEndsTheirTradeWithTheNewEnemies)
{
    DiplomacyWorld w;
    ASSERT_TRUE(w.players->setMyPlayerId(kBorea));
    w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Allies, 0);
    w.relations->setMutualRelationType(kCorva, kDunmar, SLRelationsFace::Opponents, 0);
    w.of(kAlba).signTradeAgreement(kDunmar, true);
    w.of(kDunmar).signTradeAgreement(kAlba, true);

    w.of(kAlba).signPact(kCorva, SLRelationsFace::Allies, {}, {});
    const struct {
        int a, b, type;
    } cases[] = {
        {kAlba, kCorva, SLRelationsFace::Allies},     {kBorea, kCorva, SLRelationsFace::Allies},
        {kCorva, kBorea, SLRelationsFace::Allies},    {kAlba, kDunmar, SLRelationsFace::Opponents},
        {kBorea, kDunmar, SLRelationsFace::Opponents}, {kDunmar, kAlba, SLRelationsFace::Opponents},
        {kCorva, kDunmar, SLRelationsFace::Opponents}, {kAlba, kBorea, SLRelationsFace::Allies},
    };
    for (const auto& c : cases) EXPECT_EQ(w.type(c.a, c.b), c.type) << c.a << " towards " << c.b;
    EXPECT_FALSE(w.of(kAlba).isTradeAgreementActive(kDunmar));
    EXPECT_FALSE(w.of(kDunmar).isTradeAgreementActive(kAlba));
    EXPECT_EQ(w.of(kAlba).getTradeAgreements()[kDunmar].state, 2);
    // Computer members may not propose to break up with a new partner for ten days; the local player may.
    ASSERT_NE(w.of(kAlba).findBlocking(kCorva, otBreakupAlliance), nullptr);
    EXPECT_EQ(w.of(kAlba).findBlocking(kCorva, otBreakupAlliance)->Duration, 10);
    EXPECT_NE(w.of(kCorva).findBlocking(kBorea, otBreakupAlliance), nullptr);
    EXPECT_EQ(w.of(kBorea).findBlocking(kCorva, otBreakupAlliance), nullptr);
    EXPECT_TRUE(w.gui.record.has("addGameMessage 1 IDS_MSG_OnAlliancePact_2_1"));
    EXPECT_EQ(w.of(kAlba).LastAllianceTime, 0);
}

TEST(SLDiplomacyPacts, ALeaverLosesPointsWithEveryMemberAndWaitsBeforeAskingAgain)
{
    DiplomacyWorld w;
    w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Allies, 0);
    w.relations->setMutualRelationType(kAlba, kCorva, SLRelationsFace::Allies, 0);
    w.relations->setMutualRelationType(kBorea, kCorva, SLRelationsFace::Allies, 0);
    w.of(kAlba).removeFromAlliance({kCorva});
    for (int member : {kAlba, kBorea}) {
        EXPECT_EQ(w.type(member, kCorva), SLRelationsFace::Neutral);
        // −10 for the change of type (the table's Allies to Neutral) and −10 for leaving, both ways.
        EXPECT_FLOAT_EQ(w.value(member, kCorva), -20);
        EXPECT_FLOAT_EQ(w.value(kCorva, member), -20);
    }
    EXPECT_EQ(w.type(kAlba, kBorea), SLRelationsFace::Allies);
    const SLDiplomacy::Blocking* b = w.of(kCorva).findBlocking(kAlba, otAlliance);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Duration, 50);
    EXPECT_FALSE(w.of(kCorva).isOfferAllowed(otAlliance, kAlba, ""));
    EXPECT_TRUE(w.gui.record.has("addGameMessage 1 IDS_MSG_OnBreakupAlliance_1_2"));
    w.of(kAlba).removeFromAlliance({});  // nobody leaves: nothing
}

TEST(SLDiplomacyPacts, WarsAndPeaceBetweenSides)
{
    DiplomacyWorld w;
    w.relations->setMutualRelationType(kBorea, kCorva, SLRelationsFace::Allies, 0);
    w.of(kAlba).signPact(kBorea, SLRelationsFace::Opponents, {}, {});
    EXPECT_TRUE(w.gui.record.has("addGameMessage 2 IDS_MSG_OnWarDeclaration_1_2"));
    EXPECT_EQ(w.type(kCorva, kAlba), SLRelationsFace::Opponents);
    // Each side notes a peace suggestion towards the other when the war starts.
    EXPECT_EQ(w.of(kAlba).getDaysSinceSuggestion(otPeace, kBorea, ""), 0);

    EXPECT_FALSE(w.of(kAlba).declareWar(kBorea));  // already at war
    EXPECT_FALSE(w.of(kAlba).declareWar(kAlba));
    EXPECT_FALSE(w.of(kAlba).declareWar(42));
    EXPECT_FALSE(w.of(kAlba).signPeacePact(kDunmar, false));  // not at war
    EXPECT_TRUE(w.of(kAlba).signPeacePact(kBorea, false));
    EXPECT_EQ(w.type(kAlba, kBorea), SLRelationsFace::Neutral);
    EXPECT_EQ(w.type(kCorva, kAlba), SLRelationsFace::Neutral);
    EXPECT_TRUE(w.gui.record.has("addGameMessage 0 IDS_MSG_OnPeacePact_1_2"));

    // War by script on a lone nation: at war, and the relation sinks by the minimum of Antagonism.
    w.relations->setMutualRelationValue(kAlba, kDunmar, 0);
    EXPECT_TRUE(w.of(kAlba).declareWar(kDunmar));
    EXPECT_EQ(w.type(kDunmar, kAlba), SLRelationsFace::Opponents);
    EXPECT_FLOAT_EQ(w.value(kDunmar, kAlba), -50 - 99);

    // Everyone: the living nations only, never the pseudo players.
    w.of(kAlba).declareWarAll();
    EXPECT_EQ(w.type(kAlba, kBorea), SLRelationsFace::Opponents);
    EXPECT_EQ(w.type(kAlba, kRebel), SLRelationsFace::Neutral);
}

TEST(SLDiplomacyPacts, EveryPactAndBreakUpIsRecordedDatedInTheHistoryOfTheOneWhoMadeIt)
{
    DiplomacyWorld w;
    w.worldFace.date = GameDate(1911, 2, 3);
    w.of(kAlba).signPact(kBorea, SLRelationsFace::Opponents, {}, {});
    w.of(kBorea).signPeacePact(kAlba, false);
    w.of(kAlba).signPact(kCorva, SLRelationsFace::Allies, {}, {});
    w.worldFace.date = GameDate(1911, 3, 4);
    EXPECT_TRUE(w.of(kCorva).breakupAlliance(kAlba));
    const struct {
        int owner;
        std::vector<std::pair<int, int>> entries;  // target, offer type
    } rows[] = {
        {kAlba, {{kBorea, otWarDeclaration}, {kCorva, otAlliance}}},
        {kBorea, {{kAlba, otPeace}}},
        {kCorva, {{kAlba, otBreakupAlliance}}},
        {kDunmar, {}},
    };
    for (const auto& row : rows) {
        const auto& history = w.of(row.owner).getHistory();
        ASSERT_EQ(history.size(), row.entries.size()) << row.owner;
        for (size_t i = 0; i < history.size(); ++i) {
            EXPECT_EQ(history[i].actor, row.owner);
            EXPECT_EQ(history[i].target, row.entries[i].first) << row.owner << " " << i;
            EXPECT_EQ(history[i].offerType, row.entries[i].second) << row.owner << " " << i;
        }
    }
    EXPECT_EQ(w.of(kAlba).getHistory()[0].date, GameDate(1911, 2, 3));
    EXPECT_EQ(w.of(kCorva).getHistory()[0].date, GameDate(1911, 3, 4));
}

TEST(SLDiplomacyPacts, AForcedAllianceIsMadeEvenWhenTheAlliesRefuse)
{
    DiplomacyWorld w;
    w.setStrengths({9, 99, 49, 49});
    w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Allies, 0);
    w.relations->setMutualRelationType(kBorea, kDunmar, SLRelationsFace::Opponents, 0);
    w.relations->setMutualRelationType(kCorva, kDunmar, SLRelationsFace::Opponents, 0);
    // Borea, much stronger than Alba, refuses an alliance with Corva: Borea and Corva both have enemies.
    w.of(kAlba).forceAlliance(kCorva);
    EXPECT_EQ(w.type(kAlba, kCorva), SLRelationsFace::Allies);
    EXPECT_EQ(w.type(kAlba, kBorea), SLRelationsFace::Neutral);
    EXPECT_FLOAT_EQ(w.value(kAlba, kBorea), -20);  // left once: −10 for the type, −10 for leaving
}

TEST(SLDiplomacyPacts, AComputerAllyLeavingTheLocalPlayersAllianceTellsHimInABoxAndInTheLog)
{
    // Alba, a computer ally, leaves; the local player is Borea.
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> allies;
        int target;
        const char* box;      ///< the box's kind and the start of its buttons' scripts
        const char* message;  ///< the game message's key; empty: none before the answer
    } rows[] = {
        {"the only ally breaks with him", {{kAlba, kBorea}}, kBorea, "showMessageBox 0 ", "addGameMessage 1 IDS_MSG_OnBreakupAlliance_1_1"},
        {"one of two allies breaks with him", {{kAlba, kBorea}, {kAlba, kCorva}, {kBorea, kCorva}}, kBorea, "showMessageBox 0 ",
         "addGameMessage 1 IDS_MSG_OnBreakupAlliance_1_"},
        // Breaking with a third member of the alliance asks him first, as his allies are asked.
        {"an ally breaks with another ally", {{kAlba, kBorea}, {kAlba, kCorva}, {kBorea, kCorva}}, kCorva, "showMessageBox 1 ", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        DiplomacyWorld w;
        ASSERT_TRUE(w.players->setMyPlayerId(kBorea));
        for (auto [a, b] : r.allies) w.relations->setMutualRelationType(a, b, SLRelationsFace::Allies, 0);
        EXPECT_TRUE(w.of(kAlba).allianceBreakupInitiative(r.target));
        bool boxed = false, posted = false;
        for (const std::string& line : w.gui.record.lines()) {
            boxed = boxed || line.rfind(r.box, 0) == 0;
            posted = posted || (*r.message && line.rfind(r.message, 0) == 0);
        }
        EXPECT_TRUE(boxed) << w.gui.record.lines().size() << " lines";
        EXPECT_EQ(posted, *r.message != 0);
        EXPECT_EQ(w.type(kAlba, kBorea), r.target == kBorea ? SLRelationsFace::Neutral : SLRelationsFace::Allies);
    }
}
