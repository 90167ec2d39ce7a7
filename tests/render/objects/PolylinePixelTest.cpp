/** @file PolylinePixelTest.cpp Outlines and fills drawn on the real device through the immediate calls. */
#include "render/objects/Polyline.h"

#include "render/RenderTestDevice.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"
#include "render/device/DefaultStates.h"
#include "render/draw/ImmediateDevice.h"
#include "render/device/Texture.h"

using namespace gfx;

namespace {

constexpr uint32_t kBackground = 0xFF000000u;

/// Serves one small texture file to the texture container while it lives.
struct OneTextureFile {
    std::vector<uint8_t> bytes;
    explicit OneTextureFile(const std::string& name)
    {
        std::vector<uint8_t> px(4 * 4 * 4, 0xFF);
        bytes = encodeTga(px.data(), 4, 4, true, true, false);
        CTextureContainer::setFileReader([this, name](const std::string& n, std::vector<uint8_t>& out) {
            if (n != name) return false;
            out = bytes;
            return true;
        });
    }
    ~OneTextureFile() { CTextureContainer::setFileReader(nullptr); }
};

} // namespace

TEST(PolylinePixels, WorldOutlinePairsAndClosedScreenStripWithItsFill)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r);
    Device* dev = r.t->device.get();
    rend::ImmediateDevice* immediate = rend::ImmediateDevice::current();
    ASSERT_NE(immediate, nullptr);
    CTextureContainer textures;
    OneTextureFile file("fill.tga");

    // Identity view and projection: the points are clip coordinates; +-0.5 lands on pixel rows and columns 4 and 12.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    rend::PolyLineShape world;
    world.outlineColour = 0xFFFF0000;
    const std::vector<Vector3> square = {{-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}};
    world.setPoints(&square, nullptr);
    DefaultStateSet::instance().defaultsApplied = true;
    rend::ImmediateDrawTally tally;
    world.draw(*immediate, D3DMATRIX::identity(), tally);
    EXPECT_FALSE(DefaultStateSet::instance().defaultsApplied);  // the next object at defaults gets them again
    r.t->read();
    EXPECT_EQ(r.t->at(8, 4), 0xFFFF0000u);   // p0-p1
    EXPECT_EQ(r.t->at(8, 12), 0xFFFF0000u);  // p2-p3
    EXPECT_EQ(r.t->at(12, 8), kBackground);  // p1-p2 is not a pair
    EXPECT_EQ(r.t->at(4, 8), kBackground);

    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    rend::PolyLineShape shape;
    shape.outlineColour = 0xFF0000FF;
    shape.fillTexture = "fill.tga";
    shape.fillColour = 0xFF00FF00;
    rend::ScreenPolyLine screen;
    const std::vector<Vector3> pixels = {{2, 2, 0}, {12, 2, 0}, {12, 12, 0}, {2, 12, 0}};
    screen.setPoints(shape, &pixels, nullptr);
    screen.draw(shape, *immediate, tally);
    r.t->read();
    EXPECT_EQ(r.t->at(7, 2), 0xFF0000FFu);  // every side, the closing one included
    EXPECT_EQ(r.t->at(12, 7), 0xFF0000FFu);
    EXPECT_EQ(r.t->at(7, 12), 0xFF0000FFu);
    EXPECT_EQ(r.t->at(2, 7), 0xFF0000FFu);
    EXPECT_EQ(r.t->at(7, 7), kBackground);

    shape.fill = true;
    screen.draw(shape, *immediate, tally);
    r.t->read();
    EXPECT_EQ(r.t->at(9, 6), 0xFF00FF00u);  // the fill takes the texture factor's colour
    Texture* bound = nullptr;
    dev->GetTexture(0, &bound);
    ASSERT_TRUE(textures.FindTexture("fill.tga"));
    EXPECT_EQ(bound, textures.FindTexture("fill.tga")->getD3DTexture());
    if (bound) bound->Release();
}
