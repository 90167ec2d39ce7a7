/** @file FuzzLevel.h What every target that holds a battle level sets up once: the texture set its maps name, and no crows to scatter. */
#pragma once

#include "../world/FuzzTextureSet.h"
#include "tacticlevel/level/TacticCVars.h"

namespace fuzzing {

inline void prepareLevel()
{
    writeFuzzTextureSet();
    static const bool quiet = [] {
        tlvars::tl_crowsCount->setInt(0);
        return true;
    }();
    (void)quiet;
}

}  // namespace fuzzing
