/** @file HouseLocators.h A placed house's locators and the units inside it. */
#pragma once

#include "map/houses/BasicHouse.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class CHouse;
class HouseUnitsBar;
class MapSquadFace;
class MapUnitFace;

/**
 * The world-space copies of a placed house's locators, with their own occupied flags and
 * partners, and the searches soldier commands, bridges and trenches make among them.
 * Owns: its locators.
 */
class CHouseLocators {
public:
    CHouseLocators() = default;
    virtual ~CHouseLocators();
    CHouseLocators(const CHouseLocators&) = delete;
    CHouseLocators& operator=(const CHouseLocators&) = delete;

    /// Places the type's locators at the position with the rotation angles (copies them the first time).
    bool copyFrom(const HouseLocatorMap& typeLocators, const Vector3& position, const Vector3& angles);
    /// The list of a type, or null when the house has none of it.
    const std::list<HouseLocator*>* getLocators(int type) const;
    /// The first free locator of the type (whose data equals the name when one is given), or null.
    HouseLocator* getFreeLocator(int type, const char* name) const;
    int countFreeLocators(int type, const char* name) const;
    /// A free locator searched from a random start to the end, else the first free one.
    HouseLocator* getRandomFreeLocator(int type, const char* name) const;
    int count(int type) const;
    /// Appends a copy of the locator to the list of its type.
    void add(const HouseLocator& locator);
    /// Deletes every locator of the type.
    void removeType(int type);
    bool empty() const { return m_locators.empty(); }
    const HouseLocatorMap& all() const { return m_locators; }

private:
    HouseLocatorMap m_locators;
};

/**
 * The units inside one house, in order of entry, with their squads: decides whether one more may
 * enter, keeps the house's bar of squad icons over its information point, and makes the units
 * fire through the free firing locators at the enemies in front of them.
 * Owns: its bar. Borrows: the house (its owner) and the units (the unit layer's).
 */
class CHouseUnitsInsideHelper {
public:
    explicit CHouseUnitsInsideHelper(CHouse* house);
    ~CHouseUnitsInsideHelper();
    CHouseUnitsInsideHelper(const CHouseUnitsInsideHelper&) = delete;
    CHouseUnitsInsideHelper& operator=(const CHouseUnitsInsideHelper&) = delete;

    /// How many more units may enter.
    int getFreePlaces() const;
    /// How many more units may enter the house with that many inside.
    static int freePlaces(CHouse& house, int unitsInside);
    bool addUnit(MapUnitFace* unit);
    bool removeUnit(MapUnitFace* unit);
    void removeUnitsOfSquad(MapSquadFace* squad);
    void removeAll();
    /// Reload timers and firing, once per game step: a frame at the fast speed holds several steps, and each
    /// of them is the men's time to reload and shoot.
    void step();
    /// The bar over the information point (once per frame drawn).
    void update();
    void fireFromLocator(HouseLocator* locator, MapUnitFace* target);
    /// The player of the first unit inside; −1 for an empty house.
    int GetFirstUnitPlayerId() const;

    const std::vector<MapUnitFace*>& getUnits() const { return m_units; }
    const std::set<MapSquadFace*>& getSquads() const { return m_squads; }
    int getBusyLocators() const { return m_busyLocators; }
    HouseUnitsBar* getBar() const { return m_bar.get(); }
    CHouse* getHouse() const { return m_house; }
    bool hasUnit(const MapUnitFace* unit) const;

private:
    void fire();
    void rebuildSquads();

    int m_busyLocators = 0;
    CHouse* m_house;
    std::vector<MapUnitFace*> m_units;
    std::set<MapSquadFace*> m_squads;
    std::unique_ptr<HouseUnitsBar> m_bar;
    std::vector<MapUnitFace*> m_targets;  ///< kept between updates: no allocation per frame
};
