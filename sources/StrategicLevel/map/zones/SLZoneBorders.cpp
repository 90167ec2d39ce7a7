/** @file SLZoneBorders.cpp Border colours by owner, neighbour queries and the enemy highlight. */
#include "StrategicLevel/map/zones/SLZoneBorders.h"

#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "core/attr/OIPAttribute.h"
#include "core/diag/Profiler.h"

// Keeps border objects in three maps keyed by zone pair and picks which of them shows, and with
// which texture, from the owners of the cities on both sides. addBorder fills the maps and init
// links zone names to cities; an owner change then runs from updateZoneBorders through
// updateCityBorders to updateBorder for each pair. The neighbour queries walk the shared map and
// turn zone names back into cities through the table init built. Highlighting runs apart from
// this: a request sets a flag, and updateHighlight clears it after going over the zones.
SLZoneBorders::SLZoneBorders() = default;

SLZoneBorders::~SLZoneBorders()
{
    m_zoneCity.clear();
    for (BorderMap& map : m_maps) map.clear();
}

void SLZoneBorders::addBorder(Kind kind, const std::string& a, const std::string& b, std::unique_ptr<SLBorderObject> object)
{
    // Null objects are turned away here, so the loops over the maps can call a stored object
    // without testing it. The kind is used as an index into m_maps and must therefore be 0 to 2.
    if (!object || kind < Shared || kind > Merged) return;
    m_maps[kind][a][b] = std::move(object);
}

void SLZoneBorders::init(const OIP::IAttribute* startParams)
{
    SLCityFace& cities = SLCityFace::get();
    m_zoneCity.clear();
    // A null table leaves every zone without a city, yet the updates are still enabled below. If
    // two children lead to the same zone name, the later one replaces the earlier.
    for (uint32_t i = 0; startParams && i < startParams->childCount(); ++i) {
        const int city = cities.getCityIdByName(startParams->childAt(i)->name().c_str());
        if (city < 0) continue;
        const std::string zone = cities.getCityZoneId(city);
        if (!zone.empty()) m_zoneCity[zone] = city;
    }
    m_enabled = true;
}

void SLZoneBorders::setVisible(bool visible)
{
    if (visible == m_visible) return;
    m_visible = visible;
    for (BorderMap& map : m_maps)
        for (auto& [zone, neighbours] : map)
            for (auto& [other, object] : neighbours) object->setVisible(visible);
}

SLBorderObject* SLZoneBorders::findBorder(const std::string& a, const std::string& b, Kind kind) const
{
    if (kind < Shared || kind > Merged) return nullptr;
    const auto zone = m_maps[kind].find(a);
    if (zone == m_maps[kind].end()) return nullptr;
    const auto border = zone->second.find(b);
    return border == zone->second.end() ? nullptr : border->second.get();
}

int SLZoneBorders::getCityOfZone(const std::string& zone) const
{
    const auto it = m_zoneCity.find(zone);
    return it == m_zoneCity.end() ? -1 : it->second;
}

void SLZoneBorders::updateBorder(const std::string& a, const std::string& b, const std::string& nationKey)
{
    // A shared border takes precedence: once one is filed for (a, b), the one-sided map is not
    // consulted, even when a side has no city. With key "X" and two owners the shared object shows
    // "BorderX.dds"; with one owner it is hidden and the merged object, if filed, shows
    // "BorderX_Single.dds".
    if (SLBorderObject* shared = findBorder(a, b, Shared)) {
        const int cityA = getCityOfZone(a), cityB = getCityOfZone(b);
        if (cityA < 0 || cityB < 0) return;
        SLBorderObject* merged = findBorder(a, b, Merged);
        SLCityFace& cities = SLCityFace::get();
        if (cities.getCityOwner(cityA) == cities.getCityOwner(cityB)) {
            shared->setVisible(false);
            if (merged) {
                merged->setTexture("Border" + nationKey + "_Single.dds", 0, 1);
                merged->setVisible(true);
            }
        } else {
            shared->setTexture("Border" + nationKey + ".dds", 0, 1);
            shared->setVisible(true);
            if (merged) merged->setVisible(false);
        }
        return;
    }
    if (SLBorderObject* oneSided = findBorder(a, b, OneSided)) {
        oneSided->setTexture("Border" + nationKey + ".dds", 0, 1);
        oneSided->setVisible(true);
    }
}

void SLZoneBorders::updateCityBorders(const std::string& zone, const std::string& nationKey)
{
    SLCityFace& cities = SLCityFace::get();
    if (const auto shared = m_maps[Shared].find(zone); shared != m_maps[Shared].end())
        for (const auto& [neighbour, object] : shared->second) {
            // Both directions are redone because this zone's owner also decides whether the
            // neighbour's side shows its shared or its merged object. Each side keeps its own
            // nation's key. updateBorder only looks objects up, so the map does not change under
            // the loop.
            updateBorder(zone, neighbour, nationKey);
            const int other = getCityOfZone(neighbour);
            if (other >= 0) updateBorder(neighbour, zone, cities.getCityNationKey(other));
        }
    if (const auto oneSided = m_maps[OneSided].find(zone); oneSided != m_maps[OneSided].end())
        for (const auto& [neighbour, object] : oneSided->second) updateBorder(zone, neighbour, nationKey);
}

void SLZoneBorders::updateZoneBorders(int cityId)
{
    PROFILE_SCOPE("SLZoneBorders::updateZoneBorders");
    if (!m_enabled) return;
    SLCityFace& cities = SLCityFace::get();
    const std::string zone = cities.getCityZoneId(cityId);
    if (!zone.empty()) updateCityBorders(zone, cities.getCityNationKey(cityId));
}

void SLZoneBorders::getNeighbourCities(int cityId, std::vector<int>& out) const
{
    const std::string zone = SLCityFace::get().getCityZoneId(cityId);
    const auto shared = m_maps[Shared].find(zone);
    if (zone.empty() || shared == m_maps[Shared].end()) return;
    out.reserve(out.size() + shared->second.size());
    for (const auto& [neighbour, object] : shared->second) {
        const int city = getCityOfZone(neighbour);
        if (city >= 0) out.push_back(city);
    }
}

bool SLZoneBorders::bordersPlayer(int cityId, int playerId) const
{
    std::vector<int> neighbours;
    getNeighbourCities(cityId, neighbours);
    SLCityFace& cities = SLCityFace::get();
    for (int city : neighbours)
        if (cities.getCityOwner(city) == playerId) return true;
    return false;
}

bool SLZoneBorders::playerBordersPlayer(int player, int other) const
{
    SLCityFace& cities = SLCityFace::get();
    // City ids are taken to run from 0 to the count less one. The search starts from the cities of
    // `player`, so it finds borders filed under that player's zone as the first key.
    for (int city = 0; city < cities.getCityCount(); ++city)
        if (cities.getCityOwner(city) == player && bordersPlayer(city, other)) return true;
    return false;
}

void SLZoneBorders::updateHighlight()
{
    if (!m_highlightPending) return;
    const int me = SLPlayersFace::get().getMyPlayerId();
    if (me < 0) return;  // the request stays until there is a local player
    SLCityFace& cities = SLCityFace::get();
    SLRelationsFace& relations = SLRelationsFace::get();
    for (const auto& [zone, city] : m_zoneCity) {
        const int owner = cities.getCityOwner(city);
        const bool enemy = owner >= 0 && owner != me && relations.getRelationType(owner, me) == SLRelationsFace::Opponents;
        const std::string effect = enemy ? "SLObjectRenderHL" : "SLObjectsRender";
        // Zones that are not hostile are set too, so one that stops being an enemy's goes back to
        // the plain effect. Merged objects are left as they are.
        for (const Kind kind : {Shared, OneSided})
            if (const auto borders = m_maps[kind].find(zone); borders != m_maps[kind].end())
                for (const auto& [other, object] : borders->second) object->setRenderEffect(effect);
    }
    m_highlightPending = false;
}
