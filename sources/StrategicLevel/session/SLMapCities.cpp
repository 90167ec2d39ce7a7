/** @file SLMapCities.cpp Cities from the start parameters and the map objects, with their owners. */
#include "StrategicLevel/session/SLMapCities.h"

#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "core/attr/OIPAttribute.h"

// Turns the rows of the start parameters into city records and answers the map's city queries from
// them. An id is the record's index, so ids hold only until the next build. Call build first and
// resolveOwners once the players exist, because build leaves each owner at -1. Queries with an
// unknown id give an empty or neutral answer instead of failing.
SLMapCities::SLMapCities() { install(this); }

SLMapCities::~SLMapCities()
{
    // Another city face may have been installed since; only this object's own registration is
    // withdrawn, so a successor stays in place.
    if (&get() == this) install(nullptr);
}

bool SLMapCities::build(const OIP::IAttribute* startParams, const std::vector<slfiles::MapObject>& objects, std::string& why)
{
    m_cities.clear();
    if (!startParams || startParams->childCount() == 0) {
        why = "\"StrategicCitiesStartParams\" holds no city";
        return false;
    }
    for (uint32_t i = 0; i < startParams->childCount(); ++i) {
        const OIP::IAttribute* row = startParams->childAt(i);
        City c;
        c.name = row->name().c_str();
        c.zoneId = slparams::getString(row, "ZoneId");
        c.nation = slparams::getString(row, "Nation");
        c.port = slparams::getBool(row, "IsPort", false);
        const slfiles::MapObject* place = nullptr;
        // The scan runs to the end of the list, so the last of several matching objects gives the
        // position.
        for (const slfiles::MapObject& o : objects)
            if (o.type == slfiles::MapObject::City && slfiles::nameToken(o.name, 1) == c.name) place = &o;
        if (!place) {
            why = "the city \"" + c.name + "\" has no map object \"CITY_" + c.name + "\"";
            // Cities from earlier rows go too: a build gives either the whole list or none.
            m_cities.clear();
            return false;
        }
        c.position = place->position;
        m_cities.push_back(c);
    }
    return true;
}

void SLMapCities::resolveOwners()
{
    SLPlayersFace& players = SLPlayersFace::get();
    // Works from the starting nation, so a later call overwrites owners set by setCityOwner.
    for (City& c : m_cities) c.owner = c.nation.empty() ? -1 : players.getPlayerIdByName(c.nation);
}

int SLMapCities::getCityOwner(int cityId) const
{
    const City* c = city(cityId);
    return c ? c->owner : -1;
}

void SLMapCities::setCityAutoBuilding(int cityId, bool on)
{
    if (cityId >= 0 && size_t(cityId) < m_cities.size()) m_cities[size_t(cityId)].autoBuilding = on;
}

bool SLMapCities::isAutoBuilding(int cityId) const
{
    const City* c = city(cityId);
    return c && c->autoBuilding;
}

int SLMapCities::getCityIdByName(const std::string& name) const
{
    if (name.empty()) return -1;
    for (size_t i = 0; i < m_cities.size(); ++i)
        if (m_cities[i].name == name) return int(i);
    return -1;
}

std::string SLMapCities::getCityName(int cityId) const
{
    const City* c = city(cityId);
    return c ? c->name : std::string();
}

Vector3 SLMapCities::getCityPos(int cityId) const
{
    const City* c = city(cityId);
    return c ? c->position : Vector3(0, 0, 0);
}

std::string SLMapCities::getCityNationKey(int cityId) const
{
    const City* c = city(cityId);
    // The key comes from the current owner rather than the stored nation, so it follows a capture;
    // an unowned city has none.
    if (!c || c->owner < 0) return {};
    return SLPlayersFace::get().getPlayerKey(c->owner);
}

std::string SLMapCities::getCityZoneId(int cityId) const
{
    const City* c = city(cityId);
    return c ? c->zoneId : std::string();
}

bool SLMapCities::isCityPort(int cityId) const
{
    const City* c = city(cityId);
    return c && c->port;
}

void SLMapCities::setCityOwner(int cityId, int playerId)
{
    if (cityId >= 0 && size_t(cityId) < m_cities.size()) m_cities[size_t(cityId)].owner = playerId;
}
