/** @file FrontEndCVars.h The front end's configuration variables, and the graphics-quality ones its options set. */
#pragma once

struct CVar;

namespace frontendvars {
extern CVar* creditsSpeed;        ///< pixels the credits rise per frame
extern CVar* g_playMission;       ///< a map that every mission start loads instead of the mission's own
extern CVar* d_noExitToMainMenu;  ///< the in-game menu cannot go back to the main menu

// The graphics quality of the options (0 low, 1 normal, 2 high) sets these; their readers may
// register them too, with the same type, and then share the one record.
extern CVar* g_houseTexQuality;
extern CVar* g_miscTexQuality;
extern CVar* g_lsTexQuality;
extern CVar* g_unitsTexQuality;
extern CVar* w_PhysicsQuality;
extern CVar* d_PhyParticlesVec;          ///< d_ProbabilityPhyParticles for each quality
extern CVar* d_ProbabilityPhyParticles;
extern CVar* d_PhyDynamicVec;            ///< d_ProbabilityPhyDynamic for each quality
extern CVar* d_ProbabilityPhyDynamic;
extern CVar* d_RemoveSoldierTime;        ///< ai_tlRemoveUnitTimeSoldier for each quality
extern CVar* ai_tlRemoveUnitTimeSoldier;
extern CVar* w_useGlobalAttenuation;
extern CVar* w_shEnable;
extern CVar* w_shMapSize;
extern CVar* tl_GlowEnabled;
extern CVar* vsyncEnabled;  ///< the device waits for the vertical blank; a change resets the device
extern CVar* w_ShadowsQuality;  ///< kept by the options; nothing reads it yet
extern CVar* ed_brushSizes;
extern CVar* d_HackNearFarClipPlanes;
extern CVar* ed_treeRadius;
}  // namespace frontendvars
