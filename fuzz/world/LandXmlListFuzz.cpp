/** @file LandXmlListFuzz.cpp Feeds arbitrary bytes to one of the landscape's XML lists (LAND_LIST picks which). */
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzScratch.h"
#include "world/LandBrush.h"
#include "world/LandTextureSet.h"
#include "world/LandWater.h"

// 1: the brush list, 2: the water's cube-map list, 3: a land texture set.
#ifndef LAND_LIST
#define LAND_LIST 1
#endif

namespace {

/// The lists are read by game path, the water's from a fixed one: the target works in its scratch folder.
void enterScratchOnce()
{
    if (fuzzing::enterScratchFolder()) std::filesystem::create_directories("Data/LandTextures");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enterScratchOnce();
#if LAND_LIST == 1
    fuzzing::writeScratchFile("brushes.xml", data, size);
    LandBrushList list;
    LoadBrushList(list, "brushes.xml");
#elif LAND_LIST == 2
    fuzzing::writeScratchFile("Data/LandTextures/WaterRefl.xml", data, size);
    CLandWater water;
    water.LoadCubemapList();
    water.SelectCubemap(1);
#else
    fuzzing::writeScratchFile("set.xml", data, size);
    CLandTextureSet set;
    set.Load("set.xml", nullptr);
#endif
    return 0;
}
