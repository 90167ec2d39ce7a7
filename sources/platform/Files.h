/** @file Files.h Game paths and whole-file operations. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

/**
 * Turns a game path into the path of the file on disk.
 *
 * The data spells one folder several ways ("Data\XmlFiles", "data\xmlFiles"),
 * so `\` and `/` both separate, and each component is matched against the disk
 * ignoring the letter case of A-Z (an exact match wins; among several case
 * variants the first in byte order). Components that do not exist yet are kept
 * as written, so the result also names files about to be created. "." steps are
 * dropped. Relative paths stay relative to the working folder, which is the game root.
 */
std::string nativePath(std::string_view gamePath);

/**
 * Whether a path named by data or a script stays inside the game's root: relative, with no drive,
 * no leading separator and no ".." step. False for the empty path.
 */
bool isRelativeGamePath(std::string_view path);

/**
 * Whether a name given from outside (a map name typed or passed on the command line) is one plain
 * file name: letters, digits, blanks, '_', '-' and '.', no "..", not starting with a blank or a
 * dot. Such a name, put after a folder, stays inside it.
 */
bool isPlainFileName(std::string_view name);

// Every function below takes a game path and resolves it with nativePath().

bool fileExists(std::string_view path);        ///< a regular file is there
bool directoryExists(std::string_view path);   ///< a folder is there
/** Creates one folder; true when it exists afterwards (an existing one is fine). */
bool createDirectory(std::string_view path);
/** What an exclusive folder creation found. */
enum class MakeFolderResult { Created, Exists, Failed };
/** Creates one folder only when nothing of that name is there; Exists for any entry of the name (a link too). */
MakeFolderResult createDirectoryExclusive(std::string_view path);
/**
 * Deletes the folder `name` of the folder `root` with everything in it. `name` must be one plain
 * component (no separator, not "." or ".."); links met on the way are removed themselves and never
 * followed, so nothing outside root is touched. True when the entry is gone afterwards.
 */
bool removeFolderInside(std::string_view root, std::string_view name);
/**
 * Deletes the regular file at `path` only when its folder lies inside the folder `root` (links in the
 * folders resolved) and the file itself is no link; false otherwise or when the deletion failed.
 */
bool deleteFileInside(std::string_view root, std::string_view path);
/** The entries of a folder that are folders themselves (links to folders left out), sorted. */
std::vector<std::string> listSubfolders(std::string_view path);
/** Copies a file byte for byte; false when the source is missing or the copy failed. */
bool copyFile(std::string_view from, std::string_view to, bool overwrite = true);
/** Deletes a file; false when there was none or it could not be removed. */
bool deleteFile(std::string_view path);
/** Renames a file, replacing the target. */
bool renameFile(std::string_view from, std::string_view to);
/** Size of a file in bytes, or -1 when there is none. */
int64_t fileSize(std::string_view path);
/** Reads a whole file; false (and out emptied) when it cannot be read. */
bool readFile(std::string_view path, std::string& out);
bool readFile(std::string_view path, std::vector<uint8_t>& out);
/** Creates or replaces a file with the bytes; false unless every byte reached the file. */
bool writeFile(std::string_view path, const void* data, size_t size);
/** Names in a folder (without "." and ".."), sorted; empty when it is not a folder. */
std::vector<std::string> listDirectory(std::string_view path);

/** Text of the last failure of the calling thread (strerror of errno). */
std::string lastErrorText();

/**
 * An output file written straight through to the kernel (no user-space buffer),
 * so nothing written is lost when the process dies afterwards.
 * Owns: the file descriptor, closed by close() or the destructor.
 */
class OutputFile {
public:
    enum class Mode { Replace, Append };
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;

    /** Opens (creating when needed); Replace truncates, Append writes at the end. */
    bool open(std::string_view path, Mode mode);
    bool isOpen() const { return m_fd >= 0; }
    /** Writes every byte (retrying short writes); false on any failure. */
    bool write(const void* data, size_t size);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    /** Closes; false when the close reported a failure (data may be lost). */
    bool close();
    /** errno of the last failure, 0 when none. */
    int lastError() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

} // namespace plat
