// Plain coloured geometry lit by the sun (light 0) with the scene's ambient: the simple boxes and plates of
// tools and test scenes. Positions and normals only; the object's colour is set by name per object.
// The sun's share is taken away where light 0's shadow map holds a caster (a white map, as with shadows off, is lit).
#include "Shared.fxh"

float4x4 gWorld : WORLD;
float4 gObjectColour = {1, 1, 1, 1};

glsl {
VARYING vec3 vNormal;
VARYING vec3 vWorld;
}

vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
layout(location = ATTR_NORMAL) in vec3 inNormal;
void vsMain()
{
    vec4 world = vec4(inPos, 1.0) * gWorld;
    gl_Position = world * gViewProj;
    vWorld = world.xyz;
    vNormal = (vec4(inNormal, 0.0) * gWorld).xyz;
}
}

fragment {
void psMain()
{
    float lit = max(dot(normalize(vNormal), -gLightDir.xyz), 0.0) * shadowTerm(vWorld);
    vec3 c = gObjectColour.rgb * gMatDiffuse.rgb * (gLightAmbient.rgb + gLightDiffuse.rgb * lit);
    tv_FragColor = vec4(c, gObjectColour.a);
}
}

technique Lit { pass P0 { VertexShader = vsMain; PixelShader = psMain; ZEnable = true; ZWriteEnable = true; ZFunc = LESSEQUAL; CullMode = NONE; AlphaBlendEnable = false; } }
