// Ambient sprites (falling leaves): thin quads from one atlas, lit on whichever face the sun sees, cut out by their
// alpha; the vertex alpha carries the fade after landing.
#include "Shared.fxh"

float4x4 gWorld : WORLD;
sampler2D gAtlas : MODELTEXTURE { MinFilter = POINT; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };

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
void vsLeaf()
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
void psLeaf()
{
    vec4 texel = texture(gAtlas, vUV) * vColour;
    if (texel.a < 0.02) discard;
    float lit = abs(dot(normalize(vNormal), normalize(gLightDir.xyz)));
    vec3 colour = texel.rgb * (gLightAmbient.rgb + gLightDiffuse.rgb * lit);
    tv_FragColor = vec4(applyFog(colour, vDistance), texel.a);
}
}

technique Leaves
{
    pass P0 { VertexShader = vsLeaf; PixelShader = psLeaf; ZEnable = true; ZWriteEnable = false; ZFunc = LESSEQUAL;
              AlphaBlendEnable = true; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; CullMode = NONE; AlphaTestEnable = false; FogEnable = false; }
}
