/** @file SLCityManager.h Every city of the campaign: made from the start parameters and map objects, looked up, stepped by day, saved. */
#pragma once

#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/files/MapObjectFiles.h"
#include "core/attr/Attr.h"
#include "core/memory/Singleton.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}
class SLCity;
class SLCityWorld;
class SLCitySC;
class SCCityFactors;

/**
 * Owns every city: one per child of "StrategicCitiesStartParams", in name order (a city's id is its
 * index and never changes), each placed by its map object ("CITY_" + its name). The set of cities
 * is fixed once built.
 *
 * The host builds it before the players, calls initCities once the players exist (a new game) or
 * load (a saved one), dailyUpdate with the strategic day number (1 on the campaign's first day, one
 * more each day) and update every frame. The day: every city's day in id order, then the epidemic
 * step. Epidemics start on the days where (day + ai_slEpidemicShift) is a multiple of
 * ai_slEpidemicBase, and heal or spread on those that are multiples of ai_slEpidemicRecoverChance;
 * a period that is not positive switches its step off.
 *
 * While it lives it is the city face of the map and the players (SLCityFace), and the Lua globals
 * sl_get_city, sl_get_city_names, sl_get_city_count and sl_get_selected_city answer from it.
 *
 * Owns: the cities; the city and factor script classes when none existed before it. Main thread only.
 */
class SLCityManager : public OCC::Singleton<SLCityManager>, public SLCityFace {
public:
    explicit SLCityManager(SLCityWorld& world);
    ~SLCityManager() override;
    SLCityManager(const SLCityManager&) = delete;
    SLCityManager& operator=(const SLCityManager&) = delete;

    /**
     * One city per child of `startParams`. False with `why` (the manager then holds no city) for a
     * table without cities or a city without its map object.
     */
    bool build(const OIP::IAttribute* startParams, const std::vector<slfiles::MapObject>& objects, std::string& why);
    /**
     * The first object of the type whose name, split at "_" at most `splits` times (empty pieces
     * dropped, the rest after the last split one piece), gives exactly splits + 1 pieces, the last
     * equal to `name`; null when none.
     */
    static const slfiles::MapObject* findMapObject(const std::vector<slfiles::MapObject>& objects, int type,
                                                   const std::string& name, int splits);

    SLCity* getCityById(int id) const;
    SLCity* getCity(const std::string& name) const;
    /// Appends every city of the player (every city for −1), in id order; the list is not cleared.
    void getCitiesOfPlayer(int playerId, std::vector<SLCity*>& out) const;
    /// Appends every city of the player (any owner when negative) at most `radius` from the point.
    void getCitiesInRadius(const Vector3& point, float radius, std::vector<SLCity*>& out, int playerId) const;
    /// The player's cities by their distance from the point (equal distances in id order).
    std::multimap<float, SLCity*> getCitiesByDistance(int playerId, const Vector3& point) const;

    /// A new game: each city's start owner and buildings, in id order.
    void initCities();
    void dailyUpdate(int day);
    void updateEpidemic(int day);
    /// Per frame (`now` a millisecond tick): the cities' flashing while they are shown.
    void update(uint32_t now);
    /// Shows or hides every city's map token once; the value the cities have already changes nothing.
    void setCitiesVisible(bool on);
    bool areCitiesVisible() const { return m_visible; }
    /// The first city, in id order, whose map token's pick radius reaches the point across the map (its height aside); null when none.
    SLCity* getCityAt(const Vector3& point) const;
    /**
     * The city whose fortification is the first, in city id order, to stand on the map (shown) with a
     * map token whose pick radius reaches the point (distance across the map to the token at most the radius); −1 when none.
     */
    int getFortificationAt(const Vector3& point) const;
    /// A city's name as the map writes it: the display name in its owner's colour above the city.
    struct CityLabel {
        std::wstring name;
        uint32_t colour = 0;  ///< ARGB
        Vector3 position;
    };
    /// One label per city, in id order; the list is emptied first.
    void fillCityLabels(std::vector<CityLabel>& labels) const;
    /// Deletes every city; the names go with them.
    void clear();

    /// Adds "SLCityManager" with one child per city, named by its id.
    void store(const AttrHolder& parent) const;
    /// Reads each city from its child; false (nothing changed) without "SLCityManager".
    bool load(const AttrHolder& parent);

    // SLCityFace
    int getCityCount() const override { return int(m_cities.size()); }
    int getCityOwner(int cityId) const override;
    void setCityAutoBuilding(int cityId, bool on) override;
    int getCityIdByName(const std::string& name) const override;
    std::string getCityName(int cityId) const override;
    Vector3 getCityPos(int cityId) const override;
    std::string getCityNationKey(int cityId) const override;
    std::string getCityZoneId(int cityId) const override;
    bool isCityPort(int cityId) const override;
    int getResidenceCity(int playerId) const override;
    bool getCapitalPos(int playerId, Vector3& pos) const override;
    void getCitiesWeekTotals(int playerId, float& industry, float& education) const override;
    bool getCityFactor(int cityId, const std::string& key, float& value) const override;
    LuaPlus::LuaObject getCityScriptObject(int cityId) override;
    bool hasCityBuilding(int cityId, const std::string& building) const override;
    std::wstring getCityDisplayName(int cityId) const override;

private:
    void registerLuaGlobals();
    void removeLuaGlobals();

    SLCityWorld& m_world;
    std::vector<std::unique_ptr<SLCity>> m_cities;
    std::map<std::string, int> m_ids;
    bool m_visible = true;
    bool m_globalsRegistered = false;
    std::unique_ptr<SLCitySC> m_ownScriptClass;
    std::unique_ptr<SCCityFactors> m_ownFactorsClass;
};
