/** @file TacticCVars.h The configuration variables of the tactical level, its camera, map and HUD. */
#pragma once

#include "core/config/CVar.h"

/**
 * The variables the tactical level's own code reads. Each record is registered during static
 * initialisation and read at every use, so the console and the configuration files take effect
 * at the next read.
 */
namespace tlvars {

// camera
extern CVar* tl_camLimit;         ///< x minimum distance, y maximum distance, z pivot-plane height
extern CVar* tl_camRotLimit;      ///< pitch limits below the horizon (degrees) and the step limit
extern CVar* tl_camProj;          ///< near, far, vertical field of view (radians)
extern CVar* tl_camSpeeds;        ///< speed factors with Ctrl, plain, with Shift
extern CVar* tl_camVerifyLimits;  ///< the look-at point is held inside the bounds
extern CVar* g_needCheckValidZ;   ///< the input checks the wheel's range (off in the orbit mode)
// level
extern CVar* w_cubemapNames;
extern CVar* w_useGlobalAttenuation;
extern CVar* tl_ExistAnimal;
extern CVar* tl_checkForWin;
extern CVar* tl_NoLoadArrangeAreas;
extern CVar* dumpAllocsLoad;
extern CVar* d_camLimitDelta;
extern CVar* d_actionSndVol;
extern CVar* fadeIn;
// map
extern CVar* tl_showMinimap;
extern CVar* tl_crowsCount;
extern CVar* ai_tlBomberSupportName;
extern CVar* ai_tlScoutSupportName;
extern CVar* g_pathToMaps;    ///< the folder maps are saved into
extern CVar* ed_mapMinMaxH;   ///< the map's minimum and maximum heights (the map keeps the maximum)

/**
 * Registers every variable of the tactical level's table that is not registered yet, with its
 * type, default, group and description. The variables of the tactical start-up list that another
 * library registers (the path map's, the physics', the trees', the misc objects', the mini-map's,
 * the input's, the sound's, the units') are not in the table: each has one registration, its
 * owner's. Returns the number of rows in the table. Run once before the configuration files are read.
 */
int registerTacticVariables();

/// One row of the table.
struct VariableRow {
    const char* name;
    int type;
    const char* defaultText;
    uint32_t group;
    const char* description;
};
/// The rows, in the order the table gives them.
const VariableRow* tacticVariableRows(int& count);

}  // namespace tlvars
