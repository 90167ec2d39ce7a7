/** @file LevelLighting.h The sun and scene material of a level, set from the level's configuration variables. */
#pragma once

#include "core/maths/Vector.h"

class CSceneManager;
struct CVar;

namespace levels {

/**
 * The variables one level kind lights its scene from. The strategic and tactical kinds each
 * have a set (strategicLighting, tacticLighting); the direction is separate because only the
 * strategic sun reads it from a variable.
 */
struct LevelLightingVariables {
    CVar* matDiffuse;
    CVar* matAmbient;
    CVar* lightDiffuse;
    CVar* lightAmbient;
    CVar* inLightColour;
    CVar* inShadowColour;
    CVar* lightPosition;
    CVar* lightView;       ///< width, height, near, far of the sun's shadow volume
    CVar* shadowMapSize;
};

const LevelLightingVariables& strategicLighting();
const LevelLightingVariables& tacticLighting();

/** The strategic sun's direction variable (normalised before use). */
CVar* strategicLightDirection();
/** The fixed direction of the tactical sun, normalised. */
Vector3 tacticLightDirection();
/** Whether the level scene managers draw shadows. */
CVar* shadowsEnabledVariable();
/** Whether the tactical frame ends with the glow post effect. */
CVar* glowEnabledVariable();

/**
 * Lights the scene: the scene material (specular white, emissive black, power 50; also put on
 * the device), then every light removed and one directional sun added with the variables'
 * colours, the position and the given direction; the sun's record takes the shadow-map size,
 * the shadow volume and the in-light and in-shadow colours.
 *
 * A direction of (nearly) zero length, as a damaged setting gives, is replaced by straight
 * down, so the sun never has an undefined view.
 */
void applyLevelLighting(CSceneManager& scene, const LevelLightingVariables& variables, Vector3 direction);

}  // namespace levels
