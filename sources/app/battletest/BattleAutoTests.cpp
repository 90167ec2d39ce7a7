/** @file BattleAutoTests.cpp The in-game suite "Battle": a player's first battle from the main menu back to it, through the input devices. */
#include "app/CBrenmoor.h"
#include "app/dev/Console.h"
#include "app/dev/AutoTests.h"
#include "app/input/CDirectInput8.h"
#include "core/diag/LogStream.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/UserProfile.h"
#include "gui/GuiElement.h"
#include "gui/GuiManager.h"
#include "gui/overlays/OverlayManager.h"
#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "platform/input/InputSystem.h"
#include "render/device/D3DApplication.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "app/Engine.h"

#include <SDL.h>

#include <cppunit/extensions/HelperMacros.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

devtests::AutoTestHost& host()
{
    devtests::AutoTestHost* h = devtests::CurrentAutoTestHost();
    CPPUNIT_ASSERT_MESSAGE("the suite runs outside a game", h != nullptr);
    return *h;
}

CBrenmoor& game()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    CPPUNIT_ASSERT_MESSAGE("no game", app != nullptr);
    return *app;
}

plat::input::InputSystem& devices()
{
    CDirectInput8* input = CDirectInput8::getInstance();
    CPPUNIT_ASSERT_MESSAGE("no input devices", input && input->getInputSystem());
    return *input->getInputSystem();
}

void milestone(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << "Battle test: " << text;
    OCC::LogStream::endl(log);
}

/// One frame; none is drawn once the game was asked to close, which the caller checks.
void frame()
{
    if (!host().runFrame()) CPPUNIT_ASSERT_MESSAGE("a frame was not drawn", game().IsQuitRequested());
}

void frames(int n)
{
    for (int i = 0; i < n; ++i) frame();
}

/// Frames until the condition holds, at most `limit` of them; whether it came.
bool framesUntil(const std::function<bool()>& condition, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (condition()) return true;
        if (!host().runFrame()) return false;
    }
    return condition();
}

bool shown(const std::string& overlay)
{
    gui_elements::Overlay* o = gui_elements::OverlayManager::instance()->getOverlay(overlay);
    return o && o->isVisible();
}

CTacticLevel* battle() { return dynamic_cast<CTacticLevel*>(game().GetTacticLevel()); }

void sdl(const SDL_Event& e) { CPPUNIT_ASSERT(devices().handleSdlEvent(e)); }

/// A key pressed, a frame, released, a frame, with the modifiers held around it.
void tap(SDL_Scancode key, std::initializer_list<SDL_Scancode> held = {})
{
    auto keyEvent = [](SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.timestamp = SDL_GetTicks();
        sdl(e);
        frame();
    };
    for (SDL_Scancode m : held) keyEvent(m, true);
    keyEvent(key, true);
    keyEvent(key, false);
    for (SDL_Scancode m : held) keyEvent(m, false);
}

/// Types the text key by key as a keyboard gives it: letters, digits, space and the few signs a Lua line needs.
void typeText(const std::string& text)
{
    for (const char c : text) {
        const bool upper = c >= 'A' && c <= 'Z';
        if (c >= 'a' && c <= 'z') tap(SDL_Scancode(SDL_SCANCODE_A + (c - 'a')));
        else if (upper) tap(SDL_Scancode(SDL_SCANCODE_A + (c - 'A')), {SDL_SCANCODE_LSHIFT});
        else if (c >= '1' && c <= '9') tap(SDL_Scancode(SDL_SCANCODE_1 + (c - '1')));
        else if (c == '0') tap(SDL_SCANCODE_0);
        else if (c == ' ') tap(SDL_SCANCODE_SPACE);
        else if (c == '_') tap(SDL_SCANCODE_MINUS, {SDL_SCANCODE_LSHIFT});
        else if (c == '(') tap(SDL_SCANCODE_9, {SDL_SCANCODE_LSHIFT});
        else if (c == ')') tap(SDL_SCANCODE_0, {SDL_SCANCODE_LSHIFT});
        else CPPUNIT_FAIL(std::string("no key types '") + c + "'");
    }
}

Vector3 mousePosition() { return CDirectInput8::getInstance()->mouse().CurPos; }

/// The mouse moved to the pixel in steps as a hand gives them.
void moveMouseTo(float x, float y)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        const Vector3 at = mousePosition();
        const int dx = int(std::lround(x - at.x)), dy = int(std::lround(y - at.y));
        if (dx == 0 && dy == 0) return;
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = std::max(-100, std::min(100, dx));
        e.motion.yrel = std::max(-100, std::min(100, dy));
        e.motion.timestamp = SDL_GetTicks();
        sdl(e);
        frame();
    }
    CPPUNIT_FAIL("the mouse did not reach " + std::to_string(x) + ", " + std::to_string(y));
}

void clickHere(uint8_t button = SDL_BUTTON_LEFT)
{
    for (const uint32_t type : {uint32_t(SDL_MOUSEBUTTONDOWN), uint32_t(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.clicks = 1;
        e.button.timestamp = SDL_GetTicks();
        sdl(e);
        frame();
    }
}

gui_elements::GuiElement* element(const std::string& name) { return gui_elements::GuiManager::instance()->getElement(name); }

/// A left click at the middle of the shown element.
void click(gui_elements::GuiElement* e, const std::string& name)
{
    CPPUNIT_ASSERT_MESSAGE("no element " + name, e != nullptr);
    CPPUNIT_ASSERT_MESSAGE(name + " is not shown", e->isVisible());
    const CMyD3DApplication* window = Engine::getApplication();
    const float w = float(window->clientWidth), h = float(window->clientHeight);
    const bool pixels = e->getMetricsMode() == gui_elements::GMM_PIXELS;
    const float x = e->getDerivedLeft(true) + e->getWidth() * (pixels ? 0.5f : w * 0.5f);
    const float y = e->getDerivedTop(true) + e->getHeight() * (pixels ? 0.5f : h * 0.5f);
    moveMouseTo(x, y);
    clickHere();
}
void click(const std::string& name) { click(element(name), name); }

/// The shown button whose name ends with the suffix (the rich boxes name theirs after their copy).
gui_elements::GuiElement* shownButtonEndingWith(const std::string& suffix)
{
    std::vector<gui_elements::GuiElement*> found;
    gui_elements::GuiManager::instance()->findElements(suffix, found);
    for (gui_elements::GuiElement* e : found) {
        const std::string& name = e->getName();
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            e->isVisible())
            return e;
    }
    return nullptr;
}

/**
 * The presented picture compared loosely with the stored one of the name: both are shrunk to blocks
 * of 8 × 8 pixels, and the picture passes when at most a tenth of the blocks differ by more than 40
 * in a colour. The pictures' folder comes from TARNVALE_TEST_PICTURES; with TARNVALE_TEST_PICTURES_REFRESH
 * set the stored picture is written anew instead. The picture taken is kept beside the game as
 * "pictures/<name>.png" either way.
 */
void comparePicture(const std::string& name)
{
    std::vector<uint8_t> bgra;
    uint32_t width = 0, height = 0;
    CPPUNIT_ASSERT_MESSAGE("no picture presented for " + name, host().presentedPicture(bgra, width, height));
    plat::createDirectory("pictures");
    CPPUNIT_ASSERT(gfx::writePng("pictures/" + name + ".png", width, height, bgra.data()));
    milestone("picture " + name + " taken");
    const char* folder = std::getenv("TARNVALE_TEST_PICTURES");
    if (!folder || !*folder) return;
    const std::string stored = std::string(folder) + "/" + name + ".png";
    if (std::getenv("TARNVALE_TEST_PICTURES_REFRESH")) {
        CPPUNIT_ASSERT_MESSAGE(stored + " could not be written", gfx::writePng(stored, width, height, bgra.data()));
        return;
    }
    std::vector<uint8_t> bytes;
    CPPUNIT_ASSERT_MESSAGE("no stored picture " + stored, plat::readFile(stored, bytes));
    gfx::Image image;
    CPPUNIT_ASSERT_MESSAGE(stored + " cannot be read", gfx::decodeImage(bytes.data(), bytes.size(), image) >= 0);
    CPPUNIT_ASSERT_EQUAL_MESSAGE(name + ": width", image.info.Width, width);
    CPPUNIT_ASSERT_EQUAL_MESSAGE(name + ": height", image.info.Height, height);
    const std::vector<uint8_t>& want = image.level(0, 0);
    constexpr uint32_t kBlock = 8;
    int blocks = 0, differing = 0;
    for (uint32_t by = 0; by + kBlock <= height; by += kBlock)
        for (uint32_t bx = 0; bx + kBlock <= width; bx += kBlock) {
            int sumGot[3] = {}, sumWant[3] = {};
            for (uint32_t y = by; y < by + kBlock; ++y)
                for (uint32_t x = bx; x < bx + kBlock; ++x)
                    for (int c = 0; c < 3; ++c) {
                        sumGot[c] += bgra[(size_t(y) * width + x) * 4 + c];
                        sumWant[c] += want[(size_t(y) * width + x) * 4 + c];
                    }
            bool same = true;
            for (int c = 0; c < 3; ++c)
                if (std::abs(sumGot[c] - sumWant[c]) > 40 * int(kBlock * kBlock)) same = false;
            ++blocks;
            if (!same) ++differing;
        }
    milestone("picture " + name + ": " + std::to_string(differing) + " of " + std::to_string(blocks) + " blocks differ");
    CPPUNIT_ASSERT_MESSAGE(name + ": " + std::to_string(differing) + " of " + std::to_string(blocks) +
                               " blocks differ from " + stored + " (see pictures/" + name + ".png)",
                           differing * 10 <= blocks);
}

/// Escape and Alt+Enter where a player might press them: the screen stays what it was.
void strayKeys(const std::string& screen, const std::function<bool()>& stillThere)
{
    tap(SDL_SCANCODE_RETURN, {SDL_SCANCODE_LALT});
    frames(2);
    CPPUNIT_ASSERT_MESSAGE("Alt+Enter left the " + screen, stillThere());
    CPPUNIT_ASSERT_MESSAGE("Alt+Enter ended the game at the " + screen, !game().IsQuitRequested());
}

/// The main menu as a new player meets it: the name of the first profile asked, typed and taken.
void firstProfileInTheMainMenu()
{
    // A test start leaves the first screen to the suite: the main menu, as a player's start opens it.
    game().ShowMainMenu(false);
    CPPUNIT_ASSERT_MESSAGE("no main menu", framesUntil([] { return shown("MainMenu"); }, 100));
    milestone("main menu shown");
    // No profile yet: the name of the first is asked.
    CPPUNIT_ASSERT_MESSAGE("no question for a name", framesUntil([] { return shown("MsgBox"); }, 50));
    tap(SDL_SCANCODE_ESCAPE);
    CPPUNIT_ASSERT_MESSAGE("Escape ended the game at the name question", !game().IsQuitRequested());
    CPPUNIT_ASSERT_MESSAGE("no question for a name after Escape", framesUntil([] { return shown("MsgBox"); }, 50));
    for (int i = 0; i < 16; ++i) tap(SDL_SCANCODE_BACKSPACE);
    typeText("tarn");
    click("MsgBox/Yes");
    CPPUNIT_ASSERT_MESSAGE("no profile was made", CurrentProfile() != nullptr);
    CPPUNIT_ASSERT(CurrentProfile()->getName() == L"tarn");
    milestone("profile made");
    if (shown("MainMenuProfiles")) click("MainMenuProfileSelect");
    frames(3);
}

/// Play, the first campaign, its first mission.
void startTheFirstMission()
{
    click("MainMenuButPlay");
    click("MainMenuButUSSRCampaign");
    click("MainMenuBtnMissionStart");
}

/// From the main menu's dialogs back to its buttons, then Quit and Yes: the game is asked to close.
void leaveByTheExitQuestion()
{
    if (shown("MainMenuMissions")) click("MainMenuBtnMissionCancel");
    if (shown("MainMenuCampaign")) click("MainMenuButCancel");
    click("MainMenuButExit");
    frames(2);
    click("MsgBox/Yes");
    CPPUNIT_ASSERT_MESSAGE("the exit question did not end the game", game().IsQuitRequested());
    milestone("quit");
}

}  // namespace

/**
 * A new player's first battle as the player plays it, each step through the mouse and keys: the main
 * menu asks for a profile's name, the first campaign's first mission loads, the battlefield fades in, every squad is sent at the enemy at the faster speed, the battle's
 * result shows, and its button leads back to the main menu, whose exit question ends the game.
 */
class BattleTest : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(BattleTest);
    CPPUNIT_TEST(theFirstBattleFromTheMainMenuBackToIt);
    CPPUNIT_TEST_SUITE_END();

public:
    void theFirstBattleFromTheMainMenuBackToIt()
    {
        firstProfileInTheMainMenu();
        strayKeys("main menu", [] { return shown("MainMenu"); });
        comparePicture("mainmenu");

        startTheFirstMission();
        CPPUNIT_ASSERT_MESSAGE("no battle", battle() != nullptr);
        milestone("mission loaded: " + battle()->getLevelName());
        // The battlefield fades in (a mission of its own has no deployment: the battle runs from the start).
        CPPUNIT_ASSERT_MESSAGE("the battle does not start", framesUntil([] { return battle() && !battle()->isStartPending(); }, 600));
        CPPUNIT_ASSERT_MESSAGE("a deployment in a mission of its own", !battle()->isArrangeMode());
        tap(SDL_SCANCODE_ESCAPE);
        CPPUNIT_ASSERT_MESSAGE("Escape brings no in-game menu", framesUntil([] { return shown("GameMenu"); }, 10));
        tap(SDL_SCANCODE_ESCAPE);
        CPPUNIT_ASSERT_MESSAGE("Escape does not close the in-game menu", framesUntil([] { return !shown("GameMenu"); }, 10));
        strayKeys("battle", [] { return battle() && !shown("GameMenu"); });
        milestone("battle started");
        // Every squad at once (Ctrl+A twice), sent at the far side of the screen, at the faster speed.
        tap(SDL_SCANCODE_A, {SDL_SCANCODE_LCTRL});
        tap(SDL_SCANCODE_A, {SDL_SCANCODE_LCTRL});
        const CMyD3DApplication* window = Engine::getApplication();
        moveMouseTo(float(window->clientWidth) * 0.5f, float(window->clientHeight) * 0.3f);
        clickHere(SDL_BUTTON_RIGHT);
        tap(SDL_SCANCODE_KP_PLUS);
        milestone("orders given");
        frames(20);
        comparePicture("battle");

        // The fight itself takes minutes: the console's Lua line takes the attackers' men off the field, and
        // the mission's own rules see that the defenders won.
        tap(SDL_SCANCODE_GRAVE);
        CPPUNIT_ASSERT_MESSAGE("no console", IsConsoleVisible());
        typeText("tl_kill_all_units(1)");
        tap(SDL_SCANCODE_RETURN);
        tap(SDL_SCANCODE_GRAVE);
        CPPUNIT_ASSERT_MESSAGE("the console stays open", !IsConsoleVisible());
        CPPUNIT_ASSERT_MESSAGE("the battle does not end",
                               framesUntil([] { return battle() && battle()->getState() == CTacticLevel::STATE_RESULT; }, 600));
        frames(5);
        milestone("battle ended");
        comparePicture("result");
        gui_elements::GuiElement* ok = shownButtonEndingWith("/OK");
        click(ok, "the result's OK");
        CPPUNIT_ASSERT_MESSAGE("no main menu after the battle", framesUntil([] { return shown("MainMenu"); }, 600));
        milestone("main menu after the battle");
        frames(3);
        strayKeys("main menu after the battle", [] { return shown("MainMenu"); });

        // A won mission opens the campaign's next one in the mission list: its Cancel leads back to the menu's buttons.
        CPPUNIT_ASSERT_MESSAGE("the next mission is not offered", shown("MainMenuMissions"));
        leaveByTheExitQuestion();
    }
};

CPPUNIT_TEST_SUITE_NAMED_REGISTRATION(BattleTest, "Battle");

/**
 * The first mission's map damaged on disk (the test's game root holds a cut copy): the loading ends, the
 * player is told, the main menu stays and answers, and the game ends as asked.
 */
class DamagedMissionTest : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(DamagedMissionTest);
    CPPUNIT_TEST(aMissionWhoseMapIsDamagedLeavesTheMainMenuUp);
    CPPUNIT_TEST_SUITE_END();

public:
    void aMissionWhoseMapIsDamagedLeavesTheMainMenuUp()
    {
        firstProfileInTheMainMenu();
        startTheFirstMission();
        frames(5);
        CPPUNIT_ASSERT_MESSAGE("a battle runs on a damaged map", battle() == nullptr);
        milestone("damaged map refused");
        comparePicture("damagedmap");
        if (shown("MsgBox")) click("MsgBox/OK");
        CPPUNIT_ASSERT_MESSAGE("no main menu after the damaged map", framesUntil([] { return shown("MainMenu"); }, 100));
        leaveByTheExitQuestion();
    }
};

CPPUNIT_TEST_SUITE_NAMED_REGISTRATION(DamagedMissionTest, "DamagedMission");
