/** @file SLZoneBorders.h Which zones border which, and the border lines between them coloured by their owners. */
#pragma once

#include "core/memory/Singleton.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}

/**
 * One drawn border between two zones, as the borders use it: its look by texture name ("Border" +
 * nation key + ".dds", or "…_Single.dds" for a border merged between two zones of one owner),
 * shown or hidden, and its render effect ("SLObjectRenderHL" where an enemy owns the zone). The
 * map's host makes them (the game draws them as lines over the ground); tests record the calls.
 */
class SLBorderObject {
public:
    virtual ~SLBorderObject() = default;
    virtual void setTexture(const std::string& name, int stage, int levels) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setRenderEffect(const std::string& effect) = 0;
};

/**
 * The neighbour relation of the zones and the border objects that draw it, in three maps from a
 * zone name to a map from a neighbouring zone name to a border object: shared borders (one per
 * side of a border between two city zones), one-sided borders (where a zone meets a zone without
 * a city, such as the sea), and merged borders (shown instead of a shared one when both sides have
 * the same owner). The neighbour relation of the queries is the set of keys of the shared map.
 *
 * The host fills the maps with the map's border file (addBorder), then calls init; before init,
 * updates do nothing, and a zone no map names has no neighbours.
 *
 * Owns: the border objects handed to addBorder (the scene draws them; their owner is the borders).
 */
class SLZoneBorders : public OCC::Singleton<SLZoneBorders> {
public:
    enum Kind { Shared = 0, OneSided = 1, Merged = 2 };
    using BorderMap = std::map<std::string, std::map<std::string, std::unique_ptr<SLBorderObject>>>;

    SLZoneBorders();
    ~SLZoneBorders() override;

    /// Files a border object under (a, b) in the map of its kind; one already there is replaced.
    void addBorder(Kind kind, const std::string& a, const std::string& b, std::unique_ptr<SLBorderObject> object);
    /// Maps each city's zone name to the city, from the cities of the start parameters; enables the updates.
    void init(const OIP::IAttribute* startParams);
    bool isEnabled() const { return m_enabled; }

    /// Shows or hides every border object of the three maps, when it differs from the present state.
    void setVisible(bool visible);
    SLBorderObject* findBorder(const std::string& a, const std::string& b, Kind kind) const;
    /// Recolours the border of a towards b for the nation key (see the class comment for which object shows).
    void updateBorder(const std::string& a, const std::string& b, const std::string& nationKey);
    /// Recolours every border of a zone, and the other side of its shared borders.
    void updateCityBorders(const std::string& zone, const std::string& nationKey);
    /// updateCityBorders for the city's zone and owner; nothing before init or for a city without zone.
    void updateZoneBorders(int cityId);

    /// Appends the cities of the zones bordering the city's zone (nothing is cleared).
    void getNeighbourCities(int cityId, std::vector<int>& out) const;
    /// A city bordering the city is owned by the player.
    bool bordersPlayer(int cityId, int playerId) const;
    /// A city of `player` borders a city of `other`.
    bool playerBordersPlayer(int player, int other) const;

    /// Asks for the next updateHighlight (a city captured, a relation changed).
    void requestHighlight() { m_highlightPending = true; }
    /// The zones of enemies of the local player get the highlight effect; runs only while a request is pending and a local player exists.
    void updateHighlight();

    const BorderMap& borders(Kind kind) const { return m_maps[kind]; }
    /// The city of a zone name; −1 for none.
    int getCityOfZone(const std::string& zone) const;

private:
    bool m_enabled = false;
    BorderMap m_maps[3];
    std::map<std::string, int> m_zoneCity;
    bool m_visible = true;
    bool m_highlightPending = false;
};
