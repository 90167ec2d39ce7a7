// The mini-map: conversions between world, picture and screen, icons kept inside the picture, one draw.
#include "MapTestSupport.h"

#include "gui/drawing/Material.h"
#include "map/minimap/MiniMap.h"

using namespace maptest;

namespace {

// Checks the mini-map's point conversions, icon vertices and camera outline without a graphics
// device. The map is a square of 12800 units and the picture 256 across, so one picture unit
// covers 50 world units, and world z runs from 0 down to -12800 as picture y grows from 0 to 256.
struct SquareMap : CBaseMap {
    float getSizeX() const override { return 12800.0f; }
    float getSizeZ() const override { return 12800.0f; }
};

}  // namespace

TEST(MiniMap, PointsConvertBothWaysAndClampToThePicture)
{
    SquareMap world;
    CBaseMiniMap mini(nullptr, &world);
    mini.setPlacement(Vector3(700, 20, 0));
    const struct {
        Vector3 world;
        float sx, sy;
    } cases[] = {{{6400, 3, -3200}, 700 + 128, 20 + 64}, {{-500, 0, 500}, 700, 20}, {{20000, 0, -20000}, 700 + 256, 20 + 256}};
    // The first point gives 6400 / 50 = 128 and 3200 / 50 = 64, then the placement (700, 20) is
    // added. The other two lie outside the map and clamp to opposite corners of the picture.
    for (const auto& c : cases) {
        Vector3 p = c.world;
        mini.worldToScreen(p);
        EXPECT_FLOAT_EQ(p.x, c.sx);
        EXPECT_FLOAT_EQ(p.y, c.sy);
        // Only x and y are overwritten; z still holds the world value.
        EXPECT_EQ(p.z, c.world.z);
    }
    const Vector3 picture = mini.worldToPicture(Vector3(6400, 0, -3200));
    EXPECT_FLOAT_EQ(picture.x, 128);
    EXPECT_FLOAT_EQ(picture.y, 64);
    // The way back takes picture coordinates without the placement: 128 * 50 = 6400 and 64 * -50 =
    // -3200.
    const Vector3 back = mini.GetMapPointByCursorOnMiniMap(128, 64);
    EXPECT_FLOAT_EQ(back.x, 6400);
    EXPECT_FLOAT_EQ(back.z, -3200);
    // The far edge belongs to the picture: 256 is inside, 257 is not.
    EXPECT_TRUE(mini.isCursorOnMiniMap(256, 0));
    EXPECT_FALSE(mini.isCursorOnMiniMap(257, 0));

    struct EmptyMap : CBaseMap {
        float getSizeX() const override { return 0; }
        float getSizeZ() const override { return 0; }
    } none;
    // A map of size 0 has no scale to divide by, so the point must come back unchanged.
    CBaseMiniMap flat(nullptr, &none);
    Vector3 p(5, 6, 7);
    flat.worldToScreen(p);
    EXPECT_EQ(p, Vector3(5, 6, 7));
}

TEST(MiniMap, IconsOfOneAtlasStayInsideThePicture)
{
    gui_elements::MaterialManager materials;
    for (const auto& [name, texture] : {std::pair{"icon_unit", "icons.tga"}, std::pair{"icon_flag", "icons.tga"},
                                        std::pair{"other", "elsewhere.tga"}}) {
        gui_elements::Material* m = materials.create(name).get();
        gui_elements::TextureUnit* unit = m->createTechnique()->createPass()->createTextureUnit(texture, 0);
        // One u and one v are changed so that the vertices below show which corner they took their
        // coordinates from.
        unit->m_u0 = 0.25f;
        unit->m_v1 = 0.5f;
    }
    SquareMap world;
    CBaseMiniMap mini(nullptr, &world);
    mini.setScreenOrigin(Vector3(10, 10, 0));
    // Uncentred, the icon would span x 266 to 282, but the picture ends at 10 + 256 = 266, so it
    // moves to 250 to 266.
    ASSERT_TRUE(mini.addMarker(Vector3(10 + 256, 100, 0), 16, 16, "icon_unit", 0, false));
    const auto& l = mini.getLayer(0);
    ASSERT_EQ(l.size(), 6u);
    EXPECT_FLOAT_EQ(l[1].x, 10 + 256);  // pulled left: its right side touches the edge
    EXPECT_FLOAT_EQ(l[0].u, 0.25f);
    EXPECT_FLOAT_EQ(l[2].v, 0.5f);
    // Centred on 10, an icon 16 wide would start at 2.
    ASSERT_TRUE(mini.addMarker(Vector3(10, 10, 0), 16, 16, "icon_flag", 4, true));
    EXPECT_FLOAT_EQ(mini.getLayer(4)[0].x, 10);  // a centred icon at the corner is pushed to the origin
    EXPECT_FLOAT_EQ(mini.getLayer(4)[0].y, 10);
    // Layer 1 is still empty here, so the texture is shared by the whole mini-map and not chosen
    // per layer.
    EXPECT_FALSE(mini.addMarker(Vector3(50, 50, 0), 16, 16, "other", 1, false));  // another texture
    EXPECT_FALSE(mini.addMarker(Vector3(50, 50, 0), 16, 16, "", 1, false));
    EXPECT_FALSE(mini.addMarker(Vector3(50, 50, 0), 16, 16, "icon_unit", 5, false));
    // Two accepted icons of six vertices each; the three refused ones added nothing.
    EXPECT_EQ(mini.getVertexCount(), 12u);
    mini.RestoreDeviceObjects(nullptr);
    EXPECT_TRUE(mini.hasBuffer());
    // -1 clears the layers together and drops the buffer, which leaves the draw below nothing to
    // do.
    mini.clearMarkers(-1);
    EXPECT_EQ(mini.getVertexCount(), 0u);
    EXPECT_FALSE(mini.hasBuffer());
    mini.Render_cam(nullptr);
    EXPECT_EQ(mini.getDrawCalls(), 0);
}

TEST(MiniMap, TheCameraOutlineIsTheViewOnThePlane)
{
    ViewportScene scene;
    lookingCamera(scene, Vector3(6400, 3000, 0), Vector3(6400, 100, -4000));
    SquareMap world;
    world.outlineHeight = 100;
    auto* mini = new CBaseMiniMap(&scene, &world);
    world.miniMap = mini;
    scene.addRenderObject(16, mini);
    // With the placement at the origin, screen and picture coordinates agree, so the outline can
    // be tested against 0 to 256.
    mini->setPlacement(Vector3(0, 0, 0));
    ASSERT_EQ(mini->getOutlinePoints().size(), 4u);
    for (const Vector3& p : mini->getOutlinePoints()) {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 256.0f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, 256.0f);
    }
    // Hiding and toggling go through the world's miniMap pointer, which was set above.
    world.hideMiniMap();
    EXPECT_FALSE(mini->isVisible());
    world.toggleMiniMap();
    EXPECT_TRUE(mini->isVisible());
}
