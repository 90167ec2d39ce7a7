/** @file CBrenmoorStartup.cpp AllGameInit and AllGameDone: the game brought up and taken down in one fixed order. */
#include "app/CBrenmoor.h"

#include "app/AppCVars.h"
#include "app/ui/TextDrawing.h"
#include "render/draw/DebugDraw.h"
#include "app/AppLuaGlobals.h"
#include "app/CBrenmoorDev.h"
#include "app/DebugToolHooks.h"
#include "app/dev/Console.h"
#include "app/Engine.h"
#include "app/FrontEndHooks.h"
#include "app/GameManagerHooks.h"
#include "app/ShellLog.h"
#include "app/ScreenTextOnGui.h"
#include "app/ui/InterfaceAll.h"
#include "app/GameParams.h"
#include "app/StartupCommandLine.h"
#include "app/WorldSoundOnMedia.h"
#include "app/ui/GuiVideoScreen.h"
#include "app/ui/InterfaceStartup.h"
#include "gui/widgets/ScrollBarGuiElement.h"
#include "app/input/CDirectInput8.h"
#include "app/input/MouseCursor.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "app/video/VideoPlayer.h"
#include "core/attr/AttrXml.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/diag/LogStream.h"
#include "core/diag/VerboseLevels.h"
#include "core/memory/Memory.h"
#include "platform/Clock.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"
#include "engine/script/TrustedRun.h"
#include "gui/GuiHost.h"
#include "gui/game/GameProgressBars.h"
#include "gui/overlays/OverlayManager.h"
#include "platform/Files.h"
#include "platform/gfx/Device.h"
#include "render/device/D3DApplication.h"
#include "render/device/RenderDevice.h"
#include "render/device/Texture.h"
#include "render/scene/SceneManager.h"
#include "world/Landscape.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/model/Animation.h"
#include "render/objects/IndicatorManager.h"
#include "world/camera/SLCamera.h"
#include "world/particles/ParticleManager.h"
#include "world/particles/ParticleScripts.h"

#include <utility>

namespace {

constexpr const char* kGameParamsFile = "Data\\XmlFiles\\GameParams.xml";
constexpr const char* kMediaConfigFile = "Data\\XmlFiles\\mediacfg.xml";
constexpr const char* kStartScript = "data\\LuaScripts\\init_common.lua";
constexpr const char* kTitlePicture = "title.dds";
constexpr const char* const kConfigFiles[] = {"config.cfg", "config.ai", "config.own"};

using shell::logLine;

/// The start-up announces its steps by the numbers they have in the start-up order, each with the milliseconds
/// since the process started (the log's own stamps are whole seconds).
void initStep(int number, const char* what)
{
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << "CBrenmoor::AllGameInit " << number << ": " << what << " (" << plat::processMs() << " ms)";
    OCC::LogStream::endl(log);
}

/// The shut-down announces each step by its number before it runs.
void doneStep(int number)
{
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << number;
    OCC::LogStream::endl(log);
}

/// A profile that holds no options: every option takes its default from the media configuration.
class DefaultProfile : public ProfileOptions {
public:
    bool getBool(const std::string&, bool defaultValue) const override { return defaultValue; }
    float getFloat(const std::string&, float defaultValue) const override { return defaultValue; }
    std::string getString(const std::string&, const std::string& defaultValue) const override { return defaultValue; }
    std::wstring getWString(const std::string&, const std::wstring& defaultValue) const override { return defaultValue; }
};

// --- steps whose subsystems are built elsewhere: each stays one empty hook until it lands ---

/// Runs a front-end hook when the front end installed one.
template <class Hook, class... Args>
void callFrontEnd(const Hook& hook, Args&&... args)
{
    if (hook) hook(std::forward<Args>(args)...);
}
/// The front end reads the profiles folder ".\save" (and deletes its records at shut-down).
void createProfileManager() { callFrontEnd(CurrentFrontEndHooks().createProfileManager); }
void deleteProfileManager() { callFrontEnd(CurrentFrontEndHooks().deleteProfileManager); }
/// Writes the memory report "state of memory on start application"; a machine with little memory draws no grass.
void logMemoryStatus()
{
    if (CBrenmoor* app = CBrenmoor::getInstance()) app->LogMemoryStatus("state of memory on start application", false);
}
// The particle effects' script classes live as long as the game managers.
std::unique_ptr<CScriptClasses> g_scriptClasses;

/// Creates the particle effects' script classes (every scene manager made from now on uses the
/// world's particle manager) and the managers the battle libraries hooked in (the nations manager
/// of "Nations", the front end's `GUIScriptManager`, and the others as their libraries add them).
/// Will also create `ScriptTimerManager`.
void createGameManagers(const AttrHolder& gameParams)
{
    installWorldParticles();
    installWorldCameras();
    g_scriptClasses = std::make_unique<CScriptClasses>();
    CreateHookedGameManagers(gameParams);
}
/// Deletes the hooked managers of the shut-down's first step, `CNationsManager` among them.
void deleteNationsManager() { DestroyHookedGameManagers(1); }
/// The script classes go after the engine, with the script timers and the string table.
void deleteScriptClasses() { g_scriptClasses.reset(); }
/// The debug pipe: a private per-user socket, only from the game root's configuration (read before this step).
void startDebugPipe()
{
    if (const auto& hook = CurrentDebugToolHooks().startPipe) hook();
}
/// The debug visualisers and the pipe end while the interface and the script manager they use still live.
void shutdownDebugTools()
{
    if (const auto& hook = CurrentDebugToolHooks().shutdown) hook();
}
/// Registers the rest of the application's Lua globals (show_overlay ... sl_on_skill_success; FinishTacticLevel at step 39).
void registerApplicationLuaGlobals(ScriptMgr::ScriptManager& scripts) { RegisterApplicationLuaGlobals(scripts); }
/// The start display mode: full screen at the desktop's size when that is wished (wndModeScreen
/// false); a window keeps the size it is asked for (g_wndSizes, or the profile's mode), within
/// the desktop. (The desktop's mode list is for full screen only.)
void applyStartDisplayMode(int desktopWidth, int desktopHeight, bool fullScreen)
{
    CBrenmoor* app = CBrenmoor::getInstance();
    const CMyD3DApplication* application = Engine::getApplication();
    if (!app || !application) return;
    if (fullScreen)
        app->SetDisplayMode({desktopWidth, desktopHeight, -1, application->windowed, false, false});
    else
        app->SetDisplayMode({-1, -1, -1, !application->windowed, false, false});
}
/// Shows the title picture, 1024 × 768, centred on black, while the rest of the start-up runs.
void showTitlePicture(const char* name) { CBrenmoor::showOnScreen(name, 1024, 768, true, 0xFF000000u); }
/// Sets the overlay manager's viewport (nothing before the interface is up).
void setOverlayViewport(int width, int height)
{
    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance()) overlays->setViewportSize(width, height);
}
/// Brings the interface up: the overlay, material and font managers, the built-in materials and every
/// ".mat" and ".font", the string table and every ".overlay" script, and the main tool tip
/// "TovanToolTip" from "MainToolTipTemplate" (so steps 28 and 30 are done here, in appui::InitInterface).
void loadMaterialsAndFonts()
{
    appui::InterfaceSettings settings;
    settings.translator = &globalStrings();
    if (!appui::InitInterface(settings)) logLine("ERROR", "CBrenmoor::AllGameInit: the interface could not be started");
    // The renderer's debug texts are written with the interface's screen text, which lives up here.
    DebugDraw::setTextDrawer([](const char* font, int flags, int32_t x, int32_t y, const std::wstring& text, uint32_t colour) {
        show_text(font, flags, x, y, text, colour);
    });
    // So are the labels of the scene's sprites (the editor's bridge and trench joints), as text in the scene.
    appui::installSceneLabelDrawer();
    // The screen messages age by the clock, drawn after each whole interface pass; a frame of the
    // interface alone also shows the developer overlay there.
    if (CInterfaceAll* ui = CInterfaceAll::instance())
        ui->setScreenMessageHook([](float) {
            appshell_wiring::updateScreenMessagesNow();
            CBrenmoor::DrawInterfaceOnlyExtras();
        });
    // A progress bar asked to show itself at once (a loading step, a script) draws its overlay in a
    // frame of its own through the current level's scene manager; with no level there is no frame.
    CProgressBar::setFrameDrawer([](gui_elements::Overlay* overlay) {
        CBrenmoor* app = CBrenmoor::getInstance();
        CSceneManager* scene = app ? app->GetCurrentSceneManager() : nullptr;
        CInterfaceAll* ui = CInterfaceAll::instance();
        if (!scene || !ui) return;
        scene->beginRender(false);
        ui->RepaintWindows(scene, false, overlay);
        scene->endRender();
    });
}
/// The front end creates the in-game menu, the final screen and the main menu, and hides the game menu.
void createMenus() { callFrontEnd(CurrentFrontEndHooks().createMenus); }
/// The front end deletes the game menu and the final screen, then (step 7) the main menu.
void deleteGameMenus() { callFrontEnd(CurrentFrontEndHooks().deleteGameMenus); }
void deleteMainMenu() { callFrontEnd(CurrentFrontEndHooks().deleteMainMenu); }
/// The overlay host the cursors draw through: their own overlay of the interface.
CursorOverlayHost* cursorOverlayHost() { return &appui::cursorHost(); }
/// Starts the menu's music with the profile's options (the main menu will take this over when it shows);
/// the front end also puts the profile's gamma and brightness on the display.
void startMusicOptions(MediaCenter& media, const AttrHolder& mediaConfig)
{
    if (const auto& hook = CurrentFrontEndHooks().startMusicOptions) {
        hook(media, mediaConfig);
        return;
    }
    if (mediaConfig) PlayMusicList(media, mediaConfig, "BackgroundMusic.Tracks.Menu");
}
/// The loading screen counts its quotes ("IDS_SPLASH_QUOTE_" 1, 2, ...) and finds its pictures.
void prepareSplashQuotes() { callFrontEnd(CurrentFrontEndHooks().prepareSplashQuotes); }
/// The front end creates the `SaveLoadPanel`; deleteSaveLoadPanel deletes it with the `ScriptFunctions`.
void createSaveLoadPanel() { callFrontEnd(CurrentFrontEndHooks().createSaveLoadPanel); }
void deleteSaveLoadPanel() { callFrontEnd(CurrentFrontEndHooks().deleteSaveLoadPanel); }
/// Hands the clip list "StartUpVideo.Clips" to the video player.
void playStartUpVideos(const AttrHolder& mediaConfig)
{
    MediaCenter* media = MediaCenter::getInstance();
    const AttrHolder clips = AttrHolder::fromAttribute(mediaConfig.getAttributeByPath("StartUpVideo.Clips"));
    if (media && clips) media->playVideoList(clips);
}
/// Starts the editor with a map (level switching; the editor level comes from the level makers installed).
void startEditor(const std::string& mapName)
{
    if (CBrenmoor* app = CBrenmoor::getInstance()) app->StartEditor(mapName);
}
/// Creates the developer console (with file loading when showConsole is set) and deletes it.
void createConsole(bool loadFiles) { DevTools_CreateConsole(loadFiles); }
void deleteConsole() { DevTools_DestroyConsole(); }
/// Registers the Lua global FinishTacticLevel (only once the start mode is carried out).
void registerFinishTacticLevel(ScriptMgr::ScriptManager& scripts) { RegisterFinishTacticLevel(scripts); }
/// Limits the length of proportional vertical scroll-bar thumbs from now on.
void setDefaultScrollThumb(float length) { gui_elements::ScrollBarGuiElement::maxProportionalBitLength = length; }
/// Empties the landscape of the last level (its blocks, water and sky), before the level's scene goes.
void clearLandscape()
{
    if (CLandscape* landscape = CLandscape::getInstance()) landscape->clear();
}
/// Ends every level (DoneLevels), so a battle's landscape and scene go before the renderer does; the
/// strategic scene manager goes in the step after.
void doneLevels()
{
    if (CBrenmoor* app = CBrenmoor::getInstance()) app->DoneLevels();
}
/// The front end closes every message box and destroys the hyper-text boxes.
void destroyMessageBox() { callFrontEnd(CurrentFrontEndHooks().destroyMessageBox); }

} // namespace

bool CBrenmoor::AllGameInit(const StartupArguments& arguments)
{
    CoreCVars_Register();
    StartupOptions options;
    if (!initEngineAndLog(arguments, options)) return false;
    initParameters();
    initGameManagers();
    initInput(arguments.instance);
    initScriptsAndStartMode(options);
    initDisplay();
    initMediaAndMenus();
    carryOutStartMode(options);
    finishStartup();
    return true;
}

bool CBrenmoor::initEngineAndLog(const StartupArguments& arguments, StartupOptions& options)
{
    initStep(1, "desktop size (read from the display once the video system runs, step 22)");
    initStep(2, "sine and cosine tables (computed by the maths library when first used)");
    initStep(3, "crash folder");
    if (!plat::createDirectory("crash")) logLine("WARNING", "CBrenmoor::AllGameInit: cannot create the folder \"crash\": " + plat::lastErrorText());

    initStep(4, "command line");
    if (!ParseStartupCommandLine(arguments.commandLine, options)) return false;

    initStep(5, "profiles");
    createProfileManager();
    initStep(6, "script manager");
    scriptManager = std::make_unique<ScriptMgr::ScriptManager>();
    initStep(7, "test options");
    testName = options.testName;
    testAdditionalName = options.testAdditionalName;
    testParams = options.testParams;

    initStep(8, "engine");
    EngineStartupRecord record;
    record.instance = arguments.instance;
    for (const char* name : kConfigFiles) record.files[record.count++] = {name, 0};
    const bool engineUp = Engine::initialize(record);

    initStep(9, "log");
    OCC::LogStream::open("TovanLog.log", cvars::g_needSaveOldLogs->getBool());
    OCC::LogStream::setSideFiles(true);
    Profiler_InstallCallbacks();
    // The player's texts, before anything asks for one.
    loadGlobalStringTables();
    if (!engineUp) {
        logLine("ERROR", "CBrenmoor::AllGameInit: no game window; the game cannot run without a display");
        return false;
    }
    return true;
}

void CBrenmoor::initParameters()
{
    initStep(10, "parameter tables");
    gameParams = Attr::loadFromFile(kGameParamsFile, "");
    if (!gameParams) logLine("WARNING", std::string("CBrenmoor::AllGameInit: \"") + kGameParamsFile + "\" could not be read; no game parameters");
    mediaConfig = Attr::loadFromFile(kMediaConfigFile, "");
    if (!mediaConfig) logLine("WARNING", std::string("CBrenmoor::AllGameInit: \"") + kMediaConfigFile + "\" could not be read; no media configuration");
    initStep(11, "game parameters and enum numbering");
    LoadGameParams(kGameParamsFile);
    RebindGameParamEnums(GetGameParams());
    initStep(12, "memory report");
    logMemoryStatus();
    initStep(13, "allocation dump");
    if (cvars::dumpAllocsInit->getBool()) Mem_CollectAllocs();
}

void CBrenmoor::initGameManagers()
{
    initStep(14, "game managers");
    createGameManagers(gameParams);
    indicatorManager = std::make_unique<CIndicatorManager>();
    // A marker asked for at the default size (a negative width or height) is the red arrow's 32 x 32; the scene
    // manager is the application's current one, taken when the first marker is made.
    constexpr int32_t kIndicatorDefaultSide = 32;
    indicatorManager->init(nullptr, kIndicatorDefaultSide, kIndicatorDefaultSide);
    CIndicatorManager::setSceneSource([] { return Engine::getSceneManager(); });
    argStringTable = std::make_unique<ArgStringTable>();
    gameTimerManager = std::make_unique<GameTimerManager>();
    cmdQueueManager = std::make_unique<CommonCmdQueueManager>();

    initStep(15, "debug pipe");
    if (cvars::g_NeedDebugPipe->getBool()) startDebugPipe();
}

void CBrenmoor::initInput(void* instance)
{
    initStep(16, "keyboard and mouse");
    directInput = std::make_unique<CDirectInput8>();
    CDirectInput8::Hooks inputHooks;
    inputHooks.levelType = [this] { return GetLevelType(); };
    inputHooks.localPlayerId = [this] { return GetMyPlayerId(); };
    inputHooks.modalOverlayActive = [this] { return IsModalOverlayActive(); };
    directInput->setHooks(std::move(inputHooks));
    directInput->createDirectInput(instance);
    const CMyD3DApplication* application = Engine::getApplication();
    void* window = application ? application->window : nullptr;
    directInput->createKeyboard(window, [this](input_events::KeyEvent& e) { OnKey(e); });
    directInput->createMouse(window, 300, [this](input_events::MouseEvent& e) { OnMouse(e); });
    directInput->acquire();
}

void CBrenmoor::initScriptsAndStartMode(const StartupOptions& options)
{
    initStep(17, "resource containers");
    RenewModelContainers();
    initStep(18, "Lua globals");
    DebugManager::getInstance().registerScriptFunctions(scriptManager->getState());
    registerApplicationLuaGlobals(*scriptManager);
    initStep(19, "background running");
    setFlag(FLAG_UPDATE_IN_BACKGROUND, cvars::g_updateInBackground->getBool());
    initStep(20, "key bindings");
    directInput->loadKeyBindings();

    initStep(21, "start mode");
    startMode = DecideStartMode(!options.mission.empty() || !options.save.empty(), cvars::start->getString(), options.strategic, options.editor,
                                cvars::d_existHackHotKey->getBool(), !testName.empty());
}

void CBrenmoor::initDisplay()
{
    const bool fullScreenWish = !cvars::wndModeScreen->getBool();
    initStep(22, "desktop size");
    CMyD3DApplication* application = Engine::getApplication();
    gfx::D3DDISPLAYMODE desktop{1024, 768, 0, gfx::D3DFMT_UNKNOWN};
    if (application && application->m_pD3D) application->m_pD3D->GetAdapterDisplayMode(0, &desktop);
    cvars::g_fsSizes->setFromText(std::to_string(desktop.Width) + " " + std::to_string(desktop.Height) + " 0");
    // The overlay manager takes its aspect from its viewport, set at steps 26 and 32.
    initStep(23, "screen aspect (the interface's viewport, steps 26 and 32)");
    initStep(24, "display mode");
    applyStartDisplayMode(int(desktop.Width), int(desktop.Height), fullScreenWish);
    initStep(25, "title picture");
    showTitlePicture(kTitlePicture);
    initStep(26, "interface viewport");
    setOverlayViewport(1024, 768);
    initStep(27, "materials and fonts");
    loadMaterialsAndFonts();
    initStep(28, "overlays (read with the interface at step 27)");
}

void CBrenmoor::initMediaAndMenus()
{
    const CMyD3DApplication* application = Engine::getApplication();
    initStep(29, "media centre and script functions");
    mediaCenter = std::make_unique<MediaCenter>(mediaConfig ? mediaConfig : AttrHolder::createObject("mediacfg"),
                                                gameParams ? gameParams : AttrHolder::createObject("GameParams"));
    gui_elements::GuiHost::current().setGuiSoundPlayer(mediaCenter.get());
    // The world's ambience (the wind) plays through the media centre too.
    static WorldSoundOnMedia worldSoundOnMedia;
    installWorldSound(&worldSoundOnMedia);
    mediaCenter->mVideo->setScreen(&appui::videoScreen());
    scriptFunctions = std::make_unique<ScriptFunctions>();
    initStep(30, "tool tip (made with the interface at step 27)");
    initStep(31, "menus");
    createMenus();
    initStep(32, "interface viewport");
    if (application) setOverlayViewport(application->clientWidth, application->clientHeight);
    initStep(33, "cursors");
    cursorFactory = std::make_unique<CMouseCursorFactory>(gameParams ? gameParams : AttrHolder::createObject("GameParams"),
                                                          cursorOverlayHost());
    initStep(34, "profile options");
    // The front end makes the last selected profile current and applies its options; without one
    // (or without a front end) the media configuration's defaults apply.
    const bool profileApplied = CurrentFrontEndHooks().applyProfileOptions && CurrentFrontEndHooks().applyProfileOptions();
    static const DefaultProfile defaultProfile;
    const ProfileOptions* profile = activeProfile ? activeProfile : &defaultProfile;
    if (mediaConfig && !profileApplied) ApplyProfileSoundOptions(profile, mediaConfig, *mediaCenter, difficulty);
    startMusicOptions(*mediaCenter, mediaConfig);
    initStep(35, "splash quotes");
    prepareSplashQuotes();
    initStep(36, "save and load panel");
    createSaveLoadPanel();
}

void CBrenmoor::carryOutStartMode(const StartupOptions& options)
{
    initStep(37, "start mode");
    if (startMode.carriedOut) {
        if (startMode.mode == StartMode::MainMenu) {
            if (mediaConfig && cvars::startUpVideo->getBool()) playStartUpVideos(mediaConfig);
            setFlag(FLAG_SHOW_MAIN_MENU, true);
        } else if (startMode.mode == StartMode::Editor) {
            std::string map = cvars::startmap->getString();
            if (!options.mapName.empty()) map = options.mapName;
            doneLevels();
            startEditor(map);
        } else if (startMode.mode == StartMode::Strategic) {
            SetGameMode(GameMode::StrategicStart);
            // A campaign that cannot start leaves the main menu.
            if (!StartStrategicGame(L"")) setFlag(FLAG_SHOW_MAIN_MENU, true);
        } else if (startMode.mode == StartMode::CommandLineBattle) {
            // The named battle starts here: with no level at all the first frame would have no scene to
            // draw and the window would close. One that cannot start leaves the main menu.
            const bool started = options.save.empty() ? StartCommandLineMission(options.mission) : StartCommandLineSave(options.save);
            if (!started) setFlag(FLAG_SHOW_MAIN_MENU, true);
        }
    } else {
        // Here the main menu shows; until it exists, its cursor does: the default kind, centred.
        levelHost->setCursor("default");
        levelHost->centreCursor();
    }
}

void CBrenmoor::finishStartup()
{
    const CMyD3DApplication* application = Engine::getApplication();
    initStep(38, "console");
    createConsole(cvars::showConsole->getBool());
    initStep(39, "FinishTacticLevel");
    registerFinishTacticLevel(*scriptManager);
    initStep(40, "mouse box");
    if (application) directInput->fitMouseToScreen(float(application->clientWidth), float(application->clientHeight));
    initStep(41, "device cursor");  // hidden while the mouse is acquired: the game draws its own
    initStep(42, "title picture released");
    // The picture shown at step 25 is the one released, under the same name.
    if (CTextureContainer* textures = CTextureContainer::getInstance()) textures->removeByName(kTitlePicture);
    initStep(43, "start-up script");
    {
        // The game's own start-up, and what it sets to run later, may do what the developer may.
        const ScriptMgr::TrustedRun trusted;
        scriptManager->doFile(kStartScript);
    }
    initStep(44, "scroll bars");
    setDefaultScrollThumb(100.0f);
    initStep(45, "allocation dump");
    if (cvars::dumpAllocsInit->getBool()) Mem_CollectAllocs("allocsInit.txt");
    initStep(46, "done");
}

void CBrenmoor::RenewModelContainers()
{
    if (!animationContainer) animationContainer = std::make_unique<AnimationContainer>();
    if (!instanceBufferContainer) instanceBufferContainer = std::make_unique<rend::InstanceBufferContainer>();
}

void CBrenmoor::DeleteModelContainers()
{
    animationContainer.reset();
    instanceBufferContainer.reset();
}

bool CBrenmoor::AllGameDone(int)
{
    if (CD3DDevice* device = CD3DDevice::getInstance()) device->restoreGammaRamp();
    shutdownDebugTools();
    doneStep(1);
    deleteNationsManager();
    doneStep(2);
    deleteGameMenus();
    doneStep(3);
    CIndicatorManager::setSceneSource(nullptr);
    indicatorManager.reset();
    doneStep(4);
    clearLandscape();
    doneStep(5);
    deleteConsole();
    doneStep(6);
    deleteSaveLoadPanel();
    scriptFunctions.reset();
    doneStep(7);
    deleteMainMenu();
    doneStep(8);
    doneLevels();
    doneStep(9);
    if (levelHost) levelHost->releaseStrategicSceneManager();
    Engine::setSceneManager(nullptr);
    doneStep(11);
    if (mediaCenter) gui_elements::GuiHost::current().setGuiSoundPlayer(nullptr);
    installWorldSound(nullptr);
    mediaCenter.reset();
    doneStep(12);
    DeleteModelContainers();
    doneStep(13);
    // The guns' tables: the levels' shots read their ammunition until the levels are gone.
    DestroyHookedGameManagers(13);
    doneStep(14);
    destroyMessageBox();
    doneStep(15);
    if (directInput) directInput->release();
    directInput.reset();
    doneStep(16);
    cursorFactory.reset();
    doneStep(17);
    deleteProfileManager();
    doneStep(18);
    missions.clear();
    doneStep(19);
    scriptManager.reset();
    doneStep(20);
    // The interface's textures and fonts go before the device and the GUI toolkit they live on.
    CProgressBar::setFrameDrawer(nullptr);
    appui::ShutdownInterface();
    Engine::shutdown();
    doneStep(21);
    deleteScriptClasses();
    doneStep(22);
    doneStep(23);
    argStringTable.reset();
    doneStep(24);
    doneStep(25);
    gameTimerManager.reset();
    doneStep(26);
    doneStep(27);
    cmdQueueManager.reset();
    UnloadGameParams();
    logLine("WARNING", "CBrenmoor::AllGameDone return true");
    return true;
}
