// The plates over the map's tokens follow the camera: placed at their token's pixel, hidden while it is off the screen.
#include "../../gui/game/GameSupport.h"

#include "StrategicLevel/map/tokens/SLFishInfoPanel.h"
#include "render/camera/Camera.h"

#include <cmath>

using namespace guitest;

namespace {

/// A plate over a fixed map point, shown whenever it is updated.
class PointPlate : public SLFishInfoPanel {
public:
    explicit PointPlate(const Vector3& anchor) : SLFishInfoPanel("point_plate", "point_plate_tmpl", "SLPersonInfo"), m_anchor(anchor) {}
    void updatePosition() override
    {
        if (isWanted()) placeAtWorldPoint(m_anchor);
    }
    void update() override { show(); }
    void setAnchor(const Vector3& anchor) { m_anchor = anchor; }

private:
    Vector3 m_anchor;
};

class TokenPlates : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        overlays->parseScript("template container Panel(point_plate_tmpl)\n{\n    metrics_mode pixels\n    width 60\n    height 22\n}\n"
                              "SLPersonInfo\n{\n}\n",
                              "plates.overlay");
        overlays->getOverlay("SLPersonInfo")->show();  // as the strategic interface shows its plates' overlays
        camera.setFov(0.7853982f);
        camera.setNearFar(10.0f, 20000.0f);
        camera.setAspect(1024.0f / 768.0f);
    }
    void TearDown() override
    {
        SLFishInfoPanel::setProjection(nullptr);
        GameFixture::TearDown();
    }
    /// One frame of the session: the plate decides to show, gets the camera as it stands, and is placed.
    void frame(PointPlate& plate)
    {
        plate.update();
        SLFishInfoPanel::setProjection(SLFishInfoPanel::cameraProjection(camera, 1024.0f, 768.0f));
        plate.updatePosition();
    }
    /// A frame as the game runs it: the plates are placed in the frame, then a game step has them decide to
    /// show, then the frame is drawn.
    void gameFrame(PointPlate& plate)
    {
        SLFishInfoPanel::setProjection(SLFishInfoPanel::cameraProjection(camera, 1024.0f, 768.0f));
        plate.updatePosition();
        plate.update();
    }
    /// The window pixel of a map point, from the camera's own projection.
    std::pair<float, float> pixelOf(const Vector3& point) const
    {
        const Vector3 q = camera.projectPoint(point);
        return {std::round((q.x + 1.0f) * 512.0f), std::round((1.0f - q.y) * 384.0f)};
    }

    CBaseCamera camera;
};

}  // namespace

TEST_F(TokenPlates, APlateStandsAtItsTokensPixelMovesWithTheCameraAndHidesWhileTheTokenIsOffTheScreen)
{
    // Looking down at the map's origin from behind and above: the token there is at the window's centre.
    camera.lookAt(Vector3(0, 1000, -1000), Vector3(0, 0, 0), Vector3(0, 1, 0));
    PointPlate plate(Vector3(0, 0, 0));
    frame(plate);
    ASSERT_TRUE(plate.isShown());
    EXPECT_FLOAT_EQ(plate.getElement()->getLeft(), 512.0f);
    EXPECT_FLOAT_EQ(plate.getElement()->getTop(), 384.0f);

    // The camera slides east: the token, still on the centre row, lies left of the centre by as much as the camera sees it.
    camera.lookAt(Vector3(300, 1000, -1000), Vector3(300, 0, 0), Vector3(0, 1, 0));
    frame(plate);
    const auto [x, y] = pixelOf(Vector3(0, 0, 0));
    EXPECT_LT(x, 400.0f);
    EXPECT_FLOAT_EQ(y, 384.0f);
    EXPECT_FLOAT_EQ(plate.getElement()->getLeft(), x);
    EXPECT_FLOAT_EQ(plate.getElement()->getTop(), y);

    // Behind the eye (where the division would mirror it onto the screen), beside the window, past the far plane: no plate.
    for (const Vector3& off : {Vector3(300, 1500, -3000), Vector3(30000, 0, 0), Vector3(300, -30000, 30000)}) {
        plate.setAnchor(off);
        frame(plate);
        EXPECT_FALSE(plate.isShown()) << off.x << " " << off.y << " " << off.z;
    }
    // Back on the screen, the plate shows again over its token.
    plate.setAnchor(Vector3(300, 0, 0));
    frame(plate);
    EXPECT_TRUE(plate.isShown());
    EXPECT_FLOAT_EQ(plate.getElement()->getLeft(), 512.0f);
    EXPECT_FLOAT_EQ(plate.getElement()->getTop(), 384.0f);
}

TEST_F(TokenPlates, AStepThatShowsThePlatesAfterThePlacingShowsNoneAtTheTemplatesPlace)
{
    camera.lookAt(Vector3(0, 1000, -1000), Vector3(0, 0, 0), Vector3(0, 1, 0));
    // Shown before any frame placed it (a step made the plate): nothing at the corner the template gives.
    PointPlate early(Vector3(30000, 0, 0));
    SLFishInfoPanel::setProjection(SLFishInfoPanel::cameraProjection(camera, 1024.0f, 768.0f));
    early.update();
    EXPECT_FALSE(early.isShown());
    EXPECT_TRUE(early.isWanted());

    // Its token off the screen, frame after frame the step shows it again after the placing: it stays hidden.
    for (int frame = 0; frame < 3; ++frame) {
        gameFrame(early);
        EXPECT_FALSE(early.isShown()) << frame;
    }
    // The camera comes round to it: the next frame places and shows it there.
    camera.lookAt(Vector3(30000, 1000, -1000), Vector3(30000, 0, 0), Vector3(0, 1, 0));
    gameFrame(early);
    EXPECT_TRUE(early.isShown());
    EXPECT_FLOAT_EQ(early.getElement()->getLeft(), 512.0f);
    EXPECT_FLOAT_EQ(early.getElement()->getTop(), 384.0f);

    // Not wanted, it hides though its token is on the screen; without a projection a wanted plate shows where it stands.
    early.hide();
    early.updatePosition();
    EXPECT_FALSE(early.isShown());
    SLFishInfoPanel::setProjection(nullptr);
    early.show();
    EXPECT_TRUE(early.isShown());
    EXPECT_FLOAT_EQ(early.getElement()->getLeft(), 512.0f);
}
