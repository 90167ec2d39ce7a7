/** @file main.cpp Writes our animated figure, its animations, a patrol curve and a vehicle model, and the loaders' fuzz seeds. */

#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "render/model/MeshFile.h"
#include "render/files/ByteWriter.h"
#include "render/files/ChunkFile.h"
#include "render/model/SampleContent.h"
#include "Aircraft.h"
#include "Artillery.h"
#include "Beasts.h"
#include "Flag.h"
#include "Infantry.h"
#include "Textures.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Turns models and clips built in memory into files, in one of two modes picked by the first
// argument. Both modes pass encoded bytes to save, which creates the folders and reports each
// failure on stderr. The results are gathered in one flag, so a failed file doesn't stop the ones
// after it. The exit code is 0 when everything was written, 1 when a file failed and 2 for a wrong
// command line.
int usage()
{
    std::fprintf(stderr,
                 "usage: writefigures content DATA     the soldier, his walk and idle, a patrol curve, the scout car, the infantryman,\n"
                 "                                    the guns, the aircraft and the observation balloon, the horseman, the cow and the crow,\n"
                 "                                    the key areas' flag and its cloths\n"
                 "       writefigures seeds CORPUS     seed files for the geometry loaders' fuzz targets\n");
    return 2;
}

// Empty bytes count as a failure, so an encoder that yields nothing is reported instead of leaving
// an empty file behind.
bool save(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    // The error code keeps create_directories from throwing. It isn't read, because a missing
    // folder shows up as a failed write below.
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    const bool ok = !bytes.empty() && plat::writeFile(path.string(), bytes.data(), bytes.size());
    if (!ok) std::fprintf(stderr, "writefigures: cannot write \"%s\"\n", path.string().c_str());
    return ok;
}

using figuretextures::plain;

// Works on its own copy, so the caller can still use the whole file. The minimum stops resize from
// padding with zeros: keeping 60 of 50 bytes gives 50. A size that wraps below zero, such as 3 -
// 7, becomes huge and also leaves the bytes whole.
std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t keep)
{
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

int content(const fs::path& data)
{
    using namespace SampleContent;
    const fs::path soldier = data / "Objects" / "Units" / "Soldier";
    bool ok = save(soldier / "soldier.skin", SkinnedMeshFile::write(makeSoldier()));
    // The &= doesn't short-circuit, so save runs even when ok is already false.
    ok &= save(soldier / "soldier_walk.anim", AnimationFile::write(makeSoldierWalk()));
    ok &= save(soldier / "soldier_idle.anim", AnimationFile::write(makeSoldierIdle()));
    // The corner pixel is the colour with 0x30 or-ed into each channel: 0x4E5A32 becomes 0x7E7A32,
    // where blue stays 0x32 because it already has those bits.
    ok &= save(soldier / "soldier_uniform.tga", plain(0x4E5A32));
    ok &= save(soldier / "soldier_gun.tga", plain(0x2A2622));
    ok &= save(data / "Objects" / "Curves" / "patrol.crv", CurveFile::write(makePatrolCurve()));
    const fs::path vehicles = data / "Objects" / "Vehicles";
    ok &= save(vehicles / "scout_car.om", ModelFile::write(makeScoutCar()));
    ok &= save(vehicles / "scout_car.tga", plain(0x5C6B45));
    ok &= save(vehicles / "gunmetal.tga", plain(0x303234));

    // The battle's infantryman: the figure at the units' scale, every motion, the dead body, and the
    // unit descriptions of the "Units" rows with their physics twins.
    const fs::path infantry = data / "Objects" / "Units" / "Infantry";
    ok &= save(infantry / "infantryman.skin", SkinnedMeshFile::write(Infantry::figure()));
    // One list serves both the clip files and the descriptions below, so they agree on the file
    // names.
    const std::vector<Infantry::Motion> motions = Infantry::motions();
    for (const Infantry::Motion& m : motions) ok &= save(infantry / m.file, AnimationFile::write(m.data));
    ok &= save(infantry / "infantryman_dead.bin", MeshFile::write(Infantry::deadBody()));
    ok &= save(infantry / "protivogaz1.bin", MeshFile::write(Infantry::gasMask()));
    const std::string twin = Infantry::physicsTwin();
    // Each row name is both the description's argument and the file stem: rifleman_ussr gives
    // rifleman_ussr.xml and rifleman_ussr.phy. All rows share the same skin, dead mesh, motions
    // and twin.
    for (const char* row : {"rifleman_ussr", "rifleman_allies", "officer_ussr", "officer_allies", "gunner_ussr", "gunner_allies",
                            "flamer_ussr", "flamer_allies"}) {
        const std::string text = Infantry::description(row, "infantryman.skin", "infantryman_dead.bin", motions);
        ok &= save(data / "Units" / "Infantry" / (std::string(row) + ".xml"), std::vector<uint8_t>(text.begin(), text.end()));
        ok &= save(data / "Units" / "Infantry" / (std::string(row) + ".phy"), std::vector<uint8_t>(twin.begin(), twin.end()));
    }
    // The field guns: models, tracks, the gunners' clips and the unit descriptions.
    for (const Artillery::File& f : Artillery::files()) ok &= save(data / f.path, f.bytes);
    // The paths must be relative, since joining an absolute path would drop the data folder.
    for (const Aircraft::File& f : Aircraft::files()) ok &= save(data / f.path, f.bytes);
    for (const Beasts::File& f : Beasts::files()) ok &= save(data / f.path, f.bytes);
    for (const KeyAreaFlag::File& f : KeyAreaFlag::files()) ok &= save(data / f.path, f.bytes);
    return ok ? 0 : 1;
}

// Each loader gets its own subfolder, with well-formed files beside a cut one that ends too early.
int seeds(const fs::path& corpus)
{
    using namespace SampleContent;
    const std::vector<uint8_t> skin = SkinnedMeshFile::write(makeSoldier());
    bool ok = save(corpus / "skinned_mesh_file" / "soldier.skin", skin);
    ok &= save(corpus / "skinned_mesh_file" / "soldier_compressed.skin", SkinnedMeshFile::write(makeSoldier(), true));
    ok &= save(corpus / "skinned_mesh_file" / "truncated.skin", cut(skin, skin.size() / 2));

    const std::vector<uint8_t> walk = AnimationFile::write(makeSoldierWalk(4));
    ok &= save(corpus / "animation_file" / "walk.anim", walk);
    AnimationFile::Data oldFormat = makeSoldierIdle(2);
    // Must be set before the write, so that the encoder sees the changed format word.
    oldFormat.formatWord = 1;
    ok &= save(corpus / "animation_file" / "idle_format1.anim", AnimationFile::write(oldFormat));
    // Loses just the last 7 bytes, so the damage lies at the very end of the file.
    ok &= save(corpus / "animation_file" / "truncated.anim", cut(walk, walk.size() - 7));

    const std::vector<uint8_t> curve = CurveFile::write(makePatrolCurve(5.0f, 8));
    ok &= save(corpus / "curve_file" / "patrol.crv", curve);
    ok &= save(corpus / "curve_file" / "truncated.crv", cut(curve, 40));

    const std::vector<uint8_t> car = ModelFile::write(makeScoutCar());
    // The same bytes seed two loaders, with different cuts: the first 60 bytes for the chunk
    // reader, all but the last 100 for the model reader.
    ok &= save(corpus / "chunk_file" / "scout_car.om", car);
    ok &= save(corpus / "chunk_file" / "truncated.om", cut(car, 60));
    ok &= save(corpus / "model_file" / "scout_car.om", car);
    ok &= save(corpus / "model_file" / "large.om", ModelFile::write(makeLargeModel(20000)));
    ok &= save(corpus / "model_file" / "truncated.om", cut(car, car.size() - 100));

    const std::vector<uint8_t> box = MeshFile::write(MeshFile::makeBox({1, 2, 3}, "crate", "crate.tga"));
    ok &= save(corpus / "stream_model_file" / "box.bin", box);
    ok &= save(corpus / "stream_model_file" / "house_compressed.bin",
               MeshFile::write(MeshFile::makeHouse(2, 3, 1, 1, "w.tga", "r.tga"), true));
    ok &= save(corpus / "stream_model_file" / "truncated.bin", cut(box, box.size() / 2));
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // The program name counts, so 3 means exactly a mode and a folder.
    if (argc != 3) return usage();
    const std::string mode = argv[1];
    if (mode == "content") return content(argv[2]);
    if (mode == "seeds") return seeds(argv[2]);
    return usage();
}
