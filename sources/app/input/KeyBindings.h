/** @file KeyBindings.h The key-bindings file (one physical key acting as another) and the characters keys type. */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace input_keys {

/// Source key code → the key code it acts as; both 0..255.
using KeyBindingTable = std::map<int32_t, int32_t>;

/// Where the game keeps its bindings.
inline constexpr const char* kKeyBindingsFile = "Data\\XmlFiles\\KeyBinds.xml";

/**
 * Reads a key-bindings document into `table`.
 *
 * The document is an attribute tree in XML: its first element holds an "object" element, and
 * each element below that is one binding whose "name" names the physical key and whose
 * "value" names the key it acts as (key names or decimal codes, see plat::keyCodeFromName).
 * Bindings apply in byte order of their names, so of "Q" and "q" the later, "q", wins; of two
 * elements with one name the first counts, as in every attribute tree.
 *
 * Unknown names, codes outside 0..255, a second binding of one key and elements that are no
 * binding are each a WARNING naming the file and the line; the other bindings load. False,
 * with a WARNING and the table unchanged, when the text is no such document.
 */
bool parseKeyBindings(std::string_view text, const std::string& fileName, KeyBindingTable& table);

/// Reads the file; false and the table unchanged when it is missing (silently) or damaged.
bool loadKeyBindingsFile(const std::string& path, KeyBindingTable& table);

/// The document that parseKeyBindings reads back as this table (codes outside 1..255 left out).
std::string writeKeyBindings(const KeyBindingTable& table);
/// Writes the document; false when the file was not written.
bool saveKeyBindingsFile(const std::string& path, const KeyBindingTable& table);

/// Key of a shifted entry in the character table: the key code plus this.
inline constexpr int32_t kShiftedKey = 0x10000;

/// The table key of a key under a shift state.
inline int32_t getCharTableKey(int32_t keyCode, bool shift) { return shift ? keyCode + kShiftedKey : keyCode; }

/**
 * What a key types on a US layout: 0xFFFF when the key types nothing (escape, enter, the
 * function and cursor keys ...); with shift held, the shifted character, or 0 for the keypad
 * keys that have none.
 */
char16_t getKeyChar(int32_t keyCode, bool shift);

/// The whole character table: plain entries under the key code, shifted ones under kShiftedKey + code.
const std::map<int32_t, char16_t>& keyCharTable();

} // namespace input_keys
