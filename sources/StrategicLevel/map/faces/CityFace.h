/** @file CityFace.h What the strategic map and players ask of the cities, answered by the city manager once it exists. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"
#include "core/maths/Vector.h"
#include "engine/script/LuaObject.h"

#include <string>

/**
 * The cities as the lower strategic libraries see them: how many there are (a city's id is its
 * index), their names, places, zones and owners, and the automatic-building switch the players
 * manager sets when the local player changes. The city manager implements it and installs itself;
 * until one is installed `get()` answers with the null object, which knows no city and records
 * what it was asked.
 *
 * Methods added later keep a default body. Owns: nothing.
 */
class SLCityFace {
public:
    virtual ~SLCityFace() = default;

    /// Number of cities; ids are 0 .. count − 1.
    virtual int getCityCount() const = 0;
    /// The owner's player id of a city; −1 for a city without owner or an id that names none.
    virtual int getCityOwner(int cityId) const = 0;
    /// The city builds by itself (true) or waits for its owner's orders (the city saves it as "IsAutoBuilding").
    virtual void setCityAutoBuilding(int cityId, bool on) = 0;
    /// The id of the city of that name (its key, exact); −1 for none (an empty name too).
    virtual int getCityIdByName(const std::string& name) const = 0;
    /// The city's name (key); empty for an id that names none.
    virtual std::string getCityName(int cityId) const = 0;
    /// Where the city stands on the map; the origin for an id that names none.
    virtual Vector3 getCityPos(int cityId) const = 0;
    /// The nation key of the city's owner (its borders' look); empty without owner.
    virtual std::string getCityNationKey(int cityId) const = 0;
    /// The name of the city's zone ("ZoneId" of its start parameters); empty when it has none.
    virtual std::string getCityZoneId(int cityId) const = 0;
    /// The city has a harbour ("IsPort").
    virtual bool isCityPort(int cityId) const = 0;

    /// The player's city with a "Residence" (its capital); −1 without one.
    virtual int getResidenceCity(int /*playerId*/) const { return -1; }
    /// Where the player's capital stands; false (the point untouched) when it has none.
    virtual bool getCapitalPos(int /*playerId*/, Vector3& /*pos*/) const { return false; }
    /// The weekly industry and education income of all the player's cities (0 without cities).
    virtual void getCitiesWeekTotals(int /*playerId*/, float& industry, float& education) const { industry = education = 0.0f; }
    /**
     * A factor of the city by its saved key ("ProductionSpeed", "MainPersonDefence", ...); false
     * (the value untouched) for an unknown city or key.
     */
    virtual bool getCityFactor(int /*cityId*/, const std::string& /*key*/, float& /*value*/) const { return false; }
    /// The city's Lua object; nil for an id that names none.
    virtual LuaPlus::LuaObject getCityScriptObject(int /*cityId*/) { return LuaPlus::LuaObject(); }
    /// A script made the city immune to the persons' skills.
    virtual bool isCityImmuneToInfluences(int /*cityId*/) const { return false; }
    /// The building stands finished in the city.
    virtual bool hasCityBuilding(int /*cityId*/, const std::string& /*building*/) const { return false; }
    /// The city's name as the player reads it; empty for an id that names none.
    virtual std::wstring getCityDisplayName(int /*cityId*/) const { return std::wstring(); }

    /// The installed cities, or the null object.
    static SLCityFace& get();
    /// Installs the cities (null: none); the installer keeps ownership and uninstalls before it dies.
    static void install(SLCityFace* cities);
};

/** No city: every question answers "none", every order is recorded and changes nothing. */
class SLNullCities : public SLCityFace {
public:
    int getCityCount() const override { return 0; }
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

    mutable FaceRecord record;
};
