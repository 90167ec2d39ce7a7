/** @file CTacticMap.cpp Reading and writing the map data file, the trees render object, tiles and crows. */
#include "tacticlevel/map/CTacticMap.h"

#include <algorithm>
#include <cmath>

#include "core/config/CoreCVars.h"
#include "core/diag/LogStream.h"
#include "core/maths/RandomTable.h"
#include "core/memory/MemoryBuffer.h"
#include "engine/vfs/VFSManager.h"
#include "render/objects/TreesRenderObject.h"
#include "render/scene/SceneManager.h"
#include "render/scene/VisibilityMgr.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TacticCVars.h"
#include "tacticlevel/map/MapDataFile.h"
#include "tacticlevel/map/SafeFile.h"
#include "world/Landscape.h"

namespace {

// Used only when the map builds the trees render object itself. An object supplied by the trees
// part is not added to a list here.
constexpr int kTreesRenderList = 8;

void logMap(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

}  // namespace

namespace {

MapTiles tilesOfTheVariable()
{
    // The half sizes use integer division while the inverse is a float: a size of 5 gives a half
    // of 2 and an inverse of 0.2. With a size of 1 the half is 0, so TileToWorld returns the
    // tile's corner instead of its middle.
    MapTiles t;
    // A missing, zero or negative variable falls back to 2, which also keeps the division for the
    // inverse away from zero.
    const int size = cvars::w_tileSize && cvars::w_tileSize->getInt() > 0 ? cvars::w_tileSize->getInt() : 2;
    t.sizeX = t.sizeZ = size;
    t.halfX = t.halfZ = size / 2;
    t.inverseX = t.inverseZ = 1.0f / float(size);
    return t;
}

MapTiles& mapTiles()
{
    // The local static is built on the first call, so the grid can be asked for before any map
    // exists. MapTiles::get hands out a reference to this same object, so a reference kept by a
    // caller shows new values after readVariable.
    static MapTiles tiles = tilesOfTheVariable();
    return tiles;
}

}  // namespace

const MapTiles& MapTiles::get() { return mapTiles(); }

void MapTiles::readVariable() { mapTiles() = tilesOfTheVariable(); }

CTacticMap::CTacticMap(CLandscape* land, CSceneManager* sceneManager, Parts mapParts, Owner* mapOwner)
    : landscape(land), scene(sceneManager), parts(mapParts), owner(mapOwner)
{
    outlineHeight = 100;
    // The grid is refreshed before anything in the map converts between tiles and world units,
    // because sizes, bounds and positions all come from it.
    MapTiles::readVariable();
    const float maximum = tlvars::ed_mapMinMaxH ? tlvars::ed_mapMinMaxH->value.f[1] : 500.0f;
    // The clamp comes before the cast because converting a float outside the 16-bit range is
    // undefined. A maximum of 70000 becomes 65535 and -5 becomes 0; fractions are dropped.
    maxHeight = uint16_t(std::clamp(maximum, 0.0f, 65535.0f));
    if (parts.trees) parts.trees->clear();
}

CTacticMap::~CTacticMap()
{
    if (parts.trees) parts.trees->clear();
    if (parts.path) parts.path->resetZones(false);
    // This needs the scene to be alive still, so the level must delete the map before the scene.
    detachTrees(scene);
    // The mini-map is one of the map's scene objects: it leaves the scene with the map.
    if (miniMapHolder) miniMapHolder->destroy();
    // The part owns the mini-map's render object, so both pointers are dropped as soon as it has
    // been destroyed.
    miniMapHolder = nullptr;
    miniMap = nullptr;
    if (owner) owner->clearMapContent();
    loaded = false;
    fileName.clear();
}

// Cells times tile size: 100 columns of size 2 make 200 world units. The border is included,
// unlike in boundsRectangle.
float CTacticMap::getSizeX() const { return landscape ? float(landscape->cellColumns() * MapTiles::get().sizeX) : 0.0f; }
float CTacticMap::getSizeZ() const { return landscape ? float(landscape->cellRows() * MapTiles::get().sizeZ) : 0.0f; }

void CTacticMap::stage(const char* key)
{
    if (parts.loading) parts.loading->stageText(key);
}
void CTacticMap::step()
{
    if (parts.loading) parts.loading->nextStep("");
}

bool CTacticMap::load(const std::string& path)
{
    // The zones are reset before the name is checked, so even a load that fails at once leaves
    // them reset. loadContent resets them again because it can also be called directly.
    if (parts.path) parts.path->resetZones(false);
    if (path.empty()) return false;
    std::vector<uint8_t> file;
    if (!VFS::readGameFile(path, file)) return false;
    return loadBytes(path, file.data(), file.size());
}

bool CTacticMap::loadBytes(const std::string& name, const uint8_t* file, size_t size)
{
    std::string failure;
    const std::vector<uint8_t> content = mapdata::unpack(file, size, nullptr, &failure);
    // Failure is told by the message, not by empty content. Content that unpacks to nothing goes
    // on to readContent.
    if (!failure.empty()) {
        logMap("ERROR", "CTacticMap::load: \"" + name + "\" " + failure);
        return false;
    }
    return loadContent(name, content);
}

bool CTacticMap::loadContent(const std::string& name, const std::vector<uint8_t>& content)
{
    if (parts.path) parts.path->resetZones(false);
    const LevelShell& shell = LevelShell::current();
    stage(shell.levelType() == 1 ? "IDS_SS_PROGRESS_LOAD_MAIN_MENU" : "IDS_SS_PROGRESS_LOAD_TACTIC_MAP");
    // A refused landscape ends the load here: no attaching, no unit managers, and the loaded flag
    // keeps its earlier value. That is why the level's loader calls unload first.
    if (!readContent(name, content)) return false;
    loaded = true;
    attachToScene(scene);
    if (owner) owner->createUnitManagers();
    // The zones are set up last, once the landscape, trees, objects and unit managers are in
    // place.
    if (parts.path) parts.path->resetZones(true);
    step();
    return true;
}

bool CTacticMap::readContent(const std::string& name, const std::vector<uint8_t>& content)
{
    const uint8_t* data = content.data();
    const size_t size = content.size();
    // One read position runs through the whole content. Each reader moves it past its own section,
    // so the sections must be read in exactly the order saveBytes writes them.
    size_t pos = 0;
    const int version = mapdata::readVersion(data, size, pos);
    step();
    if (!landscape) return false;
    // Loading the landscape moves the read position, and the check further down needs the start of
    // the block to read its first fields again.
    const size_t blockStart = pos;
    if (!landscape->Load(data, size, pos, version, &name, 1.0f)) return false;
    loadedVersion = version;
    landscape->ShowBorder(cvars::d_showLandscapeBorder && cvars::d_showLandscapeBorder->getBool());
    prepareScene();
    fileName = name;

    // One filler value per cell of the landscape as it loaded (the cells its heights make): a block whose first
    // fields say otherwise would put the trees and objects where they are not.
    const uint64_t cells = uint64_t(landscape->cellColumns()) * uint64_t(landscape->cellRows());
    if (const uint64_t declared = mapdata::fillerCount(data, size, blockStart); declared != cells)
        logMap("WARNING", "CTacticMap::load: \"" + name + "\" gives its landscape " + std::to_string(declared) +
                              " cells in its first fields, its heights make " + std::to_string(cells) + "; the heights' count is taken");
    // Each filler value takes two bytes: 100 by 80 cells give 8000 values, so 16000 bytes are
    // skipped.
    const uint64_t filler = cells * 2;
    // Comparing with the bytes left, instead of adding first, keeps the position inside the
    // content. With 10000 bytes left and 16000 to skip, it stops at the end and the readers after
    // it find nothing.
    pos = filler > size - pos ? size : pos + size_t(filler);

    stage("IDS_SS_PROGRESS_LOAD_TREES");
    bool whole = true;
    // Without a trees part the section is passed over as the default part reads it.
    LevelTreesPart passedOver;
    LevelTreesPart& trees = parts.trees ? *parts.trees : passedOver;
    // A section that breaks off only clears the flag. The landscape is already usable, so the map
    // still loads and one warning is logged at the end.
    if (!trees.read(data, size, pos, name)) whole = false;
    step();
    // The objects section is read only from version 2 on.
    if (version > 1) {
        stage("IDS_SS_PROGRESS_LOAD_OBJ");
        if (parts.miscs && !parts.miscs->read(data, size, pos)) whole = false;
        step();
    }
    if (!whole) logMap("WARNING", "CTacticMap::load: \"" + name + "\" ends inside its trees or objects; the rest is left out");
    return true;
}

void CTacticMap::prepareScene()
{
    const MapTiles& tiles = MapTiles::get();
    const int w = landscape->cellColumns() * tiles.sizeX, h = landscape->cellRows() * tiles.sizeZ;
    // Map z runs from 0 down to minus the depth, hence the negative pair. A map 200 wide and 100
    // deep gets 0 to 200, -75 to 75 and -100 to 0. The landscape must exist, which both callers
    // check first.
    if (scene) scene->setupVisibilityManager({0.0f, float(w), -float(w + h) / 4.0f, float(w + h) / 4.0f, -float(h), 0.0f});
    landscape->BuildGeometry();
}

bool CTacticMap::saveBytes(std::vector<uint8_t>& file) const
{
    if (!landscape) return false;
    // One buffer for the whole content: the landscape's block runs to tens of megabytes.
    MemoryBuffer content(10u << 20);
    const uint8_t version = mapdata::kVersion;
    content.append(&version, 1);
    const uint32_t blockStart = content.size();
    landscape->Save(content);
    // The count is taken from the block just written, so the filler agrees with the fields a later
    // load will read.
    const uint64_t filler = mapdata::fillerCount(content.data(), content.size(), blockStart);
    // Zeros are written in pieces of at most 1048576 values, so a large map needs no equally large
    // array. 2500000 values go out as two full pieces and one of 402848. With a count of zero the
    // array is empty and the loop does not run.
    const std::vector<uint8_t> zeros(size_t(std::min<uint64_t>(filler, 1u << 20)) * 2, 0);
    for (uint64_t left = filler; left > 0;) {
        const uint64_t n = std::min<uint64_t>(left, zeros.size() / 2);
        content.append(zeros.data(), uint32_t(n * 2));
        left -= n;
    }
    // Four zero bytes take the place of a section whose part is absent, so that the sections keep
    // their order in the file.
    const uint8_t none[4] = {};
    if (parts.trees)
        parts.trees->write(content);
    else
        content.append(none, 4);
    if (parts.miscs)
        parts.miscs->write(content);
    else
        content.append(none, 4);
    return mapdata::pack(content.data(), content.size(), file);
}

bool CTacticMap::save(const std::string& name)
{
    const std::string chosen = name.empty() ? fileName : name;
    if (chosen.empty()) return false;
    // The name is kept before anything is written, so it remains the map's name even when the save
    // fails.
    fileName = chosen;
    const std::string path = tlvars::g_pathToMaps->getString() + chosen;
    std::vector<uint8_t> file;
    // The file is touched only after all its bytes have been built; a failure in either step gives
    // the same log entry.
    if (!saveBytes(file) || !WriteFileReplacing(path, file.data(), file.size())) {
        logMap("ERROR", "Cannot save map: " + path);
        return false;
    }
    return true;
}

void CTacticMap::createEmpty(int tilesX, int tilesZ, const std::string& name)
{
    // The old content goes before the landscape is replaced. Without a landscape the function
    // stops after this clearing and the map stays unloaded.
    if (parts.trees) parts.trees->clear();
    if (owner) owner->clearMapContent();
    loaded = false;
    fileName.clear();
    detachTrees(scene);
    if (!landscape) return;
    landscape->clear();
    landscape->Create(tilesX, tilesZ, 100.0f);
    prepareScene();
    fileName = name;
    loaded = true;
    attachToScene(scene);
    if (owner) owner->createUnitManagers();
    float x0 = 0, z0 = 0, bw = 0, bd = 0;
    boundsRectangle(x0, z0, bw, bd);
    CGameCamera* camera = scene ? scene->getCamera() : nullptr;
    if (auto* tactical = dynamic_cast<TLCamera*>(camera)) {
        // boundsRectangle gives a positive depth offset while the world uses negative z: z0 = 10
        // and a depth of 80 become z from -10 to -90.
        tactical->setBounds(Vector3(x0, 0, -z0), Vector3(x0 + bw, 0, -z0 - bd));
        tactical->resetView();
    }
    // Any kind of camera is moved over the middle, a tactical one after its bounds and view are
    // set. A map of 200 by 100 puts it at x 100, z -50.
    if (camera) camera->setPosition(Vector3(getSizeX() / 2, 100.0f, -getSizeZ() / 2));
}

bool CTacticMap::unload()
{
    // Only the owner's content, the flag and the name are dropped. The landscape and the render
    // objects stay until detachTrees, the next load or the destructor deals with them.
    if (owner) owner->clearMapContent();
    loaded = false;
    fileName.clear();
    return true;
}

bool CTacticMap::attachToScene(CSceneManager* target)
{
    if (!target) return false;
    const bool showMiniMap = tlvars::tl_showMinimap->getBool() && LevelShell::current().gameMode() != GameMode::MenuMap;
    // The holder is remembered only when creation succeeds, so attaching twice makes one mini-map
    // and a failed attempt is tried again at the next attach.
    if (showMiniMap && !miniMapHolder && parts.miniMap && parts.miniMap->create(target, this)) {
        miniMapHolder = parts.miniMap;
        miniMap = parts.miniMap->renderObject();
    }
    if (!treesRender) {
        treesRender = parts.trees ? parts.trees->renderObject() : nullptr;
        // Ownership is settled here: the map makes and later removes an object only when the part
        // offers none.
        ownsTreesRender = !treesRender;
        if (ownsTreesRender) {
            treesRender = new Scene::TreesRenderObject(target, parts.trees ? parts.trees->source() : nullptr);
            target->addRenderObject(kTreesRenderList, treesRender);
        }
    }
    // The colour is applied on each attach, so one chosen while no render object existed is not
    // lost.
    treesRender->setMaterialDiffuse(treeDiffuse);
    return true;
}

bool CTacticMap::detachTrees(CSceneManager* target)
{
    if (!target) return false;
    // The target must be the scene the object was added to. An object kept by the trees part stays
    // in the scene and is only forgotten here.
    if (treesRender && ownsTreesRender) target->removeRenderObject(treesRender, true);
    treesRender = nullptr;
    return true;
}

void CTacticMap::SetMaterialTreesDiffuse(const std::array<float, 4>& colour)
{
    treeDiffuse = colour;
    if (treesRender) treesRender->setMaterialDiffuse(colour);
}

void CTacticMap::SetMaterialTreesAmbient(const std::array<float, 4>& colour)
{
    treeAmbient = colour;
    if (treesRender) treesRender->setMaterialAmbient(colour);
}

void CTacticMap::WorldToTile(const Vector3& point, int& tileX, int& tileZ)
{
    const MapTiles& tiles = MapTiles::get();
    // The cast cuts towards zero and nothing is checked against the map's size. With tiles of 2, x
    // = 5 and z = -7 give tile 2, 3. An x of -1 also gives tile 0, so callers must test for points
    // outside the map themselves.
    tileX = int(point.x * tiles.inverseX);
    tileZ = int(-(point.z * tiles.inverseZ));
}

const int* CTacticMap::WorldToTile(const Vector3& point)
{
    static int pair[2];
    WorldToTile(point, pair[0], pair[1]);
    return pair;
}

Vector3 CTacticMap::TileToWorld(int tileX, int tileZ) const
{
    const MapTiles& tiles = MapTiles::get();
    // The result is the tile's middle: tile 2, 3 with size 2 gives x = 5 and z = -7, which
    // WorldToTile turns back into 2, 3. The height stays 0 without a landscape.
    Vector3 p(float(tileX * tiles.sizeX + tiles.halfX), 0.0f, -float(tileZ * tiles.sizeZ + tiles.halfZ));
    if (landscape) p.y = landscape->GetHeight(p);
    return p;
}

bool CTacticMap::addTreeAt(const Vector3& point, int type)
{
    // A type must be below the part's type count and must also fit in 16 bits, however many types
    // there are.
    if (!parts.trees || type < 0 || type > 0xFFFF || type >= parts.trees->typeCount()) return false;
    Vector3 at = point;
    if (landscape) at.y = landscape->GetHeight(at);
    return parts.trees->addTree(type, at);
}

void CTacticMap::boundsRectangle(float& x0, float& z0, float& width, float& depth) const
{
    x0 = z0 = width = depth = 0.0f;
    if (!landscape) return;
    const MapTiles& tiles = MapTiles::get();
    // The cells outside the play area are shared equally by both sides, so half a tile per surplus
    // cell gives the margin. 120 columns with 100 in play and tiles of 2 leave 20 * 1 = 20 world
    // units on the left.
    x0 = float((landscape->cellColumns() - landscape->playWidth()) * tiles.halfX);
    z0 = float((landscape->cellRows() - landscape->playHeight()) * tiles.halfZ);
    width = landscape->worldWidth();
    depth = landscape->worldDepth();
}

void CTacticMap::spawnCrows(LevelUnitsPart& units, int animalsPlayer)
{
    if (LevelShell::current().levelType() == 3) return;
    const int count = tlvars::tl_crowsCount->getInt();
    if (count <= 0) return;
    float x0 = 0, z0 = 0, bw = 0, bd = 0;
    boundsRectangle(x0, z0, bw, bd);
    for (int i = 0; i < count; ++i) {
        const int squad = units.createSquad("IDS_ANIMAL_CROW", -1);
        // A game without the crows' row says so once; every further try would fail the same way.
        if (squad < 0) break;
        // The two numbers are drawn in separate statements because C++ does not fix the order in
        // which arguments are evaluated. This way x always takes the first draw and z the second,
        // and the same table position gives the same places.
        const float r1 = RandomTable::nextFloat();
        const float r2 = RandomTable::nextFloat();
        units.placeSquad(squad, Vector3(x0 + bw * r1, 0.0f, -(z0 + bd * r2)));
        units.setSquadPlayer(squad, animalsPlayer);
    }
}

void ShowWholeMapCamera(TLCamera* camera)
{
    const CTacticMap* map = CTacticMap::getInstance();
    const CLandscape* land = CLandscape::getInstance();
    if (!camera || !map || !land) return;
    const MapTiles& tiles = MapTiles::get();
    // The full cell counts are passed, so the view covers the border as well as the play area.
    camera->showWholeMap(land->cellColumns(), land->cellRows(), float(tiles.sizeX), float(tiles.sizeZ));
}
