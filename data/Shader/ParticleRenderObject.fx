// Particles: camera-facing quads whose texture is one cell of the particle atlas. COLOR0 is the particle's colour,
// COLOR1 holds the cell (green = column, blue = row, each scaled by 255/N) and, in its alpha, whether the particle is
// alpha-blended (1) or added (0). One blend state serves both: the colour leaves premultiplied, and an added
// particle's alpha is 0, so it does not darken what lies behind it.
#include "Shared.fxh"

float4x4 gWorld : WORLD;
sampler2D gAtlas : MODELTEXTURE { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };

glsl {
VARYING vec4 vColour;
VARYING vec2 vUV;
VARYING float vBlended;
VARYING float vDistance;
}

vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
layout(location = ATTR_COLOR0) in vec4 inColour;
layout(location = ATTR_COLOR1) in vec4 inCell;
layout(location = ATTR_TEXCOORD0) in vec2 inUV;
void vsParticle()
{
    vec4 world = vec4(inPos, 1.0) * gWorld;
    gl_Position = world * gViewProj;
    vColour = inColour;
    vUV = inUV + vec2(inCell.g, inCell.b);
    vBlended = inCell.a;
    vDistance = length(world.xyz - gCameraPos.xyz);
}
}

fragment {
void psParticle()
{
    vec4 texel = texture(gAtlas, vUV) * vColour;
    vec3 lit = texel.rgb * (gMatAmbient.rgb * gLightAmbient.rgb + gMatDiffuse.rgb * gLightDiffuse.rgb);
    float a = texel.a;
    tv_FragColor = vec4(applyFog(lit, vDistance) * a, a * step(0.5, vBlended));
}
}

technique Particles
{
    pass P0 { VertexShader = vsParticle; PixelShader = psParticle; ZEnable = true; ZWriteEnable = false; ZFunc = LESSEQUAL;
              AlphaBlendEnable = true; SrcBlend = ONE; DestBlend = INVSRCALPHA; CullMode = NONE; AlphaTestEnable = false; FogEnable = false; }
}
