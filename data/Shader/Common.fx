// The scene effect: the frame's shared values are set on it, and its techniques run the post-processing chain
// over full-screen quads (position and one texture coordinate).
#include "Shared.fxh"

sampler2D gScene : MODELTEXTURE { MinFilter = POINT; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D gGlow : SPECULARTEXTURE { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
float gFadeOutValue = 0;
float4 gFadeOutColor = {0, 0, 0, 1};
float gLuminanceFactor = 1;
float gBloomSaturation = 1;
float gBrightnessFactor = 1;
float2 gTexel = {0.001953125, 0.001953125};

glsl { VARYING vec2 vUV; }

vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
layout(location = ATTR_TEXCOORD0) in vec2 inUV;
void vsQuad() { gl_Position = vec4(inPos.xy, 0.5, 1.0); vUV = inUV; }
}

fragment {
void psScene() { tv_FragColor = texture(gScene, vUV); }
// The fade value is how much of the picture shows: 0 all fade colour, 1 the picture itself (the levels fade in
// by raising it from 0 and out by lowering it to 0).
void psFadeOut()
{
    vec4 c = texture(gScene, vUV);
    tv_FragColor = vec4(mix(gFadeOutColor.rgb, c.rgb, clamp(gFadeOutValue, 0.0, 1.0)), 1.0);
}
void psAddGlow() { tv_FragColor = vec4(texture(gScene, vUV).rgb + texture(gGlow, vUV).rgb * gBloomSaturation, 1.0); }
void psAddGlow2()
{
    vec3 glow = texture(gGlow, vUV).rgb;
    tv_FragColor = vec4((texture(gScene, vUV).rgb + glow * glow * 2.0 * gBloomSaturation) * gBrightnessFactor, 1.0);
}
// The glow chain's steps read the glow image (SPECULARTEXTURE) and draw into the temporary target.
void psToneMap()
{
    vec3 c = texture(gGlow, vUV).rgb;
    float l = dot(c, vec3(0.299, 0.587, 0.114));
    tv_FragColor = vec4(c * max(l - 0.6, 0.0) * gLuminanceFactor, 1.0);
}
vec4 blur(vec2 step)
{
    vec4 s = texture(gGlow, vUV) * 0.375;
    s += (texture(gGlow, vUV + step) + texture(gGlow, vUV - step)) * 0.25;
    s += (texture(gGlow, vUV + 2.0 * step) + texture(gGlow, vUV - 2.0 * step)) * 0.0625;
    return s;
}
void psHBlur() { tv_FragColor = blur(vec2(gTexel.x, 0.0)); }
void psVBlur() { tv_FragColor = blur(vec2(0.0, gTexel.y)); }
void psSumma() { tv_FragColor = vec4(texture(gScene, vUV).rgb + texture(gGlow, vUV).rgb, 1.0); }
// The final pass without glow: the fog of war itself is drawn on the ground (the landscape reads FOWTEXTURE).
void psFogOfWar() { tv_FragColor = vec4(texture(gScene, vUV).rgb * gBrightnessFactor, 1.0); }
}

technique Scene { pass P0 { VertexShader = vsQuad; PixelShader = psScene; ZEnable = false; ZWriteEnable = false; CullMode = NONE; AlphaBlendEnable = false; } }
technique FadeOut { pass P0 { VertexShader = vsQuad; PixelShader = psFadeOut; ZEnable = false; ZWriteEnable = false; CullMode = NONE; AlphaBlendEnable = false; } }
technique AddGlow { pass P0 { VertexShader = vsQuad; PixelShader = psAddGlow; ZEnable = false; ZWriteEnable = false; CullMode = NONE; AlphaBlendEnable = false; } }
technique AddGlow2 { pass P0 { VertexShader = vsQuad; PixelShader = psAddGlow2; ZEnable = false; ZWriteEnable = false; CullMode = NONE; AlphaBlendEnable = false; } }
technique ToneMap { pass P0 { VertexShader = vsQuad; PixelShader = psToneMap; ZEnable = false; ZWriteEnable = false; CullMode = NONE; AlphaBlendEnable = false; } }
technique HBlur { pass P0 { VertexShader = vsQuad; PixelShader = psHBlur; ZEnable = false; ZWriteEnable = false; CullMode = NONE; AlphaBlendEnable = false; } }
technique VBlur { pass P0 { VertexShader = vsQuad; PixelShader = psVBlur; ZEnable = false; ZWriteEnable = false; CullMode = NONE; AlphaBlendEnable = false; } }
technique Summa { pass P0 { VertexShader = vsQuad; PixelShader = psSumma; ZEnable = false; ZWriteEnable = false; CullMode = NONE; AlphaBlendEnable = false; } }
technique FogOfWarWithBump { pass P0 { VertexShader = vsQuad; PixelShader = psFogOfWar; ZEnable = false; ZWriteEnable = false; CullMode = NONE; AlphaBlendEnable = false; } }
