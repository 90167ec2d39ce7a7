/** @file SceneFrameParams.cpp The frame's shader inputs: global parameter records, common effect values, local lights, fog. */
#include "render/SceneManager.h"

// First bodies: the shaders see the values the effects were compiled with.

void CSceneManager::setupGlobalParams(const CBaseCamera*) { PROFILE_SCOPE("setup global params"); }

void CSceneManager::setupCommonParams(const CBaseCamera*) {}

void CSceneManager::setupLocalLights(const CBaseCamera*) {}

void CSceneManager::applyFogStates() {}

Matrix4 CSceneManager::buildGlobalFadeMatrix(const CBaseCamera*) { return Matrix4::identity(); }
