/** @file PanelText.h The panels' text stream: a line's text written as a standard stream writes it, without a stream's cost. */
#pragma once

#include "core/maths/Vector.h"

#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

namespace debugvis {

/**
 * Writes what a standard output stream with its defaults writes (integers in decimal,
 * floating-point values in general notation with six significant digits, booleans as 1 and 0,
 * characters as themselves, vectors as "V3{x, y, z}", no padding), into one buffer kept for the
 * run. A panel writes thousands of lines a frame; a stream's locale and formatting machinery
 * was most of their cost.
 */
class PanelText {
public:
    PanelText() { m_text.reserve(256); }

    void clear() { m_text.clear(); }
    const std::string& str() const { return m_text; }

    PanelText& operator<<(const char* text)
    {
        if (text) m_text.append(text);
        return *this;
    }
    PanelText& operator<<(const std::string& text)
    {
        m_text.append(text);
        return *this;
    }
    PanelText& operator<<(std::string_view text)
    {
        m_text.append(text.data(), text.size());
        return *this;
    }
    PanelText& operator<<(char c)
    {
        m_text.push_back(c);
        return *this;
    }
    PanelText& operator<<(signed char c) { return *this << char(c); }
    PanelText& operator<<(unsigned char c) { return *this << char(c); }
    PanelText& operator<<(bool b) { return *this << (b ? '1' : '0'); }
    PanelText& operator<<(float v) { return *this << double(v); }
    PanelText& operator<<(double v)
    {
        char digits[32];
        const auto done = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 6);
        m_text.append(digits, done.ptr);
        return *this;
    }
    PanelText& operator<<(const Vector3& v) { return *this << "V3{" << v.x << ", " << v.y << ", " << v.z << "}"; }

    /// Integers other than the character types, and enumerations as their numbers (as a stream promotes them).
    template <class N, std::enable_if_t<(std::is_integral_v<N> || std::is_enum_v<N>), int> = 0>
    PanelText& operator<<(N value)
    {
        if constexpr (std::is_enum_v<N>) {
            return *this << +static_cast<std::underlying_type_t<N>>(value);
        } else {
            // The promotions a stream makes: short and unsigned short are written as int and unsigned.
            using Wide = std::conditional_t<(sizeof(N) < sizeof(int)), std::conditional_t<std::is_signed_v<N>, int, unsigned>, N>;
            char digits[24];
            const auto done = std::to_chars(digits, digits + sizeof digits, Wide(value));
            m_text.append(digits, done.ptr);
            return *this;
        }
    }

private:
    std::string m_text;
};

}  // namespace debugvis
