/** @file SLStrategicQuestManager.h The quests of one strategic game: their lists, day, endings, script parameters and save. */
#pragma once

#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/quests/SLQuest.h"
#include "core/attr/Attr.h"
#include "engine/script/LuaObject.h"
#include "gui/game/SLQuestManager.h"

#include <memory>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}
namespace gui_elements {
class HyperTextGuiElement;
}
class SLPerson;

/**
 * The quest manager of the running campaign, for the local player. It builds the quests of the
 * "Quests" table of its parameter root (historic ones of the owner's nation, the random pool, the
 * tutorial's steps), keeps them in five lists (waiting historic, random and tutorial, active,
 * completed), activates at most one a day, checks the active ones daily, ends them with their bonus
 * or penalty and the player's messages, and saves the lists under "SLQuestManager".
 *
 * It registers the quest Lua functions (sl_complete_quick_quest, sl_set_quest_status,
 * sl_get_quests_global_param, ...; see SLQuestLua.cpp) and takes them away again when it goes.
 * Lua that a quest runs may itself move quests between the lists (complete one, set a status,
 * draw a random one): every walk over a list goes over a snapshot of the quest ids and finds each
 * quest again before it touches it, so such a script can neither crash a walk nor make it skip or
 * repeat a quest.
 *
 * The interface it reaches (boxes, sounds, flashing elements) is SLQuestsUiFace; without one the
 * quests run headless. The gui library's base (SLQuestManager) is how the panels tell it which
 * element the player used during a tutorial.
 *
 * Borrows: the parameter root (kept by its owner for the manager's life). Owns: every quest.
 */
class SLStrategicQuestManager : public SLQuestManager {
public:
    using QuestList = std::vector<std::unique_ptr<SLQuest>>;

    /**
     * `params` holds the "Quests" table; `ownerKey` is the local player's nation key, which selects
     * the historic quests; `tutorialFilter` selects the tutorial's steps (empty: no tutorial). The
     * random quests are drawn from an engine of their own seeded with `seed`, so that the story
     * leaves the campaign's own sequence (the AI's, the battles') as it would be without it.
     */
    SLStrategicQuestManager(const OIP::IAttribute* params, const std::string& ownerKey, const std::string& tutorialFilter = {},
                            uint32_t seed = 1);
    ~SLStrategicQuestManager() override;

    /// The running manager, or null.
    static SLStrategicQuestManager* current() { return s_current; }

    /// The day's step: the active quests, then a new tutorial step, or a historic and else a random quest.
    void dailyUpdate();
    void store(const AttrHolder& root) const;
    bool load(const AttrHolder& root);
    void clear();

    void activateQuest(std::unique_ptr<SLQuest> quest);
    bool checkActivationConditions(SLQuest& quest);
    void finishQuest(SLQuest& quest);
    void completeQuickQuest(const std::string& id, bool accepted);
    void completeQuestDbg(const std::string& id, bool ok);
    bool updateHistoricQuests();
    bool updateRandomQuests();
    bool updateTutorialQuests();
    bool updateActiveQuests();
    bool generateRandomQuest();

    /// The ids of a list's quests: what a walk goes over while Lua may change the list.
    static std::vector<std::string> questIds(const QuestList& list);
    static SLQuest* findQuestInList(const std::string& id, const QuestList& list);
    /// In the active, historic, completed and random lists, in that order.
    SLQuest* findQuest(const std::string& id) const;

    // Script parameters.
    bool isGlobalParamSet(const std::string& name) const;
    void setGlobalParam(const std::string& name, const LuaPlus::LuaObject& value);
    void resetGlobalParam(const std::string& name);
    LuaPlus::LuaObject getGlobalParam(const std::string& name) const;
    LuaPlus::LuaObject& getGlobalParams() { return m_globalParams; }
    void resetGlobalParams();
    void setQuestTmpScriptParams(const std::string& id, const LuaPlus::LuaObject& params);
    LuaPlus::LuaObject getQuestTmpScriptParams(const std::string& id) const;
    void setActiveQuestTmpScriptParam(const std::string& name, const std::string& value);
    void resetActiveQuestTmpScriptParam(const std::string& name);
    bool isSetActiveQuestTmpScriptParam(const std::string& name) const;
    bool activeQuestTmpScriptParamExists(const std::string& name) const;
    void setQuestStatus(const std::string& id, bool fulfilled);
    bool isQuestCompleted(const std::string& id, bool fulfilled) const;
    bool isQuestActive(const std::string& id) const;
    static std::wstring applyWParam(const std::wstring& text, const std::string& name, const std::wstring& value);

    // Event hooks.
    void onSquadConstructed(const std::string& squadType, const std::string& cityName);
    /// `cityName` and `ownerKey`: the city's name key and its owner's nation key.
    void onConstructionCompleted(const std::string& itemName, const std::string& cityName, const std::string& ownerKey);
    /// `personObject`: the removed person's script object.
    void onPersonRemoved(const LuaPlus::LuaObject& personObject, int playerId);
    void onSkillUse(const std::string& skill, int targetCityId, int targetPersonId);

    /// The tutorial's step tracker (the gui base's notice).
    void onGuiElementUsed(const std::string& name) override;
    /// In tutorial mode: the scripts light the elements of the current step.
    void updateLighting();

    /// The description text named by the quest's attribute, with its parameters and ParamsFunc applied.
    std::wstring getQuestDescText(const SLQuest& quest, const std::string& attribute) const;

    const QuestList& getActiveQuests() const { return m_active; }
    const QuestList& getCompletedQuests() const { return m_completed; }
    const QuestList& getHistoricQuests() const { return m_historic; }
    const QuestList& getRandomQuests() const { return m_random; }
    const QuestList& getTutorialQuests() const { return m_tutorial; }
    int getRandomPeriod() const { return m_randomPeriod; }
    int getDayCounter() const { return m_dayCounter; }

    bool IsEnabled = true;

    /// Called before a quest box opens and when the tutorial ends: the quests window hides (set by the window).
    void (*hideWindow)() = nullptr;
    /// Fills a hyper-text element with a quest's description (set by the window).
    void (*fillDescription)(SLQuest& quest, gui_elements::HyperTextGuiElement& text) = nullptr;

private:
    bool loadQuests(const AttrHolder& node, QuestList& list, const char* name);
    void storeList(const AttrHolder& node, const QuestList& list, const char* name) const;
    std::unique_ptr<SLQuest> makeQuest(const std::string& className, const OIP::IAttribute* entry) const;
    /// Takes the quest out of whichever list holds it; null when none does.
    std::unique_ptr<SLQuest> take(const SLQuest* quest);
    /// Where the quest is now, or null.
    QuestList* listOf(const SLQuest* quest);
    void returnToRandomPool(std::unique_ptr<SLQuest> quest);
    /// A quest that ended leaves the active list for the completed list or the random pool.
    void retire(SLQuest* quest);
    void openQuestBox(SLQuest& quest);
    bool developer(const char* cheat) const;
    void drawRandomPeriod();
    void registerLua();
    void unregisterLua();

    static inline SLStrategicQuestManager* s_current = nullptr;

    const OIP::IAttribute* m_params;
    std::string m_ownerKey;
    QuestList m_active;
    QuestList m_historic;
    QuestList m_completed;
    QuestList m_random;
    QuestList m_tutorial;
    StrategicRandom m_rng;
    int m_dayCounter = 0;
    int m_randomPeriod = 0;
    LuaPlus::LuaObject m_globalParams;
};
