/** @file SLFortificationGUI.h The fortification's views: its page in the middle panel, and the info panel over its map token. */
#pragma once

#include "StrategicLevel/gui/CSLMiddlePanelBase.h"
#include "StrategicLevel/gui/SLStatusIconsBar.h"
#include "StrategicLevel/map/tokens/SLFishInfoPanel.h"
#include "core/memory/Singleton.h"

#include <memory>
#include <string>
#include <vector>

class SLFortification;
class SLSquad;

/**
 * The fortification page ("sl_middle_panel_fortification"): the fortification's picture, its army
 * summary, one element per artillery strike in store (twelve, in two rows of six), the reload bar
 * of the next strike, and the button that opens the army info panel on the fortification's squads.
 * The army-info switch is sticky: it survives hiding the page and showing another fortification.
 *
 * Borrows: the fortification shown (null while hidden). The twelve strike elements are made from
 * "sl_fort_art_element_tmpl" and destroyed with the page.
 */
class SLFortificationGUI : public CSLMiddlePanelBase, public OCC::Singleton<SLFortificationGUI> {
public:
    static constexpr int kStrikeElements = 12;

    SLFortificationGUI();
    ~SLFortificationGUI() override;

    void showFortification(SLFortification* fortification, bool foreignView);
    void actionPerformed(ActionEvent* event) override;
    void hide() override;
    void Update() override;
    void resetArmyInfoToggle();

    SLFortification* getFortification() const { return fortification; }
    bool isArmyInfoOn() const { return armyInfoOn; }
    gui_elements::GuiElement* strikeElement(int i) const;
    static std::string strikeElementName(int i) { return "sl_fort_art_element_" + std::to_string(i); }

private:
    std::vector<SLSquad*> fortSquads() const;

    SLFortification* fortification = nullptr;
    bool armyInfoOn = false;
    std::vector<gui_elements::GuiElement*> artElements;
};

/**
 * The small panel over a fortification's token (in the overlay "SLFortInfo"), shown while the
 * cursor is over the fortification or the local player has it selected: an army-size icon for
 * the owner's own fortification and a guard-mode icon.
 *
 * Borrows: the fortification, which outlives its panel. Owns: the status icons bar.
 */
class SLFortificationInfo : public SLFishInfoPanel {
public:
    explicit SLFortificationInfo(const SLFortification* fortification);
    ~SLFortificationInfo() override;

    void create() override;
    void updatePosition() override;
    void update() override;
    SLStatusIconsBar* getIcons() const { return icons.get(); }

private:
    const SLFortification* fortification;
    std::unique_ptr<SLStatusIconsBar> icons;
};
