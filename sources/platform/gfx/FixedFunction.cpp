/** @file FixedFunction.cpp The program prelude and the generated programs that stand in for the texture stages. */

#include "platform/gfx/Device.h"
#include "platform/gfx/GLInternal.h"

#include <sstream>

namespace gfx {

// Builds the GLSL programs of the device. Shared preludes supply the attribute slots, the position
// conversion, fog and alpha test; buildProgram puts them before a shader body, compiles both
// stages and links them. For drawing through texture stages, fixedProgramFor reduces the vertex
// layout and stage states to a key, looks it up in a cache, and on a miss writes both bodies from
// that key alone. Uniform locations are read once after linking and kept with the cached program.
static const char* kVertexPrelude = R"(
#define GFX_LOC_POSITION 0
#define GFX_LOC_NORMAL 1
#define GFX_LOC_COLOR0 2
#define GFX_LOC_COLOR1 3
#define GFX_LOC_TEXCOORD0 4
#define GFX_LOC_TEXCOORD1 5
#define GFX_LOC_TEXCOORD2 6
#define GFX_LOC_TEXCOORD3 7
#define GFX_LOC_TEXCOORD4 8
#define GFX_LOC_TEXCOORD5 9
#define GFX_LOC_TEXCOORD6 10
#define GFX_LOC_TEXCOORD7 11
#define GFX_LOC_TANGENT 12
#define GFX_LOC_BINORMAL 13
#define GFX_LOC_BLENDINDICES 14
#define GFX_LOC_BLENDWEIGHT 15
uniform vec4 gfx_HalfPixel;
out float gfx_FogDepth;
// Direct3D clip space in, GL clip space out: y turned over (targets are stored top row
// first), z from [0, w] to [-w, w], and half a pixel added so pixel centres sit where
// Direct3D 9 puts them.
void gfx_emitPosition(vec4 p)
{
    gfx_FogDepth = p.w;
    gl_Position = vec4(p.x + p.w * gfx_HalfPixel.x, -p.y + p.w * gfx_HalfPixel.y, 2.0 * p.z - p.w, p.w);
}
)";

// In gfx_fog, f is the share of the fragment's own colour: in linear mode with start 10, end 50
// and depth 20 it is (50 - 20) / 40 = 0.75. Equal start and end skip the division and leave f at
// 1, so no fog shows. The alpha test rounds to the nearest step: alpha 0.5 becomes 128 and passes
// comparison 7 against reference 128.
static const char* kFragmentPrelude = R"(
uniform ivec4 gfx_AlphaTest;  // enabled, comparison (1 never .. 8 always), reference 0..255
uniform int gfx_FogMode;      // 0 none, 1 exp, 2 exp2, 3 linear
uniform vec4 gfx_FogColor;
uniform vec4 gfx_FogParams;   // start, end, density
in float gfx_FogDepth;
out vec4 gfx_FragColor;
vec4 gfx_fog(vec4 c)
{
    if (gfx_FogMode == 0) return c;
    float d = gfx_FogDepth, f = 1.0;
    if (gfx_FogMode == 1) f = exp(-gfx_FogParams.z * d);
    else if (gfx_FogMode == 2) { float e = gfx_FogParams.z * d; f = exp(-e * e); }
    else if (gfx_FogParams.y != gfx_FogParams.x) f = (gfx_FogParams.y - d) / (gfx_FogParams.y - gfx_FogParams.x);
    f = clamp(f, 0.0, 1.0);
    return vec4(mix(gfx_FogColor.rgb, c.rgb, f), c.a);
}
// The alpha test compares the 8-bit alpha, as a fixed-function blender does.
void gfx_alphaTest(float alpha)
{
    if (gfx_AlphaTest.x == 0) return;
    int a = int(floor(clamp(alpha, 0.0, 1.0) * 255.0 + 0.5));
    int r = gfx_AlphaTest.z;
    bool pass = true;
    switch (gfx_AlphaTest.y) {
    case 1: pass = false; break;
    case 2: pass = a < r; break;
    case 3: pass = a == r; break;
    case 4: pass = a <= r; break;
    case 5: pass = a > r; break;
    case 6: pass = a != r; break;
    case 7: pass = a >= r; break;
    default: pass = true; break;
    }
    if (!pass) discard;
}
vec4 gfx_finish(vec4 c)
{
    gfx_alphaTest(c.a);
    return gfx_fog(c);
}
)";

// A uniform the linker dropped gets location -1, which glUniform calls ignore, so values can be
// set without a test.
Program::Builtins lookupBuiltins(GLuint program)
{
    Program::Builtins b;
    b.halfPixel = glGetUniformLocation(program, "gfx_HalfPixel");
    b.alphaTest = glGetUniformLocation(program, "gfx_AlphaTest");
    b.fogMode = glGetUniformLocation(program, "gfx_FogMode");
    b.fogColor = glGetUniformLocation(program, "gfx_FogColor");
    b.fogParams = glGetUniformLocation(program, "gfx_FogParams");
    return b;
}

// The bare prelude has no #version line; buildProgram adds one in front, where GLSL requires it.
const char* programPrelude(bool vertexStage) { return vertexStage ? kVertexPrelude : kFragmentPrelude; }

// Returns a shader the caller must delete, or 0 once a failed one is deleted here. The log is
// appended with the stage's name, so both stages can share one string; errors may be null.
static GLuint compile(GLenum type, const std::string& src, std::string* errors)
{
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length can be 0 when there is no log, so at least one byte is kept; c_str()
        // below cuts the text at its terminator.
        std::string log(size_t(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        if (errors) *errors += (type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + std::string(log.c_str());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint buildProgram(const std::string& vsBody, const std::string& fsBody, std::string* errors)
{
    const std::string vs = std::string("#version 330 core\n") + kVertexPrelude + "#line 1\n" + vsBody;
    const std::string fs = std::string("#version 330 core\n") + kFragmentPrelude + "#line 1\n" + fsBody;
    GLuint v = compile(GL_VERTEX_SHADER, vs, errors);
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, errors);
    // Both stages are compiled before this check, so one call reports the faults of both. A stage
    // that did compile must be released here.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion and live as long as the program, so deleting
    // the program on a failed link frees them too.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string log(size_t(std::max(len, 1)), '\0');
        glGetProgramInfoLog(p, len, nullptr, log.data());
        if (errors) *errors += "link: " + std::string(log.c_str());
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

namespace {

/// What the generated program depends on, reduced from the vertex layout and the stages.
struct FixedKey {
    bool pretransformed = false, colour = false, normal = false;
    int texDims[8] = {};
    // kind is 0 without a texture, 1 for a 2D texture and 2 for a cube map; it picks the sampler
    // type and how many coordinates are read.
    struct Stage { uint32_t cop, c1, c2, aop, a1, a2, tci; int kind; } stage[4] = {};
    int stages = 0;

    // Flags and texDims are single digits and need no separators. A coloured vertex with a
    // two-float texcoord 0 and one stage modulating a 2D texture with diffuse gives
    // "01020000000|4,2,0,4,2,0,0,1".
    std::string text() const
    {
        std::ostringstream s;
        s << pretransformed << colour << normal;
        for (int d : texDims) s << d;
        for (int i = 0; i < stages; ++i) {
            const Stage& st = stage[i];
            s << '|' << st.cop << ',' << st.c1 << ',' << st.c2 << ',' << st.aop << ',' << st.a1 << ',' << st.a2 << ',' << st.tci << ',' << st.kind;
        }
        return s.str();
    }
};

// The complement carries its own brackets because opText pastes arguments into products without
// adding any. Diffuse with both flags becomes "vec4(((vec4(1.0) - diffuse)).a)".
std::string argText(uint32_t arg, int stage)
{
    std::string base;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: base = "diffuse"; break;
    case D3DTA_CURRENT: base = "cur"; break;
    case D3DTA_TEXTURE: base = "t" + std::to_string(stage); break;
    case D3DTA_TFACTOR: base = "uTFactor"; break;
    case D3DTA_TEMP: base = "temp"; break;
    default: base = "vec4(0.0)"; break;  // specular and per-stage constants are not emulated
    }
    if (arg & D3DTA_COMPLEMENT) base = "(vec4(1.0) - " + base + ")";
    if (arg & D3DTA_ALPHAREPLICATE) base = "vec4((" + base + ").a)";
    return base;
}

// Returns an unclamped vec4 expression; the caller clamps it and takes .rgb or .a. The blends pass
// a2 to mix first, so a factor of 1 yields a1. An operation not listed keeps the result of the
// stage before.
std::string opText(uint32_t op, const std::string& a1, const std::string& a2, int stage)
{
    switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return a1 + " * " + a2;
    case D3DTOP_MODULATE2X: return "2.0 * " + a1 + " * " + a2;
    case D3DTOP_MODULATE4X: return "4.0 * " + a1 + " * " + a2;
    case D3DTOP_ADD: return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED: return a1 + " + " + a2 + " - vec4(0.5)";
    case D3DTOP_ADDSIGNED2X: return "2.0 * (" + a1 + " + " + a2 + " - vec4(0.5))";
    case D3DTOP_SUBTRACT: return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + a2 + ", " + a1 + ", diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + a2 + ", " + a1 + ", t" + std::to_string(stage) + ".a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + a2 + ", " + a1 + ", uTFactor.a)";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + a2 + ", " + a1 + ", cur.a)";
    default: return "cur";
    }
}

}  // namespace

// Returns a pointer to the cache entry, or null after reporting a failed build. Failures are not
// stored, so the next call with the same key builds again.
FixedProgram* Device::Impl::fixedProgramFor(const std::vector<D3DVERTEXELEMENT9>& elements)
{
    FixedKey k;
    for (const auto& e : elements) {
        if (e.Usage == D3DDECLUSAGE_POSITIONT && e.UsageIndex == 0) k.pretransformed = true;
        if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 0) k.colour = true;
        if (e.Usage == D3DDECLUSAGE_NORMAL && e.UsageIndex == 0) k.normal = true;
        if (e.Usage == D3DDECLUSAGE_TEXCOORD && e.UsageIndex < 8) {
            // Indexed by D3DDECLTYPE, so the order must follow that enum: FLOAT1 to FLOAT4 come
            // first as 1 to 4. Types past FLOAT16_4 count as absent.
            static const int dims[] = {1, 2, 3, 4, 4, 4, 2, 4, 4, 2, 4, 2, 4, 3, 3, 2, 4};
            k.texDims[e.UsageIndex] = e.Type <= D3DDECLTYPE_FLOAT16_4 ? dims[e.Type] : 0;
        }
    }
    for (int s = 0; s < 4; ++s) {
        const auto& t = tss[size_t(s)];
        // The first disabled colour operation ends the chain; later stages are ignored even if
        // they are set up.
        if (t[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
        FixedKey::Stage& st = k.stage[s];
        st = {t[D3DTSS_COLOROP], t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2], t[D3DTSS_ALPHAOP],
              t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2], t[D3DTSS_TEXCOORDINDEX], 0};
        const Texture* tex = textures[size_t(s)];
        st.kind = !tex ? 0 : tex->isCube() ? 2 : 1;
        k.stages = s + 1;
    }
    const std::string key = k.text();
    auto it = fixedPrograms.find(key);
    if (it != fixedPrograms.end()) return &it->second;

    // Everything generated below depends on k alone. A new input to the text must also go into
    // FixedKey::text(), or two different states would share one program.
    std::ostringstream vs, fs;
    vs << "layout(location = 0) in vec4 aPosition;\n"
          "layout(location = 1) in vec3 aNormal;\n"
          "layout(location = 2) in vec4 aColor0;\n";
    // Slot 4 + i matches GFX_LOC_TEXCOORD0 onwards. The input is a vec4 whatever the stored size,
    // as GL fills missing components with 0, 0, 1.
    for (int i = 0; i < 8; ++i)
        if (k.texDims[i]) vs << "layout(location = " << 4 + i << ") in vec4 aTex" << i << ";\n";
    vs << "uniform mat4 uWorldView;\nuniform mat4 uProj;\nuniform vec4 uViewport;\n"
          "out vec4 vColor;\n";
    for (int s = 0; s < k.stages; ++s) vs << "out vec4 vTex" << s << ";\n";
    vs << "void main()\n{\n";
    // This path bypasses gfx_emitPosition. With a 640 wide viewport at 0, x = 319.5 gives (320 /
    // 640) * 2 - 1 = 0, the centre. Screen y already grows downwards, so it is not turned over.
    // Multiplying by w cancels the later perspective division.
    if (k.pretransformed) {
        // Screen coordinates with 1/w: into clip space of the viewport, pixel centres as above.
        vs << "    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n"
              "    vec2 ndc = ((aPosition.xy + vec2(0.5) - uViewport.xy) / uViewport.zw) * 2.0 - 1.0;\n"
              "    gfx_FogDepth = w;\n"
              "    gl_Position = vec4(ndc * w, (2.0 * aPosition.z - 1.0) * w, w);\n"
              "    vec4 viewPos = vec4(aPosition.xyz, 1.0);\n";
    } else {
        // Vectors stand left of the matrices, as row vectors. viewPos is kept because generated
        // texture coordinates are taken from view space.
        vs << "    vec4 viewPos = vec4(aPosition.xyz, 1.0) * uWorldView;\n"
              "    gfx_emitPosition(viewPos * uProj);\n";
    }
    // White is neutral when a stage modulates, so a vertex without colour leaves the texture as it
    // is.
    vs << "    vColor = " << (k.colour ? "aColor0" : "vec4(1.0)") << ";\n";
    for (int s = 0; s < k.stages; ++s) {
        const uint32_t tci = k.stage[s].tci;
        // The low half picks a texture coordinate set, the high half a generation mode: 0x00020001
        // means camera space position with index 1.
        const uint32_t index = tci & 0xFFFF, mode = tci & 0xFFFF0000u;
        if (mode == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR && !k.pretransformed) {
            // The braces let several stages reuse the names e and n. The w of 0 keeps the matrix's
            // translation out of the normal.
            vs << "    { vec3 e = normalize(viewPos.xyz);\n"
                  "      vec3 n = normalize((vec4(" << (k.normal ? "aNormal" : "vec3(0.0, 0.0, -1.0)") << ", 0.0) * uWorldView).xyz);\n"
                  "      vTex" << s << " = vec4(reflect(e, n), 1.0); }\n";
        } else if (mode == D3DTSS_TCI_CAMERASPACENORMAL && !k.pretransformed) {
            vs << "    vTex" << s << " = vec4(normalize((vec4(" << (k.normal ? "aNormal" : "vec3(0.0, 0.0, -1.0)") << ", 0.0) * uWorldView).xyz), 1.0);\n";
        } else if (mode == D3DTSS_TCI_CAMERASPACEPOSITION) {
            vs << "    vTex" << s << " = vec4(viewPos.xyz, 1.0);\n";
        } else if (index < 8 && k.texDims[index]) {
            vs << "    vTex" << s << " = aTex" << index << ";\n";
        } else {
            // The chosen set is missing from the vertex layout, so a constant is written; the
            // fragment stage still declares this input.
            vs << "    vTex" << s << " = vec4(0.0, 0.0, 0.0, 1.0);\n";
        }
    }
    vs << "}\n";

    fs << "in vec4 vColor;\nuniform vec4 uTFactor;\n";
    for (int s = 0; s < k.stages; ++s) {
        fs << "in vec4 vTex" << s << ";\n";
        if (k.stage[s].kind == 1) fs << "uniform sampler2D uTex" << s << ";\n";
        if (k.stage[s].kind == 2) fs << "uniform samplerCube uTex" << s << ";\n";
    }
    fs << "void main()\n{\n    vec4 diffuse = vColor;\n    vec4 cur = diffuse;\n    vec4 temp = vec4(0.0);\n";
    for (int s = 0; s < k.stages; ++s) {
        const FixedKey::Stage& st = k.stage[s];
        // A stage without a texture reads white, as the fixed-function pipeline does.
        if (st.kind == 1) fs << "    vec4 t" << s << " = texture(uTex" << s << ", vTex" << s << ".xy);\n";
        else if (st.kind == 2) fs << "    vec4 t" << s << " = texture(uTex" << s << ", vTex" << s << ".xyz);\n";
        else fs << "    vec4 t" << s << " = vec4(1.0);\n";
        const std::string colour = opText(st.cop, argText(st.c1, s), argText(st.c2, s), s);
        // A disabled alpha operation carries the previous alpha on while the colour operation
        // still runs.
        const std::string alpha = st.aop == D3DTOP_DISABLE ? std::string("cur") : opText(st.aop, argText(st.a1, s), argText(st.a2, s), s);
        // c and a are both computed before cur changes, so the alpha expression still sees the
        // previous stage. Clamping per stage matters: MODULATE2X of 0.8 and 0.9 gives 1.44, which
        // goes on as 1.0.
        fs << "    { vec3 c = clamp((" << colour << ").rgb, 0.0, 1.0);\n"
              "      float a = clamp((" << alpha << ").a, 0.0, 1.0);\n"
              "      cur = vec4(c, a); }\n";
    }
    fs << "    gfx_FragColor = gfx_finish(cur);\n}\n";

    std::string errors;
    FixedProgram p;
    p.program = buildProgram(vs.str(), fs.str(), &errors);
    if (!p.program) {
        report("ERROR", "gfx::Device: fixed-function program failed: " + errors);
        return nullptr;
    }
    p.worldView = glGetUniformLocation(p.program, "uWorldView");
    p.proj = glGetUniformLocation(p.program, "uProj");
    p.viewport = glGetUniformLocation(p.program, "uViewport");
    p.tfactor = glGetUniformLocation(p.program, "uTFactor");
    p.builtins = lookupBuiltins(p.program);
    // glUniform1i acts on the current program, so it has to be bound first. It stays bound on
    // return.
    glUseProgram(p.program);
    for (int s = 0; s < k.stages; ++s) {
        const std::string n = "uTex" + std::to_string(s);
        p.sampler[s] = glGetUniformLocation(p.program, n.c_str());
        // Stage s reads texture unit s. The location is -1 when the stage has no texture or its
        // sample goes unused.
        if (p.sampler[s] >= 0) glUniform1i(p.sampler[s], s);
    }
    return &fixedPrograms.emplace(key, p).first->second;
}

}  // namespace gfx
