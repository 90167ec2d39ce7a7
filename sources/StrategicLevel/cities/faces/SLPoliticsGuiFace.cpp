/** @file SLPoliticsGuiFace.cpp The installed politics interface and the null object that stands in for it. */
#include "StrategicLevel/cities/faces/SLPoliticsGuiFace.h"

SL_DEFINE_FACE_SLOT(SLPoliticsGuiFace, SLNullPoliticsGui)

namespace {
std::string idText(int value) { return std::to_string(value); }
}  // namespace

void SLNullPoliticsGui::postSystemMessage(int playerId, const std::wstring&, const std::wstring&)
{
    record.add("postSystemMessage " + idText(playerId));
}

void SLNullPoliticsGui::postDissentMessage(int playerId, int cityId, int threshold, const std::string&)
{
    record.add("postDissentMessage " + idText(playerId) + " " + idText(cityId) + " " + idText(threshold));
}

void SLNullPoliticsGui::showCriticalDissentBox(int cityId, const std::wstring&, const std::string& script)
{
    record.add("showCriticalDissentBox " + idText(cityId) + " " + script);
}

void SLNullPoliticsGui::politicalSystemChanged(int playerId, int oldSystem, int newSystem)
{
    record.add("politicalSystemChanged " + idText(playerId) + " " + idText(oldSystem) + " " + idText(newSystem));
}

void SLNullPoliticsGui::updateLeftPanel() { record.add("updateLeftPanel"); }
