/** @file LevelShell.h What the tactical level reads of the shell around it and asks the shell to do. */
#pragma once

#include <string>

#include "app/shell/GameMode.h"
#include "core/attr/Attr.h"
#include "core/maths/Vector.h"

class CSceneManager;
namespace gui_elements {
class HyperTextGuiElement;
}
namespace gfx {
class Device;
class EffectDevice;
}

/**
 * The shell as the tactical level sees it: the game mode and level type, pause and speed, the
 * frame time, the developer flags, the device, the parameter trees, music, sound effects,
 * screen messages and overlays, the player profile's options.
 *
 * The game's own shell (the default) reads and drives the application object and its managers;
 * where one of them does not exist (tests, tools) it gives the neutral answer and does nothing.
 * Tests install their own to choose the answers.
 */
class LevelShell {
public:
    virtual ~LevelShell() = default;

    /// The installed shell, or the game's own.
    static LevelShell& current();
    /// Installs a shell (null: the game's own again). Main thread only.
    static void install(LevelShell* shell);

    virtual GameMode gameMode() const;
    /// 0 none, 1 main menu, 2 tactical level, 3 editor.
    virtual int levelType() const;
    /// Not in the editor, and a battle is played (GameMode::Mission, MenuMission or MenuMap).
    virtual bool gameplayActive() const;
    /// A strategic game hosts the battle: set by the host for the battle it hands over, cleared after it.
    virtual bool strategicHost() const { return strategicBattle(); }
    static bool& strategicBattle();
    virtual float frameTime() const;
    virtual int gameSpeed() const;
    virtual void setGameSpeed(int speed);
    virtual bool paused() const;
    /// The developer hot keys (the application's flag 8).
    virtual bool hackHotkeys() const;
    /// The developer start (`d_existHackHotKey`).
    virtual bool developerStart() const;
    /// The developer debug view (the local player may order every squad).
    virtual bool debugMode() const;
    virtual bool modalOverlayActive() const;
    virtual int screenWidth() const;
    virtual int screenHeight() const;

    virtual gfx::Device* device() const;
    virtual gfx::EffectDevice* effectDevice() const;
    /// The engine-wide scene manager (the tactical level's while it lives).
    virtual void publishSceneManager(CSceneManager* scene);
    virtual CSceneManager* publishedSceneManager() const;

    virtual AttrHolder gameParams() const;
    virtual AttrHolder mediaConfig() const;
    /// A boolean option of the current player profile ("Fog", "Glow"), the default without one.
    virtual bool profileOption(const std::string& name, bool defaultValue) const;
    /// The experience the current mission starts with (the profile's "XPInit"), 0 without one.
    virtual int initialExperience() const;

    /// The loading screen: shown with a value, moved on a stage (the stage's text is not shown).
    virtual void loadingScreenStep(const std::string& stageKey);
    virtual void loadingScreenStage(const std::string& /*stageKey*/) {}
    /// The music plays the track list at that path of the media configuration.
    virtual void playMusicList(const std::string& listPath);
    /// The sound-effect file of a name ("SoundFX." + name), empty when unknown.
    virtual std::string soundFxFile(const std::string& name) const;
    virtual void playSound(const std::string& file, float volume);
    /// A sound effect file played once at a point of the battlefield.
    virtual void playSoundAt(const std::string& file, const Vector3& at);
    virtual void fadeOutMusic();

    /// Deletes every screen-message area but the engine's own.
    virtual void clearScreenMessages();
    /// The level's two message areas ("__pause" and "__fuel_low").
    virtual void makeLevelMessageAreas();
    virtual void showOverlay(const std::string& name);
    virtual void hideOverlay(const std::string& name);
    /// The current mouse cursor's name, empty when none; switching it; placing it.
    virtual std::string cursorName() const;
    virtual void setCursor(const std::string& name);
    virtual void placeCursorAtMouse();
    /// The mouse position in screen pixels.
    virtual Vector3 mousePosition() const;

    // --- the player profile and the missions
    /// The current player profile's tree (empty without a profile) and its saving.
    virtual AttrHolder profileTree() const;
    virtual bool saveProfile();
    /// The profile of that name made (its folder too) when there is none; the current one stays.
    virtual void createProfile(const std::wstring& name);
    /// One mission record: its id and its campaign.
    struct MissionRecord {
        std::string id;
        std::string campaign;
        std::string mapName{};  ///< its map file, ".mpa" included
    };
    virtual int missionCount() const;
    /// The record at the index (−1: the current mission); false when there is none.
    virtual bool mission(int index, MissionRecord& out) const;
    /// The index of the current mission, −1 for none.
    virtual int currentMissionIndex() const;
    /// The index of the next mission of the current mission's campaign, −1 for none.
    virtual int nextMissionInCampaign() const;

    // --- the end of a battle
    /// Every sound stops (with release).
    virtual void stopAllSounds();
    /// The mouse device is enabled again (direct control may have switched it off).
    virtual void enableMouse();
    /// A message box: kind 0 OK, 1 Yes/No; the script pairs button names with the Lua text they run.
    virtual void showMessageBox(const std::wstring& text, int kind, const std::string& script);
    /// A queued rich-text message box; its text element (null without a front end).
    virtual gui_elements::HyperTextGuiElement* showRichMessageBox(const std::wstring& text, const std::wstring& caption,
                                                                 int templateKind, int buttonKind, const std::string& script);
    /// A message box is open or waiting.
    virtual bool messageBoxOpen() const;
    /// The final screen of a campaign.
    virtual void showFinalScreen(const std::string& campaign);
    /// Ends the levels and starts the current map again (never called from inside the level's own code).
    virtual void restartMission();
    /// A text in a screen-message area (empty: the default area).
    virtual void addScreenMessage(const std::wstring& text, const std::string& area);
};
