/** @file XmlParsing.cpp Guarded TinyXML parsing. */
#include "core/attr/XmlParsing.h"

#include <cstring>

namespace core {

size_t xmlNestingDepth(const char* text)
{
    size_t depth = 0, deepest = 0;
    const char* p = text;
    while (*p) {
        if (*p != '<') {
            const char* next = std::strchr(p, '<');
            if (!next) break;
            p = next;
        }
        if (std::strncmp(p, "<!--", 4) == 0) {
            const char* e = std::strstr(p + 4, "-->");
            if (!e) break;
            p = e + 3;
        } else if (std::strncmp(p, "<![CDATA[", 9) == 0) {
            const char* e = std::strstr(p + 9, "]]>");
            if (!e) break;
            p = e + 3;
        } else if (p[1] == '?' || p[1] == '!') {
            const char* e = std::strchr(p + 1, '>');
            if (!e) break;
            p = e + 1;
        } else if (p[1] == '/') {
            if (depth) --depth;
            const char* e = std::strchr(p + 1, '>');
            if (!e) break;
            p = e + 1;
        } else {
            // An opening tag: step over quoted values, see whether it closes itself.
            ++p;
            char quote = 0;
            bool selfClosed = false;
            while (*p) {
                if (quote) {
                    if (*p == quote) quote = 0;
                } else if (*p == '"' || *p == '\'') {
                    quote = *p;
                } else if (*p == '>') {
                    selfClosed = p[-1] == '/';
                    break;
                }
                ++p;
            }
            if (!selfClosed && ++depth > deepest) deepest = depth;
            if (*p) ++p;
        }
    }
    return deepest;
}

bool parseXml(TiXmlDocument& doc, const char* text, std::string* error)
{
    if (xmlNestingDepth(text) > MAX_XML_DEPTH) {
        if (error) *error = "elements nested more than " + std::to_string(MAX_XML_DEPTH) + " deep";
        return false;
    }
    // TinyXML looks a few bytes ahead of where it stands without checking for the end on
    // some broken entities, names and multi-byte sequences: it gets its own copy of the
    // text with zero bytes behind it, so those looks stay inside the buffer.
    std::string padded(text);
    padded.append(XML_PARSE_PADDING, '\0');
    doc.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    if (doc.Error()) {
        if (error)
            *error = std::string("XML error \"") + doc.ErrorDesc() + "\" at line " + std::to_string(doc.ErrorRow()) +
                     ", column " + std::to_string(doc.ErrorCol());
        return false;
    }
    return true;
}

const TiXmlElement* findRootObject(const TiXmlDocument& doc, std::string* error)
{
    const TiXmlElement* first = doc.FirstChildElement();
    const TiXmlNode* object = nullptr;
    if (first)
        for (const TiXmlNode* n = first->FirstChild(); n && !object; n = n->NextSibling())
            if (n->ValueStr() == "object") object = n;
    if (!object || !object->ToElement()) {
        if (error) *error = first ? "no <object> element under <" + first->ValueStr() + ">" : "no document element";
        return nullptr;
    }
    return object->ToElement();
}

}  // namespace core
