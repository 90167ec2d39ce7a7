/** @file ConsoleFiles.h The console's two text files: UTF-16LE lines, each ended by a line feed, four zero bytes after the last. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace devconsole {

/// The lines of a console file's bytes: split at line feeds, empty lines skipped, read up to a zero
/// character (the terminator) or the end. An odd last byte is ignored; lone surrogates become U+FFFD.
std::vector<std::wstring> ParseConsoleFile(const uint8_t* data, size_t size);
/// The bytes of a console file holding these lines.
std::string EncodeConsoleFile(const std::vector<std::wstring>& lines);
/// Replaces the file at a game path with these lines; false when it cannot be written.
bool WriteConsoleFile(const std::string& path, const std::vector<std::wstring>& lines);
/**
 * Adds one line at the end of the file at a game path, writing over its terminator, so a line
 * costs the bytes of that line rather than the whole file. A missing file is created; a file
 * without the terminator gets the line after its last byte. False when it cannot be written.
 */
bool AppendConsoleLine(const std::string& path, const std::wstring& line);
/// The lines of the file at a game path, read through the file system's earliest-mounted file of
/// that name, else from the disk; empty when neither has it.
std::vector<std::wstring> ReadConsoleFile(const std::string& path);

}  // namespace devconsole
