// Instanced static meshes seen from light 0: depth into the shadow map, cut-out texels left out.
#include "InstanceRows.fxh"

glsl { VARYING float vDepth; VARYING vec2 vUV; }

vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
layout(location = ATTR_TEXCOORD0) in vec2 inUV;
void vsShadow()
{
    gl_Position = vec4(rowPoint(inPos), 1.0) * gLightViewProj;
    vDepth = gl_Position.z / gl_Position.w;
    vUV = inUV;
}
}

fragment {
void psShadow()
{
    if (texture(gTexture, vUV).a < 0.5) discard;
    tv_FragColor = vec4(vDepth, vDepth, vDepth, 1.0);
}
}

technique ShadowMap { pass P0 { VertexShader = vsShadow; PixelShader = psShadow; ZEnable = true; ZWriteEnable = true; CullMode = NONE; AlphaBlendEnable = false; } }
