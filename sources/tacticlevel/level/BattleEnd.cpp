/** @file BattleEnd.cpp The win check, the key-point countdown, the battle's result, the fade-out that shows it and the level's end. */
#include "tacticlevel/level/CTacticLevel.h"

#include <functional>

#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "engine/command/CommandBlocks.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/script/ScriptManager.h"
#include "render/levels/LevelSceneManagers.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/level/VariableLookup.h"
#include "tacticlevel/script/LevelCommands.h"
#include "units/commands/UnitCommands.h"

namespace {

constexpr const char* kCountdownQueue = "FinishCurrentTacticGameQueue";
constexpr const char* kFadeoutQueue = "fadeoutQueue";
constexpr int kCountdownSeconds = 30;

/** One step of the fade-out: a function object of the level's sequence. */
class CallFunc : public CallFuncLocalOuter {
public:
    explicit CallFunc(std::function<bool()> body) : body(std::move(body)) {}
    bool call() override { return body(); }

private:
    std::function<bool()> body;
};

/// A step of the fade-out, run once or until it answers true. Each step finds the level anew:
/// the queue may outlive it (the levels' teardown deletes the queues after the level).
AbstractCommand* fadeStep(bool repeat, std::function<bool(CTacticLevel&)> body)
{
    return makeLevelStep(new CallFunc([body = std::move(body)] {
                             CTacticLevel* level = CTacticLevel::getInstance();
                             return !level || body(*level);
                         }),
                         repeat);
}

bool battleVariableSet(const char* name)
{
    const CVar* v = tlvars::find(name);
    return v && v->getBool();
}

/// The name of the campaign whose final screen a won mission ends in: the current mission's, when no
/// mission of its campaign follows it; empty otherwise.
std::string finalCampaign()
{
    LevelShell& shell = LevelShell::current();
    LevelShell::MissionRecord mission;
    if (!shell.mission(-1, mission) || mission.campaign.empty()) return std::string();
    return shell.nextMissionInCampaign() < 0 ? mission.campaign : std::string();
}

void drawInterface(CTacticLevel& level, bool on)
{
    if (CSceneManager* scene = level.getSceneManager()) {
        scene->setDrawGui(on);
        scene->setDrawCursor(on);
    }
}

}  // namespace

// --- the win check ---------------------------------------------------------------------------------

void CTacticLevel::checkForWin()
{
    if (state != STATE_RUNNING || LevelShell::current().gameMode() == GameMode::MenuMap) return;
    if (!tlvars::tl_checkForWin->getBool() || isArrangeMode()) return;
    int fighters = 0, lastFighter = -1;
    long long total = 0, mine = 0;
    for (size_t i = 0; i < players.size(); ++i) {
        const TLPlayer* player = players[i].get();
        if (!player || int(i) == animalsPlayerId || player->isAnimal()) continue;
        int count = 0;
        bool fighting = false;
        parts.units->fightingUnits(int(i), count, fighting);
        total += count;
        if (int(i) == localPlayerId) mine = count;
        if (count > 0 && fighting) {
            ++fighters;
            lastFighter = int(i);
        }
    }
    if (fighters == 0) {
        gameOver(-1);
    } else if (fighters == 1) {
        gameOver(lastFighter);
    } else {
        startFinishCountdown();
        parts.hud->setBalance(total > 0 ? float(double(mine) / double(total)) : 0.0f);
    }
}

int CTacticLevel::getKeyPointOwner()
{
    const int n = parts.areas->keyAreaCount();
    if (n == 0) return -1;
    int owner = -1;
    for (int i = 0; i < n; ++i) {
        const KeyAreaFace* area = parts.areas->keyArea(i);
        if (!area) return -1;
        if (i == 0) owner = area->owner();
        if (area->owner() != owner || owner == -1) return -1;
        if (area->capturingPlayer() != -1 && area->capturingPlayer() != owner) return -1;
    }
    return owner;
}

void CTacticLevel::startFinishCountdown()
{
    CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance();
    if (!queues || queues->getQueue(kCountdownQueue)) return;
    const int holder = getKeyPointOwner();
    if (holder == -1) return;
    if (LevelShell::current().strategicHost()) {
        // A campaign's battle is an attack on the defender's ground: the key points are his from the start, so
        // his holding them is where the battle begins, not how it ends (it would end before the armies met).
        // Only an attacker who has taken them all counts down to a win; the defender wins when the attack is gone.
        int attacker = -1, defender = -1;
        getAttackerAndDefenderIds(attacker, defender);
        if (holder != attacker) return;
    }
    AbstractCmdQueue* queue = queues->createQueue(kCountdownQueue);
    const std::wstring text = GetString(holder == localPlayerId ? "IDS_TIME_TO_WIN" : "IDS_TIME_TO_LOSE");

    auto* race = new CommandBlockOR;
    auto* messages = new CommandLoop(new CmdBool(false));
    messages->addCommand(new AICTimeDelay(1.0f));
    messages->addCommand(makeLevelStep(new AddMessageToLowerPanelCallFunctionNamespace::AddMessageToLowerPanel(text, kCountdownSeconds, 0), true));
    auto* holderCheck = new CommandLoop(new CmdBool(false));
    holderCheck->addCommand(new AICTimeDelay(5.0f));
    holderCheck->addCommand(new CommandIF(makeLevelStep(new checkPlayerAresCallFunctionNamespace::checkPlayerAres(holder, false, false), true),
                                          new CommandBreakLoop, nullptr));
    race->addCommand(messages);
    race->addCommand(holderCheck);
    race->addCommand(new AICTimeDelay(float(kCountdownSeconds)));
    queue->addCommand(race);

    auto* finish = new CommandBlockOR;
    finish->addCommand(makeLevelStep(new checkAndFadeOutTacticCallFunctionNamespace::checkAndFadeOutTactic(holder, false, false), true));
    queue->addCommand(finish);
}

// --- the result ------------------------------------------------------------------------------------

void CTacticLevel::gameOver(int winner, const std::string& textKey)
{
    LevelShell& shell = LevelShell::current();
    if (shell.gameMode() == GameMode::MenuMap || battleVariableSet("tl_NotExitFromTLevel")) return;
    // The first result stands: a battle lost behind the restart question is not won afterwards
    // when the enemy dies meanwhile, nor drawn.
    if (resultDecided) return;
    resultDecided = true;
    shell.enableMouse();
    std::string text;
    if (winner == -1) {
        text = "IDS_NO_WINNER";
    } else if (winner == localPlayerId) {
        text = "IDS_YOU_WIN_THIS_BATTLE";
        won = true;
    } else {
        text = "IDS_YOU_LOSE_THIS_BATTLE";
        won = false;
    }
    if (!textKey.empty()) text = textKey;
    resultText = text;
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i] && int(i) != winner) players[i]->setNotWinner();
    if (shell.gameplayActive()) fadeout1(text, won);
}

void CTacticLevel::endForLocalPlayer(bool localWins, const std::string& textKey)
{
    if (localPlayerId < 0) {
        gameOver(-1, textKey);
        return;
    }
    if (localWins) {
        gameOver(localPlayerId, textKey);
        return;
    }
    int opponent = -1;
    for (size_t i = 0; i < players.size() && opponent == -1; ++i)
        if (players[i] && int(i) != localPlayerId && int(i) != animalsPlayerId && !players[i]->isAnimal()) opponent = int(i);
    if (opponent != -1) {
        gameOver(opponent, textKey);
        return;
    }
    // Nobody to lose to: the local player still loses (text and won flag), and nobody wins.
    LevelShell& shell = LevelShell::current();
    if (shell.gameMode() == GameMode::MenuMap || battleVariableSet("tl_NotExitFromTLevel") || resultDecided) return;
    resultDecided = true;
    shell.enableMouse();
    won = false;
    resultText = textKey.empty() ? "IDS_YOU_LOSE_THIS_BATTLE" : textKey;
    for (const auto& player : players)
        if (player) player->setNotWinner();
    if (shell.gameplayActive()) fadeout1(resultText, false);
}

bool CTacticLevel::fadeout1(const std::string& textKey, bool wonBattle)
{
    CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance();
    if (!queues || queues->getQueue(kFadeoutQueue)) return false;
    AbstractCmdQueue* queue = queues->createQueue(kFadeoutQueue);
    LevelShell& shell = LevelShell::current();
    parts.hud->hideInterface();
    showSquadMarkers(false, true);
    if (scene) {
        scene->useFadeOutPostEffect(true);
        scene->setFadeOutValue(1.0f);
        scene->setDrawGui(false);
        scene->setDrawCursor(false);
    }
    // The view darkens to `d_FadeMin` by `d_FadeSpeed` a step.
    queue->addCommand(fadeStep(true, [](CTacticLevel& level) {
        static CVar* const fadeMin = tlvars::find("d_FadeMin");
        static CVar* const fadeSpeed = tlvars::find("d_FadeSpeed");
        CSceneManager* scene = level.getSceneManager();
        if (!scene) return true;
        const float value = scene->getFadeOutValue();
        if (value < tlvars::number(fadeMin, 0, 0.6f)) return true;
        scene->setFadeOutValue(value - tlvars::number(fadeSpeed, 0, 0.008f));
        return false;
    }));
    shell.stopAllSounds();
    shell.playSound(shell.soundFxFile(wonBattle ? "WinHorn" : "LoseHorn"), 1.0f);
    setDirectControlUnit(0);
    parts.hud->hideInterface();
    shell.setCursor("default");
    const auto boxClosed = [](CTacticLevel&) { return !LevelShell::current().messageBoxOpen(); };
    if (shell.strategicHost()) {
        // A campaign's battle is no mission: it has no tasks, its experience is the campaign's (its report
        // follows on the strategic map), and it cannot be fought again. A plain box tells the result.
        queue->addCommand(fadeStep(false, [textKey, wonBattle](CTacticLevel& level) {
            drawInterface(level, true);
            LevelShell::current().showMessageBox(GetString(textKey), 0, "");
            if (wonBattle) level.setState(STATE_RESULT);
            return true;
        }));
        queue->addCommand(fadeStep(true, boxClosed));
        queue->addCommand(fadeStep(false, [](CTacticLevel& level) {
            level.finishLevelAndFadeout();
            return true;
        }));
    } else if (wonBattle) {
        queue->addCommand(fadeStep(false, [textKey](CTacticLevel& level) {
            drawInterface(level, true);
            gui_elements::HyperTextGuiElement* text = LevelShell::current().showRichMessageBox(GetString(textKey), L"\n", 2, 0, "");
            level.setState(STATE_RESULT);
            level.fillMissionStats(text);
            return true;
        }));
        const std::string campaign = finalCampaign();
        queue->addCommand(fadeStep(true, boxClosed));
        if (!campaign.empty()) {
            queue->addCommand(fadeStep(false, [campaign](CTacticLevel& level) {
                // The final screen leads to the main menu by its own button, past the level's end:
                // the campaign's last mission is stored as passed here, or it never would be.
                if (TLPlayer* local = level.getTLPlayer(level.getMyPlayerId())) local->storeMissionResult();
                LevelShell::current().showFinalScreen(campaign);
                return true;
            }));
        } else {
            queue->addCommand(fadeStep(false, [](CTacticLevel& level) {
                level.finishLevelAndFadeout();
                return true;
            }));
        }
    } else {
        // A defeat is shown as a victory is, with the tasks done and failed; then the question whether
        // to fight it again. The battle runs on behind both (it is not decided for the script).
        queue->addCommand(fadeStep(false, [textKey](CTacticLevel& level) {
            drawInterface(level, true);
            level.fillMissionStats(LevelShell::current().showRichMessageBox(GetString(textKey), L"\n", 2, 0, ""));
            return true;
        }));
        queue->addCommand(fadeStep(true, boxClosed));
        queue->addCommand(fadeStep(false, [](CTacticLevel& level) {
            drawInterface(level, true);
            LevelShell::current().showMessageBox(GetString("IDS_MISSION_LOSE_RESTART"), 1,
                                                 "MsgBox/No|fade_out()|MsgBox/Yes|restart_mission()");
            return true;
        }));
        queue->addCommand(fadeStep(true, boxClosed));
        queue->addCommand(fadeStep(false, [](CTacticLevel& level) {
            level.finishLevelAndFadeout();
            return true;
        }));
    }
    return true;
}

// --- the end of the level --------------------------------------------------------------------------

void CTacticLevel::finishLevelAndFadeout()
{
    LevelShell& shell = LevelShell::current();
    // A campaign's battle is no step of the missions: the campaign keeps its result, the profile does not.
    if (won && !shell.strategicHost()) {
        TLPlayer* local = getTLPlayer(localPlayerId);
        LevelShell::MissionRecord mission, next;
        const bool tutorial = shell.mission(-1, mission) && mission.id.find("tutorial") != std::string::npos;
        const int nextIndex = tutorial ? -1 : shell.nextMissionInCampaign();
        if (!tutorial && nextIndex >= 0 && shell.mission(nextIndex, next)) {
            const Attr::BoolPtr open = Attr::getBoolByPath(shell.profileTree(), Attr::AttrPath("Missions." + next.id + ".Open"), false);
            if (open && open->getValue()) {
                // The player reached the next mission before: storing would close the missions after it again.
                shell.showMessageBox(GetRecordText("IDS_ARE_YOU_SURE_TO_SAVE_PROGRESS"), 1,
                                     "MsgBox/Yes|store_xp_for_player(); fade_out()|MsgBox/No|fade_out()");
                return;
            }
        }
        if (local) local->storeMissionResult();
    }
    shell.fadeOutMusic();
    endFlag = true;
    state = STATE_FINISHED;
}

void CTacticLevel::restartMission()
{
    if (busyDepth == 0) {
        LevelShell::current().restartMission();
        return;
    }
    // Inside the level's own step or frame (a mission script, a script timer) the level must not
    // end under its caller: the restart runs from the script clock once they have returned.
    if (restartQueued) return;
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts || !scripts->setTimeout("restart_mission()", 0)) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "CTacticLevel::restartMission: the restart cannot wait for the level's step to end; it is not done";
        OCC::LogStream::endl(log);
        return;
    }
    restartQueued = true;
}
