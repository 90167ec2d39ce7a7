// Instance matrices of the instanced render objects: three float4 rows per matrix (its first three columns),
// so a position is three dot products. Single-matrix draws take 40 instances (120 rows), multi-matrix draws
// 51 matrices (153 rows); TEXCOORD 1 of a vertex numbers its instance's first matrix.
#include "Shared.fxh"

float4 gInstanceRows[153] : INSTANCEMATRIXARRAY;
float4x4 gWorld : WORLD;
sampler2D gTexture : MODELTEXTURE { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };

glsl {
vec3 instancePoint(int m, vec3 p)
{
    vec4 q = vec4(p, 1.0);
    return vec3(dot(gInstanceRows[3 * m], q), dot(gInstanceRows[3 * m + 1], q), dot(gInstanceRows[3 * m + 2], q));
}
vec3 instanceDirection(int m, vec3 d)
{
    vec4 q = vec4(d, 0.0);
    return vec3(dot(gInstanceRows[3 * m], q), dot(gInstanceRows[3 * m + 1], q), dot(gInstanceRows[3 * m + 2], q));
}
}
