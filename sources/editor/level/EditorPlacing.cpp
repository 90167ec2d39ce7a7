/** @file EditorPlacing.cpp Trees, misc objects and houses placed, erased, copied and pasted; the units' export. */
#include "editor/level/CEditor.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "app/shell/AngleGeometry.h"
#include "app/shell/ShellText.h"
#include "core/attr/XmlValues.h"
#include "core/diag/LogStream.h"
#include "editor/EditorLog.h"
#include "core/maths/RandomTable.h"
#include "core/text/StringTable.h"
#include "editor/panels/ToolPanels.h"
#include "editor/tools/ForestTemplates.h"
#include "editor/tools/ObjectCtrls.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "map/objects/MapMaths.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeContainer.h"
#include "map/trees/TreeTypes.h"
#include "platform/Clipboard.h"
#include "platform/Files.h"
#include "engine/vfs/VFSManager.h"
#include "render/model/Mesh.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TacticCVars.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "physics/game/PhysicManager.h"
#include "tacticai/path/TacticPassabilityMap.h"
#include "world/LandGrid.h"
#include "world/Landscape.h"
#include "world/TgaImage.h"

namespace {

/// No house may stand this near (world units) to another.
constexpr float kHouseClearance = 150.0f;
/// A misc object placed alone replaces those of its type this near.
constexpr float kMiscReplaceRadius = 10.0f;
/// A row spacing below this would never end the row: only the first object is placed.
constexpr float kMinRowSpacing = 0.01f;

float meshWidth(const MeshPtr& mesh)
{
    if (!mesh) return 0.0f;
    return std::fabs(mesh->getBox().maximum.x - mesh->getBox().minimum.x);
}

/// How many objects a row of that length takes at that spacing (at least one).
int rowCount(float length, float spacing) { return std::max(1, int(length / spacing + 0.5f)); }

}  // namespace

bool CEditor::isPointOnMap(const Vector3& point) const
{
    int x = 0, z = 0;
    CTacticMap::WorldToTile(point, x, z);
    return getLandscape() && getLandscape()->IsInsideMapGrid(x, z);
}

CTacticTree* CEditor::plantTree(int type, const Vector3& at)
{
    CTreeContainer* trees = CTreeContainer::getInstance();
    if (!trees) return nullptr;
    Vector3 p = at;
    if (const CLandscape* land = getLandscape()) p.y = land->GetHeight(p);
    return trees->createTree(nullptr, p, type);
}

void CEditor::placeObjects()
{
    objectSelection.clear();
    if (!brush || !gizmo) return;
    switch (gizmo->objectKind) {
    case CEditorObjectCtrls::KIND_TREES:
        if (gizmo->treeScatterRadius == 0) strokes.placing = false;
        if (treesEditable) placeObjectsAlongLine();
        break;
    case CEditorObjectCtrls::KIND_MISCS:
        if (miscsEditable) placeMiscAlongLine();
        break;
    case CEditorObjectCtrls::KIND_FOREST:
        if (treesEditable) placeForestTemplate();
        break;
    default: break;
    }
}

void CEditor::placeObjectsAlongLine()
{
    const int type = brush->getToolValue(0);
    if (isGuideLineShown()) {
        const Vector3 p0 = guidePoints[0], p1 = guidePoints[1];
        const Vector3 u = (p1 - p0).normalizedCopy();
        CTacticTree* first = plantTree(type, p0);
        if (!first || !first->getTreeMesh()) return;
        const float w = meshWidth(first->getTreeMesh());
        if (w < kMinRowSpacing) {
            editorLog("ERROR", "CEditor::placeObjectsAlongLine: the tree type " + std::to_string(type) +
                                    " has a model without width; only one tree is planted");
            return;
        }
        rowSpacing = w;
        const int n = rowCount(p0.distance(p1), w);
        Vector3 last = first->getPosition();
        // Half the width apart, as the rows of the game's maps are planted.
        for (int k = 1; k <= n; ++k)
            if (CTacticTree* tree = plantTree(type, p0 + u * (float(k) * 0.5f * w))) last = tree->getPosition();
        setGuidePoints(last, last);
        return;
    }
    const float s = float(brush->getSize());
    const int b = gizmo->treeScatterRadius;
    // Without a spacing to scatter by, the one tree stands where the click was, as a house or a squad does; thrown
    // anywhere in the brush's square it stood up to a brush size off the point the map maker chose.
    if (b == 0) {
        plantTree(type, Vector3(cursorPoint.x, 0.0f, cursorPoint.z));
        return;
    }
    const int count = std::max(1, int(2.0f * s / float(b)));
    const Vector3 centre = brush->getPosition();
    for (int i = 0; i < count; ++i) {
        const float r1 = RandomTable::nextFloat(), r2 = RandomTable::nextFloat();
        plantTree(type, Vector3(centre.x + s * 2.0f * (r1 - 0.5f), 0.0f, centre.z - s * 2.0f * (r2 - 0.5f)));
    }
}

void CEditor::placeMiscAlongLine()
{
    MiscsManager* miscs = MiscsManager::getInstance();
    if (!miscs) return;
    const int type = brush->getToolValue(0);
    const CLandscape* land = getLandscape();
    auto makeMisc = [&](const Vector3& at, float yaw) {
        auto* misc = new CTacticMapMisc();
        misc->setTypeId(uint16_t(type));
        Vector3 p = at;
        if (land) p.y = land->GetHeight(p);
        misc->setAngle(Vector3(0.0f, yaw, 0.0f));
        misc->setPosition(p);
        return misc;
    };
    if (!isGuideLineShown()) {
        CTacticMapMisc* misc = makeMisc(brush->getPosition(), 0.0f);
        if (!miscs->addMisc(misc, true)) delete misc;
        return;
    }
    MiscType* record = miscs->getType(type);
    const MeshPtr mesh = record ? record->getMesh(miscs->getModelsDirectory()) : MeshPtr();
    if (!mesh) return;
    const float w = meshWidth(mesh);
    const Vector3 p0 = guidePoints[0], p1 = guidePoints[1];
    const Vector3 u = (p1 - p0).normalizedCopy();
    const float yaw = shellmath::GetYawFromDirection(u);
    if (w < kMinRowSpacing) {
        editorLog("ERROR", "CEditor::placeMiscAlongLine: the misc type " + std::to_string(type) +
                                " has a model without width; only one object is placed");
        CTacticMapMisc* misc = makeMisc(p0, yaw);
        if (!miscs->addMisc(misc, false)) delete misc;
        return;
    }
    rowSpacing = w;
    const int n = rowCount(p0.distance(p1), w);
    Vector3 c = p0 + u * (w * 0.5f);
    for (int i = 0; i < n; ++i) {
        CTacticMapMisc* misc = makeMisc(c, yaw);
        if (!miscs->addMisc(misc, false)) delete misc;
        c = c + u * w;
    }
    const Vector3 end = c - u * (w * 0.5f);
    setGuidePoints(end, end);
}

void CEditor::placeForestTemplate()
{
    if (brush) plantForest(brush->getObjectName(), brush->getPosition());
}

int CEditor::plantForest(const std::string& name, const Vector3& at)
{
    const TreeTemplate* forest = forests ? forests->findForest(name) : nullptr;
    if (!forest) return 0;
    int planted = 0;
    for (const Vector3& offset : forest->positions) {
        // Each tree stands on the ground where it falls; the template's heights are not used.
        const Vector3 p(at.x + offset.x, 0.0f, at.z + offset.z);
        if (plantTree(forest->drawType(0), p)) ++planted;
    }
    return planted;
}

bool CEditor::placeHouse(const std::string& typeName, const Vector3& point)
{
    CHouseManager* houses = CHouseManager::getInstance();
    if (!houses || !housesEditable || !isPointOnMap(point)) return false;
    if (houses->findHouse(point, kHouseClearance, Vector3(0, 0, 0))) return false;
    CHouse* house = houses->createHouse(typeName);
    if (!house) return false;
    house->setPosition(point);
    house->applyPlacement();
    house->createCollisionBody(point, map::rotationYXZ(house->getRotation()), typeName);
    return true;
}

void CEditor::eraseTreesUnderBrush()
{
    objectSelection.clear();
    if (gizmo->objectKind == CEditorObjectCtrls::KIND_MISCS) {
        eraseMiscUnderBrush();
        return;
    }
    CTreeContainer* trees = CTreeContainer::getInstance();
    if (!treesEditable || !trees) return;
    std::vector<CTacticTree*> doomed;
    trees->collectTreesInRadius(brush->getPosition(), float(brush->getSize()), doomed, true, true);
    for (CTacticTree* t : doomed) {
        selectedTrees.remove(t);
        trees->removeTree(t);
    }
}

void CEditor::eraseMiscUnderBrush()
{
    if (MiscsManager* miscs = MiscsManager::getInstance()) miscs->removeMiscsInRadius(brush->getPosition(), float(brush->getSize()), -1);
}

void CEditor::pickHeight()
{
    const CLandscape* land = getLandscape();
    if (!panels.heights || !land) return;
    const float h = land->GetHeight(cursorPoint);
    panels.heights->scrollToHeight(int(uint16_t(std::clamp(h, 0.0f, 65535.0f))));
}

// --- the copy buffer -----------------------------------------------------------------------------

void CEditor::copySelection()
{
    copyBuffer.clear();
    for (CTacticTree* t : selectedTrees.getTrees()) copyBuffer.add(*t, cursorPoint);
    for (CTacticMapMisc* m : objectSelection.getObjects()) copyBuffer.add(*m, cursorPoint);
    if (const CHouseManager* houses = CHouseManager::getInstance())
        for (CHouse* h : houses->getSelection()) copyBuffer.add(*h, cursorPoint);
}

void CEditor::clearCopyBuffer() { copyBuffer.clear(); }

void CEditor::pasteBuffer()
{
    if (copyBuffer.empty()) return;
    selectedTrees.clear();
    objectSelection.clear();
    CHouseManager* houses = CHouseManager::getInstance();
    if (houses) houses->getSelecter()->clear();
    CTreeContainer* trees = CTreeContainer::getInstance();
    MiscsManager* miscs = MiscsManager::getInstance();
    const CLandscape* land = getLandscape();
    int outside = 0;
    for (const CopyBuffer::Record& record : copyBuffer.getRecords()) {
        Vector3 target = record.offset() + cursorPoint;
        if (!isPointOnMap(target)) {
            ++outside;
            continue;
        }
        target.y = land ? land->GetHeight(target) : 0.0f;
        TiXmlElement element(*record.element);
        SaveVectorToXml(&element, "Pos", target, true, false);
        switch (record.kind) {
        case CopyBuffer::KIND_TREE: {
            auto* tree = new CTacticTree(&element);
            if (trees && trees->addTree(tree)) selectedTrees.addUnique(tree);
            else delete tree;
            break;
        }
        case CopyBuffer::KIND_MISC: {
            auto* misc = new CTacticMapMisc(&element);
            misc->setVisible(true);
            if (miscs && miscs->addMisc(misc, false)) objectSelection.add(misc);
            else delete misc;
            break;
        }
        case CopyBuffer::KIND_HOUSE: {
            CHouse* house = houses ? houses->createHouse(LoadStringFromXml(&element, "Name", "")) : nullptr;
            if (!house) break;
            // The house reads itself as the map's loader has it read: placed, turned, with its body.
            house->load(&element);
            house->setVisible(true);
            houses->getSelecter()->select(house);
            break;
        }
        }
    }
    if (outside > 0)
        editorLog("WARNING", "CEditor::pasteBuffer: " + std::to_string(outside) +
                                  " copied objects would lie outside the map; they are not pasted");
}

bool CEditor::saveCopyBuffer(const std::string& fileName)
{
    if (copyBuffer.empty()) return false;
    const std::string text = copyBuffer.writeText(getBaseName());
    if (!text.empty() && plat::writeFile(plat::nativePath(fileName), text.data(), text.size())) return true;
    editorLog("ERROR", "CEditor::saveCopyBuffer: \"" + fileName + "\" cannot be written: " + plat::lastErrorText());
    LevelShell::current().addScreenMessage(GetString("IDS_EDITOR_BUFFER_NOT_SAVED"), "");
    return false;
}

bool CEditor::loadCopyBuffer(const std::string& fileName)
{
    copyBuffer.clear();
    std::string text;
    if (!plat::readFile(plat::nativePath(fileName), text)) {
        editorLog("ERROR", "CEditor::loadCopyBuffer: \"" + fileName + "\" cannot be read");
        return false;
    }
    return copyBuffer.readText(text, fileName, getBaseName());
}

std::string CEditor::exportUnitsAsScript()
{
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return std::string();
    FILTER_UNITS_SQUADS filter;
    filter.allFlags = UF_SELECTED;
    PtrArray selected;
    if (units->getUnits(filter, &selected) == 0) return std::string();
    std::string text;
    for (int i = 0; i < selected.getCount(); ++i) {
        const TLBaseUnit* unit = selected.get<TLBaseUnit>(i);
        const Vector3 p = unit->getPosition();
        text += "create_unit(" + std::to_string(unit->getPlayerId()) + ", " + std::to_string(unit->getMissionGroupId()) + ", \"" +
                unit->getDescriptionName() + "\", " + shelltext::FormatFloat(p.x) + ", " + shelltext::FormatFloat(p.y) + ", " + shelltext::FormatFloat(p.z) + ")\n";
        const Quaternion q = unit->getRotation();
        text += "set_q_last_unit(" + shelltext::FormatFloat(q.x) + ", " + shelltext::FormatFloat(q.y) + ", " + shelltext::FormatFloat(q.z) + ", " + shelltext::FormatFloat(q.w) +
                ")\n";
    }
    // The clipboard takes the text whatever it held before; without one the screen says so.
    if (!plat::setClipboardText(text)) LevelShell::current().addScreenMessage(GetString("IDS_EDITOR_NO_CLIPBOARD"), "");
    return text;
}

void CEditor::askFileName(const std::string& filter, EditorFileChooser::Answer answer)
{
    if (chooser) chooser->ask(filter, std::move(answer));
}

void CEditor::setFileChooser(std::unique_ptr<EditorFileChooser> replacement) { chooser = std::move(replacement); }

bool CEditor::loadHeightsPicture(const std::string& path)
{
    CLandscape* land = getLandscape();
    if (!land) return false;
    // The picture gives one height per vertex of the grid: a picture of another size or kind changes nothing.
    TgaImage picture;
    // A picture put into the maps' folder after the game started is read too.
    if (VFS::VFSManager* vfs = VFS::VFSManager::getInstance(); vfs && !vfs->getFile(path)) rescanMapsFolder();
    const int columns = land->heights().width(), rows = land->heights().height();
    if (!picture.Load(path) || picture.width() != columns || picture.height() != rows) {
        editorLog("WARNING", "CEditor::loadHeightsPicture: \"" + path + "\" is no " + std::to_string(columns) + " x " +
                                 std::to_string(rows) + " uncompressed 24- or 32-bit TGA picture of the map's heights; the heights stay");
        LevelShell::current().addScreenMessage(GetString("IDS_EDITOR_BAD_HEIGHTS_PICTURE"), "");
        return false;
    }
    const float black = panels.heights ? panels.heights->readLoadMin() : float(minHeight);
    const float white = panels.heights ? panels.heights->readLoadMax() : float(maxHeight);
    land->ImportHeightMap(path, black, white - black);
    // Trees and units stand on the new ground, and the physical ground follows the heights.
    fitTreesToGround();
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) physics->rebuildTerrain();
    unitsToGround(true);
    return true;
}

// --- the map as a whole --------------------------------------------------------------------------

bool CEditor::createNewMap(int width, int height, const std::string& file, const std::string& textureSet)
{
    if (width < kMinMapSide || height < kMinMapSide || width > kMaxMapSide || height > kMaxMapSide) {
        editorLog("ERROR", "CEditor::createNewMap: a map of " + std::to_string(width) + " x " + std::to_string(height) +
                                " tiles cannot be made; sides run from " + std::to_string(kMinMapSide) + " to " +
                                std::to_string(kMaxMapSide));
        return false;
    }
    CTacticMap* map = getTacticMap();
    CLandscape* land = getLandscape();
    if (!map || !land) return false;
    forgetMapLabels();
    objectSelection.clear();
    selectedTrees.clear();
    // The old map's units and houses go first: each lets go of its physical body as it goes, so the
    // physics' bodies may be cleared only after them.
    map->createEmpty(width, height, file);
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (physics) physics->clearLevel();
    // The map is the new one by name too: a save or quick save never writes over the map that was open.
    setMapFile(file);
    // The map names its texture set, so it loads again as it was made.
    land->setSetName(textureSet);
    land->textureSet().Load(textureSet, nullptr);
    // The ground is the set's first texture all over: a grid without painted layers draws nothing.
    if (LandCellGrid* cells = land->cells()) cells->FillBaseLayer(0);
    land->BuildGeometry();
    // What the map before had besides its ground goes with it: the path tiles laid by hand, the misc
    // objects, the areas and the mission entities.
    if (CTacticPassabilityMap* passability = getParts().path ? getParts().path->passability() : nullptr) passability->clearUserTiles();
    if (MiscsManager* miscs = MiscsManager::getInstance()) miscs->clear();
    if (TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance()) areas->getContainer().clear();
    if (getParts().entities) getParts().entities->load(AttrHolder::createObject("MissionEntities"), getTacticMap()->getFileName());
    // As after a load: the physical ground, the path map and the mini-map are the new map's, so units
    // placed on it stand on its ground.
    if (physics) {
        physics->rebuildTerrain();
        physics->update(0.0f);
    }
    if (getParts().path) getParts().path->build();
    if (map->miniMapPart()) map->miniMapPart()->loadPicture("minimap_def.tga");
    // As after a load, the map's panels stand and the new map's mini-map takes its place in the left one; left where
    // it is made it would lie over the editor's menu.
    if (getParts().hud) {
        getParts().hud->createMapPanels();
        getParts().hud->onResetDevice();
    }
    // The map maker looks at the new map from the camera's usual height, not from the ground.
    if (TLCamera* camera = getCamera()) camera->resetView();
    return true;
}

std::string CEditor::currentMapName() const
{
    if (!getBaseName().empty()) return getBaseName();
    // A map made here has no base name before its first save: the map's file name stands in.
    std::string file = getTacticMap() ? getTacticMap()->getFileName() : std::string();
    const size_t slash = file.find_last_of("/\\");
    if (slash != std::string::npos) file.erase(0, slash + 1);
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".mpa") == 0) file.resize(file.size() - 4);
    return file;
}

bool CEditor::quickSave()
{
    const std::string name = currentMapName();
    const bool saved = !name.empty() && saveMap(name + ".mpa");
    LevelShell::current().addScreenMessage(GetString(saved ? "IDS_EDITOR_QUICK_SAVE_SUCCESS" : "IDS_EDITOR_QUICK_SAVE_FAILED"), "");
    return saved;
}
