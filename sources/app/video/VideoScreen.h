/** @file VideoScreen.h What the video player needs of the interface: its overlay, panel, material and repaint. */
#pragma once

#include <string>

/**
 * The interface side of the video player: the modal overlay "VideoOverlay" with its panel
 * "VideoPanel_Back", the material "video_mat" whose texture shows the picture, and a frame
 * that draws only the interface. The GUI implements it; the player works without one
 * (pictures are then decoded and uploaded but not shown).
 */
class VideoScreen {
public:
    virtual ~VideoScreen() = default;
    /// The first texture name of the material's technique 0, pass 0, unit 0; empty when the chain is incomplete.
    virtual std::string textureName() = 0;
    /// Shows the overlay as the modal overlay.
    virtual void showOverlay() = 0;
    virtual void hideOverlay() = 0;
    /// The viewport in pixels.
    virtual int viewportWidth() = 0;
    virtual int viewportHeight() = 0;
    /// Sizes and places the picture's panel (position relative to the overlay's centre).
    virtual void placePanel(float x, float y, float width, float height) = 0;
    /// Draws one interface-only frame (clear, interface, present).
    virtual void repaint() = 0;
};
