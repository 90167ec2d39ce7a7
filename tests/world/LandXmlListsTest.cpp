/** @file LandXmlListsTest.cpp The landscape's XML lists (brushes, water cube maps, texture sets) against hostile files. */
#include "world/LandBrush.h"
#include "world/LandTextureSet.h"
#include "world/LandWater.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/LogCapture.h"
#include "world/WorldTestSupport.h"

using namespace worldtest;

namespace {

/// The test works in a folder of its own inside the scratch folder: the water's list has a fixed
/// game path ("Data\LandTextures\WaterRefl.xml"), which must not shadow the data other tests link.
struct OwnFolder {
    std::filesystem::path outer = std::filesystem::current_path();
    explicit OwnFolder(const char* name)
    {
        std::filesystem::remove_all(name);
        std::filesystem::create_directories(name);
        std::filesystem::current_path(name);
    }
    ~OwnFolder() { std::filesystem::current_path(outer); }
};

/// An element nested `depth` deep inside the list's root element.
std::string deepList(const std::string& root, size_t depth)
{
    std::string text = "<" + root + ">";
    for (size_t i = 0; i < depth; ++i) text += "<a>";
    for (size_t i = 0; i < depth; ++i) text += "</a>";
    return text + "</" + root + ">";
}

}  // namespace

// A file nested 100,000 deep overflowed the stack while a map loaded, and one whose text ends inside
// an entity made the parser read past its end: every list goes through the guarded parse, which
// refuses the first with an ERROR naming the file and reads the second only inside its own copy.
TEST(LandXmlLists, DeepOrCutFilesAreRefusedWithAnErrorNamingTheFile)
{
    OwnFolder folder("xmllists");
    std::filesystem::create_directories("Data/LandTextures");
    std::filesystem::create_directories("landtest");
    const std::string waterFile = "Data/LandTextures/WaterRefl.xml";
    const struct {
        const char* loader;
        std::string file;
        const char* named;  ///< as the log names it
        std::string root;
        std::function<bool()> load;
    } loaders[] = {
        {"brush list", "landtest/brushes.xml", "landtest/brushes.xml", "Brushes",
         [] {
             LandBrushList list;
             return LoadBrushList(list, "landtest/brushes.xml");
         }},
        {"water cube maps", waterFile, CLandWater::kCubemapListFile, "WaterRefl",
         [] {
             CLandWater water;
             return water.LoadCubemapList();
         }},
        {"texture set", "landtest/set.xml", "landtest/set.xml", "TextureSet",
         [] {
             CLandTextureSet set;
             return set.Load("landtest/set.xml", nullptr);
         }},
    };
    const struct {
        const char* what;
        std::function<std::string(const std::string& root)> text;
        const char* reason;
    } files[] = {
        {"nested 100,000 deep", [](const std::string& root) { return deepList(root, 100000); }, "nested more than"},
        {"ends inside an entity", [](const std::string& root) { return "<" + root + " a=\"&#x"; }, "XML error"},
        {"ends inside a name", [](const std::string& root) { return "<" + root + "><Refl><Na"; }, "XML error"},
    };
    for (const auto& l : loaders) {
        for (const auto& f : files) {
            SCOPED_TRACE(std::string(l.loader) + ", " + f.what);
            writeText(l.file, f.text(l.root));
            LogCapture log;
            EXPECT_FALSE(l.load());
            EXPECT_EQ(log.count("ERROR"), 1u);
            EXPECT_TRUE(log.contains(f.reason, "ERROR"));
            EXPECT_TRUE(log.contains(l.named, "ERROR"));
        }
    }
}
