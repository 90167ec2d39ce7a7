// Water: the reflection and the deep colour mixed by the Fresnel term of the view angle.
#include "Shared.fxh"

float4x4 gWorld : WORLD;
sampler2D gReflection : ENVIRONMENTTEXTURE { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
float4 gDeepColour = {0.05, 0.2, 0.25, 0.8};

glsl {
VARYING vec3 vWorld;
VARYING vec4 vClip;
}

vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
void vsWater()
{
    vec4 world = vec4(inPos, 1.0) * gWorld;
    vWorld = world.xyz;
    gl_Position = world * gViewProj;
    vClip = gl_Position;
}
}

fragment {
void psWater()
{
    vec3 toEye = normalize(gCameraPos.xyz - vWorld);
    float fresnel = texture(gFresnel, vec2(clamp(toEye.y, 0.0, 1.0), 0.5)).r;
    vec2 screen = vClip.xy / vClip.w * vec2(0.5, -0.5) + 0.5;
    vec3 reflection = texture(gReflection, screen).rgb;
    vec3 colour = mix(gDeepColour.rgb, reflection, fresnel);
    tv_FragColor = vec4(applyFog(colour, length(gCameraPos.xyz - vWorld)), gDeepColour.a);
}
}

technique Water
{
    pass P0 { VertexShader = vsWater; PixelShader = psWater; ZEnable = true; ZWriteEnable = false; AlphaBlendEnable = true;
              SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; CullMode = NONE; }
}
