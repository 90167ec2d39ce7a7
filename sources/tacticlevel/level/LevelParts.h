/** @file LevelParts.h The battle's parts that other subsystems build, as the tactical level drives them. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/attr/Attr.h"
#include "core/maths/Vector.h"

class CameraSubject;
class CBaseMap;
class CBaseMiniMap;
class HudMiniMap;
class HouseUnitsBar;
class CHouseUnitsInsideHelper;
class CDecalManager;
class CLandscape;
class CTacticLevel;
class CPettyManager;
class CTacticPassabilityMap;
class CSceneManager;
class CSplineObjectManager;
class MemoryBuffer;
class TiXmlElement;
namespace Scene {
class TreeSource;
class TreesRenderObject;
}

/**
 * The level's own view of each subsystem it drives but does not build: the units, houses, trees,
 * misc objects, roads, the path map and AI zones, shots, deployment areas, area affectors, the
 * mission script, the HUD, script timers, mission entities, the loading screen and the mini-map.
 *
 * Every part is a small interface whose default is the "not there yet" answer. The parts that
 * hold map content (units, houses, trees, misc objects, roads, user path tiles) keep what a map
 * gives them unread and write it back unchanged, so a map loaded and saved again loses nothing
 * before the subsystem that reads it exists; they show nothing and simulate nothing.
 *
 * A subsystem installs its part with LevelParts::makers(); the level makes its parts when it is
 * built and deletes them when it dies, in the order of its construction and destruction. The
 * parts that draw (trees, misc objects, roads) are made with the level's scene.
 */

/** The unit manager: squads, units, formations. */
class LevelUnitsPart {
public:
    virtual ~LevelUnitsPart() = default;
    virtual void startBattle() {}
    virtual void update(float /*dt*/, bool /*arrangeMode*/) {}
    /// Squads of a player (−1: every squad).
    virtual int squadCount(int playerId) const;
    /// The centre of the player's first squad; false when it has none.
    virtual bool firstSquadCentre(int /*playerId*/, Vector3& /*centre*/) const { return false; }
    /// Positions of the player's units (−1: all units), planes left out when asked.
    virtual void unitPositions(int /*playerId*/, bool /*skipPlanes*/, std::vector<Vector3>& /*out*/) const {}
    /// Deletes every squad of the player.
    virtual void removePlayer(int playerId);
    /// Hands every squad of one player id to another.
    virtual void renumberPlayer(int fromId, int toId);
    /// Writes one record per squad into the object "Squads" of the units file.
    virtual void saveSquads(const AttrHolder& squads) const;
    /// Makes a squad from a saved record for the player; false when it cannot be made.
    virtual bool createSquadFromRecord(const AttrHolder& record, int playerId);
    /// A new squad of the template for the player: its id, −1 when it cannot be made.
    virtual int createSquad(const std::string& /*templateName*/, int /*playerId*/) { return -1; }
    /// Puts the squad's units around the point.
    virtual void placeSquad(int /*squadId*/, const Vector3& /*at*/) {}
    /// Hands the squad to a player (its panel icon follows).
    virtual void setSquadPlayer(int /*squadId*/, int /*playerId*/) {}
    /// The squads' screen markers (every rendered frame while shown).
    virtual void updateScreenMarkers() {}
    /// The running state a map file does not hold (health, commands), for game saves.
    virtual void saveState(const AttrHolder& /*node*/) const {}
    virtual bool loadState(const AttrHolder& /*node*/) { return true; }
    /// Deletes every squad.
    virtual void clear() { m_records.clear(); }

    // --- what the battle end, the players and the level's own operations ask of the units
    /**
     * The player's units that still count for the battle: not dead, no planes, no artillery
     * without a crew (`count`), and whether one of them fights (not a balloon, health of at least
     * 0.001). The kept records know no health: each of the player's squads counts, and fights.
     */
    virtual void fightingUnits(int playerId, int& count, bool& fighting) const;
    /// Whether a unit of the player (not dead, no sub-unit, no artillery without a crew) stands within the radius of the point.
    virtual bool unitNear(int /*playerId*/, const Vector3& /*centre*/, float /*radius*/) const { return false; }
    /// The selected units (any player) are killed: all of them, or only the first with mode 0.
    virtual void killSelectedUnits(bool /*all*/, int /*how*/) {}
    /// Every soldier squad of the player tries to occupy a house.
    virtual void occupyHouses(int /*playerId*/) {}
    /// Every squad of the player recomputes its centre (after a load).
    virtual void recalcCentres(int /*playerId*/) {}
    /// Every squad's screen marker shown or hidden; with `clearSelected` its selected bit goes too.
    virtual void showSquadMarkers(bool /*show*/, bool /*clearSelected*/) {}
    /// The unit of that number is a tank / is dead (false for a unit that is gone).
    virtual bool isTank(uint32_t /*unitId*/) const { return false; }
    virtual bool isDead(uint32_t /*unitId*/) const { return false; }
    /// Sets or clears the unit's direct-control bits (0x4000 and 0x10000000) in one flag change.
    virtual void setDirectControlBits(uint32_t /*unitId*/, bool /*on*/) {}
    /// What the camera follows of the unit, or null (the part keeps it while the unit lives).
    virtual CameraSubject* cameraSubject(uint32_t /*unitId*/) { return nullptr; }
    /**
     * The local player's order to the squads of `squadIds` (their order of selection): the
     * formations are rebuilt as the order asks and every squad the player may order gets the
     * target. `flags` are the order target's bits, `point` its point; the kept records take no orders.
     */
    struct Order {
        int playerId = -1;
        Vector3 point{0, 0, 0};
        unsigned flags = 0;
        bool append = false;
        bool anySquad = false;      ///< the debug switch or the editor: squads of other players too
        uint32_t targetUnit = 0;    ///< the enemy unit under the cursor (0: none)
        bool attackCursor = false;  ///< the cursor is "attack" or "attack_game"
        bool ctrl = false;          ///< the player's Ctrl key is held
    };
    virtual void giveOrder(const Order& /*order*/, const std::vector<uint32_t>& /*squadIds*/) {}
    /// The squads' right-panel types ("RightPanelType"), for the order voices.
    virtual void panelTypes(const std::vector<uint32_t>& /*squadIds*/, std::vector<std::string>& /*out*/) const {}

protected:
    struct Record {
        std::string name;
        int playerId;
        Attr::AttributePtr attribute;
    };
    std::vector<Record> m_records;  ///< the squads of the map, kept as read
};

/** The house manager. */
class LevelHousesPart {
public:
    LevelHousesPart();
    virtual ~LevelHousesPart();
    /// Reads the element "HousesManager"; false when it cannot be read.
    virtual bool loadFromXml(const TiXmlElement* element);
    virtual void saveToXml(TiXmlElement* element) const;
    virtual void frameUpdate(float /*dt*/) {}
    /// One game step: the men in houses reload and fire by the game's steps, not by the frames drawn.
    virtual void step() {}
    virtual int houseCount() const;
    virtual void clear();

private:
    std::unique_ptr<TiXmlElement> m_kept;
};

/** The tree types and the trees of the map (three lists; the map reads into list 0). */
class LevelTreesPart {
public:
    virtual ~LevelTreesPart() = default;
    /// Reads the section at `pos`: a 4-byte count (none left: no trees), then the records; false
    /// when the bytes end before them. `mapName` names the map in messages.
    virtual bool read(const uint8_t* data, size_t size, size_t& pos, const std::string& mapName);
    /// Appends the count and the records of the trees inside the landscape's bounds.
    virtual void write(MemoryBuffer& out) const;
    virtual void update(float /*dt*/) {}
    virtual int typeCount() const { return 0; }
    /// A tree of a type at a point (its height the ground's); false for an unknown type.
    virtual bool addTree(int /*type*/, const Vector3& /*at*/) { return false; }
    virtual size_t treeCount() const { return m_records.size(); }
    /// What the trees render object draws, or null.
    virtual Scene::TreeSource* source() { return nullptr; }
    /// The trees render object the part keeps in the scene itself, or null (the map then makes one).
    virtual Scene::TreesRenderObject* renderObject() { return nullptr; }
    /// The level's falling leaves.
    virtual void setLeafSprites(CPettyManager* /*leaves*/) {}
    virtual void clear() { m_records.clear(); }

protected:
    std::vector<std::vector<uint8_t>> m_records;  ///< the map's tree records, kept as read
};

/** The misc objects of the map. */
class LevelMiscsPart {
public:
    virtual ~LevelMiscsPart() = default;
    /// Reads the count and the records at `pos`; false when the bytes end before them.
    virtual bool read(const uint8_t* data, size_t size, size_t& pos);
    virtual void write(MemoryBuffer& out) const;
    virtual void update() {}
    virtual size_t objectCount() const { return m_records.size(); }
    virtual void clear() { m_records.clear(); }

protected:
    std::vector<std::vector<uint8_t>> m_records;
};

/** Roads and the other spline objects. */
class LevelSplinesPart {
public:
    LevelSplinesPart();
    virtual ~LevelSplinesPart();
    /// The spline object types (read at every level construction).
    virtual void loadTypes() {}
    virtual bool loadFromXml(const TiXmlElement* element);
    virtual void saveToXml(TiXmlElement* element) const;
    virtual void finishLoad() {}
    /// Changed splines rebuild themselves (the level's road upkeep).
    virtual void upkeep() {}
    virtual size_t splineCount() const;
    /// Every road shows (or hides) a line through its control points.
    virtual void showControlLines(bool /*on*/) {}
    virtual void clear();
    /// The road manager the map editor draws roads with, or null.
    virtual CSplineObjectManager* manager() { return nullptr; }

private:
    std::unique_ptr<TiXmlElement> m_kept;
};

/** The path map with its user path tiles, and the AI zones. */
class LevelPathPart {
public:
    LevelPathPart();
    virtual ~LevelPathPart();
    virtual void build() {}
    virtual void clear() {}
    /// The battle's path map, or null.
    virtual CTacticPassabilityMap* passability() { return nullptr; }
    virtual void saveUserTiles(TiXmlElement* element) const;
    /// Reads the element "UserPathTiles"; null clears the recorded tiles.
    virtual void loadUserTiles(const TiXmlElement* element);
    /// Deletes the AI zones; with `create` makes them anew for the loaded map.
    virtual void resetZones(bool /*create*/) {}
    virtual void startZones() {}
    /**
     * A point on a bridge's deck moves `d_sendToBridgeDelta` beyond the bridge end nearer to it, so
     * that squads sent there do not crowd the deck; false (unchanged) off bridges or without a path map.
     */
    virtual bool snapOffBridge(Vector3& point);

private:
    std::unique_ptr<TiXmlElement> m_kept;
};

/** Shots and explosions. */
class LevelShotsPart {
public:
    virtual ~LevelShotsPart() = default;
    virtual void update(float /*dt*/) {}
    virtual void clear() {}
};

/** A key area as the battle end and the random task read it. */
class KeyAreaFace {
public:
    virtual ~KeyAreaFace() = default;
    /// The owning player, −1 for none.
    virtual int owner() const = 0;
    /// The player capturing it now, −1 for none.
    virtual int capturingPlayer() const = 0;
    virtual Vector3 position() const = 0;
    /// The random task pointing at the area (−1: none).
    virtual int randomTaskTag() const = 0;
    virtual void setRandomTaskTag(int tag) = 0;
};

/** Deployment and key areas. */
class LevelAreasPart {
public:
    virtual ~LevelAreasPart() = default;
    virtual void update() {}
    /// The arrange (deployment) mode is on: game steps then run while paused.
    virtual bool arrangeMode() const { return false; }
    virtual void setArrangeMode(bool /*on*/) {}
    virtual void setAIStopped(bool /*on*/) {}
    /// Reads the area file; false when there is none (default areas are made then).
    virtual bool loadAreas(const std::string& /*fileName*/) { return false; }
    /// The key areas (war type "key_point") in the container's order.
    virtual int keyAreaCount() const { return 0; }
    virtual KeyAreaFace* keyArea(int /*index*/) { return nullptr; }
};

/** Area affectors (gas clouds). */
class LevelAffectorsPart {
public:
    virtual ~LevelAffectorsPart() = default;
    virtual void update(float /*dt*/) {}
};

/** The mission script with the win check that follows each of its updates. */
class LevelScriptPart {
public:
    virtual ~LevelScriptPart() = default;
    virtual void update(float /*dt*/) {}
};

/** The battle HUD: its panels and the overlays they live on. */
class LevelHudPart {
public:
    virtual ~LevelHudPart() = default;
    /// The panels a loaded map shows before activation (left, right, middle, house units).
    virtual void createMapPanels() {}
    /// The top panel, at activation (before the rest of the HUD).
    virtual void createTopPanel() {}
    virtual bool hasTopPanel() const { return false; }
    /// The top panel lights one of its speed buttons ("tl_up_stop", "tl_up_play", "tl_up_ffwd").
    virtual void selectSpeedButton(const std::string& /*name*/) {}
    /// The top panel's balance bar ("tl_up_balance_progr") shows the local player's share.
    virtual void setBalance(float /*share*/) {}
    /**
     * The rest of the HUD, each panel made only when it does not exist: the call-support, left,
     * right and middle panels and the house units (hidden in the editor); the middle panel
     * collapses at once and the mini-map takes its place.
     */
    virtual void createHud(bool /*editor*/) {}
    /// Deletes the top panel and the other panels that exist.
    virtual void destroyHud() {}
    /// The panels' per-frame update.
    virtual void updateGUI() {}
    /// The left, middle and right panels show or hide their interface.
    virtual void showInterface() {}
    virtual void hideInterface() {}
    /// The left panel is expanded (not collapsed); its interface alone shown or hidden (the task list window).
    virtual bool leftPanelExpanded() const { return false; }
    virtual void showLeftPanel(bool /*shown*/) {}
    /// The middle panel's height in pixels as it stands, negative without one; the right panel slides out or back.
    virtual float middlePanelHeight() const { return -1.0f; }
    virtual void toggleRightPanel() {}
    /// The bar of squad icons over an occupied house (its record owns it); null: none.
    virtual HouseUnitsBar* createHouseUnitsBar(CHouseUnitsInsideHelper* /*house*/) { return nullptr; }
    virtual void hideHouseUnitsPanel() {}
    /// The right panel's buttons follow the selection (every player's step asks it).
    virtual void updateRightPanelButtons() {}
    virtual void hideTimerPanel() {}
    /// The screen may have a new size (a device reset): the panels that follow it take their places again.
    virtual void onResetDevice() {}
};

/**
 * The developer windows of the battle: the unit debugger (made with the HUD, gone with it,
 * refreshed every game step after the mission script) and the test runners. The level's keys
 * and selection reach them through the order hooks' defaults.
 */
class LevelDebugPart {
public:
    virtual ~LevelDebugPart() = default;
    /// The HUD was made (the unit debugger is made with it) / is about to go (and the debugger with it).
    virtual void hudCreated() {}
    virtual void hudDestroyed() {}
    /// Every game step, after the mission script.
    virtual void update() {}
    /// F9 (mode 0) and Ctrl+F10 (mode 2): the unit debugger opened or closed.
    virtual void toggleUnitDebugger(int /*mode*/) {}
    /// The selection changed (a click or a box).
    virtual void refreshSelectedList() {}
    /// Ctrl+F11: a test runner window.
    virtual void openTestRunner() {}
};

/** Script timers, advanced once per drawn frame. */
class LevelTimersPart {
public:
    virtual ~LevelTimersPart() = default;
    virtual void update(float /*dt*/, bool /*paused*/) {}
    /// Seconds left on the timer of that name, 0 when there is none.
    virtual float remaining(const std::string& /*name*/) const { return 0.0f; }
    virtual void remove(const std::string& /*name*/) {}
    virtual void save(const AttrHolder& /*node*/) const {}
    virtual bool load(const AttrHolder& /*node*/) { return true; }
};

/// A zone entity: a sphere around its centre.
struct MissionZone {
    std::string name;
    Vector3 centre{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
};

/// A path entity: its points in order.
struct MissionPath {
    std::string name;
    std::vector<Vector3> points;
};

/**
 * Mission entities (zones, paths, camera paths) of the map's ".mse" file, as the mission script
 * functions look them up. Names given to zonesByName and pathsByName are parts of names: every
 * entity whose name contains the text counts ("zone1" also finds "zone10"), in the entities'
 * order; pathByName wants the exact name. The default part has none.
 */
class LevelEntitiesPart {
public:
    virtual std::vector<MissionZone> zonesByName(const std::string& /*part*/) const { return {}; }
    virtual std::vector<MissionPath> pathsByName(const std::string& /*part*/) const { return {}; }
    /// The path of exactly that name; false when there is none.
    virtual bool pathByName(const std::string& /*name*/, MissionPath& /*out*/) const { return false; }

    virtual ~LevelEntitiesPart() = default;
    /// Takes the entities of the map's ".mse" tree (empty when the file is missing or damaged), read from `fileName`.
    virtual void load(const AttrHolder& /*tree*/, const std::string& /*fileName*/) {}
    /// The zone of exactly that name: its centre and radius; false when no zone bears it.
    virtual bool findZone(const std::string& /*name*/, Vector3& /*centre*/, float& /*radius*/) const { return false; }
    /// The camera path of exactly that name in the camera flyer's path form; empty when no camera path bears it.
    virtual AttrHolder findCameraPath(const std::string& /*name*/) const { return AttrHolder(); }
    /// Every entity shown or hidden.
    virtual void setShown(bool /*shown*/) {}
    /// The entities as the ".mse" file holds them (the root "MissionEntities"); empty when the part keeps none.
    virtual AttrHolder makeTree() const { return AttrHolder(); }
};

/** The loading screen (the shell's, which the front end draws). */
class LevelLoadingPart {
public:
    virtual ~LevelLoadingPart() = default;
    virtual void show(int /*value*/) {}
    virtual void nextStep(const std::string& textKey);
    virtual void stageText(const std::string& textKey);
};

/** The tactical mini-map. */
class LevelMiniMapPart {
public:
    virtual ~LevelMiniMapPart() = default;
    /// Makes the mini-map of the map on the scene; false when there is none.
    virtual bool create(CSceneManager* /*scene*/, CBaseMap* /*map*/) { return false; }
    virtual bool exists() const { return false; }
    /// Loads the map's picture; false when it cannot be read.
    virtual bool loadPicture(const std::string& /*name*/) { return false; }
    virtual void update() {}
    virtual void updateUnitMarkers() {}
    /// Takes the mini-map off the scene and deletes it (the map's scene objects go).
    virtual void destroy() {}
    /// The mini-map's render object and the face the HUD places it through; null when there is none.
    virtual CBaseMiniMap* renderObject() const { return nullptr; }
    virtual HudMiniMap* hudMiniMap() const { return nullptr; }
};

/** One set of parts, and the makers the subsystems install. */
struct LevelParts {
    std::unique_ptr<LevelUnitsPart> units;
    std::unique_ptr<LevelHousesPart> houses;
    std::unique_ptr<LevelTreesPart> trees;
    std::unique_ptr<LevelMiscsPart> miscs;
    std::unique_ptr<LevelSplinesPart> splines;
    std::unique_ptr<LevelPathPart> path;
    std::unique_ptr<LevelShotsPart> shots;
    std::unique_ptr<LevelAreasPart> areas;
    std::unique_ptr<LevelAffectorsPart> affectors;
    std::unique_ptr<LevelScriptPart> script;
    std::unique_ptr<LevelHudPart> hud;
    std::unique_ptr<LevelTimersPart> timers;
    std::unique_ptr<LevelEntitiesPart> entities;
    std::unique_ptr<LevelLoadingPart> loading;
    std::unique_ptr<LevelMiniMapPart> miniMap;
    std::unique_ptr<LevelDebugPart> debug;

    /** Makers; an empty one gives the default part. */
    struct Makers {
        std::function<std::unique_ptr<LevelUnitsPart>()> units;
        std::function<std::unique_ptr<LevelHousesPart>()> houses;
        std::function<std::unique_ptr<LevelTreesPart>(CSceneManager*)> trees;
        std::function<std::unique_ptr<LevelMiscsPart>(CSceneManager*)> miscs;
        std::function<std::unique_ptr<LevelSplinesPart>(CSceneManager*, CDecalManager*)> splines;
        std::function<std::unique_ptr<LevelPathPart>(CLandscape*)> path;
        std::function<std::unique_ptr<LevelShotsPart>()> shots;
        std::function<std::unique_ptr<LevelAreasPart>()> areas;
        std::function<std::unique_ptr<LevelAffectorsPart>()> affectors;
        std::function<std::unique_ptr<LevelScriptPart>()> script;
        std::function<std::unique_ptr<LevelHudPart>()> hud;
        std::function<std::unique_ptr<LevelTimersPart>()> timers;
        std::function<std::unique_ptr<LevelEntitiesPart>()> entities;
        std::function<std::unique_ptr<LevelLoadingPart>()> loading;
        std::function<std::unique_ptr<LevelMiniMapPart>()> miniMap;
        std::function<std::unique_ptr<LevelDebugPart>()> debug;
    };
    /// The process's makers (main thread only).
    static Makers& makers();
};

/// Makes a part with its installed maker (given what the level hands it), or the default part.
template <class Part, class... Args, class... Given>
std::unique_ptr<Part> makeLevelPart(const std::function<std::unique_ptr<Part>(Args...)>& maker, Given&&... given)
{
    if (maker)
        if (std::unique_ptr<Part> made = maker(std::forward<Given>(given)...)) return made;
    return std::make_unique<Part>();
}

/** The bytes of one map-file tree record at `pos` (its length follows from its version); false when cut short. */
bool ReadTreeRecordBytes(const uint8_t* data, size_t size, size_t& pos, std::vector<uint8_t>& record);
/** A misc record is 31 bytes. */
inline constexpr size_t kMiscRecordBytes = 31;
