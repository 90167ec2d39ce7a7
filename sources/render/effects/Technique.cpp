/** @file Technique.cpp Compiling permutations into technique instances, the compiled-variant cache. */
#include "render/effects/Technique.h"

#include "platform/gfx/EffectDevice.h"
#include "render/effects/EffectFile.h"
#include "render/device/RenderLog.h"

namespace rend {

namespace {

// These are the technique names looked up in an effect file. Their positions are the category
// numbers that index the effects, techniques and constants of a table entry, so the order must not
// change.
const char* const kCategoryNames[3] = {"Opaque", "Transparent", "Shadowcast"};
// The first limit covers the switch pairs of one compile entry in getTechnique; the second is
// applied in buildCompileMacros, after global defines and name tokens have been added.
constexpr int kMaxMacroPairs = 16;
constexpr int kMaxMacros = 23;

// Built on first use, so it does not depend on the order of static initialisation. Adding or
// releasing an entry can move others, so keep an index across such calls, not a pointer or
// reference.
std::vector<TechniqueTableEntry>& techniqueTable()
{
    static std::vector<TechniqueTableEntry> entries;
    return entries;
}

gfx::EffectDevice*& deviceRef()
{
    static gfx::EffectDevice* d = nullptr;
    return d;
}

std::unique_ptr<gfx::EffectPool>& poolRef()
{
    static std::unique_ptr<gfx::EffectPool> p;
    return p;
}

// Has static lifetime because bindings() returns it by reference when a category is absent.
const std::vector<ParamBinding> kNoBindings;

/** Includes of effect text come through the same reader as effect files. */
class FileInclude : public gfx::EffectInclude {
public:
    bool open(const std::string& name, std::string& text) override
    {
        // Without a reader set, the include fails instead of calling an empty function.
        const auto& r = Effect::fileReader();
        return r && r(name, text);
    }
};

} // namespace

const char* passCategoryName(int c) { return c >= 0 && c < 3 ? kCategoryNames[c] : ""; }

// One flag for all techniques. addPasses sets it after a failed compile and tries again; a failure
// while it is already set is final.
bool& compileRetryFlag()
{
    static bool flag = false;
    return flag;
}

void Technique::setDevice(gfx::EffectDevice* d) { deviceRef() = d; }
gfx::EffectDevice* Technique::device() { return deviceRef(); }

void Technique::createPool()
{
    // A repeated call keeps the existing pool, so effects already created in it go on sharing
    // their parameters.
    if (!poolRef()) poolRef() = std::make_unique<gfx::EffectPool>();
}

gfx::EffectPool* Technique::pool() { return poolRef().get(); }

// Afterwards device() and pool() answer null, and addPasses fails with "no device for effects"
// until a device is set again.
void Technique::shutdown()
{
    poolRef().reset();
    deviceRef() = nullptr;
}

int Technique::tableCount() { return static_cast<int>(techniqueTable().size()); }

const TechniqueTableEntry* Technique::tableAt(int i)
{
    return i >= 0 && i < tableCount() ? &techniqueTable()[i] : nullptr;
}

// Walks table slots, not distinct effects: one effect held for several categories or techniques
// gets the call once for each slot. onResetDevice walks the same way.
void Technique::onLostDevice()
{
    for (auto& e : techniqueTable())
        for (auto& fx : e.effects)
            if (fx) fx->onLostDevice();
}

void Technique::onResetDevice()
{
    for (auto& e : techniqueTable())
        for (auto& fx : e.effects)
            if (fx) fx->onResetDevice();
}

Technique::~Technique() { release(); }

// The technique keeps an index into the table, which release() corrects when entries move, so the
// effect is looked up afresh on each call.
gfx::Effect* Technique::effect(int c) const
{
    if (!hasCategory(c) || tableEntry_ < 0) return nullptr;
    return techniqueTable()[tableEntry_].effects[c].get();
}

gfx::EffectHandle Technique::techniqueHandle(int c) const
{
    if (!hasCategory(c) || tableEntry_ < 0) return 0;
    return techniqueTable()[tableEntry_].techniques[c];
}

gfx::EffectConstantTable* Technique::constants(int c, int pass) const
{
    if (!hasCategory(c) || tableEntry_ < 0 || pass < 0 || pass >= kMaxPassesPerCategory) return nullptr;
    return techniqueTable()[tableEntry_].constants[c][pass];
}

// Binding tables are stored by the order in which categories were found, not by category number.
// If the first one found is Transparent, category 1 has position 0, and categoryIndex_ translates
// between the two.
const std::vector<ParamBinding>& Technique::bindings(int c, ParamGroup g) const
{
    if (!hasCategory(c)) return kNoBindings;
    return tables_[categoryIndex_[c]][static_cast<int>(g)];
}

bool Technique::takeTableEntry()
{
    if (tableCount() >= kMaxTableEntries) {
        logEntry("ERROR", "rend::Technique: cannot create \"" + name_ + "\": all " +
                              std::to_string(kMaxTableEntries) + " technique table entries are taken");
        return false;
    }
    techniqueTable().emplace_back();
    // The owner is recorded so that release() can correct this technique's index when its entry is
    // moved.
    techniqueTable().back().owner = this;
    tableEntry_ = tableCount() - 1;
    return true;
}

// Keeps the table dense by moving the last entry into the gap. With 5 entries, releasing entry 1
// moves entry 4 there, sets its owner's index to 1 and drops the tail. A second call finds index
// -1 and leaves the table alone.
void Technique::release()
{
    if (tableEntry_ >= 0 && tableEntry_ < tableCount()) {
        auto& t = techniqueTable();
        int last = tableCount() - 1;
        // Skipped for the last entry, which would otherwise be moved onto itself.
        if (tableEntry_ != last) {
            t[tableEntry_] = std::move(t[last]);
            if (t[tableEntry_].owner) t[tableEntry_].owner->tableEntry_ = tableEntry_;
        }
        t.pop_back();
    }
    tableEntry_ = -1;
    categoryCount_ = 0;
    categoryIndex_ = {-1, -1, -1};
    passCount_ = {};
    for (auto& l : idLists_) l.clear();
    for (auto& c : tables_)
        for (auto& g : c) g.clear();
    currentCategory = kNoCategory;
    currentPass = -1;
    compiled_ = false;
}

// Macros are added in the order pairs, global defines, name tokens. A true switch becomes NAME=1;
// another value, say LOW, becomes both NAME=LOW and NAME_LOW=1. Beyond the limit the error text is
// set but the list is still returned, so the caller must test the error.
std::vector<gfx::EffectMacro> buildCompileMacros(const std::vector<Selection>& pairs,
                                                 const std::vector<std::string>& nameTokens, std::string& error)
{
    std::vector<gfx::EffectMacro> out;
    int count = 0;
    auto addSelection = [&](const Selection& s) {
        std::string name, value;
        if (!macroOfSelection(s, name, value)) return;
        // Counts selections, not list entries: a value switch adds two entries but counts once,
        // and a selection that yields no macro does not count.
        ++count;
        if (value == "true") {
            out.push_back({name, "1"});
        } else {
            // GLSL cannot test a value name, and value names repeat across switches with other codes.
            out.push_back({name, value});
            out.push_back({name + "_" + value, "1"});
        }
    };
    for (const auto& p : pairs) addSelection(p);
    for (const auto& p : GlobalDefines::pairs()) addSelection(p);
    for (const auto& t : nameTokens) {
        ++count;
        out.push_back({t, "1"});
    }
    if (count > kMaxMacros) error = "more than " + std::to_string(kMaxMacros) + " macros";
    return out;
}

// Fills the passes and parameter bindings of one category. The effect and technique handle must
// already be in the table entry. The category number indexes the entry, while position indexes
// this technique's own binding tables.
bool Technique::collect(int category, int position)
{
    TechniqueTableEntry& entry = techniqueTable()[tableEntry_];
    gfx::Effect* fx = entry.effects[category].get();
    gfx::EffectHandle tech = entry.techniques[category];
    const gfx::EffectTechniqueDecl* td = fx->getTechniqueDesc(tech);
    int passes = td ? static_cast<int>(td->passes.size()) : 0;
    if (passes > kMaxPassesPerCategory) {
        logEntry("ERROR", "rend::Technique: \"" + name_ + "\" technique \"" + passCategoryName(category) + "\" has " +
                              std::to_string(passes) + " passes; at most " + std::to_string(kMaxPassesPerCategory));
        return false;
    }
    passCount_[category] = passes;
    for (int p = 0; p < passes; ++p) entry.constants[category][p] = fx->passConstants(tech, p);
    auto& groups = tables_[position];
    for (int id = 0; id < kParamCount; ++id) {
        const EffectParamInfo& info = EffectParamTable::row(id);
        gfx::EffectHandle h = fx->getParameterByName(info.name);
        // Parameters the effect lacks, or that this technique does not use, get no binding.
        if (!h || !fx->isParameterUsed(h, tech)) continue;
        int g = static_cast<int>(info.group);
        if (static_cast<int>(groups[g].size()) >= kMaxBindingsPerGroup) {
            logEntry("ERROR", "rend::Technique: \"" + name_ + "\" binds more than " +
                                  std::to_string(kMaxBindingsPerGroup) + " parameters of one group");
            return false;
        }
        ParamBinding b;
        b.handle = h;
        b.paramId = id;
        b.elements = fx->getParameterDesc(h)->elements;
        // Each group's id list is the union over the technique's categories, with every id once.
        // If it holds 3 and 7, a second category using 7 gets position 1, while a new id 9 is
        // appended at position 2.
        auto& ids = idLists_[g];
        size_t pos = 0;
        while (pos < ids.size() && ids[pos] != id) ++pos;
        if (pos == ids.size()) ids.push_back(id);
        b.idListPosition = static_cast<int>(pos);
        std::string sizeName = std::string(info.name) + "Size";
        for (int p = 0; p < passes; ++p) {
            gfx::EffectConstantTable* ct = entry.constants[category][p];
            // Handles are looked up separately for each pass, since every pass has its own
            // constant table; 0 marks a pass without one.
            b.constant[p] = ct ? ct->getConstantByName(info.name) : 0;
            b.sizeConstant[p] = ct ? ct->getConstantByName(sizeName) : 0;
        }
        groups[g].push_back(b);
    }
    return true;
}

// Compiles one source with the given macros and takes over the categories this technique still
// lacks. The out parameters list just the categories added here, in the order found, so the caller
// can store them with the compiled variant.
bool Technique::addPasses(const std::vector<Selection>& macros, Effect& owner, int source, int& categoryCount,
                          std::array<int, 3>& categories)
{
    categoryCount = 0;
    std::string macroError;
    std::vector<gfx::EffectMacro> list = buildCompileMacros(macros, owner.nameMacros(), macroError);
    if (!macroError.empty()) {
        logEntry("ERROR", "rend::Technique::addPasses: \"" + name_ + "\": " + macroError);
        return false;
    }
    if (source < 0 || source >= static_cast<int>(owner.sources().size())) return false;
    const EffectSource& src = owner.sources()[source];
    // Line numbers of compile messages count from the file's first line.
    std::string text(static_cast<size_t>(src.startLine - 1), '\n');
    text.append(src.text, src.start, std::string::npos);
    FileInclude include;
    std::unique_ptr<gfx::Effect> fx;
    std::string errors;
    // Runs at most twice: the first failure sets the retry flag, and a failure with the flag set
    // leaves the loop with an error.
    for (;;) {
        logEntry("MESSAGE", "rend::Technique::addPasses, creating effect:" + name_ + ", legacy:" +
                                (compileRetryFlag() ? "1" : "0"));
        errors.clear();
        if (device()) fx = gfx::Effect::create(device(), text, src.fileName, list, &include, pool(), errors);
        else errors = "no device for effects";
        if (fx) break;
        if (compileRetryFlag()) {
            logEntry("ERROR", "Effect: failed to load fx file " + name_ + " with: " +
                                  (errors.empty() ? std::string("No D3DX error message.") : errors));
            return false;
        }
        compileRetryFlag() = true;
    }
    // Shared ownership lets one compiled effect fill several categories here and the table entries
    // of other techniques through sharePasses.
    std::shared_ptr<gfx::Effect> shared(std::move(fx));
    TechniqueTableEntry& entry = techniqueTable()[tableEntry_];
    for (int c = 0; c < 3; ++c) {
        if (entry.effects[c]) continue;  // earlier compile entries win
        gfx::EffectHandle tech = shared->getTechniqueByName(kCategoryNames[c]);
        if (!tech) continue;
        if (!shared->validateTechnique(tech)) {
            logEntry("ERROR", "rend::Technique::addPasses: \"" + name_ + "\" technique \"" + kCategoryNames[c] +
                                  "\" does not validate");
            // A technique that does not validate is skipped without failing the call, so its
            // category stays open for a later compile entry.
            continue;
        }
        // The position must be assigned before collect runs, because collect files the bindings
        // under it.
        categoryIndex_[c] = categoryCount_++;
        techniqueTable()[tableEntry_].effects[c] = shared;
        techniqueTable()[tableEntry_].techniques[c] = tech;
        categories[categoryCount++] = c;
        if (!collect(c, categoryIndex_[c])) return false;
    }
    compiled_ = true;
    return true;
}

// Takes over the categories that a cached variant supplied, without compiling. Only those listed
// in the variant are considered, since the cached technique may hold others from different compile
// entries. Categories already present are kept, as in addPasses.
bool Technique::sharePasses(const Technique& cached, const CompiledVariant& variant)
{
    if (cached.tableEntry_ < 0 || tableEntry_ < 0) return false;
    for (int i = 0; i < variant.categoryCount; ++i) {
        int c = variant.categories[i];
        if (hasCategory(c)) continue;
        const TechniqueTableEntry& from = techniqueTable()[cached.tableEntry_];
        TechniqueTableEntry& to = techniqueTable()[tableEntry_];
        categoryIndex_[c] = categoryCount_++;
        to.effects[c] = from.effects[c];
        to.techniques[c] = from.techniques[c];
        to.constants[c] = from.constants[c];
        // The effect is shared, but binding tables and id lists belong to each technique, so they
        // are collected again.
        if (!collect(c, categoryIndex_[c])) return false;
    }
    compiled_ = true;
    return true;
}

// The field holds either a slot number (0 or more) or the bitwise complement of a permutation
// index. Permutation 5 arrives as -6; once found or created in slot 2, the field becomes 2 and
// later calls skip the search. With compile false, a slot can be reserved without building its
// effects.
bool Effect::getTechnique(Effect* e, int32_t& field, bool compile)
{
    if (!e) return false;
    int32_t index;
    if (field >= 0) {
        if (field < e->instanceCount()) {
            if (compile && !e->instances_[field]->compiled()) {
                index = e->records_[field].index;
                // A slot made without compiling is compiled when first drawn.
                goto compileSlot;
            }
            return true;
        }
        return false;
    }
    // Complement rather than negation lets permutation 0 be told apart from slot 0: it is stored
    // as -1.
    index = ~field;
    if (index < 0 || index >= e->permutationCount_) return false;
    // Another user may already have asked for this permutation; both then share one slot.
    for (int i = 0; i < e->instanceCount(); ++i) {
        if (e->records_[i].index == index) {
            field = i;
            if (compile && !e->instances_[i]->compiled()) goto compileSlot;
            return true;
        }
    }
    if (e->instanceCount() >= kMaxInstances) {
        logEntry("ERROR", "Effect::getTechnique: \"" + e->name_ + "\" already has " + std::to_string(kMaxInstances) +
                              " technique instances");
        return false;
    }
    {
        auto t = std::make_unique<Technique>();
        t->name_ = e->name_;
        // The table entry is taken before anything is appended, so a full table leaves the
        // instance and record lists unchanged.
        if (!t->takeTableEntry()) return false;
        PermutationRecord rec;
        rec.index = index;
        rec.positions = e->decode(index);
        // Instances and records are parallel lists: one slot number must address the same
        // permutation in both, so they grow together.
        e->instances_.push_back(std::move(t));
        e->records_.push_back(std::move(rec));
        field = e->instanceCount() - 1;
    }
    if (!compile) return true;

compileSlot:
    {
        int slot = field;
        // Both references stay valid through this block, which appends only to the variant list.
        Technique& t = *e->instances_[slot];
        const PermutationRecord& rec = e->records_[slot];
        for (const CompileEntry& ce : e->compiles_) {
            std::vector<Selection> macros;
            std::vector<int> noted;
            for (int p : ce.params) {
                // A parameter that is part of the permutation contributes the code of its chosen
                // value, and code -1 means no macro. Other parameters are set aside until the
                // conditions of the chosen values are known.
                int tp = e->techsPosition(p);
                if (tp >= 0) {
                    int16_t code = e->techs_[tp].values[rec.positions[tp]].code;
                    if (code != -1) macros.push_back({p, code});
                } else {
                    noted.push_back(p);
                }
            }
            // A parameter set aside gets a macro only if a chosen value names it as a condition,
            // and then with the code of its own first value. If 7 was set aside and a chosen value
            // lists condition 7, the pair (7, first code of 7) is added; otherwise 7 stays
            // undefined.
            for (size_t tp = 0; tp < e->techs_.size(); ++tp) {
                const TechsValue& v = e->techs_[tp].values[rec.positions[tp]];
                for (int ci = 0; ci < v.conditionCount; ++ci) {
                    int cond = v.conditions[ci];
                    for (int n : noted)
                        if (n == cond) macros.push_back({cond, TechniqueParamTable::row(cond).values[0].code});
                }
            }
            if (static_cast<int>(macros.size()) > kMaxMacroPairs) {
                logEntry("ERROR", "Effect::getTechnique: \"" + e->name_ + "\" compiles with more than " +
                                      std::to_string(kMaxMacroPairs) + " switch pairs");
                return false;
            }
            // A variant is identified by its source and its macro list, order included.
            // Permutations that differ only in switches this entry does not use build equal lists
            // and so share one compile.
            const CompiledVariant* hit = nullptr;
            for (const auto& cv : e->variants_)
                if (cv.source == ce.source && cv.macros == macros) hit = &cv;
            if (hit) {
                // This technique compiled the variant itself for an earlier entry, so its passes
                // are already in place.
                if (hit->technique == &t) continue;
                if (!t.sharePasses(*hit->technique, *hit)) return false;
                continue;
            }
            // Checked before compiling, so no effect is built that could not be recorded.
            if (static_cast<int>(e->variants_.size()) >= kMaxVariants) {
                logEntry("ERROR", "Effect::getTechnique: \"" + e->name_ + "\" already has " +
                                      std::to_string(kMaxVariants) + " compiled variants");
                return false;
            }
            CompiledVariant cv;
            // The pointer survives growth of the instance list, because each technique is held
            // through its own heap allocation.
            cv.technique = &t;
            cv.source = ce.source;
            cv.macros = macros;
            if (!t.addPasses(macros, *e, ce.source, cv.categoryCount, cv.categories)) return false;
            // Recorded only after success, so a failed compile is never found as a match.
            e->variants_.push_back(std::move(cv));
        }
        // Also marks a technique whose entries were all served from the cache or that has no
        // compile entries.
        t.compiled_ = true;
    }
    return true;
}

} // namespace rend
