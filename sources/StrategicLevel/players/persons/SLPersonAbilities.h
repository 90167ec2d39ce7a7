/** @file SLPersonAbilities.h A person's professions: levels, experience, radiuses and the main profession. */
#pragma once

#include "StrategicLevel/players/persons/SLSkill.h"
#include "core/attr/Attr.h"
#include "core/maths/Vector.h"

#include <memory>
#include <string>
#include <vector>

class SLPerson;
class SLSpyAbility;
class UnitRadiusSet;
namespace OIP {
class IAttribute;
}

/**
 * Adds to the set the ring `name` of the look a "Radiuses" entry gives (its inner and outer radius,
 * dot counts and sizes, "TextureName"), drawn at `radius`; false without a look (nothing added).
 */
bool AddRingOfLook(UnitRadiusSet& rings, const std::string& name, const OIP::IAttribute* look, float radius);

/** One profession of a person. */
struct SLProfession {
    std::string name;
    int level = 0;
    int skillSlots = 0;         ///< skills this profession lets the person choose
    bool expEnabled = true;     ///< experience given to all professions reaches this one
    float experience = 0.0f;    ///< gathered toward the next level
    float radius = 0.0f;        ///< recomputed, not saved
    int skillsAdded = 0;
};

/**
 * The professions of a person, in the order they were added (at most `ai_slPersonMaxProfessions`),
 * with the person's total experience and the largest radius any profession reached. Levels come
 * from the "ProfessionLevels" table ("DExp" to rise to that level, "IsNewSkill" for a skill slot);
 * the sum of all levels is capped by `ai_slPersonMaxLevel`. A profession's radius is
 * `ai_slPersonProfessionZeroRad` + `ai_slPersonProfessionKRad` × level ("General" also by the
 * person's and its player's radius factors) and is drawn as the person's ground ring of that name
 * when "Radiuses.<name>" describes one. "IsArmy" professions give the person an army (with the
 * armies); "Spy" gives it a spy ability.
 *
 * Level changes call "sl_skills_on_before_change_prof_level" and "sl_skills_on_after_change_prof_level"
 * (person, profession) once the person is built.
 *
 * Skills: at most `ai_slPersonSkillMax`, each learnt under a profession the person holds (the
 * description's "Skills", the person window, the AI and scripts add them). The scripts decide what
 * a skill does; the abilities call them when a skill is added, chosen, cancelled and asked whether
 * it may be used, count the reloading days down, and build the walk into a profession's radius
 * that ends with the skill's bonus function applied to a city or a person (SLSkillBonusCommands.h).
 * Until the main profession's key skill ("PersonSkills.<skill>.IsKey") is learnt, the other
 * professions gather no shared experience.
 *
 * Owns: its records, the skills and the spy ability. Lives and dies with its person.
 */
class SLPersonAbilities {
public:
    /// Builds the starting professions from the person's description ("Professions": name;level;name;level...),
    /// then its skills ("Skills": a;b, each under the profession "PersonSkills" names for it).
    explicit SLPersonAbilities(SLPerson& person);
    ~SLPersonAbilities();
    SLPersonAbilities(const SLPersonAbilities&) = delete;
    SLPersonAbilities& operator=(const SLPersonAbilities&) = delete;

    const std::vector<SLProfession>& getProfessions() const { return m_professions; }
    SLProfession* getProfession(const std::string& name);
    const SLProfession* getProfession(const std::string& name) const;
    bool hasProfession(const std::string& name) const { return getProfession(name) != nullptr; }
    std::string getProfessionNameByIndex(int index) const;
    int getTotalLevel() const;
    static int getMaxLevel();
    bool canAddProfession(const std::string& name) const;
    void addProfession(const std::string& name);
    /// −1 when the person lacks it.
    float getProfessionRadius(const std::string& name) const;
    bool isPointInProfessionRadius(const std::string& name, const Vector3& point) const;
    void updateProfessionRadius(const std::string& name);
    void addProfessionRadius(const std::string& name);
    /// To the named profession, or (empty name) shared by every profession whose experience is enabled.
    void addExperience(float amount, const std::string& name);
    /// From the named profession, or (empty name) from all, the smallest paying first.
    void removeExperience(float amount, const std::string& name);
    void setProfessionLevel(const std::string& name, int level);
    void addProfessionLevels(const std::string& name, int count);
    /// Levels, the remainder and skill slots an amount of experience buys from level 0.
    static void getLevelsForExperience(float amount, int& levels, float& remainder, int& slots);
    static int getLevelExperience(int level);
    static float getProfessionExperience(const SLProfession& profession);
    void setProfessionExpEnabled(const std::string& name, bool on);
    bool isProfessionExpEnabled(const std::string& name) const;
    /// The stored main profession, or (unless storedOnly) the highest-levelled one.
    std::string getMainProfessionName(bool storedOnly) const;
    void setMainProfession(const std::string& name);
    /// The professions of that name (every one for an empty name) start again from level 0 and lose their skills.
    void resetAbilities(const std::string& name);
    /// A profession of the "PersonProfessions" table drawn by the session's random numbers, each as likely; empty without the table.
    static std::string getRandomProfessionName();
    /// Every profession goes, and every skill with them.
    void removeAllProfessions();
    int getExperience() const { return m_experience; }
    float getMaxRadius() const { return m_maxRadius; }
    bool hasSpyAbility() const { return m_spy != nullptr; }
    /// The spy ability of a person with the profession "Spy"; null for others.
    SLSpyAbility* getSpyAbility() const { return m_spy.get(); }

    // Skills (names are exact).
    const std::vector<std::unique_ptr<SLSkill>>& getSkills() const { return m_skills; }
    SLSkill* getSkill(const std::string& name) const;
    SLSkill* getSkillByIndex(int index) const;
    bool hasSkill(const std::string& name) const { return getSkill(name) != nullptr; }
    /// The number of skills learnt under the profession.
    int CountItemsByName(const std::string& profession) const;
    static int getMaxSkills();
    bool canAddSkill(const std::string& name) const;
    /// Refused at the limit, for a skill held already or a profession the person lacks; calls "sl_skills_on_add_skill".
    void addSkill(const std::string& profession, const std::string& name);
    /// The first skill of that name, or (empty name) the first of the profession, leaves; the profession's count of added skills drops.
    void removeSkill(const std::string& profession, const std::string& name);
    /// Chooses or drops the skill; `callHook`: "sl_on_select_person_skill_" / "sl_on_cancel_person_skill_" + name.
    void selectSkill(int index, bool select, bool callHook);
    void selectSkillByName(const std::string& name, bool select, bool callHook);
    /// Drops every chosen skill; "AllRoundDefense" always with its cancel hook.
    void cancelSelectedSkills(bool callHook);
    /// The script's "sl_is_person_skill_enabled_<name>" (when it answers false) and the person's move switch decide.
    bool isSkillEnabled(const std::string& name) const;
    bool isTacticalSkillEnabled(const std::string& name) const;
    void selectTacticalSkill(const std::string& name);
    void setSkillEnabled(const std::string& name, bool on);
    /// The skill is disabled for that many days (enabled at once for 0 or less).
    void initSkillReloading(const std::string& name, int days);
    /// The day's countdown of every reloading skill.
    void updateSkillsReloading();
    /// The person's key skill of the profession; null without one.
    SLSkill* getKeySkill(const std::string& profession) const;
    /// The key skill among every skill of the profession as the person manager lists them; empty for none.
    std::string getKeySkillName(const std::string& profession) const;

    // The walk into the skill's radius that ends with the bonus function applied to the target.
    /// False (the queue untouched) for no city, a skill the person lacks, a city immune to influences or no way there.
    bool createApplySkillBonusActionForCity(int cityId, const std::string& skill, const std::string& function);
    /// False for no target or a skill the person lacks.
    bool createApplySkillBonusActionForPerson(SLPerson* target, const std::string& skill, const std::string& function);

    /// "SLPersonAbilities" {Experience, SpecId, Professions {"0": SLProfession chunk ...}, SpecSkills, SpyAbility}.
    void store(const AttrHolder& parent) const;
    /// False (nothing changed) without "SLPersonAbilities"; gap records of a damaged tree are dropped.
    bool load(const AttrHolder& parent);

private:
    void callLevelHook(const char* hook, const std::string& profession) const;
    void raiseLevels(SLProfession& profession);
    void afterExperienceChange();
    void storeSkills(const AttrHolder& node) const;
    /// False when a saved skill does not read (it is left out).
    bool loadSkills(const AttrHolder& node);

public:
    SLPerson& getPerson() const { return m_person; }

private:
    SLPerson& m_person;
    std::vector<SLProfession> m_professions;
    std::vector<std::unique_ptr<SLSkill>> m_skills;
    std::string m_mainProfession;
    int m_experience = 0;
    float m_maxRadius = 0.0f;
    std::unique_ptr<SLSpyAbility> m_spy;
};
