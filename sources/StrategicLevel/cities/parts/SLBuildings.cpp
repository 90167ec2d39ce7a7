/** @file SLBuildings.cpp A city's buildings: costs, times, rules, their scripts and notices, their save. */
#include "StrategicLevel/cities/SLCityWorld.h"
#include "StrategicLevel/cities/parts/SLBuildings.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "core/attr/Attr.h"
#include "core/attr/OIPAttribute.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaCall.h"
#include "engine/script/LuaText.h"
#include "engine/script/ScriptManager.h"

#include <algorithm>

namespace {

// Keeps the ordered list of what a city has built and answers what a building costs, how long it
// takes and whether it is allowed, from the building table in the game parameters. Adding or
// removing a building changes the list first and then runs the building's Lua text between two
// profession hooks, so scripts see the new state. Adding can also notify the player and writes a
// log entry. Saving writes only the keys by position, and loading restores them without running
// those scripts or notices again.
constexpr int kBuildingDoneMessage = 5;
constexpr int kCapitalMessage = 8;
constexpr int kBuildingItem = 2;

// Repeated spaces leave empty pieces in the split, which are dropped: "A  B" gives two words, and
// an empty text gives none.
std::vector<std::string> buildingWords(const std::string& text)
{
    std::vector<std::string> out;
    for (std::string& word : SplitString(text, " "))
        if (!word.empty()) out.push_back(std::move(word));
    return out;
}

const SLPlayersManager* buildingsManager(const SLCityWorld& world) { return world.players(); }

// Without a players manager the answer is false, so the missing manager does not hold back the
// building box in tellBuilt.
bool buildingsLocalAI(const SLCityWorld& world)
{
    const SLPlayersManager* manager = buildingsManager(world);
    return manager && manager->isMyPlayerAIEnabled();
}

}  // namespace

SLBuildings::SLBuildings(SLCity& city, const OIP::IAttribute* gameParams)
    : m_city(city), m_table(slparams::child(gameParams, "StrategicCityBuildings"))
{
    const OIP::IAttribute* times = slparams::child(slparams::child(gameParams, "DifficultyCoef"), "BuildingTime");
    // The difficulty is read once, here, and its factor is kept for getBuildTime. An unset
    // difficulty counts as easy, and a table without the entry gives 1, which leaves times
    // unchanged.
    std::string difficulty = SLPersonManager::getDifficulty();
    if (difficulty.empty()) difficulty = "OptionsDifficulty_Easy";
    m_timeFactor = slparams::getFloat(times, difficulty, 1.0f);
}

bool SLBuildings::isBuilt(const std::string& key) const { return std::find(m_built.begin(), m_built.end(), key) != m_built.end(); }

const OIP::IAttribute* SLBuildings::getBuildingParams(const std::string& key) const
{
    return key.empty() ? nullptr : slparams::child(m_table, key);
}

// An unknown key leaves both outputs as they were, so callers must set them beforehand, as
// canAfford does.
void SLBuildings::getBuildingCost(const std::string& key, float& industry, float& science) const
{
    const OIP::IAttribute* entry = getBuildingParams(key);
    if (!entry) return;
    industry = float(slparams::getInt(entry, "industry", 0));
    science = float(slparams::getInt(entry, "science", 0));
}

int SLBuildings::getBuildTime(const std::string& key) const
{
    const OIP::IAttribute* entry = getBuildingParams(key);
    if (!entry) return 0;
    const int days = slparams::getInt(entry, "buildTime", 1) * 7;
    const SLPlayer* owner = m_city.getPlayer();
    float factor = 1.0f + (owner ? owner->getFactors().get(ftBuildingsProdTime) : 0.0f);
    const ScriptMgr::LuaCallResult hook =
        ScriptMgr::CallLuaGlobal("sl_special_political_get_production_time_dfactor", {m_city.getScriptObject()});
    // A hook that returns no number adds nothing.
    factor += float(hook.numberOr(0.0));
    if (owner && owner->isMyPlayer()) factor = m_timeFactor * factor;
    return int(factor * float(days));
}

bool SLBuildings::canAfford(const std::string& key) const
{
    const SLPlayer* owner = m_city.getPlayer();
    // An unknown building must be refused here; its cost would otherwise stay at zero and look
    // affordable.
    if (!owner || !getBuildingParams(key)) return false;
    float industry = 0.0f, science = 0.0f;
    getBuildingCost(key, industry, science);
    return industry <= owner->getResource(resIndustry, kBuildingItem) && owner->getResource(resScience, kBuildingItem) >= science;
}

// Appends to the list without clearing it, so the caller passes an empty one if it wants only this
// building's needs.
void SLBuildings::getPrerequisites(const std::string& key, std::vector<std::string>& out) const
{
    for (std::string& word : buildingWords(slparams::getString(getBuildingParams(key), "needToBuild"))) out.push_back(std::move(word));
}

bool SLBuildings::prerequisitesBuilt(const std::string& key) const
{
    std::vector<std::string> needed;
    getPrerequisites(key, needed);
    // A building that needs nothing passes, because all_of is true for an empty list.
    return std::all_of(needed.begin(), needed.end(), [this](const std::string& b) { return isBuilt(b); });
}

// Answers only whether the city permits the building; cost, prerequisites and whether it already
// stands are separate questions.
bool SLBuildings::canBuild(const std::string& key) const
{
    // Political houses are decided here and never reach the disabled list. The key must match the
    // faction of the owner's current system exactly, so a city without an owner can have none.
    if (key.find("PoliticalHouse") != std::string::npos) {
        const SLPlayer* owner = m_city.getPlayer();
        const SLPoliticsFace& politics = m_city.world().politicsFace();
        return owner && key == "PoliticalHouse_" + politics.factionName(politics.currentSystem(owner->getId()));
    }
    const std::vector<std::string> disabled = buildingWords(slparams::getString(m_city.getParams(), "DisabledBuildings"));
    return std::find(disabled.begin(), disabled.end(), key) == disabled.end();
}

void SLBuildings::addBuilding(const std::string& key, bool notify)
{
    // The key is listed before the scripts run, so a Bonus text asking about this building finds
    // it. Duplicates are not checked: a second call would list the key twice and run its bonus
    // again.
    m_built.push_back(key);
    professionHooks(key, "sl_skills_on_before_change_prof_level");
    runScript("Bonus", key);
    professionHooks(key, "sl_skills_on_after_change_prof_level");
    if (notify) tellBuilt(key);
    const SLPlayer* owner = m_city.getPlayer();
    // Written whether or not the player is notified; an ownerless city leaves the player field
    // empty.
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << "Level#SL\tDay#" << GetAILogDay() << "\tSubType#AI\tPlayer#" << (owner ? owner->getNationKey() : std::string()) << "\tSLCity#"
        << m_city.getKeyName() << "\tSLOperations#addBuilding\t" << key;
    OCC::LogStream::endl(log);
}

void SLBuildings::tellBuilt(const std::string& key) const
{
    const SLPlayer* owner = m_city.getPlayer();
    SLPlayerGuiFace& gui = m_city.world().gui();
    const std::string click = m_city.getClickScript();
    const std::wstring source = owner ? owner->getName() : std::wstring();
    // The capital notice comes before the checks below, so it is posted for other players' cities
    // too, and it replaces the ordinary building notice.
    if (key == "Residence") {
        const std::string nation = owner ? owner->getNationKey() : std::string();
        gui.postGameMessage(kCapitalMessage, "IDS_MSG_OnSetCapital",
                            {{"nation", GetString("IDS_NATION_" + nation + "_RP"), ""}, {"city", m_city.getName(), click}}, source);
        return;
    }
    if (!m_city.isPlaced() || !owner || !owner->isMyPlayer()) return;
    const std::wstring building = GetRecordTitle("IDS_" + key);
    gui.playEventSound(key, true);
    gui.postGameMessage(kBuildingDoneMessage, "IDS_OnBuildingDone", {{"city", m_city.getName(), click}, {"building", building, ""}}, source);
    // The sound and the message have already gone out; these conditions hold back only the box,
    // which would interrupt an automated turn or a tutorial.
    if (buildingsLocalAI(m_city.world()) || gui.isTutorial() || !m_city.world().isGameplayOptionChecked("OptionsGameplay_HouseBuildingDone_Check")) return;
    gui.showHyperTextBox("", "IDS_OnBuildingDoneMsgBox", {{"city", m_city.getName(), ""}, {"building", building, ""}},
                         "Yes|" + m_city.getSelectScript());
}

void SLBuildings::removeBuilding(const std::string& key)
{
    const auto it = std::find(m_built.begin(), m_built.end(), key);
    // A building that is not listed must not run its removal script, which would take back a bonus
    // that was not given.
    if (it == m_built.end()) return;
    // Only the first match goes, and the order of the rest is kept, which the save relies on for
    // its positions.
    m_built.erase(it);
    professionHooks(key, "sl_skills_on_before_change_prof_level");
    runScript("OnRemoveBonus", key);
    professionHooks(key, "sl_skills_on_after_change_prof_level");
}

void SLBuildings::runScript(const char* scriptKey, const std::string& key) const
{
    const OIP::IAttribute* entry = getBuildingParams(key);
    const std::string text = slparams::getString(entry, scriptKey);
    ScriptMgr::ScriptManager* scripts = m_city.world().scripts();
    if (text.empty() || !scripts) return;
    // %city% stands for the city's key as a Lua string, so a text writes sl_get_city(%city%).
    std::string chunk = FormatWithArguments(text, "city, " + ScriptMgr::LuaQuote(m_city.getKeyName()));
    // The entry's own parameters are filled in second, on the text that already holds the city's
    // key.
    chunk = FormatWithArguments(chunk, slparams::getString(entry, "Params"));
    scripts->doString(chunk);
}

// Called once before and once after the building's script, so the two hooks enclose the change. It
// goes through the local player's persons in the game, whoever owns the city.
void SLBuildings::professionHooks(const std::string& key, const char* hook) const
{
    // Only the house of democracy changes what the humanists can do.
    if (key != "PoliticalHouse_Democracy") return;
    const SLPlayersManager* manager = buildingsManager(m_city.world());
    const SLPlayer* me = manager ? manager->getPlayer(manager->getMyPlayerId()) : nullptr;
    const SLPersonManager* persons = m_city.world().persons();
    SLPersonSC* scripts = m_city.world().personScripts();
    if (!me || !persons || !scripts) return;
    // The loop runs over a copy of the ids, because a hook runs Lua that could change the player's
    // list. Persons are looked up again by id, and one that is gone is skipped.
    for (int id : std::vector<int>(me->getPersons()))
        if (SLPerson* person = persons->getPerson(id); person && person->isInGame())
            ScriptMgr::CallLuaGlobal(hook, {scripts->objectOf(person), "Humanist"});
}

void SLBuildings::store(const AttrHolder& parent) const
{
    // A city with nothing built writes no node at all, which load reads back as an empty list.
    if (m_built.empty()) return;
    const AttrHolder node = parent.getObjectAttribute("Buildings", true);
    for (size_t i = 0; i < m_built.size(); ++i) node.getStringAttribute(std::to_string(i), true)->setValue(m_built[i]);
}

bool SLBuildings::load(const AttrHolder& parent)
{
    // Cleared before the node is looked for, so a save without one empties the list instead of
    // keeping the old buildings.
    m_built.clear();
    const AttrHolder node = parent.getObjectAttribute("Buildings", false);
    if (!node) return true;
    // By position: in name order "10" would come before "2".
    const int count = node.getAttributeCount();
    for (int i = 0; i < count; ++i) {
        const Attr::AttributePtr& child = node.getAttribute(std::to_string(i));
        // An entry that is absent, not a string or empty is warned about and skipped; later ones
        // move up, so "0" and "2" become positions 0 and 1 when "1" is empty.
        if (child && child->getType() == Attr::TYPE_STRING && !child->getText().empty()) {
            m_built.push_back(child->getText());
        } else {
            OCC::LogStream::writeLine("WARNING", "SLBuildings::load: the city \"" + m_city.getKeyName() + "\" has no saved building \"" +
                                                     std::to_string(i) + "\"; it is left out");
        }
    }
    // Skipped entries do not fail the load; the city goes on with the buildings that could be
    // read.
    return true;
}
