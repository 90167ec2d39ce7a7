/** @file SLWarAI.h The military part of a computer player: its tasks, its measure of power, its attacks, fortifications and the landing event. */
#pragma once

#include "StrategicLevel/ai/SLPlayerAI.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "core/maths/Vector.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class SLArmy;
class SLCity;
class SLPerson;
class SLPlayerAI;

/**
 * The war AI of one player. It keeps the player's AI tasks (nine lists, one per task type; a
 * target has at most one task of a type), measures power as its player sees the armies, chooses
 * the cities to attack and sends its generals at them with the attack program, answers enemy
 * persons in its land, sends builders to unbuilt fortifications, moves squads between armies and
 * runs the landing event for the local player.
 *
 * Power of a city, person or fortification: the value of its army as this player sees it, with
 * the squads of its side in reach when asked. A city's threat: the power of the foreign, unallied
 * neighbours by the city graph (land edges whole, sea edges weakened by their length) less its own.
 *
 * The day ((D + YearRndShift) divisible by 300: a neutral city; at war and not in Peace: weaker
 * enemy persons in reach, and on its weekly day a frontier city, else one by sea) starts at most
 * one attack of each kind. Every decision writes one AI log line.
 *
 * Squads moved between armies never get lost: a squad that a full army refuses goes back to the
 * army it came from, and the moving stops.
 *
 * Save: "PlayerWarAI" {"Tasks" {"Tasks_0".."Tasks_8" {"Task_j"}}} under the player AI's node.
 * Owned by the player AI; main thread only.
 */
class SLWarAI : public SLAbstractAI {
public:
    SLWarAI(SLPlayer* player, SLPlayerAI* owner);
    ~SLWarAI() override;

    static constexpr int kTaskTypes = 9;

    // --- tasks
    SLTaskAI* findTask(const std::string& name, int type) const;
    /// A new task, or null when one of that name and type exists (then nothing changes).
    SLTaskAI* addTask(const std::string& name, int type);
    /// Unlinks and deletes the task when it is in its type's list; anything else is left alone.
    void removeTask(SLTaskAI* task);
    void removeTask(const std::string& name, int type);
    void clearTasks();
    const std::list<std::unique_ptr<SLTaskAI>>& getTasks(int type) const;

    // --- power
    /// The army's power as this player sees it (0 without army); the squads in reach of its side join when asked.
    float getPower(const SLArmyRef& object, bool withSquadsInReach) const;
    bool isStronger(const SLArmyRef& army, const SLArmyRef& other, bool withSquadsInReach) const;
    float getSuperiorityFactor() const;
    float getCityThreat(const SLCity& city) const;
    /// (threat truncated, city id) for the player's cities in its list's order, sorted by threat; equal threats keep that order.
    std::multimap<int, int> getCitiesByThreat() const;
    SLPerson* findNearestGeneral(const Vector3& point, int taskType, bool excludeMainPerson) const;
    /// (priority of the current task or −1, person) for the persons with an army free for the type, by key.
    std::vector<std::pair<int, SLPerson*>> collectAvailablePersons(int taskType) const;
    SLPerson* findDefender(const SLArmyRef& army, bool withSquadsInReach) const;

    // --- decisions
    void dailyUpdate();
    void attackWeakEnemyPersons();
    bool attackWeakFrontierEnemyCity();
    bool attackWeakEnemyCityBySea();
    bool attackNeutralCity();
    void putDownRebellion(int cityId);
    void onAlienInCity(SLPerson* person);
    bool interceptAlien(SLPerson* alien);
    void onAlienInOurCountry(SLPerson* alien);
    void personsReinforcement();
    void makeFortification();
    void leaveGarrison(int cityId, SLPerson* person);
    /// Queues the attack program: the person's negative radius without an army profession, else the queue's first update.
    int attackCity(SLPerson* person, int cityId);
    void updateAmericanLanding(bool forced);

    /**
     * Moves squads one by one from one army into another, each taken by `pick` from what `from`
     * still holds; a squad refused by a full target goes back to `from` and the moving ends.
     * The number moved.
     */
    static int moveSquads(SLArmy& from, SLArmy& to, int count, bool random);

    /// Also names, for each task, the player's person who carries it ("PersonId", −1 for none).
    bool store(const AttrHolder& node) override;
    /// The persons let go of the tasks this replaces; the loaded tasks wait for relinkTasks.
    bool load(const AttrHolder& node) override;
    /// After the persons are loaded: each loaded task goes back to the person who carried it, when that person is free.
    void relinkTasks();
    /// Every person of the player lets go of its task (before the tasks go).
    void releasePersons();

private:
    /// The shared pattern of the three city choices: the weakest candidate a general can be sent at.
    bool attackWeakestOf(std::vector<int> candidates, const char* operation, bool notByLand);
    void logCityDecision(const char* operation, const SLPerson& person, int cityId) const;
    int strategyType() const;
    /// Walk to the city (giving up if it changes hands), then build its fortification.
    void queueFortificationProgram(SLPerson& person, int cityId);

    SLPlayerAI* m_owner;
    std::list<std::unique_ptr<SLTaskAI>> m_tasks[kTaskTypes];
    std::vector<std::pair<SLTaskAI*, int>> m_pendingLinks;  ///< loaded tasks and the person ids that carried them
    bool m_warnedLanding = false;
};

/// A person may take a task of the type: free to move, on land, not held by a quest, and idle or busy with a task of lower priority.
bool CanPersonTakeTask(const SLPerson& person, int taskType);
