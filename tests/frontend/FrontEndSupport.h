/** @file FrontEndSupport.h The front end brought up on a test device over the game's own data, driven through the GUI's input. */
#pragma once

#include "render/RenderTestDevice.h"

extern "C" {
#include <lua.h>
}

#include "app/AppCVars.h"
#include "app/AppLuaGlobals.h"
#include "app/CBrenmoor.h"
#include "app/FrontEndHooks.h"
#include "app/GameParams.h"
#include "app/input/InputEvents.h"
#include "app/media/DSWrapper.h"
#include "app/media/MediaCenter.h"
#include "core/attr/AttrXml.h"
#include "app/shell/LevelSwitch.h"
#include "app/ui/InterfaceStartup.h"
#include "core/text/StringTable.h"
#include "engine/script/ScriptManager.h"
#include "engine/vfs/VFSManager.h"
#include "frontend/FrontEnd.h"
#include "frontend/dialogs/MsgBox.h"
#include "frontend/dialogs/MsgBoxHT.h"
#include "frontend/screens/SplashScreen.h"
#include "gui/GuiInput.h"
#include "gui/GuiManager.h"
#include "gui/GuiStartup.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "render/device/Texture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fetest {

/// A level that stands in for the battle: its map load takes `loadSteps` stages, each one reported to the loading screen.
struct StandInLevel : GameLevel {
    static inline int loadSteps = 0;
    static inline std::vector<float> progressSeen;
    static inline bool failLoad = false;
    bool loadMap(const std::string&) override
    {
        for (int i = 0; i < loadSteps; ++i) {
            LoadingScreenNextStep("IDS_SS_PROGRESS_STAGE");
            progressSeen.push_back(SplashScreen::getProgress());
        }
        return !failLoad;
    }
};

/**
 * The GUI's input as the player gives it, on a screen of kW x kH pixels: clicks at the middle of
 * named elements, typed text, Return and Escape. The game the keys go to is the deriving fixture's.
 */
class GuiDriver {
public:
    static constexpr int kW = 1024, kH = 768;
    virtual ~GuiDriver() = default;

protected:
    virtual CBrenmoor* drivenGame() const = 0;

    gui_elements::GuiElement* element(const std::string& name) const
    {
        return gui_elements::GuiManager::instance()->getElement(name);
    }
    bool shown(const std::string& overlay) const
    {
        gui_elements::Overlay* o = gui_elements::OverlayManager::instance()->getOverlay(overlay);
        return o && o->isVisible();
    }
    void send(const gui_elements::InputRecord& record)
    {
        gui_elements::dispatchInput(gui_elements::OverlayManager::instance()->getDispatcher(), record, kW, kH);
    }
    /// A left click (press and release) at the middle of the element, in pixels, as the mouse gives it.
    void click(const std::string& name, int clicks = 1)
    {
        gui_elements::GuiElement* e = element(name);
        ASSERT_NE(e, nullptr) << name;
        ASSERT_TRUE(e->isVisible()) << name << " is not shown";
        const float x = e->getDerivedLeft(true) + e->getWidth() * (e->getMetricsMode() == gui_elements::GMM_PIXELS ? 0.5f : kW * 0.5f);
        const float y = e->getDerivedTop(true) + e->getHeight() * (e->getMetricsMode() == gui_elements::GMM_PIXELS ? 0.5f : kH * 0.5f);
        clickAt(x, y, clicks);
    }
    /// The mouse record of that id at a point in pixels (the left button for presses, releases and drags).
    void mouseAt(int id, float x, float y, int clicks = 1)
    {
        gui_elements::InputRecord r;
        r.id = id;
        r.button = id == 503 ? -1 : 0;
        r.x = x;
        r.y = y;
        r.clickCount = id == 503 ? -1 : clicks;
        send(r);
    }
    /// The mouse moved to a point in pixels, then a left press and release there.
    void clickAt(float x, float y, int clicks = 1)
    {
        for (int id : {503, 501, 502}) mouseAt(id, x, y, clicks);
    }
    /// Types the text into the element that has the keyboard focus, then Backspace `erase` times first.
    void type(const std::wstring& text, int erase = 0)
    {
        auto key = [&](int code, int character) {
            for (int id : {2501, 2502, 2500}) {
                gui_elements::InputRecord r;
                r.id = id;
                r.keyCode = code;
                r.character = character;
                send(r);
            }
        };
        for (int i = 0; i < erase; ++i) key(0x0E, 8);
        for (wchar_t c : text) key(0x1E, int(c));
    }
    /// The Return key into the element that has the keyboard focus.
    void enter()
    {
        for (int id : {2501, 2502, 2500}) {
            gui_elements::InputRecord r;
            r.id = id;
            r.keyCode = 0x1C;
            r.character = 13;
            send(r);
        }
    }
    /// A key as the keyboard gives it (held, released, typed) through the game's key entry.
    void keyToGame(int code, int32_t modifiers = 0)
    {
        for (int id : {input_events::KEY_PRESSED, input_events::KEY_RELEASED, input_events::KEY_TYPED}) {
            input_events::KeyEvent k;
            k.id = id;
            k.keyCode = code;
            k.modifiers = modifiers;
            drivenGame()->OnKey(k);
        }
    }
    void escape() { keyToGame(0x01); }
    /// The Return key through the game's key entry.
    void returnKey() { keyToGame(0x1C); }
};

/**
 * The game's data in a scratch game root of the test's own (the checkout's data linked in), its
 * string tables, parameter tables and interface on a 1024 x 768 test device, a script manager
 * with the shell's Lua globals, the application object with the stand-in level (or none) and
 * the front end installed and made as the start-up makes it.
 */
class FrontEndScreens : public ::testing::Test, public GuiDriver {
protected:
    CBrenmoor* drivenGame() const override { return app.get(); }

    void SetUp() override
    {
        previous = std::filesystem::current_path();
        root = previous / ("frontend_" + std::to_string(::getpid()) + "_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        std::filesystem::current_path(root);
        std::filesystem::create_directory_symlink(std::string(TARNVALE_SOURCE_DIR) + "/data", "data");
        device = std::make_unique<rendertest::RendererOnDevice>(kW, kH);
        if (!*device) GTEST_SKIP() << "no OpenGL 3.3 core device";
        loadGlobalStringTables();
        AppCVars_Register();
        LoadGameParams("Data\\XmlFiles\\GameParams.xml");
        const std::string data = std::string(TARNVALE_SOURCE_DIR) + "/data/";
        for (const char* folder : {"Interface/Materials", "Interface/Fonts", "Interface/Overlays", "Textures/Interface"})
            ASSERT_TRUE(vfs.mount("filesystem", data + folder));
        textures = std::make_unique<CTextureContainer>();
        startLog = std::make_unique<LogCapture>();
        appui::InterfaceSettings settings;
        settings.translator = &globalStrings();
        settings.viewportWidth = kW;
        settings.viewportHeight = kH;
        ASSERT_TRUE(appui::InitInterface(settings));
        scripts = std::make_unique<ScriptMgr::ScriptManager>();
        RegisterApplicationLuaGlobals(*scripts);
        scripts->registerFunction("exit_from_game", [](lua_State*) -> int {
            if (CBrenmoor* a = CBrenmoor::getInstance()) a->RequestQuit();
            return 0;
        });
        scripts->doString("function _ALERT(m) last_error = m end");
        app = std::make_unique<CBrenmoor>(L"Tarnvale");
        // The sound device of the test environment (the null output): the menus' pauses can be heard.
        media = std::make_unique<MediaCenter>(Attr::loadFromFile("Data\\XmlFiles\\mediacfg.xml", ""),
                                              AttrHolder::createObject("GameParams"));
        media->enableSound(true);
        app->SetLevelMakers([] { return std::make_unique<StandInLevel>(); }, nullptr);
        StandInLevel::loadSteps = 0;
        StandInLevel::progressSeen.clear();
        StandInLevel::failLoad = false;
        startEntries = startLog->entries();
        startLog.reset();
        InstallFrontEnd();
        CreateFrontEndProfiles(".\\save");
        CreateFrontEndMenus();
        SplashScreen::init();
        up = true;
    }
    void TearDown() override
    {
        if (up) {
            DestroyMsgBox();
            DestroyMsgBoxHT();
            DestroyMainMenu();
            DestroyGameMenus();
            DestroyFrontEndProfiles();
            app.reset();
            media.reset();
            scripts.reset();
            InstallFrontEndHooks(FrontEndHooks());
            SplashScreen::reset();
            appui::ShutdownInterface();
            gui_elements::uninitialize();
            textures.reset();
            UnloadGameParams();
        }
        device.reset();
        std::filesystem::current_path(previous);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    std::string luaError()
    {
        LuaPlus::LuaObject e = scripts->getGlobal("last_error");
        return e.isString() ? e.getString() : std::string();
    }

    std::filesystem::path previous, root;
    std::unique_ptr<rendertest::RendererOnDevice> device;
    VFS::VFSManager vfs;
    std::unique_ptr<CTextureContainer> textures;
    std::unique_ptr<ScriptMgr::ScriptManager> scripts;
    std::unique_ptr<CBrenmoor> app;
    std::unique_ptr<MediaCenter> media;
    bool up = false;
    std::unique_ptr<LogCapture> startLog;
    std::vector<LogCapture::Entry> startEntries;  ///< what the start-up logged
};

}  // namespace fetest
