/** @file SLSkillIconsBar.cpp The skill bar's records beside its icons. */
#include "StrategicLevel/gui/panels/SLSkillIconsBar.h"

// Keeps a vector of records parallel to the base bar's icons: setting an icon clears or appends
// its record, and the setters then fill it in. The getters return pointers into that vector, so
// they must not be kept across an icon change.
SLSkillIconsBar::SLSkillIconsBar(const std::string& name, const std::string& iconTemplate) : SLStatusIconsBar(name, iconTemplate)
{
    records.reserve(10);
}

void SLSkillIconsBar::onIconSet(int index)
{
    // With 3 records, index 1 is reset in place, 3 appends a fourth, and 5 adds nothing.
    if (index < 0) return;
    if (size_t(index) < records.size()) records[size_t(index)] = SLSkillIconRecord();
    else if (size_t(index) == records.size()) records.emplace_back();
}

const std::vector<std::string>* SLSkillIconsBar::getInfluences(int index) const
{
    return isValidIndex(index) ? &records[size_t(index)].influences : nullptr;
}

void SLSkillIconsBar::setSkill(int index, const std::string& skillKey, int32_t number)
{
    if (!isValidIndex(index)) return;
    records[size_t(index)].skillKey = skillKey;
    records[size_t(index)].number = number;
}

void SLSkillIconsBar::addInfluence(int index, const std::string& source, int32_t number)
{
    if (isValidIndex(index)) records[size_t(index)].influences.push_back(source + "." + std::to_string(number));
}

const SLSkillIconRecord* SLSkillIconsBar::getRecord(int index) const { return isValidIndex(index) ? &records[size_t(index)] : nullptr; }
