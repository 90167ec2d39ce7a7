/** @file EffectText.h Effect text: preprocessing (includes, switches) and the declarations around the GLSL code. */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

struct EffectMacro {
    std::string name;
    std::string value;
};

/** Opens included files for the preprocessor; the renderer answers through its file system. */
class EffectInclude {
public:
    virtual ~EffectInclude() = default;
    /** The whole text of a file; false when it cannot be found. */
    virtual bool open(const std::string& name, std::string& text) = 0;
};

enum class EffectParamKind : uint8_t { Float, Int, Bool, Texture2D, TextureCube, TextureShadow };

struct EffectAnnotation {
    std::string type;     ///< "bool", "int", "float", "string"
    std::string name;
    std::string value;    ///< the value's text
};

struct EffectSamplerState {
    uint32_t type;        ///< sampler state number (MINFILTER 6 ...)
    uint32_t value;
};

struct EffectParamDecl {
    std::string name;
    std::string semantic;             ///< as written; empty when none
    std::string typeName;             ///< as written ("float4x4", "vec4", "sampler2D")
    std::string glslType;             ///< "mat4", "vec4", "sampler2D" ...
    EffectParamKind kind = EffectParamKind::Float;
    int rows = 1, columns = 1;        ///< floats per element = rows x columns
    int elements = 0;                 ///< array length, 0 for a plain value
    bool shared = false;
    std::vector<float> defaults;
    std::vector<EffectAnnotation> annotations;
    std::vector<EffectSamplerState> samplerStates;
    int line = 0;
    std::string origin;               ///< "file line N" of the declaration, for messages
    bool isTexture() const { return kind >= EffectParamKind::Texture2D; }
    /** Floats of the whole value (elements x rows x columns, at least one element). */
    int floatCount() const { return (elements > 0 ? elements : 1) * rows * columns; }
};

struct EffectStateAssignment {
    uint32_t state;       ///< render state number (ZENABLE 7 ...)
    uint32_t value;
};

struct EffectPassDecl {
    std::string name;
    std::string vertexEntry;
    std::string fragmentEntry;
    std::vector<EffectStateAssignment> states;
    int line = 0;
};

struct EffectTechniqueDecl {
    std::string name;
    std::vector<EffectAnnotation> annotations;
    std::vector<EffectPassDecl> passes;
    int line = 0;
};

/** An effect text read into its parts. */
struct EffectDesc {
    std::vector<EffectParamDecl> params;
    std::vector<EffectTechniqueDecl> techniques;
    std::string common;               ///< code of the glsl blocks
    std::string vertex;               ///< code of the vertex blocks
    std::string fragment;             ///< code of the fragment blocks
    std::vector<std::string> defines; ///< "#define" lines outside the code blocks, for the programs
    int commonLine = 1, vertexLine = 1, fragmentLine = 1;   ///< first lines of the code, for messages
};

/** Limits of one effect text; larger input is refused. */
struct EffectLimits {
    static constexpr int kMaxIncludeDepth = 16;
    static constexpr int kMaxPasses = 3;
    static constexpr int kMaxTechniques = 64;
    static constexpr int kMaxParams = 256;
    static constexpr int kMaxArray = 4096;
    static constexpr size_t kMaxTextBytes = 4 << 20;
};

/** Preprocessed text with the file and line each of its lines came from. */
struct PreprocessedText {
    std::string text;
    struct Origin { int file; int line; };
    std::vector<Origin> lines;           ///< one per line of `text`
    std::vector<std::string> files;      ///< names of the files by `Origin::file`
    /** "file line N" for a 1-based line of `text`. */
    std::string where(int line) const;
};

/**
 * Resolves includes and conditionals with the given macros; false with a message
 * naming the file and line on a fault (missing include, include cycle, unbalanced #if).
 * Active #define and #undef lines stay in the text for the shader compiler.
 */
bool preprocessEffect(std::string_view text, const std::string& name, const std::vector<EffectMacro>& macros,
                      EffectInclude* include, PreprocessedText& out, std::string& errors);

/** Reads preprocessed effect text into declarations; false with a message naming file and line. */
bool parseEffectText(const PreprocessedText& text, EffectDesc& desc, std::string& errors);

/** Names, states and semantics of effects compare with A-Z folded and every other byte as it is. */
bool effectNamesEqual(std::string_view a, std::string_view b);

/** Direct3D render state and sampler state names with their numbers, and value names. */
bool renderStateByName(std::string_view name, uint32_t& state);
bool samplerStateByName(std::string_view name, uint32_t& type);
bool stateValueByName(uint32_t state, bool sampler, std::string_view name, uint32_t& value);

} // namespace gfx
