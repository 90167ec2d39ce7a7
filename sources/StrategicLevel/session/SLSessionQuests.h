/** @file SLSessionQuests.h The campaign's story in a running session: its quests, bonus events and chronicle, saved with it. */
#pragma once

#include "core/attr/Attr.h"

#include <memory>
#include <string>

namespace OIP {
class BlockPool;
class CompoundAttribute;
class IAttribute;
}
class SLBonusEventsManager;
class SLEventManager;
class SLQuestGUI;
class SLQuestsUiFace;
class SLStrategicQuestManager;

/**
 * While it lives: the campaign's story file (the campaign's "Story": "Quests", "BonusEvents" and the
 * chronicle named by "EventsTable"), the quest manager of the local nation, its bonus events and
 * the historical messages, the game's boxes, sounds and cheat switches behind them, and the quests
 * window when the interface has its overlay. A campaign without a story runs with none of them
 * doing anything.
 *
 * The session makes it once the players and the local player exist, gives it each new day after
 * the date has moved (the quests, then the bonus events, then the chronicle), saves it, and drops
 * it before the players. Owns: the story tree, the managers, the window and the face it installs.
 */
class SLSessionQuests {
public:
    SLSessionQuests(const OIP::IAttribute* gameParams, const std::string& campaignName, const std::string& localNation);
    ~SLSessionQuests();
    SLSessionQuests(const SLSessionQuests&) = delete;
    SLSessionQuests& operator=(const SLSessionQuests&) = delete;

    void dayPassed();
    void store(const AttrHolder& node) const;
    /// False when the save's quests, bonus events or chronicle do not load; a save without the last two starts them again.
    bool load(const AttrHolder& node);

    SLStrategicQuestManager* getQuests() const { return m_quests.get(); }
    SLBonusEventsManager* getBonusEvents() const { return m_bonusEvents.get(); }
    SLEventManager* getEvents() const { return m_events.get(); }
    SLQuestGUI* getWindow() const { return m_window.get(); }
    const OIP::IAttribute* getStory() const;
    /**
     * The gameplay options the story asks for ("OptionsGameplay_RandomTasks_Check",
     * "OptionsGameplay_HistoricalEvents_Check", "OptionsGameplay_HistoricalMessages_Check"): on, as
     * the game has no options page for them yet.
     */
    static bool isStoryOption(const std::string& name);
    /// What the players ask of the running quests (false, and nothing, while none run).
    static bool hasQuests();
    static bool isTutorial();
    /// The person left the player: the quests that count removals hear of it.
    static void personLeftPlayer(int playerId, int personId);
    /// A squad was built in a city of the local player: the quests that count squads hear of it.
    static void squadConstructed(const std::string& squadType, const std::string& cityKey);
    /// A building was finished: the quests that count buildings hear of it.
    static void constructionCompleted(const std::string& itemName, const std::string& cityKey, const std::string& ownerKey);

private:
    std::unique_ptr<OIP::BlockPool> m_pool;
    OIP::CompoundAttribute* m_story = nullptr;
    std::unique_ptr<SLQuestsUiFace> m_ui;
    std::unique_ptr<SLStrategicQuestManager> m_quests;
    std::unique_ptr<SLBonusEventsManager> m_bonusEvents;
    std::unique_ptr<SLEventManager> m_events;
    std::unique_ptr<SLQuestGUI> m_window;
    std::string m_chronicle;  ///< the story's "EventsTable"
};
