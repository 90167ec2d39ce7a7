// Offers and answers: the allies' verdict, a refused offer's blocking, the local player's questions and his answers, stale ones refused.
#include "DiplomacyFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// Gives the diplomacy these random factors ("key value key value …"), as a save would.
void setFactors(SLDiplomacy& diplomacy, const std::string& factors)
{
    const AttrHolder node = AttrHolder::createObject("Player");
    node.getObjectAttribute("Diplomacy", true).getStringAttribute("RandFactors", true)->setValue(factors);
    ASSERT_TRUE(diplomacy.load(node));
}

/// The question number in the last Yes/No box's script; 0 when none.
unsigned lastQuestion(const SLNullDiplomacyGui& gui, std::string* script = nullptr)
{
    for (auto it = gui.record.lines().rbegin(); it != gui.record.lines().rend(); ++it) {
        if (it->rfind("showMessageBox 1 ", 0) != 0) continue;
        const size_t end = it->find(")|MsgBox/No|");
        const size_t start = it->rfind(", ", end);
        if (script) *script = it->substr(it->find(" | ") + 3);
        return unsigned(std::stoul(it->substr(start + 2, end - start - 2)));
    }
    return 0;
}

/// Borea, Alba's ally, wants war with Corva and asks Alba, the local player; the question's number.
unsigned askAboutWarOnCorva(DiplomacyWorld& w, std::string* script = nullptr)
{
    if (!w.players->setMyPlayerId(kAlba)) return 0;
    w.setStrengths({49, 49, 49, 49});
    w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Allies, 0);
    w.of(kBorea).warDeclarationInitiative(kCorva);
    return lastQuestion(w.gui, script);
}

}  // namespace

TEST(SLDiplomacyOffers, TheAlliesVerdictWeighsPowerPoints)
{
    DiplomacyWorld w;
    w.setStrengths({19, 9, 39});
    const SLDiplomacy& alba = w.of(kAlba);
    EXPECT_TRUE(alba.getAlliesVerdict({}, {}));
    EXPECT_TRUE(alba.getAlliesVerdict({kBorea}, {}));
    EXPECT_FALSE(alba.getAlliesVerdict({kBorea}, {kCorva}));        // 31 against 41
    EXPECT_TRUE(alba.getAlliesVerdict({kBorea, kAlba}, {kCorva}));  // 51 against 41
    EXPECT_FALSE(alba.getAlliesVerdict({77}, {kCorva}));
}

TEST(SLDiplomacyOffers, AComputerThatRefusesPeaceBlocksTheNextOfferForFiftyDays)
{
    DiplomacyWorld w;
    w.setStrengths({49, 49, 49, 49});
    w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Opponents, 0);
    setFactors(w.of(kBorea), "PeaceOffer_0 0.990000 ");
    SLDiplomacy::OfferReply reply;
    w.of(kBorea).considerOffer(otPeace, kAlba, reply);
    EXPECT_FALSE(reply.accepted);
    const SLDiplomacy::Blocking* b = w.of(kBorea).findBlocking(kAlba, otPeace);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Duration, 50);
    EXPECT_TRUE(b->IsOnlyForAI);
    EXPECT_EQ(w.of(kBorea).getDaysSinceSuggestion(otPeace, kAlba, ""), 0);

    // The same offer with a low factor: equal sides at position 1 give the threshold 0.625.
    setFactors(w.of(kCorva), "PeaceOffer_0 0.600000 ");
    w.relations->setMutualRelationType(kAlba, kCorva, SLRelationsFace::Opponents, 0);
    w.relations->setRelationValue(kCorva, kAlba, 10);
    w.refresh();
    ASSERT_EQ(w.of(kCorva).getPriorityPosition(kAlba), 1);
    reply.reset();
    w.of(kCorva).considerOffer(otPeace, kAlba, reply);
    EXPECT_TRUE(reply.accepted);
    EXPECT_EQ(reply.consenting, std::vector<int>{kCorva});

    // An offer type a computer does not answer leaves the reply as it was.
    reply.reset();
    w.of(kCorva).considerOffer(otWarDeclaration, kAlba, reply);
    EXPECT_EQ(reply.offerType, otWarDeclaration);
    EXPECT_TRUE(reply.consenting.empty() && reply.refusing.empty());
}

TEST(SLDiplomacyOffers, TheLocalPlayersAnswerAppliesOnlyToTheQuestionItAnswers)
{
    DiplomacyWorld w;
    // Borea, Alba's ally, wants war with Corva: the local player is asked.
    std::string script;
    const unsigned first = askAboutWarOnCorva(w, &script);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(script, "MsgBox/Yes|sl_diplomacy_reply_on_offer(1, true, true, " + std::to_string(first) +
                          ")|MsgBox/No|sl_diplomacy_reply_on_offer(1, true, false, " + std::to_string(first) + ")");
    EXPECT_EQ(w.type(kBorea, kCorva), SLRelationsFace::Neutral);  // nothing happens before the answer

    // Before he answers, Borea wants war with Dunmar instead: the reply now belongs to that question.
    w.of(kBorea).warDeclarationInitiative(kDunmar);
    const unsigned second = lastQuestion(w.gui);
    ASSERT_NE(second, first);

    LogCapture log;
    ASSERT_EQ(w.scripts.doString("sl_diplomacy_reply_on_offer(1, true, true, " + std::to_string(first) + ")"), 0);
    EXPECT_TRUE(log.contains("comes after a later offer", "WARNING"));
    EXPECT_EQ(w.type(kBorea, kCorva), SLRelationsFace::Neutral);
    EXPECT_EQ(w.type(kBorea, kDunmar), SLRelationsFace::Neutral);

    ASSERT_EQ(w.scripts.doString("sl_diplomacy_reply_on_offer(1, true, true, " + std::to_string(second) + ")"), 0);
    EXPECT_EQ(w.type(kBorea, kDunmar), SLRelationsFace::Opponents);
    EXPECT_EQ(w.type(kAlba, kDunmar), SLRelationsFace::Opponents);
    EXPECT_EQ(w.type(kBorea, kCorva), SLRelationsFace::Neutral);
    EXPECT_FLOAT_EQ(w.value(kBorea, kAlba), 10);  // his consent brings his ally 10 points

    // The same answer twice is refused as well.
    EXPECT_FALSE(w.of(kBorea).processMyPlayerReply(true, true, second));
    EXPECT_FLOAT_EQ(w.value(kBorea, kAlba), 10);
}

TEST(SLDiplomacyOffers, AnAnswerNamingAPlayerOrQuestionNoNumberCanHoldGoesNowhere)
{
    DiplomacyWorld w;
    const unsigned question = askAboutWarOnCorva(w);
    ASSERT_NE(question, 0u);
    const std::string serial = std::to_string(question);
    const float before = w.value(kBorea, kAlba);
    // 2^32 + 1 would wrap round to Borea's id 1; the others are no ids at all.
    const std::string calls[] = {
        "sl_diplomacy_reply_on_offer(4294967297, true, true, " + serial + ")",
        "sl_diplomacy_reply_on_offer(-4294967295, true, true, " + serial + ")",
        "sl_diplomacy_reply_on_offer(1e300, true, true, " + serial + ")",
        "sl_diplomacy_reply_on_offer(1/0, true, true, " + serial + ")",
        "sl_diplomacy_reply_on_offer(0/0, true, true, " + serial + ")",
        "sl_diplomacy_reply_on_offer(1, true, true, 4294967296 + " + serial + ")",
        "sl_diplomacy_reply_on_offer(1, true, true, 0/0)",
    };
    for (const std::string& call : calls) {
        ASSERT_EQ(w.scripts.doString(call), 0) << call;
        EXPECT_EQ(w.type(kBorea, kCorva), SLRelationsFace::Neutral) << call;
        EXPECT_FLOAT_EQ(w.value(kBorea, kAlba), before) << call;
    }
    // The question is still open to its true answer.
    ASSERT_EQ(w.scripts.doString("sl_diplomacy_reply_on_offer(1, true, true, " + serial + ")"), 0);
    EXPECT_EQ(w.type(kBorea, kCorva), SLRelationsFace::Opponents);
}

TEST(SLDiplomacyOffers, AnAllyOfTheLocalPlayerIsAskedAboutPeace)
{
    DiplomacyWorld w;
    ASSERT_TRUE(w.players->setMyPlayerId(kAlba));
    w.setStrengths({49, 49, 49, 49});
    w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Allies, 0);
    w.relations->setMutualRelationType(kBorea, kCorva, SLRelationsFace::Opponents, 0);
    w.relations->setMutualRelationType(kAlba, kCorva, SLRelationsFace::Opponents, 0);

    // Corva offers peace to Borea; Borea (a computer) accepts, its ally the local player decides.
    setFactors(w.of(kBorea), "PeaceOffer_2 0.000000 ");
    w.of(kCorva).peaceInitiative(kBorea);
    const unsigned question = lastQuestion(w.gui);
    ASSERT_NE(question, 0u);
    EXPECT_TRUE(w.of(kCorva).incoming().needsLocalPlayer);
    // He refuses: Borea makes peace without him and leaves his alliance.
    ASSERT_TRUE(w.of(kCorva).processMyPlayerReply(false, false, question));
    EXPECT_EQ(w.type(kBorea, kCorva), SLRelationsFace::Neutral);
    EXPECT_EQ(w.type(kAlba, kCorva), SLRelationsFace::Opponents);
    EXPECT_EQ(w.type(kAlba, kBorea), SLRelationsFace::Neutral);
}

TEST(SLDiplomacyOffers, PlayersNobodyHasMeasuredYetWeighNothingAndAreRefused)
{
    // Before the world policy's first recalculation no player has a record: every side is 0.
    DiplomacyWorld w;
    ASSERT_EQ(w.world->getPlayerInfo(kAlba), nullptr);
    w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Opponents, 0);
    setFactors(w.of(kAlba), "PeaceOffer_1 0.000000 AllianceOffer_2 0.000000 ");
    EXPECT_EQ(w.of(kAlba).getPowerRatio(kBorea), 0.0f);
    EXPECT_EQ(w.of(kAlba).getWarScore(kBorea), 0.0f);
    EXPECT_FALSE(w.of(kAlba).acceptsPeace(kBorea));
    EXPECT_FALSE(w.of(kAlba).acceptsAlliance(kCorva));
    const float support = w.of(kAlba).getWarSupport(kCorva, kBorea);
    EXPECT_TRUE(support >= 0.0f && support <= 1.0f) << support;
    EXPECT_TRUE(std::isfinite(w.of(kAlba).getBreakupSupport(kBorea, 1)));
}
