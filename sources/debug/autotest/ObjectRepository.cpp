/** @file ObjectRepository.cpp The repository of the test scenarios' objects and the cleaners of their owners. */
#include "debug/autotest/ObjectRepository.h"

#include "app/CBrenmoor.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "render/scene/SceneManager.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "world/decals/GroundPath.h"

// Built on the first call. The constructor of a keeper makes that call, so the repository is
// complete before any keeper is and is destroyed after them.
ObjectRepository& ObjectRepository::instance()
{
    static ObjectRepository repository;
    return repository;
}

void ObjectRepository::cleanAll(bool includeProtected)
{
    // A copy: a disposal may use the repository again.
    const std::set<cleaner*> all = keepers;
    // The set orders keepers by address, so nothing may rely on which type is cleaned first. If a
    // squad's deletion takes its units along, the unit keeper drops those its manager no longer
    // lists before it disposes of the rest. Passing null asks a keeper to release everything it
    // holds.
    for (cleaner* k : all)
        if (includeProtected || protectedKeepers.count(k) == 0) k->clean(nullptr);
}

// Called from a keeper's destructor. Erasing a pointer that is not in a set does nothing, so an
// unprotected or never enrolled keeper can call it too.
void ObjectRepository::forget(cleaner* k)
{
    keepers.erase(k);
    protectedKeepers.erase(k);
}

ObjectRepository::~ObjectRepository()
{
    // Keepers destroyed earlier have already left through forget, so this reaches only cleaners
    // that are still enrolled.
    cleanAll(true);
    keepers.clear();
    protectedKeepers.clear();
}

namespace {

/// The unit manager lists the object among its `count` entries read by `entry`.
template <class T, class Entry>
bool managerLists(const T* object, int count, Entry entry)
{
    // Only addresses are compared and the object is never dereferenced, because it may already
    // have been deleted by its owner.
    for (int i = 0; i < count; ++i)
        if (entry(i) == object) return true;
    return false;
}

class TLBaseSquadCleaner : public ObjectRepository::obj_cleaner<TLBaseSquad> {
public:
    void dispose(TLBaseSquad* squad) override
    {
        // Deleted with its units: a squad only taken out of the lists would be lost memory.
        if (TLUnitManager* units = TLUnitManager::getInstance(); units && squad) units->deleteSquad(squad);
    }
    bool isHeld(const TLBaseSquad* squad) const override
    {
        // Without a unit manager the answer is false, so the keeper forgets its squads instead of
        // touching them.
        TLUnitManager* units = TLUnitManager::getInstance();
        return units && managerLists(squad, units->getSquadCount(), [units](int i) { return units->getSquad(i); });
    }
};

class TLBaseUnitCleaner : public ObjectRepository::obj_cleaner<TLBaseUnit> {
public:
    void dispose(TLBaseUnit* unit) override
    {
        if (TLUnitManager* units = TLUnitManager::getInstance(); units && unit) units->removeUnit(unit, true);
    }
    bool isHeld(const TLBaseUnit* unit) const override
    {
        TLUnitManager* units = TLUnitManager::getInstance();
        return units && managerLists(unit, units->getUnitCount(), [units](int i) { return units->getUnit(i); });
    }
};

class CHouseCleaner : public ObjectRepository::obj_cleaner<CHouse> {
public:
    void dispose(CHouse* house) override
    {
        if (CHouseManager* houses = CHouseManager::getInstance(); houses && house) houses->deleteHouse(house);
    }
    bool isHeld(const CHouse* house) const override
    {
        CHouseManager* houses = CHouseManager::getInstance();
        // With no house manager no house counts as held, and the keeper drops its entries without
        // disposing of them.
        if (!houses) return false;
        for (const CHouse* each : houses->getHouses())
            if (each == house) return true;
        return false;
    }
};

// Inherits the isHeld that always answers true, so a mark stays listed until a clean-up or a
// removal by name takes it out.
class SLPathROCleaner : public ObjectRepository::obj_cleaner<SLPathRO> {
public:
    void dispose(SLPathRO* path) override
    {
        CBrenmoor* app = CBrenmoor::getInstance();
        CSceneManager* scene = app ? app->GetCurrentSceneManager() : nullptr;
        if (!scene || !path) return;
        // A mark never put into the scene is ours alone.
        if (!scene->removeRenderObject(path, true)) delete path;
    }
};

}  // namespace

// Until this runs, a keeper falls back on the plain cleaner, which deletes objects directly and
// takes all of them as held. Fetching the keepers here does not enrol them for cleanAll; that
// happens when the repository first uses each type.
void InstallRepositoryCleaners()
{
    ObjectRepository::keeper<TLBaseSquad>::instance().setCleaner(std::make_unique<TLBaseSquadCleaner>());
    ObjectRepository::keeper<TLBaseUnit>::instance().setCleaner(std::make_unique<TLBaseUnitCleaner>());
    ObjectRepository::keeper<CHouse>::instance().setCleaner(std::make_unique<CHouseCleaner>());
    ObjectRepository::keeper<SLPathRO>::instance().setCleaner(std::make_unique<SLPathROCleaner>());
}
