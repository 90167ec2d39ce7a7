/** @file MainMenu.cpp The main menu's buttons, dialogs, music, credits and the start of a mission. */
#include "frontend/menus/MainMenu.h"

#include "app/CBrenmoor.h"
#include "app/ShellCVars.h"
#include "app/ShellOverlays.h"
#include "app/media/BackgroundMusic.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "frontend/FrontEndCVars.h"
#include "frontend/FrontEndElements.h"
#include "frontend/dialogs/MsgBox.h"
#include "frontend/menus/MenuDialogs.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/ProfileManager.h"
#include "frontend/profiles/UserProfile.h"
#include "frontend/saves/SaveLoadPanel.h"
#include "gui/GuiEvents.h"
#include "gui/GuiManager.h"
#include "gui/drawing/Material.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

// Drives the home screen: it turns button presses into dialogs and the names of closed dialogs
// into the next step. actionPerformed() opens a dialog with the menu as listener, and
// onDialogClosed() decides what follows, for example from the campaign choice to the mission list
// and then to startMission(). Both start methods hide the menu before the launch and show it again
// with a message if the launch fails. The credits take the place of the button panel while they
// run, and closeCredits() puts the layout back.
constexpr const char* kButtons[] = {"BigButtonBack",       "MainMenuButPlay",    "MainMenuButLoad", "MainMenuButOptions",
                                    "MainMenuButProfiles", "MainMenuButCredits", "MainMenuButExit"};
constexpr const char* kBackgroundCopy = "splash_material.MainMenu";

// A function-local static is built at first use, so a maker can be stored whatever the order in
// which other globals are initialised.
MenuDialogMaker& optionsMaker()
{
    static MenuDialogMaker maker;
    return maker;
}
MenuDialogMaker& profilesMaker()
{
    static MenuDialogMaker maker;
    return maker;
}

/// Whether the map a mission names is in the maps folder (or given with its own path).
bool mapFileExists(const std::string& map)
{
    // The configured folder wins over the built-in one when the variable exists.
    const std::string folder = CVar_Find("g_pathToMaps") ? CVar_Find("g_pathToMaps")->getString() : "data\\tacticmaps\\";
    // A map is its ".mpa" file, or the folder of its parts named like it.
    const std::string base = map.substr(0, map.rfind('.'));
    // For "m01.mpa" each place is tried with the file "m01.mpa" and then the folder "m01". The
    // empty place comes first and covers a map given with its own path. A name without a dot is
    // used whole as the folder's name.
    for (const std::string& place : {std::string(), folder, std::string("data\\TacticMaps\\")})
        if (plat::fileExists(place + map) || plat::directoryExists(place + base)) return true;
    return false;
}

}  // namespace

// The menu's constructor calls the makers once, so setting them later does not change a menu that
// already exists.
void SetMenuDialogMakers(MenuDialogMaker options, MenuDialogMaker profiles)
{
    optionsMaker() = std::move(options);
    profilesMaker() = std::move(profiles);
}

MainMenu::MainMenu()
{
    panel = FrontEndElement("MainMenuPanel");
    if (gui_elements::MaterialManager* materials = gui_elements::MaterialManager::instance())
        if (gui_elements::Material* source = materials->getMaterial("splash_material")) {
            // The picture is changed on a clone, because a new texture on "splash_material" itself
            // would show wherever else that material is used. A copy left under this name is
            // reused instead of being cloned again.
            if (gui_elements::Material* copy = materials->getMaterial(kBackgroundCopy) ? materials->getMaterial(kBackgroundCopy)
                                                                                       : source->clone(kBackgroundCopy)) {
                // Remembered so that the destructor removes the copy; it stays empty when there
                // was nothing to clone.
                backgroundMaterial = kBackgroundCopy;
                gui_elements::Technique* technique = copy->getTechnique(0);
                gui_elements::Pass* pass = technique ? technique->getPass(0) : nullptr;
                if (gui_elements::TextureUnit* unit = pass ? pass->getTextureUnit(0) : nullptr) unit->setTextureName("MainMenuBack.tga");
                if (gui_elements::GuiElement* background = FrontEndElement("MainMenuBackground")) background->setMaterialName(kBackgroundCopy);
            }
        }
    // Without a maker the pointer stays null, and the code that opens the dialog checks for that.
    if (optionsMaker()) options = optionsMaker()();
    missions = std::make_unique<MainMenuMissions>();
    if (profilesMaker()) profiles = profilesMaker()();
    campaign = std::make_unique<MainMenuCampaign>();
    // The same names are looked up again in the destructor to remove this listener, so both loops
    // must use one list.
    for (const char* name : kButtons)
        if (gui_elements::GuiElement* button = FrontEndElement(name)) button->ActionTarget::addListener(this);
}

MainMenu::~MainMenu()
{
    // Hiding comes first, while the panel and dialogs still exist; it also closes running credits
    // and puts their text back in place.
    show(false, true, false);
    for (const char* name : kButtons)
        if (gui_elements::GuiElement* button = FrontEndElement(name)) button->ActionTarget::removeListener(this);
    if (!backgroundMaterial.empty())
        if (gui_elements::MaterialManager* materials = gui_elements::MaterialManager::instance()) materials->removeByName(backgroundMaterial);
    missions.reset();
    campaign.reset();
    options.reset();
    credits.reset();
    profiles.reset();
}

// Shows or hides the whole menu. Both directions end by closing the credits, so the menu never
// comes back with its panel still hidden behind them. With refresh the panel is hidden and shown
// once more, even if it was already visible.
void MainMenu::show(bool show, bool refresh, bool openProfiles)
{
    shown = show;
    MediaCenter* media = MediaCenter::getInstance();
    CBrenmoor* app = CBrenmoor::getInstance();
    if (show) {
        show_overlay("MainMenu", true);
        if (refresh && panel) {
            panel->hide();
            panel->show();
        }
        if (media && app && app->GetMediaConfig()) {
            // The fade-in flag is set before the list is played, so that it is already in place
            // for the first menu track.
            if (media->mBackground) media->mBackground->setFlag(BGM_FADE_IN_NEXT, true);
            PlayMusicList(*media, app->GetMediaConfig(), "BackgroundMusic.Tracks.Menu");
        }
        // A profile file that could not be read is told first; the choice of a profile follows its OK.
        ProfileManager* profileList = ProfileManager::getInstance();
        if (profileList && profileList->takeDamageNotice())
            ShowMsgBox(GetString("IDS_PROFILE_DAMAGED"), MSGBOX_OK, openProfiles ? "MsgBox/OK|mm_ask_new_profile()" : "");
        else if (openProfiles)
            showProfilesDialog();
        showProfileName();
    } else {
        if (media && media->mBackground) {
            media->mBackground->setFlag(BGM_FADE_OUT, true);
            media->updateMusic();
        }
        hide_overlay("MainMenu");
    }
    closeCredits();
}

void MainMenu::showProfileName()
{
    // Without a current profile the caption is cleared, so the name of an earlier profile does not
    // linger.
    UserProfile* profile = CurrentProfile();
    if (gui_elements::GuiElement* name = FrontEndElement("MainMenuSelectedProfileName"))
        name->setCaption(profile ? profile->getName() : std::wstring());
}

void MainMenu::setBackgroundShown(bool on)
{
    if (gui_elements::GuiElement* background = FrontEndElement("MainMenuBackground")) on ? background->show() : background->hide();
}

void MainMenu::showProfilesDialog()
{
    if (profiles) profiles->show(this);
    else AskNewProfileName();
}

void MainMenu::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    // The panel is hidden while the credits run, so a press that arrives then, such as the back
    // button's, closes the credits and does nothing more.
    if (!panel || !panel->isVisible()) {
        closeCredits();
        return;
    }
    const std::string& source = event->command;
    if (source == "MainMenuButCredits" && !credits) {
        openCredits();
        return;
    }
    if (source == "MainMenuButPlay") {
        campaign->show(this, true);
    } else if (source == "MainMenuButLoad") {
        if (SaveLoadPanel* panel = SaveLoadPanel::getInstance()) panel->show(true, this);
    } else if (source == "MainMenuButOptions") {
        if (options) options->show(this);
    } else if (source == "MainMenuButProfiles") {
        showProfilesDialog();
    } else if (source == "MainMenuButExit") {
        ShowMsgBox(GetString("IDS_ARE_YOU_SURE_EXIT_TO_WINDOWS"), MSGBOX_YES_NO, "MsgBox/Yes|exit_from_game()");
    }
}

void MainMenu::onDialogClosed(const std::string& buttonName)
{
    // Done for every dialog, since the one that closed may have changed or renamed the profile.
    showProfileName();
    if (buttonName == "btn_close_mission" || buttonName == "btn_cancel_mission") {
        show(true, false, false);
    } else if (buttonName == "MainMenuButUSSRCampaign" || buttonName == "MainMenuButAlliesCampaign") {
        // The mission list filters by campaign when it fills its rows, so the campaign has to be
        // set before show().
        missions->setCampaign(campaign->getCampaign());
        missions->show(this);
    } else if (buttonName == "MainMenuBtnMissionStart") {
        startMission();
    } else if (buttonName == "MainMenuButStrategicCampaign") {
        startStrategicCampaign();
    }
}

void MainMenu::startStrategicCampaign()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    if (!app) return;
    // The difficulty is the game's from now on and the profile keeps it; the nation is this campaign's alone.
    const std::string difficulty = campaign->getChosenDifficulty();
    // With no difficulty row chosen, both the game's and the profile's difficulty stay as they
    // were.
    if (!difficulty.empty()) {
        app->DifficultyText() = difficulty;
        if (UserProfile* profile = CurrentProfile()) profile->setString("DifLevel", difficulty);
    }
    if (CVar* nation = CVar_Find("sl_startNation")) nation->setString(campaign->getChosenNation());
    show(false, true, false);
    // The campaign's files are checked as it starts; one that cannot start says so and the menu comes back.
    if (!app->StartStrategicGame(L"")) {
        // The menu was hidden before the start, so it is brought back before the box appears over
        // it.
        show(true, true, false);
        // The box leads with the campaign's title as its button shows it, so the player knows which one failed.
        ShowMsgBox(GetString("IDS_CAMPAIGN_STRATEGIC") + L"\n" + GetString("IDS_STRATEGIC_START_FAILED"), MSGBOX_OK, "");
    }
}

void MainMenu::startMission()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    if (!app) return;
    std::string map = frontendvars::g_playMission->getString();
    // A map named in g_playMission takes precedence over the chosen mission; without either the
    // start is dropped silently.
    if (map.empty()) {
        const Mission* mission = app->GetMission(-1);
        if (!mission || mission->mapName.empty()) return;
        map = mission->mapName;
    }
    // Checked while the menu is still up, so a missing map costs no more than a message and
    // neither the game mode nor the music changes.
    if (!mapFileExists(map)) {
        ShowMsgBox(GetSpecString("IDS_MISSION_MAP_MISSING", plat::utf8ToWide(map), L"", L""), MSGBOX_OK, "");
        return;
    }
    // The mode is set before the level starts, so code that runs during the start already finds
    // it.
    app->SetGameMode(GameMode::MenuMission);
    show(false, true, false);
    if (!app->StartTacticLevel(map, true)) {
        show(true, true, false);
        ShowMsgBox(GetString("IDS_MISSION_START_FAILED"), MSGBOX_OK, "");
    }
}

void MainMenu::openCredits()
{
    // The cast gives null both for a missing element and for one of another type; then the credits
    // do not open and the panel stays visible.
    auto* text = dynamic_cast<gui_elements::TextAreaGuiElement*>(FrontEndElement("MainMenuTextCredits"));
    if (!text) return;
    credits = std::make_unique<Credits>();
    credits->text = text;
    if (panel) panel->hide();
    if (gui_elements::GuiElement* title = FrontEndElement("MainMenuTitle")) title->setTop(-30.0f);
    // Read before the first scroll step: update() returns to this position for each new round and
    // closeCredits() restores it.
    credits->startTop = text->getTop();
    const std::wstring body = GetRecordTitle("IDS_Credits_Orvek") + L"\n\n" + GetRecordText("IDS_Credits_Orvek");
    text->setCaption(body);
    // The height is that of the text wrapped to the element's width, because update() uses it to
    // tell when the last line has gone by.
    text->setHeight(text->getTextHeight(body, text->getWidth()));
    text->show();
    if (gui_elements::GuiElement* back = FrontEndElement("BigButtonBack")) back->show();
}

// Moves the text by creditsSpeed per call, so the pace depends on how often it is called. The end
// test uses the position before the step: with a height of 400, a top of -350 gives 50 and scrolls
// on, while -351 gives 49 and starts again from startTop.
void MainMenu::update()
{
    if (!credits || !credits->text) return;
    gui_elements::GuiElement* text = credits->text;
    const float top = text->getTop();
    text->setTop(top - frontendvars::creditsSpeed->getFloat());
    if (top + text->getHeight() < 50.0f) text->setTop(credits->startTop);
}

void MainMenu::closeCredits()
{
    // show() calls this whether or not credits run, so without them the layout must be left alone.
    if (!credits) return;
    if (credits->text) {
        credits->text->setTop(credits->startTop);
        credits->text->hide();
    }
    if (panel) panel->show();
    // Brings the title back from the -30 that openCredits() gave it.
    if (gui_elements::GuiElement* title = FrontEndElement("MainMenuTitle")) title->setTop(-6.0f);
    if (gui_elements::GuiElement* back = FrontEndElement("BigButtonBack")) back->hide();
    credits.reset();
}

void MainMenu::showNextMission()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    if (!app) return;
    const int next = app->GetNextMissionInCampaign(-1);
    // A negative index means there is no next mission, and the list is then not opened.
    const Mission* mission = next >= 0 ? app->GetMission(next) : nullptr;
    if (!mission) return;
    // When no campaign has been picked in the dialog yet, the mission's own campaign is used, so
    // that the list contains the mission to select.
    missions->setCampaign(campaign->getCampaign().empty() ? mission->campaignName : campaign->getCampaign());
    // Has to come before show(), which reads it while filling the rows; closing the list clears it
    // again.
    missions->setPreselect(mission->id);
    missions->show(this);
}
