/** @file UnitTechnology.h Whether a battle's player has a technology of the campaign that hosts the battle. */
#pragma once

#include <functional>
#include <string>

namespace unitenv {

/// Whether the nation of the tactical player has developed the technology (a science of the
/// campaign). Only a campaign can withhold one: the host of its battles installs the query, and
/// without a query (a battle of its own) every technology is there.
bool hasTechnology(int playerId, const std::string& technology);
using TechnologyQuery = std::function<bool(int playerId, const std::string& technology)>;
/// The campaign's query; an empty one takes it away again.
void setTechnologyQuery(TechnologyQuery query);

}  // namespace unitenv
