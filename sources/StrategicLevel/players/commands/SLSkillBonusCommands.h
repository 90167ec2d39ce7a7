/** @file SLSkillBonusCommands.h The commands that apply a skill's bonus function to a city or a person once the skill's user is in reach. */
#pragma once

#include "StrategicLevel/players/commands/SLPersonCommands.h"

#include <string>

/**
 * What the two apply commands share: the skill being used and the Lua global that applies its
 * effect. Each finishes in its first update; when it goes (finished, or dropped with its queue)
 * its skill is no longer chosen (the cancel hook runs) and an AI task of applying a skill ends,
 * unless its person is being destroyed. A bonus function the running scripts lack skips the use
 * with a WARNING naming the skill, its person and the function.
 *
 * Saves: "SkillId", "ScriptFuncName" after the person command's keys.
 */
class SLApplySkillBonusActionCmd : public SLPersonActionCmd {
public:
    SLApplySkillBonusActionCmd() = default;
    SLApplySkillBonusActionCmd(SLPerson* actor, std::string skill, std::string function)
        : SLPersonActionCmd(actor), SkillId(std::move(skill)), ScriptFuncName(std::move(function))
    {
    }
    ~SLApplySkillBonusActionCmd() override;

    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

    std::string SkillId;
    std::string ScriptFuncName;

protected:
    /// The bonus function is a global of the running scripts; false without a word when no scripts run, with a WARNING otherwise.
    bool hasBonusFunction() const;
    /// The use in the strategic AI's operations log, with the target's field last.
    void logUse(const std::string& target) const;
};

/** Applies the skill to a city ("City": its name; a city gone since the save leaves nothing to do). */
class SLApplySkillBonusToCityActionCmd : public SLApplySkillBonusActionCmd, public SLCmdCityProperty {
public:
    SLApplySkillBonusToCityActionCmd() = default;
    SLApplySkillBonusToCityActionCmd(SLPerson* actor, std::string skill, std::string function, int cityId)
        : SLApplySkillBonusActionCmd(actor, std::move(skill), std::move(function))
    {
        City = cityId;
    }
    const char* getType() const override { return "SLApplySkillBonusToCityActionCmd"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

protected:
    int step() override;
};

/** Applies the skill to a person ("TargetPersonId"). */
class SLApplySkillBonusToPersonActionCmd : public SLApplySkillBonusActionCmd {
public:
    SLApplySkillBonusToPersonActionCmd() = default;
    SLApplySkillBonusToPersonActionCmd(SLPerson* actor, std::string skill, std::string function, int targetId)
        : SLApplySkillBonusActionCmd(actor, std::move(skill), std::move(function)), TargetPersonId(targetId)
    {
    }
    const char* getType() const override { return "SLApplySkillBonusToPersonActionCmd"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

    int TargetPersonId = -1;

protected:
    int step() override;
};
