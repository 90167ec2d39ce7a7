// Bump-style particles (the second pass of the particle manager): the same quads and atlas cells, lit by the sun
// only from above (the texel's upper half catches the light), so smoke and dust read as round volumes.
// COLOR1 carries the cell and the blend flag as in ParticleRenderObject.fx.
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
void vsBump()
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
void psBump()
{
    vec4 texel = texture(gAtlas, vUV) * vColour;
    float up = clamp(-normalize(gLightDir.xyz).y, 0.0, 1.0) * (1.0 - fract(vUV.y * 8.0));
    vec3 lit = texel.rgb * (gMatAmbient.rgb * gLightAmbient.rgb + gMatDiffuse.rgb * gLightDiffuse.rgb * (0.5 + 0.5 * up));
    float a = texel.a;
    tv_FragColor = vec4(applyFog(lit, vDistance) * a, a * step(0.5, vBlended));
}
}

technique ParticleBump
{
    pass P0 { VertexShader = vsBump; PixelShader = psBump; ZEnable = true; ZWriteEnable = false; ZFunc = LESSEQUAL;
              AlphaBlendEnable = true; SrcBlend = ONE; DestBlend = INVSRCALPHA; CullMode = NONE; AlphaTestEnable = false; FogEnable = false; }
}
