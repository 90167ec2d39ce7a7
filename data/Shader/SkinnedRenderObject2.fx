// Skinned figures drawn as instances: each instance's matrices are its world matrix, then its bones (bone b is
// matrix b + 1; the instance buffer has rebased the blend indices to them). Textured, lit by light 0, shadowed.
#include "Instancing.fxh"

glsl {
VARYING vec3 vNormal;
VARYING vec3 vWorld;
VARYING vec2 vUV;
}

vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
layout(location = ATTR_NORMAL) in vec3 inNormal;
layout(location = ATTR_TEXCOORD0) in vec2 inUV;
layout(location = ATTR_BLENDWEIGHT) in vec4 inWeights;
layout(location = ATTR_BLENDINDICES) in vec4 inBones;
layout(location = ATTR_TEXCOORD1) in float inInstance;
void skin(vec3 p, vec3 n, out vec3 sp, out vec3 sn)
{
    sp = vec3(0.0);
    sn = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        int b = int(inBones[i] + 0.5);
        sp += instancePoint(b, p) * inWeights[i];
        sn += instanceDirection(b, n) * inWeights[i];
    }
}
void vsMain()
{
    int m = int(inInstance + 0.5);
    vec3 sp, sn;
    skin(inPos, inNormal, sp, sn);
    vWorld = instancePoint(m, sp);
    vNormal = instanceDirection(m, sn);
    vUV = inUV;
    gl_Position = vec4(vWorld, 1.0) * gViewProj;
}
void vsShadow()
{
    vec3 sp, sn;
    skin(inPos, inNormal, sp, sn);
    gl_Position = vec4(instancePoint(int(inInstance + 0.5), sp), 1.0) * gLightViewProj;
    vWorld = vec3(gl_Position.z / gl_Position.w);
    vNormal = sn;
    vUV = inUV;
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
void psShadow() { tv_FragColor = vec4(vWorld.x, vWorld.x, vWorld.x, 1.0); }
}

#ifndef SKINNED_SHADOW
technique Skinned < bool instanced = true; > { pass P0 { VertexShader = vsMain; PixelShader = psMain; ZEnable = true; ZWriteEnable = true; ZFunc = LESSEQUAL; CullMode = NONE; AlphaBlendEnable = false; } }
#else
technique ShadowMap { pass P0 { VertexShader = vsShadow; PixelShader = psShadow; ZEnable = true; ZWriteEnable = true; CullMode = NONE; AlphaBlendEnable = false; } }
#endif
