/** @file AttrXmlFuzz.cpp Attribute-tree files from arbitrary bytes: as text, and as a file (plain or gzip) with includes. */
#include "core/attr/AttrXml.h"

#include "FuzzScratch.h"

#include <cstdint>
#include <string>

namespace {

// Walks every attribute, as the game's readers do.
void visit(const AttrHolder& holder, int depth)
{
    for (const auto& [name, child] : holder) {
        (void)child->getText();
        if (child->getType() == Attr::TYPE_OBJECT && depth < 64) visit(AttrHolder::fromAttribute(child), depth + 1);
    }
}

// Files the input may include: a small tree, a damaged one, and itself (a cycle).
void writeIncludes()
{
    static bool written = false;
    if (written) return;
    written = true;
    const std::string part = "<?xml version=\"1.0\"?><root><object name=\"part\"><integer name=\"n\" value=\"1\"/>"
                             "<include file=\"input.xml\"/></object></root>";
    fuzzing::writeScratchFile("part.xml", reinterpret_cast<const uint8_t*>(part.data()), part.size());
    const std::string broken = "<root><object name=\"broken\"><float name=\"f\" value=\"x\"";
    fuzzing::writeScratchFile("broken.xml", reinterpret_cast<const uint8_t*>(broken.data()), broken.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeIncludes();
    const std::string text(reinterpret_cast<const char*>(data), size);
    visit(Attr::parseXmlText(text.c_str()), 0);
    // The file form: gzip or plain, includes resolved beside it.
    const std::string path = fuzzing::writeScratchFile("input.xml", data, size);
    visit(Attr::loadFromFile(path, std::string()), 0);
    return 0;
}
