/** @file LevelLighting.cpp The level lighting variables and the one-sun lighting both level kinds share. */
#include "render/levels/LevelLighting.h"

#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "platform/gfx/Device.h"
#include "render/device/RenderDevice.h"
#include "render/effects/SceneLight.h"
#include "render/scene/SceneManager.h"

namespace levels {

namespace {

// Strategic settings are debug-group (32) variables; the tactical ones go to the user configuration (1).
constexpr uint32_t kStrategicVariableGroup = 32;
constexpr uint32_t kTacticVariableGroup = 1;
constexpr uint32_t kLevelSunLightType = 3;  // D3DLIGHT_DIRECTIONAL

// Fixes the group and an empty description for the strategic settings; the tactical ones below
// pass their own.
CVar* registerStrategic(const char* name, int type, const char* defaultText)
{
    return CVar_Register(name, type, defaultText, kStrategicVariableGroup, "");
}

// Constructing this struct is what registers the variables, one per member initialiser and in the
// order of declaration. A new setting needs only a new member here, plus a place in one of the
// tables below if applyLevelLighting() is to read it.
struct LevelVariableRows {
    CVar* slMatDiffuse = registerStrategic("sl_matDiffuse", CVAR_VEC4, "1 1 1 1");
    CVar* slMatAmbient = registerStrategic("sl_matAmbient", CVAR_VEC4, "1 1 1 1");
    CVar* slLightDiffuse = registerStrategic("sl_lightDiffuse", CVAR_VEC4, "1 1 1 1");
    CVar* slLightAmbient = registerStrategic("sl_lightAmbient", CVAR_VEC4, "1 1 1 1");
    CVar* slInLightColor = registerStrategic("sl_inLightColor", CVAR_VEC4, "1 1 1 1");
    CVar* slLightPos = registerStrategic("sl_lightPos", CVAR_VEC3, "1 1 1");
    CVar* slLightDir = registerStrategic("sl_lightDir", CVAR_VEC3, "-0.5, -0.5, 0.5");
    CVar* slInShadowColor = registerStrategic("sl_inShadowColor", CVAR_VEC4, "0 0 0 0");
    CVar* slShMapSize = registerStrategic("sl_shMapSize", CVAR_INT, "1024");
    CVar* wShEnable = CVar_Register("w_shEnable", CVAR_BOOL, "true", kTacticVariableGroup, "is shadow enabled ");
    CVar* wShMapSize = CVar_Register("w_shMapSize", CVAR_INT, "1024", kTacticVariableGroup, "shadowmap size");
    CVar* tlGlowEnabled = CVar_Register("tl_GlowEnabled", CVAR_BOOL, "true", kTacticVariableGroup, "glow enabled");
    CVar* tlMatDiffuse = CVar_Register("tl_matDiffuse", CVAR_VEC4, " 1 1 1 1", kTacticVariableGroup, "material diffuse component");
    CVar* tlMatAmbient = CVar_Register("tl_matAmbient", CVAR_VEC4, " 1 1 1 1", kTacticVariableGroup, "material ambient component");
    CVar* tlLightDiffuse = CVar_Register("tl_lightDiffuse", CVAR_VEC4, " 1 1 1 1", kTacticVariableGroup, "light diffuse component");
    CVar* tlLightAmbient = CVar_Register("tl_lightAmbient", CVAR_VEC4, " 1 1 1 1", kTacticVariableGroup, "light ambient component");
    CVar* wShLightColor = CVar_Register("w_shLightColor", CVAR_VEC4, "1 1 1 1", kTacticVariableGroup, "in light color");
    CVar* tlLightPos = CVar_Register("tl_lightPos", CVAR_VEC3, " 1 1 1 1", kTacticVariableGroup, "light position");
    CVar* wShDarkColor = CVar_Register("w_shDarkColor", CVAR_VEC4, "0 0 0 0", kTacticVariableGroup, "in shadow color");
};

// Made on first use, so a lookup from another static initialiser never meets them unregistered.
const LevelVariableRows& levelVariableRows()
{
    static const LevelVariableRows r;
    return r;
}

// Registration runs with the library's static initialisers, so the console knows the names from the start.
[[maybe_unused]] const LevelVariableRows& g_levelVariablesRegistered = levelVariableRows();

// Takes the four parsed floats as red, green, blue and alpha, so it suits only variables
// registered as CVAR_VEC4.
gfx::D3DCOLORVALUE levelColourOf(const CVar* v)
{
    return {v->value.f[0], v->value.f[1], v->value.f[2], v->value.f[3]};
}

}  // namespace

// Holds pointers to the variables, not their values, so a changed setting takes effect at the next
// applyLevelLighting(). The table is filled once, at the first call.
const LevelLightingVariables& strategicLighting()
{
    const LevelVariableRows& r = levelVariableRows();
    // The initialisers are matched to the fields by position, so their order must follow the
    // declaration of LevelLightingVariables.
    static const LevelLightingVariables v{r.slMatDiffuse,    r.slMatAmbient,    r.slLightDiffuse,
                                          r.slLightAmbient,  r.slInLightColor,  r.slInShadowColor,
                                          r.slLightPos,      cvars::sl_lightviewSize, r.slShMapSize};
    return v;
}

// The counterpart for tactical levels, with the same field order: material and light come from the
// tl_ variables, the shadow colours, view and map size from the w_ ones.
const LevelLightingVariables& tacticLighting()
{
    const LevelVariableRows& r = levelVariableRows();
    static const LevelLightingVariables v{r.tlMatDiffuse,   r.tlMatAmbient,  r.tlLightDiffuse,
                                          r.tlLightAmbient, r.wShLightColor, r.wShDarkColor,
                                          r.tlLightPos,     cvars::w_shSize, r.wShMapSize};
    return v;
}

CVar* strategicLightDirection() { return levelVariableRows().slLightDir; }
// A constant, unlike the strategic direction, which is a variable. The vector is about 1.109 long,
// so the result is roughly (-0.451, -0.874, 0.180).
Vector3 tacticLightDirection() { return Vector3(-0.5f, -0.97f, 0.2f).normalizedCopy(); }
CVar* shadowsEnabledVariable() { return levelVariableRows().wShEnable; }
CVar* glowEnabledVariable() { return levelVariableRows().tlGlowEnabled; }

// Replaces the scene's material and all of its lights with one material and one sun built from the
// current variable values. Calling it again therefore does not pile up lights, but lights added by
// others are lost and must be added afterwards. The direction is a copy because it is normalised
// in place.
void applyLevelLighting(CSceneManager& scene, const LevelLightingVariables& variables, Vector3 direction)
{
    gfx::D3DMATERIAL9 material{};
    material.Diffuse = levelColourOf(variables.matDiffuse);
    material.Ambient = levelColourOf(variables.matAmbient);
    // Specular, emissive and power are the same for both level kinds; only diffuse and ambient
    // come from variables.
    material.Specular = {1, 1, 1, 1};
    material.Emissive = {0, 0, 0, 1};
    material.Power = 50.0f;
    scene.setSceneMaterial(material);
    // The scene's own device is preferred and the global one is the fallback. With neither, the
    // material is still stored in the scene.
    if (gfx::Device* device = scene.getDevice() ? scene.getDevice() : rend::g_device) device->SetMaterial(&material);

    // This has to precede addLight() below, or the new sun would be removed as well.
    scene.removeAllLights();
    // A direction of almost no length cannot be normalised, so the sun then shines straight down
    // the y axis.
    if (direction.normalize() <= 1e-6f) direction = Vector3(0.0f, -1.0f, 0.0f);
    rend::D3DLIGHT9 sun;
    sun.Type = kLevelSunLightType;
    sun.Diffuse = levelColourOf(variables.lightDiffuse);
    sun.Ambient = levelColourOf(variables.lightAmbient);
    // Direct3D ignores the position of a directional light when shading, but the value still
    // travels with the light.
    for (int i = 0; i < 3; ++i) sun.Position[i] = variables.lightPosition->value.f[i];
    sun.Direction[0] = direction.x;
    sun.Direction[1] = direction.y;
    sun.Direction[2] = direction.z;
    // The shadow settings are not part of the Direct3D light, so they are set on the scene's
    // record of it, looked up through what addLight() returns.
    rend::SceneLight* record = scene.getLight(scene.addLight(sun));
    // Without a record the material stays applied and only the shadow settings are skipped.
    if (!record) return;

    const int size = variables.shadowMapSize->getInt();
    // One variable gives both sides, so the shadow map is square: 1024 by default means 1024 by
    // 1024.
    record->setShadowMapSize(size, size);
    const float* view = variables.lightView->value.f;
    // All four components are read, so the view variable must hold four numbers.
    record->setShadowVolume(view[0], view[1], view[2], view[3]);
    record->setShadowColours(variables.inLightColour->value.f, variables.inShadowColour->value.f);
}

}  // namespace levels
