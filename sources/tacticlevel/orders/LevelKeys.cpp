/** @file LevelKeys.cpp The battle's keys: selection, camera focus, speed, the start after the deployment, the developer's keys. */
#include "tacticlevel/orders/TLLevelOrders.h"

#include <cmath>

#include "app/input/InputEvents.h"
#include "core/config/CVar.h"
#include "core/text/StringUtils.h"
#include "gui/HotkeysManager.h"
#include "physics/game/PhysicManager.h"
#include "platform/Clock.h"
#include "render/camera/Camera.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/map/CTacticMap.h"
#include "tacticlevel/orders/CTLSelect.h"
#include "tacticlevel/orders/OrderHooks.h"
#include "tacticlevel/orders/OrderSend.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitCVars.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"
#include "units/weapons/ShotParams.h"
#include "world/Landscape.h"
#include "world/camera/CameraFlyer.h"
#include "world/decals/GroundRings.h"



namespace {

// Scan codes of the keys the battle reads (after the key bindings).
enum Key : int {
    kKeyEsc = 1, kKeyTab = 15, kKeyQ = 16, kKeyE = 18, kKeyU = 22, kKeyI = 23, kKeyEnter = 28, kKeyA = 30, kKeyS = 31, kKeyF = 33, kKeyG = 34,
    kKeyLeftShift = 42, kKeyX = 45, kKeyM = 50, kKeyRightShift = 54, kKeySpace = 57, kKeyF4 = 62, kKeyF7 = 65, kKeyF8 = 66, kKeyF9 = 67,
    kKeyF10 = 68, kKeyPadMinus = 74, kKeyPadPlus = 78, kKeyF11 = 87, kKeyPadEnter = 156, kKeyDelete = 211,
};

constexpr int kModShift = input_events::MOD_SHIFT, kModCtrl = input_events::MOD_CTRL, kModAlt = input_events::MOD_ALT;
// Masks off any other modifier bits, so that exact tests such as `mods == kModCtrl` are not upset
// by them.
constexpr int kModAll = kModShift | kModCtrl | kModAlt;
/// Two taps of one key this close (milliseconds) count as a double tap.
constexpr uint32_t kDoubleTapMs = 300;

/// When the event's key went down: by its own record where the input knows it, for a double tap
/// is the player's two presses, however far apart the frames that report them; else now.
uint32_t pressTime(const input_events::KeyEvent& event) { return event.stamp != 0 ? event.stamp : uint32_t(plat::processMs()); }

// A variable that does not exist counts as off.
bool variableOn(const char* name)
{
    const CVar* v = CVar_Find(name);
    return v && v->getBool();
}

void screenMessage(const std::wstring& text) { LevelShell::current().addScreenMessage(text, ""); }

/// A test shot of the gun type from `height` above the point onto it, fired by nobody.
void testShot(const std::string& gun, const Vector3& point, float height)
{
    const GunsManager* guns = GunsManager::getInstance();
    CShotManager* shots = CShotManager::getInstance();
    // An unknown gun type, like a missing manager, makes the call do nothing.
    const RecoilParams* recoil = guns ? guns->getRecoil(gun) : nullptr;
    if (!shots || !recoil) return;
    // The start lies straight above the target, so `point - from` is (0, -height, 0): a height of
    // 5 gives a shot direction of (0, -5, 0).
    const Vector3 from = point + Vector3(0, height, 0);
    shots->createShot(ShotParams(nullptr, recoil, from, point - from, point, ShotModifiers{}));
}

/// The speed index of a game speed among `tl_GameSpeeds` (0 pause, 1 play, 2 fast).
int speedIndexOf(int speed, const Vector3& speeds)
{
    // Expects rising speeds. With (0, 1, 3) speed 0 gives index 0, speed 1 gives 1, and 2 or 3
    // give 2.
    if (speed <= int(speeds.x)) return 0;
    if (speed <= int(speeds.y)) return 1;
    return 2;
}

}  // namespace

// Returns whether the group is wholly selected afterwards. The digit is consumed even when there
// is no selection to act on.
bool TLLevelOrders::selectGroup(input_events::KeyEvent& event)
{
    const int group = GroupOfDigitKey(event.keyCode);
    const uint32_t now = pressTime(event);
    // The unsigned difference survives the wrap of the millisecond counter: from 4294967200 to 100
    // it gives 196, still a double tap.
    const bool doubleTap = group == lastGroupKey && now - lastGroupTick < kDoubleTapMs;
    // Stored on every tap before any return, so a third tap within 300 ms of the second is a
    // double tap again.
    lastGroupKey = group;
    lastGroupTick = now;
    event.consumed = true;
    CTLSelect* selection = localSelection();
    if (!selection || group < 0) return false;
    // The chord's own modifiers: those held as the digit went down.
    const bool shift = (event.modifiers & kModShift) != 0;
    // Ctrl assigns the selection to the group, and Shift with it keeps the squads already there.
    // Without Ctrl, a group not wholly selected gets selected, added to the rest when Shift is
    // held; a wholly selected one is removed by Shift, or else becomes the only selection.
    if (event.modifiers & kModCtrl) selection->assignGroup(group, !shift);
    else if (!selection->isGroupSelected(group)) selection->selectGroup(group, !shift);
    else if (shift) selection->deselectGroup(group);
    else selection->selectGroup(group, true);
    // Asked after the change: a double tap with Shift that adds the group and then removes it ends
    // with false, and the camera stays where it is.
    const bool result = selection->isGroupSelected(group);
    if (doubleTap && result) selection->focusGroup(group);
    return result;
}

// Works on the squads selected at the moment of the call; units without rings are passed over.
void TLLevelOrders::showRangeRings(bool show)
{
    CTLSelect* selection = localSelection();
    if (!selection) return;
    for (const TLBaseSquad* squad : selection->getSelected())
        for (int i = 0; i < squad->getUnitCount(); ++i)
            if (UnitRadiusSet* rings = squad->getUnit(i)->getFireRangeRings()) rings->setVisible(show);
}

// Gates come in a fixed order: consumed events, then a running camera flight, then the kind of
// event. Digits act when typed, the range key on press and release.
void TLLevelOrders::onKey(input_events::KeyEvent& event)
{
    if (event.consumed) return;
    // -2 means not looked up yet. The code is kept after the first event, so a later change of the
    // variable has no effect; -1 stands for no hotkeys manager.
    if (rangeKey == -2) {
        const gui_elements::HotkeysManager* hotkeys = gui_elements::HotkeysManager::instance();
        rangeKey = hotkeys ? hotkeys->getKeyCode(unitcvars::d_tlKeyForRad->getString()) : -1;
    }
    CameraFlyer* flyer = level.getCameraFlyer();
    // In the editor the keys keep working during a flight.
    if (flyer && flyer->isActive(false) && !level.isEditor()) {
        // During a flight only a typed Esc acts: it skips a flight that may be skipped.
        bool handled = false;
        flyer->skip(event.id, event.keyCode, handled);
        if (handled) event.consumed = true;
        return;
    }
    const bool noModifier = (event.modifiers & kModAll) == 0;
    const bool paused = LevelShell::current().paused();
    switch (event.id) {
    case input_events::KEY_TYPED:
        // Digit keys go to the groups whatever the modifiers, so typedKey gets no digit that
        // GroupOfDigitKey knows.
        if (GroupOfDigitKey(event.keyCode) >= 0) {
            selectGroup(event);
            return;
        }
        typedKey(event);
        return;
    case input_events::KEY_PRESSED:
        if (event.keyCode == rangeKey && noModifier && paused) showRangeRings(true);
        return;
    case input_events::KEY_RELEASED:
        // Releasing either Shift ends the route. The spoken order needs a player and a selection,
        // but the cursor is disarmed without them too.
        if ((event.keyCode == kKeyLeftShift || event.keyCode == kKeyRightShift) && cursorName() == "patrol") {
            // The end of a route of patrol points given with Shift held.
            if (TLPlayer* player = localPlayer())
                if (CTLSelect* selection = localSelection())
                    level.sayOrderForSelection("patrol", SelectionPanelTypes(*selection), *player);
            setCursor("default");
        }
        if (event.keyCode == rangeKey && noModifier && paused) showRangeRings(false);
        return;
    default: return;
    }
}

// Arrange mode ends first, then the local player's fog is rebuilt if he has one, and last the
// random task starts.
void TLLevelOrders::startBattleAfterDeployment()
{
    level.setArrangeMode(false);
    if (TLPlayer* player = localPlayer())
        if (PlayerFogPart* fog = player->getFog()) fog->rebuild();
    OrderHooks::current().startRandomTask();
}

// Chords are compared exactly with ==, so an extra modifier makes the key do nothing; where Shift
// is optional it is masked out first. Developer keys need `hack`, some accept `cheat` instead, and
// the player's own keys ask for neither.
void TLLevelOrders::typedKey(input_events::KeyEvent& event)
{
    const int mods = event.modifiers & kModAll;
    const bool hack = LevelShell::current().hackHotkeys();
    const bool cheat = variableOn("g_GameCheatCodes");
    // The game speed keys on the number pad work only in this state.
    const bool plain = !hack && !cheat;
    OrderHooks& hooks = OrderHooks::current();
    // Read once for the whole key: while a unit is under direct control, the chords on A and S are
    // ignored and U gives the unit back.
    TLBaseUnit* direct = hooks.directControlUnit();
    TLPlayer* player = localPlayer();
    CTLSelect* selection = localSelection();
    CSceneManager* scene = level.getSceneManager();
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    const uint32_t now = pressTime(event);

    switch (event.keyCode) {
    // Disarms an order cursor, after which CTLSelect::updateCursor may choose again.
    case kKeyEsc: setCursor("default"); break;
    case kKeyTab:
        if (mods == (kModShift | kModCtrl) && hack) {
            TLPlayer* next = level.getTLPlayer(level.selectNextLocalPlayer());
            screenMessage(L"Active player changed to: " + (next ? next->getName() : std::wstring(L"UNKNOWN!!!")));
        }
        break;
    case kKeyQ:
        if (direct) hooks.toggleTurnWithVehicle();
        break;
    case kKeyE:
        // Accepts Ctrl and Ctrl+Shift but nothing with Alt; Shift adds to the selection instead of
        // replacing it.
        if ((mods & ~kModShift) == kModCtrl && selection) {
            // The first press takes the selected types on the screen, a second within 300 ms takes
            // them on the whole map. 0 means no press yet, so the first can't count as a second.
            const bool wholeMap = lastCtrlE != 0 && now - lastCtrlE <= kDoubleTapMs;
            lastCtrlE = now;
            selection->selectSameType(-1, !wholeMap, !(mods & kModShift));
        }
        break;
    case kKeyU:
        if (mods == 0 && hack) {
            // Takes the first unit of the squad selected first. With a unit already under control,
            // null is passed, so the key works as a toggle.
            TLBaseSquad* first = selection && selection->hasSelection() ? selection->getSelected().front() : nullptr;
            hooks.setDirectControlUnit(first && !direct ? first->getUnit(0) : nullptr);
        }
        break;
    case kKeyI:
        // Ctrl+Shift switches the AI of the level; with Alt added, only the war AI of the local
        // player.
        if (mods == (kModShift | kModCtrl) && hack) {
            level.setAIStopped(!level.isAIStopped());
            event.consumed = true;
        } else if (mods == kModAll && hack) {
            if (player && player->getWarAI()) player->setWarAIActive(!player->isWarAIActive());
            event.consumed = true;
        }
        break;
    case kKeyEnter:
    case kKeyPadEnter:
        if (mods == 0 && level.isArrangeMode()) startBattleAfterDeployment();
        break;
    case kKeyA:
        if ((mods & ~kModShift) == kModCtrl && !direct && selection) {
            // Here exactly 300 ms is already too late, while the E key still accepts it.
            const bool again = lastCtrlA != 0 && now - lastCtrlA < kDoubleTapMs;
            lastCtrlA = now;
            if (again) selection->selectAll();
            else selection->selectOnScreen(!(mods & kModShift), -1);
        }
        break;
    case kKeyS:
        if (mods == kModCtrl && (hack || cheat) && !direct) {
            CVar* unlimited = CVar_Find("tl_unlimitedArtSupport");
            if (!unlimited) break;
            unlimited->setInt(unlimited->getBool() ? 0 : 1);
            // Only switching on touches the count: 0 becomes 1, while 3 stays 3. Switching off
            // takes nothing back.
            if (unlimited->getBool() && player && player->getSupportCount(TLPlayer::SUPPORT_ARTILLERY) < 1)
                player->setSupportCount(TLPlayer::SUPPORT_ARTILLERY, 1);
        }
        break;
    case kKeyF:
        if (mods == kModAlt && (hack || cheat)) hooks.toggleFogOfWar();
        else if (mods == kModCtrl && hack) hooks.toggleGlow();
        break;
    case kKeyG:
        // The shot falls from 5 above the picked point, the grenade of the next branch from 60.
        if (mods == kModCtrl && (hack || cheat)) testShot("TestExplosion", pickedPoint, 5.0f);
        else if (mods == (kModShift | kModCtrl) && (hack || cheat)) testShot("soldier_grenade", pickedPoint, 60.0f);
        break;
    case kKeyX:
        if (mods == (kModShift | kModCtrl) && hack && physics) {
            physics->setDebugDraw(!physics->isDebugDraw());
        } else if (mods == (kModShift | kModAlt) && hack && scene) {
            // A toggle: affectors on the camera are cleared, and with none there, or no camera,
            // the file's are added.
            if (CGameCamera* camera = scene->getCamera(); camera && camera->getAffectorCount() > 0) camera->clearAffectors();
            else level.addCameraAffectors("Data\\missions\\MainMenuCamera.xml");
        }
        break;
    case kKeyM:
        if (mods == 0 && hack) {
            screenMessage(L"Map name: " + StringToWString(level.getMapPath()));
            const CLandscape* landscape = level.getLandscape();
            screenMessage(L"Set name: " + StringToWString(landscape ? landscape->setName() : std::string()));
        }
        break;
    case kKeySpace:
        // A null unit with step 0 means the first selected unit.
        if (mods == kModCtrl && selection) selection->focusSelectedUnit(nullptr, 0);
        break;
    case kKeyF4:
        // No modifier is tested, so F4 acts with any chord. Arrange mode is ended directly,
        // without the fog rebuild and random task of startBattleAfterDeployment.
        if (hack) {
            if (level.isArrangeMode()) level.setArrangeMode(false);
            if (TLUnitManager* units = TLUnitManager::getInstance()) units->killAllUnits(level.getMyPlayerId(), false);
        }
        break;
    case kKeyF7:
        if (!hack) break;
        // The test bomber flies without the physics.
        if (mods == kModCtrl && physics) physics->addShockWave(pickedPoint, 1.0f);
        else if (mods == (kModCtrl | kModAlt)) hooks.testBomber(pickedPoint);
        else if (mods == (kModShift | kModAlt) && scene) scene->createParticleSystem("Atomic");
        break;
    case kKeyF8:
        if (!hack || !physics) break;
        // The black hole is set 200 above the picked point, while the gravity acts at the point
        // itself.
        if (mods == kModCtrl) physics->addGravity(pickedPoint, 2.0f, 10000.0f, 15.0f);
        else if (mods == (kModShift | kModCtrl)) physics->addBlackHole(pickedPoint + Vector3(0, 200, 0), 2.0f, 2000.0f, 10.0f);
        break;
    case kKeyF9:
        if (mods == (kModShift | kModCtrl) && hack) ShowWholeMapCamera(level.getCamera());
        else if (mods == 0 && hack) hooks.toggleUnitDebugger(0);
        break;
    case kKeyF10:
        if (mods == kModCtrl && hack) hooks.toggleUnitDebugger(2);
        break;
    case kKeyF11:
        if (mods == kModCtrl && hack) hooks.openTestRunner();
        break;
    case kKeyPadMinus:
    case kKeyPadPlus:
        if (plain) {
            LevelShell& shell = LevelShell::current();
            const CVar* speedsVariable = CVar_Find("tl_GameSpeeds");
            // Without the variable the speeds are 0, 1 and 3.
            const Vector3 speeds = speedsVariable ? Vector3(speedsVariable->value.f[0], speedsVariable->value.f[1], speedsVariable->value.f[2]) : Vector3(0, 1, 3);
            const int index = speedIndexOf(shell.gameSpeed(), speeds);
            const float table[3] = {speeds.x, speeds.y, speeds.z};
            // Moves one place in the table and stops at its ends: from speed 1 with (0, 1, 3),
            // minus gives 0 and plus gives 3; plus at 3 does nothing.
            if (event.keyCode == kKeyPadMinus && index > 0) shell.setGameSpeed(int(table[index - 1]));
            if (event.keyCode == kKeyPadPlus && index < 2) shell.setGameSpeed(int(table[index + 1]));
        }
        // Consumed even when the speed did not change or the developer keys are on.
        event.consumed = true;
        break;
    case kKeyDelete:
        if (mods == kModCtrl && player && selection) {
            // A copy is needed: a squad that dies is taken out of the selection by forgetSquad,
            // which would change the vector while the loop walks it.
            const std::vector<TLBaseSquad*> squads = selection->getSelected();
            for (TLBaseSquad* squad : squads) squad->killAll(false);
        }
        break;
    default: break;
    }
}
