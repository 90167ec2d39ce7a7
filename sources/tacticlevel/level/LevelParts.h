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

class CDecalManager;
class CLandscape;
class CPettyManager;
class CTacticPassabilityMap;
class CSceneManager;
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
    virtual void clear();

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
    /// The top panel and the rest of the HUD, at activation.
    virtual void createHud() {}
    virtual void destroyHud() {}
    /// The panels' per-frame update.
    virtual void updateGUI() {}
    /// The left, middle and right panels show their interface again (the level's teardown).
    virtual void showInterface() {}
    virtual void hideTimerPanel() {}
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

/** Mission entities (zones, paths, camera paths). */
class LevelEntitiesPart {
public:
    virtual ~LevelEntitiesPart() = default;
    virtual void load(const AttrHolder& /*tree*/) {}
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
    /// Makes the mini-map on the scene; false when there is none.
    virtual bool create(CSceneManager* /*scene*/) { return false; }
    virtual bool exists() const { return false; }
    /// Loads the map's picture; false when it cannot be read.
    virtual bool loadPicture(const std::string& /*name*/) { return false; }
    virtual void update() {}
    virtual void updateUnitMarkers() {}
    virtual void destroy() {}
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
