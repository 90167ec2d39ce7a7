/** @file OptionsDialogTest.cpp The options dialog driven through the GUI's input over a display the test chooses: its scales,
 * live changes and their undoing, the display modes, the graphics options and their way through the profile. */
#include "FrontEndSupport.h"

#include "app/media/SoundFxFiles.h"
#include "core/config/CVar.h"
#include "frontend/FrontEndCVars.h"
#include "frontend/menus/OptionsDialog.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/ProfileManager.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ComboBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/ScrollBarGuiElement.h"
#include "app/ui/InterfaceAll.h"
#include "render/device/RenderDevice.h"
#include "app/ui/InterfaceAll.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

/// A display whose modes the test chooses; it keeps what it is asked and can refuse a change.
struct ChosenDisplay : OptionsDisplay {
    std::vector<ListedDisplayMode> modes;
    ListedDisplayMode current{1024, 768, 60};
    bool windowed = false;
    // Read by applyMode alone, and only for its answer.
    bool refuse = false;
    float gamma = 1.0f, brightness = 0.0f;
    // Kept in the order asked, refused ones included, so a test can tell the attempt from the
    // return to the old mode.
    std::vector<DisplayModeRequest> requests;
    std::vector<ListedDisplayMode> listModes() const override { return modes; }
    ListedDisplayMode currentMode() const override { return current; }
    bool isWindowed() const override { return windowed; }
    float getGamma() const override { return gamma; }
    void setGamma(float g) override { gamma = g; }
    float getBrightness() const override { return brightness; }
    void setBrightness(float b) override { brightness = b; }
    // Notes the request before answering. Asking for the full-screen switch flips `windowed` even
    // while changes are refused, and `current` is never touched: a test that needs another mode in
    // use sets it itself.
    bool applyMode(const DisplayModeRequest& request) override
    {
        requests.push_back(request);
        if (request.toggleFullScreen) windowed = !windowed;
        return !refuse;
    }
};

// Binary mode keeps the line ends as they are in the file, so two readings can be compared whole.
// A file that cannot be opened reads as an empty text.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Fixture for the options dialog over a ChosenDisplay and the profile "Opt". The helpers reach the
// dialog's widgets by name and come in two strengths: choose() sets a combo directly, while
// chooseByMouse() and dragThumb() send the input a player would, with frames between so the layout
// keeps up.
class OptionsDialogs : public fetest::FrontEndScreens {
protected:
    void SetUp() override
    {
        FrontEndScreens::SetUp();
        if (!up) return;
        // Variables outlive a test: each starts from the registered defaults it reads.
        frontendvars::vsyncEnabled->setInt(0);
        savedWindowed = cvars::wndModeScreen->getInt();
        display.windowed = cvars::wndModeScreen->getBool();
        // Out of order and with 1024 x 768 at 60 listed twice. The dialog is expected to sort
        // these and drop the double, so item 0 is 800 x 600 and item 3 is 1280 x 1024.
        display.modes = {{1024, 768, 60}, {800, 600, 60}, {1280, 1024, 75}, {1024, 768, 60}, {1024, 768, 75}};
        // Comes before the profile is chosen, because choosing one applies its stored options,
        // brightness among them, to whatever display is set at that time.
        SetOptionsDisplay(&display);
        SelectProfileByName(L"Opt");
    }
    void TearDown() override
    {
        // `display` is a member of this fixture, so the dialog's pointer to it must be gone before
        // the fixture is. Null brings back the game's own display.
        SetOptionsDisplay(nullptr);
        // The window mode is the shell's own variable: the tests after these in the process read its default.
        if (up) cvars::wndModeScreen->setInt(savedWindowed);
        FrontEndScreens::TearDown();
    }
    // Holds the window mode from before the test. It is filled only when SetUp got past `up`,
    // which is why TearDown asks `up` before writing it back.
    int savedWindowed = 0;
    // Null both for an unknown name and for an element of another kind, as the cast fails for
    // either.
    gui_elements::ScrollBarGuiElement* slider(const char* name)
    {
        return dynamic_cast<gui_elements::ScrollBarGuiElement*>(element(name));
    }
    gui_elements::CComboBoxGuiElement* combo(const char* name)
    {
        return dynamic_cast<gui_elements::CComboBoxGuiElement*>(element(name));
    }
    // A missing box answers false just as an unticked one does, so a false says something only for
    // a name known to exist.
    bool checked(const char* name)
    {
        auto* box = dynamic_cast<gui_elements::CCheckBoxGuiElement*>(element(name));
        return box && box->getState();
    }
    /// The combo's item becomes the choice (as a click on its row in the open list makes it).
    void choose(const char* comboName, int item)
    {
        gui_elements::CComboBoxGuiElement* box = combo(comboName);
        ASSERT_NE(box, nullptr) << comboName;
        box->selectItem(item);
    }
    /// A frame of the interface: the elements lay themselves out as the game's frames make them.
    void frame()
    {
        if (CInterfaceAll* screen = CInterfaceAll::instance()) screen->RepaintWindows(nullptr, false, nullptr);
    }
    /// Opens the combo's list with a click on its button and clicks the item's row, as the player does.
    void chooseByMouse(const char* comboName, int item)
    {
        gui_elements::CComboBoxGuiElement* box = combo(comboName);
        ASSERT_NE(box, nullptr) << comboName;
        click(box->getExpandButtonElement()->getName());
        // The opened list gets its place and size in a frame. The row position worked out below is
        // read from that layout.
        frame();
        ASSERT_TRUE(box->isListShown()) << comboName;
        gui_elements::GuiElement* list = box->getList();
        // Half a row is added to hit the middle of the item: item 3 is clicked 3.5 row heights
        // below the top of the list. This holds while the list is not scrolled.
        clickAt(list->getDerivedLeft(true) + list->getWidth() / 3, list->getDerivedTop(true) + box->getRowHeight() * (item + 0.5f));
        frame();
    }
    /// Presses the slider's thumb, drags it dx pixels along in steps of a frame each and lets it go.
    void dragThumb(const char* sliderName, float dx)
    {
        gui_elements::GuiElement* bit = element(std::string(sliderName) + "/ScrollBit");
        ASSERT_NE(bit, nullptr) << sliderName;
        const float x = bit->getDerivedLeft(true) + bit->getWidth() / 2, y = bit->getDerivedTop(true) + bit->getHeight() / 2;
        // The pointer has to be over the thumb before the press. 503 is the move, 501 the press,
        // 507 a drag and 502 the release.
        mouseAt(503, x, y);
        mouseAt(501, x, y);
        // Four equal steps: a dx of 40 moves the mouse to 10, 20, 30 and 40 pixels from the start.
        // The last one already reaches the place of the release.
        for (int step = 1; step <= 4; ++step) {
            mouseAt(507, x + dx * float(step) / 4, y);
            frame();
        }
        mouseAt(502, x + dx, y);
        frame();
    }
    // Takes the sample's name from the game's own media settings, so the test follows them if
    // another file is configured.
    std::string buttonFocusFile() const
    {
        return GetSoundFxFile(Attr::loadFromFile("Data\\XmlFiles\\mediacfg.xml", ""), "ButtonFocus");
    }
    ChosenDisplay display;
};

}  // namespace

TEST(OptionsScales, GammaAndBrightnessPositionsGoThereAndBack)
{
    // Gamma has two straight stretches that meet at position 50 with 1.0. Below, a step is 1.3 /
    // 50 = 0.026, so 25 gives -0.3 + 0.65 = 0.35; above, it is 4.5 / 50 = 0.09, so 75 gives 1 +
    // 2.25 = 3.25. Brightness is one line, (position - 50) / 50, so 49 gives -0.02.
    const struct {
        int position;
        float gamma, brightness;
    } rows[] = {{0, -0.3f, -1.0f}, {25, 0.35f, -0.5f}, {49, 0.974f, -0.02f}, {50, 1.0f, 0.0f}, {75, 3.25f, 0.5f}, {100, 5.5f, 1.0f}};
    for (const auto& row : rows) {
        EXPECT_NEAR(GammaFromPosition(row.position), row.gamma, 1e-4) << row.position;
        EXPECT_NEAR(BrightnessFromPosition(row.position), row.brightness, 1e-4) << row.position;
        // Positions are compared exactly, so the way back may not lose a step to float error:
        // 0.974 must give 49 even if the division lands slightly under it.
        EXPECT_EQ(PositionFromGamma(row.gamma), row.position) << row.position;
        EXPECT_EQ(PositionFromBrightness(row.brightness), row.position) << row.position;
    }
    // Out of the scales' range: clamped.
    EXPECT_EQ(PositionFromGamma(-5.0f), 0);
    EXPECT_EQ(PositionFromGamma(20.0f), 100);
    EXPECT_EQ(PositionFromBrightness(-3.0f), 0);
    EXPECT_EQ(PositionFromBrightness(3.0f), 100);
    // Orders by width, then height, then rate. The last check matters for sorting: two equal texts
    // must not come before each other, or the order would not be a valid one for the standard
    // containers and algorithms.
    const CompareVideoModeTexts before;
    EXPECT_TRUE(before(L"800 x 600 , 60 Hz", L"1024 x 768 , 60 Hz")) << "by width as a number, not as text";
    EXPECT_TRUE(before(L"1024 x 600 , 75 Hz", L"1024 x 768 , 60 Hz"));
    EXPECT_TRUE(before(L"1024 x 768 , 60 Hz", L"1024 x 768 , 75 Hz"));
    EXPECT_FALSE(before(L"1024 x 768 , 60 Hz", L"1024 x 768 , 60 Hz"));
}

// Goes once through the dialog over the main menu: what it offers, what OK writes to the profile,
// the variables and the file, and what it shows when opened again. The chosen mode is only stored
// here; the battle test below covers applying it.
TEST_F(OptionsDialogs, OverTheMainMenuTheDialogListsModesOnceAndOkStoresWithoutChangingTheScreen)
{
    app->ShowMainMenu(false);
    ASSERT_FALSE(MsgBoxOpen);
    click("MainMenuButOptions");
    ASSERT_TRUE(shown("Options"));
    EXPECT_EQ(element("OptionsMainPanel")->getLeft(), 27.0f);
    EXPECT_EQ(element("OptionsMainPanel")->getTop(), 230.0f);
    gui_elements::CComboBoxGuiElement* modes = combo("OptionsResolutionsCombo");
    ASSERT_EQ(modes->getItemCount(), 4) << "the mode listed twice shows once";
    const wchar_t* const order[] = {L"800 x 600 , 60 Hz", L"1024 x 768 , 60 Hz", L"1024 x 768 , 75 Hz", L"1280 x 1024 , 75 Hz"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(modes->getItemCaption(i), order[i]);
    EXPECT_EQ(combo("OptionsTLQualityCombo")->getSelectedCaption(), GetString("IDS_SETTING_HIGH"));

    choose("OptionsResolutionsCombo", 3);
    choose("OptionsTLQualityCombo", 0);
    ASSERT_FALSE(checked("OptionsVsync")) << "a new profile starts with the game's vertical sync, off";
    click("OptionsVsync");
    click("OptionsButtonOk");
    EXPECT_FALSE(shown("Options"));
    EXPECT_TRUE(display.requests.empty()) << "the menu runs at 1024 x 768: the mode waits for the battle";
    UserProfile* profile = CurrentProfile();
    EXPECT_EQ(profile->getVideoMode(""), L"1280 x 1024 , 75 Hz");
    // The profile keeps the mode as the text shown in the combo, and requestedDisplayMode turns
    // that text back into numbers.
    EXPECT_EQ(MainMenuOptions::requestedDisplayMode().width, 1280);
    EXPECT_EQ(MainMenuOptions::requestedDisplayMode().refreshRate, 75);
    EXPECT_EQ(profile->getInt("TLQuality", 2), 0);
    EXPECT_TRUE(profile->getBool("VsyncEnabled", false));
    EXPECT_TRUE(frontendvars::vsyncEnabled->getBool());
    EXPECT_FALSE(frontendvars::w_shEnable->getBool()) << "low quality: no shadows";
    EXPECT_EQ(frontendvars::w_shMapSize->getInt(), 128);
    const std::string file = fileText("save/Opt/proData.xml");
    // Each key is searched together with its name attribute and quotes, so a key that is merely
    // part of a longer one does not count as found.
    for (const char* key : {"MusicEnable", "MusicVol", "SndFXEnable", "SndFXVol", "HardwAccelEnable", "GammaLevel", "BrightnessLevel",
                            "_VideoMode", "MissionInMenu", "WndMode", "VsyncEnabled", "TLQuality"})
        EXPECT_NE(file.find(std::string("name=\"") + key + "\""), std::string::npos) << key << " is in the file";

    // Opened again, the controls show what is stored.
    click("MainMenuButOptions");
    // `modes` was fetched at the first opening and is used again here, so the combo has to live on
    // while the dialog is closed.
    EXPECT_EQ(modes->getSelectedCaption(), L"1280 x 1024 , 75 Hz");
    EXPECT_EQ(combo("OptionsTLQualityCombo")->getSelectedIndex(), 0);
    EXPECT_TRUE(checked("OptionsVsync"));
    click("OptionsButtonCancel");
    EXPECT_EQ(luaError(), "");
}

// Opens the dialog once per case with no mode stored in the profile, so the selected caption can
// come only from the display.
TEST_F(OptionsDialogs, TheModeInUseIsShownWhenNoneIsStoredAndAWindowOffersItsOwnSize)
{
    const struct {
        const char* what;
        bool windowed;
        std::vector<ListedDisplayMode> modes;
        ListedDisplayMode current;
        // The captions in the order of the list. A rate of 0 leaves the Hz part out, so 1024 x 768
        // at 0 reads "1024 x 768". In the first case the window's size is not among the modes and
        // is added; in the last it is listed already and appears once.
        std::vector<std::wstring> offered;
        const wchar_t* shown;
    } cases[] = {
        {"a window on a virtual screen that lists one mode and no rate", true, {{1280, 1024, 0}}, {1024, 768, 0},
         {L"1024 x 768", L"1280 x 1024"}, L"1024 x 768"},
        {"full screen at one of two rates", false, {{1024, 768, 60}, {1024, 768, 75}, {1280, 1024, 75}}, {1024, 768, 75},
         {L"1024 x 768 , 60 Hz", L"1024 x 768 , 75 Hz", L"1280 x 1024 , 75 Hz"}, L"1024 x 768 , 75 Hz"},
        {"a window of a listed size", true, {{800, 600, 60}, {1024, 768, 60}}, {1024, 768, 60},
         {L"800 x 600 , 60 Hz", L"1024 x 768 , 60 Hz"}, L"1024 x 768 , 60 Hz"},
    };
    app->ShowMainMenu(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The display is changed before the click because the dialog reads the modes and the
        // current one when it opens.
        display.windowed = c.windowed;
        display.modes = c.modes;
        display.current = c.current;
        click("MainMenuButOptions");
        gui_elements::CComboBoxGuiElement* modes = combo("OptionsResolutionsCombo");
        std::vector<std::wstring> offered;
        for (int i = 0; i < modes->getItemCount(); ++i) offered.push_back(modes->getItemCaption(i));
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(modes->getSelectedCaption(), c.shown);
        // Closing with Cancel stores no mode, so the next case again starts with nothing chosen.
        click("OptionsButtonCancel");
    }
}

// Sets known values, moves the controls and watches each change arrive at once, then cancels and
// expects every value back along with an unchanged profile file.
TEST_F(OptionsDialogs, SlidersAndBoxesActAtOnceAndCancelUndoesThemWritingNothing)
{
    app->ShowMainMenu(false);
    media->setSoundVolume(50.0f);
    media->setMusicVolume(40.0f);
    display.gamma = 1.0f;
    click("MainMenuButOptions");
    const std::string before = fileText("save/Opt/proData.xml");
    EXPECT_EQ(slider("OptionsSFXScroll")->getScrollPosition(), 50u);
    EXPECT_EQ(slider("OptionsGammaScroll")->getScrollPosition(), 50u);
    EXPECT_EQ(slider("OptionsGammaScroll")->getStepCount(), 101u);
    const std::string sample = buttonFocusFile();
    // Sound volume and samples are checked only where the machine can play sound. Music volume,
    // gamma and brightness are checked in any case.
    const bool canHear = media->mDSWrapper && media->isSoundEnabled();
    // A slider event that moves it by less than a step plays no sample; a step plays it.
    slider("OptionsSFXScroll")->scrollToItem(50);
    if (canHear) {
        EXPECT_EQ(media->findPlayingSound(sample), nullptr) << "less than a step plays nothing";
    }
    // The down button raises the value by one and the up button lowers it: the sound goes from 50
    // to 51 here, and the brightness below from position 50 to 49.
    click("OptionsSFXScroll/DownButton");
    if (canHear) {
        EXPECT_FLOAT_EQ(media->getSoundVolume(), 51.0f);
        EXPECT_NE(media->findPlayingSound(sample), nullptr) << "a step plays the sample";
    }
    click("OptionMusicScroll/DownButton");
    EXPECT_FLOAT_EQ(media->getMusicVolume(), 41.0f);
    click("OptionsGammaScroll/DownButton");
    // Position 51 is one step above the middle, so the gamma becomes 1.09.
    EXPECT_NEAR(display.gamma, GammaFromPosition(51), 1e-5) << "the picture changes at once";
    click("OptionsBrightnessScroll/UpButton");
    EXPECT_NEAR(display.brightness, BrightnessFromPosition(49), 1e-5);
    const bool musicWas = media->isMusicEnabled();
    click("OptionsMusicCheck");
    EXPECT_NE(media->isMusicEnabled(), musicWas);
    click("OptionsHardwareAcceleration");
    // Read after the click, so this is the changed setting. The check after Cancel therefore
    // expects the opposite of it.
    const bool hardware = media->hardwareAcceleration;

    click("OptionsButtonCancel");
    EXPECT_FALSE(shown("Options"));
    EXPECT_FLOAT_EQ(display.gamma, 1.0f) << "the gamma of the opening";
    EXPECT_FLOAT_EQ(display.brightness, 0.0f);
    EXPECT_FLOAT_EQ(media->getMusicVolume(), 40.0f);
    if (canHear) {
        EXPECT_FLOAT_EQ(media->getSoundVolume(), 50.0f);
    }
    EXPECT_EQ(media->isMusicEnabled(), musicWas);
    EXPECT_NE(media->hardwareAcceleration, hardware);
    EXPECT_EQ(fileText("save/Opt/proData.xml"), before) << "Cancel writes nothing";
}

// Chooses two modes from a running battle, where OK asks the display immediately. The first is
// accepted, the second refused, and the refusal must leave both the profile and the screen with
// the first.
TEST_F(OptionsDialogs, InTheBattleOkAppliesTheModeAndAModeTheDisplayRefusesKeepsTheOldOne)
{
    CurrentProfile()->setVideoMode("", L"1024 x 768 , 60 Hz");
    ASSERT_TRUE(app->StartTacticLevel("Meadow.mpa", true));
    escape();
    ASSERT_TRUE(shown("GameMenu"));
    click("GameMenuBtnOptions");
    ASSERT_TRUE(shown("Options"));
    // With a screen 1024 wide and a panel of 900, the left edge is at 62.
    EXPECT_FLOAT_EQ(element("OptionsMainPanel")->getLeft(), (kW - 900) / 2.0f) << "centred outside the main menu";
    choose("OptionsResolutionsCombo", 0);
    click("OptionsButtonOk");
    ASSERT_EQ(display.requests.size(), 1u) << "applied at once";
    EXPECT_EQ(display.requests[0].width, 800);
    EXPECT_EQ(display.requests[0].height, 600);
    EXPECT_FALSE(shown("GameMenu")) << "OK goes back to the battle";
    EXPECT_FALSE(MsgBoxOpen);

    display.refuse = true;
    // Emptied so that the indexes below count only the requests of the second attempt.
    display.requests.clear();
    escape();
    click("GameMenuBtnOptions");
    choose("OptionsResolutionsCombo", 3);
    click("OptionsButtonOk");
    ASSERT_TRUE(MsgBoxOpen) << "a box says why";
    EXPECT_EQ(GetMsgBoxText(), GetSpecString("IDS_DISPLAY_MODE_REFUSED", L"1280 x 1024 , 75 Hz", L"", L""));
    EXPECT_EQ(CurrentProfile()->getVideoMode(""), L"800 x 600 , 60 Hz") << "the old mode stays";
    // The first request is the refused 1280 x 1024, the second the return to 800 x 600. The
    // display still refuses at that time, so it is the asking that is checked, not its success.
    ASSERT_EQ(display.requests.size(), 2u);
    EXPECT_EQ(display.requests[1].width, 800) << "and the screen goes back to it";
    click("MsgBox/OK");
    EXPECT_EQ(luaError(), "");
}

// The profile is new and nobody has touched its options. Applying them must store the defaults for
// fog and glow and must not switch glow off.
TEST_F(OptionsDialogs, ACommanderWhoNeverChoseFogAndGlowFightsWithBoth)
{
    UserProfile* profile = CurrentProfile();
    ASSERT_TRUE(profile);
    ASSERT_TRUE(app->StartTacticLevel("Meadow.mpa", true));
    frontendvars::tl_GlowEnabled->setInt(1);
    MainMenuOptions::applyGraphicsOptions();  // as choosing the profile does
    // The fallback given is false, so a true can only be a value that is really in the profile.
    EXPECT_TRUE(profile->getBool("Fog", false)) << "the stored default";
    EXPECT_TRUE(profile->getBool("Glow", false));
    EXPECT_EQ(frontendvars::tl_GlowEnabled->getInt(), 1);
}

// Each row stores a quality number and lists what the variables must hold after applying it. 7 and
// -3 are outside the range 0 to 2 and are brought to its ends, so their rows repeat those of 2 and
// 0.
TEST_F(OptionsDialogs, TheQualityOptionSetsTheGraphicsVariablesAndAnyStoredNumberIsBroughtIntoRange)
{
    const struct {
        int stored;
        // Compared as text, and the same for all four texture variables, which the quality sets
        // together.
        const char* texture;
        int physics, shadowMap;
        bool shadows, attenuation;
        float particles, dynamic, soldierTime;
    } rows[] = {
        {0, "4", 0, 128, false, false, 0.1f, 0.1f, 10.0f}, {1, "2", 1, 512, true, false, 0.3f, 0.5f, 30.0f},
        {2, "1", 2, 1024, true, true, 0.6f, 0.8f, 120.0f}, {7, "1", 2, 1024, true, true, 0.6f, 0.8f, 120.0f},
        {-3, "4", 0, 128, false, false, 0.1f, 0.1f, 10.0f},
    };
    for (const auto& row : rows) {
        CurrentProfile()->setInt("TLQuality", row.stored);
        MainMenuOptions::applyGraphicsOptions();
        for (CVar* texture : {frontendvars::g_houseTexQuality, frontendvars::g_miscTexQuality, frontendvars::g_lsTexQuality,
                              frontendvars::g_unitsTexQuality})
            EXPECT_EQ(texture->getValueText(), row.texture) << texture->name << " at " << row.stored;
        EXPECT_EQ(frontendvars::w_PhysicsQuality->getInt(), row.physics) << row.stored;
        EXPECT_EQ(frontendvars::w_shMapSize->getInt(), row.shadowMap) << row.stored;
        EXPECT_EQ(frontendvars::w_shEnable->getBool(), row.shadows) << row.stored;
        EXPECT_EQ(frontendvars::w_useGlobalAttenuation->getBool(), row.attenuation) << row.stored;
        EXPECT_NEAR(frontendvars::d_ProbabilityPhyParticles->getFloat(), row.particles, 1e-5) << row.stored;
        EXPECT_NEAR(frontendvars::d_ProbabilityPhyDynamic->getFloat(), row.dynamic, 1e-5) << row.stored;
        EXPECT_NEAR(frontendvars::ai_tlRemoveUnitTimeSoldier->getFloat(), row.soldierTime, 1e-4) << row.stored;
    }
    // Glow follows the profile outside the main menu; without a profile only a warning is written.
    CurrentProfile()->setBool("Glow", true);
    MainMenuOptions::applyGraphicsOptions();
    EXPECT_TRUE(frontendvars::tl_GlowEnabled->getBool());
    SetProfile(nullptr);
    // Starts after the profile has been taken away, so the single entry expected is the warning of
    // the next call and nothing SetProfile may have logged.
    LogCapture log;
    MainMenuOptions::applyGraphicsOptions();
    ASSERT_EQ(log.total(), 1u);
    EXPECT_EQ(log.entries()[0].level, "WARNING");
    EXPECT_EQ(log.entries()[0].text, "MainMenuOptions::applyGraphicsOptions no active profile");
}

// Changes options through the dialog, drops the profiles, overwrites the live values and loads
// everything again, so what comes back must have gone through the file.
TEST_F(OptionsDialogs, OptionsGoThroughTheProfileFileAndComeBackWhenItIsChosen)
{
    app->ShowMainMenu(false);
    click("MainMenuButOptions");
    for (int i = 0; i < 10; ++i) click("OptionMusicScroll/UpButton");
    for (int i = 0; i < 5; ++i) click("OptionsBrightnessScroll/DownButton");
    // Read back rather than worked out, since this test does not set the volume it starts from.
    const float music = media->getMusicVolume();
    const float brightness = display.brightness;
    // Item 2 of the sorted list is 1024 x 768 at 75 Hz, and quality 1 is the one with a shadow map
    // of 512. Both are looked for at the end.
    choose("OptionsResolutionsCombo", 2);
    choose("OptionsTLQualityCombo", 1);
    click("OptionsWindowed");
    const bool windowed = checked("OptionsWindowed");
    click("OptionsButtonOk");
    EXPECT_EQ(cvars::wndModeScreen->getBool(), windowed);

    // A new run: the profiles are read from their files and the chosen one applies its options.
    DestroyFrontEndProfiles();
    media->setMusicVolume(3.0f);
    display.brightness = 0.9f;
    frontendvars::w_shMapSize->setFromText("64");
    // Set to the opposite of what was stored, as the values above are set to others, so a match
    // later cannot be a leftover.
    cvars::wndModeScreen->setInt(windowed ? 0 : 1);
    CreateFrontEndProfiles(".\\save");
    // The window mode is back as soon as the profiles are read, before one is chosen. Volume,
    // brightness and quality are checked after the choice, which applies them.
    EXPECT_EQ(cvars::wndModeScreen->getBool(), windowed) << "read with the profile";
    SelectProfileByName(L"Opt");
    EXPECT_FLOAT_EQ(media->getMusicVolume(), music);
    EXPECT_FLOAT_EQ(display.brightness, brightness);
    EXPECT_EQ(frontendvars::w_shMapSize->getInt(), 512) << "normal quality";
    EXPECT_EQ(CurrentProfile()->getVideoMode(""), L"1024 x 768 , 75 Hz");
}

// Starts with the live map off, so ticking the box is a change that OK has to act on: the menu is
// shown again in another game mode, with its background picture hidden so that the map can be
// seen.
TEST_F(OptionsDialogs, TickingTheLiveMapShowsTheMainMenuAgainOverIt)
{
    app->ShowMainMenu(false);
    EXPECT_FALSE(app->GetMissionInMenu());
    click("MainMenuButOptions");
    click("OptionsMission3D");
    click("OptionsButtonOk");
    EXPECT_TRUE(app->GetMissionInMenu());
    EXPECT_TRUE(CurrentProfile()->getBool("MissionInMenu", false));
    EXPECT_EQ(app->GetGameMode(), GameMode::MenuMap) << "the menu came back over the live map";
    EXPECT_TRUE(app->IsMainMenuVisible());
    EXPECT_FALSE(element("MainMenuBackground")->isVisible());
}

// The one test here that takes the chosen display away again and lets the dialog work on the
// render device. A CD3DDevice attached to the same device reads back the contrast and brightness
// that result.
TEST_F(OptionsDialogs, TheGamesOwnDisplayPutsGammaAndBrightnessOnTheDevicesRamp)
{
    SetOptionsDisplay(nullptr);
    CD3DDevice ramp;
    ramp.attachDevice(rend::g_device);
    app->ShowMainMenu(false);
    click("MainMenuButOptions");
    EXPECT_EQ(slider("OptionsGammaScroll")->getScrollPosition(), 50u) << "the device's contrast of 1";
    gfx::D3DGAMMARAMP before{}, after{};
    rend::g_device->GetGammaRamp(0, &before);
    for (int i = 0; i < 10; ++i) click("OptionsGammaScroll/DownButton");
    click("OptionsBrightnessScroll/DownButton");
    // Ten steps up from 50 make position 60, a gamma of 1 + 10 * 0.09 = 1.9. One step of
    // brightness makes 51, which is 0.02.
    EXPECT_NEAR(ramp.getContrast(), GammaFromPosition(60), 1e-5);
    EXPECT_NEAR(ramp.getBrightness(), BrightnessFromPosition(51), 1e-5);
    rend::g_device->GetGammaRamp(0, &after);
    EXPECT_NE(after.red[64], before.red[64]) << "the picture changes at once";
    click("OptionsButtonOk");
    // The profile stores the gamma itself, 1.9, and not the position of the slider.
    EXPECT_NEAR(CurrentProfile()->getFloat("GammaLevel", 0.0), GammaFromPosition(60), 1e-5);
    // The profile's values come back on the device when it is chosen.
    ramp.setGammaLevel(1.0f);
    // Both values are put back to neutral first, so that finding them changed again shows the work
    // of choosing the profile.
    ramp.setBrightnessLevel(0.0f);
    SelectProfileByName(L"Opt");
    EXPECT_NEAR(ramp.getContrast(), GammaFromPosition(60), 1e-5);
    EXPECT_NEAR(ramp.getBrightness(), BrightnessFromPosition(51), 1e-5);
    // The device is a global that this test only borrows, so its ramp is put back before the end.
    ramp.restoreGammaRamp();
}

// Compares three things for the campaign options: the box in the dialog, what
// IsGameplayOptionChecked answers from the profile, and the file. The first may run ahead of the
// other two until OK is pressed.
TEST_F(OptionsDialogs, TheCampaignsOptionsAreEachCommandersOwnAndOnlyOkKeepsThem)
{
    // A commander who never chose: the story plays, the notices stay quiet.
    const std::vector<std::string> story = {"OptionsGameplay_RandomTasks_Check", "OptionsGameplay_HistoricalEvents_Check",
                                            "OptionsGameplay_HistoricalMessages_Check"};
    // Three of the ten options start ticked. Anything not in `story` is expected to be off.
    auto onByDefault = [&](const std::string& name) { return std::find(story.begin(), story.end(), name) != story.end(); };
    const char* const dissent = "OptionsGameplay_CriticalDissentLevel_Check";
    const char* const events = "OptionsGameplay_HistoricalEvents_Check";
    app->ShowMainMenu(false);
    click("MainMenuButOptions");
    ASSERT_EQ(GameplayOptionNames().size(), 10u);
    for (const std::string& name : GameplayOptionNames()) {
        SCOPED_TRACE(name);
        ASSERT_NE(element(name.c_str()), nullptr) << "a check box of the dialog";
        EXPECT_EQ(checked(name.c_str()), onByDefault(name));
        EXPECT_EQ(IsGameplayOptionChecked(name), onByDefault(name));
    }
    EXPECT_FALSE(IsGameplayOptionChecked("OptionsWindowed")) << "not a campaign option";
    EXPECT_EQ(fileText("save/Opt/proData.xml").find(dissent), std::string::npos) << "asking writes nothing";

    click(dissent);
    // One option is switched on and the other off, so the test covers storing a false over a
    // default of true as well as the reverse.
    click(events);
    EXPECT_FALSE(IsGameplayOptionChecked(dissent)) << "a tick counts once OK keeps it";
    click("OptionsButtonOk");
    EXPECT_TRUE(IsGameplayOptionChecked(dissent));
    EXPECT_FALSE(IsGameplayOptionChecked(events));
    EXPECT_NE(fileText("save/Opt/proData.xml").find(dissent), std::string::npos) << "kept in the commander's file";

    // Opened again the boxes show the choice; Cancel leaves it.
    click("MainMenuButOptions");
    EXPECT_TRUE(checked(dissent));
    EXPECT_FALSE(checked(events));
    // This takes the stored tick off in the dialog only. After Cancel the option must still be on.
    click(dissent);
    click("OptionsButtonCancel");
    EXPECT_TRUE(IsGameplayOptionChecked(dissent));

    // Another commander has his own, and the first one's come back with him.
    SelectProfileByName(L"Other");
    EXPECT_FALSE(IsGameplayOptionChecked(dissent));
    EXPECT_TRUE(IsGameplayOptionChecked(events));
    SelectProfileByName(L"Opt");
    EXPECT_TRUE(IsGameplayOptionChecked(dissent));
}


// Uses the mouse for everything, to show that the dialog goes on taking input after a combo's list
// has opened and closed over it. The battle comes first in the loop, then the main menu, both with
// the same profile.
TEST_F(OptionsDialogs, DisplayModeVolumeDetailAndWindowAreChangedWithTheMouseAndOkStillCloses)
{
    // Over the main menu and in the battle: the same dialog, placed differently.
    for (const bool inBattle : {true, false}) {
        SCOPED_TRACE(inBattle ? "in the battle" : "over the main menu");
        // Set in both rounds, because the first one leaves the volume where the drag and the
        // paging put it.
        media->setSoundVolume(50.0f);
        if (inBattle) {
            ASSERT_TRUE(app->StartTacticLevel("Meadow.mpa", true));
            escape();
            ASSERT_TRUE(shown("GameMenu"));
            click("GameMenuBtnOptions");
        } else {
            app->ShowMainMenu(false);
            click("MainMenuButOptions");
        }
        ASSERT_TRUE(shown("Options"));
        // Lays the dialog out before the first click that depends on where its parts are.
        frame();
        chooseByMouse("OptionsResolutionsCombo", 3);
        EXPECT_EQ(combo("OptionsResolutionsCombo")->getSelectedCaption(), L"1280 x 1024 , 75 Hz");
        EXPECT_FALSE(combo("OptionsResolutionsCombo")->isListShown());

        // The dialog still takes the mouse after the list closed: the thumb drags, the track pages.
        const uint32_t before = slider("OptionsSFXScroll")->getScrollPosition();
        dragThumb("OptionsSFXScroll", 40.0f);
        const uint32_t dragged = slider("OptionsSFXScroll")->getScrollPosition();
        // How many steps 40 pixels make depends on the length of the track, so only a lower bound
        // is asked: from 50 the thumb must pass 65.
        EXPECT_GT(dragged, before + 15) << "the thumb follows the mouse";
        EXPECT_FLOAT_EQ(media->getSoundVolume(), float(dragged));
        // This element is the stretch of track before the thumb. A click 2 pixels from its left
        // end is far from the thumb, so it pages and does not drag.
        gui_elements::GuiElement* track = element("OptionsSFXScroll_scrollline_0");
        clickAt(track->getDerivedLeft(true) + 2, track->getDerivedTop(true) + track->getHeight() / 2);
        EXPECT_LT(slider("OptionsSFXScroll")->getScrollPosition(), dragged) << "a press on the track before the thumb pages back";

        chooseByMouse("OptionsTLQualityCombo", 0);
        EXPECT_EQ(combo("OptionsTLQualityCombo")->getSelectedCaption(), GetString("IDS_SETTING_LOW"));
        const bool windowed = checked("OptionsWindowed");
        click("OptionsWindowed");
        frame();
        EXPECT_NE(checked("OptionsWindowed"), windowed);
        // The second click returns the box to its former state, so OK finds no change of window
        // mode to carry out.
        click("OptionsWindowed");
        frame();
        click("OptionsButtonOk");
        EXPECT_FALSE(shown("Options")) << "OK closes the dialog";
        EXPECT_EQ(CurrentProfile()->getVideoMode(""), L"1280 x 1024 , 75 Hz");
        EXPECT_EQ(CurrentProfile()->getInt("TLQuality", 2), 0);
        EXPECT_FALSE(app->IsQuitRequested());
    }
    EXPECT_EQ(luaError(), "");
}
