/** @file TLRandomTask.h A battle's random side task: a key point to take in time, drawn from the game parameters. */
#pragma once

#include <map>
#include <string>

class KeyAreaFace;
class LevelAreasPart;
class LevelUnitsPart;

/**
 * One random task of the table "RandomTLTasks" (children "1", "2" ...; each with "Params", a
 * list of names and numbers separated by ","), tied to a key point the local player neither owns
 * nor stands near. The index is `tl_RandomTaskNum`, or drawn from 1 to n − 1 (1 with one child);
 * the key point is drawn among the free ones, the last never when there are two or more.
 * A name at the end of "Params" without a number is left out.
 *
 * The key area is borrowed and tagged with the task's index while the task points at it; the
 * task's end takes the tag off. The level deletes the task before its areas.
 */
class TLRandomTask {
public:
    TLRandomTask(LevelAreasPart& areas, const LevelUnitsPart& units, int localPlayerId);
    ~TLRandomTask();
    TLRandomTask(const TLRandomTask&) = delete;
    TLRandomTask& operator=(const TLRandomTask&) = delete;

    /// No task index or no key point.
    bool isEmpty() const { return taskIndex == -1 || keyArea == nullptr; }
    /// The parameter's value, −1 when there is none.
    float getParam(const std::string& name) const;
    /// The first parameter in name order (0 without one).
    float firstParam() const { return params.empty() ? 0.0f : params.begin()->second; }
    /// Calls the Lua global "tl_random_task_" + index (its result ignored); false when there is no such function.
    bool callScript() const;
    int getIndex() const { return taskIndex; }
    KeyAreaFace* getKeyArea() const { return keyArea; }
    const std::map<std::string, float>& getParams() const { return params; }

private:
    void chooseKeyArea(LevelAreasPart& areas, const LevelUnitsPart& units, int localPlayerId);

    std::map<std::string, float> params;
    int taskIndex = -1;
    KeyAreaFace* keyArea = nullptr;
};
