/** @file MapFilesFuzz.cpp Arbitrary bytes as a map description and as a units file, read by one level. */
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzLevel.h"
#include "core/attr/AttrXml.h"
#include "core/attr/XmlParsing.h"
#include "tacticlevel/level/CTacticLevel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::prepareLevel();
    // One level for every input: made once, its players and map content cleared after each.
    static CTacticLevel* level = new CTacticLevel("fuzz");
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos) text.resize(text.find('\0'));
    level->readUnitsTree(Attr::parseXmlText(text.c_str()));
    TiXmlDocument doc;
    std::string reason;
    if (core::parseXml(doc, text.c_str(), &reason))
        if (const TiXmlElement* all = doc.FirstChildElement("All")) level->readDescription(all, "fuzz.xml");
    std::string description;
    level->writeDescription(description, nullptr);
    (void)level->makeUnitsTree();
    level->clearMapContent();
    return 0;
}
