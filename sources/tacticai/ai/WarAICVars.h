/** @file WarAICVars.h Configuration variables of the war AI (read at every use). */
#pragma once

struct CVar;

namespace warai::cvars {

extern CVar* ai_AIUpdateTime;                  ///< float 1: seconds between two AI updates
extern CVar* ai_tlAttackRatio;                 ///< float 2: own/enemy ratio above which the AI attacks
extern CVar* ai_tlSelectAttackByRatio;         ///< bool true: the ratio may choose attack
extern CVar* ai_tlIgnoreKeyPoints;             ///< bool false: defence does nothing
extern CVar* ai_tlNoUpdateAIShit;              ///< bool false: no key points, artillery answer or clean-up
extern CVar* d_updateFSInitialCounter;         ///< int 10: updates between two clean-ups
extern CVar* d_maxDistToKeyArea;               ///< float 100000: clean-up distance (squared measure)
extern CVar* ai_ProbToArtilleryAnswerFire;     ///< float .05: chance per draw that a gun answers
extern CVar* ai_ProbToBombersAttackArtillery;  ///< float .05: chance per firing gun of a bomber call
extern CVar* d_ArtilleryAnswerFires;           ///< int 5: shots of an answering fire order

}  // namespace warai::cvars
