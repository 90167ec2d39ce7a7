// Relations across days: a war, a peace and a trade agreement between two nations, day by day.
#include "DiplomacyFixture.h"

#include <gtest/gtest.h>

TEST(SLDiplomacyDays, AWarAPeaceAndATradeAgreementAcrossDays)
{
    DiplomacyWorld w;
    w.relations->setMutualRelationValue(kAlba, kBorea, 10);
    SLDiplomacy& alba = w.of(kAlba);
    SLDiplomacy& borea = w.of(kBorea);
    const std::map<int, std::function<void()>> actions = {
        {1, [&] { ASSERT_TRUE(alba.declareWar(kBorea)); }},
        {3, [&] { ASSERT_TRUE(borea.signPeacePact(kAlba, true)); }},
        {5,
         [&] {
             alba.signTradeAgreement(kBorea, true);
             borea.signTradeAgreement(kAlba, true);
         }},
    };
    const struct {
        int day;
        int type;
        float value;         // Alba towards Borea, the same both ways
        int daysSinceChange;  // of the relation's type
        bool trading;
        float percent;
    } table[] = {
        // War: −30 held at the top of Antagonism (−50), then its minimum (−99) on top.
        {1, SLRelationsFace::Opponents, -149, 1, false, 0},
        {2, SLRelationsFace::Opponents, -149, 2, false, 0},
        // Peace lifts the value to the top of Apathy.
        {3, SLRelationsFace::Neutral, 0, 1, false, 0},
        // Each signature brings both 5 points.
        {5, SLRelationsFace::Neutral, 10, 3, true, -10},
        {34, SLRelationsFace::Neutral, 10, 32, true, -10},
        // After 30 days the percent steps, with the shipped bounds straight to −15.
        {35, SLRelationsFace::Neutral, 10, 33, true, -15},
    };
    size_t row = 0;
    for (int day = 1; day <= 35; ++day) {
        if (const auto it = actions.find(day); it != actions.end()) it->second();
        w.day();
        if (row < std::size(table) && table[row].day == day) {
            const auto& t = table[row++];
            SCOPED_TRACE("day " + std::to_string(day));
            EXPECT_EQ(w.type(kAlba, kBorea), t.type);
            EXPECT_EQ(w.type(kBorea, kAlba), t.type);
            EXPECT_FLOAT_EQ(w.value(kAlba, kBorea), t.value);
            EXPECT_FLOAT_EQ(w.value(kBorea, kAlba), t.value);
            EXPECT_EQ(-w.relations->getRelation(kAlba, kBorea)->ChangingTime, t.daysSinceChange);
            EXPECT_EQ(alba.isTradeAgreementActive(kBorea), t.trading);
            EXPECT_FLOAT_EQ(alba.getTradeAgreementPercent(kBorea), t.percent);
            EXPECT_EQ(borea.getTradeAgreementPercent(kAlba), t.percent);
        }
    }
    EXPECT_EQ(row, std::size(table));
    // The war noted a peace suggestion on both sides; it has aged with the days.
    EXPECT_EQ(alba.getDaysSinceSuggestion(otPeace, kBorea, ""), 35);
}
