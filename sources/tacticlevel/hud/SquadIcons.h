/** @file SquadIcons.h The pictures and tool-tip keys of squad icons, shared by the battle HUD and the campaign map. */
#pragma once

#include <string>

namespace squadicons {

/// The picture of a unit type ("soldier", "tank", "ArtilleryUnit"); its icon form adds "_icon". Empty for other types.
std::string pictureForUnitType(int unitType, bool icon);
/// "IDS_" and the template name cut before its last "_" (the whole name when it has none).
std::string toolTipKey(const std::string& templateName);

}  // namespace squadicons
