/** @file CTacticLevelUpdate.cpp The tactical level's game step, rendered-frame update, GUI update and battle set-up. */
#include "tacticlevel/level/CTacticLevel.h"
#include "core/text/StringTable.h"
#include "tacticlevel/orders/TLLevelOrders.h"

#include <algorithm>

#include "core/diag/Profiler.h"
#include "engine/command/CmdDebugger.h"
#include "gui/GuiElement.h"
#include "gui/GuiManager.h"
#include "physics/game/PhysicManager.h"
#include "render/levels/LevelSceneManagers.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/level/TacticCVars.h"
#include "tacticlevel/camera/TLCamera.h"
#include "world/Landscape.h"
#include "world/camera/CameraFlyer.h"
#include "world/decals/DecalManager.h"
#include "world/decals/PettyManager.h"
#include "world/particles/ParticleManager.h"

namespace {

/// The order-voice category of a squad's "RightPanelType": 5 officer, 4 balloon, 3 guns, 2 vehicles, 1 others.
int voiceCategory(const std::string& type)
{
    // The number is also a rank: sayOrderForSelection keeps the highest one in a mixed selection
    // and queueOrderVoice takes it as the priority, so renumbering the categories changes which
    // voice wins.
    if (type == "officer") return 5;
    if (type == "ballone") return 4;
    if (type == "howitzer" || type == "cannon" || type == "anti_tank_cannon" || type == "machine_gun" || type == "mortar")
        return 3;
    if (type == "antiair" || type == "tank" || type == "reactiv") return 2;
    return 1;
}

// These words end the sound name that sayOrderForSelection builds, so they must match the sound
// entries. Category 1 has no case of its own and falls to "soldier".
const char* categoryName(int c)
{
    switch (c) {
    case 2: return "tank";
    case 3: return "artil";
    case 4: return "plane";
    case 5: return "officer";
    default: return "soldier";
    }
}

/// A campaign's battle opens with its sides deploying, told in a box; any other battle starts at once.
void openBattle(CTacticLevel& level, LevelShell& shell)
{
    // A battle loaded from a save made after it opened fights on as it was saved: the end of the fade-in
    // that brought it back is no opening of its own.
    if (level.getOpening() == CTacticLevel::OPENING_FIGHTING) {
        level.setArrangeMode(false);
        return;
    }
    const bool deploy = shell.strategicHost();
    level.setOpening(deploy ? CTacticLevel::OPENING_DEPLOYING : CTacticLevel::OPENING_FIGHTING);
    level.setArrangeMode(deploy);
    if (deploy) shell.showMessageBox(GetString("IDS_ArrangeMode") + L"\n" + GetRecordText("IDS_ARRANGEMODE_MSG"), 0, "");
}

}  // namespace

std::wstring TimerPanelText(float t)
{
    // The fraction is cut after adding 0.4, so a time rounds up from about .6: 59.7 gives 60 and
    // shows "1:00", while 59.5 gives 59 and shows "0:59". Minutes are not split into hours, so
    // 3600 shows "60:00".
    const int s = int(t + 0.4f);
    const int seconds = s % 60;
    return std::to_wstring(s / 60) + L":" + (seconds < 10 ? L"0" : L"") + std::to_wstring(seconds);
}

void CTacticLevel::update(float dt)
{
    const Busy busy(*this);
    PROFILE_SCOPE("tl_update");
    // While the end fade runs the battle stands still; frameUpdate carries the fade on and sets
    // the finished state.
    if (endFlag) return;
    trace("start timer");
    // The check comes before the timer grows. Starting from zero with a dt of 0.25, the timer
    // holds 0.25, 0.5 and 0.75 after three steps, and the fourth step sets the battle up, since
    // 0.5 itself is not enough.
    if (startTimer > 0.5f && !startSetUp) {
        startBattle();
        startSetUp = true;
        // With no fade-in to end, the battle opens now: a campaign's battle would otherwise never deploy.
        if (!startPending && LevelShell::current().strategicHost()) openBattle(*this, LevelShell::current());
    }
    if (!startSetUp) startTimer += dt;
    trace("command profiler");
    if (CmdDebugger* debugger = CmdDebugger::getInstance()) debugger->update();
    // Read after the set-up above, because openBattle may just have turned deployment on. The
    // computer players and the units of this step then go by the same value.
    const bool arrange = isArrangeMode();
    if (!startPending && cameraFlyer && cameraFlyer->isActive(true)) {
        trace("camera flight");
        cameraFlyer->update(dt);
    }
    {
        PROFILE_SCOPE("UpdatePlayers");
        trace("players");
        for (const auto& player : players)
            if (player) player->update(dt);
    }
    if (startSetUp && !arrange) {
        // The computer players think once the battle has started, after every player's own step.
        trace("war AI");
        for (const auto& player : players)
            if (PlayerWarAIPart* ai = player ? player->getWarAI() : nullptr) ai->update(dt);
    }
    trace("shots");
    parts.shots->update(dt);
    trace("areas");
    parts.areas->update();
    trace("units");
    parts.units->update(dt, arrange);
    trace("houses");
    parts.houses->step();
    trace("affectors");
    parts.affectors->update(dt);
    if (LevelShell::current().gameplayActive() && tacticMap && tacticMap->isLoaded()) {
        trace("mission script");
        parts.script->update(dt);
    }
    trace("debug panel");
    if (parts.debug) parts.debug->update();
    trace("particles");
    // Cleared first, so a level without a scene or with another kind of particle manager reports
    // zero and not the last step's result.
    particleResult = 0;
    if (scene)
        if (auto* particles = dynamic_cast<Scene::WorldParticleManager*>(scene->getParticleManager()))
            particleResult = particles->updateSystems(dt);
    trace("decals");
    if (decals) decals->update(dt);
    trace("ambient sprites");
    if (petty) petty->Update(dt);
    trace("trees");
    parts.trees->update(dt);
    trace("landscape");
    if (landscape) landscape->Update(dt);
    trace("physics");
    if (physics) physics->update(dt);
    trace("misc objects");
    parts.miscs->update();
    if (!isEditor()) {
        trace("game target");
        watchForGameTarget();
    }
    if (!timerPanelTimer.empty()) {
        trace("timer panel");
        updateTimerPanel();
    }
    trace("order voices");
    // Played near the end of the step, so that orders queued earlier in it under one key have
    // already been reduced to a single voice.
    playQueuedVoices();
    trace("command profiler end");
    // Closes the frame begun by the debugger's update near the top. The early return for endFlag
    // lies before both calls, so the pair stays matched.
    if (CmdDebugger* debugger = CmdDebugger::getInstance()) debugger->endFrame();
}

void CTacticLevel::frameUpdate(float dt)
{
    const Busy busy(*this);
    LevelShell& shell = LevelShell::current();
    // Counted in the shell's frame time and not in dt, and ahead of the return below, so the
    // cooldown still runs out after the battle has finished.
    if (sendCooldown > 0) sendCooldown -= shell.frameTime();
    if (state == STATE_FINISHED) return;
    if (endFlag && scene) {
        const float fade = scene->getFadeOutValue();
        // The value drops by 0.01 a call, so a fade from 1 takes about a hundred frames whatever
        // dt is. Repeated float subtraction need not land on exactly zero, hence the small
        // threshold.
        if (fade < 0.0001f) {
            shell.fadeOutMusic();
            endFlag = false;
            scene->useFadeOutPostEffect(false);
            scene->setDrawGui(true);
            scene->setDrawCursor(true);
            state = STATE_FINISHED;
        } else {
            scene->setFadeOutValue(fade - 0.01f);
        }
    }
    // The picture starts to brighten once update has set the battle up, so the set-up happens
    // before the fade-in moves.
    if (startPending && startSetUp && scene) {
        const float fade = scene->getFadeOutValue();
        if (fade > 0.999f) {
            trace("fade-in done");
            // Clearing this also lets update run the camera flight, which it holds back during the
            // fade-in.
            startPending = false;
            scene->useFadeOutPostEffect(false);
            scene->setDrawGui(true);
            scene->setDrawCursor(true);
            openBattle(*this, shell);
        } else {
            scene->setFadeOutValue(std::min(1.0f, fade + 0.01f));
        }
    }
    trace("cursor");
    updateCursor();
    trace("script timers");
    // Script timers follow the game speed: a dt of 0.02 at speed 2 advances them by 0.04.
    parts.timers->update(float(shell.gameSpeed()) * dt, shell.paused());
    trace("houses");
    parts.houses->frameUpdate(dt);
    if (tacticMap && tacticMap->miniMapPart()) {
        trace("mini-map");
        tacticMap->miniMapPart()->update();
    }
    upkeep();
}

void CTacticLevel::updateGUI(float)
{
    const Busy busy(*this);
    trace("panels");
    parts.hud->updateGUI();
    if (squadMarkers) {
        trace("squad markers");
        parts.units->updateScreenMarkers();
    }
}

void CTacticLevel::upkeep()
{
    // The counter restarts at 1, not 0, so after the first refresh the unit markers are renewed on
    // every thirtieth call.
    if (++upkeepCounter > 30) {
        upkeepCounter = 1;
        if (tacticMap && tacticMap->miniMapPart()) tacticMap->miniMapPart()->updateUnitMarkers();
    }
    if (LevelShell::current().levelType() != 1) parts.splines->upkeep();
}

void CTacticLevel::startBattle()
{
    trace("battle set-up");
    // The path map finds the cells under bridges by physics rays, so the bodies must already be in
    // the physics. That is why loadGame steps the physics twice before it calls this method for a
    // battle saved after its set-up.
    parts.path->build();
    parts.units->startBattle();
    if (getTLPlayer(localPlayerId)) {
        std::vector<Vector3> positions;
        parts.units->unitPositions(localPlayerId, true, positions);
        // When the local player has no units to look at, the query is repeated with -1 in place of
        // a player id.
        if (positions.empty()) parts.units->unitPositions(-1, true, positions);
        if (positions.empty()) return;
        if (!LevelShell::current().gameplayActive())
            if (TLCamera* camera = getCamera()) camera->target = positions.back();
    }
    // The index serves as the player id, as the comparison with localPlayerId below shows, so
    // empty slots are skipped and not closed up.
    for (size_t i = 0; i < players.size(); ++i) {
        TLPlayer* player = players[i].get();
        if (!player) continue;
        if (PlayerWarAIPart* ai = player->getWarAI()) {
            ai->start();
            // A level whose AI is stopped (the map editor, the fade-in, deployment) keeps its computer players
            // asleep through the set-up; resuming the AI wakes them.
            ai->setActive(int(i) != localPlayerId && !aiStopped);
        }
        if (PlayerFogPart* fog = player->getFog()) fog->rebuild();
    }
    parts.path->startZones();
    // Left until after the loop, so that no player is removed while the list is being walked.
    if (!tlvars::tl_ExistAnimal->getBool()) removePlayer(animalsPlayerId);
}

void CTacticLevel::watchForGameTarget()
{
    PROFILE_SCOPE("CTacticLevel::watchForGameTarget");
    const LevelShell& shell = LevelShell::current();
    // The finished state also keeps a decided battle from being judged again.
    if (state == STATE_FINISHED || shell.gameMode() == GameMode::MenuMap || (shell.developerStart() && shell.hackHotkeys())) return;
    if (!startSetUp || isArrangeMode()) return;
    // A campaign's battle ends when one side is left: the campaign takes the result back.
    if (shell.strategicHost()) checkForWin();
}

void CTacticLevel::updateCursor()
{
    LevelShell& shell = LevelShell::current();
    // A cursor already named is left alone; the default fills in for a missing one, and the orders
    // come last so that their choice can replace it.
    if (shell.cursorName().empty()) {
        shell.placeCursorAtMouse();
        shell.setCursor("default");
    }
    if (orders) orders->updateCursor();
}

void CTacticLevel::setTimerPanelTimer(const std::string& name)
{
    // The panel owns the timer it shows: switching to another name, or to none, removes the old
    // timer, while setting the same name again keeps it running.
    if (!timerPanelTimer.empty() && timerPanelTimer != name) parts.timers->remove(timerPanelTimer);
    timerPanelTimer = name;
    LevelShell& shell = LevelShell::current();
    if (name.empty()) {
        parts.hud->hideTimerPanel();
        shell.hideOverlay("TL_TimerOvl");
    } else {
        shell.showOverlay("TL_TimerOvl");
    }
}

void CTacticLevel::updateTimerPanel()
{
    const float t = parts.timers->remaining(timerPanelTimer);
    // The comparison is exact. A remainder such as 0.1 still shows as "0:00", and the panel closes
    // when the timer reports zero itself.
    if (t == 0.0f) {
        setTimerPanelTimer("");
        return;
    }
    const std::wstring text = TimerPanelText(t);
    if (gui_elements::GuiManager* gui = gui_elements::GuiManager::instance())
        if (gui_elements::GuiElement* element = gui->getElement("tl_timer_panel_text")) element->setCaption(text);
}

void CTacticLevel::queueOrderVoice(int key, const std::string& name, int priority)
{
    // The list is kept sorted by key with one entry per key. The binary search depends on that
    // order, and inserting at the found position preserves it.
    auto it = std::lower_bound(orderVoices.begin(), orderVoices.end(), key,
                               [](const OrderVoice& v, int k) { return v.key < k; });
    // A new entry starts at priority -1, so any priority from 0 up fills in its name at once.
    if (it == orderVoices.end() || it->key != key) it = orderVoices.insert(it, OrderVoice{key, "", -1});
    // Strictly greater, so the first voice wins a tie: under one key, a soldier's voice (1) gives
    // way to a tank's (2), and a second voice of priority 2 changes nothing.
    if (priority > it->priority) {
        it->name = name;
        it->priority = priority;
    }
}

void CTacticLevel::sayOrderForSelection(const std::string& kind, const std::vector<std::string>& panelTypes,
                                        const TLPlayer& player)
{
    // Stays at -1 for an empty selection, which then says nothing.
    int c = -1;
    for (const std::string& type : panelTypes) {
        const int category = voiceCategory(type);
        // Officer is the highest category, so the remaining squads cannot change the result.
        if (category == 5) {
            c = 5;
            break;
        }
        c = std::max(c, category);
    }
    if (c == -1) return;
    const std::string name = player.getNation() + "_" + kind + "_" + categoryName(c);
    // Key 0 is turned into 1, so orders given without a key of their own compete for one shared
    // entry and a single voice is heard.
    queueOrderVoice(orderVoiceKey != 0 ? orderVoiceKey : 1, name, c);
}

void CTacticLevel::playQueuedVoices()
{
    LevelShell& shell = LevelShell::current();
    for (const OrderVoice& voice : orderVoices) shell.playSound(shell.soundFxFile(voice.name), tlvars::d_actionSndVol->getFloat());
    // Emptied after playing; otherwise the same voices would sound again on the next step, and
    // their priorities would block later orders.
    orderVoices.clear();
}
