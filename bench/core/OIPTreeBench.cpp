/** @file OIPTreeBench.cpp Parameter trees: loading a large XML file, and dotted-path look-ups. */
#include "SideBySide.h"
#include "core/attr/OIPLoader.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A parameter file of about `bytes` bytes: groups of units, each with a mix of value kinds.
std::string makeParameterXml(size_t bytes)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<root>\n<object name=\"GameParams\">\n";
    // The size is tested only between groups, so the last group is always finished and the text
    // stays well formed. It therefore runs past the wanted size by up to a group and the closing
    // tags.
    for (int g = 0; xml.size() < bytes; ++g) {
        xml += "  <object name=\"Group" + std::to_string(g) + "\">\n";
        // Unit names start again in every group, so a unit is told apart only together with its
        // group. Unit 3, for example, gets hitPoints 103, speed 0.750000 and canSwim true.
        for (int u = 0; u < 20; ++u) {
            const std::string n = std::to_string(u);
            xml += "    <object name=\"Unit" + n + "\">\n";
            xml += "      <integer name=\"hitPoints\" value=\"" + std::to_string(100 + u) + "\"/>\n";
            xml += "      <float name=\"speed\" value=\"" + std::to_string(u * 0.25) + "\"/>\n";
            xml += "      <string name=\"model\" value=\"data\\models\\unit_" + n + ".om\"/>\n";
            xml += "      <boolean name=\"canSwim\" value=\"" + std::string(u % 2 ? "true" : "false") + "\"/>\n";
            xml += "      <vector3 name=\"offset\" value=\"1.5,2.25,-3\"/>\n";
            xml += "      <ivector name=\"ranks\" value=\"1,2,3,4\"/>\n";
            xml += "    </object>\n";
        }
        xml += "  </object>\n";
    }
    xml += "</object>\n</root>\n";
    return xml;
}

const std::string& parameterXml()
{
    // Made at the first call, 5 << 20 = 5,242,880 bytes or a little more, and shared by the
    // benchmarks after that. Callers fetch it before their timed loop, which keeps the making of
    // the text out of the figures.
    static const std::string xml = makeParameterXml(5u << 20);
    return xml;
}

void TinyXmlParseOnly(benchmark::State& state)
{
    const std::string& xml = parameterXml();
    for (auto _ : state) {
        // The document lives for one iteration, so the time covers freeing its nodes as well as
        // parsing.
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        benchmark::DoNotOptimize(doc.FirstChildElement());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
    state.SetLabel("the reference of LoadXmlOverParseRatio: TinyXML parsing the made 5 MB parameter file");
}
BENCHMARK(TinyXmlParseOnly)->Unit(benchmark::kMillisecond);

void LoadXmlAsTree(benchmark::State& state)
{
    const std::string& xml = parameterXml();
    for (auto _ : state) {
        // A new pool for each iteration keeps one load from reusing the blocks of the last. It is
        // declared ahead of the tree and outlives it, as destroyTree runs before the scope ends.
        OIP::BlockPool pool;
        OIP::CompoundAttribute* root = OIP::loadAttributeTree(xml.data(), static_cast<uint32_t>(xml.size()), pool);
        if (!root) state.SkipWithError("load failed");
        OIP::destroyTree(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
    state.SetLabel("the project side of LoadXmlOverParseRatio: the made 5 MB parameter file loaded as a tree");
}
BENCHMARK(LoadXmlAsTree)->Unit(benchmark::kMillisecond);

// Both in turn, each iteration, so machine load affects them alike; "ratio" is
// the best tree load over the best parse.
void LoadXmlOverParseRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::string& xml = parameterXml();
    // Any real time is below this start value, so the first iteration replaces both.
    double bestParse = 1e30, bestLoad = 1e30;
    for (auto _ : state) {
        // The inner braces matter: the document, and later the pool, are destroyed before the next
        // clock reading, so each side pays for its own teardown.
        const auto t0 = Clock::now();
        {
            TiXmlDocument doc;
            doc.Parse(xml.c_str());
            benchmark::DoNotOptimize(doc.FirstChildElement());
        }
        // One reading ends the parse and starts the load, so nothing between the two goes
        // uncounted.
        const auto t1 = Clock::now();
        {
            OIP::BlockPool pool;
            OIP::CompoundAttribute* root =
                OIP::loadAttributeTree(xml.data(), static_cast<uint32_t>(xml.size()), pool);
            OIP::destroyTree(root);
        }
        const auto t2 = Clock::now();
        // The least time is kept rather than the mean, since other load on the machine can only
        // make an iteration slower.
        bestParse = std::min(bestParse, std::chrono::duration<double>(t1 - t0).count());
        bestLoad = std::min(bestLoad, std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["parse_ms"] = bestParse * 1e3;
    state.counters["load_ms"] = bestLoad * 1e3;
    // A load of 60 ms over a parse of 40 ms gives 1.5; below 1 the tree loads faster than TinyXML
    // parses.
    state.counters["ratio"] = bestLoad / bestParse;
    // The same figures under the names every side-by-side benchmark gives them.
    state.counters["project_ms"] = bestLoad * 1e3;
    state.counters["reference_ms"] = bestParse * 1e3;
    state.SetLabel("a made 5 MB parameter file, loaded as a tree against TinyXML parsing it alone");
}
// The count is fixed, so the best of each side is always taken from eight pairs.
BENCHMARK(LoadXmlOverParseRatio)->Unit(benchmark::kMillisecond)->Iterations(8);

void LoadImageAsTree(benchmark::State& state)
{
    const std::string& xml = parameterXml();
    // The image is made once, ahead of the timing: the text is loaded, written out as bytes and
    // its tree destroyed. The image is a vector of its own, so the timed loads need nothing of
    // that first tree.
    OIP::BlockPool source;
    OIP::CompoundAttribute* root = OIP::loadAttributeTree(xml.data(), static_cast<uint32_t>(xml.size()), source);
    const std::vector<uint8_t> image = OIP::writeAttributeImage(*root);
    OIP::destroyTree(root);
    bool failed = false;
    bench::sideBySide(
        state,
        [&] {
            OIP::BlockPool pool;
            OIP::CompoundAttribute* tree = OIP::loadAttributeTree(image.data(), static_cast<uint32_t>(image.size()), pool);
            // The flag stays set after one failed load, whatever the later ones do, and is
            // reported once when the timing is over.
            failed = failed || !tree;
            OIP::destroyTree(tree);
        },
        [&] {
            TiXmlDocument doc;
            doc.Parse(xml.c_str());
            benchmark::DoNotOptimize(doc.FirstChildElement());
        });
    if (failed) state.SkipWithError("load failed");
    state.SetLabel("the made 5 MB parameter file's binary image loaded as a tree, against TinyXML parsing its text alone");
}
BENCHMARK(LoadImageAsTree)->Unit(benchmark::kMillisecond)->Iterations(8);

// 100 groups of 100 values: 10,000 leaves (10,101 nodes), looked up by "GroupN.valueM".
void DottedPathLookups(benchmark::State& state)
{
    // The paths below begin at the groups, because the look-ups start from the loaded root and do
    // not name it.
    std::string xml = "<root><object name=\"r\">";
    for (int g = 0; g < 100; ++g) {
        xml += "<object name=\"Group" + std::to_string(g) + "\">";
        for (int v = 0; v < 100; ++v)
            xml += "<integer name=\"value" + std::to_string(v) + "\" value=\"" + std::to_string(v) + "\"/>";
        xml += "</object>";
    }
    xml += "</object></root>";
    OIP::BlockPool pool;
    OIP::CompoundAttribute* root = OIP::loadAttributeTree(xml.data(), static_cast<uint32_t>(xml.size()), pool);
    std::vector<std::string> paths;
    // The fixed seed gives the same paths in every run.
    uint32_t seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        // Two steps are taken for each path, one for the group and one for the value, both from
        // the high bits. From 12345 the first step leaves 40352 there and the second 19164, so the
        // first path is "Group52.value64".
        seed = seed * 214013u + 2531011u;
        const int g = (seed >> 16) % 100;
        seed = seed * 214013u + 2531011u;
        const int v = (seed >> 16) % 100;
        // Both numbers lie in 0 to 99, so every path names a leaf that was written above, and only
        // look-ups of names that exist are timed. The strings are built here so that their making
        // is not.
        paths.push_back("Group" + std::to_string(g) + ".value" + std::to_string(v));
    }
    // The library's way to the same leaves: one hash table keyed by the whole dotted path.
    std::unordered_map<std::string, int> table;
    // The table gets the same 10,000 names and values as the tree, so both sides answer the same
    // questions.
    for (int g = 0; g < 100; ++g)
        for (int v = 0; v < 100; ++v) table.emplace("Group" + std::to_string(g) + ".value" + std::to_string(v), v);
    // The tree is handed the path as a C string, while the table hashes the whole std::string at
    // each look-up. Both go through the same paths in the same order.
    bench::sideBySide(
        state, [&] { for (const auto& path : paths) benchmark::DoNotOptimize(root->findPath(path.c_str())); },
        [&] { for (const auto& path : paths) benchmark::DoNotOptimize(table.find(path)); }, double(paths.size()));
    state.SetLabel("4,096 look-ups among 100 groups of 100 values, against std::unordered_map keyed by the whole path");
    // The timed look-ups use the tree through a reference to root, so it can go only after they
    // have ended, and while its pool is still there.
    OIP::destroyTree(root);
}
BENCHMARK(DottedPathLookups);

}  // namespace

BENCHMARK_MAIN();
