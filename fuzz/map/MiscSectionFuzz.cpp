/** @file MiscSectionFuzz.cpp Feeds arbitrary bytes to the map's misc section reader, then explodes and writes the objects. */
#include "core/attr/Attr.h"
#include "core/attr/AttrXml.h"
#include "map/misc/MiscObjects.h"

#include <cstddef>
#include <cstdint>

// Reads objects of two fixed types from the input, then runs an explosion, a bonus search, writing
// and an update over whatever was read, even if the section was cut short.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MiscsManager miscs(nullptr, "");
    // Type 2 has a BonusType and type 1 has none, so both kinds can appear.
    miscs.loadTypes(Attr::parseXmlText(
        "<root><object name=\"M\"><object name=\"a\"><integer name=\"ID\" value=\"1\" /><string name=\"Model\" "
        "value=\"a.obj\" /></object><object name=\"b\"><integer name=\"ID\" value=\"2\" /><string name=\"Model\" "
        "value=\"b.obj\" /><string name=\"BonusType\" value=\"Fuel\" /></object></object></root>"));
    map::ByteStream s{data, size, 0};
    miscs.readMap(s);
    // The cursor may stop exactly at the end, 10 of 10 bytes, but not beyond it.
    if (s.position > size) __builtin_trap();
    miscs.applyExplosion(Vector3(0, 0, 0), 100.0f, 10.0f);
    miscs.findBonus(Vector3(0, 0, 0), 0.0f, -1);
    MemoryBuffer out;
    miscs.writeMap(out);
    miscs.update();
    return 0;
}
