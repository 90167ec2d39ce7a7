// Decals: textured patches laid on the terrain, lit like the ground; the vertex alpha carries the fade.
// A road's texture repeats along the road (u runs on past 1 from piece to piece), so u wraps; v spans one patch.
#include "Shared.fxh"

float4x4 gWorld : WORLD;
sampler2D gTexture : MODELTEXTURE { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = WRAP; AddressV = CLAMP; };

glsl {
VARYING vec2 vUV;
VARYING vec3 vNormal;
VARYING vec4 vColour;
VARYING float vDistance;
}

vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
layout(location = ATTR_NORMAL) in vec3 inNormal;
layout(location = ATTR_COLOR0) in vec4 inColour;
layout(location = ATTR_TEXCOORD0) in vec2 inUV;
void vsDecal()
{
    vec4 world = vec4(inPos, 1.0) * gWorld;
    gl_Position = world * gViewProj;
    vNormal = inNormal;
    vUV = inUV;
    vColour = inColour;
    vDistance = length(world.xyz - gCameraPos.xyz);
}
}

fragment {
void psDecal()
{
    vec4 texel = texture(gTexture, vUV) * vColour;
    float lit = max(dot(normalize(vNormal), -normalize(gLightDir.xyz)), 0.0);
    vec3 colour = texel.rgb * (gLightAmbient.rgb * gMatAmbient.rgb + gLightDiffuse.rgb * gMatDiffuse.rgb * lit);
    tv_FragColor = vec4(applyFog(colour, vDistance), texel.a);
}
}

technique Decals
{
    pass P0 { VertexShader = vsDecal; PixelShader = psDecal; ZEnable = true; ZWriteEnable = false; ZFunc = LESSEQUAL;
              AlphaBlendEnable = true; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; CullMode = NONE; AlphaTestEnable = false; FogEnable = false; }
}
