/** @file SLPersonInfo.h The plate over a person's token: its status icons and the skills acting on it, and the hint of those skills. */
#pragma once

#include "StrategicLevel/gui/SLStatusIconsBar.h"
#include "StrategicLevel/gui/panels/SLSkillIconsBar.h"
#include "StrategicLevel/map/tokens/SLFishInfoPanel.h"
#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"

#include <memory>
#include <string>
#include <vector>

class SLPerson;

/**
 * The hint of a skill icon on a person's plate (icons of "sl_person_info_panel_" + key): the
 * record "IDS_HINT_SkillInfluenceIconP" + variant + "_" + skill when the text table has it (the
 * variant "A" for a skill the person's own player applied, "TH" or "T" for another's on the local
 * player's person, "T" otherwise), with each running timer's days left and hint parameters;
 * otherwise the plain description of the skill. A city plate's icons ("info_city_skills_icons_bar_" + the
 * city) read the records "IDS_HINT_SkillInfluenceIconC_" + skill, with the city's timers.
 */
class SLSkillInfluenceIconHint : public OCC::Singleton<SLSkillInfluenceIconHint>, public gui_elements::ToolTipListener {
public:
    gui_elements::GuiElement* getToolTipElement(gui_elements::GuiElement* element) override;
    void onToolTipHidden(gui_elements::GuiElement*, gui_elements::GuiElement*) override {}
};

/**
 * The plate "sl_person_info_panel_" + the person's key in the overlay "SLPersonInfo", shown while
 * the local player points at the person or has it selected and sees it. Its first row shows the
 * person's status (main person, at sea, army size, guard mode, fortification mode, watched), its
 * second the skills acting on it, the skill timers running on it and its diplomatic immunity, each
 * icon 18 pixels wide.
 *
 * Holds the person by id. Owns: the two icon rows.
 */
class SLPersonInfo : public SLFishInfoPanel {
public:
    explicit SLPersonInfo(const SLPerson* person);
    ~SLPersonInfo() override;

    void create() override;
    void updatePosition() override;
    void update() override;
    void show() override;

    void fillStatusIcons();
    void fillSkillIcons();
    void layoutRows();

    SLStatusIconsBar* getStatusIcons() const { return status.get(); }
    SLSkillIconsBar* getSkillIcons() const { return skills.get(); }
    int getPersonId() const { return personId; }

    static constexpr const char* kOverlay = "SLPersonInfo";

private:
    SLPerson* person() const;

    int personId;
    std::unique_ptr<SLStatusIconsBar> status;
    std::unique_ptr<SLSkillIconsBar> skills;
};
