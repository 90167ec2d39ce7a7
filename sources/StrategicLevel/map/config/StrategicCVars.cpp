/** @file StrategicCVars.cpp Registration rows of the strategic variables, and the rule that keeps the divisors positive. */
#include "StrategicLevel/map/config/StrategicCVars.h"

#include "core/config/CVar.h"
#include "core/diag/LogStream.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace slcvars {

#define SL_DEFINE_CVAR(name, type, text, flags, description) \
    CVar* name = CVar_Register(#name, type, text, flags, description);
SL_CONFIGURATION_VARIABLES(SL_DEFINE_CVAR)
#undef SL_DEFINE_CVAR

// A person walks his speed, about a unit, each game step: a day of six seconds (180 steps) makes a march between the
// campaign's neighbouring capitals some three weeks and to the next town a week or two.
CVar* sl_secondsPerDay = CVar_Register("sl_secondsPerDay", CVAR_FLOAT, "6", 1, "seconds of game time in one strategic day");

namespace {

/**
 * Variables that code divides by or takes a period from: a value of 0 or less would give an
 * infinite strength, a division by zero or a period that never comes round. Their registered
 * defaults stay as the configuration files know them (some are 0); the shipped configuration sets
 * positive values, and a later 0 or negative value is refused.
 */
CVar* const kPositiveOnly[] = {
    ai_slPersonMaxLevel,        // the level rating divides by it
    ai_slScienceDT,             // the science update period
    ai_slScienceAgeTechAmount,  // the developed percent divides by the technologies of an age
    ai_slEpidemicBase,          // the epidemic period
    ai_slEpidemicRecoverChance, // the recovery period
    ai_slFortArtStrikeReloadDays, // the fortification's strike reload divides by it
    ai_slRecomendedSuperiorityFactor, // army ratios are divided by it
    ai_slUSALandingPeriod,      // the landing period
    sl_foreignPolicyUpdatePeriod, // the foreign policy period
    sl_secondsPerDay,           // the length of a strategic day
};

double numberOf(const CVar* v) { return v->type == CVAR_INT ? double(v->getInt()) : double(v->getFloat()); }

// The value as a text that reads back exactly (getValueText keeps three decimals only).
std::string exactText(const CVar* v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, v->type == CVAR_INT ? "%.0f" : "%.9g", numberOf(v));
    return buffer;
}

std::map<const CVar*, std::string>& acceptedTexts()
{
    static std::map<const CVar*, std::string> texts;
    return texts;
}

void refuseNonPositive(CVar* variable)
{
    static bool restoring = false;
    if (restoring) return;
    std::string& accepted = acceptedTexts()[variable];
    if (numberOf(variable) > 0.0) {
        accepted = exactText(variable);
        return;
    }
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << "slcvars: \"" << variable->name << "\" must be above 0; the value " << variable->getValueText()
        << " is refused and " << (accepted.empty() ? variable->getValueText() : accepted) << " stays";
    OCC::LogStream::endl(log);
    if (accepted.empty()) return;  // the registered default: nothing better to go back to
    restoring = true;
    variable->setFromText(accepted);
    restoring = false;
}

const bool kRulesInstalled = [] {
    for (CVar* variable : kPositiveOnly) {
        if (numberOf(variable) > 0.0) acceptedTexts()[variable] = exactText(variable);
        variable->setCallback(refuseNonPositive, false);
    }
    return true;
}();

}  // namespace

float PositiveValue(CVar* variable, float fallback)
{
    if (!variable) return fallback;
    const double value = numberOf(variable);
    if (value > 0.0) return float(value);
    static std::set<const CVar*> warned;
    if (warned.insert(variable).second) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "slcvars::PositiveValue: \"" << variable->name << "\" is " << variable->getValueText()
            << "; the configuration should set it above 0, " << fallback << " is used";
        OCC::LogStream::endl(log);
    }
    return fallback;
}

bool IsPositiveOnly(const CVar* variable)
{
    for (const CVar* v : kPositiveOnly)
        if (v == variable) return true;
    return false;
}

}  // namespace slcvars

void StrategicCVars_Register() { (void)slcvars::kRulesInstalled; }
