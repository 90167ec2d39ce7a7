/** @file SLMiniMap.h The strategic map's mini-map: the whole map in a corner, its cities, the persons seen, and the political layer. */
#pragma once

#include "map/minimap/MiniMap.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CStrategicMap;

/**
 * A small picture of the strategic map: city icons (layer 0), flags of the persons the local player
 * sees (layer 1, green for his own, red for the others), and on request the political layer, a
 * kSide × kSide picture that colours every point by the nation owning its zone ("zones") or by the
 * local player's relation to that owner ("relations"), drawn from the texture "politic_mm.tga".
 *
 * The political picture is made on request only: switching zones or relations on raises the map's
 * flag 1 or 2, and the next repaint (the map's day) or frame fills it and clears the flag.
 *
 * What it shows of persons comes from the person source the host sets (the map knows no persons).
 *
 * Owns: the political picture and its texture handle (the base owns the icons and the outline).
 * Borrows: the map.
 */
class SLMiniMap : public CBaseMiniMap {
public:
    /// The side of the political picture and of the mini-map on the screen, in pixels.
    static constexpr int kSide = 172;
    /// The texture the political picture is drawn from, and its side.
    static constexpr const char* kPoliticTexture = "politic_mm.tga";
    static constexpr int kTextureSide = 256;
    /// Unowned land in the political picture: a translucent dark grey (ARGB).
    static constexpr uint32_t kNoOwner = 0x7F1F1F1Fu;
    /// The map's flags: a zone picture and a relations picture are due.
    static constexpr uint8_t kZonesDue = 1, kRelationsDue = 2;

    /// One person's flag: where it stands and whether it is the local player's.
    struct PersonMark {
        Vector3 position;
        bool mine = false;
    };
    /// Fills the marks of the persons the local player sees.
    using PersonSource = std::function<void(std::vector<PersonMark>&)>;

    /// `nationColours`: ARGB by nation key; `cityIcons`: the icon material of a nation's cities.
    SLMiniMap(CSceneManager* scene, CStrategicMap* map, std::map<std::string, uint32_t> nationColours = {},
              std::map<std::string, std::string> cityIcons = {});
    ~SLMiniMap() override;

    void setShowCities(bool on);
    void setShowPersons(bool on);
    void setShowZones(bool on);
    void setShowRelations(bool on);
    bool showsCities() const { return m_showCities; }
    bool showsPersons() const { return m_showPersons; }
    bool showsZones() const { return m_showZones; }
    bool showsRelations() const { return m_showRelations; }
    void setPersonSource(PersonSource source) { m_persons = std::move(source); }

    /// Cities, persons, zones, relations in turn (each when shown).
    virtual void repaint();
    void refreshIcons() override { repaint(); }
    void collectCities();
    void collectPersons();
    void collectZones();
    void collectDiplomacyRelations();

    /// The screen position of an icon w × h for a map point: centred, kept inside the picture, moved by the placement.
    Vector3 mapToMiniMap(const Vector3& point, float w, float h) const;
    Vector3 worldToPicture(const Vector3& world) const override;

    /// The political picture, kSide × kSide ARGB, rows from the top.
    const std::vector<uint32_t>& getPoliticPicture() const { return m_politic; }
    int getFrameCounter() const { return m_frames; }

    void Render_cam(CBaseCamera* camera) override;
    gfx::HRESULT InvalidateDeviceObjects() override;

private:
    void fillPolitic(const std::function<uint32_t(int owner)>& colourOf);
    bool uploadPolitic();
    void drawPolitic();

    int m_frames = 0;
    bool m_showCities = false;
    bool m_showPersons = false;
    bool m_showZones = false;
    bool m_showRelations = false;
    CStrategicMap* m_strategicMap;
    std::map<std::string, uint32_t> m_nationColours;
    std::map<std::string, std::string> m_cityIcons;
    PersonSource m_persons;
    std::vector<uint32_t> m_politic;
    bool m_politicDirty = false;
    TexturePtr m_politicTexture;
};
