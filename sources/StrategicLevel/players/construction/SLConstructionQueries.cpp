/** @file SLConstructionQueries.cpp The four query kinds, their daily progress and the program-wide prototypes. */
#include "StrategicLevel/players/construction/SLConstructionQueries.h"

#include "StrategicLevel/players/science/SLScience.h"

bool SLBuildProgress::step()
{
    RemainingDays -= 1;
    if (RemainingDays < 1 || BuildTime <= 0) {
        Completion = 100;
        return true;
    }
    Completion = int(float(BuildTime - RemainingDays) / float(BuildTime) * 100.0f);
    return false;
}

std::unique_ptr<CSLBaseConstructionQuery> CSLBuildingQuery::create() const { return std::make_unique<CSLBuildingQuery>(); }
std::unique_ptr<CSLBaseConstructionQuery> CSLSquadQuery::create() const { return std::make_unique<CSLSquadQuery>(); }
std::unique_ptr<CSLBaseConstructionQuery> CSLPersonQuery::create() const { return std::make_unique<CSLPersonQuery>(); }
std::unique_ptr<CSLBaseConstructionQuery> CSLScienceQuery::create() const { return std::make_unique<CSLScienceQuery>(); }

bool CSLScienceQuery::offer()
{
    SLScience* science = SLSciences::scienceOf(PlayerId);
    return science && science->addToResearch(TechId, 0.0f, true, false) == SLScience::kStarted;
}

void CSLScienceQuery::cancel()
{
    if (SLScience* science = SLSciences::scienceOf(PlayerId)) science->clearWaiting(TechId);
}

const SLConstructionPrototypes::Entry* SLConstructionPrototypes::entries()
{
    // Made on first use and kept to the program's end: every player's registry points at them.
    static const CSLBuildingQuery building;
    static const CSLSquadQuery squad;
    static const CSLPersonQuery person;
    static const CSLScienceQuery science;
    static const Entry all[kCount] = {{"building", &building}, {"union", &squad}, {"person", &person}, {"science", &science}};
    return all;
}
