/** @file KeyBindingsFuzz.cpp Key-bindings files: any bytes must load without harm, and only real key codes get bound. */
#include "app/input/KeyBindings.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    input_keys::KeyBindingTable table;
    input_keys::parseKeyBindings(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xml", table);
    for (const auto& [source, target] : table)
        if (source < 0 || source > 255 || target < 0 || target > 255) std::abort();
    // What was loaded writes back and reads back as the same table.
    input_keys::KeyBindingTable again;
    input_keys::parseKeyBindings(input_keys::writeKeyBindings(table), "fuzz.xml", again);
    if (again != table) std::abort();
    return 0;
}
