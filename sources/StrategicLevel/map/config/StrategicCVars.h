/** @file StrategicCVars.h The configuration variables of the strategic layer: tuning, map, players, persons, battles, cities, diplomacy, quests, view. */
#pragma once

// Keeps the strategic layer's tuning values in one macro list that is expanded twice: below into
// extern pointers for the code that reads them, and in StrategicCVars.cpp into the registrations
// that fill those pointers. One row therefore supplies both the C++ name and the configuration
// key. Readers go through the pointer, and where they divide by a value or use it as a period,
// PositiveValue puts a fallback in place of 0, a negative number or a null pointer. Independently,
// the variables reported by IsPositiveOnly go back to their last positive value when a later
// setting is 0 or below.
struct CVar;

/**
 * Every strategic configuration variable, registered once at start-up with its key, type, default
 * text, group flags and description exactly as the configuration files and the console know them.
 * The lighting, camera, tree, ring and weather variables of the strategic scene are registered by
 * the libraries that read them (render, world); this list holds the rest.
 *
 * X(name, type, default text, group flags, description). An empty default of a number variable
 * sets nothing: its value comes from the configuration files alone.
 */
// clang-format off
#define SL_CONFIGURATION_VARIABLES(X) \
    X(Tutorial, CVAR_STRING, "none", 1, "tutorial name") \
    X(starting_msg, CVAR_BOOL, "false", 1, "") \
    X(sl_globalFogEnabled, CVAR_BOOL, "false", 1, "") \
    X(sl_globalFogColor, CVAR_VEC4, "1 1 1 1", 1, "") \
    X(sl_globalFogDensity, CVAR_FLOAT, "0", 1, "") \
    X(sl_globalEndGameDate, CVAR_STRING, "0", 1, "") \
    X(sl_AutoSave, CVAR_BOOL, "true", 1, "") \
    X(sl_AutoSavePeriod, CVAR_INT, "30", 1, "") \
    X(sl_StrategGameSpeeds, CVAR_VEC4, "0 2 5 25", 1, "") \
    X(sl_IsCityInfoVisible, CVAR_BOOL, "false", 1, "") \
    X(sl_IsPersonInfoVisible, CVAR_BOOL, "false", 1, "") \
    X(sl_IsFortInfoVisible, CVAR_BOOL, "false", 1, "") \
    X(sl_SplashLoadingPercentage, CVAR_STRING, "", 1, "") \
    X(d_TreeForAdd, CVAR_INT, "-1", 32, "") \
    X(d_SaveTrees, CVAR_BOOL, "false", 32, "") \
    X(d_SlTreesScale, CVAR_FLOAT, "0.4", 32, "") \
    X(d_SlAlwaysDayliUpdate, CVAR_BOOL, "false", 32, "") \
    X(d_SlAlwaysWeeklyUpdate, CVAR_BOOL, "false", 32, "") \
    X(ai_slMaxBuildingUnderConstructionForCity, CVAR_INT, "1", 2, "") \
    X(ai_slExchangeFactorIndustry, CVAR_FLOAT, "0", 2, "res exchange factor industry") \
    X(ai_slPeaceBudgetPercentageIndustry, CVAR_STRING, "", 2, "") \
    X(ai_slPeaceBudgetPercentageEducation, CVAR_STRING, "", 2, "") \
    X(ai_slOffenceBudgetPercentageIndustry, CVAR_STRING, "", 2, "") \
    X(ai_slOffenceBudgetPercentageEducation, CVAR_STRING, "", 2, "") \
    X(ai_slDefenceBudgetPercentageIndustry, CVAR_STRING, "", 2, "") \
    X(ai_slDefenceBudgetPercentageEducation, CVAR_STRING, "", 2, "") \
    X(ai_slPersonBudgetThresholdEducation, CVAR_FLOAT, "3000.f", 2, "") \
    X(ai_slBeforeKeySkillsCount, CVAR_INT, "0", 2, "person before key skills count") \
    X(sl_foreignPolicyUpdatePeriod, CVAR_INT, "30", 2, "foreign policy minimal update period") \
    X(ai_slMaxSquadsCount, CVAR_INT, "50", 2, "MaxSquadsCount") \
    X(ai_slSuperiorityFactorOffence, CVAR_FLOAT, "0", 2, "Superiority factor offensive") \
    X(ai_slSuperiorityFactorDefence, CVAR_FLOAT, "0", 2, "Superiority factors defensive") \
    X(ai_slUSALandingPeriod, CVAR_INT, "30", 2, "") \
    X(ai_slUSALandingCitiesPercent, CVAR_FLOAT, "60.0", 2, "") \
    X(ai_slMapSegmentSizes, CVAR_VEC3, "0 0 0", 2, "") \
    X(ai_slMapSegmentPos, CVAR_VEC3, "0 0 0", 2, "") \
    X(ai_slMapHeightScale, CVAR_FLOAT, "1", 2, "") \
    X(ai_slMapName, CVAR_STRING, "value", 2, "") \
    X(ai_slPassShipName, CVAR_STRING, "value", 2, "") \
    X(ai_slPassNonShipName, CVAR_STRING, "value", 2, "") \
    X(ai_slMapMesh, CVAR_STRING, "value", 2, "") \
    X(ai_slMapMeshScale, CVAR_FLOAT, "1", 2, "") \
    X(ai_slZoneMap, CVAR_STRING, "", 2, "sl zoneMap name") \
    X(ai_slZoneMapTex, CVAR_STRING, "", 2, "sl zoneMap texture name") \
    X(d_playVideoOnWar, CVAR_BOOL, "true", 32, "") \
    X(ai_slCityFishRad, CVAR_FLOAT, "0", 2, "ai_slCityFishRad") \
    X(ai_slMapCityScale, CVAR_FLOAT, "1.0", 2, "ai_slMapCityScale") \
    X(ai_slFishLinkTexName, CVAR_STRING, "", 2, "ai_slFishLinkTexName") \
    X(ai_slFishLinkPointSize, CVAR_FLOAT, "0", 2, "ai_slFishLinkPointSize") \
    X(ai_slFishLinkPointsMinDist, CVAR_FLOAT, "0", 2, "ai_slFishLinkPointsMinDist") \
    X(ai_slPersonFishBradius, CVAR_FLOAT, "", 2, "") \
    X(ai_slPersonFishScale, CVAR_FLOAT, "", 2, "") \
    X(ai_slPersonFishChipScale, CVAR_FLOAT, "", 2, "") \
    X(sl_balanceButtonFlashingDuration, CVAR_INT, "5000", 2, "flashing im msecs, 0 = infinite") \
    X(sl_resourceBalanceSlider, CVAR_INT, "50", 2, "initial slider thumb position") \
    X(ai_slScienceAgesAmount, CVAR_INT, "4", 2, "") \
    X(ai_slScienceDT, CVAR_INT, "1", 2, "") \
    X(ai_slScienceAgeTechAmount, CVAR_INT, "0", 2, "") \
    X(ai_slScienceGUIsizes, CVAR_VEC4, "0 0 0 0", 2, "slScienceGUIsizes") \
    X(ai_slRelationDValueForExecute, CVAR_FLOAT, "0", 2, "") \
    X(ai_slRelationDValueForPardon, CVAR_FLOAT, "0", 2, "") \
    X(ai_slExchangeFactorEducation, CVAR_FLOAT, "0", 2, "") \
    X(ai_slMaxHiredPersons, CVAR_INT, "10", 2, "") \
    X(ai_slDisbalanceTotalMin, CVAR_FLOAT, "0", 2, "") \
    X(ai_slDisbalanceFactor, CVAR_FLOAT, "10", 2, "") \
    X(sl_industryExchangeFactorPerShipyardCount, CVAR_VEC4, "9 7.5 6 5", 2, "Industry exchange factor differing from shipyards count(1 .. 4)") \
    X(sl_educationExchangeFactorPerShipyardCount, CVAR_VEC4, "0.29 0.25 0.22 0.2", 2, "Education exchange factor differing from shipyards count(1 .. 4)") \
    X(ai_slPersonCostBase, CVAR_FLOAT, "50", 2, "") \
    X(ai_slPersonCostProfession, CVAR_FLOAT, "50", 2, "") \
    X(ai_slPersonCostExProfession, CVAR_FLOAT, "50", 2, "") \
    X(ai_slPersonCostLevel, CVAR_FLOAT, "100", 2, "") \
    X(ai_slRelationDValueOnCrossing, CVAR_FLOAT, "0", 2, "") \
    X(ai_slRelationDValueOnAttack, CVAR_FLOAT, "0", 2, "") \
    X(ai_slPersonWeeklyExpo, CVAR_INT, "0", 2, "") \
    X(sl_personAdultAge, CVAR_INT, "30", 2, "Person full legal age - affects on appearance in game") \
    X(ai_slPersonMaxProfessions, CVAR_INT, "0", 2, "") \
    X(ai_slPersonMaxLevel, CVAR_INT, "0", 2, "") \
    X(ai_slPersonProfessionKRad, CVAR_INT, "10", 2, "") \
    X(ai_slPersonProfessionZeroRad, CVAR_INT, "50", 2, "") \
    X(ai_slPersonSkillMax, CVAR_INT, "0", 2, "") \
    X(ai_slRelationDValueOnSpyTransfer, CVAR_FLOAT, "0", 2, "") \
    X(ai_slSkillsInProfessionMax, CVAR_INT, "0", 2, "") \
    X(ai_slProfessionsTotalMax, CVAR_INT, "0", 2, "") \
    X(ai_slUseTacticMap, CVAR_STRING, "", 2, "") \
    X(ai_slRecomendedSuperiorityFactor, CVAR_FLOAT, "0", 2, "") \
    X(ai_slCombatArtStrikeEfficiency, CVAR_INT, "3", 2, "") \
    X(ai_slCombatAirScoutParams, CVAR_VEC4, "1 2 3 4", 2, "") \
    X(ai_slCombatOfficerInfluence, CVAR_STRING, "Officer 0.25 Officer2 0.4", 2, "") \
    X(ai_slCombatTruckInfluence, CVAR_STRING, "Truck 0.05 AdvTruck 0.08", 2, "") \
    X(ai_slCombatSquadMoodFactor, CVAR_FLOAT, "0.15", 2, "") \
    X(ai_slCombatSquadExpFactor, CVAR_FLOAT, "0.15", 2, "") \
    X(sl_AutoSaveBeforeBattle, CVAR_BOOL, "true", 1, "") \
    X(sl_AutoSaveBeforeBattleForAI, CVAR_BOOL, "false", 1, "") \
    X(ai_slCombatNuclearBombVictimsMax, CVAR_INT, "30", 2, "") \
    X(ai_slCombatNuclearBombVictimsMin, CVAR_INT, "30", 2, "") \
    X(ai_slCombatNuclearBombCivVictimsMax, CVAR_FLOAT, "60", 2, "") \
    X(ai_slCombatNuclearBombCivVictimsMin, CVAR_FLOAT, "40", 2, "") \
    X(ai_slCombatNuclearBombBldVictimsMax, CVAR_INT, "20", 2, "") \
    X(ai_slCombatNuclearBombBldVictimsMin, CVAR_INT, "10", 2, "") \
    X(ai_slCombatNuclearBombDuration, CVAR_INT, "60", 2, "") \
    X(ai_slCombatBalloneDestroyProb, CVAR_FLOAT, "0.3", 2, "") \
    X(sl_AntiGeneralRushThreshold, CVAR_INT, "150", 2, "") \
    X(sl_AntiGeneralRebelPercent, CVAR_FLOAT, "30.0", 2, "") \
    X(sl_cheatAlwaysWinAutoBattle, CVAR_BOOL, "false", 512, "always win autobattle cheat") \
    X(d_NeedSaveInterModuleInfo, CVAR_BOOL, "false", 1, "") \
    X(ai_slFortBattleRad, CVAR_FLOAT, "500.0", 2, "fort battle radius") \
    X(ai_slFortArtStrikeReloadDays, CVAR_FLOAT, "0", 2, "one art strike reload days") \
    X(ai_slFortStrikeMax, CVAR_FLOAT, "0", 2, "") \
    X(ai_slFortIndustryCost, CVAR_FLOAT, "1000", 2, "") \
    X(sl_IndustryBonusMax, CVAR_FLOAT, "300", 256, "") \
    X(sl_EducationBonusMax, CVAR_FLOAT, "300", 256, "") \
    X(sl_PopulationBonusMax, CVAR_FLOAT, "300", 256, "") \
    X(ai_slEpidemicBase, CVAR_INT, "30", 2, "ai_slEpidemicDT base") \
    X(ai_slEpidemicShift, CVAR_INT, "0", 2, "") \
    X(ai_slEpidemicRecoverChance, CVAR_INT, "7", 2, "") \
    X(ai_slCityPopulationMin, CVAR_INT, "10", 2, "") \
    X(ai_slCitySubPlaceW, CVAR_VEC3, "128 128 128", 2, "levels 0,1,2") \
    X(ai_slCitySubPlaceH, CVAR_VEC3, "128 128 128", 2, "levels 0,1,2") \
    X(ai_slCityEpidemicFactor, CVAR_FLOAT, "0", 2, "") \
    X(ai_slRebelToNeutralCityDuration, CVAR_INT, "360", 2, "") \
    X(ai_slResProductionAIFactor, CVAR_FLOAT, "1.25", 2, "") \
    X(sl_RebellionFactors, CVAR_VEC3, "70.0 70.0 70.0", 2, "BonusIndustry BonusEducation ProductionSpeed") \
    X(sl_EpidemicFactors, CVAR_VEC3, "50.0 50.0 50.0", 2, "BonusIndustry BonusEducation ProductionSpeed") \
    X(sl_squadsCountToAddOnRebellion, CVAR_INT, "20", 2, "") \
    X(sl_cityHighDissentLevel, CVAR_FLOAT, "50.0", 2, "") \
    X(sl_MilitaryCabinetThreshold, CVAR_INT, "7", 2, "") \
    X(sl_MilitaryCabinetFactor, CVAR_FLOAT, "1.0", 2, "") \
    X(sl_MilitaryZoneThreshold, CVAR_INT, "1", 2, "") \
    X(sl_MilitaryZoneFactor, CVAR_FLOAT, "1.0", 2, "") \
    X(sl_DissentStages, CVAR_STRING, "dsNormal 20, dsUnrest 40, dsRiots 60, dsStrike 80, dsRebelion 100", 2, "") \
    X(sl_RebelionLevel, CVAR_STRING, "Communism 80, Fascism 80, Monarchism 90, Oligarchism 80, Anarchism 80, Socialism 80, Democracy 80", 2, "") \
    X(sl_diplomacyRelationLevels, CVAR_STRING, "Hate -10000 -100, Antagonism -99 -50, Apathy -49 0, Interest 1 50, Friendship 51 100, Devotion 101 10000", 1, "") \
    X(sl_relationColorAllies, CVAR_VEC4, "0 1 0 0", 1, "") \
    X(sl_relationColorEnemies, CVAR_VEC4, "1 0 0 0", 1, "") \
    X(sl_relationColorPeace, CVAR_VEC4, "0 0 1 0", 1, "") \
    X(sl_relationColorOther, CVAR_VEC4, "0.5 0.5 0.5 0", 1, "") \
    X(ai_slDiplomacyPowerFactor1, CVAR_FLOAT, "200", 2, "") \
    X(ai_slDiplomacyPowerFactor2, CVAR_FLOAT, "3", 2, "") \
    X(ai_slPeaceAllianceTime, CVAR_INT, "30", 256, "") \
    X(ai_slLeaderTotalPowerPercent, CVAR_FLOAT, "35", 256, "") \
    X(ai_slCowardiceFactor, CVAR_FLOAT, "1.2", 256, "") \
    X(ai_slSuggestionTimer, CVAR_FLOAT, "50", 256, "") \
    X(ai_slSquadsInCityForWar, CVAR_INT, "35", 256, "squads count per city for war declaration") \
    X(ai_slCommandersForWar, CVAR_INT, "4", 256, "commanders count for war declaration") \
    X(ai_slTradeAgreementPercentMin, CVAR_FLOAT, "-10", 256, "") \
    X(ai_slTradeAgreementPercentMax, CVAR_FLOAT, "-15", 256, "") \
    X(ai_slTradeAgreementPercentInc, CVAR_FLOAT, "1", 256, "") \
    X(ai_slTradeAgreementPercentDec, CVAR_FLOAT, "1", 256, "") \
    X(ai_slTradeAgreementPeriod, CVAR_INT, "30", 256, "") \
    X(ai_slTradeAgreementTotalPeriod, CVAR_INT, "1080", 256, "") \
    X(ai_slTradeAgreementAIOfferPeriod, CVAR_INT, "10", 256, "") \
    X(ai_slBreakupAllianceBlocking, CVAR_INT, "10", 256, "") \
    X(sl_allianceBreakupDRelations, CVAR_FLOAT, "-10.0", 256, "") \
    X(sl_borderNeutralCaptureDRelations, CVAR_FLOAT, "-20.0", 256, "") \
    X(sl_notBorderNeutralCaptureDRelations, CVAR_FLOAT, "-5.0", 256, "") \
    X(sl_cheatAddRelationsDelta, CVAR_FLOAT, "5", 1, "") \
    X(sl_tradeAgreementBreakupDRelations, CVAR_FLOAT, "-10.0", 1, "") \
    X(sl_questDoneColor, CVAR_STRING, "0.2 0.47 0.0, 0.2 0.7 0.0", 1, "Done quest item and selected item color") \
    X(sl_questFailedColor, CVAR_STRING, "0.6 0.2 0.0, 0.7 0.2 0.0", 1, "Failed quest item and selected item color") \
    X(sl_quest_disable, CVAR_BOOL, "false", 1, "are quests disabled") \
    X(sl_RandomQuestBasePeriod, CVAR_INT, "60", 2, "") \
    X(sl_cheatGenerateRandomQuest, CVAR_STRING, "", 512, "cheat to generate random quest") \
    X(sl_cheatGenerateHistoricQuest, CVAR_STRING, "", 512, "cheat to generate historic quest") \
    X(ai_slMaxMessages, CVAR_INT, "100", 2, "ai_slMaxMessages")
// clang-format on

namespace slcvars {

// Turns a row into a declaration and drops its type, default, flags and description, which matter
// only to the registering expansion. The row for sl_AutoSavePeriod, for example, becomes "extern
// CVar* sl_AutoSavePeriod;". Since only pointers are declared, the forward declaration of CVar is
// enough here, and a file that reads a value must include core/config/CVar.h itself. The
// parameters must match the five columns of the list, so a new column has to be added here and in
// SL_DEFINE_CVAR together.
#define SL_DECLARE_CVAR(name, type, text, flags, description) extern CVar* name;
// The pointers are null until the static initialisers of StrategicCVars.cpp have run, so a static
// initialiser in another source file must not count on them; PositiveValue answers a null pointer
// with its fallback. The expansion has to stay inside the namespace, because the definitions live
// in slcvars too. sl_secondsPerDay is not a row of the list, hence its separate declaration below
// and its own CVar_Register call. A new row needs no further declaration, but one that must stay
// positive also has to be entered in kPositiveOnly.
SL_CONFIGURATION_VARIABLES(SL_DECLARE_CVAR)
#undef SL_DECLARE_CVAR

/// Ours: seconds of game time in one strategic day.
extern CVar* sl_secondsPerDay;

/**
 * The value of a variable that code divides by, or uses as a period, when it is positive; else
 * `fallback`, with one WARNING per variable for the run (the shipped configuration gives every such
 * variable a positive value, so this only meets a configuration that lacks it).
 */
float PositiveValue(CVar* variable, float fallback);

/// The variables that must stay positive: a configuration file or the console setting one of them
/// to 0 or below is refused with a WARNING, and the variable keeps its value.
bool IsPositiveOnly(const CVar* variable);

}  // namespace slcvars

/// Referencing this function links the registrations into a program (they run as static initialisers).
void StrategicCVars_Register();
