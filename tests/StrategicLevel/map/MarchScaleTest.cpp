// How many of the campaign's days a march over its map takes: the map's distances against the day's game steps.
#include "StrategicMapMaker.h"

#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

/// Counts the game steps of the level's first day.
class StepCounter : public SLLevelHost {
public:
    void updateStep(float) override { ++steps; }
    void dayPassed(int) override { ++days; }
    int steps = 0, days = 0;
};

float nearest(const slmaker::MadeMap& map, const slmaker::MadeCity& from, bool capitalsOnly)
{
    float best = std::numeric_limits<float>::max();
    for (const slmaker::MadeCity& to : map.cities) {
        if (&to == &from || (capitalsOnly && to.plan.buildings.find("Residence") == std::string::npos)) continue;
        best = std::min(best, std::hypot(to.x - from.x, to.z - from.z));
    }
    return best;
}

}  // namespace

// A general's march to the neighbouring capital took 65 days: a general walks his speed, one unit, a game step (a
// thirtieth of a second), and a day was sixty steps, so the campaign's next capital, 4000 units off, lay beyond the
// sixty days the computer gives an attack and its towns three weeks apart.
TEST(CampaignMarch, AGeneralReachesTheNeighbouringCapitalInAFewWeeksAndTheNextTownInUnderTwoWeeks)
{
    StrategicCVars_Register();
    StepCounter host;
    CStrategicLevel level(&host);
    while (host.days == 0 && host.steps < 100000) level.update(1.0f / 30.0f);
    ASSERT_EQ(host.days, 1);
    const float unitsADay = float(host.steps);  // one unit a step
    const slmaker::MadeMap made = slmaker::makeMap(slmaker::northmarkPlan());
    for (const slmaker::MadeCity& city : made.cities) {
        SCOPED_TRACE(city.plan.name);
        const float town = nearest(made, city, false) / unitsADay;
        EXPECT_LE(town, 12.0f) << "days to the nearest town";
        if (city.plan.buildings.find("Residence") == std::string::npos) continue;
        const float capital = nearest(made, city, true) / unitsADay;
        EXPECT_LE(capital, 30.0f) << "days to the nearest capital";
        EXPECT_GE(capital, 7.0f) << "a march between capitals still takes a week";
    }
}
