/** @file SquadIcons.cpp The pictures and tool-tip keys of squad icons. */
#include "tacticlevel/hud/SquadIcons.h"

#include "engine/factory/EnumTables.h"

namespace squadicons {

std::string pictureForUnitType(int unitType, bool icon)
{
    std::string picture;
    if (unitType == UnitType::soldier) picture = "tl_middle_mp_soldier_unit";
    else if (unitType == UnitType::tank) picture = "tl_middle_mp_tank_unit";
    else if (unitType == UnitType::ArtilleryUnit) picture = "tl_middle_mp_gun_unit";
    // The empty test keeps types without a picture from turning into a bare "_icon".
    if (icon && !picture.empty()) picture += "_icon";
    return picture;
}

std::string toolTipKey(const std::string& templateName)
{
    // Only the last part is dropped: "gun_team_a" becomes "IDS_gun_team", while "gun" becomes
    // "IDS_gun".
    const size_t cut = templateName.rfind('_');
    return "IDS_" + (cut == std::string::npos ? templateName : templateName.substr(0, cut));
}

}  // namespace squadicons
