/** @file SLMapCities.h The campaign's cities as the map knows them, until the city manager takes their place. */
#pragma once

#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/files/MapObjectFiles.h"

#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}

/**
 * The cities of "StrategicCitiesStartParams" in name order (a city's id is its index), each placed
 * by its map object ("CITY_" + name in the map objects file), with its zone, harbour and owning
 * nation from its start parameters. Owners are found by nation key among the players once they
 * exist (resolveOwners). This is what the map, the zones and the routes need of the cities; the
 * city manager replaces it with the cities' whole model.
 *
 * Owns: its city records. Installs itself as the city face while it lives.
 */
class SLMapCities : public SLCityFace {
public:
    SLMapCities();
    ~SLMapCities() override;
    SLMapCities(const SLMapCities&) = delete;
    SLMapCities& operator=(const SLMapCities&) = delete;

    /**
     * One city per child of the start parameters. False with `why` for a table without cities, a
     * city without its map object, or two cities of one name.
     */
    bool build(const OIP::IAttribute* startParams, const std::vector<slfiles::MapObject>& objects, std::string& why);
    /// Each city's owner: the player whose key is its "Nation" (none for an unknown key).
    void resolveOwners();

    int getCityCount() const override { return int(m_cities.size()); }
    int getCityOwner(int cityId) const override;
    void setCityAutoBuilding(int cityId, bool on) override;
    int getCityIdByName(const std::string& name) const override;
    std::string getCityName(int cityId) const override;
    Vector3 getCityPos(int cityId) const override;
    std::string getCityNationKey(int cityId) const override;
    std::string getCityZoneId(int cityId) const override;
    bool isCityPort(int cityId) const override;
    bool isAutoBuilding(int cityId) const;

    /// A new owner for a city (a capture); the nation key follows the player.
    void setCityOwner(int cityId, int playerId);

private:
    struct City {
        std::string name, zoneId, nation;
        Vector3 position;
        bool port = false;
        int owner = -1;
        bool autoBuilding = true;
    };
    const City* city(int id) const { return id >= 0 && size_t(id) < m_cities.size() ? &m_cities[size_t(id)] : nullptr; }
    std::vector<City> m_cities;
};
