/** @file VFSFile.h What every file and archive of the virtual file system offers. */
#pragma once

#include "core/memory/SmartPtr.h"

#include <cstdint>
#include <map>
#include <string>

namespace VFS {

/**
 * One file of a mounted archive or folder.
 *
 * Readers take the whole file with getData(0, 0) and its size with getSize(),
 * then close(). A range is refused (null) when offset + length reaches or
 * passes the size, so a file of size 0 never yields data; callers must test.
 * The returned memory stays valid until the next getData with another range,
 * close() or destruction.
 */
class File {
public:
    explicit File(const std::string& path);
    virtual ~File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    virtual uint32_t getSize() const = 0;
    virtual const uint8_t* getData(uint32_t offset, uint32_t length) = 0;
    virtual void close() = 0;

    const std::string& getPath() const { return path; }
    const std::string& getBareName() const { return bareName; }
    /** The file mounted later under the same bare name; null while this one is the newest. */
    File* getNewerFile() const { return newerFile; }

    std::string path;      ///< full path as the archive reported it, case kept
    std::string bareName;  ///< name with extension, after the last '/' or '\'
    File* newerFile = nullptr;

protected:
    /** The range rule shared by every kind of file. */
    static bool rangeRefused(uint32_t offset, uint32_t length, uint32_t size)
    {
        return size == 0 || static_cast<uint64_t>(offset) + length >= size;
    }
};

using FileHandle = OCC::SmartPtr<File>;
/** Files to pack, by the name they get inside the archive. */
using FileMap = std::map<std::string, FileHandle>;

/** Receives the files an archive reports while it is mounted. */
class FileEnumerator {
public:
    virtual ~FileEnumerator() = default;
    virtual void addFile(const FileHandle& file) = 0;
};

/**
 * A source of files: a folder on disk or a packed archive.
 *
 * open() checks the whole source up front, so a damaged archive is refused
 * before any of its files reaches the tables; failure() then says why.
 */
class Archive {
public:
    virtual ~Archive() = default;
    virtual bool open(const std::string& path) = 0;
    virtual void mount(FileEnumerator& enumerator) = 0;
    /** A file opened directly by path, outside the tables; empty unless the archive is a folder. */
    virtual FileHandle openFile(const std::string& path);
    /** Why the last open() failed; empty when it did not or the reason is plain (missing, wrong type). */
    const std::string& failure() const { return failure_; }

protected:
    std::string failure_;
};

using ArchiveHandle = OCC::SmartPtr<Archive>;

/** Told how far the writer of an archive has got; see the writers for the keys. */
class ArchiveProgressListener {
public:
    virtual ~ArchiveProgressListener() = default;
    virtual void onProgress(const char* key, const void* value) = 0;
};

/** One archive type: its name, a factory and its writer. */
class ArchiveInterface {
public:
    virtual ~ArchiveInterface() = default;
    virtual const std::string& getTypeName() const = 0;
    virtual Archive* createArchive() const = 0;
    virtual bool canOpen(const std::string& path) const = 0;
    /** Writes an archive of this type holding `files`; false (and nothing left behind) on failure. */
    virtual bool writeArchive(const std::string& path, const FileMap& files,
                              ArchiveProgressListener* progress) const = 0;
};

/** The base name with extension: the text after the last '/' or '\'. */
std::string bareNameOf(const std::string& path);

}  // namespace VFS
