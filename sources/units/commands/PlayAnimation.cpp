/*
 * Drives a unit's skinned figures through one clip: the start event checks that the clip exists
 * and plays it, updates poll the figures for the end, and removal freezes them. The start cannot
 * end the command itself, so it records a missing clip in a flag that the next update and the
 * removal both read.
 */
#include "units/commands/PlayAnimation.h"

#include "core/diag/LogStream.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "render/objects/SkinnedRenderObject.h"
#include "units/commands/SavedFields.h"
#include "units/core/UnitRows.h"
#include "units/graphics/TLSkinnedUnit.h"

#include <set>
#include <tuple>

namespace {

Scene::SkinnedContainerRO* figuresOf(const TLBaseUnit* unit)
{
    return unit ? dynamic_cast<Scene::SkinnedContainerRO*>(unit->getRenderObject()) : nullptr;
}

/// One WARNING per description, posture and kind: a missing clip is content to fix, not a stream of noise.
void warnMissing(const TLBaseUnit& unit, int state, int type)
{
    // The set is static and so shared by all units: ten soldiers of one description lacking the
    // same clip in the same posture give one entry.
    static std::set<std::tuple<std::string, int, int>> told;
    const std::string description = unit.getDescriptionName();
    if (!told.emplace(description, state, type).second) return;
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    const std::string kind = unitrow::enumName("AnimationType", type);
    const std::string posture = unitrow::enumName("UnitState", state);
    log << "AICPlayAnimation: unit \"" << unit.getName() << "\" (" << description << ") has no animation \""
        << (kind.empty() ? std::to_string(type) : kind) << "\" in state " << (posture.empty() ? std::to_string(state) : posture)
        << "; the command ends";
    OCC::LogStream::endl(log);
}

}  // namespace

void AICPlayAnimation::savedFields(unitsave::Fields& f)
{
    f("AnimationType", animationType)("Loop", loop)("StartFrame", startFrame)("KeepIfPlaying", keepIfPlaying);
}

AICPlayAnimation::AICPlayAnimation(int type, bool loop_, int start, bool keep)
    : animationType(type), startFrame(start), loop(loop_), keepIfPlaying(keep)
{
}

void AICPlayAnimation::getFullType(std::string& out) const
{
    out += getType();
    out += ": ";
    out += unitrow::enumName("AnimationType", animationType);
    out += " v ";
    out += std::to_string(startFrame);
}

bool AICPlayAnimation::hasAnimation(const TLBaseUnit& unit, int state, int type)
{
    const Scene::SkinnedContainerRO* figures = figuresOf(&unit);
    if (!figures || type < 0) return false;
    // One figure with the clip is enough. State 0 is the standing fallback, so a clip that exists
    // only there still counts.
    for (const Scene::SkinnedRenderObject* figure : figures->getChildren())
        if (figure->countVariants(state, type) > 0 || figure->countVariants(0, type) > 0) return true;
    return false;
}

int AICPlayAnimation::onEvent(int event)
{
    TLSkinnedUnit* unit = getTypedUnit();
    Scene::SkinnedContainerRO* figures = figuresOf(unit);
    if (event == CmdEventStarted) {
        // Cleared on each start, so a command started again does not keep an earlier verdict.
        m_missing = false;
        if (!unit || !figures) return CmdResultRunning;
        const int state = unit->getUnitState();
        if (!hasAnimation(*unit, state, animationType)) {
            warnMissing(*unit, state, animationType);
            m_missing = true;
            return CmdResultRunning;
        }
        // Kind and posture must both match and some figure must still be moving; otherwise the
        // clip starts afresh. Clearing the child flag undoes the freeze an earlier command's
        // removal set.
        if (keepIfPlaying && figures->getTypeKey() == animationType && figures->getStateKey() == state &&
            !figures->allFinished()) {
            figures->setChildFlag(false);
            return CmdResultRunning;
        }
        figures->play(state, animationType, startFrame, loop ? 1 : 0);
    } else if (event == CmdEventRemoving) {
        // If the figures now show another kind, a different command owns the pose and it is left
        // alone. A missing clip was never played here, so there is nothing to freeze.
        if (figures && !m_missing && figures->getTypeKey() == animationType) {
            figures->setChildFlag(true);
            figures->setSpeed(1.0f);
        }
    }
    return CmdResultRunning;
}

int AICPlayAnimation::update()
{
    const TLSkinnedUnit* unit = getTypedUnit();
    const Scene::SkinnedContainerRO* figures = figuresOf(unit);
    // The missing flag is tested before the loop: a looping command without its clip would
    // otherwise never end.
    if (!figures || m_missing) return 1;
    if (loop) return 0;
    return figures->allFinished() ? 1 : 0;
}
