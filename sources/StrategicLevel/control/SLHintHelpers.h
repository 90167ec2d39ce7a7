/** @file SLHintHelpers.h Tooltips and slider values the strategic windows share. */
#pragma once

#include <string>
#include <vector>

class SLArmy;

namespace gui_elements {
class GuiElement;
}

/// The star icon and hint key of the army's size (small, medium, big); both left alone for an army without squads.
void GetArmySizeIcon(const SLArmy* army, std::string& icon, std::string& hint);

/**
 * The hint of a resource's growth: the title, the base with its change (a change within ±0.02 shows
 * as 0), the limit (limitPercent of the base) and the factors' explanation.
 */
const std::wstring& BuildResourceIncreaseHint(std::wstring& text, const std::string& titleKey, float value, float base, float limitPercent);
/// The same for the weekly population growth (a change within ±0.01 shows as 0).
const std::wstring& BuildPopulationIncreaseHint(std::wstring& text, float value, float base, float limitPercent);

/**
 * Moves the values towards summing to `total`, none leaving [low, high]: the difference is shared
 * out, the values with the least room first, each taking its share of what is left. Nothing changes
 * when a value starts out of bounds or the sum is already the total; some difference may remain when
 * every value has reached its bound.
 */
void DistributeWithinBounds(std::vector<float>& values, float total, float low, float high);

/**
 * The HUD's shared hint panel ("sl_hyper_text_hint_panel" with its hyper-text) filled with the
 * profession's description record, "IDS_ProfessionDesc_" + the name: its title, then its body, both
 * small, sized to the text; null for an empty name or when the HUD has no hint panel. The caller
 * shows it as the tooltip.
 */
gui_elements::GuiElement* BuildProfessionHint(const std::string& profession);
