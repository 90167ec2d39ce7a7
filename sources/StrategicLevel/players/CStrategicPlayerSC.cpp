/** @file CStrategicPlayerSC.cpp The strategic player's script methods. */
#include "StrategicLevel/players/CStrategicPlayerSC.h"

#include "StrategicLevel/players/SLPlayer.h"

CStrategicPlayerSC::CStrategicPlayerSC()
{
    trackObjects(true);
    registerMethod("process_captives", this, &CStrategicPlayerSC::process_captives);
}

void CStrategicPlayerSC::process_captives(LuaPlus::LuaObject self)
{
    if (auto* player = static_cast<SLPlayer*>(ScriptMgr::getObjectPtr(self))) player->processCaptives();
}
