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
    scripts->setGlobal(kSessionLevelGlobal, m_scripts->createObject(&m_level));
}

void StrategicSession::removeScripts()
{
    if (!m_scripts) return;
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (scripts && scripts->getState()) scripts->setGlobal(kSessionLevelGlobal, scripts->createNilObject());
    m_scripts.reset();
}
