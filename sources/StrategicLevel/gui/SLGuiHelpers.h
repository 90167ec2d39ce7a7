/** @file SLGuiHelpers.h Small functions the strategic windows and HUD share: nation names, hot keys, text widths and fitted texts, element look-ups. */
#pragma once

#include "core/maths/Vector.h"

#include <string>

class SLArmy;

namespace gui_elements {
class GuiElement;
class TextAreaGuiElement;
class HyperTextGuiElement;
class ActionListener;
}  // namespace gui_elements

/// The nation's name in the player's words: the text of "IDS_NATION_" + nation (the key itself when the table lacks it).
std::wstring GetNationName(const std::string& nation);
/// The target's hot keys become the source's hot-key text, a blank and the target's own; nothing when either element is missing.
void AddHotkeysFromGuiElement(const std::string& targetName, const std::string& sourceName);
/// The width of the element's current caption in its own font.
float GetCaptionWidth(gui_elements::TextAreaGuiElement* text);
/**
 * The extent of the container's effectively visible children, in each child's own metrics:
 * from the smallest left (never above 0) to the largest right edge (never below 0).
 */
float GetVisibleChildrenExtent(gui_elements::GuiElement* container);
/// Appends as many whole copies of the pattern as fit in the element's width after its caption (none for an empty pattern).
void FillWithPattern(gui_elements::TextAreaGuiElement* text, const std::wstring& pattern);
/// The caption becomes left, the fillers that fit between (n − 1 of the n that fit, none below 2, none for an empty filler), then right.
void ComposeFittedText(gui_elements::TextAreaGuiElement* text, const std::wstring& left, const std::wstring& right,
                       const std::wstring& filler);
/// left and right joined by fillers to the width, measured in a temporary element "SL/TempTA" made from the template.
std::wstring JustifyTextPair(const std::wstring& left, const std::wstring& right, const std::wstring& filler, float width,
                             const std::string& templateName);
/// The overlay of that name shown, modal or not; nothing when it is missing.
void ShowOverlayByName(const std::string& name, bool modal);
/// The army's power for the player as that player sees it, over the army's own squads (cost: their value, optional).
int GetArmyPowerFor(const SLArmy& army, int player, float* cost = nullptr);
/// The local player's id, -1 without a players manager.
int GetLocalPlayerId();
/// min.x ≤ point.x ≤ max.x and min.y ≤ point.y ≤ max.y.
bool PointInRect(const Vector3& min, const Vector3& max, const Vector3& point);

/**
 * The look-ups every HUD panel makes. An overlay script may leave an element out: these find
 * nothing then, and the callers skip what is missing instead of failing.
 */
namespace slgui {
gui_elements::GuiElement* element(const std::string& name);
void setShown(const std::string& name, bool shown);
/// The button's pressed state (a button or check box); nothing when missing.
void setPressed(const std::string& name, bool pressed);
bool isPressed(const std::string& name);
void setEnabled(const std::string& name, bool enabled);
void showOverlay(const std::string& name, bool shown);
/// Adds (on) or removes the listener of the named element's actions; nothing when missing.
void listenActions(const std::string& name, gui_elements::ActionListener* listener, bool on);
/// The progress bar set absolutely, held to [0, 1] without the usual cap below full.
void setProgress(gui_elements::GuiElement* bar, float value);
/// The number after the last "_" of a name; −1 when none is there.
int indexAfterLastUnderscore(const std::string& name);
/**
 * The shared hint of squad icons and queue items: "sl_hyper_text_hint_ht" cleared at 300 pixels
 * wide in "sl_hyper_text_hint_panel" (302), filled from the argument string record in white.
 * Null when either element is missing; finishHint then sizes the panel to the text and answers it.
 */
gui_elements::HyperTextGuiElement* beginHint(const std::string& recordKey);
gui_elements::GuiElement* finishHint(gui_elements::HyperTextGuiElement* text);
/// The rectangle a drag spans from the press point to the pointer (min and max per axis).
void dragRect(const Vector3& press, const Vector3& now, Vector3& min, Vector3& max);
/// "IDS_" + the key up to, not including, its last "_" (the whole key without one).
std::string nameKeyOf(const std::string& templateKey);
}  // namespace slgui
