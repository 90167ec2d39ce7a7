/** @file StrategicLevelInstall.h Puts the strategic layer into the shell at start-up. */
#pragma once

class CBrenmoor;

/**
 * Installs the strategic layer: the shell's maker of strategic campaigns (CBrenmoor::StartStrategicGame),
 * which builds the campaign named (or `sl_startCampaign` for an empty name) from the game parameters and
 * the data folder, keeping its sea routes under "cache". Run once after the application object exists and
 * before its start-up.
 */
void InstallStrategicLevel(CBrenmoor& app);
