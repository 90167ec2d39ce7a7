/** @file LevelSwitch.cpp Starting and ending levels, the main menu, the editor and the scene that is drawn. */
#include "app/shell/LevelSwitch.h"

#include "app/shell/PauseAndSpeed.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/memory/Memory.h"
#include "platform/Clock.h"

namespace {

void logLevelSwitch(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

} // namespace

/**
 * A battle's start in the log, step by step: each step with the milliseconds it took and the
 * milliseconds since the process started, so that a slow start says where its time went.
 */
class LevelLoadStamps {
public:
    // Both times start from one clock reading, so the first step counts from construction. m_last
    // is set from m_start, which therefore has to stay declared before it.
    explicit LevelLoadStamps(const std::string& mapName) : m_map(mapName), m_start(plat::processMs()), m_last(m_start) {}
    void step(const char* what)
    {
        // Read once, before logging, so the time the entry itself takes counts towards the next
        // step. With a start at 5000 and steps at 5200 and 5900, the log shows 200 ms and 700 ms.
        const uint32_t now = plat::processMs();
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "CBrenmoor::StartTacticLevel \"" << m_map << "\": " << what << " " << (now - m_last) << " ms (" << now
            << " ms)";
        OCC::LogStream::endl(log);
        m_last = now;
    }
    void done()
    {
        const uint32_t now = plat::processMs();
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "CBrenmoor::StartTacticLevel \"" << m_map << "\": started in " << (now - m_start) << " ms (" << now
            << " ms)";
        OCC::LogStream::endl(log);
    }

private:
    std::string m_map;
    uint32_t m_start, m_last;
};

const char* const LevelSwitch::kTacticLoadSteps =
    "0.1  0.01 0.025 0.015 0.025 0.025  0.1  0.05  0.1  0.1  0.05  0.05  0.05  0.1  0.1  0.05  0.05  0.05";

LevelSwitch::~LevelSwitch()
{
    // currentLevel only points at a level owned by one of the two pointers below, so it is cleared
    // before they delete anything.
    currentLevel = nullptr;
    strategicLevel.reset();
    tacticLevel.reset();
}

// Type 1 selects the strategic level, any other type the tactical one. Type 0 still changes the
// current level but keeps the level type and answers false. The selected level may be null.
bool LevelSwitch::SwitchSceneManager(int type)
{
    if (type == 1) {
        currentLevel = strategicLevel.get();
        levelType = 1;
        return true;
    }
    currentLevel = tacticLevel.get();
    if (type == 0) return false;
    levelType = type;
    return true;
}

CSceneManager* LevelSwitch::GetCurrentSceneManager() const
{
    if (levelType == 1) {
        if (CSceneManager* strategic = host.strategicSceneManager()) return strategic;
        // Without a strategic scene, the live map behind the menu supplies the scene.
        return missionInMenu ? GetTacticSceneManager() : nullptr;
    }
    if (levelType == 2 || levelType == 3) return GetTacticSceneManager();
    return nullptr;
}

void LevelSwitch::LeaveLevels()
{
    DoneLevels();
    host.setDisplayMode({1024, 768, -1, false, false, false});
    if (CSceneManager* scene = GetTacticSceneManager()) host.deleteSceneRenderObjects(scene);
    if (CSceneManager* scene = host.madeStrategicSceneManager()) host.deleteSceneRenderObjects(scene);
    host.stopAllSounds();
    host.clearScriptTimers();
}

void LevelSwitch::ShowMainMenu(bool showNextMission)
{
    LeaveLevels();
    levelType = 0;
    if (missionInMenu) {
        host.ensureStrategicSceneManager();
        currentLevel = nullptr;
        // Set before the map starts, because StartTacticLevel remembers the type it finds: a menu
        // map that fails to load brings the type back to 1, while a loaded one leaves it at 2.
        levelType = 1;
        // StartTacticLevel reads the game mode to decide whether the map starts paused, so it has
        // to be set first.
        gameMode = GameMode::MenuMap;
        StartTacticLevel(host.mainMenuMapName(), true);
        // LeaveLevels has already asked for this size. The last flag makes the request do nothing
        // when the mode is still the same.
        host.setDisplayMode({1024, 768, -1, false, false, true});
    } else {
        gameMode = GameMode::MainMenu;
        host.ensureStrategicSceneManager();
        currentLevel = nullptr;
        levelType = 1;
    }
    host.setCursor("default");
    host.centreCursor();
    pause.setPause(false);
    // Before the menu object exists (early start-up) there is nothing to show; the scene still switches.
    if (host.mainMenuExists()) host.showMainMenuObject();
    host.setMainMenuBackgroundShown(!missionInMenu);
    pause.setPause(false);
    pause.setGameSpeed(1);
    if (showNextMission) host.openNextCampaignMission();
}

bool LevelSwitch::StartTacticLevel(const std::string& mapName, bool forMenu)
{
    const int previousLevelType = levelType;
    LevelLoadStamps stamps(mapName);
    host.showLoadingScreen("IDS_SS_PROGRESS_LOAD_TACTIC_MAP", 0, kTacticLoadSteps);
    stamps.step("the loading screen");
    // Only the menu's map ends the strategic level too. For other battles it is kept, so a
    // campaign can go on after its battle.
    if (forMenu) DoneLevels();
    DoneTacticLevel();
    host.setHackHotkeys(false);
    if (tacticLevel) tacticLevel->removeHudPanels();
    stamps.step("the levels before it done");
    currentLevel = tacticLevel.get();
    levelType = 2;
    if (!tacticLevel) {
        const std::string previousMapName = currentMapName;
        // Set before the load, so getCurrentMapName already answers with the new name while the
        // map loads. A failure puts the old name back.
        currentMapName = mapName;
        if (!CreateTacticLevel(mapName, &stamps)) {
            currentMapName = previousMapName;
            currentLevel = nullptr;
            // The strategic scene survives level changes, so a menu type can go back to it.
            levelType = previousLevelType == 1 ? 1 : 0;
            host.hideLoadingScreen();
            return false;
        }
        // Callers must set the game mode before starting a level: in every mode but these two the
        // battle begins paused.
        if (gameMode != GameMode::MenuMission && gameMode != GameMode::MenuMap) pause.setPause(true);
    }
    host.centreCursor();
    host.setCursor("default");
    // Taken again, because the pointer set above dates from before the new level was made.
    currentLevel = tacticLevel.get();
    tacticLevel->activate();
    stamps.step("activated");
    host.rebuildMiniMap();
    stamps.step("the mini-map");
    host.loadingScreenNextStep("IDS_SS_PROGRESS_INIT_GUI");
    if (host.fadeInWanted()) {
        host.fadeIn();
        tacticLevel->lockInputAfterFade();
        tacticLevel->setAIStopped(true);
        stamps.step("the fade-in");
    }
    host.hideLoadingScreen();
    stamps.done();
    return true;
}

bool LevelSwitch::CreateTacticLevel(const std::string& mapName, LevelLoadStamps* stamps)
{
    // The allocator's dumps before and after a level is made, when the developer asks for them.
    const CVar* dumpVariable = CVar_Find("dumpAllocsCreateTL");
    const bool dumpAllocs = dumpVariable && dumpVariable->getBool();
    if (dumpAllocs) Mem_CollectAllocs();
    const bool made = makeTacticLevel(mapName, stamps);
    // The second dump is written only for a level that was really made.
    if (made && dumpAllocs) Mem_CollectAllocs("createTL.txt");
    return made;
}

bool LevelSwitch::makeTacticLevel(const std::string& mapName, LevelLoadStamps* stamps)
{
    if (mapName.empty()) {
        logLevelSwitch("ERROR", "bool CBrenmoor::CreateTacticLevel(const std::string Name) empty name");
        return false;
    }
    // A level already held counts as success and `mapName` is not loaded. A caller that wants
    // another map must first end the present level, as StartTacticLevel does.
    if (tacticLevel) return true;
    // The level stays in this local until every loading step is through. An early return deletes
    // it and tacticLevel stays null, so GetTacticSceneManager answers null during the load.
    std::unique_ptr<GameLevel> level = host.makeTacticLevel();
    if (!level) {
        logLevelSwitch("ERROR", "CBrenmoor::CreateTacticLevel: no tactical level can be made for \"" + mapName + "\"");
        return false;
    }
    if (stamps) stamps->step("the level made");
    if (!level->loadMap(mapName)) {
        logLevelSwitch("ERROR", "CBrenmoor::CreateTacticLevel: the map \"" + mapName + "\" could not be loaded");
        return false;
    }
    if (stamps) stamps->step("the map loaded");
    level->afterLoad();
    if (stamps) stamps->step("after the load");
    level->finishLandscape();
    if (stamps) stamps->step("the landscape finished");
    tacticLevel = std::move(level);
    return true;
}

bool LevelSwitch::DoneTacticLevel()
{
    logLevelSwitch("MESSAGE", "CBrenmoor::DoneTacticLevel");
    host.setCursor("");
    // The comparison has to come before the reset, while the pointer still names the level. A
    // current strategic level is left alone.
    if (currentLevel == tacticLevel.get()) currentLevel = nullptr;
    tacticLevel.reset();
    host.clearLevelScreenMessages();
    return true;
}

bool LevelSwitch::EndTacticLevel()
{
    DoneTacticLevel();
    host.setHackHotkeys(false);
    return true;
}

bool LevelSwitch::DoneLevels()
{
    logLevelSwitch("MESSAGE", "CBrenmoor::DoneLevels");
    // Indicators and command queues go first, while the levels still exist.
    host.deleteIndicators();
    host.setCursor("");
    host.deleteCommandQueues();
    DoneTacticLevel();
    DoneStrategicLevel();
    return true;
}

bool LevelSwitch::StartStrategicLevel(std::unique_ptr<GameLevel> level)
{
    // Tested before anything is ended, so a null level leaves the running one untouched. The level
    // must arrive ready to run, since it is only activated here and no map is loaded.
    if (!level) return false;
    DoneLevels();
    host.ensureStrategicSceneManager();
    strategicLevel = std::move(level);
    currentLevel = strategicLevel.get();
    levelType = 1;
    gameMode = GameMode::Strategic;
    host.setCursor("default");
    host.centreCursor();
    strategicLevel->activate();
    pause.setPause(false);
    pause.setGameSpeed(1);
    logLevelSwitch("MESSAGE", "CBrenmoor::StartStrategicLevel");
    return true;
}

bool LevelSwitch::DoneStrategicLevel()
{
    // False only says that there was nothing to end; DoneLevels ignores it.
    if (!strategicLevel) return false;
    logLevelSwitch("MESSAGE", "CBrenmoor::DoneStrategicLevel");
    if (currentLevel == strategicLevel.get()) currentLevel = nullptr;
    strategicLevel.reset();
    return true;
}

GameLevel* LevelSwitch::StartEditor(const std::string& mapName)
{
    host.startEditorMusic();
    // An editor that is already open is kept as it is, and `mapName` is then ignored.
    if (levelType == 3 && tacticLevel) {
        currentLevel = tacticLevel.get();
        return currentLevel;
    }
    currentLevel = tacticLevel.get();
    levelType = 3;
    CreateEditor(mapName);
    host.setCursor("default");
    if (tacticLevel) tacticLevel->activate();
    host.rebuildMiniMap();
    currentLevel = tacticLevel.get();
    return currentLevel;
}

bool LevelSwitch::CreateEditor(const std::string& mapName)
{
    // A held level is never replaced here, so a battle has to be ended before an editor can be
    // made.
    if (tacticLevel) return false;
    std::unique_ptr<GameLevel> editor = host.makeEditor();
    if (!editor) {
        logLevelSwitch("ERROR", "CBrenmoor::CreateEditor: no editor can be made");
        return false;
    }
    // Unlike in makeTacticLevel, a map that fails to load is no error: the editor opens with a new
    // empty map instead. An empty name skips the load.
    if (mapName.empty() || !editor->loadMap(mapName)) editor->startNewMap();
    editor->afterLoad();
    tacticLevel = std::move(editor);
    // StartTacticLevel and EndTacticLevel switch these hotkeys off again; DoneTacticLevel alone
    // does not.
    host.setHackHotkeys(true);
    return true;
}

bool LevelSwitch::IsGameplayActive() const
{
    // Tested first, because StartEditor leaves the game mode alone, and it may still say Mission
    // from an earlier battle.
    if (levelType == 3) return false;
    return gameMode == GameMode::Mission || gameMode == GameMode::MenuMission || gameMode == GameMode::MenuMap;
}
