/** @file SLResourceBalanceGUI.h The modal dialog that trades part of the larger of industry and education for some of the smaller. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"

#include <string>

/**
 * The resource balance dialog, opened by the main bar's balance button. Through the local player's
 * shipyards (its exchange factor, SLPlayer::getExchangeFactor) up to half of the larger total can
 * be traded for that half divided by the factor; the slider "ResourceBalance/Slider" (positions
 * read as percent) chooses how much, the hyper text says it with the amounts, "Yes" trades.
 *
 * The amounts are set up each time the dialog is about to be shown; a player without shipyards
 * sets nothing up, so the amounts of the last set-up (0 at first) stay and "Yes" stays disabled.
 * The game is paused while the dialog is open.
 *
 * Owns: nothing. Lifetime: the middle panel's HUD makes and deletes the one instance.
 */
class SLResourceBalanceGUI : public OCC::Singleton<SLResourceBalanceGUI>,
                             public gui_elements::ActionListener,
                             public gui_elements::ScrollListener {
public:
    static constexpr const char* kOverlay = "ResourceBalance";

    SLResourceBalanceGUI();
    ~SLResourceBalanceGUI() override;
    SLResourceBalanceGUI(const SLResourceBalanceGUI&) = delete;
    SLResourceBalanceGUI& operator=(const SLResourceBalanceGUI&) = delete;

    /// Refreshed, the game paused, the overlay shown modal.
    virtual void show();
    /// The overlay hidden, the game resumed.
    virtual void close();
    /// The set-up (while the panel is hidden), then the explanation and the "Yes" button for the slider.
    virtual void refresh();
    bool isOpen() const;

    void actionPerformed(ActionEvent* event) override;
    void scrollChanged(ScrollEvent& event) override;

    float getGreaterGiven() const { return greaterGiven; }
    float getLesserGained() const { return lesserGained; }
    float getFraction() const { return fraction; }
    const std::string& getGreaterName() const { return greaterName; }
    const std::string& getLesserName() const { return lesserName; }

private:
    void setUp();
    void trade();

    float greaterGiven = 0;  ///< the (negative) change of the larger resource over the whole slider
    float lesserGained = 0;  ///< the gain of the smaller resource over the whole slider
    float fraction = 0;      ///< the slider's position × 0.01
    std::string greaterName;  ///< "Industry" or "Education"
    std::string lesserName;
};
