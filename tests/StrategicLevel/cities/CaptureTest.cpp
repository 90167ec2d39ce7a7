// A city changing hands: captures, rebellions and their end, the fall back to Neutral, and the capital's move.
#include "PartsFixture.h"

#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "core/text/ArgStringTable.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr int kA = 0, kB = 1, kNeutral = 2, kRebel = 3;

std::string capitalOf(const PartsWorld& w, int player)
{
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        if (w.buildings(name).isBuilt("Residence") && w.city(name).PlayerId == player) return name;
    return "";
}

}  // namespace

TEST(SLCityParts, CapturesAndRebellionsChangeOwnerGarrisonAndCapital)
{
    const struct {
        const char* what;
        const char* city;
        std::function<void(PartsWorld&, SLCity&)> act;
        int owner, oldOwner, gameState;
        std::vector<std::string> citiesOfA;
        std::string capitalOfA;
        int historyKind;  ///< the last record of the city's zone; −1 for none
        std::string message;
        const char* box;  ///< the box that tells the local player (the first) of his city's loss; empty for none
    } cases[] = {
        {"an enemy takes the capital", "Alpha",
         [](PartsWorld& w, SLCity& c) {
             w.relations.setWar(kA, kB);
             w.parts->captureCity(c, kB, 6);
         },
         kB, -1, 0, {"Beta"}, "Beta", SLBattleRecord::Capture, "postGameMessage 6 IDS_MSG_OnCityCapture nation=",
         "showHyperTextBox - IDS_MSG_OnMyCityCapture nation="},
        {"an enemy wins the battle for the capital", "Alpha",
         [](PartsWorld& w, SLCity& c) {
             w.relations.setWar(kA, kB);
             const SLCityParts::BattleCapture inBattle(*w.parts);
             w.parts->captureCity(c, kB, 6);
         },
         kB, -1, 0, {"Beta"}, "Beta", SLBattleRecord::Battle, "postGameMessage 6 IDS_MSG_OnCityCapture nation=", ""},
        {"a player at peace takes a town", "Beta", [](PartsWorld& w, SLCity& c) { w.parts->captureCity(c, kB, 6); },
         kB, -1, 0, {"Alpha"}, "Alpha", SLBattleRecord::Annexation, "postGameMessage 6 IDS_MSG_OnCityCapture nation=",
         "showHyperTextBox - IDS_MSG_OnMyCityCapture nation="},
        {"the capital rises without battle", "Alpha", [](PartsWorld& w, SLCity& c) { w.parts->startRebellion(c, false); },
         kRebel, kA, 1, {"Beta"}, "Beta", SLBattleRecord::RebelCapture, "postGameMessage 6 IDS_MSG_OnCityCaptureByRebel",
         "showHyperTextBox - IDS_MSG_OnMyCityCaptureByRebel nation="},
        {"the loyalists end the rebellion", "Alpha",
         [](PartsWorld& w, SLCity& c) {
             w.parts->startRebellion(c, false);
             w.parts->stopRebellion(c, -1);
         },
         kA, -1, 0, {"Beta", "Alpha"}, "Beta", SLBattleRecord::RebelCapture, "postGameMessage 6 IDS_MSG_StopRebellion",
         "showHyperTextBox - IDS_MSG_OnMyCityCaptureByRebel nation="},
        {"a rebel town falls to Neutral in time", "Beta",
         [](PartsWorld& w, SLCity& c) {
             w.parts->startRebellion(c, false);
             // The duration and the rebels' own delay, fixed by their key.
             const int limit = 360 + w.player(kRebel).RebelDelay;
             c.PlayerChangingDay = 1 - limit;
             w.parts->convertRebelToNeutral(c);  // a day too early
             EXPECT_EQ(c.PlayerId, kRebel);
             c.PlayerChangingDay = -limit;
             w.parts->convertRebelToNeutral(c);
         },
         kNeutral, -1, 0, {"Alpha"}, "Alpha", SLBattleRecord::RebelsToNeutral, "postGameMessage 8 IDS_MSG_OnRebelToNeutralCityForLog",
         "showHyperTextBox - IDS_MSG_OnMyCityCaptureByRebel nation="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PartsWorld w;
        SLCity& city = w.city(c.city);
        SLArmy& garrison = w.garrison(c.city);
        garrison.createSquad("a_rifles");
        // An order of the old owner waiting for the city (the local player has no money).
        ASSERT_TRUE(w.stack(c.city).addBuildingToConstruction("Mill"));
        ASSERT_EQ(w.player(kA).getGlobalConstructionStack().size(), 1u);
        c.act(w, city);
        EXPECT_EQ(city.PlayerId, c.owner);
        EXPECT_EQ(city.Nation, w.player(c.owner).getNationKey());
        EXPECT_EQ(city.OldPlayerId, c.oldOwner);
        EXPECT_EQ(city.GameState, c.gameState);
        EXPECT_EQ(city.PlayerChangingDay, 0);
        EXPECT_EQ(w.player(kA).getCityNames(), c.citiesOfA);
        EXPECT_EQ(garrison.getPlayerId(), c.owner);
        EXPECT_EQ(capitalOf(w, kA), c.capitalOfA);
        // The city left its owner once in every case: the owner's waiting orders for it went then.
        EXPECT_EQ(w.player(kA).getGlobalConstructionStack().size(), 0u);
        const std::vector<SLBattleRecord>* history = w.zones.getBattleHistory(city.getZoneId());
        ASSERT_NE(history, nullptr);
        EXPECT_EQ(history->back().kind, c.historyKind);
        EXPECT_TRUE(w.gui.record.has(c.message)) << c.message;
        // The loss is told once, in the box; no other city's loss is.
        size_t told = 0;
        for (const std::string& line : w.gui.record.lines())
            told += line.rfind("showHyperTextBox - IDS_MSG_OnMyCity", 0) == 0 ? 1 : 0;
        EXPECT_EQ(told, *c.box ? 1u : 0u);
        if (*c.box) {
            EXPECT_TRUE(w.gui.record.has(c.box)) << c.box;
        }
    }
    // Each of those messages has its words in the message log, with the city (and the new owner) in them: without
    // its record the log shows an empty entry.
    std::unique_ptr<ArgStringTable> own;
    if (!ArgStringTable::getInstance())
        own = std::make_unique<ArgStringTable>((std::string(TARNVALE_SOURCE_DIR) + "/data/Texts/argstrings.ast").c_str());
    for (const auto& c : cases) {
        std::istringstream words(c.message);
        std::string call, type, key;
        words >> call >> type >> key;
        const ArgStringRecord& record = ArgStringTable::getInstance()->findRecord(key);
        EXPECT_FALSE(record.markup.text().empty()) << key << " has no text";
        EXPECT_TRUE(record.markup.hasTag(L"city")) << key;
        if (key.rfind("IDS_MSG_OnCityCapture", 0) == 0) EXPECT_TRUE(record.markup.hasTag(L"nation")) << key;
    }
    for (const char* key : {"IDS_MSG_OnMyCityCapture", "IDS_MSG_OnMyCityCaptureByRebel"}) {
        const ArgStringRecord& record = ArgStringTable::getInstance()->findRecord(key);
        EXPECT_TRUE(record.markup.hasTag(L"city") && record.markup.hasTag(L"nation")) << key << " does not name the city and its taker";
    }
}

TEST(SLCityParts, ARebellionWeakensTheCityAndRaisesRebelSquads)
{
    PartsWorld w;
    SLCity& alpha = w.city("Alpha");
    SLArmy& garrison = w.garrison("Alpha");
    for (int i = 0; i < 10; ++i) garrison.createSquad("a_rifles");
    alpha.getPolitics().setFactionPercent(0, 30.0f);
    const float anarchists = alpha.getPolitics().getFactionPercent(5);
    alpha.getPolitics().setDissentLevel(50.0f);

    // Without a battle manager the loyalists cannot fight: told, and their squads go back into the garrison.
    LogCapture log;
    w.parts->startRebellion(alpha, true);
    EXPECT_EQ(log.count("WARNING"), 1u) << log.text();
    EXPECT_TRUE(dynamic_cast<SLNullBattles&>(SLBattlesFace::get()).record.has("attackCityWithLoyalists 0"));
    EXPECT_EQ(alpha.PlayerId, kRebel);
    EXPECT_EQ(garrison.countSquadsNamed("a_rifles"), 10);
    EXPECT_EQ(garrison.countSquadsNamed("a_soldiers"), 20);  // the rebels' own, of the former owner's nation
    EXPECT_FLOAT_EQ(alpha.getFactors().BonusIndustry, 30);
    EXPECT_FLOAT_EQ(alpha.getFactors().BonusEducation, 30);
    EXPECT_FLOAT_EQ(alpha.getFactors().ProductionSpeed, 30);
    EXPECT_FLOAT_EQ(alpha.getPolitics().getFactionPercent(0), 0);
    EXPECT_FLOAT_EQ(alpha.getPolitics().getFactionPercent(5), std::min(anarchists + 30.0f, 100.0f));
    EXPECT_FLOAT_EQ(alpha.getPolitics().getDissentLevel(), 30);

    // A second rising of a rebel city, or a capture by its owner or by nobody, changes nothing.
    w.parts->startRebellion(alpha, false);
    w.parts->captureCity(alpha, kRebel, 6);
    w.parts->captureCity(alpha, 99, 6);
    EXPECT_EQ(alpha.PlayerId, kRebel);
    EXPECT_EQ(alpha.OldPlayerId, kA);
    EXPECT_EQ(log.count("WARNING"), 2u);
}

TEST(SLCityParts, ARebelCityTakenFromNeutralFallsBackAfterHalfTheTime)
{
    PartsWorld w;
    SLCity& beta = w.city("Beta");
    w.parts->captureCity(beta, kNeutral, 6);
    w.parts->startRebellion(beta, false);
    ASSERT_EQ(beta.PlayerId, kRebel);
    ASSERT_EQ(beta.OldPlayerId, kNeutral);
    const int delay = w.player(kRebel).RebelDelay;
    EXPECT_GE(delay, 0);
    EXPECT_LT(delay, 30);
    const int half = (360 + delay) / 2;
    beta.PlayerChangingDay = 1 - half;
    w.parts->convertRebelToNeutral(beta);
    EXPECT_EQ(beta.PlayerId, kRebel);
    beta.PlayerChangingDay = -half;
    w.parts->convertRebelToNeutral(beta);
    EXPECT_EQ(beta.PlayerId, kNeutral);
}

TEST(SLCityParts, TheCapitalMovesOnlyWithinItsOwnersCities)
{
    PartsWorld w;
    SLCity& alpha = w.city("Alpha");
    EXPECT_FALSE(w.parts->migrateCapitalTo(alpha, &w.city("Gamma")));  // another player's city
    EXPECT_FALSE(w.parts->migrateCapitalTo(w.city("Beta"), nullptr));  // no residence there
    EXPECT_TRUE(w.buildings("Alpha").isBuilt("Residence"));
    w.fund(kA, 1000);
    EXPECT_TRUE(w.parts->migrateCapitalTo(alpha, &w.city("Beta")));
    EXPECT_EQ(capitalOf(w, kA), "Beta");  // a residence is built at once
    EXPECT_TRUE(w.parts->migrateCapitalTo(w.city("Beta"), nullptr));
    EXPECT_EQ(capitalOf(w, kA), "");
    EXPECT_TRUE(w.gui.record.has("postGameMessage 8 IDS_MSG_OnSetCapital"));
}

TEST(SLCityParts, ACaptureEndsOnlyTheTimersItsSkillsSayDoNotSurviveIt)
{
    ScriptMgr::ScriptManager scripts;
    ASSERT_EQ(scripts.doString("ended = '' function on_end(city, params) ended = ended .. params end"), 0);
    PartsWorld w;
    ParamsTree skills("<object name=\"PersonSkills\"><object name=\"Spy\"><boolean name=\"RemoveOnCityCaptureForAuthor\" value=\"true\"/>"
                      "<boolean name=\"RemoveOnCityCaptureForNotAuthor\" value=\"false\"/></object>"
                      "<object name=\"Guard\"><boolean name=\"RemoveOnCityCaptureForNotAuthor\" value=\"true\"/></object></object>");
    SLCityParts parts(w.world.live, skills.root());
    const struct {
        const char* timer;
        int author;
        bool ends;
    } cases[] = {
        {"Spy_watch", kB, true},     // the captor's own: its skill ends it
        {"Spy_watch2", kA, false},   // another's: its skill keeps it
        {"_Guard_", kA, true},       // empty pieces skipped: "Guard" ends it for anyone but its author
        {"Guard", kB, false},
        {"Plague", kA, false},       // no skill of that name
    };
    SLCity& beta = w.city("Beta");
    for (const auto& c : cases) {
        const LuaPlus::LuaObject params = scripts.createStringObject(std::string(c.timer));
        beta.addTimer(new SLCityTimerCmd(c.timer, c.author, 10, "on_end", params));
    }
    parts.removeTimersOnCapture(beta, kB);
    for (const auto& c : cases) EXPECT_EQ(beta.findTimer(c.timer, -1) == nullptr, c.ends) << c.timer;
    EXPECT_EQ(scripts.getGlobal("ended").getString(), "Spy_watch_Guard_");
}
