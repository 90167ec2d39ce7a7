/** @file WarAIFaces.cpp The installed battle of the war AI and the houses it reads from the map. */
#include "tacticai/ai/WarAIFaces.h"

#include "map/houses/House.h"
#include "map/houses/HouseManager.h"

namespace {

// Keeps the one battle the war AI talks to and answers its house questions from the map's house
// manager, with empty results when there is none.
WarAIBattle* g_installedWarAIBattle = nullptr;

}  // namespace

WarAIBattle& WarAIBattle::get()
{
    static WarAIBattle defaults;
    return g_installedWarAIBattle ? *g_installedWarAIBattle : defaults;
}

// The pointer is borrowed: install null before the battle is destroyed, or get() returns a
// dangling reference. Null brings the defaults back.
void WarAIBattle::install(WarAIBattle* battle) { g_installedWarAIBattle = battle; }

int WarAIBattle::countHousesNear(const Vector3& point, int radius) const
{
    const CHouseManager* houses = CHouseManager::getInstance();
    return houses ? static_cast<int>(houses->getHousesNear(point, radius).size()) : 0;
}

void WarAIBattle::getHousesWithRoom(int soldiers, std::vector<WarAIHouse>& out) const
{
    const CHouseManager* houses = CHouseManager::getInstance();
    if (!houses) return;
    for (CHouse* house : houses->getPlainHouses())
        if (house && !house->isDead() && house->hasRoomFor(soldiers)) out.push_back({house, house->getPosition()});
}
