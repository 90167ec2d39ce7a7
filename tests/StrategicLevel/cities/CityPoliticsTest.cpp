// A city's politics: dissent states, the weekly change, thresholds, agitation, bloc operations, the save, and a switch of system over weeks.
#include "PoliticsFixture.h"

#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "app/FrontEndHooks.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/attr/Attr.h"
#include "core/text/StringTable.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Start "Separatism" of the delta cases: it enters the weekly change.
std::string withSeparatism(const std::string& shares) { return Shares(shares, 50) + "<integer name=\"Separatism\" value=\"10\"/>"; }

}  // namespace

// A level belongs to the first stage whose limit lies above it, so the limits themselves are
// exclusive: with the default stages 19.99 is still dsNormal and 20.0 is already dsUnrest. The
// start of rebellion comes from the owner's system, which is why 80 is dsRebelion in Alpha and
// still dsStrike in Beta.
TEST(SLCityPolitics, TheDissentStateFollowsTheStagesAndTheOwnersRebellionLevel)
{
    // The owners' systems are what matters here: Communism puts the rebellion level at 80,
    // Monarchism at 90, so the levels 80 and 89 separate the two cities.
    PoliticsWorld w({{"Alpha", "A", 1000, 0, 0}, {"Beta", "B", 1000, 500, 0}},
                    {Nation("A", "Communism"), Nation("B", "Monarchism")});
    // The rows with their own stages pin the parsing. A stage without a limit, or no stage at all,
    // gives dsInvalid. An unknown name such as Calm does not spoil the stages before it, as level
    // 10 is still dsNormal, but a level falling into it, such as 30, gives dsInvalid and is not
    // passed on to the next stage.
    const struct {
        const char* city;
        float level;
        const char* stages;  ///< null: the default stages
        DissentState state;
    } cases[] = {
        {"Alpha", 19.99f, nullptr, dsNormal},  {"Alpha", 20.0f, nullptr, dsUnrest},
        {"Alpha", 79.9f, nullptr, dsStrike},   {"Alpha", 80.0f, nullptr, dsRebelion},
        {"Beta", 80.0f, nullptr, dsStrike},    {"Beta", 89.0f, nullptr, dsStrike},
        {"Beta", 90.0f, nullptr, dsRebelion},  {"Alpha", 50.0f, "dsNormal 20, dsUnrest", dsInvalid},
        {"Alpha", 50.0f, "", dsInvalid},       {"Alpha", 95.0f, "dsRiots 100", dsRiots},
        {"Alpha", 10.0f, "dsNormal 20, Calm 40", dsNormal}, {"Alpha", 30.0f, "dsNormal 20, Calm 40, dsRebelion 100", dsInvalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.city) + " " + std::to_string(c.level) + " " + (c.stages ? c.stages : "default"));
        // The override is held for one iteration: rows with null stages rely on the defaults being
        // back when they run.
        std::unique_ptr<CVarOverride> stages;
        if (c.stages) stages = std::make_unique<CVarOverride>("sl_DissentStages", c.stages);
        w.city(c.city).setDissentLevel(c.level);
        EXPECT_EQ(w.city(c.city).getDissentState(), c.state);
    }
    EXPECT_EQ(w.city("Alpha").getRebellionLevel(), 80);
    EXPECT_EQ(w.city("Beta").getRebellionLevel(), 90);
    // State names are matched with their case, so the lower-case spelling of dsRebelion is no
    // state at all.
    EXPECT_EQ(DissentStateFromName("dsrebelion"), dsInvalid);
}

TEST(SLCityPolitics, TheWeeklyChangeWeighsTheBlocsAsComputedByHand)
{
    // The shares are chosen for the way the Opportunists turn. Under Communism the Conformists are
    // Communism and Socialism, the Dissidents Fascism, Monarchism and Oligarchism, the
    // Opportunists Anarchism and Democracy. Whatever the listed shares leave of 100 is neutral and
    // enters no bloc, such as 5 in Even and 20 in Restless.
    PoliticsWorld w({{"Even", "A", 1000, 0, 0, withSeparatism("Communism 10 Socialism 20 Fascism 10 Monarchism 10 Oligarchism 5 Anarchism 20 Democracy 20")},
                     {"Tied", "A", 1000, 400, 0, withSeparatism("Communism 20 Socialism 20 Fascism 40 Anarchism 20")},
                     {"Restless", "A", 1000, 800, 0, withSeparatism("Communism 10 Fascism 50 Anarchism 20")},
                     {"Poor", "B", 1000, 1200, 0, withSeparatism("Socialism 50")}},
                    {Nation("A", "Communism"), Nation("B", "Socialism")});
    w.world.city("Poor").getFactors().LifeQuality = 30;
    w.world.city("Even").getPolitics().setDeltaDissentConstant(1.5f);
    // d = −0.1 × (C + LifeQuality × BonusLifeQuality / 100 + garrison / 2 − (separatism + D)), the Opportunists
    // joining the larger of C and D when it is at least their size, then what scripts add.
    const struct {
        const char* city;
        float conformists, dissidents, opportunists, delta;
    } cases[] = {
        {"Even", 30, 25, 40, -0.1f * (30 + 50 - (10 + 25)) + 1.5f},  // the Opportunists are the largest: they join nobody
        {"Tied", 40, 40, 20, -0.1f * (60 + 50 - (10 + 40))},         // a tie goes to the Conformists
        {"Restless", 10, 50, 20, -0.1f * (10 + 50 - (10 + 70))},
        // Under Socialism everyone it does not name is Conformist; a life quality below 40 adds 0.3.
        {"Poor", 50, 0, 0, -0.1f * (50 + 30 - 10) + 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.city);
        const SLCityPolitics& p = w.city(c.city);
        // System 0 asks for the blocs as the owner's current system draws them. The percentages
        // are those before the Opportunists join anyone; the joining shows up in the weekly change
        // alone.
        EXPECT_FLOAT_EQ(p.getBlocPercent(politics::kConformists, 0), c.conformists);
        EXPECT_FLOAT_EQ(p.getBlocPercent(politics::kDissidents, 0), c.dissidents);
        EXPECT_FLOAT_EQ(p.getBlocPercent(politics::kOpportunists, 0), c.opportunists);
        EXPECT_NEAR(p.getDeltaDissent(), c.delta, 1e-5);
    }
    // Blocs under another system than the owner's; the Conformists always hold the owner's own share.
    EXPECT_FLOAT_EQ(w.city("Even").getBlocPercent(politics::kDissidents, politics::kDemocracy), 10 + 10 + 20 + 5);
    // Democracy counts Socialism (20) as Conformist, and the owner's own Communism (10) is added
    // to it. That same 10 is also among the Dissidents above, so blocs asked for under a foreign
    // system can overlap and need not sum to 100.
    EXPECT_FLOAT_EQ(w.city("Even").getBlocPercent(politics::kConformists, politics::kDemocracy), 20 + 10);
    // The share of the conformist systems without the owner's own: Socialism's 20, where the whole
    // bloc under Communism is 30.
    EXPECT_FLOAT_EQ(w.city("Even").getConformistSystemsPercent(), 20);
}

// A notice belongs to a threshold crossed upwards, and one call gives at most one: 40 to 75 passes
// both 50 and 70 but reports 70 alone. 60 to 65 crosses neither, a fall is silent, and 90 to 150
// starts above both, so it is stored as 100 without a word.
TEST(SLCityPolitics, ALevelIsClampedAndTheLocalPlayerIsToldOfEachRisePastFiftyOrSeventy)
{
    PoliticsWorld w({{"Mine", "A", 1000, 0, 0}, {"Theirs", "B", 1000, 500, 0}}, {Nation("A", "Communism"), Nation("B", "Communism")});
    const struct {
        const char* city;
        float from, to, stored;
        const char* message;  ///< the notice recorded, "" for none
    } cases[] = {
        {"Mine", 40, 75, 75, "postDissentMessage 0 0 70"}, {"Mine", 40, 55, 55, "postDissentMessage 0 0 50"},
        {"Mine", 60, 65, 65, ""},                          {"Mine", 80, 30, 30, ""},
        {"Mine", 90, 150, 100, ""},                        {"Mine", 20, -5, 0, ""},
        {"Theirs", 40, 75, 75, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.city) + " " + std::to_string(c.from) + " -> " + std::to_string(c.to));
        SLCityPolitics& p = w.city(c.city);
        p.setDissentLevel(c.from);
        // Setting the starting level can itself cross a threshold, as 80 and 90 may, so its
        // notices are dropped before the step under test.
        w.gui().record.clear();
        p.setDissentLevel(c.to);
        EXPECT_FLOAT_EQ(p.getDissentLevel(), c.stored);
        // Matching lines are joined without a separator, so a second notice for the same rise
        // would make the comparison fail. Other calls recorded by the same face are passed over.
        std::string told;
        for (const std::string& line : w.gui().record.lines())
            if (line.rfind("postDissentMessage", 0) == 0) told += line;
        EXPECT_EQ(told, c.message);
    }
    // A falling level stops at the city's minimal dissent; a rising one does not.
    SLCityPolitics& p = w.city("Theirs");
    w.world.city("Theirs").getFactors().MinimalDissent = 28;
    p.setDissentLevel(30);
    // A constant of 100 either way outweighs the blocs' term, so the result depends on the limits
    // alone: from 30 the fall ends at 28, and from 28 the rise ends at 100. The second call
    // replaces the constant; were it added to the first, the two would cancel and the level could
    // not reach 100.
    p.setDeltaDissentConstant(-100);
    p.update();
    EXPECT_FLOAT_EQ(p.getDissentLevel(), 28);
    p.setDeltaDissentConstant(100);
    p.update();
    EXPECT_FLOAT_EQ(p.getDissentLevel(), 100);
}

namespace {

/// A host whose player switched on the gameplay options named.
struct OptionsHost : SLLevelHost {
    std::vector<std::string> checked;
    bool isGameplayOptionChecked(const std::string& name) const override
    {
        return std::find(checked.begin(), checked.end(), name) != checked.end();
    }
};

}  // namespace

// The box works as a latch: reaching the critical level, 50 here, opens it and disarms it, and
// falling below arms it again. So 55, 30, 60 opens two boxes while 55, 70, 90 opens one.
TEST(SLCityPolitics, TheCriticalBoxOpensOncePerRiseForTheWatchingLocalPlayerWithItsOptionOn)
{
    const struct {
        const char* city;
        bool option, myAI;
        std::vector<float> levels;  ///< set one after the other, from 0
        int boxes;
    } cases[] = {
        {"Mine", true, false, {55}, 1},
        {"Mine", true, false, {55, 70, 90}, 1},        // no second box while the level stays above
        {"Mine", true, false, {55, 30, 60}, 2},        // armed again below the critical level
        {"Mine", true, false, {50}, 1},                // the critical level itself counts
        {"Mine", true, false, {49.9f}, 0},
        {"Mine", false, false, {55}, 0},
        {"Mine", false, false, {55, 70}, 0},
        {"Mine", true, true, {55}, 0},                 // the player's AI plays the city
        {"Theirs", true, false, {55}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.city) + (c.option ? " option" : " no option") + (c.myAI ? " AI" : "") + " rises " +
                     std::to_string(c.levels.size()));
        // Each row gets its own world, because whether the box is armed is remembered by the city
        // between calls and would leak into the next row.
        PoliticsWorld w({{"Mine", "A", 1000, 0, 0}, {"Theirs", "B", 1000, 500, 0}}, {Nation("A", "Communism"), Nation("B", "Communism")});
        OptionsHost host;
        // Not named again, yet it must live through the row: it is the link by which the host's
        // options are found. The host is declared before it and so outlives it.
        CStrategicLevel level{&host};
        if (c.option) host.checked = {"OptionsGameplay_CriticalDissentLevel_Check"};
        w.world.players->setMyPlayerAIEnabled(c.myAI);
        w.city(c.city).setDissentLevel(0);  // armed: below the critical level
        w.gui().record.clear();
        for (float value : c.levels) w.city(c.city).setDissentLevel(value);
        int boxes = 0;
        for (const std::string& line : w.gui().record.lines())
            if (line.rfind("showCriticalDissentBox", 0) == 0) ++boxes;
        EXPECT_EQ(boxes, c.boxes);
    }
}

// The same rise, but through the game's own politics face instead of the recording one. One call
// from 0 to 55 passes both the critical level and the threshold of fifty, so it has to produce one
// box and one log message.
TEST(SLCityPolitics, InTheGameTheCriticalBoxIsTheGamesProceedOrCloseBoxAndTheNoticesGoToTheMessageLog)
{
    PoliticsWorld w({{"Mine", "A", 1000, 0, 0}}, {Nation("A", "Communism")});
    SLPoliticsGameGui game(w.world.live);
    SLPoliticsGuiFace::install(&game);
    OptionsHost host;
    CStrategicLevel level{&host};
    host.checked = {"OptionsGameplay_CriticalDissentLevel_Check"};
    struct Box {
        std::wstring text;
        int kind;
        std::string script, proceed, close, third;
    };
    std::vector<Box> boxes;
    // The current hooks are copied and only the message box is replaced, so that the others go on
    // working and the whole set can be put back afterwards.
    const FrontEndHooks before = CurrentFrontEndHooks();
    FrontEndHooks hooks = before;
    hooks.showMsgBox = [&](const std::wstring& text, int kind, const std::string& script, const std::string& c1, const std::string& c2,
                           const std::string& c3) { boxes.push_back({text, kind, script, c1, c2, c3}); };
    InstallFrontEndHooks(hooks);
    SLNullPlayerGui messages;
    SLPlayerGuiFace::install(&messages);
    SLCity& city = w.world.city("Mine");
    w.city("Mine").setDissentLevel(0);
    w.city("Mine").setDissentLevel(55);
    // Faces and hooks are taken down before the first assertion. ASSERT_EQ leaves the function
    // when it fails, and the installed pointers and the lambda's reference to the local boxes
    // would then outlive what they point to.
    SLPlayerGuiFace::install(nullptr);
    InstallFrontEndHooks(before);
    SLPoliticsGuiFace::install(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, city.getName() + L"\n" + GetString("IDS_HighDissentLevelMsg"));
    EXPECT_EQ(boxes[0].kind, 1);
    // Proceeding runs the city's click script followed by its select script; the box carries both
    // in one string behind the button's prefix.
    EXPECT_EQ(boxes[0].script, "MsgBox/Yes|" + city.getClickScript() + city.getSelectScript());
    EXPECT_EQ(boxes[0].proceed + " " + boxes[0].close + " [" + boxes[0].third + "]", "IDS_PROCEED IDS_CLOSE []");
    // The rise past fifty in the owner's message log, with the city and the threshold.
    ASSERT_EQ(messages.record.lines().size(), 1u);
    EXPECT_EQ(messages.record.lines()[0].rfind("postGameMessage 8 IDS_MSG_DissentLevelMore", 0), 0u) << messages.record.lines()[0];
    EXPECT_NE(messages.record.lines()[0].find("value"), std::string::npos) << messages.record.lines()[0];
}

// The AI is told when the state changes, not the level: 10 to 30 crosses the limit at 20, 10 to 15
// stays within dsNormal. The local player's city reports only while an AI plays for that player,
// and a city without an owner has nobody to tell.
TEST(SLCityPolitics, AComputerPlayersAIHearsOfEachChangeOfItsCitysDissentState)
{
    const struct {
        const char* city;
        bool myAI;
        float from, to;
        const char* told;  ///< the AI's record, "" for nothing
    } cases[] = {
        {"Theirs", false, 10, 30, "onCityDissentStateChanged 1 2 0"},  // dsNormal to dsUnrest; ids in name order
        {"Theirs", false, 10, 15, ""},                                  // the same state
        {"Mine", false, 10, 30, ""},                                    // the local player watches its own
        {"Mine", true, 10, 30, "onCityDissentStateChanged 0 0 0"},
        {"Nobody's", false, 10, 30, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.city) + " " + std::to_string(c.from) + " -> " + std::to_string(c.to));
        PoliticsWorld w({{"Mine", "A", 1000, 0, 0}, {"Theirs", "B", 1000, 500, 0}, {"Nobody's", "Nobody", 100, 900, 0}},
                        {Nation("A", "Communism"), Nation("B", "Communism")});
        SLNullPlayerAI ai;
        SLPlayerAIFace::install(&ai);
        w.world.players->setMyPlayerAIEnabled(c.myAI);
        w.city(c.city).setDissentLevel(c.from);
        // Going to the starting level may already change the state and be reported, so the record
        // is emptied before the step that counts.
        ai.record.clear();
        w.city(c.city).setDissentLevel(c.to);
        SLPlayerAIFace::install(nullptr);
        std::string told;
        for (const std::string& line : ai.record.lines())
            if (line.rfind("onCityDissentStateChanged", 0) == 0) told += line;
        EXPECT_EQ(told, c.told);
    }
}

TEST(SLCityPolitics, AgitationWinsNeutralsInIndexOrderOrTurnsTheDissidentsNeutral)
{
    PoliticsWorld w({{"Alpha", "A", 1000, 0, 0, Shares("Communism 50 Fascism 45", 10)}}, {Nation("A", "Communism")});
    SLCityPolitics& p = w.city("Alpha");
    // In the first row 5 neutrals meet demands of 3 and 4: index 1 takes its 3, index 2 gets the 2
    // that remain. In the third, the missing 6 come from three Dissident systems of 20 each, so 2
    // from each; they become neutral and Communism stays at 40 in this update.
    const struct {
        const char* what;
        std::vector<float> shares, efficiencies, after;
    } cases[] = {
        {"neutrals go to the first systems first", {5, 50, 45, 0, 0, 0, 0, 0}, {0, 3, 4, 0, 0, 0, 0, 0}, {0, 53, 47, 0, 0, 0, 0, 0}},
        {"a negative efficiency loses supporters", {0, 50, 50, 0, 0, 0, 0, 0}, {0, -10, 0, 0, 0, 0, 0, 0}, {10, 40, 50, 0, 0, 0, 0, 0}},
        {"without neutrals the Dissidents turn neutral by their shares", {0, 40, 20, 20, 20, 0, 0, 0}, {0, 6, 0, 0, 0, 0, 0, 0},
         {6, 40, 18, 18, 18, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every share and efficiency is written again for each row, since update() changes the
        // shares in place.
        for (int i = 0; i < SLCityPolitics::kFactions; ++i) {
            p.setFactionPercent(i, c.shares[i]);
            p.setBaseAgitationEfficiency(i, c.efficiencies[i]);
        }
        p.update();
        for (int i = 0; i < SLCityPolitics::kFactions; ++i) EXPECT_NEAR(p.getFactionPercent(i), c.after[i], 1e-4) << i;
    }
    // Index 0 has no agitation; the factor multiplies the base; Oligarchism's bonus only with it asked for.
    p.setBaseAgitationEfficiency(0, 5);
    EXPECT_FLOAT_EQ(p.getBaseAgitationEfficiency(0), 0);
    EXPECT_FLOAT_EQ(p.getAgitationEfficiencyFactor(0), 1);
    p.setBaseAgitationEfficiency(3, 2);
    p.setAgitationEfficiencyFactor(3, 1.5f);
    w.world.city("Alpha").getFactors().HumanistAgitation = 2;
    // Base, factor and HumanistAgitation multiply: 2 × 1.5 × 2 = 6. The bonus is asked for, but
    // the owner is still under Communism, so nothing is added.
    EXPECT_FLOAT_EQ(p.getAgitationEfficiency(3, true), 6);
    w.system(0).setCurrentPolitics(politics::kOligarchism, false);
    p.setBaseAgitationEfficiency(4, 1);
    // The bonus is added after the multiplication and is not scaled by it: 1 × 1 × 2 + 0.1 = 2.1.
    EXPECT_FLOAT_EQ(p.getAgitationEfficiency(4, true), 2 + 50 * 0.002f);
    EXPECT_FLOAT_EQ(p.getAgitationEfficiency(4, false), 2);
}

TEST(SLCityPolitics, BlocOperationsMoveSharesBetweenTheNeutralsAndABlocsSystems)
{
    PoliticsWorld w({{"Red", "A", 1000, 0, 0, Shares("Fascism 5 Monarchism 20 Oligarchism 40 Anarchism 15 Democracy 5", 10)},
                     {"Free", "B", 1000, 500, 0, Shares("Communism 40", 10)}},
                    {Nation("A", "Communism"), Nation("B", "Anarchism")});
    SLCityPolitics& red = w.city("Red");
    // Taking from the smallest share up, each gives at most an even part of what is left.
    EXPECT_FLOAT_EQ(red.takeFromBloc(30, politics::kDissidents), 30);
    EXPECT_FLOAT_EQ(red.getFactionPercent(politics::kFascism), 0);
    EXPECT_FLOAT_EQ(red.getFactionPercent(politics::kMonarchism), 7.5f);
    EXPECT_FLOAT_EQ(red.getFactionPercent(politics::kOligarchism), 27.5f);
    // 30 for the Dissidents: the 15 neutrals first, then the Opportunists (Democracy 5, Anarchism 10).
    red.addToBloc(30, politics::kDissidents);
    EXPECT_FLOAT_EQ(red.getFactionPercent(0), 0);
    EXPECT_FLOAT_EQ(red.getFactionPercent(politics::kDemocracy), 0);
    EXPECT_FLOAT_EQ(red.getFactionPercent(politics::kAnarchism), 5);
    EXPECT_FLOAT_EQ(red.getFactionPercent(politics::kFascism), 10);
    EXPECT_FLOAT_EQ(red.getFactionPercent(politics::kOligarchism), 37.5f);
    // The percentage is of each system's own share, not points of the city: half of 10, 17.5 and
    // 37.5 goes to the neutrals.
    red.moveBlocToNeutrals(50, politics::kDissidents);
    EXPECT_FLOAT_EQ(red.getFactionPercent(0), 5 + 8.75f + 18.75f);
    // All 32.5 neutrals go in even parts to the two Opportunist systems, 16.25 each, and Democracy
    // starts from 0.
    red.moveNeutralsToBloc(200, politics::kOpportunists);  // the percent is held to 100
    EXPECT_FLOAT_EQ(red.getFactionPercent(0), 0);
    EXPECT_FLOAT_EQ(red.getFactionPercent(politics::kDemocracy), 16.25f);
    // 60 % of Democracy's 16.25 is 9.75, spread evenly over the six other systems. With false the
    // neutrals get no part of it.
    red.redistributeFaction(politics::kDemocracy, 60, false);
    EXPECT_FLOAT_EQ(red.getFactionPercent(politics::kDemocracy), 6.5f);
    EXPECT_FLOAT_EQ(red.getFactionPercent(politics::kCommunism), 9.75f / 6);
    EXPECT_FLOAT_EQ(red.getFactionPercent(0), 0);

    // Anarchism has no Conformists: adding to them would take shares and give them to nobody.
    SLCityPolitics& free = w.city("Free");
    const std::vector<float> before = free.getFactionPercents();
    free.addToBloc(10, politics::kConformists);
    EXPECT_EQ(free.getFactionPercents(), before);
    free.moveNeutralsToBloc(50, politics::kConformists);
    EXPECT_EQ(free.getFactionPercents(), before);
    // Shares stay within 0..100 one by one; indexes outside the vector are ignored.
    free.addFactionPercent(politics::kCommunism, 80);
    // Valid indexes run from 0, the neutrals, to 7; 8 is the first one outside, where a write does
    // nothing and a read gives 0.
    free.setFactionPercent(8, 5);
    EXPECT_FLOAT_EQ(free.getFactionPercent(politics::kCommunism), 100);
    EXPECT_FLOAT_EQ(free.getFactionPercent(8), 0);
    EXPECT_EQ(free.getLargestFaction(), politics::kCommunism);
}

TEST(SLCityPolitics, SavesItsLevelsAndVectorsAndRefusesAVectorOfAnotherLength)
{
    PoliticsWorld w({{"Alpha", "A", 1000, 0, 0, Shares("Communism 30 Democracy 20", 42.5f)}}, {Nation("A", "Communism")});
    SLCityPolitics& p = w.city("Alpha");
    p.setDeltaDissentConstant(-1.25f);
    p.setBaseAgitationEfficiency(2, 0.5f);
    p.setAgitationEfficiencyFactor(7, 3);
    AttrHolder node = AttrHolder::createObject("City");
    p.store(node);
    const AttrHolder saved = node.getObjectAttribute("SLCityPolitics", false);
    ASSERT_TRUE(saved);
    // Eight numbers in index order with the neutrals first: 100 − 30 − 20 = 50.
    EXPECT_EQ(saved.getStringAttribute("FactionPercent", false)->getValue(),
              "50.000000 30.000000 0.000000 0.000000 0.000000 0.000000 0.000000 20.000000");
    EXPECT_FLOAT_EQ(saved.getFloatAttribute("DissentLevel", false)->getValue(), 42.5f);
    EXPECT_FLOAT_EQ(saved.getFloatAttribute("DDelta", false)->getValue(), -1.25f);

    // The second city starts without these shares and settings, so equal texts after storing it
    // again can come only from the load.
    PoliticsWorld other({{"Alpha", "A", 1000, 0, 0}}, {Nation("A", "Communism")});
    SLCityPolitics& q = other.city("Alpha");
    ASSERT_TRUE(q.load(node));
    AttrHolder again = AttrHolder::createObject("City");
    q.store(again);
    for (const char* key : {"FactionPercent", "AgitationEfficiency", "AgitationEfficiencyFactors"})
        EXPECT_EQ(again.getObjectAttribute("SLCityPolitics", false).getStringAttribute(key, false)->getValue(),
                  saved.getStringAttribute(key, false)->getValue());
    EXPECT_FLOAT_EQ(q.getDissentLevel(), 42.5f);
    EXPECT_FLOAT_EQ(q.getDeltaDissentConstant(), -1.25f);

    // Seven numbers for eight factions would leave the last system unreadable: the vector is kept.
    saved.getStringAttribute("FactionPercent", false)->setValue("10 10 10 10 10 10 10");
    LogCapture log;
    // A refused vector does not fail the load: it is logged as an error, the share from the
    // earlier load stays, and the result is still true. False is kept for a node without the
    // politics object.
    ASSERT_TRUE(q.load(node));
    EXPECT_TRUE(log.contains("\"FactionPercent\" with 7 numbers", "ERROR"));
    EXPECT_FLOAT_EQ(q.getFactionPercent(politics::kDemocracy), 20);
    EXPECT_FALSE(q.load(AttrHolder::createObject("Empty")));
}

// Only the owner's system changes between the two weeks; the shares stay as they were. The switch
// takes Redhill from −2.7 to −10.7 a week and Bluefield from −9.7 to −3.7, while Greyport gains
// 1.3 under both.
TEST(SLCityPolitics, ASwitchOfSystemChangesEachCitysWeeklyDissentAsTheBlocsSay)
{
    PoliticsWorld w({{"Redhill", "A", 1000, 0, 0, Shares("Communism 40 Socialism 10 Democracy 10", 50)},
                     {"Bluefield", "A", 1000, 400, 0, Shares("Democracy 40 Monarchism 20 Communism 10", 50)},
                     {"Greyport", "A", 1000, 800, 0, Shares("Fascism 30 Oligarchism 30", 50)}},
                    {Nation("A", "Democracy")});
    w.start();
    // From the first week on the state separatism is the owner's three cities; life quality 50 × 100 %.
    const struct {
        const char* city;
        float underDemocracy, underCommunism;
    } cases[] = {
        {"Redhill", -0.1f * (20 + 50 - (3 + 40)), -0.1f * (60 + 50 - 3)},    // Dissidents join nobody / the Opportunists join the Conformists
        {"Bluefield", -0.1f * (60 + 50 - (3 + 10)), -0.1f * (10 + 50 - (3 + 20))},
        {"Greyport", -0.1f * (0 + 50 - (3 + 60)), -0.1f * (0 + 50 - (3 + 60))},  // Dissidents under both
    };
    auto levels = [&] {
        std::vector<float> out;
        for (const auto& c : cases) out.push_back(w.city(c.city).getDissentLevel());
        return out;
    };
    w.world.runDays(1, 6);
    // Taken right before the weekly day, so that the difference holds that day's change alone and
    // does not depend on what the start or the first six days did.
    const std::vector<float> beforeSeventh = levels();
    w.world.runDays(7, 7);  // the owner's weekly day
    const std::vector<float> afterSeventh = levels();
    // Switched after the weekly day of the 7th, so the new blocs first count on the 14th. The
    // levels are compared exactly in between, because a switch by itself must not move them.
    w.system(0).setCurrentPolitics(politics::kCommunism, true);
    w.world.runDays(8, 13);
    EXPECT_EQ(levels(), afterSeventh);  // nothing between the weekly days
    w.world.runDays(14, 14);
    const std::vector<float> afterFourteenth = levels();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].city);
        EXPECT_NEAR(afterSeventh[i] - beforeSeventh[i], cases[i].underDemocracy, 1e-4);
        EXPECT_NEAR(afterFourteenth[i] - afterSeventh[i], cases[i].underCommunism, 1e-4);
    }
}
