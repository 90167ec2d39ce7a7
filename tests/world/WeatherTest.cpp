/** @file WeatherTest.cpp The strategic wind sound by class and height, and the texture animation. */
#include "world/ambience/WeatherManager.h"

#include <gtest/gtest.h>

#include <map>

#include "core/config/CVar.h"
#include "world/ambience/WorldSound.h"
#include "render/RenderTestDevice.h"
#include "render/SceneTestSupport.h"
#include "world/WorldTestSupport.h"

// Checks the wind's class, the wind sound's start, volume and stop, and the frame order of
// animated textures. The sound tests put a recording player in place of the installed one:
// WeatherManager's update asks it for a file, plays it and changes its volume, and the test reads
// back what was recorded. The texture test needs a real device and feeds the container small files
// from a folder of its own.
TEST(WeatherManager, TheWindClassFollowsTheStrength)
{
    WeatherManager w(nullptr, AttrHolder());
    EXPECT_EQ(w.windClass(), "Small");
    const struct {
        float strength;
        const char* cls;
    } cases[] = {{0, "Small"}, {2.99f, "Small"}, {3, "Medium"}, {7.9f, "Medium"}, {8, "Big"}, {20, "Big"}};
    for (const auto& c : cases) {
        w.setWind(c.strength);
        EXPECT_EQ(w.windClass(), c.cls) << c.strength;
    }
    w.update();  // no camera, no media centre: nothing happens
    EXPECT_EQ(w.windSound(), -1);
}

namespace {

/// Records what the ambience asks of the sound, as the shell's media centre would play it.
struct RecordingWorldSound : WorldSoundPlayer {
    std::map<int, float> playing;  ///< handle -> volume
    std::vector<std::string> started;
    int next = 0;
    std::string soundFile(const AttrHolder& config, const std::string& name) override
    {
        // An empty configuration yields no file name, so a test that wants sound must pass a real
        // object.
        return config ? name + ".wav" : std::string();
    }
    int playSound(const std::string& file, bool, int, float volume) override
    {
        started.push_back(file);
        playing[next] = volume;
        // Handles count up from 0 and are not reused, so -1 stays free to mean that no wind is
        // playing.
        return next++;
    }
    void stopSound(int handle, bool, int) override { playing.erase(handle); }
    void setSoundVolume(int handle, float volume) override
    {
        // Without the check, a volume set on a stopped handle would put it back in the map and
        // make it look as if it were playing.
        if (playing.count(handle)) playing[handle] = volume;
    }
};

// Installs the recorder on construction and puts the previous player back on destruction. Declared
// before the WeatherManager in a test, it is destroyed after it, so the manager never outlives the
// player it uses.
struct InstalledWorldSound {
    RecordingWorldSound sound;
    WorldSoundPlayer* previous = installWorldSound(&sound);
    ~InstalledWorldSound() { installWorldSound(previous); }
};

}  // namespace

TEST(WeatherManager, TheWindIsHeardAboveTheMinimumHeightLouderHigherUp)
{
    InstalledWorldSound installed;
    RecordingWorldSound& sound = installed.sound;
    scenetest::TestScene scene;
    scene.setCamera(new CGameCamera("GameCamera"));
    CBaseCamera* camera = scene.getCamera();
    WeatherManager w(&scene, AttrHolder::createObject("mediacfg"));
    w.setWind(5);
    camera->setPosition({0, 100, 0});  // at the minimum height: silent
    w.update();
    EXPECT_EQ(w.windSound(), -1);
    camera->setPosition({0, 2050, 0});
    w.update();
    ASSERT_GE(w.windSound(), 0);
    EXPECT_EQ(sound.started, std::vector<std::string>{"Wind_Medium.wav"});
    w.update();
    // Half of the full 0.45, so 0.225. If the rise from the minimum height of 100 is linear, the
    // full volume is reached at 4000, and 9000 below is well past it.
    EXPECT_NEAR(sound.playing[w.windSound()], 0.45f * 0.5f, 1e-4f);
    camera->setPosition({0, 9000, 0});
    w.update();
    EXPECT_NEAR(sound.playing[w.windSound()], 0.45f, 1e-4f);
    CVar_Find("sl_weather_enable")->setFromText("false");
    w.update();
    EXPECT_EQ(w.windSound(), -1);
    EXPECT_TRUE(sound.playing.empty());
    CVar_Find("sl_weather_enable")->setFromText("true");
}

TEST(AnimatedTexture, FramesStepByTheHoldAndWrapInTheirDirection)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    CTextureContainer textures;
    const std::string folder = "animated";
    for (int i = 1; i <= 3; ++i) worldtest::writeBytes(folder + "/w" + std::to_string(i) + ".tga", worldtest::solidTga(2, 2, 1, 2, 3));
    CTextureContainer::setFileReader([folder](const std::string& name, std::vector<uint8_t>& bytes) {
        return plat::readFile(folder + "/" + name, bytes);
    });
    // The three files hold identical pixels, so a frame is told apart by which texture object it
    // is, not by its content.
    auto nameOf = [&](const TexturePtr& t) {
        for (int i = 1; i <= 3; ++i)
            if (textures.FindTexture("w" + std::to_string(i) + ".tga").get() == t.get()) return "w" + std::to_string(i);
        return std::string("?");
    };
    CAnimatedTexture forward;
    // A frame that fails to load must not take a place in the list, or the sequence below would
    // not begin with w1.
    EXPECT_FALSE(forward.addFrame("missing.tga"));
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(forward.addFrame("w" + std::to_string(i) + ".tga"));
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) seen.push_back(nameOf(forward.getFrame()));  // hold 0: a step on every call
    EXPECT_EQ(seen, (std::vector<std::string>{"w1", "w2", "w3", "w1"}));
    // The strategic water's way: backward from the last frame, each frame held for `hold` calls.
    CAnimatedTexture backward;
    for (int i = 1; i <= 3; ++i) backward.addFrame("w" + std::to_string(i) + ".tga");
    backward.directionMode = 1, backward.step = -1, backward.hold = 2;
    backward.toLastFrame();
    seen.clear();
    for (int i = 0; i < 8; ++i) seen.push_back(nameOf(backward.getFrame()));
    // The starting frame is returned three times and the later ones twice, so the eighth call is
    // the first after the wrap from w1 to w3.
    EXPECT_EQ(seen, (std::vector<std::string>{"w3", "w3", "w3", "w2", "w2", "w1", "w1", "w3"}));
    backward.addFrame("w1.tga");
    // The animation stood at w3 before the frame was added.
    EXPECT_EQ(backward.currentName(), "w1.tga") << "a new frame starts the animation again";
    CTextureContainer::setFileReader(nullptr);
}
