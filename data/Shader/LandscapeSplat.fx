// The landscape: four ground tiles of the atlas blended per vertex, tinted, lit by the sun and sunk into the
// water colour with depth. Vertices are packed: only the height is a float; x and z come from the grid column
// and row (vLandScale.xy), the normal from its x and z, the tiles from four byte indices into an atlas of
// vLandScale.z tiles a row. Within a tile the texture repeats every 4 cells, kept 20 texels off the tile's
// edges (vLandTexScale) so the mip levels of neighbouring tiles never bleed in. The fog of war (FOWTEXTURE,
// mapped from world x and z by FOWSCALEOFFSET) darkens the ground the local player does not see.
#include "Shared.fxh"

float4x4 gWorld : WORLD;
float4 vLandScale = {2, -2, 4, 4};
float4 vLandTexScale = {0.2, 0.2, 0.08, 0.08};
float4 vLandDiffuse = {1, 1, 1, 1};
float4 vDeepWater = {0.08, 0.16, 0.2, 1};
sampler2D tAtlas { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };

glsl {
VARYING vec4 vWeights;
VARYING vec4 vTint;
VARYING vec4 vTiles;
VARYING vec2 vTileUV;
VARYING vec3 vNormal;
VARYING vec3 vWorld;
}

vertex {
layout(location = ATTR_POSITION) in float inHeight;
layout(location = ATTR_NORMAL) in vec2 inNormalXZ;
layout(location = ATTR_COLOR0) in vec4 inWeights;
layout(location = ATTR_COLOR1) in vec4 inTint;
layout(location = ATTR_TEXCOORD0) in vec4 inTiles;
layout(location = ATTR_TEXCOORD1) in vec4 inGrid;
void vsLand()
{
    vec4 world = vec4(inGrid.x * vLandScale.x, inHeight, inGrid.y * vLandScale.y, 1.0) * gWorld;
    gl_Position = world * gViewProj;
    vWorld = world.xyz;
    vec2 nxz = inNormalXZ / 32000.0;
    vNormal = vec3(nxz.x, sqrt(max(0.0, 1.0 - dot(nxz, nxz))), nxz.y);
    // The colour arrives as B, G, R, A bytes: layer 0 in blue, 3 in green, 2 in red, 1 in alpha.
    vWeights = vec4(inWeights.b, inWeights.a, inWeights.r, inWeights.g);
    vTint = inTint;
    vTiles = inTiles;
    vTileUV = inGrid.zw * vLandTexScale.xy + vLandTexScale.zw;
}
}

fragment {
vec3 tileTexel(float tile)
{
    float perRow = max(vLandScale.z, 1.0);
    float t = floor(tile + 0.5);
    vec2 corner = vec2(mod(t, perRow), floor(t / perRow));
    return texture(tAtlas, (corner + vTileUV) / perRow).rgb;
}
void psLand()
{
    vec4 w = vWeights / max(dot(vWeights, vec4(1.0)), 0.001);
    vec3 ground = tileTexel(vTiles.x) * w.x + tileTexel(vTiles.y) * w.y + tileTexel(vTiles.z) * w.z +
                  tileTexel(vTiles.w) * w.w;
    float lit = max(dot(normalize(vNormal), -gLightDir.xyz), 0.0) * shadowTerm(vWorld);
    vec3 c = ground * vTint.rgb * vLandDiffuse.rgb * (gLightAmbient.rgb + gLightDiffuse.rgb * lit);
    c = mix(c, vDeepWater.rgb, vTint.a);
    // The fog of war: white where the local player sees nothing, black in full sight.
    float unseen = texture(gFow, vWorld.xz * gFowScaleOffset.xy + gFowScaleOffset.zw).r;
    c *= mix(1.0, 0.3, unseen);
    tv_FragColor = vec4(applyFog(c, length(gCameraPos.xyz - vWorld)), 1.0);
}
}

technique Land { pass P0 { VertexShader = vsLand; PixelShader = psLand; ZEnable = true; ZWriteEnable = true; ZFunc = LESSEQUAL; CullMode = NONE; AlphaBlendEnable = false; } }
