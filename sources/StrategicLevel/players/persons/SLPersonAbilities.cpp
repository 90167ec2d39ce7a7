/** @file SLPersonAbilities.cpp Professions: levels from experience, radiuses and rings, the save tree. */
#include "StrategicLevel/players/persons/SLPersonAbilities.h"

#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/files/RecordFields.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/persons/SLSpyAbility.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/MathUtil.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaCall.h"
#include "world/decals/GroundRings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Rows are keyed by the level written in decimal, so level 3 is the child "3". Null when the table
// or that row is missing; the level loops take a missing row as the end of the table.
const OIP::IAttribute* levelRow(int level)
{
    const OIP::IAttribute* levels = slparams::child(SLPersonManager::gameParams(), "ProfessionLevels");
    return levels ? slparams::child(levels, std::to_string(level)) : nullptr;
}

const OIP::IAttribute* professionRow(const std::string& name)
{
    return slparams::child(slparams::child(SLPersonManager::gameParams(), "PersonProfessions"), name);
}

int maxProfessions() { return slcvars::ai_slPersonMaxProfessions->getInt(); }
int skillMax() { return slcvars::ai_slPersonSkillMax->getInt(); }

// The stored type is checked before a typed getter is used, so a child that is missing or of
// another type is passed over or read in another form.
bool abilitiesChildIs(const AttrHolder& node, const std::string& name, int type)
{
    const Attr::AttributePtr& child = node.getAttribute(name);
    return child && child->getType() == type;
}

// A profession's saved state in its stored order; the keyed form of older saves names the fields the way given here.
RecordFields professionFields(SLProfession& p)
{
    // The entries refer to the members of p, so p has to outlive the returned list. Their order
    // and types are the layout of the packed record: changing either makes existing packed saves
    // unreadable or puts values in the wrong members. The radius is not stored, as it follows from
    // the level and the factors.
    return RecordFields()
        .add("Level", p.level)
        .add("Id", p.name)
        .add("SkillsCount", p.skillSlots)
        .add("IsExpEnabled", p.expEnabled)
        .add("DExp", p.experience)
        .add("SkillsAdded", p.skillsAdded);
}

}  // namespace

// Builds the starting professions from the person's table entry, then the starting skills.
// Professions come first because each skill is added under the profession named in its row. A
// negative id leaves the person without either.
SLPersonAbilities::SLPersonAbilities(SLPerson& person) : m_person(person)
{
    if (person.getId() < 0) return;
    // Names and levels alternate: "General;2;Spy;1" gives General level 2 and Spy level 1. A last
    // name with no level after it counts as level 0.
    const std::vector<std::string> tokens = SplitString(slparams::getString(person.getParams(), "Professions"), ";");
    for (size_t i = 0; i < tokens.size(); i += 2) {
        const std::string& name = tokens[i];
        const int level = i + 1 < tokens.size() ? std::atoi(tokens[i + 1].c_str()) : 0;
        addProfession(name);
        // The level is not set directly but earned: the costs of all levels up to it are granted
        // as experience, so raiseLevels also sets the radius and skill slots. With costs 100 and
        // 250, level 2 grants 350, which is spent exactly and leaves 0.
        float experience = 0.0f;
        for (int n = 1; n <= level; ++n) experience += float(getLevelExperience(n));
        if (experience > 0.0f) addExperience(experience, name);
    }
    const OIP::IAttribute* skills = slparams::child(SLPersonManager::gameParams(), "PersonSkills");
    const std::string learnt = slparams::getString(person.getParams(), "Skills");
    if (!skills || learnt.empty()) return;
    for (const std::string& skill : SplitString(learnt, ";"))
        if (const OIP::IAttribute* row = slparams::child(skills, skill)) addSkill(slparams::getString(row, "Profession"), skill);
}

// Defined here, where SLSpyAbility is a complete type, as deleting it through the smart pointer
// requires.
SLPersonAbilities::~SLPersonAbilities() = default;

// The pointer leads into m_professions, so adding or removing professions can leave it dangling.
// Code that runs a script hook therefore looks the profession up again by name.
SLProfession* SLPersonAbilities::getProfession(const std::string& name)
{
    for (SLProfession& p : m_professions)
        if (p.name == name) return &p;
    return nullptr;
}

const SLProfession* SLPersonAbilities::getProfession(const std::string& name) const
{
    return const_cast<SLPersonAbilities*>(this)->getProfession(name);
}

std::string SLPersonAbilities::getProfessionNameByIndex(int index) const
{
    return index >= 0 && size_t(index) < m_professions.size() ? m_professions[size_t(index)].name : std::string();
}

int SLPersonAbilities::getTotalLevel() const
{
    int total = 0;
    for (const SLProfession& p : m_professions) total += p.level;
    return total;
}

int SLPersonAbilities::getMaxLevel() { return slcvars::ai_slPersonMaxLevel->getInt(); }

// Names are unique within a person: every search stops at the first match, so a second entry of
// the same name would never be reached.
bool SLPersonAbilities::canAddProfession(const std::string& name) const
{
    return int(m_professions.size()) < maxProfessions() && !hasProfession(name);
}

// Does nothing for a profession already held or when the person has no room for another.
void SLPersonAbilities::addProfession(const std::string& name)
{
    if (!canAddProfession(name)) return;
    SLProfession profession;
    profession.name = name;
    // Until the main profession's key skill is learnt the others gather no shared experience.
    if (!m_mainProfession.empty() && !getKeySkill(m_mainProfession)) profession.expEnabled = false;
    // The entry must be in the list before addProfessionRadius runs, which finds it by name to
    // compute its radius.
    m_professions.push_back(profession);
    if (slparams::getBool(professionRow(name), "IsArmy", false)) m_person.onArmyProfession();
    addProfessionRadius(name);
    if (name == "Spy" && !m_spy) m_spy = std::make_unique<SLSpyAbility>(m_person);
}

// Returns −1 for a profession the person does not have; isPointInProfessionRadius relies on this
// to answer false even for the person's own position.
float SLPersonAbilities::getProfessionRadius(const std::string& name) const
{
    PROFILE_SCOPE("SLPersonAbilities::getProfessionRadius");
    const SLProfession* p = getProfession(name);
    return p ? p->radius : -1.0f;
}

bool SLPersonAbilities::isPointInProfessionRadius(const std::string& name, const Vector3& point) const
{
    const float radius = getProfessionRadius(name);
    return radius >= 0.0f && (m_person.getPos() - point).length() <= radius;
}

// Computes the radius as base + step × level, so it has to run after every change of level or
// factor. With base 10, step 5 and level 3 it is 25; for "General", a personal factor of 0.2 and
// an owner's factor of 0.1 make it 25 × 1.2 × 1.1 = 33. The ground ring, when there is one, takes
// the same value.
void SLPersonAbilities::updateProfessionRadius(const std::string& name)
{
    SLProfession* p = getProfession(name);
    if (!p) return;
    // In floats: the level times the factor may pass int's range whatever the options say.
    float radius = float(slcvars::ai_slPersonProfessionZeroRad->getInt()) + float(slcvars::ai_slPersonProfessionKRad->getInt()) * float(p->level);
    if (name == "General") {
        radius *= 1.0f + m_person.getFactors().get(0);
        if (const SLPlayer* owner = m_person.getPlayer()) radius *= 1.0f + owner->getFactors().get(ftGeneralRadius);
    }
    p->radius = radius;
    if (SLUnitRadius* ring = m_person.getGroundRings().findRing(name)) ring->setRadius(radius);
    m_maxRadius = std::max(m_maxRadius, radius);
}

// Creates a ring from a table row, with 10 for each number the row lacks, and then gives it its
// actual radius. False, with nothing added, when there is no row.
bool AddRingOfLook(UnitRadiusSet& rings, const std::string& name, const OIP::IAttribute* look, float radius)
{
    if (!look) return false;
    auto number = [look](const char* key) { return slparams::getFloat(look, key, 10.0f); };
    rings.addRing(name, number("MinRadius"), int(number("MinRadiusUC")), number("MinRadiusUW"), number("MinRadiusUH"), number("MaxRadius"),
                  int(number("MaxRadiusUC")), number("MaxRadiusUW"), number("MaxRadiusUH"), slparams::getString(look, "TextureName"));
    if (SLUnitRadius* ring = rings.findRing(name)) ring->setRadius(radius);
    return true;
}

void SLPersonAbilities::addProfessionRadius(const std::string& name)
{
    UnitRadiusSet& rings = m_person.getGroundRings();
    if (rings.findRing(name)) return;
    // The 10 is only a starting radius: updateProfessionRadius replaces it at once with the one
    // for the profession's level.
    AddRingOfLook(rings, name, slparams::child(slparams::child(SLPersonManager::gameParams(), "Radiuses"), name), 10.0f);
    updateProfessionRadius(name);
    // Rings show only while the person is selected, so one gained by an unselected person is
    // hidden at once.
    if (!m_person.isSelected()) rings.setVisible(false);
}

int SLPersonAbilities::getLevelExperience(int level) { return slparams::getInt(levelRow(level), "DExp", 0); }

// SLProfession::experience holds only what was gathered since the last level. The full amount adds
// back the cost of each level reached: level 2 with 50 left over and costs 100 and 250 gives 400.
float SLPersonAbilities::getProfessionExperience(const SLProfession& profession)
{
    float total = profession.experience;
    for (int n = 1; n <= profession.level; ++n) total += float(getLevelExperience(n));
    return total;
}

// Scripts hear nothing until the person is fully made, nor while a save is being read, so starting
// and loaded levels raise no events.
void SLPersonAbilities::callLevelHook(const char* hook, const std::string& profession) const
{
    if (m_person.isConstructed() && !m_person.isLoading()) ScriptMgr::CallLuaGlobal(hook, {m_person.getId(), profession});
}

// Buys levels one by one while the experience covers the next cost. With costs 100, 250 and 400,
// an experience of 400 reaches level 1 with 300 left, then level 2 with 50 left, and stops. The
// same maximum bounds both this profession's level and the sum over all professions.
void SLPersonAbilities::raiseLevels(SLProfession& p)
{
    const int maxLevel = getMaxLevel();
    while (p.level != maxLevel && getTotalLevel() < maxLevel) {
        const OIP::IAttribute* row = levelRow(p.level + 1);
        if (!row) break;
        const float threshold = float(slparams::getInt(row, "DExp", 0));
        if (p.experience < threshold) break;
        const std::string name = p.name;  // hooks may change the list
        callLevelHook("sl_skills_on_before_change_prof_level", name);
        SLProfession* q = getProfession(name);
        // The script may have taken the profession away, which ends the raising.
        if (!q) return;
        ++q->level;
        q->experience -= threshold;
        updateProfessionRadius(name);
        // A level marked IsNewSkill opens a slot only while the person has learnt fewer skills
        // than the limit.
        if (slparams::getBool(row, "IsNewSkill", false) && int(m_skills.size()) < skillMax()) ++q->skillSlots;
        m_person.onLevelUp(name);
        callLevelHook("sl_skills_on_after_change_prof_level", name);
        if (!getProfession(name)) return;
    }
}

// The radiuses grow and shrink with the levels, so the lists of cities inside them must be brought
// up to date after any change of experience.
void SLPersonAbilities::afterExperienceChange() { m_person.updateCitiesInRadiuses(); }

// With a name, the whole amount goes to that profession, even if its shared experience is off.
// With an empty name it is split evenly among the professions that have it on: 90 among three
// gives 30 each. A negative amount is taken away instead, and once the total level is at the
// maximum nothing is gathered.
void SLPersonAbilities::addExperience(float amount, const std::string& name)
{
    if (amount < 0.0f) return removeExperience(-amount, name);
    if (!slparams::child(SLPersonManager::gameParams(), "ProfessionLevels") || getTotalLevel() >= getMaxLevel()) return;
    // Names are collected before any level rises, because the hooks run by raiseLevels may change
    // the list being walked.
    std::vector<std::string> receivers;
    for (const SLProfession& p : m_professions)
        if (name.empty() ? p.expEnabled : p.name == name) receivers.push_back(p.name);
    if (name.empty() == false && receivers.size() > 1) receivers.resize(1);
    if (receivers.empty()) return;
    // The person's total is whole: the fraction is dropped here, while the professions keep
    // theirs.
    m_experience += int(amount);
    const float share = amount / float(receivers.size());
    for (const std::string& receiver : receivers) {
        SLProfession* p = getProfession(receiver);
        if (!p) continue;
        p->experience += share;
        raiseLevels(*p);
    }
    afterExperienceChange();
}

// The reverse of getProfessionExperience: splits a full amount into levels, the rest and the slots
// those levels open. With costs 100 and 250, 400 gives 2 levels and a rest of 50. Stops at the
// first missing row or at a cost the amount does not cover.
void SLPersonAbilities::getLevelsForExperience(float amount, int& levels, float& remainder, int& slots)
{
    levels = slots = 0;
    for (int n = 1; n <= getMaxLevel(); ++n) {
        const OIP::IAttribute* row = levelRow(n);
        const float cost = float(slparams::getInt(row, "DExp", 0));
        if (!row || amount < cost) break;
        ++levels;
        if (slparams::getBool(row, "IsNewSkill", false)) ++slots;
        amount -= cost;
    }
    remainder = amount;
}

// Takes the amount from the named profession, or from all of them when the name is empty, whether
// or not their shared experience is on. Levels are then worked out again from what remains, so
// they can fall.
void SLPersonAbilities::removeExperience(float amount, const std::string& name)
{
    if (amount < 0.0f) return addExperience(-amount, name);
    if (m_experience <= 0) return;
    std::vector<std::pair<float, std::string>> affected;
    for (const SLProfession& p : m_professions) {
        if (!name.empty() && p.name != name) continue;
        affected.emplace_back(getProfessionExperience(p), p.name);
        if (!name.empty()) break;
    }
    // The poorest goes first, so what it cannot pay passes to the richer ones. Taking 90 from 10,
    // 50 and 100: the first owes 30 but pays 10, the second pays 80 / 2 = 40, the third the last
    // 40, leaving 0, 10 and 60.
    std::stable_sort(affected.begin(), affected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_experience = std::max(0, m_experience - int(amount));
    float left = amount;
    size_t remaining = affected.size();
    for (const auto& [gathered, profession] : affected) {
        const float wanted = remaining ? left / float(remaining) : 0.0f;
        const float now = std::max(0.0f, gathered - wanted);
        callLevelHook("sl_skills_on_before_change_prof_level", profession);
        if (SLProfession* p = getProfession(profession)) {
            getLevelsForExperience(now, p->level, p->experience, p->skillSlots);
            updateProfessionRadius(profession);
        }
        callLevelHook("sl_skills_on_after_change_prof_level", profession);
        --remaining;
        left -= gathered - now;
    }
    afterExperienceChange();
}

// Sets the level outright and drops the experience gathered towards the next one. Only the range
// from 0 to the maximum is accepted. It calls no level hooks; addProfessionLevels does that around
// it.
void SLPersonAbilities::setProfessionLevel(const std::string& name, int level)
{
    if (level < 0 || level > getMaxLevel()) return;
    SLProfession* p = getProfession(name);
    if (!p) return;
    p->skillSlots = 0;
    m_person.updateCitiesInRadiuses();
    if (slparams::child(SLPersonManager::gameParams(), "ProfessionLevels")) {
        // The person's total moves by the difference between the old and new full amounts. From
        // level 2 with 30 left over to level 3, at costs 100, 250 and 400, it goes from 380 to 750
        // and the total rises by 370.
        float before = float(SaturatedInt(p->experience)), after = 0.0f;
        for (int n = 1; n <= p->level; ++n) before += float(getLevelExperience(n));
        int slots = 0;
        bool counting = true;
        for (int n = 1; n <= level; ++n) {
            after += float(getLevelExperience(n));
            const OIP::IAttribute* row = levelRow(n);
            if (!row) counting = false;
            if (counting && slots < skillMax() && slparams::getBool(row, "IsNewSkill", false)) ++slots;
        }
        // The sum is taken in doubles and saturated at the end, so large totals cannot overflow an
        // int; the result does not go below 0.
        m_experience = std::max(0, SaturatedInt(double(m_experience) - double(SaturatedInt(before)) + double(SaturatedInt(after))));
        p->experience = 0.0f;
        p->level = level;
        p->skillSlots = slots;
    }
    updateProfessionRadius(name);
}

void SLPersonAbilities::addProfessionLevels(const std::string& name, int count)
{
    callLevelHook("sl_skills_on_before_change_prof_level", name);
    // The total level may not pass the maximum: with a maximum of 10 and a total of 8, a request
    // for 5 adds 2. A negative count adds none.
    count = std::max(0, std::min(count, getMaxLevel() - getTotalLevel()));
    if (const SLProfession* p = getProfession(name)) setProfessionLevel(name, p->level + count);
    m_person.onLevelUp(name);
    callLevelHook("sl_skills_on_after_change_prof_level", name);
}

void SLPersonAbilities::setProfessionExpEnabled(const std::string& name, bool on)
{
    if (SLProfession* p = getProfession(name)) p->expEnabled = on;
}

bool SLPersonAbilities::isProfessionExpEnabled(const std::string& name) const
{
    const SLProfession* p = getProfession(name);
    return p && p->expEnabled;
}

// Without a stored choice, the profession of the highest level answers, the earliest in the list
// on a tie. Empty when no profession has risen above level 0; storedOnly skips this fallback.
std::string SLPersonAbilities::getMainProfessionName(bool storedOnly) const
{
    if (storedOnly || !m_mainProfession.empty()) return m_mainProfession;
    const SLProfession* best = nullptr;
    for (const SLProfession& p : m_professions)
        if (p.level > 0 && (!best || p.level > best->level)) best = &p;
    return best ? best->name : std::string();
}

// Until the key skill of the new main profession is learnt, the other professions stop sharing
// experience; its own setting is left as it was. An empty name turns sharing on for all and keeps
// the stored choice; a profession the person lacks is ignored.
void SLPersonAbilities::setMainProfession(const std::string& name)
{
    if (!name.empty() && !hasProfession(name)) return;
    const bool keySkillMissing = !name.empty() && !getKeySkill(name);
    for (SLProfession& p : m_professions)
        if (p.name != name) p.expEnabled = !keySkillMissing;
    if (!name.empty()) m_mainProfession = name;
}

// An empty name resets every profession. They stay in the list at level 0, so their radiuses fall
// back to the base value.
void SLPersonAbilities::resetAbilities(const std::string& name)
{
    for (SLProfession& p : m_professions) {
        if (!name.empty() && p.name != name) continue;
        p.level = 0, p.experience = 0.0f, p.skillSlots = 0, p.skillsAdded = 0;
        // The profession starts again from nothing: the skills learnt under it go with its levels,
        // and no other profession's skill does.
        std::erase_if(m_skills, [&](const std::unique_ptr<SLSkill>& skill) { return skill->profession == p.name; });
        updateProfessionRadius(p.name);
    }
}

void SLPersonAbilities::removeAllProfessions()
{
    m_skills.clear();
    m_professions.clear();
}

// Draws from the whole professions table, not from those this person holds. Empty when the table
// is missing or has no rows, which also keeps the draw from being asked for a number below 0.
std::string SLPersonAbilities::getRandomProfessionName()
{
    const OIP::IAttribute* table = slparams::child(SLPersonManager::gameParams(), "PersonProfessions");
    if (!table || table->childCount() == 0) return {};
    // The session's seeded numbers, not the C library's: a campaign replays the same.
    return table->childAt(uint32_t(StrategicRandom::current().nextBelow(int(table->childCount()))))->name().c_str();
}

void SLPersonAbilities::store(const AttrHolder& parent) const
{
    const AttrHolder node = parent.getObjectAttribute("SLPersonAbilities", true);
    node.getIntAttribute("Experience", true)->setValue(m_experience);
    node.getStringAttribute("SpecId", true)->setValue(m_mainProfession);
    // Children are named by their index from "0" up, which is how the load finds them again.
    // Without professions no list is written.
    if (!m_professions.empty()) {
        const AttrHolder list = node.getObjectAttribute("Professions", true);
        for (size_t i = 0; i < m_professions.size(); ++i) {
            // The list points at the fields so that the load can fill them; the save only reads them.
            list.getObjectAttribute(std::to_string(i), true).getBinaryAttribute("SLProfession", true)->setValue(
                professionFields(const_cast<SLProfession&>(m_professions[i])).pack());
        }
    }
    storeSkills(node);
    if (m_spy) m_spy->store(node);
}

// False without the abilities node, with nothing changed. Otherwise whatever reads is kept, and
// false only reports that some part did not.
bool SLPersonAbilities::load(const AttrHolder& parent)
{
    const AttrHolder node = parent.getObjectAttribute("SLPersonAbilities", false);
    if (!node) return false;
    if (abilitiesChildIs(node, "Experience", Attr::TYPE_INTEGER)) m_experience = node.getIntAttribute("Experience", false)->getValue();
    m_mainProfession = Attr::getStringValue(node.getStringAttribute("SpecId", false), "");
    m_professions.clear();
    // A record that does not read is left out, and the person's load fails: the save is damaged.
    bool whole = true;
    if (const AttrHolder list = node.getObjectAttribute("Professions", false)) {
        const int count = list.getAttributeCount();
        for (int i = 0; i < count; ++i) {
            const AttrHolder child = list.getObjectAttribute(std::to_string(i), false);
            SLProfession p;
            // The fields refer to p, so reading them, packed or keyed, fills p itself.
            RecordFields fields = professionFields(p);
            // The packed record is read whole or not at all.
            const bool read = child && (abilitiesChildIs(child, "SLProfession", Attr::TYPE_BINARY)
                                            ? fields.unpack(child.getBinaryAttribute("SLProfession", false)->getValue()) == int(fields.size())
                                            : (fields.readKeyed(child), true));
            // A gap (no child of that index, or one that does not read) would stand as a nameless
            // profession of level −1 that every sum and search then meets: it is left out, as is one past the
            // highest level or with experience that is no number, which no person reaches.
            if (!read || p.name.empty() || p.level < 0 || p.level > getMaxLevel() || !std::isfinite(p.experience)) {
                std::ostream& log = OCC::LogStream::beginEntry("WARNING");
                log << "SLPersonAbilities::load() : profession " << i << " of person " << m_person.getId() << " does not read; left out";
                OCC::LogStream::endl(log);
                whole = false;
                continue;
            }
            m_professions.push_back(p);
            addProfessionRadius(p.name);
        }
    }
    // The skills are loaded first in this expression: with the operands swapped, one damaged
    // profession would make && skip them.
    whole = loadSkills(node) && whole;
    m_spy.reset();
    if (node.getObjectAttribute("SpyAbility", false)) {
        m_spy = std::make_unique<SLSpyAbility>(m_person);
        // The ability finds its own child, so it is given the parent node, as in the save. After a
        // failed load it stays in place, and the person's load reports the failure.
        if (!m_spy->load(node)) {
            OCC::LogStream::writeLine("ERROR", "SLPersonAbilities::load() : SLSpyAbility loading failed!!!");
            whole = false;
        }
    } else if (hasProfession("Spy")) {
        // A spy saved without its node still spies, with a new ability's values.
        m_spy = std::make_unique<SLSpyAbility>(m_person);
    }
    return whole;
}
