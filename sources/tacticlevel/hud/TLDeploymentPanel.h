/** @file TLDeploymentPanel.h The strip shown while the squads deploy: what to do, and the button that starts the battle. */
#pragma once

#include "gui/EventListeners.h"
#include "tacticlevel/hud/HudBattleFace.h"

/**
 * The deployment strip (overlay "TL_DeploymentOvl"): the hint "tl_deploy_hint" says how squads are placed,
 * and "tl_deploy_start" starts the battle as the Enter key does. It shows while the battle is in its
 * deployment and hides once the battle runs; without the overlay's elements it does nothing.
 *
 * Owns nothing. Not owned: the battle.
 */
class TLDeploymentPanel : public gui_elements::ActionListener {
public:
    explicit TLDeploymentPanel(HudBattleFace& battle);
    ~TLDeploymentPanel() override;
    TLDeploymentPanel(const TLDeploymentPanel&) = delete;
    TLDeploymentPanel& operator=(const TLDeploymentPanel&) = delete;

    void actionPerformed(ActionEvent* event) override;
    /// Shown while the deployment lasts (once a frame).
    void refresh();
    bool isShown() const { return shown; }

private:
    HudBattleFace& battle;
    bool shown = false;
};
