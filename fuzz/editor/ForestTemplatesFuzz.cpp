/** @file ForestTemplatesFuzz.cpp Arbitrary bytes as the editor's forest template file: read, and tree kinds drawn from each forest. */
#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/tools/ForestTemplates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CTreeTemplate templates;
    templates.LoadFromXmlText(text, "fuzz.xml");
    if (templates.names().size() != templates.forests().size()) __builtin_trap();
    for (const TreeTemplate& forest : templates.forests()) {
        // A forest read is one that can be planted: a tree per position, every kind a drawn one or the default.
        if (forest.positions.size() != forest.count || forest.name.empty()) __builtin_trap();
        float last = 0.0f;
        for (const auto& [cumulative, kind] : forest.types) {
            if (!(cumulative > last) || cumulative > 1.0001f) __builtin_trap();
            last = cumulative;
            (void)kind;
        }
        (void)forest.drawType(0);
    }
    return 0;
}
