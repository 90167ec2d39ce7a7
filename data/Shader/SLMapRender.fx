// The strategic map's ground: the height-map mesh in its vertex colours (the sea by depth, the land tinted by the
// owner of its zone), lit by the sun with the scene's ambient.
#include "Shared.fxh"

float4x4 gWorld : WORLD;

glsl {
VARYING vec3 vNormal;
VARYING vec4 vColour;
}

vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
layout(location = ATTR_NORMAL) in vec3 inNormal;
layout(location = ATTR_COLOR0) in vec4 inColour;
void vsGround()
{
    vec4 world = vec4(inPos, 1.0) * gWorld;
    gl_Position = world * gViewProj;
    vNormal = inNormal;
    vColour = inColour;
}
}

fragment {
void psGround()
{
    float lit = max(dot(normalize(vNormal), -normalize(gLightDir.xyz)), 0.0);
    vec3 colour = vColour.rgb * (0.7 + 0.5 * lit);
    tv_FragColor = vec4(colour, 1.0);
}
}

technique Ground { pass P0 { VertexShader = vsGround; PixelShader = psGround; ZEnable = true; ZWriteEnable = true; ZFunc = LESSEQUAL; CullMode = NONE; AlphaBlendEnable = false; } }
