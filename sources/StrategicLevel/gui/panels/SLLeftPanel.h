/** @file SLLeftPanel.h The left panel of the strategic screen: the mini-map or the politics panel, the map filters, the quests button. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"
#include "gui/game/HideShowPanel.h"

#include <memory>

class SLMiniMap;

/**
 * Binds the mini-map picture element "sl_lf_minimap" to the strategic mini-map: the mini-map is
 * placed over the element, a left press or drag centres the camera on the map point under the
 * pointer, a right press is a map order to that point (the control state's right click).
 *
 * Map point of a pixel (px, py) of the element: x = (px − left) × map width / element width,
 * z = −(py − top) × map height / element height, y = 0; the element's top-left corner is the map's
 * origin. Borrows: the mini-map (the scene owns it; null in a run without one).
 */
class CSLMiniMapPanel : public gui_elements::ActionListener, public gui_elements::MouseListener, public gui_elements::MouseMotionListener {
public:
    static constexpr const char* kElement = "sl_lf_minimap";

    explicit CSLMiniMapPanel(SLMiniMap* miniMap);
    ~CSLMiniMapPanel() override;
    CSLMiniMapPanel(const CSLMiniMapPanel&) = delete;
    CSLMiniMapPanel& operator=(const CSLMiniMapPanel&) = delete;

    void actionPerformed(ActionEvent*) override {}
    void mousePressed(gui_elements::MouseEvent& event) override;
    void mouseDragged(gui_elements::MouseEvent& event) override;
    void mouseClicked(gui_elements::MouseEvent&) override {}
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}
    void mouseMoved(gui_elements::MouseEvent&) override {}

    /// The map point under the event's position; false without a map or an element.
    bool mapPoint(const gui_elements::MouseEvent& event, Vector3& point) const;
    SLMiniMap* getMiniMap() const { return miniMap; }

private:
    SLMiniMap* miniMap;
};

/**
 * The left panel: a hide/show panel holding the mini-map (or, at the political-system button, the
 * politics panel "sl_left_panel_politics"), three map filters and the quests button.
 *
 * Filters: the city box shows or hides the cities and the persons; the army box (the relations
 * picture) and the political-map box (the zones picture) exclude each other. The first left panel
 * of a mini-map fires every box once, so the handlers leave cities, persons and zones on and
 * relations off; a rebuilt panel shows the stored switches without firing (the army box the
 * relations switch, the one its own handler keeps).
 *
 * Collapsing hides the mini-map; expanding shows it again unless the politics panel is showing.
 * The political-system button wears the pictures of the local player's political system
 * ("sl_left_panel_" + system + "_btn" with "_dn", "_up", "_uphl").
 *
 * Owns: the mini-map panel. Borrows: the mini-map.
 */
class SLLeftPanel : public CBaseHideShowPanel, public OCC::Singleton<SLLeftPanel> {
public:
    static constexpr const char* kOverlay = "ST_LeftPanelOvl";
    static constexpr const char* kPolitics = "sl_left_panel_politics";

    explicit SLLeftPanel(SLMiniMap* miniMap);
    ~SLLeftPanel() override;

    void actionPerformed(ActionEvent* event) override;
    /// The base collapse, then the mini-map hidden.
    void hidePanel(bool immediate) override;
    void onShown() override;
    void updatePoliticalButton();

    CSLMiniMapPanel& getMiniMapPanel() const { return *miniMapPanel; }
    /// Whether the mini-map is drawn (the politics panel not in its place).
    bool isMiniMapShown() const { return miniMapShown; }

private:
    void showMiniMap(bool shown);
    void repaint();

    std::unique_ptr<CSLMiniMapPanel> miniMapPanel;
    bool miniMapShown = true;
};
