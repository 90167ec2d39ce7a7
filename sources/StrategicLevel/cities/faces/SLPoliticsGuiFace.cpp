/** @file SLPoliticsGuiFace.cpp The installed politics interface and the null object that stands in for it. */
#include "StrategicLevel/cities/SLCityWorld.h"
#include "StrategicLevel/cities/faces/SLPoliticsGuiFace.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/politics/SLPoliticsPanel.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "app/FrontEndHooks.h"

// Carries notices about political systems and dissent to the player, or only records them when no
// interface is installed. The null object writes a line of ids and leaves out most of the display
// texts. The in-game class derives from it and calls the base method first, so the record grows
// the same way in both cases, then passes the notice to the world's gui, a message box or the
// politics panel. A change of system is not overridden there and is only recorded.
SL_DEFINE_FACE_SLOT(SLPoliticsGuiFace, SLNullPoliticsGui)

namespace {
std::string number(int value) { return std::to_string(value); }
}  // namespace

void SLNullPoliticsGui::postSystemMessage(int playerId, const std::wstring&, const std::wstring&)
{
    record.add("postSystemMessage " + number(playerId));
}

void SLNullPoliticsGui::postDissentMessage(int playerId, int cityId, int threshold, const std::string&)
{
    // Player 1, city 4 and threshold 50 give "postDissentMessage 1 4 50"; the click script is not
    // recorded.
    record.add("postDissentMessage " + number(playerId) + " " + number(cityId) + " " + number(threshold));
}

void SLNullPoliticsGui::showCriticalDissentBox(int cityId, const std::wstring&, const std::string& script)
{
    record.add("showCriticalDissentBox " + number(cityId) + " " + script);
}

void SLNullPoliticsGui::politicalSystemChanged(int playerId, int oldSystem, int newSystem)
{
    record.add("politicalSystemChanged " + number(playerId) + " " + number(oldSystem) + " " + number(newSystem));
}

void SLNullPoliticsGui::updateLeftPanel() { record.add("updateLeftPanel"); }

// --- in the game

namespace {
constexpr int kPoliticsMessageType = 8;

// An unknown player gives an empty name, so the message can still be posted.
std::wstring playerName(const SLCityWorld& world, int playerId)
{
    const SLPlayer* player = world.playersFace().getPlayer(playerId);
    return player ? player->getName() : std::wstring();
}
}  // namespace

void SLPoliticsGameGui::postSystemMessage(int playerId, const std::wstring& nation, const std::wstring& politic)
{
    SLNullPoliticsGui::postSystemMessage(playerId, nation, politic);
    // The nation text is passed twice, as the "nation" argument and as the closing source text, so
    // no player is looked up here.
    m_world.gui().postGameMessage(kPoliticsMessageType, "IDS_MSG_OnSetPoliticSystem",
                                           {{"nation", nation, ""}, {"politic", politic, ""}}, nation);
}

void SLPoliticsGameGui::postDissentMessage(int playerId, int cityId, int threshold, const std::string& clickScript)
{
    SLNullPoliticsGui::postDissentMessage(playerId, cityId, threshold, clickScript);
    const SLCityManager* cities = m_world.cities();
    // Either the city manager or the city may be absent; the message then goes out with an empty
    // city name. The click script belongs to the city argument, not to the value.
    const SLCity* city = cities ? cities->getCityById(cityId) : nullptr;
    m_world.gui().postGameMessage(kPoliticsMessageType, "IDS_MSG_DissentLevelMore",
                                           {{"city", city ? city->getName() : std::wstring(), clickScript},
                                            {"value", std::to_wstring(threshold), ""}},
                                           playerName(m_world, playerId));
}

void SLPoliticsGameGui::showCriticalDissentBox(int cityId, const std::wstring& text, const std::string& script)
{
    SLNullPoliticsGui::showCriticalDissentBox(cityId, text, script);
    ShowFrontEndMsgBox(text, 1, script, "IDS_PROCEED", "IDS_CLOSE", "");
}

void SLPoliticsGameGui::updateLeftPanel()
{
    SLNullPoliticsGui::updateLeftPanel();
    // The panel is asked for on each call and not kept, since it may not exist yet.
    if (SLPoliticsPanel* panel = m_world.politicsPanel()) panel->updateLeftPanel();
}
