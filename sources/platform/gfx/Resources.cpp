/** @file Resources.cpp Textures, surfaces, buffers, declarations and programs of the device. */

#include "platform/gfx/Device.h"
#include "platform/gfx/GLInternal.h"

#include <algorithm>

namespace gfx {

// Implements the device's resources on top of OpenGL objects: textures, surfaces, vertex and index
// buffers, vertex declarations and programs. Each resource registers with its device on
// construction and deletes its GL object on destruction only while it still has a device. Texture
// locks read a level into a temporary copy and upload it on unlock, whereas buffers keep a lasting
// shadow copy that Lock exposes and Unlock uploads. A surface made from a texture holds a
// reference to it and forwards its locks there. Release deletes the object when the count reaches
// zero, so the pointer must not be used after a result of 0.
uint32_t Unknown::Release()
{
    const uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

DeviceChild::DeviceChild(Device* d) : device_(d)
{
    // The set gets the bare pointer and no reference is added here, so the destructor has to take
    // it out again.
    if (device_) device_->impl().children.insert(this);
}

// Base destructors run last, so a resource is still registered while its derived destructor
// deletes its GL object.
DeviceChild::~DeviceChild()
{
    if (device_) device_->impl().children.erase(this);
}

// --- Texture

Texture::Texture(Device* d, bool cube, uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, D3DFORMAT f, D3DPOOL pool)
    : DeviceChild(d), cube_(cube), width_(w), height_(h), levels_(levels), usage_(usage), format_(f), pool_(pool)
{
    // Counts the levels of a full chain down to 1x1: 256x64 halves its longer edge eight times,
    // which gives 9. A request for 0 levels, or for more than the chain has, becomes the full
    // chain.
    uint32_t full = 1;
    for (uint32_t s = std::max(w, h); s > 1; s >>= 1) ++full;
    if (levels_ == 0 || levels_ > full) levels_ = full;
    // One lock record per face and level, stored face by face. The level count must be final here
    // because it is also the index stride.
    locks_.resize((cube_ ? 6 : 1) * levels_);
}

Texture::~Texture()
{
    if (device()) releaseGL();
}

// Clearing the name makes a second call do nothing, and locks, uploads and mip generation check it
// before they touch GL.
void Texture::releaseGL()
{
    if (name_) glDeleteTextures(1, &name_);
    name_ = 0;
}

// Halving rounds down and stops at 1, so a width of 5 gives 5, 2, 1. The shorter edge of a 256x64
// texture stays at 1 from level 6 on.
uint32_t Texture::levelWidth(uint32_t level) const { return std::max(1u, width_ >> level); }
uint32_t Texture::levelHeight(uint32_t level) const { return std::max(1u, height_ >> level); }

// Creates the GL texture and storage for every face and level. It must succeed before a level can
// be locked or uploaded; the pixels are undefined until then.
bool Texture::allocate()
{
    const GLFormat g = glFormatOf(format_);
    // Leaves before any GL object is made, so a format without a GL counterpart leaves the name as
    // it was.
    if (!g.internal) return false;
    const GLenum target = cube_ ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glGenTextures(1, &name_);
    glActiveTexture(GL_TEXTURE0 + kMaxStages);  // a unit no stage uses
    glBindTexture(target, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (uint32_t face = 0; face < (cube_ ? 6u : 1u); ++face) {
        const GLenum t = cube_ ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
        for (uint32_t l = 0; l < levels_; ++l)
            glTexImage2D(t, GLint(l), GLint(g.internal), GLsizei(levelWidth(l)), GLsizei(levelHeight(l)), 0, g.format, g.type, nullptr);
    }
    // Exactly the levels that exist: a one-level target stays complete under mip filtering.
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, GLint(levels_ - 1));
    glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, g.swizzle);
    if (g.depth) {
        // Depth textures answer as hardware shadow maps: a comparison with the reference depth.
        glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        // A lookup passes where the reference depth is less than or equal to the stored depth.
        glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    glBindTexture(target, 0);
    return glGetError() == GL_NO_ERROR;
}

HRESULT Texture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const
{
    if (!desc || level >= levels_) return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{format_, D3DRTYPE_SURFACE, usage_, pool_, D3DMULTISAMPLE_NONE, 0, levelWidth(level), levelHeight(level)};
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(uint32_t level, Surface** out)
{
    if (cube_) return D3DERR_INVALIDCALL;
    return GetCubeMapSurface(0, level, out);
}

HRESULT Texture::GetCubeMapSurface(uint32_t face, uint32_t level, Surface** out)
{
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // The output is already null at this point, so a caller never keeps a stale pointer after
    // these failures. Each success creates a separate Surface object, even for the same level, and
    // that surface keeps this texture alive.
    if (!device() || level >= levels_ || face >= (cube_ ? 6u : 1u)) return D3DERR_INVALIDCALL;
    *out = new Surface(device(), this, level, face);
    return D3D_OK;
}

HRESULT Texture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags)
{
    if (cube_) return D3DERR_INVALIDCALL;
    return lockImpl(0, level, locked, rect, flags);
}
HRESULT Texture::UnlockRect(uint32_t level) { return cube_ ? D3DERR_INVALIDCALL : unlockImpl(0, level); }
// Unlike the overload without a face, this one accepts both kinds of texture; a plain texture has
// only face 0. Surface relies on that to forward its locks without knowing the kind.
HRESULT Texture::LockRect(uint32_t face, uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags)
{
    return lockImpl(face, level, locked, rect, flags);
}
HRESULT Texture::UnlockRect(uint32_t face, uint32_t level) { return unlockImpl(face, level); }

// Hands out a CPU copy of one level and marks its record active until unlockImpl. Different levels
// and faces can be locked at the same time, but a second lock on the same one fails.
HRESULT Texture::lockImpl(uint32_t face, uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags)
{
    if (!locked || !device() || !name_ || level >= levels_ || face >= (cube_ ? 6u : 1u)) return D3DERR_INVALIDCALL;
    const uint32_t bpp = formatBytesPerPixel(format_);
    // The pitch and the start address are computed from whole bytes per pixel, so a format without
    // such a size cannot be locked.
    if (bpp == 0 || isDepthFormat(format_)) return D3DERR_INVALIDCALL;
    // With 4 levels per face, face 2 level 1 uses record 9.
    Lock& lk = locks_[face * levels_ + level];
    if (lk.active) return D3DERR_INVALIDCALL;
    const uint32_t w = levelWidth(level), h = levelHeight(level);
    RECT r = rect ? *rect : RECT{0, 0, int32_t(w), int32_t(h)};
    // Right and bottom are exclusive. An empty, inverted or overhanging rectangle is refused, not
    // clipped.
    if (r.left < 0 || r.top < 0 || r.right > int32_t(w) || r.bottom > int32_t(h) || r.left >= r.right || r.top >= r.bottom)
        return D3DERR_INVALIDCALL;
    lk.bytes.assign(size_t(w) * h * bpp, 0);
    // The whole level is read back so that untouched pixels keep their values on unlock.
    const GLFormat g = glFormatOf(format_);
    const GLenum target = cube_ ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glActiveTexture(GL_TEXTURE0 + kMaxStages);
    glBindTexture(target, name_);
    // Without this, GL could pad each row to its pack alignment, and the rows would no longer
    // match the pitch or the size of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(cube_ ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D, GLint(level), g.format, g.type, lk.bytes.data());
    glBindTexture(target, 0);
    lk.rect = r;
    lk.active = true;
    lk.readOnly = (flags & D3DLOCK_READONLY) != 0;
    locked->Pitch = int32_t(w * bpp);
    // The pointer starts at the rectangle's first pixel while the pitch spans the full level. In a
    // level 64 pixels wide with 4 bytes each, left 8 and top 2 start at byte (2 * 64 + 8) * 4 =
    // 544.
    locked->pBits = lk.bytes.data() + (size_t(r.top) * w + size_t(r.left)) * bpp;
    return D3D_OK;
}

HRESULT Texture::unlockImpl(uint32_t face, uint32_t level)
{
    if (level >= levels_ || face >= (cube_ ? 6u : 1u)) return D3DERR_INVALIDCALL;
    Lock& lk = locks_[face * levels_ + level];
    if (!lk.active) return D3DERR_INVALIDCALL;
    // Cleared before the upload, so the level can be locked again even if the upload fails.
    lk.active = false;
    HRESULT r = D3D_OK;
    // The whole level is written back, not just the locked rectangle. A read-only lock skips this
    // and drops its copy.
    if (!lk.readOnly && device() && name_) r = uploadLevel(face, level, lk.bytes.data(), format_);
    lk.bytes.clear();
    // Clearing alone keeps the capacity; this asks for the memory back, since a level may rarely
    // be locked again.
    lk.bytes.shrink_to_fit();
    return r;
}

// Replaces one whole level. The source format may differ from the texture's own, because GL
// converts the pixels to the storage format. The pixels must cover the full level with no gaps
// between rows.
HRESULT Texture::uploadLevel(uint32_t face, uint32_t level, const void* pixels, D3DFORMAT srcFormat)
{
    if (!device() || !name_ || !pixels || level >= levels_ || face >= (cube_ ? 6u : 1u)) return D3DERR_INVALIDCALL;
    const GLFormat src = glFormatOf(srcFormat);
    // glTexSubImage2D takes plain pixels only, so block-compressed sources are refused along with
    // depth formats.
    if (!src.internal || src.depth || isCompressedFormat(srcFormat)) return D3DERR_INVALIDCALL;
    const GLenum target = cube_ ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glActiveTexture(GL_TEXTURE0 + kMaxStages);
    glBindTexture(target, name_);
    // With GL's default alignment of 4, a row of three 2-byte pixels would be read as 8 bytes
    // instead of 6 and the following rows would shift.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Zero makes the row length equal the level width, whatever was set before.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Rows arrive top first; with v = 0 at row 0 that is the top of the image.
    glTexSubImage2D(cube_ ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D, GLint(level), 0, 0,
                    GLsizei(levelWidth(level)), GLsizei(levelHeight(level)), src.format, src.type, pixels);
    glBindTexture(target, 0);
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_INVALIDCALL;
}

// Rebuilds every level below the first from level 0, for all faces of a cube, so earlier uploads
// to those levels are lost. The maximum level set in allocate bounds the work.
void Texture::generateMipSubLevels()
{
    if (!device() || !name_ || levels_ < 2 || isDepthFormat(format_)) return;
    const GLenum target = cube_ ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glActiveTexture(GL_TEXTURE0 + kMaxStages);
    glBindTexture(target, name_);
    glGenerateMipmap(target);
    glBindTexture(target, 0);
}

// --- Surface

Surface::Surface(Device* d, Texture* owner, uint32_t level, uint32_t face)
    : DeviceChild(d), texture_(owner), level_(level), face_(face)
{
    // Matched by the Release in the destructor; it keeps the owner valid for the forwarded locks.
    texture_->AddRef();
    width_ = owner->levelWidth(level);
    height_ = owner->levelHeight(level);
    format_ = owner->format();
    usage_ = owner->usage();
}

Surface::Surface(Device* d, uint32_t w, uint32_t h, D3DFORMAT f, uint32_t usage)
    : DeviceChild(d), width_(w), height_(h), format_(f), usage_(usage)
{
    // A surface made this way has a renderbuffer and no texture behind it, so LockRect and
    // UnlockRect refuse it.
    createRenderbuffer();
}

// Overwrites the stored name without deleting it, so any earlier renderbuffer must go through
// releaseGL first. Size and format must already be set.
void Surface::createRenderbuffer()
{
    const GLFormat g = glFormatOf(format_);
    glGenRenderbuffers(1, &renderbuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, g.internal, GLsizei(width_), GLsizei(height_));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

Surface::~Surface()
{
    if (device()) releaseGL();
    // This may delete the texture, if the surface held the last reference.
    if (texture_) texture_->Release();
}

void Surface::releaseGL()
{
    if (renderbuffer_) glDeleteRenderbuffers(1, &renderbuffer_);
    renderbuffer_ = 0;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) const
{
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{format_, D3DRTYPE_SURFACE, usage_, texture_ ? texture_->pool() : D3DPOOL_DEFAULT,
                            D3DMULTISAMPLE_NONE, 0, width_, height_};
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags)
{
    if (!texture_) return D3DERR_INVALIDCALL;
    // The lock state lives in the texture, so two surfaces of the same face and level share one
    // lock.
    return texture_->LockRect(face_, level_, locked, rect, flags);
}

HRESULT Surface::UnlockRect()
{
    if (!texture_) return D3DERR_INVALIDCALL;
    return texture_->UnlockRect(face_, level_);
}

// --- Buffers

VertexBuffer::VertexBuffer(Device* d, uint32_t size, uint32_t usage, D3DPOOL pool, uint32_t target)
    : DeviceChild(d), size_(size), usage_(usage), pool_(pool), target_(target)
{
    // This copy is what Lock hands out; nothing is ever read back from GL, so it must keep the
    // full contents between locks.
    shadow_.assign(size, 0);
    glGenBuffers(1, &name_);
    // Index data is uploaded through the array target so the bound vertex array is left alone.
    glBindBuffer(GL_ARRAY_BUFFER, name_);
    glBufferData(GL_ARRAY_BUFFER, size, nullptr, (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

VertexBuffer::~VertexBuffer()
{
    if (device()) releaseGL();
}

void VertexBuffer::releaseGL()
{
    if (name_) glDeleteBuffers(1, &name_);
    name_ = 0;
}

HRESULT VertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags)
{
    if (!data) return D3DERR_INVALIDCALL;
    *data = nullptr;
    // Only one lock can be open per buffer. An offset equal to the size passes and gives an empty
    // range.
    if (locked_ || !device() || offset > size_) return D3DERR_INVALIDCALL;
    if (size == 0) size = size_ - offset;  // zero locks the rest of the buffer
    // Subtracting cannot wrap, because the offset was checked above, whereas offset + size could
    // overflow. With 100 bytes and offset 40, up to 60 can be locked.
    if (size > size_ - offset) return D3DERR_INVALIDCALL;
    locked_ = true;
    discard_ = (flags & D3DLOCK_DISCARD) != 0;
    lockOffset_ = offset;
    // A size of 0 tells Unlock that there is no range to upload.
    lockSize_ = (flags & D3DLOCK_READONLY) ? 0 : size;
    *data = shadow_.data() + offset;
    return D3D_OK;
}

HRESULT VertexBuffer::Unlock()
{
    if (!locked_) return D3DERR_INVALIDCALL;
    // The lock ends even when the device or the GL buffer is gone and the call fails below.
    locked_ = false;
    if (!device() || !name_) return D3DERR_INVALIDCALL;
    glBindBuffer(GL_ARRAY_BUFFER, name_);
    if (discard_) {
        // Orphan the old storage so draws still reading it are not waited for.
        glBufferData(GL_ARRAY_BUFFER, size_, nullptr, GL_DYNAMIC_DRAW);
        // Fresh storage has undefined contents, so the whole shadow is sent, not just the locked
        // range.
        glBufferSubData(GL_ARRAY_BUFFER, 0, size_, shadow_.data());
    } else if (lockSize_) {
        glBufferSubData(GL_ARRAY_BUFFER, lockOffset_, lockSize_, shadow_.data() + lockOffset_);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return D3D_OK;
}

IndexBuffer::IndexBuffer(Device* d, uint32_t size, uint32_t usage, D3DFORMAT f, D3DPOOL pool)
    : VertexBuffer(d, size, usage, pool, GL_ELEMENT_ARRAY_BUFFER), format_(f)
{
}

// --- Declarations

VertexDeclaration::VertexDeclaration(Device* d, const D3DVERTEXELEMENT9* elements) : DeviceChild(d)
{
    // Copies up to the end marker, stream 0xFF, and leaves the marker out. The length limit ends
    // the loop if no marker is found.
    for (uint32_t i = 0; i < MAXD3DDECLLENGTH && elements[i].Stream != 0xFF; ++i) elements_.push_back(elements[i]);
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, uint32_t* count) const
{
    if (!count) return D3DERR_INVALIDCALL;
    // The count includes the end marker, so three elements report 4. Callers can pass a null array
    // to learn the size first; the incoming count is not read, so the array must have room for all
    // of them.
    const uint32_t n = uint32_t(elements_.size()) + 1;
    if (elements) {
        std::copy(elements_.begin(), elements_.end(), elements);
        elements[n - 1] = D3DDECL_END();
    }
    *count = n;
    return D3D_OK;
}

// Gives each supported usage and index a fixed slot from 0 to 15, so declarations and shaders can
// agree without a lookup. Texture coordinate 3, for example, is slot 7. Both position usages share
// slot 0, and -1 means there is no slot.
int attributeLocation(uint8_t usage, uint8_t index)
{
    switch (usage) {
    case D3DDECLUSAGE_POSITION: case D3DDECLUSAGE_POSITIONT: return index == 0 ? 0 : -1;
    case D3DDECLUSAGE_NORMAL: return index == 0 ? 1 : -1;
    case D3DDECLUSAGE_COLOR: return index < 2 ? 2 + index : -1;
    case D3DDECLUSAGE_TEXCOORD: return index < 8 ? 4 + index : -1;
    case D3DDECLUSAGE_TANGENT: return index == 0 ? 12 : -1;
    case D3DDECLUSAGE_BINORMAL: return index == 0 ? 13 : -1;
    case D3DDECLUSAGE_BLENDINDICES: return index == 0 ? 14 : -1;
    case D3DDECLUSAGE_BLENDWEIGHT: return index == 0 ? 15 : -1;
    default: return -1;
    }
}

// Expands a flexible vertex format code into elements of stream 0. The order of the add calls is
// the order in memory, since each one advances the running offset. The result has no end marker,
// and it is empty for an unsupported position code or more than eight texture sets.
std::vector<D3DVERTEXELEMENT9> declarationFromFVF(uint32_t fvf)
{
    std::vector<D3DVERTEXELEMENT9> e;
    uint16_t off = 0;
    auto add = [&](uint8_t type, uint8_t usage, uint8_t index, uint16_t bytes) {
        e.push_back(D3DVERTEXELEMENT9{0, off, type, D3DDECLMETHOD_DEFAULT, usage, index});
        off = uint16_t(off + bytes);
    };
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12); break;
    case D3DFVF_XYZRHW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0, 16); break;
    case D3DFVF_XYZW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 16); break;
    case 0: break;
    default: {
        // XYZB1..XYZB5: position plus blend weights.
        const uint32_t code = fvf & 0xE;
        if (code < 6 || code > 0xE) return {};
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
        // Codes 6 to 0xE step by 2 for one to five weights, so 8 gives two weights, a FLOAT2 of 8
        // bytes. Five weights exceed the widest float type: the element covers four, and the
        // offset moves on by 20 bytes to pass the fifth.
        const uint32_t weights = (code - 4) / 2;
        static const uint8_t types[] = {D3DDECLTYPE_FLOAT1, D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4};
        if (weights >= 1 && weights <= 4) add(types[weights - 1], D3DDECLUSAGE_BLENDWEIGHT, 0, uint16_t(4 * weights));
        else if (weights == 5) add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BLENDWEIGHT, 0, 20);
        break;
    }
    }
    if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (fvf & D3DFVF_PSIZE) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0, 4);
    if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
    const uint32_t sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > 8) return {};
    for (uint32_t i = 0; i < sets; ++i) {
        static const uint8_t types[] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4, D3DDECLTYPE_FLOAT1};
        static const uint16_t bytes[] = {8, 12, 16, 4};
        // Each texture set has two size bits starting at bit 16. Code 0 means two floats, 1 three,
        // 2 four and 3 one, which is why the tables are in that order. A 1 in bits 18 and 19 makes
        // set 1 a FLOAT3 of 12 bytes.
        const uint32_t code = (fvf >> (16 + 2 * i)) & 3;
        add(types[code], D3DDECLUSAGE_TEXCOORD, uint8_t(i), bytes[code]);
    }
    return e;
}

// The type value is the index, so the table order must follow the D3DDECLTYPE enumeration. Values
// past its end count as 0 bytes.
static uint32_t declTypeBytes(uint8_t t)
{
    static const uint8_t bytes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8, 0};
    return t < sizeof(bytes) ? bytes[t] : 0;
}

// Takes the furthest end of any element. Position, normal and one two-float texture set end at 24
// + 8 = 32 bytes. A code that cannot be expanded gives 0.
uint32_t fvfVertexSize(uint32_t fvf)
{
    uint32_t size = 0;
    for (const auto& e : declarationFromFVF(fvf)) size = std::max(size, uint32_t(e.Offset) + declTypeBytes(e.Type));
    return size;
}

// --- Program

Program::Program(Device* d, uint32_t name) : DeviceChild(d), name_(name), builtins_(lookupBuiltins(name)) {}

Program::~Program()
{
    if (device()) {
        // The device must not keep a destroyed program as its current one, so it is unset before
        // the GL program is deleted.
        if (device()->GetProgram() == this) device()->SetProgram(nullptr);
        releaseGL();
    }
}

void Program::releaseGL()
{
    if (name_) glDeleteProgram(name_);
    name_ = 0;
}

// Also returns -1 when the name is not an active uniform, for instance because the linker dropped
// it. The setters then do nothing, so callers may set values a program does not use.
int Program::uniformLocation(const char* name) const { return name_ ? glGetUniformLocation(name_, name) : -1; }

void Program::setMatrix(const char* name, const D3DMATRIX& m, uint32_t count)
{
    const int loc = uniformLocation(name);
    if (loc < 0) return;
    // glUniform calls write to the program in use, so this one is made current first. It stays
    // current afterwards.
    glUseProgram(name_);
    // Row-major Direct3D data, transposed on upload: GLSL's `v * M` then equals mul(v, M).
    glUniformMatrix4fv(loc, GLsizei(count), GL_TRUE, &m.m[0][0]);
}

void Program::setFloats(const char* name, const float* v, uint32_t count)
{
    const int loc = uniformLocation(name);
    if (loc < 0) return;
    glUseProgram(name_);
    glUniform1fv(loc, GLsizei(count), v);
}

// Reads four floats for each element, so the array must hold count * 4 values.
void Program::setVec4s(const char* name, const float* v, uint32_t count)
{
    const int loc = uniformLocation(name);
    if (loc < 0) return;
    glUseProgram(name_);
    glUniform4fv(loc, GLsizei(count), v);
}

void Program::setInt(const char* name, int v)
{
    const int loc = uniformLocation(name);
    if (loc < 0) return;
    glUseProgram(name_);
    glUniform1i(loc, v);
}

// A sampler uniform holds the index of a texture unit, not a texture name.
void Program::setSampler(const char* name, uint32_t stage) { setInt(name, int(stage)); }

}  // namespace gfx
