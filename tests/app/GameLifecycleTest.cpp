/** @file GameLifecycleTest.cpp The whole game in the test's process: start modes, levels at shut-down, the lost device, per-frame updates. */
#include "app/AppCVars.h"
#include "app/CBrenmoor.h"
#include "app/Engine.h"
#include "app/FrontEndHooks.h"
#include "app/input/CDirectInput8.h"
#include "app/input/InputEvents.h"
#include "app/media/MediaCenter.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "engine/script/ScriptManager.h"
#include "platform/Files.h"
#include "platform/WindowEvents.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"
#include "platform/keycodes.h"
#include "render/device/D3DApplication.h"
#include "render/device/RenderDevice.h"
#include "render/objects/IndicatorManager.h"
#include "render/scene/SceneManager.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

/// What the test's level went through.
struct LevelRecord {
    std::string loadedMap;
    int lostDevice = 0;
    int resetDevice = 0;
    int frames = 0;
    bool destroyed = false;
    bool destroyedWithDevice = false;
    int quitAfterFrames = -1;  ///< the level asks the game to end after this many frames (-1: never)
};

/// A level that notes its calls; as the tactical level it ends the run loop after a few frames.
class RecordingLevel : public GameLevel {
public:
    explicit RecordingLevel(std::shared_ptr<LevelRecord> record) : m_record(std::move(record)) {}
    ~RecordingLevel() override
    {
        m_record->destroyed = true;
        m_record->destroyedWithDevice = rend::g_device != nullptr && Engine::getApplication() != nullptr;
    }
    bool loadMap(const std::string& mapName) override
    {
        m_record->loadedMap = mapName;
        return true;
    }
    void frameUpdate(float) override
    {
        if (++m_record->frames == m_record->quitAfterFrames)
            if (CBrenmoor* app = CBrenmoor::getInstance()) app->RequestQuit();
    }
    void lostDevice() override { ++m_record->lostDevice; }
    void resetDevice() override { ++m_record->resetDevice; }

private:
    std::shared_ptr<LevelRecord> m_record;
};

/// A game root of the test's own (the checkout's data, a start-up script that does nothing, the
/// test's configuration), entered for the test and left afterwards.
class GameRoot {
public:
    explicit GameRoot(const std::string& config)
    {
        m_previous = std::filesystem::current_path();
        const std::filesystem::path root = m_previous / "game";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data" / "LuaScripts");
        const std::filesystem::path data = std::filesystem::path(TARNVALE_SOURCE_DIR) / "data";
        for (const auto& entry : std::filesystem::directory_iterator(data))
            if (entry.path().filename() != "LuaScripts")
                std::filesystem::create_directory_symlink(entry.path(), root / "data" / entry.path().filename());
        std::ofstream(root / "data" / "LuaScripts" / "init_common.lua") << "-- the test drives the game\n";
        std::ofstream(root / "config.cfg") << "wndModeScreen \"true\"\nstartUpVideo \"false\"\n" << config;
        std::filesystem::current_path(root);
    }
    ~GameRoot() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

/// The game object, shut down in order however the test ends (an assertion returns early).
struct RunningGame {
    std::unique_ptr<CBrenmoor> app = std::make_unique<CBrenmoor>(L"Tarnvale");
    bool done = false;
    ~RunningGame()
    {
        if (!done) app->AllGameDone(0);
    }
    bool shutDown()
    {
        done = true;
        return app->AllGameDone(0);
    }
    CBrenmoor* operator->() const { return app.get(); }
};

/// Each test starts the game once in a process of its own: the start-up makes what lives for the process.
#define RUN_IN_A_FRESH_PROCESS()                                     \
    if (!testsupport::inFreshProcess()) {                            \
        EXPECT_EQ(testsupport::rerunCurrentTestAlone(), 0);          \
        return;                                                      \
    }

input_events::KeyEvent typedKey(int code, int modifiers = 0)
{
    input_events::KeyEvent event;
    event.id = input_events::KEY_TYPED;
    event.keyCode = code;
    event.modifiers = modifiers;
    return event;
}

}  // namespace

// A level alive at exit used to be destroyed after the engine's shut-down, with the device gone;
// a lost device was reset behind the level's and the interface's back; the indicators never
// moved; F12 changed nothing.
TEST(GameLifecycle, TheShutDownEndsTheLevelWhileTheDeviceLivesAndALostDeviceResetsThroughTheDisplayMode)
{
    RUN_IN_A_FRESH_PROCESS();
    GameRoot root("dumpAllocsInit \"true\"\ng_GameHackHotkeys \"true\"\n");
    auto record = std::make_shared<LevelRecord>();
    record->quitAfterFrames = 3;
    RunningGame app;
    app->SetLevelMakers([record] { return std::make_unique<RecordingLevel>(record); }, nullptr);
    LogCapture log;
    ASSERT_TRUE(app->AllGameInit(StartupArguments{}));
    EXPECT_TRUE(std::filesystem::exists("allocsInit.txt")) << "the start-up's allocation dump";
    // The window keeps the size asked for (1024 x 768), within the desktop, whatever the mode list.
    const CMyD3DApplication* window = Engine::getApplication();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowed);
    gfx::D3DDISPLAYMODE desktop{1024, 768, 0, gfx::D3DFMT_UNKNOWN};
    if (window->m_pD3D) window->m_pD3D->GetAdapterDisplayMode(0, &desktop);
    EXPECT_EQ(window->clientWidth, std::min(1024, int(desktop.Width)));
    EXPECT_EQ(window->clientHeight, std::min(768, int(desktop.Height)));

    cvars::d_grPerf->setFromText("true");  // every frame is accepted
    app->Update(1);                         // the main menu's scene
    CSceneManager* menuScene = app->GetCurrentSceneManager();
    ASSERT_NE(menuScene, nullptr);
    EXPECT_TRUE(menuScene->isDebugOverlayOn());
    input_events::KeyEvent f12 = typedKey(DIK_F12);
    app->OnKey(f12);
    EXPECT_FALSE(menuScene->isDebugOverlayOn()) << "F12 switches the developer overlay";
    input_events::KeyEvent again = typedKey(DIK_F12);
    app->OnKey(again);
    EXPECT_TRUE(menuScene->isDebugOverlayOn());

    // The markers move every frame, paused or not.
    CIndicatorManager* indicators = CIndicatorManager::getInstance();
    ASSERT_NE(indicators, nullptr);
    const int32_t marker = indicators->addIndicator(Vector3(0, 0, 0), "", 16, 16, 1.0f);
    ASSERT_GE(marker, 0);
    indicators->setLifetime(marker, 2);
    const int32_t defaultSize = indicators->addIndicator(Vector3(0, 0, 0), "", -1, -1, 1.0f);
    EXPECT_GE(defaultSize, 0) << "the shell gives the markers a default size";
    indicators->removeIndicator(defaultSize);
    app->setPause(true);
    app->FrameUpdate();
    app->FrameUpdate();
    EXPECT_EQ(indicators->getIndicator(marker), nullptr) << "its two updates ran out";
    app->setPause(false);

    ASSERT_TRUE(app->StartTacticLevel("test.map", false));
    EXPECT_EQ(record->loadedMap, "test.map");
    // A lost device is reset through the display-mode change: the level hears both halves.
    window->m_pd3dDevice->simulateLostDevice();
    app->RunLoop("");
    EXPECT_GE(record->frames, 3);
    EXPECT_TRUE(log.contains("attempt restore device", "WARNING"));
    EXPECT_EQ(record->lostDevice, 1);
    EXPECT_EQ(record->resetDevice, 1);
    EXPECT_EQ(window->m_pd3dDevice->TestCooperativeLevel(), gfx::D3D_OK);

    EXPECT_TRUE(app.shutDown());
    EXPECT_TRUE(record->destroyed);
    EXPECT_TRUE(record->destroyedWithDevice) << "the level went before the engine";
    // The levels end at the shut-down's step 8, before step 9.
    const std::string text = log.text();
    const size_t levelsDone = text.rfind("CBrenmoor::DoneLevels");
    EXPECT_NE(levelsDone, std::string::npos);
    EXPECT_LT(text.rfind("WARNING\t8\n"), levelsDone);
    EXPECT_NE(text.find("WARNING\t9\n", levelsDone), std::string::npos);
}

// The editor start mode did nothing: with the developer start on it ends the levels and starts the
// editor with the map the command line names (else the variable startmap's).
TEST(GameLifecycle, TheEditorStartModeStartsTheEditorWithTheCommandLinesMap)
{
    RUN_IN_A_FRESH_PROCESS();
    GameRoot root("d_existHackHotKey \"true\"\nstart \"editor\"\nstartmap \"configured.map\"\n");
    auto record = std::make_shared<LevelRecord>();
    RunningGame app;
    app->SetLevelMakers(nullptr, [record] { return std::make_unique<RecordingLevel>(record); });
    StartupArguments arguments;
    arguments.commandLine = "--mapName \"from the command line.map\"";
    LogCapture log;
    ASSERT_TRUE(app->AllGameInit(arguments));
    EXPECT_EQ(app->GetLevelType(), LEVEL_EDITOR);
    EXPECT_EQ(record->loadedMap, "from the command line.map");
    EXPECT_NE(app->GetTacticLevel(), nullptr);
    // FinishTacticLevel is there once the start-up is done.
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    ASSERT_NE(scripts, nullptr);
    EXPECT_FALSE(scripts->getGlobal("FinishTacticLevel").isNil());
    EXPECT_TRUE(app.shutDown());
    EXPECT_TRUE(record->destroyedWithDevice);
}

// Every frame after the start-up clip was black, without the cursor (though the clip's frames had
// it), in the game's own screenshot too: until the main menu exists the empty menu state draws the
// cursor over the clear colour.
TEST(GameLifecycle, AfterTheStartUpClipTheGamesOwnScreenshotShowsTheCursor)
{
    RUN_IN_A_FRESH_PROCESS();
    GameRoot root("startUpVideo \"true\"\n");
    RunningGame app;
    ASSERT_TRUE(app->AllGameInit(StartupArguments{}));
    cvars::d_grPerf->setFromText("true");
    ASSERT_TRUE(MediaCenter::getInstance() && MediaCenter::getInstance()->isVideoPlaying()) << "the clip plays";
    // The player skips the clips (Escape goes on to the next one).
    for (int i = 0; i < 8 && MediaCenter::getInstance()->isVideoPlaying(); ++i) app->WindowProc(plat::WindowMessage::Escape);
    EXPECT_FALSE(MediaCenter::getInstance()->isVideoPlaying());
    for (int frame = 0; frame < 3; ++frame) {
        if (app->Update(1)) {
            ASSERT_TRUE(app->Render());
        }
    }
    const std::string shot = app->TakeScreenshot();
    ASSERT_FALSE(shot.empty());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readFile(shot, bytes)) << shot;
    gfx::Image picture;
    ASSERT_TRUE(gfx::SUCCEEDED(gfx::decodePNG(bytes.data(), bytes.size(), picture, false))) << shot;
    const uint32_t width = picture.info.Width, height = picture.info.Height;
    const std::vector<uint8_t>& rgba = picture.level(0, 0);
    ASSERT_EQ(width, 1024u);
    ASSERT_EQ(height, 768u);
    // The cursor stands at the centre of the screen, its picture's top-left corner at the mouse.
    const CDirectInput8* input = CDirectInput8::getInstance();
    ASSERT_NE(input, nullptr);
    const int mx = int(input->mouse().CurPos.x), my = int(input->mouse().CurPos.y);
    auto differs = [&](int x, int y) {
        const uint8_t* p = &rgba[(size_t(y) * width + size_t(x)) * 4];
        const uint8_t* corner = &rgba[0];
        return p[0] != corner[0] || p[1] != corner[1] || p[2] != corner[2];
    };
    int cursorPixels = 0, elsewhere = 0;
    for (int y = 0; y < int(height); ++y)
        for (int x = 0; x < int(width); ++x) {
            const bool nearMouse = x >= mx && x < mx + 32 && y >= my && y < my + 32;
            if (differs(x, y)) ++(nearMouse ? cursorPixels : elsewhere);
        }
    EXPECT_GT(cursorPixels, 20) << "the cursor at " << mx << ", " << my << " in " << shot;
    EXPECT_EQ(elsewhere, 0) << "only the cursor over the clear colour";
}

// The strategic scene was made before the main menu's first frame, which draws none of it, and it cost a good part
// of the start-up: the menu now only wishes for it, and the first thing that asks for it (a battle's loading screen
// here, which asks whether there is a picture to fade from) has it made, once.
TEST(GameLifecycle, TheMainMenuGoesWithoutTheStrategicSceneUntilSomethingAsksForIt)
{
    RUN_IN_A_FRESH_PROCESS();
    GameRoot root("");
    // The front end's main menu over its picture, and its loading screen.
    bool menuShown = false;
    std::vector<CSceneManager*> askedByLoadingScreen;
    FrontEndHooks hooks;
    hooks.mainMenuExists = [] { return true; };
    hooks.isMainMenuVisible = [&] { return menuShown; };
    hooks.showMainMenuObject = [&] { menuShown = true; };
    hooks.showLoadingScreen = [&](const std::string&, int, const std::string&) {
        menuShown = false;
        askedByLoadingScreen.push_back(CBrenmoor::getInstance()->GetCurrentSceneManager());
    };
    InstallFrontEndHooks(hooks);
    struct HooksGo {
        ~HooksGo() { InstallFrontEndHooks(FrontEndHooks()); }
    } hooksGo;
    auto record = std::make_shared<LevelRecord>();
    RunningGame app;
    app->SetLevelMakers([record] { return std::make_unique<RecordingLevel>(record); }, nullptr);
    LogCapture log;
    ASSERT_TRUE(app->AllGameInit(StartupArguments{}));
    cvars::d_grPerf->setFromText("true");  // every frame is accepted

    EXPECT_FALSE(app->Update(1)) << "the main menu shows";
    ASSERT_TRUE(menuShown);
    EXPECT_EQ(app->GetLevelType(), LEVEL_MENU);
    // The player moves the mouse, turns its wheel and types in the menu between its frames.
    for (int frame = 0; frame < 3; ++frame) {
        for (int id : {input_events::MOUSE_MOVED, input_events::MOUSE_WHEEL}) {
            input_events::MouseEvent mouse;
            mouse.id = id;
            mouse.clickCount = -1;
            mouse.position = Vector3(float(100 + frame), 200.0f, 0.0f);
            app->OnMouse(mouse);
        }
        input_events::KeyEvent key = typedKey(DIK_A);
        app->OnKey(key);
        ASSERT_TRUE(app->Update(1));
        ASSERT_TRUE(app->Render());
    }
    EXPECT_EQ(app->GetFramesRendered(), 3u);
    EXPECT_EQ(Engine::getSceneManager(), nullptr) << "the main menu's frames, mouse or keys made the strategic scene";
    EXPECT_FALSE(log.contains("the strategic scene made"));

    ASSERT_TRUE(app->StartTacticLevel("test.map", true));
    ASSERT_EQ(askedByLoadingScreen.size(), 1u);
    CSceneManager* strategic = askedByLoadingScreen[0];
    ASSERT_NE(strategic, nullptr) << "the loading screen found no scene behind the menu";
    EXPECT_EQ(Engine::getSceneManager(), strategic);
    EXPECT_EQ(record->loadedMap, "test.map");

    // Back in the menu and off to the next battle: the same scene, made once.
    app->ShowMainMenu(false);
    ASSERT_TRUE(menuShown);
    ASSERT_TRUE(app->StartTacticLevel("test.map", true));
    ASSERT_EQ(askedByLoadingScreen.size(), 2u);
    EXPECT_EQ(askedByLoadingScreen[1], strategic);
    const std::string text = log.text();
    const size_t made = text.find("the strategic scene made");
    EXPECT_NE(made, std::string::npos);
    EXPECT_EQ(text.find("the strategic scene made", made + 1), std::string::npos) << "made twice";
    EXPECT_TRUE(app.shutDown());
}
