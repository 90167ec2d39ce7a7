// A city's day: income and growth over ten days of the Northmark campaign, trade shares, rebels' income,
// the weekly day, cities without owner, and epidemics that start, spread and end.
#include "CitiesFixture.h"

#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/MapObjectFiles.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "app/GameParams.h"
#include "platform/Files.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include "core/config/CVar.h"

#include <map>

namespace {

/// Trade agreements of the test: percent by (player, partner).
class TradeTable : public SLNullDiplomacy {
public:
    TradeTable() { install(this); }
    ~TradeTable() override { install(nullptr); }
    float tradeAgreementPercent(int playerId, int partnerId) const override
    {
        const auto found = percent.find({playerId, partnerId});
        return found == percent.end() ? 0.0f : found->second;
    }
    std::map<std::pair<int, int>, float> percent;
};

/// Political systems of the test, by player.
class Systems : public SLNullPolitics {
public:
    Systems() { install(this); }
    ~Systems() override { install(nullptr); }
    int currentSystem(int playerId) const override
    {
        const auto found = system.find(playerId);
        return found == system.end() ? 0 : found->second;
    }
    std::map<int, int> system;
};

/// The city parts of the test: a hospital where asked for, everything else as the null object.
class Hospitals : public SLNullCityParts {
public:
    Hospitals() { install(this); }
    ~Hospitals() override { install(nullptr); }
    bool hasBuilding(int cityId, const std::string& building) const override
    {
        return building == "Hospital" && cityId == hospital;
    }
    int hospital = -1;
};

}  // namespace

TEST(SLCityDay, TenDaysOfTheNorthmarkCitiesGrowAndPayAsComputedByHand)
{
    LoadGameParams(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/GameParams.xml");
    ASSERT_NE(GetGameParams(), nullptr);
    std::string text, why;
    ASSERT_TRUE(plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/data/StrategicMap/Northmark/StrategicCities.xml", text));
    std::vector<slfiles::MapObject> objects;
    ASSERT_TRUE(slfiles::readMapObjects(text, objects, why)) << why;
    StrategicRandom random(1910);
    StrategicRandom::setCurrent(&random);
    CVarOverride base("ai_slEpidemicBase", "30");
    LogCapture log;
    {
        SLLiveCityWorld live;
        SLCityManager cities(live);
        ASSERT_TRUE(cities.build(slparams::child(GetGameParams(), "StrategicCitiesStartParams"), objects, why)) << why;
        SLPlayersManager players("_Northmark", GetGameParams());
        cities.initCities();
        ASSERT_TRUE(players.setMyPlayerId(players.getPlayerIdByName("Alvenia")));
        SLCity& alvmark = *cities.getCity("Alvmark");
        SLCity& borsk = *cities.getCity("Borsk");
        SLPlayer& alvenia = *players.getPlayerByName("Alvenia");
        SLPlayer& borovia = *players.getPlayerByName("Borovia");
        // By hand: a city of P people pays 25 × P × 0.0002 industry and 25 × P × 0.00005 science a week
        // (a computer player's 1.25 times that), a seventh each day, and grows by
        // 100 × P × 0.0004 × 50 × 0.0001 a week (1.25 times for a computer player). Alvenia's four
        // cities hold 4200, 1800, 2400 and 1300 people, Borovia's 3900, 2100, 1700 and 1200.
        const struct {
            int day;
            float alvmarkPopulation, alvmarkWeekIndustry, borskPopulation, borskWeekIndustry;
            float alveniaIndustry, alveniaScience, boroviaIndustry, boroviaScience;
        } table[] = {
            {1, 4200.1200f, 21.0006f, 3900.1393f, 24.3759f, 1206.9286f, 301.7321f, 1107.9464f, 251.9866f},
            {2, 4200.2400f, 21.0012f, 3900.2786f, 24.3767f, 1213.8573f, 303.4643f, 1115.8931f, 253.9733f},
            {3, 4200.3600f, 21.0018f, 3900.4179f, 24.3776f, 1220.7863f, 305.1966f, 1123.8401f, 255.9600f},
            {4, 4200.4800f, 21.0024f, 3900.5572f, 24.3785f, 1227.7155f, 306.9289f, 1131.7874f, 257.9469f},
            {5, 4200.6000f, 21.0030f, 3900.6965f, 24.3794f, 1234.6448f, 308.6612f, 1139.7350f, 259.9337f},
            {6, 4200.7201f, 21.0036f, 3900.8358f, 24.3802f, 1241.5744f, 310.3936f, 1147.6828f, 261.9207f},
            {7, 4200.8401f, 21.0042f, 3900.9751f, 24.3811f, 1248.5042f, 312.1260f, 1155.6310f, 263.9077f},
            {8, 4200.9601f, 21.0048f, 3901.1144f, 24.3820f, 1255.4341f, 313.8585f, 1163.5794f, 265.8948f},
            {9, 4201.0801f, 21.0054f, 3901.2538f, 24.3828f, 1262.3643f, 315.5911f, 1171.5281f, 267.8820f},
            {10, 4201.2002f, 21.0060f, 3901.3931f, 24.3837f, 1269.2946f, 317.3237f, 1179.4771f, 269.8693f},
        };
        for (const auto& row : table) {
            SCOPED_TRACE("day " + std::to_string(row.day));
            cities.dailyUpdate(row.day);
            EXPECT_NEAR(alvmark.getFactors().Population, row.alvmarkPopulation, 2e-3f);
            EXPECT_NEAR(alvmark.getRealWeekIndustry(), row.alvmarkWeekIndustry, 1e-3f);
            EXPECT_NEAR(borsk.getFactors().Population, row.borskPopulation, 2e-3f);
            EXPECT_NEAR(borsk.getRealWeekIndustry(), row.borskWeekIndustry, 1e-3f);
            EXPECT_NEAR(alvenia.getBudget().getAmount(resIndustry, biAll), row.alveniaIndustry, 0.02f);
            EXPECT_NEAR(alvenia.getBudget().getAmount(resScience, biAll), row.alveniaScience, 0.02f);
            EXPECT_NEAR(borovia.getBudget().getAmount(resIndustry, biAll), row.boroviaIndustry, 0.02f);
            EXPECT_NEAR(borovia.getBudget().getAmount(resScience, biAll), row.boroviaScience, 0.02f);
        }
        // The last seven days' bookings feed the rating.
        EXPECT_EQ(alvenia.getBudget().industryWindow().size(), 7u);
        EXPECT_EQ(alvmark.getFactors().StateSeparatism, 4);  // the weekly block counted Alvenia's cities
        EXPECT_FALSE(alvmark.isEpidemic());
    }
    StrategicRandom::setCurrent(nullptr);
    UnloadGameParams();
    EXPECT_EQ(log.count("ERROR"), 0u);
    EXPECT_FALSE(log.contains("SLCity", "WARNING")) << log.text();
}

TEST(SLCityDay, TradePartnersShareTheIncomeAndLossesNeverTurnItIntoADebt)
{
    CityWorld world({{"Alpha", "A", 1000, 0, 0}});
    const float daily = 5.0f * 0.14285715f;  // the city's daily industry: 25 × 1000 × 0.0002 a week
    TradeTable trade;
    const struct {
        float partnerPercent;  // A's agreement with B
        float ownerGets, partnerGets;
    } cases[] = {
        {0, daily, 0},
        {10, daily, 1.1f * daily},  // a partner receives the share on top of the owner's income
        {-20, 0.8f * daily, 0},
        {-150, 0, 0},  // more than everything lost: nothing, not a debt
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partnerPercent);
        trade.percent[{0, 1}] = c.partnerPercent;
        const float owner = world.treasury(0, resIndustry), partner = world.treasury(1, resIndustry);
        world.city("Alpha").updateResources();
        EXPECT_NEAR(world.treasury(0, resIndustry) - owner, c.ownerGets, 1e-4f);
        EXPECT_NEAR(world.treasury(1, resIndustry) - partner, c.partnerGets, 1e-4f);
    }
    // The Neutral and Rebel players never trade.
    trade.percent = {{{0, 2}, 50.0f}, {{0, 3}, 50.0f}};
    world.city("Alpha").updateResources();
    EXPECT_EQ(world.treasury(2, resIndustry), 0);
    EXPECT_EQ(world.treasury(3, resIndustry), 0);
    // A city under the bomb's consequences earns nothing for anyone.
    trade.percent = {{{0, 1}, 10.0f}};
    world.city("Alpha").addTimer(new SLCityTimerCmd("NuclearBombConsequences", -1, 30, "", LuaPlus::LuaObject()));
    const float owner = world.treasury(0, resIndustry), partner = world.treasury(1, resIndustry);
    world.city("Alpha").updateResources();
    EXPECT_EQ(world.treasury(0, resIndustry), owner);
    EXPECT_EQ(world.treasury(1, resIndustry), partner);
}

TEST(SLCityDay, ARebelCitysIncomeGoesToTheAnarchistsInEqualShares)
{
    CityWorld world({{"Alpha", "Rebel", 1000, 0, 0}});
    Systems systems;
    const float daily = 5.0f * 1.25f * 0.14285715f;  // the Rebel player is a computer player
    world.city("Alpha").updateResources();
    for (int id = 0; id < 4; ++id) EXPECT_EQ(world.treasury(id, resIndustry), 0) << id;  // no anarchist: nobody
    systems.system = {{0, 5}, {1, 5}, {2, 1}};
    world.city("Alpha").updateResources();
    EXPECT_NEAR(world.treasury(0, resIndustry), daily / 2, 1e-4f);
    EXPECT_NEAR(world.treasury(1, resIndustry), daily / 2, 1e-4f);
    EXPECT_EQ(world.treasury(2, resIndustry), 0);
}

TEST(SLCityDay, TheWeeklyBlockRunsOnDayOneAndOnTheOwnersDayOfTheWeek)
{
    CityWorld world({{"Alpha", "A", 1000, 0, 0}, {"Beta", "B", 1000, 500, 0}});
    // A script's weekly push on the dissent shows on which days the politics step runs.
    for (const char* name : {"Alpha", "Beta"}) {
        world.city(name).getPolitics().setDissentLevel(10.0f);
        world.city(name).getPolitics().setDeltaDissentConstant(10.0f);
    }
    std::string weeks;
    for (int day = 1; day <= 14; ++day) {
        float before[2];
        for (int city = 0; city < 2; ++city) before[city] = world.cities->getCityById(city)->getPolitics().getDissentLevel();
        world.cities->dailyUpdate(day);
        for (int city = 0; city < 2; ++city)
            if (world.cities->getCityById(city)->getPolitics().getDissentLevel() != before[city])
                weeks += std::to_string(day) + "/" + std::to_string(city) + " ";
    }
    // Player 0 on days that are multiples of 7, player 1 one day earlier; both on day 1.
    EXPECT_EQ(weeks, "1/0 1/1 6/1 7/0 13/1 14/0 ");
}

TEST(SLCityDay, PopulationIsToppedUpBelowTheMinimumKeptInBoundsAndACityWithoutOwnerStays)
{
    CityWorld world({{"Small", "A", 5, 0, 0},
                     {"Full", "A", 10000, 500, 0},
                     {"Barren", "A", 1000, 1000, 0},
                     {"Orphan", "Nobody", 1000, 1500, 0}});
    world.city("Barren").getFactors().BonusLifeQuality = -30;  // counts as 0: no growth
    world.city("Orphan").addTimer(new SLCityTimerCmd("watch", -1, 1, "", LuaPlus::LuaObject()));
    world.runDays(1, 1);
    const float small = world.city("Small").getFactors().Population;
    EXPECT_GE(small, 5.0f);
    EXPECT_LT(small, 5.0f + 10.0f);  // at most 9 more, and a little growth
    EXPECT_EQ(world.city("Full").getFactors().Population, 10000);
    EXPECT_EQ(world.city("Barren").getFactors().Population, 1000);
    EXPECT_EQ(world.city("Barren").getFactors().DPopulation, 0);
    // Without owner a city neither grows nor pays, but its day-based commands still run.
    EXPECT_EQ(world.city("Orphan").getFactors().Population, 1000);
    EXPECT_TRUE(world.city("Orphan").getTimers().empty());
}

TEST(SLCityDay, AnEpidemicStrikesSpreadsToCloseCitiesAndEndsWithItsPenaltyTakenBack)
{
    CVarOverride base("ai_slEpidemicBase", "1");
    CVarOverride recover("ai_slEpidemicRecoverChance", "1");
    Hospitals parts;
    // Life quality 0: the epidemic chance is 1 and nothing heals. The neighbour stands just within 100,
    // the far one exactly at 100.
    CityWorld world({{"Sick", "A", 1000, 0, 0}, {"Near", "A", 1000, 99.9f, 0}, {"Far", "A", 1000, -100, 0}});
    for (const char* name : {"Sick", "Near", "Far"}) world.city(name).getFactors().setLifeQuality(0);
    world.city("Near").getFactors().BonusEpidemic = 0;  // chance 0 until raised
    world.city("Far").getFactors().BonusEpidemic = 100;
    LogCapture log;
    // Day 1: one city is picked and struck; being new, it is not yet a source.
    world.cities->updateEpidemic(1);
    int struck = 0;
    for (const char* name : {"Sick", "Near", "Far"}) struck += world.city(name).isEpidemic() ? 1 : 0;
    ASSERT_LE(struck, 1);
    if (!world.city("Sick").isEpidemic()) {
        world.city("Far").stopEpidemic();
        world.city("Sick").startEpidemic(1);
    }
    slcvars::ai_slEpidemicBase->setFromText("1000");  // no more new epidemics: the rest is spread and healing
    const std::string sick = std::to_string(world.city("Sick").getId());
    EXPECT_EQ(world.city("Sick").getEpidemicStartTime(), 1);
    EXPECT_EQ(world.city("Sick").getFactors().BonusIndustry, 50);
    EXPECT_EQ(world.city("Sick").getFactors().BonusEducation, 50);
    EXPECT_EQ(world.city("Sick").getFactors().ProductionSpeed, 50);
    EXPECT_TRUE(log.contains("Level#SL\tDay#0\tSubType#Common\tPlayer#A\t\tSLOperations#startEpidemic\tSLCity#Sick", "MESSAGE"));
    EXPECT_TRUE(parts.record.has("postCityMessage 0 8 IDS_MSG_StartEpidemic " + sick));
    // Day 2: it spreads to the neighbour within reach only once the neighbour can catch it, never to the far one.
    world.cities->updateEpidemic(2);
    EXPECT_FALSE(world.city("Near").isEpidemic());
    EXPECT_FALSE(world.city("Far").isEpidemic());
    world.city("Near").getFactors().BonusEpidemic = 100;
    world.cities->updateEpidemic(3);
    EXPECT_TRUE(world.city("Near").isEpidemic());
    EXPECT_FALSE(world.city("Far").isEpidemic());
    // A hospital with full life quality heals: (20 + 100) % is sure.
    parts.hospital = world.city("Sick").getId();
    world.city("Sick").getFactors().setLifeQuality(100);
    world.cities->updateEpidemic(4);
    EXPECT_FALSE(world.city("Sick").isEpidemic());
    EXPECT_EQ(world.city("Sick").getFactors().BonusIndustry, 100);
    EXPECT_EQ(world.city("Sick").getFactors().ProductionSpeed, 100);
    EXPECT_TRUE(parts.record.has("postCityMessage 0 8 IDS_MSG_StopEpidemic " + sick));
    // Below the population minimum an epidemic ends at once.
    world.city("Near").getFactors().Population = 9;
    world.cities->updateEpidemic(5);
    EXPECT_FALSE(world.city("Near").isEpidemic());
    // Starting twice or stopping a healthy city changes nothing.
    world.city("Far").startEpidemic(6);
    world.city("Far").startEpidemic(7);
    EXPECT_EQ(world.city("Far").getFactors().BonusIndustry, 50);
    EXPECT_EQ(world.city("Far").getEpidemicStartTime(), 6);
    world.city("Sick").stopEpidemic();
    EXPECT_EQ(world.city("Sick").getFactors().BonusIndustry, 100);
}

TEST(SLCityDay, EpidemicsFromASeededEngineComeAgainTheSameWay)
{
    CVarOverride base("ai_slEpidemicBase", "2");
    CVarOverride recover("ai_slEpidemicRecoverChance", "3");
    auto history = [](uint32_t seed) {
        CityWorld world({{"A1", "A", 800, 0, 0}, {"A2", "A", 800, 60, 0}, {"B1", "B", 800, 120, 0}, {"B2", "B", 800, 400, 0}},
                        seed);
        std::string text;
        for (int day = 1; day <= 60; ++day) {
            world.cities->updateEpidemic(day);
            for (int id = 0; id < world.cities->getCityCount(); ++id)
                text += world.cities->getCityById(id)->isEpidemic() ? '1' : '0';
            text += ' ';
        }
        return text;
    };
    const std::string first = history(11);
    EXPECT_EQ(history(11), first);
    EXPECT_NE(first.find('1'), std::string::npos);  // some city fell ill
    EXPECT_NE(first.rfind("0000"), std::string::npos);  // and a day came when none was
}

namespace {

/// City parts with a residence in one city.
class Unrest : public SLNullCityParts {
public:
    Unrest() { install(this); }
    ~Unrest() override { install(nullptr); }
    bool hasBuilding(int cityId, const std::string& building) const override { return building == "Residence" && cityId == residence; }
    int residence = -1;
};

}  // namespace

TEST(SLCityDay, ARebelliousCityRisesOnItsWeeklyDayAndACapitalIsFoundByItsResidence)
{
    Unrest parts;
    CityWorld world({{"Alpha", "A", 1000, 0, 0}, {"Beta", "B", 1000, 500, -200}, {"Gamma", "Rebel", 1000, 900, 0}});
    // Open rebellion everywhere: the level's own rebellion checks are not the ones looked at here.
    for (const char* name : {"Alpha", "Beta", "Gamma"}) world.city(name).getPolitics().setDissentLevel(100.0f);
    parts.record.clear();
    world.city("Alpha").updateRebellion();  // the local player's city: without the gameplay option, at once
    world.city("Beta").updateRebellion();
    world.city("Gamma").updateRebellion();  // already the rebels'
    world.city("Beta").GameState = 1;       // already in rebellion
    world.city("Beta").updateRebellion();
    std::string risen;
    for (const std::string& line : parts.record.lines())
        if (line.rfind("startRebellion", 0) == 0) risen += line + "; ";
    EXPECT_EQ(risen, "startRebellion 0 true; startRebellion 1 true; ");
    // A rebel city whose former owner is known is put down by it, and is on its way to the Neutral player.
    parts.record.clear();
    world.city("Gamma").OldPlayerId = 1;
    world.city("Gamma").dailyUpdate(3);
    EXPECT_TRUE(parts.record.has("putDownRebellion 1 2"));
    EXPECT_TRUE(parts.record.has("convertRebelToNeutral 2"));

    Vector3 capital(1, 2, 3);
    EXPECT_FALSE(SLCityFace::get().getCapitalPos(1, capital));
    EXPECT_EQ(capital, Vector3(1, 2, 3));
    parts.residence = world.city("Beta").getId();
    EXPECT_EQ(SLCityFace::get().getResidenceCity(1), world.city("Beta").getId());
    EXPECT_EQ(SLCityFace::get().getResidenceCity(0), -1);
    ASSERT_TRUE(SLCityFace::get().getCapitalPos(1, capital));
    EXPECT_EQ(capital, Vector3(500, 0, -200));
}

TEST(SLCityDay, AFlashingTokenTogglesEveryHalfSecondUnlessSelectedOrUnderTheCursor)
{
    CityWorld world({{"Alpha", "A", 1000, 0, 0}});
    SLCity& city = world.city("Alpha");
    city.setFlashing(true, 1000);
    const struct {
        uint32_t now;
        bool underCursor, hilited;
    } frames[] = {{1200, false, false}, {1500, false, true}, {1700, false, true}, {2000, false, false},
                  {2600, true, false},  {2601, false, true}};
    for (const auto& f : frames) {
        city.updateFlashing(f.now, f.underCursor);
        EXPECT_EQ(city.isHilited(), f.hilited) << f.now;
    }
    city.select();
    city.updateFlashing(4000, false);
    EXPECT_TRUE(city.isHilited());  // a selected city stays lit
    city.deselect();
    city.setFlashing(false, 4100);
    EXPECT_FALSE(city.isFlashing());
    EXPECT_FALSE(city.isHilited());
}
