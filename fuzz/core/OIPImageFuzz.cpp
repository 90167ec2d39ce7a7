/** @file OIPImageFuzz.cpp Binary tree images: any bytes after the magic must load cleanly or be refused. */
#include "core/attr/OIPLoader.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Lookups over everything a loaded tree holds, so bad pointers show.
void visit(const OIP::IAttribute& node)
{
    (void)node.valueText();
    for (uint32_t i = 0; i < node.childCount(); ++i) {
        const OIP::IAttribute* c = node.childAt(i);
        (void)node.findChild(c->name().c_str());
        visit(*c);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The seeds are whole image files; inputs without the magic get it added.
    std::vector<uint8_t> bytes;
    if (size < 4 || std::memcmp(data, OIP::IMAGE_MAGIC, 4) != 0) bytes.assign(OIP::IMAGE_MAGIC, OIP::IMAGE_MAGIC + 4);
    if (size) bytes.insert(bytes.end(), data, data + size);
    if (bytes.size() < 5) bytes.push_back(0);
    OIP::BlockPool pool;
    OIP::CompoundAttribute* root = OIP::loadAttributeTree(bytes.data(), static_cast<uint32_t>(bytes.size()), pool);
    if (root) {
        visit(*root);
        OIP::destroyTree(root);
    }
    return 0;
}
