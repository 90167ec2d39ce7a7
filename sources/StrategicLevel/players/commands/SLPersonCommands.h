/** @file SLPersonCommands.h What every person command shares: the actor, the target, the city, the start and update rules, saves, the AI log line; the small commands of no family. */
#pragma once

#include "StrategicLevel/players/days/SLDailyProcesses.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "core/attr/Attr.h"

#include <string>

/**
 * A person command: it runs in a queue of a person (the action queue, a block of a program, or
 * another command's sub-queue) and carries out an order of its actor.
 *
 * Every person command keeps to these rules, so that programs built of them can test their
 * outcome with LastCmdExitCode:
 * - at its start (event 2) a command without an actor, or whose actor has left the game, gives up;
 *   otherwise its own start check decides (onStart). A refused start ends the command with exit
 *   code 1 in its first update, which its queue runs in the same pass;
 * - each update of a command whose actor has gone the same way ends it with exit code 1;
 * - a command that gives up sets exit code 1; one that did what it was for leaves it 0;
 * - its destructor does its clean-up (stop the walk, end the voyage, release the AI task) also
 *   when it is removed unfinished, but leaves a person alone that is being destroyed.
 *
 * Saves: "ActorId" after the base command's keys. A load that finds no valid "ActorId", or one
 * naming no person, warns and keeps the command, which ends at its start.
 */
class SLPersonActionCmd : public SLPersonCommand {
public:
    SLPersonActionCmd() = default;
    explicit SLPersonActionCmd(SLPerson* actor) : m_actor(actor) {}

    SLPerson* getActor() const { return m_actor; }
    /// The actor exists and is in play.
    bool hasActor() const;

    int onEvent(int event) final;
    int update() final;
    void getObjectType(std::string& out) const override { out = "SLPerson"; }
    /// The sub-queue is a queue of the same person.
    void createQueue() override;
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

    /**
     * One line of the strategic AI's operations log: "Level#SL", "Day#" and the day number, "SubType#AI",
     * "Player#" the actor's player's key, "SLOperations#" the command's type, "SLPerson#" the
     * actor's key, then the tail as given (each field of it led by a TAB).
     */
    void writeAILog(const std::string& tail) const;

protected:
    /// Event 2 of a command with an actor: 3 to run, 4 (with exit code 1 when it gives up) to end now.
    virtual int onStart() { return CmdResultRunning; }
    /// Event 0 or 1; 3.
    virtual int onOtherEvent(int) { return CmdResultRunning; }
    /// One step of a command with an actor; non-zero when finished. The base runs the sub-queue.
    virtual int step();
    /// Gives up: exit code 1, finished.
    int giveUp()
    {
        exitCode = 1;
        return 1;
    }
    /// The actor, for the clean-up of a destructor: null when none or while it is destroyed.
    SLPerson* actorToCleanUp() const;

    SLPerson* m_actor = nullptr;  ///< not owned; persons live as long as their manager

private:
    bool m_refused = false;  ///< the start was refused: the first update gives up
};

/** A command aimed at a person (by id) or a city, the city's garrison or, with the fortification flag, its fortification. */
class SLTargetActionCmd : public SLPersonActionCmd {
public:
    SLTargetActionCmd() = default;
    explicit SLTargetActionCmd(SLPerson* actor) : SLPersonActionCmd(actor) {}

    const char* getType() const override { return "SLTargetActionCmd"; }
    /// Adds "TargetPersonId", "IsFortification" and, with a city, "City" (its name).
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

    /// The army aimed at: the garrison, the finished fortification's army, or the target person's when in play; none else.
    SLArmyRef getTargetArmy() const;

    int TargetPersonId = -1;
    int TargetCity = -1;  ///< the city's id; −1 for none
    bool IsFortification = false;

protected:
    int step() override { return 1; }
};

/** The city a command is about, saved by its name ("City"). */
struct SLCmdCityProperty {
    int City = -1;
    void save(const AttrHolder& attr) const;
    /// A name no city has, or an empty one, leaves no city.
    void load(const AttrHolder& attr);
};

/** Releases its actor's AI task when it goes, finished or not: the last command of an AI program. */
class SLRemoveTaskAICmd : public SLPersonActionCmd {
public:
    SLRemoveTaskAICmd() = default;
    explicit SLRemoveTaskAICmd(SLPerson* actor) : SLPersonActionCmd(actor) {}
    ~SLRemoveTaskAICmd() override;
    const char* getType() const override { return "SLRemoveTaskAICmd"; }

protected:
    int step() override { return 1; }
};

/** A day process of a person that lasts as long as a player lives ("PlayerId"; −1: for ever). */
class SLPersonSkillInfluenceCmd : public SLPersonCommand {
public:
    SLPersonSkillInfluenceCmd() = default;
    explicit SLPersonSkillInfluenceCmd(int playerId) : PlayerId(playerId) {}

    int update() override;
    void getObjectType(std::string& out) const override { out = "SLPerson"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

    /// The player is gone or dead (never for −1).
    bool isPlayerGone() const;

    int PlayerId = -1;
};

/**
 * A person's day timer: it counts its days in the person's day-process queue and then calls its
 * Lua function with the person's script object and its parameters; a timer whose player has died
 * ends without the call.
 */
class SLPersonTimerCmd : public SLPersonSkillInfluenceCmd, public SLTimerCmd {
public:
    SLPersonTimerCmd() = default;
    SLPersonTimerCmd(std::string name, int playerId, int duration, std::string function, LuaPlus::LuaObject params)
        : SLPersonSkillInfluenceCmd(playerId), SLTimerCmd(std::move(name), duration, std::move(function), std::move(params))
    {
    }

    int update() override;
    const char* getType() const override { return "SLPersonTimerCmd"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;
};

/**
 * Watches a city's owner: ends with exit code 1 as soon as the city no longer belongs to the
 * player it was given (or names no city). Placed beside a walk in an OR block, it cancels the
 * order when the target changes hands on the way. Saves "City" (name) and "PlayerId".
 */
class SLCheckCityPlayerCmd : public SLPersonCommand {
public:
    SLCheckCityPlayerCmd() = default;
    SLCheckCityPlayerCmd(int cityId, int playerId) : City(cityId), PlayerId(playerId) {}

    int update() override;
    const char* getType() const override { return "SLCheckCityPlayerCmd"; }
    void getObjectType(std::string& out) const override { out = "SLPerson"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

    int City = -1;
    int PlayerId = -1;
};

/** Small attribute helpers of the person commands' saves: absent or mistyped children read as the fallback. */
namespace slcmd {
int readInt(const AttrHolder& node, const char* name, int fallback);
bool readBool(const AttrHolder& node, const char* name, bool fallback);
std::string readString(const AttrHolder& node, const char* name, const std::string& fallback);
float readFloat(const AttrHolder& node, const char* name, float fallback);
bool hasInt(const AttrHolder& node, const char* name);
void setInt(const AttrHolder& node, const char* name, int value);
void setBool(const AttrHolder& node, const char* name, bool value);
void setString(const AttrHolder& node, const char* name, const std::string& value);
/// The person of that id in the person manager; null for none (or no manager).
SLPerson* person(int id);
/// The player of that id in the players manager; null for none.
SLPlayer* player(int id);
/// The three person command families link their registrations through this (static builds).
bool PersonCommandsRegistered();
}  // namespace slcmd
