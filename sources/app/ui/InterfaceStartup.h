/** @file InterfaceStartup.h Bringing the interface up and down: the GUI's managers and scripts, and the cursor's overlay host. */
#pragma once

#include <string>

#include "app/input/MouseCursor.h"

namespace gui_types { class MediaCenter; class StringInterface; }

namespace appui {

/** What the start-up hands the interface. */
struct InterfaceSettings {
    /// The string table that translates captions and tool tips (the game's "strings.st"), or none.
    gui_types::StringInterface* translator = nullptr;
    /// The media centre as the GUI's sound player, or none.
    gui_types::MediaCenter* soundPlayer = nullptr;
    /// The real viewport once the scripts are read (the scripts are laid out at 1024 × 768 first).
    int viewportWidth = 1024;
    int viewportHeight = 768;
};

/// The name of the main tool tip element.
constexpr const char* kMainToolTipName = "TovanToolTip";

/**
 * The interface's start-up: the GUI toolkit when it is not up yet, the overlay, material and
 * font managers and the interface painter; the viewport 1024 × 768; the built-in materials
 * and every ".mat", then every ".font", the translator, every ".overlay"; the sound player,
 * the main tool tip from "MainToolTipTemplate" and the real viewport. True when the managers
 * exist (script faults are logged and skipped, never fatal).
 */
bool InitInterface(const InterfaceSettings& settings);
/// Destroys what InitInterface made, in reverse order; the element registry stays for gui_elements::uninitialize.
void ShutdownInterface();

/**
 * The cursor of the input layer drawn as a GUI element in its own overlay, through the
 * overlay manager (the overlay "CursorLevelOverlay" at z-order 999, never picked).
 */
class GuiCursorHost : public CursorOverlayHost {
public:
    void prepareCursorOverlay(const std::string& overlayName, int zOrder) override;
    void createCursorElement(const std::string& templateName, const std::string& elementName) override;
    void setCursorMaterial(const std::string& material) override;
    void setCursorPosition(float x, float y) override;
    void setCursorWidth(float width) override;
    void setCursorHeight(float height) override;
    void hideDeviceCursor() override;
};

/// The host the game's cursors use once the interface is up.
GuiCursorHost& cursorHost();

}  // namespace appui
