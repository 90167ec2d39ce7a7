/** @file EffectFile.cpp Reading ".ofx" effect descriptions and encoding their permutations. */
#include "render/effects/EffectFile.h"

#include <cstring>

#include "platform/gfx/EffectLexer.h"
#include "render/device/RenderLog.h"
#include "render/effects/Technique.h"

namespace rend {

namespace {

using Lexer = gfx::EffectLexer;
using Kind = gfx::EffectLexer::Kind;

// The table is built on first use and owns the effects. An effect's place in it equals its index_,
// and since the entries are pointers, an Effect* handed out by get stays valid while the table
// grows.
std::vector<std::unique_ptr<Effect>>& effectTable()
{
    static std::vector<std::unique_ptr<Effect>> effects;
    return effects;
}

// Starts as an empty function; load and findOrLoadSource test for that and treat it like a file
// that could not be read, so the reader has to be installed before the first get.
Effect::FileReader& effectFileReader()
{
    static Effect::FileReader r;
    return r;
}

// Largest permutation count we accept: indices are stored complemented in 32 bits,
// and a description that multiplies out further is a broken file, not a shader family.
constexpr int64_t kMaxPermutations = 1 << 24;

} // namespace

/** Reads the Techs block of one effect with the effect's own lexer. */
class TechsReader {
public:
    // Keeps a reference, so readTechs goes on exactly where parse left the lexer: just behind the
    // word "Techs".
    TechsReader(Lexer& l) : lex(l) {}
    Lexer& lex;
};

Effect::Effect()
{
    // Slot 0 is a valid answer, so "not listed" has to be -1, both here and in techsPos_.
    for (auto& g : paramSlots_) g.fill(-1);
    techsPos_.fill(-1);
}

Effect::~Effect() = default;

void Effect::setFileReader(FileReader r) { effectFileReader() = std::move(r); }
const Effect::FileReader& Effect::fileReader() { return effectFileReader(); }

int Effect::count() { return static_cast<int>(effectTable().size()); }

Effect* Effect::at(int index)
{
    return index >= 0 && index < count() ? effectTable()[index].get() : nullptr;
}

// Lookup is by the full name, macros included: "water+FOG" and "water" are two effects with
// separate entries, although load reads both from "water.ofx". A failed load adds no entry, so the
// next request reads the file again.
Effect* Effect::get(const std::string& requestedName)
{
    for (auto& e : effectTable())
        if (e->name_ == requestedName) return e.get();
    if (requestedName.size() > kMaxNameLength) {
        logEntry("ERROR", "Effect::get: effect name \"" + requestedName + "\" is longer than " +
                              std::to_string(kMaxNameLength) + " characters");
        return nullptr;
    }
    if (count() >= kMaxEffects) {
        logEntry("ERROR", "Effect::get: cannot load \"" + requestedName + "\": all " +
                              std::to_string(kMaxEffects) + " effect positions are taken");
        return nullptr;
    }
    auto e = std::make_unique<Effect>();
    // This is the position push_back will give the effect below. It also becomes the top eight
    // bits of the sort key, so it has to fit in a byte.
    e->index_ = count();
    if (!e->load(requestedName)) return nullptr;  // the position stays free
    effectTable().push_back(std::move(e));
    return effectTable().back().get();
}

// Destroys the effects together with their instances; pointers obtained from get, at or instance
// dangle afterwards, including those held by materials.
void Effect::shutdown() { effectTable().clear(); }

// A negative slot gives null, so the complemented index that a TechniqueRef holds for a
// permutation without an instance can be passed in directly.
Technique* Effect::instance(int slot) const
{
    return slot >= 0 && slot < instanceCount() ? instances_[slot].get() : nullptr;
}

// Answers -1 both for an id outside the table and for a parameter the Params block does not list.
// The group itself is not checked.
int Effect::slotOf(ParamGroup group, int id) const
{
    if (id < 0 || id >= kParamCount) return -1;
    return paramSlots_[static_cast<int>(group)][id];
}

// Collects the parts behind each '+', skipping empty ones: "water+FOG++LOW" gives "FOG" and "LOW",
// and a name without '+' gives an empty list.
std::vector<std::string> Effect::nameMacros() const
{
    std::vector<std::string> out;
    size_t p = name_.find('+');
    while (p != std::string::npos) {
        size_t q = name_.find('+', p + 1);
        std::string tok = name_.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1);
        if (!tok.empty()) out.push_back(tok);
        p = q;
    }
    return out;
}

// Treats the positions as digits of a mixed-radix number, the first declared switch being the most
// significant. With value counts 2, 3, 4 and positions 1, 2, 3 the index runs 1, 5, 23. Missing
// positions count as 0. Positions are not range-checked: one at or above its switch's count would
// yield the index of another permutation.
int32_t Effect::encode(const std::vector<int>& positions) const
{
    int32_t index = 0;
    for (size_t i = 0; i < techs_.size(); ++i) {
        int pos = i < positions.size() ? positions[i] : 0;
        index = index * techs_[i].valueCount + pos;
    }
    return index;
}

// The inverse of encode, peeling digits off from the most significant end. For counts 2, 3, 4 the
// divisor goes 24, 12, 4, 1, so index 23 gives 23/12 % 2 = 1, 23/4 % 3 = 2 and 23 % 4 = 3. It
// relies on permutationCount_ being the product of the value counts.
std::vector<int> Effect::decode(int32_t index) const
{
    std::vector<int> positions(techs_.size(), 0);
    int32_t divisor = permutationCount_;
    // A failed or cleared effect may hold a switch without values: it counts as one value.
    for (size_t i = 0; i < techs_.size(); ++i) {
        int values = techs_[i].valueCount > 0 ? techs_[i].valueCount : 1;
        divisor /= values;
        // The divisor reaches 0 when permutationCount_ is smaller than the product of the counts;
        // the test avoids a division by zero and falls back to the first value.
        positions[i] = divisor > 0 ? (index / divisor) % values : 0;
    }
    return positions;
}

// Empties the effect for another load but leaves index_ alone, because the effect keeps its place
// in the table.
void Effect::clear()
{
    name_.clear();
    baseName_.clear();
    fileName_.clear();
    // Instances go first: they release their compiled effects.
    instances_.clear();
    records_.clear();
    for (auto& g : paramSlots_) g.fill(-1);
    groupCounts_.fill(0);
    compiles_.clear();
    // One, not zero: without switches encode yields just index 0, and decode uses this number as
    // its starting divisor.
    permutationCount_ = 1;
    techsPos_.fill(-1);
    techs_.clear();
    sources_.clear();
    variants_.clear();
}

// Only logs; the false result lets callers write "return fail(...)", and load does the clearing.
// The message uses fileName_, which parse therefore sets before its first check.
bool Effect::fail(const std::string& message, int line)
{
    logEntry("ERROR", "Effect::load: \"" + fileName_ + "\" line " + std::to_string(line) + ": " + message);
    return false;
}

// Expects an empty effect, since parse appends to sources_ and counts parameter slots upwards;
// reloadAll clears before calling it.
bool Effect::load(const std::string& requestedName)
{
    std::string base = requestedName.substr(0, requestedName.find('+'));
    std::string file = base + ".ofx";
    std::string text;
    if (!effectFileReader() || !effectFileReader()(file, text)) return false;  // a missing file fails without a message
    int keep = index_;
    bool ok = parse(requestedName, file, std::move(text));
    if (!ok) {
        // Drops whatever parse had filled in before the fault. This wipes name_ too, which is why
        // reloadAll puts the name back after a failure.
        clear();
        return false;
    }
    index_ = keep;
    return true;
}

// Expects FxHeader { Params { ... } Techs { ... } } with the shader text behind it. The end of the
// header is located before the Techs block is read, because readTechs uses it as its limit, and
// the permutation count comes last, once the switches are known.
bool Effect::parse(const std::string& requestedName, const std::string& fileName, std::string text)
{
    name_ = requestedName;
    baseName_ = requestedName.substr(0, requestedName.find('+'));
    fileName_ = fileName;
    EffectSource src0;
    // The effect's own text is source 0 under its base name, so a compile statement naming the
    // effect itself finds it in findOrLoadSource without reading the file again.
    src0.name = baseName_;
    src0.fileName = fileName;
    src0.text = std::move(text);
    sources_.push_back(std::move(src0));
    const std::string& body = sources_[0].text;

    Lexer lex(body, fileName);
    auto headerFault = [&](int line) {
        logEntry("ERROR", "Wrong Fx header format in file:" + fileName + ", line " + std::to_string(line));
        return false;
    };
    Lexer::Token t = lex.next();
    if (t.text != "FxHeader" || t.kind != Kind::Name) return fail("expected \"FxHeader\", found \"" + t.text + "\"", t.line);
    t = lex.next();
    if (t.text != "{" || t.kind != Kind::Punct) return headerFault(t.line);
    t = lex.next();
    if (t.text != "Params" || t.kind != Kind::Name) return headerFault(t.line);

    // Params block
    t = lex.next();
    if (t.text != "{" || t.kind != Kind::Punct) {
        logEntry("ERROR", "Wrong params block in effect file:" + fileName + ", line " + std::to_string(t.line));
        return false;
    }
    // Unknown names and other punctuation are passed over silently. The first closing brace ends
    // the block, so nested braces inside Params would cut it short.
    for (;;) {
        t = lex.next();
        if (t.kind == Kind::End) {
            logEntry("ERROR", "Wrong params block in effect file:" + fileName + ", line " + std::to_string(t.line));
            return false;
        }
        if (t.kind == Kind::Punct && t.text == "}") break;
        if (t.kind != Kind::Name) continue;
        int id = EffectParamTable::find(t.text.c_str());
        if (id == kParamCount) continue;
        int g = static_cast<int>(EffectParamTable::row(id).group);
        // Tested ahead of the limits, so that repeating a name in a full group is not an error.
        if (paramSlots_[g][id] >= 0) continue;  // listed twice: keeps its first slot
        // Materials hold 16 value slots and draw items 4 object values: a longer list cannot be drawn.
        if (g == static_cast<int>(ParamGroup::Material) && groupCounts_[g] >= kMaterialSlots)
            return fail("more than " + std::to_string(kMaterialSlots) + " material parameters", t.line);
        if (g == static_cast<int>(ParamGroup::Object) && groupCounts_[g] >= 4)
            return fail("more than 4 object parameters", t.line);
        // Slots count separately per group, in listing order: a material, an object and another
        // material parameter get slots 0, 0 and 1.
        paramSlots_[g][id] = groupCounts_[g]++;
    }
    t = lex.next();
    if (t.text != "Techs" || t.kind != Kind::Name) return headerFault(t.line);

    // Source 0 starts after the brace that closes FxHeader.
    {
        // A second lexer starts again from the top, since the first one has to stay at the Techs
        // block. Two tokens, the header name and its brace, are consumed before skipping to the
        // matching brace.
        Lexer skip(body, baseName_);
        skip.next();
        Lexer::Token open = skip.next();
        if (open.text != "{" || !skip.skipBracedSection()) return headerFault(open.line);
        sources_[0].start = skip.offset();
        sources_[0].startLine = skip.line();
    }

    TechsReader r(lex);
    if (!readTechs(r)) return false;
    if (lex.broken()) return fail("comment or string not closed", lex.line());

    // Checked after each factor in 64 bits, so the product cannot overflow before the limit
    // catches it. No switches leave one permutation.
    int64_t perms = 1;
    for (const auto& p : techs_) {
        perms *= p.valueCount;
        if (perms > kMaxPermutations)
            return fail("the switches give more than " + std::to_string(kMaxPermutations) + " permutations", 0);
    }
    permutationCount_ = static_cast<int>(perms);
    return true;
}

// Reads nested switch declarations such as "SWITCH a, b(COND) {", each opening a block, down to
// the first "compile", then the run of compile statements. Declaration order matters: it fixes the
// positions that encode and decode work with.
bool Effect::readTechs(TechsReader& r)
{
    Lexer& lex = r.lex;
    Lexer::Token t = lex.next();
    if (t.text != "{") return fail("expected \"{\" after \"Techs\", found \"" + t.text + "\"", t.line);
    for (;;) {
        t = lex.next();
        // Offsets at or past the start of source 0 are shader code; stopping there keeps a header
        // without "compile" from having shader text read as switches.
        if (t.kind == Kind::End || t.begin >= sources_[0].start)
            return fail("the Techs block has no \"compile\" statement", t.line);
        if (t.kind == Kind::Punct && t.text == "}") continue;  // closing braces are ignored
        if (t.kind == Kind::Name && t.text == "compile") break;
        const TechniqueParamInfo* info = t.kind == Kind::Name ? TechniqueParamTable::find(t.text.c_str()) : nullptr;
        if (!info) return fail("unknown technique parameter \"" + t.text + "\"", t.line);
        if (techsPos_[info->index] >= 0) return fail("technique parameter \"" + t.text + "\" declared twice", t.line);
        if (static_cast<int>(techs_.size()) >= kMaxTechsParams)
            return fail("more than " + std::to_string(kMaxTechsParams) + " technique parameters", t.line);
        // The size before emplace_back is the new entry's position. techsPos_ maps a table index
        // to that position, and tp.param maps back.
        techsPos_[info->index] = static_cast<int>(techs_.size());
        techs_.emplace_back();
        TechsParam& tp = techs_.back();
        tp.param = info->index;
        for (;;) {
            Lexer::Token v = lex.next();
            // Ends the list when the brace stands where a value could, as after a trailing comma;
            // the test at the loop's end handles a brace directly behind a value.
            if (v.kind == Kind::Punct && v.text == "{") break;
            if (v.kind == Kind::End) return fail("declaration of \"" + std::string(info->name) + "\" never ends", v.line);
            if (v.kind == Kind::Punct && v.text == ",") continue;
            int16_t code = TechniqueParamTable::valueCode(*info, v.text.c_str());
            // -1 is the code of "not_used" as well as the answer for an unknown word, so the text
            // has to decide.
            if (code == -1 && v.text != "not_used")
                return fail("\"" + v.text + "\" is no value of \"" + info->name + "\"", v.line);
            if (tp.valueCount >= kMaxValues)
                return fail("more than " + std::to_string(kMaxValues) + " values for \"" + info->name + "\"", v.line);
            TechsValue& val = tp.values[tp.valueCount];
            val.code = code;
            // A repeated code keeps its first position, though the repeat still counts as a value
            // and multiplies the permutations. Codes outside 0 to 31, "not_used" among them, get
            // no entry here.
            if (code >= 0 && code < 32 && tp.codeToPosition[code] < 0) tp.codeToPosition[code] = static_cast<int8_t>(tp.valueCount);
            ++tp.valueCount;
            Lexer::Token p = lex.next();
            if (p.kind != Kind::Punct) return fail("expected punctuation after value \"" + v.text + "\"", p.line);
            if (p.text == "(") {
                for (;;) {
                    Lexer::Token c = lex.next();
                    if (c.kind == Kind::Punct && c.text == ")") break;
                    if (c.kind == Kind::Punct && c.text == ",") continue;
                    const TechniqueParamInfo* ci = c.kind == Kind::Name ? TechniqueParamTable::find(c.text.c_str()) : nullptr;
                    if (!ci || !ci->isBoolean())
                        return fail("condition \"" + c.text + "\" is no boolean switch", c.line);
                    if (val.conditionCount >= kMaxConditions)
                        return fail("more than " + std::to_string(kMaxConditions) + " conditions", c.line);
                    // Conditions are stored as table indices, not positions in techs_, and the
                    // switch need not be declared by this effect.
                    val.conditions[val.conditionCount++] = ci->index;
                }
                // Moves past the closing parenthesis to the comma or brace behind it, which the
                // test below needs to see.
                p = lex.next();
                if (p.kind != Kind::Punct) return fail("expected punctuation after a condition list", p.line);
            }
            if (p.text == "{") break;
        }
        // A count of 0 would make the permutation count 0 and wipe out the higher digits in
        // encode.
        if (tp.valueCount == 0) return fail("technique parameter \"" + std::string(info->name) + "\" has no values", t.line);
    }

    // compile statements
    for (;;) {
        Lexer::Token s = lex.next();
        if (s.kind != Kind::Name) return fail("expected a source name after \"compile\"", s.line);
        int source = findOrLoadSource(s.text, s.line);
        // findOrLoadSource has already logged the reason.
        if (source < 0) return false;
        if (static_cast<int>(compiles_.size()) >= kMaxCompiles)
            return fail("more than " + std::to_string(kMaxCompiles) + " compile statements", s.line);
        CompileEntry entry;
        entry.source = source;
        if (!lex.expect("(")) return fail("expected \"(\" after the source name", s.line);
        for (;;) {
            Lexer::Token n = lex.next();
            if (n.kind == Kind::Punct && n.text == ")") break;
            if (n.kind == Kind::Punct && n.text == ",") continue;
            const TechniqueParamInfo* pi = n.kind == Kind::Name ? TechniqueParamTable::find(n.text.c_str()) : nullptr;
            if (!pi) return fail("unknown technique parameter \"" + n.text + "\" in a compile statement", n.line);
            if (static_cast<int>(entry.params.size()) >= kMaxCompileParams)
                return fail("more than " + std::to_string(kMaxCompileParams) + " parameters in a compile statement", n.line);
            entry.params.push_back(pi->index);
        }
        Lexer::Token semi = lex.next();
        if (semi.text != ";") return fail("expected \";\" after a compile statement", semi.line);
        compiles_.push_back(std::move(entry));
        Lexer::Token after = lex.next();
        // The first token other than "compile" ends the reading. The closing braces need no check
        // here, as parse has already matched the header's.
        if (after.kind != Kind::Name || after.text != "compile") return true;
    }
}

// Compile statements that name the same source share one entry. A new source is appended only
// after its text was read, so a failure leaves no partial entry; the line reported is that of the
// compile statement.
int Effect::findOrLoadSource(const std::string& name, int line)
{
    for (size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i].name == name) return static_cast<int>(i);
    if (static_cast<int>(sources_.size()) >= kMaxSources) {
        fail("more than " + std::to_string(kMaxSources) + " sources", line);
        return -1;
    }
    EffectSource s;
    s.name = name;
    s.fileName = name + ".ofx";
    if (!effectFileReader() || !effectFileReader()(s.fileName, s.text)) {
        fail("source file \"" + s.fileName + "\" not found", line);
        return -1;
    }
    sources_.push_back(std::move(s));
    return static_cast<int>(sources_.size() - 1);
}

// Turns a material's selections into a technique reference without compiling anything. A value of
// 0 or more is an instance slot; a negative one is the complement of a permutation index that has
// no instance yet. Complementing keeps index 0 distinct from slot 0: ~0 is -1, ~23 is -24.
void Effect::buildTechniqueRef(TechniqueRef& ref, EffectMaterial* material)
{
    ref.material = material;
    Effect* e = material ? material->effect : nullptr;
    if (!e) {
        ref.technique = ~0;
        ref.sortKey = 0;
        return;
    }
    // Switches the material does not select stay at position 0, so the first value declared in the
    // file is the default. If a switch is selected twice, the later valid selection wins.
    std::vector<int> positions(e->techs_.size(), 0);
    for (const Selection& s : material->selections) {
        int tp = e->techsPosition(s.param);
        if (tp < 0) continue;
        int pos = e->techs_[tp].positionOf(s.code);
        if (pos >= 0) positions[tp] = pos;  // a code the effect does not declare is ignored
    }
    int32_t index = e->encode(positions);
    ref.technique = ~index;
    for (int i = 0; i < e->instanceCount(); ++i)
        if (e->records_[i].index == index) ref.technique = i;
    // Effect position in bits 24 to 31, low byte of the technique in bits 16 to 23: effect 3 with
    // slot 5 gives 0x03050000, with the uninstanced index 23 it gives 0x03E80000. Slots 256 apart
    // share a key, so it groups draws but does not identify a technique.
    ref.sortKey = (static_cast<uint32_t>(e->index_) << 24) | ((static_cast<uint32_t>(ref.technique) & 0xFFu) << 16);
}

// Replaces one switch value and keeps the others; on false the reference is unchanged.
// techsPosition counts within the effect's own switches and is not a table index. With counts 2,
// 3, 4 and technique -24 (positions 1, 2, 3), moving the second switch to position 0 gives index
// 15, stored as -16 unless an instance exists.
bool Effect::changeSwitch(TechniqueRef& ref, int16_t code, Effect* e, int techsPosition)
{
    if (!e || techsPosition < 0 || techsPosition >= static_cast<int>(e->techs_.size())) return false;
    // A live slot has its positions on record, a negative value is decoded from its index, and a
    // slot beyond the instances starts from index 0, the first value of every switch.
    std::vector<int> positions = ref.technique >= 0 && ref.technique < e->instanceCount()
                                     ? e->records_[ref.technique].positions
                                     : e->decode(ref.technique >= 0 ? 0 : ~ref.technique);
    int pos = e->techs_[techsPosition].positionOf(code);
    if (pos < 0) return false;
    positions[techsPosition] = pos;
    int32_t index = e->encode(positions);
    ref.technique = ~index;
    for (int i = 0; i < e->instanceCount(); ++i)
        if (e->records_[i].index == index) ref.technique = i;
    ref.sortKey = (static_cast<uint32_t>(e->index_) << 24) | ((static_cast<uint32_t>(ref.technique) & 0xFFu) << 16);
    return true;
}

// Reloads each effect inside its existing object, so Effect pointers stay valid, while Technique
// pointers do not survive the clear. The result is 0 once a technique cannot be made again; an
// effect whose file fails to load is logged and leaves the result as it is.
int Effect::reloadAll()
{
    int result = 1;
    for (auto& e : effectTable()) {
        struct Kept { int32_t index; bool compiled; };
        // Collected before clear, which destroys both the records and the instances.
        std::vector<Kept> kept;
        for (int i = 0; i < e->instanceCount(); ++i)
            kept.push_back({e->records_[i].index, e->instances_[i]->compiled()});
        std::string name = e->name_;
        int index = e->index_;
        e->clear();
        e->index_ = index;
        if (!e->load(name)) {
            e->clear();
            e->index_ = index;
            e->name_ = name;  // still answers to its name; draws with it find no technique
            logEntry("ERROR", "cant reload effect " + name);
            continue;
        }
        for (const Kept& k : kept) {
            // The complemented form, as a TechniqueRef holds it for a permutation without an
            // instance; after the clear none of the old slots exist.
            int32_t field = ~k.index;
            if (!getTechnique(e.get(), field, k.compiled)) {
                logEntry("ERROR", "cant compile tech in effect " + name);
                result = 0;
            }
        }
    }
    return result;
}

} // namespace rend
