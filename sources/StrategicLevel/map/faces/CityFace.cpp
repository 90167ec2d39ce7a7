/** @file CityFace.cpp The installed cities and the null object that stands in for them. */
#include "StrategicLevel/map/faces/CityFace.h"

#include <string>

namespace {

// Routes city questions to whichever object is installed, or to one shared null object while the
// pointer is null. The pointer is read on every get(), so install() takes effect from the next
// call, and a reference fetched earlier keeps naming the old object. The null object notes each
// question or order as one line of text, then gives its "none" answer.
SLCityFace* g_cities = nullptr;

SLNullCities& nullCities()
{
    // Built on the first get() that finds nothing installed, then kept, so its record gathers the
    // calls of all callers.
    static SLNullCities cities;
    return cities;
}

}  // namespace

SLCityFace& SLCityFace::get() { return g_cities ? *g_cities : nullCities(); }

void SLCityFace::install(SLCityFace* cities) { g_cities = cities; }

int SLNullCities::getCityOwner(int cityId) const
{
    record.add("getCityOwner " + std::to_string(cityId));
    return -1;
}

void SLNullCities::setCityAutoBuilding(int cityId, bool on)
{
    record.add("setCityAutoBuilding " + std::to_string(cityId) + (on ? " true" : " false"));
}

int SLNullCities::getCityIdByName(const std::string& name) const
{
    record.add("getCityIdByName " + name);
    return -1;
}

std::string SLNullCities::getCityName(int cityId) const
{
    record.add("getCityName " + std::to_string(cityId));
    return {};
}

Vector3 SLNullCities::getCityPos(int cityId) const
{
    record.add("getCityPos " + std::to_string(cityId));
    return {0, 0, 0};
}

std::string SLNullCities::getCityNationKey(int cityId) const
{
    record.add("getCityNationKey " + std::to_string(cityId));
    return {};
}

std::string SLNullCities::getCityZoneId(int cityId) const
{
    record.add("getCityZoneId " + std::to_string(cityId));
    return {};
}

bool SLNullCities::isCityPort(int cityId) const
{
    record.add("isCityPort " + std::to_string(cityId));
    return false;
}

int SLNullCities::getResidenceCity(int playerId) const
{
    record.add("getResidenceCity " + std::to_string(playerId));
    return -1;
}

// The point has no parameter name because it is never written: callers must check the result
// before using it.
bool SLNullCities::getCapitalPos(int playerId, Vector3&) const
{
    record.add("getCapitalPos " + std::to_string(playerId));
    return false;
}

void SLNullCities::getCitiesWeekTotals(int playerId, float& industry, float& education) const
{
    record.add("getCitiesWeekTotals " + std::to_string(playerId));
    // Unlike the point and factor queries, this has no result to signal "none", so both outputs
    // must be set.
    industry = education = 0.0f;
}

bool SLNullCities::getCityFactor(int cityId, const std::string& key, float&) const
{
    record.add("getCityFactor " + std::to_string(cityId) + " " + key);
    return false;
}
