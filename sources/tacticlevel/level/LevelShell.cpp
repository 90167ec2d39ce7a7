/** @file LevelShell.cpp The game's own shell for the tactical level: the application object and its managers. */
#include "tacticlevel/level/LevelShell.h"

#include "app/AppCVars.h"
#include "app/CBrenmoor.h"
#include "app/Engine.h"
#include "app/FrontEndHooks.h"
#include "app/Missions.h"
#include "app/ShellOverlays.h"
#include "app/input/CDirectInput8.h"
#include "app/input/MouseCursor.h"
#include "app/media/BackgroundMusic.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "app/shell/ScreenMessage.h"
#include "gui/overlays/OverlayManager.h"
#include "core/config/CVar.h"
#include "render/device/D3DApplication.h"

namespace {

// Answers the tactical level's questions and requests by forwarding them to the application
// object, the engine and the media, input, message and overlay managers. This object is the
// default that `current()` falls back to while `g_shell` is null. Nearly nothing is stored here:
// managers are looked up again on each call, and where one is missing the call gives a neutral
// value or does nothing, so the level can run without a front end.
LevelShell g_gameShell;
LevelShell* g_shell = nullptr;

// Looked up on every use and never cached, because the application may not exist yet or any more.
// Callers test it for null before each use.
CBrenmoor* app() { return CBrenmoor::getInstance(); }

/// A message area of the level: position, font, colour, outline, one line that never expires.
void makeArea(ScreenMessage& messages, const char* name, float x, float y, uint32_t colour, int outline, bool blink)
{
    ScreenMessage::MessageArea* area = messages.addMessageArea(name, x, y);
    if (!area) return;
    area->fontName = "Impact26";
    area->colour = colour;
    area->lineLimit = 1;
    area->lifetime = 0.0f;
    area->shadowOffset = outline;
    // An outline of 0 clears the flag as well as the offset: "__pause" passes 2 and gets a shadow,
    // "__fuel_low" passes 0 and gets none.
    area->setFlag(ScreenMessage::MessageArea::FLAG_SHADOW, outline > 0);
    area->blinkPeriod = 1.0f;
    area->setFlag(ScreenMessage::MessageArea::FLAG_BLINKING, blink);
}

}  // namespace

LevelShell& LevelShell::current() { return g_shell ? *g_shell : g_gameShell; }
// Keeps the bare pointer and takes no ownership. The installed shell must stay alive until another
// one, or null, is installed, since `current()` dereferences it.
void LevelShell::install(LevelShell* shell) { g_shell = shell; }

bool& LevelShell::strategicBattle()
{
    // One flag for the whole process, shared by every shell, installed ones included, unless they
    // override `strategicHost()`. It is handed out by reference so that the host can write it, and
    // it keeps its value from one battle to the next until it is written again.
    static bool on = false;
    return on;
}

GameMode LevelShell::gameMode() const { return app() ? app()->GetGameMode() : GameMode::MainMenu; }
int LevelShell::levelType() const { return app() ? app()->GetLevelType() : 0; }
bool LevelShell::gameplayActive() const { return app() && app()->IsGameplayActive(); }
// Without an application a frame counts as 1/30 second, not 0, so code that advances by the frame
// time still moves on.
float LevelShell::frameTime() const { return app() ? app()->GetFrameStep() : 1.0f / 30.0f; }
int LevelShell::gameSpeed() const { return app() ? app()->GetGameSpeed() : 1; }
void LevelShell::setGameSpeed(int speed)
{
    if (app()) app()->SetGameSpeed(speed);
}
bool LevelShell::paused() const { return app() && app()->isPaused(); }
bool LevelShell::hackHotkeys() const { return app() && app()->hasFlag(CBrenmoor::FLAG_HACK_HOTKEYS); }
// Reads the console variable and not the application, so it can be true with no application. The
// variable's pointer is tested first because it may be null.
bool LevelShell::developerStart() const { return cvars::d_existHackHotKey && cvars::d_existHackHotKey->getBool(); }
bool LevelShell::debugMode() const { return app() && app()->IsDebugMode(); }
bool LevelShell::modalOverlayActive() const { return app() && app()->IsModalOverlayActive(); }
int LevelShell::screenWidth() const { return app() ? app()->GetScreenWidth() : 1024; }
int LevelShell::screenHeight() const { return app() ? app()->GetScreenHeight() : 768; }

gfx::Device* LevelShell::device() const
{
    const CMyD3DApplication* application = Engine::getApplication();
    return application ? application->m_pd3dDevice : nullptr;
}
gfx::EffectDevice* LevelShell::effectDevice() const { return Engine::getApplication() ? Engine::getEffectDevice() : nullptr; }
void LevelShell::publishSceneManager(CSceneManager* scene) { Engine::setSceneManager(scene); }
CSceneManager* LevelShell::publishedSceneManager() const { return Engine::getSceneManager(); }

AttrHolder LevelShell::gameParams() const { return app() ? app()->GetGameParamsTree() : AttrHolder(); }
AttrHolder LevelShell::mediaConfig() const { return app() ? app()->GetMediaConfig() : AttrHolder(); }
bool LevelShell::profileOption(const std::string& name, bool defaultValue) const
{
    // The profile's options are booleans of its "UserData".
    const AttrHolder options = CurrentProfileTree().getObjectAttribute("UserData", false);
    // A null option means the profile doesn't hold it, and only then does the default count. A
    // stored false wins over a default of true.
    const Attr::BoolPtr option = options.getBoolAttribute(name, false);
    return option ? option->getValue() : defaultValue;
}

int LevelShell::initialExperience() const
{
    // Index -1 asks for the current mission.
    const Mission* mission = app() ? app()->GetMission(-1) : nullptr;
    if (!mission) return 0;
    // The mission id is the middle part of the path: for an id "m01" the value is read from
    // "Missions.m01.XPInit". A profile without that entry gives 0.
    const Attr::IntPtr xp = Attr::getIntByPath(CurrentProfileTree(), Attr::AttrPath("Missions." + mission->id + ".XPInit"), false);
    return xp ? int(xp->getValue()) : 0;
}

void LevelShell::loadingScreenStep(const std::string& stageKey) { LoadingScreenNextStep(stageKey); }

void LevelShell::playMusicList(const std::string& listPath)
{
    MediaCenter* media = MediaCenter::getInstance();
    // Goes through the virtual `mediaConfig()`, so an installed shell that overrides only the
    // configuration also changes which lists are found here.
    const AttrHolder config = mediaConfig();
    if (media && config) PlayMusicList(*media, config, listPath);
}

std::string LevelShell::soundFxFile(const std::string& name) const
{
    const AttrHolder config = mediaConfig();
    return config ? GetSoundFxFile(config, name) : std::string();
}

void LevelShell::playSound(const std::string& file, float volume)
{
    // An empty file name is skipped, so the empty result of `soundFxFile()` for an unknown effect
    // can be passed straight in.
    if (MediaCenter* media = MediaCenter::getInstance(); media && !file.empty()) media->playSound(file, false, 0, volume);
}

void LevelShell::playSoundAt(const std::string& file, const Vector3& at)
{
    if (MediaCenter* media = MediaCenter::getInstance(); media && !file.empty()) media->playSound3D(file, at, false, 0, 1.0f);
}

void LevelShell::fadeOutMusic()
{
    // Only raises the fade flag on the background music; the track isn't stopped by this call.
    if (MediaCenter* media = MediaCenter::getInstance(); media && media->mBackground)
        media->mBackground->setFlag(BGM_FADE_OUT, true);
}

void LevelShell::clearScreenMessages()
{
    if (ScreenMessage* messages = ScreenMessage::getInstance()) messages->clear(false);
}

void LevelShell::makeLevelMessageAreas()
{
    ScreenMessage* messages = ScreenMessage::getInstance();
    if (!messages) return;
    // Clearing the screen messages removes these two areas too, so this has to run after
    // `clearScreenMessages()`, not before it.
    makeArea(*messages, "__pause", 0.47f, 0.3f, 0xFFFFFF00u, 2, false);
    makeArea(*messages, "__fuel_low", 0.392f, 0.25f, 0x77FF0000u, 0, true);
}

void LevelShell::showOverlay(const std::string& name)
{
    if (app()) show_overlay(name, false);
}
void LevelShell::hideOverlay(const std::string& name)
{
    if (app()) hide_overlay(name);
}

std::string LevelShell::cursorName() const
{
    const CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance();
    const CMouseCursor* cursor = cursors ? cursors->getCurrentCursor() : nullptr;
    // Empty both when there is no cursor factory and when the factory has no current cursor.
    return cursor ? cursor->getCursorName() : std::string();  // the kind, which the orders compare
}
void LevelShell::setCursor(const std::string& name)
{
    if (CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance()) cursors->setCursor(name);
}
Vector3 LevelShell::mousePosition() const
{
    const CDirectInput8* input = CDirectInput8::getInstance();
    return input ? input->mouse().CurPos : Vector3(0, 0, 0);
}

void LevelShell::placeCursorAtMouse()
{
    CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance();
    const CDirectInput8* input = CDirectInput8::getInstance();
    // Uses the same position `mousePosition()` reports, but does nothing without an input device,
    // where that method would answer (0, 0, 0) and throw the cursor into the corner.
    if (cursors && input) cursors->setPosition(input->mouse().CurPos);
}

AttrHolder LevelShell::profileTree() const { return CurrentProfileTree(); }
bool LevelShell::saveProfile() { return SaveCurrentProfile(); }
void LevelShell::createProfile(const std::wstring& name) { CreateFrontEndProfile(name); }

int LevelShell::missionCount() const { return app() ? int(app()->Missions().size()) : 0; }

bool LevelShell::mission(int index, MissionRecord& out) const
{
    const Mission* record = app() ? app()->GetMission(index) : nullptr;
    if (!record) return false;
    // Reached only when the record exists, so on a false return `out` keeps whatever the caller
    // had in it. The strings are copied, so they don't depend on the application's mission list
    // afterwards.
    out.id = record->id;
    out.campaign = record->campaignName;
    out.mapName = record->mapName;
    return true;
}

// -1 here means no application or no current mission. Passed on to `mission()`, it asks for the
// current mission again and not for a list entry.
int LevelShell::currentMissionIndex() const { return app() ? app()->Missions().currentMission : -1; }
int LevelShell::nextMissionInCampaign() const { return app() ? app()->GetNextMissionInCampaign(-1) : -1; }

void LevelShell::stopAllSounds()
{
    if (MediaCenter* media = MediaCenter::getInstance()) media->stopAllSounds(true);
}

void LevelShell::enableMouse()
{
    if (CDirectInput8* input = CDirectInput8::getInstance()) input->mouse().enabled = true;
}

void LevelShell::showMessageBox(const std::wstring& text, int kind, const std::string& script)
{
    ShowFrontEndMsgBox(text, kind, script);
}

gui_elements::HyperTextGuiElement* LevelShell::showRichMessageBox(const std::wstring& text, const std::wstring& caption,
                                                                 int templateKind, int buttonKind, const std::string& script)
{
    // The argument order differs from this method's own: the caption moves behind the two kinds,
    // and the second text is left empty.
    return ShowFrontEndMsgBoxHT(text, L"", templateKind, buttonKind, caption, script, "");
}

bool LevelShell::messageBoxOpen() const
{
    const gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    // Tests for any modal overlay, so one that isn't a message box also counts as open.
    return overlays && overlays->getModalOverlay();
}

void LevelShell::showFinalScreen(const std::string& campaign) { ShowFinalScreenOf(campaign); }

void LevelShell::restartMission()
{
    CBrenmoor* application = app();
    if (!application) return;
    // The name is copied before the levels end, because `StartTacticLevel()` needs it after
    // `DoneLevels()` has closed the level it describes.
    const std::string map = application->GetCurrentMapName();
    if (MediaCenter* media = MediaCenter::getInstance()) media->stopAllSounds(true);
    application->DoneLevels();
    application->StartTacticLevel(map, false);
}

void LevelShell::addScreenMessage(const std::wstring& text, const std::string& area)
{
    if (ScreenMessage* messages = ScreenMessage::getInstance()) messages->addMessage(text, area);
}
