/** @file BattleAutoTests.cpp The in-game suite "Battle": a player's first battle from the main menu back to it, through the input devices. */
#include "app/CBrenmoor.h"
#include "app/FrontEndHooks.h"
#include "app/dev/Console.h"
#include "app/dev/AutoTests.h"
#include "app/input/CDirectInput8.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "frontend/dialogs/MsgBox.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/UserProfile.h"
#include "gui/GuiElement.h"
#include "gui/GuiManager.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/gfx/Image.h"
#include "platform/input/InputSystem.h"
#include "render/device/D3DApplication.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/orders/CTLSelect.h"
#include "units/squads/TLBaseSquad.h"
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
        else if (c == ',') tap(SDL_SCANCODE_COMMA);
        else if (c == '.') tap(SDL_SCANCODE_PERIOD);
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

/// An event put into the window's queue, where the run loop's next frame takes it as the system's would.
void queue(SDL_Event e)
{
    e.common.timestamp = SDL_GetTicks();
    CPPUNIT_ASSERT_MESSAGE(std::string("the event was not queued: ") + SDL_GetError(), SDL_PushEvent(&e) == 1);
}

/// A key pressed and released through the window's queue (so the window sees it as well as the input devices), a frame after each.
void windowKey(SDL_Scancode key, uint16_t modifiers = KMOD_NONE)
{
    for (const uint32_t type : {uint32_t(SDL_KEYDOWN), uint32_t(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = key;
        e.key.keysym.sym = SDL_GetKeyFromScancode(key);
        e.key.keysym.mod = modifiers;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        queue(e);
        frame();
    }
}

bool windowed() { return Engine::getApplication()->windowed; }

/**
 * Alt+Enter where a player might press it: the game goes to full screen and, at the second press,
 * back to its window of the size it had, and the screen stays what it was all along.
 */
void fullScreenAndBack(const std::string& screen, const std::function<bool()>& stillThere)
{
    const CMyD3DApplication* window = Engine::getApplication();
    const int width = window->clientWidth, height = window->clientHeight;
    CPPUNIT_ASSERT_MESSAGE("the game is not in its window at the " + screen, windowed());
    for (const bool full : {true, false}) {
        windowKey(SDL_SCANCODE_RETURN, KMOD_LALT);
        frames(2);
        CPPUNIT_ASSERT_MESSAGE("Alt+Enter did not switch the screen mode at the " + screen, windowed() != full);
        CPPUNIT_ASSERT_MESSAGE("Alt+Enter left the " + screen, stillThere());
        CPPUNIT_ASSERT_MESSAGE("Alt+Enter ended the game at the " + screen, !game().IsQuitRequested());
    }
    CPPUNIT_ASSERT_EQUAL_MESSAGE("the window's width after Alt+Enter at the " + screen, width, window->clientWidth);
    CPPUNIT_ASSERT_EQUAL_MESSAGE("the window's height after Alt+Enter at the " + screen, height, window->clientHeight);
}

/// Escape where it changes nothing (the main menu's screens, a question): the screen stays what it was.
void idleEscape(const std::string& screen, const std::function<bool()>& stillThere)
{
    windowKey(SDL_SCANCODE_ESCAPE);
    frames(2);
    CPPUNIT_ASSERT_MESSAGE("Escape ended the game at the " + screen, !game().IsQuitRequested());
    CPPUNIT_ASSERT_MESSAGE("Escape left the " + screen, stillThere());
}

/// Escape over a battle's screen: the in-game menu opens over it, a second Escape closes it, and the screen is still there.
void escapeOpensTheGameMenu(const std::string& screen, const std::function<bool()>& stillThere)
{
    windowKey(SDL_SCANCODE_ESCAPE);
    CPPUNIT_ASSERT_MESSAGE("Escape brings no in-game menu at the " + screen, framesUntil([] { return shown("GameMenu"); }, 10));
    windowKey(SDL_SCANCODE_ESCAPE);
    CPPUNIT_ASSERT_MESSAGE("Escape does not close the in-game menu at the " + screen, framesUntil([] { return !shown("GameMenu"); }, 10));
    CPPUNIT_ASSERT_MESSAGE("Escape left the " + screen, stillThere());
    CPPUNIT_ASSERT_MESSAGE("Escape ended the game at the " + screen, !game().IsQuitRequested());
}

/// The window closed as its frame's close button closes it: the next frame ends the game, with no question.
void closeTheWindow(const std::string& screen)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    queue(e);
    host().runFrame();
    CPPUNIT_ASSERT_MESSAGE("closing the window did not end the game at the " + screen, game().IsQuitRequested());
    milestone("window closed at the " + screen);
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
    idleEscape("name question", [] { return shown("MsgBox"); });
    fullScreenAndBack("name question", [] { return shown("MsgBox"); });
    for (int i = 0; i < 16; ++i) tap(SDL_SCANCODE_BACKSPACE);
    typeText("tarn");
    click("MsgBox/Yes");
    CPPUNIT_ASSERT_MESSAGE("no profile was made", CurrentProfile() != nullptr);
    CPPUNIT_ASSERT(CurrentProfile()->getName() == L"tarn");
    milestone("profile made");
    if (shown("MainMenuProfiles")) click("MainMenuProfileSelect");
    frames(3);
}

/// Play, the first campaign, its first mission; Escape and Alt+Enter leave each dialog as it is.
void startTheFirstMission(bool strayKeysOnTheWay)
{
    click("MainMenuButPlay");
    if (strayKeysOnTheWay) {
        idleEscape("campaign choice", [] { return shown("MainMenuCampaign"); });
        fullScreenAndBack("campaign choice", [] { return shown("MainMenuCampaign"); });
    }
    click("MainMenuButUSSRCampaign");
    if (strayKeysOnTheWay) {
        idleEscape("mission list", [] { return shown("MainMenuMissions"); });
        fullScreenAndBack("mission list", [] { return shown("MainMenuMissions"); });
    }
    click("MainMenuBtnMissionStart");
}

/// The battle that loaded fades in and runs (a mission of its own has no deployment: the battle runs from the start).
void untilTheBattleRuns()
{
    CPPUNIT_ASSERT_MESSAGE("no battle", battle() != nullptr);
    milestone("mission loaded: " + battle()->getLevelName());
    CPPUNIT_ASSERT_MESSAGE("the battle does not start", framesUntil([] { return battle() && !battle()->isStartPending(); }, 600));
    CPPUNIT_ASSERT_MESSAGE("a deployment in a mission of its own", !battle()->isArrangeMode());
}

/// The fight itself takes minutes: the console's Lua line takes the enemy's men off the field, and the mission's own
/// rules see that the player won. A mission won only with a place held gets the console's line `first` before: it
/// puts men of ours there, as the walk there would.
void endTheFightFromTheConsole(const std::string& first = "")
{
    tap(SDL_SCANCODE_GRAVE);
    CPPUNIT_ASSERT_MESSAGE("no console", IsConsoleVisible());
    if (!first.empty()) {
        typeText(first);
        tap(SDL_SCANCODE_RETURN);
    }
    typeText("tl_kill_all_units(1)");
    tap(SDL_SCANCODE_RETURN);
    tap(SDL_SCANCODE_GRAVE);
    CPPUNIT_ASSERT_MESSAGE("the console stays open", !IsConsoleVisible());
    CPPUNIT_ASSERT_MESSAGE("the battle does not end",
                           framesUntil([] { return battle() && battle()->getState() == CTacticLevel::STATE_RESULT; }, 600));
    frames(5);
}

/// The result's box: its OK.
gui_elements::GuiElement* resultButton() { return shownButtonEndingWith("/OK"); }

/// In the in-game menu: the running battle saved under the name, through the save panel.
void saveAs(const std::string& name)
{
    click("GameMenuBtnSave");
    CPPUNIT_ASSERT_MESSAGE("no save panel", framesUntil([] { return shown("SaveLoad"); }, 10));
    // The panel opens with an empty name field, which has the keys.
    typeText(name);
    click("btn_save_saveload");
    CPPUNIT_ASSERT_MESSAGE("the save panel stays after saving " + name, framesUntil([] { return !shown("SaveLoad"); }, 10));
    CPPUNIT_ASSERT_MESSAGE("a box after saving " + name + ": " + plat::wideToUtf8(GetMsgBoxText()), !MsgBoxOpen);
    CPPUNIT_ASSERT_MESSAGE("the battle was not saved as " + name, CurrentProfile()->hasSave(plat::utf8ToWide(name)));
}

/// The campaign's next mission, offered by the mission list after a won one, played at the faster speed to its result and its OK.
void playTheOfferedMission()
{
    CPPUNIT_ASSERT_MESSAGE("the next mission is not offered", shown("MainMenuMissions"));
    click("MainMenuBtnMissionStart");
    untilTheBattleRuns();
    tap(SDL_SCANCODE_KP_PLUS);
    // The mission's briefing comes a few seconds into the battle; the player reads it and closes it.
    CPPUNIT_ASSERT_MESSAGE("no briefing", framesUntil([] { return resultButton() != nullptr; }, 300));
    click(resultButton(), "the briefing's OK");
    endTheFightFromTheConsole();
    milestone("battle ended: " + battle()->getLevelName());
    click(resultButton(), "the result's OK");
}

/// The save file of the current profile's save of that name, changed as a failing disk or a hand would change it.
void damageSave(const std::string& name, const std::function<void(std::vector<uint8_t>&)>& change)
{
    const std::string path = CurrentProfile()->getSavePath(plat::utf8ToWide(name));
    std::vector<uint8_t> bytes;
    CPPUNIT_ASSERT_MESSAGE("the save " + name + " cannot be read at " + path, plat::readFile(path, bytes) && bytes.size() > 1000);
    change(bytes);
    CPPUNIT_ASSERT(plat::writeFile(path, bytes.data(), bytes.size()));
}

/// In the main menu's load panel: the row of the save's name chosen and loaded.
void loadFromTheMainMenu(const std::string& name)
{
    CPPUNIT_ASSERT_MESSAGE("no main menu to load from", shown("MainMenu"));
    click("MainMenuButLoad");
    CPPUNIT_ASSERT_MESSAGE("no load panel", framesUntil([] { return shown("SaveLoad"); }, 10));
    auto* list = dynamic_cast<gui_elements::CListBoxGuiElement*>(element("files_list_saveload"));
    CPPUNIT_ASSERT_MESSAGE("no list of saves", list != nullptr);
    int row = -1;
    for (int i = 0; i < list->getItemCount(); ++i)
        if (list->getItemCaption(i).rfind(plat::utf8ToWide(name + " "), 0) == 0) row = i;
    CPPUNIT_ASSERT_MESSAGE("the save " + name + " is not listed", row >= 0);
    // A click this soon after the menu's would be a double click, which loads whatever row it hits.
    const uint32_t calm = SDL_GetTicks() + 600;
    while (SDL_GetTicks() < calm) frame();
    click(list->getItemElement(row), "the row of " + name);
    CPPUNIT_ASSERT_MESSAGE("the row of " + name + " is not chosen", list->isItemSelected(row));
    click("btn_load_saveload");
}

}  // namespace

/**
 * A new player's campaign as the player plays it, each step through the mouse and keys: the main menu
 * asks for a profile's name, the first campaign's first mission loads, the battlefield fades in, the
 * battle is saved three times, every squad is sent at the enemy at the faster speed, the battle's
 * result shows, and its button leads back to the main menu, which offers the next mission; the
 * campaign's other two missions are won in turn, and the last one's result leads to the campaign's
 * final screen, whose button leads back to the main menu. Two of the saves are then damaged on disk:
 * loading either from the main menu is refused with a box, the menu goes on, and the third save still
 * loads into its battle, which ends when the window is closed. Escape and Alt+Enter are pressed on
 * every screen on the way.
 */
class BattleTest : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(BattleTest);
    CPPUNIT_TEST(theFirstCampaignFromTheMainMenuToItsFinalScreen);
    CPPUNIT_TEST_SUITE_END();

public:
    void theFirstCampaignFromTheMainMenuToItsFinalScreen()
    {
        firstProfileInTheMainMenu();
        idleEscape("main menu", [] { return shown("MainMenu"); });
        fullScreenAndBack("main menu", [] { return shown("MainMenu"); });
        comparePicture("mainmenu");

        startTheFirstMission(true);
        untilTheBattleRuns();
        escapeOpensTheGameMenu("battle", [] { return battle() != nullptr; });
        fullScreenAndBack("battle", [] { return battle() && !shown("GameMenu"); });
        milestone("battle started");

        // Saved from the in-game menu; Escape leaves the save panel for the menu, and the menu for the battle.
        windowKey(SDL_SCANCODE_ESCAPE);
        CPPUNIT_ASSERT_MESSAGE("Escape brings no in-game menu", framesUntil([] { return shown("GameMenu"); }, 10));
        fullScreenAndBack("in-game menu", [] { return shown("GameMenu"); });
        click("GameMenuBtnSave");
        CPPUNIT_ASSERT_MESSAGE("no save panel", framesUntil([] { return shown("SaveLoad"); }, 10));
        fullScreenAndBack("save panel", [] { return shown("SaveLoad"); });
        windowKey(SDL_SCANCODE_ESCAPE);
        CPPUNIT_ASSERT_MESSAGE("Escape does not close the save panel", framesUntil([] { return !shown("SaveLoad"); }, 10));
        CPPUNIT_ASSERT_MESSAGE("Escape at the save panel closed the in-game menu", shown("GameMenu"));
        for (const char* name : {"kept", "cut", "spoilt"}) saveAs(name);
        windowKey(SDL_SCANCODE_ESCAPE);
        CPPUNIT_ASSERT_MESSAGE("Escape does not close the in-game menu", framesUntil([] { return !shown("GameMenu"); }, 10));
        milestone("battle saved");

        // Every squad at once (Ctrl+A twice), sent at the far side of the screen, at the faster speed.
        tap(SDL_SCANCODE_A, {SDL_SCANCODE_LCTRL});
        tap(SDL_SCANCODE_A, {SDL_SCANCODE_LCTRL});
        // The view pans along the field at the fast speed (Ctrl and the arrow; Ctrl+A itself leaves the view).
        tap(SDL_SCANCODE_LEFT, {SDL_SCANCODE_LCTRL});
        tap(SDL_SCANCODE_LEFT, {SDL_SCANCODE_LCTRL});
        const CMyD3DApplication* window = Engine::getApplication();
        moveMouseTo(float(window->clientWidth) * 0.5f, float(window->clientHeight) * 0.3f);
        clickHere(SDL_BUTTON_RIGHT);
        tap(SDL_SCANCODE_KP_PLUS);
        milestone("orders given");
        frames(20);
        comparePicture("battle");

        // The first mission is won only with men of ours in its trench line: the first selected squad, still on its
        // way, is put there.
        CTLSelect* selection = battle()->getSelection(battle()->getMyPlayerId());
        CPPUNIT_ASSERT_MESSAGE("Ctrl+A selected nobody", selection && selection->hasSelection());
        endTheFightFromTheConsole("set_squad_pos(" + std::to_string(selection->getSelected().front()->getUnikalNumber()) +
                                  ", Ashford.line.x, Ashford.line.z)");
        milestone("battle ended");
        CPPUNIT_ASSERT_MESSAGE("the result shows no OK", resultButton() != nullptr);
        escapeOpensTheGameMenu("result", [] { return resultButton() != nullptr; });
        fullScreenAndBack("result", [] { return resultButton() != nullptr; });
        comparePicture("result");
        click(resultButton(), "the result's OK");
        CPPUNIT_ASSERT_MESSAGE("no main menu after the battle", framesUntil([] { return shown("MainMenu"); }, 600));
        milestone("main menu after the battle");
        frames(3);
        fullScreenAndBack("main menu after the battle", [] { return shown("MainMenu"); });

        // The campaign's next two missions, each offered by the mission list after the one before.
        playTheOfferedMission();
        CPPUNIT_ASSERT_MESSAGE("no main menu after the second battle", framesUntil([] { return shown("MainMenu"); }, 600));
        playTheOfferedMission();
        // The last mission's result leads to the campaign's final screen instead of the menu.
        CPPUNIT_ASSERT_MESSAGE("no final screen", framesUntil([] { return shown("FinalScreen"); }, 600));
        frames(3);
        milestone("final screen");
        escapeOpensTheGameMenu("final screen", [] { return shown("FinalScreen"); });
        fullScreenAndBack("final screen", [] { return shown("FinalScreen"); });
        comparePicture("final");
        click("FinalButton");
        CPPUNIT_ASSERT_MESSAGE("no main menu after the final screen", framesUntil([] { return shown("MainMenu"); }, 600));
        CPPUNIT_ASSERT_MESSAGE("a battle stays behind the final screen", battle() == nullptr);
        if (shown("MainMenuMissions")) click("MainMenuBtnMissionCancel");
        if (shown("MainMenuCampaign")) click("MainMenuButCancel");
        milestone("main menu after the campaign");

        // Two saves damaged on disk: one cut short, one with bytes changed deep inside; each is refused with a box.
        damageSave("cut", [](std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() / 2); });
        damageSave("spoilt", [](std::vector<uint8_t>& bytes) {
            for (size_t i = bytes.size() * 3 / 4; i < bytes.size() * 3 / 4 + 16; ++i) bytes[i] ^= 0x5A;
        });
        for (const char* name : {"cut", "spoilt"}) {
            loadFromTheMainMenu(name);
            CPPUNIT_ASSERT_MESSAGE(std::string("no box for the damaged save ") + name, framesUntil([] { return shown("MsgBox"); }, 10));
            CPPUNIT_ASSERT_MESSAGE(std::string("the box for the damaged save ") + name + " says " + plat::wideToUtf8(GetMsgBoxText()),
                                   GetMsgBoxText() == GetString("IDS_SAVE_DAMAGED"));
            CPPUNIT_ASSERT_MESSAGE(std::string("a battle runs from the damaged save ") + name, battle() == nullptr);
            if (std::string(name) == "cut") {
                idleEscape("damaged save's box", [] { return shown("MsgBox"); });
                fullScreenAndBack("damaged save's box", [] { return shown("MsgBox"); });
                comparePicture("damagedsave");
            }
            click("MsgBox/OK");
            CPPUNIT_ASSERT_MESSAGE("no main menu after the damaged save", framesUntil([] { return shown("MainMenu") && !shown("SaveLoad"); }, 10));
        }
        milestone("damaged saves refused");

        // The save left whole still loads, into its battle; closing the window there ends the game.
        loadFromTheMainMenu("kept");
        untilTheBattleRuns();
        CPPUNIT_ASSERT_MESSAGE("the saved battle is not the first mission's", battle()->getLevelName().find("Ashford") != std::string::npos);
        CPPUNIT_ASSERT_MESSAGE("a box over the loaded battle: " + plat::wideToUtf8(GetMsgBoxText()), !MsgBoxOpen);
        frames(10);
        closeTheWindow("battle");
    }
};

CPPUNIT_TEST_SUITE_NAMED_REGISTRATION(BattleTest, "Battle");

/**
 * The first mission's map damaged on disk (the test's game root holds a cut copy): the main menu's exit
 * question answered No keeps the menu up; the window is closed while the mission loads, the loading
 * ends, the player is told, and the close, kept waiting by the load, ends the game at the menu.
 */
class DamagedMissionTest : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(DamagedMissionTest);
    CPPUNIT_TEST(aMissionWhoseMapIsDamagedLeavesTheMainMenuUp);
    CPPUNIT_TEST_SUITE_END();

public:
    void aMissionWhoseMapIsDamagedLeavesTheMainMenuUp()
    {
        firstProfileInTheMainMenu();
        click("MainMenuButExit");
        frames(2);
        click("MsgBox/No");
        CPPUNIT_ASSERT_MESSAGE("No to the exit question ended the game", !game().IsQuitRequested());
        CPPUNIT_ASSERT_MESSAGE("No to the exit question left the main menu", framesUntil([] { return shown("MainMenu") && !shown("MsgBox"); }, 10));

        // The window's close comes while the loading screen shows; the load holds the game until it ends.
        FrontEndHooks& hooks = CurrentFrontEndHooks();
        const auto loadingScreen = hooks.showLoadingScreen;
        bool closedWhileLoading = false;
        hooks.showLoadingScreen = [&](const std::string& textKey, int kind, const std::string& steps) {
            if (loadingScreen) loadingScreen(textKey, kind, steps);
            if (closedWhileLoading) return;
            closedWhileLoading = true;
            SDL_Event e{};
            e.type = SDL_QUIT;
            queue(e);
        };
        startTheFirstMission(false);
        hooks.showLoadingScreen = loadingScreen;
        CPPUNIT_ASSERT_MESSAGE("no loading screen", closedWhileLoading);
        CPPUNIT_ASSERT_MESSAGE("a battle runs on a damaged map", battle() == nullptr);
        CPPUNIT_ASSERT_MESSAGE("the damaged map is not told", shown("MsgBox") && shown("MainMenu"));
        milestone("damaged map refused");
        comparePicture("damagedmap");
        host().runFrame();
        CPPUNIT_ASSERT_MESSAGE("the close during the loading did not end the game", game().IsQuitRequested());
        milestone("window closed at the loading screen");
    }
};

CPPUNIT_TEST_SUITE_NAMED_REGISTRATION(DamagedMissionTest, "DamagedMission");
