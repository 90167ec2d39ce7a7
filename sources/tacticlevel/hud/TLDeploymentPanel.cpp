/** @file TLDeploymentPanel.cpp The deployment strip: shown while the squads deploy, its button starts the battle. */
#include "tacticlevel/hud/TLDeploymentPanel.h"

#include "gui/GuiEvents.h"
#include "gui/game/ElementRef.h"
#include "tacticlevel/hud/TLMiddlePanel.h"

namespace {

constexpr const char* kDeploymentOverlay = "TL_DeploymentOvl";
constexpr const char* kDeploymentStart = "tl_deploy_start";

}  // namespace

TLDeploymentPanel::TLDeploymentPanel(HudBattleFace& battle_) : battle(battle_)
{
    // The ActionTarget:: qualifier picks the element's list of action listeners, because an
    // element keeps separate lists for mouse and action events.
    if (gui_elements::GuiElement* start = gui_elements::findGameElement(kDeploymentStart)) start->ActionTarget::addListener(this);
    refresh();
}

TLDeploymentPanel::~TLDeploymentPanel()
{
    if (gui_elements::GuiElement* start = gui_elements::findGameElement(kDeploymentStart)) start->ActionTarget::removeListener(this);
    if (shown) hudpanels::showOverlay(kDeploymentOverlay, false);
}

void TLDeploymentPanel::actionPerformed(ActionEvent* event)
{
    // A press is dropped once the deployment is over, so a late one cannot start the battle a
    // second time.
    if (!event || event->command != kDeploymentStart || !battle.arrangeMode()) return;
    battle.startDeployedBattle();
    refresh();
}

void TLDeploymentPanel::refresh()
{
    const bool deploying = battle.arrangeMode();
    // This runs each frame, so the overlay is touched only on a change. As shown starts out false,
    // a panel built outside deployment leaves the overlay alone.
    if (deploying == shown) return;
    shown = deploying;
    hudpanels::showOverlay(kDeploymentOverlay, shown);
}
