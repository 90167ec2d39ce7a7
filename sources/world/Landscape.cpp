/** @file Landscape.cpp The landscape's life: create, load, save, queries and chunk building. */
#include "world/Landscape.h"

#include "platform/Files.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/config/CoreCVars.h"
#include "core/config/CVar.h"
#include "core/memory/MemoryBuffer.h"
#include "core/diag/Profiler.h"
#include "render/device/RenderLog.h"
#include "render/scene/SceneManager.h"
#include "render/objects/ObjFileRenderObject.h"
#include "world/LandBytes.h"
#include "world/LandscapeDraw.h"
#include "world/SkyDome.h"

namespace {

/// Little-endian reads that fail, rather than read past the end, when the block stops early.
struct BlockReader {
    const uint8_t* data;
    size_t size;
    // A reference to the caller's cursor, so each successful read also advances the position that
    // Load was given; a failed read leaves it where it was.
    size_t& pos;
    // Tests pos against size before subtracting, because an unsigned difference would wrap to a
    // huge count once the cursor is past the end.
    size_t left() const { return pos < size ? size - pos : 0; }
    bool u32(uint32_t& v)
    {
        if (left() < 4) return false;
        // Only the top byte needs the cast: shifted as a plain int it could reach the sign bit.
        // The bytes 01 02 00 00 give 513.
        v = data[pos] | data[pos + 1] << 8 | data[pos + 2] << 16 | static_cast<uint32_t>(data[pos + 3]) << 24;
        pos += 4;
        return true;
    }
    bool i32(int32_t& v)
    {
        uint32_t u;
        if (!u32(u)) return false;
        // Copies the bit pattern, so negative numbers survive without a value conversion.
        std::memcpy(&v, &u, 4);
        return true;
    }
    bool f32(float& v)
    {
        uint32_t u;
        if (!u32(u)) return false;
        std::memcpy(&v, &u, 4);
        return true;
    }
};

// Limit in either direction for a height after scaling; Load refuses the whole map when one height
// exceeds it.
constexpr float kMaxStoredHeight = 1.0e6f;

/// A path the game may open for a map: relative, without a way up out of the game's root.
bool isGamePath(const std::string& path)
{
    if (path.empty()) return true;  // the set loader reports a missing name itself
    return plat::isRelativeGamePath(path);
}

} // namespace

// The tile size falls back to 2 when the variable is absent or not positive. m_tile is declared
// before m_heights, so it is already set when the height grid is constructed from it.
CLandscape::CLandscape(CSceneManager* sceneManager)
    : m_sceneManager(sceneManager),
      m_tile(cvars::w_tileSize && cvars::w_tileSize->getInt() > 0 ? static_cast<float>(cvars::w_tileSize->getInt()) : 2.0f),
      m_textureSet(std::make_unique<CLandTextureSet>()),
      m_heights(m_tile),
      m_cells(std::make_unique<LandCellGrid>()),
      m_water(std::make_unique<CLandWater>())
{
    // Index 0 is kept for the default brush; reloadBrushes shrinks the list to this one entry
    // before it adds the file's brushes.
    m_brushes.push_back(std::make_unique<LandBrush>(LandBrush::makeDefault()));
    // Without a scene manager the landscape still loads, edits and answers queries; it just has no
    // objects to draw with.
    if (m_sceneManager) {
        m_skyDome = new SkyDomeRO(m_sceneManager);
        m_sceneManager->addRenderObject(1, m_skyDome);
        m_groundObject = new CLandscapeRO(m_sceneManager, this);
        m_sceneManager->addRenderObject(CLandscapeRO::kList, m_groundObject);
        m_waterObject = new CLandWaterRO(m_sceneManager, this);
        m_sceneManager->addRenderObject(CLandWaterRO::kList, m_waterObject);
    }
}

CLandscape::~CLandscape()
{
    // Clears the chunks while m_water, which their Clear takes, still exists; members are
    // destroyed only after this body has run.
    clear();
    releaseGpu();
    removeOutline(m_selectionOutline);
    removeOutline(m_exportOutline);
    if (m_sceneManager) {
        m_sceneManager->removeRenderObject(m_groundObject, true);
        m_sceneManager->removeRenderObject(m_waterObject, true);
        // The mesh pointer is read from the dome, so the mesh has to be removed before the dome
        // itself.
        if (m_skyDome && m_skyDome->mesh()) m_sceneManager->removeRenderObject(m_skyDome->mesh(), true);
        m_sceneManager->removeRenderObject(m_skyDome, true);
    }
}

// Empties the grids and chunks but keeps the play size, world size, set name, brushes and texture
// set. The cell grid object stays allocated unless FreeCells has dropped it.
void CLandscape::clear()
{
    m_heights.Clear();
    if (m_cells) m_cells->Clear();
    for (LandChunk& c : m_chunks) c.Clear(m_water.get());
    m_chunks.clear();
    // With the counts at zero, IsInsideMapGrid, GetTile and BuildChunk turn down every index until
    // a new map sets them.
    m_cellColumns = m_cellRows = m_chunkColumns = m_chunkRows = 0;
    removeOutline(m_borderOutline);
}

void CLandscape::reloadBrushes()
{
    // The file's brushes replace those of the previous map, so the list does not grow with every load;
    // the default brush stays first and the file's keep their indices while the file is unchanged.
    m_brushes.resize(1);
    LoadBrushList(m_brushes, kBrushListFile);
}

// Callers come here last, after the normals and cells are up to date, so the listener sees a
// finished grid. Having no listener is allowed.
void CLandscape::heightsChanged()
{
    if (m_heightsListener) m_heightsListener(m_heights);
}

// Fills the grids only. The chunk counts stay 0 and nothing is drawn until BuildGeometry runs.
bool CLandscape::Create(int playWidth, int playHeight, float initialHeight)
{
    clear();
    m_playWidth = playWidth;
    m_playHeight = playHeight;
    // The world size follows the play area, not the larger grid: 100 cells at a tile size of 2
    // make 200 units.
    m_worldWidth = m_tile * playWidth;
    m_worldDepth = m_tile * playHeight;
    reloadBrushes();
    m_water->Create();
    m_heights.Create(playWidth, playHeight, true, initialHeight);
    m_heights.ComputeNormals();
    // FreeCells may have released the grid since the last map.
    if (!m_cells) m_cells = std::make_unique<LandCellGrid>();
    // The cells copy their corners from the height grid, so the normals must be computed before
    // this.
    m_cells->Build(m_heights);
    m_cellColumns = m_cells->width();
    m_cellRows = m_cells->height();
    // clear() has removed the old outline, so a border that is switched on is made again for the
    // new size.
    if (m_borderShown) CreateBorder();
    heightsChanged();
    return true;
}

void CLandscape::logLoadError(const std::string* mapName, const std::string& what) const
{
    rend::logEntry("ERROR", "CLandscape::Load: \"" + (mapName ? *mapName : std::string("map")) + "\" " + what);
}

// Reads in the order Save writes: six counts, set name, grid size, heights, then one record per
// cell. Each block of data is measured against the bytes left before it is read. Until
// CreateFromHeights a failure can simply return, since the grids are still empty from clear();
// after it, each failure must call clear() itself.
bool CLandscape::Load(const uint8_t* data, size_t size, size_t& position, int version, const std::string* mapName,
                      float heightScale)
{
    clear();
    BlockReader in{data, size, position};
    // Holds cell columns and rows, chunk columns and rows, play width and height. The first two
    // are read only to move past them; the cell counts are taken from the built grid.
    int32_t head[6] = {};
    for (int32_t& v : head)
        if (!in.i32(v)) {
            logLoadError(mapName, "ends inside the landscape header");
            return false;
        }
    int32_t nameLength = 0;
    // The last test guarantees that the name lies wholly inside the block, which the string
    // constructor below relies on.
    if (!in.i32(nameLength) || nameLength < 0 || static_cast<size_t>(nameLength) > kMaxSetNameLength ||
        static_cast<size_t>(nameLength) > in.left()) {
        logLoadError(mapName, "has a texture-set name of " + std::to_string(nameLength) + " bytes; at most " +
                                  std::to_string(kMaxSetNameLength) + " that the block holds are allowed");
        return false;
    }
    // The stored name carries its length and no terminator. It is taken straight from the block,
    // so the cursor is moved by hand.
    const std::string setName(reinterpret_cast<const char*>(data + position), static_cast<size_t>(nameLength));
    position += static_cast<size_t>(nameLength);
    if (!isGamePath(setName)) {
        logLoadError(mapName, "names the texture set \"" + setName + "\" outside the game's folders");
        return false;
    }
    // The stored name is the set file's path; its atlas is cached apart from any one map.
    if (!m_textureSet->Load(setName, nullptr)) return false;
    m_setName = setName;

    int32_t w = 0, h = 0;
    // Both sides must be zero or both positive, so 0 x 0 passes as an empty grid. Testing the byte
    // count here keeps a false size from causing a large allocation; the largest grid, 4097 x
    // 4097, needs 67,141,636 bytes.
    if (!in.i32(w) || !in.i32(h) || w < 0 || h < 0 || w > kMaxStoredSide || h > kMaxStoredSide ||
        (w > 0) != (h > 0) || static_cast<uint64_t>(w) * h * 4 > in.left()) {
        logLoadError(mapName, "has a height grid of " + std::to_string(w) + " x " + std::to_string(h) +
                                  " that the block cannot hold (at most " + std::to_string(kMaxStoredSide) + " a side)");
        return false;
    }
    std::vector<float> heights(static_cast<size_t>(w) * h);
    // A scale within 0.0001 of 1 counts as 1, which leaves the stored heights bit for bit
    // unchanged.
    const bool scaled = std::fabs(heightScale - 1.0f) > 0.0001f;
    for (float& v : heights) {
        // The result can be ignored because the grid check has already proved that all these bytes
        // are there.
        in.f32(v);
        if (scaled) v *= heightScale;
        // Tested after scaling, so a product that grows too large is refused too. NaN needs
        // isfinite, as it compares false with any limit.
        if (!std::isfinite(v) || std::fabs(v) > kMaxStoredHeight) {
            logLoadError(mapName, "holds a height outside +-1e6");
            return false;
        }
    }
    // Cells lie between vertices: a 5 x 3 grid has 4 x 2 = 8 cells, or 832 bytes at 104 each.
    // Without the test for w, an empty grid would come out as (-1) x (-1) = 1 cell.
    const uint64_t cellCount = w > 0 ? static_cast<uint64_t>(w - 1) * (h - 1) : 0;
    if (cellCount * kCellRecordBytes > in.left()) {
        logLoadError(mapName, "ends inside its " + std::to_string(cellCount) + " cell records");
        return false;
    }
    m_heights.CreateFromHeights(w, h, heights);
    m_heights.ComputeNormals();
    if (!m_cells) m_cells = std::make_unique<LandCellGrid>();
    m_cells->Build(m_heights);
    // At least 1, so tile 0 is accepted even when the set lists no tiles.
    const int tileLimit = std::max<int>(1, static_cast<int>(m_textureSet->tiles().size()));
    for (LandCell& cell : m_cells->cells()) {
        int32_t col = 0, row = 0;
        in.i32(col);
        in.i32(row);
        cell.column = col;
        cell.row = row;
        for (LandLayer& l : cell.layers) {
            int32_t t = 0;
            in.i32(t);
            if (t < 0 || t >= tileLimit) {
                logLoadError(mapName, "paints tile " + std::to_string(t) + " but its texture set \"" + setName +
                                          "\" has " + std::to_string(tileLimit) + " tiles");
                // The grids are already filled here, so they are emptied to keep a half-read map
                // from being used.
                clear();
                return false;
            }
            l.tile = t;
        }
        // The file groups weights by corner, the cell by layer; k is the corner.
        for (int k = 0; k < 4; ++k) {
            float v[4];
            for (float& f : v) {
                in.f32(f);
                if (!std::isfinite(f)) {
                    logLoadError(mapName, "holds a layer weight that is not a number");
                    clear();
                    return false;
                }
            }
            float wt[4];
            // Newer maps store the final weights, with layer 0 last.
            if (version > 6) {
                wt[1] = v[0], wt[2] = v[1], wt[3] = v[2], wt[0] = v[3];
            } else {
                // Older maps store three opacities, each layer covering those below it; the fourth
                // value is read but not used. Opacities 0.5, 0.5, 0 give layer 1 0.25, layer 2
                // 0.5, layer 3 0 and leave 0.25 for layer 0.
                const float a1 = v[0], a2 = v[1], a3 = v[2];
                wt[1] = (1 - a3) * (1 - a2) * a1;
                wt[2] = (1 - a3) * a2;
                wt[3] = a3;
                wt[0] = (1 - a3) * (1 - a2) * (1 - a1);
                // The four products add up to 1 by construction, so the division only takes out
                // rounding error.
                const float s = wt[0] + wt[1] + wt[2] + wt[3];
                if (s != 0)
                    for (float& x : wt) x /= s;
            }
            for (int l = 0; l < 4; ++l) cell.layers[l].weights[k] = wt[l];
        }
        for (uint32_t& c : cell.colours) in.u32(c);
    }
    m_cellColumns = m_cells->width();
    m_cellRows = m_cells->height();
    m_chunkColumns = head[2];
    m_chunkRows = head[3];
    m_playWidth = head[4];
    m_playHeight = head[5];
    m_worldWidth = m_tile * m_playWidth;
    m_worldDepth = m_tile * m_playHeight;
    m_water->Create();
    reloadBrushes();
    if (m_borderShown) CreateBorder();
    heightsChanged();
    return true;
}

bool CLandscape::Save(MemoryBuffer& out) const
{
    // With the export flag on, the cut-out is written in place of the whole map.
    if (hasFlag(kExportFlag)) {
        saveCutOut(out);
        return true;
    }
    // Must stay in the order of Load's head array.
    for (int32_t v : {m_cellColumns, m_cellRows, m_chunkColumns, m_chunkRows, m_playWidth, m_playHeight}) appendLeI32(out, v);
    appendLeI32(out, static_cast<int32_t>(m_setName.size()));
    out.append(m_setName.data(), static_cast<uint32_t>(m_setName.size()));
    appendLeI32(out, m_heights.width());
    appendLeI32(out, m_heights.height());
    // Only y is stored; the columns and rows follow from the order of the values.
    for (int r = 0; r < m_heights.height(); ++r)
        for (int c = 0; c < m_heights.width(); ++c) appendLeF32(out, m_heights.pos(c, r).y);
    if (!m_cells) return true;
    for (int r = 0; r < m_cells->height(); ++r)
        for (int c = 0; c < m_cells->width(); ++c) {
            const LandCell& cell = m_cells->cell(c, r);
            appendLeI32(out, c);
            appendLeI32(out, r);
            for (const LandLayer& l : cell.layers) appendLeI32(out, l.tile);
            // Layer 0 goes last, the order Load expects for versions above 6. A map saved here
            // must therefore carry such a version to read back correctly.
            for (int k = 0; k < 4; ++k)
                for (int l : {1, 2, 3, 0}) appendLeF32(out, cell.layers[l].weights[k]);
            for (uint32_t col : cell.colours) appendLe32(out, col);
        }
    return true;
}

// Turns the filled grids into chunk meshes and replaces all earlier ones. It must run after Create
// or Load before single chunks can be rebuilt.
void CLandscape::BuildGeometry()
{
    // Recomputed from the cells, so counts read from a map are replaced here: 128 cells make 8
    // chunks of 16.
    m_chunkColumns = m_cellColumns / LandChunk::kCells;
    m_chunkRows = m_cellRows / LandChunk::kCells;
    // The old chunks are cleared with the water at hand before assign overwrites them.
    for (LandChunk& c : m_chunks) c.Clear(m_water.get());
    m_chunks.assign(static_cast<size_t>(m_chunkColumns) * m_chunkRows, LandChunk{});
    if (!m_cells) return;
    prepareGpu();
    for (int cz = 0; cz < m_chunkRows; ++cz)
        for (int cx = 0; cx < m_chunkColumns; ++cx) BuildChunk(cx, cz);
}

void CLandscape::BuildChunk(int cx, int cz)
{
    if (!m_cells || cx < 0 || cz < 0 || cx >= m_chunkColumns || cz >= m_chunkRows) return;
    // After Load the counts are set while m_chunks is still empty; this keeps an edit made before
    // BuildGeometry from indexing past the end.
    if (m_chunks.size() != static_cast<size_t>(m_chunkColumns) * m_chunkRows) return;
    // Row-major: with 8 columns, chunk (3, 2) is entry 2 * 8 + 3 = 19.
    LandChunk& chunk = m_chunks[static_cast<size_t>(cz) * m_chunkColumns + cx];
    buildLandChunk(chunk, *m_cells, cx, cz, m_transparency, m_deepTransparency, m_water.get(), m_tile);
    uploadChunk(chunk);
}

void CLandscape::Update(float dt)
{
    PROFILE_SCOPE("CLandscape::Update");
    m_water->Update(dt);
}

// Returns the stored normal of the vertex at the square's lower column and row, without blending,
// and straight up outside the grid.
Vector3 CLandscape::GetCellNormal(const Vector3& p) const
{
    const float fc = p.x / m_tile, fr = -p.z / m_tile;
    // Written as a negated test so that NaN also fails, and done on floats so the conversion below
    // stays in range. Values between -1 and 0 pass and truncate to 0.
    if (!(fc > -1.0f && fr > -1.0f && fc < m_heights.width() && fr < m_heights.height())) return {0, 1, 0};
    const int col = static_cast<int>(fc), row = static_cast<int>(fr);
    if (!m_heights.inside(col, row)) return {0, 1, 0};
    return m_heights.normal(col, row);
}

bool CLandscape::GetTile(const Vector3& p, int& col, int& row) const
{
    // Set first, so each false return leaves (0, 0).
    col = row = 0;
    // Rows run towards negative z, hence the sign. With a tile size of 2, x = 5 and z = -7 give
    // 2.5 and 3.5, so tile (2, 3).
    const float fc = p.x / m_tile, fr = -p.z / m_tile;
    // Compared as floats first, so a far point never overflows the integer conversion.
    if (!(fc >= 0.0f && fr >= 0.0f && fc < float(m_cellColumns) && fr < float(m_cellRows))) return false;
    col = static_cast<int>(fc);
    row = static_cast<int>(fr);
    return IsInsideMapGrid(col, row);
}

std::array<int, 8> CLandscape::GetUserMapPiece(const Vector3& p) const
{
    std::array<int, 8> piece{};
    int col = 0, row = 0;
    if (!GetTile(p, col, row) || !m_cells || !m_cells->inside(col, row)) return piece;
    const LandCell& cell = m_cells->cell(col, row);
    for (int i = 0; i < LandCell::kLayers; ++i) {
        piece[size_t(i)] = cell.layers[size_t(i)].tile;
        // Each share is rounded on its own, so the four may not add up to exactly 100: three
        // layers with a sum of 1.333 give 33 each, 99 together.
        piece[size_t(i + 4)] = static_cast<int>(std::lround(cell.layers[size_t(i)].sum() * 25.0f));  // four corners: 100 in all
    }
    return piece;
}

// The play area sits in the middle of the grid, with half of the surplus as margin on each side.
// With 128 cells and a play width of 100 the surplus is 28, so the test is 14 < col < 114. Both
// limits are exclusive.
bool CLandscape::IsInsidePlayArea(int col, int row) const
{
    const int dx = m_cellColumns - m_playWidth, dz = m_cellRows - m_playHeight;
    const bool inX = static_cast<int>(dx * 0.5) < col && col < m_playWidth - static_cast<int>(dx * -0.5);
    const bool inZ = static_cast<int>(dz * 0.5) < row && row < m_playHeight - static_cast<int>(dz * -0.5);
    return inX && inZ;
}

// The value goes into the chunks as they are built, so with rebuild false the existing meshes keep
// the old one until their next build. Passing true rebuilds every chunk.
void CLandscape::SetTransparency(int value, bool rebuild)
{
    m_transparency = value;
    if (rebuild) rebuildChunks(0, m_chunkColumns - 1, 0, m_chunkRows - 1);
}

void CLandscape::SetDeepTransparency(int value, bool rebuild)
{
    m_deepTransparency = value;
    if (rebuild) rebuildChunks(0, m_chunkColumns - 1, 0, m_chunkRows - 1);
}

std::array<float, 4> CLandscape::landScale() const
{
    const int tw = m_textureSet->tileWidth();
    // The negative second value matches rows running towards negative z. The third is how many
    // tile widths fit across the set, for example 1024 / 256 = 4, or 1 while no tile width is
    // known.
    return {m_tile, -m_tile, tw > 0 ? static_cast<float>(m_textureSet->setWidth() / tw) : 1.0f, 4.0f};
}

std::array<float, 4> CLandscape::landTexScale() const
{
    // At least 1, so an unloaded set cannot cause a division by zero.
    const float tw = static_cast<float>(std::max(1, m_textureSet->tileWidth()));
    const float th = static_cast<float>(std::max(1, m_textureSet->tileHeight()));
    // The span gives up 40 texels, twice the offset of 20, and is then quartered. A tile 256 wide
    // gives a span of 0.2109375 and an offset of 0.078125.
    return {(1 - 40 / tw) * 0.25f, (1 - 40 / th) * 0.25f, 20 / tw, 20 / th};
}
