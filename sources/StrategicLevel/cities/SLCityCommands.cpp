/** @file SLCityCommands.cpp A city's influences, agents and timers: their days and their saves. */
#include "StrategicLevel/cities/SLCityCommands.h"

#include "StrategicLevel/cities/SLCityWorld.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/players/CStrategicPlayerSC.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "engine/script/LuaCall.h"

namespace {

// Registers both commands under their class names with the AbstractCommand factory during static
// initialisation; && tries the second only if the first succeeded.
const bool kCityCommandsRegistered =
    ObjectFactory<AbstractCommand>::registerClass(&ObjectFactory<AbstractCommand>::createInstance<SLCityAgent>, "SLCityAgent") &&
    ObjectFactory<AbstractCommand>::registerClass(&ObjectFactory<AbstractCommand>::createInstance<SLCityTimerCmd>, "SLCityTimerCmd");

// A null city gives a default-constructed object, so scripts can still be called.
LuaPlus::LuaObject cityObject(SLCity* city) { return city ? city->getScriptObject() : LuaPlus::LuaObject(); }

}  // namespace

// The object set on the command wins over m_city, the fallback. The void cast only marks the
// registration constant as used.
SLCity* SLCitySkillInfluenceCmd::getCity() const
{
    (void)kCityCommandsRegistered;
    SLCity* city = getObject();
    return city ? city : m_city;
}

bool SLCitySkillInfluenceCmd::isOver() const
{
    // Tested before the city: a command with a negative player id never ends here, whatever its
    // city.
    if (PlayerId < 0) return false;
    if (!getCity()) return true;
    const SLPlayer* player = getCity()->world().playersFace().getPlayer(PlayerId);
    return !player || !player->isAlive();
}

void SLCitySkillInfluenceCmd::createQueue() { subQueue = new ObjectCmdQueue<SLCity>(this, getObject()); }

void SLCitySkillInfluenceCmd::save(const AttrHolder& attr)
{
    attr.getIntAttribute("PlayerId", true)->setValue(PlayerId);
    SLCityCommand::save(attr);
}

bool SLCitySkillInfluenceCmd::load(const AttrHolder& attr)
{
    const Attr::AttributePtr& id = attr.getAttribute("PlayerId");
    // A missing or non-integer attribute leaves PlayerId unchanged and does not fail the load.
    if (id && id->getType() == Attr::TYPE_INTEGER) PlayerId = attr.getIntAttribute("PlayerId", false)->getValue();
    return SLCityCommand::load(attr);
}

int SLCityAgent::update()
{
    if (isOver()) return 1;
    LuaPlus::LuaObject player;
    // Without player scripts, the hook still runs, with an empty player object.
    if (CStrategicPlayerSC* scripts = getCity()->world().playerScripts()) player = scripts->createObject(getCity()->world().playersFace().getPlayer(PlayerId));
    ScriptMgr::CallLuaGlobal("sl_skills_agent_weekly_action", {cityObject(getCity()), player});
    return 0;
}

bool SLCityTimerCmd::tick()
{
    // A timer whose player is gone or dead ends here without running its script.
    if (isOver()) return true;
    // Counts down before testing: Duration 3 gives 2, 1, then 0, firing on the third tick; 1, 0 or
    // less fires on the first.
    --Duration;
    if (Duration > 0) return false;
    onTimeOut();
    return true;
}

void SLCityTimerCmd::onTimeOut()
{
    // A failing script is reported by the call; the timer has run out all the same.
    if (!OnTimeOutScriptFunc.empty()) ScriptMgr::CallLuaGlobal(OnTimeOutScriptFunc, {cityObject(getCity()), ScriptParams});
}

void SLCityTimerCmd::save(const AttrHolder& attr)
{
    SLCitySkillInfluenceCmd::save(attr);
    SLTimerCmd::save(attr);
}

// Both bases read the same node; the timer part is skipped if the influence part fails.
bool SLCityTimerCmd::load(const AttrHolder& attr) { return SLCitySkillInfluenceCmd::load(attr) && SLTimerCmd::load(attr); }
