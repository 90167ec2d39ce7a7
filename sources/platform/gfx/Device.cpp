/** @file Device.cpp The device over an OpenGL 3.3 core context: states, targets, clears, copies, draws, present. */

#include "platform/gfx/Device.h"
#include "platform/gfx/GLInternal.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gfx {

// Keeps Direct3D 9 style state on the CPU and turns it into OpenGL calls as late as possible.
// Setters store values and raise dirty flags where needed; draw then binds the targets, applies
// states and samplers, picks the caller's program or a fixed-function one, and points the vertex
// attributes at the streams. Clears, copies and presents change GL state directly and raise the
// flags too, so the next draw restores what it needs. init must succeed before other use; its last
// step, Reset, builds the back buffer that Present shows.
static MessageHandler g_handler = nullptr;

void setMessageHandler(MessageHandler handler) { g_handler = handler; }

// Without a handler the text goes to stderr, so failures in an early init are still seen.
void report(const char* level, const std::string& text)
{
    if (g_handler) g_handler(level, text);
    else std::fprintf(stderr, "%s: %s\n", level, text.c_str());
}

namespace {

// Fills the CPU-side copies of the states; GL sees them at the first draw. init calls this but
// Reset does not, so states a caller has set outlive a reset.
void setDeviceDefaults(Device::Impl& m)
{
    m.rs.fill(0);
    auto& rs = m.rs;
    rs[D3DRS_ZENABLE] = 1;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = 2;
    rs[D3DRS_ZWRITEENABLE] = 1;
    // The renderer's defaults for the alpha test, so every draw meets it from the first frame.
    rs[D3DRS_ALPHATESTENABLE] = 1;
    rs[D3DRS_ALPHAREF] = 33;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_GREATEREQUAL;
    rs[D3DRS_LASTPIXEL] = 1;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    // Render states are 32-bit words, so float values are stored as bit patterns and read back
    // with bitsFloat.
    rs[D3DRS_FOGSTART] = floatBits(0.0f);
    rs[D3DRS_FOGEND] = floatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = floatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_CLIPPING] = 1;
    rs[D3DRS_LIGHTING] = 1;
    rs[D3DRS_COLORVERTEX] = 1;
    rs[D3DRS_LOCALVIEWER] = 1;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = 1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = 2;
    rs[D3DRS_POINTSIZE] = floatBits(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = 1;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    for (uint32_t s = 0; s < kMaxStages; ++s) {
        auto& t = m.tss[s];
        t.fill(0);
        t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        t[D3DTSS_TEXCOORDINDEX] = s;
        t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        auto& ss = m.ss[s];
        ss.fill(0);
        ss[D3DSAMP_ADDRESSU] = ss[D3DSAMP_ADDRESSV] = ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_MAGFILTER] = ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        ss[D3DSAMP_MAXANISOTROPY] = 1;
        m.samplerDirty[s] = true;
    }
    // The identity ramp: multiplying by 257 spreads 0..255 over the full 16 bits, so 128 gives
    // 32896 and 255 gives 65535.
    for (int i = 0; i < 256; ++i) {
        const uint16_t v = uint16_t(i * 257);
        m.gamma.red[i] = m.gamma.green[i] = m.gamma.blue[i] = v;
    }
    m.statesDirty = true;
}

// Both APIs number the comparisons in the same order: D3DCMP_LESSEQUAL is 4, so GL_NEVER + 3 gives
// GL_LEQUAL. Values outside 1..8 compare as always true.
GLenum toCompare(uint32_t f) { return (f >= 1 && f <= 8) ? GLenum(GL_NEVER + f - 1) : GL_ALWAYS; }

// The alpha flag matters for the constant blend factor alone, where GL has separate names for
// colour and alpha. Unknown values become GL_ONE.
GLenum toBlend(uint32_t b, bool alpha)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return alpha ? GL_CONSTANT_ALPHA : GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return alpha ? GL_ONE_MINUS_CONSTANT_ALPHA : GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum toBlendOp(uint32_t op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// The names cross over: Direct3D's INCR and DECR wrap around, while its INCRSAT and DECRSAT clamp
// like plain GL_INCR and GL_DECR.
GLenum toStencilOp(uint32_t op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// GL 3.3 core has no mirror-once mode, so D3DTADDRESS_MIRRORONCE clamps to the edge.
GLenum toAddress(uint32_t a)
{
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

// Unpacks an ARGB word into the red, green, blue, alpha order GL takes: 0x80FF0000 gives 1, 0, 0
// and about 0.502.
void colourOf(D3DCOLOR c, float out[4])
{
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float((c >> 24) & 0xFF) / 255.0f;
}

// Follows Direct3D's row-vector order: the result applies a first and b second, so world times
// view takes a point from object space to view space.
D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// Puts a counted pointer in a slot that owns one reference. The new value is referenced before the
// old one is released, so assigning the object a slot already holds cannot destroy it in between.
// Null empties the slot.
template <class T>
void assignRef(T*& slot, T* value)
{
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
}

// Vertices or indices needed for the primitives: four triangles take 12 as a list and 6 as a strip
// or fan. Zero primitives and unknown types give 0, which the draw methods reject.
uint32_t vertexCount(D3DPRIMITIVETYPE type, uint32_t prims)
{
    switch (type) {
    case D3DPT_POINTLIST: return prims;
    case D3DPT_LINELIST: return prims * 2;
    case D3DPT_LINESTRIP: return prims ? prims + 1 : 0;
    case D3DPT_TRIANGLELIST: return prims * 3;
    case D3DPT_TRIANGLESTRIP: case D3DPT_TRIANGLEFAN: return prims ? prims + 2 : 0;
    default: return 0;
    }
}

GLenum toPrimitive(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

// The arguments of glVertexAttribPointer for one element. size can be the token GL_BGRA instead of
// a component count, so byte sizes must not be computed from it.
struct AttribFormat { GLint size; GLenum type; GLboolean normalised; };

// Returns false for a type with no mapping, and draw then leaves that element out. D3DCOLOR lies
// in memory as blue, green, red, alpha, hence GL_BGRA. The packed 10-bit types need four
// components in GL although Direct3D defines three.
bool attribFormat(uint8_t t, AttribFormat& f)
{
    switch (t) {
    case D3DDECLTYPE_FLOAT1: f = {1, GL_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_FLOAT2: f = {2, GL_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_FLOAT3: f = {3, GL_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_FLOAT4: f = {4, GL_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_D3DCOLOR: f = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE}; return true;
    case D3DDECLTYPE_UBYTE4: f = {4, GL_UNSIGNED_BYTE, GL_FALSE}; return true;
    case D3DDECLTYPE_SHORT2: f = {2, GL_SHORT, GL_FALSE}; return true;
    case D3DDECLTYPE_SHORT4: f = {4, GL_SHORT, GL_FALSE}; return true;
    case D3DDECLTYPE_UBYTE4N: f = {4, GL_UNSIGNED_BYTE, GL_TRUE}; return true;
    case D3DDECLTYPE_SHORT2N: f = {2, GL_SHORT, GL_TRUE}; return true;
    case D3DDECLTYPE_SHORT4N: f = {4, GL_SHORT, GL_TRUE}; return true;
    case D3DDECLTYPE_USHORT2N: f = {2, GL_UNSIGNED_SHORT, GL_TRUE}; return true;
    case D3DDECLTYPE_USHORT4N: f = {4, GL_UNSIGNED_SHORT, GL_TRUE}; return true;
    case D3DDECLTYPE_UDEC3: f = {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE}; return true;
    case D3DDECLTYPE_DEC3N: f = {4, GL_INT_2_10_10_10_REV, GL_TRUE}; return true;
    case D3DDECLTYPE_FLOAT16_2: f = {2, GL_HALF_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_FLOAT16_4: f = {4, GL_HALF_FLOAT, GL_FALSE}; return true;
    default: return false;
    }
}

// One triangle covers the whole target without a vertex buffer: vertex ids 0, 1 and 2 give
// (-1,-1), (3,-1) and (-1,3). vUV runs from 0 to 1 over the visible part.
const char* kPresentVS = R"(
out vec2 vUV;
void main()
{
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vUV = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Rounds each colour channel to its 8-bit value and looks that up as a column of the gamma
// texture, so 0.5 reads column 128. texelFetch avoids filtering, which could blend neighbouring
// ramp entries.
const char* kPresentFS = R"(
in vec2 vUV;
uniform sampler2D uSource;
uniform sampler2D uGamma;
uniform int uFlip;
void main()
{
    // The back buffer holds the top row first; a window's row 0 is its bottom.
    vec2 uv = uFlip != 0 ? vec2(vUV.x, 1.0 - vUV.y) : vUV;
    vec3 c = texture(uSource, uv).rgb;
    ivec3 i = ivec3(floor(clamp(c, 0.0, 1.0) * 255.0 + 0.5));
    gfx_FragColor = vec4(texelFetch(uGamma, ivec2(i.r, 0), 0).r,
                         texelFetch(uGamma, ivec2(i.g, 0), 0).g,
                         texelFetch(uGamma, ivec2(i.b, 0), 0).b, 1.0);
}
)";

}  // namespace

// --- construction

Device::Device() : impl_(std::make_unique<Impl>()) {}

// The order matters: the context is made current so that GL deletions reach it, then the device
// drops its own references, detaches surviving children and deletes the context last. The window
// must still exist, since its handle is needed here.
Device::~Device()
{
    Impl& m = *impl_;
    if (m.context) SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_ ? window_->sdlWindow() : nullptr), m.context);
    for (auto& t : m.textures) assignRef<Texture>(t, nullptr);
    for (auto& s : m.streams) assignRef<VertexBuffer>(s.vb, nullptr);
    assignRef<IndexBuffer>(m.indices, nullptr);
    assignRef<VertexDeclaration>(m.decl, nullptr);
    assignRef<Surface>(m.renderTarget, nullptr);
    assignRef<Surface>(m.depthStencil, nullptr);
    assignRef<Surface>(m.backBuffer, nullptr);
    assignRef<Surface>(m.autoDepth, nullptr);
    program_ = nullptr;
    // Whatever the caller still holds is orphaned: its GL objects go with the context.
    for (DeviceChild* c : std::vector<DeviceChild*>(m.children.begin(), m.children.end())) {
        // The loop walks a copy of m.children, so changes to the set do not disturb it. Clearing
        // device_ leaves the holder no pointer to a destroyed device.
        c->releaseGL();
        c->device_ = nullptr;
    }
    m.children.clear();
    if (m.context) {
        for (auto& p : m.fixedPrograms) glDeleteProgram(p.second.program);
        if (m.presentProgram) glDeleteProgram(m.presentProgram);
        glDeleteTextures(1, &m.gammaTexture);
        glDeleteSamplers(GLsizei(kMaxStages), m.samplers.data());
        glDeleteFramebuffers(1, &m.fbo);
        glDeleteFramebuffers(1, &m.readFbo);
        glDeleteFramebuffers(1, &m.drawFbo);
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.upVertices);
        glDeleteBuffers(1, &m.upIndices);
        SDL_GL_DeleteContext(m.context);
    }
}

// A failure leaves the device partly built, and the destructor cleans up what was made. Reset
// works on the stored copy of the parameters, so sizes it fills in do not reach the caller's
// struct.
HRESULT Device::init(Window* window, const D3DPRESENT_PARAMETERS& params)
{
    Impl& m = *impl_;
    window_ = window;
    params_ = params;
    SDL_Window* w = static_cast<SDL_Window*>(window->sdlWindow());
    m.context = SDL_GL_CreateContext(w);
    if (!m.context) {
        report("ERROR", std::string("gfx::Device: no OpenGL 3.3 core context: ") + SDL_GetError());
        return D3DERR_NOTAVAILABLE;
    }
    SDL_GL_MakeCurrent(w, m.context);
    SDL_GL_SetSwapInterval(params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE || params.PresentationInterval == 0 ? 0 : 1);
    glGenFramebuffers(1, &m.fbo);
    glGenFramebuffers(1, &m.readFbo);
    glGenFramebuffers(1, &m.drawFbo);
    // A core profile cannot draw without a vertex array object, so one is kept bound for the
    // device's draws.
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.upVertices);
    glGenBuffers(1, &m.upIndices);
    glGenSamplers(GLsizei(kMaxStages), m.samplers.data());
    glGenTextures(1, &m.gammaTexture);
    glBindTexture(GL_TEXTURE_2D, m.gammaTexture);
    // Reserves storage for the gamma ramp, 256 by 1 with 16 bits per channel; presentPass fills it
    // when gammaDirty is set.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, 256, 1, 0, GL_RGB, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    std::string errors;
    m.presentProgram = buildProgram(kPresentVS, kPresentFS, &errors);
    if (!m.presentProgram) {
        report("ERROR", "gfx::Device: present program failed: " + errors);
        return E_FAIL;
    }
    m.presentSource = glGetUniformLocation(m.presentProgram, "uSource");
    m.presentGamma = glGetUniformLocation(m.presentProgram, "uGamma");
    m.presentFlip = glGetUniformLocation(m.presentProgram, "uFlip");
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    setDeviceDefaults(m);
    return Reset(&params_);
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) const
{
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = Direct3D::layerCaps(0, D3DDEVTYPE_HAL);
    return D3D_OK;
}

// A lost device reports that it is ready to be reset. simulateLostDevice sets the flag, and a
// Reset that succeeds clears it.
HRESULT Device::TestCooperativeLevel() const { return impl_->lost ? D3DERR_DEVICENOTRESET : D3D_OK; }

void Device::simulateLostDevice() { impl_->lost = true; }

// Rebuilds the back buffer and the optional depth buffer, then makes them current. The old
// surfaces are released first, so a failed creation leaves no render target set, and a lost device
// stays lost. Viewport and scissor return to full size through SetRenderTarget.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params) return D3DERR_INVALIDCALL;
    Impl& m = *impl_;
    D3DPRESENT_PARAMETERS p = *params;
    // A zero size means the window's client size, raised to at least 1 so the texture stays valid.
    // The chosen size is written back to the caller's parameters.
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
        int w = 0, h = 0;
        window_->clientSize(w, h);
        if (p.BackBufferWidth == 0) p.BackBufferWidth = uint32_t(std::max(w, 1));
        if (p.BackBufferHeight == 0) p.BackBufferHeight = uint32_t(std::max(h, 1));
        params->BackBufferWidth = p.BackBufferWidth;
        params->BackBufferHeight = p.BackBufferHeight;
    }
    if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (p.BackBufferWidth > 16384 || p.BackBufferHeight > 16384) return D3DERR_INVALIDCALL;
    params_ = p;
    assignRef<Surface>(m.renderTarget, nullptr);
    assignRef<Surface>(m.depthStencil, nullptr);
    assignRef<Surface>(m.backBuffer, nullptr);
    assignRef<Surface>(m.autoDepth, nullptr);
    Texture* colour = nullptr;
    HRESULT r = CreateTexture(p.BackBufferWidth, p.BackBufferHeight, 1, D3DUSAGE_RENDERTARGET, p.BackBufferFormat, D3DPOOL_DEFAULT, &colour);
    if (FAILED(r)) return r;
    // The slot was emptied above, so it can be written directly. Releasing the texture afterwards
    // relies on the surface keeping it alive.
    colour->GetSurfaceLevel(0, &m.backBuffer);
    colour->Release();
    if (p.EnableAutoDepthStencil) {
        r = CreateDepthStencilSurface(p.BackBufferWidth, p.BackBufferHeight,
                                      p.AutoDepthStencilFormat ? p.AutoDepthStencilFormat : D3DFMT_D24S8,
                                      D3DMULTISAMPLE_NONE, 0, true, &m.autoDepth);
        if (FAILED(r)) return r;
    }
    SDL_GL_SetSwapInterval(p.PresentationInterval == D3DPRESENT_INTERVAL_ONE ? 1 : 0);
    SetRenderTarget(0, m.backBuffer);
    SetDepthStencilSurface(m.autoDepth);
    m.lost = false;
    m.inScene = false;
    return D3D_OK;
}

// --- frame

HRESULT Device::BeginScene()
{
    // Scenes do not nest. Drawing does not check this flag, but Present refuses to run while a
    // scene is open.
    if (impl_->inScene) return D3DERR_INVALIDCALL;
    impl_->inScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (!impl_->inScene) return D3DERR_INVALIDCALL;
    impl_->inScene = false;
    return D3D_OK;
}

namespace {

/// The ramp leaves every 8-bit value as it is, once its 16-bit entries are read back at 8 bits as the present pass does.
bool identityRamp(const D3DGAMMARAMP& ramp)
{
    // Rounds a 16-bit entry to 8 bits: for 32896 this is (32896 * 255 + 32767) / 65535 = 128.
    // Entries within 128 of i * 257 therefore count as unchanged. The product stays below 2^24 and
    // fits an int.
    const auto same = [](int i, uint16_t entry) { return (int(entry) * 255 + 32767) / 65535 == i; };
    for (int i = 0; i < 256; ++i)
        if (!same(i, ramp.red[i]) || !same(i, ramp.green[i]) || !same(i, ramp.blue[i])) return false;
    return true;
}

}  // namespace

// Presents by blitting the back buffer upside down. Returns false before touching GL when gamma
// must be applied or the sizes differ, and also when GL reports an error; callers then use
// presentPass. gammaDirty is left set here, because presentPass still has to upload the ramp.
bool Device::Impl::presentByCopy(GLuint targetFbo, int width, int height, bool targetHasAlpha)
{
    if (gammaDirty) gammaIdentity = identityRamp(gamma);
    if (!gammaIdentity || int(backBuffer->width()) != width || int(backBuffer->height()) != height) return false;
    // Without a gamma to apply the present is a flipped copy, which costs a software renderer far less than the pass.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
    // StretchRect uses this framebuffer too and may have left a depth attachment on it.
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backBuffer->texture()->glName(), 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFbo);
    // Blits obey the scissor test, so a rectangle left over from drawing would cut off part of the
    // picture.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The destination runs from height down to 0, which flips the rows: at height 600 the back
    // buffer's top row 0 lands in row 599, the top of a GL window.
    glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (targetHasAlpha) {
        // The pass shows every pixel opaque, whatever alpha the back buffer holds.
        glViewport(0, 0, width, height);
        // With the colour channels masked off, this clear sets alpha and keeps the copied colours.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    // Bindings, scissor, colour mask and possibly the viewport no longer match what the device
    // recorded, so the next draw must set them again.
    fboDirty = true;
    statesDirty = true;
    return glGetError() == GL_NO_ERROR;
}

// Asks the window once and remembers the answer; a negative windowAlphaBits means not asked yet.
// If the query fails, alpha is assumed, at the price of an extra clear per copy.
bool Device::Impl::windowHasAlpha()
{
    if (windowAlphaBits < 0) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        GLint bits = 8;  // taken as there when the window cannot tell
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &bits);
        windowAlphaBits = glGetError() == GL_NO_ERROR ? bits : 8;
        fboDirty = true;
    }
    return windowAlphaBits != 0;
}

// Draws the back buffer through the gamma lookup and scales it when the sizes differ, which covers
// the cases presentByCopy turns down. It does not restore the GL state it changes; the dirty flags
// at the end make the next draw do that.
void Device::Impl::presentPass(GLuint targetFbo, int width, int height, bool flip)
{
    if (gammaDirty) {
        gammaIdentity = identityRamp(gamma);
        uint16_t texels[256 * 3];
        for (int i = 0; i < 256; ++i) {
            texels[i * 3] = gamma.red[i];
            texels[i * 3 + 1] = gamma.green[i];
            texels[i * 3 + 2] = gamma.blue[i];
        }
        glBindTexture(GL_TEXTURE_2D, gammaTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGB, GL_UNSIGNED_SHORT, texels);
        gammaDirty = false;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFbo);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(presentProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, backBuffer->texture()->glName());
    // A bound sampler object would override the filter and wrap modes set on the texture below.
    glBindSampler(0, 0);
    // At equal size, nearest sampling returns the exact texels; otherwise linear filtering smooths
    // the scaling.
    const bool sameSize = int(backBuffer->width()) == width && int(backBuffer->height()) == height;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sameSize ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sameSize ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gammaTexture);
    glBindSampler(1, 0);
    glUniform1i(presentSource, 0);
    glUniform1i(presentGamma, 1);
    glUniform1i(presentFlip, flip ? 1 : 0);
    // The prelude's alpha test must not drop pixels of the present pass.
    const GLint at = glGetUniformLocation(presentProgram, "gfx_AlphaTest");
    if (at >= 0) glUniform4i(at, 0, 8, 0, 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Empties unit 1 and then unit 0, so the back buffer is not still bound for sampling when it
    // is rendered to again.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    fboDirty = true;
    statesDirty = true;
    // Units 0 and 1 lost their sampler objects above, and applySamplers rebinds a sampler only
    // where its flag is set.
    for (auto& d : samplerDirty) d = true;
}

// The rectangle and window arguments are ignored: the whole back buffer goes to the device's own
// window. Fails while the device is lost or a scene is open.
HRESULT Device::Present(const RECT*, const RECT*, void*, const void*)
{
    Impl& m = *impl_;
    if (m.lost) return D3DERR_DEVICELOST;
    if (m.inScene) return D3DERR_INVALIDCALL;
    SDL_Window* w = static_cast<SDL_Window*>(window_->sdlWindow());
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(w, &width, &height);
    if (!m.presentByCopy(0, width, height, m.windowHasAlpha())) m.presentPass(0, width, height, true);
    SDL_GL_SwapWindow(w);
    // A swap that does not flush (an offscreen window's) would leave the copy queued for whatever comes next.
    glFlush();
    return D3D_OK;
}

// Reads back what Present would show, gamma included, but at the back buffer's own size and
// through a temporary texture instead of the window. Pixels come as blue, green, red, alpha bytes.
bool Device::readPresented(std::vector<uint8_t>& bgra, uint32_t& width, uint32_t& height)
{
    Impl& m = *impl_;
    width = m.backBuffer->width();
    height = m.backBuffer->height();
    GLuint tex = 0, fbo = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (!m.presentByCopy(fbo, int(width), int(height), true)) m.presentPass(fbo, int(width), int(height), true);
    std::vector<uint8_t> rows(size_t(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
    // Window rows run bottom-up; hand them back top row first.
    bgra.resize(rows.size());
    const size_t pitch = size_t(width) * 4;
    // With a height of 3, output rows 0, 1 and 2 come from read rows 2, 1 and 0.
    for (uint32_t y = 0; y < height; ++y)
        std::copy_n(rows.data() + (height - 1 - y) * pitch, pitch, bgra.data() + y * pitch);
    return glGetError() == GL_NO_ERROR;
}

// Attaches the current target and depth surface when fboDirty says something changed. Code that
// binds another framebuffer must raise that flag, or later draws go to the wrong place.
void Device::Impl::bindTargets()
{
    if (!fboDirty) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    Surface* rt = renderTarget;
    if (rt && rt->texture()) {
        Texture* t = rt->texture();
        const GLenum target = t->isCube() ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + rt->face()) : GL_TEXTURE_2D;
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, t->glName(), GLint(rt->level()));
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    }
    Surface* ds = depthStencil;
    // Old attachments are removed first. A D16 surface fills the depth point alone, so a stencil
    // buffer from an earlier surface would otherwise stay attached.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    if (ds) {
        const bool stencil = ds->format() != D3DFMT_D16;
        const GLenum point = stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        if (ds->renderbuffer_) glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, ds->renderbuffer_);
        else if (ds->texture()) glFramebufferTexture2D(GL_FRAMEBUFFER, point, GL_TEXTURE_2D, ds->texture()->glName(), GLint(ds->level()));
    }
    glDrawBuffer(rt ? GL_COLOR_ATTACHMENT0 : GL_NONE);
    fboDirty = false;
}

// Clears the viewport, or the parts of it named by the rectangles. Asking for depth or stencil
// without a depth surface is an error, and then colour is not cleared either.
HRESULT Device::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z, uint32_t stencil)
{
    Impl& m = *impl_;
    if (!(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))) return D3DERR_INVALIDCALL;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m.depthStencil) return D3DERR_INVALIDCALL;
    m.bindTargets();
    // GL clears obey the write masks but Direct3D clears do not, so the masks are opened here;
    // statesDirty at the end brings the drawing masks back.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glEnable(GL_SCISSOR_TEST);
    float c[4];
    colourOf(colour, c);
    // Only the viewport is cleared (and each rectangle within it, when given).
    const D3DVIEWPORT9& vp = m.viewport;
    std::vector<D3DRECT> areas;
    const D3DRECT full{int32_t(vp.X), int32_t(vp.Y), int32_t(vp.X + vp.Width), int32_t(vp.Y + vp.Height)};
    if (count == 0 || !rects) areas.push_back(full);
    else
        for (uint32_t i = 0; i < count; ++i)
            areas.push_back(D3DRECT{std::max(rects[i].x1, full.x1), std::max(rects[i].y1, full.y1),
                                    std::min(rects[i].x2, full.x2), std::min(rects[i].y2, full.y2)});
    // An enabled scissor test narrows the areas further. A viewport 640 wide, a rectangle from x
    // 600 to 700 and a scissor right edge of 620 leave x 600 to 620.
    if (m.rs[D3DRS_SCISSORTESTENABLE])
        for (auto& a : areas)
            a = D3DRECT{std::max(a.x1, m.scissor.left), std::max(a.y1, m.scissor.top), std::min(a.x2, m.scissor.right), std::min(a.y2, m.scissor.bottom)};
    for (const auto& a : areas) {
        // Areas that do not overlap come out with zero or negative size, and GL rejects a negative
        // scissor size.
        if (a.x2 <= a.x1 || a.y2 <= a.y1) continue;
        glScissor(a.x1, a.y1, a.x2 - a.x1, a.y2 - a.y1);
        if ((flags & D3DCLEAR_TARGET) && m.renderTarget) glClearBufferfv(GL_COLOR, 0, c);
        const bool depth = flags & D3DCLEAR_ZBUFFER, st = flags & D3DCLEAR_STENCIL;
        if (depth && st) glClearBufferfi(GL_DEPTH_STENCIL, 0, std::clamp(z, 0.0f, 1.0f), GLint(stencil & 0xFF));
        else if (depth) { const float d = std::clamp(z, 0.0f, 1.0f); glClearBufferfv(GL_DEPTH, 0, &d); }
        else if (st) { const GLint s = GLint(stencil & 0xFF); glClearBufferiv(GL_STENCIL, 0, &s); }
    }
    m.statesDirty = true;
    return D3D_OK;
}

// --- resources

HRESULT Device::CreateTexture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, D3DFORMAT f, D3DPOOL pool, Texture** out, void*)
{
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return D3DERR_INVALIDCALL;
    if (!glFormatOf(f).internal) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0 && !isDepthFormat(f)) return D3DERR_INVALIDCALL;
    if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    auto* t = new Texture(this, false, w, h, levels, usage, f, pool);
    // The new object starts with the reference the caller will own; if it gets no storage, that
    // reference is dropped here.
    if (!t->allocate()) {
        t->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *out = t;
    return D3D_OK;
}

HRESULT Device::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT f, D3DPOOL pool, Texture** out, void*)
{
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (edge == 0 || edge > 16384 || !glFormatOf(f).internal || isDepthFormat(f)) return D3DERR_INVALIDCALL;
    auto* t = new Texture(this, true, edge, edge, levels, usage, f, pool);
    if (!t->allocate()) {
        t->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *out = t;
    return D3D_OK;
}

HRESULT Device::CreateDepthStencilSurface(uint32_t w, uint32_t h, D3DFORMAT f, D3DMULTISAMPLE_TYPE, uint32_t, bool, Surface** out, void*)
{
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (w == 0 || h == 0 || w > 16384 || h > 16384 || !isDepthFormat(f)) return D3DERR_INVALIDCALL;
    *out = new Surface(this, w, h, f, D3DUSAGE_DEPTHSTENCIL);
    return D3D_OK;
}

// A render target is the surface of a one-level texture, because SetRenderTarget refuses surfaces
// with no texture behind them. The caller gets the surface, and the texture reference is dropped.
HRESULT Device::CreateRenderTarget(uint32_t w, uint32_t h, D3DFORMAT f, D3DMULTISAMPLE_TYPE, uint32_t, bool, Surface** out, void*)
{
    if (!out) return D3DERR_INVALIDCALL;
    Texture* t = nullptr;
    HRESULT r = CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, f, D3DPOOL_DEFAULT, &t);
    if (FAILED(r)) { *out = nullptr; return r; }
    r = t->GetSurfaceLevel(0, out);
    t->Release();
    return r;
}

// Built like a render target but without that usage, so SetRenderTarget refuses it. A request for
// the default pool is created in the system memory pool.
HRESULT Device::CreateOffscreenPlainSurface(uint32_t w, uint32_t h, D3DFORMAT f, D3DPOOL pool, Surface** out, void*)
{
    if (!out) return D3DERR_INVALIDCALL;
    Texture* t = nullptr;
    HRESULT r = CreateTexture(w, h, 1, 0, f, pool == D3DPOOL_DEFAULT ? D3DPOOL_SYSTEMMEM : pool, &t);
    if (FAILED(r)) { *out = nullptr; return r; }
    r = t->GetSurfaceLevel(0, out);
    t->Release();
    return r;
}

HRESULT Device::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t, D3DPOOL pool, VertexBuffer** out, void*)
{
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0 || length > (256u << 20)) return D3DERR_INVALIDCALL;
    *out = new VertexBuffer(this, length, usage, pool, GL_ARRAY_BUFFER);
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT f, D3DPOOL pool, IndexBuffer** out, void*)
{
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0 || length > (256u << 20) || (f != D3DFMT_INDEX16 && f != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
    *out = new IndexBuffer(this, length, usage, f, pool);
    return D3D_OK;
}

// The array ends with an element whose stream is 0xFF, and the length limit stops the scan if that
// mark is missing. The stream check lets draw index its streams without testing again.
HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, VertexDeclaration** out)
{
    if (!out || !elements) return D3DERR_INVALIDCALL;
    *out = nullptr;
    for (uint32_t i = 0; elements[i].Stream != 0xFF; ++i) {
        if (i >= MAXD3DDECLLENGTH) return D3DERR_INVALIDCALL;
        if (elements[i].Stream >= kMaxStreams || elements[i].Type >= D3DDECLTYPE_UNUSED) return D3DERR_INVALIDCALL;
    }
    *out = new VertexDeclaration(this, elements);
    return D3D_OK;
}

HRESULT Device::CreateProgram(const std::string& vertexSource, const std::string& fragmentSource, Program** out, std::string* errors)
{
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    const GLuint p = buildProgram(vertexSource, fragmentSource, errors);
    if (!p) return E_FAIL;
    *out = new Program(this, p);
    return D3D_OK;
}

// --- targets and copies

HRESULT Device::GetBackBuffer(uint32_t, uint32_t index, uint32_t, Surface** out)
{
    // There is a single back buffer, at index 0. The caller gets a reference of its own and has to
    // release it.
    if (!out || index != 0 || !impl_->backBuffer) return D3DERR_INVALIDCALL;
    *out = impl_->backBuffer;
    (*out)->AddRef();
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(uint32_t index, Surface** out)
{
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (index != 0 || !impl_->renderTarget) return D3DERR_INVALIDCALL;  // D3DERR_NOTFOUND in spirit
    *out = impl_->renderTarget;
    (*out)->AddRef();
    return D3D_OK;
}

// One target is supported and it cannot be null. Viewport and scissor are reset to its full size,
// so callers set their own viewport afterwards, even when the same surface is set again.
HRESULT Device::SetRenderTarget(uint32_t index, Surface* s)
{
    Impl& m = *impl_;
    if (index != 0 || !s || s->isDepth() || !s->texture() || !(s->texture()->usage() & D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    assignRef<Surface>(m.renderTarget, s);
    m.fboDirty = true;
    m.viewport = D3DVIEWPORT9{0, 0, s->width(), s->height(), 0.0f, 1.0f};
    m.scissor = RECT{0, 0, int32_t(s->width()), int32_t(s->height())};
    m.statesDirty = true;
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(Surface** out)
{
    if (!out) return D3DERR_INVALIDCALL;
    *out = impl_->depthStencil;
    if (!*out) return D3DERR_INVALIDCALL;
    (*out)->AddRef();
    return D3D_OK;
}

// Null is allowed and means drawing without depth; a colour surface is refused.
HRESULT Device::SetDepthStencilSurface(Surface* s)
{
    if (s && !s->isDepth()) return D3DERR_INVALIDCALL;
    assignRef<Surface>(impl_->depthStencil, s);
    impl_->fboDirty = true;
    return D3D_OK;
}

// Copies between two colour surfaces or two depth surfaces, scaling when the rectangles differ in
// size. A missing rectangle means the full surface; one that is empty or reaches outside is
// refused before GL is touched.
HRESULT Device::StretchRect(Surface* src, const RECT* srcRect, Surface* dst, const RECT* dstRect, D3DTEXTUREFILTERTYPE filter)
{
    Impl& m = *impl_;
    if (!src || !dst || src == dst || src->isDepth() != dst->isDepth()) return D3DERR_INVALIDCALL;
    const RECT s = srcRect ? *srcRect : RECT{0, 0, int32_t(src->width()), int32_t(src->height())};
    const RECT d = dstRect ? *dstRect : RECT{0, 0, int32_t(dst->width()), int32_t(dst->height())};
    auto inside = [](const RECT& r, const Surface* x) {
        return r.left >= 0 && r.top >= 0 && r.right <= int32_t(x->width()) && r.bottom <= int32_t(x->height()) && r.left < r.right && r.top < r.bottom;
    };
    if (!inside(s, src) || !inside(d, dst)) return D3DERR_INVALIDCALL;
    // Puts a surface on the read or draw framebuffer. Both are reused from copy to copy, so a
    // colour surface first has depth taken off, and a depth surface has colour taken off.
    auto attach = [](GLenum target, Surface* x) {
        if (x->isDepth()) {
            const GLenum point = x->format() == D3DFMT_D16 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT;
            glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
            if (x->renderbuffer_) glFramebufferRenderbuffer(target, point, GL_RENDERBUFFER, x->renderbuffer_);
            else glFramebufferTexture2D(target, point, GL_TEXTURE_2D, x->texture()->glName(), GLint(x->level()));
        } else {
            glFramebufferRenderbuffer(target, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            glFramebufferTexture2D(target, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
            const Texture* t = x->texture();
            const GLenum tt = t->isCube() ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + x->face()) : GL_TEXTURE_2D;
            glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, tt, t->glName(), GLint(x->level()));
        }
    };
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.readFbo);
    attach(GL_READ_FRAMEBUFFER, src);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.drawFbo);
    attach(GL_DRAW_FRAMEBUFFER, dst);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Every surface keeps the top row first, so rectangles map straight across.
    const GLbitfield mask = src->isDepth() ? (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT) : GL_COLOR_BUFFER_BIT;
    // GL accepts nothing but nearest filtering when depth or stencil is copied.
    const GLenum f = (filter == D3DTEXF_POINT || filter == D3DTEXF_NONE || src->isDepth()) ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom, mask, f);
    m.fboDirty = true;
    m.statesDirty = true;
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_INVALIDCALL;
}

void Device::flush() { glFlush(); }

// Swaps the pixels of the back buffer and a texture without copying, by exchanging their GL names.
// Size, level count and internal format must agree, because the Texture objects keep their own
// descriptions. Surfaces still point at the same Texture and so see the new pixels.
HRESULT Device::exchangeBackBuffer(Texture* texture)
{
    Impl& m = *impl_;
    Texture* back = m.backBuffer ? m.backBuffer->texture() : nullptr;
    if (!back || !texture || texture == back || texture->device() != this || texture->isCube() || texture->levels_ != 1 ||
        !(texture->usage() & D3DUSAGE_RENDERTARGET) || texture->width() != back->width() || texture->height() != back->height())
        return D3DERR_INVALIDCALL;
    const GLFormat mine = glFormatOf(back->format()), theirs = glFormatOf(texture->format());
    if (!mine.internal || mine.internal != theirs.internal || mine.depth || theirs.depth) return D3DERR_INVALIDCALL;
    std::swap(back->name_, texture->name_);
    // The swizzle belongs to the format, not to the pixels: each texture keeps its own.
    glActiveTexture(GL_TEXTURE0 + kMaxStages);  // a unit no stage uses
    for (const auto& [t, g] : {std::pair<Texture*, const GLFormat*>{back, &mine}, {texture, &theirs}}) {
        glBindTexture(GL_TEXTURE_2D, t->name_);
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, g->swizzle);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Framebuffer attachments refer to GL names, so without this the old name would stay attached.
    m.fboDirty = true;
    for (auto& d : m.samplerDirty) d = true;
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::GetRenderTargetData(Surface* rt, Surface* dst)
{
    if (!rt || !dst || rt->width() != dst->width() || rt->height() != dst->height()) return D3DERR_INVALIDCALL;
    return StretchRect(rt, nullptr, dst, nullptr, D3DTEXF_POINT);
}

// Reads the current target without gamma. Unlike readPresented it needs no row swap, because
// targets hold their top row first.
bool Device::readRenderTarget(std::vector<uint8_t>& bgra, uint32_t& width, uint32_t& height)
{
    Impl& m = *impl_;
    if (!m.renderTarget) return false;
    m.bindTargets();
    width = m.renderTarget->width();
    height = m.renderTarget->height();
    bgra.resize(size_t(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    return glGetError() == GL_NO_ERROR;
}

// Takes effect at the next draw and also limits Clear. The values are stored without range checks.
HRESULT Device::SetViewport(const D3DVIEWPORT9* vp)
{
    if (!vp) return D3DERR_INVALIDCALL;
    impl_->viewport = *vp;
    impl_->statesDirty = true;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* vp) const
{
    if (!vp) return D3DERR_INVALIDCALL;
    *vp = impl_->viewport;
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* r)
{
    if (!r) return D3DERR_INVALIDCALL;
    impl_->scissor = *r;
    impl_->statesDirty = true;
    return D3D_OK;
}

// --- states

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value)
{
    if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
    ++stateCalls_;
    impl_->rs[state] = value;
    impl_->statesDirty = true;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) const
{
    if (state >= kRenderStateCount || !value) return D3DERR_INVALIDCALL;
    *value = impl_->rs[state];
    return D3D_OK;
}

// No dirty flag is raised, because applyStates reads none of these values.
HRESULT Device::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value)
{
    if (stage >= kMaxStages || type >= kStageStateCount) return D3DERR_INVALIDCALL;
    impl_->tss[stage][type] = value;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) const
{
    if (stage >= kMaxStages || type >= kStageStateCount || !value) return D3DERR_INVALIDCALL;
    *value = impl_->tss[stage][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value)
{
    if (sampler >= kMaxStages || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
    impl_->ss[sampler][type] = value;
    impl_->samplerDirty[sampler] = true;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) const
{
    if (sampler >= kMaxStages || type >= kSamplerStateCount || !value) return D3DERR_INVALIDCALL;
    *value = impl_->ss[sampler][type];
    return D3D_OK;
}

// The slot holds a reference until another texture or null is set. A texture of another device is
// refused, since its GL name belongs to that device's context.
HRESULT Device::SetTexture(uint32_t stage, Texture* texture)
{
    if (stage >= kMaxStages) return D3DERR_INVALIDCALL;
    if (texture && texture->device() != this) return D3DERR_INVALIDCALL;
    assignRef<Texture>(impl_->textures[stage], texture);
    // The sampler depends on the texture as well: applySamplers turns on depth comparison for
    // depth textures.
    impl_->samplerDirty[stage] = true;
    return D3D_OK;
}

HRESULT Device::GetTexture(uint32_t stage, Texture** out) const
{
    if (stage >= kMaxStages || !out) return D3DERR_INVALIDCALL;
    *out = impl_->textures[stage];
    if (*out) (*out)->AddRef();
    return D3D_OK;
}

// World, view and projection are uploaded afresh on each fixed-function draw, so no dirty flag is
// needed.
HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* m)
{
    if (!m) return D3DERR_INVALIDCALL;
    ++stateCalls_;
    if (type == D3DTS_WORLD) impl_->world = *m;
    else if (type == D3DTS_VIEW) impl_->view = *m;
    else if (type == D3DTS_PROJECTION) impl_->proj = *m;
    else if (type >= D3DTS_TEXTURE0 && type < D3DTS_TEXTURE0 + 8) impl_->texMatrix[type - D3DTS_TEXTURE0] = *m;
    else return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* m) const
{
    if (!m) return D3DERR_INVALIDCALL;
    if (type == D3DTS_WORLD) *m = impl_->world;
    else if (type == D3DTS_VIEW) *m = impl_->view;
    else if (type == D3DTS_PROJECTION) *m = impl_->proj;
    else if (type >= D3DTS_TEXTURE0 && type < D3DTS_TEXTURE0 + 8) *m = impl_->texMatrix[type - D3DTS_TEXTURE0];
    else return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* m)
{
    if (!m) return D3DERR_INVALIDCALL;
    impl_->material = *m;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* m) const
{
    if (!m) return D3DERR_INVALIDCALL;
    *m = impl_->material;
    return D3D_OK;
}

// Takes effect at the next present. The ramp is applied on the way to the window and does not
// alter the back buffer.
void Device::SetGammaRamp(uint32_t, uint32_t, const D3DGAMMARAMP* ramp)
{
    if (!ramp) return;
    impl_->gamma = *ramp;
    impl_->gammaDirty = true;
}

void Device::GetGammaRamp(uint32_t, D3DGAMMARAMP* ramp) const
{
    if (ramp) *ramp = impl_->gamma;
}

// --- geometry

HRESULT Device::SetFVF(uint32_t fvf)
{
    // The layout is worked out before anything is stored, so an FVF that cannot be translated
    // leaves the old one in place. The declaration is dropped because currentElements would prefer
    // it. An FVF of 0 is accepted and leaves no layout, so draws fail until one is set.
    Impl& m = *impl_;
    auto elements = declarationFromFVF(fvf);
    if (fvf != 0 && elements.empty()) return D3DERR_INVALIDCALL;
    m.fvf = fvf;
    m.fvfElements = std::move(elements);
    assignRef<VertexDeclaration>(m.decl, nullptr);
    return D3D_OK;
}

HRESULT Device::GetFVF(uint32_t* fvf) const
{
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = impl_->decl ? 0 : impl_->fvf;
    return D3D_OK;
}

// Setting a declaration zeroes the FVF. Passing null later does not bring the FVF back, so a
// layout has to be set again before drawing.
HRESULT Device::SetVertexDeclaration(VertexDeclaration* decl)
{
    assignRef<VertexDeclaration>(impl_->decl, decl);
    if (decl) impl_->fvf = 0;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t offset, uint32_t stride)
{
    if (stream >= kMaxStreams) return D3DERR_INVALIDCALL;
    Stream& s = impl_->streams[stream];
    assignRef<VertexBuffer>(s.vb, vb);
    s.offset = offset;
    s.stride = stride;
    return D3D_OK;
}

// The top two bits say how the stream is used and the low 30 hold a count. INDEXEDDATA with 10 on
// stream 0 draws 10 instances; INSTANCEDATA marks a stream that advances once per instance. They
// cannot be combined, and either one needs a count above 0.
HRESULT Device::SetStreamSourceFreq(uint32_t stream, uint32_t setting)
{
    if (stream >= kMaxStreams) return D3DERR_INVALIDCALL;
    const bool indexed = setting & D3DSTREAMSOURCE_INDEXEDDATA, instanced = setting & D3DSTREAMSOURCE_INSTANCEDATA;
    if (indexed && instanced) return D3DERR_INVALIDCALL;
    if ((indexed || instanced) && (setting & 0x3FFFFFFF) == 0) return D3DERR_INVALIDCALL;
    impl_->streams[stream].freq = setting;
    return D3D_OK;
}

HRESULT Device::GetStreamSourceFreq(uint32_t stream, uint32_t* setting) const
{
    if (stream >= kMaxStreams || !setting) return D3DERR_INVALIDCALL;
    *setting = impl_->streams[stream].freq;
    return D3D_OK;
}

HRESULT Device::SetIndices(IndexBuffer* ib)
{
    assignRef<IndexBuffer>(impl_->indices, ib);
    return D3D_OK;
}

HRESULT Device::SetProgram(Program* program)
{
    program_ = program;
    return D3D_OK;
}

const std::vector<D3DVERTEXELEMENT9>* Device::Impl::currentElements() const
{
    if (decl) return &decl->elements();
    if (fvf) return &fvfElements;
    return nullptr;
}

// Translates the recorded render states, viewport and scissor into GL calls. One flag covers them
// together, so a single change sends the complete set again, which also repairs what clears,
// copies and presents altered.
void Device::Impl::applyStates(Device&)
{
    if (!statesDirty) return;
    statesDirty = false;
    const auto& r = rs;
    glViewport(GLint(viewport.X), GLint(viewport.Y), GLsizei(viewport.Width), GLsizei(viewport.Height));
    glDepthRange(viewport.MinZ, viewport.MaxZ);
    if (r[D3DRS_ZENABLE] && depthStencil) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthMask(r[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    glDepthFunc(toCompare(r[D3DRS_ZFUNC]));
    if (r[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        uint32_t sc = r[D3DRS_SRCBLEND], dc = r[D3DRS_DESTBLEND];
        // These two values stand for a pair of factors and override the destination: BOTHSRCALPHA
        // means source alpha with inverse source alpha.
        if (sc == D3DBLEND_BOTHSRCALPHA) { sc = D3DBLEND_SRCALPHA; dc = D3DBLEND_INVSRCALPHA; }
        if (sc == D3DBLEND_BOTHINVSRCALPHA) { sc = D3DBLEND_INVSRCALPHA; dc = D3DBLEND_SRCALPHA; }
        // Alpha follows the colour factors and operation unless separate alpha blending is on.
        uint32_t sa = sc, da = dc, opA = r[D3DRS_BLENDOP];
        if (r[D3DRS_SEPARATEALPHABLENDENABLE]) { sa = r[D3DRS_SRCBLENDALPHA]; da = r[D3DRS_DESTBLENDALPHA]; opA = r[D3DRS_BLENDOPALPHA]; }
        glBlendFuncSeparate(toBlend(sc, false), toBlend(dc, false), toBlend(sa, true), toBlend(da, true));
        glBlendEquationSeparate(toBlendOp(r[D3DRS_BLENDOP]), toBlendOp(opA));
        float bf[4];
        colourOf(r[D3DRS_BLENDFACTOR], bf);
        glBlendColor(bf[0], bf[1], bf[2], bf[3]);
    } else {
        glDisable(GL_BLEND);
    }
    // The drivers' alpha-to-coverage switch: D3DRS_ADAPTIVETESS_Y (181) set to the code "ATOC".
    if (r[181] == makeFourCC('A', 'T', 'O', 'C')) glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    // Targets are stored top row first, so window coordinates equal Direct3D's screen
    // coordinates and a triangle clockwise on screen is counter-clockwise to GL.
    switch (r[D3DRS_CULLMODE]) {
    case D3DCULL_CW: glEnable(GL_CULL_FACE); glFrontFace(GL_CCW); glCullFace(GL_FRONT); break;
    case D3DCULL_CCW: glEnable(GL_CULL_FACE); glFrontFace(GL_CCW); glCullFace(GL_BACK); break;
    default: glDisable(GL_CULL_FACE); break;
    }
    const uint32_t fill = r[D3DRS_FILLMODE];
    glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
    // Bits 1, 2, 4 and 8 allow red, green, blue and alpha, so 7 keeps the target's alpha
    // unchanged.
    const uint32_t cw = r[D3DRS_COLORWRITEENABLE];
    glColorMask(cw & 1 ? GL_TRUE : GL_FALSE, cw & 2 ? GL_TRUE : GL_FALSE, cw & 4 ? GL_TRUE : GL_FALSE, cw & 8 ? GL_TRUE : GL_FALSE);
    if (r[D3DRS_STENCILENABLE] && depthStencil && depthStencil->format() != D3DFMT_D16) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(toCompare(r[D3DRS_STENCILFUNC]), GLint(r[D3DRS_STENCILREF] & 0xFF), r[D3DRS_STENCILMASK]);
        glStencilOp(toStencilOp(r[D3DRS_STENCILFAIL]), toStencilOp(r[D3DRS_STENCILZFAIL]), toStencilOp(r[D3DRS_STENCILPASS]));
        glStencilMask(r[D3DRS_STENCILWRITEMASK]);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    if (r[D3DRS_SCISSORTESTENABLE]) {
        glEnable(GL_SCISSOR_TEST);
        // A reversed rectangle becomes empty instead of reaching GL with a negative size.
        glScissor(scissor.left, scissor.top, std::max(0, scissor.right - scissor.left), std::max(0, scissor.bottom - scissor.top));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    // Tiny values count as zero below: an integer 1 stored in a float state reads back as about
    // 1.4e-45 and does not turn the offset on.
    const float bias = bitsFloat(r[D3DRS_DEPTHBIAS]), slope = bitsFloat(r[D3DRS_SLOPESCALEDEPTHBIAS]);
    // A 24-bit depth buffer: one GL unit is 2^-24 of the range.
    if ((bias != 0.0f && std::abs(bias) > 1e-30f) || (slope != 0.0f && std::abs(slope) > 1e-30f)) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Direct3D gives the bias as a fraction of the depth range while GL counts in units, so
        // 0.0001 becomes about 1678.
        glPolygonOffset(slope, bias * 16777216.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glPointSize(std::clamp(bitsFloat(r[D3DRS_POINTSIZE]), 1.0f, 64.0f));
}

// Binds the textures of all stages on each draw, but sends sampler settings just for stages marked
// dirty. The settings live in sampler objects, so one texture can be sampled differently on two
// stages.
void Device::Impl::applySamplers()
{
    for (uint32_t s = 0; s < kMaxStages; ++s) {
        Texture* t = textures[s];
        glActiveTexture(GL_TEXTURE0 + s);
        // A unit has separate bindings for 2-D and cube textures; the unused one is set to 0 so
        // that an earlier texture does not linger there.
        glBindTexture(GL_TEXTURE_2D, t && !t->isCube() ? t->glName() : 0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, t && t->isCube() ? t->glName() : 0);
        if (!samplerDirty[s]) continue;
        samplerDirty[s] = false;
        const auto& st = ss[s];
        const GLuint smp = samplers[s];
        const uint32_t minF = st[D3DSAMP_MINFILTER], mipF = st[D3DSAMP_MIPFILTER];
        // Direct3D keeps the minification and mipmap filters apart, GL joins them. LINEAR with mip
        // filter POINT gives GL_LINEAR_MIPMAP_NEAREST; with NONE it stays GL_LINEAR, which ignores
        // the smaller levels. Anisotropic counts as linear here.
        const bool linearMin = minF >= D3DTEXF_LINEAR;
        GLenum min = linearMin ? GL_LINEAR : GL_NEAREST;
        if (mipF == D3DTEXF_POINT) min = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (mipF >= D3DTEXF_LINEAR) min = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        glSamplerParameteri(smp, GL_TEXTURE_MIN_FILTER, GLint(min));
        glSamplerParameteri(smp, GL_TEXTURE_MAG_FILTER, st[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(smp, GL_TEXTURE_WRAP_S, GLint(toAddress(st[D3DSAMP_ADDRESSU])));
        glSamplerParameteri(smp, GL_TEXTURE_WRAP_T, GLint(toAddress(st[D3DSAMP_ADDRESSV])));
        glSamplerParameteri(smp, GL_TEXTURE_WRAP_R, GLint(toAddress(st[D3DSAMP_ADDRESSW])));
        float border[4];
        colourOf(st[D3DSAMP_BORDERCOLOR], border);
        glSamplerParameterfv(smp, GL_TEXTURE_BORDER_COLOR, border);
        glSamplerParameterf(smp, GL_TEXTURE_LOD_BIAS, bitsFloat(st[D3DSAMP_MIPMAPLODBIAS]));
        // D3DSAMP_MAXMIPLEVEL names the most detailed level allowed, with 0 the largest, so it
        // maps to GL's minimum level of detail.
        glSamplerParameterf(smp, GL_TEXTURE_MIN_LOD, float(st[D3DSAMP_MAXMIPLEVEL]));
        if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
            const bool aniso = minF == D3DTEXF_ANISOTROPIC || st[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
            glSamplerParameterf(smp, GL_TEXTURE_MAX_ANISOTROPY_EXT, aniso ? float(std::clamp(st[D3DSAMP_MAXANISOTROPY], 1u, 16u)) : 1.0f);
        }
        // Depth textures are read as shadow maps: the shader gets the result of comparing its
        // reference with the stored depth. The mode stays in the sampler object, so it must be
        // switched off again for other textures.
        if (t && isDepthFormat(t->format())) {
            glSamplerParameteri(smp, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glSamplerParameteri(smp, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        } else {
            glSamplerParameteri(smp, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        }
        glBindSampler(s, smp);
    }
    glActiveTexture(GL_TEXTURE0);
}

// Supplies device state that core GL has no fixed function for, such as the alpha test and fog. A
// location below 0 means the program lacks that uniform. Uniform values belong to a program, so
// draw sends them each time.
void Device::Impl::setBuiltins(const Program::Builtins& b) const
{
    const GLint halfPixel = b.halfPixel, alphaTest = b.alphaTest, fogMode = b.fogMode, fogColor = b.fogColor, fogParams = b.fogParams;
    // Clip space is 2 units wide, so half a pixel is 1 / width: 0.00125 for a viewport of 800. The
    // minimum of 1 prevents a division by zero.
    if (halfPixel >= 0)
        glUniform4f(halfPixel, 1.0f / float(std::max(1u, viewport.Width)), 1.0f / float(std::max(1u, viewport.Height)), 0.0f, 0.0f);
    if (alphaTest >= 0)
        glUniform4i(alphaTest, rs[D3DRS_ALPHATESTENABLE] ? 1 : 0, GLint(rs[D3DRS_ALPHAFUNC]), GLint(rs[D3DRS_ALPHAREF] & 0xFF), 0);
    // Table fog only; vertex fog has no users.
    const GLint mode = rs[D3DRS_FOGENABLE] && rs[D3DRS_FOGTABLEMODE] <= D3DFOG_LINEAR ? GLint(rs[D3DRS_FOGTABLEMODE]) : 0;
    // Mode 0 means no fog; it is also sent when fog is enabled with a table mode beyond
    // D3DFOG_LINEAR.
    if (fogMode >= 0) glUniform1i(fogMode, mode);
    if (fogColor >= 0) {
        float c[4];
        colourOf(rs[D3DRS_FOGCOLOR], c);
        glUniform4fv(fogColor, 1, c);
    }
    if (fogParams >= 0)
        glUniform4f(fogParams, bitsFloat(rs[D3DRS_FOGSTART]), bitsFloat(rs[D3DRS_FOGEND]), bitsFloat(rs[D3DRS_FOGDENSITY]), 0.0f);
}

// Common end of the draw methods. For indexed draws the caller has already bound the element
// buffer in m.vao, and first counts indices; otherwise it counts vertices. A missing
// fixed-function program or stream buffer is found partway and stops the draw before anything is
// submitted.
HRESULT Device::draw(D3DPRIMITIVETYPE type, bool indexed, int32_t baseVertex, uint32_t first, uint32_t prims, uint32_t indexSize)
{
    Impl& m = *impl_;
    const uint32_t count = vertexCount(type, prims);
    if (count == 0) return D3DERR_INVALIDCALL;
    const auto* elements = m.currentElements();
    if (!elements || !m.renderTarget) return D3DERR_INVALIDCALL;
    m.bindTargets();
    m.applyStates(*this);
    m.applySamplers();

    if (program_) {
        glUseProgram(program_->glName());
        m.setBuiltins(program_->builtins());
    } else {
        FixedProgram* p = m.fixedProgramFor(*elements);
        if (!p) return E_FAIL;
        glUseProgram(p->program);
        const D3DMATRIX wv = multiply(m.world, m.view);
        // GL_TRUE tells GL that the matrices are stored by rows, as Direct3D keeps them.
        glUniformMatrix4fv(p->worldView, 1, GL_TRUE, &wv.m[0][0]);
        glUniformMatrix4fv(p->proj, 1, GL_TRUE, &m.proj.m[0][0]);
        glUniform4f(p->viewport, float(m.viewport.X), float(m.viewport.Y), float(std::max(1u, m.viewport.Width)), float(std::max(1u, m.viewport.Height)));
        float tf[4];
        colourOf(m.rs[D3DRS_TEXTUREFACTOR], tf);
        glUniform4fv(p->tfactor, 1, tf);
        m.setBuiltins(p->builtins);
    }

    glBindVertexArray(m.vao);
    uint32_t enabled = 0;
    for (const auto& e : *elements) {
        // An element whose usage has no attribute location, or whose type has no GL format, is
        // skipped and the draw goes on without it.
        const int loc = attributeLocation(e.Usage, e.UsageIndex);
        AttribFormat f{};
        if (loc < 0 || !attribFormat(e.Type, f)) continue;
        const Stream& s = m.streams[e.Stream];
        if (!s.vb || !s.vb->glName()) return D3DERR_INVALIDCALL;
        glBindBuffer(GL_ARRAY_BUFFER, s.vb->glName());
        // The element's place is the stream offset plus its own: with 240 and 12, reading starts
        // at byte 252.
        glVertexAttribPointer(GLuint(loc), f.size, f.type, f.normalised, GLsizei(s.stride),
                              reinterpret_cast<const void*>(uintptr_t(s.offset + e.Offset)));
        // Divisor 1 advances the attribute once per instance, 0 once per vertex. It is set each
        // time because the vertex array object remembers the last value.
        glVertexAttribDivisor(GLuint(loc), (s.freq & D3DSTREAMSOURCE_INSTANCEDATA) ? 1 : 0);
        enabled |= 1u << loc;
    }
    // Switches just the attributes that differ from the last draw: going from locations 0, 1, 2 to
    // 0 and 2 disables 1, which would otherwise keep reading from its old buffer.
    for (int loc = 0; loc < 16; ++loc) {
        const bool want = enabled & (1u << loc), had = m.enabledAttribs & (1u << loc);
        if (want && !had) glEnableVertexAttribArray(GLuint(loc));
        if (!want && had) glDisableVertexAttribArray(GLuint(loc));
    }
    m.enabledAttribs = enabled;

    const uint32_t f0 = m.streams[0].freq;
    // The instance count comes from stream 0; without the indexed flag there it is 1, and the
    // instanced calls act as plain draws.
    const GLsizei instances = (f0 & D3DSTREAMSOURCE_INDEXEDDATA) ? GLsizei(f0 & 0x3FFFFFFF) : 1;
    const GLenum mode = toPrimitive(type);
    if (indexed) {
        const GLenum it = indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        // GL wants a byte offset into the index buffer: index 300 at 2 bytes each lies at byte
        // 600. baseVertex is added to each index after it is read.
        glDrawElementsInstancedBaseVertex(mode, GLsizei(count), it, reinterpret_cast<const void*>(uintptr_t(first) * indexSize), instances, baseVertex);
    } else {
        glDrawArraysInstanced(mode, GLint(first), GLsizei(count), instances);
    }
    ++draws_;
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount)
{
    return draw(type, false, 0, startVertex, primitiveCount, 0);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t, uint32_t, uint32_t startIndex, uint32_t primitiveCount)
{
    Impl& m = *impl_;
    if (!m.indices || !m.indices->glName()) return D3DERR_INVALIDCALL;
    // The element buffer binding is stored in the vertex array object, so that object has to be
    // bound first.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices->glName());
    return draw(type, true, baseVertex, startIndex, primitiveCount, m.indices->format() == D3DFMT_INDEX32 ? 4 : 2);
}

// Draws from the caller's memory by copying the vertices into a short-lived buffer: a strip of 2
// triangles with stride 20 copies 4 vertices, 80 bytes. The vertex layout must already be set.
HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices, uint32_t stride)
{
    const uint32_t count = vertexCount(type, primitiveCount);
    if (!vertices || stride == 0 || count == 0) return D3DERR_INVALIDCALL;
    // A temporary buffer stands in for stream 0, which is left unset afterwards.
    VertexBuffer* scratch = new VertexBuffer(this, count * stride, D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, GL_ARRAY_BUFFER);
    void* p = nullptr;
    scratch->Lock(0, 0, &p, D3DLOCK_DISCARD);
    std::memcpy(p, vertices, size_t(count) * stride);
    scratch->Unlock();
    // The slot takes its own reference, so the buffer lives until the slot is cleared and the
    // creation reference is released below, also after a failed draw.
    SetStreamSource(0, scratch, 0, stride);
    const HRESULT r = draw(type, false, 0, 0, primitiveCount, 0);
    SetStreamSource(0, nullptr, 0, 0);
    scratch->Release();
    return r;
}

// Draws from vertices and indices in the caller's memory. Indices are used as given, so vertices
// are uploaded from the start of the array and not from minIndex: with minIndex 10 and numVertices
// 20, 30 vertices are copied and indices up to 29 are accepted.
HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t numVertices, uint32_t primitiveCount,
                                       const void* indices, D3DFORMAT indexFormat, const void* vertices, uint32_t stride)
{
    Impl& m = *impl_;
    const uint32_t count = vertexCount(type, primitiveCount);
    const uint32_t isz = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    if (!vertices || !indices || stride == 0 || count == 0 || numVertices == 0) return D3DERR_INVALIDCALL;
    // Indices beyond the given vertices would read outside the caller's array.
    for (uint32_t i = 0; i < count; ++i) {
        // Zeroed first because a 16-bit index fills just two of the four bytes. memcpy also copes
        // with an unaligned index array.
        uint32_t v = 0;
        std::memcpy(&v, static_cast<const uint8_t*>(indices) + size_t(i) * isz, isz);
        if (v >= minIndex + numVertices) return D3DERR_INVALIDCALL;
    }
    VertexBuffer* vb = new VertexBuffer(this, (minIndex + numVertices) * stride, D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, GL_ARRAY_BUFFER);
    void* p = nullptr;
    vb->Lock(0, 0, &p, D3DLOCK_DISCARD);
    std::memcpy(p, vertices, size_t(minIndex + numVertices) * stride);
    vb->Unlock();
    SetStreamSource(0, vb, 0, stride);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.upIndices);
    // Gives the shared index buffer new storage on each call, so an earlier draw still waiting to
    // run keeps its own indices.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(count) * isz, indices, GL_STREAM_DRAW);
    const HRESULT r = draw(type, true, 0, 0, primitiveCount, isz);
    SetStreamSource(0, nullptr, 0, 0);
    // The caller's index buffer and stream 0 are both left unset and must be set again before the
    // next buffered draw.
    SetIndices(nullptr);
    vb->Release();
    return r;
}

}  // namespace gfx
