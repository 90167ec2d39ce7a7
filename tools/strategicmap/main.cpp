/** @file main.cpp Writes the first strategic campaign's map (see README.md). */
#include "StrategicMapMaker.h"

#include "platform/Files.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

/// A fuzz target's seeds: the bytes whole, and cut short at a few places.
bool writeSeeds(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    // Both the whole bytes and the cuts go into this folder, so it has to exist before the first
    // write.
    plat::createDirectory(folder);
    bool ok = true;
    // For 40 bytes this writes name_40, name_20 and name_9.
    for (const size_t keep : {bytes.size(), bytes.size() / 2, size_t(9)}) {
        // Input shorter than 9 bytes has no 9-byte cut: 5 bytes give only name_5 and name_2.
        // Without the check the write would read past the end of the vector.
        if (keep > bytes.size()) continue;
        const std::string file = folder + "/" + name + "_" + std::to_string(keep);
        // The write stands left of the &&, so a failed file doesn't stop the later ones from being
        // written.
        ok = plat::writeFile(file, bytes.data(), keep) && ok;
    }
    return ok;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

/// The seeds of fuzz/StrategicLevel from a small made map.
int writeFuzzSeeds(const std::string& corpus)
{
    slmaker::MapPlan plan;
    plan.size = 1000.0f;
    plan.heightCells = 8;
    plan.zoneCells = 8;
    // With radii 700 and 150 the water is wider than the map. At the map's west and east edges,
    // 500 from the centre, it still reaches about 105 to each side of z -500, so it parts the two
    // cities.
    plan.waters = {{500, -500, 700, 150, 0.0f}};
    plan.cities = {{"North", "Red", 200, -200, true, true, ""}, {"South", "Blue", 700, -800, true, false, ""}};
    const slmaker::MadeMap map = slmaker::makeMap(plan);
    plat::createDirectory(corpus);
    // A square table indexed by start and goal city. The diagonal entries stay empty.
    slfiles::SeaPathTable table(2, std::vector<std::vector<Vector3>>(2));
    // The two directions differ on purpose in their point counts, three one way and two back.
    table[0][1] = {{200, 0, -200}, {450, 0, -500}, {700, 0, -800}};
    table[1][0] = {{700, 0, -800}, {200, 0, -200}};
    // This seed isn't a bare table: the table's side, 2, comes first as a single byte. The 9-byte
    // cut therefore holds that byte and 8 bytes of the table.
    std::vector<uint8_t> sea{2};
    const std::vector<uint8_t> tableBytes = slfiles::writeSeaPathTable(table);
    sea.insert(sea.end(), tableBytes.begin(), tableBytes.end());
    bool ok = writeSeeds(corpus + "/strategic_height_map", "heights", slfiles::writeHeightMap(map.heights));
    ok = writeSeeds(corpus + "/strategic_byte_grid", "zones", slfiles::writeByteGrid(map.zones)) && ok;
    ok = writeSeeds(corpus + "/strategic_byte_grid", "land", slfiles::writeByteGrid(map.land)) && ok;
    ok = writeSeeds(corpus + "/strategic_sea_paths", "table", sea) && ok;
    ok = writeSeeds(corpus + "/strategic_map_objects", "objects", bytesOf(slfiles::writeMapObjects(map.objects))) && ok;
    ok = writeSeeds(corpus + "/strategic_borders", "borders", bytesOf(slfiles::writeBorders(map.borders))) && ok;
    return ok ? 0 : 1;
}

}  // namespace

// Returns 0 when all is written, 1 when a write fails and 2 for missing arguments.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: genstrategic DATA_FOLDER | genstrategic params | genstrategic seeds CORPUS_FOLDER\n");
        return 2;
    }
    // Handled before the campaign map is made, since the seeds use their own small map. A data
    // folder that is itself called "seeds" or "params" has to be given as a path such as ./seeds.
    if (std::string(argv[1]) == "seeds") return argc > 2 ? writeFuzzSeeds(argv[2]) : 2;
    const slmaker::MadeMap map = slmaker::makeMap(slmaker::northmarkPlan());
    if (std::string(argv[1]) == "params") {
        std::fputs(slmaker::startParamsXml(map).c_str(), stdout);
        return 0;
    }
    const std::string folder = std::string(argv[1]) + "/StrategicMap/Northmark";
    if (!slmaker::writeMap(map, folder)) {
        std::fprintf(stderr, "genstrategic: cannot write the map into %s\n", folder.c_str());
        return 1;
    }
    // The fog sheets' pictures, which the map's fog parameters name.
    const std::string textures = std::string(argv[1]) + "/Textures/Strategic";
    // The pictures lie outside the map's folder, so their own folder is created here.
    plat::createDirectory(textures);
    const std::vector<uint8_t> clouds = slmaker::fogCloudsPicture(), mask = slmaker::fogMaskPicture();
    if (!plat::writeFile(textures + "/FogClouds.tga", clouds.data(), clouds.size()) ||
        !plat::writeFile(textures + "/FogMask.tga", mask.data(), mask.size())) {
        std::fprintf(stderr, "genstrategic: cannot write the fog pictures into %s\n", textures.c_str());
        return 1;
    }
    for (const slmaker::MadeCity& city : map.cities)
        std::printf("%-10s %-9s zone %2d at (%.0f, %.0f)%s, %s: fought on %s%s\n", city.plan.name.c_str(),
                    city.plan.nation.c_str(), city.zoneValue, city.x, city.z, city.plan.port ? " port" : "",
                    slmaker::groundName(slmaker::groundOf(map, city)), city.plan.tacticMap.c_str(),
                    city.plan.fortification ? " and its fort" : "");
    std::printf("%zu border lines\n", map.borders.size());
    return 0;
}
