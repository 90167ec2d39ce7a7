/** @file ManagedParts.cpp The parts over the unit, house, tree, misc object, road and shot managers. */
#include "tacticlevel/level/ManagedParts.h"

#include <tinyxml.h>

#include <memory>

#include "app/GameParams.h"
#include "core/memory/PtrArray.h"
#include "engine/factory/EnumTables.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "map/objects/MapStream.h"
#include "map/roads/SplineObject.h"
#include "map/trees/TreeContainer.h"
#include "map/trees/TreeTypes.h"
#include "tacticai/ai/AIZoneManager.h"
#include "tacticai/path/LandscapePathSource.h"
#include "tacticai/path/TacticPassabilityMap.h"
#include "tacticai/units/UnitPathHost.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/LevelPathSources.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/LevelWarAI.h"
#include "tacticlevel/level/VariableLookup.h"
#include "tacticlevel/mission/MissionEntities.h"
#include "tacticlevel/mission/MissionPathHost.h"
#include "tacticlevel/orders/OrderSend.h"
#include "tacticlevel/players/OrderFlags.h"
#include "gui/GuiElement.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitHooks.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "units/weapons/CExploManager.h"
#include "units/weapons/CShotManager.h"
#include "world/Landscape.h"

namespace {

FILTER_UNITS_SQUADS playerFilter(int playerId)
{
    FILTER_UNITS_SQUADS filter;
    if (playerId >= 0) filter.setPlayer(playerId, false);
    return filter;
}

/** The battle's squads and units in the unit manager; the level makes one per battle. */
class ManagedUnits : public LevelUnitsPart {
public:
    ManagedUnits() : manager(std::make_unique<TLUnitManager>()) {}

    void update(float, bool arrangeMode) override { manager->update(arrangeMode); }
    int squadCount(int playerId) const override
    {
        FILTER_UNITS_SQUADS filter = playerFilter(playerId);
        return manager->getSquads(filter);
    }
    bool firstSquadCentre(int playerId, Vector3& centre) const override
    {
        FILTER_UNITS_SQUADS filter = playerFilter(playerId);
        PtrArray squads;
        if (manager->getSquads(filter, &squads) == 0) return false;
        // A squad whose units could not be made has no centre.
        TLBaseSquad* first = squads.get<TLBaseSquad>(0);
        if (first->getUnitCount() == 0) return false;
        centre = first->calcCenter(true);
        return true;
    }
    void unitPositions(int playerId, bool skipPlanes, std::vector<Vector3>& out) const override
    {
        FILTER_UNITS_SQUADS filter = playerFilter(playerId);
        PtrArray units;
        manager->getUnits(filter, &units);
        for (int i = 0; i < units.getCount(); ++i) {
            const TLBaseUnit* unit = units.get<TLBaseUnit>(i);
            if (skipPlanes && unit->getUnitType() == UnitType::plane) continue;
            out.push_back(unit->getPosition());
        }
    }
    void removePlayer(int playerId) override { manager->deletePlayerForces(playerId); }
    void renumberPlayer(int fromId, int toId) override { manager->changeSquadsPlayer(fromId, toId); }
    void saveSquads(const AttrHolder& squads) const override
    {
        // Squads out of play are left out; each squad writes its names and units, each unit its
        // names, placement and running state (health, commands in progress).
        constexpr int kSquadAndUnitBits = 11;
        manager->saveSquads(squads, kSquadAndUnitBits);
    }
    /// The squads are made again: the commands find the loaded units they name.
    bool loadState(const AttrHolder&) override
    {
        manager->afterBattleLoaded();
        return true;
    }
    bool createSquadFromRecord(const AttrHolder& record, int playerId) override
    {
        return manager->createSquadFromRecord(record, playerId) != nullptr;
    }
    int createSquad(const std::string& templateName, int playerId) override
    {
        TLBaseSquad* squad = manager->createSquad(templateName, playerId, false);
        return squad ? int(squad->getUnikalNumber()) : -1;
    }
    void placeSquad(int squadId, const Vector3& at) override
    {
        if (TLBaseSquad* squad = manager->getSquadById(uint32_t(squadId))) squad->placeAt(at);
    }
    void setSquadPlayer(int squadId, int playerId) override
    {
        if (TLBaseSquad* squad = manager->getSquadById(uint32_t(squadId))) squad->updatePanelIcon(playerId);
    }
    void updateScreenMarkers() override
    {
        for (int i = 0; i < manager->getSquadCount(); ++i) manager->getSquad(i)->updateScreenMarker();
    }
    void clear() override { manager->clear(); }

    void fightingUnits(int playerId, int& count, bool& fighting) const override
    {
        // Dead units, planes and guns without a crew no longer count for the battle.
        FILTER_UNITS_SQUADS filter = playerFilter(playerId);
        filter.noFlags = UF_DEAD;
        filter.setFlag(FILTER_UNITS_SQUADS::ARTILLERY_CREW, true);
        PtrArray units;
        manager->getUnits(filter, &units);
        count = 0;
        fighting = false;
        for (int i = 0; i < units.getCount(); ++i) {
            const TLBaseUnit* unit = units.get<TLBaseUnit>(i);
            if (unit->getUnitType() == UnitType::plane) continue;
            ++count;
            fighting |= unit->getUnitType() != UnitType::ballone && unit->getHealth() >= 0.001f;
        }
    }
    bool unitNear(int playerId, const Vector3& centre, float radius) const override
    {
        FILTER_UNITS_SQUADS filter = playerFilter(playerId);
        filter.noFlags = UF_DEAD | UF_SUB_UNIT;
        filter.setFlag(FILTER_UNITS_SQUADS::ARTILLERY_CREW, true);
        filter.setArea(centre, radius, false);
        return manager->getUnits(filter) > 0;
    }
    void killSelectedUnits(bool all, int how) override
    {
        FILTER_UNITS_SQUADS filter;
        filter.allFlags = UF_SELECTED;
        PtrArray units;
        manager->getUnits(filter, &units);
        for (int i = 0; i < units.getCount(); ++i) {
            TLBaseUnit* unit = units.get<TLBaseUnit>(i);
            unit->kill(all ? how != 0 : false);
            if (!all) break;
        }
    }
    void recalcCentres(int playerId) override
    {
        FILTER_UNITS_SQUADS filter = playerFilter(playerId);
        PtrArray squads;
        manager->getSquads(filter, &squads);
        for (int i = 0; i < squads.getCount(); ++i) squads.get<TLBaseSquad>(i)->calcCenter(false);
    }
    void showSquadMarkers(bool show, bool clearSelected) override
    {
        for (int i = 0; i < manager->getSquadCount(); ++i) {
            TLBaseSquad* squad = manager->getSquad(i);
            if (gui_elements::GuiElement* panel = squad->getPanel()) {
                if (show) panel->show();
                else panel->hide();
            }
            if (clearSelected) squad->setFlag(UF_SELECTED | UF_ROOT_ONLY, false);
        }
    }
    bool isTank(uint32_t unitId) const override
    {
        const TLBaseUnit* unit = manager->getUnitById(unitId);
        return unit && unit->getUnitType() == UnitType::tank;
    }
    bool isDead(uint32_t unitId) const override
    {
        const TLBaseUnit* unit = manager->getUnitById(unitId);
        return unit && unit->hasFlag(UF_DEAD);
    }
    void setDirectControlBits(uint32_t unitId, bool on) override
    {
        if (TLBaseUnit* unit = manager->getUnitById(unitId)) unit->setFlag(0x4000u | 0x10000000u, on);
    }
    void giveOrder(const Order& order, const std::vector<uint32_t>& squadIds) override;

private:
    std::unique_ptr<TLUnitManager> manager;
};

void ManagedUnits::giveOrder(const Order& order, const std::vector<uint32_t>& squadIds)
{
    std::vector<TLBaseSquad*> selected;
    for (uint32_t id : squadIds)
        if (TLBaseSquad* squad = manager->getSquadById(id)) selected.push_back(squad);
    if (selected.empty()) return;
    TLTarget target;
    target.setPoint(order.point);
    target.setFlag(~0u, false);
    target.setFlag(order.flags, true);
    // An attack order takes the squad of the enemy under the cursor, else the ground.
    if (order.attackCursor) {
        TLBaseUnit* enemy = order.targetUnit ? manager->getUnitById(order.targetUnit) : nullptr;
        TLBaseSquad* squad = enemy ? enemy->getSquad() : nullptr;
        if (squad) {
            target.squad = squad;
            target.setFlag(orderflags::kSquad, true);
        } else {
            target.setFlag(orderflags::kAttackPoint, true);
        }
    }
    // The house under the cursor is the target; one that another player holds is attacked through
    // the squad of its first unit inside, unless Ctrl is held.
    CHouseManager* houses = CHouseManager::getInstance();
    CHouseSelecter* selecter = houses ? houses->getSelecter() : nullptr;
    if (CHouse* house = selecter ? selecter->pickHouse(50.0f, false) : nullptr) {
        target.house = house;
        target.setFlag(orderflags::kHouse, true);
        const CHouseUnitsInsideHelper* inside = house->getUnitsInsideHelper(false);
        const int holder = inside ? inside->GetFirstUnitPlayerId() : -1;
        if (!order.ctrl && holder != -1 && holder != order.playerId && !inside->getUnits().empty()) {
            target.setFlag(orderflags::kAttackPoint, false);
            if (auto* squad = dynamic_cast<TLBaseSquad*>(inside->getUnits().front()->getSquad())) {
                target.squad = squad;
                target.setFlag(orderflags::kSquad, true);
            }
        }
    }
    FormOrderFormations(*manager, selected, order.append, target.hasFlag(orderflags::kHouse));
    for (TLBaseSquad* squad : selected) {
        if (!order.anySquad && squad->getPlayerId() != order.playerId) continue;
        squad->setTargetSquad(nullptr, false);
        Vector3 point = order.point;
        SquadFormation* formation = squad->getFormation();
        TLBaseUnit* leader = formation ? formation->getLeader() : nullptr;
        if ((order.flags & orderflags::kPoint) && leader) point = order.point + squad->calcCenter(true) - leader->getPosition();
        target.setPoint(point);
        squad->giveOrder(target);
    }
}

/** The map's houses, bridges and trenches in the house manager, with the house types of the game. */
class ManagedHouses : public LevelHousesPart {
public:
    ManagedHouses() : manager(std::make_unique<CHouseManager>())
    {
        const AttrHolder basic = LevelShell::current().gameParams().getObjectAttribute("BasicHouses", false);
        manager->fillBasicHouses(&basic);
    }
    bool loadFromXml(const TiXmlElement* element) override { return manager->loadFromXml(element); }
    void saveToXml(TiXmlElement* element) const override { manager->saveToXml(element); }
    void frameUpdate(float dt) override { manager->update(dt); }
    void step() override { manager->step(); }
    int houseCount() const override { return int(manager->getHouses().size()); }
    void clear() override { manager->clear(); }

private:
    std::unique_ptr<CHouseManager> manager;
};

/// The 4-byte count at `pos` (none there: 0), and whether the records it announces are all there.
bool treeSectionIsWhole(const uint8_t* data, size_t size, size_t pos, size_t& end)
{
    end = pos;
    if (pos > size || size - pos < 4) return true;
    const uint32_t count = uint32_t(data[pos]) | uint32_t(data[pos + 1]) << 8 | uint32_t(data[pos + 2]) << 16 |
                           uint32_t(data[pos + 3]) << 24;
    end += 4;
    std::vector<uint8_t> record;
    for (uint32_t i = 0; i < count; ++i)
        if (!ReadTreeRecordBytes(data, size, end, record)) return false;
    return true;
}

/** The tree types of the game parameters ("TreesTypes") and the map's trees in the tree container. */
class ManagedTrees : public LevelTreesPart {
public:
    explicit ManagedTrees(CSceneManager* scene)
    {
        types.loadTypes(CTreeManager::kTreesDirectory, CTreeManager::kModelsDirectory, GetGameParamSection("TreesTypes"));
        container = std::make_unique<CTreeContainer>(scene);
    }

    bool read(const uint8_t* data, size_t size, size_t& pos, const std::string& mapName) override
    {
        size_t end = pos;
        if (pos > size || size - pos < 4) return true;
        const bool whole = treeSectionIsWhole(data, size, pos, end);
        map::ByteStream section{data, whole ? end : size, pos};
        container->readSection(section, mapName);
        pos = section.position;
        return whole;
    }
    void write(MemoryBuffer& out) const override { container->writeSection(out); }
    void update(float dt) override { container->update(dt); }
    /// Type ids run from 1; the map asks for ids below this.
    int typeCount() const override { return types.types().empty() ? 0 : types.types().rbegin()->first + 1; }
    bool addTree(int type, const Vector3& at) override { return container->createTree(nullptr, at, type) != nullptr; }
    size_t treeCount() const override { return size_t(container->getTreeCount(-1)); }
    Scene::TreeSource* source() override { return container.get(); }
    Scene::TreesRenderObject* renderObject() override { return container->getRenderObject(); }
    void setLeafSprites(CPettyManager* leaves) override { container->setLeafSprites(leaves); }
    void clear() override { container->clear(); }

private:
    CTreeManager types;                          ///< outlives the trees, which point at their types
    std::unique_ptr<CTreeContainer> container;
};

/** The misc object types (misc.xml) and the map's misc objects and bonuses in the misc manager. */
class ManagedMiscs : public LevelMiscsPart {
public:
    explicit ManagedMiscs(CSceneManager* scene) : manager(std::make_unique<MiscsManager>(scene)) {}

    bool read(const uint8_t* data, size_t size, size_t& pos) override
    {
        if (pos > size || size - pos < 4) return false;
        const uint32_t count = uint32_t(data[pos]) | uint32_t(data[pos + 1]) << 8 | uint32_t(data[pos + 2]) << 16 |
                               uint32_t(data[pos + 3]) << 24;
        const bool whole = count <= (size - pos - 4) / kMiscRecordBytes;
        map::ByteStream section{data, size, pos};
        manager->readMap(section);
        pos = section.position;
        return whole;
    }
    void write(MemoryBuffer& out) const override { manager->writeMap(out); }
    void update() override { manager->update(); }
    size_t objectCount() const override { return manager->getMiscs().size(); }
    void clear() override { manager->clear(); }

private:
    std::unique_ptr<MiscsManager> manager;
};

/** The road types (SplineObjects.xml) and the map's roads in the spline object manager. */
class ManagedSplines : public LevelSplinesPart {
public:
    ManagedSplines(CSceneManager* scene, CDecalManager* decals) : roads(std::make_unique<CSplineObjectManager>(scene, decals)) {}

    void loadTypes() override { RoadTypeLibrary::instance().load(); }
    bool loadFromXml(const TiXmlElement* element) override
    {
        const CTacticLevel* level = CTacticLevel::getInstance();
        roads->load(element, level ? level->getBaseName() : std::string());
        roads->rebuildAll();
        return true;
    }
    void saveToXml(TiXmlElement* element) const override { roads->save(element); }
    void finishLoad() override { roads->rebuildAll(); }
    void upkeep() override { roads->update(); }
    void clear() override { roads->deleteAll(); }
    size_t splineCount() const override { return roads->getSplines().size(); }
    void showControlLines(bool on) override { roads->showControlLines(on); }
    CSplineObjectManager* manager() override { return roads.get(); }

private:
    std::unique_ptr<CSplineObjectManager> roads;
};

/**
 * The battle's path map over the level's landscape, the map's bridges and the user path tiles of
 * the map description; built when the battle starts, a bridge closed when it breaks. Beside it
 * the war AI's zones over the playable area, made for each loaded map and weighed when the
 * battle starts, and the battle the war AI reads while the level lives.
 */
class ManagedPath : public LevelPathPart {
public:
    explicit ManagedPath(CLandscape* landscape) : landscape(landscape)
    {
        if (landscape) ground = std::make_unique<AI::Path::LandscapePathSource>(*landscape);
        map.setLandscape(ground.get());
        map.setSources(&bridges);
        if (!PathMapListener::get()) PathMapListener::install(&bridges);
        // The units ask this map for their routes, cells and footprints, and for their formations.
        if (!TacticUnitHost::get()) TacticUnitHost::install(&unitHost);
        WarAIBattle::install(&warBattle);
    }
    ~ManagedPath() override
    {
        zones.reset();
        if (&WarAIBattle::get() == &warBattle) WarAIBattle::install(nullptr);
        if (TacticUnitHost::get() == &unitHost) TacticUnitHost::install(nullptr);
        if (PathMapListener::get() == &bridges) PathMapListener::install(nullptr);
    }

    void resetZones(bool create) override
    {
        zones.reset();
        if (!create || !landscape || landscape->playWidth() <= 0 || landscape->playHeight() <= 0) return;
        // The playable area sits in the middle of the landscape's cells.
        const float tile = landscape->tileSize();
        const float x0 = tile * float(int((landscape->cellColumns() - landscape->playWidth()) * 0.5));
        const float z0 = -tile * float(int((landscape->cellRows() - landscape->playHeight()) * 0.5));
        zones = std::make_unique<TLAIZoneManager>(TLAIZoneManager::kLoaderSize, TLAIZoneManager::kLoaderSize, true, x0, z0,
                                                  tile * float(landscape->playWidth()), tile * float(landscape->playHeight()));
    }
    void startZones() override
    {
        if (zones) zones->updateWeights();
    }

    void build() override { map.build(); }
    void clear() override { map.clear(); }
    CTacticPassabilityMap* passability() override { return &map; }
    void saveUserTiles(TiXmlElement* element) const override
    {
        if (element) map.saveUserTiles(*element);
    }
    void loadUserTiles(const TiXmlElement* element) override
    {
        const CTacticLevel* level = CTacticLevel::getInstance();
        map.loadUserTiles(element, level ? level->getBaseName() + ".xml" : std::string());
    }

private:
    CLandscape* landscape = nullptr;  ///< the level's; not owned
    std::unique_ptr<AI::Path::LandscapePathSource> ground;  ///< before the map, which reads it
    LevelPathSources bridges{map};  ///< before the map: its cells point at the bridge faces
    CTacticPassabilityMap map;
    MissionAwarePathHost unitHost{&map};  ///< installed for the units while the level lives (unless another host is)
    LevelWarAIBattle warBattle;
    std::unique_ptr<TLAIZoneManager> zones;
};

/** The battle's shots and explosions: both managers live as long as the level. */
class ManagedShots : public LevelShotsPart {
public:
    ManagedShots()
        : shots(std::make_unique<CShotManager>()), explosions(std::make_unique<CExploManager>("Data\\Misc\\Explo.xml"))
    {
    }
    ~ManagedShots() override
    {
        // Shots may explode as they are removed: the explosion manager goes last.
        shots.reset();
        explosions.reset();
    }

    void update(float dt) override { shots->update(dt); }
    void clear() override { shots->clear(); }

private:
    std::unique_ptr<CShotManager> shots;
    std::unique_ptr<CExploManager> explosions;
};

}  // namespace

void InstallManagedLevelParts()
{
    LevelParts::makers().units = [] { return std::make_unique<ManagedUnits>(); };
    LevelParts::makers().houses = [] { return std::make_unique<ManagedHouses>(); };
    LevelParts::makers().trees = [](CSceneManager* scene) { return std::make_unique<ManagedTrees>(scene); };
    LevelParts::makers().miscs = [](CSceneManager* scene) { return std::make_unique<ManagedMiscs>(scene); };
    LevelParts::makers().splines = [](CSceneManager* scene, CDecalManager* decals) {
        return std::make_unique<ManagedSplines>(scene, decals);
    };
    LevelParts::makers().path = [](CLandscape* landscape) { return std::make_unique<ManagedPath>(landscape); };
    LevelParts::makers().shots = [] { return std::make_unique<ManagedShots>(); };
    LevelParts::makers().entities = MakeMissionEntitiesPart;
}
