/** @file RandomTaskLevel.cpp The level's side of the random task: its start with a time limit, its completion and its timeout. */
#include "tacticlevel/level/CTacticLevel.h"

#include <cmath>

#include "core/maths/RandomTable.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "engine/command/GameTimer.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/VariableLookup.h"
#include "tacticlevel/mission/TLRandomTask.h"

// Runs the level's random task, one at a time, from start to one of two ends. Starting draws the
// task, sets a timer of random length and shows the timer overlay. Completion calls the task's
// script, tells the player and removes the timer; the timeout drops the task and reports the loss.
// Both ends clear the task and the timer's id, so that a new one can start.
void CTacticLevel::startRandomTask()
{
    if (randomTask) return;
    auto task = std::make_unique<TLRandomTask>(*parts.areas, *parts.units, localPlayerId);
    // An empty draw is dropped before the level's state changes, so a later call may try again.
    if (task->isEmpty()) return;
    randomTask = std::move(task);
    static CVar* const limits = tlvars::find("tl_RandomTaskTime");
    const float lo = tlvars::number(limits, 0, 300.0f), hi = tlvars::number(limits, 1, 500.0f);
    if (GameTimerManager* timers = GameTimerManager::getInstance()) {
        // With the default limits 300 and 500, a draw of 0.25 gives 300 + 0.25 · 200 = 350. The
        // timer is made suspended and released just below.
        GameTimer<CTacticLevel>* timer = timers->addTimer(this, &CTacticLevel::onRandomTaskTimeout, lo + RandomTable::nextFloat() * (hi - lo),
                                                          GTF_REMOVE_WHEN_STOPPED | GTF_RUNNING | GTF_SUSPENDED);
        timer->setFlag(GTF_SUSPENDED, false);
        randomTaskTimer = timer->getId();
    }
    LevelShell::current().showOverlay("TL_TimerOvl");
}

void CTacticLevel::completeRandomTask()
{
    if (!randomTask) return;
    // The script, the message and its count all read the task, so it is deleted after them.
    randomTask->callScript();
    LevelShell& shell = LevelShell::current();
    if (gui_elements::HyperTextGuiElement* text = shell.showRichMessageBox(GetString("IDS_OnRandomTLComplete"), L"\n", 1, 0, "")) {
        if (const ArgStringTable* table = ArgStringTable::getInstance())
            table->fillHyperText(*text, "ids_tl_random_task_" + std::to_string(randomTask->getIndex()));
        text->setWidgetText("count", std::to_wstring(std::lround(randomTask->firstParam())), "", false);
        text->updateLayout(true);
    }
    randomTask.reset();
    // A timer left running would later report the loss of a task already completed.
    if (GameTimerManager* timers = GameTimerManager::getInstance(); timers && randomTaskTimer) timers->removeTimer(GameTimerId(randomTaskTimer));
    randomTaskTimer = 0;
    shell.hideOverlay("TL_TimerOvl");
}

void CTacticLevel::onRandomTaskTimeout()
{
    randomTask.reset();
    LevelShell& shell = LevelShell::current();
    shell.showRichMessageBox(GetString("IDS_OnRandomTLLoss"), GetString("IDS_RandomTLTask"), 1, 0, "");
    // The timer ends with this call.
    randomTaskTimer = 0;
    shell.hideOverlay("TL_TimerOvl");
}
