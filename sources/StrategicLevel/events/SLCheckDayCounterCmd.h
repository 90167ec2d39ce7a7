/** @file SLCheckDayCounterCmd.h A watch that ends when its days have run out: the time limit of an AI program. */
#pragma once

#include "engine/command/AbstractCommand.h"

/**
 * Counts days down and ends with exit code 1 when none are left. Put beside an action program in
 * an OR block, it ends the program after that many days: the AI's attack programs give up after
 * their time limit, and its agents' programs end so that their tasks are freed.
 *
 * The days are those of the level's day number: each update takes off the days that have passed
 * since the command last looked (when it was made, then at each update), so the counter
 * keeps the same pace whether its queue is stepped every frame (a person's program) or once a day
 * (a day-process block), and a game saved and loaded ends it on the same day as one that ran on.
 * Made or loaded while no level runs, it starts counting from its first update. When it ends and
 * names a player (an id of 0 or more) it writes one AI log line "SLCheckDayCounterCmd".
 *
 * Saves "PlayerId", "Day" (the days left) and "SeenDay" (the day it last counted) after the
 * command's keys; type name "SLCheckDayCounterCmd".
 */
class SLCheckDayCounterCmd : public AbstractCommand {
public:
    SLCheckDayCounterCmd();
    /// The days come first.
    SLCheckDayCounterCmd(int days, int playerId);

    int update() override;
    const char* getType() const override { return "SLCheckDayCounterCmd"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

    int PlayerId = -1;
    int Day = 0;  ///< days left

private:
    int m_seenDay;  ///< the day number when the command last looked; 0 for none
};

/// Referencing this links the registrations of the generic commands into a program (static builds).
bool GenericCommandsRegistered();
