// Road types, road splines sampled into decals over the landscape, and the map's "SplineManager" element.
#include "MapTestSupport.h"

#include "core/attr/XmlValues.h"
#include "core/maths/HermiteSpline.h"
#include "map/objects/MapServices.h"
#include "map/roads/SplineObject.h"
#include "support/LogCapture.h"
#include "world/Landscape.h"
#include "world/decals/DecalManager.h"

#include <tinyxml.h>

using namespace maptest;

namespace {

/// A flat landscape at height 60 and its decal manager.
struct FlatGround {
    FlatGround() : land(nullptr), decals(nullptr) { land.Create(40, 40, 60.0f); }
    CLandscape land;
    CDecalManager decals;
};

// The element returned lives inside doc, so doc must outlive every use of it. The result is null
// when parsing gives no root or the root has no SplineManager child.
const TiXmlElement* parsedSplines(TiXmlDocument& doc, const std::string& text)
{
    const TiXmlElement* all = map::parseXmlText("<All><SplineManager>" + text + "</SplineManager></All>", doc);
    return all ? all->FirstChildElement("SplineManager") : nullptr;
}

// std::to_string writes six decimals and the arguments are floats, so a number outside the float
// range cannot come from here; a test that needs one writes its element by hand.
std::string splineVec(const std::string& tag, float x, float y, float z)
{
    return "<" + tag + " x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" z=\"" + std::to_string(z) + "\" />";
}

}  // namespace

// Of the four entries two survive: b_none has no ID and is skipped, and d_again takes over ID 1
// from c_paved, which leaves IDs 0 and 1.
TEST(Roads, RoadTypesNeedAnIdAndKeepTheirDefaults)
{
    // The library is one shared instance, so it is emptied before the test and again at its end;
    // otherwise types would leak from one test into another.
    RoadTypeLibrary& library = RoadTypeLibrary::instance();
    library.clear();
    // The key "AplhaRadius" is spelled as the loader reads it: its value 3 must arrive in
    // alphaRadius below.
    const AttrHolder root = Attr::parseXmlText(
        "<root><object name=\"Roads\">"
        "<object name=\"a_dirt\"><integer name=\"ID\" value=\"0\" /><string name=\"Texture\" value=\"dirt.tga\" />"
        "<float name=\"Width\" value=\"40\" /><integer name=\"AplhaRadius\" value=\"3\" /></object>"
        "<object name=\"b_none\"><string name=\"Texture\" value=\"x.tga\" /></object>"
        "<object name=\"c_paved\"><integer name=\"ID\" value=\"1\" /><integer name=\"SizeOfTexture\" value=\"128\" />"
        "<integer name=\"NumOfTiles\" value=\"2\" /></object>"
        "<object name=\"d_again\"><integer name=\"ID\" value=\"1\" /><integer name=\"NumOfTextureTiles\" value=\"4\" /></object>"
        "</object></root>");
    library.load(root);
    ASSERT_EQ(library.getCount(), 2);
    const RoadType& dirt = library.getRoadType(0);
    EXPECT_EQ(dirt.name, "a_dirt");
    EXPECT_EQ(dirt.texture, "dirt.tga");
    EXPECT_EQ(dirt.width, 40.0f);
    EXPECT_EQ(dirt.alphaRadius, 3);
    // The entry gives no SizeOfTexture, so the default of 256 stays.
    EXPECT_EQ(dirt.sizeOfTexture, 256.0f);
    const RoadType& later = library.getRoadType(1);  // a later type of one id replaces the earlier
    EXPECT_EQ(later.name, "d_again");
    EXPECT_EQ(later.numOfTextureTiles, 4);
    // An unknown ID does not fail: it yields a type whose own id is -1, and callers can test for
    // that.
    EXPECT_EQ(library.getRoadType(7).id, -1);
    LogCapture log;
    EXPECT_FALSE(library.load("Data\\Misc\\Splines\\NoSuchFile.xml"));
    EXPECT_TRUE(log.contains("Cannot init map objects container from file: Data\\Misc\\Splines\\NoSuchFile.xml", "ERROR"));
    library.clear();
}

// Samples are spaced by chord length, not by curve parameter. The first 300-unit chord holds
// samples at 0 and 256, which leaves 44, so the next one falls 256 - 44 = 212 into the second
// chord. Another 256 would pass 300, so the last point closes the road.
TEST(Roads, SamplesFallEveryStepOfChordCarriedAcrossSegments)
{
    CSplineObject road;
    for (float x : {0.0f, 300.0f, 600.0f}) road.addPoint(Vector3(x, 12, 0));
    // The call still returns 3, the number of points added before it.
    EXPECT_EQ(road.addPoint(Vector3(600.005f, 0, 0)), 3);  // within 0.01 of the last point: ignored
    road.rebuild();
    // The reference curve has height 0 although the road's points were given 12: a road drops the
    // height of its points.
    HermiteSpline curve;
    for (float x : {0.0f, 300.0f, 600.0f}) curve.addPoint(Vector3(x, 0, 0));
    // Step 256: at 0 and 256 on the first segment, at 212 (carried) on the second, then the last point.
    const std::vector<CSplineObject::Sample>& s = road.getSamples();
    ASSERT_EQ(s.size(), 4u);
    // The second argument of interpolate is the fraction of a segment, so a distance along the
    // chord is divided by the chord's 300 units.
    const Vector3 expected[4] = {curve.interpolate(0, 0.0f), curve.interpolate(0, 256.0f / 300.0f),
                                 curve.interpolate(1, 212.0f / 300.0f), curve.interpolate(1, 1.0f)};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR((s[i].pos - expected[i]).length(), 0.0f, 1e-3f) << i;
    EXPECT_EQ(s[0].distance, 0.0f);
    // Distance along the road grows by the straight line between neighbouring samples, not by the
    // length of the curve.
    EXPECT_NEAR(s[3].distance, s[2].distance + (s[3].pos - s[2].pos).length(), 1e-3f);
    EXPECT_EQ(s[1].halfWidth, 32.0f);
    EXPECT_NEAR(s[1].side.z, 1.0f, 1e-3f);  // the left edge of a road running along +x lies towards +z
    // Each quad joins two neighbouring samples, so four samples give three entries. The list keeps
    // one entry for each quad even when no decal could be made.
    EXPECT_EQ(road.getDecals().size(), 3u);  // no decal manager: −1 for each quad
    for (int32_t id : road.getDecals()) EXPECT_EQ(id, -1);
}

// k is 255 / 6 in whole numbers. Fading in, quad j runs from (j - 1) * 42 to j * 42, so quad 6
// goes from 210 to 252 and quad 7 is opaque. The last quads step down through 168, 126 and 84 to
// 0.
TEST(Roads, FadesAtBothEndsFollowTheAlphaRadius)
{
    // AlphaRadius 2 on a road of 40 samples: Q = 6, k = 42.
    const int N = 40;
    const struct {
        int j, a0, a1;
    } cases[] = {{0, 0, 0}, {1, 0, 42}, {6, 210, 252}, {7, 255, 255}, {20, 255, 255},
                 {N - 6, 255, 168}, {N - 5, 168, 126}, {N - 4, 126, 84}, {N - 3, 84, 0}, {N - 2, 0, 0}};
    // One variable serves all the calls, made in rising j. Near the end the near alpha of a quad
    // equals the far alpha of the one before, as with 168 at N - 5, so no seam shows in the fade.
    int previousEnd = 255;
    for (const auto& c : cases) {
        int a0 = -1, a1 = -1;
        CSplineObject::fadeAlphas(c.j, N, 2, a0, a1, previousEnd);
        EXPECT_EQ(a0, c.a0) << c.j;
        EXPECT_EQ(a1, c.a1) << c.j;
    }
    int a0 = -1, a1 = -1;
    CSplineObject::fadeAlphas(0, N, 0, a0, a1, previousEnd);
    EXPECT_EQ(a0, 255);  // no radius: no fade
}

TEST(Roads, DecalsLieOnFlatGroundAndATailRebuildKeepsTheEarlierOnes)
{
    FlatGround ground;
    CSplineObject road;
    road.setDecalManager(&ground.decals);
    // The landscape is 258 units a side: the road stays well inside it.
    road.sizeOfTexture = 16.0f;
    road.width = 12.0f;
    road.setPosition(Vector3(20, 0, -100));
    for (int i = 0; i < 6; ++i) road.addPoint(Vector3(20 + 40.0f * float(i), 0, -100 - 10.0f * float(i % 2)));
    road.rebuild();
    // This is a copy, because the update further down changes the road's own list and the two are
    // compared.
    const std::vector<int32_t> before = road.getDecals();
    ASSERT_FALSE(before.empty());
    // An id of 0 or more stands for a decal that was really made, unlike the -1 of a road without
    // a manager.
    for (int32_t id : before) EXPECT_GE(id, 0);
    // On flat ground each quad is two triangles at the ground's height plus one.
    const CDecal* first = nullptr;
    for (const auto& d : ground.decals.decals())
        if (int32_t(d->getUnikalNumber()) == before[3]) first = d.get();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->vertices->size(), 6u);
    EXPECT_NEAR((*first->vertices)[0].position.y, 61.0f, 1e-3f);
    // The alpha sits in the top byte: 0x54 is 84, and the other three bytes stay white.
    EXPECT_EQ((*first->vertices)[0].colour, 0x54FFFFFFu);  // quad 3 fades in: near edge 2 × 42
    // The new end lies at x = 245, still inside the 258 units of ground.
    road.addPoint(Vector3(245, 0, -100));
    // Adding a point to a built road gives state 2, and update then samples just the tail again.
    EXPECT_EQ(road.getState(), 2);
    road.update();
    const std::vector<int32_t>& after = road.getDecals();
    ASSERT_GT(after.size(), before.size());
    // Only the last segments were sampled again: the first decals keep their ids.
    size_t kept = 0;
    while (kept < before.size() && after[kept] == before[kept]) ++kept;
    EXPECT_GE(kept, 2u);
    // Some old decals must go as well: the fade-out is counted from the end of the road, so quads
    // that were fading at the old end need new alphas.
    EXPECT_LT(kept, before.size());
    road.clearGeometry();
    EXPECT_TRUE(road.getDecals().empty());
}

// A step must be positive and large enough to get along the road. At 1e-30 the 500 units would
// take about 5e32 samples, so a check for zero or below would not be enough to make rebuild end.
TEST(Roads, UnusableStepsBuildNothingAndKeepTheirValues)
{
    const struct {
        float size;
        int textureTiles, tiles;
    } cases[] = {{0.0f, 1, 1}, {256.0f, 1, 0}, {-5.0f, 1, 1}, {1e-30f, 1, 1}};
    for (const auto& c : cases) {
        CSplineObject road;
        road.sizeOfTexture = c.size;
        road.numOfTextureTiles = c.textureTiles;
        road.numOfTiles = c.tiles;
        road.addPoint(Vector3(0, 0, 0));
        road.addPoint(Vector3(500, 0, 0));
        LogCapture log;
        road.rebuild();  // must end
        EXPECT_TRUE(road.getSamples().empty()) << c.size << " " << c.tiles;
        EXPECT_GE(log.count("ERROR"), 1u);
        // The bad value is reported but not corrected, so the road still holds what was set.
        EXPECT_EQ(road.sizeOfTexture, c.size);
    }
}

// Spline1 has a single point and Spline3 a coordinate of 1e39, above the largest float of about
// 3.4e38; each is left out with a warning. Spline2 is absent although the count says 4, and that
// gap passes without one.
TEST(Roads, TheMapElementLoadsOldLayoutsAndLeavesOutUnusableRoads)
{
    TiXmlDocument doc;
    const TiXmlElement* e = parsedSplines(
        doc, "<SplinesCount value=\"4\" />"
             "<Spline0>" + splineVec("Pos", 10, 20, 0) + "<AlphaRadius value=\"12\" /><SplinePointsCount value=\"2\" />" +
                 splineVec("Point0", 0, 0, 0) + splineVec("Point1", 100, 50, 0) + "</Spline0>"
             "<Spline1>" + splineVec("Pos", 0, 0, -5) + "<SplinePointsCount value=\"1\" />" + splineVec("Point0", 1, 0, 1) + "</Spline1>"
             "<Spline3>" + splineVec("Pos", 0, 0, -5) + "<SplinePointsCount value=\"2\" /><Point0 x=\"1e39\" y=\"0\" z=\"0\" />" +
                 splineVec("Point1", 5, 0, 5) + "</Spline3>");
    CSplineObjectManager roads(nullptr, nullptr);
    LogCapture log;
    roads.load(e, "Meadow");
    ASSERT_EQ(roads.getSplines().size(), 1u);
    const CSplineObject* r = roads.getSplines().front();
    EXPECT_EQ(r->getPosition(), Vector3(10, 0, -20));   // (x, y, 0) → (x, 0, −y)
    // Points are turned like the position but not shifted by it: 100 stays 100 although the road's
    // position has x = 10.
    EXPECT_EQ(r->getPoint(1), Vector3(100, 0, -50));
    EXPECT_EQ(r->alphaRadius, 2);  // above 10 becomes 2
    EXPECT_EQ(log.count("WARNING"), 2u);
    EXPECT_TRUE(log.contains("Spline1") && log.contains("Meadow") && log.contains("Spline3"));
}

TEST(Roads, RoadsSaveAndLoadBack)
{
    CSplineObjectManager roads(nullptr, nullptr);
    CSplineObject* a = roads.createSpline(Vector3(50, 7, -60));
    a->width = 48;
    a->texture = "Data\\Misc\\Splines\\road_dirt.tga";
    for (float x : {50.0f, 250.0f, 420.0f}) a->addPoint(Vector3(x, 0, -60 - x * 0.2f));
    roads.createSpline(Vector3(0, 0, 0))->addPoint(Vector3(0, 0, 0));  // one point: dropped on save
    TiXmlElement out("SplineManager");
    roads.save(&out);
    // The count written is that of the roads saved, not of those held.
    EXPECT_EQ(LoadLongFromXml(&out, "SplinesCount", -1), 1);
    CSplineObjectManager again(nullptr, nullptr);
    again.load(&out);
    ASSERT_EQ(again.getSplines().size(), 1u);
    const CSplineObject* b = again.getSplines().front();
    EXPECT_EQ(b->getPosition(), a->getPosition());
    ASSERT_EQ(b->getNumPoints(), a->getNumPoints());
    // The coordinates pass through text on the way, hence the small tolerance.
    for (uint16_t i = 0; i < b->getNumPoints(); ++i) EXPECT_NEAR((b->getPoint(i) - a->getPoint(i)).length(), 0.0f, 1e-3f);
    EXPECT_EQ(b->width, 48.0f);
    EXPECT_EQ(b->texture, a->texture);
    EXPECT_EQ(b->getState(), 1);
}

TEST(Roads, TheEditorDrawsARoadOfTheCurrentTypeWithAPreview)
{
    RoadTypeLibrary& library = RoadTypeLibrary::instance();
    library.clear();
    library.load(Attr::parseXmlText("<root><object name=\"R\"><object name=\"a\"><integer name=\"ID\" value=\"0\" />"
                                    "<float name=\"Width\" value=\"30\" /></object></object></root>"));
    CSplineObjectManager roads(nullptr, nullptr);
    roads.setCurrentRoadType(3);
    // A current type missing from the library stops the click from creating a road at all.
    EXPECT_EQ(roads.addPointOrCreate(Vector3(0, 0, 0)), nullptr);  // no such type
    roads.setCurrentRoadType(0);
    CSplineObject* r = roads.addPointOrCreate(Vector3(0, 0, 0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width, 30.0f);
    EXPECT_TRUE(roads.isCreating());
    // While a road is being created, further clicks extend it and return the same object.
    EXPECT_EQ(roads.addPointOrCreate(Vector3(400, 0, 0)), r);
    roads.updatePreview(Vector3(800, 0, 0));
    roads.update();
    EXPECT_EQ(r->getNumPoints(), 2);  // the preview point is taken out again
    // The samples reach past 700 although the last real point is at 400, so the road was sampled
    // with the preview point in place.
    EXPECT_GT(r->getSamples().back().pos.x, 700.0f);
    roads.finishCreating();
    EXPECT_FALSE(r->isPreview());
    // The point at 400 is 10 away and within the radius of 20; the one at 0 is not. That leaves a
    // single point, too few for a road, so the whole road goes.
    EXPECT_EQ(roads.removePointsNear(Vector3(400, 0, 10), 20.0f, true), 1);
    EXPECT_TRUE(roads.getSplines().empty());
    library.clear();
}
