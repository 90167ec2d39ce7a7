/** @file EffectParams.h The fixed tables of effect parameters and shader switches, and the values they carry. */
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class CTexture;

namespace rend {

class Effect;

/** Where a parameter's value comes from at draw time. */
enum class ParamGroup : uint8_t { Global = 0, Material = 1, Object = 2 };
/** How a value is uploaded, and how many floats one element holds. */
enum class ParamType : uint8_t { Float, Vector, Matrix, Texture };

constexpr int kParamCount = 56;            ///< rows of EffectParamTable; also "no parameter"
constexpr int kTechniqueParamCount = 23;   ///< rows of TechniqueParamTable
constexpr int kMaterialSlots = 16;         ///< value slots of one EffectMaterial

struct EffectParamInfo {
    int id;                  ///< equal to the row
    const char* name;
    ParamGroup group;
    ParamType type;
};

/** Every parameter a shader may use; ids are stored in effect descriptions, so rows never move. */
struct EffectParamTable {
    static const EffectParamInfo& row(int id);
    /** Exact, case-sensitive lookup; kParamCount when absent. */
    static int find(const char* name);
    /** Floats in one element: float 1, vector 4, matrix 16, texture 0. */
    static int floatsPerElement(ParamType type);
};

struct TechniqueValue {
    int16_t code;
    const char* name;
};

struct TechniqueParamInfo {
    int index;                       ///< equal to the row
    const char* name;                ///< macro name
    int valueCount;                  ///< 1 to 8
    TechniqueValue values[8];
    /** A switch whose only value is "true": only these may be conditions. */
    bool isBoolean() const;
};

/** Every compile-time switch of a shader. */
struct TechniqueParamTable {
    static const TechniqueParamInfo& row(int index);
    /** Exact, case-sensitive lookup; null when absent. */
    static const TechniqueParamInfo* find(const char* name);
    /** The code of a value name of a switch; -1 when it is not one of its values. */
    static int16_t valueCode(const TechniqueParamInfo& param, const char* valueName);
};

/** One switch choice: technique parameter index and value code. */
struct Selection {
    int param = 0;
    int16_t code = -1;
    bool operator==(const Selection&) const = default;
};

/** The {macro name, value name} of a selection; false when it defines nothing. */
bool macroOfSelection(const Selection& s, std::string& name, std::string& value);

/**
 * One parameter value. Holds up to one 4x4 matrix inline, or an array that
 * the owner of the value keeps alive (pointer and element count), or for a
 * texture parameter the texture resource.
 */
struct ParamValue {
    union {
        unsigned char bytes[64];
        float floats[16];
        struct { const float* data; uint16_t count; } array;
        CTexture* texture;
    } value;
    int paramId = kParamCount;       ///< EffectParamTable id; kParamCount while unassigned
    bool isArray = false;

    ParamValue() { std::memset(&value, 0, sizeof value); }
    void clear() { std::memset(&value, 0, sizeof value); isArray = false; }
};

/** The frame's value of each global parameter, written by the scene manager and read by the draw queue. */
struct GlobalParams {
    /** The record of a global parameter; null for ids of other groups or out of range. */
    static ParamValue* get(int id);
    /** Zeroes every record (engine start). */
    static void reset();
};

/** An object parameter value of one draw item: floats owned by the item's owner. */
struct ObjectParam {
    const float* data = nullptr;
    uint16_t count = 0;              ///< elements
};

/**
 * The material parameter block: one value slot per material parameter of the
 * effect, and the switch choices that pick the permutation drawn with.
 *
 * Slots are given the ids of the parameters they hold, so an uploader that types
 * a value by its slot's id sees a texture as a texture.
 */
class EffectMaterial {
public:
    EffectMaterial();
    /** Sets the name and effect, clears selections and the effect's material slots. */
    void init(const std::string& name, Effect* effect);

    /** Replaces the code of an existing selection for that parameter, else appends; the selection's index. */
    int setSelection(int param, int16_t code);

    /** The slot holding a material parameter; null without effect or when the effect does not list it. */
    ParamValue* slot(int paramId);
    const ParamValue* slot(int paramId) const;

    void setTexture(int paramId, CTexture* texture);
    bool getTexture(int paramId, CTexture*& out) const;
    void setVector(int paramId, const float v[4]);

    void setAlbedo(CTexture* t) { setTexture(13, t); }
    void setNormalmap(CTexture* t) { setTexture(15, t); }
    bool getAlbedo(CTexture*& t) const { return getTexture(13, t); }
    bool getNormalmap(CTexture*& t) const { return getTexture(15, t); }
    bool getCubemap(CTexture*& t) const { return getTexture(14, t); }
    bool getDetail(CTexture*& t) const { return getTexture(16, t); }
    bool getLightmap(CTexture*& t) const { return getTexture(17, t); }
    bool getHeightmap(CTexture*& t) const { return getTexture(18, t); }
    bool getDiffLayer(int layer, CTexture*& t) const { return layer >= 0 && layer < 4 && getTexture(29 + layer, t); }
    bool getReflection(CTexture*& t) const { return getTexture(40, t); }
    bool getGradient(CTexture*& t) const { return getTexture(41, t); }
    void setShakeParams(const float v[4]) { setVector(22, v); }
    void setMatProp(const float v[4]) { setVector(26, v); }

    std::string name;
    Effect* effect = nullptr;
    int32_t reserved = 3;                     ///< kept for the record layout; nothing reads it
    std::array<ParamValue, kMaterialSlots> slots;
    std::vector<Selection> selections;
};

/** Compile-time switches applied to every technique compiled from now on. */
struct GlobalDefines {
    /** Replaces the code of the pair with that parameter, else appends; -1 switches it off. */
    static void set(int param, int16_t code);
    static const std::vector<Selection>& pairs();
    /** Forgets every pair (tests and renderer shutdown). */
    static void clear();
};

} // namespace rend

namespace gfx { class Texture; }

namespace rend {
/** Turns a texture resource into the device texture effects bind; set by the texture container's owner. */
using TextureResolver = gfx::Texture* (*)(CTexture*);
TextureResolver& textureResolver();
gfx::Texture* deviceTextureOf(CTexture* texture);
} // namespace rend
