/** @file XmlParsing.h Guarded TinyXML parsing shared by the XML readers of the core (TinyXML inside: include only from .cpp files). */
#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>

namespace core {

/// Deepest element nesting any XML reader accepts. Both TinyXML and the tree
/// builders recurse once per level, so a hostile file must not choose it.
inline constexpr size_t MAX_XML_DEPTH = 512;

/// Zero bytes placed behind the text TinyXML parses: more than its longest look ahead.
inline constexpr size_t XML_PARSE_PADDING = 16;

/// Element nesting depth of XML text as a quick scan sees it (comments,
/// CDATA, declarations and quoted attribute values are stepped over).
size_t xmlNestingDepth(const char* text);

/// Parses zero-terminated text into the document. False, with a reason in
/// *error, when TinyXML reports an error or the nesting is too deep.
bool parseXml(TiXmlDocument& doc, const char* text, std::string* error);

/// The root of a tree file: the document element's first child node whose
/// value is "object", which must be an element. Null, with a reason, otherwise.
const TiXmlElement* findRootObject(const TiXmlDocument& doc, std::string* error);

/// The element's attribute of that exact name, or null.
inline const std::string* xmlAttribute(const TiXmlElement* e, const char* name)
{
    return e->Attribute(std::string(name));
}

}  // namespace core
