/** @file SLScienceSC.cpp The science's script methods, each looking its science up by its player's id. */
#include "StrategicLevel/players/science/SLScienceSC.h"

#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/CStrategicLevelSC.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"

#include <algorithm>
#include <vector>

namespace {

/// Research progress as a fraction; a technology without research time has none (it never divides by 0).
float sciencesProgressOf(const SLTech& tech) { return tech.Time > 0 ? tech.CurrentTime / float(tech.Time) : 0.0f; }

/// The research-list entry of greatest progress (the first of equals); null when none qualifies.
SLTech* sciencesMostDeveloped(const SLScience& science, bool skipKey)
{
    // Starting below 0 lets a technology with no progress yet still be found. The comparison is by
    // fraction, not by days: 2 of 10 days (0.2) loses to 1 of 4 days (0.25).
    float best = -10.0f;
    SLTech* found = nullptr;
    for (SLTech* tech : science.getResearchList()) {
        if (skipKey && tech->IsKey) continue;
        if (sciencesProgressOf(*tech) > best) best = sciencesProgressOf(*tech), found = tech;
    }
    return found;
}

/// The names of every technology of a status, ages in order and each age's slots in order.
std::vector<std::string> sciencesNamesOfStatus(SLScience& science, int status)
{
    std::vector<SLTech*> techs;
    // The list holds pointers into the science's own records; copying the names out lets callers
    // filter and draw without touching those records.
    science.techsByStatus(status, techs);
    std::vector<std::string> names;
    for (const SLTech* tech : techs) names.push_back(tech->name);
    return names;
}

std::string sciencesPickAtRandom(const std::vector<std::string>& names)
{
    // An empty list ends here, before a draw below 0 is asked for and without moving the session's
    // random sequence on.
    if (names.empty()) return {};
    return names[size_t(StrategicRandom::current().nextBelow(int(names.size())))];
}

}  // namespace

SLScienceSC::SLScienceSC()
{
    // The string is the name a script calls the method by, so changing one breaks the scripts that
    // use it, even though the C++ still compiles.
    registerMethod("add_speed_factor_for_most_developed_tech", this, &SLScienceSC::add_speed_factor_for_most_developed_tech);
    registerMethod("add_speed_factor_for_most_expensive_tech", this, &SLScienceSC::add_speed_factor_for_most_expensive_tech);
    registerMethod("add_speed_factor", this, &SLScienceSC::add_speed_factor);
    registerMethod("get_cost_factor", this, &SLScienceSC::get_cost_factor);
    registerMethod("set_cost_factor", this, &SLScienceSC::set_cost_factor);
    registerMethod("fast_develop", this, &SLScienceSC::fast_develop);
    registerMethod("get_random_developed_tech", this, &SLScienceSC::get_random_developed_tech);
    registerMethod("get_random_developing_tech", this, &SLScienceSC::get_random_developing_tech);
    registerMethod("show_msg", this, &SLScienceSC::show_msg);
    registerMethod("set_msg_enabled", this, &SLScienceSC::set_msg_enabled);
    registerMethod("get_research_list", this, &SLScienceSC::get_research_list);
    registerMethod("get_research_list_size", this, &SLScienceSC::get_research_list_size);
    registerMethod("update_scientist_factor", this, &SLScienceSC::update_scientist_factor);
    registerMethod("is_developed", this, &SLScienceSC::is_developed);
    registerMethod("is_in_developing", this, &SLScienceSC::is_in_developing);
    registerMethod("is_key_tech", this, &SLScienceSC::is_key_tech);
    registerMethod("add_to_research", this, &SLScienceSC::add_to_research);
    registerMethod("rollback_research", this, &SLScienceSC::rollback_research);
    registerMethod("get_most_developed_tech", this, &SLScienceSC::get_most_developed_tech);
    registerMethod("get_current_tech_age", this, &SLScienceSC::get_current_tech_age);
}

SLScienceSC::~SLScienceSC() = default;

LuaPlus::LuaObject SLScienceSC::objectOf(SLScience* science)
{
    if (!science) return createObject(nullptr);
    // The handle is made from the owner's id, and scienceOf turns it back into a science on each
    // call. A Lua object that outlives the science therefore holds no dangling pointer.
    return createObject(m_handles.handleOf(science->getOwner().getId()));
}

SLScience* SLScienceSC::scienceOf(const LuaPlus::LuaObject& self) const
{
    if (self.isNil()) return nullptr;
    int id = -1;
    // The id is used only when the handle is known. The second lookup can still give null, so each
    // caller tests the result before using it.
    return m_handles.idOf(ScriptMgr::getObjectPtr(self), id) ? SLSciences::scienceOf(id) : nullptr;
}

bool SLScienceSC::add_speed_factor_for_most_developed_tech(LuaPlus::LuaObject self, float factor, bool skipKey)
{
    SLScience* science = scienceOf(self);
    SLTech* tech = science ? sciencesMostDeveloped(*science, skipKey) : nullptr;
    if (!tech) return false;
    // The factor is a relative gain on the technology's present speed, so repeated calls compound:
    // 0.2 on a speed of 1.0 gives 1.2, and 0.2 again gives 1.44.
    science->setTechSpeedFactor(tech->name, (factor + 1.0f) * tech->SpeedFactor);
    return true;
}

std::wstring SLScienceSC::add_speed_factor_for_most_expensive_tech(LuaPlus::LuaObject self, float factor, bool skipKey)
{
    SLScience* science = scienceOf(self);
    if (!science) return {};
    // A record whose cost was never set holds -1 and cannot win, while a cost of 0 can. The base
    // Cost is compared, without CostFactor; on a tie the earlier entry in the research list stays.
    int best = -1;
    SLTech* found = nullptr;
    for (SLTech* tech : science->getResearchList()) {
        if (skipKey && tech->IsKey) continue;
        if (tech->Cost > best) best = tech->Cost, found = tech;
    }
    if (!found) return {};
    science->setTechSpeedFactor(found->name, (factor + 1.0f) * found->SpeedFactor);
    // The answer is the title to show, not the name the other methods look technologies up by. An
    // empty text means nothing was sped up.
    return GetRecordTitle(found->name);
}

void SLScienceSC::add_speed_factor(LuaPlus::LuaObject self, float amount)
{
    // This adds to the speed of the whole science, where the two methods above multiply that of
    // one technology: 0.25 given twice to 1.0 makes 1.5.
    if (SLScience* science = scienceOf(self)) science->SpeedFactor += amount;
}

float SLScienceSC::get_cost_factor(LuaPlus::LuaObject self, std::string tech)
{
    const SLScience* science = scienceOf(self);
    const SLTech* found = science ? science->getTech(tech) : nullptr;
    // 0 is also the answer for an unknown technology; a record whose factor was never changed
    // gives 1.
    return found ? found->CostFactor : 0.0f;
}

void SLScienceSC::set_cost_factor(LuaPlus::LuaObject self, std::string tech, float factor)
{
    // The value is handed on as given, not combined with the present factor as the speed methods
    // do.
    if (SLScience* science = scienceOf(self)) science->setTechCostFactor(tech, factor);
}

void SLScienceSC::fast_develop(LuaPlus::LuaObject self, std::string tech)
{
    if (SLScience* science = scienceOf(self)) science->fastDevelop(tech);
}

std::string SLScienceSC::get_random_developed_tech(LuaPlus::LuaObject self, int playerId)
{
    SLScience* science = scienceOf(self);
    if (!science) return {};
    std::vector<std::string> names = sciencesNamesOfStatus(*science, SLTech::kDeveloped);
    // Another player's science leaves out what that player knows already: what a spy could bring it.
    const SLScience* other = playerId >= 0 && playerId != science->getOwner().getId() ? SLSciences::scienceOf(playerId) : nullptr;
    // A negative id or the owner's own id leaves the list whole; comparing the science with itself
    // would strike out every name. With A, B and C developed here and B known to the other player,
    // the draw is between A and C. If the other knows all three, the answer is empty.
    if (other)
        names.erase(std::remove_if(names.begin(), names.end(), [other](const std::string& name) { return other->isDeveloped(name); }),
                    names.end());
    return sciencesPickAtRandom(names);
}

std::string SLScienceSC::get_random_developing_tech(LuaPlus::LuaObject self)
{
    SLScience* science = scienceOf(self);
    // Technologies waiting for money have a status of their own and are not drawn.
    return science ? sciencesPickAtRandom(sciencesNamesOfStatus(*science, SLTech::kInResearch)) : std::string();
}

void SLScienceSC::show_msg(LuaPlus::LuaObject self, std::string key, std::string tech)
{
    if (const SLScience* science = scienceOf(self)) science->showTechMessage(key, tech);
}

void SLScienceSC::set_msg_enabled(LuaPlus::LuaObject self, bool on)
{
    if (SLScience* science = scienceOf(self)) science->Notify = on;
}

LuaPlus::LuaObject SLScienceSC::get_research_list(LuaPlus::LuaObject self, bool skipKey)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts) return LuaPlus::LuaObject();
    LuaPlus::LuaObject table = scripts->createTableObject();
    const SLScience* science = scienceOf(self);
    // The count moves on only for a name that is listed, so the keys stay without gaps: of three
    // technologies whose second is a key one, skipKey gives keys 0 and 1 and a count of 2.
    int count = 0;
    if (science)
        for (const SLTech* tech : science->getResearchList()) {
            if (skipKey && tech->IsKey) continue;
            slscript::SetListEntry(table, count++, tech->name);
        }
    // Lua's length operator counts from 1 and would miss the entry at key 0, so the size travels
    // in its own field. Without a science it is 0.
    table.setNumber("count", count);
    return table;
}

int SLScienceSC::get_research_list_size(LuaPlus::LuaObject self)
{
    const SLScience* science = scienceOf(self);
    // Key technologies are counted too, so this can be more than the "count" of a list fetched
    // with skipKey.
    return science ? int(science->getResearchList().size()) : 0;
}

void SLScienceSC::update_scientist_factor(LuaPlus::LuaObject) {}

bool SLScienceSC::is_developed(LuaPlus::LuaObject self, std::string tech)
{
    const SLScience* science = scienceOf(self);
    const SLTech* found = science ? science->getTech(tech) : nullptr;
    return found && found->Status == SLTech::kDeveloped;
}

bool SLScienceSC::is_in_developing(LuaPlus::LuaObject self, std::string tech)
{
    const SLScience* science = scienceOf(self);
    const SLTech* found = science ? science->getTech(tech) : nullptr;
    // A technology queued until there is money for it answers false here.
    return found && found->Status == SLTech::kInResearch;
}

bool SLScienceSC::is_key_tech(LuaPlus::LuaObject self, std::string tech)
{
    const SLScience* science = scienceOf(self);
    const SLTech* found = science ? science->getTech(tech) : nullptr;
    return found && found->IsKey;
}

void SLScienceSC::add_to_research(LuaPlus::LuaObject self, std::string tech)
{
    // Research starts from 0 percent, is paid for, and waits in the queue when the player cannot
    // pay. The result code is dropped, so a script that needs the outcome has to ask for the
    // status afterwards.
    if (SLScience* science = scienceOf(self)) science->addToResearch(tech, 0.0f, true, true);
}

void SLScienceSC::rollback_research(LuaPlus::LuaObject self, std::string tech, int percent)
{
    SLScience* science = scienceOf(self);
    if (!science) return;
    std::vector<SLTech*> running;
    // All running technologies are collected before the name is looked at, because an empty name
    // splits the percent among them. The divisor is at least 1, which avoids dividing by 0 when
    // none is running.
    science->techsByStatus(SLTech::kInResearch, running);
    // More than all, or less than nothing, of the progress is no sabotage a script can mean.
    const float share = float(std::clamp(percent, 0, 100)) * 0.01f / float(tech.empty() ? std::max<size_t>(running.size(), 1) : 1);
    std::string titles;
    for (SLTech* one : running) {
        if (!tech.empty() && one->name != tech) continue;
        // The loss is a share of each technology's own progress. At 50 percent, a named technology
        // with 8 days done drops to 4; with an empty name and two running, the share is 0.25 and 8
        // days become 6.
        one->CurrentTime = std::max(0.0f, one->CurrentTime - one->CurrentTime * share);
        if (!titles.empty()) titles += ", ";
        titles += WStringToString(GetRecordTitle(one->name));
    }
    // The text depends on whether the science that lost progress belongs to the player at this
    // machine.
    const char* key = science->getOwner().isMyPlayer() ? "IDS_MSG_OnScienceSabotageOkAI" : "IDS_MSG_OnScienceSabotageIsOk";
    SLShellFace::get().showMessageBoxHT(key, "tech|" + titles);
}

std::string SLScienceSC::get_most_developed_tech(LuaPlus::LuaObject self)
{
    const SLScience* science = scienceOf(self);
    // Key technologies compete here as well, since false turns the skipping off.
    const SLTech* tech = science ? sciencesMostDeveloped(*science, false) : nullptr;
    return tech ? tech->name : std::string();
}

int SLScienceSC::get_current_tech_age(LuaPlus::LuaObject self)
{
    const SLScience* science = scienceOf(self);
    // This reads the highest age, not CurrentAge, and holds it to the ages that exist: a LastAge
    // of 5 with 4 ages answers 4.
    return science ? std::min(science->getLastAge(), science->getAgesAmount()) : 0;
}
