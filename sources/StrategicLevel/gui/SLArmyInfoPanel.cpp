/** @file SLArmyInfoPanel.cpp Choosing, filling and closing the army info panels, and their mouse selection. */
#include "StrategicLevel/gui/SLArmyInfoPanel.h"

#include "StrategicLevel/gui/SLFortificationGUI.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHudFace.h"
#include "StrategicLevel/gui/city/CSLMiddlePanel_City.h"
#include "gui/GuiElement.h"
#include "gui/GuiEvents.h"

#include <algorithm>

using gui_elements::GuiElement;

// ---- one panel's rows ----

SLArmyInfoRows::SLArmyInfoRows(const std::string& panelName, int barCount)
    : CSLBasePanel(slgui::element(panelName)), pressPoint(-1.0f, -1.0f, -1.0f)
{
    // Cuts the "_panel" suffix to build the bar names: "sl_armyinfo2_panel" gives
    // "sl_armyinfo2_iconbar1" and "sl_armyinfo2_iconbar2". The panel name must end in that suffix.
    const std::string prefix = panelName.substr(0, panelName.size() - std::string("_panel").size());
    for (int k = 1; k <= barCount; ++k) bars.push_back(std::make_unique<SLIconBar>(prefix + "_iconbar" + std::to_string(k)));
    forEachIconElement(true);
}

SLArmyInfoRows::~SLArmyInfoRows()
{
    // The listeners come off while the bars still exist, because the icon elements are reached
    // through them.
    forEachIconElement(false);
    bars.clear();
}

// The constructor and destructor call this with opposite flags, so each registration is paired
// with a removal. The calls name MouseTarget because an element also has an ActionTarget with an
// addListener of its own.
void SLArmyInfoRows::forEachIconElement(bool add)
{
    for (const auto& b : bars)
        for (int i = 0; i < SLIconBar::kIcons; ++i) {
            GuiElement* e = b->icon(i)->getElement();
            if (!e) continue;
            if (add) {
                e->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
                e->addMotionListener(this);
            } else {
                e->MouseTarget::removeListener(static_cast<gui_elements::MouseListener*>(this));
                e->removeMotionListener(this);
            }
        }
}

void SLArmyInfoRows::fill(const std::vector<SLSquad*>& squads)
{
    // Each bar gets the whole list and its own offset: with 25 squads, bar 2 starts at squad 20
    // and has five to show. Squads past the last bar's ten are not shown.
    for (size_t k = 0; k < bars.size(); ++k) bars[k]->fill(squads, int(k) * SLIconBar::kIcons, SLIconBar::kIcons);
}

void SLArmyInfoRows::deselectAll()
{
    for (const auto& b : bars) b->deselectAll();
}

void SLArmyInfoRows::collectSelected(std::vector<CSLIcon*>* out) const
{
    if (!out) return;
    for (const auto& b : bars) b->collectSelected(*out);
}

void SLArmyInfoRows::mousePressed(gui_elements::MouseEvent& event)
{
    // The press point is kept as the fixed corner of the rectangle that mouseDragged spans. All
    // bars get the press with the same flag, true when Ctrl is not held, so the rows act as one
    // selection area.
    pressPoint = slgui::eventPixels(event);
    const bool ctrl = slgui::ctrlHeld(event);
    for (const auto& b : bars) b->toggleAt(pressPoint, !ctrl);
}

void SLArmyInfoRows::mouseDragged(gui_elements::MouseEvent& event)
{
    // The rectangle runs from the original press point to the current pointer, so each drag event
    // judges the whole area again instead of adding a step to the last one.
    Vector3 lo, hi;
    slgui::dragRect(pressPoint, slgui::eventPixels(event), lo, hi);
    const bool ctrl = slgui::ctrlHeld(event);
    for (const auto& b : bars) b->selectInRect(lo, hi, !ctrl);
}

// ---- the panel ----

namespace {
std::string closeName(int index) { return SLArmyInfoPanel::panelName(index) + "_close"; }
}  // namespace

SLArmyInfoPanel::SLArmyInfoPanel()
{
    for (int i = 0; i < kPanels; ++i)
        if (GuiElement* close = slgui::element(closeName(i))) close->ActionTarget::addListener(this);
    // Panel i gets i + 1 bars, so the five hold 10, 20, 30, 40 and 50 icons; update relies on this
    // when it picks an index.
    for (int i = 0; i < kPanels; ++i) panels[size_t(i)] = std::make_unique<SLArmyInfoRows>(panelName(i), i + 1);
    close();
    // Installed last, so whoever reaches the panel through the face finds it with its rows built
    // and closed.
    SLArmyInfoFace::install(this);
}

SLArmyInfoPanel::~SLArmyInfoPanel()
{
    // The face is withdrawn only if it is still this panel; one installed since then stays.
    if (&SLArmyInfoFace::get() == this) SLArmyInfoFace::install(nullptr);
    for (int i = 0; i < kPanels; ++i)
        if (GuiElement* close = slgui::element(closeName(i))) close->ActionTarget::removeListener(this);
    for (auto& p : panels) p.reset();
}

void SLArmyInfoPanel::open(const std::vector<SLSquad*>& squads)
{
    if (shown) return;
    // Must be set before the call, because update returns at once while the panel is not shown.
    shown = true;
    update(squads);
}

void SLArmyInfoPanel::update(const std::vector<SLSquad*>& squads)
{
    if (!shown) return;
    const int n = int(squads.size());
    // Counting from n − 1 keeps full rows together: 10 squads give index 0, 11 give 1 and 41 give
    // 4. 60 squads would give 5 and are held at 4, where the first fifty show. An empty list takes
    // the smallest panel.
    const int index = n == 0 ? 0 : std::min((n - 1) / SLIconBar::kIcons, kPanels - 1);
    showPanel(index);
    panels[size_t(index)]->fill(squads);
}

// Hides all five before showing one, so two are never visible together. It also marks the panel as
// shown, so a direct call counts as opening, but it fills no icons. An index out of range changes
// nothing.
void SLArmyInfoPanel::showPanel(int index)
{
    if (index < 0 || index >= kPanels) return;
    for (auto& p : panels)
        if (GuiElement* e = p->getElement()) e->hide();
    if (GuiElement* e = panels[size_t(index)]->getElement()) e->show();
    current = index;
    shown = true;
}

void SLArmyInfoPanel::close()
{
    shown = false;
    current = -1;
    for (auto& p : panels) {
        if (!p) continue;
        if (GuiElement* e = p->getElement()) e->hide();
        // The selection ends with the panel: all five are cleared, not just the current one, since
        // earlier updates may have used another.
        p->deselectAll();
    }
}

void SLArmyInfoPanel::deselectAll()
{
    for (auto& p : panels) p->deselectAll();
}

void SLArmyInfoPanel::getSelectedIcons(std::vector<CSLIcon*>& out) const
{
    // While closed, current is −1 and rows gives null, so nothing is added and the selection
    // counts as empty.
    if (const SLArmyInfoRows* r = rows(current)) r->collectSelected(&out);
}

// Replaces what the caller's vector holds, while the overload taking a reference appends to it.
void SLArmyInfoPanel::getSelectedSquads(std::vector<SLSquad*>* out) const
{
    if (!out) return;
    std::vector<CSLIcon*> icons;
    getSelectedIcons(icons);
    out->resize(icons.size());
    // The cast is unchecked; it holds because the bars are filled from squad lists only.
    for (size_t i = 0; i < icons.size(); ++i) (*out)[i] = static_cast<SLSquad*>(icons[i]->object);
}

void SLArmyInfoPanel::getSelectedSquads(std::vector<SLSquad*>& out) const
{
    // A temporary is needed, because the other overload resizes its vector and would overwrite
    // what the caller has already gathered.
    std::vector<SLSquad*> picked;
    getSelectedSquads(&picked);
    out.insert(out.end(), picked.begin(), picked.end());
}

bool SLArmyInfoPanel::hasSelection() const
{
    std::vector<CSLIcon*> icons;
    getSelectedIcons(icons);
    return !icons.empty();
}

void SLArmyInfoPanel::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    bool ours = false;
    // A close button's command is its element name, such as "sl_armyinfo1_panel_close", and any of
    // the five will do.
    for (int i = 0; i < kPanels; ++i) ours = ours || event->command == closeName(i);
    if (!ours) return;
    close();
    slgui::setPressed("sl_middle_city_garrison_info_btn", false);
    SLHudFace& hud = SLHudFace::get();
    // The first match wins, in the order city, fortification, person, so the switch of one page at
    // most is released.
    if (hud.getSelectedCity() >= 0) {
        // The city window's wish ends with it, so showing the window again does not reopen the plate.
        if (CSLMiddlePanel_City* window = CSLMiddlePanel_City::getInstance()) window->releaseArmyInfoButton();
        hud.resetCityArmyInfo();
    }
    else if (hud.getSelectedFortification()) {
        if (SLFortificationGUI* page = SLFortificationGUI::getInstance()) page->resetArmyInfoToggle();
    } else if (hud.getFirstSelectedPerson() >= 0) hud.resetPersonArmyInfo();
}
