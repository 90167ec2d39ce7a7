/** @file LevelFace.cpp The installed level face, or the one that answers "nothing there". */
#include "frontend/dialogs/LevelFace.h"

namespace {
FrontEndLevelFace noLevel;
FrontEndLevelFace* installed = nullptr;
}  // namespace

FrontEndLevelFace& CurrentLevelFace() { return installed ? *installed : noLevel; }

void SetFrontEndLevelFace(FrontEndLevelFace* face) { installed = face; }
