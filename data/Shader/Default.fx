// The fallback of every effect that cannot be built: a textured, sun-lit, fogged model.
#include "Shared.fxh"

float4x4 gWorld : WORLD;
sampler2D gTexture : MODELTEXTURE { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };

glsl {
VARYING vec2 vUV;
VARYING vec3 vNormal;
VARYING float vDistance;
}

vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
layout(location = ATTR_NORMAL) in vec3 inNormal;
layout(location = ATTR_TEXCOORD0) in vec2 inUV;
void vsDefault()
{
    vec4 world = vec4(inPos, 1.0) * gWorld;
    gl_Position = world * gViewProj;
    vNormal = (vec4(inNormal, 0.0) * gWorld).xyz;
    vUV = inUV;
    vDistance = length(world.xyz - gCameraPos.xyz);
}
}

fragment {
void psDefault()
{
    vec4 albedo = texture(gTexture, vUV);
    float lit = max(dot(normalize(vNormal), -normalize(gLightDir.xyz)), 0.0);
    vec3 colour = albedo.rgb * (gLightAmbient.rgb * gMatAmbient.rgb + gLightDiffuse.rgb * gMatDiffuse.rgb * lit);
    tv_FragColor = vec4(applyFog(colour, vDistance), albedo.a);
}
}

technique Default
{
    pass P0 { VertexShader = vsDefault; PixelShader = psDefault; ZEnable = true; ZWriteEnable = true; ZFunc = LESSEQUAL; CullMode = CCW; }
}
