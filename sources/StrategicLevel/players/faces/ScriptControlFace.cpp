/** @file ScriptControlFace.cpp The installed selection and control states, and their recording null object. */
#include "StrategicLevel/players/faces/ScriptControlFace.h"

// Turns calls on the null object into lines of text in its record, so a caller can be checked by
// what it asked for while no selection changes. A line starts with the method's name, the ids
// follow, and flags are spelled as words. The skill methods share one line builder, and the two
// that may target a city append the capital flag to its result. Order and spacing form the text
// that a reader of the record compares, so changing them changes such comparisons.
SL_DEFINE_FACE_SLOT(SLScriptControlFace, SLNullScriptControl)

namespace {

std::string controlFlagText(bool on) { return on ? "true" : "false"; }

// "A|B" so a test reads the nations as the script gave them.
std::string controlNationsText(const std::vector<std::string>& nations)
{
    std::string out;
    // The bar goes in once `out` holds text: {"A", "B"} gives "A|B", and an empty list gives an
    // empty text.
    for (const std::string& nation : nations) out += (out.empty() ? "" : "|") + nation;
    return out;
}

// For person 7, skill "S", nations A and B and a true flag, the line is "selectPersonForSkill 7 S
// [A|B] true"; without nations the brackets stay, as "[]".
std::string controlSkillLine(const char* what, int personId, const std::string& skill, const std::vector<std::string>& nations,
                      bool inProfRadius)
{
    return std::string(what) + " " + std::to_string(personId) + " " + skill + " [" + controlNationsText(nations) + "] " +
           controlFlagText(inProfRadius);
}

}  // namespace

void SLNullScriptControl::selectCity(int playerId, int cityId, bool flag)
{
    record.add("selectCity " + std::to_string(playerId) + " " + std::to_string(cityId) + " " + controlFlagText(flag));
}

void SLNullScriptControl::deselectCity(int playerId) { record.add("deselectCity " + std::to_string(playerId)); }

void SLNullScriptControl::selectPerson(int playerId, int personId, bool flag)
{
    record.add("selectPerson " + std::to_string(playerId) + " " + std::to_string(personId) + " " + controlFlagText(flag));
}

void SLNullScriptControl::resetPanelsForDischarge() { record.add("resetPanelsForDischarge"); }

void SLNullScriptControl::selectPersonForSkill(int personId, const std::string& skill, const std::vector<std::string>& nations,
                                               bool inProfRadius)
{
    record.add(controlSkillLine("selectPersonForSkill", personId, skill, nations, inProfRadius));
}

void SLNullScriptControl::selectCityForSkill(int personId, const std::string& skill, const std::vector<std::string>& nations,
                                             bool inProfRadius, bool onlyCapital)
{
    record.add(controlSkillLine("selectCityForSkill", personId, skill, nations, inProfRadius) + " " + controlFlagText(onlyCapital));
}

void SLNullScriptControl::selectCityOrPersonForSkill(int personId, const std::string& skill,
                                                     const std::vector<std::string>& nations, bool inProfRadius, bool onlyCapital)
{
    record.add(controlSkillLine("selectCityOrPersonForSkill", personId, skill, nations, inProfRadius) + " " + controlFlagText(onlyCapital));
}
