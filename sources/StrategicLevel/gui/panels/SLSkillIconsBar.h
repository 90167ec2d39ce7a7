/** @file SLSkillIconsBar.h A status icons bar that keeps, beside each icon, the skill it shows and who exerts it. */
#pragma once

#include "StrategicLevel/gui/SLStatusIconsBar.h"

#include <cstdint>
#include <string>
#include <vector>

/// What one icon of a skill bar stands for.
struct SLSkillIconRecord {
    std::string skillKey;                 ///< "" when reset
    int32_t number = -1;                  ///< the skill's level or value as the owner gives it; −1 when reset
    std::vector<std::string> influences;  ///< source + "." + number, one per source
};

/**
 * The skills of a person (the person info panel) or the person skills acting on a city (the city
 * info panel), as icons of a status bar with one record each. Setting icon i resets its record;
 * the records grow one icon at a time, in icon order, so setting an icon past the next one keeps
 * no record. The owners set an icon, then its skill, then one influence per source; the skill hint
 * reads the records back.
 *
 * Owns: the records (the base owns the elements).
 */
class SLSkillIconsBar : public SLStatusIconsBar {
public:
    SLSkillIconsBar(const std::string& name, const std::string& iconTemplate);

    /// Resets the record of the icon, or appends one for the icon just past the last (every setIcon of the base calls it).
    void onIconSet(int index) override;

    bool isValidIndex(int index) const { return index >= 0 && size_t(index) < records.size(); }
    /// Null for an index out of range.
    const std::vector<std::string>* getInfluences(int index) const;
    void setSkill(int index, const std::string& skillKey, int32_t number);
    void addInfluence(int index, const std::string& source, int32_t number);
    const SLSkillIconRecord* getRecord(int index) const;
    size_t getRecordCount() const { return records.size(); }

private:
    std::vector<SLSkillIconRecord> records;
};
