/** @file DiplomacyWindowParts.h What the diplomacy windows share: element look-ups, made elements, the table of nations, flag buttons. */
#pragma once

#include <string>
#include <vector>

class SLPlayer;

namespace gui_elements {
class GuiElement;
class Overlay;
}

namespace sldiplomacy {

/// The registry's element of that name, or null.
gui_elements::GuiElement* windowElement(const std::string& name);
/// The overlay of that name, or null.
gui_elements::Overlay* windowOverlay(const char* name);
/// Shows the overlay (modal or not) or hides it; nothing when it is missing.
void showOverlay(const char* name, bool shown, bool modal);
/// Shows or hides an element that may be missing.
void setElementShown(gui_elements::GuiElement* element, bool shown);
void setElementShown(const std::string& name, bool shown);
bool isElementShown(const std::string& name);
/// The element of `name`, else one made from the template; placed, and added to the panel (when both exist).
gui_elements::GuiElement* placeElement(const std::string& templateName, const std::string& name, const std::string& panel, float left, float top);
/// As placeElement, with the left edge the element or its template has.
gui_elements::GuiElement* placeElementAtTop(const std::string& templateName, const std::string& name, const std::string& panel, float top);
void destroyElement(const std::string& name);
/// Puts the panel's child under every other child (the first child draws on top), so that a highlight made with the
/// window lies beneath the flags and cells made after it.
void lowerUnderSiblings(const std::string& panel, const std::string& name);
/// A flag button's pictures: base + "_dnhl" pressed, "_up" up, "_uphl" highlighted.
void setFlagButtonMaterials(gui_elements::GuiElement* button, const std::string& base);
/// The players a window lists: the players table without the players named "Neutral" and "Rebel", in order.
std::vector<SLPlayer*> tableNations();
/// The rows a table draws for its nations: one a nation, at least one, and room for eight at most.
constexpr int kMaxTableRows = 8;
int tableRows(size_t nations);
/// The height of a table's column lines from the header's top down to the last of its `rows` rows.
float tableHeight(int rows);
/// The piece after the last "_" of an element's name (a nation key or a number); empty when none.
std::string lastNamePiece(const std::string& name);
/// "sl_diplomacy_flag_" + the key in lower case.
std::string flagMaterialBase(const std::string& nationKey);
/**
 * The share of a player's power that each part makes, one line per part ("Forces: 25%"): the
 * power recomputed without that part, 1 − that ÷ power, in percent rounded half up towards zero.
 * Empty without a world-policy record or with no power.
 */
std::wstring powerSharesText(int playerId);
/// The player's weekly industry and education from its cities.
void weekIncome(int playerId, float& industry, float& education);

}  // namespace sldiplomacy
