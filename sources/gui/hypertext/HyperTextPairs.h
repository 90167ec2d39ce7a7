/** @file HyperTextPairs.h Named text widgets of a hyper-text element filled from a text of names and values. */
#pragma once

#include <string>

namespace gui_elements {

class HyperTextGuiElement;

/**
 * A text of names and values in turn ("nation, Alvenia, amount, 300", or "nation Alvenia, amount 300"):
 * commas and blanks alike separate, runs of them count as one. Each name is a text widget of the
 * element and gets the value after it, with no link; with clearLink the widget is found once only
 * (the next widget of that name gets the next value). An empty text, or one whose pieces do not
 * pair up, sets nothing: a lone name has no value to show.
 */
void SetHyperTextPairs(HyperTextGuiElement& element, const std::string& pairs, bool clearLink = false);
/// The same on a wide text: the names are narrowed, the values used as they are.
void SetHyperTextPairsW(HyperTextGuiElement& element, const std::wstring& pairs, bool clearLink = false);

}  // namespace gui_elements
