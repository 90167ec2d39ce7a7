/** @file StrategicCampaign.cpp Reading and checking a campaign's description. */
#include "StrategicLevel/session/StrategicCampaign.h"

#include "StrategicLevel/map/files/ParamTables.h"
#include "core/attr/OIPAttribute.h"
#include "platform/Files.h"

#include <algorithm>
#include <cmath>
#include <sstream>


// Fills the description from one row of the game parameters and checks it on the way, stopping at
// the first fault with its reason in `why`. Fields are written as they are read, so a failed read
// leaves the object partly filled, and StrategicSession::start gives up the campaign then. The
// list of playable nations comes last, because it needs a checked local nation to begin with; the
// session asks isPlayable about the player's choice before making that nation the local one.
bool StrategicCampaign::read(const OIP::IAttribute* gameParams, const std::string& campaignName, std::string& why)
{
    const OIP::IAttribute* table = slparams::child(gameParams, "StrategicCampaign");
    const OIP::IAttribute* row = slparams::child(table, campaignName);
    if (!row || row->type() != OIP::TYPE_OBJECT) {
        why = "the game parameters have no campaign \"" + campaignName + "\" in \"StrategicCampaign\"";
        return false;
    }
    name = campaignName;
    tableSuffix = slparams::getString(row, "TableSuffix");
    localNation = slparams::getString(row, "LocalNation");
    // The cast wraps a negative seed instead of refusing it: -1 becomes 4294967295.
    seed = uint32_t(slparams::getInt(row, "Seed", 1));
    heightScale = slparams::getFloat(row, "HeightScale", 1.0f);
    // Pairs each required key with its field, so one loop reads and checks them all and the
    // message can name the key at fault.
    const struct {
        const char* key;
        std::string* field;
    } files[] = {{"HeightMap", &heightMap}, {"ZoneGrid", &zoneGrid},   {"ZonePicture", &zonePicture}, {"LandLayer", &landLayer},
                 {"SeaLayer", &seaLayer},   {"Borders", &borders},     {"MapObjects", &mapObjects}};
    for (const auto& f : files) {
        *f.field = slparams::getString(row, f.key);
        if (!plat::isRelativeGamePath(*f.field)) {
            why = "campaign \"" + campaignName + "\": \"" + f.key + "\" = \"" + *f.field + "\" is not a file of the game";
            return false;
        }
    }
    // The decorations are a dressing of the map: a campaign may go without.
    decorations = slparams::getString(row, "Decorations");
    if (!decorations.empty() && !plat::isRelativeGamePath(decorations)) {
        why = "campaign \"" + campaignName + "\": \"Decorations\" = \"" + decorations + "\" is not a file of the game";
        return false;
    }
    const std::string date = slparams::getString(row, "StartDate");
    startDate = GameDate::parse(date, "%d.%d.%d");
    // Empty text is refused on its own, whatever the parse made of it.
    if (date.empty() || !startDate.normalize()) {
        why = "campaign \"" + campaignName + "\": \"StartDate\" = \"" + date + "\" is not a date (d.m.yyyy)";
        return false;
    }
    // The negated comparison also catches NaN, which is not above 0; infinity passes it and is
    // stopped by isfinite.
    if (!(heightScale > 0.0f) || !std::isfinite(heightScale)) {
        why = "campaign \"" + campaignName + "\": \"HeightScale\" is not above 0";
        return false;
    }
    if (localNation.empty()) {
        why = "campaign \"" + campaignName + "\" names no \"LocalNation\"";
        return false;
    }
    // Replaces the list of any earlier read. With local nation "A" and "B A B" in the table, the
    // result is A, B: isPlayable sees the entries added so far and drops repeats.
    playableNations = {localNation};
    std::istringstream others(slparams::getString(row, "PlayableNations"));
    for (std::string nation; others >> nation;)
        if (!isPlayable(nation)) playableNations.push_back(nation);
    return true;
}

bool StrategicCampaign::isPlayable(const std::string& nation) const
{
    // Names must match exactly, case included. After a successful read the list holds no empty
    // name, so an empty one is not playable.
    return std::find(playableNations.begin(), playableNations.end(), nation) != playableNations.end();
}
