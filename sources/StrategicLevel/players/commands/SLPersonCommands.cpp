/** @file SLPersonCommands.cpp The person command bases, the small commands, the registrations of every person command. */
#include "StrategicLevel/players/commands/SLPersonCommands.h"

#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/commands/SLSkillBonusCommands.h"
#include "StrategicLevel/players/commands/SLSquadCommandsAI.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/diag/LogStream.h"
#include "engine/script/LuaCall.h"

// Saves name these types: the keys must not change.
#define SL_REGISTER_PERSON_COMMAND(Class) \
    ObjectFactory<AbstractCommand>::registerClass(&ObjectFactory<AbstractCommand>::createInstance<Class>, #Class)

namespace {

// Each class is registered under its own name as text, and the factory rebuilds a saved command
// from that name. A new person command has to be added to the list here to be created by name.
bool registerPersonCommands()
{
    bool all = true;
    // The braced list is built in full before the loop starts, so every registration runs even
    // when an earlier one returns false. The loop only folds the results into one answer.
    for (bool ok : {SL_REGISTER_PERSON_COMMAND(SLGoToPointActionCmd), SL_REGISTER_PERSON_COMMAND(SLGoToPersonActionCmd),
                    SL_REGISTER_PERSON_COMMAND(SLAttackCityActionCmd), SL_REGISTER_PERSON_COMMAND(SLAttackPersonActionCmd),
                    SL_REGISTER_PERSON_COMMAND(SLForcesExchangeActionCmd), SL_REGISTER_PERSON_COMMAND(SLBuildFortificationActionCmd),
                    SL_REGISTER_PERSON_COMMAND(SLSeaModeActionCmd), SL_REGISTER_PERSON_COMMAND(SLTransferSquadsForAIActionCmd),
                    SL_REGISTER_PERSON_COMMAND(SLRemoveTaskAICmd), SL_REGISTER_PERSON_COMMAND(SLCollectSquadsBeforeAttackForAIActionCmd),
                    SL_REGISTER_PERSON_COMMAND(SLCollectSquadsForAIActionCmd), SL_REGISTER_PERSON_COMMAND(SLGetReinforcementForAIActionCmd),
                    SL_REGISTER_PERSON_COMMAND(SLEscortActionCmd), SL_REGISTER_PERSON_COMMAND(SLRemoveEscortActionCmd),
                    SL_REGISTER_PERSON_COMMAND(SLGoToPointForAIActionCmd), SL_REGISTER_PERSON_COMMAND(SLGoToPersonForAIActionCmd),
                    SL_REGISTER_PERSON_COMMAND(SLPersonTimerCmd), SL_REGISTER_PERSON_COMMAND(SLCheckCityPlayerCmd),
                    SL_REGISTER_PERSON_COMMAND(SLApplySkillBonusToCityActionCmd), SL_REGISTER_PERSON_COMMAND(SLApplySkillBonusToPersonActionCmd)})
        all = all && ok;
    return all;
}

// Initialising this constant is what runs the registrations, without any explicit call from the
// game's start-up code.
const bool kPersonCommandsRegistered = registerPersonCommands();

// False for a null node, an absent child and a child of another type alike, so the readers below
// need one test for all three.
bool childOfType(const AttrHolder& node, const char* name, int type)
{
    // One branch makes a temporary, so the whole conditional yields one; binding it to the const
    // reference keeps it alive until the function returns.
    const Attr::AttributePtr& child = node ? node.getAttribute(name) : Attr::AttributePtr();
    return child && child->getType() == type;
}

}  // namespace

#undef SL_REGISTER_PERSON_COMMAND

namespace slcmd {

// A call to this from another source file makes the linker pull in this object file, and with it
// the constant whose initialiser registers the commands.
bool PersonCommandsRegistered() { return kPersonCommandsRegistered; }

// The attribute pointer is dereferenced unchecked, which relies on childOfType having just found
// an integer child. An "ActorId" stored as a string therefore gives the fallback; nothing is
// converted.
int readInt(const AttrHolder& node, const char* name, int fallback)
{
    return childOfType(node, name, Attr::TYPE_INTEGER) ? node.getIntAttribute(name, false)->getValue() : fallback;
}

bool hasInt(const AttrHolder& node, const char* name) { return childOfType(node, name, Attr::TYPE_INTEGER); }

bool readBool(const AttrHolder& node, const char* name, bool fallback)
{
    return childOfType(node, name, Attr::TYPE_BOOLEAN) ? node.getBoolAttribute(name, false)->getValue() : fallback;
}

std::string readString(const AttrHolder& node, const char* name, const std::string& fallback)
{
    return childOfType(node, name, Attr::TYPE_STRING) ? node.getStringAttribute(name, false)->getValue() : fallback;
}

// The type must match exactly here too: a child stored as the integer 3 gives the fallback, not
// 3.0.
float readFloat(const AttrHolder& node, const char* name, float fallback)
{
    return childOfType(node, name, Attr::TYPE_FLOAT) ? node.getFloatAttribute(name, false)->getValue() : fallback;
}

// When no attribute pointer comes back the value is dropped silently. Unlike the readers, the
// setters do not test the node, so callers must pass a valid one.
void setInt(const AttrHolder& node, const char* name, int value)
{
    if (Attr::IntPtr v = node.getIntAttribute(name, true)) v->setValue(value);
}

void setBool(const AttrHolder& node, const char* name, bool value)
{
    if (Attr::BoolPtr v = node.getBoolAttribute(name, true)) v->setValue(value);
}

void setString(const AttrHolder& node, const char* name, const std::string& value)
{
    if (Attr::StringPtr v = node.getStringAttribute(name, true)) v->setValue(value);
}

// Negative ids stop here and never reach the manager, so the −1 that stands for "none" in saves
// and fields can be passed in directly. Id 0 is looked up like any other.
SLPerson* person(int id)
{
    const SLPersonManager* persons = SLPersonManager::getInstance();
    return persons && id >= 0 ? persons->getPerson(id) : nullptr;
}

SLPlayer* player(int id)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players && id >= 0 ? players->getPlayer(id) : nullptr;
}

}  // namespace slcmd

// --- the actor's commands

bool SLPersonActionCmd::hasActor() const { return m_actor && m_actor->isInGame() && !m_actor->isBeingDestroyed(); }

// Only the start event passes through the actor check. Other events go straight to onOtherEvent,
// so an override of that must cope with a null m_actor.
int SLPersonActionCmd::onEvent(int event)
{
    if (event != CmdEventStarted) return onOtherEvent(event);
    // A command loaded without its person, or whose person has left the game, has nobody to act for.
    const int result = hasActor() ? onStart() : CmdResultDone;
    // Anything but CmdResultDone goes back to the queue unchanged. Done from onStart, or from a
    // missing actor, becomes a running command with m_refused set, which update() then ends with
    // exit code 1.
    if (result != CmdResultDone) return result;
    // A refused start ends in the first update, which a queue runs in the same pass: so an OR block
    // that started it takes its exit code 1 too (a block ends on a refused start with its own).
    m_refused = true;
    return CmdResultRunning;
}

int SLPersonActionCmd::update()
{
    // The actor is tested again at each update because the person can leave the game between two
    // of them. Overrides of step() can thus use m_actor unchecked when they begin.
    if (m_refused || !hasActor()) return giveUp();
    return step();
}

// The call names AbstractCommand explicitly. A plain update() would come back to the final
// override above, which calls step() again without end.
int SLPersonActionCmd::step() { return AbstractCommand::update(); }

// The queue is bound to getObject() and not to m_actor, so it does not depend on the actor having
// been found at load.
void SLPersonActionCmd::createQueue() { subQueue = new ObjectCmdQueue<SLPerson>(this, getObject()); }

// Looser than hasActor(): a person who is out of play is still returned. A destructor that needs
// the person in play must test that itself, as SLRemoveTaskAICmd's does.
SLPerson* SLPersonActionCmd::actorToCleanUp() const { return m_actor && !m_actor->isBeingDestroyed() ? m_actor : nullptr; }

void SLPersonActionCmd::save(const AttrHolder& attr)
{
    SLPersonCommand::save(attr);
    slcmd::setInt(attr, "ActorId", m_actor ? m_actor->getId() : -1);
}

bool SLPersonActionCmd::load(const AttrHolder& attr)
{
    if (!attr) return false;
    SLPersonCommand::load(attr);
    const int id = slcmd::readInt(attr, "ActorId", -1);
    // The id is resolved to a pointer right here, so the persons must be in their manager before
    // the commands are loaded. Otherwise the actor stays null and the command gives up at its
    // start.
    m_actor = slcmd::person(id);
    if (id < 0 || !m_actor) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "SLPersonActionCmd::load: \"" << getType() << "\" names " << (id < 0 ? "no person" : "the missing person ")
            << (id < 0 ? std::string() : std::to_string(id)) << "; it ends when it starts";
        OCC::LogStream::endl(log);
    }
    // Kept all the same, as the rest of the queue around it: without its person it ends at its start.
    return true;
}

// A missing actor or player leaves its field blank instead of dropping it, so the fields keep
// their order. The tail is appended with nothing in between.
void SLPersonActionCmd::writeAILog(const std::string& tail) const
{
    const SLPlayer* owner = m_actor ? m_actor->getPlayer() : nullptr;
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << "Level#SL\tDay#" << GetAILogDay() << "\tSubType#AI\tPlayer#" << (owner ? owner->getNationKey() : std::string()) << "\tSLOperations#" << getType()
        << "\tSLPerson#" << (m_actor ? m_actor->getKey() : std::string()) << tail;
    OCC::LogStream::endl(log);
}

// --- targets and cities

void SLTargetActionCmd::save(const AttrHolder& attr)
{
    SLPersonActionCmd::save(attr);
    slcmd::setInt(attr, "TargetPersonId", TargetPersonId);
    slcmd::setBool(attr, "IsFortification", IsFortification);
    // The key is left out when there is no city, and load() turns its absence back into −1.
    if (TargetCity >= 0) slcmd::setString(attr, "City", SLCityFace::get().getCityName(TargetCity));
}

bool SLTargetActionCmd::load(const AttrHolder& attr)
{
    if (!attr) return false;
    const bool actor = SLPersonActionCmd::load(attr);
    TargetPersonId = slcmd::readInt(attr, "TargetPersonId", 0);
    IsFortification = slcmd::readBool(attr, "IsFortification", false);
    const std::string city = slcmd::readString(attr, "City", "");
    TargetCity = city.empty() ? -1 : SLCityFace::get().getCityIdByName(city);
    // An unknown city is only reported. The load still returns the base's result, and the command
    // stays in its queue without a city.
    if (!city.empty() && TargetCity < 0)
        OCC::LogStream::writeLine("WARNING", std::string("SLTargetActionCmd::load: \"") + getType() + "\" names the unknown city \"" + city + "\"");
    return actor;
}

// A city takes precedence over a person. With TargetCity 5 and the fortification flag set, an
// unfinished fortification gives no army at all; neither the garrison nor the target person takes
// its place.
SLArmyRef SLTargetActionCmd::getTargetArmy() const
{
    const SLForcesFace& forces = SLForcesFace::get();
    SLArmyRef army;
    if (TargetCity >= 0 && !IsFortification) army = SLArmyRef::garrison(TargetCity);
    else if (TargetCity >= 0) army = SLFortificationsFace::get().isBuilt(TargetCity) ? SLArmyRef::fortification(TargetCity) : SLArmyRef();
    else if (const SLPerson* target = slcmd::person(TargetPersonId); target && target->isInGame()) army = SLArmyRef::person(TargetPersonId);
    // The last test covers all three cases, so callers get either an empty reference or an army
    // that the forces face knows.
    return !army.isNone() && forces.hasArmy(army) ? army : SLArmyRef();
}

void SLCmdCityProperty::save(const AttrHolder& attr) const { slcmd::setString(attr, "City", City >= 0 ? SLCityFace::get().getCityName(City) : ""); }

void SLCmdCityProperty::load(const AttrHolder& attr)
{
    const std::string name = slcmd::readString(attr, "City", "");
    City = name.empty() ? -1 : SLCityFace::get().getCityIdByName(name);
    if (!name.empty() && City < 0) OCC::LogStream::writeLine("WARNING", "SLCmdCityProperty::load: the saved city \"" + name + "\" is unknown");
}

// --- tasks

SLRemoveTaskAICmd::~SLRemoveTaskAICmd()
{
    // The release goes through setTaskAI, which also takes the task from the war AI by way of the
    // person's player. Hence nothing is done once the players manager is gone.
    if (SLPerson* actor = actorToCleanUp(); actor && actor->isInGame() && SLPlayersManager::getInstance()) actor->setTaskAI(nullptr);
}

// --- day processes

bool SLPersonSkillInfluenceCmd::isPlayerGone() const
{
    // A negative id means the process is tied to no player and is tested before the lookup, which
    // would find nobody and end it at once.
    if (PlayerId < 0) return false;
    const SLPlayer* player = slcmd::player(PlayerId);
    return !player || !player->isAlive();
}

// Ends without touching the exit code, unlike the giving up of an actor's command.
int SLPersonSkillInfluenceCmd::update() { return isPlayerGone() ? 1 : 0; }

void SLPersonSkillInfluenceCmd::save(const AttrHolder& attr)
{
    slcmd::setInt(attr, "PlayerId", PlayerId);
    SLPersonCommand::save(attr);
}

bool SLPersonSkillInfluenceCmd::load(const AttrHolder& attr)
{
    if (!attr) return false;
    PlayerId = slcmd::readInt(attr, "PlayerId", 0);
    SLPersonCommand::load(attr);
    return true;
}

int SLPersonTimerCmd::update()
{
    // Tested before the count, so a timer whose player dies on its last day ends without calling
    // the script.
    if (isPlayerGone()) return 1;
    // Counts down first, then tests: a Duration of 3 goes to 2, 1 and 0 and fires in the third
    // update. A Duration of 1, 0 or less fires in the first.
    if (--Duration > 0) return 0;
    // The person's script object comes with the person script class; until then scripts get its id.
    const SLPerson* owner = getObject();
    if (!OnTimeOutScriptFunc.empty()) ScriptMgr::CallLuaGlobal(OnTimeOutScriptFunc, {owner ? owner->getId() : -1, ScriptParams});
    return 1;
}

// Both bases write into the same node, so their key names must stay distinct.
void SLPersonTimerCmd::save(const AttrHolder& attr)
{
    SLPersonSkillInfluenceCmd::save(attr);
    SLTimerCmd::save(attr);
}

bool SLPersonTimerCmd::load(const AttrHolder& attr)
{
    return SLPersonSkillInfluenceCmd::load(attr) && SLTimerCmd::load(attr);
}

// --- the owner check

int SLCheckCityPlayerCmd::update()
{
    // The negative id is caught first, so the city face is never asked about it. With City 4 and
    // PlayerId 2, the watch returns 0 while player 2 owns the city and ends with exit code 1 once
    // another owner is found.
    if (City < 0 || SLCityFace::get().getCityOwner(City) != PlayerId) {
        exitCode = 1;
        return 1;
    }
    return 0;
}

void SLCheckCityPlayerCmd::save(const AttrHolder& attr)
{
    SLPersonCommand::save(attr);
    slcmd::setString(attr, "City", City >= 0 ? SLCityFace::get().getCityName(City) : "");
    slcmd::setInt(attr, "PlayerId", PlayerId);
}

bool SLCheckCityPlayerCmd::load(const AttrHolder& attr)
{
    if (!attr) return false;
    SLPersonCommand::load(attr);
    const std::string name = slcmd::readString(attr, "City", "");
    City = name.empty() ? -1 : SLCityFace::get().getCityIdByName(name);
    // A missing name is reported here as well as an unknown one, because a watch needs a city:
    // without it the first update ends with exit code 1.
    if (City < 0)
        OCC::LogStream::writeLine("WARNING", "SLCheckCityPlayerCmd::load: the watched city \"" + name + "\" is unknown; the watch ends at once");
    PlayerId = slcmd::readInt(attr, "PlayerId", -1);
    return true;
}
