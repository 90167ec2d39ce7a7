// The strategic configuration variables: one registration per key with the registered default, and the positive-only rule.
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "core/config/CVar.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(StrategicCVars, EveryKeyResolvesWithItsTypeAndDefault)
{
    StrategicCVars_Register();
    const struct {
        const char* name;
        int type;
        const char* value;  // the value text after registration
    } cases[] = {
        // Registered by this library.
        {"Tutorial", CVAR_STRING, "none"},
        {"ai_slPersonBudgetThresholdEducation", CVAR_FLOAT, "3000.000"},  // "3000.f" reads as 3000
        {"ai_slMapName", CVAR_STRING, "value"},
        {"ai_slPersonFishBradius", CVAR_FLOAT, "0.000"},  // an empty default sets nothing
        {"ai_slPeaceBudgetPercentageIndustry", CVAR_STRING, ""},
        {"sl_StrategGameSpeeds", CVAR_VEC4, "0.000 2.000 5.000 25.000"},
        {"ai_slCombatOfficerInfluence", CVAR_STRING, "Officer 0.25 Officer2 0.4"},
        {"sl_cheatAlwaysWinAutoBattle", CVAR_BOOL, "false"},
        {"ai_slMaxMessages", CVAR_INT, "100"},
        // Registered by the libraries that read them: the same keys must not come back with other types.
        {"sl_matDiffuse", CVAR_VEC4, nullptr},
        {"sl_shMapSize", CVAR_INT, nullptr},
        {"w_shEnable", CVAR_BOOL, nullptr},
        {"tl_lightPos", CVAR_VEC3, nullptr},
        {"sl_camProj", CVAR_VEC3, nullptr},
        {"d_probArrowUnit", CVAR_FLOAT, nullptr},
        {"sl_wind_height", CVAR_VEC3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CVar* v = CVar_Find(c.name);
        if (!c.value && !v) continue;  // a reader library not linked into this test
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->type, c.type);
        if (c.value) {
            EXPECT_EQ(v->getValueText(), c.value);
        }
    }
    EXPECT_EQ(slcvars::ai_slPersonMaxLevel, CVar_Find("ai_slPersonMaxLevel"));
    EXPECT_EQ(slcvars::ai_slPersonMaxLevel->flags, 2u);
}

TEST(StrategicCVars, RefusesZeroOrBelowForTheVariablesCodeDividesBy)
{
    StrategicCVars_Register();
    CVar* level = slcvars::ai_slPersonMaxLevel;
    const std::string before = level->getValueText();
    ASSERT_TRUE(slcvars::IsPositiveOnly(level));
    {
        LogCapture log;
        level->setFromText("12");
        EXPECT_EQ(level->getInt(), 12);
        EXPECT_EQ(log.count("WARNING"), 0u);
        for (const char* bad : {"0", "-3"}) {
            level->setFromText(bad);
            EXPECT_EQ(level->getInt(), 12) << bad;
        }
        EXPECT_EQ(log.count("WARNING"), 2u);
        EXPECT_TRUE(log.contains("ai_slPersonMaxLevel", "WARNING"));
    }
    CVar* period = slcvars::sl_secondsPerDay;
    const std::string day = period->getValueText();
    period->setFromText("0.25");
    period->setFromText("0");
    EXPECT_FLOAT_EQ(period->getFloat(), 0.25f);  // restored exactly, not to three decimals
    period->setFromText(day);  // the day the other tests of the process run on
    EXPECT_FALSE(slcvars::IsPositiveOnly(slcvars::ai_slEpidemicShift));  // a phase may be 0
    {
        LogCapture log;
        EXPECT_EQ(slcvars::PositiveValue(slcvars::ai_slCityFishRad, 5.0f), 5.0f);
        EXPECT_EQ(slcvars::PositiveValue(slcvars::ai_slCityFishRad, 5.0f), 5.0f);
        EXPECT_EQ(log.count("WARNING"), 1u);  // once per variable for the run
        EXPECT_EQ(slcvars::PositiveValue(level, 1.0f), 12.0f);
    }
    level->setFromText(before);
}
