/** @file GuiVideoScreen.h The video player's picture on the interface: its overlay, panel, material and repaint. */
#pragma once

#include "app/video/VideoScreen.h"

namespace appui {

/**
 * The video player's screen made of the interface's scripts: the overlay "VideoOverlay" shown
 * as the modal overlay, its panel "VideoPanel_Back" (centred on the overlay: the position the
 * player gives is relative to the middle of the screen), the material "video_mat" whose first
 * texture the pictures are copied into, and the interface-only frame of CInterfaceAll.
 * Everything is looked up on each call, so missing scripts only leave the picture unseen.
 */
class GuiVideoScreen : public VideoScreen {
public:
    static constexpr const char* kOverlayName = "VideoOverlay";
    static constexpr const char* kPanelName = "VideoPanel_Back";
    static constexpr const char* kMaterialName = "video_mat";

    std::string textureName() override;
    void showOverlay() override;
    void hideOverlay() override;
    int viewportWidth() override;
    int viewportHeight() override;
    void placePanel(float x, float y, float width, float height) override;
    void repaint() override;

    /// Whether the overlay is shown as the modal overlay.
    bool isOverlayModal() const;
    /// Whether the overlay is shown at all.
    bool isOverlayShown() const;
    /// The panel's size in pixels; false when the interface has no such panel.
    bool panelSize(float& width, float& height) const;
};

/// The screen the shell hands the video player once the interface is up.
GuiVideoScreen& videoScreen();

}  // namespace appui
