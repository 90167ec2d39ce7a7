/** @file PoliticalRelationsFuzz.cpp Feeds arbitrary bytes to the reader of the political relations file. */
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/attr/XmlParsing.h"

#include <tinyxml.h>

#include "StrategicLevel/cities/politics/CPoliticSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    core::parseXml(document, text.c_str(), nullptr);
    PoliticalRelations table;
    table.load(document.FirstChildElement("All"), "fuzz.xml");
    // Whatever the file says, every pair of systems is in one of the three blocs, or the table is empty.
    for (int row = 1; row <= politics::kSystemCount; ++row)
        for (int column = 1; column <= politics::kSystemCount; ++column) {
            const int cell = table.cell(row, column);
            if (table.empty() ? cell != -1 : (cell < 0 || cell > 2)) __builtin_trap();
        }
    return 0;
}
