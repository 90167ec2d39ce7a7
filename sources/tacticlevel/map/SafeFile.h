/** @file SafeFile.h Files replaced whole: written beside the old one, then renamed over it. */
#pragma once

#include <cstddef>
#include <string>

#include "core/attr/Attr.h"

class TiXmlDocument;

/**
 * Each writer puts the new file next to the target under the target's name followed by ".tmp"
 * and renames it over the target only once every byte is written, so a crash or a full disk
 * while saving never damages the file that was there. On failure the temporary file is removed
 * and the old file is left as it was. Paths are game paths.
 */
bool WriteFileReplacing(const std::string& path, const void* data, size_t size);
/// An attribute tree as an uncompressed XML file.
bool SaveTreeReplacing(const std::string& path, const AttrHolder& root);
/// An XML document.
bool SaveXmlReplacing(const std::string& path, const TiXmlDocument& document);
/// The temporary name a file is written under before it replaces `path`.
std::string ReplacingTempName(const std::string& path);
