/** @file MapObjectFiles.cpp Reading and writing the map objects and the zone borders. */
#include "StrategicLevel/map/files/MapObjectFiles.h"

#include "core/attr/XmlParsing.h"
#include "core/text/StringUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace slfiles {

namespace {

// Turns map objects and zone borders into XML text and back. Both readers parse through parseAll,
// build a local list and move it to the caller only after the last element has passed, so a
// failure leaves the caller's list as it was. The names in this table stand in the order of
// BorderRecord::Kind, because the writer indexes it by kind and the reader takes the matching
// index as the kind.
const char* const kBorderKinds[] = {"Shared", "OneSided", "Merged"};

std::string numberText(float v)
{
    // Nine significant digits are enough to read the same float back: 0.1f is written as
    // "0.100000001".
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", double(v));
    return buffer;
}

// A whole attribute as a finite number; false otherwise.
bool attributeNumber(const TiXmlElement* e, const char* name, double& out)
{
    const std::string* text = e ? core::xmlAttribute(e, name) : nullptr;
    if (!text || text->empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text->c_str(), &end);
    // The number must reach the end of the text, so "12abc" is refused, as are "nan" and "inf".
    // The output is set only after this check, which lets a caller try a second attribute or keep
    // its default.
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string attributeText(const TiXmlElement* e, const char* name)
{
    const std::string* text = e ? core::xmlAttribute(e, name) : nullptr;
    return text ? *text : std::string();
}

// The document belongs to the caller because the returned root points into it: it must outlive
// every use of the elements.
const TiXmlElement* parseAll(const std::string& text, TiXmlDocument& document, std::string& why)
{
    if (!core::parseXml(document, text.c_str(), &why)) return nullptr;
    const TiXmlElement* root = document.RootElement();
    if (!root || std::string(root->Value()) != "All") {
        why = "has no root element \"All\"";
        return nullptr;
    }
    return root;
}

}  // namespace

std::string nameToken(const std::string& name, int index)
{
    const std::vector<std::string> tokens = SplitString(name, "_");
    // The sign is tested before the cast, as a negative index would become a huge size_t. For
    // "FORT_OF_ZONE_K7", index 3 gives "K7" and index 4 an empty string.
    return index >= 0 && size_t(index) < tokens.size() ? tokens[size_t(index)] : std::string();
}

std::string writeMapObjects(const std::vector<MapObject>& objects)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" ?>\n<All>\n";
    for (const MapObject& o : objects) {
        // The file holds z with the opposite sign to the map: a position z of 5 is written as
        // "-5", and readMapObjects negates it back to 5. The two must change together.
        out << "    <Object>\n        <ObjectType value=\"" << o.type << "\" />\n        <Name value=\"" << o.name
            << "\" />\n        <ObjectFileName value=\"" << o.objectFileName << "\" />\n        <Translate x=\""
            << numberText(o.position.x) << "\" y=\"" << numberText(o.position.y) << "\" z=\"" << numberText(-o.position.z)
            << "\" />\n    </Object>\n";
    }
    out << "</All>\n";
    return out.str();
}

bool readMapObjects(const std::string& text, std::vector<MapObject>& out, std::string& why)
{
    TiXmlDocument document;
    const TiXmlElement* root = parseAll(text, document, why);
    if (!root) return false;
    std::vector<MapObject> objects;
    int index = 0;
    for (const TiXmlElement* e = root->FirstChildElement("Object"); e; e = e->NextSiblingElement("Object"), ++index) {
        MapObject o;
        double type = -1;
        const TiXmlElement* typeElement = e->FirstChildElement("ObjectType");
        // The type may stand in "value" or, failing that, in "number". A missing "ObjectType"
        // element arrives here as null and fails both tries.
        if (!attributeNumber(typeElement, "value", type) && !attributeNumber(typeElement, "number", type)) {
            why = "object " + std::to_string(index) + " has no \"ObjectType\" number";
            return false;
        }
        o.type = int(type);
        o.name = attributeText(e->FirstChildElement("Name"), "value");
        o.objectFileName = attributeText(e->FirstChildElement("ObjectFileName"), "value");
        // An object without "Translate" stays at the origin, but one that has it must give all
        // three coordinates.
        if (const TiXmlElement* t = e->FirstChildElement("Translate")) {
            double x = 0, y = 0, z = 0;
            if (!attributeNumber(t, "x", x) || !attributeNumber(t, "y", y) || !attributeNumber(t, "z", z)) {
                why = "object " + std::to_string(index) + " (\"" + o.name + "\") has a \"Translate\" that is not three numbers";
                return false;
            }
            o.position = Vector3(float(x), float(y), float(-z));
        }
        objects.push_back(std::move(o));
    }
    out = std::move(objects);
    return true;
}

std::string writeBorders(const std::vector<BorderRecord>& borders)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" ?>\n<All>\n";
    for (const BorderRecord& b : borders) {
        // A kind outside 0 to 2 is written as "Shared", which keeps the table index in range.
        out << "    <Border Kind=\"" << kBorderKinds[b.kind >= 0 && b.kind <= 2 ? b.kind : 0] << "\" ZoneA=\"" << b.zoneA
            << "\" ZoneB=\"" << b.zoneB << "\" Points=\"";
        // Only x and z are written, and z keeps its sign here, unlike in the map objects. Points
        // must come in pairs, or readBorders refuses the text.
        for (size_t i = 0; i < b.points.size(); ++i)
            out << (i ? " " : "") << numberText(b.points[i].x) << ' ' << numberText(b.points[i].z);
        out << "\" />\n";
    }
    out << "</All>\n";
    return out.str();
}

bool readBorders(const std::string& text, std::vector<BorderRecord>& out, std::string& why)
{
    TiXmlDocument document;
    const TiXmlElement* root = parseAll(text, document, why);
    if (!root) return false;
    std::vector<BorderRecord> borders;
    int index = 0;
    for (const TiXmlElement* e = root->FirstChildElement("Border"); e; e = e->NextSiblingElement("Border"), ++index) {
        BorderRecord b;
        const std::string kind = attributeText(e, "Kind");
        // −1 marks a kind that matches no name, so the check below can refuse it. An empty "ZoneB"
        // is accepted.
        b.kind = -1;
        for (int k = 0; k < 3; ++k)
            if (kind == kBorderKinds[k]) b.kind = k;
        b.zoneA = attributeText(e, "ZoneA");
        b.zoneB = attributeText(e, "ZoneB");
        if (b.kind < 0 || b.zoneA.empty()) {
            why = "border " + std::to_string(index) + " has no known \"Kind\" or no \"ZoneA\"";
            return false;
        }
        const std::vector<std::string> numbers = SplitString(attributeText(e, "Points"), " ");
        // One segment is two points of two numbers: eight numbers make two segments, while six
        // would leave a segment without its end. This also guarantees that numbers[i + 1] exists
        // in the loop below.
        if (numbers.size() % 4 != 0) {
            why = "border " + std::to_string(index) + " (\"" + b.zoneA + "\", \"" + b.zoneB +
                  "\") does not hold whole segments of two x z points";
            return false;
        }
        for (size_t i = 0; i < numbers.size(); i += 2) {
            char* endX = nullptr;
            char* endZ = nullptr;
            const double x = std::strtod(numbers[i].c_str(), &endX), z = std::strtod(numbers[i + 1].c_str(), &endZ);
            if (*endX != '\0' || *endZ != '\0' || !std::isfinite(x) || !std::isfinite(z)) {
                why = "border " + std::to_string(index) + " holds a point that is not two numbers";
                return false;
            }
            b.points.emplace_back(float(x), 0.0f, float(z));
        }
        borders.push_back(std::move(b));
    }
    // Reached only when every border was good, so the caller never sees part of a list.
    out = std::move(borders);
    return true;
}

}  // namespace slfiles
