/** @file AttrXml.h Attribute trees as XML files: the writer, the reader with "include" elements, and file finding. */
#pragma once

#include "core/attr/Attr.h"

#include <functional>
#include <string>

class TiXmlElement;

namespace Attr {

// One element per attribute: the tag is the type name, "name" the name,
// "value" the value's text; an "object" element holds its children, in
// name order. A file is a declaration and a document element "root" whose
// first child "object" is the tree's root.

/// Writes the tree under "root". Compressed: gzip (level 9) of the compact
/// text and a zero byte. Otherwise TinyXML's indented file, or the compact
/// text when useTinyXmlWriter is false. False when the file was not written.
bool saveToXmlFile(const char* path, const AttrHolder& root, bool compressed, bool useTinyXmlWriter);

/**
 * Finds and reads a tree file. Names beginning with "res://" are looked up
 * in the virtual file system; other names are tried as given, then with
 * ".gz" appended, then with their extension replaced by each of the listed
 * ones (separated by blanks, commas, tabs or line feeds). Plain and gzip
 * files are both read. Empty when nothing is found or the file is not a tree
 * (a damaged file is logged as "ERROR" naming it; a missing one is not).
 *
 * An "include" element stands for the root of another file, named by its
 * "file" attribute. Included files must stay inside the game's data: a name
 * is taken relative to the including file's folder, or as a game path when
 * it starts with "data"; absolute names and ".." steps are refused, and so
 * are include cycles and nesting deeper than MAX_INCLUDE_DEPTH. A refused or
 * missing include adds nothing and is logged.
 */
AttrHolder loadFromFile(const char* name, const char* extensions);
AttrHolder loadFromFile(const std::string& name, const std::string& extensions);

/// Parses a complete document; includes are taken as game paths under "data".
AttrHolder parseXmlText(const char* text);

void writeXmlElement(TiXmlElement* parent, const AbstractAttribute& attribute);
/// The attribute of one element and everything below it; empty for a tag
/// that names no type, an element without a "name", or a failed include.
AttributePtr readXmlElement(const TiXmlElement* element);

/// Reads a file of the virtual file system for "res://" names: false when
/// there is none. Installed by the engine once the file system exists.
using ResourceReader = std::function<bool(const std::string& name, std::string& bytes)>;
void setResourceReader(ResourceReader reader);

inline constexpr int MAX_INCLUDE_DEPTH = 16;

}  // namespace Attr
