/** @file SLBuildPanelFace.cpp The installed city build panel and the null object that stands in for it. */
#include "StrategicLevel/cities/faces/SLBuildPanelFace.h"

#include <string>

SL_DEFINE_FACE_SLOT(SLBuildPanelFace, SLNullBuildPanel)

void SLNullBuildPanel::cityChanged(int cityId) { record.add("cityChanged " + std::to_string(cityId)); }

void SLNullBuildPanel::showAgainFor(int cityId) { record.add("showAgainFor " + std::to_string(cityId)); }

void SLNullBuildPanel::switchPoliticalHouses(int playerId, int oldSystem, int newSystem)
{
    record.add("switchPoliticalHouses " + std::to_string(playerId) + " " + std::to_string(oldSystem) + " " + std::to_string(newSystem));
}
