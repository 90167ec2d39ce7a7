// Person commands: walks by land and sea with the day they arrive, saves in the middle of a walk, attack programs at the battle face, bad orders.
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/PersonWorld.h"
#include "StrategicLevel/players/commands/SLActions.h"
#include "StrategicLevel/players/commands/SLSquadCommandsAI.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "core/io/DataChunk.h"
#include "engine/command/CommandBlocks.h"
#include "engine/script/ScriptManager.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace personworld;

namespace {

/// A General's army ring, so that the marshal has an army radius (50 + 10 × level 2 = 70).
const char* kGeneralRing = "<object name=\"General\"><integer name=\"MinRadius\" value=\"10\"/><integer name=\"MaxRadius\" value=\"1000\"/></object>";

/// The level's day clock over the persons: one game step of 1/30 s, a day of 2 s (60 steps).
struct DayClock : SLLevelHost {
    CVarOverride dayLength{"sl_secondsPerDay", "2"};
    SLPersonManager* persons;
    CStrategicLevel level{this};
    explicit DayClock(SLPersonManager& manager) : persons(&manager) {}
    void updateStep(float) override { persons->update(); }
    /// Game steps until `done` holds (at most `limit`); the day it held on, or −1.
    int runUntil(const std::function<bool()>& done, int limit = 20000)
    {
        for (int i = 0; i < limit; ++i) {
            if (done()) return level.getDayNumber();
            level.update(1.0f / 30.0f);
        }
        return -1;
    }
};

/// Armies by a table the test sets: squads, limit and player of each army.
struct TableForces : SLNullForces {
    struct Army {
        int squads = 0, limit = 50, player = -1;
    };
    std::map<std::string, Army> armies;
    TableForces() { install(this); }
    ~TableForces() override { install(nullptr); }
    const Army* find(const SLArmyRef& a) const
    {
        const auto it = armies.find(a.text());
        return it == armies.end() ? nullptr : &it->second;
    }
    bool hasArmy(const SLArmyRef& a) const override { return find(a) != nullptr; }
    int getSquadCount(const SLArmyRef& a) const override { return find(a) ? find(a)->squads : 0; }
    int getSquadLimit(const SLArmyRef& a) const override { return find(a) ? find(a)->limit : 0; }
    int getArmyPlayer(const SLArmyRef& a) const override { return find(a) ? find(a)->player : -1; }
};

template <class Face, class Null>
struct Installed : Null {
    Installed() { Face::install(this); }
    ~Installed() override { Face::install(nullptr); }
};
using RecordingBattles = Installed<SLBattlesFace, SLNullBattles>;
using RecordingDiplomacy = Installed<SLWarDiplomacyFace, SLNullWarDiplomacy>;
using RecordingGui = Installed<SLCommandGuiFace, SLNullCommandGui>;

/// The recording battle face with a battle window the test opens and closes.
struct BattleWindow : RecordingBattles {
    bool shown = false;
    bool isBattleWindowShown() const override { return shown; }
};

/// One fortification per city the test lists.
struct TableForts : Installed<SLFortificationsFace, SLNullFortifications> {
    struct Fort {
        int left = -1, total = 10;
        Vector3 pos{0, 0, 0};
    };
    std::map<int, Fort> forts;
    bool hasFortification(int city) const override { return forts.count(city) != 0; }
    int getDaysLeft(int city) const override { return forts.count(city) ? forts.at(city).left : -1; }
    int getTotalDays(int city) const override { return forts.count(city) ? forts.at(city).total : 0; }
    Vector3 getPos(int city) const override { return forts.count(city) ? forts.at(city).pos : Vector3(0, 0, 0); }
    void startBuilding(int city, int builder) override
    {
        SLNullFortifications::startBuilding(city, builder);
        forts[city].left = forts[city].total;
    }
    void resetBuilding(int city) override
    {
        SLNullFortifications::resetBuilding(city);
        forts[city].left = -1;
    }
};

/// The war AI: cities by a threat list, spare squads, superiority and candidates by tables; tasks it keeps.
struct TableWarAI : Installed<SLWarAIFace, SLNullWarAI> {
    std::vector<int> cities;
    std::map<std::string, int> spare;
    bool superior = false;
    std::vector<int> candidates;
    std::vector<std::unique_ptr<SLTaskAI>> tasks;
    std::vector<int> getCitiesByThreat(int) const override { return cities; }
    int getSpareSquads(int, const SLArmyRef& a) const override { return spare.count(a.text()) ? spare.at(a.text()) : 0; }
    bool hasSuperiority(int, const SLArmyRef&, const SLArmyRef&, bool) const override { return superior; }
    std::vector<int> getPersonsForTask(int, int) const override { return candidates; }
    SLTaskAI* addTask(int player, const std::string& name, int type) override
    {
        SLNullWarAI::addTask(player, name, type);
        tasks.push_back(std::make_unique<SLTaskAI>(SLTaskAI{name, type}));
        return tasks.back().get();
    }
};

/// The type names of the queue's commands, depth first, joined by blanks.
std::string shape(const AbstractCmdQueue& queue)
{
    std::string out;
    for (const AbstractCommand* c : queue.commands) {
        out += std::string(out.empty() ? "" : " ") + c->getType();
        if (const auto* branch = dynamic_cast<const CommandIF*>(c); branch && branch->onTrue) {
            AbstractCmdQueue* inner = const_cast<AbstractCommand*>(branch->onTrue)->getQueue(false);
            if (inner) out += "(" + shape(*inner) + ")";
        } else if (c->subQueue && !c->subQueue->isEmpty()) {
            out += "(" + shape(*c->subQueue) + ")";
        }
    }
    return out;
}

bool idle(SLPerson& p) { return p.getActions().isEmpty() && !p.isMoving() && !p.isSeaMode(); }

/// Amber and Blue at war, the marshal at Northa with an army of three squads, the day clock running the persons.
struct AtWar {
    PersonWorld w{kGeneralRing};
    TableForces forces;
    DayClock clock{*w.persons};
    SLPerson& marshal;
    AtWar() : marshal(w.put("Marshal", 0, w.cityPos("Northa")))
    {
        forces.armies["person 2"] = {3, 50, 0};
        w.relations.both(0, 1, SLRelationsFace::Opponents);
    }
};

}  // namespace

TEST(SLPersonCommands, EveryTypeNameMakesItsClassAndASavedQueueLoadsBackTheSame)
{
    PersonWorld w;
    SLPerson& marshal = w.put("Marshal", 0, w.cityPos("Northa"));
    const char* names[] = {"SLGoToPointActionCmd", "SLGoToPersonActionCmd", "SLAttackCityActionCmd", "SLAttackPersonActionCmd",
                           "SLForcesExchangeActionCmd", "SLBuildFortificationActionCmd", "SLSeaModeActionCmd",
                           "SLTransferSquadsForAIActionCmd", "SLRemoveTaskAICmd", "SLCollectSquadsBeforeAttackForAIActionCmd",
                           "SLCollectSquadsForAIActionCmd", "SLGetReinforcementForAIActionCmd", "SLEscortActionCmd",
                           "SLRemoveEscortActionCmd", "SLGoToPointForAIActionCmd", "SLGoToPersonForAIActionCmd", "SLPersonTimerCmd",
                           "SLCheckCityPlayerCmd"};
    // A queue saved with one command of each type made by the factory, each given the marshal as its actor.
    const AttrHolder saved = AttrHolder::createObject("saved");
    const AttrHolder list = saved.getObjectAttribute("AbstractCmdQueue", true).getObjectAttribute("Commands", true);
    int n = 0;
    for (const char* name : names) {
        std::unique_ptr<AbstractCommand> made(ObjectFactory<AbstractCommand>::createObject(name));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_STREQ(made->getType(), name);
        const AttrHolder node = list.getObjectAttribute(std::to_string(n++), true);
        made->save(node);
        if (dynamic_cast<SLPersonActionCmd*>(made.get())) node.getIntAttribute("ActorId", true)->setValue(marshal.getId());
    }
    ObjectCmdQueue<SLPerson> loaded(nullptr, &marshal);
    ASSERT_TRUE(loaded.load(saved));
    ASSERT_EQ(loaded.size(), std::size(names));
    size_t i = 0;
    for (const AbstractCommand* c : loaded.commands) {
        EXPECT_STREQ(c->getType(), names[i++]);
        if (const auto* acting = dynamic_cast<const SLPersonActionCmd*>(c)) {
            EXPECT_EQ(acting->getActor(), &marshal) << c->getType();
        }
    }

    // Each family keeps its own values.
    ObjectCmdQueue<SLPerson> queue(nullptr, &marshal);
    queue.addCommand(new SLGoToPointActionCmd(&marshal, {1, 2, 3}, 7, "test"));
    queue.addCommand(new SLTransferSquadsForAIActionCmd(&marshal, 1, w.city("Northb"), true, 3));
    auto* chase = new SLAttackPersonActionCmd(&marshal, 9, 40);
    chase->addAccessibleTerritory(1);
    chase->addAccessibleTerritory(3);
    chase->OldTargetPos = Vector3(5, 6, 7);
    queue.addCommand(chase);
    const AttrHolder values = AttrHolder::createObject("values");
    queue.save(values);
    ObjectCmdQueue<SLPerson> back(nullptr, &marshal);
    ASSERT_TRUE(back.load(values));
    ASSERT_EQ(back.size(), 3u);
    const auto* go = dynamic_cast<const SLGoToPointActionCmd*>(back.commands.front());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Tolerance, 7);
    EXPECT_EQ(go->Point, Vector3(1, 2, 3));
    EXPECT_TRUE(go->Label.empty());
    const auto* transfer = dynamic_cast<const SLTransferSquadsForAIActionCmd*>(*std::next(back.commands.begin()));
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->TargetCity, w.city("Northb"));
    EXPECT_TRUE(transfer->IsFortification);
    EXPECT_EQ(transfer->Mode, 1);
    EXPECT_EQ(transfer->MaxSquadsCount, 3);
    const auto* attack = dynamic_cast<const SLAttackPersonActionCmd*>(back.commands.back());
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->TargetId, 9);
    EXPECT_EQ(attack->Tolerance, 40);
    EXPECT_EQ(attack->AccessibleTerritories, (std::vector<int>{1, 3}));
    EXPECT_EQ(attack->OldTargetPos, Vector3(5, 6, 7));
    // A target aimed at a person saves no city.
    SLForcesExchangeActionCmd exchange(&marshal, 5);
    const AttrHolder personTarget = AttrHolder::createObject("exchange");
    exchange.save(personTarget);
    EXPECT_FALSE(personTarget.getAttribute("City"));
}

TEST(SLPersonCommands, WalksByLandAndSeaArriveOnTheirDaysAndBlockedOnesAreRefused)
{
    PersonWorld w(kGeneralRing);
    w.relations.both(0, 1, SLRelationsFace::Opponents);
    DayClock clock(*w.persons);
    LogCapture log;
    SLPerson& marshal = w.put("Marshal", 0, w.cityPos("Northa"));
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Northb"));
    SLPerson& envoy = w.put("Envoy", 0, w.cityPos("Northb"));

    // Over its own land: about 700 units at one unit a step, so twelve days from day 1.
    marshal.getActions().addCommand(new SLGoToPointActionCmd(&marshal, w.cityPos("Northb"), 5, "test"));
    EXPECT_EQ(clock.runUntil([&] { return idle(marshal); }), 12);
    EXPECT_EQ(marshal.getZoneCityId(), w.city("Northb"));
    EXPECT_EQ(marshal.getActions().LastCmdExitCode, 0);

    // Over the water: the walk to the departure port, the voyage, the landing in the port across.
    const int start = clock.level.getDayNumber();
    ASSERT_TRUE(scout.canReachCity(w.city("Portb")));
    EXPECT_EQ(shape(scout.getActions()), "CommandBlockOR(SLGoToPointActionCmd SLCheckCityPlayerCmd) CommandIF(SLSeaModeActionCmd)");
    bool sailed = false;
    const int landed = clock.runUntil([&] {
        sailed = sailed || scout.isSeaMode();
        return idle(scout);
    });
    EXPECT_TRUE(sailed);
    EXPECT_EQ(scout.getZoneCityId(), w.city("Portb"));
    EXPECT_EQ(landed - start, 20);

    // A voyage ordered where no port's zone is (out at sea) has no port to embark in.
    SLPerson& stranded = w.put("Watcher", 0, Vector3(1000, 0, -1000));
    ASSERT_LT(stranded.getZoneCityId(), 0);
    stranded.getActions().addCommand(new SLSeaModeActionCmd(&stranded, w.city("Portb")));
    stranded.getActions().update();
    EXPECT_TRUE(stranded.getActions().isEmpty());
    EXPECT_EQ(stranded.getActions().LastCmdExitCode, 1);
    EXPECT_FALSE(stranded.isSeaMode());

    // Blocked: enemy land for an unarmed envoy, a point in the sea, a point off the map.
    struct Blocked {
        const char* what;
        Vector3 point;
        const char* warning;
    } blocked[] = {
        {"enemy land", w.cityPos("Porta"), nullptr},
        {"the sea", Vector3(1000, 0, -1000), "into the sea"},
        {"off the map", Vector3(5000, 0, 300), "off the map"},
    };
    for (const Blocked& b : blocked) {
        SCOPED_TRACE(b.what);
        const Vector3 before = envoy.getPos();
        envoy.getActions().addCommand(new SLGoToPointActionCmd(&envoy, b.point, 5, "test"));
        clock.runUntil([&] { return idle(envoy); }, 100);
        EXPECT_TRUE(idle(envoy));
        EXPECT_EQ(envoy.getActions().LastCmdExitCode, 1);
        EXPECT_EQ(envoy.getPos(), before);
        if (b.warning) {
            EXPECT_TRUE(log.contains(b.warning, "WARNING")) << log.text();
        }
    }
}

TEST(SLPersonCommands, TheLocalPlayersPersonSoundsTheShipsHornAsItPutsToSeaAndAsItLands)
{
    for (const bool mine : {true, false}) {
        SCOPED_TRACE(mine ? "the local player's person" : "another player's person");
        PersonWorld w(kGeneralRing);
        Installed<SLShellFace, SLNullShell> shell;
        DayClock clock(*w.persons);
        SLPerson& scout = w.put("Scout", 0, w.cityPos("Northb"));
        if (!mine) w.players.setMyPlayerId(1);
        ASSERT_TRUE(scout.canReachCity(w.city("Portb")));
        const auto horns = [&] { return std::count(shell.record.lines().begin(), shell.record.lines().end(), "playSound3D SeaMode"); };
        clock.runUntil([&] { return scout.isSeaMode(); });
        EXPECT_EQ(horns(), mine ? 1 : 0) << "on putting to sea";
        clock.runUntil([&] { return idle(scout); });
        EXPECT_EQ(scout.getZoneCityId(), w.city("Portb"));
        EXPECT_EQ(horns(), mine ? 2 : 0) << "on landing";
    }
}

TEST(SLPersonCommands, AWalkAndAVoyageSavedOnTheWayArriveOnTheSameDayAfterTheLoad)
{
    struct Case {
        const char* what;
        bool bySea;
    } cases[] = {{"land", false}, {"sea", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AttrHolder saved = AttrHolder::createObject("BrenmoorSave");
        int uninterrupted = -1;
        Vector3 savedBoat;
        {
            PersonWorld w(kGeneralRing);
            w.relations.both(0, 1, SLRelationsFace::Opponents);
            DayClock clock(*w.persons);
            SLPerson& scout = w.put("Scout", 0, w.cityPos("Northb"));
            if (c.bySea) {
                ASSERT_TRUE(scout.canReachCity(w.city("Portb")));
            } else {
                scout.getActions().addCommand(new SLGoToPointActionCmd(&scout, w.cityPos("Northa"), 5, "test"));
            }
            // Saved on the way: in the middle of the voyage, or of the walk.
            clock.runUntil([&] { return c.bySea ? scout.isSeaMode() && scout.getSeaTravel().getSeaPoints().size() < 6 : clock.level.getDayNumber() == 4; });
            ASSERT_FALSE(idle(scout));
            savedBoat = scout.getSeaTravel().getBoatPos();
            clock.level.store(saved);
            w.players.store(saved);
            w.persons->store(saved);
            uninterrupted = clock.runUntil([&] { return idle(scout); });
            ASSERT_GT(uninterrupted, 4);
        }
        PersonWorld w(kGeneralRing);
        w.relations.both(0, 1, SLRelationsFace::Opponents);
        DayClock clock(*w.persons);
        ASSERT_TRUE(clock.level.load(saved));
        ASSERT_TRUE(w.players.load(saved));
        ASSERT_TRUE(w.persons->load(saved));
        SLPerson& scout = w.person("Scout");
        ASSERT_TRUE(scout.isInGame());
        EXPECT_FALSE(scout.getActions().isEmpty());
        if (c.bySea) {
            // The voyage sails on from where its boat was, not from the port.
            for (int i = 0; i < 3; ++i) w.persons->update();
            EXPECT_TRUE(scout.isSeaMode());
            EXPECT_LT((scout.getSeaTravel().getBoatPos() - savedBoat).length(), 10.0f);
        }
        EXPECT_EQ(clock.runUntil([&] { return idle(scout); }), uninterrupted);
        EXPECT_EQ(scout.getZoneCityId(), w.city(c.bySea ? "Portb" : "Northa"));
    }
}

TEST(SLPersonCommands, AWalkerSavedOnItsWayAndLoadedWalksStepForStepAsTheOneThatWentOn)
{
    // The walker's position after each game step: the plain walk, the computer's planned walk (a walk
    // in its sub-queue) and its chase of a walking person (re-aimed every fiftieth step by the target's
    // last move), each saved mid-way and loaded into a new world.
    enum Kind { Walk, PlannedWalk, Chase };
    const struct {
        const char* what;
        Kind kind;
    } cases[] = {{"walk", Walk}, {"planned walk", PlannedWalk}, {"chase", Chase}};
    constexpr int kStepsBeforeSave = 125, kStepsAfter = 400;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const char* walker = c.kind == Chase ? "Marshal" : "Scout";
        AttrHolder saved = AttrHolder::createObject("BrenmoorSave");
        std::vector<Vector3> wentOn;
        {
            PersonWorld w(kGeneralRing);
            DayClock clock(*w.persons);
            SLPerson& scout = w.put("Scout", 0, w.cityPos("Northb"));
            if (c.kind == PlannedWalk) scout.getActions().addCommand(new SLGoToPointForAIActionCmd(&scout, w.cityPos("Northa"), 5, "test"));
            else scout.getActions().addCommand(new SLGoToPointActionCmd(&scout, w.cityPos("Northa"), 5, "test"));
            if (c.kind == Chase) {
                SLPerson& marshal = w.put("Marshal", 0, w.cityPos("Northb") + Vector3(40.0f, 0.0f, 30.0f));
                marshal.getActions().addCommand(new SLGoToPersonForAIActionCmd(&marshal, scout.getId(), 5));
            }
            for (int i = 0; i < kStepsBeforeSave; ++i) clock.level.update(1.0f / 30.0f);
            // On its way; a chaser may stand between two aims.
            ASSERT_FALSE(w.person(walker).getActions().isEmpty());
            ASSERT_TRUE(c.kind == Chase || w.person(walker).isMoving());
            clock.level.store(saved);
            w.players.store(saved);
            w.persons->store(saved);
            for (int i = 0; i < kStepsAfter; ++i) {
                clock.level.update(1.0f / 30.0f);
                wentOn.push_back(w.person(walker).getPos());
            }
        }
        PersonWorld w(kGeneralRing);
        DayClock clock(*w.persons);
        ASSERT_TRUE(clock.level.load(saved));
        ASSERT_TRUE(w.players.load(saved));
        ASSERT_TRUE(w.persons->load(saved));
        for (int i = 0; i < kStepsAfter; ++i) {
            clock.level.update(1.0f / 30.0f);
            const Vector3 at = w.person(walker).getPos();
            // Exactly: a walker a hair's breadth off arrives, and meets its target, on another step.
            ASSERT_TRUE(at.x == wentOn[size_t(i)].x && at.z == wentOn[size_t(i)].z)
                << "step " << i + 1 << " after the load: (" << at.x << ", " << at.z << ") instead of (" << wentOn[size_t(i)].x << ", "
                << wentOn[size_t(i)].z << ")";
        }
    }
}

TEST(SLPersonCommands, AnAttackProgramWalksToTheCityAndHandsTheClashToTheBattleFace)
{
    AtWar war;
    RecordingBattles battles;
    RecordingDiplomacy diplomacy;
    PersonWorld& w = war.w;
    DayClock& clock = war.clock;
    SLPerson& marshal = war.marshal;
    ASSERT_EQ(marshal.getMaxArmyRadius(), 70);
    const int porta = w.city("Porta");
    ASSERT_TRUE(marshal.addAttackCityAction(porta));
    EXPECT_EQ(shape(marshal.getActions()), "CommandBlockOR(SLGoToPointActionCmd SLCheckCityPlayerCmd) CommandIF(SLAttackCityActionCmd)");
    EXPECT_FALSE(diplomacy.record.has("declareWar"));  // already at war
    LogCapture log;
    const int day = clock.runUntil([&] { return marshal.getActions().isEmpty(); });
    EXPECT_GT(day, 1);
    EXPECT_TRUE(battles.record.has("attackCity " + std::to_string(porta) + " 2 false false false")) << battles.record.lines().size();
    // The line names the day the attack was ordered on: the last day of the walk.
    EXPECT_TRUE(log.contains("Level#SL\tDay#" + std::to_string(day) +
                                 "\tSubType#AI\tPlayer#Amber\tSLOperations#SLAttackCityActionCmd\tSLPerson#Marshal\tSLCity#Porta",
                             "MESSAGE"))
        << log.text();
    EXPECT_LT(SLDistance2DSquared(marshal.getPos(), w.cityPos("Porta")), 70.0f * 70.0f);

    // The city changes hands on the way: the check ends the walk and the attack is skipped.
    battles.record.clear();
    marshal.returnToCity(w.city("Northa"));
    ASSERT_TRUE(marshal.addAttackCityAction(porta));
    clock.runUntil([&] { return clock.level.getDayNumber() > day + 2; });
    w.world.cities.owners[porta] = 2;
    clock.runUntil([&] { return marshal.getActions().isEmpty(); });
    EXPECT_FALSE(battles.record.has("attackCity"));
    w.world.cities.owners[porta] = 1;

    // A computer player leaves the program to its war AI; a person without an army ring attacks nothing.
    SLNullWarAI& warAI = static_cast<SLNullWarAI&>(SLWarAIFace::get());
    warAI.record.clear();
    SLPerson& other = w.put("Late", 1, w.cityPos("Southa"));
    EXPECT_FALSE(other.addAttackCityAction(w.city("Northa")));
    other.getAbilities().addProfession("General");
    EXPECT_TRUE(other.addAttackCityAction(w.city("Northa")));
    EXPECT_TRUE(warAI.record.has("attackCity 1 " + std::to_string(other.getId()))) << warAI.record.lines().size();
    EXPECT_TRUE(other.getActions().isEmpty());
}

TEST(SLPersonCommands, AnAttackOnACityIsFoughtAtWarOrAgainstTheNeutralLandsOnly)
{
    AtWar war;
    RecordingBattles battles;
    LogCapture log;
    struct Row {
        const char* what;
        int relation;
        const char* city;
        bool fought;
    } rows[] = {
        {"at war", SLRelationsFace::Opponents, "Porta", true},
        {"allied", SLRelationsFace::Allies, "Porta", false},
        {"at peace", SLRelationsFace::Neutral, "Porta", false},
        {"the neutral lands at peace", SLRelationsFace::Neutral, "Isle", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        battles.record.clear();
        const size_t lines = log.count("MESSAGE");
        war.w.relations.both(0, 1, r.relation);
        war.marshal.getActions().addCommand(new SLAttackCityActionCmd(&war.marshal, war.w.city(r.city)));
        war.marshal.getActions().update();
        EXPECT_TRUE(war.marshal.getActions().isEmpty());
        EXPECT_EQ(battles.record.has("attackCity " + std::to_string(war.w.city(r.city))), r.fought);
        EXPECT_EQ(log.count("MESSAGE") > lines, r.fought);  // the AI log line only with the battle
    }
}

TEST(SLPersonCommands, ComputerPersonsInEnemyLandGoHomeAndChaseATargetAtSeaToItsPort)
{
    AtWar war;
    PersonWorld& w = war.w;
    w.players.getPlayer(1)->addCity("Porta");
    w.players.getPlayer(1)->addCity("Southa");
    SLPerson& late = w.put("Late", 1, w.cityPos("Northb"));
    SLPerson& watcher = w.put("Watcher", 1, w.cityPos("Northb"));
    late.dailyUpdate(1);
    watcher.dailyUpdate(1);
    const auto* home = dynamic_cast<const SLGoToPointActionCmd*>(late.getActions().getCurrentCommand());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->Label, "SLPerson::goToHome");
    EXPECT_EQ(home->Tolerance, 50);
    EXPECT_EQ(home->Point, w.cityPos("Porta"));
    EXPECT_TRUE(watcher.getActions().isEmpty());  // a spy without squads stays where it spies

    // The marshal sails for Portb; a chase by a computer person heads for the landing port.
    war.marshal.placeAt(w.cityPos("Northb"));
    ASSERT_TRUE(war.marshal.canReachCity(w.city("Portb")));
    ASSERT_GT(war.clock.runUntil([&] { return war.marshal.isSeaMode(); }), 0);
    late.stop();
    auto* chase = new SLGoToPersonForAIActionCmd(&late, war.marshal.getId(), 10);
    late.getActions().addCommand(chase);
    late.getActions().update();
    ASSERT_FALSE(late.getActions().isEmpty());
    ASSERT_NE(chase->subQueue, nullptr);
    const auto* planned = dynamic_cast<const SLGoToPointForAIActionCmd*>(chase->subQueue->getCurrentCommand());
    ASSERT_NE(planned, nullptr);
    EXPECT_EQ(planned->Point, w.cityPos("Portb"));
}

TEST(SLPersonCommands, WarDeclarationsBeforeAnAttack)
{
    PersonWorld w(kGeneralRing);
    RecordingDiplomacy diplomacy;
    CVarOverride onAttack{"ai_slRelationDValueOnAttack", "-7"};
    SLPerson& marshal = w.put("Marshal", 0, w.cityPos("Northa"));
    struct Relations : TableRelations {
        std::vector<std::pair<int, float>> withAll;
        void addRelationValueWithAll(int player, float value) override { withAll.push_back({player, value}); }
    };
    // Amber's relation to Blue: at war already, allied, or at peace; and the neutral lands.
    w.relations.both(0, 1, SLRelationsFace::Opponents);
    marshal.declareWar(1);
    EXPECT_EQ(diplomacy.record.total(), 0u);
    w.relations.both(0, 1, SLRelationsFace::Allies);
    marshal.declareWar(1);
    EXPECT_TRUE(diplomacy.record.has("setMutualRelationType 0 1 0"));
    EXPECT_TRUE(diplomacy.record.has("declareWar 0 1 false"));
    diplomacy.record.clear();
    w.relations.both(0, 1, SLRelationsFace::Neutral);
    marshal.declareWar(1);
    EXPECT_TRUE(diplomacy.record.has("declareWar 0 1 true"));  // the local player, with the diplomacy window's offer
    diplomacy.record.clear();
    w.players.setMyPlayerId(1);
    marshal.declareWar(1);
    EXPECT_EQ(diplomacy.record.total(), 0u);  // a computer player at peace declares nothing here
    w.players.setMyPlayerId(0);
    w.relations.record.clear();
    marshal.declareWar(2);  // Neutral
    EXPECT_EQ(diplomacy.record.total(), 0u);
    EXPECT_TRUE(w.relations.record.has("addRelationValueWithAll 0 -7")) << (w.relations.record.lines().empty() ? "" : w.relations.record.lines().back());
}

TEST(SLPersonCommands, GoToPointToleranceStuckWalksAndRemoval)
{
    PersonWorld w;
    SLPerson& marshal = w.put("Marshal", 0, w.cityPos("Northa"));
    const Vector3 at = marshal.getPos();
    // Close enough is strictly inside the tolerance over the ground, whatever the height.
    struct Row {
        float dx;
        bool done;
    } rows[] = {{9.9f, true}, {10.0f, false}};
    for (const Row& r : rows) {
        SLGoToPointActionCmd go(&marshal, at + Vector3(r.dx, 500.0f, 0.0f), 10, "test");
        EXPECT_EQ(SLIsWithin(SLDistance2DSquared(at, go.Point), go.Tolerance), r.done) << r.dx;
    }
    // A walk whose route ends outside the tolerance gives up when the person has stopped.
    DayClock clock(*w.persons);
    marshal.getActions().addCommand(new SLGoToPointActionCmd(&marshal, w.cityPos("Northb"), 0, "test"));
    EXPECT_GT(clock.runUntil([&] { return marshal.getActions().isEmpty(); }), 0);
    EXPECT_EQ(marshal.getActions().LastCmdExitCode, 1);
    EXPECT_FALSE(marshal.isMoving());
    // Removing a running walk stops the person.
    marshal.getActions().addCommand(new SLGoToPointActionCmd(&marshal, w.cityPos("Northa"), 5, "test"));
    clock.runUntil([&] { return clock.level.getDayNumber() > 14; });
    ASSERT_TRUE(marshal.isMoving());
    marshal.getActions().clear(false, false);
    w.persons->update();
    EXPECT_FALSE(marshal.isMoving());
    EXPECT_TRUE(marshal.getPath().empty());
}

TEST(SLPersonCommands, OldAndChunkFormsOfASavedWalkLoadTheSamePoint)
{
    PersonWorld w;
    SLPerson& marshal = w.put("Marshal", 0, w.cityPos("Northa"));
    SLGoToPointActionCmd go(&marshal, Vector3(10.5f, 2.0f, -30.25f), 12, "test");
    const AttrHolder chunkForm = AttrHolder::createObject("chunk");
    go.save(chunkForm);
    const Attr::DataChunkPtr bytes = chunkForm.getBinaryAttribute("SLGoToPointActionCmd", false)->getValue();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 19);
    const AttrHolder oldForm = AttrHolder::createObject("old");
    oldForm.getIntAttribute("ActorId", true)->setValue(marshal.getId());
    oldForm.getStringAttribute("CmdType", true)->setValue("SLGoToPointActionCmd");
    oldForm.getFloatAttribute("PosX", true)->setValue(10.5f);
    oldForm.getFloatAttribute("PosY", true)->setValue(2.0f);
    oldForm.getFloatAttribute("PosZ", true)->setValue(-30.25f);
    oldForm.getIntAttribute("Tolerance", true)->setValue(12);
    for (const AttrHolder& form : {chunkForm, oldForm}) {
        SLGoToPointActionCmd loaded;
        ASSERT_TRUE(loaded.load(form));
        EXPECT_EQ(loaded.getActor(), &marshal);
        EXPECT_EQ(loaded.Tolerance, 12);
        EXPECT_EQ(loaded.Point, go.Point);
    }
}

TEST(SLPersonCommands, SavedCommandsNamingMissingPersonsOrCitiesEndWithAWarning)
{
    PersonWorld w;
    LogCapture log;
    SLPerson& marshal = w.put("Marshal", 0, w.cityPos("Northa"));
    const AttrHolder saved = AttrHolder::createObject("saved");
    {
        ObjectCmdQueue<SLPerson> queue(nullptr, &marshal);
        queue.addCommand(new SLGoToPointActionCmd(&marshal, w.cityPos("Northb"), 5, "test"));
        queue.addCommand(new SLEscortActionCmd(&marshal, 99));
        queue.addCommand(new SLAttackCityActionCmd(&marshal, w.city("Porta")));
        queue.save(saved);
    }
    AttrHolder commands = saved.getObjectAttribute("AbstractCmdQueue", false).getObjectAttribute("Commands", false);
    commands.getObjectAttribute("0", false).getIntAttribute("ActorId", false)->setValue(77);   // a person nobody knows
    commands.getObjectAttribute("1", false).removeAttribute("ActorId");                      // no person at all
    commands.getObjectAttribute("2", false).getStringAttribute("City", false)->setValue("Atlantis");
    ObjectCmdQueue<SLPerson> loaded(nullptr, &marshal);
    ASSERT_TRUE(loaded.load(saved));
    EXPECT_TRUE(log.contains("the missing person 77", "WARNING")) << log.text();
    EXPECT_TRUE(log.contains("\"SLEscortActionCmd\" names no person", "WARNING"));
    EXPECT_TRUE(log.contains("\"Atlantis\" is unknown", "WARNING"));
    EXPECT_EQ(log.count("ERROR"), 0u);
    ASSERT_EQ(loaded.size(), 3u);
    // The walk and the guard without their persons end at their starts with exit code 1; the attack on no city attacks nothing.
    RecordingBattles battles;
    EXPECT_FALSE(loaded.update());
    EXPECT_EQ(battles.record.total(), 0u);
    EXPECT_FALSE(marshal.isMoving());
}

TEST(SLPersonCommands, APlayerStopsOnlyTheAttacksOnTheNamedPlayerOrOnPersonsGone)
{
    AtWar war;
    RecordingBattles battles;
    PersonWorld& w = war.w;
    SLPerson& marshal = war.marshal;
    SLPlayer& amber = *w.players.getPlayer(0);
    // The attack on Blue's city sits inside the walk's program: it is found down the queue.
    ASSERT_TRUE(marshal.addAttackCityAction(w.city("Porta")));
    amber.stopAttacksOn(2);
    EXPECT_FALSE(marshal.getActions().isEmpty());
    amber.stopAttacksOn(1);
    EXPECT_TRUE(marshal.getActions().isEmpty());

    SLPerson& watcher = w.put("Watcher", 1, w.cityPos("Northb"));
    ASSERT_NE(marshal.addAttackPersonAction(&watcher), nullptr);
    amber.stopAttacksOn(2);
    EXPECT_FALSE(marshal.getActions().isEmpty());
    // A target out of the game stops the attack whoever is named.
    watcher.removeFromGame();
    amber.stopAttacksOn(2);
    EXPECT_TRUE(marshal.getActions().isEmpty());
}

TEST(SLPersonCommands, PeaceSendsThePersonsOnTheOtherPlayersLandHomeFromEveryZoneAndStopsTheAttacksOnIt)
{
    AtWar war;
    RecordingBattles battles;
    PersonWorld& w = war.w;
    w.players.preparePlayers(true);
    SLPlayer& amber = *w.players.getPlayer(0);
    SLPlayer& blue = *w.players.getPlayer(1);
    for (const char* city : {"Porta", "Southa", "Portb"}) blue.addCity(city);
    ASSERT_TRUE(war.marshal.addAttackCityAction(w.city("Porta")));
    // Blue's unarmed persons in two zones of Amber's land, and its spy, whom neutral terms let stay.
    SLPerson& kid = w.put("Kid", 1, w.cityPos("Northa"));
    SLPerson& late = w.put("Late", 1, w.cityPos("Northb"));
    SLPerson& watcher = w.put("Watcher", 1, w.cityPos("Northb"));
    w.relations.both(0, 1, SLRelationsFace::Neutral);

    blue.leaveTerritoryOf(0);
    EXPECT_GT((kid.getPos() - w.cityPos("Northa")).length(), 100.0f);
    EXPECT_GT((late.getPos() - w.cityPos("Northb")).length(), 100.0f);
    EXPECT_LT((watcher.getPos() - w.cityPos("Northb")).length(), 1.0f);
    EXPECT_FALSE(war.marshal.getActions().isEmpty()) << "Blue's leaving does not touch Amber's orders";

    amber.leaveTerritoryOf(1);
    EXPECT_TRUE(war.marshal.getActions().isEmpty());
    EXPECT_LT((war.marshal.getPos() - w.cityPos("Northa")).length(), 1.0f) << "on its own land";
}

TEST(SLPersonCommands, FollowingAPersonAttackingItAndGuardingIt)
{
    AtWar war;
    BattleWindow battles;
    PersonWorld& w = war.w;
    DayClock& clock = war.clock;
    SLPerson& marshal = war.marshal;
    SLPerson& watcher = w.put("Watcher", 1, w.cityPos("Northb"));
    // The battle window is open when the attacker catches its target: it waits.
    battles.shown = true;
    SLAttackPersonActionCmd* attack = marshal.addAttackPersonAction(&watcher);
    ASSERT_NE(attack, nullptr);
    clock.runUntil([&] { return (marshal.getPos() - watcher.getPos()).length() < 60.0f; });
    for (int i = 0; i < 30; ++i) w.persons->update();
    EXPECT_FALSE(battles.record.has("attackPerson"));
    EXPECT_FALSE(marshal.getActions().isEmpty());
    battles.shown = false;
    clock.runUntil([&] { return marshal.getActions().isEmpty(); }, 10);
    EXPECT_TRUE(battles.record.has("attackPerson 2 9"));

    // A chase whose target leaves the game, or stands outside the listed territories, gives up.
    struct Row {
        const char* what;
        std::function<void(SLGoToPersonActionCmd&)> spoil;
    } rows[] = {
        {"left the game", [&](SLGoToPersonActionCmd&) { watcher.removeFromGame(); }},
        {"foreign land", [&](SLGoToPersonActionCmd& c) { c.addAccessibleTerritory(1); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (!watcher.isInGame()) w.put("Watcher", 1, w.cityPos("Northb"));
        auto* chase = new SLGoToPersonActionCmd(&marshal, watcher.getId(), 5);
        marshal.getActions().addCommand(chase);
        w.persons->update(), w.persons->update(), w.persons->update();
        ASSERT_FALSE(marshal.getActions().isEmpty());
        r.spoil(*chase);
        clock.runUntil([&] { return marshal.getActions().isEmpty(); }, 10);
        EXPECT_TRUE(marshal.getActions().isEmpty());
        EXPECT_EQ(marshal.getActions().LastCmdExitCode, 1);
    }

    // A guard near its charge waits; the charge's removal of its escorts stops it, also inside a block.
    SLPerson& envoy = w.put("Envoy", 0, marshal.getPos() + Vector3(5, 0, 0));
    envoy.getAbilities().addProfession("General");
    auto* block = new CommandBlockSerial;
    block->addCommand(new SLEscortActionCmd(&envoy, marshal.getId()));
    envoy.getActions().addCommand(block);
    for (int i = 0; i < 9; ++i) w.persons->update();
    EXPECT_FALSE(envoy.getActions().isEmpty());
    EXPECT_FALSE(envoy.isMoving());
    marshal.getActions().addCommand(new SLRemoveEscortActionCmd(&marshal));
    for (int i = 0; i < 3; ++i) w.persons->update();
    EXPECT_TRUE(envoy.getActions().isEmpty());
}

TEST(SLPersonCommands, ExchangesOpenTheSwapWindowOrWalkOnAndOnlyArmiesExchange)
{
    PersonWorld w(kGeneralRing);
    RecordingGui gui;
    TableForces forces;
    TableForts forts;
    forces.armies["person 2"] = {0, 50, 0};
    forces.armies["person 5"] = {2, 50, 0};
    const int northb = w.city("Northb");
    forts.forts[northb].pos = w.cityPos("Northb") + Vector3(20, 0, 0);
    SLPerson& marshal = w.put("Marshal", 0, w.cityPos("Northb"));
    SLPerson& envoy = w.put("Envoy", 0, w.cityPos("Northb"));
    struct Row {
        const char* what;
        std::function<AbstractCommand*()> make;
        const char* opened;
    } rows[] = {
        {"garrison", [&] { return new SLForcesExchangeActionCmd(&marshal, northb, false); }, "openArmiesSwap 0 garrison 1 person 2"},
        {"fortification", [&] { return new SLForcesExchangeActionCmd(&marshal, northb, true); }, "openArmiesSwap 0 fortification 1 person 2"},
        {"person", [&] { return new SLForcesExchangeActionCmd(&marshal, envoy.getId()); }, "openArmiesSwap 0 person 5 person 2"},
        {"enemy's city", [&] { return new SLForcesExchangeActionCmd(&marshal, w.city("Porta"), false); }, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        gui.record.clear();
        marshal.getActions().addCommand(r.make());
        marshal.getActions().update();
        EXPECT_TRUE(marshal.getActions().isEmpty());
        if (r.opened) EXPECT_TRUE(gui.record.has(r.opened)) << (gui.record.lines().empty() ? "nothing" : gui.record.lines().back());
        else EXPECT_EQ(gui.record.total(), 0u);
    }
    // Without squads on the land of a neutral player: a new approach instead of the window.
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Isle"));
    forces.armies["person 7"] = {0, 50, 0};
    gui.record.clear();
    scout.getActions().addCommand(new SLForcesExchangeActionCmd(&scout, marshal.getId()));
    scout.getActions().update();
    EXPECT_EQ(gui.record.total(), 0u);
    ASSERT_EQ(scout.getActions().size(), 2u);
    EXPECT_STREQ(scout.getActions().getCurrentCommand()->getType(), "SLGoToPersonForAIActionCmd");
    EXPECT_STREQ(scout.getActions().commands.back()->getType(), "SLForcesExchangeActionCmd");
    // A program of exchanges at a city: only a Leader or a General exchanges when it gets there. From the
    // island the voyage to the city's landing port goes first; the walk alone would give up on the shore.
    scout.stop();
    scout.addForcesExchangeActions(nullptr, northb, false, 50);
    EXPECT_EQ(shape(scout.getActions()), "CommandIF(CommandBlockSerial(SLSeaModeActionCmd)) CommandBlockOR(SLGoToPointActionCmd SLCheckCityPlayerCmd)");
    marshal.addForcesExchangeActions(nullptr, northb, false, 50);
    EXPECT_EQ(shape(marshal.getActions()), "CommandBlockOR(SLGoToPointActionCmd SLCheckCityPlayerCmd) CommandIF(SLForcesExchangeActionCmd)");
    // A walk refused at its start ends the program: the exchange after it never runs.
    marshal.stop();
    gui.record.clear();
    forts.forts[northb].pos = Vector3(1000, 0, -1000);  // out in the sea
    marshal.addForcesExchangeActions(nullptr, northb, true, 50);
    marshal.getActions().update();
    EXPECT_TRUE(marshal.getActions().isEmpty());
    EXPECT_EQ(gui.record.total(), 0u);
    // No exchange with another player's person.
    LogCapture log;
    marshal.stop();
    marshal.addForcesExchangeActions(&w.put("Watcher", 1, w.cityPos("Porta")), -1, false, 50);
    EXPECT_TRUE(marshal.getActions().isEmpty());
    EXPECT_TRUE(log.contains("a person of another player", "WARNING"));
}

TEST(SLPersonCommands, FortificationsStartOncePayAndRefundWhatWasNotBuilt)
{
    PersonWorld w(kGeneralRing);
    TableForts forts;
    TableForces forces;
    forces.armies["person 2"] = {1, 50, 0};
    CVarOverride cost{"ai_slFortIndustryCost", "1000"};
    const int northb = w.city("Northb");
    forts.forts[northb].total = 10;
    SLPerson& marshal = w.put("Marshal", 0, w.cityPos("Northb"));
    SLPlayer& amber = *w.players.getPlayer(0);
    amber.addResource(resIndustry, 5000.0f - amber.getResource(resIndustry, biFort), biFort);
    EXPECT_TRUE(marshal.canStartFortification());
    marshal.getActions().addCommand(new SLBuildFortificationActionCmd(&marshal));
    marshal.getActions().update();
    EXPECT_TRUE(marshal.hasFlag(SLPerson::FlagFortBuilding));
    EXPECT_FLOAT_EQ(amber.getResource(resIndustry, biFort), 4000.0f);
    EXPECT_FALSE(marshal.startFortification());  // once
    // Half built: half of the price comes back; an order to move cancels the building.
    forts.forts[northb].left = 5;
    marshal.onMove();
    EXPECT_FALSE(marshal.hasFlag(SLPerson::FlagFortBuilding));
    EXPECT_FLOAT_EQ(amber.getResource(resIndustry, biFort), 4500.0f);
    EXPECT_EQ(forts.getDaysLeft(northb), -1);
    // A building time of no days refunds nothing and divides by nothing.
    ASSERT_TRUE(marshal.startFortification());
    forts.forts[northb].total = 0;
    forts.forts[northb].left = 0;
    marshal.cancelFortification();
    EXPECT_FLOAT_EQ(amber.getResource(resIndustry, biFort), 3500.0f);
    // A start the player cannot afford is still made (its callers check), and told.
    LogCapture log;
    amber.addResource(resIndustry, -amber.getResource(resIndustry, biFort), biFort);
    ASSERT_TRUE(marshal.startFortification());
    EXPECT_TRUE(log.contains("cannot afford", "WARNING"));
}

TEST(SLPersonCommands, TheComputerPlayersSquadCommands)
{
    PersonWorld w(kGeneralRing);
    TableWarAI ai;
    TableForces forces;
    TableForts forts;
    w.players.setMyPlayerId(1);  // Amber plays by the computer
    w.relations.both(0, 1, SLRelationsFace::Opponents);
    SLPerson& marshal = w.put("Marshal", 0, w.cityPos("Northa"));
    SLPerson& envoy = w.put("Envoy", 0, w.cityPos("Northb"));
    const int northa = w.city("Northa"), northb = w.city("Northb"), porta = w.city("Porta");
    w.players.getPlayer(0)->addCity("Northa");
    w.players.getPlayer(0)->addCity("Northb");
    forces.armies["person 2"] = {48, 50, 0};
    forces.armies["person 5"] = {4, 50, 0};
    forces.armies["garrison " + std::to_string(porta)] = {5, 50, 1};
    auto runAtAIStep = [&](SLPerson& p, AbstractCommand* c) {
        p.getActions().addCommand(c);
        for (int i = 0; i < 240 && !p.getActions().isEmpty(); ++i) w.persons->update();
    };

    // No city can spare a squad: the collection ends.
    ai.cities = {northa, northb};
    runAtAIStep(marshal, new SLCollectSquadsForAIActionCmd(&marshal));
    EXPECT_TRUE(marshal.getActions().isEmpty());
    EXPECT_FALSE(ai.record.has("takeSquads"));
    // Northb's garrison spares three: the marshal walks there and takes them.
    ai.spare["garrison " + std::to_string(northb)] = 3;
    ObjectCmdQueue<SLPerson> plan(nullptr, &marshal);
    ASSERT_TRUE(SLCollectSquadsForAIActionCmd::setCollectionTask(&marshal, plan));
    EXPECT_EQ(shape(plan), "CommandBlockOR(SLGoToPointActionCmd SLCheckCityPlayerCmd) CommandIF(SLTransferSquadsForAIActionCmd)");
    runAtAIStep(marshal, new SLCollectSquadsForAIActionCmd(&marshal));
    for (int i = 0; i < 2000 && !marshal.getActions().isEmpty(); ++i) w.persons->update();
    EXPECT_TRUE(ai.record.has("takeSquads 0 garrison " + std::to_string(northb) + " 2 3")) << ai.record.lines().back();
    // A full army collects nothing.
    ai.record.clear();
    forces.armies["person 2"].squads = 50;
    runAtAIStep(marshal, new SLCollectSquadsForAIActionCmd(&marshal));
    runAtAIStep(marshal, new SLCollectSquadsBeforeAttackForAIActionCmd(&marshal, porta, false));
    EXPECT_TRUE(marshal.getActions().isEmpty());
    EXPECT_EQ(ai.record.total(), 0u);

    // Reinforcements: the envoy is called, stops what it did, gathers squads and comes to guard.
    forces.armies["person 2"].squads = 10;
    ai.candidates = {marshal.getId(), envoy.getId()};
    envoy.getActions().addCommand(new SLGoToPointActionCmd(&envoy, w.cityPos("Northa"), 5, "test"));
    auto* call = new SLGetReinforcementForAIActionCmd(&marshal, porta, false);
    marshal.getActions().addCommand(call);
    for (int i = 0; i < 120 && call->ReinforcingPersonId < 0; ++i) w.persons->update();
    EXPECT_EQ(call->ReinforcingPersonId, envoy.getId());
    ASSERT_NE(envoy.getTaskAI(), nullptr);
    EXPECT_EQ(envoy.getTaskAI()->name, "Envoy - Marshal");
    ASSERT_FALSE(envoy.getActions().isEmpty());
    EXPECT_STREQ(envoy.getActions().getCurrentCommand()->getType(), "SLCollectSquadsForAIActionCmd");
    EXPECT_NE(envoy.getActions().findCommand("SLEscortActionCmd"), nullptr);
    // The caller goes: the helper's task is released (it keeps guarding).
    marshal.getActions().clear(false, false);
    EXPECT_EQ(envoy.getTaskAI(), nullptr);
    // Nobody can come while the player still has cities: it gives up.
    ai.candidates.clear();
    runAtAIStep(marshal, new SLGetReinforcementForAIActionCmd(&marshal, porta, false));
    EXPECT_EQ(marshal.getActions().LastCmdExitCode, 1);

    // Transfers: give at most the count; nothing moves on neutral foreign land.
    ai.record.clear();
    marshal.getActions().addCommand(new SLTransferSquadsForAIActionCmd(&marshal, 1, northa, false, 3));
    marshal.getActions().update();
    EXPECT_TRUE(ai.record.has("giveSquads 0 2 garrison " + std::to_string(northa) + " 3"));
    ai.record.clear();
    marshal.placeAt(w.cityPos("Isle"));
    marshal.getActions().addCommand(new SLTransferSquadsForAIActionCmd(&marshal, 1, northa, false, 3));
    marshal.getActions().update();
    EXPECT_EQ(ai.record.total(), 0u);
}

TEST(SLPersonCommands, TasksTimersAndTheActorsOwnEnd)
{
    PersonWorld w;
    TableWarAI ai;
    ScriptMgr::ScriptManager scripts;
    LogCapture log;
    SLPerson& marshal = w.put("Marshal", 0, w.cityPos("Northa"));
    // A program's last command releases the task even when it is removed before it ran.
    marshal.setTaskAI(ai.addTask(0, "attack", ttAttackCity));
    EXPECT_TRUE(log.contains("SLOperations#setPersonTask\tttAttackCity\tattack\tSLPerson#Marshal", "MESSAGE"));
    marshal.getActions().addCommand(new SLGoToPointActionCmd(&marshal, w.cityPos("Northb"), 5, "test"));
    marshal.getActions().addCommand(new SLRemoveTaskAICmd(&marshal));
    marshal.stop();
    EXPECT_EQ(marshal.getTaskAI(), nullptr);
    EXPECT_TRUE(ai.record.has("removeTask 0 attack"));
    // A person timer calls its function with the person and its parameters on its third day; a dead player's timer goes silently.
    ASSERT_EQ(scripts.doString("calls = 0 timer_param = 'x' function on_timer(person, p) calls = calls + 1 last = person .. ':' .. p end"), 0);
    const LuaPlus::LuaObject params = scripts.getGlobal("timer_param");
    auto* timer = new SLPersonTimerCmd("T", 0, 3, "on_timer", params);
    SLDailyProcessesQueue<SLPerson, SLPersonCommand> days(&marshal);
    days.addProcess(timer);
    days.addProcess(new SLPersonTimerCmd("Dead", 1, 1, "on_timer", params));
    w.players.getPlayer(1)->makeDead();
    for (int day = 0; day < 3; ++day) days.dailyUpdate();
    EXPECT_EQ(scripts.getGlobal("calls").getInteger(), 1);
    EXPECT_EQ(scripts.getGlobal("last").getString(), std::to_string(marshal.getId()) + ":x");
    EXPECT_TRUE(days.findProcesses("SLPersonTimerCmd").empty());
    // Out of the game, a person's orders end with it.
    marshal.getActions().addCommand(new SLGoToPointActionCmd(&marshal, w.cityPos("Northb"), 5, "test"));
    marshal.removeFromGame();
    EXPECT_TRUE(marshal.getActions().isEmpty());
}

namespace {

struct CountingAction : SLAction {
    int steps = 1;
    int* activations = nullptr;
    void activate() override
    {
        SLAction::activate();
        if (activations) ++*activations;
    }
    bool update() override { return --steps <= 0; }
    std::string getName() const override { return "CountingAction"; }
};

const bool kCountingActionRegistered =
    ObjectFactory<SLAction>::registerClass(&ObjectFactory<SLAction>::createInstance<CountingAction>, "CountingAction");

}  // namespace

TEST(SLActions, GroupsRunOneAfterTheOtherAndSaveByName)
{
    ASSERT_TRUE(kCountingActionRegistered);
    int activations = 0;
    SLActions list;
    auto make = [&](int steps) {
        auto* a = new CountingAction;
        a->steps = steps;
        a->activations = &activations;
        return a;
    };
    list.addAction(make(1));
    EXPECT_EQ(activations, 1);  // the first one is activated at once
    list.addAction(make(2));
    EXPECT_EQ(activations, 1);  // a later one is not
    EXPECT_EQ(list.getGroupCount(), 2u);
    list.update();
    EXPECT_EQ(list.getGroupCount(), 1u);
    EXPECT_EQ(list.findAction("CountingAction"), list.getGroup(0).front());
    EXPECT_EQ(list.findAction("Other"), nullptr);

    // A store and a load give the same groups; an unknown name is left out with one ERROR, and its empty group is dropped.
    list.addAction(make(5));
    const AttrHolder saved = AttrHolder::createObject("saved");
    list.store(saved);
    AttrHolder groups = saved.getObjectAttribute("SLActions", false);
    ASSERT_EQ(groups.getAttributeCount(), 2);
    groups.getObjectAttribute("1", false).getObjectAttribute("0", false).getStringAttribute("Name", false)->setValue("Unknown");
    LogCapture log;
    SLActions loaded;
    ASSERT_TRUE(loaded.load(saved));
    EXPECT_EQ(log.count("ERROR"), 1u);
    ASSERT_EQ(loaded.getGroupCount(), 2u);
    EXPECT_EQ(loaded.getGroup(1).size(), 0u);
    EXPECT_FALSE(loaded.getGroup(0).front()->IsActivated);  // it came to the front without an activation
    loaded.update();
    loaded.update();
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_FALSE(loaded.load(AttrHolder::createObject("empty")));
}
