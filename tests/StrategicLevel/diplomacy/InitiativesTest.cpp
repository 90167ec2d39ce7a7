// The computer's initiatives: war on the least valued player, peace when outmatched, alliances, and the foreign-policy days.
#include "DiplomacyFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

TEST(SLDiplomacyInitiatives, AStrongComputerWithCommandersDeclaresWarOnTheLastOfItsList)
{
    DiplomacyWorld w;
    w.relations->setRelationValue(kAlba, kBorea, -50);
    w.relations->setRelationValue(kAlba, kCorva, 50);
    w.relations->setRelationValue(kAlba, kDunmar, 40);
    w.world->setBorderKind(kAlba, kBorea, SLWorldPolicy::Land);
    w.setStrengths({999, 9, 9, 9});
    SLDiplomacy& alba = w.of(kAlba);
    ASSERT_EQ(alba.getPriorityPlayers().back(), kBorea);

    w.worldFace.commanders[kAlba] = 3;
    EXPECT_FALSE(alba.considerWar());  // one commander short
    w.worldFace.commanders[kAlba] = 4;
    w.player(kAlba).addCity("a");
    w.armies.squads[kAlba] = 34;
    EXPECT_FALSE(alba.considerWar());  // 34 squads for its one city, 35 wanted
    w.armies.squads[kAlba] = 35;
    EXPECT_TRUE(alba.considerWar());
    EXPECT_EQ(w.type(kAlba, kBorea), SLRelationsFace::Opponents);
    // At war, it starts no second one.
    w.relations->setRelationValue(kAlba, kCorva, -60);
    w.refresh();
    EXPECT_FALSE(alba.considerWar());
    EXPECT_EQ(w.type(kAlba, kCorva), SLRelationsFace::Neutral);
}

TEST(SLDiplomacyInitiatives, AnOutmatchedComputerOffersPeaceWhenTheDrawIsBelowItsWeakness)
{
    // Alba's side is 0.3 of Borea's: it offers peace when the next draw is below 0.7, and answers true either way.
    int offered = 0, declined = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        DiplomacyWorld w;
        w.setStrengths({29, 99, 9, 9});
        w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Opponents, 0);
        w.random.setState(seed * 0x9E3779B9u);
        StrategicRandom next = w.random;
        const bool expectOffer = next.nextUnit() < 0.7f;
        ASSERT_TRUE(w.of(kAlba).updateAI(otPeace));
        EXPECT_EQ(w.of(kAlba).outgoing().offerType == otPeace, expectOffer) << "seed " << seed;
        (expectOffer ? offered : declined)++;
    }
    EXPECT_GT(offered, 0);
    EXPECT_GT(declined, 0);
}

TEST(SLDiplomacyInitiatives, AllianceCandidatesAreNeutralAndNeverTheLastOfTheList)
{
    DiplomacyWorld w;
    w.relations->setRelationValue(kAlba, kBorea, 80);
    w.relations->setRelationValue(kAlba, kCorva, 60);
    w.relations->setRelationValue(kAlba, kDunmar, 10);
    w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Opponents, 0);
    w.setStrengths({29, 29, 29, 29});
    SLDiplomacy& alba = w.of(kAlba);
    EXPECT_FALSE(alba.considerAlliance());  // the last alliance is too recent
    alba.LastAllianceTime = -30;
    LogCapture log;
    ASSERT_TRUE(alba.considerAlliance());
    // Borea is at war with it and Dunmar is last: Corva is asked.
    EXPECT_TRUE(log.contains("SLOperations#allianceInitiative\tCorva"));
    EXPECT_FALSE(log.contains("SLOperations#allianceInitiative\tDunmar"));

    // In tutorial mode the step takes no initiative and says it is done.
    w.worldFace.tutorial = true;
    LogCapture quiet;
    EXPECT_TRUE(alba.updateAI(otNoOffer));
    EXPECT_FALSE(quiet.contains("Initiative"));
}

TEST(SLDiplomacyInitiatives, EachComputerNationTakesItsInitiativesOnItsForeignPolicyDay)
{
    DiplomacyWorld w;
    w.diplomacy->setRunsInitiatives(true);
    w.relations->setRelationValue(kAlba, kBorea, -50);
    w.world->setBorderKind(kAlba, kBorea, SLWorldPolicy::Land);
    w.worldFace.commanders[kAlba] = 4;
    w.setStrengths({999, 9, 9, 9});
    LogCapture log;
    bool war = false;
    for (int day = 0; day < 30 && !war; ++day) {
        w.day();
        war = log.contains("Player#Alba\tSLObjects#Diplomacy\tSLOperations#warDeclarationInitiative\tBorea");
        // Before its day comes, nothing.
        if (!war) {
            EXPECT_NE((w.worldFace.day + w.player(kAlba).MonthRndShift) % 30, 0);
        }
    }
    EXPECT_TRUE(war);
    // The local player's nation takes none while he plays it himself.
    ASSERT_TRUE(w.players->setMyPlayerId(kBorea));
    SLDiplomacy& borea = w.of(kBorea);
    borea.outgoing().reset();
    borea.LastTradeAgreementTime = -100;
    for (int day = 0; day < 30; ++day) w.day();
    // Every initiative fills the outgoing reply or starts the wait for the next trade offer.
    EXPECT_EQ(borea.outgoing().offerType, otNoOffer);
    EXPECT_EQ(borea.LastTradeAgreementTime, -130);
}
