/** @file Text.h Conversions between UTF-8, UTF-16 and wide text. */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// Narrow text is UTF-8, wide text (std::wstring) holds code points, and stored
// 16-bit text is UTF-16LE. Malformed input never fails a conversion: each bad
// unit (a stray byte, an unpaired surrogate, a value past U+10FFFF) becomes U+FFFD.

std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);
std::wstring utf8ToWide(std::string_view text);
std::string wideToUtf8(std::wstring_view text);
std::u16string wideToUtf16(std::wstring_view text);
std::wstring utf16ToWide(std::u16string_view text);

/** UTF-16 units as little-endian bytes, two per unit. */
std::string utf16ToLEBytes(std::u16string_view text);
/** Little-endian byte pairs as UTF-16 units; an odd last byte is ignored. */
std::u16string utf16FromLEBytes(const void* bytes, size_t byteCount);

} // namespace plat
