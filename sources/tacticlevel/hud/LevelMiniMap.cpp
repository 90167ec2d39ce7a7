/** @file LevelMiniMap.cpp The battle's mini-map over the running level: its face and the level's mini-map part. */
#include "tacticlevel/hud/TacticLevelMiniMap.h"

#include "tacticlevel/fog/FogOfWar.h"

#include "engine/factory/EnumTables.h"
#include "render/device/Texture.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/areas/KeyArea.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/map/CTacticMap.h"
#include "units/core/UnitFlags.h"
#include "units/infantry/TLManUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "world/Landscape.h"

namespace {

/** The mini-map's view of the running tactical level. */
class LevelMiniMapBattle : public MiniMapBattle {
public:
    // The id is written only on success, so a caller must not read it after false.
    bool localPlayer(int& id) const override
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        // The player is looked up as well as the id: a level whose own id has no player behind it
        // counts as having no local player.
        if (!level || !level->getTLPlayer(level->getMyPlayerId())) return false;
        id = level->getMyPlayerId();
        return true;
    }
    bool grid(MiniMapProjection& out) const override { return levelMiniMapGrid(out); }
    bool isPointInFog(const Vector3& point) const override
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        // Without a running level no point counts as fogged.
        return level && level->isPointInFog(point);
    }
    TexturePtr fogPicture(int& width, int& height) const override
    {
        // While the squads deploy, the mini-map shades what the ground shades: all but the player's deployment area.
        const TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
        const CTextureContainer* textures = CTextureContainer::getInstance();
        // The shading replaces the fog only when the mode is on, the mask has a size and the
        // texture is found; if any of these fails, control falls through to the fog picture below.
        if (areas && textures && areas->arrangeMode() && areas->maskWidth() > 0 && areas->maskHeight() > 0)
            if (TexturePtr shading = textures->FindTexture(TLArrangeAreaManager::kShadingTextureName)) {
                width = areas->maskWidth();
                height = areas->maskHeight();
                return shading;
            }
        CTacticLevel* level = CTacticLevel::getInstance();
        TLPlayer* local = level ? level->getTLPlayer(level->getMyPlayerId()) : nullptr;
        auto* fog = local ? dynamic_cast<CFogOfWar*>(local->getFog()) : nullptr;
        // An empty texture comes back with width and height unwritten, so callers must test the
        // texture before using the size. The cast also gives null for a fog that is not a
        // CFogOfWar.
        if (!fog || !CFogOfWar::IsFogEnabled()) return TexturePtr();
        // The fog texture is square, so one size fills both.
        width = height = fog->textureSize();
        return fog->getFogTexture(1);
    }
    bool dialogOver() const override { return LevelShell::current().modalOverlayActive(); }
    // Appends one entry for each squad with a living leader and does not clear the list first, so
    // a caller that reuses the vector has to empty it.
    void squadLeaders(std::vector<Leader>& out) const override
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        TLUnitManager* units = TLUnitManager::getInstance();
        if (!level || !units) return;
        // This may be null; only the plane test below needs the landscape, so the other leaders
        // are still reported.
        const CLandscape* land = level->getLandscape();
        FILTER_UNITS_SQUADS filter;
        PtrArray squads;
        units->getSquads(filter, &squads);
        for (int i = 0; i < squads.getCount(); ++i) {
            TLBaseSquad* squad = squads.get<TLBaseSquad>(i);
            TLBaseUnit* leader = squad ? squad->getLeader(false) : nullptr;
            if (!leader || leader->isDead()) continue;
            Leader l;
            l.position = leader->getPosition();
            l.player = leader->getPlayerId();
            // The second test keeps a leader without a player (−1) from passing as an animal when
            // the level's animals id is −1 too.
            l.animals = l.player == level->getAnimalsPlayerId() && l.player != -1;
            l.visible = (leader->getFlags() & UF_VISIBLE) != 0;
            // Only infantry leaders are tested; for other units the field keeps the default it has
            // in Leader.
            if (auto* man = dynamic_cast<TLManUnit*>(leader)) l.sheltered = man->getHouse() || man->getTrench();
            // Planes are the only units checked for being outside the map grid. Their position is
            // turned into a tile first, because the grid test works on tiles and not on world
            // units.
            if (leader->getUnitType() == UnitType::plane && land) {
                int tx = 0, tz = 0;
                CTacticMap::WorldToTile(l.position, tx, tz);
                l.offLandscape = !land->IsInsideMapGrid(tx, tz);
            }
            // Crew matters for artillery alone: a leader of another type is never marked crewless,
            // whatever hasCrew() says.
            l.crewless = leader->getUnitType() == UnitType::ArtilleryUnit && !leader->hasCrew();
            out.push_back(l);
        }
    }
    void keyPoints(std::vector<KeyPoint>& out) const override
    {
        TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
        if (!areas) return;
        for (TLArrangeArea* area : areas->getContainer().getAreas("")) {
            auto* key = dynamic_cast<TLKeyArea*>(area);
            // Two filters apply: the area must really be a TLKeyArea, and its war type must be
            // "key_point". Other key areas stay off the map.
            if (!key || key->getWarType() != "key_point") continue;
            // The last value is true when the point carries a random task tag, −1 meaning it has
            // none.
            out.push_back({key->getWorldPosition(), key->getOwnerId(), key->getCapturer(), key->randomTaskTag() != -1});
        }
    }
};

/** The level's mini-map part: makes the mini-map on the scene and deletes it with the map's scene objects. */
class TacticMiniMapPart : public LevelMiniMapPart {
public:
    // The scene is used here if a mini-map still exists, so it must outlive this part unless
    // destroy() was called before.
    ~TacticMiniMapPart() override { destroy(); }
    bool create(CSceneManager* target, CBaseMap* map) override
    {
        // Repeated calls are harmless: with a mini-map already made the answer is true and nothing
        // changes, even for another scene. Without a scene and a mini-map the answer is false.
        if (miniMap || !target) return miniMap != nullptr;
        // Kept because destroy() has to take the object out of the same scene it was added to.
        scene = target;
        miniMap = new CTacticLevelMiniMap(target, map, makeLevelMiniMapBattle());
        target->addRenderObject(CTacticLevelMiniMap::kSceneList, miniMap);
        return true;
    }
    bool exists() const override { return miniMap != nullptr; }
    // False means either that there is no mini-map yet or that it refused the picture.
    bool loadPicture(const std::string& name) override { return miniMap && miniMap->setPicture(name); }
    void update() override
    {
        if (miniMap) miniMap->update();
    }
    void updateUnitMarkers() override
    {
        if (miniMap) miniMap->updateUnitMarkers();
    }
    void destroy() override
    {
        // Both pointers are cleared afterwards, so a second call, such as the destructor's after
        // an explicit destroy(), does nothing, and create() can make a new mini-map.
        if (miniMap && scene) scene->removeRenderObject(miniMap, true);
        miniMap = nullptr;
        scene = nullptr;
    }
    CBaseMiniMap* renderObject() const override { return miniMap; }
    // The same object as renderObject(), seen through the HUD's interface. The pointer goes stale
    // at destroy(), so it should be fetched again rather than stored.
    HudMiniMap* hudMiniMap() const override { return miniMap; }

private:
    CSceneManager* scene = nullptr;
    CTacticLevelMiniMap* miniMap = nullptr;
};

}  // namespace

// Fills only the grid fields; size, origin, placement and rotation in the projection stay as the
// caller set them. On false nothing is touched.
bool levelMiniMapGrid(MiniMapProjection& out)
{
    CTacticLevel* level = CTacticLevel::getInstance();
    const CLandscape* land = level ? level->getLandscape() : nullptr;
    if (!land) return false;
    out.setGrid(land);
    return true;
}

// The object holds no state and looks the level up on every call, so it may be made before a level
// runs.
std::unique_ptr<MiniMapBattle> makeLevelMiniMapBattle() { return std::make_unique<LevelMiniMapBattle>(); }

void InstallTacticMiniMap()
{
    // Only the maker is stored here. Each part it makes starts empty, and the mini-map itself
    // appears with create().
    LevelParts::makers().miniMap = [] { return std::make_unique<TacticMiniMapPart>(); };
}
