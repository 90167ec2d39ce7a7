/** @file ConsoleFileFuzz.cpp Console files: any bytes read without harm, and what was read writes back and reads back the same. */
#include "app/dev/ConsoleFiles.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::wstring> lines = devconsole::ParseConsoleFile(data, size);
    for (const std::wstring& line : lines)
        if (line.empty()) std::abort();
    const std::string bytes = devconsole::EncodeConsoleFile(lines);
    if (devconsole::ParseConsoleFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) != lines) std::abort();
    return 0;
}
