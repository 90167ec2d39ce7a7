/** @file AIBench.cpp The computer players' cost where it is paid every day: one strategic day of eight players' AIs, and the war AI's day on the campaign's map. */
#include "StrategicLevel/ai/SLAIPartsFace.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/ai/SLForcesProviderAI.h"
#include "StrategicLevel/ai/SLPlayerAIManager.h"
#include "StrategicLevel/ai/SLWarAI.h"
#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/DiplomacyStack.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/GameParams.h"
#include "core/config/CVar.h"

#include <benchmark/benchmark.h>

#include "SideBySide.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

/// The parts not built yet cost nothing here: the figure is the player AI's own work and the foreign policy.
class SilentParts : public SLAIPartsFace {
public:
    SilentParts() { install(this); }
    ~SilentParts() override { install(nullptr); }
    void economistDay(int) override {}
    void economistWeeklyReview(int) override {}
    void hirePerson(int) override {}
    void chooseResearch(int) override {}
    void ensureMainPerson(int) override {}
    void developPersonSkills(int, int) override {}
    void builderWeek(int) override {}
    void personSkillsUpdate(int) override {}
    void agitateOurCities(int) override {}
    void increaseIndustryProduction(int) override {}
};

/// Eight nations and the pseudo players, some pairs at war, with the relations, the world policy and their diplomacies.
struct EightNations {
    EightNations() : params(table()), stack(params.root())
    {
        for (int a = 0; a < 8; ++a)
            for (int b = a + 1; b < 8; ++b)
                if ((a + b) % 3 == 0) stack.relations->setMutualRelationType(a, b, SLRelationsFace::Opponents, -50.0f);
        stack.world->recalculate();
        ais = std::make_unique<SLPlayerAIManager>(*stack.players);
    }
    ~EightNations() { ais.reset(); }
    static std::string table()
    {
        std::string body = "<object name=\"Players\">";
        for (int i = 0; i < 8; ++i) body += "<object name=\"N" + std::to_string(10 + i) + "\"/>";
        return body + "<object name=\"Neutral\"/><object name=\"Rebel\"/></object>";
    }

    ParamsTree params;
    CStrategicLevel level;
    SilentParts parts;
    DiplomacyStack stack;
    std::unique_ptr<SLPlayerAIManager> ais;
};

/// One day of the eight nations' AIs, the days running on so that the weekly and monthly steps come in their turn.
void BM_PlayerAIDayOfEightPlayers(benchmark::State& state)
{
    EightNations nations;
    int day = 1;
    // The reference: each player picking its most hostile neighbour from a plain 8 x 8 table of relations.
    float relations[8][8];
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 8; ++b) relations[a][b] = (a + b) % 3 == 0 ? -50.0f : float((a * 5 + b) % 40);
    bench::sideBySide(
        state,
        [&] {
            nations.level.setDayNumber(day++);
            for (int id = 0; id < 8; ++id) nations.ais->dailyUpdate(id);
        },
        [&] {
            int chosen = 0;
            for (int a = 0; a < 8; ++a) {
                int worst = -1;
                for (int b = 0; b < 8; ++b)
                    if (b != a && (worst < 0 || relations[a][b] < relations[a][worst])) worst = b;
                chosen += worst;
            }
            benchmark::DoNotOptimize(chosen);
        },
        8);
    state.SetItemsProcessed(state.iterations() * 8);
    state.SetLabel("eight nations, some at war, a day of their AIs, against each picking its worst neighbour from a plain table");
}
BENCHMARK(BM_PlayerAIDayOfEightPlayers)->Unit(benchmark::kMicrosecond);

/**
 * Northmark with every nation at war with every other, every person in play with an army and every
 * city with its garrison: 40 armies and more. Run in a game root of its own.
 */
struct NorthmarkAtWar {
    NorthmarkAtWar()
    {
        namespace fs = std::filesystem;
        const fs::path root = previous / "bench_war_ai";
        fs::remove_all(root);
        fs::create_directories(root);
        fs::create_directory_symlink(fs::path(TARNVALE_SOURCE_DIR) / "data", root / "data");
        fs::current_path(root);
        LoadGameParams("data/xmlFiles/GameParams.xml");
        StrategicCVars_Register();
        for (const auto& [name, value] : {std::pair<const char*, const char*>{"ai_slCityFishRad", "60"}, {"ai_slPersonMaxProfessions", "3"},
                                          {"ai_slSuperiorityFactorOffence", "1.5"}, {"ai_slSuperiorityFactorDefence", "1"}})
            if (CVar* v = CVar_Find(name)) v->setFromText(value);
        std::string why;
        level = StartStrategicCampaign(GetGameParams(), "Northmark", nullptr, "cache", why);
        if (!level) return;
        session = dynamic_cast<StrategicSession*>(level->getHost());
        SLPlayersManager& players = *SLPlayersManager::getInstance();
        for (int a = 0; a < players.getPlayerCount(); ++a)
            for (int b = a + 1; b < players.getPlayerCount(); ++b)
                if (!players.getPlayer(a)->isRebel() && !players.getPlayer(b)->isRebel())
                    CRelationsManager::getInstance()->setMutualRelationType(a, b, SLRelationsFace::Opponents, 0.0f);
        const SLCityManager& cities = *SLCityManager::getInstance();
        for (int c = 0; c < cities.getCityCount(); ++c) {
            SLArmy* garrison = slai::army(SLArmyRef::garrison(c), true);
            for (int i = 0; i < 6; ++i) garrison->createSquad("rifleman_ussr");
            ++armies;
            if (!SLFortificationsFace::get().hasFortification(c)) continue;
            SLArmy* fort = slai::army(SLArmyRef::fortification(c), true);
            for (int i = 0; i < 3; ++i) fort->createSquad("rifleman_ussr");
            ++armies;
        }
        for (SLPerson* p : SLPersonManager::getInstance()->getPersons()) {
            if (!p->isInGame()) continue;
            SLArmy* army = slai::army(SLArmyRef::person(p->getId()), true);
            for (int i = 0; i < 4; ++i) army->createSquad("tank_medium");
            ++armies;
        }
    }
    ~NorthmarkAtWar()
    {
        level.reset();
        std::filesystem::current_path(previous);
    }

    /// Nobody busy: each day chooses again, as on a day when every player's week comes round.
    void freeEveryone()
    {
        for (SLPerson* p : SLPersonManager::getInstance()->getPersons()) {
            p->setTaskAI(nullptr);
            p->getActions().clear(false, false);
        }
    }

    std::filesystem::path previous = std::filesystem::current_path();
    std::unique_ptr<CStrategicLevel> level;
    StrategicSession* session = nullptr;
    int armies = 0;
};

/// The reference of the war AI's days: each player's cities each matched with the nearest city of another owner, every city tested.
int nearestEnemyCities()
{
    const SLCityFace& cities = SLCityFace::get();
    int matched = 0;
    for (int a = 0; a < cities.getCityCount(); ++a) {
        const Vector3 at = cities.getCityPos(a);
        float best = 1e30f;
        int target = -1;
        for (int b = 0; b < cities.getCityCount(); ++b) {
            if (cities.getCityOwner(b) == cities.getCityOwner(a)) continue;
            const Vector3 d = cities.getCityPos(b) - at;
            if (d.x * d.x + d.z * d.z < best) best = d.x * d.x + d.z * d.z, target = b;
        }
        matched += target >= 0;
    }
    benchmark::DoNotOptimize(matched);
    return matched;
}

constexpr const char* kNearestEnemyCity = ", against every city matched with the nearest enemy city";

/**
 * One step of the war AI (or of the forces provider) for every player of the campaign, everyone free again
 * before each: `step` 0 all of the day's work at its heaviest (every player's week at once), 1 the attacks on
 * enemy persons in reach, 2 the frontier (else sea) city choice with the attack program, 3 the fortification
 * builder, 4 the forces provider's redeployment. Items are player-days.
 */
void BM_WarAIDayOnNorthmarkAtWar(benchmark::State& state)
{
    NorthmarkAtWar world;
    if (!world.level) {
        state.SkipWithError("the campaign does not start");
        return;
    }
    const int step = int(state.range(0));
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    int day = 35;
    bench::sideBySide(
        state,
        [&] {
            for (int id = 0; id < players.getPlayerCount(); ++id) {
                SLPlayerAI* ai = world.session->getPlayerAIs()->getAI(id);
                SLWarAI& war = ai->getWarAI();
                if (step == 0 || step == 1) war.attackWeakEnemyPersons();
                if ((step == 0 || step == 2) && !war.attackWeakFrontierEnemyCity()) war.attackWeakEnemyCityBySea();
                if (step == 0 || step == 3) war.makeFortification();
                if (step == 0 || step == 4) ai->getForcesProvider().redeployForces();
            }
        },
        nearestEnemyCities, double(players.getPlayerCount()),
        [&] {
            world.freeEveryone();
            world.level->setDayNumber(day++);
        });
    state.SetItemsProcessed(state.iterations() * players.getPlayerCount());
    static const char* const kSteps[] = {"the whole day", "attacks on persons", "the city choice", "the fortification builder",
                                         "the redeployment"};
    state.SetLabel(std::string("Northmark at war, ") + kSteps[step] + ", per player" + kNearestEnemyCity);
    state.counters["players"] = players.getPlayerCount();
    state.counters["armies"] = world.armies;
}
BENCHMARK(BM_WarAIDayOnNorthmarkAtWar)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

/**
 * The war AI's and forces provider's days as the player AI runs them, day after day: the attacks on persons
 * every day, the city choice and the fortification builder on each player's weekly day, the forces
 * provider's steps on theirs; everyone free again before each day, so every weekly day sends a general
 * (with the terrain route of his march, which the program's first step plans). Items are player-days.
 */
void BM_WarAIDaysOnNorthmarkAtWar(benchmark::State& state)
{
    NorthmarkAtWar world;
    if (!world.level) {
        state.SkipWithError("the campaign does not start");
        return;
    }
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    // At war with everyone: each player's strategy is Offensive or Defence, never Peace.
    for (int id = 0; id < players.getPlayerCount(); ++id) world.session->getPlayerAIs()->getAI(id)->defineStrategyType();
    int day = 35;
    bench::sideBySide(
        state,
        [&] {
            for (int id = 0; id < players.getPlayerCount(); ++id) {
                SLPlayerAI* ai = world.session->getPlayerAIs()->getAI(id);
                if ((day + players.getPlayer(id)->WeekRndShift) % 7 == 0 && ai->getStrategyType() != stOffensive)
                    ai->getWarAI().makeFortification();
                ai->getWarAI().dailyUpdate();
                ai->getForcesProvider().dailyUpdate(0);
            }
            ++day;
        },
        nearestEnemyCities, double(players.getPlayerCount()),
        [&] {
            world.freeEveryone();
            world.level->setDayNumber(day);
        });
    state.SetItemsProcessed(state.iterations() * players.getPlayerCount());
    state.SetLabel(std::string("Northmark at war, the war AIs' days one after another, per player") + kNearestEnemyCity);
    state.counters["players"] = players.getPlayerCount();
    state.counters["armies"] = world.armies;
}
BENCHMARK(BM_WarAIDaysOnNorthmarkAtWar)->Unit(benchmark::kMicrosecond);

/**
 * One game day with every computer player's AI and all its parts (economist, builder, personnel, research,
 * skills, agents, war AI, forces provider, foreign policy), the local player's too, day after day on
 * Northmark at war: `mode` 0 the AIs' days and their persons' development alone, 1 the whole game day the
 * level runs (cities, persons, battles and the AIs, in eight steps), 2 as 0 with everyone free again before
 * each day (so each weekly day sends a general and plans his march: the dearest days). Items are game days.
 */
void BM_EveryAIDayOnNorthmarkAtWar(benchmark::State& state)
{
    NorthmarkAtWar world;
    if (!world.level) {
        state.SkipWithError("the campaign does not start");
        return;
    }
    const bool whole = state.range(0) == 1, freed = state.range(0) == 2;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    players.setMyPlayerAIEnabled(true);
    // A day of one second in eight steps: every player of the rotation has its day each day.
    if (CVar* v = CVar_Find("sl_secondsPerDay")) v->setFromText("1");
    if (CVar* v = CVar_Find("sl_AutoSaveBeforeBattle")) v->setFromText("false");
    int day = world.level->getDayNumber();
    bench::sideBySide(
        state,
        [&] {
            if (whole) {
                const int next = world.level->getDayNumber() + 1;
                while (world.level->getDayNumber() < next) world.level->update(0.125f);
                return;
            }
            world.level->setDayNumber(++day);
            for (int id = 0; id < players.getPlayerCount(); ++id) {
                SLPlayerAIManager& ais = *world.session->getPlayerAIs();
                ais.dailyUpdate(id);
                for (int person : players.getPlayer(id)->getPersons()) ais.developSkills(id, person);
            }
        },
        nearestEnemyCities, 1.0,
        [&] {
            if (freed) world.freeEveryone();
        });
    state.SetItemsProcessed(state.iterations());
    static const char* const kModes[] = {"the AIs' days", "the whole game day", "the AIs' days, everyone free"};
    state.SetLabel(std::string("Northmark at war, ") + kModes[state.range(0)] + kNearestEnemyCity);
    state.counters["players"] = players.getPlayerCount();
}
BENCHMARK(BM_EveryAIDayOnNorthmarkAtWar)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
