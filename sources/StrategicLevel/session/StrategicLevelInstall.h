/** @file StrategicLevelInstall.h Puts the strategic layer into the shell at start-up. */
#pragma once

class CBrenmoor;

/**
 * Installs the strategic layer: the shell's maker of strategic campaigns (CBrenmoor::StartStrategicGame),
 * which builds the campaign named (or `sl_startCampaign` for an empty name) from the game parameters and
 * the data folder, keeping its sea routes under "cache"; and the campaign's saves in the save and load
 * panel, in front of the saves face installed before (the front end's, so install that first). Run once
 * after the application object exists and before its start-up.
 */
void InstallStrategicLevel(CBrenmoor& app);
