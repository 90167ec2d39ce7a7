/** @file SLCityInfoPanel.h The plate over a city's token: its name on the nation's bar, its status icons and weekly figures, and the skills acting on it. */
#pragma once

#include "StrategicLevel/gui/SLStatusIconsBar.h"
#include "StrategicLevel/gui/panels/SLSkillIconsBar.h"
#include "StrategicLevel/map/tokens/SLFishInfoPanel.h"
#include "gui/EventListeners.h"
#include "gui/game/ElementRef.h"

#include <cstdint>
#include <memory>
#include <string>

class SLCity;

namespace OIP {
class IAttribute;
}

/// The skill's small picture for the plates: "SmallIcon" among the plates' icons, else "Icon" among the skills'; "" without either.
std::string GetSkillIconPicture(const OIP::IAttribute* personSkills, const std::string& skill);

/**
 * The plate "sl_city_info_panel_" + the city's key in the overlay "SL_CityInfo": a name bar whose
 * picture follows the owner's nation, an icons panel (for the local player's own cities, a capital,
 * a radiated city, or in debug mode) with the weekly industry and science of an own city and its
 * status icons (capital, army size, population trend, squads and buildings on order, unrest,
 * epidemic, radiation), and a row of the skills and agents acting on the city.
 *
 * Shown while the city is selected or under the cursor, or always when the plates of all cities are
 * asked for (display bit 1). Display bits shared by every city plate: 1 all cities, 2 icons panel, 4
 * skill row, 8 name bar; making a plate sets all four, destroying one clears bit 1.
 *
 * Holds the city by id. Owns: its two icon rows.
 */
class SLCityInfoPanel : public SLFishInfoPanel, public gui_elements::MouseListener {
public:
    static constexpr const char* kOverlay = "SL_CityInfo";
    enum DisplayBits : uint32_t { ShowAll = 1, ShowIcons = 2, ShowSkills = 4, ShowName = 8 };

    explicit SLCityInfoPanel(const SLCity* city);
    ~SLCityInfoPanel() override;

    void create() override;
    void updatePosition() override;
    void update() override;

    void updateIcons();
    void updateSkills();
    void setDimension();
    void showIconsPanel(bool on);
    void setSkillsBarVisible(bool on);
    bool isSkillsBarVisible() const;

    static void setShowAll(bool on);
    static uint32_t getDisplayBits();
    static void setDisplayBits(uint32_t bits);

    SLStatusIconsBar* getStatusIcons() const { return status.get(); }
    SLSkillIconsBar* getSkillIcons() const { return skills.get(); }
    gui_elements::GuiElement* getIconsPanel() const { return iconsPanel.get(); }
    gui_elements::GuiElement* getNameBar() const { return nameBar.get(); }
    gui_elements::GuiElement* getIndustryFigure() const { return industry.get(); }
    gui_elements::GuiElement* getScienceFigure() const { return science.get(); }
    int getCityId() const { return cityId; }

    void mouseClicked(gui_elements::MouseEvent&) override {}
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}

private:
    SLCity* city() const;
    /// updateIcons with the city's radiation timer (null: none) found by the caller.
    void fillIcons(const class SLCityTimerCmd* radiation);

    int cityId;
    std::string key;
    gui_elements::ElementRef<> nameBar, nameLabel, iconsPanel, resources, industry, science, skillsElement;
    std::unique_ptr<SLStatusIconsBar> status;
    std::unique_ptr<SLSkillIconsBar> skills;
    float nameWidth = 0.0f;
    int pictureOwner = -2;                      ///< the owner the name bar's picture was chosen for
};
