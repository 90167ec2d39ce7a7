/** @file SLCitySC.h The script class through which strategic cities cross into Lua. */
#pragma once

#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"

class SLCity;

/**
 * Makes the Lua object of an SLCity (a table holding the city under "_ptr"), which each city makes
 * once and hands out as its own (sl_get_city, the agents' and timers' hooks). The city's script
 * methods are registered on this class as they are built; objects are tracked, so a script that
 * keeps a city object after its game ended gets a Lua error instead of reaching a freed city.
 */
class SLCitySC : public ScriptMgr::ScriptClass<SLCity>, public OCC::Singleton<SLCitySC> {
public:
    SLCitySC() { trackObjects(true); }
};
