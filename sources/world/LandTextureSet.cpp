/** @file LandTextureSet.cpp Texture-set files, the tile atlas and its cache. */
#include "world/LandTextureSet.h"


#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/attr/XmlParsing.h"
#include "core/attr/XmlValues.h"
#include "engine/vfs/VFSManager.h"
#include "platform/Files.h"
#include "platform/gfx/DdsFile.h"
#include "render/device/RenderLog.h"

namespace {

// Turns a texture-set XML file into the ground palette and its atlas texture. Load parses and
// checks the file, then hands names, image paths and tints to CreateTexture, which fills the tile
// list, compares the cached DDS with its sources, rebuilds it when stale and loads the texture
// from that cache file. The sizes Load stores drive the tile coordinates, the pixel copy and the
// capacity, so they must be set and checked before any of the other steps run. File times decide
// freshness, so sources without a place on the disk never cause a rebuild.
constexpr int kMaxAtlasEdge = 4096;

std::string fileNamePart(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string folderPart(const std::string& path)
{
    // The separator stays at the end, so a file name can be appended directly; a path without a
    // folder gives an empty string.
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string baseNamePart(const std::string& path)
{
    // The folder goes first, so a dot in a folder name is not taken for the extension: "a.b\grass"
    // gives "grass".
    std::string name = fileNamePart(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

/// The file's place on the disk, when it has one (files inside packed archives have none).
std::string diskPathOf(const std::string& name)
{
    if (VFS::VFSManager* vfs = VFS::VFSManager::getInstance()) {
        const VFS::FileHandle& file = vfs->getFile(name, VFS::VFSManager::ByNameOrPath);
        if (file && plat::fileExists(file->getPath())) return file->getPath();
    }
    // Without a match in the file system the name itself is tried as a path; an empty result means
    // there is no file whose time could be read.
    return plat::fileExists(name) ? name : std::string();
}

bool modifiedTime(const std::string& gamePath, std::filesystem::file_time_type& out)
{
    // The error_code overload reports a missing or locked file through the result instead of
    // throwing; the time is meaningful only when this returns true.
    std::error_code error;
    out = std::filesystem::last_write_time(plat::nativePath(gamePath), error);
    return !error;
}

void logError(const std::string& text) { rend::logEntry("ERROR", text); }

} // namespace

CLandTextureSet::CLandTextureSet() = default;

CLandTextureSet::~CLandTextureSet()
{
    // The container is asked for again here because it may already be gone at shutdown.
    if (CTextureContainer* textures = CTextureContainer::getInstance(); textures && m_atlas)
        textures->removeByName(m_atlas->getName());
}

int CLandTextureSet::capacity() const
{
    // Guards the division before a set is loaded. Partial tiles at the right and bottom edges do
    // not count: 1000 x 512 with tiles of 256 gives 3 * 2 = 6.
    if (m_tileWidth <= 0 || m_tileHeight <= 0) return 0;
    return (m_setWidth / m_tileWidth) * (m_setHeight / m_tileHeight);
}

bool CLandTextureSet::Load(const std::string& name, const std::string* mapName)
{
    std::vector<uint8_t> bytes;
    std::string opened = name;
    if (mapName) {
        // With a map name, folder and extension are dropped and the set is looked up as a bare XML
        // name: "sets\grass.dds" becomes "grass.xml".
        opened = baseNamePart(name) + ".xml";
        if (!VFS::readGameFile(opened, bytes)) {
            logError("cant read file " + opened);
            return false;
        }
    } else if (!VFS::readGameFile(name, bytes)) {
        logError("donn't load xml with set " + name);
        return false;
    }
    // The parser takes a plain C string, so the file's bytes need a terminating zero.
    bytes.push_back(0);
    TiXmlDocument doc;
    std::string error;
    if (!core::parseXml(doc, reinterpret_cast<const char*>(bytes.data()), &error)) {
        logError((mapName ? "don't load xml with set " : "donn't load xml with set ") + opened + " (" + error + ")");
        return false;
    }
    // A file that cannot be read or parsed leaves the old palette in place; from here on a failure
    // leaves it empty.
    m_tiles.clear();
    const TiXmlElement* root = doc.FirstChildElement("TextureSet");
    if (!root) return false;
    const int setWidth = LoadLongFromXml(root, "SetWidth", 0), setHeight = LoadLongFromXml(root, "SetHeight", 0);
    const int tileWidth = LoadLongFromXml(root, "TileWidth", 0), tileHeight = LoadLongFromXml(root, "TileHeight", 0);
    // The smaller tile side limits the levels: 256 texels allow 9, as 256 >> 8 is 1, while a tenth
    // would shrink the tile to 0. A missing count reads as 0 and is refused.
    const int mips = LoadLongFromXml(root, "MipMapCount", 0);
    // Sizes the atlas cannot be made from would index outside it while the tiles are copied.
    if (setWidth <= 0 || setHeight <= 0 || setWidth > kMaxAtlasEdge || setHeight > kMaxAtlasEdge || tileWidth <= 0 ||
        tileHeight <= 0 || tileWidth > setWidth || tileHeight > setHeight || mips < 1 || (tileWidth >> (mips - 1)) < 1 ||
        (tileHeight >> (mips - 1)) < 1) {
        logError("CLandTextureSet::Load: \"" + opened + "\" has an atlas of " + std::to_string(setWidth) + " x " +
                 std::to_string(setHeight) + " with tiles of " + std::to_string(tileWidth) + " x " +
                 std::to_string(tileHeight) + " and " + std::to_string(mips) + " levels, which no atlas can hold");
        return false;
    }
    // Stored only after the check, so perRow in the methods below is at least 1 and never divides
    // by zero.
    m_setWidth = setWidth;
    m_setHeight = setHeight;
    m_tileWidth = tileWidth;
    m_tileHeight = tileHeight;
    m_mipCount = mips;
    std::vector<std::string> names, paths;
    std::vector<std::array<float, 4>> colours;
    for (const TiXmlElement* t = root->FirstChildElement("TextureTile"); t; t = t->NextSiblingElement("TextureTile")) {
        names.push_back(LoadStringFromXml(t, "TileName", ""));
        // Only the file name is kept; the image is later searched by that name and then beside the
        // set file.
        paths.push_back(fileNamePart(LoadStringFromXml(t, "Texture", "")));
        std::array<float, 4> c{0, 0, 0, 1};
        if (const TiXmlElement* e = t->FirstChildElement("TileColor")) {
            const char* keys[4] = {"r", "g", "b", "a"};
            const float defaults[4] = {0, 0, 0, 255};
            for (int k = 0; k < 4; ++k) {
                const std::string v = GetXmlAttribute(e, keys[k], "");
                // File values run from 0 to 255, so 51 becomes 0.2. A missing alpha counts as 255,
                // which is opaque, and other missing channels as 0.
                c[k] = (v.empty() ? defaults[k] : static_cast<float>(ParseXmlNumber(v))) / 255.0f;
            }
        }
        colours.push_back(c);
    }
    m_setFileName = opened;
    CreateTexture(names, paths, colours, mapName);
    return true;
}

void CLandTextureSet::BuildTiles(size_t count, const std::vector<std::string>& names,
                                 const std::vector<std::array<float, 4>>& colours)
{
    m_tiles.assign(count, LandTile{});
    const int perRow = m_setWidth / m_tileWidth;
    const float W = static_cast<float>(m_setWidth), H = static_cast<float>(m_setHeight);
    for (size_t k = 0; k < count; ++k) {
        LandTile& t = m_tiles[k];
        t.name = k < names.size() ? names[k] : std::string();
        t.colour = k < colours.size() ? colours[k] : std::array<float, 4>{0, 0, 0, 1};
        t.width = m_tileWidth;
        t.height = m_tileHeight;
        const int col = static_cast<int>(k) % perRow, row = static_cast<int>(k) / perRow;
        // The inset keeps sampling away from the neighbouring tile. In a 1024 wide atlas with 256
        // wide tiles, column 1 runs from (256 + 20) / 1024 = 0.27 to (512 - 20) / 1024 = 0.48.
        t.uL = m_tileWidth * col / W + kInset / W;
        t.uR = m_tileWidth * (col + 1) / W - kInset / W;
        t.vT = m_tileHeight * row / H + kInset / H;
        t.vB = m_tileHeight * (row + 1) / H - kInset / H;
    }
}

// Needs count to be no larger than paths.size() and capacity(), since neither is checked in the
// loop; CreateTexture takes the smaller of the two.
bool CLandTextureSet::buildAtlasImage(const std::vector<std::string>& paths, size_t count, gfx::Image& atlas) const
{
    atlas = gfx::Image{};
    atlas.info.Width = m_setWidth;
    atlas.info.Height = m_setHeight;
    atlas.info.MipLevels = m_mipCount;
    atlas.info.Format = gfx::D3DFMT_A8R8G8B8;
    for (int i = 0; i < m_mipCount; ++i)
        atlas.levels.emplace_back(size_t(atlas.levelWidth(i)) * atlas.levelHeight(i) * 4, uint8_t(0));
    const int perRow = m_setWidth / m_tileWidth;
    const std::string setFolder = folderPart(m_setFileName);
    for (size_t k = 0; k < count; ++k) {
        // Every tile becomes TileWidth on both sides with a chain of its own, whatever the file holds.
        std::vector<uint8_t> pixels(size_t(m_tileWidth) * m_tileWidth * 4, 0xFF);
        std::vector<uint8_t> bytes;
        gfx::Image tile;
        if ((VFS::readGameFile(paths[k], bytes) || VFS::readGameFile(setFolder + paths[k], bytes)) &&
            gfx::decodeImage(bytes.data(), bytes.size(), tile) == 0) {
            pixels = gfx::resizeImage(tile.level(0, 0).data(), tile.info.Width, tile.info.Height, m_tileWidth, m_tileWidth);
        } else {
            // A missing or undecodable image costs only its own tile, which stays opaque white,
            // and the build goes on.
            logError(std::string("CLandTextureSet::CreateTexture") + ":: There is in no texture!!!: " + paths[k]);
        }
        const int col = static_cast<int>(k) % perRow, row = static_cast<int>(k) / perRow;
        for (int i = 0; i < m_mipCount; ++i) {
            // Tile offsets shrink with the level: a 256 texel tile at column 1, row 2 starts at
            // (256, 512) in level 0 and at (64, 128) in level 2.
            const int w = m_tileWidth >> i, h = m_tileHeight >> i, side = m_tileWidth >> i;
            // Each level is scaled from the full-size tile rather than from the level before, and
            // tiles are scaled one by one, so neighbours never blend into each other.
            const std::vector<uint8_t> level =
                i == 0 ? pixels : gfx::resizeImage(pixels.data(), m_tileWidth, m_tileWidth, side, side);
            std::vector<uint8_t>& dst = atlas.levels[i];
            const size_t pitch = size_t(atlas.levelWidth(i)) * 4;
            for (int y = 0; y < h && y < side; ++y)
                std::copy_n(level.data() + size_t(y) * side * 4, size_t(w) * 4,
                            dst.data() + (size_t(h) * row + y) * pitch + size_t(w) * 4 * col);
        }
    }
    return true;
}

// Fresh means that the cache exists and no source found on the disk is strictly newer. Missing
// sources are passed over, and equal times count as fresh.
bool CLandTextureSet::cacheIsFresh(const std::string& cacheFile, const std::vector<std::string>& paths) const
{
    std::filesystem::file_time_type cacheTime, t;
    if (!plat::fileExists(cacheFile) || !modifiedTime(cacheFile, cacheTime)) return false;
    // The set file is a source too, so changing the tile order or sizes also forces a rebuild.
    std::vector<std::string> sources{m_setFileName};
    const std::string setFolder = folderPart(m_setFileName);
    for (const std::string& p : paths) {
        std::string onDisk = diskPathOf(p);
        sources.push_back(onDisk.empty() ? setFolder + p : onDisk);
    }
    for (const std::string& s : sources) {
        const std::string onDisk = diskPathOf(s);
        if (!onDisk.empty() && modifiedTime(onDisk, t) && t > cacheTime) return false;
    }
    return true;
}

void CLandTextureSet::loadAtlasFromCache(const std::string& folder)
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    if (!textures) return;
    // Both the atlas held so far and any entry under the new name are dropped before the request
    // below, so that it does not get the old picture under an unchanged name.
    if (m_atlas) textures->removeByName(m_atlas->getName());
    m_atlas = TexturePtr();
    textures->removeByName(m_atlasName);
    if (VFS::VFSManager* vfs = VFS::VFSManager::getInstance()) {
        // The folder is mounted on first use; later calls rescan it, because the DDS may have been
        // written after the last scan.
        if (vfs->getArchive(folder))
            vfs->rescanArchive(folder);
        else
            vfs->mount("filesystem", folder);
        m_atlas = textures->GetTexture(m_atlasName);
    } else {
        m_atlas = textures->GetTexture(folder + m_atlasName);
    }
}

bool CLandTextureSet::CreateTexture(const std::vector<std::string>& names, const std::vector<std::string>& paths,
                                    const std::vector<std::array<float, 4>>& colours, const std::string* mapName)
{
    m_atlasName = baseNamePart(m_setFileName) + ".dds";
    // Tiles beyond the atlas's room are dropped from the end of the list.
    const size_t count = std::min(paths.size(), static_cast<size_t>(capacity()));
    // The palette holds only the tiles the atlas has room for, whether the atlas was cached or built.
    BuildTiles(count, names, colours);
    std::string folder = kCacheFolder;
    // A map's own sub-folder, when its name can be one: never a way out of the cache.
    if (mapName && !mapName->empty() && mapName->find_first_of("/\\:") == std::string::npos && *mapName != ".." &&
        *mapName != ".")
        folder += *mapName + "\\";
    m_cachePath = folder + m_atlasName;
    m_built = false;
    // All paths are compared, including those past count, so a newer image of a dropped tile also
    // triggers a rebuild.
    if (!cacheIsFresh(m_cachePath, paths)) {
        gfx::Image atlas;
        if (!buildAtlasImage(paths, count, atlas)) return false;
        m_built = true;
        // The file must be written before loadAtlasFromCache runs, because the texture is read
        // from the cache and not from the image in memory.
        if (!gfx::writeDdsFile(m_cachePath, atlas)) logError("Cannot save file: " + m_cachePath);
    }
    loadAtlasFromCache(folder);
    return true;
}
