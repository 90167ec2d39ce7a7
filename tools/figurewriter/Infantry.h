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

/// The soldier figure at the units' scale (about 1.8 m tall), with the right hand's bone "Geom_RightHand".
SkinnedMeshFile::Data figure();
/// Every animation the infantry plays, standing, lying and kneeling (in a trench); a second clip of a kind is a variant.
std::vector<Motion> motions();
/// Appends the right hand's key (bone "Geom_RightHand", carried by the right arm) to every frame.
void addRightHand(AnimationFile::Data& motion);
/// The gas mask worn on the head bone ("gasMask", file "protivogaz1.bin").
MeshFile::Data gasMask();
/// The dead body: a figure lying on its back, for the units' dead-mesh slot.
MeshFile::Data deadBody();
/// The body's physics twin (a ".phy" parameter tree): a box of the soldier's size and mass.
std::string physicsTwin();
/// A unit description of the "Units" row `row`: the figure with every motion, the marker of the shot frame.
std::string description(const std::string& row, const std::string& skin, const std::string& dead,
                        const std::vector<Motion>& motions);

}  // namespace Infantry
