/** @file Infantry.h The infantryman of the battle: his figure at the game's scale, his animations, dead mesh and body. */
#pragma once

#include "render/model/AnimationFile.h"
#include "render/model/MeshFile.h"
#include "render/model/SkinnedMeshFile.h"

#include <string>
#include <vector>

namespace Infantry {

/// File units per metre: the units' meshes are read at the mesh scale 0.125 (12.5 game units a metre).
constexpr float kScale = 100.0f;

/// One animation the infantry plays: its posture (UnitState name), its kind (AnimationType name) and frames.
struct Motion {
    std::string state;
    std::string kind;
    std::string file;  ///< the file's name
    AnimationFile::Data data;
};

/// The soldier figure at the units' scale (about 1.8 m tall).
SkinnedMeshFile::Data figure();
/// Every animation the infantry plays, standing and lying.
std::vector<Motion> motions();
/// The dead body: a figure lying on its back, for the units' dead-mesh slot.
MeshFile::Data deadBody();
/// The body's physics twin (a ".phy" parameter tree): a box of the soldier's size and mass.
std::string physicsTwin();
/// A unit description of the "Units" row `row`: the figure with every motion, the marker of the shot frame.
std::string description(const std::string& row, const std::string& skin, const std::string& dead,
                        const std::vector<Motion>& motions);

}  // namespace Infantry
