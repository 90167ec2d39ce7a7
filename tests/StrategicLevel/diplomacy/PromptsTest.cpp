// The diplomacy page's checks and prompts: direct blockings by days left, alliances refused over the partner's wars,
// the war-declaration text and the trade-agreement texts, question and message.
#include "DiplomacyFixture.h"
#include "StrategicLevel/diplomacy/SLDiplomacyPrompts.h"
#include "core/text/StringTable.h"

#include "core/text/StringUtils.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

/// The world with the prompts installed over the recording interface, Alba the local player, and
/// the texts the prompts build marked with their keys.
struct PromptsWorld : DiplomacyWorld {
    // The prompts member exists before this body runs, so the local player and the marked texts
    // are set on a world where the prompts already stand in for the recording interface.
    PromptsWorld()
    {
        EXPECT_TRUE(players->setMyPlayerId(kAlba));
        const char* const keys[] = {"IDS_MSG_OnMyPlayerWarDeclarationConfirmation_2", "IDS_MSG_OnMyPlayerWarDeclarationConfirmation_3",
                                    "IDS_MSG_OnMyPlayerWarDeclarationConfirmation_1_1", "IDS_MSG_OnMyPlayerWarDeclarationConfirmation_1_2",
                                    "IDS_MSG_OnAITradeAgreement_1", "IDS_MSG_OnTradeAgreementQuestion"};
        // A text turns into its own key with the argument in brackets, so key K asked with "Borea"
        // reads "K[Borea]". The tests can then tell which text was picked and what was filled in,
        // without depending on any wording.
        for (const char* key : keys) globalSpecStrings().setText(key, StringToWString(key) + L"[%arg1%]", true);
        globalSpecStrings().setText("IDS_HINT_TradeAgreementDuration", L"%arg1% weeks", true);
    }
    // The string table is shared by the whole process, so the marked texts must not outlive the
    // test that set them.
    ~PromptsWorld() { globalSpecStrings().load(nullptr); }

    // As a member of the derived struct it is built after the world and destroyed before it, so
    // the recorder and the script state it hooks into are there for its whole life.
    SLDiplomacyPrompts prompts;
};

}  // namespace

// First the day count of a single blocking is checked, then the choice among several, with a fresh
// world for each row so that no blocking carries over to the next.
TEST(SLDiplomacyPrompts, TheDirectCheckShowsTheBlockingWithTheMostDaysLeftOnTheTargetsSide)
{
    const GameDate today(1910, 5, 1);
    // A running counter takes precedence over the date: 3 is returned although 13 May lies 12 days
    // after 1 May.
    EXPECT_EQ(SLDiplomacyPrompts::daysLeft({kBorea, otPeace, 3, GameDate(1910, 5, 13), false}, today), 3);
    // With the counter at zero the date decides, and 13 less 1 gives 12 days.
    EXPECT_EQ(SLDiplomacyPrompts::daysLeft({kBorea, otPeace, 0, GameDate(1910, 5, 13), false}, today), 12);
    // A date already passed holds no days (the day difference alone would count 12 again).
    EXPECT_EQ(SLDiplomacyPrompts::daysLeft({kBorea, otPeace, 0, GameDate(1910, 4, 19), false}, today), 0);
    // A date that falls on today has run out, so the last blocked day is the one before it.
    EXPECT_EQ(SLDiplomacyPrompts::daysLeft({kBorea, otPeace, 0, today, false}, today), 0);

    // The row with equal days fixes the tie rule: Corva and Borea both come to 12, and the ally
    // keeps the place because a later blocking has to be strictly longer to replace it.
    const struct {
        const char* what;
        int corvaDays;   // Alba's counted blocking towards Corva, Borea's ally (0: none)
        int boreaDays;   // a counted one towards Borea itself (0: none)
        int boreaDate;   // one towards Borea until a date this many days away (0: none; negative: passed)
        int winner;      // whose blocking is shown; −1 for none
    } cases[] = {
        {"nothing blocks", 0, 0, 0, -1},
        {"the target alone", 0, 5, 0, kBorea},
        {"an ally alone", 4, 0, 0, kCorva},
        {"the date further away wins", 3, 0, 12, kBorea},
        {"on equal days the ally, met first", 12, 0, 12, kCorva},
        {"a passed date counts nothing", 0, 0, -3, -1},
    };
    for (const auto& c : cases) {
        PromptsWorld w;
        // The alliance is what puts Corva on the target's side; without it Alba's blocking towards
        // Corva would have no bearing on a question about Borea.
        w.relations->setMutualRelationType(kBorea, kCorva, SLRelationsFace::Allies, 0);
        if (c.corvaDays) w.of(kAlba).addBlocking(kCorva, otPeace, c.corvaDays, GameDate(), false);
        if (c.boreaDays) w.of(kAlba).addBlocking(kBorea, otPeace, c.boreaDays, GameDate(), false);
        // The date is reckoned from the world's own day, which the prompts compare against. A row
        // with -3 therefore gets a date three days in the past.
        GameDate until = w.worldFace.date;
        until.addDays(c.boreaDate);
        if (c.boreaDate) w.of(kAlba).addBlocking(kBorea, otPeace, 0, until, false);
        const SLDiplomacyPrompts::Found found = w.prompts.findDirectBlocking(kBorea, otPeace);
        EXPECT_EQ(found.country, c.winner) << c.what;
        // The check answers true when the action is blocked, the opposite of a permission.
        EXPECT_EQ(w.prompts.checkDirectBlocking(kBorea, otPeace, "IDS_MSG_OnPeaceBlocking"), c.winner >= 0) << c.what;
        // The box names Borea, the nation that was asked, even in the rows where the blocking
        // found is the one towards Corva.
        EXPECT_EQ(w.gui.record.has("showBlockingBox IDS_MSG_OnPeaceBlocking " + WStringToString(w.player(kBorea).getName())),
                  c.winner >= 0)
            << c.what;
        // Blockings count per kind of action: those added above are for peace, so an alliance with
        // the same target stays open.
        EXPECT_FALSE(w.prompts.checkDirectBlocking(kBorea, otAlliance, "IDS_MSG_OnAllianceBlocking")) << c.what;
    }
}

TEST(SLDiplomacyPrompts, AnAllianceIsRefusedWithoutABoxWhenEitherSideMayNotFightTheOthersEnemies)
{
    // Borea is at war with Corva, so an alliance with Borea would draw Alba into that war.
    PromptsWorld w;
    w.relations->setMutualRelationType(kBorea, kCorva, SLRelationsFace::Opponents, 0);
    // The partner having an enemy is not enough to refuse; Alba must also be barred from fighting
    // that enemy.
    EXPECT_FALSE(w.prompts.checkIndirectBlocking(kAlba, kBorea, otAlliance, "IDS_MSG_OnAllianceIndirectBlocking"));
    // Now Alba may not declare war on Corva for 5 days, which it would have to do as Borea's ally.
    w.of(kAlba).addBlocking(kCorva, otWarDeclaration, 5, GameDate(), false);
    EXPECT_TRUE(w.prompts.isWarOnEnemiesBlocked(kAlba, kBorea, otWarDeclaration));
    // The last argument picks the kind of blocking looked for, and Alba holds none for peace.
    EXPECT_FALSE(w.prompts.isWarOnEnemiesBlocked(kAlba, kBorea, otPeace));
    EXPECT_TRUE(w.prompts.checkIndirectBlocking(kAlba, kBorea, otAlliance, "IDS_MSG_OnAllianceIndirectBlocking"));
    EXPECT_TRUE(w.prompts.checkIndirectBlocking(kBorea, kAlba, otAlliance, ""));  // the partner's side, asked either way
    // Two refusals have been given by now, one of them with a message key, and neither opened a
    // box.
    EXPECT_FALSE(w.gui.record.has("showBlockingBox"));
    // The diplomacy's own calls reach the real check through the interface face.
    EXPECT_TRUE(SLDiplomacyGuiFace::get().checkIndirectBlocking(kAlba, kBorea, otAlliance));
    // Had the call gone to the recording interface, it would have left a line with this name.
    EXPECT_FALSE(w.gui.record.has("checkIndirectBlocking"));
    // Without allies nobody can block a war declaration indirectly.
    EXPECT_FALSE(w.prompts.checkMyPlayerIndirectBlocking(kDunmar, otWarDeclaration, "IDS_MSG_OnWarDeclarationIndirectBlocking"));
}

TEST(SLDiplomacyPrompts, TheWarTextNamesTheEnemiesAndTheOwnAlliesWhoStayOut)
{
    // Builds the form the marked texts take, so key K with names N is expected as "K[N]".
    const auto keyText = [](const std::string& key, const std::wstring& names) { return StringToWString(key) + L"[" + names + L"]"; };
    {
        PromptsWorld w;
        // Both lists start with a stale Dunmar. They are empty after the call below only if the
        // declaration fills them anew instead of adding to what an earlier one left.
        w.prompts.setPactLists({kDunmar}, {kDunmar});
        // A target without allies is named alone, and no own ally is left to stay out.
        EXPECT_EQ(w.prompts.confirmWarDeclaration(kBorea),
                  keyText("IDS_MSG_OnMyPlayerWarDeclarationConfirmation_1_1", w.player(kBorea).getName()));
        EXPECT_TRUE(w.prompts.targetSideRefusers().empty());
        EXPECT_TRUE(w.prompts.ownSideRefusers().empty());
    }
    {
        // Whoever stays out on each side, the text follows the pact lists the declaration filled.
        PromptsWorld w;
        // Whether an ally joins is left to the diplomacy's own reckoning; the expected text is
        // therefore built from the lists it produces and not written out by hand.
        w.setStrengths({10, 10, 10, 10});
        w.relations->setMutualRelationType(kBorea, kCorva, SLRelationsFace::Allies, 0);
        w.relations->setMutualRelationType(kAlba, kDunmar, SLRelationsFace::Allies, 0);
        const std::wstring text = w.prompts.confirmWarDeclaration(kBorea);
        // The lists are read after the confirmation, since that call is what fills them.
        const std::vector<int>& own = w.prompts.ownSideRefusers();
        const std::vector<int>& theirs = w.prompts.targetSideRefusers();
        std::wstring expected;
        // The line about the own allies who stay out comes first and ends in a line break. Its key
        // ends in 2 for one ally and in 3 for several, and with no such ally the line is missing
        // altogether.
        if (!own.empty())
            expected = keyText(std::string("IDS_MSG_OnMyPlayerWarDeclarationConfirmation_") + (own.size() == 1 ? "2" : "3"), DiplomacyNames(own)) + L"\n";
        std::vector<int> enemies;
        // An ally of the target counts as an enemy unless it is among the refusers, and the target
        // itself is named last. If Corva joins, the names run Corva, then Borea; if it refuses,
        // Borea stands alone.
        if (std::find(theirs.begin(), theirs.end(), kCorva) == theirs.end()) enemies.push_back(kCorva);
        enemies.push_back(kBorea);
        expected += keyText("IDS_MSG_OnMyPlayerWarDeclarationConfirmation_1_" + DiplomacyCount(enemies), DiplomacyNames(enemies));
        EXPECT_EQ(text, expected);
        // Each side has one ally here, so no other id may turn up in its list. An empty list
        // passes as well.
        for (int id : own) EXPECT_EQ(id, kDunmar);
        for (int id : theirs) EXPECT_EQ(id, kCorva);
    }
}

TEST(SLDiplomacyPrompts, TradeAgreementsAreAskedWithTheirDurationAndAnnounced)
{
    PromptsWorld w;
    // The duration is divided by seven and shown with one decimal: 1080 / 7 = 154.29, which
    // becomes 154.3.
    EXPECT_EQ(SLDiplomacyPrompts::getTradeAgreementDurationHint(1080), L"154.3 weeks");
    // A negative duration is treated as zero, so an overdue agreement does not show negative
    // weeks.
    EXPECT_EQ(SLDiplomacyPrompts::getTradeAgreementDurationHint(-5), SLDiplomacyPrompts::getTradeAgreementDurationHint(0));
    EXPECT_EQ(SLDiplomacyPrompts::getTradeAgreementDurationHint(0), L"0.0 weeks");

    // The call goes through the interface face, as the diplomacy makes it, and must reach the
    // installed prompts.
    SLDiplomacyGuiFace::get().askMyPlayerTradeAgreement(kBorea);
    const std::string name = WStringToString(w.player(kBorea).getName());
    // The next lines index the first two records, so the test has to stop here if they are
    // missing.
    ASSERT_GE(w.gui.record.lines().size(), 2u);
    // The large format has to be requested before the box is shown, hence the order of the two
    // records.
    EXPECT_EQ(w.gui.record.lines()[0], "requestLargeMessageBox");
    const std::string& box = w.gui.record.lines()[1];
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(box.rfind("showMessageBox 1 IDS_MSG_OnAITradeAgreement_1[" + name + "]", 0), 0u) << box;
    EXPECT_NE(box.find("154.3 weeks"), std::string::npos) << box;
    // The question takes no argument, so its brackets stay empty.
    EXPECT_NE(box.find("IDS_MSG_OnTradeAgreementQuestion[]"), std::string::npos) << box;
    // Comparing everything from the first separator to the end shows that Yes is the one button
    // with a script, and that the script carries the nation's quoted key.
    EXPECT_EQ(box.substr(box.find(" | ")), " | MsgBox/Yes|sl_diplomacy_sign_trade_agreement(\"Borea\")");
    SLDiplomacyGuiFace::get().askMyPlayerTradeAgreement(77);  // nobody: nothing asked
    // The count is still the two records of the first question.
    EXPECT_EQ(w.gui.record.total(), 2u);

    // The flag chooses between the two announcements, true for a signing and false for a break-up;
    // the order of the names follows the arguments.
    SLDiplomacyGuiFace::get().postTradeAgreementMessage(kBorea, kCorva, true);
    SLDiplomacyGuiFace::get().postTradeAgreementMessage(kBorea, kCorva, false);
    const std::string names = name + " / " + WStringToString(w.player(kCorva).getName());
    EXPECT_TRUE(w.gui.record.has("addGameMessage 8 IDS_MSG_OnTradeAgreement " + names));
    EXPECT_TRUE(w.gui.record.has("addGameMessage 8 IDS_MSG_OnTradeAgreementBreakUp " + names));
}

TEST(SLDiplomacyPrompts, TheConfirmationsOpenTheirBoxesAndTheirYesCarriesTheActionOut)
{
    PromptsWorld w;
    w.setStrengths({10, 10, 10, 10});
    // Searches from the newest record back and skips those that are not message boxes. The result
    // is empty if no box was shown.
    const auto lastBox = [&w]() -> std::string {
        for (auto it = w.gui.record.lines().rbegin(); it != w.gui.record.lines().rend(); ++it)
            if (it->rfind("showMessageBox", 0) == 0) return *it;
        return {};
    };
    const auto yesOf = [](const std::string& box) {
        // "MsgBox/Yes|" is 11 characters long, so adding 11 lands on the first character of the
        // script, and the rest of the record is taken as that script.
        const size_t at = box.find("MsgBox/Yes|");
        return at == std::string::npos ? std::string() : box.substr(at + 11);
    };

    // The script runner returns 0 on success, so a Lua error ends the test here.
    ASSERT_EQ(w.scripts.doString("sl_diplomacy_war_declaration_action_conf('Borea')"), 0);
    const std::string war = lastBox();
    EXPECT_EQ(war.rfind("showMessageBox 1 IDS_MSG_OnMyPlayerWarDeclarationConfirmation_1_1", 0), 0u) << war;
    // The second argument is the kind of pact: 1 is war, as the resulting relation shows.
    EXPECT_EQ(yesOf(war), "sl_diplomacy_sign_pact(\"Borea\", 1)");
    // Running the button's script does what a click on Yes would do, so the box and the action are
    // tested as one chain.
    ASSERT_EQ(w.scripts.doString(yesOf(war).c_str()), 0);
    EXPECT_EQ(w.type(kAlba, kBorea), SLRelationsFace::Opponents);

    // Only peace, war and alliance are pacts; unknown keys do nothing.
    const size_t before = w.gui.record.total();
    // In turn: 3 is no pact, 1.5 is no whole number, Nowhere is no nation, and Alba is the local
    // player and cannot sign with itself. The script still returns 0, so these are ignored without
    // a Lua error.
    ASSERT_EQ(w.scripts.doString("sl_diplomacy_sign_pact('Corva', 3)\n"
                                 "sl_diplomacy_sign_pact('Corva', 1.5)\n"
                                 "sl_diplomacy_sign_pact('Nowhere', 1)\n"
                                 "sl_diplomacy_peace_suggestion_action_conf('Nowhere')\n"
                                 "sl_diplomacy_alliance_breakup_action('Nowhere')\n"
                                 "sl_diplomacy_breakup_trade_agreement('Nowhere')\n"
                                 "sl_diplomacy_sign_trade_agreement('Alba')\n"),
              0);
    EXPECT_EQ(w.type(kAlba, kCorva), SLRelationsFace::Neutral);
    EXPECT_EQ(w.gui.record.total(), before);
    // An argument of the wrong type is treated differently from an unknown number: it raises an
    // error in the script.
    EXPECT_NE(w.scripts.doString("sl_diplomacy_sign_pact('Corva', 'war')"), 0);

    // The box names the nation by its quoted key; its Yes ends the agreement on both sides and costs relation points.
    ASSERT_EQ(w.scripts.doString("sl_diplomacy_trade_agreement_breakup_conf('Corva')"), 0);
    EXPECT_EQ(yesOf(lastBox()), "sl_diplomacy_breakup_trade_agreement(\"Corva\")");
    // Each player keeps its own record of an agreement, so it is signed on both sides here and
    // checked on both sides after the break-up.
    w.of(kAlba).signTradeAgreement(kCorva, true);
    w.of(kCorva).signTradeAgreement(kAlba, true);
    // Taken just before the break-up, so the difference of 10 below is the cost of that action
    // alone.
    const float value = w.value(kAlba, kCorva);
    ASSERT_EQ(w.scripts.doString(yesOf(lastBox()).c_str()), 0);
    EXPECT_FALSE(w.of(kAlba).isTradeAgreementActive(kCorva));
    EXPECT_FALSE(w.of(kCorva).isTradeAgreementActive(kAlba));
    EXPECT_FLOAT_EQ(w.value(kAlba, kCorva), value - 10);
    EXPECT_TRUE(w.gui.record.has("addGameMessage 8 IDS_MSG_OnTradeAgreementBreakUp"));

    // A blocked peace shows the blocking's box and asks nothing.
    w.of(kAlba).addBlocking(kBorea, otPeace, 4, GameDate(), false);
    // Alba and Borea are still at war from the first part, so the peace fails on the blocking and
    // not for lack of a war. One record more means the blocking's box came without a question
    // behind it.
    const size_t boxes = w.gui.record.total();
    ASSERT_EQ(w.scripts.doString("sl_diplomacy_peace_suggestion_action_conf('Borea')"), 0);
    EXPECT_EQ(w.gui.record.total(), boxes + 1);
    EXPECT_TRUE(w.gui.record.has("showBlockingBox IDS_MSG_OnPeaceBlocking"));
}

TEST(SLDiplomacyPrompts, TheConfirmationGlobalsLeaveWithThePrompts)
{
    // The plain world is used because the prompts must end their life inside the test, while
    // scripts and recorder live on.
    DiplomacyWorld w;
    {
        SLDiplomacyPrompts prompts;
        EXPECT_TRUE(w.scripts.getGlobal("sl_diplomacy_sign_pact").isFunction());
        EXPECT_EQ(&SLDiplomacyGuiFace::get(), &prompts);
    }
    // A global left behind would call into destroyed prompts, so the name must be nil again.
    EXPECT_TRUE(w.scripts.getGlobal("sl_diplomacy_sign_pact").isNil());
    // The face returns to the recorder that was installed before, not to nothing.
    EXPECT_EQ(&SLDiplomacyGuiFace::get(), &w.gui);
}

TEST(SLDiplomacyPrompts, InTheTutorialOnlyTheAllianceTheQuestNamesIsAskedAndItIsAccepted)
{
    PromptsWorld w;
    w.worldFace.tutorial = true;
    ASSERT_EQ(w.scripts.doString("sl_diplomacy_alliance_suggestion_action_conf('Borea')"), 0);
    EXPECT_EQ(w.gui.record.total(), 0u);  // no quest names Borea: nothing at all
    // The quest is asked through a Lua function looked up by name. This one answers yes for Corva
    // alone, so of the two suggestions that follow, the one for Borea leaves no record.
    ASSERT_EQ(w.scripts.doString("function sl_active_quest_tmp_script_param_exists(name) return name == 'Corva' end\n"
                                 "sl_diplomacy_alliance_suggestion_action_conf('Borea')\n"
                                 "sl_diplomacy_alliance_suggestion_action_conf('Corva')\n"),
              0);
    // A single record for both calls, so it must be Corva's box.
    ASSERT_EQ(w.gui.record.lines().size(), 1u);
    const std::string& box = w.gui.record.lines()[0];
    EXPECT_EQ(box.rfind("showMessageBox 1 ", 0), 0u) << box;
    // Pact 2 is the alliance. The presence of a Yes script shows that a question was asked and not
    // a refusal announced.
    EXPECT_EQ(box.substr(box.find("MsgBox/Yes|")), "MsgBox/Yes|sl_diplomacy_sign_pact(\"Corva\", 2)");
}

// A peace the target takes although one of its allies refuses it: the followers' line names the allies who follow the
// target into the peace, never the one who refused.
TEST(SLDiplomacyPrompts, APeacesFollowersLineLeavesOutTheTargetsAllyWhoRefuses)
{
    PromptsWorld w;
    // These keys are not among those the world marks by itself; its destructor clears them with
    // the others.
    for (const char* key : {"IDS_MSG_OnMyPlayerSignPeacePactConfirmation_1", "IDS_MSG_OnMyPlayerSignPeacePactConfirmation_2",
                            "IDS_MSG_OnMyPlayerSignPeacePactConfirmation_3", "IDS_MSG_OnMyPlayerSignPeacePactConfirmation_4"})
        globalSpecStrings().setText(key, StringToWString(key) + L"[%arg1%]", true);
    w.setStrengths({10, 10, 10, 10});
    // Alba fights all three, and the three are allied with each other. Peace with Borea therefore
    // raises the question for Corva and Dunmar too.
    for (int enemy : {kBorea, kCorva, kDunmar}) w.relations->setMutualRelationType(kAlba, enemy, SLRelationsFace::Opponents, 0);
    w.relations->setMutualRelationType(kBorea, kCorva, SLRelationsFace::Allies, 0);
    w.relations->setMutualRelationType(kBorea, kDunmar, SLRelationsFace::Allies, 0);
    w.relations->setMutualRelationType(kCorva, kDunmar, SLRelationsFace::Allies, 0);
    // Fixes a player's random factor for the peace offer by loading it from a small save tree, so
    // the answer does not hang on chance.
    const auto factor = [](SLDiplomacy& diplomacy, const char* value) {
        const AttrHolder node = AttrHolder::createObject("Player");
        node.getObjectAttribute("Diplomacy", true).getStringAttribute("RandFactors", true)->setValue(std::string("PeaceOffer_0 ") + value + " ");
        // A failed assertion leaves just this lambda; the test itself would go on and fail further
        // down.
        ASSERT_TRUE(diplomacy.load(node));
    };
    // With 0 Borea and Corva agree to the peace, and with 0.99 Dunmar refuses, which gives one
    // follower and one refuser.
    factor(w.of(kBorea), "0.000000");
    factor(w.of(kCorva), "0.000000");
    factor(w.of(kDunmar), "0.990000");  // Dunmar will not have the peace
    w.refresh();
    w.prompts.confirmPeace(w.player(kBorea).getNationKey());
    EXPECT_EQ(w.prompts.targetSideRefusers(), std::vector<int>{kDunmar});
    std::string box;
    for (auto it = w.gui.record.lines().rbegin(); it != w.gui.record.lines().rend() && box.empty(); ++it)
        if (it->rfind("showMessageBox 1 ", 0) == 0) box = *it;
    // Without a box the searches below would say nothing useful, so the test stops with the likely
    // reason.
    ASSERT_FALSE(box.empty()) << "the peace was not asked for";
    const std::string corva = WStringToString(w.player(kCorva).getName()), dunmar = WStringToString(w.player(kDunmar).getName());
    // The closing bracket matters: a second name after Corva's would break the match.
    EXPECT_NE(box.find("IDS_MSG_OnMyPlayerSignPeacePactConfirmation_2[" + corva + "]"), std::string::npos) << box;
    // Dunmar must be missing from the whole box, not just from the followers' line.
    EXPECT_EQ(box.find(dunmar), std::string::npos) << box;
}
