/** @file SLFortification.h A city's fortification: built by a general over days, reloading its artillery strikes, saved with the city. */
#pragma once

#include "StrategicLevel/cities/faces/SLCityPartsLayer.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "core/attr/Attr.h"
#include "core/maths/Vector.h"

#include <map>
#include <memory>
#include <vector>

class RecordFields;

namespace OIP {
class IAttribute;
}
namespace slfiles {
struct MapObject;
}
class CPolyLineRenderObject;
class CSceneManager;
class SLFish;
class SLPerson;
class SLFishManager;

/**
 * The fortified position beside a city: its builder and building days, its store of artillery
 * strikes (the whole part ready, the fraction the next one's reload), its picture and guard mode.
 * It stands on the map once built, or from the start when the city's start data says
 * "Fortification". Its army is the armies' fortification army of the city.
 */
class SLFortification {
public:
    /// `startParams`: the city's start entry; `position`: where its map object stands.
    SLFortification(int cityId, const OIP::IAttribute* startParams, const Vector3& position);

    int getCityId() const { return cityId; }
    /// Building starts with a general: 35 − 2 × its level days, one day at least.
    void beginBuilding(int personId, int generalLevel);
    void cancelBuilding();
    void completeBuilding();
    /// The day: the builder's work (or its loss), the completion, the reload; true on the day the building is done.
    bool dailyUpdate(int cityOwner, bool builderPresent, int builderOwner);
    /// Shows or hides the fortification and its map token.
    void setVisible(bool on);
    bool isVisible() const { return visible; }
    /// The map token that shows it and is picked by its radius (placed at the fortification, shown with it).
    void attachToken(SLFish* token);
    /// The token's slot in the token table; −1 while it has none.
    int getTokenSlot() const { return tokenSlot; }
    const Vector3& getPos() const { return position; }
    float getBuildProgress() const;
    void setStrength(float value);
    float getStrength() const { return strength; }

    /// Writes "SLFortification" (a 24-byte record) and the visible flag under the city's node.
    void store(const AttrHolder& parent) const;
    /// Reads what store wrote, or the named fields; false without "SLFortification".
    bool load(const AttrHolder& parent);

    int BuilderId = -1;
    int BuildingTimer = -1;
    int BuildingTimeMax = -1;
    int PictNum = 1;
    bool IsGuardModeOn = true;
    unsigned Flags = 0;

private:
    /// The packed record's fields in their stored order; the keyed form of older saves names them the same way.
    RecordFields savedFields();

    int cityId;
    Vector3 position;
    float strength = 0.0f;
    bool visible = false;
    int tokenSlot = -1;
};

/**
 * Every city's fortification, made from the cities' start entries and the map's fortification
 * objects ("FORT_OF_ZONE_<zone key>"). While it lives it is the persons' fortification face, and
 * it takes the fortification's day and save from the cities' parts face it lies over (everything
 * else passes to that face unchanged).
 */
class SLFortificationManager : public SLFortificationsFace, public SLCityPartsLayer {
public:
    /// One fortification per city id; `startParams`: "StrategicCitiesStartParams" (children in city id order).
    SLFortificationManager(const OIP::IAttribute* startParams, const std::vector<slfiles::MapObject>& objects);
    ~SLFortificationManager() override;
    SLFortificationManager(const SLFortificationManager&) = delete;
    SLFortificationManager& operator=(const SLFortificationManager&) = delete;

    SLFortification* get(int cityId) const;
    /**
     * A map token for every fortification (city tokens, so their radius is `ai_slCityFishRad`; the
     * selection's 40 when that is not positive). The tokens are removed with the manager.
     */
    void makeTokens(SLFishManager& tokens);
    /// A small square over each token with a star fort standing on it, in the scene, shown while its fortification stands.
    void buildTokenModels(CSceneManager* scene);
    /// The model file of the star fort on a fortification's token.
    static constexpr const char* kFigureFile = "Data\\Objects\\Tokens\\token_fortress.bin";
    /// The square a fortification's token shows: a filled square of the given half side inside a closed rim.
    static CPolyLineRenderObject* makeTokenSquare(CSceneManager* scene, float halfSide);

    // SLFortificationsFace
    bool hasFortification(int cityId) const override { return get(cityId) != nullptr; }
    int getDaysLeft(int cityId) const override;
    int getTotalDays(int cityId) const override;
    Vector3 getPos(int cityId) const override;
    bool isVisible(int cityId) const override;
    int getTokenSlot(int cityId) const override;
    void setHighlighted(int cityId, bool on) override;
    void startBuilding(int cityId, int builderId) override;
    void resetBuilding(int cityId) override;
    float getStrength(int cityId) const override;
    void setStrength(int cityId, float strikes) override { setFortificationStrength(cityId, strikes); }

    // SLCityPartsFace: the fortification's day and save; the rest goes on to the face below.
    void fortificationDay(int cityId) override;
    void store(int cityId, const AttrHolder& cityNode) const override;
    bool load(int cityId, const AttrHolder& cityNode) override;
    // The city's fortification itself; a city without one passes the call on.
    void setFortificationVisible(int cityId, bool on) override;
    void setFortificationStrength(int cityId, float strikes) override;
    void completeFortification(int cityId) override;

private:
    /// The game message of a finished fortification and, for the watching player who asked for it, the question whether to look at it.
    void announceCompletion(int cityId, int owner, const SLPerson* builder) const;

    std::map<int, std::unique_ptr<SLFortification>> forts;
};
