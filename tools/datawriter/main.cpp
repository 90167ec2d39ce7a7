/** @file main.cpp Command-line writer of the game's binary data files (tree images, 16-bit line files). */
#include "core/text/ArgStringTable.h"
#include "core/attr/OIPLoader.h"
#include "core/text/StringTable.h"
#include "core/io/TextLineFile.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Converts attribute trees between XML and the binary image, encodes text sources, and checks that
// data files load. main picks the mode by its first argument and the argument count; each
// conversion reads the whole input into memory, transforms it and writes the result in one go.
// Trees live in a BlockPool that the caller declares before loading and are destroyed before it
// goes out of scope. The exit code is 0 for success, 1 for a file that fails and 2 for wrong
// usage.
bool readAll(const char* path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "writedata: cannot open \"" << path << "\"\n";
        return false;
    }
    // Stream buffer iterators take every byte as it is, where formatted reading would skip white
    // space.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeAll(const char* path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::cerr << "writedata: cannot write \"" << path << "\"\n";
        return false;
    }
    return true;
}

// Returns null after printing the reason, so callers just exit with 1. A tree that is returned
// belongs to the caller, who must pass it to destroyTree while the pool still exists.
OIP::CompoundAttribute* loadTree(const char* path, OIP::BlockPool& pool)
{
    std::vector<uint8_t> bytes;
    if (!readAll(path, bytes)) return nullptr;
    std::string error;
    OIP::CompoundAttribute* root =
        OIP::loadAttributeTree(bytes.data(), static_cast<uint32_t>(bytes.size()), pool, &error);
    if (!root) std::cerr << "writedata: \"" << path << "\": " << error << "\n";
    return root;
}

int usage()
{
    std::cerr << "usage: writedata oipa IN.xml OUT.oipa | oipxml IN OUT.xml | text16 IN.txt OUT\n"
                 "       writedata check oip|st|stt|ast FILE\n";
    return 2;
}

// Loads a file as the game would and says what it holds.
int check(const std::string& kind, const char* path)
{
    if (kind == "oip") {
        OIP::BlockPool pool;
        OIP::CompoundAttribute* root = loadTree(path, pool);
        if (!root) return 1;
        std::cout << path << ": tree \"" << root->name().c_str() << "\" with " << root->childCount() << " children\n";
        OIP::destroyTree(root);
        return 0;
    }
    // The three table kinds share this read, which comes before the kind is examined: an unknown
    // kind with an unreadable file reports the file and returns 1, not the usage text.
    std::vector<uint8_t> bytes;
    if (!readAll(path, bytes)) return 1;
    size_t count = 0;
    bool ok = false;
    if (kind == "st") {
        CStringTable table;
        ok = table.loadBytes(bytes.data(), bytes.size(), path);
        // Taken even when loading failed, but printed only after ok has been tested.
        count = table.entries().size();
    } else if (kind == "stt") {
        TextRecordTable table;
        ok = table.loadBytes(bytes.data(), bytes.size(), path);
        count = table.bodies().size();
    } else if (kind == "ast") {
        ArgStringTable table(nullptr);
        ok = table.loadBytes(bytes.data(), bytes.size(), path);
        count = table.size();
    } else {
        return usage();
    }
    if (!ok) {
        std::cerr << "writedata: \"" << path << "\" is not a readable " << kind << " file\n";
        return 1;
    }
    std::cout << path << ": " << count << " entries\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    // Both directions load through the same call and differ only in the writer, so the input is
    // not checked against the mode.
    if ((mode == "oipa" || mode == "oipxml") && argc == 4) {
        OIP::BlockPool pool;
        OIP::CompoundAttribute* root = loadTree(argv[2], pool);
        if (!root) return 1;
        bool ok;
        if (mode == "oipa") {
            const std::vector<uint8_t> image = OIP::writeAttributeImage(*root);
            ok = writeAll(argv[3], image.data(), image.size());
        } else {
            const std::string xml = OIP::writeAttributeXml(*root);
            ok = writeAll(argv[3], xml.data(), xml.size());
        }
        // Reached whether or not the write succeeded, so the tree is released on both paths before
        // the pool.
        OIP::destroyTree(root);
        return ok ? 0 : 1;
    }
    if (mode == "text16" && argc == 4) {
        std::vector<uint8_t> source;
        if (!readAll(argv[2], source)) return 1;
        // Building the string from a range keeps zero bytes, which a C string would end at.
        const std::string bytes = core::encodeTextSource(std::string(source.begin(), source.end()));
        return writeAll(argv[3], bytes.data(), bytes.size()) ? 0 : 1;
    }
    if (mode == "check" && argc == 4) return check(argv[2], argv[3]);
    // Also catches a known mode with the wrong number of arguments.
    return usage();
}
