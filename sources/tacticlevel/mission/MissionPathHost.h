/** @file MissionPathHost.h The units' host over a path map that also finds the level's mission zones and paths. */
#pragma once

#include <string>
#include <vector>

#include "tacticai/units/UnitPathHost.h"
#include "tacticlevel/mission/MissionEntities.h"

/** What the units' script instructions ask by name ("attack zone", "move by path") comes from the current level's mission entities. */
struct MissionAwarePathHost : TacticPathUnitHost {
    using TacticPathUnitHost::TacticPathUnitHost;
    bool findMissionZone(const std::string& name, Vector3& centre) const override { return FindLevelMissionZone(name, centre); }
    bool findMissionPath(const std::string& name, std::vector<Vector3>& points) const override
    {
        return FindLevelMissionPath(name, points);
    }
};
