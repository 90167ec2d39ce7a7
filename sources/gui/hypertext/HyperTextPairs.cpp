/** @file HyperTextPairs.cpp A hyper-text element's text widgets from a text of names and values. */
#include "gui/hypertext/HyperTextPairs.h"

#include "core/text/StringUtils.h"
#include "gui/hypertext/HyperTextGuiElement.h"

#include <vector>

namespace gui_elements {

void SetHyperTextPairs(HyperTextGuiElement& element, const std::string& pairs, bool clearLink)
{
    if (pairs.empty()) return;
    const std::vector<std::string> pieces = SplitString(pairs, ", ");
    // Checked before any widget is touched, so a bad text never fills half the names. A value with
    // a blank in it counts as two pieces.
    if (pieces.size() % 2 != 0) return;
    for (size_t i = 0; i < pieces.size(); i += 2) element.setWidgetText(pieces[i], StringToWString(pieces[i + 1]), "", clearLink);
}

void SetHyperTextPairsW(HyperTextGuiElement& element, const std::wstring& pairs, bool clearLink)
{
    if (pairs.empty()) return;
    const std::vector<std::wstring> pieces = SplitWString(pairs, L", ");
    if (pieces.size() % 2 != 0) return;
    // With clearLink, "a, 1, a, 2" fills two widgets named a in turn; without it both values go to
    // the first, which ends up with 2.
    for (size_t i = 0; i < pieces.size(); i += 2) element.setWidgetText(WideToNarrow(pieces[i]), pieces[i + 1], "", clearLink);
}

}  // namespace gui_elements
