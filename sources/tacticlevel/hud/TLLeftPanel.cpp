/** @file TLLeftPanel.cpp The left panel and the mini-map panel inside it. */
#include "tacticlevel/hud/TLLeftPanel.h"

#include <cmath>

#include "core/config/CVar.h"
#include "gui/GuiEvents.h"
#include "gui/GuiHost.h"
#include "tacticlevel/hud/TLMiddlePanel.h"

namespace {

const char* const kMenuButton = "tl_left_menu";
const char* const kTaskButton = "tl_left_question_btn";
/// The drag goes on outside the element it started on.
constexpr uint32_t kDragOutside = 0x10;

// Read afresh on each call, so a changed variable counts from the next press on the map. An
// unregistered variable means no turn.
int miniMapTurn()
{
    CVar* turn = CVar_Find("d_minimapRotateAngle");
    return turn ? turn->getInt() : 0;
}

}  // namespace

// ---- mini-map panel ----

CTLMiniMapPanel::CTLMiniMapPanel(HudBattleFace& battle_) : battle(battle_)
{
    element.reset(gui_elements::findGameElement("tl_lf_minimap"));
    updatePlacement();
    if (!element) return;
    // The object is both a mouse listener and a motion listener, so the cast names the base that
    // is meant. The destructor must take off the same two registrations.
    element->addListener(static_cast<gui_elements::MouseListener*>(this));
    element->addMotionListener(this);
}

CTLMiniMapPanel::~CTLMiniMapPanel()
{
    if (!element) return;
    element->removeListener(static_cast<gui_elements::MouseListener*>(this));
    element->removeMotionListener(this);
}

void CTLMiniMapPanel::updatePlacement()
{
    HudMiniMap* map = battle.miniMap();
    if (!map || !element) return;
    // The position is the derived one, with the offsets of the parents included, while the size is
    // the element's own and is cut to whole pixels.
    map->setScreenRect(element->getDerivedLeft(true), element->getDerivedTop(true), int(element->getWidth()),
                       int(element->getHeight()));
}

// Hiding needs no element. Showing places the map first, so that it appears where the element is
// now and not where it was at the last call.
void CTLMiniMapPanel::setVisible(bool visible)
{
    HudMiniMap* map = battle.miniMap();
    if (!visible) {
        if (map) map->hide();
        return;
    }
    updatePlacement();
    if (element) element->setMaterialName("black_mat");
    if (map) map->show();
}

// On false, out is left untouched, so callers must test the result before they use the point. The
// pixel is not checked against the element's rectangle here.
bool CTLMiniMapPanel::worldPoint(float px, float py, Vector3& out) const
{
    MiniMapProjection grid;
    if (!element || !battle.miniMapGrid(grid)) return false;
    grid.rotate = miniMapTurn();
    out = grid.panelToWorld(px, py, element->getDerivedLeft(true), element->getDerivedTop(true), element->getWidth(),
                            element->getHeight());
    return true;
}

bool CTLMiniMapPanel::eventPoint(const gui_elements::MouseEvent& event, Vector3& out) const
{
    const gui_elements::GuiHost& host = gui_elements::GuiHost::current();
    // Event positions are fractions of the viewport, while worldPoint wants pixels: 0.25 across a
    // viewport 1600 wide becomes pixel 400.
    return worldPoint(event.position[0] * float(host.getViewportWidth()), event.position[1] * float(host.getViewportHeight()), out);
}

void CTLMiniMapPanel::mousePressed(gui_elements::MouseEvent& event)
{
    if (event.button != 0 && event.button != 1) return;
    Vector3 point;
    if (!eventPoint(event, point)) return;
    // The left button centres the camera in deployment as well; only the right button changes its
    // meaning there.
    if (event.button == 0) {
        battle.centreCamera(point);
    } else if (battle.arrangeMode()) {
        battle.moveArrangeSelection(point);
    } else {
        battle.sendMoveOrder(point, event.parameter > 1);
    }
    // Reached only when a world point was found. Other buttons, and presses without a map grid,
    // stay unconsumed.
    event.consumed = true;
}

void CTLMiniMapPanel::mouseDragged(gui_elements::MouseEvent& event)
{
    // A drag that has left the element is ignored, because worldPoint would also turn pixels
    // beyond the map's edge into a point and the camera would follow it.
    if (!battle.hasLocalPlayer() || event.button != 0 || (event.modifiers & kDragOutside)) return;
    Vector3 point;
    if (!eventPoint(event, point)) return;
    battle.centreCamera(point);
    event.consumed = true;
}

// ---- left panel ----

TLLeftPanel::TLLeftPanel(HudBattleFace& battle_)
    : CBaseHideShowPanel("tl_left_panel_main", "tl_left_panel_minimized", "tl_left_panel_minimized_maximize",
                         "tl_left_minimize", 20.0f),
      battle(battle_),
      miniMap(battle_)
{
    if (gui_elements::GuiElement* menu = gui_elements::findGameElement(kMenuButton)) menu->ActionTarget::addListener(this);
    if (gui_elements::GuiElement* tasks = gui_elements::findGameElement(kTaskButton)) {
        tasks->ActionTarget::addListener(this);
        // The task button needs both registrations: the action list delivers its press to
        // actionPerformed, the mouse list delivers the pointer's entry to mouseEntered.
        tasks->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
    }
    hudpanels::showOverlay("TL_LeftPanelOvl", true);
}

TLLeftPanel::~TLLeftPanel()
{
    if (gui_elements::GuiElement* menu = gui_elements::findGameElement(kMenuButton)) menu->ActionTarget::removeListener(this);
    if (gui_elements::GuiElement* tasks = gui_elements::findGameElement(kTaskButton)) {
        tasks->ActionTarget::removeListener(this);
        tasks->MouseTarget::removeListener(static_cast<gui_elements::MouseListener*>(this));
    }
    hudpanels::showOverlay("TL_LeftPanelOvl", false);
    // The map is hidden explicitly because it is switched through the battle's HudMiniMap and not
    // by the overlay. The miniMap member is still alive here, as members are destroyed after this
    // body.
    miniMap.setVisible(false);
}

void TLLeftPanel::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    // The base class sees each event first and handles the collapse and expand buttons; the
    // commands below are this panel's own.
    CBaseHideShowPanel::actionPerformed(event);
    // With the developer console open the menu would open under it, out of reach of the keys the console takes.
    if (event->command == kMenuButton) {
        if (!battle.consoleOpen()) battle.gameMenu(true);
    }
    else if (event->command == kTaskButton) battle.showTaskList();
}

// The collapsed flag is not touched here, so showCurrent can bring the panel back in the state it
// had.
void TLLeftPanel::hideCurrent()
{
    hudpanels::showOverlay("TL_LeftPanelOvl", false);
    miniMap.setVisible(false);
}

void TLLeftPanel::showCurrent()
{
    hudpanels::showOverlay("TL_LeftPanelOvl", true);
    // While the panel is collapsed the map stays hidden, and onShown brings it back after the
    // panel has been expanded.
    if (!hasPanelFlag(HSP_COLLAPSED)) miniMap.setVisible(true);
}

void TLLeftPanel::hidePanel(bool immediate)
{
    CBaseHideShowPanel::hidePanel(immediate);
    miniMap.setVisible(false);
}

void TLLeftPanel::onShown()
{
    // Updated before the map is shown, because setVisible reads the derived position of the map's
    // element and needs the place where the slide ended.
    if (gui_elements::GuiElement* main = getMainElement()) main->update();
    miniMap.setVisible(true);
}

void TLLeftPanel::mouseEntered(gui_elements::MouseEvent&) { battle.stopTaskBlink(); }
