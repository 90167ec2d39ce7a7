/** @file SLBattlePowerView.cpp The sides' strength as bars, percentages, hints and chances. */
#include "StrategicLevel/battles/SLBattlePowerView.h"

// Turns squad counts and a power ratio into display values, with the stronger side's bar full and
// the weaker one's scaled against it. A ratio of 2 gives r = 2.001, bars 1 and about 0.5,
// percentages 100 and 50, victory about 66.7.
SLBattlePowerView SLBattlePowerView::make(int nA, int nB, float ratio)
{
    SLBattlePowerView v;
    float f0 = 1.0f, f1 = 1.0f;
    // The small offset keeps a ratio of 0 from dividing by zero below: the factor becomes about
    // 1000.
    const float r = ratio + 0.001f;
    if (nA == 0) {
        f0 = 0.0f;
    } else if (nB > 0) {
        if (r < 0.0f) f1 = 0.0f;
        else if (r >= 1.0f) f1 = 1.0f / r;
        else f0 = r;
    } else {
        // Only the offensive side has squads here.
        f1 = 0.0f;
    }
    v.bar[0] = f0;
    v.bar[1] = f1;
    v.percent[0] = int(f0 * 100.0f + 0.5f);
    v.percent[1] = int(f1 * 100.0f + 0.5f);
    if (v.percent[0] < v.percent[1]) {
        v.hint[0] = "IDS_HINT_RelBattlePower2";
        v.hint[1] = "IDS_HINT_RelBattlePower1";
    } else if (v.percent[1] < v.percent[0]) {
        v.hint[0] = "IDS_HINT_RelBattlePower1";
        v.hint[1] = "IDS_HINT_RelBattlePower2";
    } else {
        v.hint[0] = v.hint[1] = "IDS_HINT_RelBattlePower3";
    }
    if (nA == 0) {
        v.victory = 0.0f;
    } else if (nB == 0 || r < 0.0f) {
        v.victory = 100.0f;
    } else {
        v.victory = r * 100.0f / (r + 1.0f);
        v.factor = r > 1.0f ? r : 1.0f / r;
        v.hasFactor = true;
    }
    return v;
}
