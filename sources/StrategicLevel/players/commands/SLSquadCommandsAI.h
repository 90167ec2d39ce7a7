/** @file SLSquadCommandsAI.h The computer players' squad commands: collect spare squads, call reinforcements, move squads between armies. */
#pragma once

#include "StrategicLevel/players/commands/SLActionCommands.h"

/// The person who never calls for reinforcements (the rebels' general of the persons table).
inline constexpr const char* kRebelGeneralKey = "REBEL_GENERAL";

/**
 * Moves squads in one step between the actor's army and a city's garrison, its fortification, or
 * another person's army, through the forces provider: mode 1 gives, any other mode takes, at most
 * "MaxSquadsCount" squads (negative: no limit). Nothing moves on the land of a player the actor's
 * is neutral to. Saves "Mode" and "MaxSquadsCount" after the target's keys.
 */
class SLTransferSquadsForAIActionCmd : public SLForcesExchangeActionCmd {
public:
    SLTransferSquadsForAIActionCmd() = default;
    SLTransferSquadsForAIActionCmd(SLPerson* actor, int mode, int cityId, bool fortification, int maxSquads)
        : SLForcesExchangeActionCmd(actor, cityId, fortification), Mode(mode), MaxSquadsCount(maxSquads)
    {
    }
    const char* getType() const override { return "SLTransferSquadsForAIActionCmd"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

    int Mode = 2;
    int MaxSquadsCount = -1;

protected:
    int step() override;
};

/**
 * Fills the actor's army from the spare squads of its player's cities, least threatened first:
 * a walk to one city at a time, then a transfer, every 40th game step, until the army is full or
 * no city has squads to spare.
 */
class SLCollectSquadsForAIActionCmd : public SLPersonActionCmd {
public:
    SLCollectSquadsForAIActionCmd() = default;
    explicit SLCollectSquadsForAIActionCmd(SLPerson* actor) : SLPersonActionCmd(actor) {}
    const char* getType() const override { return "SLCollectSquadsForAIActionCmd"; }

    /// Puts the walk to the first city with squads to spare and the transfer into `queue`; false when no city qualifies.
    static bool setCollectionTask(SLPerson* actor, AbstractCmdQueue& queue);

protected:
    int step() override;
};

/** As the collection, but only while the actor is weaker than the army it is going to attack. */
class SLCollectSquadsBeforeAttackForAIActionCmd : public SLTargetActionCmd {
public:
    SLCollectSquadsBeforeAttackForAIActionCmd() = default;
    SLCollectSquadsBeforeAttackForAIActionCmd(SLPerson* actor, int cityId, bool fortification) : SLTargetActionCmd(actor)
    {
        TargetCity = cityId;
        IsFortification = fortification;
    }
    const char* getType() const override { return "SLCollectSquadsBeforeAttackForAIActionCmd"; }

protected:
    int step() override;
};

/**
 * While the actor is weaker than the army it is going to attack, calls one person of its player at
 * a time to gather spare squads and come to guard it. Gives up (exit code 1) when nobody can come
 * while the player still owns cities. When it goes, the callers' reinforcement tasks are released.
 * Saves "ReinforcingPersonId" after the target's keys.
 */
class SLGetReinforcementForAIActionCmd : public SLTargetActionCmd {
public:
    SLGetReinforcementForAIActionCmd() = default;
    SLGetReinforcementForAIActionCmd(SLPerson* actor, int cityId, bool fortification) : SLTargetActionCmd(actor)
    {
        TargetCity = cityId;
        IsFortification = fortification;
    }
    ~SLGetReinforcementForAIActionCmd() override;
    const char* getType() const override { return "SLGetReinforcementForAIActionCmd"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

    int ReinforcingPersonId = -1;

protected:
    int step() override;
};
