/** @file SLPersonSkills.cpp A person's skills: adding, choosing, the scripts' say, reloading, and their part of the save. */
#include "StrategicLevel/players/persons/SLPersonAbilities.h"

#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/files/RecordFields.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "app/shell/LuaAttrConversions.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "engine/script/LuaCall.h"

#include <cstdlib>
#include <cstring>

namespace {

const OIP::IAttribute* skillRow(const std::string& name)
{
    return slparams::child(slparams::child(SLPersonManager::gameParams(), "PersonSkills"), name);
}

// A skill that has no row or no "IsKey" entry counts as an ordinary one.
bool isKeySkill(const std::string& name) { return slparams::getBool(skillRow(name), "IsKey", false); }

// A skill's saved state in its stored order; the keyed form of older saves names the fields the way given here.
RecordFields skillFields(SLSkill& skill)
{
    // The fields are bound to the members of the skill passed in, so packing reads from it and
    // unpacking writes straight into it; the skill must outlive the returned object. The params
    // table is not among the fields and is saved beside them.
    return RecordFields()
        .add("State", skill.selected)
        .add("Id", skill.name)
        .add("ProfId", skill.profession)
        .add("ReloadingTime", skill.reloadingTime)
        .add("IsEnabled", skill.enabled);
}

// Checks the type as well as the presence of the child, which lets loadSkills tell a packed record
// from the keyed form.
bool skillChildIs(const AttrHolder& node, const std::string& name, int type)
{
    const Attr::AttributePtr& child = node.getAttribute(name);
    return child && child->getType() == type;
}

}  // namespace

// The list keeps ownership. The pointer stays good while other skills are added, since each skill
// is its own heap object, but not once this skill is removed or loadSkills clears the list.
SLSkill* SLPersonAbilities::getSkill(const std::string& name) const
{
    for (const auto& skill : m_skills)
        if (skill->name == name) return skill.get();
    return nullptr;
}

SLSkill* SLPersonAbilities::getSkillByIndex(int index) const
{
    return index >= 0 && size_t(index) < m_skills.size() ? m_skills[size_t(index)].get() : nullptr;
}

// The text compared is the profession, not the skill's name: the result is how many of the
// person's skills belong to that profession.
int SLPersonAbilities::CountItemsByName(const std::string& profession) const
{
    int count = 0;
    for (const auto& skill : m_skills) count += skill->profession == profession ? 1 : 0;
    return count;
}

int SLPersonAbilities::getMaxSkills() { return slcvars::ai_slPersonSkillMax->getInt(); }

// The limit covers the skills of all professions together, and a name may be held only once. With
// a limit of 4, a person with 3 skills may take one more (3 < 4), and after that none (4 < 4
// fails).
bool SLPersonAbilities::canAddSkill(const std::string& name) const { return int(m_skills.size()) < getMaxSkills() && !hasSkill(name); }

void SLPersonAbilities::addSkill(const std::string& profession, const std::string& name)
{
    SLProfession* p = getProfession(profession);
    // The profession must already be there, because its skillsAdded counter has to rise with the
    // list.
    if (!p || !canAddSkill(name)) return;
    m_skills.push_back(std::make_unique<SLSkill>(name, profession));
    ++p->skillsAdded;
    // The script hook is kept for skills gained in play; while the person is being built or loaded
    // it stays silent.
    if (m_person.isConstructed() && !m_person.isLoading()) ScriptMgr::CallLuaGlobal("sl_skills_on_add_skill", {m_person.getId(), name});
}

void SLPersonAbilities::removeSkill(const std::string& profession, const std::string& name)
{
    SLProfession* p = getProfession(profession);
    if (!p) return;
    // An empty name takes the profession's first skill, not another profession's: the count of
    // skills added under each profession stays true, and with it the slots the person may fill.
    for (auto it = m_skills.begin(); it != m_skills.end(); ++it) {
        // With a name given, the skill goes whichever profession it belongs to; the profession
        // argument then only has to be one the person has.
        if (name.empty() ? (*it)->profession != profession : (*it)->name != name) continue;
        // The counter lowered is that of the skill's own profession, so this must come before the
        // erase, while the entry can still be read.
        if (SLProfession* owner = getProfession((*it)->profession); owner && owner->skillsAdded > 0) --owner->skillsAdded;
        m_skills.erase(it);
        return;
    }
}

// The new state is set before the hook runs, so a script that asks get_skill_state from inside the
// hook sees it. The hook runs even if the state was the same before.
void SLPersonAbilities::selectSkill(int index, bool select, bool callHook)
{
    SLSkill* skill = getSkillByIndex(index);
    if (!skill) return;
    skill->selected = select;
    if (callHook) {
        const std::string name = skill->name;  // the hook may remove the skill
        ScriptMgr::CallLuaGlobal((select ? "sl_on_select_person_skill_" : "sl_on_cancel_person_skill_") + name, {m_person.getId()});
    }
    SLPlayerGuiFace::get().refreshPersonWindow(m_person.getId());
}

void SLPersonAbilities::selectSkillByName(const std::string& name, bool select, bool callHook)
{
    // Returns straight after the first match, so the loop does not go on over a list the hook may
    // have changed.
    for (size_t i = 0; i < m_skills.size(); ++i)
        if (m_skills[i]->name == name) return selectSkill(int(i), select, callHook);
}

void SLPersonAbilities::cancelSelectedSkills(bool callHook)
{
    // By name, not by place: a cancel hook may change the list under the loop.
    std::vector<std::string> chosen;
    for (const auto& skill : m_skills)
        if (skill->selected) chosen.push_back(skill->name);
    // Each name is looked up again because the hook of an earlier cancel may have removed or
    // cancelled this skill. "AllRoundDefense" runs its cancel hook even when the caller asked for
    // none.
    for (const std::string& name : chosen)
        if (const SLSkill* skill = getSkill(name); skill && skill->selected) selectSkillByName(name, false, callHook || name == "AllRoundDefense");
}

// The script can only forbid. When it does not, or there is no such function, the person's ability
// to move decides. The skill's own enabled flag is not read here, unlike in
// isTacticalSkillEnabled.
bool SLPersonAbilities::isSkillEnabled(const std::string& name) const
{
    const ScriptMgr::LuaCallResult asked = ScriptMgr::CallLuaGlobal("sl_is_person_skill_enabled_" + name, {m_person.getId()});
    // A script that failed has no say; one that answered false has.
    if (asked.called && asked.ok() && !asked.isTrue()) return false;
    return m_person.canMove();
}

bool SLPersonAbilities::isTacticalSkillEnabled(const std::string& name) const
{
    const ScriptMgr::LuaCallResult asked = ScriptMgr::CallLuaGlobal("tl_is_person_skill_enabled_" + name, {m_person.getId()});
    if (asked.called && asked.ok() && !asked.isTrue()) return false;
    const SLSkill* skill = getSkill(name);
    return skill && skill->enabled;
}

void SLPersonAbilities::selectTacticalSkill(const std::string& name)
{
    SLSkill* skill = getSkill(name);
    if (!skill) return;
    // Set before the hook so that the script finds the skill already chosen. There is no matching
    // cancel here, and the person window is not refreshed as it is in selectSkill.
    skill->selected = true;
    ScriptMgr::CallLuaGlobal("tl_on_select_person_skill_" + name, {m_person.getId()});
}

void SLPersonAbilities::setSkillEnabled(const std::string& name, bool on)
{
    SLSkill* skill = getSkill(name);
    if (!skill) return;
    // The sound plays on each call that enables, even if the skill was enabled already; disabling
    // is silent.
    if (on) SLPlayerGuiFace::get().playEventSound(name, true);
    skill->enabled = on;
}

void SLPersonAbilities::initSkillReloading(const std::string& name, int days)
{
    SLSkill* skill = getSkill(name);
    if (!skill) return;
    skill->reloadingTime = days;
    // A wait of 0 days or less leaves the skill ready at once.
    skill->enabled = days <= 0;
}

void SLPersonAbilities::updateSkillsReloading()
{
    for (const auto& skill : m_skills) {
        // Skills that are not reloading are passed over, so one that a script disabled by
        // set_skill_enabled stays disabled.
        if (skill->reloadingTime <= 0) continue;
        skill->enabled = false;
        // With a reloading time of 2, the first call leaves 1 and the skill disabled; the second
        // reaches 0 and enables it.
        if (--skill->reloadingTime == 0) skill->enabled = true;
    }
}

// Looks among the skills the person holds, while getKeySkillName looks through the manager's list
// for the profession and so can name a key skill the person does not have yet.
SLSkill* SLPersonAbilities::getKeySkill(const std::string& profession) const
{
    for (const auto& skill : m_skills)
        if (skill->profession == profession && isKeySkill(skill->name)) return skill.get();
    return nullptr;
}

std::string SLPersonAbilities::getKeySkillName(const std::string& profession) const
{
    const SLPersonManager* persons = SLPersonManager::getInstance();
    const std::vector<std::string>* names = persons ? persons->getSkillsOfProfession(profession) : nullptr;
    if (names)
        for (const std::string& name : *names)
            if (isKeySkill(name)) return name;
    return {};
}

void SLPersonAbilities::storeSkills(const AttrHolder& node) const
{
    if (m_skills.empty()) return;
    const AttrHolder list = node.getObjectAttribute("SpecSkills", true);
    // The place in the list becomes the child's name, "0", "1" and so on, from which loadSkills
    // restores the order.
    for (size_t i = 0; i < m_skills.size(); ++i) {
        const AttrHolder child = list.getObjectAttribute(std::to_string(i), true);
        child.getBinaryAttribute("SLSkill", true)->setValue(skillFields(*m_skills[i]).pack());
        if (m_skills[i]->params.isTable()) child.addAttribute(luaconv::LuaTableToAttribute(m_skills[i]->params, "Params").asAttribute());
    }
}

bool SLPersonAbilities::loadSkills(const AttrHolder& node)
{
    m_skills.clear();
    const AttrHolder list = node.getObjectAttribute("SpecSkills", false);
    if (!list) return true;
    bool whole = true;
    const long count = list.getAttributeCount();
    // Skills are first put at the index given by their name, so the order in which the node lists
    // its children does not matter.
    std::vector<std::unique_ptr<SLSkill>> places(size_t(count > 0 ? count : 0));
    for (const auto& [childName, attribute] : list) {
        char* end = nullptr;
        const long index = std::strtol(childName.c_str(), &end, 10);
        const AttrHolder child = AttrHolder::fromAttribute(attribute);
        // The whole name must be a number: "3x" stops at the x and is skipped. The upper bound
        // keeps the index inside places; children skipped here do not make the result false.
        if (!child || childName.empty() || !end || *end != '\0' || index < 0 || index >= count) continue;
        auto skill = std::make_unique<SLSkill>();
        // Bound to the skill just made, so reading the fields below fills it directly.
        RecordFields fields = skillFields(*skill);
        // The packed record is read whole or not at all (a skill that does not read is left out).
        const bool read = skillChildIs(child, "SLSkill", Attr::TYPE_BINARY)
                              ? fields.unpack(child.getBinaryAttribute("SLSkill", false)->getValue()) == int(fields.size())
                              : (fields.readKeyed(child), true);
        // The keyed form always counts as read, so for it the empty name is the only sign of a
        // failed skill. One bad skill does not stop the load: the rest are kept and false is
        // returned at the end.
        if (!read || skill->name.empty()) {
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "SLPersonAbilities::load() : skill " << index << " of person " << m_person.getId() << " does not read; left out";
            OCC::LogStream::endl(log);
            whole = false;
            continue;
        }
        if (const AttrHolder params = child.getObjectAttribute("Params", false)) luaconv::AttributeToLuaTable(params, skill->params);
        places[size_t(index)] = std::move(skill);
    }
    // Closes the gaps left by skills that did not read: with places 0 and 2 filled, the skill from
    // place 2 ends up at index 1.
    for (auto& skill : places)
        if (skill) m_skills.push_back(std::move(skill));
    return whole;
}
