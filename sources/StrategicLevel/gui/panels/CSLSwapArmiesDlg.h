/** @file CSLSwapArmiesDlg.h The modal dialog that moves squads between two armies that meet. */
#pragma once

#include "gui/game/GamePanel.h"

#include <memory>
#include <string>
#include <vector>

class CheckBoxContainer;
class CSLIcon;
class SLArmy;
class SLIconRows;

/**
 * Two armies, one in each half (a person's army, a city's or a fortification's garrison), each
 * with its portrait or flag, its holder's name, its squads in five icon bars with type filters,
 * and a button that passes the selected squads of the other half to it (the first squad when none
 * is selected). A full destination takes what it has room for; a squad it still refuses goes back
 * to its source, so no squad is lost. A person on ground that is neither his player's nor an
 * ally's (or on no one's) keeps his last squads unless he is a spy ("IDS_CanNotGiveAllSquads").
 *
 * In the tutorial the dialog opens only for the swaps the active quest allows.
 * Owns: the two rows and the two filter containers. Borrows: the armies, bound from one open to the next.
 */
class CSLSwapArmiesDlg : public CSLBasePanel {
public:
    static constexpr const char* kOverlay = "ST_ArmiesSwapOvl";

    CSLSwapArmiesDlg();
    ~CSLSwapArmiesDlg() override;

    /// False when the tutorial forbids the swap (nothing opens).
    bool open(SLArmy* upper, const std::wstring& upperName, SLArmy* lower, const std::wstring& lowerName);
    void hide() override;
    bool isOpen() const;
    void actionPerformed(ActionEvent* event) override;
    void mousePressed(gui_elements::MouseEvent& event) override;

    SLIconRows& getUpperRows() const { return *upperRows; }
    SLIconRows& getLowerRows() const { return *lowerRows; }
    SLArmy* getUpperArmy() const { return upper; }
    SLArmy* getLowerArmy() const { return lower; }

    /// Whether the army may give away all its squads (garrisons; a spy; a person on his own or an ally's ground).
    static bool mayGiveAllSquads(const SLArmy& army);
    /// The destination's free places: a city's free garrison places, otherwise its limit (at most 50) less its squads.
    static int roomIn(const SLArmy& army);

private:
    void resetFilters();
    void moveSquads(SLArmy* from, SLArmy* to, SLIconRows& fromRows);
    void refill();
    static std::string portraitOf(const SLArmy* army);

    std::unique_ptr<SLIconRows> lowerRows, upperRows;
    std::unique_ptr<CheckBoxContainer> upperFilters, lowerFilters;
    SLArmy* upper = nullptr;
    SLArmy* lower = nullptr;
};
