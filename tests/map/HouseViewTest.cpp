// Houses of the shipped types drawn on the real device over the first map, against their stored picture.
#include "MapTestSupport.h"

#include "render/RenderTestDevice.h"
#include "render/camera/Camera.h"
#include "render/scene/DemoScene.h"
#include "support/LogCapture.h"
#include "support/PictureCompare.h"
#include "world/Landscape.h"
#include "world/LandscapeView.h"

using namespace maptest;

// Draws three placed houses over the first map with a real renderer and compares the frame read
// back with a stored picture. Device, renderer, view, host and house manager are made in that
// order, because each house is created, placed and drawn while all of them live. Only the pixels,
// their size and the log outlast the inner scopes.
TEST(HouseView, HousesOnTheFirstMapMatchTheirStoredPicture)
{
    rendertest::RendererOnDevice r(LandscapeView::kWidth, LandscapeView::kHeight);
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    linkDataFolder();
    LogCapture log;
    std::vector<uint8_t> got;
    uint32_t w = 0, h = 0;
    {
        rend::DemoRenderer renderer(rend::g_device, "data");
        ASSERT_TRUE(renderer.ready());
        LandscapeView view(renderer, LandscapeView::kFirstMap);
        ASSERT_TRUE(view.loaded());
        FakeHost host;
        // Set before the first house is made, so that code asking the host for its scene manager
        // gets the view's scene and not null.
        host.scene = &view.scene();
        {
            CHouseManager manager;
            AttrHolder root = Attr::loadFromFile("Data\\XmlFiles\\GameParams.xml", "");
            AttrHolder table = root.getObjectAttribute("BasicHouses", false);
            manager.fillBasicHouses(&table);
            const struct {
                const char* type;
                float x, z, yaw;
            } placed[] = {{"cottage", 300, -390, 0.4f}, {"barn", 420, -350, -0.3f}, {"cottage", 215, -430, 1.9f}};
            for (const auto& p : placed) {
                CHouse* house = manager.createHouse(p.type);
                ASSERT_NE(house, nullptr);
                ASSERT_NE(house->getRenderObject(), nullptr) << p.type;
                // The ground height is sampled at the house's own x and z, so the first cottage
                // stands at x 300, z -390 with the land's height there as its y.
                const Vector3 at(p.x, view.landscape().GetHeight(Vector3(p.x, 0, p.z)), p.z);
                house->setPosition(at);
                house->setRotation(Vector3(0, p.yaw, 0));
                house->applyPlacement();
            }
            ASSERT_TRUE(view.renderFrame());
            ASSERT_TRUE(view.readFrame(got, w, h));
            ASSERT_TRUE(view.saveFrame("houses.png"));  // beside the test's other output, for a look when it fails
        }
    }
    // Checked after the scopes close, so errors logged while the houses, view and renderer are
    // destroyed count too.
    EXPECT_EQ(log.count("ERROR"), 0u);
    testsupport::expectMatchesStoredPicture(got, w, h, "map", "houses.png", 200, "houses.png");
}
