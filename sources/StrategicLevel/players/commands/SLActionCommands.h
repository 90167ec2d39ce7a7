/** @file SLActionCommands.h What a person does on arrival: attack a city or a person, guard a person, fortify, exchange squads. */
#pragma once

#include "StrategicLevel/players/commands/SLMovementCommands.h"

/**
 * Attacks a city in one step: the battle manager gets the clash when the actor's player is the
 * "Neutral" one, is at war with the city's owner, or the owner is "Neutral" or "Rebel" (an AI log
 * line first; in a tutorial the active quest hears of it). Otherwise nothing happens. When it goes
 * it releases an attack-city task of its actor.
 */
class SLAttackCityActionCmd : public SLPersonActionCmd, public SLCmdCityProperty {
public:
    SLAttackCityActionCmd() = default;
    SLAttackCityActionCmd(SLPerson* actor, int cityId) : SLPersonActionCmd(actor) { City = cityId; }
    ~SLAttackCityActionCmd() override;

    const char* getType() const override { return "SLAttackCityActionCmd"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

protected:
    int step() override;
};

/**
 * Follows a person and attacks it on contact: when the actor is within the tolerance and the
 * battle window is closed, the battle manager gets the clash. Gives up when the target is lost or
 * puts to sea. When it goes it releases an attack-person task of its actor.
 */
class SLAttackPersonActionCmd : public SLGoToPersonActionCmd {
public:
    SLAttackPersonActionCmd() = default;
    SLAttackPersonActionCmd(SLPerson* actor, int targetId, int tolerance) : SLGoToPersonActionCmd(actor, targetId, tolerance) {}
    ~SLAttackPersonActionCmd() override;
    const char* getType() const override { return "SLAttackPersonActionCmd"; }

protected:
    int step() override;
};

/** Guards a person for as long as it is in play: keeps within half the army radii of it and follows it when it moves away. Saves "TargetId". */
class SLEscortActionCmd : public SLPersonActionCmd {
public:
    SLEscortActionCmd() = default;
    SLEscortActionCmd(SLPerson* actor, int targetId) : SLPersonActionCmd(actor), TargetId(targetId) {}
    const char* getType() const override { return "SLEscortActionCmd"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

    int TargetId = -1;

protected:
    int step() override;
};

/** Stops every person of the actor's player whose first escort command, found depth first, guards the actor. */
class SLRemoveEscortActionCmd : public SLPersonActionCmd {
public:
    SLRemoveEscortActionCmd() = default;
    explicit SLRemoveEscortActionCmd(SLPerson* actor) : SLPersonActionCmd(actor) {}
    const char* getType() const override { return "SLRemoveEscortActionCmd"; }

protected:
    int step() override;
};

/** Starts the fortification of the city the actor stands in, when its player can pay for it. */
class SLBuildFortificationActionCmd : public SLPersonActionCmd {
public:
    SLBuildFortificationActionCmd() = default;
    explicit SLBuildFortificationActionCmd(SLPerson* actor) : SLPersonActionCmd(actor) {}
    const char* getType() const override { return "SLBuildFortificationActionCmd"; }

protected:
    int step() override;
};

/**
 * Exchanges squads in one step with a person, a city's garrison or its fortification: opens the
 * swap-armies window, or, when the actor without squads stands on the land of a player its own is
 * neutral to, walks on halfway again (a new program).
 */
class SLForcesExchangeActionCmd : public SLTargetActionCmd {
public:
    SLForcesExchangeActionCmd() = default;
    SLForcesExchangeActionCmd(SLPerson* actor, int cityId, bool fortification) : SLTargetActionCmd(actor)
    {
        TargetCity = cityId;
        IsFortification = fortification;
    }
    SLForcesExchangeActionCmd(SLPerson* actor, int targetPersonId) : SLTargetActionCmd(actor) { TargetPersonId = targetPersonId; }
    const char* getType() const override { return "SLForcesExchangeActionCmd"; }

protected:
    int step() override;
};
