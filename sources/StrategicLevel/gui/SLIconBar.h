/** @file SLIconBar.h The campaign map's rows of squad icons: a bar of ten, and a panel of five bars with squad-type filters. */
#pragma once

#include "core/maths/Vector.h"
#include "gui/EventListeners.h"
#include "gui/game/GamePanel.h"
#include "gui/game/SquadIcon.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class SLSquad;

/**
 * Ten squad icons bound to the bar element B: icon i is B "/icon_" i, its bars and frame sit in
 * B "/icon_" i "/icon" i "_bars" (transparent to the mouse). It fills the icons from a list of
 * squads, keeps their selection (a refill never touches it), selects by point and by rectangle
 * (points in pixels, as the icons' rectangles), and gives the hint of the squad under the pointer.
 *
 * Owns: the ten icons. The elements belong to the registry; missing ones are skipped.
 */
class SLIconBar : public gui_elements::ToolTipListener {
public:
    static constexpr int kIcons = 10;

    explicit SLIconBar(const std::string& barName);
    ~SLIconBar() override;

    /// Squads start, start + 1 ... in icons 0, 1 ... (at most count, at most ten); the rest hidden and unbound.
    void fill(const std::vector<SLSquad*>& squads, int start, int count);
    void deselectAll();
    void selectAll();
    /// Every icon under the point toggles; with clearFirst the others are deselected first.
    void toggleAt(const Vector3& point, bool clearFirst);
    /// Every unselected icon the rectangle touches (a corner inside, or an edge across it) becomes selected.
    void selectInRect(const Vector3& min, const Vector3& max, bool clearFirst);
    void collectIcons(std::vector<CSLIcon*>& out) const;
    void collectSelected(std::vector<CSLIcon*>& out) const;
    CSLIcon* findIcon(const std::string& elementName) const;
    CSLIcon* icon(int i) const { return i >= 0 && i < kIcons ? icons[size_t(i)].get() : nullptr; }
    std::string getIconElementName(int i) const;
    const std::string& getName() const { return name; }

    // ToolTipListener: the squad's hint panel, null for an empty icon.
    gui_elements::GuiElement* getToolTipElement(gui_elements::GuiElement* owner) override;
    void onToolTipHidden(gui_elements::GuiElement*, gui_elements::GuiElement*) override {}

    /// The hint's squad widgets: "name", "count", "exp" (one decimal) and "mood" of the squad.
    static void fillSquadHint(const SLSquad& squad);

private:
    std::string name;
    std::array<std::unique_ptr<CSLIcon>, kIcons> icons;
};

/// The edge test of rectangle selection: the segment u-v meets the box (pixels, bounds inclusive).
bool SegmentCrossesRect(float ux, float uy, float vx, float vy, float left, float top, float right, float bottom);

/**
 * Five icon bars P "1" .. P "5" (up to 50 squads) on one panel, with selection by click, Ctrl-click
 * and drag, and by squad-type groups ("all", "infantry", "tank", "artillery", "air") that the
 * swap dialog's filter boxes drive.
 *
 * Owns: the bars. Borrows: the filter box container (the caller's), which outlives it.
 */
class SLIconRows : public CSLBasePanel {
public:
    static constexpr int kBars = 5;

    SLIconRows(const std::string& panelName, const std::string& barPrefix);
    ~SLIconRows() override;

    void fill(const std::vector<SLSquad*>& squads);
    void collectSelected(std::vector<CSLIcon*>& out) const;
    void collectIcons(std::vector<CSLIcon*>& out) const;
    void deselectAll();
    CSLIcon* iconAt(int index) const;
    void selectAll();
    void selectGroup(const std::string& group);
    /// checked: the full names of the side's boxes still checked, blank-separated.
    void deselectGroup(const std::string& group, const std::string& checked);
    void selectByTypes(const std::string& types);
    void deselectByTypes(const std::string& types, const std::string& keep);
    void setFilterContainer(gui_elements::GuiElement* boxes) { filterBoxes = boxes; }
    SLIconBar* bar(int i) const { return i >= 0 && i < kBars ? bars[size_t(i)].get() : nullptr; }

    void mousePressed(gui_elements::MouseEvent& event) override;
    void mouseDragged(gui_elements::MouseEvent& event) override;

    /// The table types of a group; null for a group the table lacks.
    static const std::string* groupTypes(const std::string& group);

private:
    std::vector<std::unique_ptr<SLIconBar>> bars;
    Vector3 pressPoint;
    gui_elements::GuiElement* filterBoxes = nullptr;
};

namespace slgui {
/// The pointer of a mouse event in pixels.
Vector3 eventPixels(const GuiEvent& event);
/// Ctrl held for a mouse event: the event's own modifier or the keyboard's state as the map sees it.
bool ctrlHeld(const GuiEvent& event);
}  // namespace slgui
