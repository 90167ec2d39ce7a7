/** @file GLInternal.h What the device's GL implementation files share; included only by them. */
#pragma once

#include "platform/gfx/Device.h"

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <set>
#include <string>

namespace gfx {

/** How one Direct3D format is stored and uploaded in GL. */
struct GLFormat {
    GLenum internal = 0;  ///< 0: no GL equivalent
    GLenum format = 0;
    GLenum type = 0;
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    bool depth = false;
};
/// The GL storage of a format; compressed formats are stored as decoded 32-bit colour.
GLFormat glFormatOf(D3DFORMAT f);

/// One generated fixed-function program with its uniform locations.
struct FixedProgram {
    GLuint program = 0;
    GLint worldView = -1, proj = -1, viewport = -1, tfactor = -1;
    Program::Builtins builtins;
    GLint sampler[4] = {-1, -1, -1, -1};
};

/// Locations of the prelude's uniforms in a linked program.
Program::Builtins lookupBuiltins(GLuint program);

/// Compiles and links; returns 0 and fills errors on failure.
GLuint buildProgram(const std::string& vs, const std::string& fs, std::string* errors);

struct Stream {
    VertexBuffer* vb = nullptr;  ///< counted
    uint32_t offset = 0, stride = 0, freq = 1;
};

struct Device::Impl {
    void* context = nullptr;  ///< SDL_GLContext
    bool lost = false;
    bool inScene = false;

    std::array<uint32_t, kRenderStateCount> rs{};
    std::array<std::array<uint32_t, kStageStateCount>, kMaxStages> tss{};
    std::array<std::array<uint32_t, kSamplerStateCount>, kMaxStages> ss{};
    std::array<Texture*, kMaxStages> textures{};  ///< counted
    std::array<bool, kMaxStages> samplerDirty{};
    std::array<GLuint, kMaxStages> samplers{};
    bool statesDirty = true;

    D3DMATRIX world = D3DMATRIX::identity(), view = D3DMATRIX::identity(), proj = D3DMATRIX::identity();
    std::array<D3DMATRIX, 8> texMatrix{};
    D3DMATERIAL9 material{};
    D3DVIEWPORT9 viewport{};
    RECT scissor{};
    D3DGAMMARAMP gamma{};
    bool gammaDirty = true;
    bool gammaIdentity = false;  ///< the ramp changes no 8-bit value; known once the ramp is no longer dirty
    int windowAlphaBits = -1;    ///< the window's alpha bits, -1 until windowHasAlpha asks

    Surface* backBuffer = nullptr;  ///< counted; its texture is the back-buffer colour
    Surface* autoDepth = nullptr;   ///< counted, or null without an automatic depth buffer
    Surface* renderTarget = nullptr;  ///< counted
    Surface* depthStencil = nullptr;  ///< counted
    bool fboDirty = true;
    GLuint fbo = 0, readFbo = 0, drawFbo = 0;
    GLuint vao = 0;
    GLuint upVertices = 0, upIndices = 0;
    std::array<Stream, kMaxStreams> streams{};
    IndexBuffer* indices = nullptr;  ///< counted
    VertexDeclaration* decl = nullptr;  ///< counted
    uint32_t fvf = 0;
    std::vector<D3DVERTEXELEMENT9> fvfElements;
    uint32_t enabledAttribs = 0;

    std::map<std::string, FixedProgram> fixedPrograms;
    GLuint presentProgram = 0;
    GLint presentSource = -1, presentGamma = -1, presentFlip = -1;
    GLuint gammaTexture = 0;

    std::set<DeviceChild*> children;

    void applyStates(Device& d);
    void applySamplers();
    void bindTargets();
    const std::vector<D3DVERTEXELEMENT9>* currentElements() const;
    FixedProgram* fixedProgramFor(const std::vector<D3DVERTEXELEMENT9>& elements);
    void setBuiltins(const Program::Builtins& b) const;
    void presentPass(GLuint targetFbo, int width, int height, bool flip);
    /**
     * The present pass as a flipped copy into `targetFbo` when the ramp changes no value and nothing is scaled (the
     * same pixels, alpha made opaque on a target that has alpha); false, nothing done, when it cannot.
     */
    bool presentByCopy(GLuint targetFbo, int width, int height, bool targetHasAlpha);
    bool windowHasAlpha();
};

}  // namespace gfx
