/** @file SLScience.h A player's technologies by age, their research day by day, and the sciences of all players. */
#pragma once

#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/attr/Attr.h"
#include "core/memory/Singleton.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}
class SLPlayer;
class SLScienceSC;

/// One technology of one player: its description from the "Science" table and its research state.
struct SLTech {
    enum Status { kAvailable = 0, kDeveloped = 1, kInResearch = 2, kWaitingForMoney = 3 };

    std::string name;
    int Age = -1;
    bool IsKey = false;
    int Cost = -1;
    int PaidCost = 0;        ///< Science paid when research started (given back on cancel)
    int Time = -1;           ///< days at speed 1
    float CurrentTime = 0;   ///< days researched
    int Status = kAvailable;
    std::string Icon;        ///< picture suffix: "sl_science_" + Icon
    int Order = -1;          ///< slot within its age
    float SpeedFactor = 1.0f;
    float CostFactor = 1.0f;

    bool isBlank() const { return name.empty(); }
};

/**
 * The science of one player: its technologies grouped by age (each age a row of
 * `ai_slScienceAgeTechAmount` slots, a technology in the slot its "Order" names, the key
 * technology of an age in its last slot), the research queue, the current and the highest age and
 * the speed factors.
 *
 * A technology is bought with the player's Science of budget item "Science", researched over its
 * days (every queued technology progresses at once), and when done it runs its "Bonus" Lua text,
 * is announced, and a key technology opens the next age. Slots no technology fills stay blank
 * records (empty name) and every lookup by name passes over them.
 *
 * Bad data is reported once, where found, and left out: a technology whose slot or age lies
 * outside the table, one that takes a slot already taken, a key technology of an age that has one
 * (the first is kept), a saved research queue that names a technology twice or one that is
 * developed.
 *
 * Lifecycle: made with its player (the technologies come from the game parameters), overwritten by
 * load for a saved game. Not owned: the player.
 */
class SLScience {
public:
    /// Results of addToResearch.
    enum AddResult { kStarted = 0, kQueuedForMoney = 1, kAlreadyDeveloped = 2, kNotEnoughScience = 3, kNoSuchTech = 4 };

    /// `gameParams`: the root of the parameter tree ("Science" and "DifficultyCoef" are read from it).
    SLScience(SLPlayer& owner, const OIP::IAttribute* gameParams);
    SLScience(const SLScience&) = delete;
    SLScience& operator=(const SLScience&) = delete;

    SLPlayer& getOwner() const { return m_owner; }
    SLTech* getTech(const std::string& name);
    const SLTech* getTech(const std::string& name) const;
    /// Developed: the technology exists and its research is done.
    bool isDeveloped(const std::string& name) const;
    std::vector<SLTech>* techsOfAge(int age);
    const std::map<int, std::vector<SLTech>>& getTechMap() const { return m_techs; }
    void techsByStatus(int status, std::vector<SLTech*>& out);
    const std::list<SLTech*>& getResearchList() const { return m_research; }

    int addToResearch(const std::string& name, float startPercent, bool pay, bool queueWhenPoor);
    void cancelResearch(const std::string& name);
    void removeScienceQuery(const std::string& name);
    void clearWaiting(const std::string& name);
    void fastDevelop(const std::string& name);
    /// The research step of the day (it runs every `ai_slScienceDT` days, shifted by the player's week phase).
    void update(int day);

    int getTechCost(const SLTech& tech) const;
    /// Days of research needed at the current speeds; −1 when the speed is 0 or less.
    float getDaysToDevelop(const SLTech& tech) const;
    /// Accepted only for 0 < age ≤ LastAge and age ≤ the number of ages.
    bool setCurrentAge(int age);
    int getCurrentAge() const { return CurrentAge; }
    int getLastAge() const { return LastAge; }
    int getAgesAmount() const { return m_agesAmount; }
    /// Four or more technologies of the current age are developed.
    bool canAdvanceAge() const;
    const SLTech* getKeyTech() const;
    /// Developed technologies in percent of all; 0 without technologies.
    float getDevelopedPercent() const;
    bool isAllDeveloped() const { return DevelopedTechsCount == m_techCount; }
    int getTechCount() const { return m_techCount; }
    SLTech* setTechSpeedFactor(const std::string& name, float value);
    SLTech* setTechCostFactor(const std::string& name, float value);
    /// A hyper-text message box with the key and the technology's title, while messages are on and a person plays.
    void showTechMessage(const std::string& key, const std::string& name) const;

    void store(const AttrHolder& playerNode) const;
    /// False without "Science" in the node.
    bool load(const AttrHolder& playerNode);

    int CurrentAge = -1;
    int LastAge = -1;
    float DebugForceK = 1.0f;
    int DevelopedTechsCount = 0;
    float ScientistFactor = 0.0f;
    float SpeedFactor = 1.0f;
    bool Notify = true;

private:
    void readTechs(const OIP::IAttribute* table);
    void onTechDeveloped(SLTech& tech);
    void openNextAge();
    bool isLocal() const;
    bool isPlayedByHand() const;

    SLPlayer& m_owner;
    const OIP::IAttribute* m_params;
    std::map<int, std::vector<SLTech>> m_techs;
    int m_agesAmount;
    std::list<SLTech*> m_research;
    int m_updatePeriod;
    int m_techCount = 0;
    float m_costCoefficient = 1.0f;
};

/**
 * The sciences of every player of the campaign, made when the players exist; while it lives it is
 * the science face of the players (their day, rating and save reach science through it) and of
 * the squad templates (which ask for developed technologies and the age reached).
 *
 * Owns: one science per player; the science's script class (SLScienceSC) when a script manager
 * runs and none existed. The host makes it after the players manager and drops it before.
 */
class SLSciences : public OCC::Singleton<SLSciences>, public SLScienceFace {
public:
    SLSciences(const std::vector<SLPlayer*>& players, const OIP::IAttribute* gameParams);
    ~SLSciences() override;

    SLScience* getScience(int playerId) const;
    /// The science of a player of the living instance; null without one.
    static SLScience* scienceOf(int playerId);

    // SLScienceFace
    void dailyUpdate(int playerId, int day) override;
    float progressPercent(int playerId) const override;
    bool hasTechnology(int playerId, const std::string& technology) const override;
    int reachedAge(int playerId) const override;
    void store(int playerId, const AttrHolder& playerNode) const override;
    bool load(int playerId, const AttrHolder& playerNode) override;

private:
    std::map<int, std::unique_ptr<SLScience>> m_sciences;
    std::unique_ptr<SLScienceSC> m_ownScriptClass;  ///< the science's binding when none existed before
};
