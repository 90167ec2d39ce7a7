/** @file ManagedParts.cpp The units part over the unit manager, the houses part over the house manager. */
#include "tacticlevel/level/ManagedParts.h"

#include <tinyxml.h>

#include <memory>

#include "core/memory/PtrArray.h"
#include "engine/factory/EnumTables.h"
#include "map/houses/HouseManager.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/LevelShell.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"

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
        centre = squads.get<TLBaseSquad>(0)->calcCenter(true);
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
        for (int i = 0; i < manager->getSquadCount(); ++i) {
            TLBaseSquad* squad = manager->getSquad(i);
            if (squad->hasFlag(UF_DEAD)) continue;
            squad->save(squads, kSquadAndUnitBits, kSquadAndUnitBits);
        }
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

private:
    std::unique_ptr<TLUnitManager> manager;
};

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
    int houseCount() const override { return int(manager->getHouses().size()); }
    void clear() override { manager->clear(); }

private:
    std::unique_ptr<CHouseManager> manager;
};

}  // namespace

void InstallManagedLevelParts()
{
    LevelParts::makers().units = [] { return std::make_unique<ManagedUnits>(); };
    LevelParts::makers().houses = [] { return std::make_unique<ManagedHouses>(); };
}
