/** @file CStrategicPlayerSC.cpp The strategic player's script methods. */
#include "StrategicLevel/players/CStrategicPlayerSC.h"

#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/script/CStrategicPlayerHoldingsSC.h"

CStrategicPlayerSC::CStrategicPlayerSC()
{
    trackObjects(true);
    registerMethod("process_captives", this, &CStrategicPlayerSC::process_captives);
    CStrategicPlayerHoldingsSC::registerOn(*this);
}

void CStrategicPlayerSC::process_captives(LuaPlus::LuaObject self)
{
    if (auto* player = static_cast<SLPlayer*>(ScriptMgr::getObjectPtr(self))) player->processCaptives();
}
