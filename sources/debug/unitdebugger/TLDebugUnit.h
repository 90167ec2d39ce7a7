/** @file TLDebugUnit.h The developer's unit inspector: command dumps of the selected units, a unit creator and an animation player. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "debug/unitdebugger/PlayAllAnimations.h"
#include "gui/EventListeners.h"
#include "gui/game/ElementRef.h"
#include "render/objects/IndicatorManager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AbstractCommand;
class CmdDebugger;
class TLBaseUnit;
namespace gui_elements {
class CListBoxGuiElement;
}

/**
 * The unit debugger of a tactical level with a HUD. Three modes, each with its overlay:
 *
 * - 0, unit information ("UnitsInfoPanel" on "DebugUnitOverlay"): the selected units; for the
 *   chosen one (or one of its sub-units, kept by name) the dump of its main or second command
 *   queue, or its own debug text, refreshed every game step; a line of the dump can be made the
 *   command debugger's command ("SetDebugCmd"); an indicator hangs over the chosen unit.
 * - 2, unit creator ("DebugCreateUnitOverlay"): the nations of the unit table and their unit
 *   templates; one unit of the chosen template is made in a squad of its own near the map's
 *   corner, with the camera brought there.
 * - 1, animation test ("DebugUnitOverlayTest"): every animation the created unit has, played
 *   looped one at a time or all in turn.
 *
 * Units are held by number and looked up when used, the shown sub-unit by its name under its
 * unit, and the chosen command only through the command debugger's list of the last dump
 * (which forgets deleted commands): a unit that dies or a command that ends while the debugger
 * shows it is simply no longer shown.
 *
 * Made by the level's debug part with the HUD (after the level's command debugger, which the
 * level owns; one is made here only when none exists), closed and deleted with the HUD. Opened
 * and closed by F9 (mode 0) and Ctrl+F10 (mode 2) in developer mode.
 *
 * Owns: its listeners' places in the lists' and buttons' chains, its indicator, a command
 * debugger it had to make. The created unit belongs to its squad and the unit manager.
 * Main thread only.
 */
class TLDebugUnit : public OCC::Singleton<TLDebugUnit>, public gui_elements::MouseListener, public gui_elements::ActionListener {
public:
    enum Mode { MODE_INFO = 0, MODE_ANIMATIONS = 1, MODE_CREATOR = 2 };
    enum InfoType { INFO_QUEUE = 1, INFO_DEBUG_TEXT = 2 };

    TLDebugUnit();
    ~TLDebugUnit() override;
    TLDebugUnit(const TLDebugUnit&) = delete;
    TLDebugUnit& operator=(const TLDebugUnit&) = delete;

    void setMode(int mode) { m_mode = mode; }
    int getMode() const { return m_mode; }
    /// Opens or closes the debugger in its current mode.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    /// The creation point near the map's corner, and the camera there (mode 3, near 3, far 2000).
    void placeCreatorCamera();
    /// The selected units into the units list (only while open).
    void refreshSelectedList();
    /// The chosen unit's sub-units and text (every game step, only while open).
    void refreshInfo();

    /// The chosen line of the dump becomes the command debugger's command, its description shown.
    void setDebugCommand();
    void showUnitIndicator(TLBaseUnit* unit);
    /// The nations list filled, and the templates of the selected nation.
    void fillNationsList();
    void showNationUnits();
    /// A unit of the template selected in the creator's list, replacing the one made before.
    void createUnit();
    void fillAnimationsList();
    void playSelectedAnimation();
    void playAllAnimations();

    // --- what tests and the panels read
    const std::multimap<std::string, std::string>& getNationUnits() const { return m_nationUnits; }
    const std::vector<uint32_t>& getListedUnits() const { return m_listedUnits; }
    const std::vector<AnimationEntry>& getAnimationEntries() const { return m_animations; }
    /// The unit made by the creator, or null (also when it is gone).
    TLBaseUnit* getCreatedUnit() const;
    /// The unit whose text the info list shows, or null.
    TLBaseUnit* getShownUnit() const;
    const Vector3& getCreationPoint() const { return m_creationPoint; }
    int getInfoType() const { return m_infoType; }
    bool showsSecondQueue() const { return m_secondQueue; }
    int getIndicatorId() const { return m_indicatorId; }

    // --- the GUI's handlers
    void mouseClicked(gui_elements::MouseEvent& event) override;
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}
    void actionPerformed(ActionEvent* event) override;

private:
    /// What the indicator follows: the unit of a number, looked up at every look.
    class FollowedUnit : public IndicatorTarget {
    public:
        uint32_t unit = 0;
        uint32_t indicatorFlags() const override;
        Vector3 indicatorPosition() const override;
    };
    using ListRef = gui_elements::ElementRef<gui_elements::CListBoxGuiElement>;

    void buildNationUnits();
    void showOverlay(const char* name, bool shown);
    void hideModeOverlays();
    void removeCreatedUnit();
    /// The listed unit behind the units list's selected line, or null.
    TLBaseUnit* selectedListedUnit() const;

    std::multimap<std::string, std::string> m_nationUnits;
    ListRef m_unitsList, m_subUnitsList, m_infoList, m_commandInfoList, m_animationsList, m_nationsList, m_templatesList;
    gui_elements::ElementRef<> m_infoPanel;
    std::vector<std::unique_ptr<gui_elements::ElementRef<>>> m_buttons;
    std::vector<uint32_t> m_listedUnits;        ///< unit numbers, in line order
    AbstractCommand* m_selectedCommand = nullptr;  ///< used only while it is in the command debugger's dump list
    uint32_t m_shownUnit = 0;                   ///< the listed unit shown (its number), 0: none
    std::string m_shownSubUnit;                 ///< the sub-unit of it shown, by name; empty: the unit itself
    std::vector<AnimationEntry> m_animations;
    bool m_enabled = false;
    int m_infoType = INFO_QUEUE;
    int m_indicatorId = -1;
    int m_mode = MODE_INFO;
    bool m_secondQueue = false;
    uint32_t m_createdUnit = 0;   ///< by number
    uint32_t m_createdSquad = 0;  ///< by number
    Vector3 m_creationPoint{0.0f, 0.0f, 0.0f};
    FollowedUnit m_followed;
    std::unique_ptr<CmdDebugger> m_ownDebugger;  ///< only when no level made one
};
