/** @file SLHintHelpers.cpp Army size icons, growth hints and the sharing of a total within bounds. */
#include "StrategicLevel/control/SLHintHelpers.h"

#include "StrategicLevel/armies/SLArmy.h"
#include "core/text/StringTable.h"
#include "gui/game/ElementRef.h"
#include "gui/hypertext/HyperTextGuiElement.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

// Makes the texts and numbers that the strategic windows show. Both increase hints run through one
// shared builder and differ only in their keys and in the band within which a change counts as
// zero. The builders write into the caller's string and return a reference to that same string, so
// it must outlive the result. The profession hint instead refills two elements that the HUD owns,
// so each call replaces what the previous one put there.
std::wstring oneDecimal(float value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.1f", double(value));
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

const std::wstring& buildIncreaseHint(std::wstring& text, const std::string& titleKey, float value, float base, float limitPercent,
                                      float zeroBand, const std::string& limitKey, const std::string& recordKey)
{
    float change = value - base;
    // Without the band a tiny loss would print as "-0.0". With a band of 0.02, base 10 and value
    // 9.99, the change of -0.01 becomes 0 and prints as "0.0".
    if (change > -zeroBand && change < zeroBand) change = 0.0f;
    text = GetString(titleKey) + L"\n";
    text += GetSpecString("IDS_ValueContent", oneDecimal(base), oneDecimal(change), L"");
    // The limit is a percentage of the base, not of the current value: base 50 with limitPercent
    // 20 shows 10.0.
    text += L"\n \n" + GetSpecString(limitKey, oneDecimal(base * limitPercent * 0.01f), L"", L"");
    text += L"\n \n" + GetRecordText(recordKey);
    return text;
}

}  // namespace

void GetArmySizeIcon(const SLArmy* army, std::string& icon, std::string& hint)
{
    // A null army counts as size class 0 and takes the default branch, so the caller's strings
    // keep what they held.
    switch (army ? army->getSizeClass() : 0) {
    case 1: icon = "STAR_BRONZE_18", hint = "IDS_HINT_SmallArmyIcon"; break;
    case 2: icon = "STAR_SILVER_18", hint = "IDS_HINT_MediumArmyIcon"; break;
    case 3: icon = "STAR_GOLD_18", hint = "IDS_HINT_BigArmyIcon"; break;
    default: break;
    }
}

const std::wstring& BuildResourceIncreaseHint(std::wstring& text, const std::string& titleKey, float value, float base, float limitPercent)
{
    return buildIncreaseHint(text, titleKey, value, base, limitPercent, 0.02f, "IDS_HINT_ResIncreaseFactorsLimit", "IDS_HINT_ResIncreaseFactors");
}

const std::wstring& BuildPopulationIncreaseHint(std::wstring& text, float value, float base, float limitPercent)
{
    return buildIncreaseHint(text, "IDS_HINT_WeeklyPopulationIncrement", value, base, limitPercent, 0.01f,
                             "IDS_HINT_PopulationIncreaseFactorsLimit", "IDS_HINT_PopulationIncreaseFactors");
}

void DistributeWithinBounds(std::vector<float>& values, float total, float low, float high)
{
    // Checked before anything is written, so a refused call leaves the whole list as it was. It
    // also means the room computed below is never negative.
    for (float v : values)
        if (v < low || v > high) return;
    float rest = total - std::accumulate(values.begin(), values.end(), 0.0f);
    if (rest > -0.000001f && rest < 0.000001f) return;
    const bool raise = rest > 0.0f;
    std::vector<size_t> order(values.size());
    std::iota(order.begin(), order.end(), size_t(0));
    auto room = [&](size_t i) { return raise ? high - values[i] : values[i] - low; };
    // The sort finishes before any value changes, because room reads the live values. Values with
    // equal room keep their list order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return room(a) < room(b); });
    size_t left = values.size();
    for (size_t i : order) {
        const float before = values[i];
        // Bounds 0 to 10, total 21, values 9, 2, 4: rest is 6 and the order is 9, 4, 2. 9 + 6/3 is
        // cut to 10, leaving 5 for two; 4 becomes 6.5, and 2 becomes 4.5.
        values[i] = std::clamp(before + rest / float(left), low, high);
        // Subtracts what the value really took, not its share, so whatever the clamp cut off
        // passes to the values with more room.
        rest -= values[i] - before;
        --left;
    }
}

gui_elements::GuiElement* BuildProfessionHint(const std::string& profession)
{
    if (profession.empty()) return nullptr;
    gui_elements::GuiElement* panel = gui_elements::findGameElement<>("sl_hyper_text_hint_panel");
    auto* text = gui_elements::findGameElement<gui_elements::HyperTextGuiElement>("sl_hyper_text_hint_ht");
    if (!panel || !text) return nullptr;
    text->clear();
    text->setWidth(400.0f);
    panel->setWidth(402.0f);
    const std::string key = "IDS_ProfessionDesc_" + profession;
    // Title and body each in their own look, whatever colour the element had; the record's texts are
    // plain runs (no slots), and a body of several lines keeps its breaks.
    text->addText(std::string(), GetRecordTitle(key), "Verdana8", std::string(), Colour{0, 0.5f, 0.5f, 1}.getAsARGB(), 0, std::string());
    text->addLineBreak();
    std::wstring body = GetRecordText(key);
    while (!body.empty() && (body.back() == L'\n' || body.back() == L'\r')) body.pop_back();
    // The <= lets an empty body still add one empty run. For "ab\ncd" the pieces start at 0 and 3;
    // then from becomes 6, past the size of 5, and the loop ends.
    for (size_t from = 0; from <= body.size();) {
        const size_t end = std::min(body.find(L'\n', from), body.size());
        if (from > 0) text->addLineBreak();
        text->addText(std::string(), body.substr(from, end - from), "Verdana8", std::string(), Colour{0.5f, 0.5f, 0.5f, 1}.getAsARGB(), 0,
                      std::string());
        from = end + 1;
    }
    // contentHeight is read only after a layout pass over the new text at its new width. The
    // second pass below applies the heights set from it.
    text->updateLayout(false);
    text->setHeight(text->contentHeight);
    panel->setHeight(text->getHeight() - 20.0f);
    text->updateLayout(false);
    return panel;
}
