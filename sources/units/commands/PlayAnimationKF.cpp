/*
 * Plays a keyframe track on a unit's model and spreads the same animation to its parts. The start
 * event fixes the stance from the root unit, checks that a direct part has the track, starts the
 * model, queues a wait for the parts and then hands each part its own command. Updates run that
 * wait first and look at the model's own track afterwards. Parts receive commands that do not
 * spread further, since the walk from the top already reaches every depth.
 */
#include "units/commands/PlayAnimationKF.h"

#include "core/attr/OIPAttribute.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "render/objects/MovableEncodedRO.h"
#include "units/commands/SavedFields.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitHooks.h"
#include "units/core/UnitRows.h"

#include <functional>

namespace {

Scene::MovableEncodedRO* modelOf(const TLBaseUnit* unit)
{
    return unit ? dynamic_cast<Scene::MovableEncodedRO*>(unit->getRenderObject()) : nullptr;
}

/// The name of an "AnimationType" value; empty when it is none.
std::string kindName(int value)
{
    const EnumTable& kinds = GetEnumTable("AnimationType");
    const EnumEntry* entry = FindEnumEntry(kinds.begin(), kinds.end(), nullptr, value);
    return entry != kinds.end() && entry->name ? entry->name : "";
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

/// The heavy machine gun whose crew works it lying: its ammunition box stays out of the set-up turns.
bool lyingMachineGun(const TLBaseUnit& root)
{
    if (contains(root.getName(), "Hmgunner_Russia")) return true;
    const OIP::IAttribute* description = root.getDescription();
    return unitrow::numberOf(description ? description->findChild("LyingMount") : nullptr, 0.0f, true) != 0.0f;
}

// Depth first, a part before its own sub-units.
void forEachSubUnit(TLBaseUnit& unit, const std::function<void(TLBaseUnit&)>& visit)
{
    // A copy: a part's command may change the list it came from.
    const std::vector<TLBaseUnit*> parts = unit.getSubUnits();
    for (TLBaseUnit* part : parts) {
        visit(*part);
        forEachSubUnit(*part, visit);
    }
}

/// Some part has a command in its main queue. The parts update before their unit, so the commands the
/// animation gave them have not started yet when the wait begins: a queued one counts as running.
bool partsBusy(const TLBaseUnit& unit)
{
    // Recursion stops at the first part with a queued command, however deep it sits.
    for (const TLBaseUnit* part : unit.getSubUnits())
        if (!part->getMainQueue()->isEmpty() || partsBusy(*part)) return true;
    return false;
}

}  // namespace

AICPlayAnimationKF::AICPlayAnimationKF(int animationType, bool withSubUnits, bool loop, int stopFrame, bool keepIfPlaying)
    : m_animationType(animationType), m_withSubUnits(withSubUnits), m_loop(loop), m_stopFrame(stopFrame),
      m_keepIfPlaying(keepIfPlaying)
{
}

void AICPlayAnimationKF::getFullType(std::string& out) const
{
    out += getType();
    out += ": ";
    out += kindName(m_animationType);
}

// The stance is not written: loading sets it back to −1 and the start takes it anew from the root.
void AICPlayAnimationKF::save(const AttrHolder& attr)
{
    using namespace unitsave;
    AICommand::save(attr);
    putInt(attr, "AnimationType", m_animationType);
    putBool(attr, "WithSubUnits", m_withSubUnits);
    putBool(attr, "Loop", m_loop);
    putInt(attr, "StopFrame", m_stopFrame);
    putBool(attr, "KeepIfPlaying", m_keepIfPlaying);
}

bool AICPlayAnimationKF::load(const AttrHolder& attr)
{
    using namespace unitsave;
    if (!AICommand::load(attr)) return false;
    m_animationType = takeInt(attr, "AnimationType", -1);
    m_withSubUnits = takeBool(attr, "WithSubUnits", false);
    m_loop = takeBool(attr, "Loop", false);
    m_stopFrame = takeInt(attr, "StopFrame", -1);
    m_keepIfPlaying = takeBool(attr, "KeepIfPlaying", false);
    m_unitState = -1;
    return true;
}

// The name tests run from special to general, and a part that matches none takes part. The result
// says whether the part plays, not whether it can be seen: under a hidden root a shell stays
// hidden during "shoot" yet still returns true.
bool AICPlayAnimationKF::takesPart(TLBaseUnit& part, TLBaseUnit& root, int type)
{
    const std::string& name = part.getName();
    const bool rootIsGun = root.getUnitType() == UnitType::ArtilleryUnit;
    if (contains(name, "DPort_AmmoBox") && lyingMachineGun(root) && root.getUnitState() == UnitState::LYING &&
        (type == AnimationType::stay || type == AnimationType::rotate_end || type == AnimationType::rotate_start))
        return false;
    if ((contains(name, "DPort_Shell") || contains(name, "DPort_Missile")) && rootIsGun) {
        const bool shown = type == AnimationType::shoot;
        part.setFlag(UF_VISIBLE, shown && root.hasFlag(UF_VISIBLE));
        return shown;
    }
    // "DPort_AmmoBox" also contains "DPort_Ammo", so the "Box" test keeps boxes from being hidden
    // with the loose rounds. On an artillery root, loose ammunition in "rotate_start" is hidden
    // and returns false.
    if (contains(name, "DPort_Ammo") && !contains(name, "Box") && rootIsGun) {
        const bool shown = type == AnimationType::shoot || type == AnimationType::stay;
        part.setFlag(UF_VISIBLE, shown && root.hasFlag(UF_VISIBLE));
        return shown;
    }
    return true;
}

namespace {

// A missing root or a negative state counts as standing, so callers get a state they can look
// tracks up with.
int stanceOf(const TLBaseUnit* root)
{
    const int state = root ? root->getUnitState() : UnitState::STAND;
    return state < 0 ? UnitState::STAND : state;
}

// Looks at direct parts and the exact stance, with no standing fallback. A unit without parts
// therefore has no animation by this test.
bool anyPartHas(const TLBaseUnit& root, int state, int type)
{
    for (const TLBaseUnit* part : root.getSubUnits()) {
        Scene::MovableEncodedRO* model = modelOf(part);
        if (model && model->hasTrack(state, type, 0)) return true;
    }
    return false;
}

}  // namespace

// Stricter than the start event, which does not ask whether the unit's own model has the track.
// The standing fallback applies to that model alone, not to the parts.
bool AICPlayAnimationKF::canTurn(const TLBaseUnit& unit, int type)
{
    const TLBaseUnit* root = &unit;
    while (root->getParent()) root = root->getParent();
    const int state = stanceOf(root);
    Scene::MovableEncodedRO* model = modelOf(&unit);
    return anyPartHas(*root, state, type) && model &&
           (model->hasTrack(state, type, 0) || model->hasTrack(UnitState::STAND, type, 0));
}

int AICPlayAnimationKF::onEvent(int event)
{
    if (event == CmdEventRemoving) {
        // The model holds the pose it has reached.
        if (Scene::MovableEncodedRO* model = modelOf(getUnit())) model->setPaused(true);
        return CmdResultRunning;
    }
    if (event != CmdEventStarted) return CmdResultRunning;
    // One loaded while it ran brings back its wait for the parts from the save: the start queues it again.
    if (takeResume())
        if (AbstractCmdQueue* children = getQueue(false)) children->clear(false, false);
    // The kind is checked before anything is touched, so a refused command leaves the model and
    // the parts' queues as they were.
    if (m_animationType < 0 || kindName(m_animationType).empty()) return CmdResultDone;
    TLBaseUnit* unit = getUnit();
    TLBaseUnit* root = unit ? unit->getRootUnit() : nullptr;
    m_unitState = stanceOf(root);
    if (root && !anyPartHas(*root, m_unitState, m_animationType)) return CmdResultDone;
    if (Scene::MovableEncodedRO* model = modelOf(unit)) {
        // The stop frame bounds the track as it starts.
        model->setFrameLimit(m_stopFrame);
        // A model paused by an earlier command's removal still counts as unfinished, so the
        // matching animation is resumed from its pose. A finished one is played from the
        // beginning.
        if (m_keepIfPlaying && model->getTypeKey() == m_animationType && model->getStateKey() == m_unitState &&
            !model->isFinished())
            model->setPaused(false);
        else
            model->play(m_unitState, m_animationType, 0, m_loop);
    }
    // The wait goes into this command's own sub-queue, which update() runs before asking the
    // model. Mounts and other parts with a parent do not queue one, nor does an animation cut
    // short by a stop frame.
    if (unit && !unit->getParent() && m_stopFrame < 0) getQueue(true)->addCommand(new AIArtilleryCommands::AICWaitSubunitsQueue());
    if (unit && m_withSubUnits) {
        const UnitTypeHooks& hooks = UnitTypeHooks::instance();
        forEachSubUnit(*unit, [&](TLBaseUnit& part) {
            // The queue is cleared before the part is asked whether it joins, so a part that sits
            // out also drops its old commands and cannot hold up the wait.
            part.getMainQueue()->clear(false, false);
            if (!takesPart(part, *root, m_animationType)) return;
            // The false keeps the part's command from spreading again to sub-units this walk
            // visits itself. Soldiers get their command from a hook, without the stop frame; when
            // the hook is not set they get none and the wait does not count them.
            if (part.getUnitType() != UnitType::soldier)
                part.addCommand(new AICPlayAnimationKF(m_animationType, false, m_loop, m_stopFrame, m_keepIfPlaying));
            else if (hooks.makeSoldierAnimation)
                part.addCommand(hooks.makeSoldierAnimation(m_animationType, m_loop, m_keepIfPlaying));
        });
    }
    return CmdResultRunning;
}

int AICPlayAnimationKF::update()
{
    TLBaseUnit* unit = getUnit();
    Scene::MovableEncodedRO* model = modelOf(unit);
    // Without a keyframe model the command ends here, before its sub-queue is looked at.
    if (!model) return 1;
    // A non-zero result from the sub-queue keeps the command running even when the model has
    // finished: a gun whose track is over still waits while a mount has a command queued.
    if (AbstractCmdQueue* children = getQueue(false))
        if (children->update()) return 0;
    if (m_loop) return 0;
    return model->isFinished();
}

int AIArtilleryCommands::AICWaitSubunitsQueue::update()
{
    TLBaseUnit* unit = getUnit();
    // The null test comes first because partsBusy() needs a unit.
    return !unit || !partsBusy(*unit);
}
