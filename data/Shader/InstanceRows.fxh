// Single-matrix instances whose matrices come with the instance stream: three float4 rows per instance (the
// matrix's first three columns) in TEXCOORD 5 to 7 of stream 1, so one draw takes every instance of a mesh.
// A position is the same three dot products the matrix-array effects (Instancing.fxh) make.
#include "Shared.fxh"

float4x4 gWorld : WORLD;
sampler2D gTexture : MODELTEXTURE { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };

vertex {
layout(location = ATTR_TEXCOORD5) in vec4 inRow0;
layout(location = ATTR_TEXCOORD6) in vec4 inRow1;
layout(location = ATTR_TEXCOORD7) in vec4 inRow2;
vec3 rowPoint(vec3 p)
{
    vec4 q = vec4(p, 1.0);
    return vec3(dot(inRow0, q), dot(inRow1, q), dot(inRow2, q));
}
vec3 rowDirection(vec3 d)
{
    vec4 q = vec4(d, 0.0);
    return vec3(dot(inRow0, q), dot(inRow1, q), dot(inRow2, q));
}
}
