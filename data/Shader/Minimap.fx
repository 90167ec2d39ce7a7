// The battle's mini-map picture: the map texture times the vertex colour, through WORLD and the frame's
// view-projection, with no depth test; plain until the mini-map lands.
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
void vsMinimap()
{
    gl_Position = vec4(inPos, 1.0) * gWorld * gViewProj;
    vUV = inUV;
    vColour = inColour;
}
}

fragment {
void psMinimap()
{
    tv_FragColor = texture(gTexture, vUV) * vColour;
}
}

technique Minimap { pass P0 { VertexShader = vsMinimap; PixelShader = psMinimap; ZEnable = false; ZWriteEnable = false; CullMode = NONE; AlphaBlendEnable = true; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; } }
