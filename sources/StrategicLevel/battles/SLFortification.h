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
class UnitRadiusSet;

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
    ~SLFortification();
    SLFortification(const SLFortification&) = delete;
    SLFortification& operator=(const SLFortification&) = delete;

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
    /**
     * How far from the works the owner's persons are drawn into its battles: the radius of its ring
     * "BattleRadius" (`ai_slFortBattleRad` as the fortification was made, within the ring's own
     * smallest and largest radius), or that radius itself while no ring is drawn.
     */
    float getBattleRadius() const;
    /**
     * Makes the ring "BattleRadius" anew in the scene, of the look `look` gives (an entry of the
     * game parameters' "Radiuses"), at the works, shown while the fortification is selected.
     * Without a look no ring is drawn.
     */
    void makeRings(CSceneManager* scene, const OIP::IAttribute* look);
    /// Selected, the ring shows and the selected bit is set; deselected, both go.
    void select();
    void deselect();
    /// The ring set; null while no ring is drawn.
    const UnitRadiusSet* getRings() const { return rings.get(); }
    void setStrength(float value);
    float getStrength() const { return strength; }

    /// A battle fought by the works holds them for the person against them: one use more, that person the holder.
    void use(int holderId);
    /// The battle is over: one use less; with none left nobody holds the works.
    void release();
    bool isInUse() const { return UseCount > 0; }
    /**
     * Ends the works' use whatever holds them: no use left, the map token removed, the holder let
     * go. The works themselves, their place and their record stay as they are.
     */
    void remove();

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
    int UseCount = 0;   ///< battles that hold the works (not saved: a battle does not outlive its session)
    int HolderId = -1;  ///< the person the last of them was fought against; −1 for none

private:
    /// The packed record's fields in their stored order; the keyed form of older saves names them the same way.
    RecordFields savedFields();

    int cityId;
    Vector3 position;
    float battleRadius;
    std::unique_ptr<UnitRadiusSet> rings;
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
    /**
     * One fortification per city id; `startParams`: "StrategicCitiesStartParams" (children in city id
     * order); `gameParams`: the game parameters whose "Radiuses.Fortification" draws the battle rings.
     */
    SLFortificationManager(const OIP::IAttribute* startParams, const std::vector<slfiles::MapObject>& objects,
                           const OIP::IAttribute* gameParams = nullptr);
    ~SLFortificationManager() override;
    SLFortificationManager(const SLFortificationManager&) = delete;
    SLFortificationManager& operator=(const SLFortificationManager&) = delete;

    SLFortification* get(int cityId) const;
    /**
     * A map token for every fortification (city tokens, so their radius is `ai_slCityFishRad`; the
     * selection's 40 when that is not positive). The tokens are removed with the manager.
     */
    void makeTokens(SLFishManager& tokens);
    /// A small square over each token with a star fort standing on it, in the scene, shown while its fortification
    /// stands; and each battle ring.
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
    void setSelected(int cityId, bool on) override;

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
    const OIP::IAttribute* ringLook = nullptr;
};
