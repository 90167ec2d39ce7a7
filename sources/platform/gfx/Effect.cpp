/** @file Effect.cpp Compiled effects: parameter values, techniques, passes and their programs. */
#include "platform/gfx/Effect.h"

#include <cstring>
#include <map>

#include "platform/gfx/EffectDevice.h"

namespace gfx {

namespace {

// One counter for every value change, so a program can tell whether it has seen a value.
uint64_t g_version = 1;

// The device adds the version line and its own prelude (gfx_emitPosition, gfx_finish, attribute
// locations); these lines give effect code its own names for them.
const char* kPrelude =
    "#define ATTR_POSITION 0\n#define ATTR_NORMAL 1\n#define ATTR_COLOR0 2\n#define ATTR_COLOR1 3\n"
    "#define ATTR_TEXCOORD0 4\n#define ATTR_TEXCOORD1 5\n#define ATTR_TEXCOORD2 6\n#define ATTR_TEXCOORD3 7\n"
    "#define ATTR_TEXCOORD4 8\n#define ATTR_TEXCOORD5 9\n#define ATTR_TEXCOORD6 10\n#define ATTR_TEXCOORD7 11\n"
    "#define ATTR_TANGENT 12\n#define ATTR_BINORMAL 13\n#define ATTR_BLENDINDICES 14\n#define ATTR_BLENDWEIGHT 15\n"
    "#define float2 vec2\n#define float3 vec3\n#define float4 vec4\n#define float4x4 mat4\n"
    "#define mulD3D(v, M) ((v) * (M))\n";

// VARYING becomes out here and in for the fragment stage, so one declaration in the common code
// serves both. In the fragment stage tv_FragColor is a plain global: the pass's entry writes it
// and the generated main hands it to gfx_finish.
const char* kEffectVertexDefines = "#define VERTEX_SHADER 1\n#define VARYING out\n";
const char* kEffectFragmentDefines = "#define FRAGMENT_SHADER 1\n#define VARYING in\nvec4 tv_FragColor;\n";

// The kind is tested before the shape, so an Int parameter is Int whatever its columns. Four rows
// always mean a matrix; otherwise the columns decide, so 1 row by 3 columns gives Vec3.
UniformType uniformTypeOf(const EffectParamDecl& p)
{
    if (p.isTexture()) return UniformType::Sampler;
    if (p.kind == EffectParamKind::Int) return UniformType::Int;
    if (p.kind == EffectParamKind::Bool) return UniformType::Bool;
    if (p.rows == 4) return UniformType::Mat4;
    switch (p.columns) {
    case 1: return UniformType::Float;
    case 2: return UniformType::Vec2;
    case 3: return UniformType::Vec3;
    default: return UniformType::Vec4;
    }
}

} // namespace

/** One linked pass program and what it has been given. */
struct EffectProgram {
    // Stays 0 when the program failed to build. The three per-parameter lists are then empty, so
    // the id must be tested before they are indexed.
    uint32_t id = 0;
    std::vector<int> locations;          ///< per parameter, -1 when unused
    std::vector<uint64_t> seen;          ///< per parameter, the value version last uploaded
    std::vector<int> units;              ///< per parameter, texture unit of a sampler, -1 otherwise
    std::map<std::string, int> constants;   ///< uniforms looked up by name, with their locations
    std::vector<int> constantByHandle;      ///< handle - 1 -> location
    // Grows in step with constantByHandle, so handle - 1 indexes both.
    std::vector<UniformType> constantTypes;
    EffectConstantTable table;
};

// Holds the parsed description, the current values and the programs. values runs parallel to
// desc.params, and so do the per-parameter lists of each linked program, so a parameter has one
// index everywhere and its handle is that index plus 1.
struct Effect::Impl {
    // Not owned, and used by the destructor to delete programs, so the device must outlive the
    // effect.
    EffectDevice* device = nullptr;
    EffectPool* pool = nullptr;
    std::string name;
    EffectDesc desc;
    struct Value {
        // Int and Bool values are kept as floats too and converted on upload.
        std::vector<float> floats;
        Texture* texture = nullptr;
        // Starts above the 0 that programs begin with in seen, so a default is uploaded even if
        // nobody ever sets the value.
        uint64_t version = 1;
        // When set, the slot's floats, texture and version replace the three members above. The
        // pool owns the slot and must outlive the effect.
        EffectPool::Slot* shared = nullptr;
    };
    std::vector<Value> values;
    std::vector<std::vector<EffectProgram>> programs;   ///< [technique][pass]
    // One flag per technique, cleared when any of its passes fails to build.
    std::vector<bool> valid;
    bool begun = false;
    // -1 while no pass is open.
    int activePass = -1;

    // All access goes through these helpers, so the other methods need not know whether a value is
    // shared.
    std::vector<float>& floats(size_t i) { return values[i].shared ? values[i].shared->floats : values[i].floats; }
    const std::vector<float>& floats(size_t i) const { return values[i].shared ? values[i].shared->floats : values[i].floats; }
    uint64_t version(size_t i) const { return values[i].shared ? values[i].shared->version : values[i].version; }
    Texture*& texture(size_t i) { return values[i].shared ? values[i].shared->texture : values[i].texture; }
    // Must follow every change of a value, or programs that have already seen it keep the old one.
    // If the counter stands at 1, a first setFloat makes it and the value's version 2; a program
    // whose seen is 1 then uploads and records 2. For a shared value the new version sits in the
    // slot, so every effect using that slot notices.
    void touch(size_t i)
    {
        ++g_version;
        if (values[i].shared) values[i].shared->version = g_version;
        else values[i].version = g_version;
    }

    // Brings the program in use up to date. Plain uniforms are stored in the GL program itself, so
    // they are sent only when their version differs. Texture units belong to the whole device and
    // other draws may have changed them, so with all set every sampler is bound again.
    void upload(EffectProgram& prog, bool all)
    {
        for (size_t i = 0; i < values.size(); ++i) {
            int loc = prog.locations[i];
            if (loc < 0) continue;
            const EffectParamDecl& d = desc.params[i];
            if (d.isTexture()) {
                if (!all && prog.seen[i] == version(i)) continue;
                uint32_t unit = static_cast<uint32_t>(prog.units[i]);
                device->setTexture(unit, texture(i));
                // Sampler states are set on the unit, not on the texture, so they go along with
                // each binding.
                for (const auto& s : d.samplerStates) device->setSamplerState(unit, s.type, s.value);
                prog.seen[i] = version(i);
                continue;
            }
            if (prog.seen[i] == version(i)) continue;
            const std::vector<float>& f = floats(i);
            // An array of three four-column vectors has perElement 4 and count 3, so it needs 12
            // floats; with fewer, nothing is sent.
            int perElement = d.rows * d.columns;
            int count = d.elements > 0 ? d.elements : 1;
            if (d.kind == EffectParamKind::Int || d.kind == EffectParamKind::Bool) {
                std::vector<int> ints(f.size());
                // The cast drops any fraction, so 1.9 becomes 1.
                for (size_t k = 0; k < f.size(); ++k) ints[k] = static_cast<int>(f[k]);
                device->setUniform(loc, uniformTypeOf(d), count, ints.data());
            } else if (static_cast<int>(f.size()) >= perElement * count) {
                device->setUniform(loc, uniformTypeOf(d), count, f.data());
            }
            prog.seen[i] = version(i);
        }
    }
};

Effect::Effect() : impl_(std::make_unique<Impl>()) {}

// Also runs when create gives up half way, so programs linked before the failure are freed. Shared
// values stay in the pool.
Effect::~Effect()
{
    if (impl_ && impl_->device)
        for (auto& t : impl_->programs)
            for (auto& p : t)
                if (p.id) impl_->device->destroyProgram(p.id);
}

// Preprocesses and parses the text, sets up the values, then builds one program for each pass. An
// effect is returned if at least one technique built completely, so errors may hold text even on
// success. With no device, bad text or no valid technique the result is null.
std::unique_ptr<Effect> Effect::create(EffectDevice* device, std::string_view text, const std::string& name,
                                       const std::vector<EffectMacro>& macros, EffectInclude* include,
                                       EffectPool* pool, std::string& errors)
{
    if (!device) {
        errors += name + ": no device\n";
        return nullptr;
    }
    PreprocessedText pre;
    if (!preprocessEffect(text, name, macros, include, pre, errors)) return nullptr;
    std::unique_ptr<Effect> fx(new Effect());
    Impl& im = *fx->impl_;
    im.device = device;
    im.pool = pool;
    im.name = name;
    if (!parseEffectText(pre, im.desc, errors)) return nullptr;

    // Values: defaults, shared ones in the pool.
    im.values.resize(im.desc.params.size());
    for (size_t i = 0; i < im.desc.params.size(); ++i) {
        const EffectParamDecl& d = im.desc.params[i];
        Impl::Value& v = im.values[i];
        // Textures have no floats; their value is the pointer alone.
        size_t n = d.isTexture() ? 0 : static_cast<size_t>(d.floatCount());
        if (d.shared && pool) {
            // Has to be asked before slot(), which creates the entry. Only the effect that creates
            // a slot writes its defaults, so one loaded later does not reset a value already in
            // use.
            bool fresh = pool->find(d.name) == nullptr;
            v.shared = &pool->slot(d.name, n);
            if (fresh) std::copy(d.defaults.begin(), d.defaults.end(), v.shared->floats.begin());
        } else {
            v.floats.assign(n, 0.f);
            std::copy(d.defaults.begin(), d.defaults.end(), v.floats.begin());
        }
    }

    // Programs: one per pass.
    std::string defs;
    // A macro N with value 4 becomes "#define N 4"; with an empty value it becomes "#define N".
    for (const auto& m : macros) defs += "#define " + m.name + (m.value.empty() ? "" : " " + m.value) + "\n";
    std::string uniforms;
    for (const auto& d : im.desc.params) {
        // Both stages get the same declarations, and GL treats equal names in a linked program as
        // one uniform. A vec4 named c with 3 elements gives "uniform vec4 c[3];".
        uniforms += "uniform " + d.glslType + " " + d.name;
        if (d.elements > 0) uniforms += "[" + std::to_string(d.elements) + "]";
        uniforms += ";\n";
    }
    std::string topDefines;
    for (const auto& l : im.desc.defines) topDefines += l + "\n";
    bool anyValid = false;
    im.programs.resize(im.desc.techniques.size());
    im.valid.assign(im.desc.techniques.size(), true);
    for (size_t t = 0; t < im.desc.techniques.size(); ++t) {
        const EffectTechniqueDecl& tech = im.desc.techniques[t];
        im.programs[t].resize(tech.passes.size());
        for (size_t p = 0; p < tech.passes.size(); ++p) {
            const EffectPassDecl& pass = tech.passes[p];
            std::string common = defs + kPrelude;
            // The defines come first because the uniforms and code after them may use those names.
            // The generated main calls the pass's entry and then passes gl_Position to the
            // device's prelude.
            std::string vs = common + kEffectVertexDefines + topDefines + uniforms + "// code\n" + im.desc.common +
                             im.desc.vertex + "void main() { " + pass.vertexEntry + "(); gfx_emitPosition(gl_Position); }\n";
            std::string fs = common + kEffectFragmentDefines + topDefines + uniforms + "// code\n" + im.desc.common +
                             im.desc.fragment + "void main() { " + pass.fragmentEntry + "(); gfx_FragColor = gfx_finish(tv_FragColor); }\n";
            std::string log;
            std::string label = name + "/" + tech.name + "/" + std::to_string(p);
            EffectProgram& prog = im.programs[t][p];
            prog.id = device->createProgram(label, vs, fs, log);
            if (!prog.id) {
                errors += name + " technique " + tech.name + " pass " + std::to_string(p) + ": " + log + "\n";
                // The loop goes on after a failure, so errors collects the log of every bad pass
                // instead of just the first.
                im.valid[t] = false;
                continue;
            }
            prog.locations.assign(im.desc.params.size(), -1);
            prog.seen.assign(im.desc.params.size(), 0);
            prog.units.assign(im.desc.params.size(), -1);
            // Uniforms are set on the program in use, so it is bound before the sampler units are
            // assigned.
            device->useProgram(prog.id);
            int unit = 0;
            for (size_t i = 0; i < im.desc.params.size(); ++i) {
                prog.locations[i] = device->uniformLocation(prog.id, im.desc.params[i].name);
                // Units are counted over the samplers this program really uses. With three
                // textures of which the second is unused, they get 0, -1 and 1. The number is
                // stored in the program, so it is set only this once.
                if (prog.locations[i] >= 0 && im.desc.params[i].isTexture()) {
                    prog.units[i] = unit;
                    device->setUniform(prog.locations[i], UniformType::Sampler, 1, &unit);
                    ++unit;
                }
            }
            device->useProgram(0);
            prog.table.device_ = device;
            prog.table.effect_ = fx.get();
        }
        if (im.valid[t]) anyValid = true;
    }
    // Pointers are taken once all lists have their final size. Resizing programs or one of its
    // inner lists later would leave these tables pointing at old memory.
    for (auto& t : im.programs)
        for (auto& p : t) p.table.program_ = &p;
    if (!anyValid) return nullptr;
    return fx;
}

const std::string& Effect::name() const { return impl_->name; }
const EffectDesc& Effect::desc() const { return impl_->desc; }
int Effect::parameterCount() const { return static_cast<int>(impl_->desc.params.size()); }

// A handle is the parameter's position plus 1, which leaves 0 free for "not found": the third
// parameter has handle 3.
EffectHandle Effect::getParameterByName(std::string_view n) const
{
    for (size_t i = 0; i < impl_->desc.params.size(); ++i)
        if (impl_->desc.params[i].name == n) return static_cast<EffectHandle>(i + 1);
    return 0;
}

EffectHandle Effect::getParameterBySemantic(std::string_view s) const
{
    // Without this test an empty query could match the first parameter that has no semantic.
    if (s.empty()) return 0;
    for (size_t i = 0; i < impl_->desc.params.size(); ++i)
        if (effectNamesEqual(impl_->desc.params[i].semantic, s)) return static_cast<EffectHandle>(i + 1);
    return 0;
}

const EffectParamDecl* Effect::getParameterDesc(EffectHandle h) const
{
    if (h < 1 || h > parameterCount()) return nullptr;
    return &impl_->desc.params[h - 1];
}

// A parameter counts as used when at least one built pass of the technique has a location for it;
// GL gives none to uniforms the linker removed.
bool Effect::isParameterUsed(EffectHandle param, EffectHandle technique) const
{
    if (param < 1 || param > parameterCount() || technique < 1 || technique > techniqueCount()) return false;
    for (const auto& p : impl_->programs[technique - 1])
        if (p.id && p.locations[param - 1] >= 0) return true;
    return false;
}

// The bytes are copied as they are, so data must hold floats even for Int and Bool parameters. The
// length is cut to whole floats and to the parameter's size: 10 bytes write 2 floats, and a matrix
// sent to a 4-float parameter writes its first 4. Floats beyond the data keep their old values.
bool Effect::setValue(EffectHandle h, const void* data, size_t bytes)
{
    const EffectParamDecl* d = getParameterDesc(h);
    if (!d || d->isTexture() || !data) return false;
    std::vector<float>& f = impl_->floats(h - 1);
    size_t n = std::min(bytes / sizeof(float), f.size());
    std::memcpy(f.data(), data, n * sizeof(float));
    impl_->touch(h - 1);
    return true;
}

bool Effect::setFloatArray(EffectHandle h, const float* data, unsigned count) { return setValue(h, data, count * sizeof(float)); }
bool Effect::setMatrix(EffectHandle h, const float m[16]) { return setValue(h, m, 16 * sizeof(float)); }
bool Effect::setVector(EffectHandle h, const float v[4]) { return setValue(h, v, 4 * sizeof(float)); }
bool Effect::setFloat(EffectHandle h, float f) { return setValue(h, &f, sizeof f); }
bool Effect::setInt(EffectHandle h, int i)
{
    // Values are stored as floats, which hold whole numbers exactly up to 16777216.
    float f = static_cast<float>(i);
    return setValue(h, &f, sizeof f);
}

// A parameter with fewer than 16 floats fills the front and the rest is 0; a longer one is cut at
// 16.
bool Effect::getMatrix(EffectHandle h, float m[16]) const
{
    const EffectParamDecl* d = getParameterDesc(h);
    if (!d || d->isTexture()) return false;
    const std::vector<float>& f = impl_->floats(h - 1);
    std::memset(m, 0, 16 * sizeof(float));
    std::memcpy(m, f.data(), std::min<size_t>(16, f.size()) * sizeof(float));
    return true;
}

bool Effect::getVector(EffectHandle h, float v[4]) const
{
    const EffectParamDecl* d = getParameterDesc(h);
    if (!d || d->isTexture()) return false;
    const std::vector<float>& f = impl_->floats(h - 1);
    std::memset(v, 0, 4 * sizeof(float));
    std::memcpy(v, f.data(), std::min<size_t>(4, f.size()) * sizeof(float));
    return true;
}

// Stores the bare pointer without taking a reference, so the texture must live as long as a pass
// may bind it. A null pointer is accepted and passed on to the device at upload.
bool Effect::setTexture(EffectHandle h, Texture* texture)
{
    const EffectParamDecl* d = getParameterDesc(h);
    if (!d || !d->isTexture()) return false;
    impl_->texture(h - 1) = texture;
    impl_->touch(h - 1);
    return true;
}

Texture* Effect::getTexture(EffectHandle h) const
{
    const EffectParamDecl* d = getParameterDesc(h);
    if (!d || !d->isTexture()) return nullptr;
    // The cast is needed because the shared-or-own lookup exists only in a non-const form; nothing
    // is changed here.
    return const_cast<Impl&>(*impl_).texture(h - 1);
}

const std::vector<float>* Effect::values(EffectHandle h) const
{
    if (h < 1 || h > parameterCount()) return nullptr;
    return &impl_->floats(h - 1);
}

int Effect::techniqueCount() const { return static_cast<int>(impl_->desc.techniques.size()); }

// Takes an index from 0 and returns a handle from 1, so index 0 gives handle 1.
EffectHandle Effect::getTechnique(int index) const
{
    return index >= 0 && index < techniqueCount() ? index + 1 : 0;
}

EffectHandle Effect::getTechniqueByName(std::string_view n) const
{
    for (size_t i = 0; i < impl_->desc.techniques.size(); ++i)
        if (impl_->desc.techniques[i].name == n) return static_cast<EffectHandle>(i + 1);
    return 0;
}

const EffectTechniqueDecl* Effect::getTechniqueDesc(EffectHandle t) const
{
    if (t < 1 || t > techniqueCount()) return nullptr;
    return &impl_->desc.techniques[t - 1];
}

bool Effect::validateTechnique(EffectHandle t) const
{
    return t >= 1 && t <= techniqueCount() && impl_->valid[t - 1];
}

// Starts just behind the given handle; 0 or a negative one starts at the first technique. If the
// second of three is invalid, 1 leads to 3, and 3 leads to 0.
EffectHandle Effect::findNextValidTechnique(EffectHandle after) const
{
    for (EffectHandle t = (after < 0 ? 0 : after) + 1; t <= techniqueCount(); ++t)
        if (validateTechnique(t)) return t;
    return 0;
}

// Refused between begin and end, because the pass methods index with current_ and would otherwise
// switch programs in the middle of an effect.
bool Effect::setTechnique(EffectHandle t)
{
    if (t < 1 || t > techniqueCount() || impl_->begun) return false;
    current_ = t;
    return true;
}

// The result tells whether the annotation exists; out is left alone if it doesn't. Values other
// than true and false are read as decimal numbers, so "2" gives true and "0" or plain text gives
// false.
bool Effect::getAnnotationBool(EffectHandle t, std::string_view n, bool& out) const
{
    const EffectTechniqueDecl* d = getTechniqueDesc(t);
    if (!d) return false;
    for (const auto& a : d->annotations) {
        if (a.name != n) continue;
        if (a.value == "true") out = true;
        else if (a.value == "false") out = false;
        else out = std::strtol(a.value.c_str(), nullptr, 10) != 0;
        return true;
    }
    return false;
}

// Calls must run begin, then beginPass, commitChanges as needed and endPass for each pass, then
// end. A call out of that order returns false. The pass count goes to the caller, who drives the
// loop.
bool Effect::begin(unsigned* passes, unsigned)
{
    if (!current_ || impl_->begun) return false;
    impl_->begun = true;
    impl_->activePass = -1;
    if (passes) *passes = static_cast<unsigned>(impl_->desc.techniques[current_ - 1].passes.size());
    return true;
}

// Refused while another pass is open or when the pass did not build. The program is bound before
// upload because uniforms go to the program in use.
bool Effect::beginPass(unsigned pass)
{
    if (!impl_->begun || impl_->activePass >= 0) return false;
    auto& progs = impl_->programs[current_ - 1];
    if (pass >= progs.size() || !progs[pass].id) return false;
    const EffectPassDecl& decl = impl_->desc.techniques[current_ - 1].passes[pass];
    for (const auto& s : decl.states) impl_->device->setRenderState(s.state, s.value);
    impl_->device->useProgram(progs[pass].id);
    impl_->upload(progs[pass], true);
    impl_->activePass = static_cast<int>(pass);
    return true;
}

// Needed when values are set after beginPass, since the setters only store them. Only values with
// a new version are sent.
bool Effect::commitChanges()
{
    if (!impl_->begun || impl_->activePass < 0) return false;
    impl_->upload(impl_->programs[current_ - 1][impl_->activePass], false);
    return true;
}

// Leaves the program bound and the render states as the pass set them; the program is unbound in
// end.
bool Effect::endPass()
{
    if (impl_->activePass < 0) return false;
    impl_->activePass = -1;
    return true;
}

bool Effect::end()
{
    if (!impl_->begun) return false;
    impl_->begun = false;
    impl_->activePass = -1;
    // Draws after the effect go back to the fixed-function path; left bound, the last pass's
    // program would shade them (a sprite after a lit mesh came out in the mesh's lighting).
    impl_->device->useProgram(0);
    return true;
}

// The table belongs to the effect and is valid only as long as the effect is. A pass that did not
// build gives null.
EffectConstantTable* Effect::passConstants(EffectHandle t, unsigned pass)
{
    if (t < 1 || t > techniqueCount()) return nullptr;
    auto& progs = impl_->programs[t - 1];
    if (pass >= progs.size() || !progs[pass].id) return nullptr;
    return &progs[pass].table;
}

// The first lookup of a name asks the device and adds a handle; later ones use the stored
// location. A missing name returns 0 and is not remembered, so it is asked for again each time.
EffectHandle EffectConstantTable::getConstantByName(std::string_view name) const
{
    if (!program_ || !device_) return 0;
    std::string n(name);
    auto it = program_->constants.find(n);
    int loc;
    if (it == program_->constants.end()) {
        loc = device_->uniformLocation(program_->id, n);
        if (loc < 0) return 0;
        program_->constants[n] = loc;
        program_->constantByHandle.push_back(loc);
        // Names that are not declared parameters, such as uniforms written directly in the shader
        // code, are taken as Vec4.
        UniformType type = UniformType::Vec4;
        for (const auto& d : effect_->desc().params)
            if (d.name == n) type = uniformTypeOf(d);
        program_->constantTypes.push_back(type);
    } else {
        loc = it->second;
    }
    for (size_t i = 0; i < program_->constantByHandle.size(); ++i)
        if (program_->constantByHandle[i] == loc) return static_cast<EffectHandle>(i + 1);
    return 0;
}

// Counts floats, not elements, and sends only whole elements: 7 floats for a Vec3 make 2 elements
// and the last float is dropped, while 2 floats are refused. The value goes to the device at once,
// without a later commitChanges, and this program stays bound afterwards.
bool EffectConstantTable::setFloatArray(EffectHandle c, const float* data, unsigned count)
{
    if (!program_ || c < 1 || c > static_cast<EffectHandle>(program_->constantByHandle.size()) || !data) return false;
    UniformType type = program_->constantTypes[c - 1];
    int per = type == UniformType::Mat4 ? 16 : type == UniformType::Vec4 ? 4 : type == UniformType::Vec3 ? 3
            : type == UniformType::Vec2 ? 2 : 1;
    if (count < static_cast<unsigned>(per)) return false;
    device_->useProgram(program_->id);
    device_->setUniform(program_->constantByHandle[c - 1], type, static_cast<int>(count / per), data);
    return true;
}

// Like setFloatArray, this binds the program, leaves it bound and sends the value straight away.
bool EffectConstantTable::setInt(EffectHandle c, int value)
{
    if (!program_ || c < 1 || c > static_cast<EffectHandle>(program_->constantByHandle.size())) return false;
    device_->useProgram(program_->id);
    device_->setUniform(program_->constantByHandle[c - 1], UniformType::Int, 1, &value);
    return true;
}

struct EffectPool::Impl {
    // Effects keep pointers to slots, and a std::map never moves its entries when others are
    // added. A container that moves them would break those pointers.
    std::map<std::string, Slot> slots;
};

EffectPool::EffectPool() : impl_(std::make_unique<Impl>()) {}
EffectPool::~EffectPool() = default;

// Creates the slot on first use and only ever enlarges it. If one effect asks for 4 floats and
// another for 16, the first 4 keep their values and the other 12 start at 0.
EffectPool::Slot& EffectPool::slot(const std::string& name, size_t size)
{
    Slot& s = impl_->slots[name];
    if (s.floats.size() < size) s.floats.resize(size, 0.f);
    return s;
}

// Never creates an entry, which is how Effect::create tells a new shared value from an existing
// one.
const EffectPool::Slot* EffectPool::find(const std::string& name) const
{
    auto it = impl_->slots.find(name);
    return it == impl_->slots.end() ? nullptr : &it->second;
}

} // namespace gfx
