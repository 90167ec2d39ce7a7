// A rising city's loyalists fight the rebels under a stand-in leader who is no person of the game: in the battle
// manager alone, and with the cities' own rebellion on the running campaign's managers.
// The running campaign's world also takes an atomic bomb's harm to a city.
#include "BattleWorld.h"
#include "StrategicLevel/battles/SLLiveBattleWorld.h"
#include "StrategicLevel/cities/PartsFixture.h"
#include "StrategicLevel/cities/SLCityCommands.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

constexpr int kAlba = 0, kRebels = 2;

/// The loyalists' army as a rising city makes it: held by the stand-in, fighting for the former owner.
std::unique_ptr<SLArmy> loyalistsOf(int player, const std::string& squads)
{
    auto army = std::make_unique<SLArmy>(SLArmyRef::person(CBattleManager::kStandIn));
    army->setPlayer(player);
    battleworld::World::fill(*army, squads);
    return army;
}

}  // namespace

TEST(RebellionBattle, TheStandInLeadsTheLoyalistsForTheCallAlone)
{
    const struct {
        const char* name;
        const char* rebels;     // the garrison the rebels hold
        const char* loyalists;  // the squads that stayed loyal
        int winner;
        const char* expected;   // an event that must have happened
        const char* absent;     // and one that must not
    } table[] = {
        {"the loyalists take their city back", "rifles 1", "tanks 4", kAlba, "rebellion over 0", "history 0 type 3 -1 -1"},
        {"the rebels hold it and the zone remembers", "tanks 6", "rifles 1", kRebels, "history 0 type 3 -1 -1", "rebellion over 0"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        battleworld::World w;
        const int city = w.addCity(kRebels, row.rebels);
        w.addCity(kAlba);  // where beaten loyalists go
        std::unique_ptr<SLArmy> loyal = loyalistsOf(kAlba, row.loyalists);
        EXPECT_TRUE(w.manager->attackCityWithLoyalists(city, *loyal));
        EXPECT_TRUE(w.happened(row.expected));
        EXPECT_FALSE(w.happened(row.absent));
        EXPECT_EQ(w.manager->getBattleNumber(), 1);
        EXPECT_EQ(w.manager->getState(), CBattleManager::Idle);
        // Beaten loyalists leave the stand-in's army: the survivors go to their player's cities, the fallen are gone.
        if (row.winner == kRebels) {
            EXPECT_TRUE(loyal->isEmpty());
        }
        // The outcome outlives the loyalists' army, which goes with the call.
        loyal.reset();
        EXPECT_EQ(w.manager->getLastResult().getWinnerPlayer(), row.winner);
        // Nothing of the game was asked about the stand-in: no save, no skills, no death, no way home.
        for (const char* stray : {"dead -1", "home -1", "sl_apply_skills_before_battle -1", "sl_apply_skills_after_battle -1"})
            EXPECT_FALSE(w.happened(stray)) << stray;
        for (const std::string& e : w.events) EXPECT_NE(e.rfind("save ", 0), 0u) << e;
    }
}

TEST(RebellionBattle, LoyalistsWhoCannotFightAreToldSoAndKeepTheirSquads)
{
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    battleworld::World w;
    const int rising = w.addCity(kRebels, "rifles 2");
    const int target = w.addCity(1, "rifles 2");
    std::unique_ptr<SLArmy> loyal = loyalistsOf(kAlba, "rifles 3");

    // A battle waits for the player: a rising now (a general rush raises them during the set-up) must not drop it.
    w.manager->attackCity(target, w.addPerson(kAlba, Vector3(500, 0, 0), "tanks 2"), false, false, false);
    ASSERT_TRUE(w.manager->isAwaitingAnswer());
    LogCapture log;
    EXPECT_FALSE(w.manager->attackCityWithLoyalists(rising, *loyal));
    EXPECT_TRUE(log.contains("under way", "WARNING"));
    EXPECT_EQ(loyal->getSquadCount(), 3);
    EXPECT_EQ(w.manager->getBattleCity(), target) << "the waiting battle is kept";
    w.manager->answer("sl_battle_auto_btn");

    // Loyalists without a squad have nothing to fight with.
    SLArmy none(SLArmyRef::person(CBattleManager::kStandIn));
    none.setPlayer(kAlba);
    EXPECT_FALSE(w.manager->attackCityWithLoyalists(rising, none));
    EXPECT_EQ(w.garrison(rising).getSquadCount(), 2);
}

namespace {

/// The cities' world of the capture tests (Alpha rises; Beta, A's too, takes beaten loyalists) with combat tables and the
/// running campaign's battle manager on its live world.
struct RisingCampaign : PartsWorld {
    explicit RisingCampaign(uint32_t seed)
        : PartsWorld(seed, "<object name=\"SLCombatProbabilities\">"
                           "<object name=\"infantry\"><float name=\"infantry\" value=\"0.4\"/><float name=\"soldier\" value=\"0.4\"/></object>"
                           "<object name=\"soldier\"><float name=\"infantry\" value=\"0.4\"/><float name=\"soldier\" value=\"0.4\"/></object>"
                           "</object>"),
          battles(std::make_unique<CBattleManager>(live, world.params()))
    {
        SLBattlesFace::install(battles.get());
    }
    ~RisingCampaign() { battles.reset(); }

    SLLiveBattleWorld live;
    std::unique_ptr<CBattleManager> battles;
};

}  // namespace

TEST(RebellionBattle, ARisingWithBattleIsFoughtOutAndLosesNoSquad)
{
    constexpr int kA = 0, kRebel = 3;
    const struct {
        const char* name;
        uint32_t seed;
        int squads;     // the garrison before the rising
        bool battle;    // some squads stayed loyal and fought
        int owner;      // the city's owner afterwards
    } table[] = {
        {"a single squad: nobody stays loyal, no battle", 7, 1, false, kRebel},
        {"ten squads: the loyalists win", 1, 10, true, kA},
        {"ten squads: the rebels hold the city", 2, 10, true, kRebel},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        RisingCampaign c(row.seed);
        SLCity& alpha = c.city("Alpha");
        for (int i = 0; i < row.squads; ++i) c.garrison("Alpha").createSquad("a_rifles");
        c.garrison("Beta");
        const float industry = alpha.getFactors().BonusIndustry;
        LogCapture log;
        c.parts->startRebellion(alpha, true);
        EXPECT_EQ(log.count("WARNING"), 0u) << log.text();
        EXPECT_EQ(c.battles->getBattleNumber(), row.battle ? 1 : 0);
        EXPECT_EQ(c.battles->getState(), CBattleManager::Idle);
        EXPECT_EQ(alpha.PlayerId, row.owner);
        EXPECT_EQ(c.garrison("Alpha").getPlayerId(), row.owner);
        const std::vector<SLBattleRecord>* history = c.zones.getBattleHistory(alpha.getZoneId());
        const SLBattleResult& result = c.battles->getLastResult();
        if (row.owner == kA) {
            // The rebellion is over: the penalty is lifted, the loyal survivors are back in the garrison.
            EXPECT_EQ(alpha.GameState, 0);
            EXPECT_EQ(alpha.OldPlayerId, -1);
            EXPECT_FLOAT_EQ(alpha.getFactors().BonusIndustry, industry);
            EXPECT_EQ(c.garrison("Alpha").countSquadsNamed("a_soldiers"), 0);
            EXPECT_EQ(history, nullptr) << "a rebellion ended in battle leaves no record";
        } else {
            EXPECT_EQ(alpha.GameState, 1);
            EXPECT_EQ(alpha.OldPlayerId, kA);
            EXPECT_EQ(c.garrison("Alpha").countSquadsNamed("a_soldiers"), 20) << "the rebels raise their own";
            ASSERT_NE(history, nullptr);
            EXPECT_EQ(history->size(), 1u);
            EXPECT_EQ(history->back().kind, SLBattleRecord::RebelCapture);
        }
        if (!row.battle) {
            EXPECT_EQ(c.garrison("Alpha").countSquadsNamed("a_rifles"), row.squads);
            continue;
        }
        // Between a fifth and four fifths of the garrison stayed loyal.
        EXPECT_EQ(result.getWinnerPlayer(), row.owner);
        EXPECT_GE(result.getSide(0)->total, 2);
        EXPECT_LE(result.getSide(0)->total, 7);
        EXPECT_EQ(result.getSide(0)->total + result.getSide(1)->total, row.squads);
        // Every squad of the garrison is alive in one of A's cities or fell in the battle.
        const int rifles = c.garrison("Alpha").countSquadsNamed("a_rifles") + c.garrison("Beta").countSquadsNamed("a_rifles");
        EXPECT_EQ(rifles + result.getSide(0)->totalDead + result.getSide(1)->totalDead, row.squads);
    }
}

TEST(LiveBattleWorld, ABombedCityLosesPeopleAndBuildingsAndItsWeakYieldTimerRunsOnAcrossBombs)
{
    RisingCampaign c(1);
    SLCity& alpha = c.city("Alpha");
    const int id = alpha.getId();
    c.buildings("Alpha").addBuilding("Mill", false);
    c.live.setCityPopulation(id, 1234.0f);
    EXPECT_FLOAT_EQ(alpha.getFactors().Population, 1234.0f);
    EXPECT_EQ(c.live.getCityPopulation(id), 1234.0f);
    EXPECT_EQ(c.live.getCityBuildings(id), (std::vector<std::string>{"Residence", "Mill"}));
    c.live.destroyCityBuilding(id, "Mill");
    EXPECT_FALSE(c.buildings("Alpha").isBuilt("Mill"));
    EXPECT_TRUE(c.buildings("Alpha").isBuilt("Residence"));

    EXPECT_EQ(alpha.findTimer("NuclearBombConsequences", -1), nullptr);
    c.live.extendCityTimer(id, "NuclearBombConsequences", 60);
    c.live.extendCityTimer(id, "NuclearBombConsequences", 60);
    const SLCityTimerCmd* timer = alpha.findTimer("NuclearBombConsequences", -1);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Duration, 120) << "a second bomb lengthens the one timer";
    // A city the world does not know is left alone.
    c.live.extendCityTimer(999, "NuclearBombConsequences", 60);
    EXPECT_EQ(c.live.getCityPopulation(999), 0.0f);
}
