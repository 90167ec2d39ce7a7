/** @file MovableEncodedROTest.cpp Keyframed movement: track choice, frame stepping at the tick rate, loop and end, node motion, culling. */
#include <gtest/gtest.h>

#include "render/InstancingTestSupport.h"
#include "render/SceneTestSupport.h"
#include "render/device/MovableNode.h"
#include "render/objects/MovableEncodedRO.h"

using Scene::MovableEncodedRO;

namespace {

struct TrackFixture : scenetest::SceneFixture {
    insttest::MeshMaker meshes;  // serves the curve files
    AnimationContainer animations;
    scenetest::TestScene scene;
    float savedStep = MovableEncodedRO::stepTime();
    TrackFixture() { MovableEncodedRO::stepTime() = 1.0f / 30.0f; }
    ~TrackFixture() { MovableEncodedRO::stepTime() = savedStep; }

    /// A straight track of `keys` keys one unit apart along x; keys listed in `hidden` have the flag off.
    std::string curve(const std::string& name, int keys, std::vector<int> hidden = {})
    {
        std::vector<CurveFile::Key> k(static_cast<size_t>(keys));
        for (int i = 0; i < keys; ++i) {
            k[size_t(i)].position = {float(i), 0, 0};
            k[size_t(i)].flag = std::find(hidden.begin(), hidden.end(), i) == hidden.end() ? 1.0f : 0.0f;
        }
        meshes.files.files[name] = CurveFile::write(k);
        return name;
    }
    static void steps(MovableEncodedRO& o, int n)
    {
        for (int i = 0; i < n; ++i) o.update();
    }
};

}  // namespace

TEST(MovableEncodedRO, FramesFollowGameTimeTicksAndSpeed)
{
    TrackFixture f;
    struct Case { const char* what; int keys; float speed; int loop; int frameLimit; int steps; int frame; bool finished; };
    const Case cases[] = {
        {"one second at speed 1", 100, 1.0f, 0, -1, 30, 30, false},
        {"one second at speed 2", 100, 2.0f, 0, -1, 30, 60, false},
        {"a looping track wraps at its end", 10, 1.0f, 1, -1, 10, 0, false},
        {"a single play stops on its last frame", 10, 1.0f, 0, -1, 12, 9, true},
        {"a frame limit cuts the track", 40, 1.0f, 0, 5, 7, 4, true},
    };
    for (const Case& c : cases) {
        MovableEncodedRO o(&f.scene);
        o.setFrameLimit(c.frameLimit);
        ASSERT_TRUE(o.addTrack(0, f.curve(std::string(c.what) + ".crv", c.keys), 5)) << c.what;
        o.setSpeed(c.speed);
        EXPECT_EQ(o.play(0, 5, 0, c.loop), 5);
        f.steps(o, c.steps);
        EXPECT_EQ(o.getFrame(), c.frame) << c.what;
        EXPECT_EQ(o.isFinished(), c.finished) << c.what;
    }
}

TEST(MovableEncodedRO, PlayFallsBackToStateZeroAndWithoutATrackEndsAtOnce)
{
    TrackFixture f;
    MovableEncodedRO o(&f.scene);
    ASSERT_TRUE(o.addTrack(0, f.curve("walk.crv", 20), 5));
    ASSERT_TRUE(o.addTrack(2, f.curve("run.crv", 8), 5));
    EXPECT_FALSE(o.addTrack(3, "missing.crv", 5));
    EXPECT_TRUE(o.hasTrack(2, 5, 99));
    EXPECT_FALSE(o.hasTrack(2, 6, 0));

    o.play(2, 5, 0, 0);
    EXPECT_EQ(o.getFrameCount(), 8);
    o.play(7, 5, 0, 0);  // no track of state 7: the state-0 track
    EXPECT_EQ(o.getFrameCount(), 20);

    o.play(7, 9, 0, 0);  // no track at all
    EXPECT_FALSE(o.getCurve());
    o.update();
    EXPECT_TRUE(o.isFinished());
    EXPECT_EQ(o.getFrame(), 0);  // never before the first frame
    o.play(7, 9, 0, 1);
    f.steps(o, 3);
    EXPECT_FALSE(o.isFinished());
    EXPECT_EQ(o.getFrame(), 0);
}

TEST(MovableEncodedRO, AbsoluteTracksPoseTheNodeAndRelativeOnesMoveIt)
{
    TrackFixture f;
    MovableNode node;
    node.setPosition(100, 0, 0);
    MovableEncodedRO o(&f.scene);
    o.setNode(&node);
    o.addTrack(0, f.curve("line.crv", 60), 1);

    o.setAbsolute(true);
    o.play(0, 1, 0, 0);
    f.steps(o, 11);  // the frame reached by the previous step is applied
    const Matrix4& key = o.getCurve()->getKeyMatrix(10);
    EXPECT_NEAR(node.getPosition().x, key.m[0][3], 1e-4f);

    node.setPosition(100, 0, 0);
    o.setAbsolute(false);
    o.play(0, 1, 0, 0);
    f.steps(o, 11);
    // Relative: the node moved from where it stood by the track's way from frame 0 to frame 10.
    EXPECT_NEAR(node.getPosition().x, 100.0f + key.m[0][3], 1e-3f);
}

TEST(MovableEncodedRO, AHiddenFrameFailsCullingForThatFrameOnly)
{
    TrackFixture f;
    f.scene.setCamera(scenetest::downCamera());
    MovableNode node;
    MovableEncodedRO o(&f.scene);
    o.setNode(&node);
    o.addTrack(0, f.curve("blink.crv", 10, {3}), 1);
    o.play(0, 1, 0, 1);
    std::vector<bool> seen;
    for (int i = 0; i < 6; ++i) {
        seen.push_back(o.isInFrustum(f.scene.getCamera()));
        o.update();
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true, false, true, true}));
    node.setPosition(5000, 0, 0);
    EXPECT_FALSE(o.isInFrustum(f.scene.getCamera()));  // the sphere follows the node
}
