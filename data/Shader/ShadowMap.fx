// Shadow casters seen from light 0: depth into the shadow map's colour (or only its depth target).
#include "Shared.fxh"

float4x4 gWorld : WORLD;

glsl { VARYING float vDepth; }

vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
void vsShadow()
{
    gl_Position = (vec4(inPos, 1.0) * gWorld) * gLightViewProj;
    vDepth = gl_Position.z / gl_Position.w;
}
}

fragment {
void psShadow() { tv_FragColor = vec4(vDepth, vDepth, vDepth, 1.0); }
}

technique ShadowMap
{
    pass P0 { VertexShader = vsShadow; PixelShader = psShadow; ZEnable = true; ZWriteEnable = true; CullMode = NONE; AlphaBlendEnable = false; }
}
