/** @file SoundAndMapSuites.cpp The sound and map suites: a looping positional sound started and sound instances stopped by handle; the small test map loaded. */
#include "debug/suites/ScenarioSupport.h"

#include "app/media/MediaCenter.h"
#include "app/media/SoundInstance.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"

using namespace scenarios;

namespace TestsSoundsnmspc {

/** A looping sound at the map's corner, and the instances of handles 0 to 5 stopped (a loop fading out). */
class TestsSounds : public TestSuiteEx {
public:
    TestsSounds() : TestSuiteEx("TestsSounds") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("PlaySoundLoop", [](TestSuiteEx& s) { static_cast<TestsSounds&>(s).playLoop(); });
        for (int n = 0; n <= 5; ++n) addInner("DelSnd" + std::to_string(n), [n](TestSuiteEx&) { fadeOut(n); });
    }

    void playLoop()
    {
        soundPoint = cornerPoint();
        if (TLCamera* cam = camera()) cam->moveToPoint(soundPoint);
        MediaCenter* media = MediaCenter::getInstance();
        if (!media) return;
        const int handle = media->playSound3D(castText("LoopSound", "shots\\machinegun\\machinegun_loop1"), soundPoint, true, 1, 1.0f);
        // Checked from the command line: with sound on, the loop plays.
        probe({}, [handle]() -> std::string {
            MediaCenter* m = MediaCenter::getInstance();
            if (m && m->isSoundEnabled() && handle >= 0 && !m->isSoundPlaying(handle)) return "the loop does not play";
            return {};
        });
    }

    /// The instance of the handle stops: a looping one fades out, any other stops at once; no instance, nothing.
    static void fadeOut(int handle)
    {
        MediaCenter* media = MediaCenter::getInstance();
        SoundInstance* sound = media ? media->getSoundInstance(handle) : nullptr;
        if (!sound) return;
        media->stopSound(handle, true, sound->getLoop() ? kFadeMs : 0);
    }

    static constexpr int kFadeMs = 500;
    Vector3 soundPoint;
};

}  // namespace TestsSoundsnmspc

namespace MapTestnmspc {

/** The small test map loaded in place of the current one and framed. */
class MapTest : public TestSuiteEx {
public:
    MapTest() : TestSuiteEx("MapTest") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("loadMap", [](TestSuiteEx&) {
            CTacticLevel* battle = level();
            if (!battle) return;
            const bool loaded = battle->load("!small_map.mpa", nullptr);
            if (TLCamera* cam = camera()) {
                cam->moveToPoint(Vector3(1000, 20, -1000));
                cam->setDistance(500.0f);
            }
            probe({}, [loaded]() -> std::string {
                CTacticLevel* b = level();
                if (!loaded || !b || b->getBaseName() != "!small_map") return "the small test map did not load";
                return {};
            });
        });
    }
};

}  // namespace MapTestnmspc

void RegisterSoundAndMapSuites()
{
    registerSuite<TestsSoundsnmspc::TestsSounds>("TestsSounds", false);
    registerSuite<MapTestnmspc::MapTest>("MapTest", false);
}
