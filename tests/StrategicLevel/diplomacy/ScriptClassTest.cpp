// The diplomacy's script class: every method on a table of calls, and what the methods do to a player's diplomacy.
#include "DiplomacyFixture.h"
#include "StrategicLevel/diplomacy/SLDiplomacySC.h"
#include "StrategicLevel/players/CStrategicPlayerSC.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace {

/// The world with Alba's diplomacy object in the Lua global "d".
struct ScriptedDiplomacy : DiplomacyWorld {
    // The base class builds the world first, so Alba exists when its script object is created. A
    // constructor cannot use ASSERT_, which returns, so a failed fetch is reported here and the
    // test goes on with whatever d holds.
    ScriptedDiplomacy()
    {
        scripts.getGlobals().setObject("alba", CStrategicPlayerSC::getInstance()->createObject(&player(kAlba)));
        EXPECT_EQ(scripts.doString("d = alba:get_diplomacy()"), 0);
    }
    // Evaluates one expression inside pcall, so a Lua error comes back as ok = false with its
    // message in result, not as a failed chunk. The outcome becomes text that a table can hold: an
    // error gets "error " in front, nil and booleans are spelled out, and numbers go through
    // std::to_string, so -5 reads "-5.000000". ok and result are globals that the next call
    // overwrites.
    std::string run(const std::string& code)
    {
        // The code is placed after a return, so it has to be an expression; a statement would not
        // compile and gives "no chunk".
        if (scripts.doString(("ok, result = pcall(function() return " + code + " end)").c_str()) != 0) return "no chunk";
        if (!scripts.getGlobal("ok").getBoolean()) return "error " + scripts.getGlobal("result").getString();
        const LuaPlus::LuaObject r = scripts.getGlobal("result");
        if (r.isNil()) return "nil";
        if (r.isBoolean()) return r.getBoolean() ? "true" : "false";
        return std::to_string(r.getNumber());
    }
};

/// A script call and what it answers; "bad argument" stands for any argument error.
struct Case {
    const char* call;
    const char* answer;
};

template <size_t N>
void expectAnswers(ScriptedDiplomacy& w, const Case (&cases)[N])
{
    for (const Case& c : cases) {
        const std::string answer = w.run(c.call);
        // Lua's message also carries the argument's number and further detail, so an argument
        // error is matched by the words it contains and the other answers exactly.
        if (std::string(c.answer) == "bad argument")
            EXPECT_NE(answer.find("bad argument"), std::string::npos) << c.call << " gave " << answer;
        else
            EXPECT_EQ(answer, c.answer) << c.call;
    }
}

}  // namespace

TEST(SLDiplomacySC, EveryMethodChecksItsArgumentsItsObjectAndItsNation)
{
    ScriptedDiplomacy w;
    ASSERT_TRUE(w.scripts.getGlobal("d").isTable());
    EXPECT_EQ(w.run("d._ptr ~= nil"), "true");
    const auto& names = SLDiplomacySC::getInstance()->getMethodNames();
    // Must hold before front() and back(), which need a list that is not empty. A method added
    // later changes this count and has to be entered here.
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names.front(), "update_ai");
    EXPECT_EQ(names.back(), "force_alliance");

    // A colon call passes d as the object, while a dot call passes the first argument in its
    // place, so d.declare_war({}, 'Borea') runs the method on an empty table without a _ptr. In
    // the last group 1e300 fits no int and 0/0 is NaN, so neither can become an id or a day count.
    const Case cases[] = {
        // A wrong argument kind stops the call with "bad argument", whatever the object.
        {"d:update_ai({})", "bad argument"},
        {"d:war_declaration_initiative(nil)", "bad argument"},
        {"d:peace_initiative({})", "bad argument"},
        {"d:breakup_alliance(true)", "bad argument"},
        {"d:sign_peace_pact(false)", "bad argument"},
        {"d:declare_war({})", "bad argument"},
        {"d:add_blocking('1', 'Peace', 3, '')", "bad argument"},
        {"d:add_blocking(1, 'Peace', 3)", "bad argument"},
        {"d:remove_blocking(1, {})", "bad argument"},
        {"d:get_trade_agreement_percent('Borea')", "bad argument"},
        {"d:set_trade_agreement_percent(1)", "bad argument"},
        {"d:force_alliance(nil)", "bad argument"},
        // An object without a diplomacy does nothing and answers false or 0.
        {"d.declare_war({}, 'Borea')", "false"},
        {"d.breakup_alliance({}, 'Borea')", "false"},
        {"d.sign_peace_pact({}, 'Borea')", "false"},
        {"d.get_trade_agreement_percent({}, 1)", "0.000000"},
        {"d.set_trade_agreement_percent({}, 1, -12)", "false"},
        {"d.declare_war_all({})", "nil"},
        {"d.force_alliance({}, 1)", "nil"},
        {"d.add_blocking({}, -1, 'Peace', 3, '')", "nil"},
        // A nation that names no player, or the owner itself, changes nothing.
        {"d:declare_war('Nowhere')", "false"},
        {"d:declare_war('Alba')", "false"},
        {"d:sign_peace_pact('Nowhere')", "false"},
        {"d:sign_peace_pact_dont_ask_allies('Nowhere')", "false"},
        {"d:breakup_alliance('Nowhere')", "false"},
        {"d:breakup_alliance('Borea')", "false"},  // not allied
        {"d:war_declaration_initiative('Nowhere')", "nil"},
        {"d:alliance_initiative('Nowhere')", "nil"},
        {"d:alliance_breakup_initiative('Nowhere')", "nil"},
        {"d:peace_initiative('Nowhere')", "nil"},
        // Ids out of any range reach nothing.
        {"d:force_alliance(1e300)", "nil"},
        {"d:get_trade_agreement_percent(-7)", "0.000000"},
        {"d:set_trade_agreement_percent(99, -12)", "false"},
        {"d:add_blocking(1e300, 'Peace', 3, '')", "nil"},
        {"d:add_blocking(99, 'Peace', 3, '')", "nil"},
        {"d:add_blocking(1, 'Peace', 0/0, '')", "nil"},
        {"d:remove_blocking(99, 'Peace')", "nil"},
    };
    expectAnswers(w, cases);
    // The answers alone would not reveal a call that changed something and then said false, so the
    // relations and the blockings are looked at after the whole table has run.
    for (int a = 0; a < kNeutral; ++a)
        for (int b = 0; b < kNeutral; ++b) EXPECT_EQ(w.type(a, b), SLRelationsFace::Neutral) << a << " towards " << b;
    EXPECT_TRUE(w.of(kAlba).getBlockings().empty());
    EXPECT_TRUE(w.of(kBorea).getBlockings().empty());
}

TEST(SLDiplomacySC, BlockingsCountDaysOrLastUntilTheirDateAndAreRemovedByType)
{
    ScriptedDiplomacy w;
    // -1 addresses the other nations at once, as the loop below finds. A duration of 0 makes the
    // date count, read as day.month.year: '1.5.1941' is 1 May 1941.
    ASSERT_EQ(w.run("d:add_blocking(-1, 'WarDeclaration', 0, '1.5.1941')"), "nil");
    for (int id : {kBorea, kCorva, kDunmar}) {
        const SLDiplomacy::Blocking* b = w.of(kAlba).findBlocking(id, otWarDeclaration);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_EQ(b->Duration, 0);
        EXPECT_EQ(GameDate::compare(b->Date, GameDate(1941, 5, 1)), 0);
    }
    // Counted days: the date text is read but not used; 3.9 days are 3.
    ASSERT_EQ(w.run("d:add_blocking(1, 'Peace', 3.9, 'nonsense')"), "nil");
    // The pointer is used before the days pass; the later checks look the blocking up again, since
    // an expired one is gone.
    const SLDiplomacy::Blocking* counted = w.of(kAlba).findBlocking(kBorea, otPeace);
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->Duration, 3);
    for (int day = 0; day < 3; ++day) w.day();
    EXPECT_EQ(w.of(kAlba).findBlocking(kBorea, otPeace), nullptr);
    // A duration of 0 is not a day count that has run out: the dated blocking outlasts the same
    // three days.
    EXPECT_NE(w.of(kAlba).findBlocking(kBorea, otWarDeclaration), nullptr);

    ASSERT_EQ(w.run("d:remove_blocking(2, 'WarDeclaration')"), "nil");
    EXPECT_EQ(w.of(kAlba).findBlocking(kCorva, otWarDeclaration), nullptr);
    EXPECT_NE(w.of(kAlba).findBlocking(kDunmar, otWarDeclaration), nullptr);
    ASSERT_EQ(w.run("d:remove_blocking(-1, 'WarDeclaration')"), "nil");
    EXPECT_EQ(w.of(kAlba).findBlocking(kDunmar, otWarDeclaration), nullptr);
}

TEST(SLDiplomacySC, ScriptsBreakAlliancesDeclareWarAndSetTradePercents)
{
    ScriptedDiplomacy w;
    // Without allies breaking up with all does nothing.
    ASSERT_EQ(w.run("d:breakup_alliance_with_all()"), "nil");
    EXPECT_EQ(w.gui.record.total(), 0u);
    w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Allies, 0);
    w.relations->setMutualRelationType(kAlba, kCorva, SLRelationsFace::Allies, 0);
    ASSERT_EQ(w.run("d:breakup_alliance_with_all()"), "nil");
    EXPECT_NE(w.type(kAlba, kBorea), SLRelationsFace::Allies);
    EXPECT_NE(w.type(kAlba, kCorva), SLRelationsFace::Allies);

    // The answer tells whether the call changed the relation: true for the step from neutral to
    // war, false when it is repeated.
    EXPECT_EQ(w.run("d:declare_war('Dunmar')"), "true");
    EXPECT_EQ(w.type(kAlba, kDunmar), SLRelationsFace::Opponents);
    EXPECT_EQ(w.run("d:declare_war('Dunmar')"), "false");  // already at war
    EXPECT_EQ(w.run("d:sign_peace_pact_dont_ask_allies('Dunmar')"), "true");
    EXPECT_EQ(w.type(kAlba, kDunmar), SLRelationsFace::Neutral);
    EXPECT_EQ(w.run("d:sign_peace_pact('Dunmar')"), "false");  // no war to end

    // The percent belongs to an agreement, so one is signed before it is set. With bounds of -20
    // and -5, 5 lies above the maximum and -5 is stored; -12 lies inside and is kept, and the id
    // 1.7 is cut to 1, Borea.
    w.of(kAlba).signTradeAgreement(kBorea, true);
    const CVarSetting min(slcvars::ai_slTradeAgreementPercentMin, "-20");
    const CVarSetting max(slcvars::ai_slTradeAgreementPercentMax, "-5");
    // A percent outside the bounds stores the bound and answers false.
    EXPECT_EQ(w.run("d:set_trade_agreement_percent(1, 5)"), "false");
    EXPECT_EQ(w.run("d:get_trade_agreement_percent(1)"), "-5.000000");
    EXPECT_EQ(w.run("d:set_trade_agreement_percent(1.7, -12)"), "true");
    EXPECT_EQ(w.run("d:get_trade_agreement_percent(1)"), "-12.000000");

    w.run("d:force_alliance(2)");
    EXPECT_EQ(w.type(kAlba, kCorva), SLRelationsFace::Allies);
}

TEST(SLDiplomacySC, AKeptObjectGetsTheNeutralAnswerFromEveryMethodOnceItsDiplomacyIsGone)
{
    ScriptedDiplomacy w;
    // The session's script class outlives the diplomacy managers (the world's first manager made its own).
    w.diplomacy.reset();
    SLDiplomacySC binding;
    // Called while no manager exists. Initiatives are off so that no nation acts by itself and
    // upsets the relations checked below.
    const auto remake = [&w] {
        w.diplomacy = std::make_unique<SLDiplomacyManager>();
        w.diplomacy->setRunsInitiatives(false);
        for (int id = 0; id < w.players->getPlayerCount(); ++id) w.diplomacy->prepare(id);
    };
    remake();
    // The d from the constructor belonged to the first manager, so it is fetched anew.
    ASSERT_EQ(w.scripts.doString("d = alba:get_diplomacy()"), 0);
    // Answers a living diplomacy would give otherwise: an ally to leave and a trade percent to read.
    w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Allies, 0);
    w.of(kAlba).signTradeAgreement(kCorva, true);
    const CVarSetting min(slcvars::ai_slTradeAgreementPercentMin, "-20");
    const CVarSetting max(slcvars::ai_slTradeAgreementPercentMax, "-5");
    ASSERT_EQ(w.run("d:set_trade_agreement_percent(2, -12)"), "true");
    // The Lua object stays in d while its diplomacy is destroyed; the relations live outside the
    // manager and keep their state.
    w.diplomacy.reset();

    const Case cases[] = {
        {"d:update_ai('otPeace')", "nil"},
        {"d:war_declaration_initiative('Dunmar')", "nil"},
        {"d:alliance_breakup_initiative('Borea')", "nil"},
        {"d:alliance_initiative('Corva')", "nil"},
        {"d:peace_initiative('Dunmar')", "nil"},
        {"d:breakup_alliance('Borea')", "false"},
        {"d:breakup_alliance_with_all()", "nil"},
        {"d:sign_peace_pact('Dunmar')", "false"},
        {"d:sign_peace_pact_dont_ask_allies('Dunmar')", "false"},
        {"d:declare_war('Dunmar')", "false"},
        {"d:declare_war_all()", "nil"},
        {"d:add_blocking(-1, 'Peace', 3, '')", "nil"},
        {"d:remove_blocking(-1, 'Peace')", "nil"},
        {"d:get_trade_agreement_percent(2)", "0.000000"},
        {"d:set_trade_agreement_percent(2, -8)", "false"},
        {"d:force_alliance(3)", "nil"},
        // The arguments are still checked first.
        {"d:declare_war({})", "bad argument"},
    };
    // One row per method and one for the argument check: 16 + 1 = 17. A method added without a row
    // fails here.
    ASSERT_EQ(std::size(cases), binding.getMethodNames().size() + 1);
    expectAnswers(w, cases);
    EXPECT_EQ(w.run("alba:get_diplomacy()"), "nil");
    // The false from breakup_alliance('Borea') was true to the facts: the alliance still stands.
    EXPECT_EQ(w.type(kAlba, kBorea), SLRelationsFace::Allies);
    for (int other : {kCorva, kDunmar}) EXPECT_EQ(w.type(kAlba, other), SLRelationsFace::Neutral) << other;

    // A later manager's diplomacy of the same player is not the kept object's.
    remake();
    // The new diplomacy could even lie at the old one's address; d has to stay dead all the same,
    // while an object fetched now works.
    EXPECT_EQ(w.run("d:declare_war('Dunmar')"), "false");
    EXPECT_EQ(w.type(kAlba, kDunmar), SLRelationsFace::Neutral);
    EXPECT_EQ(w.run("alba:get_diplomacy():declare_war('Dunmar')"), "true");
    // binding is declared after w and so destroyed before it, which is why the manager has to go
    // first.
    w.diplomacy.reset();  // before the class it shares
}
