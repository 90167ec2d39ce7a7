/** @file Effect.h Compiled effects: techniques, passes with render states, parameters, pools and constant tables. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/EffectText.h"

namespace gfx {

class Texture;
class EffectDevice;
class EffectPool;
struct EffectProgram;

/** A parameter, technique or constant of an effect; 0 is none. */
using EffectHandle = int32_t;

// Begin flags (the values of the Direct3D effect framework).
constexpr unsigned kEffectDoNotSaveState = 1;
constexpr unsigned kEffectDoNotSaveShaderState = 2;
constexpr unsigned kEffectDoNotSaveSamplerState = 4;

/** Uniform of one pass program, set directly, bypassing the effect's parameters. */
class EffectConstantTable {
public:
    /** The constant of a name, 0 when the pass program does not use it. */
    EffectHandle getConstantByName(std::string_view name) const;
    bool setFloatArray(EffectHandle constant, const float* data, unsigned count);
    bool setInt(EffectHandle constant, int value);

private:
    friend class Effect;
    EffectDevice* device_ = nullptr;
    EffectProgram* program_ = nullptr;
    const class Effect* effect_ = nullptr;
};

/**
 * One compiled effect: its parameters with their current values, its techniques
 * and passes, and one linked program per pass.
 *
 * Parameter values live in the effect (or in the pool for shared ones) and reach
 * a program only at BeginPass and CommitChanges, and then only those that changed
 * since that program last saw them; a value set through a pass's constant table
 * therefore stays until the parameter itself changes.
 *
 * Owns: its programs (released with it) and its private parameter values.
 */
class Effect {
public:
    /**
     * Builds an effect from effect text. Valid means every pass program compiled and
     * linked; a technique whose programs failed stays listed but does not validate.
     * Null on a text fault (errors names file and line) or when no technique links.
     */
    static std::unique_ptr<Effect> create(EffectDevice* device, std::string_view text, const std::string& name,
                                          const std::vector<EffectMacro>& macros, EffectInclude* include,
                                          EffectPool* pool, std::string& errors);
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // parameters
    EffectHandle getParameterByName(std::string_view name) const;
    /** Semantics compare case-insensitively. */
    EffectHandle getParameterBySemantic(std::string_view semantic) const;
    const EffectParamDecl* getParameterDesc(EffectHandle param) const;
    int parameterCount() const;
    /** True when some pass program of the technique reads the parameter. */
    bool isParameterUsed(EffectHandle param, EffectHandle technique) const;

    bool setValue(EffectHandle param, const void* data, size_t bytes);
    bool setFloatArray(EffectHandle param, const float* data, unsigned count);
    bool setMatrix(EffectHandle param, const float m[16]);
    bool getMatrix(EffectHandle param, float m[16]) const;
    bool setVector(EffectHandle param, const float v[4]);
    bool getVector(EffectHandle param, float v[4]) const;
    bool setFloat(EffectHandle param, float f);
    bool setInt(EffectHandle param, int i);
    bool setTexture(EffectHandle param, Texture* texture);
    Texture* getTexture(EffectHandle param) const;
    /** The floats currently held for a parameter (shared ones from the pool). */
    const std::vector<float>* values(EffectHandle param) const;

    // techniques
    int techniqueCount() const;
    EffectHandle getTechnique(int index) const;
    EffectHandle getTechniqueByName(std::string_view name) const;
    const EffectTechniqueDecl* getTechniqueDesc(EffectHandle technique) const;
    bool validateTechnique(EffectHandle technique) const;
    /** The first valid technique after `after` (from the first with 0); 0 when none. */
    EffectHandle findNextValidTechnique(EffectHandle after) const;
    bool setTechnique(EffectHandle technique);
    EffectHandle getCurrentTechnique() const { return current_; }
    bool getAnnotationBool(EffectHandle technique, std::string_view name, bool& out) const;

    // drawing
    bool begin(unsigned* passes, unsigned flags);
    bool beginPass(unsigned pass);
    bool commitChanges();
    bool endPass();
    bool end();
    /** The constant table of a pass program; null when the pass does not exist or did not link. */
    EffectConstantTable* passConstants(EffectHandle technique, unsigned pass);

    void onLostDevice() {}
    void onResetDevice() {}

    const std::string& name() const;
    const EffectDesc& desc() const;

private:
    Effect();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    EffectHandle current_ = 0;
    friend class EffectConstantTable;
};

/** Shared parameter values: every effect compiled into one pool sees one value per shared name. */
class EffectPool {
public:
    EffectPool();
    ~EffectPool();
    struct Slot {
        std::vector<float> floats;
        Texture* texture = nullptr;
        uint64_t version = 1;
    };
    /** The slot of a shared name, made on first use with `size` floats (a larger later size grows it). */
    Slot& slot(const std::string& name, size_t size);
    const Slot* find(const std::string& name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace gfx
