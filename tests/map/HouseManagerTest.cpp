// The house manager: map-file forms, lists by kind, queries, explosions, selection and picking.
#include "MapTestSupport.h"

#include "core/attr/XmlValues.h"
#include "map/houses/HouseLocators.h"
#include "map/objects/MapServices.h"
#include "physics/game/DestructionState.h"
#include "support/LogCapture.h"

#include <tinyxml.h>

using namespace maptest;

namespace {

// The returned element belongs to doc, so the caller must keep doc alive for as long as it uses
// the pointer. Null comes back when parseXmlText gives null or the wrapped text holds no
// HousesManager element.
const TiXmlElement* parsedManager(TiXmlDocument& doc, const std::string& text)
{
    const TiXmlElement* all = map::parseXmlText("<All><HousesManager>" + text + "</HousesManager></All>", doc);
    return all ? all->FirstChildElement("HousesManager") : nullptr;
}

// The index becomes part of the element's name, so leaving a number out between two calls makes a
// gap in the list: items 0 and 2 without an Item1. Each house stands at y 0 and z −100, and only x
// tells two of them apart.
std::string item(int i, const std::string& type, float x)
{
    return "<Item" + std::to_string(i) + "><Name value=\"" + type + "\" /><Visible value=\"1\" /><Pos x=\"" +
           std::to_string(x) + "\" y=\"0\" z=\"-100\" /></Item" + std::to_string(i) + ">";
}

}  // namespace

class HouseManagerTest : public MapFixture {
protected:
    void SetUp() override
    {
        // The base class sets up first, because the rest of this method already works on the
        // fixture's manager.
        MapFixture::SetUp();
        // A trench and a bridge type on the cottage's model, for the lists by kind.
        const AttrHolder more = basicHousesTable(
            houseRow("cottage", stringValue("Type", "habitation") + stringValue("ObjFile", "Data\\Objects\\Houses\\cottage.obj")) +
            houseRow("barn", stringValue("Type", "village") + stringValue("ObjFile", "Data\\Objects\\Houses\\barn.obj")) +
            houseRow("dugout", stringValue("Type", "trench") + stringValue("ObjFile", "Data\\Objects\\Houses\\cottage.obj")) +
            houseRow("span", stringValue("Type", "bridge") + stringValue("ObjFile", "Data\\Objects\\Houses\\barn.obj")));
        // No row is called "palace", and the tests below rely on that: they use the name as the
        // unknown type. A row added under it would break them.
        manager->fillBasicHouses(&more);
    }
};

TEST_F(HouseManagerTest, TheOldFormSkipsMissingItemsAndUnknownTypes)
{
    TiXmlDocument doc;
    // The count says 3 but only Item0 and Item2 are written, so the loader has to step over the
    // gap at index 1 and still reach the barn.
    const TiXmlElement* e = parsedManager(doc, "<ConcreteItems><ItemsCount value=\"3\" />" + item(0, "cottage", 0) +
                                                   item(2, "barn", 300) + "</ConcreteItems>");
    LogCapture log;
    ASSERT_TRUE(manager->loadFromXml(e));
    EXPECT_EQ(manager->getHouses().size(), 2u);
    EXPECT_FALSE(log.contains("CHouse"));  // missing items are skipped silently

    // A damaged count is not trusted beyond the items there; an unknown type is one ERROR.
    TiXmlDocument doc2;
    // Two billion is claimed and two elements are there, so a loop that ran to the count would
    // hardly end. Item0 names an unknown type and Item1 a good one, which shows that one bad item
    // does not stop the rest.
    const TiXmlElement* e2 = parsedManager(doc2, "<ConcreteItems><ItemsCount value=\"2000000000\" />" +
                                                     item(0, "palace", 0) + item(1, "barn", 300) + "</ConcreteItems>");
    ASSERT_TRUE(manager->loadFromXml(e2));
    // The first load left two houses on this same manager. A size of 1 therefore also proves that
    // a load replaces the houses instead of adding to them.
    EXPECT_EQ(manager->getHouses().size(), 1u);
    EXPECT_TRUE(log.contains("CHouseManager::loadFromXml - Item0", "ERROR"));
}

TEST_F(HouseManagerTest, HousesAreListedByKindAndNumberedInCreationOrder)
{
    CHouse* cottage = manager->createHouse("cottage");
    CHouse* dugout = manager->createHouse("dugout");
    CHouse* span = manager->createHouse("span");
    EXPECT_EQ(manager->createHouse("palace"), nullptr);
    EXPECT_EQ(manager->getPlainHouses(), std::vector<CHouse*>{cottage});
    EXPECT_EQ(manager->getTrenchList(), std::vector<CHouse*>{dugout});
    EXPECT_EQ(manager->getBridgeList(), std::vector<CHouse*>{span});
    std::vector<CHouse*> joints;
    manager->getBridges(joints, true);
    // With true as the second argument the trenches are joined to the bridges, and the bridges
    // come first: span precedes dugout although dugout was created earlier.
    EXPECT_EQ(joints, (std::vector<CHouse*>{span, dugout}));
    // Numbers start at 0, so cottage, dugout and span hold 0, 1 and 2, and number 1 is the second
    // house created.
    EXPECT_EQ(manager->findByNumber(1), dugout);
    EXPECT_EQ(manager->findByNumber(7), nullptr);
    manager->deleteHouse(dugout);
    // Deleting a house must also take its pointer out of the list for its kind, or the list would
    // hand out a house that is gone.
    EXPECT_TRUE(manager->getTrenchList().empty());
    manager->clear();
    EXPECT_TRUE(manager->getHouses().empty());
    // Clearing restarts the numbering: the first house made afterwards is number 0 again, not 3.
    EXPECT_EQ(manager->createHouse("barn")->getObjectNumber(), 0);
}

TEST_F(HouseManagerTest, QueriesFindHousesByBoxDistanceAndDirection)
{
    // The two houses stand 400 apart on x. The distances below follow from that, so moving either
    // one changes most of the expected results.
    CHouse* a = placeHouse("cottage", {0, 0, 0});
    CHouse* b = placeHouse("barn", {400, 0, 0});
    // Inside a's box in x/z, whatever the distance and state.
    EXPECT_EQ(manager->findHouse(Vector3(10, 500, 10), 1.0f, Vector3(0, 0, 0)), a);
    // The point at x 300 is 100 from b and 300 from a, so only b is within 150. A zero direction
    // means that no side is preferred.
    EXPECT_EQ(manager->findHouse(Vector3(300, 0, 0), 150.0f, Vector3(0, 0, 0)), b);
    EXPECT_EQ(manager->findHouse(Vector3(300, 0, 0), 150.0f, Vector3(-1, 0, 0)), nullptr);  // b lies the other way
    EXPECT_EQ(manager->findHouse(Vector3(300, 0, 0), 150.0f, Vector3(1, 0, 0)), b);
    // Halfway between them both houses are 200 away, and the radius of 50 reaches neither.
    EXPECT_EQ(manager->findHouse(Vector3(200, 0, 0), 50.0f, Vector3(0, 0, 0)), nullptr);

    EXPECT_EQ(manager->findHouseContaining(Vector3(0, 20, 0), CHouseManager::PlainHouses), a);
    EXPECT_EQ(manager->findHouseContaining(Vector3(0, 20, 0), CHouseManager::Bridges), nullptr);
    // Height counts here, unlike in findHouse, which found a from y 500: the same x and z at y
    // 2000 are outside the box.
    EXPECT_EQ(manager->findHouseContaining(Vector3(0, 2000, 0), CHouseManager::AllKinds), nullptr);

    std::vector<CHouse*> near;
    EXPECT_EQ(manager->collectHousesNear(Vector3(0, 900, 0), 10.0f, &near), 1);  // inside a's box in x/z
    // Both houses are 200 away in x/z, just inside 201, and the height of 900 is ignored. The list
    // may be null when only the number is wanted.
    EXPECT_EQ(manager->collectHousesNear(Vector3(200, 900, 0), 201.0f, nullptr), 2);  // x/z distance only
    // With the height included, each distance is about 922, the root of 200² + 900², far beyond
    // 201.
    EXPECT_EQ(manager->getHousesNear(Vector3(200, 900, 0), 201).size(), 0u);         // 3-D distance
    std::multimap<float, CHouse*> byDistance;
    EXPECT_EQ(manager->getHousesByDistance(Vector3(100, 0, 0), 1000.0f, byDistance), 2);
    // A multimap is sorted by its key, so its first entry is the nearest house: a at about 100,
    // before b at about 300.
    EXPECT_EQ(byDistance.begin()->second, a);
}

TEST_F(HouseManagerTest, ExplosionsSkipTrenchesAndTheVisibilitySwitchHidesAll)
{
    CHouse* dugout = placeHouse("dugout", {0, 0, 0});
    CHouse* cottage = placeHouse("cottage", {0, 0, 300});
    // Both houses are 150 from the blast, on opposite sides, so distance cannot explain why the
    // cottage breaks and the dugout does not.
    manager->applyExplosion(Vector3(0, 0, 150), 500.0f, 100.0f, nullptr);
    EXPECT_FALSE(dugout->getCollisionBody()->isBroken());
    EXPECT_TRUE(cottage->getCollisionBody()->isBroken());

    CVar* all = CVar_Find("tl_setVisibleAllHouses");
    ASSERT_NE(all, nullptr);
    // Breaking hides a house, so the cottage is shown again first. Otherwise the check after
    // "false" would pass even if the switch did nothing to it.
    cottage->setVisible(true);
    // The switch works as soon as its text is set; no update of the manager runs before the
    // checks.
    all->setFromText("false");
    EXPECT_FALSE(dugout->isVisible());
    EXPECT_FALSE(cottage->isVisible());
    all->setFromText("true");
    EXPECT_TRUE(dugout->isVisible());
}

TEST_F(HouseManagerTest, SelectionFollowsTheRulesOfTheGameAndTheEditor)
{
    CHouse* a = placeHouse("cottage", {0, 0, 0});
    CHouse* b = placeHouse("barn", {400, 0, 0});
    CHouse* span = placeHouse("span", {800, 0, 0});
    CHouseSelecter* selecter = manager->getSelecter();
    const struct {
        bool editor;
        CHouse* house;
        int heldBy;  ///< −1: empty
        bool selectable;
    } cases[] = {
        {false, a, -1, true}, {false, span, -1, false}, {true, span, -1, true},
        {false, b, 0, true},  {false, b, 1, false},     {true, b, 1, true},
    };
    for (const auto& c : cases) {
        host.editor = c.editor;
        // The holder lives for one pass of the loop and is taken out of the house before it ends.
        // Left inside, it would leave a dangling pointer and also count as an occupant in the next
        // case for b.
        FakeUnit holder(c.heldBy, {0, 0, 0});
        if (c.heldBy >= 0) {
            ASSERT_TRUE(c.house->addUnitInside(&holder));
        }
        EXPECT_EQ(selecter->canSelect(c.house), c.selectable) << c.editor << " " << c.heldBy;
        if (c.heldBy >= 0) c.house->removeUnitInside(&holder);
    }
    host.editor = false;
    selecter->select(a);
    selecter->select(b);  // one house at a time outside the editor
    EXPECT_EQ(manager->getSelection(), std::list<CHouse*>{b});
    EXPECT_FALSE(a->isSelected());
    host.editor = true;
    selecter->select(a);
    // In the editor a selection adds up: a joins b, which was already selected.
    EXPECT_EQ(manager->getSelection().size(), 2u);
    manager->deleteSelected();
    // Three houses were placed and the two selected ones are deleted, which leaves the span.
    EXPECT_EQ(manager->getHouses().size(), 1u);
    EXPECT_GT(host.panelHides, 0);
}

TEST_F(HouseManagerTest, PickingByRayTakesTheNearestHouse)
{
    CHouse* nearHouse = placeHouse("cottage", {0, 0, -200});
    CHouse* farHouse = placeHouse("barn", {0, 0, -600});
    CHouseSelecter* selecter = manager->getSelecter();
    const Vector3 eye(0, 30, 300);
    EXPECT_EQ(selecter->pickHouseByRay(eye, Vector3(0, 0, -1), Vector3(0, 0, 0), 50.0f), nearHouse);
    // Seen from z −1000 the barn is 400 away and the cottage 800, so the answer swaps. Nearness is
    // measured from the ray's start, not by the order of creation.
    EXPECT_EQ(selecter->pickHouseByRay(Vector3(0, 30, -1000), Vector3(0, 0, 1), Vector3(0, 0, 0), 50.0f), farHouse);
    // A ray that misses falls back to the house near the cursor's ground point.
    EXPECT_EQ(selecter->pickHouseByRay(eye, Vector3(0, 1, 0), Vector3(30, 0, -600), 50.0f), farHouse);
    EXPECT_EQ(selecter->pickHouseByRay(eye, Vector3(0, 1, 0), Vector3(3000, 0, 0), 50.0f), nullptr);
    // A destroyed house is not picked by the ray.
    nearHouse->blowUp();
    // The ground point at x 5000 keeps the fallback out of the result. The barn still stands
    // farther along this line, yet null is expected, so do not count on the pick passing on to the
    // next house.
    EXPECT_EQ(selecter->pickHouseByRay(eye, Vector3(0, 0, -1), Vector3(5000, 0, 0), 50.0f), nullptr);
}

TEST_F(HouseManagerTest, DestroyedHousesAreRecordedAndBlownUpAgain)
{
    CHouse* a = placeHouse("cottage", {0, 0, 0});
    placeHouse("barn", {400, 0, 0});
    a->blowUp();
    AttrHolder record = AttrHolder::createObject("Save");
    manager->saveDestroyed(record);
    AttrHolder houses = record.getObjectAttribute("Houses", false);
    ASSERT_TRUE(houses);
    // Two houses were placed and one was blown up; the record has one entry for the destroyed
    // house and none for the other.
    EXPECT_EQ(houses.getAttributeCount(), 1);

    // The same map again: the recorded house goes, the other stays.
    manager->clear();
    // The same types go to the same places in the same order, so that the record can be matched to
    // them. New pointers are needed because clear() emptied the manager of the earlier houses.
    CHouse* again = placeHouse("cottage", {0, 0, 0});
    CHouse* other = placeHouse("barn", {400, 0, 0});
    // The record is applied to houses that already stand, so the map has to be filled before this
    // call.
    manager->loadDestroyed(record);
    EXPECT_TRUE(again->isDead());
    EXPECT_FALSE(other->isDead());
}
