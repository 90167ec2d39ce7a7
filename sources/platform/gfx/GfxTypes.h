/** @file GfxTypes.h Numbers, records and codes of the graphics API; values match Direct3D 9's. */
#pragma once

#include <cstdint>
#include <cstring>

/**
 * The renderer writes states, formats and flags as the numbers Direct3D 9 gives them, so every
 * enumeration here keeps those numbers. Records have the fields the renderer reads, in the
 * same order, but are our own (no layout is shared with any other program).
 */
namespace gfx {

using HRESULT = int32_t;

// The cast keeps the bit pattern, so a code with its top bit set becomes negative: 0x80004005
// turns into a value below zero. SUCCEEDED and FAILED rest on that sign.
constexpr HRESULT hr(uint32_t v) { return static_cast<HRESULT>(v); }
// Tests only the sign, so S_FALSE (1) counts as success just like D3D_OK. Comparing a result with
// D3D_OK instead would treat S_FALSE as an error.
constexpr bool SUCCEEDED(HRESULT h) { return h >= 0; }
constexpr bool FAILED(HRESULT h) { return h < 0; }

// Result codes.
constexpr HRESULT D3D_OK = 0;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = hr(0x80004005);
constexpr HRESULT E_OUTOFMEMORY = hr(0x8007000E);
constexpr HRESULT E_INVALIDARG = hr(0x80070057);
constexpr HRESULT E_NOTIMPL = hr(0x80004001);
constexpr HRESULT E_FILENOTFOUND = hr(0x80070002);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = hr(0x8876017C);
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = hr(0x88760818);
constexpr HRESULT D3DERR_DEVICELOST = hr(0x88760868);
constexpr HRESULT D3DERR_DEVICENOTRESET = hr(0x88760869);
constexpr HRESULT D3DERR_NOTAVAILABLE = hr(0x8876086A);
constexpr HRESULT D3DERR_INVALIDCALL = hr(0x8876086C);
constexpr HRESULT D3DXERR_INVALIDDATA = hr(0x88760B59);

// The first character lands in the lowest byte, so the result equals a little-endian read of the
// same four file bytes: 'D','X','T','1' gives 0x31545844. Going through uint8_t stops a negative
// char from spreading sign bits over the other bytes.
constexpr uint32_t makeFourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

// Holds two kinds of number, small codes and four-character codes; the fixed 32-bit base makes
// room for both and lets decodeDDS cast a checked file code straight to this type. Channel names
// run from the highest bit down, so A8R8G8B8 lies in little-endian memory as B, G, R, A.
enum D3DFORMAT : uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A2B10G10R10 = 31,
    // Red is in the lowest byte here, so memory order is R, G, B, A. Pixels from the image
    // decoders, which are B, G, R, A, need red and blue swapped before they fit.
    D3DFMT_A8B8G8R8 = 32,
    D3DFMT_X8B8G8R8 = 33,
    D3DFMT_G16R16 = 34,
    D3DFMT_A2R10G10B10 = 35,
    D3DFMT_A16B16G16R16 = 36,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    D3DFMT_L16 = 81,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_R16F = 111,
    D3DFMT_G16R16F = 112,
    D3DFMT_A16B16G16R16F = 113,
    D3DFMT_R32F = 114,
    D3DFMT_G32R32F = 115,
    D3DFMT_A32B32G32R32F = 116,
    D3DFMT_DXT1 = makeFourCC('D', 'X', 'T', '1'),
    // decodeDXT reads DXT2 like DXT3 and DXT4 like DXT5. The colours come out as stored; a
    // premultiplied alpha is not divided out.
    D3DFMT_DXT2 = makeFourCC('D', 'X', 'T', '2'),
    D3DFMT_DXT3 = makeFourCC('D', 'X', 'T', '3'),
    D3DFMT_DXT4 = makeFourCC('D', 'X', 'T', '4'),
    D3DFMT_DXT5 = makeFourCC('D', 'X', 'T', '5'),
    D3DFMT_INST = makeFourCC('I', 'N', 'S', 'T'),  ///< driver instancing switch; never supported here
};

enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };

enum : uint32_t {
    D3DUSAGE_RENDERTARGET = 0x1,
    D3DUSAGE_DEPTHSTENCIL = 0x2,
    D3DUSAGE_WRITEONLY = 0x8,
    D3DUSAGE_SOFTWAREPROCESSING = 0x10,
    D3DUSAGE_DONOTCLIP = 0x20,
    D3DUSAGE_POINTS = 0x40,
    D3DUSAGE_DYNAMIC = 0x200,
    D3DUSAGE_AUTOGENMIPMAP = 0x400,
};

enum : uint32_t {
    D3DLOCK_READONLY = 0x10,
    D3DLOCK_DISCARD = 0x2000,
    D3DLOCK_NOOVERWRITE = 0x1000,
    D3DLOCK_NOSYSLOCK = 0x800,
    D3DLOCK_DONOTWAIT = 0x4000,
    D3DLOCK_NO_DIRTY_UPDATE = 0x8000,
};

enum D3DRESOURCETYPE : uint32_t {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
};

enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3, D3DDEVTYPE_NULLREF = 4 };

enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0 };

enum D3DSWAPEFFECT : uint32_t { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };

// Intervals are single bits and not counts: THREE is 4 and FOUR is 8. This lets a capability field
// hold a set of them. The last entry belongs in the Flags field of the present parameters, where
// its value 2 has nothing to do with INTERVAL_TWO.
enum : uint32_t {
    D3DPRESENT_INTERVAL_DEFAULT = 0,
    D3DPRESENT_INTERVAL_ONE = 1,
    D3DPRESENT_INTERVAL_TWO = 2,
    D3DPRESENT_INTERVAL_THREE = 4,
    D3DPRESENT_INTERVAL_FOUR = 8,
    D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u,
    D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL = 2,
};

enum : uint32_t {
    D3DCREATE_PUREDEVICE = 0x10,
    D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
    D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40,
    D3DCREATE_MIXED_VERTEXPROCESSING = 0x80,
};

enum : uint32_t { D3DCLEAR_TARGET = 1, D3DCLEAR_ZBUFFER = 2, D3DCLEAR_STENCIL = 4 };

enum : uint32_t { D3DSGR_NO_CALIBRATION = 0, D3DSGR_CALIBRATE = 1 };

enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

// The texture matrices are numbered upwards from D3DTS_TEXTURE0, so stage 3 is 19, and the device
// keeps eight of them.
enum D3DTRANSFORMSTATETYPE : uint32_t {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,
    D3DTS_WORLD = 256,
};

enum D3DTEXTUREFILTERTYPE : uint32_t {
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
};

// The values are indices into the device's render state array, so they must stay below
// kRenderStateCount. Each state is held as a uint32_t whatever its real type is.
enum D3DRENDERSTATETYPE : uint32_t {
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    // Fog start, end and density are floats carried as their bit patterns. A start of 1.0 is
    // stored as 0x3F800000 and has to be read back with bitsFloat; a numeric cast would give
    // 1065353216.
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_RANGEFOGENABLE = 48,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_WRAP0 = 128,
    D3DRS_WRAP1 = 129,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_FOGVERTEXMODE = 140,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_POINTSIZE = 154,
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_BLENDOP = 171,
    D3DRS_SCISSORTESTENABLE = 174,
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_BLENDFACTOR = 193,
    D3DRS_SRGBWRITEENABLE = 194,
    // Also a float in bit form, as is the slope-scaled bias, although the neighbouring states are
    // plain integers.
    D3DRS_DEPTHBIAS = 195,
    D3DRS_SEPARATEALPHABLENDENABLE = 206,
    D3DRS_SRCBLENDALPHA = 207,
    D3DRS_DESTBLENDALPHA = 208,
    D3DRS_BLENDOPALPHA = 209,
};
constexpr uint32_t kRenderStateCount = 256;

// This set and the cull, compare, blend and stencil sets below start at 1, so a zero-filled state
// array holds no valid value for them.
enum : uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
// Names the winding that is thrown away, not the one that is kept.
enum : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum : uint32_t {
    // The order matches GL's comparison constants, which run from GL_NEVER at 0x200. LESSEQUAL (4)
    // therefore corresponds to 0x200 + 4 - 1 = 0x203, which is GL_LEQUAL.
    D3DCMP_NEVER = 1, D3DCMP_LESS = 2, D3DCMP_EQUAL = 3, D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5, D3DCMP_NOTEQUAL = 6, D3DCMP_GREATEREQUAL = 7, D3DCMP_ALWAYS = 8,
};
enum : uint32_t {
    D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2, D3DBLEND_SRCCOLOR = 3, D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5, D3DBLEND_INVSRCALPHA = 6, D3DBLEND_DESTALPHA = 7, D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9, D3DBLEND_INVDESTCOLOR = 10, D3DBLEND_SRCALPHASAT = 11,
    D3DBLEND_BOTHSRCALPHA = 12, D3DBLEND_BOTHINVSRCALPHA = 13, D3DBLEND_BLENDFACTOR = 14,
    D3DBLEND_INVBLENDFACTOR = 15,
};
enum : uint32_t { D3DBLENDOP_ADD = 1, D3DBLENDOP_SUBTRACT = 2, D3DBLENDOP_REVSUBTRACT = 3, D3DBLENDOP_MIN = 4, D3DBLENDOP_MAX = 5 };
enum : uint32_t {
    // INCRSAT and DECRSAT clamp while INCR and DECR wrap. GL names them the other way round:
    // GL_INCR clamps and GL_INCR_WRAP wraps, so matching by name gives the wrong operation.
    D3DSTENCILOP_KEEP = 1, D3DSTENCILOP_ZERO = 2, D3DSTENCILOP_REPLACE = 3, D3DSTENCILOP_INCRSAT = 4,
    D3DSTENCILOP_DECRSAT = 5, D3DSTENCILOP_INVERT = 6, D3DSTENCILOP_INCR = 7, D3DSTENCILOP_DECR = 8,
};
enum : uint32_t { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };

enum D3DTEXTURESTAGESTATETYPE : uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
    // The third arguments were numbered apart from the first two, so an argument's state cannot be
    // computed as COLORARG1 plus an offset for argument 0.
    D3DTSS_COLORARG0 = 26,
    D3DTSS_ALPHAARG0 = 27,
    D3DTSS_RESULTARG = 28,
    D3DTSS_CONSTANT = 32,
};
// Row length of the per-stage array; the highest state listed above is 32, so each of them is a
// valid index.
constexpr uint32_t kStageStateCount = 64;

enum : uint32_t {
    D3DTOP_DISABLE = 1, D3DTOP_SELECTARG1 = 2, D3DTOP_SELECTARG2 = 3, D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5, D3DTOP_MODULATE4X = 6, D3DTOP_ADD = 7, D3DTOP_ADDSIGNED = 8,
    D3DTOP_ADDSIGNED2X = 9, D3DTOP_SUBTRACT = 10, D3DTOP_ADDSMOOTH = 11,
    D3DTOP_BLENDDIFFUSEALPHA = 12, D3DTOP_BLENDTEXTUREALPHA = 13, D3DTOP_BLENDFACTORALPHA = 14,
    D3DTOP_BLENDCURRENTALPHA = 16,
};
enum : uint32_t {
    // The low four bits pick the source and the two higher bits modify it. 0x12 is the complement
    // of the texture: 0x12 & 0xF gives 2, and 0x10 is the modifier. Mask before comparing with a
    // source.
    D3DTA_DIFFUSE = 0, D3DTA_CURRENT = 1, D3DTA_TEXTURE = 2, D3DTA_TFACTOR = 3, D3DTA_SPECULAR = 4,
    D3DTA_TEMP = 5, D3DTA_CONSTANT = 6, D3DTA_SELECTMASK = 0xF, D3DTA_COMPLEMENT = 0x10, D3DTA_ALPHAREPLICATE = 0x20,
};
// Kept in the upper half of D3DTSS_TEXCOORDINDEX, above the coordinate set index: 0x20001 is
// camera-space position with index 1. These are values of one field, not separate flags, since
// 0x30000 contains the bits of both others. Compare the whole upper half.
enum : uint32_t {
    D3DTSS_TCI_PASSTHRU = 0,
    D3DTSS_TCI_CAMERASPACENORMAL = 0x10000,
    D3DTSS_TCI_CAMERASPACEPOSITION = 0x20000,
    D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR = 0x30000,
};

enum D3DSAMPLERSTATETYPE : uint32_t {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    // A float stored as its bits, unlike the integer and enumeration values around it.
    D3DSAMP_MIPMAPLODBIAS = 8,
    D3DSAMP_MAXMIPLEVEL = 9,
    D3DSAMP_MAXANISOTROPY = 10,
    D3DSAMP_SRGBTEXTURE = 11,
};
constexpr uint32_t kSamplerStateCount = 32;
enum : uint32_t { D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3, D3DTADDRESS_BORDER = 4, D3DTADDRESS_MIRRORONCE = 5 };

// Flexible vertex format bits.
enum : uint32_t {
    D3DFVF_XYZ = 0x002,
    D3DFVF_XYZRHW = 0x004,
    D3DFVF_XYZW = 0x4002,
    // The position kind is a field, not a flag. XYZW (0x4002) contains the XYZ bit, so testing
    // that bit alone cannot tell them apart; mask first, then compare.
    D3DFVF_POSITION_MASK = 0x400E,
    D3DFVF_NORMAL = 0x010,
    D3DFVF_PSIZE = 0x020,
    D3DFVF_DIFFUSE = 0x040,
    D3DFVF_SPECULAR = 0x080,
    // Holds a count, not one bit per set: TEX3 is 0x300, which equals TEX1 | TEX2. Shift the
    // masked value right by 8 to get the number of sets, here 3.
    D3DFVF_TEXCOUNT_MASK = 0xF00,
    D3DFVF_TEXCOUNT_SHIFT = 8,
    D3DFVF_TEX1 = 0x100,
    D3DFVF_TEX2 = 0x200,
    D3DFVF_TEX3 = 0x300,
    D3DFVF_TEX4 = 0x400,
};
/// Size code of texture coordinate set i in an FVF: 0 two floats, 1 three, 2 four, 3 one.
constexpr uint32_t fvfTexCoordSize(uint32_t code, uint32_t set) { return code << (set * 2 + 16); }

// Vertex declarations.
enum D3DDECLTYPE : uint8_t {
    // For the four float types the component count is the code plus one, so FLOAT3 (2) has three
    // floats and takes 12 bytes.
    D3DDECLTYPE_FLOAT1 = 0, D3DDECLTYPE_FLOAT2 = 1, D3DDECLTYPE_FLOAT3 = 2, D3DDECLTYPE_FLOAT4 = 3,
    // D3DCOLOR is as large as UBYTE4N but its bytes lie as B, G, R, A, so a shader expecting RGBA
    // needs red and blue exchanged.
    D3DDECLTYPE_D3DCOLOR = 4, D3DDECLTYPE_UBYTE4 = 5, D3DDECLTYPE_SHORT2 = 6, D3DDECLTYPE_SHORT4 = 7,
    D3DDECLTYPE_UBYTE4N = 8, D3DDECLTYPE_SHORT2N = 9, D3DDECLTYPE_SHORT4N = 10, D3DDECLTYPE_USHORT2N = 11,
    D3DDECLTYPE_USHORT4N = 12, D3DDECLTYPE_UDEC3 = 13, D3DDECLTYPE_DEC3N = 14, D3DDECLTYPE_FLOAT16_2 = 15,
    D3DDECLTYPE_FLOAT16_4 = 16, D3DDECLTYPE_UNUSED = 17,
};
enum D3DDECLMETHOD : uint8_t { D3DDECLMETHOD_DEFAULT = 0 };
enum D3DDECLUSAGE : uint8_t {
    D3DDECLUSAGE_POSITION = 0, D3DDECLUSAGE_BLENDWEIGHT = 1, D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3, D3DDECLUSAGE_PSIZE = 4, D3DDECLUSAGE_TEXCOORD = 5, D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_BINORMAL = 7, D3DDECLUSAGE_TESSFACTOR = 8, D3DDECLUSAGE_POSITIONT = 9,
    D3DDECLUSAGE_COLOR = 10, D3DDECLUSAGE_FOG = 11, D3DDECLUSAGE_DEPTH = 12, D3DDECLUSAGE_SAMPLE = 13,
};

// Offset is in bytes from the start of a vertex in its own stream. The members add up to 8 bytes
// without padding, and Type and Usage are plain bytes, so an enumerator is narrowed when stored.
struct D3DVERTEXELEMENT9 {
    uint16_t Stream;  ///< 0xFF ends a declaration
    uint16_t Offset;
    uint8_t Type;     ///< D3DDECLTYPE
    uint8_t Method;
    uint8_t Usage;    ///< D3DDECLUSAGE
    uint8_t UsageIndex;
};
// Element lists carry no length, so a scan stops at Stream 0xFF. That cannot clash with a real
// stream, whose index is below kMaxStreams (8).
constexpr D3DVERTEXELEMENT9 D3DDECL_END() { return D3DVERTEXELEMENT9{0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}; }
// Counts real elements; the end marker comes on top, so an array for the longest declaration needs
// 65 entries.
constexpr uint32_t MAXD3DDECLLENGTH = 64;

// Stream frequencies for instancing.
enum : uint32_t { D3DSTREAMSOURCE_INDEXEDDATA = 0x40000000u, D3DSTREAMSOURCE_INSTANCEDATA = 0x80000000u };

// Capability bits the renderer reads.
enum : uint32_t {
    // Belongs to PrimitiveMiscCaps, whereas the two bits after it belong to DevCaps.
    D3DPMISCCAPS_NULLREFERENCE = 0x1000,
    D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000,
    D3DDEVCAPS_PUREDEVICE = 0x100000,
};
// Version 3.0 becomes 0xFFFE0300. Versions of the same shader kind can be compared with < and >,
// but the different upper halves make a vertex version meaningless against a pixel one. A minor
// number above 255 would run into the major.
constexpr uint32_t D3DVS_VERSION(uint32_t major, uint32_t minor) { return 0xFFFE0000u | major << 8 | minor; }
constexpr uint32_t D3DPS_VERSION(uint32_t major, uint32_t minor) { return 0xFFFF0000u | major << 8 | minor; }

// D3DX constants used by texture creation.
constexpr uint32_t D3DX_DEFAULT = 0xFFFFFFFFu;
// Sits with its neighbours at the top of the 32-bit range, far above any usable size or level
// count. Test for these values before doing arithmetic on a size.
constexpr uint32_t D3DX_FROM_FILE = 0xFFFFFFFDu;
constexpr uint32_t D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;

using D3DCOLOR = uint32_t;
// Masking each channel keeps an oversized one out of its neighbour: a red of 256 becomes 0 and
// leaves alpha alone.
constexpr D3DCOLOR D3DCOLOR_ARGB(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

// Copies the bits and does not convert the number, so 1.0f gives 0x3F800000. memcpy is used since
// reading a float through a uint32_t pointer is undefined behaviour.
inline uint32_t floatBits(float f) { uint32_t u; std::memcpy(&u, &f, 4); return u; }
inline float bitsFloat(uint32_t u) { float f; std::memcpy(&f, &u, 4); return f; }

/// A 4×4 matrix in Direct3D's row-vector convention (translation in the fourth row).
struct D3DMATRIX {
    // Row first, then column. This memory order is also what GL expects for the same transform
    // written with column vectors, so no transpose is needed for that convention.
    float m[4][4];
    static D3DMATRIX identity()
    {
        // The braces zero the off-diagonal elements; the next line sets just the diagonal.
        D3DMATRIX r{};
        r.m[0][0] = r.m[1][1] = r.m[2][2] = r.m[3][3] = 1.0f;
        return r;
    }
};

struct D3DCOLORVALUE { float r, g, b, a; };
struct D3DMATERIAL9 { D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive; float Power; };

struct D3DVIEWPORT9 { uint32_t X, Y, Width, Height; float MinZ, MaxZ; };

// Both rectangle types hold edges, with right and bottom exclusive: {10, 20, 110, 70} covers 100
// by 50 pixels. D3DVIEWPORT9 holds a size instead, so the fields cannot be copied across one by
// one.
struct D3DRECT { int32_t x1, y1, x2, y2; };
struct RECT { int32_t left, top, right, bottom; };

// Indexed by an 8-bit channel value and holding 16-bit results. A ramp that changes nothing has i
// * 257 at entry i, which takes 255 to 65535.
struct D3DGAMMARAMP { uint16_t red[256]; uint16_t green[256]; uint16_t blue[256]; };

struct D3DDISPLAYMODE {
    uint32_t Width;
    uint32_t Height;
    uint32_t RefreshRate;
    D3DFORMAT Format;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    uint32_t Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    uint32_t MultiSampleQuality;
    uint32_t Width;
    uint32_t Height;
};

// Pitch is the distance between rows in bytes and may exceed the pixel data of a row, so step
// through pBits by Pitch and not by width.
struct D3DLOCKED_RECT { int32_t Pitch; void* pBits; };

// Has no default member values, so a local one must be initialised with braces or its unset fields
// are indeterminate.
struct D3DPRESENT_PARAMETERS {
    uint32_t BackBufferWidth;
    uint32_t BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    uint32_t BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    uint32_t MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    void* hDeviceWindow;  ///< a gfx::Window
    bool Windowed;
    bool EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    uint32_t Flags;
    uint32_t FullScreen_RefreshRateInHz;
    uint32_t PresentationInterval;
};

struct D3DADAPTER_IDENTIFIER9 {
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    uint32_t VendorId;
    uint32_t DeviceId;
};

/// The device capabilities the renderer reads; the rest of the record is not modelled.
struct D3DCAPS9 {
    D3DDEVTYPE DeviceType;
    uint32_t AdapterOrdinal;
    uint32_t DevCaps;
    uint32_t PrimitiveMiscCaps;
    uint32_t PresentationIntervals;
    uint32_t MaxTextureWidth;
    uint32_t MaxTextureHeight;
    uint32_t MaxAnisotropy;
    uint32_t MaxSimultaneousTextures;
    uint32_t MaxStreams;
    uint32_t NumSimultaneousRTs;
    uint32_t VertexShaderVersion;
    uint32_t PixelShaderVersion;
    uint32_t MaxVertexShaderConst;
};

/// Number of texture stages and samplers the device tracks.
constexpr uint32_t kMaxStages = 16;
/// Number of vertex streams.
constexpr uint32_t kMaxStreams = 8;

/// Bytes per pixel of an uncompressed format, 0 for compressed or unknown ones.
uint32_t formatBytesPerPixel(D3DFORMAT f);
/// True for the block-compressed formats.
bool isCompressedFormat(D3DFORMAT f);
/// True for depth/stencil formats.
bool isDepthFormat(D3DFORMAT f);
/// Bytes of one level of the given size in the given format (blocks for compressed ones).
uint64_t levelBytes(D3DFORMAT f, uint32_t width, uint32_t height);

}  // namespace gfx
