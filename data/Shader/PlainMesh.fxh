// A static mesh drawn plainly with its WORLD matrix: textured, lit by light 0 and the scene's ambient, shaded where
// light 0's shadow map holds a caster; texels below half alpha are cut out. The static-model effect, and the effects
// whose objects have no look of their own yet, include it whole.
#include "Shared.fxh"

float4x4 gWorld : WORLD;
sampler2D gTexture : MODELTEXTURE { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };

glsl {
VARYING vec3 vNormal;
VARYING vec3 vWorld;
VARYING vec2 vUV;
}

vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
layout(location = ATTR_NORMAL) in vec3 inNormal;
layout(location = ATTR_TEXCOORD0) in vec2 inUV;
void vsMain()
{
    vec4 world = vec4(inPos, 1.0) * gWorld;
    vWorld = world.xyz;
    vNormal = (vec4(inNormal, 0.0) * gWorld).xyz;
    vUV = inUV;
    gl_Position = world * gViewProj;
}
}

fragment {
void psMain()
{
    vec4 t = texture(gTexture, vUV);
    if (t.a < 0.5) discard;
    float lit = max(dot(normalize(vNormal), -gLightDir.xyz), 0.0) * shadowTerm(vWorld);
    vec3 c = t.rgb * (gLightAmbient.rgb * gMatAmbient.rgb + gLightDiffuse.rgb * gMatDiffuse.rgb * lit);
    tv_FragColor = vec4(c, 1.0);
}
}

technique Lit { pass P0 { VertexShader = vsMain; PixelShader = psMain; ZEnable = true; ZWriteEnable = true; ZFunc = LESSEQUAL; CullMode = NONE; AlphaBlendEnable = false; } }
