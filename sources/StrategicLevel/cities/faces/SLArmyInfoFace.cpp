/** @file SLArmyInfoFace.cpp The installed army info panel and the null object that stands in for it. */
#include "StrategicLevel/cities/faces/SLArmyInfoFace.h"

#include <string>

SL_DEFINE_FACE_SLOT(SLArmyInfoFace, SLNullArmyInfo)

void SLNullArmyInfo::getSelectedSquads(std::vector<SLSquad*>&) const { record.add("getSelectedSquads"); }

void SLNullArmyInfo::refill(const std::vector<SLSquad*>& squads) { record.add("refill " + std::to_string(squads.size())); }
