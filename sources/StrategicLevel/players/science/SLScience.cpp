/** @file SLScience.cpp Technologies from the "Science" table, their prices, research days, completion and save. */
#include "StrategicLevel/players/science/SLScience.h"

#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/files/RecordFields.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "StrategicLevel/players/economy/SLBudget.h"
#include "StrategicLevel/players/economy/SLFactors.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/windows/SLResearchDoneGUI.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "StrategicLevel/players/science/SLScienceSC.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

void scienceWarning(const std::string& method, const std::string& text)
{
    OCC::LogStream::writeLine("WARNING", "SLScience::" + method + ": " + text);
}

/// The technology's title of the text records.
std::wstring scienceTechTitle(const std::string& name) { return GetRecordTitle(name); }

/// The main bar shows the local player's Science anew.
void scienceUpdateMainBar()
{
    if (CStrategicLevel* level = CStrategicLevel::getInstance()) level->updateMainBar();
}

// A technology's saved state in its stored order; the keyed form of older saves names the fields the same way.
RecordFields techFields(SLTech& tech)
{
    // Both store and load build their list here, which keeps the two sides in step. Reordering the
    // fields or inserting one in the middle would make existing packed records land in the wrong
    // fields; a new field belongs at the end.
    return RecordFields()
        .add("CurrentTime", tech.CurrentTime)
        .add("SpeedFactor", tech.SpeedFactor)
        .add("Status", tech.Status)
        .add("PaidCost", tech.PaidCost);
}

}  // namespace

// The parameter table is kept by pointer and read again whenever a technology is finished, so it
// must outlive this object. The number of ages is set before readTechs runs, which checks against
// it.
SLScience::SLScience(SLPlayer& owner, const OIP::IAttribute* gameParams)
    : m_owner(owner),
      m_params(gameParams),
      m_agesAmount(slcvars::ai_slScienceAgesAmount->getInt()),
      m_updatePeriod(slcvars::ai_slScienceDT->getInt())
{
    // A period of 0 or less would divide by zero: research then steps every day.
    if (m_updatePeriod <= 0) m_updatePeriod = 1;
    const OIP::IAttribute* coefficients = slparams::child(slparams::child(gameParams, "DifficultyCoef"), "ScienceCost");
    // A factor of 1 is used when the table has no entry for the difficulty. getTechCost applies it
    // to the local player only.
    m_costCoefficient = slparams::getFloat(coefficients, SLPersonManager::getDifficulty(), 1.0f);
    readTechs(slparams::child(gameParams, "Science"));
}

// Builds a fixed row of slots for each age, with blank entries where the table names no
// technology. The rows are never resized once filled, so the pointers to technologies held in the
// research list and handed out by getTech stay valid.
void SLScience::readTechs(const OIP::IAttribute* table)
{
    if (!table) return;
    const int slots = slcvars::ai_slScienceAgeTechAmount->getInt();
    std::set<int> keyAges;
    for (uint32_t i = 0; i < table->childCount(); ++i) {
        const OIP::IAttribute* entry = table->childAt(i);
        SLTech tech;
        tech.name = entry->name().c_str();
        tech.Age = slparams::getInt(entry, "Age", 1);
        tech.Cost = slparams::getInt(entry, "Cost", 1);
        tech.Time = slparams::getInt(entry, "Time", 1);
        tech.Order = slparams::getInt(entry, "Order", 1);
        tech.IsKey = slparams::getBool(entry, "IsKey", false);
        tech.Icon = slparams::getString(entry, "Icon");
        // The slot is used as an index below, so it must lie in 0 to slots - 1: with 4 slots an
        // order of 4 is left out.
        if (tech.Order < 0 || tech.Order >= slots) {
            scienceWarning("readTechs", "\"" + tech.name + "\" has the slot " + std::to_string(tech.Order) + " of " +
                                      std::to_string(slots) + " slots per age; left out");
            continue;
        }
        if (tech.Age < 1 || tech.Age > m_agesAmount) {
            scienceWarning("readTechs", "\"" + tech.name + "\" belongs to the age " + std::to_string(tech.Age) + " of " +
                                      std::to_string(m_agesAmount) + " ages; left out");
            continue;
        }
        // Reached only by entries with a valid slot and age, so a rejected one never creates an
        // empty age in the map.
        std::vector<SLTech>& age = m_techs[tech.Age];
        if (age.empty()) age.resize(size_t(slots));
        SLTech& slot = age[size_t(tech.Order)];
        // The first entry in the table keeps the slot. This test comes before the one for key
        // technologies, so an entry left out here does not use up its age's only key.
        if (!slot.isBlank()) {
            scienceWarning("readTechs", "\"" + tech.name + "\" takes the slot of \"" + slot.name + "\"; left out");
            continue;
        }
        // One key technology opens an age; a second would open the next age twice.
        if (tech.IsKey && !keyAges.insert(tech.Age).second) {
            scienceWarning("readTechs", "\"" + tech.name + "\" is a second key technology of the age " + std::to_string(tech.Age) +
                                      "; it counts as an ordinary one");
            tech.IsKey = false;
        }
        slot = tech;
        // Counts accepted entries only, for this is the divisor of getDevelopedPercent.
        ++m_techCount;
    }
    // The map is sorted by age, so play starts at the lowest age that has technologies, which need
    // not be 1.
    if (!m_techs.empty()) CurrentAge = LastAge = m_techs.begin()->first;
}

SLTech* SLScience::getTech(const std::string& name)
{
    // Blank slots have no name, so an empty name would otherwise match the first of them.
    if (name.empty()) return nullptr;
    for (auto& [age, techs] : m_techs)
        for (SLTech& tech : techs)
            if (tech.name == name) return &tech;
    return nullptr;
}

const SLTech* SLScience::getTech(const std::string& name) const { return const_cast<SLScience*>(this)->getTech(name); }

bool SLScience::isDeveloped(const std::string& name) const
{
    const SLTech* tech = getTech(name);
    return tech && tech->Status == SLTech::kDeveloped;
}

std::vector<SLTech>* SLScience::techsOfAge(int age)
{
    const auto found = m_techs.find(age);
    return found == m_techs.end() ? nullptr : &found->second;
}

// Appends to the list without clearing it, by rising age and then by slot. The pointers lead to
// the stored technologies, so a change made through them is a real one.
void SLScience::techsByStatus(int status, std::vector<SLTech*>& out)
{
    out.reserve(out.size() + 32);
    for (auto& [age, techs] : m_techs)
        for (SLTech& tech : techs)
            if (!tech.isBlank() && tech.Status == status) out.push_back(&tech);
}

bool SLScience::isLocal() const { return m_owner.isMyPlayer(); }

// Without a players manager the game counts as played by hand.
bool SLScience::isPlayedByHand() const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return !players || !players->isMyPlayerAIEnabled();
}

// Worked example: a base cost of 200, a science cost factor of 0.25, a difficulty coefficient of
// 1.5 and a cost factor of 1 give 1.25 × 1.5 × 200 = 375 for the local player and 250 for any
// other. Fractions are cut off, not rounded.
int SLScience::getTechCost(const SLTech& tech) const
{
    float c = float(1.0 + double(m_owner.getFactors().get(ftScienceCost)));
    if (isLocal()) c *= m_costCoefficient;
    return int(c * float(tech.Cost) * tech.CostFactor);
}

// Worked example: a time of 30 with a scientist factor of 0.5 and both speed factors at 1 takes 30
// / 1.5 = 20 days. A speed of 0 or less gives -1, meaning never. update computes the same value
// itself, so a change to the formula must be made in both.
float SLScience::getDaysToDevelop(const SLTech& tech) const
{
    const float x = (ScientistFactor + 1.0f) * tech.SpeedFactor * SpeedFactor;
    return x <= 0.0f ? -1.0f : float(tech.Time) / x;
}

// Unknown and developed technologies are refused before any money moves. With payment, the price
// is either taken at once or, if the caller allows it, a query goes on the construction stack and
// the technology waits. Without payment the price is not even looked at.
int SLScience::addToResearch(const std::string& name, float startPercent, bool pay, bool queueWhenPoor)
{
    startPercent = startPercent >= 100.0f ? 100.0f : (startPercent <= 0.0f ? 0.0f : startPercent);
    SLTech* tech = getTech(name);
    if (!tech) {
        scienceWarning("addToResearch", "no technology \"" + name + "\"");
        return kNoSuchTech;
    }
    if (tech->Status == SLTech::kDeveloped) {
        scienceWarning("addToResearch", "\"" + name + "\" is developed already");
        return kAlreadyDeveloped;
    }
    if (pay) {
        const int price = getTechCost(*tech);
        if (m_owner.getResource(resScience, biScience) < float(price)) {
            if (!queueWhenPoor) return kNotEnoughScience;
            // Waiting for money already: one query per technology is enough.
            if (tech->Status == SLTech::kWaitingForMoney) return kQueuedForMoney;
            CSLBaseConstructionQuery* query = m_owner.getGlobalConstructionStack().addQuery(
                "science", &m_owner.getLocalConstructionStack(), 0.0f, float(price));
            // removeScienceQuery finds the query again by this TechId, so it must be the
            // technology's exact name.
            if (auto* science = dynamic_cast<CSLScienceQuery*>(query)) {
                science->TechId = name;
                science->PlayerId = m_owner.getId();
                science->DisplayName = scienceTechTitle(name);
                science->IconName = "slbq_bq_icon_technology";
                science->NotEnoughResources = true;
            }
            tech->Status = SLTech::kWaitingForMoney;
            return kQueuedForMoney;
        }
        m_owner.addResource(resScience, -float(price), biScience);
        // The amount really taken is remembered, because the price may change with the factors
        // before a cancel pays it back.
        tech->PaidCost = price;
    }
    // A technology already in research is not added a second time; only its elapsed time is set
    // anew below.
    if (tech->Status == SLTech::kAvailable || tech->Status == SLTech::kWaitingForMoney) {
        m_research.push_back(tech);
        tech->Status = SLTech::kInResearch;
    }
    // The start percentage becomes days already done: a time of 40 started at 25 percent begins
    // with 10.
    tech->CurrentTime = float(tech->Time) * startPercent * 0.01f;
    scienceUpdateMainBar();
    return kStarted;
}

// Only a technology in research can be cancelled. One waiting for money is not in this list and
// has to go through removeScienceQuery or clearWaiting.
void SLScience::cancelResearch(const std::string& name)
{
    for (auto it = m_research.begin(); it != m_research.end(); ++it) {
        SLTech* tech = *it;
        if (tech->name != name || tech->Status != SLTech::kInResearch) continue;
        m_research.erase(it);
        // The full price comes back however far the research got. This must happen before PaidCost
        // is cleared below.
        m_owner.addResource(resScience, float(tech->PaidCost), biScience);
        scienceUpdateMainBar();
        tech->CurrentTime = 0.0f;
        tech->Status = SLTech::kAvailable;
        // A speed factor given through setTechSpeedFactor is lost with the cancel, while the cost
        // factor stays.
        tech->SpeedFactor = 1.0f;
        tech->PaidCost = 0;
        return;
    }
}

void SLScience::removeScienceQuery(const std::string& name)
{
    SLGlobalConstructionStack& stack = m_owner.getGlobalConstructionStack();
    std::vector<CSLBaseConstructionQuery*> queries;
    stack.getQueriesByType("science", queries);
    for (CSLBaseConstructionQuery* query : queries) {
        const auto* science = dynamic_cast<const CSLScienceQuery*>(query);
        // Stops at the first match, since addToResearch queues no second query while the
        // technology is waiting. Returning at once also means the list of pointers is not used
        // after the removal.
        if (science && science->TechId == name) {
            stack.removeQuery(query);
            return;
        }
    }
}

// Touches only the waiting state, so a call that comes late cannot turn a technology in research
// or a developed one back to available.
void SLScience::clearWaiting(const std::string& name)
{
    SLTech* tech = getTech(name);
    if (tech && tech->Status == SLTech::kWaitingForMoney) tech->Status = SLTech::kAvailable;
}

// Moves the shown age along with the newest one, even if the player had gone back to an earlier
// age.
void SLScience::openNextAge()
{
    LastAge += 1;
    CurrentAge = LastAge;
}

void SLScience::fastDevelop(const std::string& name)
{
    SLTech* tech = getTech(name);
    if (!tech || tech->Status == SLTech::kDeveloped) return;
    // The query goes first, so that it cannot start the technology later. The status is read
    // afresh on the next line, as removing the query may have changed it.
    if (tech->Status == SLTech::kWaitingForMoney) removeScienceQuery(name);
    // Takes the technology off the research list, or update would finish it a second time. The
    // cancel also refunds the price paid, so developing it this way costs nothing.
    if (tech->Status == SLTech::kInResearch) cancelResearch(name);
    // The query's cancel may have made it available again; either way it is developed now.
    tech->Status = SLTech::kDeveloped;
    if (tech->IsKey) openNextAge();
    onTechDeveloped(*tech);
    if (SLResearchDoneGUI* message = SLResearchDoneGUI::getInstance()) message->showNext("");
}

void SLScience::update(int day)
{
    PROFILE_SCOPE("SLScience::update");
    // Research moves in steps of several days. With a period of 7 and a shift of 3 the steps fall
    // on days 4, 11 and 18, and each normally adds 7 days. Players with different shifts step on
    // different days.
    float step = float(m_updatePeriod);
    if (DebugForceK > 1.0001f) {
        step = DebugForceK;
    } else if ((day + m_owner.WeekRndShift) % m_updatePeriod != 0) {
        return;
    }
    SLResearchDoneGUI* message = SLResearchDoneGUI::getInstance();
    // Only the local player's technologies are ever pending: another player's step must not drop them.
    if (message && isLocal()) message->clearPending();
    bool developed = false;
    for (auto it = m_research.begin(); it != m_research.end();) {
        SLTech* tech = *it;
        const float x = (ScientistFactor + 1.0f) * tech->SpeedFactor * SpeedFactor;
        const float need = x > 0.0f ? float(tech->Time) / x : -1.0f;
        // A speed of 0 or less pauses the research: it stays in the list and keeps its elapsed
        // time.
        if (x <= 0.0f || need < 0.0f) {
            ++it;
            continue;
        }
        // The days needed are worked out anew at each step, so a changed factor also counts for
        // time already spent. Example: a time of 30 at speed 1.5 needs 20 days; steps of 7 bring
        // it to 7, 14 and 21, so it is done at the third, and the extra day is dropped.
        tech->CurrentTime += DebugForceK * step;
        if (tech->CurrentTime < need) {
            ++it;
            continue;
        }
        // The erase yields the next entry, so this branch must not advance the iterator as the
        // others do.
        it = m_research.erase(it);
        tech->Status = SLTech::kDeveloped;
        onTechDeveloped(*tech);
        if (tech->IsKey) openNextAge();
        developed = true;
    }
    // Asked for once after the loop, so several technologies finished in the same step are all
    // pending before the window opens.
    if (developed && message) message->showNext("");
}

// The effects of completion common to update and fastDevelop. The callers set the status and open
// the next age themselves; this counts the technology, runs its bonus and tells the player and the
// log.
void SLScience::onTechDeveloped(SLTech& tech)
{
    DevelopedTechsCount += 1;
    if (const OIP::IAttribute* entry = slparams::child(slparams::child(m_params, "Science"), tech.name)) {
        const std::string bonus = slparams::getString(entry, "Bonus");
        ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
        if (!bonus.empty() && scripts) {
            // The bonus is a script text into which the player's id is filled in under the name
            // playerId, so one entry in the table serves every player.
            const std::string text = FormatWithArguments(bonus, "playerId, " + std::to_string(m_owner.getId()));
            // A failed bonus is only logged; the technology stays developed and counted.
            if (scripts->doString(text) != 0)
                OCC::LogStream::writeLine("ERROR", "SLScience::onTechDeveloped: the bonus of \"" + tech.name + "\" failed: " + text);
        }
    }
    if (isLocal()) {
        SLShellFace::get().playGuiSound("Research_finished");
        // The sound is played even when the computer plays for the local player, but the window
        // and the panel are left alone then.
        if (isPlayedByHand()) {
            if (SLResearchDoneGUI* message = SLResearchDoneGUI::getInstance()) message->addPending(tech.name);
            if (Notify && tech.IsKey && LastAge < m_agesAmount) SLShellFace::get().showMessageBoxHT("IDS_MSG_OnChangeTechAge", "");
            SLShellFace::get().refreshSelectionPanel();
        }
    }
    // This message goes out for every player's technologies, not just the local player's, except
    // those of neutrals and rebels.
    if (!m_owner.isNeutral() && !m_owner.isRebel())
        SLShellFace::get().addGameMessage(3, "IDS_MSG_OnTechDevelopingDone", m_owner.getName(), scienceTechTitle(tech.name));
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << "Level#SL\tDay#" << GetAILogDay() << "\tSubType#AI\tPlayer#" << m_owner.getNationKey()
        << "\tSLObjects#Science\tSLOperations#onTechDevelopingDone\tTech\t" << tech.name << "\tAge\t" << tech.Age << "\tKey";
    OCC::LogStream::endl(log);
}

bool SLScience::setCurrentAge(int age)
{
    // Lets the player go back to earlier ages but not ahead of the opened ones. Both limits are
    // needed: with 5 ages, finishing the key technology of the fifth raises LastAge to 6, an age
    // that has no technologies.
    if (age <= 0 || age > LastAge || age > m_agesAmount) return false;
    CurrentAge = age;
    return true;
}

bool SLScience::canAdvanceAge() const
{
    const auto found = m_techs.find(CurrentAge);
    // The current age may have no row, for instance after the key technology of the last age, and
    // then there is nothing to advance to.
    if (found == m_techs.end()) return false;
    int developed = 0;
    for (const SLTech& tech : found->second)
        if (!tech.isBlank() && tech.Status == SLTech::kDeveloped) ++developed;
    // At least four developed technologies of the current age are needed: three give false, four
    // give true.
    return developed > 3;
}

// The first match is the only one, because readTechs turns any further key technology of an age
// into an ordinary one.
const SLTech* SLScience::getKeyTech() const
{
    const auto found = m_techs.find(CurrentAge);
    if (found == m_techs.end()) return nullptr;
    for (const SLTech& tech : found->second)
        if (!tech.isBlank() && tech.IsKey) return &tech;
    return nullptr;
}

float SLScience::getDevelopedPercent() const
{
    // 12 developed out of 48 give 25. An empty table gives 0 instead of a division by zero.
    return m_techCount > 0 ? float(DevelopedTechsCount) * 100.0f / float(m_techCount) : 0.0f;
}

// Takes the value unchecked and returns null for an unknown name. update uses it from its next
// step, and a value of 0 pauses the research.
SLTech* SLScience::setTechSpeedFactor(const std::string& name, float value)
{
    SLTech* tech = getTech(name);
    if (tech) tech->SpeedFactor = value;
    return tech;
}

// Affects prices worked out from now on; a price already paid, and its refund, stay as they were.
SLTech* SLScience::setTechCostFactor(const std::string& name, float value)
{
    SLTech* tech = getTech(name);
    if (tech) tech->CostFactor = value;
    return tech;
}

void SLScience::showTechMessage(const std::string& key, const std::string& name) const
{
    if (!Notify || !isPlayedByHand()) return;
    SLShellFace::get().showMessageBoxHT(key, "tech|" + WStringToString(scienceTechTitle(name)));
}

// Saves the state of the technologies, not their costs, times or ages, which come from the
// parameter table again on load.
void SLScience::store(const AttrHolder& playerNode) const
{
    const AttrHolder node = playerNode.getObjectAttribute("Science", true);
    node.getIntAttribute("CurrentAge", true)->setValue(CurrentAge);
    node.getIntAttribute("LastAge", true)->setValue(LastAge);
    node.getIntAttribute("DevelopedTechsCount", true)->setValue(DevelopedTechsCount);
    node.getFloatAttribute("DebugForceK", true)->setValue(DebugForceK);
    node.getFloatAttribute("ScientistFactor", true)->setValue(ScientistFactor);
    node.getFloatAttribute("SpeedFactor", true)->setValue(SpeedFactor);
    const AttrHolder map = node.getObjectAttribute("TechMap", true);
    for (const auto& [age, techs] : m_techs) {
        for (const SLTech& tech : techs) {
            if (tech.isBlank()) continue;
            // The list points at the fields so that the load can fill them; the save only reads them.
            map.getObjectAttribute(tech.name, true).getBinaryAttribute("TechDesc", true)->setValue(techFields(const_cast<SLTech&>(tech)).pack());
        }
    }
    // The names are joined with blanks in research order and split at blanks by load, so a
    // technology's name must not contain one.
    if (!m_research.empty()) {
        std::string names;
        for (const SLTech* tech : m_research) names += tech->name + " ";
        node.getStringAttribute("Research", true)->setValue(names);
    }
}

namespace {

// A missing value or one of another type reads as 0, and that 0 is also written into the node, so
// reading can change the save tree.
int scienceReadInt(const AttrHolder& node, const std::string& key)
{
    const Attr::AttributePtr& value = node.getAttribute(key);
    if (!value || value->getType() != Attr::TYPE_INTEGER) {
        node.getIntAttribute(key, true)->setValue(0);
        return 0;
    }
    return node.getIntAttribute(key, false)->getValue();
}

float scienceReadFloat(const AttrHolder& node, const std::string& key)
{
    const Attr::AttributePtr& value = node.getAttribute(key);
    if (!value || value->getType() != Attr::TYPE_FLOAT) {
        node.getFloatAttribute(key, true)->setValue(0.0f);
        return 0.0f;
    }
    return node.getFloatAttribute(key, false)->getValue();
}

}  // namespace

// Lays the saved state over the technologies already read from the table. False means that the
// node is missing or that a number is damaged. In the second case the values read so far stay in
// place and the research list is not rebuilt, so the caller must not carry on with this object as
// loaded.
bool SLScience::load(const AttrHolder& playerNode)
{
    const AttrHolder node = playerNode.getObjectAttribute("Science", false);
    if (!node) return false;
    CurrentAge = scienceReadInt(node, "CurrentAge");
    LastAge = scienceReadInt(node, "LastAge");
    DevelopedTechsCount = scienceReadInt(node, "DevelopedTechsCount");
    DebugForceK = scienceReadFloat(node, "DebugForceK");
    ScientistFactor = scienceReadFloat(node, "ScientistFactor");
    SpeedFactor = scienceReadFloat(node, "SpeedFactor");
    if (const AttrHolder map = node.getObjectAttribute("TechMap", false)) {
        for (const auto& [name, child] : map) {
            SLTech* tech = getTech(std::string(name));
            const AttrHolder entry = AttrHolder::fromAttribute(child);
            // A saved technology that the table no longer has is passed over, so a changed table
            // does not make the save unreadable.
            if (!tech || !entry) continue;
            const Attr::AttributePtr& desc = entry.getAttribute("TechDesc");
            RecordFields fields = techFields(*tech);
            if (desc && desc->getType() == Attr::TYPE_BINARY) {
                // Only the fields the record holds are read: a value past them keeps what it had.
                if (fields.unpack(entry.getBinaryAttribute("TechDesc", false)->getValue()) < 0) continue;
            } else {
                // The keyed form starts from zeros, so nothing from before the load remains where
                // the save has no value.
                tech->CurrentTime = 0.0f, tech->SpeedFactor = 0.0f, tech->Status = 0, tech->PaidCost = 0;
                fields.readKeyed(entry);
            }
            // A time or a speed that is no number would reach the research's days as garbage: the save is damaged.
            if (const char* key = fields.notFinite()) {
                scienceWarning("load", "\"" + tech->name + "\" has the saved \"" + key + "\" that is no number");
                return false;
            }
            // Guards the later comparisons of the status: a value outside the known states would
            // match none of them, and the technology could never be started.
            if (tech->Status < SLTech::kAvailable || tech->Status > SLTech::kWaitingForMoney) {
                scienceWarning("load", "\"" + tech->name + "\" has the state " + std::to_string(tech->Status) + "; made available");
                tech->Status = SLTech::kAvailable;
            }
        }
    }
    // The list is rebuilt only after the technologies' states are read, because the test below
    // skips developed ones by their loaded status.
    m_research.clear();
    const std::string names = Attr::getStringValue(node.getStringAttribute("Research", false), "");
    for (const std::string& name : SplitString(names, " ")) {
        SLTech* tech = getTech(name);
        if (!tech) continue;
        // A technology researched twice would be developed twice; a developed one is done.
        if (std::find(m_research.begin(), m_research.end(), tech) != m_research.end() || tech->Status == SLTech::kDeveloped) {
            scienceWarning("load", "the research queue names \"" + name + "\" again or after it was developed; left out");
            continue;
        }
        m_research.push_back(tech);
    }
    return true;
}

// --- the sciences of all players ---

SLSciences::SLSciences(const std::vector<SLPlayer*>& players, const OIP::IAttribute* gameParams)
{
    // Each science holds a reference to its player, so the players must outlive this object. Null
    // entries are skipped.
    for (SLPlayer* player : players)
        if (player) m_sciences[player->getId()] = std::make_unique<SLScience>(*player, gameParams);
    SLScienceFace::install(this);
    // Scripts reach the sciences where there are scripts; the level's script class may have made the binding already.
    const ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    // The script binding is created here only if none exists yet, and only that own one is
    // released in the destructor.
    if (scripts && scripts->getState() && !SLScienceSC::getInstance()) m_ownScriptClass = std::make_unique<SLScienceSC>();
}

SLSciences::~SLSciences()
{
    // Uninstalls itself only while it is still the installed one, so destroying an old object does
    // not cut off a newer one.
    if (&SLScienceFace::get() == this) SLScienceFace::install(nullptr);
    m_sciences.clear();
    m_ownScriptClass.reset();
}

// Null for a player without a science. The queries below turn that into their own neutral answers:
// 0 percent, no technology, age -1.
SLScience* SLSciences::getScience(int playerId) const
{
    const auto found = m_sciences.find(playerId);
    return found == m_sciences.end() ? nullptr : found->second.get();
}

// May be called at any time: without an installed instance the answer is null, as for an unknown
// player.
SLScience* SLSciences::scienceOf(int playerId)
{
    const SLSciences* all = getInstance();
    return all ? all->getScience(playerId) : nullptr;
}

void SLSciences::dailyUpdate(int playerId, int day)
{
    if (SLScience* science = getScience(playerId)) science->update(day);
}

float SLSciences::progressPercent(int playerId) const
{
    const SLScience* science = getScience(playerId);
    return science ? science->getDevelopedPercent() : 0.0f;
}

bool SLSciences::hasTechnology(int playerId, const std::string& technology) const
{
    const SLScience* science = getScience(playerId);
    return science && science->isDeveloped(technology);
}

int SLSciences::reachedAge(int playerId) const
{
    const SLScience* science = getScience(playerId);
    // Going back to an earlier age lowers the answer: with LastAge 4 and CurrentAge 2 it is 2. The
    // minimum also covers a save whose current age lies above its last.
    return science ? std::min(science->CurrentAge, science->LastAge) : -1;
}

void SLSciences::store(int playerId, const AttrHolder& playerNode) const
{
    if (const SLScience* science = getScience(playerId)) science->store(playerNode);
}

bool SLSciences::load(int playerId, const AttrHolder& playerNode)
{
    SLScience* science = getScience(playerId);
    // An unknown player and a failed load both give false, so the caller cannot tell them apart.
    return science && science->load(playerNode);
}
