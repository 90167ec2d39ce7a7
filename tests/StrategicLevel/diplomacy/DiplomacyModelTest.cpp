// The diplomacy model: names, blockings and suggestions over days, the priority list, relation changes, captures and the save tree.
#include "DiplomacyFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

// Two lookups from text exist and accept different spellings: one takes the enum name with its
// "ot", the other a separate name. That second name is not always the enum name without "ot",
// since "TradeAgreement" finds nothing and gives otNoOffer.
TEST(SLDiplomacy, NamesOfferTypesAsTheScriptsDo)
{
    EXPECT_EQ(SLDiplomacy::offerTypeName(5), "");
    EXPECT_EQ(SLDiplomacy::offerTypeName(4), "otWarDeclaration");
    EXPECT_EQ(SLDiplomacy::offerTypeFromEnumName("otTradeAgreement"), otTradeAgreement);
    EXPECT_EQ(SLDiplomacy::offerTypeFromName("TradeAgreement"), otNoOffer);
    EXPECT_EQ(SLDiplomacy::offerTypeFromName("BreakupAlliance"), otBreakupAlliance);
    // The city's income after trade losses never turns negative.
    EXPECT_FLOAT_EQ(SLDiplomacyFace::tradeIncomeFactor(-25), 0.75f);
    // A loss of 150 percent would give 1 - 1.5 = -0.5, so the floor of 0 decides.
    EXPECT_FLOAT_EQ(SLDiplomacyFace::tradeIncomeFactor(-150), 0.0f);
}

TEST(SLDiplomacy, BlockingsAndSuggestionsCountDownByDays)
{
    DiplomacyWorld w;
    SLDiplomacy& alba = w.of(kAlba);
    GameDate twoDaysOn = w.worldFace.date;
    twoDaysOn.addDays(2);
    // A blocking ends by a count of days or by a date. Borea's has 3 days and an empty date; the
    // next one has 0 days and a date two days on.
    alba.addBlocking(kBorea, otPeace, 3, GameDate(), false);
    alba.addBlocking(kCorva, otAlliance, 0, twoDaysOn, true);
    alba.noteSuggestion(otWarDeclaration, kDunmar, "");
    alba.addBlocking(-1, otBreakupAlliance, 1, GameDate(), true);  // towards everybody, for a day
    // The id -1 is spread into one blocking for each of the 6 players, pseudo players and Alba
    // included. The noted suggestion adds none, though it also holds offers back.
    EXPECT_EQ(alba.getBlockings().size(), 2u + 6u);

    // The three flags are the expected answers of isOfferAllowed. War on Dunmar stays refused on
    // all three days although no blocking names it any more: the suggestion noted above is what
    // refuses it.
    const struct {
        bool peaceBorea, allianceCorva, warDunmar;
        size_t blockings;
    } days[] = {
        {false, false, false, 2},  // day 1: the one-day blockings are gone
        {false, true, false, 1},   // day 2: the date has come
        {true, true, false, 0},    // day 3: three days are over
    };
    int day = 0;
    for (const auto& d : days) {
        w.day();
        SCOPED_TRACE("day " + std::to_string(++day));
        EXPECT_EQ(alba.isOfferAllowed(otPeace, kBorea, ""), d.peaceBorea);
        EXPECT_EQ(alba.isOfferAllowed(otAlliance, kCorva, ""), d.allianceCorva);
        EXPECT_EQ(alba.isOfferAllowed(otWarDeclaration, kDunmar, ""), d.warDunmar);
        EXPECT_EQ(alba.getBlockings().size(), d.blockings);
    }
    // A suggestion's age grows by one each day, while -1 means that none was ever noted, so an age
    // of 0 must not be read as "none".
    EXPECT_EQ(alba.getDaysSinceSuggestion(otWarDeclaration, kDunmar, ""), 3);
    EXPECT_EQ(alba.getDaysSinceSuggestion(otPeace, kDunmar, ""), -1);
    // 3 days have passed in the table, and 47 more make 50.
    for (int i = 0; i < 47; ++i) w.day();
    EXPECT_TRUE(alba.isOfferAllowed(otWarDeclaration, kDunmar, ""));  // 50 days later

    // In tutorial mode nothing is blocked.
    w.worldFace.tutorial = true;
    // The list has been empty since day 3, so it stays empty here because the call adds nothing in
    // tutorial mode.
    alba.addBlocking(kBorea, otPeace, 3, GameDate(), false);
    EXPECT_TRUE(alba.getBlockings().empty());
}

TEST(SLDiplomacy, BlockingsOfAlliesAndWholeAlliances)
{
    DiplomacyWorld w;
    w.relations->setMutualRelationType(kBorea, kCorva, SLRelationsFace::Allies, 0);
    // The blocking names Corva alone; Borea is covered below only through its alliance with Corva,
    // and Dunmar, allied to nobody, is not.
    w.of(kAlba).addBlocking(kCorva, otPeace, 5, GameDate(), false);
    EXPECT_TRUE(w.of(kAlba).isBlockedWithAllies(kBorea, otPeace));
    EXPECT_FALSE(w.of(kAlba).isBlockedWithAllies(kDunmar, otPeace));
    // Corva's blocking towards Dunmar stops Borea's whole side from an offer to Dunmar.
    w.of(kCorva).addBlocking(kDunmar, otAlliance, 5, GameDate(), false);
    EXPECT_FALSE(w.of(kBorea).isOfferAllowedBetweenAlliances(otAlliance, kDunmar));
    EXPECT_TRUE(w.of(kDunmar).isOfferAllowedBetweenAlliances(otAlliance, kBorea));  // Dunmar's side blocks nothing
    // Here too -1 means towards everybody, and the type is given by its name without "ot".
    w.of(kCorva).removeBlockings(-1, "Alliance");
    EXPECT_TRUE(w.of(kBorea).isOfferAllowedBetweenAlliances(otAlliance, kDunmar));
}

TEST(SLDiplomacy, RanksOtherPlayersByPowerBorderAndRelation)
{
    DiplomacyWorld w;
    SLDiplomacy& alba = w.of(kAlba);
    EXPECT_EQ(alba.getPriorityShare(kBorea), 1.0f);  // an empty list: nobody matters
    w.relations->setRelationValue(kAlba, kBorea, 50);
    w.relations->setRelationValue(kAlba, kCorva, 50);
    w.relations->setRelationValue(kAlba, kDunmar, 10);
    w.world->setBorderKind(kAlba, kDunmar, SLWorldPolicy::Land);
    // Power becomes 100, 50, 50 and 20, one above each strength. This call also rebuilds the
    // priority lists, so the relation values and the border have to be set before it.
    w.setStrengths({99, 49, 49, 19});
    // Alba rates 1; Corva 2 (x 1), Borea 3 (x 1): equal scores 25, the later one stays.
    // Dunmar rates 4 (x 3): (20 × 3 + 5 × 19) × 10 × 0.01 = 15.5.
    EXPECT_EQ(alba.getPriorityPlayers(), (std::vector<int>{kCorva, kDunmar}));
    // A position is not an index into the list above: Corva stands at index 0 there and has
    // position 1.
    EXPECT_EQ(alba.getPriorityPosition(kCorva), 1);
    EXPECT_EQ(alba.getPriorityPosition(kBorea), 2);  // dropped: the list size
    EXPECT_FLOAT_EQ(alba.getPriorityShare(kDunmar), 1.0f);
}

TEST(SLDiplomacy, ChangesRelationTypesWithTheValuesTheyBring)
{
    DiplomacyWorld w;
    SLDiplomacy& alba = w.of(kAlba);
    w.relations->setMutualRelationValue(kAlba, kBorea, 10);
    // The shifts come from the fixture's table of relation types, -30 from Neutral to Opponents
    // and +20 back. The sum is then held within the range of the new type, and both directions
    // change in one call.
    alba.changeRelationType(kAlba, kBorea, SLRelationsFace::Opponents);  // −30 on 10 is −20: held at −50
    EXPECT_EQ(w.type(kBorea, kAlba), SLRelationsFace::Opponents);
    EXPECT_FLOAT_EQ(w.value(kAlba, kBorea), -50);
    EXPECT_FLOAT_EQ(w.value(kBorea, kAlba), -50);
    w.relations->setMutualRelationValue(kAlba, kBorea, -80);
    alba.changeRelationType(kAlba, kBorea, SLRelationsFace::Neutral);  // +20 on −80 is −60: raised to 0
    EXPECT_FLOAT_EQ(w.value(kAlba, kBorea), 0);
    // Peace sends each side's persons out of the other's land.
    EXPECT_TRUE(w.worldFace.record.has("leaveTerritoryOf 0 1"));
    // The numbers are player ids, 0 for Alba and 1 for Borea.
    EXPECT_TRUE(w.worldFace.record.has("leaveTerritoryOf 1 0"));
    alba.changeRelationType(kAlba, kBorea, SLRelationsFace::Neutral);  // already: nothing
    EXPECT_FLOAT_EQ(w.value(kAlba, kBorea), 0);
    alba.changeRelationType(kAlba, 77, SLRelationsFace::Allies);  // nobody: nothing
}

TEST(SLDiplomacy, CapturesMoveEveryOneElsesRelationWithTheCaptor)
{
    DiplomacyWorld w;
    // City ids are the indexes of these lists, so city 0 is Neutral's, 1 Borea's and 2 the
    // Rebel's. The neighbour entry below makes Borea the only nation bordering city 0.
    w.cities.owners = {kNeutral, kBorea, kRebel};
    w.cities.names = {"n", "b", "r"};
    w.worldFace.neighbours = {{0, {1}}};
    w.diplomacy->onCityCaptured(0, kNeutral, kAlba);
    EXPECT_FLOAT_EQ(w.value(kAlba, kBorea), -20);  // Borea borders the city
    EXPECT_FLOAT_EQ(w.value(kBorea, kAlba), -20);
    EXPECT_FLOAT_EQ(w.value(kAlba, kCorva), -5);
    EXPECT_FLOAT_EQ(w.value(kAlba, kNeutral), 0);
    w.diplomacy->onCityCaptured(2, kRebel, kAlba);
    // Corva stood at -5 after the first capture; taking a city from the Rebel gains the captor 1
    // point.
    EXPECT_FLOAT_EQ(w.value(kCorva, kAlba), -4);
    w.diplomacy->onCityCaptured(1, kBorea, kAlba);  // a nation's city changes nothing here
    w.diplomacy->onCityCaptured(1, kBorea, kRebel);  // nor does the Rebel's capture
    EXPECT_FLOAT_EQ(w.value(kCorva, kAlba), -4);
    // The captor 42 is no player; the call only has to return.
    w.diplomacy->onCityCaptured(1, 42, kAlba);
}

TEST(SLDiplomacy, SavesItsRecordsAndLoadsThemBackSkippingDamagedParts)
{
    AttrHolder node = AttrHolder::createObject("Player_0");
    float factor = 0;
    {
        // This world must be gone before the next is made: the fixture's faces and random numbers
        // install themselves globally and are reset to null on destruction, which would otherwise
        // unhook the second world's.
        DiplomacyWorld w;
        SLDiplomacy& alba = w.of(kAlba);
        alba.addBlocking(kBorea, otPeace, 3, GameDate(), true);
        alba.addBlocking(kCorva, otAlliance, 0, GameDate(1911, 2, 3), false);
        alba.noteSuggestion(otAlliance, kDunmar, "");
        alba.noteSuggestion(otBreakupAlliance, kAlba, "_3");
        factor = alba.getRandFactor("PeaceOffer_1");
        alba.signTradeAgreement(kBorea, true);
        alba.LastAllianceTime = -12;
        // One day passes before saving, so the loaded counters differ from the values set: a
        // duration of 3 becomes 2, a suggestion's age 0 becomes 1, and LastAllianceTime goes from
        // -12 to -13.
        w.day();
        alba.store(node);
    }
    DiplomacyWorld w;
    SLDiplomacy& alba = w.of(kAlba);
    ASSERT_TRUE(alba.load(node));
    ASSERT_EQ(alba.getBlockings().size(), 2u);
    EXPECT_EQ(alba.getBlockings()[0].Duration, 2);
    EXPECT_TRUE(alba.getBlockings()[0].IsOnlyForAI);
    EXPECT_EQ(alba.getBlockings()[1].Date.year, 1911);
    EXPECT_EQ(alba.getDaysSinceSuggestion(otAlliance, kDunmar, ""), 1);
    EXPECT_EQ(alba.getDaysSinceSuggestion(otBreakupAlliance, kAlba, "_3"), 1);
    EXPECT_NEAR(alba.getRandFactor("PeaceOffer_1"), factor, 1e-6);
    EXPECT_EQ(alba.LastAllianceTime, -13);
    // Only Alba signed, which is enough for the agreement to be active on its own side.
    EXPECT_TRUE(alba.isTradeAgreementActive(kBorea));
    EXPECT_EQ(alba.getTradeAgreementDaysLeft(kBorea), 1079);

    // Damaged: a blocking under a name that is no index, one towards nobody, odd pieces, a cut trade list.
    const AttrHolder saved = node.getObjectAttribute("Diplomacy", false);
    // The new entry makes three in the group, so valid names run from 0 to 2 and "7" is skipped.
    saved.getObjectAttribute("Blockings", false).getObjectAttribute("7", true).getIntAttribute("PlayerId", true)->setValue(1);
    saved.getObjectAttribute("Blockings", false).getObjectAttribute("1", false).getIntAttribute("PlayerId", false)->setValue(99);
    saved.getObjectAttribute("LastSuggestionsTime", false).getStringAttribute("3", true)->setValue("2 0 5");
    saved.getStringAttribute("RandFactors", false)->setValue("PeaceOffer_1");
    // A record takes four numbers. The first is whole, with a total of 100; "2 -12" is only half a
    // record, so entry 1 keeps state 0 and the list is still filled up to one entry per player.
    saved.getStringAttribute("TradeAgreements", false)->setValue("1 -10 30 100 2 -12");
    LogCapture log;
    // Loading into the same object replaces what it held, and damaged parts cost only themselves:
    // the result is still true.
    ASSERT_TRUE(alba.load(node));
    ASSERT_EQ(alba.getBlockings().size(), 1u);
    EXPECT_EQ(alba.getBlockings()[0].PlayerId, kBorea);
    EXPECT_EQ(alba.getDaysSinceSuggestion(otAlliance, kDunmar, ""), -1);
    EXPECT_TRUE(alba.getRandFactors().empty());
    ASSERT_EQ(alba.getTradeAgreements().size(), size_t(w.players->getPlayerCount()));
    EXPECT_EQ(alba.getTradeAgreements()[0].total, 100);
    EXPECT_EQ(alba.getTradeAgreements()[1].state, 0);
    EXPECT_TRUE(log.contains("\"7\" is no index below 3", "WARNING"));
    EXPECT_TRUE(log.contains("name no player", "WARNING"));
    EXPECT_TRUE(log.contains("do not come in pairs", "WARNING"));
    EXPECT_TRUE(log.contains("the list is made to fit", "WARNING"));
    // A node without the "Diplomacy" object, by contrast, makes the load fail.
    EXPECT_FALSE(alba.load(AttrHolder::createObject("Player_0")));
}
