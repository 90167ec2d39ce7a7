/** @file SLAIPartsFace.cpp The slot of the AI parts' face and its null object. */
#include "StrategicLevel/ai/SLAIPartsFace.h"

SL_DEFINE_FACE_SLOT(SLAIPartsFace, SLNullAIParts)

void SLNullAIParts::developPersonSkills(int playerId, int personId)
{
    record.add("developPersonSkills " + std::to_string(playerId) + ' ' + std::to_string(personId));
}

bool SLAIPartsFace::isInstalled() { return FaceSlot<SLAIPartsFace, SLNullAIParts>::installed() != nullptr; }
