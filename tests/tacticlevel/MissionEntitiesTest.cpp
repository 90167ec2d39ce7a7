/** @file MissionEntitiesTest.cpp A map's zones, paths and camera paths: looked up by name, written and read back, and bad files. */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "AshfordBattle.h"
#include "LevelTestSupport.h"
#include "ScriptCallTable.h"
#include "core/attr/AttrXml.h"
#include "support/LogCapture.h"
#include "render/objects/PolylineRenderObject.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/mission/MissionEntities.h"
#include "units/core/UnitFlags.h"
#include "units/core/UnitHooks.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "world/camera/CameraFlyer.h"


namespace missionentitiestest {

// The children go in as they are, without escaping, so a caller must pass well-formed XML. An
// empty string gives a file whose "MissionEntities" object holds nothing.
std::string entitiesFile(const std::string& children)
{
    return "<?xml version=\"1.0\" standalone=\"yes\" ?><root><object name=\"MissionEntities\">" + children + "</object></root>";
}

// Position and radius are taken as text rather than numbers, so that a test can also write values
// a float cannot hold, such as "1e39", or a position with only two numbers.
std::string zoneText(const std::string& name, const std::string& position, const std::string& radius)
{
    return "<object name=\"" + name + "\"><string name=\"Position\" value=\"" + position + "\"/><float name=\"Radius\" value=\"" +
           radius + "\"/><string name=\"Type\" value=\"MEZone\"/></object>";
}

// Each point is stored under its index as the key: {"0 0 0", "1 0 1"} becomes the strings "0" and
// "1". An empty point still takes its key, which is how the tests make a gap in a path.
std::string pathText(const std::string& name, const std::vector<std::string>& points)
{
    std::string text = "<object name=\"" + name + "\"><object name=\"Path\">";
    for (size_t i = 0; i < points.size(); ++i)
        text += "<string name=\"" + std::to_string(i) + "\" value=\"" + points[i] + "\"/>";
    return text + "</object><string name=\"Type\" value=\"MEPath\"/></object>";
}

/// Zones, paths and a camera path whose names share parts, written out of order.
const std::string kMap = entitiesFile(
    zoneText("zone10", "100 0 -100", "50") + zoneText("zone1", "10 0 -10", "5") + pathText("zone_path", {"0 0 0", "1 0 1"}) +
    zoneText("bridge_zone", "300 2 -40", "24") + pathText("road", {"0 0 0", "50 0 0", "50 0 -50"}) +
    "<object name=\"cam_intro\"><object name=\"CamPathProps\"><boolean name=\"Loop\" value=\"true\"/></object>"
    "<string name=\"Type\" value=\"MECamPath\"/></object>");

// The names stay in the order of the result, so comparing them with a list checks the order of a
// lookup as well as its matches.
std::vector<std::string> zoneNames(const std::vector<MissionZone>& zones)
{
    std::vector<std::string> names;
    for (const MissionZone& z : zones) names.push_back(z.name);
    return names;
}

std::vector<std::string> pathNames(const std::vector<MissionPath>& paths)
{
    std::vector<std::string> names;
    for (const MissionPath& p : paths) names.push_back(p.name);
    return names;
}

// Lists the names by index: the order of adding for a manager filled by hand, name order for one
// filled from a file. Duplicates are kept.
std::vector<std::string> entityNames(const MissionsEntityManager& manager)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < manager.size(); ++i) names.push_back(manager.entity(i)->getName());
    return names;
}

using Names = std::vector<std::string>;


// The map is loaded through the part the level uses, not through a manager directly. The partial
// lookups return lists, the exact ones a found flag with the data in the out parameters.
TEST(MissionEntities, PartsOfNamesFindEveryEntityOfTheKindInNameOrderAndExactNamesOnlyTheirOwn)
{
    const std::unique_ptr<LevelEntitiesPart> part = MakeMissionEntitiesPart();
    LogCapture log;
    part->load(Attr::parseXmlText(kMap.c_str()), "res://test.mse");
    // No message at all may appear, which also shows that all three kinds in the map, the camera
    // path included, are known to the loader.
    EXPECT_EQ(log.total(), 0u) << log.text();

    struct Case {
        const char* text;
        Names zones, paths;
    } cases[] = {
        {"zone1", {"zone1", "zone10"}, {}},
        {"zone", {"bridge_zone", "zone1", "zone10"}, {"zone_path"}},  // a path is no zone, a zone no path
        {"", {"bridge_zone", "zone1", "zone10"}, {"road", "zone_path"}},
        {"_", {"bridge_zone"}, {"zone_path"}},
        {"ad", {}, {"road"}},
        {"intro", {}, {}},  // a camera path is neither
        {"Zone", {}, {}},   // names are matched as written
    };
    // Each text goes to both lookups, so every row also proves that the kinds stay apart: "_" is
    // in "bridge_zone" and "zone_path", and each lookup returns just its own.
    for (const Case& c : cases) {
        EXPECT_EQ(zoneNames(part->zonesByName(c.text)), c.zones) << c.text;
        EXPECT_EQ(pathNames(part->pathsByName(c.text)), c.paths) << c.text;
    }

    // "zone" is part of four names in the map but is none of them, so every exact lookup must
    // fail. "zone10 " with its trailing blank fails too, as names are not trimmed.
    struct Exact {
        const char* name;
        bool zone, path, cameraPath;
    } exact[] = {
        {"zone1", true, false, false},     {"zone", false, false, false},      {"zone_path", false, true, false},
        {"road", false, true, false},      {"cam_intro", false, false, true},  {"zone10 ", false, false, false},
    };
    for (const Exact& e : exact) {
        Vector3 centre;
        float radius = -1;
        MissionPath path;
        EXPECT_EQ(part->findZone(e.name, centre, radius), e.zone) << e.name;
        EXPECT_EQ(part->pathByName(e.name, path), e.path) << e.name;
        EXPECT_EQ(bool(part->findCameraPath(e.name)), e.cameraPath) << e.name;
    }
    Vector3 centre;
    float radius = 0;
    ASSERT_TRUE(part->findZone("bridge_zone", centre, radius));
    EXPECT_EQ(centre, Vector3(300, 2, -40));
    EXPECT_FLOAT_EQ(radius, 24.0f);
    MissionPath road;
    ASSERT_TRUE(part->pathByName("road", road));
    EXPECT_EQ(road.points, (std::vector<Vector3>{Vector3(0, 0, 0), Vector3(50, 0, 0), Vector3(50, 0, -50)}));
    // The lookup hands back the "CamPathProps" object itself, not the entity around it, so "Loop"
    // is read straight from the result.
    const AttrHolder flight = part->findCameraPath("cam_intro");
    ASSERT_TRUE(flight.getBoolAttribute("Loop", false));
    EXPECT_TRUE(flight.getBoolAttribute("Loop", false)->getValue());
}

// The test runs without a level: names, flags and the shown state must work on entities that no
// battle has loaded.
TEST(MissionEntities, TheManagerNamesAddsFindsRemovesAndShowsItsEntities)
{
    MissionsEntityManager manager;
    // A manager makes itself the current instance when it is constructed, even one on the stack as
    // here.
    EXPECT_EQ(MissionsEntityManager::getInstance(), &manager);
    manager.add(std::make_unique<MEZone>());
    manager.add(std::make_unique<MEPath>());
    // An unnamed entity gets "ME_" and the number of entities held before it was added, so the
    // first two become "ME_0" and "ME_1".
    EXPECT_EQ(entityNames(manager), (Names{"ME_0", "ME_1"}));
    EXPECT_TRUE(manager.remove("ME_0"));
    EXPECT_FALSE(manager.remove("ME_0"));
    // The next unnamed one takes the count again, so two share a name; a save keeps the first.
    auto zone = std::make_unique<MEZone>();
    zone->radius = 9;
    manager.add(std::move(zone));
    EXPECT_EQ(entityNames(manager), (Names{"ME_1", "ME_1"}));
    // With two entities of one name, lookups give the one with the lower index, here the path. The
    // zone at index 1 cannot be reached by name.
    EXPECT_EQ(manager.getEntityByName("ME_1"), manager.entity(0));
    EXPECT_EQ(manager.indexOf("ME_1"), 0);
    // The index is looked up by the whole name: "ME_" begins both names and still finds nothing.
    EXPECT_EQ(manager.indexOf("ME_"), -1);
    const AttrHolder tree = MakeMissionEntitiesTree(manager);
    // Two entities make one child, since the name is the key in the tree. The type "MEPath" shows
    // that the earlier entity was kept and the zone dropped.
    EXPECT_EQ(tree.getAttributeCount(), 1);
    EXPECT_EQ(Attr::getStringValue(tree.getObjectAttribute("ME_1", false).getStringAttribute("Type", false), ""), "MEPath");

    // The text at the start, in the middle or at the end of a name; the list grows.
    auto named = [](const char* name) {
        auto e = std::make_unique<MEZone>();
        e->setName(name);
        return e;
    };
    // Clearing first makes the indices start at 0 again, so "east" ends up as entity 3, which the
    // check on the last match relies on.
    manager.clear();
    for (const char* name : {"gate_west", "west_gate", "the_west", "east"}) manager.add(named(name));
    std::vector<MissionEntity*> found;
    EXPECT_EQ(manager.getEntitiesByName("west", found), 3);
    // The result is the length of the whole list, not the number of new matches: three names with
    // "west" are already in it, and "east" adds one. A caller who wants only the new matches must
    // empty the list first.
    EXPECT_EQ(manager.getEntitiesByName("east", found), 4);
    EXPECT_EQ(found.back(), manager.entity(3));

    // Shown follows the switch; a zone starts hidden and its flag change reaches the entity.
    EXPECT_FALSE(manager.entity(0)->isShown());
    manager.setAllShown(true);
    for (size_t i = 0; i < manager.size(); ++i) EXPECT_TRUE(manager.entity(i)->isShown());
    // Selected and shown are separate states: hiding everything must leave the selection as it
    // was.
    manager.entity(1)->setFlag(MissionEntity::FLAG_SELECTED, true);
    manager.setAllShown(false);
    EXPECT_FALSE(manager.entity(1)->isShown());
    EXPECT_TRUE(manager.entity(1)->hasFlag(MissionEntity::FLAG_SELECTED));
}

TEST(MissionEntities, AFileWrittenAndReadBackHoldsTheSameEntitiesInNameOrder)
{
    const leveltest::Scratch dir;
    MissionsEntityManager manager;
    auto path = std::make_unique<MEPath>();
    path->setName("path_long");
    // Twelve points: their keys sort as text ("10" before "2"), their order must not.
    for (int i = 0; i < 12; ++i) path->points.push_back(Vector3(float(i) * 32.5f, float(i % 3), -float(i) * 64.25f));
    // The points are copied before the path is moved into the manager, because the local pointer
    // is null afterwards.
    const std::vector<Vector3> points = path->points;
    manager.add(std::move(path));
    auto zone = std::make_unique<MEZone>();
    zone->setName("a_zone");
    // The fractions are halves and quarters, which a float holds exactly, so the values read back
    // can be compared without a tolerance.
    zone->centre = Vector3(4158.5f, 47.25f, -4096.75f);
    zone->radius = 256.5f;
    manager.add(std::move(zone));
    auto camera = std::make_unique<MECamPath>();
    camera->setName("cam");
    camera->properties = AttrHolder::createObject("CamPathProps");
    camera->properties.getBoolAttribute("Loop", true)->setValue(true);
    camera->properties.getObjectAttribute("PathPoint001", true).getFloatAttribute("time", true)->setValue(2.5f);
    manager.add(std::move(camera));
    manager.add(std::make_unique<MEPath>());  // an empty path: "ME_3"

    const std::string file = dir.path + "/map.mse";
    ASSERT_TRUE(SaveMissionEntities(manager, file));
    // On disk: the attribute file's "root" element with the object of the entities.
    TiXmlDocument doc;
    // The file is read with TinyXML here, so its layout is checked independently of the attribute
    // code that wrote it.
    ASSERT_TRUE(doc.LoadFile(file.c_str()));
    const TiXmlElement* root = doc.RootElement();
    ASSERT_TRUE(root && root->FirstChildElement("object"));
    EXPECT_STREQ(root->FirstChildElement("object")->Attribute("name"), "MissionEntities");

    MissionsEntityManager read;
    LogCapture log;
    LoadMissionEntities(read, Attr::loadFromFile(file, ""), file);
    EXPECT_EQ(log.total(), 0u) << log.text();
    // The entities were added as path_long, a_zone, cam and ME_3 but come back sorted. The
    // comparison is by character code, so the capital in "ME_3" goes before the small letters.
    EXPECT_EQ(entityNames(read), (Names{"ME_3", "a_zone", "cam", "path_long"}));
    const auto* readPath = dynamic_cast<const MEPath*>(read.getEntityByName("path_long"));
    ASSERT_TRUE(readPath);
    EXPECT_EQ(readPath->points, points);
    // Point 3 is (97.5, 0, -192.75), only 2.5 and 2.75 away from the asked position along x and z,
    // while its neighbours lie a full step of 32.5 and 64.25 further along.
    EXPECT_EQ(readPath->nearestPoint(Vector3(100, 0, -190)), points[3]);
    const auto* empty = dynamic_cast<const MEPath*>(read.getEntityByName("ME_3"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->points.empty());
    // A path without points has no nearest one and answers with the origin, so a caller cannot
    // tell this from a real point at (0, 0, 0).
    EXPECT_EQ(empty->nearestPoint(Vector3(5, 5, 5)), Vector3(0, 0, 0));
    const auto* readZone = dynamic_cast<const MEZone*>(read.getEntityByName("a_zone"));
    ASSERT_TRUE(readZone);
    EXPECT_EQ(readZone->getKind(), uint32_t(MissionEntity::KIND_ZONE));
    EXPECT_EQ(readZone->centre, Vector3(4158.5f, 47.25f, -4096.75f));
    EXPECT_FLOAT_EQ(readZone->radius, 256.5f);
    const auto* readCamera = dynamic_cast<const MECamPath*>(read.getEntityByName("cam"));
    ASSERT_TRUE(readCamera && readCamera->properties);
    EXPECT_TRUE(readCamera->properties.getBoolAttribute("Loop", false)->getValue());
    EXPECT_FLOAT_EQ(float(readCamera->properties.getObjectAttribute("PathPoint001", false).getFloatAttribute("time", false)->getValue()), 2.5f);

    // Written again, the file is the same.
    const std::string again = dir.path + "/again.mse";
    // The two managers hold the entities in different orders, so equal bytes also prove that the
    // file does not depend on the order of adding.
    ASSERT_TRUE(SaveMissionEntities(read, again));
    EXPECT_EQ(leveltest::readBytes(again), leveltest::readBytes(file));
}

TEST(MissionEntities, ACameraPathTakesItsLoopFromItsFlightAndLeavesTheFlyersOwnWhenItHasNone)
{
    // The text pointer gives three states, none, "false" and "true". The rows without a stored
    // value run with the flyer's loop both on and off, so a fixed default could not pass both.
    struct Case {
        const char* stored;  ///< "Loop" in the flight, or null for none
        bool loopBefore, loopAfter;
    } cases[] = {{nullptr, true, true}, {nullptr, false, false}, {"false", true, false}, {"true", false, true}};
    for (const Case& c : cases) {
        CameraFlyer flyer;
        flyer.loop = c.loopBefore;
        MECamPath path;
        path.properties = AttrHolder::createObject("CamPathProps");
        if (c.stored) path.properties.getBoolAttribute("Loop", true)->setValue(std::string(c.stored) == "true");
        AttrHolder point = path.properties.getObjectAttribute("PathPoint001", true);
        point.getFloatAttribute("time", true)->setValue(2.0f);
        EXPECT_TRUE(path.applyToCameraFlyer(flyer, false));
        EXPECT_EQ(flyer.loop, c.loopAfter) << (c.stored ? c.stored : "none") << " over " << c.loopBefore;
        ASSERT_EQ(flyer.points().size(), 1u) << "the points are read either way";
        EXPECT_FLOAT_EQ(flyer.points()[0].time, 2.0f);
    }
}

// A damaged entity must not stop the ones beside it from loading: after the unknown "MESphere" the
// zone "z" is still read. Damage to a single value keeps the entity and loses only that value or
// the rest of its path.
TEST(MissionEntities, BadEntitiesAreLeftOutOrReadAsFarAsTheyGoWithAWarningNamingTheFile)
{
    // The expected warnings are exact counts. "1e39" is beyond the largest float, about 3.4e38,
    // and is reported, while a position with too few numbers and a gap in a path pass silently.
    struct Case {
        const char* what;
        std::string children;
        Names loaded;
        size_t warnings;
    } cases[] = {
        {"an unknown kind", "<object name=\"odd\"><string name=\"Type\" value=\"MESphere\"/></object>" + zoneText("z", "1 2 3", "4"),
         {"z"}, 1},
        {"no kind", "<object name=\"odd\"/>", {}, 1},
        {"no object", "<string name=\"odd\" value=\"MEZone\"/>", {}, 1},
        {"a point of two numbers", zoneText("z", "1 2", "4"), {"z"}, 0},
        {"a point out of range", zoneText("z", "1e39 0 0", "4"), {"z"}, 1},
        {"a radius out of range", zoneText("z", "1 2 3", "1e39"), {"z"}, 1},
        {"a gap in the path", pathText("p", {"0 0 0", "1 1 1", "", "3 3 3"}), {"p"}, 0},
    };
    for (const Case& c : cases) {
        MissionsEntityManager manager;
        // This entity would be called "ME_0". It appears in no expected list, so it must vanish
        // even in the cases where nothing is loaded.
        manager.add(std::make_unique<MEZone>());  // what was there before goes
        LogCapture log;
        LoadMissionEntities(manager, Attr::parseXmlText(entitiesFile(c.children).c_str()), "res://bad.mse");
        EXPECT_EQ(entityNames(manager), c.loaded) << c.what;
        EXPECT_EQ(log.count("WARNING"), c.warnings) << c.what << log.text();
        EXPECT_EQ(log.count("ERROR"), 0u) << c.what << log.text();
        if (c.warnings) {
            EXPECT_TRUE(log.contains("res://bad.mse", "WARNING")) << c.what;
        }
    }
    // Unreadable values give the start values.
    MissionsEntityManager manager;
    LoadMissionEntities(manager, Attr::parseXmlText(entitiesFile(zoneText("z", "1e39 0 0", "1e39")).c_str()), "f");
    // The pointer belongs to an entity the manager owns, and the next load replaces the entities,
    // so it must not be used after that.
    const auto* zone = dynamic_cast<const MEZone*>(manager.getEntityByName("z"));
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->centre, Vector3(0, 0, 0));
    EXPECT_EQ(zone->radius, 0.0f);
    LoadMissionEntities(manager, Attr::parseXmlText(entitiesFile(pathText("p", {"0 0 0", "1 1 1", "", "3 3 3"})).c_str()), "f");
    ASSERT_TRUE(dynamic_cast<const MEPath*>(manager.getEntityByName("p")));
    // Reading stops at the first point that cannot be read: of "0 0 0", "1 1 1", "" and "3 3 3"
    // the first two remain, and the good point behind the gap is lost too.
    EXPECT_EQ(dynamic_cast<const MEPath*>(manager.getEntityByName("p"))->points.size(), 2u);
}

TEST(MissionEntities, AMissingOrDamagedFileLeavesNoEntitiesWithOneWarning)
{
    const leveltest::Scratch dir;
    const std::string damaged = dir.path + "/damaged.mse";
    // The text breaks off inside the zone, with none of its three open elements closed.
    leveltest::writeText(damaged, "<?xml version=\"1.0\" ?><root><object name=\"MissionEntities\"><object name=\"z\">");
    const std::string notATree = dir.path + "/text.mse";
    leveltest::writeText(notATree, "zone 1 2 3");
    for (const std::string& file : {dir.path + "/missing.mse", damaged, notATree}) {
        const std::unique_ptr<LevelEntitiesPart> part = MakeMissionEntitiesPart();
        // A good map is loaded first, so the empty lookups below prove that a failed load also
        // drops the earlier entities. The log capture starts after it and counts only the second
        // load.
        part->load(Attr::parseXmlText(kMap.c_str()), "res://test.mse");
        LogCapture log;
        part->load(Attr::loadFromFile(file, ""), file);
        // Empty text matches every name, so an empty result means that no zone is left at all.
        EXPECT_TRUE(part->zonesByName("").empty()) << file;
        EXPECT_TRUE(part->pathsByName("").empty()) << file;
        EXPECT_EQ(log.count("WARNING"), 1u) << file << log.text();
        EXPECT_TRUE(log.contains(file, "WARNING")) << file << log.text();
    }
}


/// "res://" names read through the battle's files for the test's length.
struct ResourcesThroughFiles {
    ResourcesThroughFiles() { leveltest::readResourcesThroughFiles(); }
    // The reader is global state, so the destructor takes it away again, also when a failed
    // assertion leaves the test early.
    ~ResourcesThroughFiles() { Attr::setResourceReader(nullptr); }
};

// Asks the current unit manager, so a battle must exist before the call. Units flagged dead are
// left out of the count.
int livingUnitsOf(int player)
{
    FILTER_UNITS_SQUADS filter;
    filter.notAllFlags = UF_DEAD;
    filter.setPlayer(player, false);
    return TLUnitManager::getInstance()->getUnits(filter);
}


TEST(MissionEntitiesScript, TheFirstMapsZonesAndPathsReachItsMissionScript)
{
    const ResourcesThroughFiles files;
    ashfordtest::AshfordBattle b;
    lua_State* L = b.scripts->getState();
    ASSERT_TRUE(TLUnitManager::getInstance());
    // Each side starts inside its deployment area's zone, the other side far off.
    const std::string defenders = std::to_string(livingUnitsOf(0)), attackers = std::to_string(livingUnitsOf(1));
    // Without defenders the first row below would compare "0" with "0" and prove nothing.
    ASSERT_NE(defenders, "0");
    // The rows compare results as text, hence the counts turned into strings. The last row also
    // changes state: it shows the entities, which the drawing checks further down depend on.
    scripttest::check(L, {
                             {"get_units_count_by_zone(-1, 'zone_defend_1')", defenders},
                             {"get_units_count_by_zone(-1, 'zone_attack_1')", attackers},
                             {"get_units_count_by_zone(-1, 'no such zone')", "0"},
                             {"get_units_count_by_zone(-1, 'path_road')", "0"},  // a path is no zone
                             {"me_show(1)", "nil"},
                         });
    Vector3 centre;
    float radius = 0;
    ASSERT_TRUE(b.level->getParts().entities->findZone("zone_key_trench", centre, radius));
    EXPECT_GT(radius, 0.0f);
    MissionPath road;
    ASSERT_TRUE(b.level->getParts().entities->pathByName("path_road", road));
    EXPECT_GE(road.points.size(), 2u);
    // The units' script instructions find them through their host.
    ASSERT_TRUE(TacticUnitHost::get());
    Vector3 unitsCentre;
    std::vector<Vector3> unitsRoad;
    // The host must give the same centre and points as the level's own part, and it keeps the
    // kinds apart in the same way.
    EXPECT_TRUE(TacticUnitHost::get()->findMissionZone("zone_key_trench", unitsCentre));
    EXPECT_EQ(unitsCentre, centre);
    EXPECT_FALSE(TacticUnitHost::get()->findMissionZone("path_road", unitsCentre));
    EXPECT_TRUE(TacticUnitHost::get()->findMissionPath("path_road", unitsRoad));
    EXPECT_EQ(unitsRoad, road.points);
    EXPECT_FALSE(TacticUnitHost::get()->findMissionPath("zone_key", unitsRoad));
    // Shown, the zones and paths draw their lines in the battle's scene, red, yellow while selected.
    MissionsEntityManager* manager = MissionsEntityManager::getInstance();
    ASSERT_TRUE(manager);
    for (size_t i = 0; i < manager->size(); ++i) {
        const auto* drawn = dynamic_cast<const MissionEntityLine*>(manager->entity(i));
        // Every entity of this map must be one drawn as a line. An entity of another type added to
        // the map would fail here, with its name in the message.
        ASSERT_TRUE(drawn && drawn->isShown() && drawn->line()) << manager->entity(i)->getName();
        EXPECT_TRUE(const_cast<CPolyLineRenderObject*>(drawn->line())->isVisible());
        EXPECT_EQ(drawn->line()->getOutlineColour(), 0x88FF0000u);
    }
    MissionEntity* zone = manager->getEntityByName("zone_key_trench");
    zone->setFlag(MissionEntity::FLAG_SELECTED, true);
    // The colour changes with the flag itself; no update or redraw is called in between.
    EXPECT_EQ(dynamic_cast<const MissionEntityLine*>(zone)->line()->getOutlineColour(), 0x88FFFF00u);
    scripttest::eval(L, "me_show(0)");
    EXPECT_FALSE(zone->isShown());
    EXPECT_FALSE(const_cast<CPolyLineRenderObject*>(dynamic_cast<const MissionEntityLine*>(zone)->line())->isVisible());
    // The level's manager goes with the level.
    b.level.reset();
    EXPECT_FALSE(MissionsEntityManager::getInstance());
}

}  // namespace missionentitiestest
