/** @file SLFactors.cpp Names, defaults and the save string of the factor lists. */
#include "StrategicLevel/players/economy/SLFactors.h"

#include "StrategicLevel/players/economy/NumberText.h"
#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// Holds a list of numeric factors addressed by index, with a name table that turns a configuration
// name into that index. The list's length is fixed at construction and nothing here changes it;
// reading and adding check the index against it. Saving writes the values by position without
// names, so the order of the factors is part of the save format, and loading fills the list from
// the front over the values already there.
const char* const kFactorNames[] = {
    "ftSquadsCost",         "ftSquadsProdTime",  "ftBuildingsProdTime", "ftScienceCost",
    "ftDissentLevel",       "ftIndustry",        "ftEducation",         "ftEnemySpyEfficiency",
    "ftSpyHiringCost",      "ftGeneralSpeed",    "ftLeaderSpeed",       "ftGeneralRadius",
    "ftPersonSeaModeSpeed", "ftPersonCountrySpeed", "ftExchangeRes",
};

void warnFactors(const std::string& key, const std::string& text, const char* what)
{
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << "SLFactors::load: \"" << key << "\" = \"" << text << "\" " << what;
    OCC::LogStream::endl(log);
}

}  // namespace

// Sets every factor to 0, including the three that SLPlayerFactors starts at 1; the length stays.
void SLFactors::reset()
{
    for (float& v : values) v = 0.0f;
}

// Returns the name's position in kFactorNames, so that order must agree with the ft constants used
// as indexes into values. The match is exact, and an unknown name gives ftInvalid.
int SLFactors::typeFromName(const std::string& name)
{
    for (int i = 0; i < int(std::size(kFactorNames)); ++i)
        if (name == kFactorNames[i]) return i;
    return ftInvalid;
}

float SLFactors::get(int index) const { return index >= 0 && size_t(index) < values.size() ? values[index] : 0.0f; }

// Changes the factor by delta, so repeated calls accumulate and the opposite delta takes an effect
// back, apart from float rounding.
bool SLFactors::add(int index, float delta)
{
    if (index < 0 || size_t(index) >= values.size()) return false;
    values[index] += delta;
    return true;
}

bool SLFactors::store(const AttrHolder& owner, const std::string& key) const
{
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        char buffer[64];
        // Nine digits give every float back exactly: a loaded game goes on as the saved one would.
        std::snprintf(buffer, sizeof buffer, "%.9g", double(values[i]));
        if (i) text += ' ';
        text += buffer;
    }
    if (Attr::StringPtr value = owner.getStringAttribute(key, true)) value->setValue(text);
    return true;
}

bool SLFactors::load(const AttrHolder& owner, const std::string& key)
{
    const Attr::StringPtr value = owner.getStringAttribute(key, false);
    const std::string text = value ? value->getValue() : std::string();
    // An absent or empty text counts as success and leaves the factors as they are, so defaults
    // from the constructor survive.
    if (text.empty()) return true;
    const std::vector<std::string> tokens = SplitString(text, " ");
    size_t filled = 0;
    bool bad = false;
    // Stops at the shorter of the two lists: extra tokens are ignored and factors without a token
    // keep their values. For 15 factors, "0.5 x 2" sets the first to 0.5, keeps the second, sets
    // the third to 2, and logs both warnings below.
    for (; filled < tokens.size() && filled < values.size(); ++filled) {
        float number = 0.0f;
        if (!ReadFiniteFloat(tokens[filled], number)) {
            bad = true;
            continue;  // this one keeps its value; the others are still read in their places
        }
        values[filled] = number;
    }
    if (bad) warnFactors(key, text, "holds a value that is not a finite number; that factor keeps its value");
    if (tokens.size() != values.size())
        warnFactors(key, text,
                    ("holds " + std::to_string(tokens.size()) + " values for " + std::to_string(values.size()) +
                     " factors; the values read fill the list from the front")
                        .c_str());
    return true;
}

SLPlayerFactors::SLPlayerFactors() : SLFactors(15)
{
    // These three start at 1 and the others stay as the base constructor made them. The
    // assignments need the 15 entries created there, as the index is not checked.
    values[ftPersonSeaModeSpeed] = 1.0f;
    values[ftPersonCountrySpeed] = 1.0f;
    values[ftExchangeRes] = 1.0f;
}
