// Static meshes drawn as instances (misc map objects, parts of one object): textured, lit by light 0 and the
// scene's ambient, shaded where light 0's shadow map holds a caster; texels below half alpha are cut out.
#include "InstanceRows.fxh"

glsl {
VARYING vec3 vNormal;
VARYING vec3 vWorld;
VARYING vec2 vUV;
}

vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
layout(location = ATTR_NORMAL) in vec3 inNormal;
layout(location = ATTR_TEXCOORD0) in vec2 inUV;
void vsMain()
{
    vWorld = rowPoint(inPos);
    vNormal = rowDirection(inNormal);
    vUV = inUV;
    gl_Position = vec4(vWorld, 1.0) * gViewProj;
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
}

technique Instanced < bool instanced = true; > { pass P0 { VertexShader = vsMain; PixelShader = psMain; ZEnable = true; ZWriteEnable = true; ZFunc = LESSEQUAL; CullMode = NONE; AlphaBlendEnable = false; } }
