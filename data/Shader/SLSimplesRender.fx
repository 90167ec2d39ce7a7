// Ground marks: the dots of selection and range rings and the ground arrows, textured quads drawn unlit in their
// texture's colour over the ground.
#include "Shared.fxh"

float4x4 gWorld : WORLD;
sampler2D gTexture : MODELTEXTURE { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };

glsl {
VARYING vec2 vUV;
VARYING vec4 vColour;
}

vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
layout(location = ATTR_COLOR0) in vec4 inColour;
layout(location = ATTR_TEXCOORD0) in vec2 inUV;
void vsMark()
{
    gl_Position = (vec4(inPos, 1.0) * gWorld) * gViewProj;
    vUV = inUV;
    vColour = inColour;
}
}

fragment {
void psMark() { tv_FragColor = texture(gTexture, vUV) * vColour; }
}

technique Marks
{
    pass P0 { VertexShader = vsMark; PixelShader = psMark; ZEnable = true; ZWriteEnable = false; ZFunc = LESSEQUAL;
              AlphaBlendEnable = true; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; CullMode = NONE; AlphaTestEnable = false; }
}
