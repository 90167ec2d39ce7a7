/** @file OIPXmlFuzz.cpp The XML form of parameter trees: any text must load cleanly or be refused. */
#include "core/attr/OIPLoader.h"

#include <cstdint>

namespace {
void visit(const OIP::IAttribute& node)
{
    (void)node.valueText();
    for (uint32_t i = 0; i < node.childCount(); ++i) visit(*node.childAt(i));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OIP::BlockPool pool;
    OIP::CompoundAttribute* root = OIP::loadAttributeTree(data, static_cast<uint32_t>(size), pool);
    if (root) {
        visit(*root);
        // A loaded tree survives the round trip through its image.
        std::vector<uint8_t> image = OIP::writeAttributeImage(*root);
        OIP::BlockPool again;
        OIP::CompoundAttribute* copy = OIP::loadAttributeTree(image.data(), static_cast<uint32_t>(image.size()), again);
        if (!copy) __builtin_trap();
        OIP::destroyTree(copy);
        OIP::destroyTree(root);
    }
    return 0;
}
