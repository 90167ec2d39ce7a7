/** @file CityFace.cpp The installed cities and the null object that stands in for them. */
#include "StrategicLevel/map/faces/CityFace.h"

#include <string>

namespace {

SLCityFace* g_cities = nullptr;

SLNullCities& nullCities()
{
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
