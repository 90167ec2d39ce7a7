/** @file EffectText.cpp Preprocessing and reading effect text. */
#include "platform/gfx/EffectText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/gfx/EffectLexer.h"

namespace gfx {

// Turns effect text into an EffectDesc in two passes. preprocessEffect() resolves conditions and
// includes and writes one flat text in which each line has a recorded origin; parseEffectText()
// then reads parameters, code blocks and techniques from it by recursive descent. The origins let
// the second pass name the file and line of a fault, so the PreprocessedText must stay alive
// during the parse. Both passes stop at the first fault, append its message to the errors string
// and return false. State names are looked up in tables shared by the parser and the public name
// functions.
bool effectNamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only A to Z are folded, by arithmetic, so the result does not depend on the locale and
        // bytes above 127 must match exactly.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

namespace {

// The result views the same storage as the argument. A carriage return counts as blank, so
// "endif\r" from a file with CRLF line ends still reads as "endif".
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// ---------------------------------------------------------------- preprocessor

/** Integer expressions of #if lines: defined(), numbers, macros, ! ~ * / % + - < > <= >= == != && || ( ). */
class IfExpression {
public:
    // Neither the text nor the macros are copied, so both must outlive the object. The depth
    // counts the macro expansions that led here.
    IfExpression(std::string_view text, const std::map<std::string, std::string>& macros, int depth = 0)
        : lex_(text, "#if"), macros_(macros), depth_(depth) {}

    // Loads the first token before descending. Each parse function expects tok_ to be the first
    // token of its operand and leaves it on the token behind that operand. Leftover tokens fail
    // the expression, so "1 2" is refused; an empty text is refused as well, because
    // parsePrimary() finds no operand.
    bool evaluate(long& result)
    {
        tok_ = lex_.next();
        result = parseOr();
        return ok_ && tok_.kind == EffectLexer::Kind::End;
    }

private:
    // Shader text chooses the operands, so arithmetic wraps (two's complement) instead of
    // overflowing: unsigned steps, converted back.
    static unsigned long toBits(long v) { return static_cast<unsigned long>(v); }
    static long wrap(unsigned long bits) { return static_cast<long>(bits); }

    bool is(const char* p) const { return tok_.kind == EffectLexer::Kind::Punct && tok_.text == p; }
    // Tells whether tok_ and the token behind it form a two-character operator. Their offsets must
    // touch, so "& &" is not "&&". The second token is only peeked at; after a hit the caller
    // consumes both with advance2().
    bool isPair(char a, char b)
    {
        if (!is(std::string(1, a).c_str())) return false;
        const auto& n = lex_.peek();
        return n.kind == EffectLexer::Kind::Punct && n.text[0] == b && n.begin == tok_.end;
    }
    void advance() { tok_ = lex_.next(); }
    // The first next() drops the character that isPair() peeked at, the second loads the start of
    // the operand.
    void advance2() { lex_.next(); tok_ = lex_.next(); }

    long parseOr()
    {
        long v = parseAnd();
        // The right side is parsed before the values are combined, because its tokens must be
        // consumed even when the left side already decides the result.
        while (isPair('|', '|')) { advance2(); long r = parseAnd(); v = (v || r) ? 1 : 0; }
        return v;
    }
    // Binds tighter than ||, since parseOr() takes its operands from here: "1 || 0 && 0" is 1 ||
    // (0 && 0), which gives 1.
    long parseAnd()
    {
        long v = parseCompare();
        while (isPair('&', '&')) { advance2(); long r = parseCompare(); v = (v && r) ? 1 : 0; }
        return v;
    }
    // All comparisons share one level and run from left to right: "3 > 2 > 1" becomes 1 > 1, which
    // is 0.
    long parseCompare()
    {
        long v = parseAdd();
        for (;;) {
            // The two-character operators must be tested first. If "<" came before "<=", the "="
            // would be left as the start of the operand and parsePrimary() would fail on it.
            if (isPair('=', '=')) { advance2(); v = v == parseAdd(); }
            else if (isPair('!', '=')) { advance2(); v = v != parseAdd(); }
            else if (isPair('<', '=')) { advance2(); v = v <= parseAdd(); }
            else if (isPair('>', '=')) { advance2(); v = v >= parseAdd(); }
            else if (is("<")) { advance(); v = v < parseAdd(); }
            else if (is(">")) { advance(); v = v > parseAdd(); }
            else return v;
        }
    }
    // The loop makes the operators left associative: "7 - 2 - 1" is 5 - 1 = 4, where recursion on
    // the right side would give 7 - 1 = 6.
    long parseAdd()
    {
        long v = parseMul();
        for (;;) {
            if (is("+")) { advance(); v = wrap(toBits(v) + toBits(parseMul())); }
            else if (is("-")) { advance(); v = wrap(toBits(v) - toBits(parseMul())); }
            else return v;
        }
    }
    long parseMul()
    {
        long v = parseUnary();
        for (;;) {
            if (is("*")) { advance(); v = wrap(toBits(v) * toBits(parseUnary())); }
            else if (is("/") || is("%")) {
                // Noted before advance(), which replaces tok_ and with it the operator.
                bool div = is("/");
                advance();
                long r = parseUnary();
                // A zero divisor fails the whole expression: nothing sets ok_ back to true, so
                // evaluate() returns false whatever follows.
                if (r == 0) { ok_ = false; return 0; }
                // The one quotient that does not fit traps on x86; it wraps like the rest.
                if (r == -1) v = div ? wrap(0 - toBits(v)) : 0;
                else v = div ? v / r : v % r;
            } else return v;
        }
    }
    // Calls itself so that signs can stack: "!!5" is !0, which is 1.
    long parseUnary()
    {
        if (is("!")) { advance(); return !parseUnary(); }
        if (is("-")) { advance(); return wrap(0 - toBits(parseUnary())); }
        if (is("+")) { advance(); return parseUnary(); }
        if (is("~")) { advance(); return ~parseUnary(); }
        return parsePrimary();
    }
    long parsePrimary()
    {
        if (is("(")) {
            advance();
            long v = parseOr();
            if (!is(")")) { ok_ = false; return 0; }
            advance();
            return v;
        }
        if (tok_.kind == EffectLexer::Kind::Number) {
            // With base 0 the prefix decides: "0x10" is 16 and "010" is 8.
            long v = std::strtol(tok_.text.c_str(), nullptr, 0);
            advance();
            return v;
        }
        if (tok_.kind == EffectLexer::Kind::Name) {
            if (tok_.text == "defined") {
                advance();
                // Reads both "defined X" and "defined(X)". The name is taken from the token and
                // not expanded, so a macro with an empty value still counts as defined.
                bool paren = is("(");
                if (paren) advance();
                if (tok_.kind != EffectLexer::Kind::Name) { ok_ = false; return 0; }
                long v = macros_.count(tok_.text) ? 1 : 0;
                advance();
                if (paren) {
                    if (!is(")")) { ok_ = false; return 0; }
                    advance();
                }
                return v;
            }
            auto it = macros_.find(tok_.text);
            advance();
            // An unknown name counts as 0, as in C.
            if (it == macros_.end()) return 0;
            // The depth limit ends macros that refer to themselves. With "#define A A" each level
            // opens another evaluation until depth_ is 9, where 0 is returned and handed back up.
            if (it->second.empty() || depth_ > 8) return 0;
            IfExpression inner(it->second, macros_, depth_ + 1);
            long v = 0;
            return inner.evaluate(v) ? v : 0;  // a macro that is no number counts as 0
        }
        // The failure needs its own flag, since the 0 returned here is also a valid value.
        ok_ = false;
        return 0;
    }

    EffectLexer lex_;
    EffectLexer::Token tok_;
    const std::map<std::string, std::string>& macros_;
    int depth_;
    bool ok_ = true;
};

// One object serves the whole tree of includes. The nested run() calls share macros and output, so
// a #define in an included file is seen by the lines after the #include. Open conditions are not
// shared; run() keeps them per file.
struct Preprocessor {
    EffectInclude* include;
    PreprocessedText& out;
    std::string& errors;
    // Values are stored unexpanded and read when a condition uses them: after "#define A B" and
    // then "#define B 2", "#if A" sees 2.
    std::map<std::string, std::string> macros;
    std::vector<std::string> stack;   // files being read, for cycles

    // Returns false so that a caller can record the fault and leave in one statement.
    bool fault(const std::string& file, int line, const std::string& what)
    {
        errors += file + " line " + std::to_string(line) + ": " + what + "\n";
        return false;
    }

    // Text and origins grow together here, so lines[n - 1] belongs to line n of the text. where()
    // and the #line numbers of readCode() depend on this.
    void emit(std::string_view line, int file, int lineNo)
    {
        out.text.append(line);
        out.text.push_back('\n');
        out.lines.push_back({file, lineNo});
    }

    // Reads one file line by line and calls itself for includes. Every line it gets past, other
    // than an #include, yields exactly one output line, blank for conditions and skipped text. A
    // fault returns without popping the stack, because the false ends the outer runs as well.
    bool run(std::string_view text, const std::string& name)
    {
        if (static_cast<int>(stack.size()) >= EffectLimits::kMaxIncludeDepth)
            return fault(name, 0, "includes nest deeper than " + std::to_string(EffectLimits::kMaxIncludeDepth));
        stack.push_back(name);
        // Taken before the push, so it is the index of the new entry. It stays valid while nested
        // runs append more files; a file included twice gets two entries.
        int fileIndex = static_cast<int>(out.files.size());
        out.files.push_back(name);
        // One entry per open #if. The first flag tells whether lines of the current branch are
        // kept, taken whether a branch was already chosen, parentActive whether the surrounding
        // text is kept at all. For "#if 0", "#elif 1", "#else" active goes false, true, false and
        // taken goes false, true, true.
        struct Cond { bool active; bool taken; bool parentActive; bool sawElse; int line; };
        // Local to the call, so an #if must be closed in the file that opened it.
        std::vector<Cond> conds;
        auto active = [&] { return conds.empty() || conds.back().active; };
        size_t pos = 0;
        int lineNo = 0;
        while (pos <= text.size()) {
            // No line follows a final newline: "a\n" is one line, just like "a". Without this test
            // the first would yield an extra blank line.
            if (pos == text.size() && (text.empty() || text.back() == '\n')) break;
            size_t eol = text.find('\n', pos);
            if (eol == std::string_view::npos) eol = text.size();
            std::string_view line = text.substr(pos, eol - pos);
            pos = eol + 1;
            ++lineNo;
            // Measures the output and not the input, because repeated includes can make a large
            // text out of small files.
            if (out.text.size() > EffectLimits::kMaxTextBytes)
                return fault(name, lineNo, "effect text larger than " + std::to_string(EffectLimits::kMaxTextBytes) + " bytes");
            std::string_view t = trim(line);
            if (t.empty() || t[0] != '#') {
                // Kept lines are copied as written. Macros are recorded for conditions but not
                // substituted in the text.
                emit(active() ? line : std::string_view(), fileIndex, lineNo);
                continue;
            }
            std::string_view rest = trim(t.substr(1));
            // Blanks after the "#" are already trimmed and the word ends at the first character
            // outside a to z, so "#  if X" and "#if(X)" are both read as "if".
            size_t wordEnd = 0;
            while (wordEnd < rest.size() && ((rest[wordEnd] >= 'a' && rest[wordEnd] <= 'z'))) ++wordEnd;
            std::string word(rest.substr(0, wordEnd));
            std::string_view arg = trim(rest.substr(wordEnd));
            if (word == "ifdef" || word == "ifndef" || word == "if") {
                bool value = false;
                // A condition in skipped text is not evaluated, so an unreadable one raises no
                // fault there. Its entry is pushed all the same, to give the matching #endif a
                // partner.
                if (active()) {
                    if (word == "if") {
                        long v = 0;
                        IfExpression e(arg, macros);
                        if (!e.evaluate(v)) return fault(name, lineNo, "cannot read the condition \"" + std::string(arg) + "\"");
                        value = v != 0;
                    } else {
                        std::string n(arg.substr(0, arg.find_first_of(" \t")));
                        if (n.empty()) return fault(name, lineNo, "#" + word + " without a name");
                        value = macros.count(n) != 0;
                        if (word == "ifndef") value = !value;
                    }
                }
                // Must be read before the push, since active() looks at the last entry.
                bool parent = active();
                conds.push_back({parent && value, parent && value, parent, false, lineNo});
                emit("", fileIndex, lineNo);
                continue;
            }
            if (word == "elif") {
                if (conds.empty() || conds.back().sawElse) return fault(name, lineNo, "#elif without #if");
                Cond& c = conds.back();
                bool value = false;
                // Once a branch was chosen, the later conditions are not even read: after an
                // active "#if 1" the text behind #elif does not matter.
                if (c.parentActive && !c.taken) {
                    long v = 0;
                    IfExpression e(arg, macros);
                    if (!e.evaluate(v)) return fault(name, lineNo, "cannot read the condition \"" + std::string(arg) + "\"");
                    value = v != 0;
                }
                c.active = c.parentActive && !c.taken && value;
                c.taken = c.taken || c.active;
                emit("", fileIndex, lineNo);
                continue;
            }
            if (word == "else") {
                if (conds.empty() || conds.back().sawElse) return fault(name, lineNo, "#else without #if");
                Cond& c = conds.back();
                c.sawElse = true;
                // Uses taken before the next line sets it. In the other order the #else branch
                // could not become active.
                c.active = c.parentActive && !c.taken;
                c.taken = true;
                emit("", fileIndex, lineNo);
                continue;
            }
            if (word == "endif") {
                if (conds.empty()) return fault(name, lineNo, "#endif without #if");
                conds.pop_back();
                emit("", fileIndex, lineNo);
                continue;
            }
            // The condition words are handled above this test because nesting must be tracked in
            // skipped text too. Everything below acts in kept text only, so a skipped #error or
            // #include has no effect.
            if (!active()) {
                emit("", fileIndex, lineNo);
                continue;
            }
            if (word == "include") {
                if (arg.size() < 2 || !((arg.front() == '"' && arg.back() == '"') || (arg.front() == '<' && arg.back() == '>')))
                    return fault(name, lineNo, "#include needs a quoted file name");
                std::string file(arg.substr(1, arg.size() - 2));
                if (file.empty() || file.find("..") != std::string::npos || file[0] == '/' || file[0] == '\\')
                    return fault(name, lineNo, "include \"" + file + "\" leaves the shader folder");
                // Only the chain of files being read is searched, ignoring case. A file may be
                // included twice in a row, but a.fx including b.fx that includes A.fx is a fault.
                for (const auto& s : stack)
                    if (effectNamesEqual(s, file)) return fault(name, lineNo, "include \"" + file + "\" includes itself");
                std::string body;
                // Without an include handler every #include that gets this far is a fault.
                if (!include || !include->open(file, body))
                    return fault(name, lineNo, "cannot open include \"" + file + "\"");
                // The included lines take the place of the #include line, which emits nothing
                // itself. A fault inside was already recorded by the nested run.
                if (!run(body, file)) return false;
                continue;
            }
            if (word == "define") {
                // The name ends at a blank or "(", so "SCALE(x) x" is stored as SCALE with the
                // value "(x) x". A bare "#define N" stores an empty value, which #ifdef finds and
                // #if counts as 0.
                size_t n = 0;
                while (n < arg.size() && arg[n] != ' ' && arg[n] != '\t' && arg[n] != '(') ++n;
                if (n == 0) return fault(name, lineNo, "#define without a name");
                macros[std::string(arg.substr(0, n))] = std::string(trim(arg.substr(n)));
                // The line goes to the output as well: at top level Parser::run() collects it in
                // desc.defines, inside a code block it is copied with the code.
                emit(line, fileIndex, lineNo);
                continue;
            }
            if (word == "undef") {
                macros.erase(std::string(arg.substr(0, arg.find_first_of(" \t"))));
                emit(line, fileIndex, lineNo);
                continue;
            }
            if (word == "error") return fault(name, lineNo, "#error " + std::string(arg));
            emit(line, fileIndex, lineNo);  // #extension, #pragma ... reach the compiler
        }
        // Names the innermost open #if, by the line where it began.
        if (!conds.empty()) return fault(name, conds.back().line, "#if without #endif");
        stack.pop_back();
        return true;
    }
};

// ---------------------------------------------------------------- state names

struct NameValue { const char* name; uint32_t value; };

// isFloatState() and stateValueByName() repeat these numbers as literals, so a change here must be
// made there too.
const NameValue kRenderStates[] = {
    {"ZEnable", 7}, {"FillMode", 8}, {"ShadeMode", 9}, {"ZWriteEnable", 14}, {"AlphaTestEnable", 15},
    {"LastPixel", 16}, {"SrcBlend", 19}, {"DestBlend", 20}, {"CullMode", 22}, {"ZFunc", 23}, {"AlphaRef", 24},
    {"AlphaFunc", 25}, {"DitherEnable", 26}, {"AlphaBlendEnable", 27}, {"FogEnable", 28}, {"SpecularEnable", 29},
    {"FogColor", 34}, {"FogTableMode", 35}, {"FogStart", 36}, {"FogEnd", 37}, {"FogDensity", 38},
    {"StencilEnable", 52}, {"StencilFail", 53}, {"StencilZFail", 54}, {"StencilPass", 55}, {"StencilFunc", 56},
    {"StencilRef", 57}, {"StencilMask", 58}, {"StencilWriteMask", 59}, {"TextureFactor", 60}, {"Clipping", 136},
    {"Lighting", 137}, {"PointSize", 154}, {"ColorWriteEnable", 168}, {"BlendOp", 171}, {"ScissorTestEnable", 174},
    {"SlopeScaleDepthBias", 175}, {"BlendFactor", 193}, {"DepthBias", 195}, {"SeparateAlphaBlendEnable", 206},
    {"SrcBlendAlpha", 207}, {"DestBlendAlpha", 208}, {"BlendOpAlpha", 209},
};

// These numbers overlap those of the render states: 8 is the LOD bias here, under two spellings,
// and FillMode above. A number therefore has a meaning only together with the sampler flag that
// the functions below take.
const NameValue kSamplerStates[] = {
    {"AddressU", 1}, {"AddressV", 2}, {"AddressW", 3}, {"BorderColor", 4}, {"MagFilter", 5}, {"MinFilter", 6},
    {"MipFilter", 7}, {"MipMapLodBias", 8}, {"MipLodBias", 8}, {"MaxMipLevel", 9}, {"MaxAnisotropy", 10},
    {"SRGBTexture", 11},
};

// One word can stand for different numbers in the value tables: ZERO is 1 here and 2 in
// kStencilOp, NONE is 1 in kCull and 0 in kFog. The state must therefore pick the table before a
// word is looked up.
const NameValue kBlend[] = {{"ZERO", 1}, {"ONE", 2}, {"SRCCOLOR", 3}, {"INVSRCCOLOR", 4}, {"SRCALPHA", 5},
                            {"INVSRCALPHA", 6}, {"DESTALPHA", 7}, {"INVDESTALPHA", 8}, {"DESTCOLOR", 9},
                            {"INVDESTCOLOR", 10}, {"SRCALPHASAT", 11}, {"BOTHSRCALPHA", 12}, {"BOTHINVSRCALPHA", 13},
                            {"BLENDFACTOR", 14}, {"INVBLENDFACTOR", 15}};
const NameValue kCmp[] = {{"NEVER", 1}, {"LESS", 2}, {"EQUAL", 3}, {"LESSEQUAL", 4}, {"GREATER", 5},
                          {"NOTEQUAL", 6}, {"GREATEREQUAL", 7}, {"ALWAYS", 8}};
const NameValue kCull[] = {{"NONE", 1}, {"CW", 2}, {"CCW", 3}};
const NameValue kFill[] = {{"POINT", 1}, {"WIREFRAME", 2}, {"SOLID", 3}};
const NameValue kBlendOp[] = {{"ADD", 1}, {"SUBTRACT", 2}, {"REVSUBTRACT", 3}, {"MIN", 4}, {"MAX", 5}};
const NameValue kStencilOp[] = {{"KEEP", 1}, {"ZERO", 2}, {"REPLACE", 3}, {"INCRSAT", 4}, {"DECRSAT", 5},
                                {"INVERT", 6}, {"INCR", 7}, {"DECR", 8}};
const NameValue kFog[] = {{"NONE", 0}, {"EXP", 1}, {"EXP2", 2}, {"LINEAR", 3}};
const NameValue kShade[] = {{"FLAT", 1}, {"GOURAUD", 2}, {"PHONG", 3}};
const NameValue kAddress[] = {{"WRAP", 1}, {"MIRROR", 2}, {"CLAMP", 3}, {"BORDER", 4}, {"MIRRORONCE", 5}};
const NameValue kFilter[] = {{"NONE", 0}, {"POINT", 1}, {"LINEAR", 2}, {"ANISOTROPIC", 3}};
const NameValue kBool[] = {{"TRUE", 1}, {"FALSE", 0}};

// N is deduced from the table, so entries can be added without keeping a count. On a miss the
// value is left untouched.
template <size_t N>
bool lookup(const NameValue (&table)[N], std::string_view name, uint32_t& value)
{
    for (const auto& nv : table)
        if (effectNamesEqual(nv.name, name)) {
            value = nv.value;
            return true;
        }
    return false;
}

// Tells which states carry the bit pattern of a float in their 32-bit value. For samplers that is
// the LOD bias alone.
bool isFloatState(uint32_t state, bool sampler)
{
    if (sampler) return state == 8;
    return state == 36 || state == 37 || state == 38 || state == 154 || state == 175 || state == 195;
}

// Copies the bits instead of converting: 1.0f becomes 0x3F800000, not 1. A pointer cast would
// break the aliasing rules, memcpy() does not.
uint32_t floatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// ---------------------------------------------------------------- declarations

struct TypeInfo { const char* name; const char* glsl; EffectParamKind kind; int rows, cols; };
// Several source names lead to one GLSL type: float4 and vec4 both become vec4, texture and
// sampler2D both become sampler2D. For the number types rows times cols is the count of scalars, 3
// for float3 and 16 for float4x4.
const TypeInfo kTypes[] = {
    {"float", "float", EffectParamKind::Float, 1, 1},   {"float2", "vec2", EffectParamKind::Float, 1, 2},
    {"float3", "vec3", EffectParamKind::Float, 1, 3},   {"float4", "vec4", EffectParamKind::Float, 1, 4},
    {"float4x4", "mat4", EffectParamKind::Float, 4, 4}, {"vec2", "vec2", EffectParamKind::Float, 1, 2},
    {"vec3", "vec3", EffectParamKind::Float, 1, 3},     {"vec4", "vec4", EffectParamKind::Float, 1, 4},
    {"mat4", "mat4", EffectParamKind::Float, 4, 4},     {"int", "int", EffectParamKind::Int, 1, 1},
    {"bool", "bool", EffectParamKind::Bool, 1, 1},      {"sampler2D", "sampler2D", EffectParamKind::Texture2D, 1, 1},
    {"texture", "sampler2D", EffectParamKind::Texture2D, 1, 1},
    {"samplerCube", "samplerCube", EffectParamKind::TextureCube, 1, 1},
    {"sampler2DShadow", "sampler2DShadow", EffectParamKind::TextureShadow, 1, 1},
};

// Unlike state names, type names must match in case. The pointer leads into the static table; null
// means unknown.
const TypeInfo* typeByName(std::string_view n)
{
    for (const auto& t : kTypes)
        if (n == t.name) return &t;
    return nullptr;
}

using Kind = EffectLexer::Kind;

// Each read function starts behind the token its caller consumed and ends behind what it read.
// Token lines count lines of the flat text, not of a source file, so they must go through src
// before they are shown or written out.
struct Parser {
    const PreprocessedText& src;
    EffectDesc& desc;
    std::string& errors;
    EffectLexer lex;

    Parser(const PreprocessedText& s, EffectDesc& d, std::string& e) : src(s), desc(d), errors(e), lex(s.text, "") {}

    bool fault(int line, const std::string& what)
    {
        errors += src.where(line) + ": " + what + "\n";
        return false;
    }

    bool isPunct(const EffectLexer::Token& t, const char* p) { return t.kind == Kind::Punct && t.text == p; }

    /** A number with an optional sign, or true/false. */
    bool readNumber(EffectLexer::Token t, float& out)
    {
        bool neg = false;
        if (isPunct(t, "-") || isPunct(t, "+")) {
            neg = t.text == "-";
            // The token is a copy, so the caller's one still holds the sign and not the digits.
            t = lex.next();
        }
        if (t.kind == Kind::Name && (t.text == "true" || t.text == "false")) {
            out = t.text == "true" ? 1.f : 0.f;
            return true;
        }
        if (t.kind != Kind::Number) return false;
        std::string s = t.text;
        // A final "f" is a suffix in "1.5f" but a digit in "0x1f", which must read as 31.
        if (!s.empty() && (s.back() == 'f' || s.back() == 'F') && s.find("0x") != 0) s.pop_back();
        char* end = nullptr;
        out = s.find("0x") == 0 || s.find("0X") == 0 ? static_cast<float>(std::strtoul(s.c_str(), &end, 16))
                                                      : std::strtof(s.c_str(), &end);
        // Anything left behind the number, as in "1.5x", refuses the whole token.
        if (!end || *end) return false;
        if (neg) out = -out;
        return true;
    }

    // Reads entries of the form "type name = value;" through the closing ">". The value is kept as
    // text and not checked against the type; a minus sign is joined with the token behind it, so
    // "- 2" is kept as "-2".
    bool readAnnotations(std::vector<EffectAnnotation>& list)
    {
        for (;;) {
            EffectLexer::Token t = lex.next();
            if (isPunct(t, ">")) return true;
            if (t.kind != Kind::Name) return fault(t.line, "expected an annotation type, found \"" + t.text + "\"");
            EffectAnnotation a;
            a.type = t.text;
            t = lex.next();
            if (t.kind != Kind::Name) return fault(t.line, "expected an annotation name");
            a.name = t.text;
            if (!isPunct(lex.next(), "=")) return fault(t.line, "expected \"=\" in annotation \"" + a.name + "\"");
            t = lex.next();
            if (isPunct(t, "-")) {
                EffectLexer::Token n = lex.next();
                a.value = "-" + n.text;
            } else {
                a.value = t.text;
            }
            // Tested before the ";" so that a text ending here gets the message about the list and
            // not one about a missing ";".
            if (t.kind == Kind::End) return fault(t.line, "annotation list never ends");
            if (!isPunct(lex.next(), ";")) return fault(t.line, "expected \";\" after annotation \"" + a.name + "\"");
            list.push_back(std::move(a));
        }
    }

    bool readStateValue(uint32_t state, bool sampler, const std::string& stateName, uint32_t& value)
    {
        EffectLexer::Token t = lex.next();
        if (t.kind == Kind::Name) {
            // A word does not fall through to readNumber(). "true" is looked up in the table of
            // the state, and for CullMode, whose table lacks it, that is a fault.
            if (stateValueByName(state, sampler, t.text, value)) return true;
            return fault(t.line, "\"" + t.text + "\" is no value of \"" + stateName + "\"");
        }
        float f = 0;
        if (!readNumber(t, f)) return fault(t.line, "expected a value for \"" + stateName + "\"");
        // Float states store float bits even for a whole number: "FogStart = 1" gives 0x3F800000.
        // Hex values are parsed again from the text, since a float has 24 significant bits and
        // would round a value such as 0x80FF4021. Other numbers pass through int64_t, so -1 wraps
        // to 0xFFFFFFFF.
        if (isFloatState(state, sampler)) value = floatBits(f);
        else if (t.text.find("0x") == 0) value = static_cast<uint32_t>(std::strtoul(t.text.c_str(), nullptr, 16));
        else value = static_cast<uint32_t>(static_cast<int64_t>(f));
        return true;
    }

    // Finds the closing brace by tokens but copies the raw characters in between. Braces in
    // comments and strings therefore do not count, while comments and layout are kept. Further
    // blocks of the same kind are appended to the same string.
    bool readCode(std::string& into, int& line)
    {
        EffectLexer::Token open = lex.next();
        if (!isPunct(open, "{")) return fault(open.line, "expected \"{\" to open a code block");
        size_t begin = open.end;
        int depth = 1;
        EffectLexer::Token t;
        while (depth > 0) {
            t = lex.next();
            if (t.kind == Kind::End) return fault(open.line, "code block never ends");
            if (isPunct(t, "{")) ++depth;
            else if (isPunct(t, "}")) --depth;
        }
        int srcLine = open.line >= 1 && open.line <= static_cast<int>(src.lines.size()) ? src.lines[open.line - 1].line : 1;
        // Keeps the start of the first block. The string is empty only until then, since each
        // block adds at least its #line.
        if (into.empty()) line = srcLine;
        into += "#line " + std::to_string(srcLine) + "\n";
        into.append(src.text, begin, t.begin - begin);
        into += "\n";
        return true;
    }

    // Fills a local declaration and moves it into desc at the very end, so a fault leaves no
    // half-read technique there.
    bool readTechnique()
    {
        EffectTechniqueDecl tech;
        EffectLexer::Token t = lex.next();
        tech.line = t.line;
        if (t.kind != Kind::Name) return fault(t.line, "expected a technique name");
        tech.name = t.text;
        for (const auto& o : desc.techniques)
            if (o.name == tech.name) return fault(t.line, "technique \"" + tech.name + "\" declared twice");
        t = lex.next();
        if (isPunct(t, "<")) {
            if (!readAnnotations(tech.annotations)) return false;
            t = lex.next();
        }
        if (!isPunct(t, "{")) return fault(t.line, "expected \"{\" after technique \"" + tech.name + "\"");
        for (;;) {
            t = lex.next();
            if (isPunct(t, "}")) break;
            if (t.kind != Kind::Name || t.text != "pass")
                return fault(t.line, "expected \"pass\" in technique \"" + tech.name + "\", found \"" + t.text + "\"");
            // Tested before the new pass is added, hence ">=": a technique that already holds the
            // maximum cannot take another.
            if (static_cast<int>(tech.passes.size()) >= EffectLimits::kMaxPasses)
                return fault(t.line, "technique \"" + tech.name + "\" has more than " +
                                         std::to_string(EffectLimits::kMaxPasses) + " passes");
            EffectPassDecl pass;
            pass.line = t.line;
            t = lex.next();
            if (t.kind == Kind::Name) {
                pass.name = t.text;
                t = lex.next();
            }
            if (isPunct(t, "<")) {
                // Annotations of a pass are read only to get past them; they are not stored.
                std::vector<EffectAnnotation> ignored;
                if (!readAnnotations(ignored)) return false;
                t = lex.next();
            }
            if (!isPunct(t, "{")) return fault(t.line, "expected \"{\" to open a pass");
            for (;;) {
                t = lex.next();
                if (isPunct(t, "}")) break;
                if (t.kind != Kind::Name) return fault(t.line, "expected a state name in a pass, found \"" + t.text + "\"");
                std::string stateName = t.text;
                if (!isPunct(lex.next(), "=")) return fault(t.line, "expected \"=\" after \"" + stateName + "\"");
                // Must come before renderStateByName(), which does not know these names and would
                // cause a fault. PixelShader and FragmentShader fill the same field, so the later
                // one wins.
                if (effectNamesEqual(stateName, "VertexShader") || effectNamesEqual(stateName, "PixelShader") ||
                    effectNamesEqual(stateName, "FragmentShader")) {
                    EffectLexer::Token f = lex.next();
                    if (f.kind != Kind::Name) return fault(f.line, "expected an entry function for \"" + stateName + "\"");
                    (effectNamesEqual(stateName, "VertexShader") ? pass.vertexEntry : pass.fragmentEntry) = f.text;
                } else {
                    uint32_t state = 0, value = 0;
                    if (!renderStateByName(stateName, state)) return fault(t.line, "unknown render state \"" + stateName + "\"");
                    if (!readStateValue(state, false, stateName, value)) return false;
                    // States keep the order in which they were written, and a state set twice
                    // leaves two entries.
                    pass.states.push_back({state, value});
                }
                EffectLexer::Token semi = lex.next();
                if (!isPunct(semi, ";")) return fault(semi.line, "expected \";\" after \"" + stateName + "\"");
            }
            // Can be tested only at the end of the pass, as its entries may come in any order. It
            // also ensures that the names searched for in run() are not empty, which that search
            // needs to move forward.
            if (pass.vertexEntry.empty() || pass.fragmentEntry.empty())
                return fault(pass.line, "a pass of \"" + tech.name + "\" needs VertexShader and PixelShader");
            tech.passes.push_back(std::move(pass));
        }
        if (tech.passes.empty()) return fault(tech.line, "technique \"" + tech.name + "\" has no pass");
        if (static_cast<int>(desc.techniques.size()) >= EffectLimits::kMaxTechniques)
            return fault(tech.line, "more than " + std::to_string(EffectLimits::kMaxTechniques) + " techniques");
        desc.techniques.push_back(std::move(tech));
        return true;
    }

    // The order of the parts is fixed: shared, uniform, type, name, [size], : semantic,
    // <annotations>, = default, { sampler states }. Type and name are required. Each optional
    // part, once read, moves t on to the token behind it, so the next test starts from there.
    bool readParam(EffectLexer::Token t)
    {
        EffectParamDecl p;
        // This line counts in the flat text, while origin names the source file and the line in
        // it.
        p.line = t.line;
        p.origin = src.where(t.line);
        if (t.text == "shared") {
            p.shared = true;
            t = lex.next();
        }
        if (t.text == "uniform") t = lex.next();
        const TypeInfo* ti = t.kind == Kind::Name ? typeByName(t.text) : nullptr;
        if (!ti) return fault(t.line, "unknown declaration \"" + t.text + "\"");
        p.typeName = ti->name;
        p.glslType = ti->glsl;
        p.kind = ti->kind;
        p.rows = ti->rows;
        p.columns = ti->cols;
        t = lex.next();
        if (t.kind != Kind::Name) return fault(t.line, "expected a parameter name");
        p.name = t.text;
        for (const auto& o : desc.params)
            if (o.name == p.name) return fault(t.line, "parameter \"" + p.name + "\" declared twice");
        t = lex.next();
        if (isPunct(t, "[")) {
            EffectLexer::Token n = lex.next();
            // Whatever is not a number becomes 0 and fails the range test. This includes macro
            // names, as they are not expanded in the text. Base 10 makes "0x10" read as 0 too.
            long count = n.kind == Kind::Number ? std::strtol(n.text.c_str(), nullptr, 10) : 0;
            if (count <= 0 || count > EffectLimits::kMaxArray)
                return fault(n.line, "array size of \"" + p.name + "\" must be 1 to " + std::to_string(EffectLimits::kMaxArray));
            if (p.isTexture()) return fault(n.line, "texture arrays are not supported");
            p.elements = static_cast<int>(count);
            if (!isPunct(lex.next(), "]")) return fault(n.line, "expected \"]\"");
            t = lex.next();
        }
        if (isPunct(t, ":")) {
            t = lex.next();
            if (t.kind != Kind::Name) return fault(t.line, "expected a semantic after \":\"");
            p.semantic = t.text;
            t = lex.next();
        }
        if (isPunct(t, "<")) {
            if (!readAnnotations(p.annotations)) return false;
            t = lex.next();
        }
        if (isPunct(t, "=")) {
            t = lex.next();
            bool list = isPunct(t, "{");
            if (list) t = lex.next();
            for (;;) {
                float f = 0;
                if (!readNumber(t, f)) return fault(t.line, "expected a number in the default of \"" + p.name + "\"");
                // Fewer values than floatCount() are accepted, and defaults then simply stays
                // shorter.
                if (static_cast<int>(p.defaults.size()) >= p.floatCount())
                    return fault(t.line, "too many default values for \"" + p.name + "\"");
                p.defaults.push_back(f);
                // Without braces exactly one number is read.
                if (!list) break;
                t = lex.next();
                // A comma before the closing brace is allowed, so "{1, 2,}" gives two values. An
                // empty "{}" is a fault, because readNumber() is handed the "}".
                if (isPunct(t, ",")) { t = lex.next(); if (isPunct(t, "}")) break; continue; }
                if (isPunct(t, "}")) break;
                return fault(t.line, "expected \",\" or \"}\" in the default of \"" + p.name + "\"");
            }
            t = lex.next();
        }
        if (isPunct(t, "{")) {
            if (!p.isTexture()) return fault(t.line, "sampler states on \"" + p.name + "\", which is no texture");
            for (;;) {
                t = lex.next();
                if (isPunct(t, "}")) break;
                if (t.kind != Kind::Name) return fault(t.line, "expected a sampler state name");
                std::string stateName = t.text;
                uint32_t type = 0, value = 0;
                if (!samplerStateByName(stateName, type)) return fault(t.line, "unknown sampler state \"" + stateName + "\"");
                if (!isPunct(lex.next(), "=")) return fault(t.line, "expected \"=\" after \"" + stateName + "\"");
                // The flag selects the sampler tables; without it the number would be taken for a
                // render state.
                if (!readStateValue(type, true, stateName, value)) return false;
                if (!isPunct(lex.next(), ";")) return fault(t.line, "expected \";\" after \"" + stateName + "\"");
                p.samplerStates.push_back({type, value});
            }
            t = lex.next();
        }
        if (!isPunct(t, ";")) return fault(t.line, "expected \";\" after parameter \"" + p.name + "\", found \"" + t.text + "\"");
        if (static_cast<int>(desc.params.size()) >= EffectLimits::kMaxParams)
            return fault(t.line, "more than " + std::to_string(EffectLimits::kMaxParams) + " parameters");
        desc.params.push_back(std::move(p));
        return true;
    }

    // The keywords are tested before readParam(), which takes any other name as the start of a
    // parameter. The checks after the loop need the whole text to have been read.
    bool run()
    {
        for (;;) {
            EffectLexer::Token t = lex.next();
            if (t.kind == Kind::End) break;
            if (isPunct(t, "#")) {
                // These are directives the preprocessor passed on, such as #define or #extension.
                // The line is taken raw, since its content need not follow the grammar of
                // declarations; directives inside code blocks stay in the code.
                std::string line = "#" + std::string(lex.restOfLine());
                desc.defines.push_back(line);
                continue;
            }
            if (isPunct(t, ";")) continue;
            if (t.kind != Kind::Name) return fault(t.line, "unexpected \"" + t.text + "\"");
            if (t.text == "glsl") { if (!readCode(desc.common, desc.commonLine)) return false; continue; }
            if (t.text == "vertex") { if (!readCode(desc.vertex, desc.vertexLine)) return false; continue; }
            if (t.text == "fragment") { if (!readCode(desc.fragment, desc.fragmentLine)) return false; continue; }
            if (t.text == "technique") { if (!readTechnique()) return false; continue; }
            if (!readParam(t)) return false;
        }
        // The lexer reports an unfinished comment or string by a flag and not by a kind of token,
        // so it has to be asked once the tokens have run out.
        if (lex.broken()) return fault(lex.line(), "comment or string never ends");
        if (desc.techniques.empty()) return fault(lex.line(), "no technique");
        // Done last because a technique may stand above the code blocks that hold its entry
        // functions.
        for (const auto& tech : desc.techniques)
            for (const auto& pass : tech.passes) {
                // Looks for the name as text, with no identifier character before it and, after
                // optional blanks, a "(" behind it. For "vsMain" this accepts "void vsMain (" and
                // refuses "myvsMain(" and "vsMain2(".
                auto has = [](const std::string& code, const std::string& fn) {
                    size_t p = 0;
                    while ((p = code.find(fn, p)) != std::string::npos) {
                        bool startOk = p == 0 || !(std::isalnum(static_cast<unsigned char>(code[p - 1])) || code[p - 1] == '_');
                        size_t e = p + fn.size();
                        while (e < code.size() && (code[e] == ' ' || code[e] == '\t')) ++e;
                        if (startOk && e < code.size() && code[e] == '(') return true;
                        p += fn.size();
                    }
                    return false;
                };
                // A function in a glsl block can serve as an entry of either stage, so the common
                // code is searched too.
                if (!has(desc.vertex, pass.vertexEntry) && !has(desc.common, pass.vertexEntry))
                    return fault(pass.line, "vertex entry \"" + pass.vertexEntry + "\" is not defined");
                if (!has(desc.fragment, pass.fragmentEntry) && !has(desc.common, pass.fragmentEntry))
                    return fault(pass.line, "fragment entry \"" + pass.fragmentEntry + "\" is not defined");
            }
        return true;
    }
};

} // namespace

// Translates a 1-based line of the flat text into file and line. A line outside the map, such as
// 13 when there are 12 entries, is reported as it stands under the name of the first file.
std::string PreprocessedText::where(int line) const
{
    if (line >= 1 && line <= static_cast<int>(lines.size())) {
        const Origin& o = lines[line - 1];
        return files[o.file] + " line " + std::to_string(o.line);
    }
    return (files.empty() ? std::string("effect") : files[0]) + " line " + std::to_string(line);
}

bool preprocessEffect(std::string_view text, const std::string& name, const std::vector<EffectMacro>& macros,
                      EffectInclude* include, PreprocessedText& out, std::string& errors)
{
    // Earlier output is dropped, whereas errors is only appended to, so messages of several calls
    // can gather in it.
    out = PreprocessedText();
    if (text.size() > EffectLimits::kMaxTextBytes) {
        errors += name + " line 0: effect text larger than " + std::to_string(EffectLimits::kMaxTextBytes) + " bytes\n";
        return false;
    }
    Preprocessor p{include, out, errors, {}, {}};
    // These macros take part in conditions but add no line to the output. If a name occurs twice,
    // the later value replaces the earlier.
    for (const auto& m : macros) p.macros[m.name] = m.value;
    return p.run(text, name);
}

// After a fault desc holds whatever was read before it, so it is complete only when the result is
// true.
bool parseEffectText(const PreprocessedText& text, EffectDesc& desc, std::string& errors)
{
    desc = EffectDesc();
    Parser p(text, desc, errors);
    return p.run();
}

bool renderStateByName(std::string_view name, uint32_t& state) { return lookup(kRenderStates, name, state); }
bool samplerStateByName(std::string_view name, uint32_t& type) { return lookup(kSamplerStates, name, type); }

// Picks the table by state and looks the word up in it. The same words recur with other numbers:
// "ZERO" gives 1 for SrcBlend (19) and 2 for StencilFail (53). On a miss value is unchanged.
bool stateValueByName(uint32_t state, bool sampler, std::string_view name, uint32_t& value)
{
    if (sampler) {
        if (state >= 1 && state <= 3) return lookup(kAddress, name, value);
        if (state >= 5 && state <= 7) return lookup(kFilter, name, value);
        // Sampler states without words of their own accept TRUE and FALSE.
        return lookup(kBool, name, value);
    }
    switch (state) {
    case 19: case 20: case 207: case 208: return lookup(kBlend, name, value);
    case 23: case 25: case 56: return lookup(kCmp, name, value);
    case 22: return lookup(kCull, name, value);
    case 8: return lookup(kFill, name, value);
    case 9: return lookup(kShade, name, value);
    case 171: case 209: return lookup(kBlendOp, name, value);
    case 53: case 54: case 55: return lookup(kStencilOp, name, value);
    case 35: return lookup(kFog, name, value);
    // A render state without a case accepts just TRUE and FALSE as words; a new state with other
    // words needs a table and a case here. Numbers do not pass through this function, as
    // readStateValue() reads them itself.
    default: return lookup(kBool, name, value);
    }
}

} // namespace gfx
