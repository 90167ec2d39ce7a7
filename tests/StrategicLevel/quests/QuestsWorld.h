/** @file QuestsWorld.h A small strategic world for the quest tests: Lua, the level with its date and options, the recorded interface. */
#pragma once

#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/quests/SLQuestsFace.h"
#include "engine/script/ScriptManager.h"

#include <algorithm>
#include <string>
#include <vector>

/// A host whose player switched on the gameplay options named.
struct QuestOptionsHost : SLLevelHost {
    std::vector<std::string> checked;
    bool isGameplayOptionChecked(const std::string& name) const override
    {
        return std::find(checked.begin(), checked.end(), name) != checked.end();
    }
};

/// The interface as the tests see it: recorded, with the developer switch in the test's hand.
struct QuestTestUi : SLNullQuestsUi {
    bool developer = false;
    bool developerMode() const override { return developer; }
    size_t count(const std::string& prefix) const
    {
        return size_t(std::count_if(record.lines().begin(), record.lines().end(),
                                    [&](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; }));
    }
    std::string last(const std::string& prefix) const
    {
        for (auto it = record.lines().rbegin(); it != record.lines().rend(); ++it)
            if (it->compare(0, prefix.size(), prefix) == 0) return *it;
        return {};
    }
};

/// Lua, the level on `start` with its options, a seeded random engine and the recorded interface, while it lives.
struct QuestsWorld {
    explicit QuestsWorld(const GameDate& start, std::vector<std::string> options = {"OptionsGameplay_RandomTasks_Check",
                                                                                  "OptionsGameplay_HistoricalEvents_Check",
                                                                                  "OptionsGameplay_HistoricalMessages_Check"})
    {
        StrategicCVars_Register();
        host.checked = std::move(options);
        level.setDate(start);
        StrategicRandom::setCurrent(&random);
        SLQuestsUiFace::install(&ui);
    }
    ~QuestsWorld()
    {
        SLQuestsUiFace::install(nullptr);
        StrategicRandom::setCurrent(nullptr);
    }
    QuestsWorld(const QuestsWorld&) = delete;
    QuestsWorld& operator=(const QuestsWorld&) = delete;

    void nextDay()
    {
        GameDate date = level.getCurrentDate();
        date.addDays(1);
        level.setDate(date);
    }
    double number(const std::string& global) { return scripts.getGlobal(global).getNumber(); }
    bool truth(const std::string& expression)
    {
        scripts.doString("quest_test_result = (" + expression + ")");
        const LuaPlus::LuaObject value = scripts.getGlobal("quest_test_result");
        return !value.isNil() && !(value.isBoolean() && !value.getBoolean());
    }

    ScriptMgr::ScriptManager scripts;
    QuestOptionsHost host;
    CStrategicLevel level{&host};
    StrategicRandom random{1910};
    QuestTestUi ui;
};
