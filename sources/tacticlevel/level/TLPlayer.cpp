/** @file TLPlayer.cpp A player's identity, its saved record, its parts and its step. */
#include "tacticlevel/level/TLPlayer.h"

#include "core/config/CVar.h"
#include "core/diag/VerboseLevels.h"
#include "engine/command/GameTimer.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/VariableLookup.h"

namespace {

// Builds and releases a player's parts, runs its step and stores its identity with the map. Parts
// come from makers that other subsystems install, so each use of a part allows for its absence.
// Creating the parts needs a nation and an id, which is why loading reads the identity first and
// creates them last. The step shares one fog token between all players, so that rebuilds are
// spread over different steps.
bool validSupportType(int type) { return type >= 0 && type < TLPlayer::kSupportTypes; }

/// The fog rebuild turn the players' steps share: a rebuild blocks the next player's turn.
int s_fogToken = 0;

float floatOf(const char* name, int component, float fallback) { return tlvars::number(tlvars::find(name), component, fallback); }

LevelParts* levelParts()
{
    CTacticLevel* level = CTacticLevel::getInstance();
    return level ? &level->getParts() : nullptr;
}

LevelUnitsPart* levelUnits()
{
    LevelParts* parts = levelParts();
    return parts ? parts->units.get() : nullptr;
}

}  // namespace

// A function static is built on first use, so makers can be installed during static initialisation
// whatever the order of the source files.
TLPlayer::PartMakers& TLPlayer::partMakers()
{
    static PartMakers makers;
    return makers;
}

TLPlayer::TLPlayer(const std::string& playerNation) : nation(playerNation), modifiers(kModifiers, 1.0f)
{
    // The "TLPlayer" levels scripts set (the class default, a player's own) reach the players from the first one.
    static const bool bound = bindVerboseClass<TLPlayer>("TLPlayer");
    (void)bound;
}

// The timers call back into this object, so they must be removed before it goes.
TLPlayer::~TLPlayer() { releasePlayerObjects(); }

bool TLPlayer::isMyPlayer() const
{
    const TacticHost* host = TacticHost::get();
    // A player without an id (-1) is never the local one, even if the host answers with a negative
    // number.
    return host && id >= 0 && host->getMyPlayerId() == id;
}

float TLPlayer::getModifier(int index) const
{
    // An index out of range gives 1, which changes nothing when multiplied.
    return index >= 0 && size_t(index) < modifiers.size() ? modifiers[size_t(index)] : 1.0f;
}

void TLPlayer::setId(int newId, LevelUnitsPart* units)
{
    // Runs before id is overwritten, since the squads are found by the old number. A first
    // numbering, from -1 to 3 for instance, has no squads to hand over and only sets the name to
    // "Player_3".
    if (id != -1 && id != newId && units) units->renumberPlayer(id, newId);
    id = newId;
    name = L"Player_" + std::to_wstring(newId);
}

void TLPlayer::releasePlayerObjects()
{
    selection.reset();
    warAI.reset();
    fog.reset();
    support.reset();
    // The timer manager may have dropped them already (its clear): by number, a gone timer is no harm.
    if (GameTimerManager* timers = GameTimerManager::getInstance()) {
        if (artilleryTimer) timers->removeTimer(GameTimerId(artilleryTimer));
        if (bomberTimer) timers->removeTimer(GameTimerId(bomberTimer));
    }
    // Zeroed so that a second release, as when creation is followed by the destructor, does not
    // remove by an old number.
    artilleryTimer = bomberTimer = 0;
}

void TLPlayer::createPlayerObjects(bool editor)
{
    // Makes repeated calls possible, but also drops the computer AI, which is not made again here:
    // createWarAI has to follow.
    releasePlayerObjects();
    if (nation.empty() || id == -1) return;
    // The animals' player has no selection, fog or support outside the editor.
    if (isAnimal() && !editor) return;
    if (!isAnimal()) {
        if (GameTimerManager* timers = GameTimerManager::getInstance()) {
            constexpr unsigned char kRepeatRunning = GTF_REPEAT | GTF_RUNNING;
            // Only the timer's number is kept, never its pointer, as the manager may drop the
            // timer at any time. The periods fall back to 270 and 20.
            artilleryTimer = timers->addTimer(this, &TLPlayer::artilleryAI, floatOf("ai_tlSupportTimeUpdate", 0, 270.0f), kRepeatRunning)->getId();
            bomberTimer = timers->addTimer(this, &TLPlayer::bomberAI, floatOf("ai_tlSupportTimeUpdate", 1, 20.0f), kRepeatRunning)->getId();
        }
        // Cleared before the support part is made, so its maker and its reset start from zero
        // counts.
        supportCount.fill(0), supportReserve.fill(0), supportDelay.fill(0), supportTimer.fill(0);
        if (const auto& maker = partMakers().support) support = maker(*this);
        if (support) support->reset();
    }
    if (const auto& maker = partMakers().selection) selection = maker(*this);
    if (const auto& maker = partMakers().fog) fog = maker(*this);
}

void TLPlayer::artilleryAI()
{
    if (support) support->artilleryAI();
}

void TLPlayer::bomberAI()
{
    if (support) support->bomberAI();
}

void TLPlayer::createWarAI(bool animalsPlayer, bool localPlayer)
{
    // An AI that exists already is kept along with its active state. A new one starts active,
    // except the local player's, which exists but is switched off.
    if (animalsPlayer || warAI) return;
    if (const auto& maker = partMakers().warAI) warAI = maker(*this);
    if (warAI) warAI->setActive(!localPlayer);
}

void TLPlayer::resetFogToken() { s_fogToken = 0; }

void TLPlayer::update(float dt)
{
    // The animals' player has no fog and does nothing.
    if (!fog) return;
    if (support) support->update();
    LevelParts* parts = levelParts();
    if (parts && parts->hud) parts->hud->updateRightPanelButtons();
    const CTacticLevel* level = CTacticLevel::getInstance();
    if (!level || !level->isArrangeMode()) {
        // Each player's step lowers the shared token by one. After a rebuild sets it to 1, the
        // next step brings it to 0 and is blocked, and the one after reaches -1 and may rebuild.
        // From the reset value 0 the first step may rebuild at once.
        --s_fogToken;
        fogCountdown -= dt;
        // Both must be below zero, so a countdown set to 0 is due as soon as a step with positive
        // dt lowers it.
        if (s_fogToken < 0 && fogCountdown < 0) {
            fogCountdown = isMyPlayer() ? floatOf("ai_tlTimeUpdateFogOfWarMy", 0, 1.0f) : floatOf("ai_tlTimeUpdateFogOfWarEnemy", 0, 3.0f);
            fog->rebuild();
            s_fogToken = 1;
        }
    }
    // The fog's upkeep goes on in arrange mode too; only the rebuilds pause there.
    fog->update(dt);
    if (support) {
        support->barrageStep();
        if (hasFlag(FLAG_BOMBER_SIGN)) support->drawSignArrow();
    }
}

bool TLPlayer::afterLoad()
{
    if (LevelUnitsPart* units = levelUnits()) units->recalcCentres(id);
    return true;
}

int TLPlayer::getSelectedCount() const
{
    std::vector<uint32_t> squads;
    // The count is of squads, not of single units, and stays 0 without a selection part.
    if (selection) selection->selectedSquads(squads);
    return int(squads.size());
}

int TLPlayer::getOwnSquadCount() const
{
    const LevelUnitsPart* units = levelUnits();
    return units && id >= 0 ? units->squadCount(id) : 0;
}

void TLPlayer::killSelectedUnits(bool all, int how)
{
    if (LevelUnitsPart* units = levelUnits()) units->killSelectedUnits(all, how);
}

void TLPlayer::occupyHousesWithSoldiers()
{
    if (LevelUnitsPart* units = levelUnits(); units && id >= 0) units->occupyHouses(id);
}

void TLPlayer::pushAttackPoint(const Vector3& point)
{
    // With 10 points held an eleventh still goes in; after that, new points are dropped until one
    // is popped.
    if (attackPoints.size() <= 10) attackPoints.push_back(point);
}

bool TLPlayer::save(const AttrHolder& parent, int mask) const
{
    if (!parent) return false;
    const std::string nodeName = "Player" + std::to_string(id);
    // The old node goes first, so fields outside the new mask do not linger from an earlier save.
    parent.removeAttribute(nodeName);
    const AttrHolder node = parent.getObjectAttribute(nodeName, true);
    // The mask is stored so that load knows which fields to expect: 5, for example, writes Id and
    // Nation only.
    node.getIntAttribute("Saved", true)->setValue(mask);
    if (mask & 1) node.getIntAttribute("Id", true)->setValue(id);
    if (mask & 2) node.getWideStringAttribute("Name", true)->setValue(name);
    if (mask & 4) node.getStringAttribute("Nation", true)->setValue(nation);
    if (mask & 8) node.getStringAttribute("ArrangeType", true)->setValue(arrangeType);
    return true;
}

bool TLPlayer::load(const AttrHolder& node, bool editor)
{
    if (!node) return false;
    const Attr::IntPtr saved = node.getIntAttribute("Saved", false);
    const int mask = saved ? int(saved->getValue()) : 0;
    // A node without a mask is refused before any member has changed.
    if (mask == 0) return false;
    if (mask & 1) {
        const Attr::IntPtr value = node.getIntAttribute("Id", false);
        // Set directly and not through setId, so no squads are renumbered and the name is left to
        // its own field. A field whose bit is set but whose value is missing becomes 0 or empty;
        // one whose bit is clear keeps its present value.
        id = value ? int(value->getValue()) : 0;
    }
    if (mask & 2) {
        const Attr::WideStringPtr value = node.getWideStringAttribute("Name", false);
        name = value ? value->getValue() : std::wstring();
    }
    if (mask & 4) {
        const Attr::StringPtr value = node.getStringAttribute("Nation", false);
        nation = value ? value->getValue() : std::string();
    }
    if (mask & 8) {
        arrangeType.clear();
        const Attr::AttributePtr& value = node.getAttribute("ArrangeType");
        // The type may be stored as text or as a number: 0 reads as "defend", 1 as "attack", and
        // any other number leaves it empty.
        if (value && value->getType() == Attr::TYPE_STRING) {
            arrangeType = value->getText();
        } else if (value && value->getType() == Attr::TYPE_INTEGER) {
            const std::string text = value->getText();
            if (text == "0") arrangeType = "defend";
            if (text == "1") arrangeType = "attack";
        }
    }
    // Has to come last, since it does nothing without the nation and id read above.
    createPlayerObjects(editor);
    return true;
}

int TLPlayer::getSupportCount(int type) const { return validSupportType(type) ? supportCount[size_t(type)] : 0; }
void TLPlayer::setSupportCount(int type, int count)
{
    if (validSupportType(type)) supportCount[size_t(type)] = count;
    // Only the local player's counts are on show, so only its support part is told.
    if (support && isMyPlayer()) support->countsChanged();
}
int TLPlayer::getSupportReserve(int type) const { return validSupportType(type) ? supportReserve[size_t(type)] : 0; }
void TLPlayer::setSupportReserve(int type, int count)
{
    if (validSupportType(type)) supportReserve[size_t(type)] = count;
}
int TLPlayer::getSupportDelay(int type) const { return validSupportType(type) ? supportDelay[size_t(type)] : 0; }
void TLPlayer::setSupportDelay(int type, int steps)
{
    if (validSupportType(type)) supportDelay[size_t(type)] = steps;
}
int TLPlayer::getSupportTimer(int type) const { return validSupportType(type) ? supportTimer[size_t(type)] : 0; }
void TLPlayer::setSupportTimer(int type, int steps)
{
    // The check keeps a bad type from indexing past the array; the matching getter answers 0 for
    // it.
    if (validSupportType(type)) supportTimer[size_t(type)] = steps;
}
