/** @file Device.h The graphics device, its resources and the display object, shaped as Direct3D 9. */
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <memory>
#include <string>
#include <vector>

/**
 * Our own device API over OpenGL 3.3 core.
 *
 * The CPU side keeps Direct3D's conventions: row vectors, left-handed, clip z in [0, 1],
 * texture v = 0 at the top row, screen y down, pixel centres on integer coordinates. The
 * device converts once, in the vertex-shader epilogue every program ends with, and once more
 * in the present pass. Every target, the back buffer included, is an offscreen framebuffer
 * stored top row first; present draws the back buffer to the window, flipping y and applying
 * the gamma ramp. Objects are reference counted (AddRef/Release) and start with one reference.
 * Resources must be released before their device; a device that goes first orphans them
 * (their calls then fail harmlessly).
 */
namespace gfx {

class Device;
class Window;

/** Reference counting shared by every object of the API. */
class Unknown {
public:
    Unknown() = default;
    Unknown(const Unknown&) = delete;
    Unknown& operator=(const Unknown&) = delete;
    uint32_t AddRef() { return ++refs_; }
    /// Drops one reference; deletes the object at zero. Returns the references left.
    uint32_t Release();
    uint32_t refCount() const { return refs_; }

protected:
    virtual ~Unknown() = default;

private:
    uint32_t refs_ = 1;
};

/** Holds one reference; releases it when it goes. */
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* adopt) : p_(adopt) {}
    Ref(const Ref& o) : p_(o.p_) { if (p_) p_->AddRef(); }
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~Ref() { reset(); }
    Ref& operator=(Ref o) { std::swap(p_, o.p_); return *this; }
    void reset(T* adopt = nullptr) { if (p_) p_->Release(); p_ = adopt; }
    T** out() { reset(); return &p_; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T* detach() { T* p = p_; p_ = nullptr; return p; }

private:
    T* p_ = nullptr;
};

/** Something a device created; the device orphans it when it is destroyed first. */
class DeviceChild : public Unknown {
public:
    Device* device() const { return device_; }

protected:
    explicit DeviceChild(Device* d);
    ~DeviceChild() override;
    /// Frees the GL objects while the context still exists.
    virtual void releaseGL() = 0;

private:
    friend class Device;
    Device* device_;
};

class Texture;

/**
 * A 2-D image that can be drawn into or copied: one level (and face) of a texture, the back
 * buffer, or a depth/stencil buffer. A texture's surface keeps its texture alive.
 */
class Surface : public DeviceChild {
public:
    HRESULT GetDesc(D3DSURFACE_DESC* desc) const;
    /// Maps the pixels: a texture level is read back, a depth surface cannot be locked.
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags);
    HRESULT UnlockRect();
    Texture* texture() const { return texture_; }
    uint32_t level() const { return level_; }
    uint32_t face() const { return face_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    D3DFORMAT format() const { return format_; }
    bool isDepth() const { return isDepthFormat(format_); }

private:
    friend class Device;
    friend class Texture;
    Surface(Device* d, Texture* owner, uint32_t level, uint32_t face);
    Surface(Device* d, uint32_t w, uint32_t h, D3DFORMAT f, uint32_t usage);
    ~Surface() override;
    void releaseGL() override;
    void createRenderbuffer();

    Texture* texture_ = nullptr;  ///< counted reference, or null
    uint32_t level_ = 0, face_ = 0;
    uint32_t width_ = 0, height_ = 0;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    uint32_t usage_ = 0;
    uint32_t renderbuffer_ = 0;   ///< GL renderbuffer of a stand-alone depth surface
    std::vector<uint8_t> lockBuffer_;
    bool locked_ = false;
};

/**
 * A 2-D or cube texture with a fixed number of levels. GL's level range is set to exactly
 * those levels, so a one-level render target samples correctly under mip filtering.
 * Compressed files are decoded to 32-bit colour before upload; the description still
 * reports the format asked for.
 */
class Texture : public DeviceChild {
public:
    D3DRESOURCETYPE GetType() const { return cube_ ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE; }
    uint32_t GetLevelCount() const { return levels_; }
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const;
    HRESULT GetSurfaceLevel(uint32_t level, Surface** out);
    HRESULT GetCubeMapSurface(uint32_t face, uint32_t level, Surface** out);
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags);
    HRESULT UnlockRect(uint32_t level);
    HRESULT LockRect(uint32_t face, uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags);
    HRESULT UnlockRect(uint32_t face, uint32_t level);
    /// Replaces a whole level with pixels in `srcFormat` (A8R8G8B8 data fits every colour format).
    HRESULT uploadLevel(uint32_t face, uint32_t level, const void* pixels, D3DFORMAT srcFormat);
    /// Builds levels 1.. from level 0.
    void generateMipSubLevels();

    bool isCube() const { return cube_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    D3DFORMAT format() const { return format_; }
    uint32_t usage() const { return usage_; }
    D3DPOOL pool() const { return pool_; }
    uint32_t glName() const { return name_; }
    uint32_t levelWidth(uint32_t level) const;
    uint32_t levelHeight(uint32_t level) const;

private:
    friend class Device;
    friend class Surface;
    Texture(Device* d, bool cube, uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, D3DFORMAT f, D3DPOOL pool);
    ~Texture() override;
    void releaseGL() override;
    bool allocate();
    HRESULT lockImpl(uint32_t face, uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags);
    HRESULT unlockImpl(uint32_t face, uint32_t level);

    bool cube_;
    uint32_t width_, height_, levels_, usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    uint32_t name_ = 0;
    struct Lock { std::vector<uint8_t> bytes; RECT rect{}; bool active = false; bool readOnly = false; };
    std::vector<Lock> locks_;  ///< one per face × level
};

/** Vertex data in a GL buffer; locks write into a CPU copy that unlock uploads. */
class VertexBuffer : public DeviceChild {
public:
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    HRESULT Unlock();
    uint32_t size() const { return size_; }
    uint32_t usage() const { return usage_; }
    D3DPOOL pool() const { return pool_; }
    uint32_t glName() const { return name_; }

protected:
    friend class Device;
    VertexBuffer(Device* d, uint32_t size, uint32_t usage, D3DPOOL pool, uint32_t target);
    ~VertexBuffer() override;
    void releaseGL() override;

    uint32_t size_, usage_;
    D3DPOOL pool_;
    uint32_t target_;
    uint32_t name_ = 0;
    std::vector<uint8_t> shadow_;
    uint32_t lockOffset_ = 0, lockSize_ = 0;
    bool locked_ = false, discard_ = false;
};

/** Index data (16- or 32-bit) in a GL buffer. */
class IndexBuffer : public VertexBuffer {
public:
    D3DFORMAT format() const { return format_; }

private:
    friend class Device;
    IndexBuffer(Device* d, uint32_t size, uint32_t usage, D3DFORMAT f, D3DPOOL pool);
    D3DFORMAT format_;
};

/** A vertex layout; attribute locations follow the fixed table in attributeLocation(). */
class VertexDeclaration : public DeviceChild {
public:
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, uint32_t* count) const;
    const std::vector<D3DVERTEXELEMENT9>& elements() const { return elements_; }

private:
    friend class Device;
    VertexDeclaration(Device* d, const D3DVERTEXELEMENT9* elements);
    void releaseGL() override {}
    std::vector<D3DVERTEXELEMENT9> elements_;  ///< without the end marker
};

/// Attribute location of a declaration usage, or -1 when the layer has none for it.
/// POSITION/POSITIONT 0, NORMAL 1, COLOR0 2, COLOR1 3, TEXCOORD0–7 4–11, TANGENT 12,
/// BINORMAL 13, BLENDINDICES 14, BLENDWEIGHT 15.
int attributeLocation(uint8_t usage, uint8_t usageIndex);
/// The declaration equivalent to a flexible vertex format (stream 0); empty for an invalid one.
std::vector<D3DVERTEXELEMENT9> declarationFromFVF(uint32_t fvf);
/// Bytes per vertex of a flexible vertex format.
uint32_t fvfVertexSize(uint32_t fvf);

/**
 * A linked GLSL program used in place of the fixed-function emulation (SetProgram).
 *
 * Sources are completed by the layer: `#version 330 core`, then programPrelude() (attribute
 * locations, the built-in uniforms, gfx_emitPosition and gfx_finish), then the given text.
 * A vertex shader must end with gfx_emitPosition(clip) and a fragment shader must write
 * gfx_finish(colour) to gfx_FragColor, so clip fix-up, alpha test and fog apply everywhere.
 */
class Program : public DeviceChild {
public:
    uint32_t glName() const { return name_; }
    /// -1 when the program has no active uniform of that name.
    int uniformLocation(const char* name) const;
    /// Matrices are given in Direct3D order; GLSL then writes `v * M` as HLSL writes mul(v, M).
    void setMatrix(const char* name, const D3DMATRIX& m, uint32_t count = 1);
    void setFloats(const char* name, const float* v, uint32_t count);  ///< count floats
    void setVec4s(const char* name, const float* v, uint32_t count);   ///< count vec4s
    void setInt(const char* name, int v);
    void setSampler(const char* name, uint32_t stage);

    struct Builtins { int halfPixel = -1, alphaTest = -1, fogMode = -1, fogColor = -1, fogParams = -1; };
    const Builtins& builtins() const { return builtins_; }

private:
    friend class Device;
    Program(Device* d, uint32_t name);
    ~Program() override;
    void releaseGL() override;
    uint32_t name_;
    Builtins builtins_;
};

/// The text every program starts with after its version line (for the effect compiler).
const char* programPrelude(bool vertexStage);

/**
 * The device: render, stage and sampler states, transforms, targets and draws.
 *
 * States are shadowed on the CPU (Get* returns what was set) and applied to GL before each
 * draw or clear. Alpha test and table fog are uniforms of every program; the fixed-function
 * texture stages are emulated by generated programs keyed by the stage setup.
 */
class Device : public Unknown {
public:
    // Capabilities, loss and reset.
    HRESULT GetDeviceCaps(D3DCAPS9* caps) const;
    HRESULT TestCooperativeLevel() const;
    /// Recreates the back buffer and its depth buffer at the new size; the window is not resized.
    HRESULT Reset(D3DPRESENT_PARAMETERS* params);
    /// Test hook: behave as a lost device until Reset (Present and TestCooperativeLevel report it).
    void simulateLostDevice();

    // Frame.
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Present(const RECT* src = nullptr, const RECT* dst = nullptr, void* window = nullptr, const void* dirty = nullptr);
    HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z, uint32_t stencil);

    // Resources.
    HRESULT CreateTexture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, D3DFORMAT f, D3DPOOL pool, Texture** out, void* shared = nullptr);
    HRESULT CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT f, D3DPOOL pool, Texture** out, void* shared = nullptr);
    HRESULT CreateDepthStencilSurface(uint32_t w, uint32_t h, D3DFORMAT f, D3DMULTISAMPLE_TYPE ms, uint32_t quality, bool discard, Surface** out, void* shared = nullptr);
    HRESULT CreateRenderTarget(uint32_t w, uint32_t h, D3DFORMAT f, D3DMULTISAMPLE_TYPE ms, uint32_t quality, bool lockable, Surface** out, void* shared = nullptr);
    HRESULT CreateOffscreenPlainSurface(uint32_t w, uint32_t h, D3DFORMAT f, D3DPOOL pool, Surface** out, void* shared = nullptr);
    HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool, VertexBuffer** out, void* shared = nullptr);
    HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT f, D3DPOOL pool, IndexBuffer** out, void* shared = nullptr);
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, VertexDeclaration** out);
    /// Compiles and links; on failure returns E_FAIL with the compiler's text in `errors`.
    HRESULT CreateProgram(const std::string& vertexSource, const std::string& fragmentSource, Program** out, std::string* errors);

    // Targets and copies.
    HRESULT GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, Surface** out);
    HRESULT GetRenderTarget(uint32_t index, Surface** out);
    /// Binds a colour target and resets the viewport to its full size; target 0 cannot be none.
    HRESULT SetRenderTarget(uint32_t index, Surface* surface);
    HRESULT GetDepthStencilSurface(Surface** out);
    HRESULT SetDepthStencilSurface(Surface* surface);
    HRESULT StretchRect(Surface* src, const RECT* srcRect, Surface* dst, const RECT* dstRect, D3DTEXTUREFILTERTYPE filter);
    HRESULT GetRenderTargetData(Surface* renderTarget, Surface* destination);
    /**
     * Exchanges the back buffer's pixels with those of a one-level 2-D render-target texture of the same size and
     * storage, with no copy: the texture then holds the back buffer's picture and the back buffer what the texture
     * held. Each keeps its own format's reading (an X8 format still reads alpha 1). D3DERR_INVALIDCALL, nothing
     * changed, when the two do not match.
     */
    HRESULT exchangeBackBuffer(Texture* texture);
    HRESULT SetViewport(const D3DVIEWPORT9* vp);
    HRESULT GetViewport(D3DVIEWPORT9* vp) const;
    HRESULT SetScissorRect(const RECT* r);

    // States.
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) const;
    HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value);
    HRESULT GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) const;
    HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value);
    HRESULT GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) const;
    HRESULT SetTexture(uint32_t stage, Texture* texture);
    HRESULT GetTexture(uint32_t stage, Texture** out) const;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* m);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* m) const;
    HRESULT SetMaterial(const D3DMATERIAL9* m);
    HRESULT GetMaterial(D3DMATERIAL9* m) const;
    void SetGammaRamp(uint32_t swapChain, uint32_t flags, const D3DGAMMARAMP* ramp);
    void GetGammaRamp(uint32_t swapChain, D3DGAMMARAMP* ramp) const;

    // Geometry.
    HRESULT SetFVF(uint32_t fvf);
    HRESULT GetFVF(uint32_t* fvf) const;
    HRESULT SetVertexDeclaration(VertexDeclaration* decl);
    HRESULT SetStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t offset, uint32_t stride);
    HRESULT SetStreamSourceFreq(uint32_t stream, uint32_t setting);
    HRESULT GetStreamSourceFreq(uint32_t stream, uint32_t* setting) const;
    HRESULT SetIndices(IndexBuffer* ib);
    /// Null returns to the fixed-function emulation (SetVertexShader/SetPixelShader(null)).
    HRESULT SetProgram(Program* program);
    Program* GetProgram() const { return program_; }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t minIndex, uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount);
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t numVertices, uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat, const void* vertices, uint32_t stride);

    // Outside the Direct3D shape.
    Window* window() const { return window_; }
    const D3DPRESENT_PARAMETERS& presentParameters() const { return params_; }
    /// Hands the drawing queued so far to the renderer now, so the frame that queued it is the one that pays for it.
    void flush();
    /// Reads the current colour target (top row first, bytes B, G, R, A per pixel).
    bool readRenderTarget(std::vector<uint8_t>& bgra, uint32_t& width, uint32_t& height);
    /// Runs the present pass (flip and gamma) into memory: what the window would show, top row first.
    bool readPresented(std::vector<uint8_t>& bgra, uint32_t& width, uint32_t& height);
    /// Number of draw calls since creation (for statistics and tests).
    uint64_t drawCount() const { return draws_; }
    /// Number of SetTransform and SetRenderState calls since creation (for tests of caching code).
    uint64_t stateCallCount() const { return stateCalls_; }

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    friend class Direct3D;
    friend class DeviceChild;
    Device();
    ~Device() override;
    HRESULT init(Window* window, const D3DPRESENT_PARAMETERS& params);
    HRESULT draw(D3DPRIMITIVETYPE type, bool indexed, int32_t baseVertex, uint32_t first, uint32_t primitiveCount, uint32_t indexSize);

    std::unique_ptr<Impl> impl_;
    Window* window_ = nullptr;
    D3DPRESENT_PARAMETERS params_{};
    Program* program_ = nullptr;
    uint64_t draws_ = 0;
    uint64_t stateCalls_ = 0;
};

/** The game's one window (an SDL window with a GL context attached by the device). */
class Window {
public:
    /// Creates a window of that client size; null (and a message) when it cannot be made.
    static std::unique_ptr<Window> create(const std::string& title, int width, int height, bool visible = true);
    ~Window();
    void setTitle(const std::string& title);
    void clientSize(int& width, int& height) const;
    void setClientSize(int width, int height);
    void setPosition(int x, int y);
    /// Full screen at the given display mode, or back to a window.
    bool setFullscreen(bool fullscreen, const D3DDISPLAYMODE* mode);
    bool isFullscreen() const;
    void show();
    void setCursorClip(bool clip);
    /// Asks the event loop to end (a quit event), as closing the window does.
    void requestClose();
    void* sdlWindow() const { return window_; }

private:
    Window() = default;
    void* window_ = nullptr;
};

/// Shows a message box, or prints to stderr when no display can show one. `error` picks the icon.
void showMessageBox(const std::string& title, const std::string& text, bool error, Window* parent = nullptr);

/**
 * The display object: adapters (one per SDL display), their modes, format checks and device
 * creation. Virtual so that tests can describe other machines.
 */
class Direct3D : public Unknown {
public:
    /// The SDL-backed object; null when the video system cannot start.
    static Direct3D* create();

    virtual uint32_t GetAdapterCount() const;
    virtual HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags, D3DADAPTER_IDENTIFIER9* id) const;
    virtual uint32_t GetAdapterModeCount(uint32_t adapter, D3DFORMAT format) const;
    virtual HRESULT EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t mode, D3DDISPLAYMODE* out) const;
    virtual HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* out) const;
    virtual HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) const;
    virtual HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, bool windowed) const;
    virtual HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, uint32_t usage, D3DRESOURCETYPE rtype, D3DFORMAT format) const;
    virtual HRESULT CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat) const;
    virtual HRESULT CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, bool windowed, D3DMULTISAMPLE_TYPE ms, uint32_t* qualityLevels) const;
    /// `focusWindow` is a gfx::Window; params->hDeviceWindow may name another one.
    virtual HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, void* focusWindow, uint32_t flags, D3DPRESENT_PARAMETERS* params, Device** out);

    /// The capabilities every device of this layer has.
    static D3DCAPS9 layerCaps(uint32_t adapter, D3DDEVTYPE type);

protected:
    Direct3D() = default;
    ~Direct3D() override;
    bool videoStarted_ = false;
};

/// Receives the layer's own reports ("ERROR", "WARNING", "MESSAGE"); stderr until one is set.
using MessageHandler = void (*)(const char* level, const std::string& text);
void setMessageHandler(MessageHandler handler);
void report(const char* level, const std::string& text);

/// Makes a GL context usable under the sanitizers (keeps Mesa's driver loaded); call before
/// the first context in a test binary. Harmless elsewhere.
void keepGLDriverLoaded();

}  // namespace gfx
