/** @file SceneDebugInfo.cpp The scene manager's debug statistics page. */
#include "render/SceneManager.h"

// First body: nothing is reported yet.

void CSceneManager::renderDebugInfo() { PROFILE_SCOPE("render debug info"); }
