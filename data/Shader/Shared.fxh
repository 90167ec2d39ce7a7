// Values the scene manager sets once per frame on the scene effect; "shared" makes every effect see them.
shared float4x4 gView : VIEW;
shared float4x4 gProj : PROJ;
shared float4x4 gViewProj : VIEWPROJ;
shared float4x4 gLightViewProj : LIGHTVIEWPROJ;
shared float4x4 gLightViewProjTex : LIGHTVIEWPROJTEX;
shared float4 gCameraDir : CAMERADIR;
shared float4 gCameraPos : CAMERAPOS;
shared float4 gLightDir : LIGHTDIR = {0, -1, 0, 0};
shared float4 gLightDiffuse : LIGHTDIFFUSE = {1, 1, 1, 1};
shared float4 gLightAmbient : LIGHTAMBIENT = {0.3, 0.3, 0.3, 1};
shared float4 gInLight : INLIGHTCOLOR = {1, 1, 1, 1};
shared float4 gInShadow : INSHADOWCOLOR = {0.5, 0.5, 0.5, 1};
shared float4 gMatDiffuse : MATDIFFUSE = {1, 1, 1, 1};
shared float4 gMatAmbient : MATAMBIENT = {1, 1, 1, 1};
shared float4 gFogColor : FOGCOLOR;
shared float4 gFogParams : FOGPARAMS;
shared float4 gFowScaleOffset : FOWSCALEOFFSET;
shared float gTime : TIME;
shared float gShadowInvWidth : SMAPINVWIDTH = 0.0009765625;
shared float gShadowInvHeight : SMAPINVHEIGHT = 0.0009765625;
shared float4 gLocalLightDiffuse[10] : LOCALLIGHTDIFFUSE;
shared float4 gLocalLightAmbient[10] : LOCALLIGHTAMBIENT;
shared float4 gLocalLightPos[10] : LOCALLIGHTPOS;
#ifdef __SUPPORT_DEPTH_TEXTURES__
shared sampler2DShadow gShadowMap : SHADOWMAP { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
#else
shared sampler2D gShadowMap : SHADOWMAP { MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
#endif
shared sampler2D gFresnel : FRESNELTEXTURE { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
shared sampler2D gFow : FOWTEXTURE { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };

glsl {
// Exponential-squared fog of the scene (density in FOGPARAMS.x; 0 switches it off).
vec3 applyFog(vec3 colour, float distance)
{
    float e = gFogParams.x * distance;
    return mix(gFogColor.rgb, colour, clamp(exp(-e * e), 0.0, 1.0));
}

// Lit share of a world position under light 0's shadow map.
float shadowTerm(vec3 worldPos)
{
    vec4 s = vec4(worldPos, 1.0) * gLightViewProjTex;
    if (s.w <= 0.0) return 1.0;
    vec3 t = s.xyz / s.w;
    if (t.x < 0.0 || t.x > 1.0 || t.y < 0.0 || t.y > 1.0) return 1.0;
#ifdef __SUPPORT_DEPTH_TEXTURES__
    return texture(gShadowMap, vec3(t.xy, t.z - 0.002));
#else
    return texture(gShadowMap, t.xy).r + 0.002 < t.z ? 0.0 : 1.0;
#endif
}
}
