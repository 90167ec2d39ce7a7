/** @file HideShowPanel.h A HUD panel that slides out of the way and back, swapping itself for a small collapsed element. */
#pragma once

#include <cstdint>
#include <string>

#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"
#include "gui/game/ElementRef.h"

/**
 * Two elements of an overlay script, the main panel and the collapsed element that stands
 * in for it (a tab or a handle), and two buttons. Hiding slides the main panel towards its
 * edge and then swaps it for the collapsed element; showing swaps back and slides it in.
 * Each slide starts at one unit a step and speeds up by 1.7 per step; update() runs one step.
 *
 * The panel belongs to the edge it is aligned to: a panel aligned right (or bottom) slides
 * its left (top) to the collapsed element's; any other panel slides off past its near edge.
 * Positions are in each element's own metrics units.
 *
 * It is a controller, not an element. The elements and buttons belong to the registry; the
 * panel forgets any that the registry deletes, and a missing one is logged at construction
 * and makes the operations that need it do nothing.
 */
class CBaseHideShowPanel : public gui_elements::ActionListener, public gui_elements::MouseListener {
public:
    enum : uint8_t {
        HSP_COLLAPSED = 0x01,
        HSP_HIDING = 0x02,
        HSP_SHOWING = 0x04,
        HSP_VERTICAL = 0x08,
        HSP_NEAR_EDGE = 0x10,  ///< not aligned to the far (right or bottom) edge
    };

    CBaseHideShowPanel(const std::string& mainName, const std::string& collapsedName, const std::string& showButtonName,
                       const std::string& hideButtonName, float speed);
    /// Hides the element in use and, when collapsed, restores the expanded panel at once.
    ~CBaseHideShowPanel() override;
    CBaseHideShowPanel(const CBaseHideShowPanel&) = delete;
    CBaseHideShowPanel& operator=(const CBaseHideShowPanel&) = delete;

    /// The hide and show buttons start their slides; ignored while a slide runs. Consumes what it starts.
    void actionPerformed(ActionEvent* event) override;
    /// One slide step (immediate: the slide ends now); false when no slide runs.
    virtual bool step(bool immediate);
    virtual void update() { step(false); }
    virtual void hideCurrent();
    virtual void showCurrent();
    virtual void hidePanel(bool immediate);
    virtual void showPanel(bool immediate);
    virtual void onShown() {}
    virtual void onHidden() {}

    void mouseClicked(gui_elements::MouseEvent&) override {}
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}

    /// Whether the element in use (collapsed or main) is visible.
    bool isShown() const;
    bool hasPanelFlag(uint8_t mask) const { return m_flags.hasFlag(mask); }
    uint8_t getPanelFlags() const { return m_flags.flags; }
    float getVelocity() const { return m_velocity; }
    float getTarget() const { return m_target; }
    gui_elements::GuiElement* getMainElement() const { return m_main.get(); }
    gui_elements::GuiElement* getCollapsedElement() const { return m_collapsed.get(); }
    const std::string& getShowButtonName() const { return m_showButtonName; }
    const std::string& getHideButtonName() const { return m_hideButtonName; }

private:
    gui_elements::GuiElement* inUse() const { return m_flags.hasFlag(HSP_COLLAPSED) ? m_collapsed.get() : m_main.get(); }
    void listenToButton(const std::string& name);

    OCC::FlagObject<uint8_t> m_flags;
    std::string m_showButtonName;
    std::string m_hideButtonName;
    float m_velocity;
    float m_target = 0;
    gui_elements::ElementRef<> m_main;
    gui_elements::ElementRef<> m_collapsed;
    float m_mainStart = 0;
    float m_collapsedStart = 0;
    float m_mainLeft = 0;
    float m_collapsedLeft = 0;
    // A top-aligned vertical panel slides its top the way a left-aligned one slides its left.
    float m_mainTop = 0;
    float m_collapsedTop = 0;
};
