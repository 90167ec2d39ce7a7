/** @file SLSkillTargetStates.h The map's states that ask the player to point at a skill's target: a person, a city, either. */
#pragma once

#include "StrategicLevel/control/SLControlStates.h"

#include <string>
#include <vector>

/**
 * A person uses a skill and the player points at its target person. A valid target is a person not at
 * sea, of one of the target players (any when none are named) and, with the radius check, within the
 * radius of the skill's profession. A left click on one runs "sl_on_select_target_for_skill_" + skill
 * (person, target) and gives the person-selected state back; a right click gives the common state.
 * Leaving the state in any way cancels the skill while it is still chosen.
 */
class SLSelectPersonForSkillState : public SLBasePersonSelectedState {
public:
    /// `targetPlayerNames`: player keys separated by "|" (a name no player has admits nobody); empty: any player.
    SLSelectPersonForSkillState(SLControlWorld& world, SLPerson* person, std::string skill, const std::string& targetPlayerNames,
                                bool checkRadius);
    ~SLSelectPersonForSkillState() override;

    void activate() override;
    const char* getName() const override { return "SelectPersonForSkill"; }
    const char* getCursorName() const override;
    SLControlState* onLeftClick(const Vector3& point) override;
    SLControlState* onRightClick(const Vector3& point) override;

    bool isTargetPlayer(int playerId) const;
    bool isInSkillRadius(const Vector3& point) const;
    SLPerson* getTargetPerson() const;
    SLCity* getTargetCity() const;
    const std::vector<int>& getTargetPlayers() const { return targetPlayers; }

    std::string skillName;
    std::vector<int> targetPlayers;
    bool checkRadius = false;

protected:
    /// Only cities with a residence are targets.
    virtual bool needsResidence() const { return false; }
    /// Refused while the person builds a fortification; otherwise the queue's update and the person-selected state.
    SLControlState* finishClick();
    /// "sl_skill_check_target_city" allows the city.
    bool cityAllowed(SLCity* city);
};

/** The same for a city target; with residenceOnly only a city with a "Residence" can be chosen. */
class SLSelectCityForSkillState : public SLSelectPersonForSkillState {
public:
    SLSelectCityForSkillState(SLControlWorld& world, SLPerson* person, std::string skill, const std::string& targetPlayerNames,
                              bool checkRadius, bool residenceOnly);
    const char* getName() const override { return "SelectCityForSkill"; }
    const char* getCursorName() const override;
    SLControlState* onLeftClick(const Vector3& point) override;
    SLControlState* onRightClick(const Vector3& point) override;

    bool residenceOnly = false;

protected:
    bool needsResidence() const override { return residenceOnly; }
};

/** Either target: a city's hook ("…_City") first, then the person's, each for the valid one under the cursor. */
class SLSelectCityOrPersonForSkillState : public SLSelectCityForSkillState {
public:
    using SLSelectCityForSkillState::SLSelectCityForSkillState;
    const char* getName() const override { return "SelectCityOrPersonForSkill"; }
    const char* getCursorName() const override;
    SLControlState* onLeftClick(const Vector3& point) override;
};
