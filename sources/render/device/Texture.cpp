/** @file Texture.cpp Texture loading and the texture container. */

#include "render/device/Texture.h"

#include "core/config/CoreCVars.h"
#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"
#include "engine/vfs/VFSManager.h"
#include "platform/Files.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"
#include "render/effects/EffectParams.h"
#include "render/device/RenderDevice.h"

#include <algorithm>

using namespace gfx;

// Turns texture names into shared handles backed by Direct3D textures and carries the default-pool
// ones through a device loss and reset. A request looks in the registry first; a new name gets an
// object that is registered and then loaded, from file bytes or from creation parameters. Both
// loading paths use the device in rend::g_device and take over the new texture only when its
// creation succeeded. The container also keeps its own sorted set of names, which the loss and
// reset walks use to find textures and clean of purged entries.
int32_t TextureSizeDivisor = 1;
int32_t TextureMinimumSize = 1;

namespace {

void logError(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    OCC::LogStream::endl(log);
}

// The reader is a function-local static built at first use, so setFileReader may run before any
// container exists.
CTextureContainer::FileReader& textureFileReader()
{
    static CTextureContainer::FileReader reader;
    return reader;
}

}  // namespace

void ReportTextureError(HRESULT code)
{
    if (code == D3D_OK) return;
    const char* text = "Load texture error = Unknown error";
    // Failure codes are negative as signed numbers; the cast lets them match the unsigned
    // hexadecimal labels.
    switch (uint32_t(code)) {
    case 0x8007000E: text = "Load texture error = E_OUTOFMEMORY"; break;
    case 0x8876017C: text = "Load texture error = D3DERR_OUTOFVIDEOMEMORY"; break;
    case 0x8876086A: text = "Load texture error = D3DERR_NOTAVAILABLE"; break;
    case 0x8876086C: text = "Load texture error = D3DERR_INVALIDCALL"; break;
    case 0x88760B59: text = "Load texture error = D3DXERR_INVALIDDATA"; break;
    default: break;
    }
    logError(text);
}

// --- CTexture

CTexture::CTexture(const std::string& name, int32_t width, int32_t height, uint32_t mipLevels, D3DFORMAT format,
                   uint32_t usage, D3DPOOL pool, bool isExplicit)
    : Resource(name), m_width(width), m_height(height), m_format(format), m_pool(pool), m_usage(usage),
      m_mipLevels(mipLevels), m_explicit(isExplicit)
{
}

CTexture::~CTexture()
{
    if (m_texture) m_texture->Release();
}

void CTexture::unload()
{
    if (m_texture) m_texture->Release();
    m_texture = nullptr;
    m_loaded = false;
}

bool CTexture::load()
{
    // Loading again would overwrite m_texture without releasing the reference it holds, so a
    // loaded object returns at once.
    if (m_loaded) return true;
    return m_explicit ? loadExplicit() : loadFile();
}

bool CTexture::loadExplicit()
{
    Device* d = rend::g_device;
    Texture* t = nullptr;
    HRESULT r = D3DERR_INVALIDCALL;
    if (d && m_width > 0 && m_height > 0)
        r = d->CreateTexture(uint32_t(m_width), uint32_t(m_height), m_mipLevels, m_usage, m_format, m_pool, &t);
    // Without a device, or with a width or height below 1, no creation is tried and the result is
    // logged as D3DERR_INVALIDCALL.
    if (!d || FAILED(r)) ReportTextureError(d ? r : D3DERR_INVALIDCALL);
    D3DSURFACE_DESC desc{};
    if (!t || FAILED(t->GetLevelDesc(0, &desc))) {
        logError("Wrong Texture in CTexture::CreateFromTexture\n");
        if (t) t->Release();
        return false;
    }
    // The members take over what the device really made, and a reload after unload() asks for
    // these values again. m_mipLevels keeps the number first requested.
    m_width = int32_t(desc.Width);
    m_height = int32_t(desc.Height);
    m_format = desc.Format;
    m_pool = desc.Pool;
    m_usage = desc.Usage;
    m_texture = t;
    ++m_deviceTextures;
    m_loaded = true;
    // An estimate for the top level at four bytes a pixel, whatever the format: 256 x 128 counts
    // as 131072 bytes.
    m_size = m_width * m_height * 4;
    return true;
}

bool CTexture::loadFile()
{
    std::vector<uint8_t> bytes;
    const bool found = CTextureContainer::readFile(getName(), bytes);
    if (!found) return false;  // a missing file is not reported further here

    Device* d = rend::g_device;
    Texture* t = nullptr;
    ImageInfo info;
    HRESULT r = getImageInfo(bytes.data(), bytes.size(), &info);
    if (SUCCEEDED(r) && d) {
        D3DFORMAT format = m_format != D3DFMT_UNKNOWN ? m_format : info.Format;
        if (info.ResourceType == D3DRTYPE_TEXTURE) {
            // A divisor below 1 would divide by zero; it means "no reduction".
            const int32_t divisor = std::max(1, TextureSizeDivisor);
            // The minimum applies after the division. With a divisor of 4 and a minimum of 16, a
            // width of 1024 becomes 256, while 32 gives 8 and is raised to 16.
            const uint32_t w = uint32_t(std::max(int32_t(info.Width) / divisor, TextureMinimumSize));
            const uint32_t h = uint32_t(std::max(int32_t(info.Height) / divisor, TextureMinimumSize));
            r = createTextureFromFileInMemoryEx(d, bytes.data(), bytes.size(), w, h, info.MipLevels, 0, format, m_pool,
                                                D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, &t);
            if (FAILED(r)) ReportTextureError(r);
        } else if (info.ResourceType == D3DRTYPE_CUBETEXTURE) {
            // Cube maps keep the file's edge and format.
            r = createCubeTextureFromFileInMemoryEx(d, bytes.data(), bytes.size(), 0, info.MipLevels ? info.MipLevels : D3DX_FROM_FILE,
                                                    0, D3DFMT_UNKNOWN, m_pool, 0xF0005, 0xF0005, 0, &info, &t);
            if (FAILED(r)) ReportTextureError(r);
        }
    }
    // Also reached without a device, with an unreadable image header, or with a resource type
    // other than the two above; t is still null in each case.
    if (!t) {
        logError("Cannot load texture (not automatic settings) " + getName());
        return false;
    }
    m_texture = t;
    ++m_deviceTextures;
    m_width = int32_t(info.Width);  // the file's own size, before any division
    m_height = int32_t(info.Height);
    m_format = info.Format;
    m_mipLevels = info.MipLevels;
    m_loaded = true;
    m_size = m_width * m_height * 4;
    return true;
}

// --- CTextureContainer

CTextureContainer::CTextureContainer()
{
    // The lambda captures nothing, so the resolver does not depend on this container staying
    // alive. A null texture resolves to a null device texture.
    rend::textureResolver() = [](CTexture* t) -> gfx::Texture* { return t ? t->getD3DTexture() : nullptr; };
}

CTextureContainer::~CTextureContainer() { releaseAll(); }

void CTextureContainer::setFileReader(FileReader reader) { textureFileReader() = std::move(reader); }

bool CTextureContainer::readFile(const std::string& name, std::vector<uint8_t>& bytes)
{
    bool found = false;
    if (textureFileReader()) {
        found = textureFileReader()(name, bytes);
    } else {
        found = VFS::readGameFile(name, bytes);
    }
    const std::string& logName = cvars::d_usedTexturesLogName ? cvars::d_usedTexturesLogName->getString() : std::string();
    // Lookups are logged only when a log name is set; failed ones also need d_logFailedFile.
    if (!logName.empty() && (found || (cvars::d_logFailedFile && cvars::d_logFailedFile->getBool())))
        VFS::LogResourceLookup(name, logName, found);
    return found;
}

TexturePtr CTextureContainer::GetTexture(const std::string& name, D3DFORMAT format)
{
    if (name.empty()) return {};
    // For a registered name the format argument is ignored. A texture unloaded by a device loss
    // gives an empty handle here until it is loaded again.
    if (ResourcePtr r = getByName(name)) {
        auto* t = static_cast<CTexture*>(r.get());
        return t->getD3DTexture() ? TexturePtr::staticCast(r) : TexturePtr();
    }
    std::string folder, base, ext;
    SplitPath(name, &folder, &base, &ext);
    // This returns before registration, so a name without an extension leaves no entry behind.
    if (ext.empty()) return {};
    auto* t = new CTexture(name, 0, 0, 0, format, 0, D3DPOOL_MANAGED);
    TexturePtr handle(t);
    addResource(handle, name);
    m_keys.insert(makeKey(name));
    t->load();
    return t->isLoaded() ? handle : TexturePtr();
}

TexturePtr CTextureContainer::CreateTexture(const std::string& name, int32_t width, int32_t height, uint32_t mipLevels,
                                            D3DFORMAT format, uint32_t usage, D3DPOOL pool)
{
    if (ResourcePtr r = getByName(name)) return TexturePtr::staticCast(r);
    auto* t = new CTexture(name, width, height, mipLevels, format, usage, pool, true);
    TexturePtr handle(t);
    addResource(handle, name);
    m_keys.insert(makeKey(name));
    t->load();
    // Unlike GetTexture, this hands out the handle even when loading failed, so callers have to
    // check getD3DTexture(). A default-pool texture gets another try in onResetDevice.
    return handle;
}

TexturePtr CTextureContainer::FindTexture(const std::string& name) const
{
    return TexturePtr::staticCast(getByName(name));
}

std::vector<std::string> CTextureContainer::LoadedTextureNames() const
{
    std::vector<std::string> names;
    for (const std::string& key : m_keys) {
        TexturePtr t = TexturePtr::staticCast(getByName(key));
        if (t && t->getD3DTexture()) names.push_back(t->getName());
    }
    return names;
}

bool CTextureContainer::getRelativeSize(const std::string& name, float size[2])
{
    TexturePtr t = GetTexture(name, D3DFMT_UNKNOWN);
    if (!t) return false;
    // The size of 1 x 1 stands in when there is no window, and the clamp below prevents a division
    // by zero for an empty client area. A 256-pixel width in a 1024-pixel window gives 0.25.
    int w = 1, h = 1;
    if (rend::g_window) rend::g_window->clientSize(w, h);
    size[0] = float(t->getWidth()) / float(std::max(w, 1));
    size[1] = float(t->getHeight()) / float(std::max(h, 1));
    return true;
}

bool CTextureContainer::getTextureScreenRatio(const std::string& name, float ratio[2]) { return getRelativeSize(name, ratio); }

// Walks the names and drops those whose resource is gone, continuing from the iterator that erase
// returns. The callback must not add or remove names in m_keys.
template <class F>
void CTextureContainer::forEachDefaultPool(F f)
{
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        TexturePtr t = TexturePtr::staticCast(getByName(*it));  // the copy keeps it alive during the step
        if (!t) {
            it = m_keys.erase(it);  // purged since
            continue;
        }
        if (t->getPool() == D3DPOOL_DEFAULT) f(*t);
        ++it;
    }
}

// Has to run before the device is reset, because Direct3D 9 refuses a reset while default-pool
// resources exist.
void CTextureContainer::onLostDevice()
{
    forEachDefaultPool([](CTexture& t) { t.unload(); });
}

// Run this after the reset has succeeded. Textures that are still loaded return early from load(),
// so a repeated call creates nothing twice.
void CTextureContainer::onResetDevice()
{
    forEachDefaultPool([](CTexture& t) { t.load(); });
}
