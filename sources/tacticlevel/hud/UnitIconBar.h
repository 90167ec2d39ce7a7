/** @file UnitIconBar.h Rows of squad icons: the icon bar with its hit tests, the house-units panel and the bars over occupied houses. */
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "gui/game/GamePanel.h"
#include "gui/game/SquadIcon.h"
#include "map/TacticHost.h"
#include "tacticlevel/hud/HudBattleFace.h"

class CHouseUnitsInsideHelper;

/**
 * A row of ten squad icons over the elements named after the bar: icon i is B + "/icon" + i, its
 * bars and frame sit in the group I + "/icon" + i + "_bars" (transparent to the mouse).
 */
class CTLUnitIconBar : public CSLBasePanel {
public:
    static constexpr int kIcons = 10;
    explicit CTLUnitIconBar(const std::string& barName);
    ~CTLUnitIconBar() override;

    /// The first icon whose rectangle holds the point; null for none.
    CSLIcon* getIconAt(float x, float y) const;
    /// Every icon under the point becomes selected; the others stay as they are.
    void SelectInPos(const Vector3& point);
    /// Every icon the rectangle (a top left, b bottom right) touches becomes selected, every other not.
    void SelectInRect(const Vector3& a, const Vector3& b);
    CSLIcon* icon(int i) const { return i >= 0 && i < kIcons ? icons[size_t(i)].get() : nullptr; }
    static std::string iconName(const std::string& barName, int i);

private:
    std::array<std::unique_ptr<CSLIcon>, kIcons> icons;
};

/**
 * The panel of the squads inside one house ("tl_houseunits_panel"): ten icons; a click on one
 * sends its squad out towards its own centre, the close button hides the panel and clears the
 * house selection. Opens only through showHouse, and only with `d_showBottomHousePanel`.
 *
 * Borrows: the battle face (the HUD's, which outlives the panel).
 */
class CTLHouseUnits : public CSLBasePanel, public OCC::Singleton<CTLHouseUnits> {
public:
    explicit CTLHouseUnits(HudBattleFace& battle);
    ~CTLHouseUnits() override;
    void actionPerformed(ActionEvent* event) override;
    void mouseClicked(gui_elements::MouseEvent& event) override;
    /// Shows the squads of a house of the kinds people live or work in (0 to 3) that holds any.
    void showHouse(int houseKind, const std::vector<HudSquadInfo>& squads);
    void fillIcons(const std::vector<HudSquadInfo>& squads);
    CTLUnitIconBar& getBar() { return bar; }

private:
    HudBattleFace& battle;
    CTLUnitIconBar bar;
    std::vector<HudSquadInfo> shown;
};

/**
 * The bar floating over one occupied house (made from the template "tl_houseunits_bars" as
 * "House_" + a number, in the overlay "TL_HouseUnitsOvl"): the owner's badge, then an icon and a
 * health bar per squad inside (ten at most). A click sends the first squad out of the house's
 * door. The house's record places, fills, shows and hides it every frame.
 *
 * Owns: its element. Borrows: the record (its owner) and the battle face, which outlive it.
 */
class CTLHouseUnitsBar : public CSLBasePanel, public HouseUnitsBar {
public:
    static constexpr int kSlots = 10;
    CTLHouseUnitsBar(CHouseUnitsInsideHelper* owner, HudBattleFace& battle);
    ~CTLHouseUnitsBar() override;

    // HouseUnitsBar
    void fill(const std::vector<MapSquadFace*>& squads) override;
    void setPlacement(float left, float top) override;
    void show() override { CSLBasePanel::show(); }
    void hide() override { CSLBasePanel::hide(); }

    /// The squads as read: the badge, the icons and health bars, their tool tips.
    void fillSquads(const std::vector<HudSquadInfo>& squads);
    void mouseClicked(gui_elements::MouseEvent& event) override;
    const std::string& getName() const { return name; }

private:
    CHouseUnitsInsideHelper* owner;
    HudBattleFace& battle;
    std::string name;
    std::array<gui_elements::ElementRef<>, kSlots> icons, healthBars;
    gui_elements::ElementRef<> ownerBadge;
    std::vector<HudSquadInfo> squadsShown;
};

/// The tool-tip key of a squad: "IDS_" + its template name cut before the last "_".
std::string houseSquadTipKey(const std::string& templateName);
