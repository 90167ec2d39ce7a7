/** @file ArrangeAreaManager.h The battle's areas: loading with default deployment areas, key-area captures, deployment and arrange mode. */
#pragma once

#include "core/memory/Singleton.h"
#include "tacticlevel/areas/ArrangeArea.h"
#include "tacticlevel/level/LevelParts.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CHouse;
class CLandscape;
class TLBaseSquad;
class TLBaseUnit;
class TLKeyArea;

/**
 * The tactical level's areas. Flag 0x1 lets the key-area captures run (set while the battle AI
 * runs), flag 0x2 is arrange mode, in which the captures stand still and the ground outside the
 * local side's deployment areas is shaded.
 *
 * The shading is rastered into `arrangeMask()`: one RGBA texel per landscape cell, every byte
 * 255 outside the shown areas and 0 inside, and put on the ground through the landscape's fog
 * picture "FowTexture__" (made anew at the grid's size, so the fog makes its own again at its
 * next paint); leaving arrange mode clears both.
 *
 * Owns: the area container; a handle of the shading texture. Lifetime: made with the tactical
 * level (its areas part).
 */
class TLArrangeAreaManager : public LevelAreasPart, public OCC::Singleton<TLArrangeAreaManager> {
public:
    enum : uint8_t { FLAG_UPDATES = 0x1, FLAG_ARRANGE = 0x2 };

    TLArrangeAreaManager();
    ~TLArrangeAreaManager() override;

    // LevelAreasPart
    void update() override;
    bool arrangeMode() const override { return (flags & FLAG_ARRANGE) != 0; }
    void setArrangeMode(bool on) override { setFlags(FLAG_ARRANGE, on); }
    void setAIStopped(bool stopped) override { setFlags(FLAG_UPDATES, !stopped); }
    bool loadAreas(const std::string& fileName) override;
    int keyAreaCount() const override;
    KeyAreaFace* keyArea(int index) override;

    /// Sets or clears flag bits; a change of arrange mode clears the shading (on leaving) and
    /// turns the captures the other way.
    void setFlags(uint8_t mask, bool on);
    uint8_t getFlags() const { return flags; }

    /// Loads the file; without a landscape that is all, else missing "defend" and "attack" areas
    /// are made beside the playable area's corner of largest x and smallest y. True only when the
    /// file loaded and both kinds were in it.
    bool loadAreas(const std::string& fileName, const CLandscape* landscape);
    /// The same over the given grid: gridW × gridH cells with the playable playW × playH centred.
    bool addDefaultAreas(int gridW, int gridH, int playW, int playH);

    /// Shades every cell but those of the war type's areas; false when there is no grid.
    bool showAreas(const std::string& warType);
    bool showAreas(const std::string& warType, int gridW, int gridH);
    /// The texture the shading is uploaded to (the ground's fog picture while the squads deploy).
    static constexpr const char* kShadingTextureName = "FowTexture__";
    const std::vector<uint8_t>& arrangeMask() const { return mask; }
    int maskWidth() const { return maskW; }
    int maskHeight() const { return maskH; }

    /**
     * Puts the squads into the war type's areas, facing the first area of the orientation war
     * type: grouped by table type (ascending), each group filling rows behind and then before
     * the area's centre. Areas below 10 cells grow to 10 when asked.
     */
    void placeSquads(std::vector<TLBaseSquad*> squads, const std::string& warType, const std::string& orientWarType,
                     bool raise, bool random);
    void placeSquadsInArea(TLArrangeArea* area, std::vector<TLBaseSquad*>& squads, TLArrangeArea* orient, bool random);

    // --- arrange mode's moves of the local player's selection
    /**
     * The first point from `from` towards `to`, in steps of 100, that lies in the area and is a
     * free place for the unit (radius 30); the zero vector when none does.
     */
    Vector3 findFreePoint(const TLArrangeArea* area, const Vector3& from, const Vector3& to, TLBaseUnit* unit) const;
    /// Every unit of the selection turns to face the point along the ground.
    void turnSelection(const Vector3& point);
    /**
     * The selection goes to the point when it lies in an area of its side: units that land
     * outside the area take a free point inside it on the way to its centre; when one finds
     * none, that squad and every later one go back where they stood. Commands are cleared and
     * soldiers leave their houses and trenches.
     */
    void moveSelection(const Vector3& point);
    /// The selection's infantry into the house (null: the one within 50 of the cursor) when it stands in an area of its side.
    void putSelectionInHouse(CHouse* house);
    /// The squad leaves its house towards the middle of its side's area around it and stands there.
    void takeSquadOutOfHouse(TLBaseSquad* squad);
    /// The local player's selected squads, in selection order.
    std::vector<TLBaseSquad*> selectedSquads() const;

    TLArrangeAreaContainer& getContainer() { return container; }
    const TLArrangeAreaContainer& getContainer() const { return container; }
    TLKeyArea* getKeyArea(int index) const;

private:
    struct ShadingTexture;
    /// The mask into the shading texture (or every texel clear).
    void writeShadingTexture(bool clear);
    /// The mask as the landscape's fog picture, bound to the scene.
    void uploadShading();

    TLArrangeAreaContainer container;
    std::unique_ptr<ShadingTexture> shading;
    uint8_t flags = 0;
    bool initialOwnersPending = false;
    std::vector<uint8_t> mask;
    int maskW = 0, maskH = 0;
};

/**
 * A table of 250 formation slots around a centre, 7 apart: the centre, then rings of radius
 * 7·k with 8·2^(k−1) slots each (the last slot alone on ring 6). Built for the start set-up.
 */
class TLAAStartFormation {
public:
    static constexpr size_t kSlots = 250;
    struct Slot {
        Vector3 offset{0, 0, 0};
        std::string name;
        bool occupied = false;
    };
    TLAAStartFormation();
    const Slot& slot(size_t i) const { return slots[i]; }

private:
    Slot slots[kSlots];
};

/// Makes the tactical level's areas part a TLArrangeAreaManager.
void InstallLevelAreas();
