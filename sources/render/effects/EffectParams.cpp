/** @file EffectParams.cpp The fixed tables of effect parameters and shader switches. */
#include "render/effects/EffectParams.h"

#include "render/effects/EffectFile.h"

namespace rend {

namespace {

using G = ParamGroup;
using T = ParamType;

// Effect descriptions and compiled bindings store these ids: append, never reorder.
const EffectParamInfo kParams[kParamCount] = {
    {0, "mWorld", G::Object, T::Matrix},          {1, "mView", G::Global, T::Matrix},
    {2, "mProjection", G::Global, T::Matrix},     {3, "mViewProj", G::Global, T::Matrix},
    {4, "mTotal", G::Object, T::Matrix},          {5, "mWorldInv", G::Object, T::Matrix},
    {6, "vViewPos", G::Global, T::Vector},        {7, "vAmbient", G::Global, T::Vector},
    {8, "vDiffuse", G::Global, T::Vector},        {9, "vSpecular", G::Global, T::Vector},
    {10, "vFogTerm", G::Global, T::Vector},       {11, "vLightDir", G::Global, T::Vector},
    {12, "fTime", G::Global, T::Float},           {13, "tAlbedo", G::Material, T::Texture},
    {14, "tCubemap", G::Material, T::Texture},    {15, "tNormalmap", G::Material, T::Texture},
    {16, "tDetail", G::Material, T::Texture},     {17, "tLightmap", G::Material, T::Texture},
    {18, "tHeightmap", G::Material, T::Texture},  {19, "tShadowMap", G::Global, T::Texture},
    {20, "mShadowMap", G::Global, T::Matrix},     {21, "fShadowCoeff", G::Global, T::Float},
    {22, "vShakeParams", G::Material, T::Vector}, {23, "vPlantAmbient", G::Global, T::Vector},
    {24, "vPlantDiffuse", G::Global, T::Vector},  {25, "vTexTr", G::Object, T::Vector},
    {26, "vMatProp", G::Material, T::Vector},     {27, "vInstData", G::Object, T::Vector},
    {28, "vPlentyFade", G::Global, T::Vector},    {29, "tDiffLayer0", G::Material, T::Texture},
    {30, "tDiffLayer1", G::Material, T::Texture}, {31, "tDiffLayer2", G::Material, T::Texture},
    {32, "tDiffLayer3", G::Material, T::Texture}, {33, "tWFilter", G::Global, T::Texture},
    {34, "vLandAmbient", G::Global, T::Vector},   {35, "vLandDiffuse", G::Global, T::Vector},
    {36, "vLights", G::Global, T::Vector},        {37, "vInLightColor", G::Global, T::Vector},
    {38, "vInShadowColor", G::Global, T::Vector}, {39, "vOcludeCoeffs", G::Global, T::Vector},
    {40, "tReflection", G::Material, T::Texture}, {41, "tGradient", G::Material, T::Texture},
    {42, "vDeepColor", G::Material, T::Vector},   {43, "vShallowColor", G::Material, T::Vector},
    {44, "vReflectionColor", G::Material, T::Vector}, {45, "vFresnelCoefs", G::Material, T::Vector},
    {46, "vWaterAmounts", G::Material, T::Vector}, {47, "tWReflection", G::Global, T::Texture},
    {48, "tWLightmap", G::Global, T::Texture},    {49, "tScreen", G::Global, T::Texture},
    {50, "mGlobalFade", G::Global, T::Matrix},    {51, "fSaturation", G::Object, T::Float},
    {52, "vParticleAmbient", G::Global, T::Vector}, {53, "vParticleDiffuse", G::Global, T::Vector},
    {54, "vLandScale", G::Global, T::Vector},     {55, "vLandTexScale", G::Global, T::Vector},
};

// Selections, permutation records and global defines store these indices and codes.
const TechniqueParamInfo kTechParams[kTechniqueParamCount] = {
    {0, "SHADER_VERSION", 3, {{11, "11"}, {20, "20"}, {30, "30"}}},
    {1, "LOD_NUM", 4, {{0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}}},
    {2, "NUM_LIGHTS", 4, {{0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}}},
    {3, "USE_INSTANCING", 1, {{1, "true"}}},
    {4, "TEXTURE_FILTER", 3, {{0, "BILINEAR"}, {1, "TRILINEAR"}, {2, "ANISOTROPIC"}}},
    {5, "WITH_SHADOWMAP", 1, {{1, "true"}}},
    {6, "USE_NORMALMAP", 1, {{1, "true"}}},
    {7, "USE_SPECULAR", 2, {{0, "FROM_HEIGHTMAPR"}, {1, "FROM_NORMALMAPA"}}},
    {8, "USE_GLOSS", 2, {{0, "FROM_DIFFUSEA"}, {1, "FROM_HEIGHTMAPB"}}},
    {9, "USE_VC", 1, {{1, "true"}}},
    {10, "USE_PARALLAX", 2, {{0, "FROM_DIFFUSEA"}, {1, "FROM_HEIGHTMAPR"}}},
    {11, "NO_ALPHA", 1, {{1, "true"}}},
    {12, "USE_DEPTH_TEXTURE", 1, {{1, "true"}}},
    {13, "ANIMATION_TYPE", 2, {{0, "RIGID"}, {1, "SKINED"}}},
    {14, "PLANT_TYPE", 3, {{0, "SPRITE"}, {1, "SOLID"}, {2, "GRASS"}}},
    {15, "AS_PLANT", 1, {{1, "true"}}},
    {16, "TEXTURE_ANIMATION", 1, {{1, "true"}}},
    {17, "GLOBAL_ATTENUATION", 1, {{1, "true"}}},
    {18, "QUALITY", 3, {{0, "low"}, {1, "medium"}, {2, "high"}}},
    {19, "MATERIAL_FEATURE", 1, {{1, "AS_GLASS"}}},
    {20, "SATURATION_FACTOR", 1, {{1, "true"}}},
    {21, "USE_VERTEXCOLOR", 1, {{1, "true"}}},
    {22, "VERTEX_PACKED", 1, {{1, "LAND_PACKED"}}},
};

// One record per global parameter, indexed by id; other ids stay unused.
ParamValue g_globalRecords[kParamCount];

// A function-local static is constructed on the first call, so the list is usable even from
// another file's static initialisers.
std::vector<Selection>& definePairs()
{
    static std::vector<Selection> pairs;
    return pairs;
}

} // namespace

// There is no range check: the id must be 0 to 55. The "no parameter" value kParamCount is one
// past the end and must be filtered out by the caller.
const EffectParamInfo& EffectParamTable::row(int id) { return kParams[id]; }

// An unknown name gives 56, which is not a valid row, so test the result before passing it to
// row().
int EffectParamTable::find(const char* name)
{
    for (const auto& p : kParams)
        if (std::strcmp(p.name, name) == 0) return p.id;
    return kParamCount;
}

// A texture counts as 0 because its value is a resource pointer, not floats. The return after the
// switch is reached only by a value outside the enum.
int EffectParamTable::floatsPerElement(ParamType type)
{
    switch (type) {
    case ParamType::Float: return 1;
    case ParamType::Vector: return 4;
    case ParamType::Matrix: return 16;
    case ParamType::Texture: return 0;
    }
    return 0;
}

// One value is not enough, it must also be named "true": USE_VC qualifies, while MATERIAL_FEATURE,
// whose single value is "AS_GLASS", does not.
bool TechniqueParamInfo::isBoolean() const
{
    return valueCount == 1 && std::strcmp(values[0].name, "true") == 0;
}

const TechniqueParamInfo& TechniqueParamTable::row(int index) { return kTechParams[index]; }

const TechniqueParamInfo* TechniqueParamTable::find(const char* name)
{
    for (const auto& p : kTechParams)
        if (std::strcmp(p.name, name) == 0) return &p;
    return nullptr;
}

// A code has meaning only together with its switch: "FROM_HEIGHTMAPR" gives 0 for USE_SPECULAR but
// 1 for USE_PARALLAX.
int16_t TechniqueParamTable::valueCode(const TechniqueParamInfo& param, const char* valueName)
{
    for (int i = 0; i < param.valueCount; ++i)
        if (std::strcmp(param.values[i].name, valueName) == 0) return param.values[i].code;
    return -1;
}

// For example {0, 20} yields "SHADER_VERSION" and "20", although code 20 sits at position 1. {3,
// 0} yields false, since USE_INSTANCING declares only code 1. On false both output strings are
// left untouched.
bool macroOfSelection(const Selection& s, std::string& name, std::string& value)
{
    if (s.param < 0 || s.param >= kTechniqueParamCount || s.code == -1) return false;
    const TechniqueParamInfo& p = kTechParams[s.param];
    // Only the codes the switch declares map to a value; the table is never indexed by the code itself.
    for (int i = 0; i < p.valueCount; ++i) {
        if (p.values[i].code != s.code) continue;
        if (!p.values[i].name || !*p.values[i].name) return false;
        name = p.name;
        value = p.values[i].name;
        return true;
    }
    return false;
}

// Ids 0 and 13 give null, for instance, because mWorld belongs to the object group and tAlbedo to
// the material group. The returned pointer refers to a static record, so it stays valid for the
// whole run and a write through it is seen by later callers.
ParamValue* GlobalParams::get(int id)
{
    if (id < 0 || id >= kParamCount || kParams[id].group != ParamGroup::Global) return nullptr;
    ParamValue& r = g_globalRecords[id];
    // Stamped on each access, so a record carries its id even if reset() has not run yet.
    r.paramId = id;
    return &r;
}

void GlobalParams::reset()
{
    for (int i = 0; i < kParamCount; ++i) {
        // clear() leaves paramId alone, so the id is restored separately on the next line; rows of
        // other groups are marked as unassigned.
        g_globalRecords[i].clear();
        g_globalRecords[i].paramId = kParams[i].group == ParamGroup::Global ? i : kParamCount;
    }
}

// No slot belongs to a parameter until init() lays them out from an effect.
EffectMaterial::EffectMaterial()
{
    for (auto& s : slots) {
        s.paramId = kParamCount;
        s.isArray = false;
    }
}

// The slot layout comes from the effect: each material parameter it uses is given the slot that
// slotOf() reports. With a null effect the name and selections are still replaced, but the slots
// stay as they were.
void EffectMaterial::init(const std::string& n, Effect* e)
{
    name = n;
    effect = e;
    reserved = 3;
    selections.clear();
    if (!e) return;
    for (int id = 0; id < kParamCount; ++id) {
        int s = e->slotOf(ParamGroup::Material, id);
        // A negative slot means the effect does not use the parameter. The upper bound matters
        // too, because the table has 19 material parameters and a material only 16 slots.
        if (s < 0 || s >= kMaterialSlots) continue;
        slots[s].clear();
        slots[s].paramId = id;
    }
}

// Keeps at most one entry per switch and replaces in place, so returned indices stay valid until
// the list is cleared. Starting empty, (2, 1) returns 0, (4, 2) returns 1, and (2, 3) returns 0
// again, leaving {2, 3}, {4, 2}. A code of -1 is stored like any other, and macroOfSelection later
// yields no macro for it.
int EffectMaterial::setSelection(int param, int16_t code)
{
    for (size_t i = 0; i < selections.size(); ++i) {
        if (selections[i].param == param) {
            selections[i].code = code;
            return static_cast<int>(i);
        }
    }
    selections.push_back({param, code});
    return static_cast<int>(selections.size() - 1);
}

// The pointer leads into this material's own array, so it must not outlive the material.
ParamValue* EffectMaterial::slot(int paramId)
{
    if (!effect) return nullptr;
    int s = effect->slotOf(ParamGroup::Material, paramId);
    return s >= 0 && s < kMaterialSlots ? &slots[s] : nullptr;
}

const ParamValue* EffectMaterial::slot(int paramId) const
{
    // Casting const away is harmless here because the other overload only looks the slot up and
    // changes nothing.
    return const_cast<EffectMaterial*>(this)->slot(paramId);
}

// Does nothing when the effect does not use the parameter. Only the pointer is stored, without
// taking a reference, and the parameter's type is not checked, so the id must name a texture.
void EffectMaterial::setTexture(int paramId, CTexture* texture)
{
    if (ParamValue* v = slot(paramId)) {
        v->value.texture = texture;
        // The value is a union, so a leftover array flag would make the texture pointer read as
        // array data.
        v->isArray = false;
    }
}

// True means that the slot exists, not that a texture was set: out may still become null. On
// false, out keeps its old value.
bool EffectMaterial::getTexture(int paramId, CTexture*& out) const
{
    const ParamValue* v = slot(paramId);
    if (!v) return false;
    out = v->value.texture;
    return true;
}

void EffectMaterial::setVector(int paramId, const float v4[4])
{
    if (ParamValue* v = slot(paramId)) {
        // Writes the first 4 of the 16 inline floats; the other 12 keep their contents.
        std::memcpy(v->value.floats, v4, 4 * sizeof(float));
        v->isArray = false;
    }
}

// Switching off with -1 keeps the pair in the list, so readers must expect such entries;
// macroOfSelection turns them down, as it does an out-of-range parameter.
void GlobalDefines::set(int param, int16_t code)
{
    for (auto& p : definePairs()) {
        if (p.param == param) {
            p.code = code;
            return;
        }
    }
    definePairs().push_back({param, code});
}

// This is the live list, not a copy: a later set() may append and reallocate it, so do not hold
// iterators across one.
const std::vector<Selection>& GlobalDefines::pairs() { return definePairs(); }

void GlobalDefines::clear() { definePairs().clear(); }

} // namespace rend
