/** @file OIPLoader.h Builds OIP trees from a binary tree image or XML, and writes both forms. */
#pragma once

#include "core/attr/OIPAttribute.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OIP {

/**
 * Turns a data file's bytes into a tree built in the pool.
 *
 * Bytes starting with "oipa" (and at least 5 long) are a binary tree image;
 * anything else is XML. The image is copied into one pool block and its
 * names and strings are used where they lie; the nodes are built beside it.
 * Both forms are checked completely before anything is handed out: a bad
 * file gives null, leaves the pool as it was, and (when error is given)
 * a one-line reason naming the offending element or record.
 * An integer, float or vector piece whose text holds no number reads as 0;
 * the file still loads, and each such element is named (with its line) in
 * *warnings when given.
 *
 * The caller's bytes are neither kept nor changed. No file access, no log:
 * the caller knows the file name and reports (see loadAttributeTreeFile).
 */
CompoundAttribute* loadAttributeTree(const void* data, uint32_t size, BlockPool& pool,
                                     std::string* error = nullptr, std::vector<std::string>* warnings = nullptr);

/// loadAttributeTree for the bytes of a named file: a bad file gives null
/// and one "ERROR" entry naming the file and the element or record at fault;
/// each number read as 0 for want of one gives a "WARNING" naming file and line.
CompoundAttribute* loadNamedAttributeTree(const std::string& fileName, const void* data, uint32_t size,
                                          BlockPool& pool);

/// Splits at any of the separators (no empty pieces) and reads each piece as
/// a stream would; a piece that holds no number gives 0 and clears *allRead.
std::vector<float> parseFloatList(const char* text, const char* separators, bool* allRead = nullptr);
std::vector<int> parseIntList(const char* text, const char* separators, bool* allRead = nullptr);

/// The binary image of a tree ("oipa", one spare byte, then the records),
/// which loadAttributeTree reads back to the same tree. Entry tags are kept,
/// so a "vector3" stays a "vector3".
std::vector<uint8_t> writeAttributeImage(const CompoundAttribute& root);

/// The XML form of a tree under a document element "root"; floats are
/// written with as many digits as it takes to read them back exactly.
std::string writeAttributeXml(const CompoundAttribute& root);

/// Magic word of the binary image.
inline constexpr char IMAGE_MAGIC[4] = {'o', 'i', 'p', 'a'};

}  // namespace OIP
