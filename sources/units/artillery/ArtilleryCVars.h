/** @file ArtilleryCVars.h Configuration variables the field guns and their commands read. */
#pragma once

struct CVar;

/**
 * Registered by static initialisers in ArtilleryCVars.cpp with the same type, default, groups and
 * description as the rows of the tactical objects' start-up table (the first registration wins);
 * readers keep the records and read the current value where they use it.
 */
namespace artillerycvars {

extern CVar* d_ArtilleryRotateAnimSpeed;              ///< animation speed of a gun turning on the spot
extern CVar* d_noMoveArtillery;                       ///< move orders are taken but the guns stay
extern CVar* ai_tlNumTimesSkipCorrectTransform;       ///< ground alignment skips this many updates
extern CVar* ai_tlNumTimesSkipCorrectTransformCrew;   ///< crew alignment skips this many updates

}  // namespace artillerycvars
