// The instanced static-mesh effects serve two kinds of draws. Single-matrix instances (trees, map objects) bring
// their matrices with the instance stream: three float4 rows per instance (the matrix's first three columns) in
// TEXCOORD 5 to 7 of stream 1, so one draw takes every instance of a mesh (gInstanceStream is 1). The parts of one
// object (a tank's hull, turret and guns, the map's debris) are copies of different meshes in one draw, each vertex
// numbering its part in TEXCOORD 1 and the parts' matrices in the array (gInstanceStream is 0).
// A position is the same three dot products either way.
#include "Instancing.fxh"

float gInstanceStream : INSTANCEROWSTREAM;

vertex {
layout(location = ATTR_TEXCOORD5) in vec4 inRow0;
layout(location = ATTR_TEXCOORD6) in vec4 inRow1;
layout(location = ATTR_TEXCOORD7) in vec4 inRow2;
layout(location = ATTR_TEXCOORD1) in float inInstance;
vec3 rowPoint(vec3 p)
{
    if (gInstanceStream < 0.5) return instancePoint(int(inInstance + 0.5), p);
    vec4 q = vec4(p, 1.0);
    return vec3(dot(inRow0, q), dot(inRow1, q), dot(inRow2, q));
}
vec3 rowDirection(vec3 d)
{
    if (gInstanceStream < 0.5) return instanceDirection(int(inInstance + 0.5), d);
    vec4 q = vec4(d, 0.0);
    return vec3(dot(inRow0, q), dot(inRow1, q), dot(inRow2, q));
}
}
