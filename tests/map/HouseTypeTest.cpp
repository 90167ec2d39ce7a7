// House types from the parameter table, their description files and locators.
#include "MapTestSupport.h"

#include "map/objects/MapServices.h"
#include "support/LogCapture.h"

#include <tinyxml.h>

#include <cmath>

using namespace maptest;

namespace {

std::string locator(const std::string& name, const std::string& values)
{
    return "<Object><Name value=\"" + name + "\" />" + values + "</Object>";
}

std::string value(const std::string& key, const std::string& v) { return "<" + key + " value=\"" + v + "\" />"; }

// The three numbers are attributes of a single element, unlike the one "value" attribute that
// value() writes.
std::string vec(const char* key, float x, float y, float z)
{
    return std::string("<") + key + " x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" z=\"" +
           std::to_string(z) + "\" />";
}

/// A type read from description text as the file "Data\test.xml".
std::unique_ptr<CBasicHouse> typeFrom(const std::string& objects, const std::string& name = "test")
{
    // The document ends with this function while the type lives on, so loadDescription must not
    // keep pointers into the parsed text.
    TiXmlDocument doc;
    const TiXmlElement* all = map::parseXmlText("<All>" + objects + "</All>", doc);
    EXPECT_NE(all, nullptr);
    auto type = std::make_unique<CBasicHouse>();
    // The name has to be set before the description is read, because error messages quote it after
    // the path, as in "Data\test.xml (test)".
    type->name = name;
    // The content comes from the parsed element; the path is there to be named in messages.
    type->loadDescription(all, "Data\\test.xml");
    return type;
}

// Looks into the map directly instead of calling getLocators(), which would try to read the type's
// own description file. A kind without an entry gives a shared empty list, static so that the
// returned reference stays valid; the lookup adds nothing to the map.
const std::list<HouseLocator*>& listOf(CBasicHouse& type, int kind)
{
    static const std::list<HouseLocator*> none;
    auto it = type.locators.find(kind);
    return it == type.locators.end() ? none : it->second;
}

}  // namespace

TEST(HouseTypes, RowsOfTheTableGiveTypesWithTheirDefaults)
{
    CHouseManager manager;
    // The row "plain" has no values and shows the defaults. "hall" mixes upper and lower case in
    // Type and Region, which must not matter. "odd" uses words that are not known and has to end
    // up with the same kind and region as "plain".
    const AttrHolder table = basicHousesTable(
        houseRow("plain", "") +
        houseRow("hall", stringValue("Type", "Culture") + stringValue("Region", "WEST_europe") +
                             stringValue("ObjFile", "Data\\Objects\\hall.obj") + "<float name=\"KillInsideUnitProb\" value=\"0.5\" />") +
        houseRow("span", stringValue("Type", "bridge") + stringValue("Region", "africa")) +
        houseRow("odd", stringValue("Type", "palace") + stringValue("Region", "moon")));
    manager.fillBasicHouses(&table);
    const struct {
        const char* name;
        int kind, region;
        const char* model;
        // The base name is the model's file name without folder and extension:
        // "Data\Objects\hall.obj" gives "hall". The placeholder "NoInXml" has neither and stays as
        // it is.
        const char* base;
        float kill;
    } cases[] = {
        {"plain", Trench, OtherRegion, "NoInXml", "NoInXml", 0.01f},
        {"hall", Culture, WestEurope, "Data\\Objects\\hall.obj", "hall", 0.5f},
        {"span", Bridge, Africa, "NoInXml", "NoInXml", 0.01f},
        {"odd", Trench, OtherRegion, "NoInXml", "NoInXml", 0.01f},
    };
    for (const auto& c : cases) {
        CBasicHouse* t = manager.findType(c.name);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->kind, c.kind) << c.name;
        EXPECT_EQ(t->region, c.region) << c.name;
        EXPECT_EQ(t->modelFile, c.model) << c.name;
        EXPECT_EQ(t->baseName, c.base) << c.name;
        EXPECT_FLOAT_EQ(t->killProbability, c.kill) << c.name;
        EXPECT_EQ(t->capacity, 100) << c.name;
    }
    // A name without an extension gets ".xml" added, while an existing extension is replaced, as
    // the next check shows for ".obj".
    EXPECT_EQ(CBasicHouse::descriptionFileOf("NoInXml"), "NoInXml.xml");
    EXPECT_EQ(CBasicHouse::descriptionFileOf("Data\\Objects\\hall.obj"), "Data\\Objects\\hall.xml");
    // This type exists although the table has no row for it, and the list of names below leaves it
    // out.
    ASSERT_NE(manager.findType("__default__"), nullptr);
    std::vector<std::string> names;
    manager.getTypeNames(names);
    // The names come back in alphabetical order, not in the order of the rows, which was plain,
    // hall, span, odd.
    EXPECT_EQ(names, (std::vector<std::string>{"hall", "odd", "plain", "span"}));
    std::vector<std::wstring> bridges;
    manager.getTypeNamesByRegionAndKind(Africa, Bridge, bridges);
    EXPECT_EQ(bridges, std::vector<std::wstring>{L"span"});

    LogCapture log;
    // A null table is reported as an ERROR and does not crash.
    manager.fillBasicHouses(nullptr);
    EXPECT_TRUE(log.contains("not find attribute for basic houses in CHouseManager::fillBasicHouses", "ERROR"));
}

TEST(HouseTypes, ShippedTypesReadTheirDescriptions)
{
    // The paths below are relative, so the data folder has to be linked before the first file is
    // opened.
    linkDataFolder();
    AttrHolder root = Attr::loadFromFile("Data\\XmlFiles\\GameParams.xml", "");
    ASSERT_TRUE(root);
    AttrHolder table = root.getObjectAttribute("BasicHouses", false);  // the root is "GameParams"
    ASSERT_TRUE(table);
    CHouseManager manager;
    // The capture starts before the table is read, so the final count of zero errors covers
    // filling the types as well as reading their descriptions.
    LogCapture log;
    manager.fillBasicHouses(&table);
    for (const char* name : {"cottage", "barn"}) {
        CBasicHouse* t = manager.findType(name);
        ASSERT_NE(t, nullptr) << name;
        // Asking for the locators is what reads the description file, so this call must come
        // before the check of the loaded flag.
        const HouseLocatorMap& locators = t->getLocators();
        EXPECT_TRUE(t->loaded) << name;
        EXPECT_GE(locators.at(LocatorFire).size(), 4u) << name;
        EXPECT_EQ(locators.at(LocatorEntry).size(), 1u) << name;
        EXPECT_EQ(locators.at(LocatorInfo).size(), 1u) << name;
        EXPECT_NE(t->getDestructionInfo().findCollisionBody(), nullptr) << name;
        EXPECT_EQ(t->getDestructPorts().size(), 2u) << name;
        EXPECT_EQ(t->getEffectPorts().at("HEPort_Chimney").type, "pipesmoke") << name;
        for (const HouseLocator* l : locators.at(LocatorFire)) EXPECT_EQ(l->data, "behind_wall") << name;
    }
    EXPECT_EQ(log.count("ERROR"), 0u);
}

TEST(HouseTypes, LocatorsAreReadWithTheirConversionsAndRules)
{
    LogCapture log;
    // Each object tests one rule. HPort_A links to B and C, which come later in the text, so links
    // can be checked only after all the locators are read.
    auto type = typeFrom(
        locator("HPort_Fire1", value("LocatorType", "FIRE") + value("UnitPlacementType", "behind_wall") +
                                   vec("Rotate", 90, 90, 0) + vec("Translate", 1, 2, 3) + vec("Scale", 1, 2, 3)) +
        locator("HPort_Entry1", value("LocatorType", "entry") + value("UnitPlacementType", "behind_wall")) +
        locator("HPort_Entry2", value("LocatorType", "Entry") + value("UnitPlacementType", "art_entry")) +
        locator("HPort_A", value("LocatorType", "bridge") + value("BridgeType", "MAGNET") + value("LinkToList", "hport_b*HPORT_C")) +
        locator("HPort_B", value("LocatorType", "bridge") + value("LinkToList", "")) +
        locator("HPort_C", value("LocatorType", "bridge") + value("LinkToList", "HPort_A*HPort_Gone")) +
        locator("HPort_Odd", value("LocatorType", "window")) + locator("hport_lower", value("LocatorType", "fire")));

    const std::list<HouseLocator*>& fire = listOf(*type, LocatorFire);
    ASSERT_EQ(fire.size(), 1u);  // "hport_lower" is not a locator: the prefix is case-sensitive
    const HouseLocator* f = fire.front();
    // Names are stored in lower case, but the prefix is tested on the spelling in the file;
    // otherwise "hport_lower" would have been accepted too.
    EXPECT_EQ(f->name, "hport_fire1");
    EXPECT_EQ(f->data, "behind_wall");
    // Angles are turned from degrees into radians, and y also changes its sign: 90 and 90 become
    // 1.5707964 and −1.5707964.
    EXPECT_NEAR(f->rotation.x, 1.5707964f, 1e-6f);
    EXPECT_NEAR(f->rotation.y, -1.5707964f, 1e-6f);
    // Positions are multiplied by 12.5 and z is negated: (1, 2, 3) becomes (12.5, 25, −37.5). The
    // scale is taken over unchanged.
    EXPECT_EQ(f->position, Vector3(12.5f, 25.0f, -37.5f));
    EXPECT_EQ(f->scale, Vector3(1, 2, 3));

    const std::list<HouseLocator*>& entry = listOf(*type, LocatorEntry);
    ASSERT_EQ(entry.size(), 2u);
    // An entry does not keep "behind_wall" as its placement, so its data is empty, while
    // "art_entry" on the second entry is kept.
    EXPECT_EQ(entry.front()->data, "");
    EXPECT_EQ(entry.back()->data, "art_entry");

    const std::list<HouseLocator*>& joints = listOf(*type, LocatorBridge);
    ASSERT_EQ(joints.size(), 3u);
    auto it = joints.begin();
    EXPECT_EQ((*it)->data, "magnet");
    // The link text is split at each "*" and put in lower case, so that it matches the stored
    // names whatever the spelling in the file.
    EXPECT_EQ((*it)->links, (std::vector<std::string>{"hport_b", "hport_c"}));
    EXPECT_TRUE((*++it)->links.empty());
    EXPECT_EQ((*++it)->links, std::vector<std::string>{"hport_a"});  // the missing locator's link is left out
    // The unknown type "window" is not dropped: HPort_Odd is filed under LocatorNone, and without
    // an error.
    EXPECT_EQ(listOf(*type, LocatorNone).size(), 1u);
    // The one error is for the link to the missing HPort_Gone.
    EXPECT_EQ(log.count("ERROR"), 1u);
    EXPECT_TRUE(log.contains("Data\\test.xml (test)") && log.contains("hport_gone"));

    // Without firing positions a house cannot be entered.
    auto closed = typeFrom(locator("HPort_E", value("LocatorType", "entry")) + locator("HPort_I", value("LocatorType", "info")));
    // The entry was read but removed, since there is no fire locator; the info locator does not
    // depend on one and stays.
    EXPECT_TRUE(listOf(*closed, LocatorEntry).empty());
    EXPECT_EQ(listOf(*closed, LocatorInfo).size(), 1u);
}

TEST(HouseTypes, ABrokenLocatorIsLeftOutAndAMissingFileIsTriedAgain)
{
    LogCapture log;
    // The value 1e39 is larger than a float can hold (about 3.4e38), so the rotation cannot be
    // read. The good locator after it shows that only the broken one is lost.
    auto type = typeFrom(locator("HPort_Bad", value("LocatorType", "fire") + "<Rotate x=\"1e39\" y=\"0\" z=\"0\" />") +
                         locator("HPort_Good", value("LocatorType", "fire")), "cottage");
    EXPECT_EQ(listOf(*type, LocatorFire).size(), 1u);
    EXPECT_EQ(log.count("ERROR"), 1u);
    EXPECT_TRUE(log.contains("Data\\test.xml (cottage)") && log.contains("HPort_Bad"));

    CBasicHouse missing;
    missing.name = "ghost";
    missing.modelFile = "Data\\Objects\\Houses\\ghost.obj";
    EXPECT_TRUE(missing.getLocators().empty());
    // The flag stays false after a failed read, so the next getter tries the file again instead of
    // treating the empty lists as final.
    EXPECT_FALSE(missing.loaded);
    EXPECT_TRUE(missing.getCollisionPorts().empty());  // tried again, still nothing
}

TEST(HouseTypes, ALocatorFacesWhatLiesInFrontOfIt)
{
    // Rotation 0 looks along −z.
    HouseLocator l("HPort_F", LocatorFire, Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(1, 1, 1), "");
    // The first three units in front stand 0, 45 and about 73 degrees off the axis, so the edge of
    // the field lies between 45 and 73. A unit straight to the side, at 90 degrees, is not faced
    // either.
    const struct {
        Vector3 at;
        bool faces;
    } cases[] = {{{0, 0, -10}, true}, {{10, 0, -10}, true}, {{10, 0, -3}, false}, {{0, 0, 10}, false}, {{10, 0, 0}, false}};
    for (const auto& c : cases) {
        FakeUnit u(1, c.at);
        EXPECT_EQ(HouseLocator::faces(&u, &l), c.faces) << c.at.x << " " << c.at.z;
    }
    EXPECT_FALSE(HouseLocator::faces(nullptr, &l));
    // This unit stands straight ahead, so false can only come from the null locator.
    FakeUnit u(1, Vector3(0, 0, -1));
    EXPECT_FALSE(HouseLocator::faces(&u, nullptr));
    // Turned a quarter about y (file angle 90, stored negated) it looks along +x.
    HouseLocator side("HPort_S", LocatorFire, Vector3(0, 0, 0), Vector3(0, -1.5707964f, 0), Vector3(1, 1, 1), "");
    FakeUnit east(1, Vector3(10, 0, 0));
    // The unit due east would be at 90 degrees for an unturned locator and was refused above; here
    // it is straight ahead, which proves that the rotation is used and with the right sign.
    EXPECT_TRUE(HouseLocator::faces(&east, &side));
}
