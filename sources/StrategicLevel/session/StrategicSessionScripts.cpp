/** @file StrategicSessionScripts.cpp The session's script classes: made before the managers, which then use them, and dropped after them. */
#include "StrategicLevel/session/StrategicSession.h"

#include "StrategicLevel/armies/SLArmySC.h"
#include "StrategicLevel/cities/SCCityFactors.h"
#include "StrategicLevel/cities/SLPlayerCityMethods.h"
#include "StrategicLevel/diplomacy/SLDiplomacySC.h"
#include "StrategicLevel/map/shell/CStrategicLevelSC.h"
#include "StrategicLevel/players/CStrategicPlayerSC.h"
#include "StrategicLevel/players/science/SLScienceSC.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "engine/script/ScriptManager.h"

namespace {

const char* const kSessionLevelGlobal = "SLLevel";
// The level's name in the commands the game writes itself: the links of its messages and its boxes' buttons.
const char* const kSessionLevelShortGlobal = "SL";

/// Adopts a new script class of type T unless one exists already (a test's, or a manager's of an earlier session).
template <class T>
void sessionAdoptNew(CStrategicLevelSC& level)
{
    if (!T::getInstance()) level.adopt(std::make_unique<T>());
}

}  // namespace

void StrategicSession::installScripts(const OIP::IAttribute* gameParams)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts || !scripts->getState() || CStrategicLevelSC::getInstance()) return;
    CStrategicLevelSC::Media media;
    media.videoName = [](const std::string& path) { return SLShellFace::get().mediaString(path); };
    media.play = [](const std::string& file) { SLShellFace::get().playVideo(file); };
    m_scripts = std::make_unique<CStrategicLevelSC>(gameParams, std::move(media));
    // In the order the classes are deleted: the players (with their armies), the cities' factors, science, diplomacy.
    sessionAdoptNew<CStrategicPlayerSC>(*m_scripts);
    sessionAdoptNew<SLArmySC>(*m_scripts);
    // The cities' factors reach the campaign through the cities' world.
    if (!SCCityFactors::getInstance()) m_scripts->adopt(std::make_unique<SCCityFactors>(m_cityWorld));
    sessionAdoptNew<SLScienceSC>(*m_scripts);
    sessionAdoptNew<SLDiplomacySC>(*m_scripts);
    slcities::RegisterPlayerCityMethods(*CStrategicPlayerSC::getInstance());
    const LuaPlus::LuaObject level = m_scripts->createObject(&m_level);
    for (const char* name : {kSessionLevelGlobal, kSessionLevelShortGlobal}) scripts->setGlobal(name, level);
}

void StrategicSession::removeScripts()
{
    if (!m_scripts) return;
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (scripts && scripts->getState())
        for (const char* name : {kSessionLevelGlobal, kSessionLevelShortGlobal}) scripts->setGlobal(name, scripts->createNilObject());
    m_scripts.reset();
}
