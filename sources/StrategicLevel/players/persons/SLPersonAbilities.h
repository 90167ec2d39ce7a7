/** @file SLPersonAbilities.h A person's professions: levels, experience, radiuses and the main profession. */
#pragma once

#include "core/attr/Attr.h"
#include "core/maths/Vector.h"

#include <string>
#include <vector>

class SLPerson;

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
 * (person, profession) once the person is built. Skills join with the skills.
 *
 * Owns: its records. Lives and dies with its person.
 */
class SLPersonAbilities {
public:
    /// Builds the starting professions from the person's description ("Professions": name;level;name;level...).
    explicit SLPersonAbilities(SLPerson& person);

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
    void resetAbilities(const std::string& name);
    /// A profession of the "PersonProfessions" table drawn by the session's random numbers, each as likely; empty without the table.
    static std::string getRandomProfessionName();
    void removeAllProfessions() { m_professions.clear(); }
    int getExperience() const { return m_experience; }
    float getMaxRadius() const { return m_maxRadius; }
    bool hasSpyAbility() const { return m_spy; }

    /// "SLPersonAbilities" {Experience, SpecId, Professions {"0": SLProfession chunk ...}, SpyAbility}.
    void store(const AttrHolder& parent) const;
    /// False (nothing changed) without "SLPersonAbilities"; gap records of a damaged tree are dropped.
    bool load(const AttrHolder& parent);

private:
    void callLevelHook(const char* hook, const std::string& profession) const;
    void raiseLevels(SLProfession& profession);
    void afterExperienceChange();

    SLPerson& m_person;
    std::vector<SLProfession> m_professions;
    std::string m_mainProfession;
    int m_experience = 0;
    float m_maxRadius = 0.0f;
    bool m_spy = false;
};
