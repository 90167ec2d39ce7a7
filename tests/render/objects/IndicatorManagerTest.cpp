/** @file IndicatorManagerTest.cpp Markers: creation in the scene, bobbing, following units, lifetimes, selection and bad input. */

#include "render/RenderTestDevice.h"
#include "render/SceneTestSupport.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/gfx/Image.h"
#include "render/objects/BillBoardRenderObject.h"
#include "render/objects/IndicatorManager.h"
#include "support/LogCapture.h"

using namespace gfx;

namespace {

/// A unit as the indicators see it: flags and a position the test sets.
struct FakeUnit : IndicatorTarget {
    // Both fields are read through the overrides at each call, so a test changes the unit simply
    // by assigning to them between updates.
    uint32_t flags = CIndicatorManager::UF_VISIBLE;
    Vector3 position{0, 0, 0};
    uint32_t indicatorFlags() const override { return flags; }
    Vector3 indicatorPosition() const override { return position; }
};

/// A scene over the recording device with an indicator manager using it and default sizes 32 × 64.
struct IndicatorFixture : scenetest::SceneFixture {
    // Declared before the manager, so the manager is destroyed first, while the scene that holds
    // its sprites still exists.
    scenetest::TestScene scene;
    CIndicatorManager indicators;
    IndicatorFixture() { indicators.init(&scene, 32, 64); }

    // Gives null for an id that is no longer held. The sprite belongs to its indicator, so the
    // pointer is good only until that indicator is removed.
    CSpriteBillBoardRenderObject* sprite(int32_t id) const
    {
        CIndicatorManager::CIndicator* i = indicators.getIndicator(id);
        return i ? i->sprite : nullptr;
    }
    // Compares by pointer. For an id no longer held, sprite() is null and the answer is false, as
    // long as the list has no null entries.
    bool inScene(int32_t id) const
    {
        for (Scene::Renderable* r : scene.getRenderList(CIndicatorManager::kRenderList))
            if (r == sprite(id)) return true;
        return false;
    }
    // One update is one phase step and one unit of lifetime, so `n` can be used directly in the
    // expected values.
    void updates(int n)
    {
        for (int i = 0; i < n; ++i) indicators.update();
    }
};

const float kNaNInput = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST(IndicatorManager, NewMarkerIsASpriteInListFourteenDrawnBlendedInThePlainPass)
{
    IndicatorFixture f;
    // Every default is asked for at once: the empty name gives the red arrow, -1 and -1 give the
    // fixture's 32 × 64, and an offset of 0 gives the amplitude, 10.
    const int32_t id = f.indicators.addIndicator(Vector3(5, 100, 7), "", -1, -1, 10.0f, 0.12f, 0.0f);
    ASSERT_NE(id, -1);
    CSpriteBillBoardRenderObject* s = f.sprite(id);
    ASSERT_NE(s, nullptr);
    // The id is the sprite's own number, so code that has the sprite can find its indicator.
    EXPECT_EQ(uint32_t(id), s->getUnikalNumber());
    EXPECT_TRUE(f.inScene(id));
    EXPECT_EQ(s->getTextureName(), "redarrow.tga");
    EXPECT_EQ(s->getWidth(), 32);
    EXPECT_EQ(s->getHeight(), 64);
    EXPECT_FALSE(s->usesEffect());
    // The marker starts exactly at the given base; offset and bobbing are added from the first
    // update on.
    EXPECT_EQ(s->getPosition(), Vector3(5, 100, 7));
    EXPECT_EQ(f.indicators.getIndicator(id)->heightOffset, 10.0f);  // 0 means "the amplitude"
    const struct { uint32_t state, value; } states[] = {{27, 1}, {19, 5}, {20, 6}, {22, 1}};
    for (const auto& st : states) EXPECT_EQ(s->getRenderState(st.state), st.value) << st.state;
    for (uint32_t sampler : {5u, 6u, 7u}) EXPECT_EQ(s->getSamplerState(0, sampler), 2u) << sampler;

    f.indicators.removeIndicator(id);
    EXPECT_EQ(f.indicators.getIndicator(id), nullptr);
    // Removing the indicator also takes its sprite out of the render list.
    EXPECT_TRUE(f.scene.getRenderList(CIndicatorManager::kRenderList).empty());
    f.indicators.removeIndicator(id);  // no longer held: nothing happens
}

TEST(IndicatorManager, MarkerBobsOnASineAboveItsBase)
{
    IndicatorFixture f;
    const int32_t id = f.indicators.addIndicator(Vector3(5, 100, 7), "flag.tga", 10, 15, 10.0f, 0.12f, 30.0f);
    int done = 0;
    // These are running totals, so each pass adds only the missing updates. At 0.12 per update, 13
    // is near the top of the sine (y about 140), 26 near the middle (130), 39 near the bottom
    // (120). The full turn of 6.2832 falls between 52 (6.24) and 53 (6.36).
    for (int n : {1, 13, 26, 39, 52, 53, 500}) {
        f.updates(n - done);
        done = n;
        SCOPED_TRACE(n);
        const Vector3 p = f.sprite(id)->getPosition();
        // The tolerance leaves room for the rounding that builds up when the phase is added 500
        // times.
        EXPECT_NEAR(p.y, 100.0f + 10.0f * std::sin(0.12f * n) + 30.0f, 2e-3f);
        EXPECT_EQ(p.x, 5.0f);
        EXPECT_EQ(p.z, 7.0f);
    }
    EXPECT_LT(std::fabs(f.indicators.getIndicator(id)->phase), 6.2832f);  // one turn at most, however long it runs
}

TEST(IndicatorManager, BoundMarkerFollowsParksWhenHiddenAndGoesWithItsUnit)
{
    IndicatorFixture f;
    FakeUnit unit;
    unit.position = Vector3(40, 2, 60);
    const int32_t id = f.indicators.addIndicatorToObject(&unit, "", 32, 64, 10.0f, 0.12f, 30.0f);
    ASSERT_NE(id, -1);
    f.updates(1);
    // One step gives 10 × sin(0.12) + 30, about 31.2, added to the unit's own height of 2.
    const float bob = 10.0f * std::sin(0.12f) + 30.0f;
    Vector3 p = f.sprite(id)->getPosition();
    EXPECT_NEAR(p.x, 40.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f + bob, 1e-4f);

    unit.flags = 0;  // hidden: parked out of sight, still alive
    f.updates(1);
    p = f.sprite(id)->getPosition();
    EXPECT_EQ(p.x, -1.0f);
    // The parked base is (-1, -1, -1), and the bobbing goes on from there: the phase is now 0.24,
    // so it did not stop or restart when the unit was hidden.
    EXPECT_NEAR(p.y, -1.0f + 10.0f * std::sin(0.24f) + 30.0f, 1e-4f);
    EXPECT_EQ(p.z, -1.0f);

    // The visible bit is still set, which shows that the dead bit alone decides. The marker goes
    // at the next update, not at the moment the flag changes.
    unit.flags = CIndicatorManager::UF_VISIBLE | CIndicatorManager::UF_DEAD;
    f.updates(1);
    EXPECT_EQ(f.indicators.getIndicator(id), nullptr);
    EXPECT_TRUE(f.scene.getRenderList(CIndicatorManager::kRenderList).empty());

    // A unit that goes away without dying takes its markers with it.
    int32_t other = -1;
    {
        // Destroyed at the end of this block while its marker is still held. The marker must be
        // gone straight after, without an update in between.
        FakeUnit shortLived;
        other = f.indicators.addIndicatorToObject(&shortLived, "", 32, 64, 10.0f);
        EXPECT_NE(f.indicators.getIndicator(other), nullptr);
    }
    EXPECT_EQ(f.indicators.getIndicator(other), nullptr);
    // Would read the destroyed unit if any reference to it were left.
    f.updates(1);
}

TEST(IndicatorManager, LifetimeCountsUpdatesAndMinusOneLastsForever)
{
    IndicatorFixture f;
    const int32_t limited = f.indicators.addIndicator(Vector3(0, 0, 0), "", 32, 64, 10.0f);
    const int32_t forever = f.indicators.addIndicator(Vector3(0, 0, 0), "", 32, 64, 10.0f);
    // Updates before setLifetime do not count against it: the limited marker still gets its three
    // from here, lives through two and goes on the third.
    f.updates(5);
    f.indicators.setLifetime(limited, 3);
    f.indicators.setLifetime(12345, 1);  // not held: nothing
    f.updates(2);
    EXPECT_NE(f.indicators.getIndicator(limited), nullptr);
    f.updates(1);
    EXPECT_EQ(f.indicators.getIndicator(limited), nullptr);
    EXPECT_FALSE(f.inScene(limited));
    // The other marker was never given a lifetime, so it has the default and stays.
    f.updates(100);
    EXPECT_NE(f.indicators.getIndicator(forever), nullptr);
    EXPECT_EQ(f.indicators.size(), 1u);
}

TEST(IndicatorManager, CollectTakesTheIndicatorsWithAnyBitOfTheMaskInIdOrder)
{
    IndicatorFixture f;
    std::vector<int32_t> ids;
    // One marker per value. Mask 1 matches flags 1, 3 and 1 (places 1, 3 and 4), mask 2 matches 2
    // and 3, and mask 0 shares a bit with none.
    for (unsigned flags : {0u, 1u, 2u, 3u, 1u}) {
        ids.push_back(f.indicators.addIndicator(Vector3(0, 0, 0), "", 32, 64, 10.0f));
        f.indicators.getIndicator(ids.back())->flags = flags;
    }
    std::vector<CIndicatorManager::CIndicator*> out{nullptr, nullptr};  // emptied first
    f.indicators.collect(out, 1);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0]->getId(), ids[1]);
    EXPECT_EQ(out[1]->getId(), ids[3]);
    EXPECT_EQ(out[2]->getId(), ids[4]);
    f.indicators.collect(out, 2);
    EXPECT_EQ(out.size(), 2u);
    f.indicators.collect(out, 0);
    EXPECT_TRUE(out.empty());
}

TEST(IndicatorManager, VisibilitySwitchClearAndDetach)
{
    IndicatorFixture f;
    const int32_t a = f.indicators.addIndicator(Vector3(0, 0, 0), "", 32, 64, 10.0f);
    const int32_t b = f.indicators.addIndicator(Vector3(0, 0, 0), "", 32, 64, 10.0f);
    f.indicators.setAllVisible(false);
    EXPECT_FALSE(f.sprite(a)->isVisible());
    EXPECT_FALSE(f.sprite(b)->isVisible());
    f.indicators.setAllVisible(true);
    EXPECT_TRUE(f.sprite(b)->isVisible());
    EXPECT_FALSE(f.indicators.allSpritesReady());  // no texture container: the arrows never loaded

    f.indicators.clear();
    EXPECT_EQ(f.indicators.size(), 0u);
    EXPECT_TRUE(f.scene.getRenderList(CIndicatorManager::kRenderList).empty());
    EXPECT_TRUE(f.indicators.allSpritesReady());  // none left to wait for

    // Adds a marker again after clear(), so that detachScene has something to remove.
    f.indicators.addIndicator(Vector3(0, 0, 0), "", 32, 64, 10.0f);
    f.indicators.detachScene();
    EXPECT_EQ(f.indicators.getSceneManager(), nullptr);
    EXPECT_EQ(f.indicators.size(), 0u);
    EXPECT_TRUE(f.scene.getRenderList(CIndicatorManager::kRenderList).empty());
}

TEST(IndicatorManager, SpritesTheSceneDeletesTakeTheirIndicatorsWithThem)
{
    IndicatorFixture f;
    const int32_t a = f.indicators.addIndicator(Vector3(0, 0, 0), "", 32, 64, 10.0f);
    const int32_t b = f.indicators.addIndicator(Vector3(0, 0, 0), "", 32, 64, 10.0f);
    // The second argument has the scene delete the sprite. The indicator has to go with it, or it
    // would keep a pointer to a deleted object.
    EXPECT_TRUE(f.scene.removeRenderObject(f.sprite(a), true));
    EXPECT_EQ(f.indicators.getIndicator(a), nullptr);
    EXPECT_NE(f.indicators.getIndicator(b), nullptr);
    EXPECT_TRUE(f.scene.deleteAllRenderObjects());  // the level's scene goes before detachScene ran
    EXPECT_EQ(f.indicators.size(), 0u);
    // With both sprites deleted by the scene, neither update nor detachScene may touch them again.
    f.updates(2);
    f.indicators.detachScene();
}

TEST(IndicatorManager, SceneComesFromTheSourceOnFirstUse)
{
    IndicatorFixture f;
    CIndicatorManager fresh;  // built with no scene manager and no default sizes
    LogCapture log;
    // With neither a scene nor a source there is nowhere to put the sprite: the call returns -1
    // and logs one error.
    EXPECT_EQ(fresh.addIndicator(Vector3(0, 0, 0), "", 32, 64, 10.0f), -1);
    EXPECT_EQ(log.count("ERROR"), 1u);

    int asked = 0;
    CIndicatorManager::setSceneSource([&]() -> CSceneManager* {
        ++asked;
        return &f.scene;
    });
    EXPECT_NE(fresh.addIndicator(Vector3(0, 0, 0), "", 32, 64, 10.0f), -1);
    EXPECT_NE(fresh.addIndicator(Vector3(0, 0, 0), "", 32, 64, 10.0f), -1);
    // Two markers but one question: the scene manager from the source is kept after the first use.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(fresh.getSceneManager(), &f.scene);
    // The source is static and captures `asked` and `f` by reference, so it has to be removed
    // before they go out of scope.
    CIndicatorManager::setSceneSource(nullptr);
    fresh.detachScene();
    EXPECT_TRUE(f.scene.getRenderList(CIndicatorManager::kRenderList).empty());
}

TEST(IndicatorManager, DegenerateSizesAndValuesAreRefused)
{
    IndicatorFixture f;
    CIndicatorManager noDefaults;
    // Defaults of -1 count as not set, so a marker that asks for the default size has nothing to
    // fall back on.
    noDefaults.init(&f.scene, -1, -1);
    // Each row has one fault and is otherwise valid. Sprite sizes are 16 bits wide, so 70000 would
    // wrap to 70000 - 65536 = 4464 if it were not refused.
    const struct { const char* what; CIndicatorManager* manager; Vector3 position; int32_t w, h; float amplitude, step, offset; } cases[] = {
        {"zero width", &f.indicators, {0, 0, 0}, 0, 64, 10, 0.12f, 30},
        {"zero height", &f.indicators, {0, 0, 0}, 32, 0, 10, 0.12f, 30},
        {"too wide for the sprite", &f.indicators, {0, 0, 0}, 70000, 64, 10, 0.12f, 30},
        {"default size never set", &noDefaults, {0, 0, 0}, -1, -1, 10, 0.12f, 30},
        {"NaN position", &f.indicators, {kNaNInput, 0, 0}, 32, 64, 10, 0.12f, 30},
        {"NaN amplitude", &f.indicators, {0, 0, 0}, 32, 64, kNaNInput, 0.12f, 30},
        {"infinite phase step", &f.indicators, {0, 0, 0}, 32, 64, 10, std::numeric_limits<float>::infinity(), 30},
        {"NaN height offset", &f.indicators, {0, 0, 0}, 32, 64, 10, 0.12f, kNaNInput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_EQ(c.manager->addIndicator(c.position, "", c.w, c.h, c.amplitude, c.step, c.offset), -1);
        EXPECT_EQ(log.count("ERROR"), 1u);
    }
    // A refused marker leaves no sprite behind in the scene, whichever value was wrong.
    EXPECT_TRUE(f.scene.getRenderList(CIndicatorManager::kRenderList).empty());
    LogCapture log;
    EXPECT_EQ(f.indicators.addIndicatorToObject(nullptr, "", 32, 64, 10.0f), -1);
    EXPECT_EQ(f.indicators.addIndicatorForSprite(nullptr, 10.0f), -1);
    EXPECT_EQ(log.count("ERROR"), 1u);  // a null sprite is a plain -1
}

TEST(IndicatorManager, WrappedSpriteStaysOutOfTheSceneAndIsDeletedWithItsIndicator)
{
    IndicatorFixture f;
    // Made with plain new because the indicator takes ownership below; the test must not delete
    // it.
    auto* own = new CSpriteBillBoardRenderObject(&f.scene, "flag.tga", 8, 8);
    own->setPosition(Vector3(1, 2, 3));
    const int32_t id = f.indicators.addIndicatorForSprite(own, 4.0f, 0.5f, 0.0f);
    EXPECT_EQ(uint32_t(id), own->getUnikalNumber());
    EXPECT_EQ(f.indicators.getIndicator(id)->heightOffset, 4.0f);
    EXPECT_FALSE(f.inScene(id));
    LogCapture log;
    EXPECT_EQ(f.indicators.addIndicatorForSprite(own, 4.0f), -1);  // a second owner would delete it twice
    EXPECT_EQ(log.count("ERROR"), 1u);
    f.indicators.update();
    // An offset of 0 again became the amplitude: 2 + 4 × sin(0.5) + 4 is about 7.92. The sprite's
    // own position serves as the base.
    EXPECT_NEAR(own->getPosition().y, 2.0f + 4.0f * std::sin(0.5f) + 4.0f, 1e-5f);
    f.indicators.removeIndicator(id);  // deleted here: the sanitizer build reports a leak or a double delete
}

TEST(IndicatorManager, DefaultArrowInTheDataLoadsAsATransparentRedMarker)
{
    rendertest::RendererOnDevice r(4, 4);
    ASSERT_TRUE(r);
    std::vector<uint8_t> file;
    {
        FILE* in = std::fopen((std::string(TARNVALE_SOURCE_DIR) + "/data/Textures/redarrow.tga").c_str(), "rb");
        ASSERT_NE(in, nullptr);
        // An int, so that the end-of-file value stays distinct from a byte of 0xFF.
        int c;
        while ((c = std::fgetc(in)) != EOF) file.push_back(uint8_t(c));
        std::fclose(in);
    }
    Image image;
    ASSERT_EQ(decodeImage(file.data(), file.size(), image), D3D_OK);
    // The size must be right before any pixel is read, since `at` works with a fixed row of 32
    // pixels.
    ASSERT_EQ(image.info.Width, 32u);
    ASSERT_EQ(image.info.Height, 64u);
    const std::vector<uint8_t>& px = image.level(0, 0);
    // Pixels are stored blue, green, red, alpha: [3] is alpha, [2] red and [1] green.
    auto at = [&](uint32_t x, uint32_t y) { return &px[(size_t(y) * 32 + x) * 4]; };
    EXPECT_EQ(at(0, 0)[3], 0);    // transparent ground
    EXPECT_EQ(at(31, 63)[3], 0);
    EXPECT_EQ(at(16, 20)[3], 255);  // the shaft
    EXPECT_GT(at(16, 20)[2], 0xC0);  // red over blue and green
    EXPECT_LT(at(16, 20)[1], 0x40);
    EXPECT_EQ(at(16, 45)[3], 255);  // the head

    CTextureContainer textures;
    // Serves the bytes already read from disk and captures them by reference, so the reader is
    // removed at the end of the test.
    CTextureContainer::setFileReader([&](const std::string& name, std::vector<uint8_t>& bytes) {
        if (name != "redarrow.tga") return false;
        bytes = file;
        return true;
    });
    IndicatorFixture f;
    // The empty name asks for the default arrow, which now loads because a container and a reader
    // exist. In VisibilitySwitchClearAndDetach there was no container, and the sprites never
    // became ready.
    f.indicators.addIndicator(Vector3(0, 0, 0), "", 32, 64, 10.0f);
    EXPECT_TRUE(f.indicators.allSpritesReady());
    TexturePtr arrow = textures.FindTexture("redarrow.tga");
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->getWidth(), 32);
    EXPECT_EQ(arrow->getHeight(), 64);
    f.indicators.clear();
    CTextureContainer::setFileReader(nullptr);
}
