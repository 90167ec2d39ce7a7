/** @file Text.cpp UTF-8, UTF-16 and UTF-32 conversions. */
#include "platform/Text.h"

#include <cstdint>

namespace plat {

namespace {

// Converts text one code point at a time: a decoder reads one and advances the index, and an
// encoder appends it to the output. Each decoder call consumes at least one unit, so the loops end
// on malformed input too, and what cannot be decoded becomes this value. Wide text is handled as
// one code point per wchar_t. The little-endian functions move raw units and leave surrogates
// unchecked.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i; malformed bytes give U+FFFD one at a time.
char32_t decodeUtf8(std::string_view text, size_t& i)
{
    unsigned char c = (unsigned char)text[i++];
    if (c < 0x80) return c;
    int extra;
    char32_t cp;
    char32_t min;
    // min is the smallest value that needs this length. E2 82 AC starts with cp 0x02, becomes 0x82
    // and then 0x20AC, which is above 0x800 and so accepted.
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; min = 0x80; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; min = 0x800; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; min = 0x10000; }
    else return kReplacement;
    size_t start = i;
    for (int k = 0; k < extra; ++k) {
        // Covers both cut-off text and a byte that continues nothing: E2 41 gives U+FFFD, then 'A'
        // is decoded by itself.
        if (i >= text.size() || ((unsigned char)text[i] & 0xC0) != 0x80) {
            i = start;  // resynchronise on the byte after the bad lead
            return kReplacement;
        }
        cp = (cp << 6) | ((unsigned char)text[i++] & 0x3F);
    }
    // Refuses overlong forms, such as C0 80 giving 0 where min is 0x80, as well as surrogates and
    // values past the Unicode range.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

void encodeUtf8(char32_t cp, std::string& out)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        // For 0xE9 the top bits are 3, giving C3, and the low six are 0x29, giving A9.
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

char32_t decodeUtf16(std::u16string_view text, size_t& i)
{
    char16_t u = text[i++];
    if (u < 0xD800 || u > 0xDFFF) return u;
    if (u <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. An unpaired surrogate consumes only
        // itself, so the unit after it is still decoded.
        char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i]) - 0xDC00);
        ++i;
        return cp;
    }
    return kReplacement;
}

void encodeUtf16(char32_t cp, std::u16string& out)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x10000) {
        out += char16_t(cp);
    } else {
        // The 20 bits left are split in halves: 0x1F600 becomes 0xF600, whose upper part 0x3D
        // gives D83D and lower part 0x200 gives DE00.
        cp -= 0x10000;
        out += char16_t(0xD800 + (cp >> 10));
        out += char16_t(0xDC00 + (cp & 0x3FF));
    }
}

char32_t checked(wchar_t w)
{
    // Going through uint32_t turns a negative wchar_t into a large value, which the range test
    // then replaces.
    char32_t cp = char32_t(uint32_t(w));
    return (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ? kReplacement : cp;
}

} // namespace

std::u16string utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input, as a code point never takes more UTF-16 units than UTF-8 bytes.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) encodeUtf16(decodeUtf8(text, i), out);
    return out;
}

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) encodeUtf8(decodeUtf16(text, i), out);
    return out;
}

std::wstring utf8ToWide(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out += wchar_t(decodeUtf8(text, i));
    return out;
}

std::string wideToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text) encodeUtf8(checked(w), out);
    return out;
}

std::u16string wideToUtf16(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t w : text) encodeUtf16(checked(w), out);
    return out;
}

std::wstring utf16ToWide(std::u16string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out += wchar_t(decodeUtf16(text, i));
    return out;
}

std::string utf16ToLEBytes(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t u : text) {
        // Shifts rather than a memory copy keep the order the same on any processor: 0x20AC gives
        // AC, then 20.
        out += char(u & 0xFF);
        out += char(u >> 8);
    }
    return out;
}

std::u16string utf16FromLEBytes(const void* bytes, size_t byteCount)
{
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    std::u16string out;
    out.reserve(byteCount / 2);
    // Testing i + 1 avoids the wrap that byteCount - 1 would have at zero. With 5 bytes, the pairs
    // at 0 and 2 are read and the last byte is left.
    for (size_t i = 0; i + 1 < byteCount; i += 2) out += char16_t(b[i] | (b[i + 1] << 8));
    return out;
}

} // namespace plat
