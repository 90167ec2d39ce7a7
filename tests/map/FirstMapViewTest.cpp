// The first map with everything that stands on it, drawn on the real device against its stored picture.
#include "MapTestSupport.h"

#include "app/GameParams.h"
#include "map/bridges/Bridge.h"
#include "map/bridges/Trench.h"
#include "map/misc/MiscObjects.h"
#include "map/objects/MapServices.h"
#include "map/roads/SplineObject.h"
#include "map/trees/TreeContainer.h"
#include "map/trees/TreeTypes.h"
#include "platform/Files.h"
#include "render/RenderTestDevice.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/scene/DemoScene.h"
#include "support/LogCapture.h"
#include "support/PictureCompare.h"
#include "world/Landscape.h"
#include "world/LandscapeView.h"
#include "world/decals/DecalManager.h"

#include <tinyxml.h>

using namespace maptest;

TEST(FirstMapView, TheFirstMapShowsItsRiverBridgeTrenchRoadsAndForest)
{
    rendertest::RendererOnDevice r(LandscapeView::kWidth, LandscapeView::kHeight);
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    linkDataFolder();
    // Starts before any data is loaded, so the error count at the end covers loading, drawing and
    // the clearing up after them.
    LogCapture log;
    // Declared outside the block below, so the picture outlives the renderer and can be compared
    // once everything is taken down.
    std::vector<uint8_t> got;
    uint32_t w = 0, h = 0;
    LoadGameParams("Data\\XmlFiles\\GameParams.xml");
    {
        rend::DemoRenderer renderer(rend::g_device, "data");
        ASSERT_TRUE(renderer.ready());
        LandscapeView view(renderer, LandscapeView::kFirstMap, LandscapeView::Camera::TopDown);
        ASSERT_TRUE(view.loaded());
        rend::InstanceBufferContainer buffers;
        CSceneManager& scene = view.scene();
        if (!scene.getVisibilityManager()) scene.setupVisibilityManager({-100, 620, -100, 600, -620, 100});
        FakeHost host;
        host.scene = &scene;
        {
            TiXmlDocument doc;
            // The returned element points into doc, which therefore has to live as long as the
            // sections of the map are being read.
            const TiXmlElement* all = map::loadXmlFile("Data\\TacticMaps\\Meadow\\Meadow.xml", doc, true);
            ASSERT_NE(all, nullptr);
            CHouseManager houses;
            AttrHolder params = Attr::loadFromFile("Data\\XmlFiles\\GameParams.xml", "");
            AttrHolder table = params.getObjectAttribute("BasicHouses", false);
            // The house types come first: the map's pieces are created from them.
            houses.fillBasicHouses(&table);
            houses.loadFromXml(all->FirstChildElement("HousesManager"));
            ASSERT_EQ(houses.getBridgeList().size(), 2u);
            ASSERT_EQ(houses.getTrenchList().size(), 3u);
            // The first pass lets each piece collect its joints and snap. The second runs when all
            // pieces have done so, as the path search below needs the trenches linked.
            houses.update(0.0f);
            houses.update(0.0f);
            auto* span = dynamic_cast<TLBridge*>(houses.getBridgeList().front());
            ASSERT_NE(span, nullptr);
            EXPECT_EQ(span->getLinks().size(), 1u);  // the two spans snapped into one bridge
            // The middle piece is asked for a path between the positions of its two neighbours, so
            // the path exists only if the graph links all three.
            auto* trench = dynamic_cast<TLTrench*>(houses.getTrenchList()[1]);
            std::vector<TLTrench::PathPoint> path;
            EXPECT_TRUE(trench->findPath(houses.getTrenchList()[0]->getPosition(), houses.getTrenchList()[2]->getPosition(),
                                         dynamic_cast<TLTrench*>(houses.getTrenchList()[2]), path));

            auto* decals = new CDecalManager(&scene);
            scene.addRenderObject(3, decals);
            CSplineObjectManager roads(&scene, decals);
            roads.load(all->FirstChildElement("SplineManager"), "Meadow");
            roads.rebuildAll();
            ASSERT_EQ(roads.getSplines().size(), 2u);
            for (const CSplineObject* road : roads.getSplines()) EXPECT_GT(road->getDecals().size(), 2u);

            CTreeManager treeTypes;
            treeTypes.loadTypes(CTreeManager::kTreesDirectory, CTreeManager::kModelsDirectory, GetGameParamSection("TreesTypes"));
            ASSERT_EQ(treeTypes.types().size(), 4u);
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(plat::readFile("Data\\TacticMaps\\Meadow\\Meadow.objects", bytes));
            // The stream reads straight from bytes and keeps a position. The trees and then the
            // other objects are read from it in that order, each starting where the last one
            // stopped.
            map::ByteStream sections{bytes.data(), bytes.size(), 0};
            {
                CTreeContainer trees(&scene);
                EXPECT_GT(trees.readSection(sections), 200);
                EXPECT_FALSE(treeTypes.findType(1)->birdPoints.empty());
                MiscsManager miscs(&scene);
                EXPECT_EQ(miscs.readMap(sections), 11);
                // Nothing may be left over: a reader that took too few bytes would show here even
                // if its count were right.
                EXPECT_EQ(sections.remaining(), 0u);
                EXPECT_EQ(miscs.getBonuses().size(), 2u);
                // The frame is drawn inside this block because the trees and the other objects
                // leave with it; the roads are deleted just after.
                ASSERT_TRUE(view.renderFrame());
                ASSERT_TRUE(view.readFrame(got, w, h));
                ASSERT_TRUE(view.saveFrame("first_map.png"));  // beside the test's other output, for a look when it fails
            }
            roads.deleteAll();
        }
    }
    // Comes after the block, since the tree types took their section from these parameters.
    UnloadGameParams();
    // Checked after the scene and its managers are gone, so errors logged while they are destroyed
    // count too.
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
    testsupport::expectMatchesStoredPicture(got, w, h, "map", "first_map.png", 200, "first_map.png");
}
