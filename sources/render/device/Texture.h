/** @file Texture.h Texture resources and the one container that names, loads and shares them. */
#pragma once

#include "core/memory/ResourceMgr.h"
#include "core/memory/Singleton.h"
#include "core/memory/SmartPtr.h"
#include "platform/gfx/GfxTypes.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace gfx { class Texture; }

/// Loading parameters other loaders set around their own loading (and put back to 1 and 1).
extern int32_t TextureSizeDivisor;
extern int32_t TextureMinimumSize;

/// Logs the text of a failed texture creation; nothing for success.
void ReportTextureError(gfx::HRESULT code);

/**
 * One texture: an image file read through the file system, or one made from parameters
 * (render targets, font pages, dynamic textures). Unloading drops the device texture and
 * keeps the object, its registration and its size.
 */
class CTexture : public Resource {
public:
    /// A file texture (explicit false) or an explicit one with its creation parameters.
    CTexture(const std::string& name, int32_t width, int32_t height, uint32_t mipLevels, gfx::D3DFORMAT format,
             uint32_t usage, gfx::D3DPOOL pool, bool isExplicit = false);
    ~CTexture() override;

    bool load() override;
    void unload() override;

    gfx::Texture* getD3DTexture() const { return m_texture; }
    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    gfx::D3DFORMAT getFormat() const { return m_format; }
    gfx::D3DPOOL getPool() const { return m_pool; }
    uint32_t getUsage() const { return m_usage; }
    uint32_t getMipLevels() const { return m_mipLevels; }
    bool isExplicit() const { return m_explicit; }
    /// Device textures made for this object so far: one more after each reload (device reset).
    uint32_t deviceTexturesMade() const { return m_deviceTextures; }

private:
    bool loadExplicit();
    bool loadFile();

    gfx::Texture* m_texture = nullptr;  ///< owned reference
    int32_t m_width, m_height;
    gfx::D3DFORMAT m_format;
    gfx::D3DPOOL m_pool;
    uint32_t m_usage;
    uint32_t m_mipLevels;
    bool m_explicit;
    uint32_t m_deviceTextures = 0;
};

using TexturePtr = OCC::SmartPtr<CTexture>;

/**
 * The registry of textures. Everything that draws asks it for shared handles. A file that
 * failed once stays registered without a device texture, so it is not tried again.
 * Default-pool textures are unloaded on device loss and loaded again on reset, so their
 * handles stay valid across a reset.
 *
 * Owns: its registrations (two references each, see ResourceMgr).
 * Lifetime: one instance, made by the engine start-up after the device.
 */
class CTextureContainer : public ResourceMgr, public OCC::Singleton<CTextureContainer> {
public:
    /// Reads a file's bytes by name; false when there is no such file.
    using FileReader = std::function<bool(const std::string& name, std::vector<uint8_t>& bytes)>;

    CTextureContainer();
    ~CTextureContainer() override;

    /// The texture of an image file (format 0 = the file's); empty for no file or a failed one.
    TexturePtr GetTexture(const std::string& name, gfx::D3DFORMAT format = gfx::D3DFMT_UNKNOWN);
    /// A texture made from parameters; a registered name returns the registered one as it is.
    TexturePtr CreateTexture(const std::string& name, int32_t width, int32_t height, uint32_t mipLevels,
                             gfx::D3DFORMAT format, uint32_t usage, gfx::D3DPOOL pool);
    /**
     * The share of the window the texture covers at its own size: width ÷ client width and
     * height ÷ client height (panels tile their pictures by it); false for no texture.
     */
    bool getRelativeSize(const std::string& name, float size[2]);
    /// The same answer as getRelativeSize: one meaning for both names, so no caller gets the axes crossed.
    virtual bool getTextureScreenRatio(const std::string& name, float ratio[2]);
    /// The registered texture of that name without loading anything (empty when none).
    TexturePtr FindTexture(const std::string& name) const;
    /// Names of the textures that hold a device texture now, in the container's name order.
    std::vector<std::string> LoadedTextureNames() const;
    void onLostDevice();
    void onResetDevice();

    /// Where file textures come from; by default the game's file system.
    static void setFileReader(FileReader reader);
    static bool readFile(const std::string& name, std::vector<uint8_t>& bytes);

private:
    template <class F>
    void forEachDefaultPool(F f);
    std::set<std::string> m_keys;  ///< keys registered here, in the registry's name order
};
