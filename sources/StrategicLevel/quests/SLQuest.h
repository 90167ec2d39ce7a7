/** @file SLQuest.h One quest of the strategic game: its entry of the "Quests" table, status, days, condition and save form. */
#pragma once

#include "StrategicLevel/map/calendar/GameDate.h"
#include "core/attr/Attr.h"
#include "engine/script/LuaObject.h"

#include <cstdint>
#include <string>

namespace OIP {
class IAttribute;
}

/// Where a quest stands.
enum QuestStatus : int32_t { qsInactive = 0, qsActive = 1, qsFailed = 2, qsFulfilled = 3, qsSkipped = 4 };

/**
 * A task the campaign sets the local player, built from one child of the "Quests" table (the
 * child's name is the quest id). The quest keeps its days left, its end date, its status and a Lua
 * table of its own script parameters; its completion condition is the entry's "Conditions" text
 * with the "Params" placeholders filled in once, at construction.
 *
 * The condition and the other Lua texts run through the script manager's protected calls: a script
 * that fails is reported once as an ERROR and counts as "not met", so a broken quest text cannot
 * take the game down.
 *
 * Borrows: the entry, which the parameter tree holds for the life of the quest manager.
 * Owned by exactly one list of the quest manager at a time.
 */
class SLQuest {
public:
    explicit SLQuest(const OIP::IAttribute* description);
    virtual ~SLQuest() = default;
    SLQuest(const SLQuest&) = delete;
    SLQuest& operator=(const SLQuest&) = delete;

    /// "SLHistoricQuest", "SLRandomQuest" or "SLTutorialQuest": what the save records.
    virtual const char* getClassName() const = 0;

    /// The quest id (the entry's name).
    std::string getId() const;
    /// The entry's string attribute `name`; "" when absent.
    std::string getParam(const std::string& name) const;
    bool isQuick() const;
    const OIP::IAttribute* getDescription() const { return m_description; }
    GameDate getEndDate() const { return EndDate; }
    bool isTutorial() const;
    bool isRandom() const;
    bool isHistoric() const;

    /// Time = the entry's "Time", 10 when absent.
    void resetTime();
    /// ScriptParams becomes a new empty table.
    void resetScriptParams();
    /// The prepared condition holds (an empty one always does).
    bool checkCondition();
    /// One day of an active quest; true while it goes on, false once it ended.
    bool dailyUpdate();

    void store(const AttrHolder& node) const;
    /// False only for an empty node.
    bool load(const AttrHolder& node);
    /// Time and Status: the packed record "SLQuest", or (loading) the integers "Time" and "Status".
    void serialize(const AttrHolder& node, bool loading);

    /// The prepared completion condition.
    const std::string& getCondition() const { return m_condition; }

    int32_t Time = 0;
    GameDate EndDate;
    int32_t Status = qsInactive;
    LuaPlus::LuaObject ScriptParams;

private:
    const OIP::IAttribute* m_description;
    std::string m_condition;
};

/// A quest due on a calendar date of its owner's history.
class SLHistoricQuest : public SLQuest {
public:
    explicit SLHistoricQuest(const OIP::IAttribute* description);
    const char* getClassName() const override { return "SLHistoricQuest"; }
    GameDate Date;
};

/// A quest drawn at random from the pool.
class SLRandomQuest : public SLQuest {
public:
    using SLQuest::SLQuest;
    const char* getClassName() const override { return "SLRandomQuest"; }
};

/// A step of the tutorial.
class SLTutorialQuest : public SLQuest {
public:
    using SLQuest::SLQuest;
    const char* getClassName() const override { return "SLTutorialQuest"; }
};

namespace slquests {

/// The entry's string attribute `name`, "" when absent or of another kind.
std::string EntryString(const OIP::IAttribute* entry, const char* name);
/// `text` with every "%name%" of the entry's "Params" (split at commas and blanks, in pairs) replaced.
std::string ApplyParams(const std::string& text, const OIP::IAttribute* entry);
/// Runs a Lua text of the data as one chunk; its failure is reported by the script manager.
void RunChunk(const std::string& text);
/// Runs a condition text after clearing `sl_quests_check_condition`; the function the text left
/// under that name (nil when it defined none).
LuaPlus::LuaObject RunConditionChunk(const std::string& text);

}  // namespace slquests
