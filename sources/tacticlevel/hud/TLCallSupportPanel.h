/** @file TLCallSupportPanel.h The call-support buttons of the battle HUD: bomber, scout, artillery and tank reinforcements. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"
#include "tacticlevel/hud/HudBattleFace.h"
#include "tacticlevel/support/PlayerSupport.h"

/**
 * One button per support kind (0 bomber "tl_middle_bomb_btn", 1 scout "tl_middle_binocular_btn",
 * 2 artillery "tl_middle_gun_btn", 3 tank reinforcements "tl_middle_tank_btn"), each with a twin
 * named + "_mn" on the collapsed middle panel. Each copy shows the calls left ("/tl_support_cnt")
 * and the reload ("/tl_support_progress_reload"), shows only while calls are left and is enabled
 * only while the kind is not reloading. A click arms the kind's support cursor, or calls the
 * reinforcements at once; with an order or support cursor armed it only puts the default cursor
 * back. Its state is the local player's counters, so refresh may run at any time; the support
 * calls reach it as their panel (`SupportPanelFace`) while it lives. Missing elements are skipped.
 *
 * Borrows: the battle face (the HUD's, which outlives the panel). Main thread only.
 */
class TLCallSupportPanel : public gui_elements::ActionListener, public SupportPanelFace, public OCC::Singleton<TLCallSupportPanel> {
public:
    static constexpr int kKinds = 4;
    explicit TLCallSupportPanel(HudBattleFace& battle);
    ~TLCallSupportPanel() override;
    TLCallSupportPanel(const TLCallSupportPanel&) = delete;
    TLCallSupportPanel& operator=(const TLCallSupportPanel&) = delete;

    void actionPerformed(ActionEvent* event) override;
    void refresh() override;
    /// The button (not its twin) shown or hidden; never shown while the kind has no call left.
    void showSupportButton(int kind, bool show) override;
    bool isButtonEnabled(int kind) const;
    static const char* buttonName(int kind);

private:
    HudBattleFace& battle;
};
