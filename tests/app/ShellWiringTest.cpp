/** @file ShellWiringTest.cpp The shell's Lua globals, level switching through the application object, and a real screenshot. */
#include "app/AppCVars.h"
#include "app/AppLuaGlobals.h"
#include "app/CBrenmoor.h"
#include "app/shell/ShellText.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "engine/script/ScriptManager.h"
#include "engine/script/TrustedRun.h"
#include "platform/Files.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"
#include "render/RenderTestDevice.h"
#include "render/device/Texture.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/model/Animation.h"
#include "render/scene/DemoScene.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A level that loads every map but "missing.mpa" and finishes when told.
struct ShellTestLevel : GameLevel {
    // Shared by setFinished and isFinished, and read directly by StartingAMapAndFinishingIt to see
    // that the Lua call reached the level.
    bool finished = false;
    int updates = 0;
    bool loadMap(const std::string& name) override { return name != "missing.mpa"; }
    void update(float) override { ++updates; }
    bool isFinished() const override { return finished; }
    void setFinished() override { finished = true; }
};

// Gives each test its own script manager and application. The CVars are globals outside the
// fixture, so TearDown puts back the two that tests switch on.
class ShellWiring : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppCVars_Register();
        app = std::make_unique<CBrenmoor>(L"Tarnvale");
        // Only the first maker is given, and it returns nothing but ShellTestLevel; the
        // static_cast in StartingAMapAndFinishingIt relies on that.
        app->SetLevelMakers([] { return std::make_unique<ShellTestLevel>(); }, nullptr);
        RegisterApplicationLuaGlobals(scripts);
        // The start-up registers FinishTacticLevel only after the start mode: apart, and last.
        finishRegisteredWithTheRest = !scripts.getGlobal("FinishTacticLevel").isNil();
        // The lookup above must run before this call: afterwards the global exists either way and
        // the flag would tell nothing.
        RegisterFinishTacticLevel(scripts);
        // Lua hands its error messages to _ALERT, so this keeps the text in a global where run()
        // and the timer test can read it.
        scripts.doString("function _ALERT(m) last_error = m end");
    }
    void TearDown() override
    {
        app.reset();
        // The value would otherwise carry over into the next test run in the same process.
        cvars::d_grPerf->setFromText("false");
        cvars::d_existHackHotKey->setFromText("false");
    }
    /// Runs a chunk; "" when it ran, else the Lua error text.
    std::string run(const std::string& chunk)
    {
        // Clears the message of an earlier chunk, so what is returned below belongs to this chunk.
        scripts.doString("last_error = nil");
        if (scripts.doString(chunk) == 0) return std::string();
        return scripts.getGlobal("last_error").getString();
    }
    // Declared before app, so it is destroyed after it.
    ScriptMgr::ScriptManager scripts;
    std::unique_ptr<CBrenmoor> app;
    // Starts as true, so the check for false passes only if SetUp really looked the global up.
    bool finishRegisteredWithTheRest = true;
};

} // namespace

TEST_F(ShellWiring, LuaPauseGlobals)
{
    EXPECT_EQ(run("set_pause(true); paused = is_paused()"), "");
    EXPECT_TRUE(scripts.getGlobal("paused").getBoolean());
    // The game is paused by the chunk before, so the toggle must answer false, and the application
    // itself must agree with what Lua was told.
    EXPECT_EQ(run("after = toggle_pause()"), "");
    EXPECT_FALSE(scripts.getGlobal("after").getBoolean());
    EXPECT_FALSE(app->isPaused());
}

TEST_F(ShellWiring, BadLuaArgumentsNameTheFunction)
{
    // Each row pairs a bad call with the function name its error must contain. The arguments cover
    // a wrong type, a missing value, nil, a path with parent folders, an absolute path and a
    // number.
    const struct {
        const char* chunk;
        const char* named;
    } cases[] = {
        {"set_pause('yes')", "set_pause()"},
        {"set_sndfx_enabled()", "set_sndfx_enabled()"},
        {"log_message({})", "log_message()"},
        {"get_string(nil)", "get_string()"},
        {"save_visible_overlays('../../etc/passwd')", "save_visible_overlays()"},
        {"save_visible_overlays('/tmp/x')", "save_visible_overlays()"},
        {"save_loaded_textures('..')", "save_loaded_textures()"},
        {"save_loaded_textures(3)", "save_loaded_textures()"},
        {"crash_app()", "crash_app()"},  // not a developer's game
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        // run() gives "" for a chunk that succeeds, and no name is found in that, so a call that
        // is wrongly accepted fails here too.
        EXPECT_NE(run(c.chunk).find(c.named), std::string::npos);
    }
    // Both calls share one chunk, so an error in either of them would give a text other than "".
    EXPECT_EQ(run("show_overlay(nil); hide_overlay('no such overlay')"), "");  // quietly nothing
}

// A map's, a campaign's or a save's script does not end or crash the player's game, in a developer's game neither,
// nor through a timer it sets; what the developer or the game's start-up runs does, its timers too.
TEST_F(ShellWiring, OnlyTheGameAndItsDeveloperEndOrCrashIt)
{
    // With the developer's flag on, the refusals below cannot come from the flag being off, as the
    // one for crash_app() in the test before can.
    cvars::d_existHackHotKey->setFromText("true");
    // The last row swallows the first refusal with pcall and calls again: a caught error must not
    // open the way for the second call.
    const struct {
        const char* chunk;
        const char* error;
    } refused[] = {
        {"quit()", "ending the game is not for this script"},
        {"exit_from_game()", "ending the game is not for this script"},
        {"crash_app()", "crash_app(): only from the developer console"},
        {"pcall(quit); quit()", "ending the game is not for this script"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.chunk);
        EXPECT_NE(run(row.chunk).find(row.error), std::string::npos);
        EXPECT_FALSE(app->IsQuitRequested());
    }
    // Setting the timer succeeds, since nothing is refused yet. The refusal comes when the timer
    // fires, inside the update of 1.0, which is past its 0.5.
    EXPECT_EQ(run("set_timeout('quit()', 0.5)"), "");
    scripts.update(1.0);
    EXPECT_FALSE(app->IsQuitRequested()) << "a script's timer ended the game";
    // run() cleared last_error before the timer was set, so this text can only come from the
    // timer. It is read directly because the error arises outside run().
    EXPECT_NE(scripts.getGlobal("last_error").getString().find("ending the game"), std::string::npos);
    {
        // Lives only to the end of this block. The timer is set inside it but fires after it is
        // gone, so the permission has to travel with the timer.
        const ScriptMgr::TrustedRun developer;
        EXPECT_EQ(run("set_timeout('quit()', 0.5)"), "");
    }
    EXPECT_FALSE(app->IsQuitRequested());
    scripts.update(1.0);
    EXPECT_TRUE(app->IsQuitRequested()) << "the developer's timer did not end the game";
}

TEST_F(ShellWiring, LuaTextsAndLogging)
{
    // Neither name has a text, and each comes back as itself rather than as an empty string or an
    // error.
    EXPECT_EQ(run("s = get_string('IDS_NOT_THERE'); t = get_text('NO_RECORD', false)"), "");
    EXPECT_EQ(scripts.getGlobal("s").getString(), "IDS_NOT_THERE");
    EXPECT_EQ(scripts.getGlobal("t").getString(), "NO_RECORD");
    LogCapture log;
    EXPECT_EQ(run("log_message('from a script')"), "");
    // A script's message is logged at the ERROR level, not as an ordinary message.
    EXPECT_TRUE(log.contains("from a script", "ERROR"));
}

TEST_F(ShellWiring, LuaListsTheTexturesThatHoldADeviceTexture)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    CTextureContainer textures;
    // The script passes a bare file name; the file is expected inside the debug output folder.
    const std::string listed = std::string(shelltext::kDebugOutputFolder) + "/textures.txt";
    EXPECT_EQ(run("save_loaded_textures('textures.txt')"), "");
    EXPECT_FALSE(plat::fileExists(listed)) << "an empty list writes no file";

    using namespace gfx;
    // The order of creation is Sky, rt_glow, arrow, while the list expects arrow before Sky. A
    // plain byte comparison would put the capital S first, so neither order explains the expected
    // one.
    ASSERT_TRUE(textures.CreateTexture("Sky.dds", 4, 4, 1, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED));
    ASSERT_TRUE(textures.CreateTexture("rt_glow", 4, 4, 1, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT));
    ASSERT_TRUE(textures.CreateTexture("arrow.dds", 4, 4, 1, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED));
    EXPECT_FALSE(textures.GetTexture("missing.dds"));  // registered, but without a device texture
    // Textures in the default pool do not survive a lost device, while managed ones do, so only
    // rt_glow drops out here.
    textures.onLostDevice();                              // the render target lets its texture go

    EXPECT_EQ(run("save_loaded_textures('textures.txt')"), "");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readFile(listed, bytes));
    // The length is given because the text holds zero bytes and would otherwise end after
    // "arrow.dds". It is 9 + 2 for the first entry and 7 + 2 for the second, 20 in all.
    const std::string expected("arrow.dds\0\nSky.dds\0\n", 20);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
    // A file left behind would make the check that an empty list writes nothing fail on the next
    // run.
    plat::deleteFile(listed);
    std::error_code ignored;
    std::filesystem::remove(shelltext::kDebugOutputFolder, ignored);  // only when nothing else is in it
}

TEST_F(ShellWiring, StartingAMapAndFinishingIt)
{
    // Set before the start, because the paused state checked below is that of a level started as a
    // mission.
    app->SetGameMode(GameMode::Mission);
    ASSERT_TRUE(app->StartTacticLevel("battle.mpa", false));
    EXPECT_EQ(app->GetLevelType(), LEVEL_TACTIC);
    EXPECT_TRUE(app->isPaused());  // a mission starts paused
    // The start left the game paused. The speed is set before Update, and the level must then
    // count exactly one update.
    app->SetGameSpeed(1);
    cvars::d_grPerf->setFromText("true");
    app->Update(1);
    // A null pointer stays null through the cast, so the assertion below still catches a missing
    // level.
    auto* level = static_cast<ShellTestLevel*>(app->GetTacticLevel());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->updates, 1);

    EXPECT_FALSE(finishRegisteredWithTheRest);
    EXPECT_EQ(run("FinishTacticLevel()"), "");
    // Read before the next Update, after which the application no longer has this level and the
    // raw pointer must not be used.
    EXPECT_TRUE(level->finished);
    app->Update(1);  // the finished battle goes back to the main menu
    EXPECT_EQ(app->GetLevelType(), LEVEL_MENU);
    EXPECT_EQ(app->GetTacticLevel(), nullptr);
}

TEST_F(ShellWiring, DeletedModelContainersAreMadeAnewByTheNextLevelStart)
{
    // Puts both containers in place first, so the null checks in the first round show a real
    // deletion.
    app->RenewModelContainers();
    ASSERT_NE(AnimationContainer::getInstance(), nullptr);
    ASSERT_NE(rend::InstanceBufferContainer::getInstance(), nullptr);
    // Two rounds show that containers made by a level start can be deleted and made again, not
    // just those from RenewModelContainers.
    for (int round = 0; round < 2; ++round) {
        app->DeleteModelContainers();
        EXPECT_EQ(AnimationContainer::getInstance(), nullptr) << round;
        EXPECT_EQ(rend::InstanceBufferContainer::getInstance(), nullptr) << round;
        app->DeleteModelContainers();  // nothing left to delete
        ASSERT_TRUE(app->StartTacticLevel("battle.mpa", false)) << round;
        EXPECT_NE(AnimationContainer::getInstance(), nullptr) << round;
        EXPECT_NE(rend::InstanceBufferContainer::getInstance(), nullptr) << round;
        EXPECT_TRUE(app->EndTacticLevel()) << round;
    }
    // A start keeps the containers it finds, with what they hold.
    AnimationContainer* kept = AnimationContainer::getInstance();
    // Nothing was deleted since the last round, so the same pointer must come back; a new
    // container would lose what the old one holds.
    ASSERT_TRUE(app->StartTacticLevel("battle.mpa", false));
    EXPECT_EQ(AnimationContainer::getInstance(), kept);
}

TEST_F(ShellWiring, AMapThatDoesNotLoadIsReportedAndLeavesNoLevel)
{
    LogCapture log;
    EXPECT_FALSE(app->StartTacticLevel("missing.mpa", false));
    EXPECT_EQ(app->GetTacticLevel(), nullptr);
    // The level type must not stay tactical after a failed load, or it would disagree with the
    // null level above.
    EXPECT_NE(app->GetLevelType(), LEVEL_TACTIC);
    // The name is searched for with its quotes, so the message has to quote the file.
    EXPECT_TRUE(log.contains("\"missing.mpa\"", "ERROR"));
}

TEST(ShellScreenshot, APresentedPictureIsWrittenAndReadsBack)
{
    // Width and height differ, so swapping them would show in the size checks below.
    rend::HeadlessDevice headless("screenshot", 32, 16);
    gfx::Device* device = headless.device();
    ASSERT_NE(device, nullptr);
    // The colour is packed as alpha, red, green, blue: 0xFF20C040 has red 0x20, green 0xC0 and
    // blue 0x40, which the pixel checks expect in the order blue, green, red.
    ASSERT_FALSE(gfx::FAILED(device->Clear(0, nullptr, 1, 0xFF20C040u, 1.0f, 0)));
    device->Present();
    const std::string first = SaveScreenshotOf(device, "shots", 777);
    // The same number again must not overwrite the first picture: a 0 is appended, so 777 becomes
    // 7770.
    const std::string second = SaveScreenshotOf(device, "shots", 777);
    EXPECT_EQ(first, "shots/screenshot_777.png");
    EXPECT_EQ(second, "shots/screenshot_7770.png");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readFile(first, bytes));
    gfx::Image image;
    ASSERT_FALSE(gfx::FAILED(gfx::decodeImage(bytes.data(), bytes.size(), image)));
    EXPECT_EQ(image.info.Width, 32u);
    EXPECT_EQ(image.info.Height, 16u);
    const std::vector<uint8_t>& px = image.level(0, 0);
    ASSERT_GE(px.size(), 4u);
    EXPECT_NEAR(px[0], 0x40, 2);  // blue
    EXPECT_NEAR(px[1], 0xC0, 2);  // green
    EXPECT_NEAR(px[2], 0x20, 2);  // red
    plat::deleteFile(first);
    plat::deleteFile(second);
    // Without a device there is no picture, and the empty name tells the caller so.
    EXPECT_EQ(SaveScreenshotOf(nullptr, "shots", 1), "");
}

TEST(ShellTitlePicture, OneFrameShowsThePictureCentredOverTheColour)
{
    rendertest::RendererOnDevice r(32, 16);
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    CTextureContainer textures;
    // A 4 × 4 picture, red above and blue below, so a picture upside down shows too.
    TexturePtr picture = textures.CreateTexture("pic.dds", 4, 4, 1, gfx::D3DFMT_A8R8G8B8, 0, gfx::D3DPOOL_MANAGED);
    ASSERT_TRUE(picture && picture->getD3DTexture());
    gfx::D3DLOCKED_RECT lr{};
    ASSERT_FALSE(gfx::FAILED(picture->getD3DTexture()->LockRect(0, &lr, nullptr, 0)));
    for (int y = 0; y < 4; ++y) {
        // Rows lie Pitch bytes apart, which may be more than the 16 bytes that four pixels take,
        // so each row's start is computed from it.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + size_t(y) * size_t(lr.Pitch));
        for (int x = 0; x < 4; ++x) row[x] = y < 2 ? 0xFFFF0000u : 0xFF0000FFu;
    }
    // The pixels must be unlocked before the texture is drawn.
    picture->getD3DTexture()->UnlockRect(0);

    LogCapture log;
    CBrenmoor::showOnScreen("pic.dds", 16, 8, true, 0xFF000000u);  // x 8 to 24, y 4 to 12
    std::vector<uint8_t> bgra;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(rend::g_device->readPresented(bgra, w, h));
    ASSERT_EQ(w, 32u);
    ASSERT_EQ(h, 16u);
    const auto pixel = [&](uint32_t x, uint32_t y) {
        // Four bytes a pixel, row after row: pixel 16, 5 starts at byte (5 × 32 + 16) × 4 = 704.
        // The alpha byte is left out of the result.
        const uint8_t* p = &bgra[(size_t(y) * w + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    // Scaled to 16 × 8, the picture is red for y 4 to 8 and blue for y 8 to 12. The first four
    // points lie in those halves, near the side edges too; the other four lie outside and must
    // show the background.
    const struct {
        uint32_t x, y, rgb;
    } expected[] = {
        {16, 5, 0xFF0000u}, {9, 5, 0xFF0000u}, {16, 11, 0x0000FFu}, {23, 11, 0x0000FFu},
        {2, 2, 0u}, {30, 14, 0u}, {6, 8, 0u}, {16, 2, 0u},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << "pixel " << e.x << ", " << e.y);
        EXPECT_EQ(pixel(e.x, e.y), e.rgb);
    }
    EXPECT_FALSE(log.contains("CBrenmoor::showOnScreen", "ERROR"));

    CBrenmoor::showOnScreen("no such picture.dds", 16, 8, false, 0xFF204060u);  // untextured, at the top left
    ASSERT_TRUE(rend::g_device->readPresented(bgra, w, h));
    // The picture's area would end at x 16 and y 8, so this point shows the plain background
    // colour.
    EXPECT_EQ(pixel(30, 14), 0x204060u);
    EXPECT_FALSE(log.contains("ERROR"));
}

TEST_F(ShellWiring, AccessorsWithoutAWindow)
{
    EXPECT_FALSE(app->IsAutoTestRunning());
    app->SetTestName("Smoke");
    EXPECT_FALSE(app->IsAutoTestRunning());  // a player's game runs no tests
    cvars::d_existHackHotKey->setFromText("true");
    // The name set earlier still counts: switching the flag on is enough, without naming the test
    // again.
    EXPECT_TRUE(app->IsAutoTestRunning());
    app->SetTestParams("a=1");
    EXPECT_EQ(app->GetTestParams(), "a=1");
    EXPECT_FALSE(app->StartStrategicGame(L""));
    const CBrenmoor::ScreenInfo& info = app->GetScreenInfo();
    // No window was made, so the sizes stay zero.
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(info.halfHeight, 0);
    for (int button : {-1, 0, 8}) EXPECT_FALSE(IsMouseDragging(button));
}

TEST_F(ShellWiring, MemoryReportsCompareWithTheFirst)
{
    LogCapture log;
    app->LogMemoryStatus("first", true);  // nothing to compare with yet
    EXPECT_FALSE(log.contains("different from last"));
    EXPECT_TRUE(log.contains("----- first -----", "MESSAGE"));
    // The first report was kept for comparison, so this one, even without a title, has something
    // to be measured against.
    app->LogMemoryStatus("", true);
    EXPECT_TRUE(log.contains("different from last physical memory"));
}
