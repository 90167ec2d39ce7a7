/** @file MapSave.cpp The map saved whole: every file of it written beside the old ones first, then put in their place. */
#include "editor/level/CEditor.h"

#include <algorithm>

#include "core/attr/AttrXml.h"
#include "core/memory/MemoryBuffer.h"
#include "core/text/StringTable.h"
#include "editor/EditorLog.h"
#include "editor/panels/EditorPanel.h"
#include "engine/script/LuaText.h"
#include "engine/vfs/VFSManager.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeContainer.h"
#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TacticCVars.h"
#include "tacticlevel/map/SafeFile.h"
#include "tacticlevel/mission/MissionEntities.h"
#include "tacticlevel/script/MissionScript.h"
#include "world/Landscape.h"

namespace {

/**
 * The files of one save: each written under its temporary name first; only when every one is
 * written are they renamed over their targets, so a save that fails part way leaves every file of
 * the map on disk as it was.
 */
class MapFiles {
public:
    /// A file of bytes; false when its temporary file cannot be written.
    bool add(const std::string& target, const void* data, size_t size)
    {
        const std::string temp = ReplacingTempName(target);
        if (!plat::writeFile(plat::nativePath(temp), data, size)) return fail(target);
        written.push_back({target, temp});
        return true;
    }
    bool add(const std::string& target, const std::string& text) { return add(target, text.data(), text.size()); }
    /// An attribute tree as uncompressed XML.
    bool add(const std::string& target, const AttrHolder& tree)
    {
        const std::string temp = ReplacingTempName(target);
        if (!tree || !Attr::saveToXmlFile(temp.c_str(), tree, false, true)) return fail(target);
        written.push_back({target, temp});
        return true;
    }
    /**
     * Every temporary file put in its place. The files there are first moved aside; when one of
     * the moves or renames fails, the new files that got in are taken out and the old ones put
     * back, so the map on disk is the old one whole or the new one whole.
     */
    bool commit()
    {
        std::vector<const Pending*> asideDone, placed;
        auto undo = [&](const std::string& culprit) {
            failure = culprit;
            for (const Pending* p : placed) plat::deleteFile(plat::nativePath(p->target));
            for (const Pending* p : asideDone) plat::renameFile(plat::nativePath(aside(*p)), plat::nativePath(p->target));
            discard();
            return false;
        };
        for (const Pending& p : written)
            if (plat::fileExists(plat::nativePath(p.target))) {
                plat::deleteFile(plat::nativePath(aside(p)));
                if (!plat::renameFile(plat::nativePath(p.target), plat::nativePath(aside(p)))) return undo(p.target);
                asideDone.push_back(&p);
            }
        for (const Pending& p : written) {
            if (!plat::renameFile(plat::nativePath(p.temp), plat::nativePath(p.target))) return undo(p.target);
            placed.push_back(&p);
        }
        for (const Pending* p : asideDone) plat::deleteFile(plat::nativePath(aside(*p)));
        written.clear();
        return true;
    }
    void discard()
    {
        for (const Pending& p : written) plat::deleteFile(plat::nativePath(p.temp));
        written.clear();
    }
    const std::string& failed() const { return failure; }

private:
    struct Pending {
        std::string target, temp;
    };
    bool fail(const std::string& target)
    {
        failure = target;
        return false;
    }
    /// Where the old file waits while the new ones go in.
    static std::string aside(const Pending& p) { return p.target + ".old"; }
    std::vector<Pending> written;
    std::string failure;
};

/// The landscape's water line: below it the mini-map shows water.
constexpr float kWaterLine = 50.0f;
/// The mini-map picture: 256 texels a side, the play area in its top-left 171.
constexpr int kPictureSide = 256, kPictureMap = 171;

}  // namespace

std::vector<uint8_t> CEditor::miniMapPicture() const
{
    std::vector<uint8_t> px(size_t(kPictureSide) * kPictureSide * 4, 0);
    const CLandscape* land = getLandscape();
    if (!land || land->playWidth() <= 0 || land->playHeight() <= 0) return gfx::encodeTga(px.data(), kPictureSide, kPictureSide, true, true, true);
    const float tile = land->tileSize();
    const float x0 = float((land->cellColumns() - land->playWidth()) / 2) * tile;
    const float z0 = float((land->cellRows() - land->playHeight()) / 2) * tile;
    const float width = land->worldWidth(), depth = land->worldDepth();
    auto set = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        if (x < 0 || y < 0 || x >= kPictureMap || y >= kPictureMap) return;
        uint8_t* p = &px[(size_t(y) * kPictureSide + size_t(x)) * 4];
        p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
    };
    for (int y = 0; y < kPictureMap; ++y)
        for (int x = 0; x < kPictureMap; ++x) {
            const Vector3 p(x0 + width * (float(x) + 0.5f) / kPictureMap, 0, -(z0 + depth * (float(y) + 0.5f) / kPictureMap));
            const float h = land->GetHeight(p);
            if (h < kWaterLine) {
                set(x, y, 52, 84, 112);
            } else {
                const int shade = std::clamp(int(110 + (h - 100.0f) * 0.8f), 70, 200);
                set(x, y, uint8_t(shade * 0.55f), uint8_t(shade), uint8_t(shade * 0.4f));
            }
        }
    auto pixel = [&](const Vector3& p, int& x, int& y) {
        x = int((p.x - x0) / width * kPictureMap);
        y = int((-p.z - z0) / depth * kPictureMap);
    };
    int x, y;
    if (const CTreeContainer* trees = CTreeContainer::getInstance())
        for (const CTacticTree* t : trees->getList(0)) {
            pixel(t->getPosition(), x, y);
            set(x, y, 30, 70, 30);
        }
    if (const CHouseManager* houses = CHouseManager::getInstance())
        for (const CHouse* h : houses->getHouses()) {
            pixel(h->getPosition(), x, y);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) set(x + dx, y + dy, 120, 40, 30);
        }
    return gfx::encodeTga(px.data(), kPictureSide, kPictureSide, true, true, true);
}

std::string CEditor::defaultMissionScript(const std::string& base)
{
    // The table goes in by its quoted name: a map's name need not be a Lua name. The level's own check would also
    // end the battle thirty seconds after a side stands in every key point, before the armies meet: the script
    // switches it off and counts the sides itself. The animals (crows, cows) belong to no side: their rows' squad
    // types are "bird" and "animal", and their men are not counted.
    return "-- The mission of the map \"" + base + "\": no tasks of its own; the battle ends when one side has no squads\n"
           "-- left. The map editor wrote it when the map was first saved; a script of the map's own replaces it.\n"
           "local mission = {}\n"
           "_G[" + ScriptMgr::LuaQuote(base) + "] = mission\n"
           "-- A player's men that fight: the animals are nobody's side.\n"
           "local function fighters(player)\n"
           "    return get_units_count(player, 0, 0, 0, \"\") - get_units_count(player, 0, 0, 0, \"bird\")\n"
           "        - get_units_count(player, 0, 0, 0, \"animal\")\n"
           "end\n"
           "function mission.Init()\n"
           "    -- Key points held end no battle here: only a side gone does.\n"
           "    set_auto_check_for_win(false)\n"
           "end\n"
           "function mission.update(elapsed)\n"
           "    local me = get_my_player_id()\n"
           "    if fighters(me) == 0 then return 2 end\n"
           "    -- A battle has far fewer players than this; a player id nobody has counts no men.\n"
           "    for player = 0, 15 do\n"
           "        if player ~= me and fighters(player) > 0 then return 0 end\n"
           "    end\n"
           "    return 1\n"
           "end\n";
}

bool CEditor::saveMissionEntities()
{
    const std::string name = currentMapName();
    const std::string path = tlvars::g_pathToMaps->getString() + name + ".mse";
    const MissionsEntityManager* entities = MissionsEntityManager::getInstance();
    if (entities && !name.empty()) {
        // The file keeps one entity per name: any other of a name is said, not lost in silence.
        for (size_t i = 0; i < entities->size(); ++i)
            if (entities->indexOf(entities->entity(i)->getName()) != int(i))
                editorLog("WARNING", "CEditor::saveMissionEntities: a second entity \"" + entities->entity(i)->getName() +
                                         "\" is not written to \"" + path + "\"; rename it to keep it");
        if (SaveTreeReplacing(path, MakeMissionEntitiesTree(*entities))) {
            rescanMapsFolder();
            return true;
        }
    }
    editorLog("ERROR", "CEditor::saveMissionEntities: the mission entities cannot be written to \"" + plat::nativePath(path) + "\"");
    LevelShell::current().addScreenMessage(GetString("IDS_EDITOR_ENTITIES_NOT_SAVED"), "");
    return false;
}

void CEditor::rescanMapsFolder()
{
    VFS::VFSManager* vfs = VFS::VFSManager::getInstance();
    if (!vfs) return;
    std::string folder = plat::nativePath(tlvars::g_pathToMaps->getString());
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    if (vfs->getArchive(folder)) vfs->rescanArchive(folder);
    else vfs->mount("filesystem", folder);
}

bool CEditor::saveMap(const std::string& requested)
{
    // A name is one plain file name: nothing is written outside the maps' folder.
    std::string file = requested;
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".mpa") != 0) file += ".mpa";
    const std::string base = file.substr(0, file.size() - 4);
    auto failed = [&](const std::string& why) {
        editorLog("ERROR", "CEditor::saveMap: the map \"" + requested + "\" is not saved: " + why);
        LevelShell::current().addScreenMessage(GetString("IDS_EDITOR_SAVE_FAILED"), "");
        return false;
    };
    if (!EditorPanel::isPlainName(file)) return failed("its name is no plain file name");
    CTacticMap* map = getTacticMap();
    if (!map || !map->isLoaded()) return failed("there is no map");
    const std::string stem = tlvars::g_pathToMaps->getString() + base;
    std::vector<uint8_t> mapBytes;
    std::string description;
    if (!map->saveBytes(mapBytes)) return failed("its data cannot be made");
    if (!writeDescription(description, nullptr)) return failed("its description cannot be made");
    const TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
    AttrHolder areaTree = areas ? areas->getContainer().makeTree() : AttrHolder();
    if (!areaTree) {
        if (areas && !areas->getContainer().empty()) return failed("two of its areas share a name");
        areaTree = AttrHolder::createObject("Arrange");
        areaTree.getObjectAttribute("Areas", true);
    }
    AttrHolder entities = getParts().entities ? getParts().entities->makeTree() : AttrHolder();
    if (!entities) entities = AttrHolder::createObject("MissionEntities");
    const std::vector<uint8_t> picture = miniMapPicture();
    MapFiles files;
    const bool written = files.add(stem + ".mpa", mapBytes.data(), mapBytes.size()) && files.add(stem + ".xml", description) &&
                         files.add(stem + ".units", makeUnitsTree()) && files.add(stem + ".camera", makeCameraTree()) &&
                         files.add(stem + ".arr", areaTree) && files.add(stem + ".mse", entities) &&
                         files.add(stem + "_mm.tga", picture.data(), picture.size());
    // A map the editor made has no mission script: without one its battle would never end.
    const std::string script = MissionScript::scriptPath(base);
    const bool scripted = !written || plat::fileExists(plat::nativePath(script)) || files.add(script, defaultMissionScript(base));
    if (!written || !scripted) {
        files.discard();
        return failed("\"" + plat::nativePath(files.failed()) + "\" cannot be written (" + plat::lastErrorText() + "); the files on disk are as they were");
    }
    if (!files.commit()) return failed("\"" + plat::nativePath(files.failed()) + "\" cannot be put in place");
    map->setFileName(file);
    setMapFile(file);
    // The files of the map just written are found by name from now on, as if the game had started with them.
    rescanMapsFolder();
    // The log names the folder as this system writes it, not as the game's own paths spell it.
    editorLog("MESSAGE", "CEditor::saveMap: the map \"" + file + "\" is saved to \"" + plat::nativePath(tlvars::g_pathToMaps->getString()) + "\"");
    return true;
}
