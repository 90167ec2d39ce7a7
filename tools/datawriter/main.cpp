/** @file main.cpp Command-line writer of the game's binary data files (tree images, 16-bit line files). */
#include "core/OIPLoader.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool readAll(const char* path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "writedata: cannot open \"" << path << "\"\n";
        return false;
    }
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
    std::cerr << "usage: writedata oipa IN.xml OUT.oipa | oipxml IN OUT.xml\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return usage();
    const std::string mode = argv[1];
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
        OIP::destroyTree(root);
        return ok ? 0 : 1;
    }
    return usage();
}
