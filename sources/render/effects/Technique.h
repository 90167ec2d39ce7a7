/** @file Technique.h Technique instances: one permutation of an effect made drawable, pass category by category. */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Effect.h"
#include "render/effects/EffectParams.h"

namespace gfx { class EffectDevice; class EffectPool; }

namespace rend {

class Effect;
struct CompiledVariant;

/** Pass categories: a compiled effect provides one when it has a technique of exactly that name. */
enum PassCategory : int { kOpaque = 0, kTransparent = 1, kShadowcast = 2, kNoCategory = 3 };
const char* passCategoryName(int category);

constexpr int kMaxPassesPerCategory = 3;
constexpr int kMaxBindingsPerGroup = 16;

/** Where one effect parameter lives in one category's effect and pass programs. */
struct ParamBinding {
    gfx::EffectHandle handle = 0;             ///< the parameter in the category's effect
    int paramId = 0;                          ///< EffectParamTable id
    int idListPosition = 0;                   ///< position of the id in the technique's list of its group
    int elements = 0;                         ///< array length, 0 for a plain value
    /** Per pass: the constant of the same name and the one named with "Size" appended, 0 when absent.
        One program serves both stages of a pass, so one constant stands for vertex and pixel shader. */
    std::array<gfx::EffectHandle, kMaxPassesPerCategory> constant{};
    std::array<gfx::EffectHandle, kMaxPassesPerCategory> sizeConstant{};
};

/** The compiled effects of one technique instance, by category. */
struct TechniqueTableEntry {
    std::array<std::shared_ptr<gfx::Effect>, 3> effects;
    std::array<gfx::EffectHandle, 3> techniques{};
    std::array<std::array<gfx::EffectConstantTable*, kMaxPassesPerCategory>, 3> constants{};
    class Technique* owner = nullptr;
};

/**
 * One permutation of an Effect made drawable. Knows, per pass category, which
 * compiled effect and technique to use, its pass count, and where every effect
 * parameter lives in the effect and in each pass's constants.
 *
 * Lifetime: from its creation by Effect::getTechnique until its effect is cleared.
 */
class Technique {
public:
    static constexpr int kMaxTableEntries = 1024;

    Technique() = default;
    ~Technique();
    Technique(const Technique&) = delete;
    Technique& operator=(const Technique&) = delete;

    /** Compiles the macro list's source into the categories still empty. */
    bool addPasses(const std::vector<Selection>& macros, Effect& effect, int source, int& categoryCount,
                   std::array<int, 3>& categories);
    /** Takes the categories of a cached compile that this instance does not have yet. */
    bool sharePasses(const Technique& cached, const CompiledVariant& variant);
    /** Releases the table entry and forgets everything. */
    void release();

    bool compiled() const { return compiled_; }
    const std::string& name() const { return name_; }
    bool hasCategory(int c) const { return c >= 0 && c < 3 && categoryIndex_[c] >= 0; }
    int passCount(int c) const { return hasCategory(c) ? passCount_[c] : 0; }
    gfx::Effect* effect(int c) const;
    gfx::EffectHandle techniqueHandle(int c) const;
    gfx::EffectConstantTable* constants(int c, int pass) const;
    const std::vector<ParamBinding>& bindings(int c, ParamGroup g) const;
    const std::vector<int>& ids(ParamGroup g) const { return idLists_[static_cast<int>(g)]; }
    int tableEntry() const { return tableEntry_; }

    int currentCategory = kNoCategory;        ///< category of the active Begin
    int currentPass = -1;                     ///< pass of the active BeginPass

    // Process-wide set-up of compiles.
    static void setDevice(gfx::EffectDevice* device);
    static gfx::EffectDevice* device();
    /** Creates the shared effect pool (engine start). */
    static void createPool();
    static gfx::EffectPool* pool();
    /** Releases the pool and forgets the device (renderer shutdown). */
    static void shutdown();
    static int tableCount();
    static const TechniqueTableEntry* tableAt(int index);
    /** Device loss and reset reach every compiled effect of the table. */
    static void onLostDevice();
    static void onResetDevice();

private:
    friend class Effect;
    bool takeTableEntry();
    bool collect(int category, int position);

    std::string name_;
    int categoryCount_ = 0;
    std::array<int, 3> categoryIndex_{-1, -1, -1};
    std::array<int, 3> passCount_{};
    int tableEntry_ = -1;
    std::array<std::vector<int>, 3> idLists_;
    std::array<std::array<std::vector<ParamBinding>, 3>, 3> tables_;   ///< [category position][group]
    bool compiled_ = false;
};

/** One retry per process for the first failing compile, shared by both effect readers. */
bool& compileRetryFlag();

/** The effect text macros of switch pairs, global defines and name tokens, in that order. */
std::vector<gfx::EffectMacro> buildCompileMacros(const std::vector<Selection>& pairs,
                                                 const std::vector<std::string>& nameTokens, std::string& error);

} // namespace rend
