/** @file UnitTemplates.cpp Unit templates of the "Units" table: description files read once, units, squads and armies made from them. */
#include "units/manager/TLUnitManager.h"

#include "app/GameParams.h"
#include "core/attr/OIPLoader.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "engine/vfs/VFSManager.h"
#include "physics/game/PhysicManager.h"
#include "render/device/Texture.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitCVars.h"
#include "units/core/UnitRows.h"
#include "units/squads/TLBaseSquad.h"

#include <algorithm>

namespace {

void logError(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    OCC::LogStream::endl(log);
}

// Cuts after the last separator of either kind, so "a\b/c.smu" gives "c.smu"; a path without
// separators comes back whole.
std::string bareName(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

/// The mounted file of a data path: by its bare name first, then by its whole path.
const VFS::FileHandle& findDataFile(const std::string& path)
{
    // The handle is returned by reference, so the one that stands for "not found" must outlive the
    // call.
    static const VFS::FileHandle none;
    VFS::VFSManager* files = VFS::VFSManager::getInstance();
    if (!files || path.empty()) return none;
    const VFS::FileHandle& byName = files->getFile(bareName(path), VFS::VFSManager::ByName);
    if (byName) return byName;
    return files->getFile(path, VFS::VFSManager::ByNameOrPath);
}

/// The ".smb" twin of a path: its last three characters replaced.
std::string twinPath(const std::string& path) { return path.size() >= 3 ? path.substr(0, path.size() - 3) + "smb" : path; }

const OIP::IAttribute* templateRow(const std::string& name) { return GetGameParam("Units", name); }

}  // namespace

// True when the path or its ".smb" twin is mounted. Both answers are remembered until
// clearUnitTemplates, so a file mounted after a failed look-up is not noticed before that.
bool TLUnitManager::hasUnitFile(const std::string& path)
{
    auto cached = m_unitFiles.find(path);
    if (cached != m_unitFiles.end()) return cached->second;
    bool found = bool(findDataFile(path));
    const std::string& logName = unitcvars::d_usedSMULogName->getString();
    // Logged before the twin is tried, so the entry carries the result for the path itself, even
    // if the twin is found a moment later.
    if (!logName.empty()) VFS::LogResourceLookup(path, logName, found);
    if (!found && !path.empty()) found = bool(findDataFile(twinPath(path)));
    m_unitFiles[path] = found;
    return found;
}

// Takes the path from the row's "SMU" value, finds the file, parses it into a tree and remembers
// the root by unit name. Only successes are remembered: a missing or damaged file gives null, and
// the next request tries and logs again. The manager owns the returned tree, so callers must not
// delete it.
const OIP::IAttribute* TLUnitManager::getUnitTemplate(const std::string& name)
{
    auto cached = m_templates.find(name);
    if (cached != m_templates.end()) return cached->second;
    const std::string path = unitrow::getStringOr(templateRow(name), "SMU");
    if (!hasUnitFile(path)) {
        logError("TLUnitManager::getUnitTemplate: unit \"" + name + "\": description file \"" + path + "\" is missing");
        return nullptr;
    }
    // The file itself, or its ".smb" twin when only that one is there.
    std::string used = path;
    const VFS::FileHandle* file = &findDataFile(path);
    if (!*file) {
        used = twinPath(path);
        file = &findDataFile(used);
    }
    // hasUnitFile may have answered from its memory, so the handle found now is tested again
    // before it is read.
    if (!*file) return nullptr;
    const uint32_t size = (*file)->getSize();
    const uint8_t* data = size ? (*file)->getData(0, 0) : nullptr;
    auto tree = std::make_unique<TemplateTree>();
    // This text stays when the file has no data, since the loader is not called then; otherwise
    // the loader can replace it with its own reason.
    std::string reason = "it is empty";
    if (data) tree->root = OIP::loadAttributeTree(data, size, tree->pool, &reason);
    (*file)->close();
    if (!tree->root) {
        logError("TLUnitManager::getUnitTemplate: unit \"" + name + "\": description file \"" + used +
                 "\" is damaged: " + reason);
        return nullptr;
    }
    // The map holds bare root pointers while m_templateStorage owns the trees and their pools.
    // Moving the unique_ptr does not move the tree, so the root taken here stays valid.
    const OIP::IAttribute* root = tree->root;
    m_templateStorage.push_back(std::move(tree));
    m_templates[name] = root;
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) {
        // The physics file has the description's path with the extension exchanged: "units/a.smu"
        // gives "units/a.phy". It is asked for only when a description has just been parsed, not
        // on cached requests.
        const size_t dot = path.find_last_of('.');
        physics->loadPhysicFile(dot == std::string::npos ? path : path.substr(0, dot) + ".phy");
    }
    return root;
}

// Forgets the look-ups only. The next request for a name reads its file again and adds another
// tree to the storage.
void TLUnitManager::clearUnitTemplates()
{
    // The trees stay allocated until the manager goes: units made from them still read them.
    m_templates.clear();
    m_unitFiles.clear();
}

// Gives null when birds or animals are switched off and the row is of that type, when the factory
// makes nothing for the type, or when the unit has no render object after init. Only a unit that
// passes all of these is added to the manager.
TLBaseUnit* TLUnitManager::createUnit(const std::string& name, int player)
{
    const OIP::IAttribute* row = templateRow(name);
    const std::string key = unitrow::getStringOr(row, "TableType");
    if ((unitcvars::d_noBirds->getBool() && key == "bird") || (unitcvars::d_noAnimals->getBool() && key == "animal"))
        return nullptr;
    // The two texture settings are global, so they are saved, replaced while the unit is built,
    // and put back before the next return. An early return added in between would leave the unit
    // values in force for everything loaded later. The lower limit of 1 keeps the divisor from
    // becoming zero.
    const int32_t divisor = TextureSizeDivisor, minimum = TextureMinimumSize;
    TextureSizeDivisor = std::max(1, unitcvars::g_unitsTexQuality->getInt());
    TextureMinimumSize = std::max(1, unitcvars::g_unitsTexMinSz->getInt());
    TLBaseUnit* unit = ObjectFactory<TLBaseUnit>::createObject(key);
    if (unit) {
        unit->setOwnPlayerId(player);
        // This may be null when the file is missing or damaged. init is called all the same, and
        // the render object test below decides whether the unit is kept.
        const OIP::IAttribute* description = getUnitTemplate(name);
        // The unit reads the row it was made from, even when its description carries another name.
        if (row) unit->setParams(row);
        unit->init(description);
    }
    TextureSizeDivisor = divisor;
    TextureMinimumSize = minimum;
    if (!unit) return nullptr;
    // The unit is not in the manager's list yet, so it can simply be deleted here.
    if (!unit->getRenderObject()) {
        logError("cann't create unit " + name);
        delete unit;
        return nullptr;
    }
    addUnit(unit);
    return unit;
}

// Builds the squad from its table row and adds it to the manager only once it is complete. With
// withoutUnits it is added empty, for a caller that loads its contents afterwards; otherwise a
// squad that ends up with no units is deleted and null is returned.
TLBaseSquad* TLUnitManager::createSquad(const std::string& name, int player, bool withoutUnits)
{
    const OIP::IAttribute* row = templateRow(name);
    if (!row) {
        logError("donn't find unit " + name);
        return nullptr;
    }
    std::string key = unitrow::getStringOr(row, "TableType");
    const auto& squads = ObjectFactory<TLBaseSquad>::getRegistry();
    // A type without a registered squad class falls back to the general class instead of failing.
    if (squads.find(key) == squads.end()) key = "unknown_squad";
    TLBaseSquad* squad = ObjectFactory<TLBaseSquad>::createObject(key);
    if (!squad) return nullptr;
    squad->setInitialPlayerId(player);
    squad->initFromTemplate(row);
    squad->onCreate();
    if (!withoutUnits) {
        squad->refill(0);
        if (squad->getUnitCount() == 0) {
            logError("not create units for squad " + name);
            delete squad;
            return nullptr;
        }
    }
    addSquad(squad);
    return squad;
}

// The squad is made without units because load fills it from the record; a refill first would add
// units the record knows nothing of.
TLBaseSquad* TLUnitManager::createSquadFromRecord(const AttrHolder& record, int player)
{
    const std::string name = Attr::getStringValue(record.getStringAttribute("NameId", false), "");
    TLBaseSquad* squad = createSquad(name, player, true);
    if (squad) squad->load(record);
    return squad;
}

// Expects "Army" with "CountSquads" and a list "ArmySquads" holding "Squad0", "Squad1" and so on.
// If the count says 5 and the list has 3 entries, Squad0 to Squad2 are read; a missing count or
// list gives no squads. Each squad is first made with its units from the template, then its stored
// state is applied.
void TLUnitManager::createFromIMForPlayer(int player, const AttrHolder& node)
{
    if (!node) return;
    const AttrHolder army = node.getObjectAttribute("Army", false);
    const Attr::IntPtr countAttr = army.getIntAttribute("CountSquads", false);
    const AttrHolder list = army.getObjectAttribute("ArmySquads", false);
    // A stored count larger than the squads written is damaged data: stop at what is there.
    const int count = std::min(countAttr ? countAttr->getValue() : 0, list ? list.getAttributeCount() : 0);
    for (int i = 0; i < count; ++i) {
        const AttrHolder squadNode = list.getObjectAttribute("Squad" + std::to_string(i), false);
        const std::string type = Attr::getStringValue(squadNode.getStringAttribute("Type", false), "");
        TLBaseSquad* squad = squadNode ? createSquad(type, player, false) : nullptr;
        if (!squad) {
            // One unknown or unmakeable squad must not cost the player the rest of the army.
            logError("TLUnitManager::createFromIMForPlayer: Error creating squad " + type);
            continue;
        }
        squad->updatePanelIcon(player);
        squad->loadFromAttribute(squadNode);
    }
}
