/** @file CSLBuildBar.h The middle panel's build bar (the selected city's construction queue, cancelled by a click) and the men bar's panel pool. */
#pragma once

#include "StrategicLevel/gui/SLHudFace.h"
#include "gui/EventListeners.h"
#include "gui/game/ElementRef.h"
#include "gui/game/GamePanel.h"

#include <array>
#include <string>
#include <vector>

namespace gui_elements {
class GuiContainer;
}

/**
 * Up to seven icons "sl_middle_build/icon_" i of the queue of the city set, each with its progress
 * bar and percentage and a hint (name, percentage, days left); a click cancels that query unless
 * the city page shows another player's city. Every update rebuilds the icons from the queue.
 *
 * Owns: the seven records. Borrows: the elements (missing ones skipped); the city is an id.
 */
class CSLBuildBar : public CSLBasePanel, public gui_elements::ToolTipListener {
public:
    static constexpr int kIcons = 7;

    /// One icon of the bar and the query it shows (its place in the queue; −1 for none).
    struct Record {
        gui_elements::ElementRef<> icon, progress, percentText;
        int query = -1;
        void setPercent(int percent);
        void show();
        void hide();
    };

    CSLBuildBar();
    ~CSLBuildBar() override;

    void setCity(int cityId) { city = cityId; }
    int getCity() const { return city; }
    void show() override;
    void hide() override;
    void update();
    /// Whether clicks are refused because the city page shows a foreign city (the middle panel sets it).
    void setForeignView(bool on) { foreignView = on; }

    void mouseClicked(gui_elements::MouseEvent& event) override;
    gui_elements::GuiElement* getToolTipElement(gui_elements::GuiElement* owner) override;
    void onToolTipHidden(gui_elements::GuiElement*, gui_elements::GuiElement*) override {}

    const Record& record(int i) const { return records[size_t(i)]; }
    static std::string iconName(int i) { return "sl_middle_build/icon_" + std::to_string(i); }

private:
    std::array<Record, kIcons> records;
    int city = -1;
    bool foreignView = false;
};

/**
 * A pool of small red and blue panels in a container: "red_inst", "blue_inst" and 250 men
 * panels alternating red and blue, all made hidden by init. Nothing places or shows them yet.
 * Borrows: the container, which owns the panels.
 */
class CGuiMensBar : public gui_elements::ActionListener, public gui_elements::MouseListener {
public:
    static constexpr int kMen = 250;

    explicit CGuiMensBar(gui_elements::GuiContainer* container);
    ~CGuiMensBar() override = default;

    /// Builds the pool once; a second call changes nothing.
    void init(const std::string& redMaterial, const std::string& blueMaterial);

    void actionPerformed(ActionEvent*) override {}
    void mouseClicked(gui_elements::MouseEvent&) override {}
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}

    const std::vector<gui_elements::GuiElement*>& getMen() const { return men; }
    gui_elements::GuiElement* getRed() const { return red; }
    gui_elements::GuiElement* getBlue() const { return blue; }

private:
    gui_elements::GuiContainer* container;
    gui_elements::GuiElement* red = nullptr;
    gui_elements::GuiElement* blue = nullptr;
    std::vector<gui_elements::GuiElement*> men;
    std::string redMaterial, blueMaterial;
};
