/** @file ConsoleFiles.cpp Reading, writing and appending the console's UTF-16LE line files. */
#include "app/dev/ConsoleFiles.h"

#include "engine/vfs/VFSManager.h"
#include "platform/Files.h"

#include <algorithm>
#include <fstream>

namespace devconsole {

namespace {

// Turns lists of wide strings into UTF-16LE bytes and back, and keeps those bytes on disk.
// Whole-file writing and appending both encode through appendUtf16Line and both finish with these
// four zero bytes, so a file looks the same whichever way it grew. Reading decodes with
// ParseConsoleFile, which stops at the first zero unit.
constexpr char kConsoleFileTerminator[4] = {0, 0, 0, 0};

void appendUtf16Unit(std::string& out, uint32_t unit)
{
    out.push_back(char(unit & 0xFF));
    out.push_back(char((unit >> 8) & 0xFF));
}

void appendUtf16Line(std::string& out, const std::wstring& line)
{
    for (wchar_t c : line) {
        uint32_t code = uint32_t(c);
        // A zero would end the file early on the next read; lines never hold one.
        if (code == 0 || code == 0x0A) continue;
        // Surrogate values and anything past U+10FFFF have no UTF-16 form of their own, so U+FFFD
        // takes their place.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600 here, which gives the pair D83D DE00.
            code -= 0x10000;
            appendUtf16Unit(out, 0xD800 + (code >> 10));
            appendUtf16Unit(out, 0xDC00 + (code & 0x3FF));
        } else {
            appendUtf16Unit(out, code);
        }
    }
    appendUtf16Unit(out, 0x0A);
}

}  // namespace

std::vector<std::wstring> ParseConsoleFile(const uint8_t* data, size_t size)
{
    std::vector<std::wstring> lines;
    std::wstring line;
    const size_t units = size / 2;
    for (size_t i = 0; i < units; ++i) {
        uint32_t unit = uint32_t(data[2 * i]) | (uint32_t(data[2 * i + 1]) << 8);
        if (unit == 0) break;
        if (unit == 0x0A) {
            if (!line.empty()) lines.push_back(line);
            line.clear();
            continue;
        }
        // The bound on i + 1 keeps the look-ahead inside the data when a high surrogate is the
        // last unit.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const uint32_t low = uint32_t(data[2 * i + 2]) | (uint32_t(data[2 * i + 3]) << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                line.push_back(wchar_t(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                ++i;
                continue;
            }
        }
        // An unpaired half ends up here; the unit after it was not consumed and is decoded on its
        // own turn.
        if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
        line.push_back(wchar_t(unit));
    }
    // Keeps a last line that has no line feed.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string EncodeConsoleFile(const std::vector<std::wstring>& lines)
{
    std::string bytes;
    for (const std::wstring& line : lines) appendUtf16Line(bytes, line);
    bytes.append(kConsoleFileTerminator, sizeof kConsoleFileTerminator);
    return bytes;
}

bool WriteConsoleFile(const std::string& path, const std::vector<std::wstring>& lines)
{
    const std::string bytes = EncodeConsoleFile(lines);
    return plat::writeFile(path, bytes.data(), bytes.size());
}

bool AppendConsoleLine(const std::string& path, const std::wstring& line)
{
    const std::string native = plat::nativePath(path);
    // Opening for both reading and writing keeps the contents and fails on a missing file, which
    // then goes to WriteConsoleFile.
    std::fstream file(native, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) return WriteConsoleFile(path, {line});
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    std::streamoff at = size;
    if (size >= 4) {
        char tail[4] = {1, 1, 1, 1};
        file.seekg(size - 4);
        file.read(tail, 4);
        // A file holding "ab" has 10 bytes, so the new line starts at 6. Line feed and terminator
        // alone take 6 bytes, so the old 4 are fully covered.
        if (file && std::equal(tail, tail + 4, kConsoleFileTerminator)) at = size - 4;
        // A failed read would otherwise block the seek and write below.
        file.clear();
    }
    std::string bytes;
    appendUtf16Line(bytes, line);
    bytes.append(kConsoleFileTerminator, sizeof kConsoleFileTerminator);
    file.seekp(at);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    file.flush();
    return bool(file);
}

std::vector<std::wstring> ReadConsoleFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    // A file written after the mounts is on the disk only.
    if (!VFS::readGameFile(path, bytes) && !plat::readFile(path, bytes)) return {};
    return ParseConsoleFile(bytes.data(), bytes.size());
}

}  // namespace devconsole
