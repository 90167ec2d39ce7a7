// Trade agreements: the percent's steps within its bounds, the end of the term in both records, the answer and the computer's initiative.
#include "DiplomacyFixture.h"

#include <gtest/gtest.h>

namespace {

/// The percent of Alba's agreement with Borea after each 30 days, signed with the configured bounds.
std::vector<float> percentSteps(const std::string& min, const std::string& max, int periods)
{
    StrategicCVars_Register();
    CVarSetting low(slcvars::ai_slTradeAgreementPercentMin, min), high(slcvars::ai_slTradeAgreementPercentMax, max);
    DiplomacyWorld w;
    SLDiplomacy& alba = w.of(kAlba);
    alba.signTradeAgreement(kBorea, true);
    std::vector<float> out{alba.getTradeAgreementPercent(kBorea)};
    for (int p = 0; p < periods; ++p) {
        for (int d = 0; d < 30; ++d) alba.updateTradeAgreements();
        out.push_back(alba.getTradeAgreementPercent(kBorea));
    }
    return out;
}

}  // namespace

TEST(SLDiplomacyTrade, ThePercentStepsUntilAStepLeavesItsBounds)
{
    // The shipped defaults put the maximum (−15) below the minimum (−10): the first step stops at −15.
    EXPECT_EQ(percentSteps("-10", "-15", 3), (std::vector<float>{-10, -10, -15, -15}));
    EXPECT_EQ(percentSteps("-15", "-10", 7), (std::vector<float>{-15, -15, -14, -13, -12, -11, -10, -10}));
}

TEST(SLDiplomacyTrade, AnAgreementEndsAfterItsTermInBothRecordsAndTellsTheLocalPlayer)
{
    DiplomacyWorld w;
    ASSERT_TRUE(w.players->setMyPlayerId(kAlba));
    w.of(kAlba).signTradeAgreement(kBorea, true);
    w.of(kBorea).signTradeAgreement(kAlba, true);
    EXPECT_FLOAT_EQ(w.value(kAlba, kBorea), 10);  // +5 for each signature, both ways
    w.of(kAlba).signTradeAgreement(kBorea, true);  // already active: nothing
    EXPECT_FLOAT_EQ(w.value(kAlba, kBorea), 10);
    for (int day = 1; day < 1080; ++day) {
        w.diplomacy->dailyUpdate(kAlba);
        w.diplomacy->dailyUpdate(kBorea);
    }
    EXPECT_TRUE(w.of(kAlba).isTradeAgreementActive(kBorea));
    EXPECT_EQ(w.of(kAlba).getTradeAgreementDaysLeft(kBorea), 1);
    w.diplomacy->dailyUpdate(kAlba);
    EXPECT_FALSE(w.of(kAlba).isTradeAgreementActive(kBorea));
    EXPECT_FALSE(w.of(kBorea).isTradeAgreementActive(kAlba));
    EXPECT_EQ(w.of(kAlba).getTradeAgreementPercent(kBorea), 0.0f);
    EXPECT_EQ(w.diplomacy->tradeAgreementPercent(kAlba, kBorea), 0.0f);
    int boxes = 0;
    for (const std::string& line : w.gui.record.lines()) boxes += line.rfind("showMessageBox 0", 0) == 0;
    EXPECT_EQ(boxes, 1);
    // Ids that name no record answer "none".
    EXPECT_FALSE(w.of(kAlba).setTradeAgreementPercent(17, -12));
    EXPECT_EQ(w.of(kAlba).getTradeAgreementDaysLeft(-1), 0);
    EXPECT_FALSE(w.of(kAlba).isTradeAgreementActive(99));
}

TEST(SLDiplomacyTrade, AComputerTradesWithTheStrongestFriendlyNationItAccepts)
{
    DiplomacyWorld w;
    w.setStrengths({19, 29, 99, 39});
    for (int a : {kAlba, kBorea, kCorva, kDunmar})
        for (int b : {kAlba, kBorea, kCorva, kDunmar}) w.relations->setRelationValue(a, b, 100);
    w.relations->setMutualRelationType(kAlba, kCorva, SLRelationsFace::Opponents, 0);
    w.relations->setRelationValue(kAlba, kCorva, 100);
    w.relations->setRelationValue(kBorea, kAlba, -1);
    EXPECT_FALSE(w.of(kBorea).isTradeAgreementAcceptable(kAlba));  // a negative relation never trades
    EXPECT_FALSE(w.of(kAlba).isTradeAgreementAcceptable(kCorva));  // nor does a war
    EXPECT_FALSE(w.of(kAlba).isTradeAgreementAcceptable(kNeutral));
    EXPECT_TRUE(w.of(kAlba).isTradeAgreementAcceptable(kDunmar));  // 100 points: any factor below 1

    EXPECT_FALSE(w.of(kAlba).tradeAgreementInitiative());  // the last offer was just now
    w.of(kAlba).LastTradeAgreementTime = -10;
    // Corva is stronger but at war; Dunmar is the strongest that remains.
    ASSERT_TRUE(w.of(kAlba).tradeAgreementInitiative());
    EXPECT_TRUE(w.of(kAlba).isTradeAgreementActive(kDunmar));
    EXPECT_TRUE(w.of(kDunmar).isTradeAgreementActive(kAlba));
    EXPECT_TRUE(w.gui.record.has("postTradeAgreementMessage 3 0 signed"));
    EXPECT_EQ(w.of(kAlba).LastTradeAgreementTime, 0);
}
