/** @file SLPoliticsGuiFace.cpp The installed politics interface and the null object that stands in for it. */
#include "StrategicLevel/cities/faces/SLPoliticsGuiFace.h"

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
