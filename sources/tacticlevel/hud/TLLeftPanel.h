/** @file TLLeftPanel.h The left panel of the battle: the mini-map, the menu and task-list buttons. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/game/ElementRef.h"
#include "gui/game/HideShowPanel.h"
#include "tacticlevel/hud/HudBattleFace.h"
#include "tacticlevel/hud/MiniMapProjection.h"

/**
 * Binds the battle's mini-map to the element "tl_lf_minimap": keeps the map exactly over the
 * element, and turns presses and drags on it into camera moves (left button) and move orders
 * (right button; in deployment the deployment selection moves instead).
 * Not owned: the element (the registry), the mini-map and the battle (the level).
 */
class CTLMiniMapPanel : public gui_elements::MouseListener, public gui_elements::MouseMotionListener {
public:
    explicit CTLMiniMapPanel(HudBattleFace& battle);
    ~CTLMiniMapPanel() override;
    CTLMiniMapPanel(const CTLMiniMapPanel&) = delete;
    CTLMiniMapPanel& operator=(const CTLMiniMapPanel&) = delete;

    /// The mini-map takes the element's pixel rectangle; nothing without a mini-map or element.
    void updatePlacement();
    void setVisible(bool visible);
    /// The world point under a screen pixel of the element (the landscape's grid and "d_minimapRotateAngle").
    bool worldPoint(float px, float py, Vector3& out) const;

    void mousePressed(gui_elements::MouseEvent& event) override;
    void mouseDragged(gui_elements::MouseEvent& event) override;
    void mouseClicked(gui_elements::MouseEvent&) override {}
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}
    void mouseMoved(gui_elements::MouseEvent&) override {}

    gui_elements::GuiElement* getElement() const { return element.get(); }

private:
    bool eventPoint(const gui_elements::MouseEvent& event, Vector3& out) const;
    HudBattleFace& battle;
    gui_elements::ElementRef<> element;
};

/**
 * The collapsible left panel ("tl_left_panel_main" behind "tl_left_panel_minimized", overlay
 * "TL_LeftPanelOvl") with the mini-map, the in-game menu button "tl_left_menu" and the task-list
 * button "tl_left_question_btn". Collapsing hides the mini-map at once; it comes back when the
 * expanding slide has ended. Missing elements are skipped.
 */
class TLLeftPanel : public CBaseHideShowPanel, public OCC::Singleton<TLLeftPanel> {
public:
    explicit TLLeftPanel(HudBattleFace& battle);
    ~TLLeftPanel() override;

    void actionPerformed(ActionEvent* event) override;
    void hideCurrent() override;
    void showCurrent() override;
    void hidePanel(bool immediate) override;
    void onShown() override;
    /// Pointing at the task-list button stops its blinking.
    void mouseEntered(gui_elements::MouseEvent& event) override;

    CTLMiniMapPanel& miniMapPanel() { return miniMap; }

private:
    HudBattleFace& battle;
    CTLMiniMapPanel miniMap;
};
