/** @file CopyBufferFuzz.cpp Arbitrary bytes as the editor's copy-buffer file: read, written and read again. */
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/attr/AttrXml.h"
#include "editor/level/CopyBuffer.h"
#include "map/houses/BasicHouse.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One misc type (id 3) and one house type ("cottage") are known, so records of them are kept.
    static MiscsManager* miscs = [] {
        auto* m = new MiscsManager(nullptr, "");
        m->loadTypes(Attr::parseXmlText("<root><object name=\"crate\"><string name=\"ID\" value=\"3\"/>"
                                        "<string name=\"Model\" value=\"crate.bin\"/></object></root>"));
        return m;
    }();
    static CHouseManager* houses = [] {
        auto* h = new CHouseManager();
        auto type = std::make_unique<CBasicHouse>();
        type->name = "cottage";
        h->addType(std::move(type));
        return h;
    }();
    (void)miscs;
    (void)houses;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CopyBuffer buffer;
    if (!buffer.readText(text, "fuzz.buf", "Fuzz")) return 0;
    for (const CopyBuffer::Record& record : buffer.getRecords()) (void)record.offset();
    const std::string again = buffer.writeText("Fuzz");
    CopyBuffer second;
    if (!second.readText(again, "again.buf", "Fuzz") || second.size() != buffer.size()) __builtin_trap();
    return 0;
}
