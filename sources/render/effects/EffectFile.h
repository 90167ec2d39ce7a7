/** @file EffectFile.h Effect descriptions (".ofx"): parameters, switches, sources and their permutations. */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/effects/EffectParams.h"

namespace rend {

class Technique;
class EffectMaterial;

/** One value of a declared switch: its code (-1 for "not_used") and the boolean switches it brings along. */
struct TechsValue {
    int16_t code = -1;
    int conditionCount = 0;
    std::array<int, 4> conditions{};
};

/** A switch declared in an effect's Techs block. */
struct TechsParam {
    int param = 0;                            ///< TechniqueParamTable index
    int valueCount = 0;
    std::array<TechsValue, 8> values;
    /** Value position per code; covers every code a switch of the table can carry (0 to 30). */
    std::array<int8_t, 32> codeToPosition;
    TechsParam() { codeToPosition.fill(-1); }
    int positionOf(int16_t code) const { return code >= 0 && code < 32 ? codeToPosition[code] : -1; }
};

struct CompileEntry {
    int source = 0;
    std::vector<int> params;                  ///< TechniqueParamTable indices, in the order written
};

/** A source of effect text: source 0 is the text after an effect's header, others are whole files. */
struct EffectSource {
    std::string name;                         ///< the name compile statements use
    std::string fileName;                     ///< the file it came from, for messages
    std::string text;
    size_t start = 0;                         ///< where the effect text begins
    int startLine = 1;                        ///< line of `start` in the file
};

/** The chosen value position of each Techs parameter of one permutation. */
struct PermutationRecord {
    int32_t index = 0;
    std::vector<int> positions;
};

/** Pairs {switch, code} a compile defines; shared by every permutation that gives the same list. */
struct CompiledVariant {
    Technique* technique = nullptr;           ///< the instance whose passes came from the compile
    int categoryCount = 0;
    std::array<int, 3> categories{};
    int source = 0;
    std::vector<Selection> macros;
};

/**
 * What a draw item draws with: a material and one permutation of its effect.
 * The technique field is the slot of the permutation's technique instance, or
 * the complement of the permutation index while no instance exists yet.
 */
struct TechniqueRef {
    EffectMaterial* material = nullptr;
    int32_t technique = ~0;
    std::array<ObjectParam, 4> objectParams{};   ///< by the effect's object slot
    uint32_t sortKey = 0;
};

/**
 * One shader family read from an ".ofx" file: which parameters its shaders use,
 * which switches exist with which values, and which sources compile with which
 * switches. Permutations are compiled only when something draws with them.
 *
 * Owns: its sources and its technique instances.
 * Lifetime: from the first `get` of its requested name until `shutdown`; its
 * index never changes, so sort keys built from it stay valid.
 */
class Effect {
public:
    static constexpr int kMaxEffects = 32;
    static constexpr int kMaxTechsParams = 16;
    static constexpr int kMaxValues = 8;
    static constexpr int kMaxConditions = 4;
    static constexpr int kMaxCompiles = 4;
    static constexpr int kMaxCompileParams = 16;
    static constexpr int kMaxSources = 4;
    static constexpr int kMaxInstances = 32;
    static constexpr int kMaxVariants = 128;
    static constexpr size_t kMaxNameLength = 63;

    /** Reads a file by name (VFS: bare name, then path); false when not found. */
    using FileReader = std::function<bool(const std::string& name, std::string& out)>;
    static void setFileReader(FileReader reader);
    static const FileReader& fileReader();

    /** The effect of a requested name ("base" or "base+MACRO+..."), loading it on first request; null on failure. */
    static Effect* get(const std::string& requestedName);
    static int count();
    static Effect* at(int index);
    /** Clears every loaded effect. */
    static void shutdown();
    /** Reloads every effect and rebuilds its technique instances in their former slots; 1, or 0 on a failed rebuild. */
    static int reloadAll();

    /** Resolves a technique field (slot or complemented permutation) to a slot, compiling when asked. */
    static bool getTechnique(Effect* effect, int32_t& field, bool compile);

    /** Fills a ref for a material: permutation from its selections, slot or complement, sort key. */
    static void buildTechniqueRef(TechniqueRef& ref, EffectMaterial* material);
    /** Changes one switch of a ref (by its Techs position) and recomputes slot and sort key. */
    static bool changeSwitch(TechniqueRef& ref, int16_t code, Effect* effect, int techsPosition);

    /** Mixed-radix permutation index of value positions (last declared switch least significant). */
    int32_t encode(const std::vector<int>& positions) const;
    std::vector<int> decode(int32_t index) const;

    /** The slot of a parameter within its group, -1 when this effect does not use it. */
    int slotOf(ParamGroup group, int id) const;
    int groupCount(ParamGroup group) const { return groupCounts_[static_cast<int>(group)]; }

    const std::string& name() const { return name_; }
    const std::string& baseName() const { return baseName_; }
    int index() const { return index_; }
    int permutationCount() const { return permutationCount_; }
    int techsPosition(int param) const { return param >= 0 && param < kTechniqueParamCount ? techsPos_[param] : -1; }
    const std::vector<TechsParam>& techs() const { return techs_; }
    const std::vector<CompileEntry>& compiles() const { return compiles_; }
    const std::vector<EffectSource>& sources() const { return sources_; }
    const std::vector<CompiledVariant>& variants() const { return variants_; }
    int instanceCount() const { return static_cast<int>(instances_.size()); }
    Technique* instance(int slot) const;
    const PermutationRecord& record(int slot) const { return records_[slot]; }
    /** The '+' tokens of the requested name after the base name. */
    std::vector<std::string> nameMacros() const;

    /** Parses an effect file's text (tests and the fuzz target call this directly). */
    bool parse(const std::string& requestedName, const std::string& fileName, std::string text);

    Effect();
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

private:
    friend class Technique;
    bool load(const std::string& requestedName);
    void clear();
    int findOrLoadSource(const std::string& name, int line);
    bool fail(const std::string& message, int line);
    bool readTechs(class TechsReader& r);

    std::string name_;
    std::string baseName_;
    std::string fileName_;
    int index_ = -1;
    std::vector<std::unique_ptr<Technique>> instances_;
    std::vector<PermutationRecord> records_;
    std::array<std::array<int, kParamCount>, 3> paramSlots_{};
    std::array<int, 3> groupCounts_{};
    std::vector<CompileEntry> compiles_;
    int permutationCount_ = 1;
    std::array<int, kTechniqueParamCount> techsPos_{};
    std::vector<TechsParam> techs_;
    std::vector<EffectSource> sources_;
    std::vector<CompiledVariant> variants_;
};

} // namespace rend
