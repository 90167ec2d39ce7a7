/** @file SLSkillBonusCommands.cpp The programs that take a person into a skill's radius and apply the skill's bonus there. */
#include "StrategicLevel/players/commands/SLSkillBonusCommands.h"

#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/commands/SLMovementCommands.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/diag/LogStream.h"
#include "engine/command/CommandBlocks.h"
#include "engine/script/LuaCall.h"
#include "engine/script/ScriptManager.h"

#include <cmath>

namespace {

// The apply command runs unless the walk before it gave up (exit code 1).
AbstractCommand* unlessWalkGaveUp(AbstractCommand* apply)
{
    // The condition looks at the exit code left by the command just before it, so this block must
    // be queued directly behind the walk; anything put between them would be judged instead. With
    // no else branch, a walk that gave up ends the program without using the skill.
    auto* condition = new CommandBlockSerial;
    condition->addCommand(new LastCmdExitCode(1, false));
    auto* then = new CommandBlockSerial;
    then->addCommand(apply);
    return new CommandIF(condition, then, nullptr);
}

}  // namespace

// --- the builders

bool SLPersonAbilities::createApplySkillBonusActionForCity(int cityId, const std::string& skill, const std::string& function)
{
    SLCityFace& cities = SLCityFace::get();
    const SLSkill* record = getSkill(skill);
    // Each refusal in this method, here or after the ring search, comes before the queue is
    // cleared, so a false result leaves the person's current actions as they were.
    if (cityId < 0 || cityId >= cities.getCityCount() || !record || cities.isCityImmuneToInfluences(cityId)) return false;
    const std::string profession = record->profession;
    SLPerson& person = m_person;
    if (person.isCityInRadius(cityId, profession)) {
        person.clearActionsForProgram();
        person.getActions().addCommand(new SLApplySkillBonusToCityActionCmd(&person, skill, function, cityId));
        return true;
    }
    // With a direct path the walk may end anywhere within the profession's radius, so the whole
    // radius, cut to an integer, serves as the tolerance.
    const int reach = int(getProfessionRadius(profession));
    int tolerance = reach;
    const Vector3 city = cities.getCityPos(cityId);
    Vector3 approach = city;
    if (!person.checkPathTo(city, 2)) {
        // Rings round the city, from nine tenths of the radius inwards by 50, twelve points each:
        // the first point the person can reach without a detour of more than three times the
        // straight way is where it goes, and it must come close to it.
        const float direct = (city - person.getPos()).length();
        bool found = false;
        // A reach of 200 tries rings at 180, 130, 80 and 30. A reach of 5 or less gives no ring at
        // all (0.9 * 5 = 4.5), so without a direct path such a skill is refused.
        for (float ring = 0.9f * float(reach); ring > 5.0f && !found; ring -= 50.0f)
            for (int k = 0; k < 12 && !found; ++k) {
                // Points lie 30 degrees apart: k = 0 is straight along negative z, k = 3 along
                // negative x. The offset has no y part, so a candidate keeps the city's height.
                const float angle = float(k) * float(M_PI) / 6.0f;
                const Vector3 candidate = city + Vector3(-std::sin(angle), 0.0f, -std::cos(angle)) * ring;
                if (!person.checkPathTo(candidate, 2)) continue;
                const float length = person.getPathLengthTo(candidate, 2);
                // The detour is measured against the straight line to the city, not to the
                // candidate: with the city 100 away, a path of up to 300 is accepted. A negative
                // length counts as no path.
                if (length < 0.0f || length > 3.0f * direct) continue;
                approach = candidate;
                // The full radius would be too loose for a ring point, as the walk could stop well
                // outside the skill's reach. For a reach of 200, stopping within 10 of the 180
                // ring leaves the person at most 190 from the city.
                tolerance = 10;
                found = true;
            }
        if (!found) return false;
    }
    // Clearing has to come before canReachCity, which may queue a voyage; the other way round the
    // voyage would be wiped. The walk and the apply command then line up behind it.
    person.clearActionsForProgram();
    // Asked for what it does: a city over the sea queues the voyage to its landing port.
    person.canReachCity(cityId);
    ObjectCmdQueue<SLPerson>& queue = person.getActions();
    queue.addCommand(new SLGoToPointActionCmd(&person, approach, tolerance, "SLPersonAbilities::createApplySkillBonusActionForCity"));
    queue.addCommand(unlessWalkGaveUp(new SLApplySkillBonusToCityActionCmd(&person, skill, function, cityId)));
    return true;
}

// Unlike the city variant, this looks for no path: it returns true once the commands are queued,
// even if the walk later fails. The target is handed on by id, not by pointer, because it may be
// gone by the time the commands run.
bool SLPersonAbilities::createApplySkillBonusActionForPerson(SLPerson* target, const std::string& skill, const std::string& function)
{
    const SLSkill* record = getSkill(skill);
    if (!target || !record) return false;
    const float reach = getProfessionRadius(record->profession);
    SLPerson& person = m_person;
    person.clearActionsForProgram();
    ObjectCmdQueue<SLPerson>& queue = person.getActions();
    // Built before the distance test because both branches queue it, either bare or wrapped in the
    // exit code condition. A return added between here and those branches would leak it.
    auto* apply = new SLApplySkillBonusToPersonActionCmd(&person, skill, function, target->getId());
    if ((target->getPos() - person.getPos()).length() < reach) {
        queue.addCommand(apply);
        return true;
    }
    queue.addCommand(new SLGoToPersonForAIActionCmd(&person, target->getId(), int(reach)));
    queue.addCommand(unlessWalkGaveUp(apply));
    return true;
}

// --- the commands

SLApplySkillBonusActionCmd::~SLApplySkillBonusActionCmd()
{
    // Null means there is no person left to tidy up, so neither the skill choice nor the task may
    // be touched.
    SLPerson* actor = actorToCleanUp();
    if (!actor) return;
    actor->getAbilities().selectSkillByName(SkillId, false, true);
    // The type test keeps any other task the person has been given in the meantime.
    if (const SLTaskAI* task = actor->getTaskAI(); task && task->type == ttApplySkill && actor->isInGame()) actor->setTaskAI(nullptr);
}

void SLApplySkillBonusActionCmd::save(const AttrHolder& attr)
{
    SLPersonActionCmd::save(attr);
    slcmd::setString(attr, "SkillId", SkillId);
    slcmd::setString(attr, "ScriptFuncName", ScriptFuncName);
}

// The result speaks only for the actor. A missing key becomes an empty string and does not fail
// the load; an empty function name is turned down later by hasBonusFunction.
bool SLApplySkillBonusActionCmd::load(const AttrHolder& attr)
{
    if (!attr) return false;
    const bool actor = SLPersonActionCmd::load(attr);
    SkillId = slcmd::readString(attr, "SkillId", "");
    ScriptFuncName = slcmd::readString(attr, "ScriptFuncName", "");
    return actor;
}

bool SLApplySkillBonusActionCmd::hasBonusFunction() const
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts || !scripts->getState()) return false;
    // The name is tested for emptiness first, so an empty one is never looked up and goes straight
    // to the warning.
    if (!ScriptFuncName.empty() && !scripts->getGlobal(ScriptFuncName).isNil()) return true;
    // The use is dropped as if it never was: say which skill lost its effect, or a script's typo stays unseen.
    const SLPlayer* owner = m_actor ? m_actor->getPlayer() : nullptr;
    OCC::LogStream::writeLine("WARNING", std::string(getType()) + ": the skill \"" + SkillId + "\" of " +
                                             (m_actor ? m_actor->getKey() : std::string("nobody")) + " (" +
                                             (owner ? owner->getNationKey() : std::string("no player")) + ") is skipped: its effect \"" +
                                             ScriptFuncName + "\" is not defined");
    return false;
}

// Both step methods call this after the Lua call, so skipped uses leave no entry here. Fields are
// separated by tabs, and the caller supplies the last one complete with its own label.
void SLApplySkillBonusActionCmd::logUse(const std::string& target) const
{
    const SLPlayer* owner = m_actor ? m_actor->getPlayer() : nullptr;
    OCC::LogStream::writeLine("MESSAGE", "Level#SL\tDay#" + std::to_string(GetAILogDay()) + "\tSubType#AI\tPlayer#" + (owner ? owner->getNationKey() : std::string()) +
                                             "\tSLOperations#applyPersonSkill\t" + SkillId + "\tSLPerson#" +
                                             (m_actor ? m_actor->getKey() : std::string()) + "\t" + target);
}

void SLApplySkillBonusToCityActionCmd::save(const AttrHolder& attr)
{
    SLApplySkillBonusActionCmd::save(attr);
    SLCmdCityProperty::save(attr);
}

// A city that could not be read does not change the result; step checks the index again before
// using it.
bool SLApplySkillBonusToCityActionCmd::load(const AttrHolder& attr)
{
    const bool read = SLApplySkillBonusActionCmd::load(attr);
    if (attr) SLCmdCityProperty::load(attr);
    return read;
}

int SLApplySkillBonusToCityActionCmd::step()
{
    SLCityFace& cities = SLCityFace::get();
    // hasBonusFunction also makes sure a script state exists, so it must pass before the Lua call.
    // The city range is checked again because the index may come from a save.
    if (!hasBonusFunction() || City < 0 || City >= cities.getCityCount()) return 1;
    // The script gets the user's id and the city's script object, whereas the person variant
    // passes two ids.
    ScriptMgr::CallLuaGlobal(ScriptFuncName, {m_actor->getId(), cities.getCityScriptObject(City)});
    logUse("targetCity:" + cities.getCityName(City));
    m_actor->flashCast();
    SLPlayerGuiFace::get().endSkillTargetChoice();
    return 1;
}

void SLApplySkillBonusToPersonActionCmd::save(const AttrHolder& attr)
{
    SLApplySkillBonusActionCmd::save(attr);
    slcmd::setInt(attr, "TargetPersonId", TargetPersonId);
}

// A save without the target's key yields -1, which step treats as nobody, so the command finishes
// without effect.
bool SLApplySkillBonusToPersonActionCmd::load(const AttrHolder& attr)
{
    const bool read = SLApplySkillBonusActionCmd::load(attr);
    TargetPersonId = slcmd::readInt(attr, "TargetPersonId", -1);
    return read;
}

int SLApplySkillBonusToPersonActionCmd::step()
{
    // The target is looked up at the moment of use, so a person who vanished during the walk
    // simply ends the command.
    const SLPerson* target = TargetPersonId >= 0 ? slcmd::person(TargetPersonId) : nullptr;
    if (!hasBonusFunction() || !target) return 1;
    ScriptMgr::CallLuaGlobal(ScriptFuncName, {m_actor->getId(), target->getId()});
    logUse("targetPerson:" + target->getKey());
    m_actor->flashCast();
    return 1;
}
