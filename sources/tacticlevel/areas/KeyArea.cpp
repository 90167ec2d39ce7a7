/** @file KeyArea.cpp Key areas: their owner, the capture by the side alone inside, neutralisation and the ring's progress. */
#include "tacticlevel/areas/KeyArea.h"

#include "map/TacticHost.h"

#include "app/shell/ScreenMessage.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "engine/factory/EnumTables.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/TLPlayer.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"

namespace {

// Borrowed, not owned: whoever installs a world must keep it alive until another one, or null, is
// installed.
KeyAreaWorld* s_installedKeyAreaWorld = nullptr;

const CVar* keyAreaVariable(const char* name)
{
    return CVar_Find(name);
}

/// The capture (first) or neutralisation (second) time in seconds.
float seizureTime(int which)
{
    const CVar* v = keyAreaVariable("w_timeForSeizureArea");
    // Without the variable a capture takes 30 seconds and a neutralisation 90. The argument is
    // used directly as an index, so it must be 0 or 1.
    if (!v) return which == 0 ? 30.0f : 90.0f;
    return v->value.f[which];
}

bool neutralAreas()
{
    const CVar* v = keyAreaVariable("kpNeutral");
    return v ? v->getBool() : true;
}

/// Whether flags are made and wave (`d_UpdateAreaFlag`).
bool flagUpdates()
{
    const CVar* update = keyAreaVariable("d_UpdateAreaFlag");
    // A missing variable counts as on.
    return !update || update->getBool();
}

/// The player every key area's owner is forced to (-1: none), while flags are updated.
int forcedOwner()
{
    if (!flagUpdates()) return -1;
    const CVar* v = keyAreaVariable("kpPlIdVar");
    return v ? v->getInt() : -1;
}

// Both the progress timer's period and the amount added at each tick; the two must stay equal for
// the ring to keep pace with the capture timer.
constexpr float kPaintStep = 0.5f;

}  // namespace

// --- the battle as a key area sees it ---------------------------------------------------------------

KeyAreaWorld& KeyAreaWorld::get()
{
    static KeyAreaWorld levelWorld;
    // Looked up at each call, so installing null brings the level's own answers back.
    return s_installedKeyAreaWorld ? *s_installedKeyAreaWorld : levelWorld;
}

void KeyAreaWorld::install(KeyAreaWorld* world) { s_installedKeyAreaWorld = world; }

void KeyAreaWorld::getAttackerAndDefender(int& attacker, int& defender) const
{
    // Without a level both sides stay -1, for which countUnits returns 0, so the area looks empty
    // to update.
    attacker = defender = -1;
    if (const CTacticLevel* level = CTacticLevel::getInstance()) level->getAttackerAndDefenderIds(attacker, defender);
}

int KeyAreaWorld::localPlayer() const
{
    const CTacticLevel* level = CTacticLevel::getInstance();
    return level ? level->getMyPlayerId() : -1;
}

bool KeyAreaWorld::hasPlayer(int playerId) const
{
    const CTacticLevel* level = CTacticLevel::getInstance();
    return level && level->getTLPlayer(playerId) != nullptr;
}

std::string KeyAreaWorld::nation(int playerId) const
{
    const CTacticLevel* level = CTacticLevel::getInstance();
    const TLPlayer* player = level ? level->getTLPlayer(playerId) : nullptr;
    return player ? player->getNation() : std::string();
}

CSceneManager* KeyAreaWorld::sceneManager() const
{
    const TacticHost* host = TacticHost::get();
    return host ? host->getSceneManager() : nullptr;
}

int KeyAreaWorld::countUnits(const TLKeyArea& area, int playerId) const
{
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units || playerId < 0) return 0;
    FILTER_UNITS_SQUADS filter;
    filter.setArea(area.getWorldPosition(), area.worldRadius(), true);
    filter.noFlags = UF_SUB_UNIT | UF_DEAD;
    filter.setFlag(FILTER_UNITS_SQUADS::ARTILLERY_CREW, true);
    filter.unitTypes = {UnitType::plane, UnitType::ballone};
    // Turns the type set into an exclusion; without it planes and balloons would be the only units
    // counted.
    filter.setFlag(FILTER_UNITS_SQUADS::INVERT_TYPE_SET, true);
    filter.setPlayer(playerId, false);
    return units->getUnits(filter);
}

void KeyAreaWorld::announce(const std::wstring& text)
{
    if (ScreenMessage* messages = ScreenMessage::getInstance()) messages->addMessage(text);
}

void KeyAreaWorld::randomTaskTaken()
{
    if (CTacticLevel* level = CTacticLevel::getInstance()) level->completeRandomTask();
}

// --- the key area ------------------------------------------------------------------------------------

TLKeyArea::~TLKeyArea() { stopTimers(); }

// The timers call back into this object, so the destructor has to remove them before it goes. Id 0
// means no timer, which makes a second call harmless.
void TLKeyArea::stopTimers()
{
    if (GameTimerManager* timers = GameTimerManager::getInstance()) {
        if (captureTimer) timers->removeTimer(captureTimer);
        if (paintTimer) timers->removeTimer(paintTimer);
    }
    captureTimer = paintTimer = 0;
}

bool TLKeyArea::save(const AttrHolder& node) const
{
    TLArrangeArea::save(node);
    node.getIntAttribute("Attribute", true)->setValue(initialOwnerRule);
    return true;
}

bool TLKeyArea::load(const AttrHolder& node)
{
    if (!TLArrangeArea::load(node)) return false;
    // Comes after the base class has loaded, because the ring is built from the position and
    // radius read there.
    makeRing();
    const Attr::IntPtr rule = node.getIntAttribute("Attribute", false);
    initialOwnerRule = rule ? rule->getValue() : 2;
    return true;
}

void TLKeyArea::makeRing()
{
    // A remade ring keeps the visibility of the one it replaces; the first ring starts visible.
    const bool shown = !ring || ring->isVisible();
    ring = std::make_unique<TLAreaObjectCircle>(worldPosition, worldRadius(), 100);
    ring->setVisible(shown);
    ring->attachToScene(KeyAreaWorld::get().sceneManager());
}

void TLKeyArea::setVisible(bool on)
{
    if (ring) ring->setVisible(on);
}

uint32_t TLKeyArea::ownerColour(int playerId)
{
    // Nobody is tested first, because localPlayer is also -1 when there is no level.
    if (playerId == -1) return 0xFFFFFF00u;
    return playerId == KeyAreaWorld::get().localPlayer() ? 0xFF00FF00u : 0xFFFF0000u;
}

bool TLKeyArea::captureRunning() const
{
    const GameTimerManager* timers = GameTimerManager::getInstance();
    // A stored id alone does not prove a running capture: the manager must still know the timer.
    return captureTimer && timers && timers->findTimer(captureTimer);
}

void TLKeyArea::applyInitialOwner()
{
    int attacker = -1, defender = -1;
    KeyAreaWorld::get().getAttackerAndDefender(attacker, defender);
    if (initialOwnerRule == 1) {
        setOwner(defender, false);
    } else if (initialOwnerRule == 0) {
        setOwner(attacker, false);
    } else {
        if (ring) ring->setColour(ownerColour(-1));
        ownerId = -1;
        if (flagUpdates()) updateFlag();
        if (taskTag != -1 && ownerId == KeyAreaWorld::get().localPlayer()) {
            taskTag = -1;
            KeyAreaWorld::get().randomTaskTaken();
        }
    }
}

// The messages depend on the previous owner and on the capturer, so ownerId changes only after
// they are chosen, and onCaptureTime clears the capturer only after this call. A loss is announced
// only when the local player's area turns neutral.
void TLKeyArea::setOwner(int p, bool announce)
{
    KeyAreaWorld& world = KeyAreaWorld::get();
    const int local = world.localPlayer();
    if (ring) ring->setColour(ownerColour(p));
    if (announce) {
        if (p == capturer && p != -1 && world.hasPlayer(p)) {
            world.announce(GetString("IDS_KeyArea") + L" " +
                           GetString(p == local ? "IDS_CAPTURED_PLAYER" : "IDS_CAPTURED_ENEMY"));
        } else if (capturer == -1 && p == -1 && ownerId == local) {
            world.announce(GetString("IDS_KeyArea") + L" " + GetString("IDS_KEY_AREA_LOST_PLAYER"));
        }
    }
    ownerId = p;
    if (flagUpdates()) updateFlag();
    if (taskTag != -1 && ownerId == local) {
        // The tag is cleared before the report, so one task is reported once.
        taskTag = -1;
        world.randomTaskTaken();
    }
}

void TLKeyArea::update()
{
    KeyAreaWorld& world = KeyAreaWorld::get();
    int attacker = -1, defender = -1;
    world.getAttackerAndDefender(attacker, defender);
    const int nD = world.countUnits(*this, defender);
    const int nA = world.countUnits(*this, attacker);
    if (nD > 0 && nA > 0) {
        // Both sides inside: a running capture goes on.
    } else if (nD > 0) {
        captureStep(defender);
    } else if (nA > 0) {
        captureStep(attacker);
    } else {
        const int local = world.localPlayer();
        // Nobody is inside. An area of the local player starts turning neutral (e = -1). If player
        // 2 owns it and the local player has left a capture unfinished, e = 2, and captureStep
        // stops that capture and restores the ring's colour.
        if (ownerId == -1 || ownerId == local || capturer == local) {
            const int e = ownerId == local ? -1 : ownerId;
            captureStep(e);
            // captureStep returns before storing the capturer when nobody owns the area, so it is
            // stored here as well.
            capturer = e;
        }
    }
    if (!flagUpdates()) return;
    // A forced owner (kpPlIdVar) takes the area as it is: the ring keeps the colour of the real one.
    const int forced = forcedOwner();
    if (forced != -1 && forced != ownerId) {
        // Set directly instead of through setOwner, so there is no message, no recolouring and no
        // random task report.
        ownerId = forced;
        updateFlag();
    } else if (ownerId != -1 && !flag) {
        // Makes up for a flag that could not be made earlier, for example because there was no
        // scene yet when the owner was set.
        updateFlag();
    }
    if (flag) flag->update();
}

void TLKeyArea::updateFlag()
{
    // The old flag goes first, so that none is left standing when one of the checks below returns.
    flag.reset();
    KeyAreaWorld& world = KeyAreaWorld::get();
    if (ownerId == -1 || !world.hasPlayer(ownerId)) return;
    CSceneManager* scene = world.sceneManager();
    if (!scene) return;
    flag = std::make_unique<TLAreaFlag>(scene, TLAreaFlag::clothFor(world.nation(ownerId)), worldPosition);
}

// Starts, continues or cancels a capture by the given player, with -1 standing for neutralisation.
// Called at each update, it must leave a running capture alone and only restart the timers when
// the capturer changes.
void TLKeyArea::captureStep(int p)
{
    // Wipes the partial progress of an abandoned capture off the ring. It needs the previous
    // capturer, so it must run before that is overwritten.
    if (p == -1 && capturer != -1 && capturer != ownerId && ring) ring->setColour(ownerColour(ownerId));
    if (p == -1 && ownerId == -1) return;
    GameTimerManager* timers = GameTimerManager::getInstance();
    // The owner alone in its area cancels whatever capture was under way.
    if (p != -1 && p == ownerId) {
        stopTimers();
        if (ring) ring->setColour(ownerColour(ownerId));
        capturer = p;
        return;
    }
    // Without this return each update would start the countdown afresh and the capture would never
    // finish.
    if (capturer == p && captureRunning()) return;
    capturer = p;
    stopTimers();
    float t = seizureTime(0);
    const bool neutral = neutralAreas();
    if (p == -1) {
        // With neutral areas switched off, an empty area gets no timer and keeps its owner.
        if (!neutral) return;
        t = seizureTime(1);
    }
    if (!timers) return;
    captureTimer = timers->addTimer(this, &TLKeyArea::onCaptureTime, t, GTF_RUNNING | GTF_REMOVE_WHEN_STOPPED)->getId();
    if (capturer == ownerId) return;
    // The ring fills in the capturer's colour every half second while the capture runs.
    paintTotal = t;
    paintElapsed = 0.0f;
    paintTimer = timers->addTimer(this, &TLKeyArea::onPaintProgress, kPaintStep,
                                  GTF_RUNNING | GTF_REPEAT | GTF_REMOVE_WHEN_STOPPED)->getId();
}

void TLKeyArea::onPaintProgress()
{
    // The share is taken before the step is added: for a 30 second capture the first tick paints 0
    // and the sixtieth 29.5 / 30, after which the elapsed time reaches 30 and the painting ends.
    const float e = paintElapsed;
    paintElapsed += kPaintStep;
    if (ring && paintTotal > 0.0f) ring->setColourPercent(ownerColour(capturer), e / paintTotal);
    if (paintElapsed >= paintTotal) {
        // The painting ends with the capture's time; the timer goes once it has stopped.
        if (GameTimerManager* timers = GameTimerManager::getInstance())
            if (auto* timer = dynamic_cast<GameTimer<TLKeyArea>*>(timers->findTimer(paintTimer)))
                timer->setFlag(GTF_RUNNING | GTF_REPEAT, false);
        paintTimer = 0;
    }
}

void TLKeyArea::onCaptureTime()
{
    captureTimer = 0;
    const int p = capturer;
    // A capturer must still have a unit inside when the time is up; opponents beside it do not
    // prevent the capture. Neutralisation has no units to count, so -1 passes without the check
    // while neutral areas are on.
    const bool take = neutralAreas() ? (p == -1 || KeyAreaWorld::get().countUnits(*this, p) > 0)
                                     : KeyAreaWorld::get().countUnits(*this, p) > 0;
    if (take) setOwner(p, true);
    capturer = -1;
}
