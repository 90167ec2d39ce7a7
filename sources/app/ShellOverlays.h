/** @file ShellOverlays.h Overlays opened and closed by name from scripts and game code. */
#pragma once

#include <string>
#include <vector>

namespace gui_elements {
class Overlay;
}

/// The overlay of that name (case ignored), or null; the overlay manager keeps it alive.
gui_elements::Overlay* FindOverlay(const std::string& name);
/// Hides the main tool tip, loads the overlay when needed and shows it, modally when asked.
void show_overlay(const std::string& name, bool modal);
/// Hides the overlay (a modal one hands the modal role back); false for a name no overlay has.
bool hide_overlay(const std::string& name);
/// The modal overlay's name, or "".
std::string GetModalOverlayName();
/// The names of the shown overlays in the manager's order.
std::vector<std::string> VisibleOverlayNames();
