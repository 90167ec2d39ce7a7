/** @file AuditsTest.cpp The findings of the file-system, texture and unit description audits on small made-up inputs. */
#include "debug/autotest/Audits.h"

#include "core/attr/OIPLoader.h"
#include "core/attr/OIPAttribute.h"

#include <gtest/gtest.h>

#include <map>

using audits::AuditReport;
using audits::FileEntry;
using audits::MountedFile;

namespace {

// The short name is whatever follows the last slash. For a path without one, find_last_of gives
// npos, adding 1 wraps to 0, and the whole path is the name. The copies are further files mounted
// under the same name.
FileEntry entry(const std::string& path, uint32_t size, std::vector<MountedFile> copies = {})
{
    return FileEntry{MountedFile{path, path.substr(path.find_last_of('/') + 1), size}, std::move(copies)};
}

/// The fault lines of a report, without the heading.
std::string faults(const AuditReport& report, const char* heading = "ERROR!!!\n")
{
    // rfind with position 0 matches at the very start only, so this is a "starts with" test. A
    // text without the heading comes back whole, which lets a report with no faults compare equal
    // to an empty string.
    return report.errors.rfind(heading, 0) == 0 ? report.errors.substr(std::string(heading).size()) : report.errors;
}

}  // namespace

TEST(FileSystemAudit, RuleLinesAreTakenAsWrittenAndOnlyWhenEnded)
{
    std::set<std::string> rules;
    // The carriage return is dropped, the blank line adds no rule and the two spellings of .psd
    // stay apart. The closing ".tga" has no line end after it, so it is not taken.
    audits::AddRuleLines(".psd\r\n.PSD\n\n.tga", rules);
    EXPECT_EQ(rules, (std::set<std::string>{".psd", ".PSD"}));
}

TEST(FileSystemAudit, EachNameBreaksAtMostTheFirstRuleItMeets)
{
    audits::NameRules rules;
    rules.wrongExtensions = {".psd", ".PSD"};
    rules.wrongSubstrings = {"copy", "UV"};
    // data/copy.psd breaks both an extension rule and a text rule, and only the extension is
    // reported. Under the rule "UV" the name Uv.dds is a fault while uvmap.dds is not, and "copy"
    // also catches "Copy". The bytes d0 b0 are the UTF-8 form of a Cyrillic letter; the hex escape
    // ends there because the "v" after it is no hex digit.
    const struct {
        const char* path;
        const char* line;  // empty: no fault
    } cases[] = {
        {"data/Uv.dds", "Wrong file name: data/Uv.dds\n"},
        {"data/uvmap.dds", ""},
        {"data/Back.PSD", "Wrong ext for file name: data/Back.PSD\n"},
        {"data/copy.psd", "Wrong ext for file name: data/copy.psd\n"},
        {"data/Grass Copy.tga", "Wrong file name: data/Grass Copy.tga\n"},
        {"data/tr\xd0\xb0va.tga", "Wrong file name (used russian chars): data/tr\xd0\xb0va.tga\n"},
        {"data/grass.tga", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const AuditReport report = audits::AuditFileSystem({entry(c.path, 10)}, rules);
        EXPECT_EQ(faults(report), c.line);
        // A row with an empty line starts with the terminating zero, so failed() has to be true
        // for exactly the rows that name a fault.
        EXPECT_EQ(report.failed(), *c.line != 0);
    }
    // The exact rule only: "uv" listed among the texts no name may hold catches uvmap too.
    rules.wrongSubstrings.insert("uv");
    EXPECT_EQ(faults(audits::AuditFileSystem({entry("data/uvmap.dds", 1)}, rules)), "Wrong file name: data/uvmap.dds\n");
}

TEST(FileSystemAudit, ANameMountedThreeTimesIsCountedEverywhereAndListedOnce)
{
    // Three spellings that differ only in case count as one name, and the fault line uses the
    // spelling of the first file. The file "notes" has no extension and falls into a group of its
    // own.
    const std::vector<FileEntry> entries = {
        entry("a/Grass.tga", 100, {MountedFile{"b/grass.tga", "grass.tga", 40}, MountedFile{"c/GRASS.tga", "GRASS.tga", 60}}),
        entry("a/Sky.dds", 100),
        entry("a/notes", 7),
    };
    const AuditReport report = audits::AuditFileSystem(entries, audits::NameRules());
    EXPECT_EQ(faults(report), "File with name Grass.tga found in 3 places:\na/Grass.tga\nb/grass.tga\nc/GRASS.tga\n\n");
    const std::string info = report.information;
    // The copies count too: 1 + 2 + 1 + 1 = 5 files, and 100 + 40 + 60 + 100 + 7 = 307 bytes. The
    // text after the bracket is left open here.
    EXPECT_EQ(info.rfind("\n\n\n\n\n\n\n\nInformation:\nFiles count: 5. Summary files size: 307 ( ", 0), 0u) << info;
    EXPECT_NE(info.find("Ext:  Count: 1 With summary size: 7 ( "), std::string::npos);
    EXPECT_NE(info.find("Ext: .dds Count: 1 With summary size: 100 ( "), std::string::npos);
    EXPECT_NE(info.find("Ext: .tga Count: 3 With summary size: 200 ( "), std::string::npos);
    // By size, largest first, equal sizes in the order of their paths; a name once, with its first file's size.
    const size_t bySize = info.find("\nFiles by size:\n");
    ASSERT_NE(bySize, std::string::npos);
    // Cutting the text at the heading keeps the searches below from hitting anything in the parts
    // above it.
    const std::string sizes = info.substr(bySize);
    EXPECT_LT(sizes.find("Grass.tga Size = 100( "), sizes.find("Sky.dds Size = 100( "));
    EXPECT_LT(sizes.find("Sky.dds Size = 100( "), sizes.find("notes Size = 7( "));
    // The search heeds case, so this shows that the copy b/grass.tga gets no row of its own beside
    // Grass.tga.
    EXPECT_EQ(sizes.find("grass.tga"), std::string::npos);
}

TEST(FileSystemAudit, AFileSystemWithNothingWrongPassesAndStillCounts)
{
    const AuditReport empty = audits::AuditFileSystem({}, audits::NameRules());
    EXPECT_FALSE(empty.failed());
    EXPECT_NE(empty.information.find("Files count: 0. Summary files size: 0 ( 0"), std::string::npos) << empty.information;
}

TEST(TextureAudit, ReportsFailuresOddEdgesAndSourceImagesWithTheCensus)
{
    // The numbers are width, height, memory in bytes and type, as the report prints them: 512 *
    // 256 * 4 = 524288 bytes, shown as 0.5 Mb. The keys are names without a folder, since that is
    // what the loader is asked for.
    const std::map<std::string, audits::LoadedTexture> files = {
        {"Sky.DDS", {512, 256, 512 * 256 * 4, 21}},
        {"Odd.tga", {500, 256, 500 * 256 * 4, 21}},
        {"Tall.png", {256, 512, 256 * 512 * 4, 21}},
    };
    // Counting the calls per name shows both how often a failing texture is tried again and which
    // files never reach the loader.
    std::map<std::string, int> attempts;
    auto load = [&](const std::string& name, audits::LoadedTexture& out) {
        ++attempts[name];
        if (name == "Flaky.bmp") {
            // The output is filled even on the attempt that fails; the audit has to go by the
            // returned value.
            out = {4, 4, 64, 21};
            return attempts[name] == 2;  // loads on the second attempt
        }
        auto it = files.find(name);
        if (it == files.end()) return false;
        out = it->second;
        return true;
    };
    const std::vector<FileEntry> entries = {entry("t/Broken.tga", 1), entry("t/Flaky.bmp", 1), entry("t/Odd.tga", 1),
                                            entry("t/Sky.DDS", 1),    entry("t/Sky.psd", 1),   entry("t/Tall.png", 1),
                                            entry("t/notes.txt", 1)};
    const AuditReport report = audits::AuditTextures(entries, load);
    // The faults follow the order of the entries. Odd.tga is named because 500 is no power of 2,
    // though 256 is. Flaky.bmp is absent, as a load that works on a later attempt is no fault.
    EXPECT_EQ(faults(report), "Cannot load: Broken.tga\nTexture is not power of 2: t/Odd.tga ( 500x256 )\n"
                              "!!!!!!! Офигели чтоли, psd комитить? File: Sky.psd\n");
    // A texture that keeps failing is given up after the third attempt.
    EXPECT_EQ(attempts["Broken.tga"], 3);
    EXPECT_EQ(attempts["Flaky.bmp"], 2);
    EXPECT_EQ(attempts.count("Sky.psd") + attempts.count("notes.txt"), 0u);
    const std::string& info = report.information;
    // Four textures loaded: Flaky, Odd, Sky and Tall. Broken.tga is left out of the count, but its
    // failure is repeated in this part of the report.
    EXPECT_EQ(info.rfind("\n\n\n\n\n\n\n\nFiles by size:\nCannot load: Broken.tga\nTextures count: 4\n", 0), 0u) << info;
    // Equal memory: the resolution first seen later stands on top.
    EXPECT_NE(info.find("\n\nTextures count sorted by size:\n256x512 - 1\n512x256 - 1\n500x256 - 1\n4x4 - 1\n"), std::string::npos)
        << info;
    // In the list of single files the tie goes the other way: Sky.DDS and Tall.png take equal
    // memory, and the one met first stands first.
    EXPECT_LT(info.find("Texure: Sky.DDS Size: 512x256 Memory: 524288 ( 0.5 Mb) Type: 21\n"),
              info.find("Texure: Tall.png Size: 256x512"));
}

TEST(TextureAudit, NoTextureAtAllPassesWithTheCountLine)
{
    // The loader is empty, so the audit must pass over a text file without calling it.
    const AuditReport report = audits::AuditTextures({entry("a/readme.txt", 3)}, {});
    EXPECT_FALSE(report.failed());
    EXPECT_NE(report.information.find("Textures count: 0\n"), std::string::npos);
}

TEST(UnitDescriptionAudit, EveryRowNeedsItsDescriptionOrItsBinaryTwin)
{
    // The rows stand out of name order on purpose of the check below, which expects them sorted.
    // "mm_part" has no SMU at all, "bb_blank" an empty one, and "xy" is shorter than any extension
    // that could be swapped.
    const std::string xml =
        "<root><object name=\"GameParams\"><object name=\"Units\">"
        "<object name=\"zz_tank\"><string name=\"SMU\" value=\"Data\\Units\\tank.xml\"/></object>"
        "<object name=\"aa_gun\"><string name=\"SMU\" value=\"Data\\Units\\gun.smu\"/></object>"
        "<object name=\"mm_part\"><string name=\"Type\" value=\"part\"/></object>"
        "<object name=\"nn_short\"><string name=\"SMU\" value=\"xy\"/></object>"
        "<object name=\"bb_blank\"><string name=\"SMU\" value=\"\"/></object>"
        "</object></object></root>";
    // Both trees of this test are loaded through this pool, which therefore has to live as long as
    // either root is read.
    OIP::BlockPool pool;
    const OIP::IAttribute* root = OIP::loadAttributeTree(xml.data(), uint32_t(xml.size()), pool);
    ASSERT_NE(root, nullptr);
    // Only the .smb file is mounted. The row "aa_gun" names gun.smu and passes through that twin,
    // so it is absent from the errors.
    const std::set<std::string> mounted = {"Data\\Units\\gun.smb"};
    const AuditReport report =
        audits::AuditUnitDescriptions(root, [&](const std::string& name) { return mounted.count(name) != 0; });
    EXPECT_EQ(report.errors, "ERRORS:\nbb_blank: SMU is empty\nmm_part: SMU is empty\nnn_short: SMU (xy) not exist\n"
                             "zz_tank: SMU (Data\\Units\\tank.xml) not exist\n");

    const std::string none = "<root><object name=\"GameParams\"><object name=\"Ammos\"/></object></root>";
    const OIP::IAttribute* withoutUnits = OIP::loadAttributeTree(none.data(), uint32_t(none.size()), pool);
    ASSERT_NE(withoutUnits, nullptr);
    EXPECT_EQ(audits::AuditUnitDescriptions(withoutUnits, {}).errors, "ERRORS:\nnot find Units attribute in GameParams\n");
}
