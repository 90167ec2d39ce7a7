/** @file FrontEndElements.h The look-ups every screen of the front end makes: an element by its full name, an overlay by name. */
#pragma once

#include <string>
#include <vector>

namespace gui_elements {
class GuiElement;
class Overlay;
}  // namespace gui_elements

/// The element of that full name, or null (also before the interface is up).
gui_elements::GuiElement* FrontEndElement(const std::string& name);
/// The overlay of that name, or null; it is never made by asking.
gui_elements::Overlay* FrontEndOverlay(const std::string& name);
/// The fields of a text between separators, empty fields dropped ("a||b|" gives "a", "b").
std::vector<std::string> SplitFields(const std::string& text, char separator);
/// Plays the "MessageBox" sound effect (its file looked up once per run).
void PlayMessageBoxSound();
