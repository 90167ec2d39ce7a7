/** @file MapDataFile.h The ".mpa" container (a zlib block behind an 8-byte header) and the layout of its content. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/**
 * A map data file is u32 compressed length C, u32 content length U (little-endian) and C bytes
 * of a zlib stream that inflates to the U content bytes. The content: a version byte (7 is
 * written), the landscape block, as many 16-bit zeros as the block's first two numbers (its
 * cells along x and along z) multiply to, the tree count and tree records, and from version 2 on
 * the misc-object count and records.
 *
 * Old files may be stored without compression and without a version byte; the reader takes
 * such bytes as they stand and as version 1.
 */
namespace mapdata {

/// The version the writer writes; saves store it, so it only ever grows.
inline constexpr uint8_t kVersion = 7;
/// A first content byte above this is no version byte: the content then starts with the landscape.
inline constexpr uint8_t kHighestVersionByte = 10;

/// The file of a content; false when zlib refuses it.
bool pack(const uint8_t* content, size_t size, std::vector<uint8_t>& file);
/**
 * The content of a file: the inflated bytes, or the bytes as they stand for the old uncompressed
 * form (no zlib stream behind the header). A zlib stream that ends before the packed length of the
 * header (a file cut short), that does not inflate, or that claims more than the landscape its head
 * describes can hold with its trees and objects, gives nothing and says why in `failure`.
 */
std::vector<uint8_t> unpack(const uint8_t* file, size_t size, bool* inflated = nullptr, std::string* failure = nullptr);
/// The content's version; `pos` is set to where the landscape block begins.
int readVersion(const uint8_t* content, size_t size, size_t& pos);
/// The count of filler values behind a landscape block that starts at `blockStart`.
uint64_t fillerCount(const uint8_t* content, size_t size, size_t blockStart);
/// Appends `count` zero 16-bit values.
void appendFiller(std::vector<uint8_t>& out, uint64_t count);

}  // namespace mapdata
