/** @file Audits.cpp The findings of the file-system, texture and unit description audits. */
#include "debug/autotest/Audits.h"

#include "core/attr/OIPAttribute.h"
#include "core/text/StringUtils.h"
#include "engine/vfs/VFSManager.h"

#include <algorithm>
#include <map>
#include <utility>

namespace audits {

namespace {

// Factor from bytes to units of 1048576 bytes: 524288 becomes 0.5.
constexpr float kBytesToMb = 1.0f / (1024.0f * 1024.0f);

// Works on its own copy, so the caller's spelling survives for the report. Bytes outside A-Z stay
// as they are, which keeps UTF-8 sequences whole.
std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

/// Name and extension (with its dot; empty without one) of a bare name, split at its last dot.
void splitBareName(const std::string& bareName, std::string& name, std::string& extension)
{
    SplitPath(bareName, nullptr, &name, &extension);
}

// Narrowing to float rounds large sums, so this figure is only for reading; the callers print the
// byte count beside it.
std::string megabytes(double bytes) { return FloatToString(float(bytes) * kBytesToMb); }

bool isPowerOfTwo(int32_t edge)
{
    // An empty edge counts as one.
    if (edge == 0) return true;
    // A power of two has one bit set, and subtracting one clears it: 64 & 63 is 0, while 96 & 95
    // leaves 64. Negative edges fail the first test.
    return edge > 0 && (edge & (edge - 1)) == 0;
}

}  // namespace

std::vector<FileEntry> CollectFilesByName(const VFS::VFSManager& files)
{
    std::vector<FileEntry> entries;
    for (const auto& [key, list] : files.getFilesByName()) {
        // A name without a usable first file is dropped whole, later copies included, because the
        // audits read `first` without checking it.
        if (list.empty() || !list.front()) continue;
        FileEntry entry;
        auto describe = [](const VFS::FileHandle& file) {
            return MountedFile{file->getPath(), file->getBareName(), file->getSize()};
        };
        entry.first = describe(list.front());
        for (size_t i = 1; i < list.size(); ++i)
            if (list[i]) entry.laterCopies.push_back(describe(list[i]));
        entries.push_back(std::move(entry));
    }
    // This order carries into the reports: the audits walk the entries as sorted here, and their
    // own stable sorts fall back on it for ties.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FileEntry& a, const FileEntry& b) { return a.first.path < b.first.path; });
    return entries;
}

void AddRuleLines(const std::string& text, std::set<std::string>& rules)
{
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        // For "uv\r\nold\n" the CR at 2 adds "uv", the LF at 3 finds nothing since its line start,
        // and the LF at 7 adds "old". So CR LF pairs yield no empty rule, which as a substring
        // would match every name.
        if (i > start) rules.insert(text.substr(start, i - start));
        start = i + 1;
    }
}

// One pass over the entries collects naming faults and fills the tallies; the census and the
// duplicate list are then written from those tallies. Naming rules see only the first file of an
// entry, while counts and total sizes include its later copies.
AuditReport AuditFileSystem(const std::vector<FileEntry>& entries, const NameRules& rules)
{
    AuditReport report;
    std::map<std::string, int> countByName;
    // File count and summed bytes, keyed by the extension as spelled, so ".TGA" and ".tga" get
    // separate rows.
    std::map<std::string, std::pair<int, int32_t>> byExtension;
    std::vector<std::pair<uint32_t, std::string>> bySize;
    int32_t totalCount = 0;
    int32_t totalBytes = 0;
    for (const FileEntry& entry : entries) {
        const MountedFile& f = entry.first;
        ++countByName[f.bareName];
        // Only the first file gets a row in the list by size; later copies show up in the totals.
        bySize.emplace_back(f.size, f.bareName);
        ++totalCount;
        totalBytes += int32_t(f.size);
        std::string name, extension;
        splitBareName(f.bareName, name, extension);
        const std::string lowerName = lowerAscii(name);
        // The first matching test wins, so a file yields at most one naming fault. This one
        // compares the whole name: "UV.tga" is caught, "uv2.tga" goes on to the next tests.
        if (rules.wrongNames.count(lowerName)) {
            report.errors += "Wrong file name: " + f.path + "\n";
        } else if (rules.wrongExtensions.count(lowerAscii(extension))) {
            report.errors += "Wrong ext for file name: " + f.path + "\n";
        } else if (std::any_of(rules.wrongSubstrings.begin(), rules.wrongSubstrings.end(),
                               [&](const std::string& part) { return lowerName.find(part) != std::string::npos; })) {
            report.errors += "Wrong file name: " + f.path + "\n";
        } else if (std::any_of(name.begin(), name.end(), [](char c) { return uint8_t(c) >= 0xC0; })) {
            // The lead byte of a multi-byte UTF-8 character is above 0xC0, so letters of other
            // scripts land here too. Without the cast to unsigned, a signed char could never reach
            // that value.
            report.errors += "Wrong file name (used russian chars): " + f.path + "\n";
        }
        auto& ext = byExtension[extension];
        ++ext.first;
        ext.second += int32_t(f.size);
        for (const MountedFile& copy : entry.laterCopies) {
            // Copies count under the first file's spelling, so names differing only in letter case
            // add up to one duplicate.
            ++countByName[f.bareName];
            ++ext.first;
            ext.second += int32_t(copy.size);
            ++totalCount;
            totalBytes += int32_t(copy.size);
        }
    }
    std::string& info = report.information;
    info += "Files count: " + IntToString(totalCount) + ". Summary files size: " + IntToString(totalBytes) + " ( " +
            megabytes(totalBytes) + " Mb)\n";
    info += "\nFiles by ext:\n";
    for (const auto& [extension, figures] : byExtension)
        info += "Ext: " + extension + " Count: " + IntToString(figures.first) + " With summary size: " +
                IntToString(figures.second) + " ( " + megabytes(figures.second) + " Mb)\n";
    info += "\nFiles by size:\n";
    std::stable_sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [size, bareName] : bySize)
        info += bareName + " Size = " + IntToString(int32_t(size)) + "( " + megabytes(size) + " Mb)\n";
    for (const auto& [bareName, count] : countByName) {
        if (count == 1) continue;
        report.errors += "File with name " + bareName + " found in " + IntToString(count) + " places:\n";
        // The tally holds no paths, so the entries are searched again. A file with two later
        // copies has count 3 and lists three paths.
        for (const FileEntry& entry : entries) {
            if (entry.first.bareName != bareName) continue;
            report.errors += entry.first.path + "\n";
            for (const MountedFile& copy : entry.laterCopies) report.errors += copy.path + "\n";
        }
        report.errors += "\n";
    }
    // The heading must stay conditional: a report fails as soon as `errors` is not empty, so
    // adding it regardless would fail a run without faults.
    if (!report.errors.empty()) report.errors = "ERROR!!!\n" + report.errors;
    if (!report.information.empty()) report.information = "\n\n\n\n\n\n\n\nInformation:\n" + report.information;
    return report;
}

// Loads the first file of each entry through `load` and keeps only its figures. Failed files
// appear in both texts but stay out of the count, the memory sum and the tables.
AuditReport AuditTextures(const std::vector<FileEntry>& entries, const TextureLoader& load)
{
    static const std::set<std::string> kTextureExtensions{".tga", ".dds", ".bmp", ".png"};
    constexpr int kAttempts = 3;
    AuditReport report;
    struct Loaded {
        std::string name;
        LoadedTexture texture;
    };
    std::vector<std::pair<int32_t, Loaded>> byMemory;
    std::map<std::string, int> resolutionCounts;
    std::vector<std::pair<int32_t, std::string>> resolutions;
    int32_t count = 0;
    double totalMemory = 0;
    for (const FileEntry& entry : entries) {
        const MountedFile& f = entry.first;
        std::string name, extension;
        // Lower-cased only to choose by extension; loading and reporting use the name as mounted.
        splitBareName(lowerAscii(f.bareName), name, extension);
        if (!kTextureExtensions.count(extension)) {
            if (extension == ".psd") report.errors += "!!!!!!! Офигели чтоли, psd комитить? File: " + f.bareName + "\n";
            continue;
        }
        LoadedTexture texture;
        bool loaded = false;
        for (int attempt = 0; attempt < kAttempts && !loaded; ++attempt) {
            // Each try starts from a fresh record, so nothing a failed try wrote remains. An empty
            // `load` counts as a failure instead of being called, which would throw.
            texture = LoadedTexture();
            loaded = load && load(f.bareName, texture);
        }
        if (!loaded) {
            report.errors += "Cannot load: " + f.bareName + "\n";
            report.information += "Cannot load: " + f.bareName + "\n";
            continue;
        }
        byMemory.push_back({texture.memory, Loaded{f.bareName, texture}});
        const std::string resolution = IntToString(texture.width) + "x" + IntToString(texture.height);
        // The old count is 0 only at the first sight of a resolution, so three 64x64 textures make
        // one row with count 3. The row is placed by the memory of the first of them.
        if (resolutionCounts[resolution]++ == 0) resolutions.emplace_back(texture.memory, resolution);
        ++count;
        // Summed as double, which holds whole byte counts exactly far beyond the 32-bit range.
        totalMemory += texture.memory;
        if (!isPowerOfTwo(texture.width) || !isPowerOfTwo(texture.height))
            report.errors += "Texture is not power of 2: " + f.path + " ( " + IntToString(texture.width) + "x" +
                             IntToString(texture.height) + " )\n";
    }
    std::string& info = report.information;
    info += "Textures count: " + IntToString(count) + "\n";
    info += "Textures summary in memory size: " + DoubleToString(totalMemory) + " ( " +
            DoubleToString(totalMemory / (1024.0 * 1024.0)) + " Mb)\n";
    info += "\n\nTextures count sorted by size:\n";
    // Sorted ascending and read backwards below: largest memory first, and among equals the
    // resolution met last comes first.
    std::stable_sort(resolutions.begin(), resolutions.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = resolutions.rbegin(); it != resolutions.rend(); ++it)
        info += it->second + " - " + IntToString(resolutionCounts[it->second]) + "\n";
    info += "\n\nTextures info sorted by memory size:\n";
    std::stable_sort(byMemory.begin(), byMemory.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [memory, each] : byMemory)
        info += "Texure: " + each.name + " Size: " + IntToString(each.texture.width) + "x" + IntToString(each.texture.height) +
                " Memory: " + IntToString(memory) + " ( " + megabytes(memory) + " Mb) Type: " +
                IntToString(int(each.texture.format)) + "\n";
    if (!report.errors.empty()) report.errors = "ERROR!!!\n" + report.errors;
    if (!report.information.empty()) report.information = "\n\n\n\n\n\n\n\nFiles by size:\n" + report.information;
    return report;
}

AuditReport AuditUnitDescriptions(const OIP::IAttribute* gameParams, const FileLookup& exists)
{
    AuditReport report;
    // Absent parameters and an absent "Units" child end in the same single fault.
    const OIP::IAttribute* units = gameParams ? gameParams->findChild("Units") : nullptr;
    if (!units) {
        report.errors = "not find Units attribute in GameParams\n";
    } else {
        // Children are kept in name order, whatever their order in the file.
        for (uint32_t i = 0; i < units->childCount(); ++i) {
            const OIP::IAttribute* row = units->childAt(i);
            if (!row) continue;
            const std::string rowName = row->name().c_str();
            const OIP::IAttribute* smu = row->findChild("SMU");
            std::string path;
            // The type is checked before the cast, since the cast itself checks nothing. An "SMU"
            // of another type leaves the path empty and is reported like a missing one.
            if (smu && smu->type() == OIP::TYPE_STRING)
                path = static_cast<const OIP::Attribute<OIP::TYPE_STRING>*>(smu)->value.c_str();
            if (path.empty()) {
                report.errors += rowName + ": SMU is empty\n";
                continue;
            }
            // With an empty `exists`, each named path is reported as not there. Otherwise the name
            // as given is tried first, then its last three characters are swapped: "tank.abc"
            // becomes "tank.smb". Shorter paths skip that second try, as the subtraction would
            // wrap around.
            bool found = exists && exists(path);
            // The binary twin of a description: the same name ending in "smb".
            if (!found && path.size() >= 3 && exists) found = exists(path.substr(0, path.size() - 3) + "smb");
            if (!found) report.errors += rowName + ": SMU (" + path + ") not exist\n";
        }
    }
    if (!report.errors.empty()) report.errors = "ERRORS:\n" + report.errors;
    return report;
}

}  // namespace audits
